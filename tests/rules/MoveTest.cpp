// Paths, moves and their tracks, facings, move completion and move undo.
#include "MoveFixture.h"
#include "support/MessageCapture.h"
#include "support/ReplayCapture.h"

#include "platform/ByteIO.h"
#include "engine/Draw.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "platform/Platform.h"

#include <numeric>

using namespace move_fixture;

namespace {
std::string PathText() {
    std::string s;
    for (int i = gPathLength; i >= 0; --i) s += std::to_string(gPath[i].x) + "," + std::to_string(gPath[i].y) + " ";
    return s;
}

void PixelOf(int x, int y, int& px, int& py) {
    int32_t a, b;
    HexToPixel(x, y, a, b);
    px = a;
    py = b;
}

// Steps the tracks the way the main loop does, 10 ms apart, until they rest.
int RunTracks() {
    int calls = 0;
    do {
        gFrameTime += kTrackStepMs;
        ++calls;
    } while (StepMovementTracks() != 0 && calls < 10000);
    return calls;
}

void CorridorDownColumnTwo() {
    for (auto& row : gGameMap.hexes)
        for (MapHex& h : row) h.terrain = kTerrainEscarpment;
    for (int y = 2; y <= 7; ++y) gGameMap.hexes[y][2].terrain = kTerrainClear;
    gGameMap.hexes[4][3].terrain = kTerrainClear;
}
}  // namespace

TEST_F(MoveFixture, PathsRunStraightTowardTheOrigin) {
    UnitSlot* tank = Ready(0, kTank, 2, 6);
    ComputeMoveRange(tank, 255, 255);
    // (4, 6) was first reached from (3, 5); (3, 6) has the same points and lies nearer the origin.
    EXPECT_EQ(gMoveGrid[6][4].layer[0].parent, kDirNorthWest);
    EXPECT_EQ(BuildMovePath(0, 4, 6, 2, 6), kPathReached);
    EXPECT_EQ(PathText(), "2,6 3,6 4,6 ");
    EXPECT_EQ(BuildMovePath(0, 7, 6, 2, 6), kPathReached);
    EXPECT_EQ(PathText(), "2,6 3,6 4,6 5,6 6,6 7,6 ");
    EXPECT_EQ(gPathLength, 5);

    // Refusals: off the map, a hex the grid does not allow, the unit's own start (a friendly mark).
    EXPECT_EQ(BuildMovePath(0, 45, 3, 2, 6), kPathNone);
    EXPECT_EQ(BuildMovePath(0, 3, -1, 2, 6), kPathNone);
    EXPECT_EQ(BuildMovePath(2, 3, 3, 2, 6), kPathNone);
    EXPECT_EQ(BuildMovePath(0, 0, 3, 2, 6), kPathNone);
    EXPECT_EQ(BuildMovePath(0, 9, 9, 2, 6), kPathNone);
}

TEST_F(MoveFixture, APathStopsAtFiftySteps) {
    SetMap(45, 40);
    gSupplyRules = 0;
    gEquipTable[kTank].maxMove = 255;
    UnitSlot* tank = Ready(0, kTank, 1, 1);
    ComputeMoveRange(tank, 255, 255);
    ASSERT_EQ(GetHexDistance(1, 1, 43, 30), 50);
    EXPECT_EQ(BuildMovePath(0, 43, 30, 1, 1), kPathReached);
    EXPECT_EQ(gPathLength, 50);
    EXPECT_EQ(gPath[50].x, 1);
    ASSERT_NE(Left(43, 31), 255);
    EXPECT_EQ(BuildMovePath(0, 43, 31, 1, 1), kPathNone);  // 51 steps do not fit the path
    EXPECT_FALSE(MoveUnit(0, tank->slot, 43, 31, false, true));
    EXPECT_EQ(tank->x, 1);
}

TEST_F(MoveFixture, HiddenEnemiesCutThePathAndAmbush) {
    CorridorDownColumnTwo();
    UnitSlot* tank = Ready(0, kTank, 2, 7);
    UnitSlot* enemy = Ready(1, kInfantry, 3, 4);  // beside the corridor: its zone covers (2, 4) and (2, 5)
    ComputeMoveRange(tank, 255, 255);
    EXPECT_EQ(BuildMovePath(0, 2, 2, 2, 7), kPathStoppedByZoc);
    EXPECT_EQ(PathText(), "2,7 2,6 2,5 ");
    EXPECT_EQ(gAmbushHex.x, 2);
    EXPECT_EQ(gAmbushHex.y, 4);
    // Stopping on the first such hex as the destination keeps the path whole.
    EXPECT_EQ(BuildMovePath(0, 2, 5, 2, 7), kPathStoppedByZoc);
    EXPECT_EQ(PathText(), "2,7 2,6 2,5 ");

    // The hidden enemy in the corridor itself: the hex before its zone is the stop, and the next one holds it.
    enemy->x = 2;
    enemy->y = 4;
    ComputeMoveRange(tank, 255, 255);
    ASSERT_TRUE(MoveUnit(0, tank->slot, 2, 2, false, false));
    EXPECT_EQ(gMoveResult, kPathAmbushed);
    EXPECT_EQ(tank->x, 2);
    EXPECT_EQ(tank->y, 5);
    EXPECT_EQ(gAmbusher.flag, 1);
    EXPECT_EQ(gAmbusher.player, 1);
    EXPECT_EQ(gAmbusher.slot, enemy->slot);

    // A unit that starts next to the hidden enemy and steps onto it is stopped on its own hex.
    tank->flags = kUnitMayMove;
    ComputeMoveRange(tank, 255, 255);
    ASSERT_TRUE(MoveUnit(0, tank->slot, 2, 3, false, false));
    EXPECT_EQ(gMoveResult, kPathAmbushed);
    EXPECT_EQ(tank->y, 5);
    EXPECT_EQ(gPathLength, 0);
}

TEST_F(MoveFixture, FuelIsChargedForThePointsSpentInTheLayerMoved) {
    struct Case {
        const char* name;
        uint16_t equip;
        bool truck, mounted, supply;
        int toY;
        uint8_t fuelAfter;
    } cases[] = {
        {"tank, three hexes", kTank, false, false, true, 4, 47},
        // Walking with a truck at hand: only the three points of the walk, not the truck's eight.
        {"infantry walking", kInfantry, true, false, true, 4, 37},
        {"infantry on its truck", kInfantry, true, true, true, 5, 36},
        {"no supply rules", kTank, false, false, false, 4, 50},
    };
    for (const Case& c : cases) {
        ResetUnits();
        ClearDisplayObjects();
        gSupplyRules = c.supply ? 1 : 0;
        UnitSlot* u = Ready(0, c.equip, 2, 7);
        if (c.truck) WithTruck(u);
        if (c.mounted) {
            u->equipInUse = kTruck;
            RelinkUnitEquipment(*u);
        }
        uint8_t before = u->fuel;
        ComputeMoveRange(u, 255, 255);
        ASSERT_TRUE(MoveUnit(0, u->slot, 2, c.toY, false, false)) << c.name;
        EXPECT_EQ(u->y, c.toY) << c.name;
        EXPECT_EQ(u->fuel, c.fuelAfter) << c.name << " from " << int(before);
    }
    // A direct move (a retreat) reads no range and costs nothing.
    gSupplyRules = 1;
    UnitSlot* tank = Ready(0, kTank, 5, 5);
    tank->fuel = 9;
    ASSERT_TRUE(MoveUnit(0, tank->slot, 5, 4, true, false));
    EXPECT_EQ(tank->fuel, 9);
    EXPECT_EQ(tank->y, 4);
}

TEST_F(MoveFixture, AHeadlessLocalMoveAnimatesSendsMoveUnitAndCompletes) {
    gNetworkGame = 1;
    gRecording = 1;
    UnitSlot* tank = Ready(0, kTank, 2, 6);
    SetUnitActive(0, tank->slot, 1);
    ClearCapturedMessages();
    uint32_t start = PlatTimeMs();
    ASSERT_TRUE(MoveUnitComplete(tank, 4, 6, false));
    EXPECT_EQ(tank->x, 4);
    EXPECT_EQ(gTankIsMoving, 0);
    EXPECT_GT(PlatTimeMs(), start);  // the virtual clock carried the animation

    ASSERT_EQ(SentNetMessages().size(), 1u);
    const CapturedMessage& sent = SentNetMessages()[0];
    EXPECT_EQ(sent.type, kMsgMoveUnit);
    EXPECT_EQ(sent.destination, 0u);
    EXPECT_EQ(sent.payload, (std::vector<uint8_t>{0, 0, static_cast<uint8_t>(tank->slot), 0, 4, 0, 6, 0}));
    ASSERT_EQ(ReplayRecords().size(), 1u);
    EXPECT_EQ(ReplayRecords()[0].payload, sent.payload);

    // The sprite stands on the destination's centre, facing along the row.
    int px, py;
    PixelOf(4, 6, px, py);
    const DisplayObject& obj = gObjects[tank->displayObject];
    EXPECT_EQ(obj.centreX, px);
    EXPECT_EQ(obj.centreY, py);
    EXPECT_EQ(obj.frame, 4);
    EXPECT_EQ(tank->facing, 4);
    EXPECT_EQ(gMovingObjects[1], -1);
    // Completion: 6 - 2 = 4 points on the grid, a Tank keeps 3 and is done moving.
    EXPECT_EQ(tank->movePoints, 3);
    EXPECT_TRUE(tank->flags & kUnitMoveOver);
    EXPECT_FALSE(tank->flags & kUnitMayMove);
    EXPECT_EQ(tank->entrenchLevel, 0);

    // A unit already on the destination: true, and nothing else happens.
    ClearCapturedMessages();
    EXPECT_TRUE(MoveUnitComplete(tank, 4, 6, false));
    EXPECT_TRUE(SentNetMessages().empty());
}

TEST_F(MoveFixture, WithoutAFreeTrackTheMoveStillHappensAndIsSent) {
    gNetworkGame = 1;
    UnitSlot* tank = Ready(0, kTank, 2, 6);
    SetUnitActive(0, tank->slot, 1);
    for (int t = 0; t < kNumTracks; ++t) {
        gTracks[t].object = static_cast<uint16_t>(tank->displayObject == 0 ? 1 : 0);
        gTracks[t].length = 5;
        gTrackStep[t] = 0;
    }
    gObjects[gTracks[0].object].kind = 1;  // effects, not unit sprites: the loop does not wait for them
    EXPECT_EQ(FindFreeTrack(), kNumTracks);
    ASSERT_TRUE(MoveUnitComplete(tank, 4, 6, false));
    EXPECT_EQ(tank->x, 4);
    ASSERT_EQ(SentNetMessages().size(), 1u);
    int px, py;
    PixelOf(4, 6, px, py);
    EXPECT_EQ(gObjects[tank->displayObject].centreX, px);
    EXPECT_EQ(gObjects[tank->displayObject].centreY, py);
}

TEST_F(MoveFixture, RefusedMovesLocalAndFromAPeer) {
    UnitSlot* tank = Ready(0, kTank, 2, 6);
    SetUnitActive(0, tank->slot, 1);
    gNetworkGame = 1;
    EXPECT_FALSE(MoveUnitComplete(tank, 8, 1, false));  // out of reach
    EXPECT_EQ(tank->x, 2);
    EXPECT_EQ(tank->fuel, 50);
    EXPECT_TRUE(SentNetMessages().empty());
    EXPECT_EQ(gNewEnemySeen, 0); // nothing moved, so there is nothing to undo

    // After a move, a refused one leaves that move to be undone.
    ASSERT_TRUE(MoveUnitComplete(tank, 3, 6, false));
    ASSERT_EQ(gNewEnemySeen, 1);
    ClearSentNetMessages();
    EXPECT_FALSE(MoveUnitComplete(tank, 8, 1, false));
    EXPECT_EQ(gNewEnemySeen, 1);
    EXPECT_EQ(gMoveUndo.x, 2);
    ASSERT_TRUE(AbortUnitMove(tank, false));
    EXPECT_EQ(tank->x, 2);
    ClearSentNetMessages();
    EXPECT_FALSE(MoveUnitComplete(nullptr, 3, 3, false));
    EXPECT_FALSE(MoveUnit(4, 0, 3, 3, false, false));
    EXPECT_FALSE(MoveUnit(0, 100, 3, 3, false, false));

    // A peer's move that cannot be made here: the player is told and the network game ends; the program goes on.
    size_t boxes = PlatShownMessageBoxes().size();
    const int32_t closings = NetworkGameClosings();
    EXPECT_FALSE(MoveUnitComplete(tank, 8, 1, true));
    EXPECT_EQ(PlatShownMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(NetworkGameClosings(), closings + 1);  // the session is closed
    EXPECT_EQ(gNetworkGame, 0);
    EXPECT_EQ(tank->x, 2);
}

// A click while the unit slides ends the move's own loop: the unit already stands on its destination, the main
// loop steps the rest of the sprite's track, and the move is completed once.
TEST_F(MoveFixture, AStopClickEndsTheWaitAndTheMoveIsCompletedOnce) {
    PlatSetWindowProc([](uint32_t message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_LBUTTONUP) gStopMoveRequest = 1;
        return 0;
    });
    UnitSlot* tank = Ready(0, kTank, 2, 6);
    SetUnitActive(0, tank->slot, 1);
    PlatPostMessage(WM_LBUTTONUP, 0, 0);
    ASSERT_TRUE(MoveUnitComplete(tank, 7, 6, false));
    PlatSetWindowProc(nullptr);
    EXPECT_EQ(tank->x, 7);
    EXPECT_EQ(tank->movePoints, 0);  // 6 - 5 hexes: 1 on the grid, a Tank keeps 0
    EXPECT_EQ(gMoveFinishPending, 0);
    ASSERT_LT(gTrackStep[0], gTracks[0].length);  // the sprite is still on its way
    int px, py;
    PixelOf(7, 6, px, py);
    EXPECT_NE(gObjects[tank->displayObject].centreX, px);
    RunTracks();
    EXPECT_EQ(gObjects[tank->displayObject].centreX, px);
    EXPECT_EQ(gObjects[tank->displayObject].centreY, py);
}

TEST_F(MoveFixture, CompletionByClassAndTheEnemiesAMoveReveals) {
    struct Case {
        const char* name;
        uint16_t equip;
        int toX;
        uint8_t points;
        bool mayMove, mayAttack;
    } cases[] = {
        // Grid points 3: a Tank keeps 2 and is done; a Recon unit may go on; artillery may not fire after moving.
        {"tank", kTank, 5, 2, false, true},
        {"recon", kRecon, 3, 2, true, true},
        {"artillery", kHeavyGun, 3, 0, false, false},
    };
    for (const Case& c : cases) {
        ResetUnits();
        ClearDisplayObjects();
        if (c.equip == kTank) gEquipTable[kTank].maxMove = 6;
        UnitSlot* u = Ready(0, c.equip, 2, 6);
        SetUnitActive(0, u->slot, 1);
        ASSERT_TRUE(MoveUnitComplete(u, c.toX, 6, false)) << c.name;
        EXPECT_EQ(u->movePoints, c.points) << c.name;
        EXPECT_EQ((u->flags & kUnitMayMove) != 0, c.mayMove) << c.name;
        EXPECT_EQ((u->flags & kUnitMoveOver) != 0, !c.mayMove) << c.name;
        EXPECT_EQ((u->flags & kUnitMayAttack) != 0, c.mayAttack) << c.name;
    }

    // An enemy the move comes to see takes the Undo away; a move that sees nobody keeps it.
    ResetUnits();
    ClearDisplayObjects();
    UnitSlot* tank = Ready(0, kTank, 2, 6);
    UnitSlot* enemy = Ready(1, kInfantry, 7, 2);
    SetUnitActive(0, tank->slot, 1);
    ASSERT_TRUE(MoveUnitComplete(tank, 3, 6, false));
    EXPECT_EQ(gNewEnemySeen, 1);
    EXPECT_FALSE(enemy->flags & kUnitSpotted);
    enemy->x = 5;
    enemy->y = 6;
    tank->flags = kUnitMayMove;
    ComputeMoveRange(tank, 255, 255);
    ASSERT_TRUE(MoveUnitComplete(tank, 4, 6, false));
    EXPECT_EQ(gNewEnemySeen, 0);
    EXPECT_TRUE(enemy->flags & kUnitSpotted);
    EXPECT_TRUE(GetScenarioHex(2, 6)->bits & (1u << kHexSpottedBit));  // every hex of the path was looked around
}

TEST_F(MoveFixture, UndoPutsBackTheCapturedHexAndItsPrestige) {
    gNetworkGame = 1;
    // An enemy city that is a supply source and a victory hex: 160 prestige the first time it falls.
    SetTerrain(4, 6, kTerrainCity);
    ScenarioHex& city = *GetScenarioHex(4, 6);
    city.bits = (2u << kHexOwnerShift) | 10u | (1u << (kHexSupplyBit + 1)) | (1u << kHexVictoryAlliedShift);
    city.name = 7;
    const ScenarioHex before = city;
    gPrestige[0] = 100;
    gPrestigePercent[0] = 100;
    UnitSlot* tank = Ready(0, kTank, 2, 6);
    SetUnitActive(0, tank->slot, 1);
    const UnitSlot unitBefore = *tank;
    ASSERT_TRUE(MoveUnitComplete(tank, 4, 6, false));
    EXPECT_EQ(HexOwner(city.bits), 1);
    EXPECT_EQ(gPrestige[0], 260);
    EXPECT_EQ(gMoveUndo.captured, 1);
    EXPECT_EQ(gMoveUndo.capturePrestige, 160);

    ClearCapturedMessages();
    ASSERT_TRUE(AbortUnitMove(tank, false));
    // The owner and nation come back; what the move spotted stays spotted.
    EXPECT_EQ(city.bits & ~(1u << kHexSpottedBit), before.bits);
    EXPECT_TRUE(city.bits & (1u << kHexSpottedBit));
    EXPECT_EQ(city.name, before.name);
    EXPECT_EQ(gPrestige[0], 100);
    EXPECT_EQ(tank->x, 2);
    EXPECT_EQ(tank->fuel, unitBefore.fuel);
    EXPECT_EQ(tank->flags, unitBefore.flags);
    EXPECT_EQ(tank->movePoints, unitBefore.movePoints);
    EXPECT_EQ(gNewEnemySeen, 0);
    EXPECT_EQ(gMoveUndo.captured, 0);
    // The peers are sent the record with its capture, so that they take the hex back too.
    ASSERT_EQ(SentNetMessages().size(), 1u);
    const CapturedMessage& abort = SentNetMessages()[0];
    EXPECT_EQ(abort.type, kMsgAbortMove);
    ASSERT_EQ(abort.payload.size(), kMessageTypes[kMsgAbortMove].size);
    AbortMovePayload p{};
    ReadPayload(abort.payload.data(), abort.payload.size(), p);
    EXPECT_EQ(p.slot, tank->slot);
    EXPECT_EQ(p.undo.captured, 1);
    EXPECT_EQ(p.undo.capturedX, 4);
    EXPECT_EQ(p.undo.x, 2);

    // Prestige spent since the capture: the undo takes back what is left, down to 0.
    tank->flags = kUnitMayMove;
    ComputeMoveRange(tank, 255, 255);
    city.bits &= ~kHexCaptured;
    ASSERT_TRUE(MoveUnitComplete(tank, 4, 6, false));
    gPrestige[0] = 50;
    ClearCapturedMessages();
    ASSERT_TRUE(AbortUnitMove(tank, true));  // as the executor of ABORT_MOVE runs it: nothing is sent back
    EXPECT_EQ(gPrestige[0], 0);
    EXPECT_TRUE(SentNetMessages().empty());
    EXPECT_FALSE(AbortUnitMove(nullptr, false));
}

TEST_F(MoveFixture, AnUndoRecordFromAPeerIsCheckedBeforeUse) {
    UnitSlot* tank = Ready(0, kTank, 2, 6);
    SetUnitActive(0, tank->slot, 1);
    const MoveUndo good = gMoveUndo;
    struct Case {
        const char* name;
        void (*spoil)(MoveUndo&);
    } cases[] = {
        {"equipment past the table", [](MoveUndo& u) { u.equip[1] = 999; }},
        {"equipment in use not the unit's", [](MoveUndo& u) { u.equipInUse = kTruck; }},
        {"no equipment in use", [](MoveUndo& u) { u.equipInUse = 0; }},
        {"another unit's equipment in use", [](MoveUndo& u) { u.equip[0] = u.equipInUse = kInfantry; }},
        {"hex off the map", [](MoveUndo& u) { u.x = 10; }},
        {"captured hex off the map", [](MoveUndo& u) {
             u.captured = 1;
             u.capturedY = -1;
         }},
    };
    tank->x = 3;
    for (const Case& c : cases) {
        gMoveUndo = good;
        c.spoil(gMoveUndo);
        EXPECT_FALSE(AbortUnitMove(tank, true)) << c.name;
        EXPECT_EQ(tank->x, 3) << c.name;
        EXPECT_EQ(tank->equipInUse, kTank) << c.name;
    }
    gMoveUndo = good;
    EXPECT_TRUE(AbortUnitMove(tank, true));
    EXPECT_EQ(tank->x, 2);
}

TEST(MoveUndoBytes, ThirtyNineBytesInFieldOrder) {
    uint8_t in[kMoveUndoSize];
    for (size_t i = 0; i < kMoveUndoSize; ++i) in[i] = static_cast<uint8_t>(i * 7 + 1);
    MoveUndo u{};
    ReadMoveUndo(in, u);
    EXPECT_EQ(u.objectY, GetI16LE(in + 2));
    EXPECT_EQ(u.equipInUse, GetU16LE(in + 6));
    EXPECT_EQ(u.equip[2], GetU16LE(in + 12));
    EXPECT_EQ(u.y, GetI16LE(in + 16));
    EXPECT_EQ(u.fuel, in[18]);
    EXPECT_EQ(u.captured, in[22]);
    EXPECT_EQ(u.capturedX, static_cast<int16_t>(in[23] | in[24] << 8));
    EXPECT_EQ(u.flags, GetU32LE(in + 29));
    EXPECT_EQ(u.capturedHex[5], in[38]);
    uint8_t out[kMoveUndoSize] = {};
    WriteMoveUndo(u, out);
    EXPECT_EQ(0, std::memcmp(in, out, sizeof in));
}

TEST_F(MoveFixture, TrackSegmentsEndExactlyOnTheHexCentre) {
    // One hex up and to the right: 11 steps of 4 pixels in x, the y offsets spread and corrected.
    int x1, y1, x2, y2;
    PixelOf(2, 6, x1, y1);
    PixelOf(3, 5, x2, y2);
    ASSERT_EQ(x2 - x1, 45);
    ASSERT_EQ(y2 - y1, -25);
    ClearTrack(0);
    AddTrackSegment(0, x1, y1, x2, y2);
    const MovementTrack& t = gTracks[0];
    ASSERT_EQ(t.length, 11);
    const int8_t dx[11] = {5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    const int8_t dy[11] = {-3, -2, -3, -2, -2, -3, -2, -2, -2, -2, -2};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(t.dx[i], dx[i]) << i;
        EXPECT_EQ(t.dy[i], dy[i]) << i;
        EXPECT_EQ(t.frame[i], 6) << i;  // facing 2, frame 2 + 4
    }
    // Nothing for a segment shorter than a step; a track never grows past 999 steps.
    AddTrackSegment(0, 0, 0, 3, -3);
    EXPECT_EQ(t.length, 11);
    ClearTrack(1);
    for (int i = 0; i < 60; ++i) AddTrackSegment(1, 0, 0, 0, 80);
    EXPECT_EQ(gTracks[1].length, 980);
    AddTrackSegment(1, 0, 0, 0, 80);
    EXPECT_EQ(gTracks[1].length, 980);
}

TEST_F(MoveFixture, AUnitTrackCutsZigzagsAndTheSpriteTurnsThenSlides) {
    UnitSlot* tank = Ready(0, kTank, 2, 6);
    ComputeMoveRange(tank, 255, 255);
    ASSERT_EQ(BuildMovePath(0, 7, 6, 2, 6), kPathReached);
    ASSERT_TRUE(BuildUnitTrack(tank, 0));
    const MovementTrack& t = gTracks[0];
    int x1, y1, x2, y2, xm, ym;
    PixelOf(2, 6, x1, y1);
    PixelOf(7, 6, x2, y2);
    PixelOf(6, 6, xm, ym);
    EXPECT_EQ(std::accumulate(t.dx, t.dx + t.length, 0), x2 - x1);
    EXPECT_EQ(std::accumulate(t.dy, t.dy + t.length, 0), y2 - y1);
    // (2,6)-(4,6) and (4,6)-(6,6) run straight along the row (frame 4), then one hex down to (7, 6) (facing 14,
    // frame 2). Without the cuts every hex of the zigzag would be a diagonal of its own.
    const int rowSteps = 2 * ((xm - x1) / 2 / 4);  // two segments of two columns each, whole steps
    EXPECT_EQ(t.length, rowSteps + 11);
    EXPECT_EQ(std::count(t.frame, t.frame + t.length, 4), rowSteps);
    EXPECT_EQ(std::count(t.frame, t.frame + t.length, 2), 11);

    // The sprite shows frame 0: it first turns to frame 4 one frame a step, then slides to the centre.
    DisplayObject& obj = gObjects[tank->displayObject];
    obj.frame = 0;
    obj.lastStepTime = gFrameTime;
    int calls = RunTracks();
    EXPECT_EQ(obj.centreX, x2);
    EXPECT_EQ(obj.centreY, y2);
    EXPECT_EQ(calls, t.length + 4 + 2 + 1);  // the steps, four turns to 4, two to 2, and the call that finds rest
    EXPECT_EQ(FindFreeTrack(), 0);
    // Stepping needs 10 ms between steps of a sprite.
    ClearTrack(0);
    AddTrackSegment(0, 0, 0, 40, 0);
    gTracks[0].object = static_cast<uint16_t>(tank->displayObject);
    obj.frame = 4;
    obj.lastStepTime = gFrameTime;
    EXPECT_EQ(StepMovementTracks(), 1);
    gFrameTime += 9;
    EXPECT_EQ(StepMovementTracks(), 1);
    gFrameTime += 1;
    EXPECT_EQ(StepMovementTracks(), 2);
    EXPECT_EQ(gTrackStep[0], 1);
}

TEST(Facing, LineFacingsShownFramesAndTurning) {
    struct Case {
        int dx, dy;
        uint8_t facing;
    } lines[] = {{90, 0, 0},  {45, -25, 2}, {0, -50, 4}, {-45, -25, 6}, {-90, 0, 8},
                 {-45, 25, 10}, {0, 50, 12}, {45, 25, 14}, {0, 0, 0}};
    for (const Case& c : lines) EXPECT_EQ(GetLineFacing(100, 100, 100 + c.dx, 100 + c.dy), c.facing) << c.dx << "," << c.dy;
    for (int f = 0; f <= 8; ++f) {
        EXPECT_EQ(GetShownFrame(f), f);
        EXPECT_FALSE(IsFrameMirrored(f));
    }
    for (int f = 9; f < 16; ++f) {
        EXPECT_EQ(GetShownFrame(f), 16 - f);
        EXPECT_TRUE(IsFrameMirrored(f));
    }
}

TEST_F(MoveFixture, TurningTakesTheShortWayAndStopsFacingTheTarget) {
    UnitSlot* a = Ready(0, kTank, 4, 4);
    UnitSlot* b = Ready(1, kTank, 2, 4);
    int32_t object = a->displayObject;
    struct Case {
        int from, to;
        std::vector<int> frames;
    } turns[] = {{2, 14, {1, 0, 15, 14}}, {14, 2, {15, 0, 1, 2}}, {3, 6, {4, 5, 6}}, {5, 5, {5}}};
    for (const Case& c : turns) {
        SetObjectFacing(object, c.from);
        std::vector<int> seen;
        int shown = -1;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            TurnObjectOneStep(object, c.to, shown);
            seen.push_back(gObjects[object].frame);
        }
        EXPECT_EQ(seen, c.frames) << c.from << "->" << c.to;
        EXPECT_EQ(shown, GetShownFrame(c.to));
        EXPECT_EQ(a->facing, c.to);
    }
    SetObjectFacing(object, 20);
    EXPECT_EQ(gObjects[object].frame, 0);
    // A unit record's facing word is copied to its sprite as it stands, whatever a saved game holds there: the
    // turn still wraps within the sixteen frames and reaches the target by the short way.
    for (uint16_t word : {uint16_t{0xFF9C}, uint16_t{300}, uint16_t{0x8000}, uint16_t{16}}) {
        gObjects[object].frame = static_cast<int16_t>(word);
        int shown = -1;
        for (int step = 0; step < 9 && gObjects[object].frame != 5; ++step) {
            TurnObjectOneStep(object, 5, shown);
            EXPECT_GE(gObjects[object].frame, 0) << word;
            EXPECT_LT(gObjects[object].frame, kNumFacings) << word;
            EXPECT_GE(shown, 0) << word;
            EXPECT_LE(shown, 8) << word;
        }
        EXPECT_EQ(gObjects[object].frame, 5) << word;
    }

    // Toward a unit to the west: facing 8, frame 12, drawn as the mirror of frame 4.
    SetObjectFacing(object, 4);
    EXPECT_EQ(GetFacingFrameToward(a, b), 12);
    TurnUnitToward(a, b);
    EXPECT_EQ(gObjects[object].frame, 12);
    EXPECT_EQ(a->facing, 12);
    EXPECT_EQ(gMovingObjects[1], -1);
    EXPECT_EQ(GetFacingFrameToward(nullptr, b), 0);

    SetObjectFacing(object, 0);
    SetObjectFacing(b->displayObject, 0);
    FaceUnitsToEachOther(a, b);
    EXPECT_EQ(gObjects[object].frame, 12);
    EXPECT_EQ(gObjects[b->displayObject].frame, 4);
}

TEST_F(MoveFixture, MarkingMovingObjects) {
    UnitSlot* a = Ready(0, kTank, 4, 4);
    UnitSlot* b = Ready(0, kTank, 5, 5);
    gObjects[a->displayObject].flags |= kObjectHidden;
    MarkObjectMoving(a->displayObject, false);
    EXPECT_EQ(gMovingObjects[1], a->displayObject);
    EXPECT_TRUE(gObjects[a->displayObject].flags & kObjectMoving);
    EXPECT_FALSE(gObjects[a->displayObject].flags & kObjectHidden);
    MarkObjectMoving(b->displayObject, true);
    MarkObjectMoving(a->displayObject, true);
    EXPECT_EQ(gMovingObjects[0], a->displayObject);
    EXPECT_FALSE(gObjects[b->displayObject].flags & kObjectMoving);  // the active entry changed hands
    UnmarkObjectMoving(a->displayObject);
    for (int16_t m : gMovingObjects) EXPECT_NE(m, a->displayObject);
    EXPECT_FALSE(gObjects[a->displayObject].flags & (kObjectMoving | kObjectBackgroundSaved));
    for (int i = 1; i < 10; ++i) gMovingObjects[i] = 300;
    MarkObjectMoving(b->displayObject, false);  // full: nothing stored
    EXPECT_FALSE(gObjects[b->displayObject].flags & kObjectMoving);
}
