// The libFuzzer entry of a target program: the harness and exactly one target file are linked into it.
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

namespace {

const FuzzTarget& TheTarget() {
    const std::vector<FuzzTarget>& targets = FuzzTargets();
    if (targets.size() != 1) {
        std::fprintf(stderr, "fuzz: a target program holds %zu targets, not one\n", targets.size());
        std::abort();
    }
    return targets[0];
}

} // namespace

// FFmpeg's Smacker sound decoder loses the tables it grows for a packet whose trees it then refuses (in the
// library Debian ships); freeing the codec does not reach them. The library is built without frame pointers, so
// the sanitizer's quick stacks end in its allocator: the suppression names the allocator that grows the
// library's own tables, which the player never calls. A context, packet or frame the player itself failed to
// free is still reported, as is every table it holds (they are then found through the lost block).
extern "C" const char* __lsan_default_suppressions() { return "leak:av_realloc_f\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheTarget();
    StartFuzzGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzResult r = RunFuzzInput(TheTarget(), data, size);
    if (!r.stateChange.empty()) {
        std::fprintf(stderr, "fuzz: %s input changed the game: %s\n",
                     r.outcome == FuzzOutcome::kRefused ? "a refused" : "an", r.stateChange.c_str());
        std::abort();
    }
    return 0;
}
