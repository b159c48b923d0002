// The small scenario played on the map screen through the real main loop: a unit is chosen and moved, an enemy
// is looked at and attacked, turns are ended until the last turn limit ends the scenario in its banner.
#include "records/Campaign.h"
#include "records/Replay.h"
#include "rules/Combat.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Victory.h"
#include "screens/MapDraw.h"
#include "screens/MapScreen.h"
#include "support/GameFixture.h"
#include "support/ReplayCapture.h"

#include <string>
#include <vector>

namespace {

// The screen point of a hex while the view stands at the map's corner.
std::string At(int x, int y) {
    return std::to_string(45 * x + 25) + " " + std::to_string(50 * y + (x % 2 ? 25 : 0) + 35);
}

const char kStart[] = "wait 300\nclick 303 442\nwait 300\nclick 170 255\nwait 100\nclick 591 443\nwait 300\n"
                      "click 320 240\nwait 300\n" // the briefing closes on the first deployment
                      "key esc\nwait 300\n";      // which leaves the map screen

class MapPlayTest : public GameFixture {
  protected:
    // End Turn, then the computer's briefing; the computer plays and the next turn's briefing opens (or the
    // end banner, when the computer's turn ended the scenario).
    static std::string EndTurn() { return "click 621 372\nwait 500\nclick 320 240\nwait 100\nidle\nwait 300\n"; }
};

// The map picture with its shading and outlines, as the map surface holds it.
std::vector<uint8_t> MapPicture() {
    uint8_t* px = nullptr;
    int32_t pitch = 0;
    std::vector<uint8_t> out;
    if (PlatLockSurface(gMapSurface, &px, &pitch) != 0) return out;
    for (int y = 0; y < PlatSurfaceHeight(gMapSurface); ++y)
        out.insert(out.end(), px + y * pitch, px + y * pitch + PlatSurfaceWidth(gMapSurface));
    PlatUnlockSurface(gMapSurface);
    return out;
}

// The active unit's range shows on the map as soon as the map screen comes up, whichever screen shaded it
// before: the map is the one a new selection of the same unit draws.
TEST_F(MapPlayTest, TheActiveUnitsRangeShowsWhenTheMapComesUpAfterTheBriefingOrTheDeployment) {
    const struct {
        const char* name;
        std::string start;
    } cases[] = {
        // The user scenario has nothing to deploy: the briefing leads to the map.
        {"briefing", "wait 300\nclick 303 442\nwait 300\nclick 170 278\nwait 100\nclick 591 443\nwait 300\n"
                     "click 320 240\nwait 300\n"},
        // The small scenario's deployment is left with its units still waiting.
        {"deployment", kStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Run(c.start, 3000);
        ASSERT_EQ(gGameMode, kModeMap);
        UnitSlot* active = GetUnit(gActivePlayer, gActiveUnit);
        ASSERT_NE(active, nullptr);
        const std::vector<uint8_t> shown = MapPicture();
        ASSERT_FALSE(shown.empty());
        ComputeMoveRange(active, 255, 255);
        DrawAllObjectsOnMap(0, 1);
        EXPECT_TRUE(MapPicture() == shown);
    }
}

TEST_F(MapPlayTest, ASmallScenarioFromTheFirstUnitToTheEndBanner) {
    Run(kStart, 3000);
    ASSERT_EQ(gGameMode, kModeMap);
    ASSERT_EQ(gActivePlayer, 0);
    UnitSlot* fighter = &gUnits[0][7];
    ASSERT_EQ(fighter->x, 2);
    ASSERT_EQ(fighter->y, 3);

    // The fighter is chosen (its layer comes up) and flown next to the enemy across the river.
    Run("click " + At(2, 3) + "\nwait 200\nclick " + At(10, 5) + "\nwait 300\n", 1000);
    EXPECT_EQ(gActiveUnit, fighter->slot);
    EXPECT_EQ(gAirLayer, 1);
    EXPECT_EQ(fighter->x, 10);
    EXPECT_EQ(fighter->y, 5);

    // End of the turn: the computer's turn passes and turn 2 begins with the arrived reinforcement.
    Run(EndTurn(), 3000);
    EXPECT_EQ(gTurn, 2);
    EXPECT_EQ(gActivePlayer, 0);
    EXPECT_EQ(gGameMode, kModeBriefing);
    // The briefing closes on the message of the reinforcement, which a click closes too.
    Run("click 320 240\nwait 500\nclick 320 240\nwait 300\n", 1500);
    EXPECT_STREQ(gYesNoText, GetText(kTextGui, 400));
    EXPECT_EQ(gActiveUnit, 11); // the reinforcement is chosen
    EXPECT_EQ(gGameMode, kModeMap);

    // The computer's first turn sent an enemy fighter at ours: it stands beside it, seen. The pointer over it
    // shows the forecast and changes nothing; a click attacks, and the attack goes into the replay.
    gViewX = gViewY = 0;
    gDirty = 1;
    UnitSlot* enemy = nullptr;
    for (UnitSlot& e : gUnits[1])
        if (e.state == kUnitStateOnMap && GetHexDistance(fighter->x, fighter->y, e.x, e.y) == 1 &&
            (e.flags & kUnitSpotted) && CanUnitEngage(fighter, &e, 1, true, false, false))
            enemy = &e;
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->equip->medium, fighter->equip->medium); // an air fight
    const uint8_t strengths[2] = {fighter->strength, enemy->strength};
    const uint32_t forecasts = gAttackForecasts;
    Run("click " + At(10, 5) + "\nwait 200\nmove " + At(enemy->x, enemy->y) + "\nwait 300\n", 1000);
    EXPECT_EQ(gActiveUnit, fighter->slot);
    EXPECT_TRUE(gHoverPredictionShown);
    EXPECT_EQ(gMouseShape, kPointerAttack);
    EXPECT_GT(gAttackForecasts, forecasts);
    EXPECT_EQ(gCombatants[kCombatAttacker].unit.slot, fighter->slot);
    EXPECT_EQ(gCombatants[kCombatDefender].unit.player, 1);
    EXPECT_EQ(gCombatants[kCombatDefender].unit.slot, enemy->slot);
    EXPECT_EQ(fighter->strength, strengths[0]);
    EXPECT_EQ(enemy->strength, strengths[1]);
    EXPECT_TRUE(fighter->flags & kUnitMayAttack);

    ClearCapturedMessages();
    Run("click " + At(enemy->x, enemy->y) + "\nwait 300\n", 1000);
    FlushReplayBuffer();
    std::vector<uint8_t> attack;
    for (const CapturedMessage& m : ReplayRecords())
        if (m.type == kMsgAttackUnit) attack.assign(m.payload.begin(), m.payload.begin() + 6);
    EXPECT_EQ(attack, (std::vector<uint8_t>{0, static_cast<uint8_t>(fighter->slot), 0, 1,
                                            static_cast<uint8_t>(enemy->slot), 0}));
    // Fights are seeded by the clock: the fighter either came back having attacked, or was shot down.
    if (fighter->state == kUnitStateOnMap) {
        EXPECT_TRUE(fighter->flags & kUnitAttacked);
        EXPECT_FALSE(fighter->flags & kUnitMayAttack);
    } else {
        EXPECT_EQ(fighter->state, kUnitStateFree);
    }
    EXPECT_LE(fighter->strength, strengths[0]);
    EXPECT_LE(enemy->strength, strengths[1]);

    // Turns are ended until the scenario ends: the last limit (turn 12) passes, or the computer takes every
    // victory hex of its side before. Either way the end banner tells the allies' defeat.
    for (int turn = 2; turn <= 12 && gGameMode != kModeScenarioEnd; ++turn) {
        Run(EndTurn(), 30000);
        if (gGameMode == kModeScenarioEnd) break;
        EXPECT_EQ(gTurn, turn + 1);
        EXPECT_EQ(gActivePlayer, 0);
        if (turn < 12) {
            EXPECT_EQ(gGameMode, kModeBriefing);
            Run("click 320 240\nwait 300\n", 300);
            EXPECT_EQ(gGameMode, kModeMap);
        }
    }
    EXPECT_EQ(gGameMode, kModeScenarioEnd);
    bool axisHoldsItsObjectives = true;
    for (int i = 0; i < gNumVictoryHexes[0]; ++i) {
        int owner = HexOwner(GetScenarioHex(gVictoryHexes[0][i].x, gVictoryHexes[0][i].y)->bits);
        axisHoldsItsObjectives &= owner >= 1 && gPlayerState[owner - 1].side == 0;
    }
    if (axisHoldsItsObjectives)
        EXPECT_LE(gTurn, gScenario.turnLimits[2]);
    else
        EXPECT_EQ(gTurn, gScenario.turnLimits[2] + 1);
    EXPECT_EQ(gVictoryResult, kResultLoss);
    EXPECT_EQ(gWinnerSide, gPlayerState[0].side);
    // Its close leads back to the start screen.
    Run("click 320 240\nwait 500\n", 1000);
    EXPECT_EQ(gGameMode, kModeStart);
}

} // namespace
