// Writes the seed corpus of every target (or of the named ones) into OUT/<target>/, one file per seed, from the
// demo data and a game recorded from it.
#include "FuzzTarget.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Writes each seed of one target as its seed writer hands it over; a failed write is noted and the
// remaining seeds are still tried.
class FolderSink : public FuzzSeedSink {
  public:
    explicit FolderSink(fs::path folder) : folder_(std::move(folder)) {}
    void Add(const std::string& name, const std::vector<uint8_t>& bytes) override {
        if (!WriteFuzzFile((folder_ / name).string(), bytes)) {
            std::fprintf(stderr, "fuzzseeds: cannot write %s\n", (folder_ / name).string().c_str());
            failed = true;
        }
        // Failed writes count too, so a count of zero means that the seed writer added nothing.
        ++count;
    }
    int count = 0;
    bool failed = false;

  private:
    fs::path folder_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzzseeds OUT [TARGET...]\n");
        return 2;
    }
    fs::path out = argv[1];
    bool failed = false;
    for (const FuzzTarget& t : FuzzTargets()) {
        // With OUT alone argc is 2 and every target is wanted; "out bridges" makes it 3, so this
        // starts false and turns true for bridges alone.
        bool wanted = argc == 2;
        for (int i = 2; i < argc; ++i)
            wanted = wanted || t.name == std::string(argv[i]);
        if (!wanted) continue;
        fs::path folder = out / t.name;
        std::error_code ec;
        // Clears the last run's corpus, or a seed no longer made would stay among the new ones.
        fs::remove_all(folder, ec);
        fs::create_directories(folder, ec);
        FolderSink sink(folder);
        t.writeSeeds(sink);
        if (sink.count == 0) {
            std::fprintf(stderr, "fuzzseeds: %s has no seeds\n", t.name);
            failed = true;
        }
        // Carried across targets: one failure makes the exit status 1 even if later targets
        // succeed.
        failed = failed || sink.failed;
    }
    return failed ? 1 : 0;
}
