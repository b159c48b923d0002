// The digest of the game: two games that differ in one thing differ in the digest, and the comparison names the
// part, the element and the byte; what a mask leaves out of the image is that and nothing more.
#include "UnitFixture.h"

#include "engine/Random.h"
#include "engine/GameKind.h"
#include "rules/GameDigest.h"
#include "rules/Message.h"
#include "rules/Outbox.h"
#include "support/TwoState.h"

#include <functional>

namespace {

class GameDigestTest : public UnitFixture {
  protected:
    void SetUp() override {
        UnitFixture::SetUp();
        ResetRandom();
        gActivePlayer = 0;
        tank = Deploy(1, unit_fixture::kTank, 4, 4);
        ASSERT_NE(tank, nullptr);
    }
    UnitSlot* tank = nullptr;
};

struct OneDifference {
    const char* what;
    std::function<void(UnitSlot&)> change;
    const char* named;
};

// Each of these is a difference between two games; the first is seen by every digest the game has had, each of
// the others was missed by one or more of them (the skirmish's, the network's turn digests', the replay checks').
TEST_F(GameDigestTest, EveryPartOfTheGameCountsAndADifferenceIsNamed) {
    const OneDifference cases[] = {
        {"a unit's strength", [](UnitSlot& u) { u.strength = 7; }, "unit 1,0 byte 38 (10 vs 7)"},
        {"a hex's name", [](UnitSlot&) { gScenario.hexes[4][3].name = 2; }, "hex 3,4 byte 4 (0 vs 2)"},
        {"the prestige percentage", [](UnitSlot&) { gPrestigePercent[1] = 150; },
         "prestige of player 1 byte 2 (100 vs 150)"},
        {"a player's state", [](UnitSlot&) { gPlayerState[1].finished = 1; }, "player 1 byte 1 (0 vs 1)"},
        {"a leader", [](UnitSlot&) { gLeaders[1][2].special = 12; }, "leader 1,2 byte 10 (0 vs 12)"},
        {"the player to move", [](UnitSlot&) { gActivePlayer = 1; }, "turn byte 2 (0 vs 1)"},
        {"the date", [](UnitSlot&) { gScenario.day = 5; }, "turn byte 4 (0 vs 5)"},
        {"the result", [](UnitSlot&) { gVictoryResult = 1; }, "result byte 0 (255 vs 1)"},
        {"the spell of weather", [](UnitSlot&) { gWeatherTurnsLeft = 3; }, "weather byte 8 (0 vs 3)"},
        {"the dice", [](UnitSlot&) { RollDice(1, 6, __LINE__, __FILE__); }, "dice byte 0"},
    };
    gPrestigePercent[1] = 100;
    for (const OneDifference& c : cases) {
        SCOPED_TRACE(c.what);
        const UnitSlot savedTank = *tank;
        const ScenarioHeader savedScenario = gScenario;
        const PlayerState savedPlayer = gPlayerState[1];
        const Leader savedLeader = gLeaders[1][2];
        const RandomState savedDice = SaveRandomState();
        const int16_t savedActive = gActivePlayer;
        const std::vector<uint8_t> before = TakeGameImage(kMaskNothing);
        const uint64_t digest = DigestGame(kMaskNothing), screenless = DigestGame(kMaskScreenOwn);

        c.change(*tank);
        EXPECT_EQ(DescribeGameDifference(before, TakeGameImage(kMaskNothing)).rfind(c.named, 0), 0u)
            << DescribeGameDifference(before, TakeGameImage(kMaskNothing));
        EXPECT_NE(DigestGame(kMaskNothing), digest);
        EXPECT_NE(DigestGame(kMaskScreenOwn), screenless);

        *tank = savedTank;
        gScenario = savedScenario;
        gPlayerState[1] = savedPlayer;
        gLeaders[1][2] = savedLeader;
        RestoreRandomState(savedDice);
        gActivePlayer = savedActive;
        gPrestigePercent[1] = 100;
        gVictoryResult = kResultUndecided;
        gWeatherTurnsLeft = 0;
        ASSERT_EQ(DescribeGameDifference(before, TakeGameImage(kMaskNothing)), "");
    }
}

struct MaskedDifference {
    const char* what;
    uint32_t mask;
    std::function<void(UnitSlot&)> change;
    const char* named; // the difference with nothing left out
};

// A mask leaves out its own difference, and only that: the same difference counts under every other mask.
TEST_F(GameDigestTest, AMaskLeavesOutItsOwnDifferenceAndNoOther) {
    const MaskedDifference cases[] = {
        {"the sprite", kMaskSprite, [](UnitSlot& u) { u.displayObject = 7; }, "unit 1,0 byte 14"},
        {"the facing", kMaskFacing, [](UnitSlot& u) { u.facing = 9; }, "unit 1,0 byte 50 (0 vs 9)"},
        {"the deployment panel's mark", kMaskDeployList, [](UnitSlot& u) { u.flags |= kUnitDeployListed; },
         "unit 1,0 byte 1"},
        {"the computer's plan", kMaskComputerPlan, [](UnitSlot& u) { u.aiByte44 = 4; }, "unit 1,0 byte 44 (0 vs 4)"},
        {"the weather", kMaskWeather, [](UnitSlot&) { gWeather = kWeatherRain; }, "weather byte 0 (0 vs 2)"},
        {"the dice", kMaskDice, [](UnitSlot&) { RollDice(1, 6, __LINE__, __FILE__); }, "dice byte 0"},
    };
    const uint32_t all = kMaskScreenOwn | kMaskComputerPlan | kMaskWeather | kMaskDice;
    for (const MaskedDifference& c : cases) {
        SCOPED_TRACE(c.what);
        const UnitSlot savedTank = *tank;
        const RandomState savedDice = SaveRandomState();
        const std::vector<uint8_t> whole = TakeGameImage(kMaskNothing), masked = TakeGameImage(c.mask),
                                   others = TakeGameImage(all & ~c.mask);
        c.change(*tank);
        EXPECT_EQ(DescribeGameDifference(whole, TakeGameImage(kMaskNothing)).rfind(c.named, 0), 0u)
            << DescribeGameDifference(whole, TakeGameImage(kMaskNothing));
        EXPECT_EQ(DescribeGameDifference(masked, TakeGameImage(c.mask)), "");
        EXPECT_EQ(DescribeGameDifference(others, TakeGameImage(all & ~c.mask)).rfind(c.named, 0), 0u);
        *tank = savedTank;
        RestoreRandomState(savedDice);
        gWeather = kWeatherFair;
    }
    // The network's turn digests see the computer's plan, the replay checks the dice.
    EXPECT_FALSE(kMaskNetworkTurn & kMaskComputerPlan);
    EXPECT_FALSE(kMaskReplay & kMaskDice);
}

// A free slot is empty whatever its last unit left in it; the image's parts lie one after another, the dice
// last; images of other sizes are told apart by their sizes.
TEST_F(GameDigestTest, AFreeSlotIsEmptyAndThePartsFillTheImage) {
    const std::vector<uint8_t> before = TakeGameImage(kMaskNothing);
    gUnits[2][5].strength = 9;
    gUnits[2][5].x = 3;
    ASSERT_EQ(gUnits[2][5].state, kUnitStateFree);
    EXPECT_EQ(DescribeGameDifference(before, TakeGameImage(kMaskNothing)), "");

    size_t end = 0;
    for (int i = 0; i < kNumGameParts; ++i) {
        const GamePartLayout& l = GamePartInfo(static_cast<GamePart>(i));
        EXPECT_EQ(l.offset, end) << l.name;
        end += l.count * l.elementSize;
    }
    EXPECT_EQ(end, GameImageSize());
    EXPECT_EQ(before.size(), GameImageSize());
    EXPECT_EQ(GamePartInfo(GamePart::kDice).offset + 8, GameImageSize());
    std::vector<uint8_t> cut = before;
    cut.resize(cut.size() - 8);
    EXPECT_EQ(DescribeGameDifference(cut, before), "sizes " + std::to_string(cut.size()) + " and " +
                                                       std::to_string(before.size()));
}

std::vector<std::vector<uint8_t>> gAtHandover; // the game where each turn changed hands

void TakeAtEndOfTurn(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload) {
    if (type == kMsgEndOfTurn) gAtHandover.push_back(TakeGameImage(kMaskNothing));
    CaptureSentMessage(destination, type, length, payload);
}
void TakeAtHandover() {
    gAtHandover.push_back(TakeGameImage(kMaskNothing));
}

// A peer running a received END_OF_TURN is told where the turn changes hands, at the very point where the acting
// machine sent it: a change of player within the turn, then a new turn (whose weather is rolled after that point
// on both). Each machine's turn digest is taken there.
TEST_F(GameDigestTest, APeersTurnChangeIsToldWhereTheActingMachineSentIt) {
    gNetworkGame = 1;
    gTurn = 2;
    gWeatherTurnsLeft = 5;
    std::memset(gScenario.turnLimits, 10, sizeof gScenario.turnLimits);
    ASSERT_NE(Deploy(0, unit_fixture::kInfantry, 2, 2), nullptr);
    const GameStateHandle start = SaveGameState();
    auto changeHands = [](int32_t quiet) {
        EXPECT_EQ(NextPlayer(quiet), 1);
        EXPECT_EQ(NextPlayer(quiet), -1);
        EXPECT_TRUE(NewTurn(1, quiet));
    };

    gAtHandover.clear();
    SetNetworkOutbox(NetworkOutbox{TakeAtEndOfTurn, nullptr});
    changeHands(0);
    CaptureSentMessages();
    const std::vector<std::vector<uint8_t>> acting = gAtHandover;
    const std::vector<uint8_t> actingEnd = TakeGameImage(kMaskScreenOwn);
    ASSERT_EQ(acting.size(), 2u);
    EXPECT_EQ(gWeatherTurnsLeft, 4); // rolled after the turn was handed over

    LoadGameState(start);
    gWeatherTurnsLeft = 5;
    gAtHandover.clear();
    SetTurnHandoverWatch(TakeAtHandover);
    changeHands(1);
    SetTurnHandoverWatch(nullptr);
    ASSERT_EQ(gAtHandover.size(), 2u);
    for (size_t i = 0; i < acting.size(); ++i)
        EXPECT_EQ(DescribeGameDifference(acting[i], gAtHandover[i]), "") << "hand-over " << i;
    EXPECT_EQ(DescribeGameDifference(actingEnd, TakeGameImage(kMaskScreenOwn)), "");
    // Without a watch nothing is told.
    LoadGameState(start);
    gAtHandover.clear();
    changeHands(1);
    EXPECT_TRUE(gAtHandover.empty());
    gNetworkGame = 0;
}

} // namespace
