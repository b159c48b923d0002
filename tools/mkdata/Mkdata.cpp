// mkdata SOURCE_DIR OUT_DIR: builds the demo data set from the sources in SOURCE_DIR.
#include "Mkdata.h"

#include "engine/Object.h"
#include "platform/Platform.h"

#include <cstdio>
#include <fstream>
#include <future>

bool ReadSourceLines(const std::string& path, std::vector<SourceLine>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mkdata: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') out->push_back({number, line});
    }
    return true;
}

bool WriteOutFile(const MkdataContext& ctx, const std::string& relative, const std::vector<uint8_t>& data) {
    std::string path = ctx.outDir + relative;
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        // Make the folders on the way.
        for (size_t i = 1; i <= slash; ++i)
            if (path[i] == '/') PlatMakeFolder(path.substr(0, i));
    }
    if (!PlatWriteFileAtomic(path, data.data(), data.size())) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdata SOURCE_DIR OUT_DIR\n");
        return 2;
    }
    MkdataContext ctx;
    ctx.sourceDir = argv[1];
    ctx.outDir = argv[2];
    if (ctx.outDir.back() != '/') ctx.outDir += '/';
    PlatMakeFolder(ctx.outDir);
    for (const char* sub : {"save", "userscen", "scenario", "map", "sfx", "sound", "smack"})
        PlatMakeFolder(ctx.outDir + sub);
    // Units get their display objects as in the game, so the scenario writer sees what the game sees.
    if (!InitMemoryPool(kMemoryPoolSize)) {
        std::fprintf(stderr, "mkdata: no memory for the display objects\n");
        return 1;
    }

    MakePalette(ctx);
    MakeSettings(ctx);
    MakeFonts(ctx);
    MakeInterfaceShapes(ctx);
    if (!MakeClubShapes(ctx)) return 1;
    MakeUnitShapes(ctx);
    MakeTexts(ctx);
    if (!MakeRecords(ctx)) return 1;
    if (!MakeSounds(ctx)) return 1;
    // The music, the movies and the speech take the longest and share nothing: they are made side by side.
    std::future<bool> music = std::async(std::launch::async, [&ctx] { return MakeMusic(ctx); });
    std::future<bool> movies = std::async(std::launch::async, [&ctx] { return MakeMovies(ctx); });
    const bool spoken = MakeSpeech(ctx), composed = music.get(), filmed = movies.get();
    if (!spoken || !composed || !filmed) return 1;
    if (!MakeCampaigns(ctx)) return 1;

    for (const PackFile& f : ctx.pack) {
        if (f.name.size() > 12) {
            std::fprintf(stderr, "mkdata: pack name too long: %s\n", f.name.c_str());
            return 1;
        }
    }
    if (!WriteOutFile(ctx, "tarvek2.dat", MakePackImage(ctx.pack))) return 1;
    return 0;
}
