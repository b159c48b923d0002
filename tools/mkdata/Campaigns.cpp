// The campaigns of the demo set: the text files they name (data/campaign-texts.txt) and every campaign script
// of data/campaign/, compiled by the game's own compiler into "<script>.cam" in the scenario folder. Each
// compiled campaign is loaded back as the game loads it, and every file it names must be in the data set.
#include "Mkdata.h"

#include "engine/GameFiles.h"
#include "platform/Platform.h"
#include "records/CampaignScript.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace {

// Splits one source file into the campaign text files, then compiles each campaign script, saves
// it, loads it back and looks up the names in the loaded record on disk. MakeCampaigns is the
// entry point and writes the texts first, because the check of a campaign looks for them. The
// steps return a bool and the first false ends the run. Fail prints the reason and returns false,
// so a caller can return its result directly.
bool Fail(const std::string& where, const std::string& why) {
    std::fprintf(stderr, "mkdata: %s: %s\n", where.c_str(), why.c_str());
    return false;
}

bool MakeCampaignTexts(MkdataContext& ctx) {
    const std::string path = ctx.sourceDir + "/campaign-texts.txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot read");
    std::string line, name;
    std::vector<uint8_t> text;
    int lineNo = 0;
    // Writes the text collected so far. Having no name yet is no error, as nothing has been
    // started; a name without any text is one.
    auto flush = [&]() {
        if (name.empty()) return true;
        if (text.empty()) return Fail(path, name + " has no text");
        return WriteOutFile(ctx, "scenario/" + name, text);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#') continue;
        if (line.rfind("file ", 0) == 0) {
            // The finished text has to be written before name and text are reused for the next
            // one.
            if (!flush()) return false;
            name = line.substr(5);
            text.clear();
            if (!IsPlainFileName(name.c_str(), kCampaignNameSize))
                return Fail(path + ":" + std::to_string(lineNo),
                            "a text's name is a plain file name of at most 19 characters");
            continue;
        }
        // Blank lines are dropped, so they can separate texts in the source but never reach the
        // output.
        if (line.empty()) continue;
        if (name.empty()) return Fail(path + ":" + std::to_string(lineNo), "text before the first file line");
        for (unsigned char c : line)
            if (c < 0x20 || c >= 0x7F)
                return Fail(path + ":" + std::to_string(lineNo), "texts hold printable ASCII only");
        text.insert(text.end(), line.begin(), line.end());
        text.push_back('\r');
        text.push_back('\n');
    }
    // No "file" line follows the last text, so it is written here.
    return flush();
}

// A file that a campaign names must be in its folder; text files are named with the language extension.
bool Named(const std::string& where, const char* name, void (*makePath)(const char*, char*), bool text) {
    // An empty name means that the campaign uses no such file, which is allowed.
    if (!name[0]) return true;
    char file[kPathSize];
    // The extension is changed in place, so this works on a copy and the message below can still
    // quote the name as the script has it.
    std::snprintf(file, sizeof file, "%s", name);
    if (text) StripExtensionAndLocalize(file);
    char path[kPathSize];
    makePath(file, path);
    if (PlatFileExists(path)) return true;
    return Fail(where, std::string("names ") + name + ", which the data set does not have");
}

void MakeSoundPath(const char* name, char* out) {
    std::snprintf(out, kPathSize, "%s%s", gSoundFolder, name);
}

bool CheckCampaignFiles(const std::string& where, const CampaignRecord& c) {
    bool ok = Named(where, c.genericWinCine, MakeSmackPath, false) &&
              Named(where, c.genericLossCine, MakeSmackPath, false) &&
              Named(where, c.campaignDescFName, MakeScenarioPath, true);
    for (int b = 0; ok && b < c.numBlocks; ++b) {
        const CampaignBlock& block = c.blocks[b];
        // Named accepts an empty name, so the mandatory scenario needs a test of its own.
        if (!block.scenarioName[0]) return Fail(where, "block " + std::to_string(b) + " names no scenario");
        ok = Named(where, block.scenarioName, MakeScenarioPath, false) &&
             Named(where, block.openCine, MakeSmackPath, false) &&
             Named(where, block.openVoice, MakeSoundPath, false) &&
             Named(where, block.openText, MakeScenarioPath, true);
        // Once ok is false the && chain makes no further calls, so one campaign reports one absent
        // file.
        for (const CampaignResult& r : block.results)
            ok = ok && Named(where, r.victoryCineFName, MakeSmackPath, false) &&
                 Named(where, r.victoryVoiceFName, MakeSoundPath, false) &&
                 Named(where, r.victoryTextFName, MakeScenarioPath, true) &&
                 Named(where, r.gameOverCine, MakeSmackPath, false);
    }
    return ok;
}

bool MakeCampaign(const std::string& source, const std::string& stem) {
    auto compiled = std::make_unique<CampaignRecord>();
    if (!CompileCampaignScriptFile(source.c_str(), *compiled))
        return Fail(source, std::string("does not compile: ") + GetCampaignCompileError());
    char path[kPathSize];
    MakeScenarioPath((stem + ".cam").c_str(), path);
    if (!SaveCampaignFile(path, *compiled)) return Fail(path, "cannot write");
    if (!LoadCampaignFile(path)) return Fail(path, "does not load");
    // The check reads gCampaign, not the compiled record, so it depends on the load just before
    // it.
    return CheckCampaignFiles(source, gCampaign);
}

} // namespace

bool MakeCampaigns(MkdataContext& ctx) {
    if (!MakeCampaignTexts(ctx)) return false;
    // The stem ends at the last dot: "north.txt" becomes "north.cam".
    for (const PlatFindEntry& f : PlatListFolder(ctx.sourceDir + "/campaign", "*.txt"))
        if (!MakeCampaign(ctx.sourceDir + "/campaign/" + f.name, f.name.substr(0, f.name.rfind('.')))) return false;
    return true;
}
