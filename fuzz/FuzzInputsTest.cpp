// Every fuzz target's inputs in the normal test run, through the same entry functions the fuzz programs use: the
// regression inputs the targets once found (each must now run through cleanly), and a sample of the seed corpus
// with damaged copies of it, over which a refused file of each kind must leave the game's state digest as it was;
// and the digest itself.
#include "FuzzDigest.h"
#include "FuzzTarget.h"

#include "engine/Draw.h"
#include "engine/GameKind.h"
#include "engine/GameModes.h"
#include "engine/ScreenState.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "platform/ByteIO.h"
#include "platform/Platform.h"
#include "records/CampaignScript.h"
#include "rules/Equip.h"
#include "rules/Scenario.h"
#include "rules/ServiceRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const FuzzTarget& t : FuzzTargets())
        names.push_back(t.name);
    return names;
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The damaged copies of a seed: cut short at a few places, and bytes changed at places that depend only on the
// seed's size, so that the sample is the same on every run.
std::vector<std::vector<uint8_t>> DamagedCopies(const std::vector<uint8_t>& seed) {
    std::vector<std::vector<uint8_t>> out;
    for (size_t cut : {seed.size() / 3, seed.size() / 2, seed.size() - std::min<size_t>(seed.size(), 7)})
        if (cut < seed.size()) out.emplace_back(seed.begin(), seed.begin() + static_cast<long>(cut));
    uint32_t x = static_cast<uint32_t>(seed.size()) * 2654435761u + 1u;
    for (int copy = 0; copy < 3 && !seed.empty(); ++copy) {
        std::vector<uint8_t> d = seed;
        for (int i = 0; i < 4; ++i) {
            x = x * 1103515245u + 12345u;
            d[(x >> 8) % d.size()] ^= static_cast<uint8_t>(0x80 >> (x & 7)) | 1;
        }
        out.push_back(std::move(d));
    }
    return out;
}

class FuzzInputs : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override { CheckWholeGameAfterEveryInput(true); }
    const FuzzTarget& Target() const { return *FindFuzzTarget(GetParam()); }
};

TEST(FuzzInputFolders, EveryRegressionFolderNamesATarget) {
    std::vector<std::string> names = TargetNames();
    for (const auto& e : fs::directory_iterator(TARVEK2_FUZZ_REGRESSIONS)) {
        if (!e.is_directory()) continue;
        std::string name = e.path().filename().string();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " is not a fuzz target";
    }
}

// The digest hashes each part as its bytes come, the map picture's rows in lanes, and keeps what it worked out from
// tables that did not change since: a change to one byte is still seen, in its part alone, however often the digest
// was taken before, and so is its undoing.
TEST(FuzzDigest, AByteChangedInAKeptPartIsSeenAndSoIsItsUndoing) {
    RestoreFuzzGame();
    const GameDigest start = TakeGameDigest();
    uint8_t* px = nullptr;
    int32_t pitch = 0;
    auto textByte = [] {
        for (char* t : gTextTables[kTextGui].slots)
            if (t && t[0]) return t;
        return static_cast<char*>(nullptr);
    };
    ASSERT_NE(textByte(), nullptr);
    ASSERT_NE(gUnitShapes[0].image, nullptr);
    uint8_t* frame = gUnitShapes[0].image + GetU32LE(gUnitShapes[0].image + 8);
    auto flipPixelAt = [&](auto at) {
        return [&, at] {
            ASSERT_EQ(PlatLockSurface(gMapSurface, &px, &pitch), DD_OK);
            px[at(static_cast<size_t>(pitch))] ^= 0x11;
            PlatUnlockSurface(gMapSurface);
        };
    };
    const size_t width = static_cast<size_t>(gMapPixelWidth), height = static_cast<size_t>(gMapPixelHeight);
    ASSERT_GT(width % 32, 0u) << "the row's last pixel would lie in a lane";
    const struct {
        const char* part;
        std::function<void()> flip;
    } cases[] = {
        {"equipment", [] { gEquipTable[3].cost ^= 1; }},
        {"equipment", [] { gEquipTableCopy[999].reserved51[21] ^= 4; }},
        {"equipment", [] { gEquipDirty ^= 1; }},
        {"equipment", [] { gSeaTransportByNation[kNumNations - 1] ^= 1; }},
        {"campaign", [] { gCampaign.blocks[7].scenarioName[0] ^= 1; }},
        {"campaign", [] { gDossier[3].kills[0] ^= 1; }},
        {"scenario", [] { gScenario.reserved11251[98] ^= 1; }},
        {"map", [] { gGameMap.hexes[5][6].terrain ^= 1; }},
        {"interface texts", [&] { textByte()[0] ^= 0x20; }},
        {"unit shapes", [&] { frame[4] ^= 1; }},
        {"map picture", flipPixelAt([](size_t) { return size_t{0}; })},    // the first of the four lanes of a row
        {"map picture", flipPixelAt([](size_t) { return size_t{24}; })},   // the last of them
        {"map picture", flipPixelAt([&](size_t) { return width - 1; })},   // after the lanes' last whole step
        {"map picture", flipPixelAt([&](size_t rowBytes) { return rowBytes * (height / 2) + width / 2; })},
        {"map view", [] { gViewY ^= 1; }}, // a part shorter than a block of the hash
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const GameDigest before = TakeGameDigest();
        EXPECT_EQ(TakeGameDigest(), before);
        c.flip();
        const GameDigest changed = TakeGameDigest();
        EXPECT_EQ(DescribeDigestDifference(before, changed), c.part);
        EXPECT_EQ(TakeGameDigest(), changed);
        c.flip();
        EXPECT_EQ(DescribeDigestDifference(before, TakeGameDigest()), "");
        c.flip();
        EXPECT_EQ(TakeGameDigest(), changed);
        c.flip();
    }
    EXPECT_EQ(DescribeDigestDifference(start, TakeGameDigest()), "");
}

TEST_P(FuzzInputs, RegressionInputsRunCleanly) {
    for (const fs::path& file : FilesIn(fs::path(TARVEK2_FUZZ_REGRESSIONS) / GetParam())) {
        SCOPED_TRACE(file.filename().string());
        std::vector<uint8_t> bytes = ReadFuzzFile(file.string());
        FuzzResult r = RunFuzzInput(Target(), bytes.data(), bytes.size());
        EXPECT_EQ(r.stateChange, "");
    }
}

TEST_P(FuzzInputs, RefusedInputsLeaveTheGameAsItWas) {
    const FuzzTarget& target = Target();
    std::vector<fs::path> seeds = FilesIn(fs::path(TARVEK2_FUZZ_SEEDS) / GetParam());
    ASSERT_FALSE(seeds.empty()) << "no seed corpus for " << GetParam();
    // Every seed is a file of the kind as the game writes it; a sample of them, with their damaged copies.
    size_t step = std::max<size_t>(1, seeds.size() / 8);
    int accepted = 0, refused = 0;
    for (size_t i = 0; i < seeds.size(); i += step) {
        std::vector<uint8_t> seed = ReadFuzzFile(seeds[i].string());
        std::vector<std::vector<uint8_t>> inputs = DamagedCopies(seed);
        inputs.insert(inputs.begin(), seed);
        for (size_t k = 0; k < inputs.size(); ++k) {
            SCOPED_TRACE(seeds[i].filename().string() + (k ? " damaged copy " + std::to_string(k) : ""));
            FuzzResult r = RunFuzzInput(target, inputs[k].data(), inputs[k].size());
            (r.outcome == FuzzOutcome::kAccepted ? accepted : refused)++;
            EXPECT_EQ(r.stateChange, "");
        }
    }
    EXPECT_GT(accepted, 0) << "no input of the sample was accepted";
    if (target.rule == FuzzStateRule::kRefusalKeepsState) {
        EXPECT_GT(refused, 0) << "no input of the sample was refused";
    }
}

// The headless platform records every message box for tests to read; the boxes an input shows are forgotten once
// it has run, so that a long run's record does not grow with every input.
TEST(FuzzHarness, TheMessageBoxesAnInputShowsAreForgottenWhenItEnds) {
    const FuzzTarget shows{"box", [](const uint8_t*, size_t) {
                               PlatMessageBox("An input's box.", "fuzz", MB_OK);
                               return FuzzOutcome::kAccepted;
                           },
                           nullptr, FuzzStateRule::kChangesTheGame};
    uint8_t byte = 0;
    RunFuzzInput(shows, &byte, 1);
    EXPECT_TRUE(PlatShownMessageBoxes().empty());
}

// An input that changed the network session's values and also what the digest does not hold but a whole restore
// sets (the map's viewport) is put back whole, not by setting the session's values alone.
TEST(FuzzHarness, ASessionChangedWithTheViewportIsPutBackWhole) {
    RestoreFuzzGame();
    int16_t view[4];
    std::copy(std::begin(gViewRect), std::end(gViewRect), view);
    const int32_t mode = gGameMode;
    const FuzzTarget moves{"view", [](const uint8_t*, size_t) {
                               gNetworkGame = 1;
                               gViewRect[0] = static_cast<int16_t>(gViewRect[0] + 8);
                               return FuzzOutcome::kAccepted;
                           },
                           nullptr, FuzzStateRule::kChangesTheGame};
    uint8_t byte = 0;
    RunFuzzInput(moves, &byte, 1);
    EXPECT_EQ(gNetworkGame, 0);
    EXPECT_TRUE(std::equal(std::begin(gViewRect), std::end(gViewRect), view)) << gViewRect[0] << " for " << view[0];
    EXPECT_EQ(gGameMode, mode);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
