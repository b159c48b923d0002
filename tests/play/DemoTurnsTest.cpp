// Several turns of the small demo scenario driven the way the map screen and the computer's turn drive
// them, with no screens: deployment, moves and attacks, spotting, supply, arrivals, captures and the end by
// victory or by the turn limit.
#include "editors/Editors.h"
#include "engine/GameFiles.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "support/StubCalls.h"
#include "platform/Platform.h"
#include "records/Replay.h"
#include "rules/CampaignState.h"
#include "rules/Combat.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Scenario.h"
#include "rules/Spotting.h"
#include "rules/Supply.h"
#include "rules/Transport.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/Weather.h"
#include "support/MessageCapture.h"
#include "support/ReplayCapture.h"
#include "support/TestSupport.h"
#include "support/TwoState.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int kAllied = 0, kAxis = 1;  // players; the allied player is on side 1
constexpr uint32_t kGameClockStart = 2000000000;  // ms of virtual time; the scripted game starts there

class DemoTurns : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadlessPlatform();
        data = CopyDemoData("demo-turns");
        PlatSetProgramFolder(data);
        ASSERT_TRUE(SetupDataFolders());
        Load();
    }
    void TearDown() override {
        gGameMode = 0;
        ResetReplay();
        ResetObjects();
        for (char*& name : gEquipNames) {
            std::free(name);
            name = nullptr;
        }
        FreeAllTextTables();
        RemoveTree(data);
    }

    // The scenario as the scenario screen starts it: the allied player human, the axis the computer. The
    // game keeps a replay, so every message the rules send is recorded.
    void Load() {
        ResetEquip();
        ResetScenario();
        ResetHex();
        ResetUnits();
        ResetPhase();
        ResetLeaders();
        ResetWeather();
        ResetVictory();
        ResetTransport();
        ResetPlace();
        ResetMove();
        ResetCombat();
        ResetRandom();
        ResetObjects();
        ASSERT_TRUE(InitMemoryPool(kMemoryPoolSize));
        ClearStubCalls();
        ResetReplay();
        gRecording = 1;
        gNetworkGame = gEmailGame = gInCampaign = 0;  // whatever game an earlier test left
        gCampaignIx = 0;
        ASSERT_TRUE(LoadEquipmentFile((data + "equip97.eqp").c_str()));
        char path[kPathSize];
        MakeScenarioPath("crossing.scn", path);
        ASSERT_TRUE(LoadScenario(path, false, true));
        gPlayerState[kAxis].computer = 1;
        SetRandomSeed(1944, __LINE__, __FILE__);
        gGameMode = kModeMap;
        gAppActive = 0;  // no window: nothing is drawn
    }

    // One whole turn: the human ends his, the computer plays and passes, then the new turn starts.
    static bool PlayRestOfTurn() {
        EXPECT_EQ(NextPlayer(0), kAxis);
        EXPECT_EQ(NextPlayer(0), -1);
        return NewTurn(1, 0);
    }

    std::string data;
};

// ---------------------------------------------------------------------------------------------------------------
// A scripted game. The allied player plays each ground unit the way a player clicks on the map: refill when out
// of ammunition, fire at a visible enemy in reach, else move toward the nearest allied victory hex it does not
// hold and fire from there. The axis (the computer, whose planning is not part of this run) holds its ground and
// fires at whatever comes into reach.

// What happened, one line per action, and the counts the checks read.
struct Chronicle {
    std::string trace;
    int moves = 0, attacks = 0, destroyed = 0, resupplies = 0, captures = 0;
    int lastCaptureTurn = 0;
    int mostSeen = 0;  // axis units seen at the start of an allied turn
};

// The player who holds a hex, -1 no one.
int Owner(int x, int y) { return HexOwner(GetScenarioHex(x, y)->bits) - 1; }

std::string Name(const UnitSlot& u) {
    return std::to_string(u.player) + "/" + std::to_string(u.slot) + "@" + std::to_string(u.x) + "," +
           std::to_string(u.y);
}

bool IsGroundUnit(const UnitSlot& u) {
    int k = GetUnitClass(&u);
    return u.equip && u.equip->medium == kMediumSurface && k <= kClassAirDefense && k != kClassFort;
}

std::vector<UnitSlot*> UnitsOnMap(int player) {
    std::vector<UnitSlot*> units;
    for (UnitSlot& u : gUnits[player])
        if (u.state == kUnitStateOnMap) units.push_back(&u);
    return units;
}

// What the allied side should see of an axis unit: one of its units has it in range, or it stands on or
// next to a town, airfield or port the side holds.
bool ShouldSee(const UnitSlot& enemy) {
    for (const UnitSlot* u : UnitsOnMap(kAllied))
        if (GetHexDistance(u->x, u->y, enemy.x, enemy.y) <= GetSpottingRange(u)) return true;
    for (int y = 0; y < gGameMap.height; ++y)
        for (int x = 0; x < gGameMap.width; ++x) {
            uint16_t t = GetHexTerrain(x, y);
            bool watches = t == kTerrainCity || t == kTerrainAirfield || t == kTerrainPort;
            if (watches && Owner(x, y) == kAllied && GetHexDistance(x, y, enemy.x, enemy.y) <= 1) return true;
        }
    return false;
}

// Checks every axis unit's visible flag against what the allies should see; the number seen.
int CountSeenAxisUnits() {
    int seen = 0;
    for (const UnitSlot* e : UnitsOnMap(kAxis)) {
        EXPECT_EQ((e->flags & kUnitSpotted) != 0, ShouldSee(*e)) << "turn " << gTurn << ": axis unit " << Name(*e);
        if (e->flags & kUnitSpotted) ++seen;
    }
    return seen;
}

// The victory hexes of the allied side that it does not hold.
std::vector<std::pair<int, int>> OpenObjectives() {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < gNumVictoryHexes[1]; ++i)
        if (Owner(gVictoryHexes[1][i].x, gVictoryHexes[1][i].y) != kAllied)
            out.push_back({gVictoryHexes[1][i].x, gVictoryHexes[1][i].y});
    return out;
}

// Steps from every hex to the nearest open objective for a movement type, over terrain and roads alone (units
// do not count); 1000 where no way leads.
struct StepMap {
    int steps[kMaxMapHeight][kMaxMapWidth];
};

StepMap StepsToObjectives(int moveType) {
    constexpr uint8_t kSides[6] = {kDirNorth, kDirNorthEast, kDirSouthEast, kDirSouth, kDirSouthWest, kDirNorthWest};
    StepMap m;
    for (auto& row : m.steps)
        for (int& v : row) v = 1000;
    std::vector<std::pair<int, int>> frontier = OpenObjectives();
    for (auto [x, y] : frontier) m.steps[y][x] = 0;
    for (size_t i = 0; i < frontier.size(); ++i) {
        auto [x, y] = frontier[i];
        for (uint8_t d : kSides) {
            int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
            if (!StepToNeighbourHex(d, nx, ny) || nx >= gGameMap.width || ny >= gGameMap.height) continue;
            // Walked backwards: the step from the neighbour into this hex, along a road or over the terrain.
            bool road = (gGameMap.hexes[ny][nx].roads >> ((d + 4) % 8) & 1u) != 0;
            bool enters = GetMoveCost(GetHexTerrain(x, y), moveType) != kCostImpassable ||
                          (road && GetMoveCost(kRoadCostRow, moveType) != kCostImpassable);
            if (!enters || m.steps[ny][nx] <= m.steps[y][x] + 1) continue;
            m.steps[ny][nx] = m.steps[y][x] + 1;
            frontier.push_back({nx, ny});
        }
    }
    return m;
}

// The weakest enemy this unit may fire at from where it stands (a human fires only at what he sees).
UnitSlot* Target(const UnitSlot& u, int enemyPlayer, bool seenOnly) {
    UnitSlot* best = nullptr;
    for (UnitSlot* e : UnitsOnMap(enemyPlayer)) {
        if (seenOnly && !(e->flags & kUnitSpotted)) continue;
        if (!CanUnitEngage(&u, e, GetHexDistance(u.x, u.y, e->x, e->y), true, false, false)) continue;
        if (!best || e->strength < best->strength) best = e;
    }
    return best;
}

// The attack as the map click makes it; its message names both units.
void Attack(UnitSlot* u, UnitSlot* e, Chronicle& c) {
    int range = GetHexDistance(u->x, u->y, e->x, e->y);
    uint8_t before[2] = {u->strength, e->strength};
    std::string line = "attack " + Name(*u) + " " + Name(*e) + " ";
    ClearCapturedMessages();
    ASSERT_TRUE(AttackUnit(u, e, range, false, false, true, false)) << line;
    FinishUnitMove(u, false, false);
    ++c.attacks;
    ASSERT_FALSE(ReplayRecords().empty());
    const CapturedMessage& sent = ReplayRecords()[0];
    EXPECT_EQ(sent.type, kMsgAttackUnit) << line;
    EXPECT_EQ(std::vector<uint8_t>(sent.payload.begin(), sent.payload.begin() + 6),
              (std::vector<uint8_t>{static_cast<uint8_t>(u->player), static_cast<uint8_t>(u->slot), 0,
                                    static_cast<uint8_t>(e->player), static_cast<uint8_t>(e->slot), 0}))
        << line;
    EXPECT_LE(u->strength, before[0]);
    EXPECT_LE(e->strength, before[1]);
    line += std::to_string(u->strength) + ":" + std::to_string(e->strength);
    if (e->state != kUnitStateOnMap) {
        ++c.destroyed;
        line += " destroyed";
    }
    c.trace += line + "\n";
}

// A refill from the unit panel: more ammunition, the unit done for the turn, and SUPPLY for the unit.
void Resupply(UnitSlot* u, Chronicle& c) {
    uint8_t ammo = u->ammo;
    ClearCapturedMessages();
    ASSERT_TRUE(ResupplyUnit(u, 0));
    EXPECT_GT(u->ammo, ammo);
    EXPECT_TRUE(u->flags & kUnitFinished);
    ASSERT_EQ(ReplayRecords().size(), 1u);
    EXPECT_EQ(ReplayRecords()[0].type, kMsgSupply);
    EXPECT_EQ(ReplayRecords()[0].payload, (std::vector<uint8_t>{kAllied, static_cast<uint8_t>(u->slot), 0}));
    ++c.resupplies;
    c.trace += "supply " + Name(*u) + "\n";
}

// The reachable hex nearest an open objective, on foot or mounted; false when none is nearer than the unit's.
bool ChooseMove(const UnitSlot& u, int& bestX, int& bestY, int& bestLayer) {
    int bestSteps = StepsToObjectives(u.equip->moveType).steps[u.y][u.x], bestLeft = -1;
    bestX = -1;
    for (int layer = 0; layer < (u.organicTransport ? 2 : 1); ++layer) {
        const EquipRecord* e = GetEquipRecord(layer == 1 ? u.organicTransport : u.ownEquip);
        StepMap m = StepsToObjectives(e->moveType);
        for (int y = 0; y < gGameMap.height; ++y)
            for (int x = 0; x < gGameMap.width; ++x) {
                uint8_t left = GetMovePointsLeftAt(layer, x, y);
                if (left == 255 || (x == u.x && y == u.y)) continue;
                if (m.steps[y][x] < bestSteps || (m.steps[y][x] == bestSteps && bestX >= 0 && left > bestLeft)) {
                    bestX = x;
                    bestY = y;
                    bestLayer = layer;
                    bestSteps = m.steps[y][x];
                    bestLeft = left;
                }
            }
    }
    return bestX >= 0;
}

void PlayAlliedUnit(UnitSlot* u, Chronicle& c) {
    if (u->state != kUnitStateOnMap || !IsGroundUnit(*u)) return;
    if (u->ammo <= 2 && CanResupply(u)) {
        Resupply(u, c);
        return;
    }
    ASSERT_TRUE(SetUnitActive(kAllied, u->slot, 0));
    if (UnitSlot* e = Target(*u, kAxis, true)) {
        Attack(u, e, c);
        return;
    }
    int x, y, layer;
    if (OpenObjectives().empty() || !ChooseMove(*u, x, y, layer)) return;
    if (layer != GetUnitMoveLayer(u)) {
        SetUnitEquipmentSlot(u, layer == 1 ? kSlotOrganic : kSlotOwn, 1);
        ComputeMoveRange(u, 255, 255);
    }
    int owner = Owner(x, y);
    uint16_t prestige = gPrestige[kAllied];
    std::string line = "move " + Name(*u) + " ";
    ClearCapturedMessages();
    // False only for a unit that did not live through its move (fire it drew on the way).
    bool survived = MoveUnitComplete(u, x, y, false);
    EXPECT_EQ(survived, u->state == kUnitStateOnMap) << line << x << "," << y;
    ++c.moves;
    c.trace += line + Name(*u) + (survived ? "" : " destroyed") + "\n";
    ASSERT_FALSE(ReplayRecords().empty());
    EXPECT_EQ(ReplayRecords()[0].type, kMsgMoveUnit);
    bool firedAt = false;
    for (const CapturedMessage& m : ReplayRecords()) firedAt |= m.type == kMsgAttackUnit;
    if (!survived) return;
    if (!firedAt && gMoveResult == kPathReached) {
        EXPECT_TRUE(u->x == x && u->y == y) << line;
    }
    // What the unit sees from where it stopped, it has spotted.
    for (const UnitSlot* e : UnitsOnMap(kAxis)) {
        if (GetHexDistance(u->x, u->y, e->x, e->y) <= GetSpottingRange(u)) {
            EXPECT_TRUE(e->flags & kUnitSpotted) << Name(*e) << " in sight of " << Name(*u);
        }
    }
    // An enemy hex it entered is taken: the owner, the prestige, and the undo record that could give it back.
    if (owner >= 0 && owner != kAllied && Owner(u->x, u->y) == kAllied) {
        EXPECT_GT(gPrestige[kAllied], prestige);
        EXPECT_EQ(gMoveUndo.captured, 1);
        EXPECT_EQ(gMoveUndo.capturedX, u->x);
        ++c.captures;
        c.lastCaptureTurn = gTurn;
        c.trace += "capture " + std::to_string(u->x) + "," + std::to_string(u->y) + "\n";
    }
    if (gVictoryResult != kResultUndecided) return;
    if ((u->flags & kUnitMayAttack) && !(u->flags & kUnitFinished))
        if (UnitSlot* e = Target(*u, kAxis, true)) Attack(u, e, c);
}

void PlayAxisTurn(Chronicle& c) {
    for (UnitSlot* e : UnitsOnMap(kAxis)) {
        if (e->state != kUnitStateOnMap || !IsGroundUnit(*e)) continue;
        UnitSlot* target = Target(*e, kAllied, false);
        if (target && SetUnitActive(kAxis, e->slot, 1)) Attack(e, target, c);
    }
}

// From the scenario's start to its end: the initial deployment, then whole turns until the rules end the game.
Chronicle PlayScriptedGame() {
    Chronicle c;
    StartGame(1);
    EXPECT_EQ(gTurn, 1);
    EXPECT_EQ(gActivePlayer, kAllied);

    // Initial deployment: the two waiting units go into the deploy zone, not outside it.
    gGameMode = kModeDeploy;
    gInitialDeployment = 1;
    BuildPlaceTable(kAllied);
    EXPECT_EQ(gNumPlace, 2);
    UnitSlot* first = GetUnit(kAllied, gPlaceTable[0].slot);
    UnitSlot* second = GetUnit(kAllied, gPlaceTable[1].slot);
    EXPECT_FALSE(PlaceUnit(12, 4, first, 0, 1, 1));
    EXPECT_TRUE(PlaceUnit(6, 3, first, 0, 1, 1));
    EXPECT_TRUE(PlaceUnit(5, 5, second, 0, 1, 1));
    RemoveFromPlaceTable(first->slot);
    RemoveFromPlaceTable(second->slot);
    EXPECT_EQ(gNumPlace, 0);
    gGameMode = kModeMap;
    gInitialDeployment = 0;

    // A unit that fired refills where it stands, and says so.
    UnitSlot* rifles = nullptr;
    for (UnitSlot* u : UnitsOnMap(kAllied))
        if (u->x == 4 && u->y == 7) rifles = u;
    EXPECT_NE(rifles, nullptr);
    if (rifles) {
        ConsumeAmmo(rifles);
        ConsumeAmmo(rifles);
        EXPECT_EQ(rifles->ammo, 8);
        EXPECT_TRUE(CanResupply(rifles));
        Resupply(rifles, c);
        EXPECT_EQ(rifles->ammo, 12);
    }

    for (bool going = true; going;) {
        c.trace += "turn " + std::to_string(gTurn) + "\n";
        // At the start of a turn the allies see what their units and towns see, and nothing else: at first the
        // river keeps the armies out of each other's sight.
        int seen = CountSeenAxisUnits();
        if (gTurn == 1) {
            EXPECT_EQ(seen, 0);
        }
        c.mostSeen = std::max(c.mostSeen, seen);
        if (gTurn == 2) {
            // The allied reinforcement arrives and sees around it.
            EXPECT_EQ(gArrivals[kAllied].pending, 1);
            const UnitSlot* arrived = GetUnit(kAllied, gArrivals[kAllied].slots[0]);
            EXPECT_TRUE(arrived && arrived->state == kUnitStateOnMap);
            EXPECT_TRUE(arrived && (GetScenarioHex(arrived->x, arrived->y)->bits >> (kHexSpottedBit + 1) & 1u));
        }
        if (gTurn == 3) {
            EXPECT_EQ(gArrivals[kAxis].pending, 1);  // the axis tanks
        }
        for (UnitSlot& u : gUnits[kAllied]) {
            PlayAlliedUnit(&u, c);
            if (gVictoryResult != kResultUndecided) break;
        }
        // A result decided during a turn ends the game there: the end banner is up and no one passes the turn
        // (the map screen's End Turn and the computer's turn both stop at a decided result).
        if (gVictoryResult != kResultUndecided) break;
        EXPECT_EQ(NextPlayer(0), kAxis);
        PlayAxisTurn(c);
        if (gVictoryResult != kResultUndecided) break;
        EXPECT_EQ(NextPlayer(0), -1);
        // The last turn limit ends the game at the start of the turn after it.
        going = NewTurn(1, 0);
    }
    c.trace += "end of turn " + std::to_string(gTurn) + ": result " + std::to_string(gVictoryResult) + " for side " +
               std::to_string(gWinnerSide) + "\n";
    return c;
}

// What two games must share: the chronicle and every byte of the state the rules keep.
std::string Digest(const Chronicle& c) {
    std::string out = c.trace;
    for (uint8_t b : GameStateBytes()) {
        out += static_cast<char>('a' + (b & 15));
        out += static_cast<char>('a' + (b >> 4));
    }
    return out;
}

// The same game in a child process that starts from this one's state, the clock included (attack seeds mix in
// the calendar seconds); returns the child's digest.
std::string PlayScriptedGameInTwin() {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(fds[0]);
        std::string digest = Digest(PlayScriptedGame());
        for (size_t done = 0; done < digest.size();) {
            ssize_t n = write(fds[1], digest.data() + done, digest.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string digest;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) digest.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? digest : "the twin failed";
}
}  // namespace

TEST_F(DemoTurns, ScriptedTurnsMoveFightSpotSupplyAndCaptureUntilTheRulesEndTheGame) {
    // Attack seeds mix in the calendar seconds: the game starts at the same point of the virtual clock, past
    // whatever the tests before it in this process used.
    PlatAdvanceVirtualClock(kGameClockStart - PlatTimeMs() % kGameClockStart);
    std::string twin = PlayScriptedGameInTwin();
    Chronicle c = PlayScriptedGame();
    SCOPED_TRACE(c.trace);

    // The run did what a game does: it moved, fought with losses, refilled and took ground.
    EXPECT_GT(c.moves, 10);
    EXPECT_GT(c.attacks, 10);
    EXPECT_GT(c.destroyed, 0);
    EXPECT_GT(c.resupplies, 0);
    EXPECT_GT(c.captures, 0);
    EXPECT_GT(c.mostSeen, 0);

    // The end is the one the rules give, told on the end banner: holding every allied victory hex within a
    // limit wins at that limit's level, on the turn of the last capture; otherwise the last limit passes and the
    // banner tells it as the loss of player 0's side.
    EXPECT_EQ(gGameMode, kModeScenarioEnd);
    const uint8_t* limits = gScenario.turnLimits;
    if (OpenObjectives().empty()) {
        int t = c.lastCaptureTurn;
        uint8_t expected = t <= limits[0] ? kResultBrilliant : t <= limits[1] ? kResultNormal : kResultMinor;
        EXPECT_EQ(gVictoryResult, expected);
        EXPECT_EQ(gWinnerSide, 1);
        EXPECT_EQ(gTurn, t);
    } else {
        EXPECT_EQ(gTurn, limits[2] + 1);
        EXPECT_EQ(gVictoryResult, kResultLoss);
        EXPECT_EQ(gWinnerSide, 1);
    }

    // The same seed and the same clock give the same game.
    std::string own = Digest(c);
    auto differs = std::mismatch(own.begin(), own.end(), twin.begin(), twin.end()).first;
    size_t at = static_cast<size_t>(differs - own.begin());
    EXPECT_TRUE(own == twin) << "the twin differs from character " << at << ": "
                             << twin.substr(at > 60 ? at - 60 : 0, 120);
}

TEST_F(DemoTurns, WithoutACaptureTheTurnLimitGivesTheOtherSideTheWinTheSameWayEachTime) {
    std::string firstTrace;
    for (int run = 0; run < 2; ++run) {
        if (run) Load();
        StartGame(1);
        std::string trace;
        bool going = true;
        while (going) {
            trace += std::to_string(gScenario.day) + "/" + std::to_string(gScenario.month) + "FCRS"[gWeather] + " ";
            going = PlayRestOfTurn();
        }
        EXPECT_EQ(gTurn, 13);  // the last limit is turn 12
        // The end banner tells it as player 0's side's loss...
        EXPECT_EQ(gGameMode, kModeScenarioEnd);
        EXPECT_EQ(gVictoryResult, kResultLoss);
        EXPECT_EQ(gWinnerSide, 1);
        // ...which is the win the turn limit gives the side opposite player 0.
        gVictoryResult = kResultUndecided;
        EXPECT_TRUE(TurnLimitReached());
        EXPECT_EQ(gVictoryResult, kResultNormal);
        EXPECT_EQ(gWinnerSide, 0);
        if (run == 0) firstTrace = trace;
        else EXPECT_EQ(trace, firstTrace);
    }
    EXPECT_EQ(firstTrace.rfind("6/6F ", 0), 0u) << firstTrace;
}
