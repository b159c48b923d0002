// Runs inputs through one fuzz target without libFuzzer, each once, as the fuzz program runs a file it is given:
// for profiling a target's cost per input in a build without the sanitizers (callgrind, perf), and for timing a
// fixed set of inputs. A breach of the target's rule ends the run as it ends a fuzz program.
//
//     build/fuzzrun TARGET FILE|FOLDER...
#include "FuzzTarget.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzzrun TARGET FILE|FOLDER...\n");
        return 2;
    }
    const FuzzTarget* target = FindFuzzTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "fuzzrun: no target '%s'\n", argv[1]);
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            std::vector<fs::path> in;
            for (const auto& e : fs::directory_iterator(argv[i], ec))
                if (e.is_regular_file()) in.push_back(e.path());
            std::sort(in.begin(), in.end());
            files.insert(files.end(), in.begin(), in.end());
        } else {
            files.emplace_back(argv[i]);
        }
    }
    StartFuzzGame();
    const auto start = std::chrono::steady_clock::now();
    for (const fs::path& file : files) {
        std::vector<uint8_t> bytes = ReadFuzzFile(file.string());
        FuzzResult r = RunFuzzInput(*target, bytes.data(), bytes.size());
        if (!r.stateChange.empty()) {
            std::fprintf(stderr, "fuzzrun: %s changed the game: %s\n", file.c_str(), r.stateChange.c_str());
            return 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu inputs in %.3f s: %.2f ms an input\n", files.size(), seconds,
                files.empty() ? 0.0 : 1000.0 * seconds / static_cast<double>(files.size()));
    return 0;
}
