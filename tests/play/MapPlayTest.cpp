// The small scenario played on the map screen through the real main loop: a unit is chosen and moved, an enemy
// is looked at and attacked, turns are ended until the last turn limit ends the scenario in its banner.
#include "records/Campaign.h"
#include "rules/Victory.h"
#include "screens/mainmenu.h"
#include "support/GameFixture.h"

#include <string>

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
    // End Turn, then the computer's briefing; the computer plays and the next turn's briefing opens.
    static std::string EndTurn() { return "click 621 372\nwait 500\nclick 320 240\nwait 1500\n"; }
};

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

    // The fighter has seen the enemy beside it: the pointer over it shows the forecast, a click attacks.
    gViewX = gViewY = 0;
    gDirty = 1;
    UnitSlot* enemy = &gUnits[1][1];
    ASSERT_EQ(enemy->x, 11);
    ASSERT_EQ(enemy->y, 5);
    EXPECT_TRUE(enemy->flags & kUnitSpotted);
    ClearStubCalls();
    Run("click " + At(10, 5) + "\nwait 200\nmove " + At(11, 5) + "\nwait 300\n", 1000);
    EXPECT_EQ(gActiveUnit, fighter->slot);
    EXPECT_TRUE(gHoverPredictionShown);
    EXPECT_EQ(gMouseShape, kPointerAttack);
    EXPECT_TRUE(Called("AttackUnit 0 7 1 1 1 0 1 1 0"));
    Run("click " + At(11, 5) + "\nwait 300\n", 1000);
    EXPECT_TRUE(Called("AttackUnit 0 7 1 1 1 0 0 1 0"));
    EXPECT_FALSE(fighter->flags & kUnitMayAttack);

    // Turns are ended until the last limit (turn 12) has passed: the end banner tells the allies' defeat.
    std::string turns;
    for (int turn = 2; turn <= 12; ++turn)
        turns += EndTurn() + (turn < 12 ? "click 320 240\nwait 500\n" : "");
    Run(turns, 40000);
    EXPECT_EQ(gGameMode, kModeScenarioEnd);
    EXPECT_EQ(gTurn, 13);
    EXPECT_EQ(gVictoryResult, kResultLoss);
    EXPECT_EQ(gWinnerSide, gPlayerState[0].side);
    // Its close leads back to the start screen.
    Run("click 320 240\nwait 500\n", 1000);
    EXPECT_EQ(gGameMode, kModeStart);
}

} // namespace
