// The road a newcomer takes, played through the real main loop on the demo data with the same input a player
// gives: the start screen, a new game on the small scenario with the default sides (the human against the
// computer), the first turn's briefing, the deployment of the two waiting units (one taken back and set down
// again), a unit chosen (its move range shaded) and driven next to an enemy, the forecast on the pointer over
// that enemy and the attack, End Turn and the computer's turn, the second turn with its reinforcement, and
// turn after turn until the rules end the scenario in its banner, which leads back to the start screen.
//
// The road is a list of legs, each a piece of input and the checks of where it leads. The in-process test runs
// the legs one by one and checks each; the program test runs the whole list as one script in the game itself.
// Fights are seeded by the clock, so the two need not see the same battle: the legs of the later turns hold for
// any outcome the rules allow (a turn passes, or the scenario ends and the start screen comes back), and their
// clicks do nothing once the start screen is up again.
#include "platform/ByteIO.h"
#include "records/Replay.h"
#include "rules/Combat.h"
#include "rules/Hex.h"
#include "rules/Message.h"
#include "rules/Place.h"
#include "rules/Victory.h"
#include "screens/MapDraw.h"
#include "screens/PlacePanel.h"
#include "support/GameFixture.h"
#include "support/ReplayCapture.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kHuman = 0, kComputer = 1;
// Where the units go: the view stands at the map's top left while the panel is in, so these hexes of the
// allied deploy zone have fixed places on the screen.
constexpr int kAirborneHex[2] = {4, 4}, kTankHex[2] = {5, 4}, kTankHexAgain[2] = {5, 5};
// The allied jeep patrol, where it stands and where it drives on the first turn: over the river, beside the
// enemy grenadiers on the far bank, whom the river hid until then; a hex far out of its reach.
constexpr int kJeepSlot = 4, kEnemySlot = 1;
constexpr int kJeepStartHex[2] = {7, 4}, kBesideEnemyHex[2] = {11, 6}, kEnemyHex[2] = {11, 5}, kFarHex[2] = {19, 14};
constexpr int kLastTurn = 12; // the scenario's last turn limit

std::string Click(int x, int y, int waitMs = 200) {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 100\nclick " + std::to_string(x) + " " +
           std::to_string(y) + "\nwait " + std::to_string(waitMs) + "\n";
}
// The screen point of a hex's centre while the view stands at the map's top left.
std::string HexPoint(const int hex[2]) {
    int32_t px = 0, py = 0;
    HexToPixel(hex[0], hex[1], px, py);
    return std::to_string(px + 40) + " " + std::to_string(py + 35);
}
std::string ClickHex(const int hex[2], int waitMs = 200) {
    int32_t px = 0, py = 0;
    HexToPixel(hex[0], hex[1], px, py);
    return Click(px + 40, py + 35, waitMs);
}

struct Leg {
    std::string name;
    std::string input;
    std::function<void()> check; // the game's state where the leg ends (in-process only)
    uint32_t ms = 5000;          // game time the in-process run gives the leg
};

// What the later legs saw: whether the end banner came.
struct RoadState {
    bool ended = false;
};
RoadState gRoad;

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
// The records of this game's replay of a type whose payload starts with the player (and the slot).
int CountRecords(int16_t type, int player, int slot = -1) {
    FlushReplayBuffer();
    int n = 0;
    for (const CapturedMessage& m : ReplayRecords()) {
        if (m.type != type || m.payload.size() < 6) continue;
        bool match = type == kMsgMoveUnit ? GetI16LE(m.payload.data()) == player &&
                                                (slot < 0 || GetI16LE(m.payload.data() + 2) == slot)
                                          : m.payload[0] == player && (slot < 0 || m.payload[1] == slot);
        n += match;
    }
    return n;
}
// The scenario-end banner: the rules have decided, and against the allies, who never take a victory hex on
// this road. The computer took every victory hex of its side within the limits, or the last limit passed.
void CheckEndBanner() {
    EXPECT_EQ(gVictoryResult, kResultLoss);
    EXPECT_EQ(gWinnerSide, gPlayerState[kHuman].side);
    bool computerHoldsItsHexes = true;
    for (int i = 0; i < gNumVictoryHexes[0]; ++i) {
        int owner = HexOwner(GetScenarioHex(gVictoryHexes[0][i].x, gVictoryHexes[0][i].y)->bits);
        computerHoldsItsHexes &= owner == kComputer + 1;
    }
    if (computerHoldsItsHexes)
        EXPECT_LE(gTurn, kLastTurn);
    else
        EXPECT_EQ(gTurn, kLastTurn + 1);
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
        {"a click on the chosen unit lets it go", ClickHex(kTankHexAgain),
         [] {
             EXPECT_EQ(gActiveUnit, -1);
             EXPECT_EQ(gGameMode, kModeMap);
         }},
        {"the jeep patrol is chosen: its move range is shaded", ClickHex(kJeepStartHex),
         [] {
             const UnitSlot* jeep = &gUnits[kHuman][kJeepSlot];
             EXPECT_EQ(gActiveUnit, kJeepSlot);
             EXPECT_EQ(gAirLayer, 0);
             int layer = GetUnitMoveLayer(jeep);
             EXPECT_NE(GetMovePointsLeftAt(layer, kBesideEnemyHex[0], kBesideEnemyHex[1]), 255);
             EXPECT_EQ(GetMovePointsLeftAt(layer, kFarHex[0], kFarHex[1]), 255);
             // Every hex in reach is shaded one way, every other hex the other way.
             for (int y = 0; y < gGameMap.height; ++y)
                 for (int x = 0; x < gGameMap.width; ++x)
                     EXPECT_EQ(gHexShade[y][x] == gHexShade[kFarHex[1]][kFarHex[0]],
                               GetMovePointsLeftAt(layer, x, y) == 255)
                         << x << "," << y;
             EXPECT_FALSE(gUnits[kComputer][kEnemySlot].flags & kUnitSpotted);
         }},
        {"it drives over the river and sees the enemy beside it", ClickHex(kBesideEnemyHex, 500),
         [] {
             const UnitSlot& jeep = gUnits[kHuman][kJeepSlot];
             EXPECT_EQ(jeep.x, kBesideEnemyHex[0]);
             EXPECT_EQ(jeep.y, kBesideEnemyHex[1]);
             EXPECT_EQ(CountRecords(kMsgMoveUnit, kHuman, kJeepSlot), 1);
             ASSERT_EQ(OnHex(kComputer, kEnemyHex), &gUnits[kComputer][kEnemySlot]);
             EXPECT_TRUE(gUnits[kComputer][kEnemySlot].flags & kUnitSpotted);
             EXPECT_TRUE(jeep.flags & kUnitMayAttack);
         }},
        {"the pointer over the enemy shows the forecast", "move " + HexPoint(kEnemyHex) + "\nwait 300\n",
         [] {
             EXPECT_EQ(gActiveUnit, kJeepSlot);
             EXPECT_TRUE(gHoverPredictionShown);
             EXPECT_EQ(gMouseShape, kPointerAttack);
             EXPECT_EQ(gCombatants[kCombatDefender].unit.player, kComputer);
             EXPECT_EQ(gCombatants[kCombatDefender].unit.slot, kEnemySlot);
             EXPECT_EQ(CountRecords(kMsgAttackUnit, kHuman), 0); // a forecast fights nothing
             EXPECT_EQ(gUnits[kComputer][kEnemySlot].strength, 10);
         }},
        {"a click attacks it", ClickHex(kEnemyHex, 500),
         [] {
             const UnitSlot& jeep = gUnits[kHuman][kJeepSlot];
             EXPECT_EQ(CountRecords(kMsgAttackUnit, kHuman, kJeepSlot), 1);
             EXPECT_TRUE(jeep.flags & kUnitAttacked);
             EXPECT_FALSE(jeep.flags & kUnitMayAttack);
         }},
        {"End Turn hands the turn to the computer", Click(621, 372, 300),
         [] {
             EXPECT_EQ(gActivePlayer, kComputer);
             EXPECT_EQ(gGameMode, kModeBriefing);
             EXPECT_EQ(CountRecords(kMsgMoveUnit, kComputer), 0);
         }},
        {"its briefing closes, the computer plays its turn and the second turn is briefed",
         Click(320, 240, 100) + "idle\nwait 300\n",
         [] {
             EXPECT_GT(CountRecords(kMsgMoveUnit, kComputer), 0);
             EXPECT_EQ(gTurn, 2);
             EXPECT_EQ(gActivePlayer, kHuman);
             EXPECT_EQ(gGameMode, kModeBriefing);
         },
         30000},
        {"the second briefing closes on the message of the reinforcement, which a click closes too",
         Click(320, 240, 500) + Click(320, 240, 300),
         [] {
             EXPECT_STREQ(gYesNoText, GetText(kTextGui, 400));
             EXPECT_EQ(gGameMode, kModeMap);
             // The message told of the reinforcement, which is chosen: nothing waits to be placed.
             EXPECT_EQ(gArrivals[kHuman].pending, 0);
             const UnitSlot* arrived = GetUnit(kHuman, gArrivals[kHuman].slots[0]);
             ASSERT_NE(arrived, nullptr);
             EXPECT_EQ(arrived->state, kUnitStateOnMap);
             EXPECT_EQ(gActiveUnit, arrived->slot);
             EXPECT_EQ(gNumPlace, 0);
         }},
    };
}

// One turn more: End Turn, the computer's briefing and turn, then the next briefing or the end banner; then the
// click that closes it, onto the map or the start screen. Once the start screen is back these clicks land
// where it has no buttons.
void AddTurnLegs(std::vector<Leg>& road, int turn) {
    road.push_back({"End Turn on turn " + std::to_string(turn) + ": the computer plays",
                    Click(621, 372, 300) + Click(320, 240, 100) + "idle\nwait 300\n",
                    [turn] {
                        if (gRoad.ended) {
                            EXPECT_EQ(gGameMode, kModeStart);
                            return;
                        }
                        if (gGameMode == kModeScenarioEnd) {
                            gRoad.ended = true;
                            CheckEndBanner();
                            return;
                        }
                        EXPECT_EQ(gTurn, turn + 1);
                        EXPECT_EQ(gActivePlayer, kHuman);
                        EXPECT_EQ(gGameMode, kModeBriefing);
                    },
                    30000});
    road.push_back({"the banner of turn " + std::to_string(turn) + "'s end closes", Click(320, 240, 300),
                    [] { EXPECT_EQ(gGameMode, gRoad.ended ? kModeStart : kModeMap); }});
}

// The whole road: up to the reinforcement, then the turns until the last limit has passed; the end banner has
// come by then and its close has led back to the start screen.
std::vector<Leg> WholeRoad() {
    std::vector<Leg> road = Road();
    for (int turn = 2; turn <= kLastTurn; ++turn)
        AddTurnLegs(road, turn);
    road.push_back({"the start screen is back after the end banner", "wait 300\n", [] {
                        EXPECT_TRUE(gRoad.ended);
                        EXPECT_EQ(gGameMode, kModeStart);
                    }});
    // Each leg ends when the game waits for the player again: the next leg's first click must not land in a
    // move, a fight's pauses or the computer's turn.
    for (Leg& leg : road)
        leg.input += "idle\n";
    return road;
}

class NewcomerRoad : public GameFixture {
  protected:
    // Runs one leg's input and stops where the game program would take the next leg's first line: a picture
    // written at the leg's end marks it. Gives up after maxMs of game time.
    void RunLeg(const Leg& leg) {
        std::string mark = data + "leg-end.png";
        std::remove(mark.c_str());
        PlatLoadScriptText(leg.input + "shot " + mark + "\nwait 3600000\n");
        uint32_t end = PlatTimeMs() + leg.ms;
        while (!PlatFileExists(mark) && static_cast<int32_t>(PlatTimeMs() - end) < 0)
            MainLoopPass(nullptr);
        EXPECT_TRUE(PlatFileExists(mark)) << "the leg's input was not done in " << leg.ms << " ms";
    }
};

TEST_F(NewcomerRoad, FromTheStartScreenThroughTheFirstTurnsToTheEndBannerAndBack) {
    gRoad = RoadState{};
    for (const Leg& leg : WholeRoad()) {
        SCOPED_TRACE(leg.name);
        RunLeg(leg);
        leg.check();
        if (HasFatalFailure()) return;
    }
}

TEST(NewcomerRoadProgram, TheSameRoadTwiceEndsOnTheStartScreenItBeganOn) {
    std::string script;
    for (const Leg& leg : WholeRoad())
        script += leg.input;
    std::vector<std::vector<uint8_t>> shots;
    for (int run = 0; run < 2; ++run) {
        std::string data = CopyDemoData("road" + std::to_string(run));
        std::string shot = data + "road.png", start = data + "start.png";
        // The start screen as it first comes up after the intro, the pointer where the road's last click leaves it.
        RunResult r =
            RunGame(data, "idle\nmove 320 240\nwait 300\nshot " + start + "\n" + script + "shot " + shot + "\nquit\n");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("num transport sea = 1  air = 2"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("can't pick up unit"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("tarvek2 script:"), std::string::npos) << r.output; // every line ran, every idle came
        shots.push_back(ReadFileBytes(shot));
        // The road ends where it began, on the start screen, with nothing of the game left on it.
        EXPECT_TRUE(shots.back() == ReadFileBytes(start));
        RemoveTree(data);
    }
    ASSERT_FALSE(shots[0].empty());
    EXPECT_EQ(shots[0], shots[1]);
}

} // namespace
