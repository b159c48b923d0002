// The game's state digest: every table a loader or an executor may change, written out part by part through the
// records' own writers (so padding never counts) and hashed, the map picture by its pixels. Two digests are
// equal when the game is byte for byte the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GameDigestPart {
    std::string name;
    uint64_t hash;
    size_t size;
    bool operator==(const GameDigestPart&) const = default;
};

struct GameDigest {
    std::vector<GameDigestPart> parts;
    bool operator==(const GameDigest& other) const { return parts == other.parts; }
    const GameDigestPart* Find(const std::string& name) const;
};

enum class DigestScope {
    kWholeGame,
    kResources, // only what start-up loads and the text files fill: resources, texts, equipment names, settings
};
GameDigest TakeGameDigest(DigestScope scope = DigestScope::kWholeGame);
// Whether two runs of bytes are the same, compared out of the sanitizers' checks and the fuzzer's sight (a memcmp
// would hand the harness's bytes to the fuzzer's dictionary as if the reader had compared them).
bool FuzzSameBytes(const uint8_t* a, const uint8_t* b, size_t n);
// The parts in which two digests differ ("units, dice"), or "".
std::string DescribeDigestDifference(const GameDigest& before, const GameDigest& after);
