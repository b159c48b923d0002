// The road a newcomer takes, played through the real main loop on the demo data with the same input a player
// gives: the start screen, a new game on the small scenario with the default sides (the human against the
// computer), the first turn's briefing, the deployment of the two waiting units (one taken back and set down
// again), End Turn, the computer's turn and the briefing of the second turn.
//
// The road is a list of legs, each a piece of input and the checks of where it leads. It grows with the game:
// moving and attacking on the first turn, the computer's own play, the later turns and the end banner that
// leads back to the start screen join as legs of their own, and the program test below runs the whole list.
#include "rules/Hex.h"
#include "rules/Place.h"
#include "screens/PlacePanel.h"
#include "support/GameFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kHuman = 0, kComputer = 1;
// Where the units go: the view stands at the map's top left while the panel is in, so these hexes of the
// allied deploy zone have fixed places on the screen.
constexpr int kAirborneHex[2] = {4, 4}, kTankHex[2] = {5, 4}, kTankHexAgain[2] = {5, 5};

std::string Click(int x, int y, int waitMs = 200) {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 100\nclick " + std::to_string(x) + " " +
           std::to_string(y) + "\nwait " + std::to_string(waitMs) + "\n";
}
// The screen point of a hex's centre in the deployment's view.
std::string ClickHex(const int hex[2]) {
    int32_t px = 0, py = 0;
    HexToPixel(hex[0], hex[1], px, py);
    return Click(px + 40, py + 35);
}

struct Leg {
    const char* name;
    std::string input;
    std::function<void()> check; // the game's state where the leg ends (in-process only)
};

UnitSlot* OnHex(int player, const int hex[2]) {
    for (UnitSlot& u : gUnits[player])
        if (u.state == kUnitStateOnMap && u.x == hex[0] && u.y == hex[1]) return &u;
    return nullptr;
}
int Waiting(int player) {
    int n = 0;
    for (const UnitSlot& u : gUnits[player])
        n += u.state == kUnitStateReserve && u.arrivalTurn == 0;
    return n;
}

std::vector<Leg> Road() {
    return {
        {"the start screen's new game, the small scenario, start",
         "wait 300\n" + Click(303, 442, 300) + Click(170, 255, 100) + Click(591, 443, 300),
         [] {
             EXPECT_EQ(gGameMode, kModeBriefing);
             EXPECT_EQ(gTurn, 1);
             EXPECT_EQ(gActivePlayer, kHuman);
             EXPECT_EQ(gPlayerState[kComputer].computer, 1);
             EXPECT_EQ(Waiting(kHuman), 2);
         }},
        {"the briefing closes into the deployment", Click(320, 240, 300),
         [] {
             EXPECT_EQ(gGameMode, kModeDeploy);
             EXPECT_EQ(gInitialDeployment, 1);
             EXPECT_EQ(gDeployPanelShown, 1);
             EXPECT_EQ(gViewX, 0);
             EXPECT_EQ(gViewY, 0);
             ASSERT_EQ(gNumPlace, 2);
             EXPECT_EQ(gPlaceSelected, gPlaceTable[0].slot);
         }},
        {"the first unit goes into the zone", ClickHex(kAirborneHex),
         [] {
             ASSERT_NE(OnHex(kHuman, kAirborneHex), nullptr);
             EXPECT_EQ(gNumPlace, 1);
         }},
        {"the second one next to it", ClickHex(kTankHex),
         [] {
             ASSERT_NE(OnHex(kHuman, kTankHex), nullptr);
             EXPECT_EQ(gNumPlace, 0);
             EXPECT_EQ(gPlaceSelected, -1);
         }},
        {"taken back and set down one hex further", ClickHex(kTankHex) + ClickHex(kTankHexAgain),
         [] {
             EXPECT_EQ(OnHex(kHuman, kTankHex), nullptr);
             ASSERT_NE(OnHex(kHuman, kTankHexAgain), nullptr);
             EXPECT_EQ(gNumPlace, 0);
         }},
        {"done: the map screen with the last unit placed selected", Click(621, 432, 300),
         [] {
             EXPECT_EQ(gGameMode, kModeMap);
             EXPECT_EQ(gInitialDeployment, 0);
             EXPECT_EQ(gDeployPanelShown, 0);
             EXPECT_EQ(gViewRect[2], 599);
             ASSERT_NE(OnHex(kHuman, kTankHexAgain), nullptr);
             EXPECT_EQ(gActiveUnit, OnHex(kHuman, kTankHexAgain)->slot);
             EXPECT_EQ(Waiting(kHuman), 0);
         }},
        {"End Turn hands the turn to the computer", Click(621, 372, 300),
         [] {
             EXPECT_EQ(gActivePlayer, kComputer);
             EXPECT_EQ(gGameMode, kModeBriefing);
         }},
        {"the computer's turn passes and the second turn is briefed", Click(320, 240, 500),
         [] {
             EXPECT_EQ(gTurn, 2);
             EXPECT_EQ(gActivePlayer, kHuman);
             EXPECT_EQ(gGameMode, kModeBriefing);
         }},
        {"the second briefing closes onto the map: nothing waits", Click(320, 240, 300),
         [] {
             EXPECT_EQ(gGameMode, kModeMap);
             EXPECT_EQ(gArrivals[kHuman].pending, 1);
             EXPECT_EQ(gNumPlace, 0);
         }},
    };
}

class NewcomerRoad : public GameFixture {};

TEST_F(NewcomerRoad, FromTheStartScreenThroughTheFirstDeploymentToTheSecondTurn) {
    for (const Leg& leg : Road()) {
        SCOPED_TRACE(leg.name);
        Run(leg.input, 5000);
        leg.check();
        if (HasFatalFailure()) return;
    }
}

TEST(NewcomerRoadProgram, TheSameRoadTwiceEndsOnTheSameScreen) {
    std::string script;
    for (const Leg& leg : Road())
        script += leg.input;
    std::vector<std::vector<uint8_t>> shots;
    for (int run = 0; run < 2; ++run) {
        std::string data = CopyDemoData("road" + std::to_string(run));
        std::string shot = data + "road.png";
        RunResult r = RunGame(data, script + "shot " + shot + "\nquit\n");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("num transport sea = 1  air = 2"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("can't pick up unit"), std::string::npos) << r.output;
        shots.push_back(ReadFileBytes(shot));
        RemoveTree(data);
    }
    ASSERT_FALSE(shots[0].empty());
    EXPECT_EQ(shots[0], shots[1]);
}

} // namespace
