// The movement range keeps its set-up per map, movement type and ground condition; what it computes must stay
// what the range computed when it looked at every hex and every unit slot on each call. Random battlefields of
// every size up to 45 x 40, with every terrain, roads in all directions, four players of mixed units, leaders
// with the movement abilities, ships, aircraft, embarked and mounted units, fog on and off, are compared grid
// byte for grid byte with that computation (tests/support/MoveRangeReference.cpp), and so are the same fields
// after the map, the ground, the units and the equipment change between two calls.
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Supply.h"
#include "rules/Unit.h"
#include "rules/Weather.h"
#include "support/MoveRangeReference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Rng {
    uint32_t state;
    uint32_t Below(uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return n ? (state >> 8) % n : 0;
    }
    bool OneIn(uint32_t n) { return Below(n) == 0; }
};

// The equipment the battlefields field: every movement type, the big ships, recon, aircraft, organic and
// carrying transports, and the two flags the movement rules read.
struct TypeSpec {
    uint8_t cls, moveType, medium, maxMove, maxFuel;
    uint32_t flags;
};
const TypeSpec kTypes[] = {
    {kClassInfantry, kMoveLeg, kMediumSurface, 3, 0, 0},
    {kClassTank, kMoveTrack, kMediumSurface, 12, 60, 0},
    {kClassRecon, kMoveWheeled, kMediumSurface, 9, 40, 0},
    {kClassTruck, kMoveWheeled, kMediumSurface, 14, 80, 0},
    {kClassInfantry, kMoveHalfTrack, kMediumSurface, 6, 0, kEquipBridging},
    {kClassArtillery, kMoveGun, kMediumSurface, 2, 0, 0},
    {kClassFighter, kMoveAir, kMediumAir, 15, 70, 0},
    {kClassBattleship, kMoveDeepNaval, kMediumSurface, 8, 0, 0},
    {kClassCarrier, kMoveDeepNaval, kMediumSurface, 7, 0, 0},
    {kClassDestroyer, kMoveCoastalNaval, kMediumSurface, 9, 0, 0},
    {kClassTank, kMoveAllTerrain, kMediumSurface, 10, 50, kEquipRoughAsClear},
    {kClassAntitank, kMoveAmphibious, kMediumSurface, 5, 30, kEquipRoughAsClear | kEquipBridging},
    {kClassSubmarine, kMoveSubmerged, kMediumSurface, 6, 0, 0},
    {kClassSeaTransport, kMoveCoastalNaval, kMediumSurface, 6, 0, 0},
    {kClassAirTransport, kMoveAir, kMediumAir, 12, 0, 0},
    {kClassInfantry, kMoveLeg, kMediumSurface, 1, 0, 0},
};
constexpr uint16_t kNumTypes = sizeof kTypes / sizeof kTypes[0];
constexpr uint16_t kTruckType = 4, kSeaTransportType = 14, kAirTransportType = 15;
// The leader abilities the movement rules ask for, and one they do not.
const uint8_t kAbilities[] = {2, 17, 21, 22, 24, 28, 33, 9};

void BuildEquipment() {
    ResetEquip();
    for (uint16_t i = 0; i < kNumTypes; ++i) {
        EquipRecord& e = gEquipTable[i + 1];
        e = EquipRecord{};
        e.equipClass = kTypes[i].cls;
        e.moveType = kTypes[i].moveType;
        e.medium = kTypes[i].medium;
        e.maxMove = kTypes[i].maxMove;
        e.maxFuel = kTypes[i].maxFuel;
        e.flags = kEquipInUse | kTypes[i].flags;
    }
    gNumEquip = kNumTypes + 1;
}

void BuildMap(Rng& r, int width, int height) {
    gGameMap = GameMap{};
    gGameMap.width = static_cast<uint16_t>(width);
    gGameMap.height = static_cast<uint16_t>(height);
    for (int y = 0; y < kMaxMapHeight; ++y)
        for (int x = 0; x < kMaxMapWidth; ++x) {
            MapHex& h = gGameMap.hexes[y][x];
            // Mostly open ground, with every terrain and now and then the road row's number or none at all.
            uint32_t pick = r.Below(40);
            h.terrain = static_cast<uint16_t>(pick < 12 ? kTerrainClear : pick < 30 ? pick - 12 : pick < 38 ? 9 : 17);
            if (r.OneIn(97)) h.terrain = 40;
            h.roads = r.OneIn(4) ? static_cast<uint8_t>(r.Below(256)) : 0;
        }
}

UnitSlot MakeUnit(Rng& r, int player, int slot) {
    UnitSlot u;
    u.player = static_cast<uint8_t>(player);
    u.slot = static_cast<int16_t>(slot);
    u.side = static_cast<uint8_t>(r.OneIn(8) ? 1 - player % 2 : player % 2);
    u.state = static_cast<uint8_t>(r.OneIn(10) ? r.Below(2) : kUnitStateOnMap + r.Below(2));
    u.ownEquip = static_cast<uint16_t>(1 + r.Below(kNumTypes));
    u.equipInUse = u.ownEquip;
    if (gEquipTable[u.ownEquip].medium == kMediumSurface && gEquipTable[u.ownEquip].moveType <= kMoveGun) {
        if (r.OneIn(3)) u.organicTransport = kTruckType;
        if (r.OneIn(8)) u.carrierTransport = r.OneIn(2) ? kSeaTransportType : kAirTransportType;
        if (u.organicTransport && r.OneIn(3))
            u.equipInUse = u.organicTransport;
        else if (u.carrierTransport && r.OneIn(2))
            u.equipInUse = u.carrierTransport;
    }
    u.equip = &gEquipTable[u.equipInUse];
    // Mostly on the map, now and then on its border or beyond the loaded map inside the record.
    u.x = static_cast<int16_t>(r.OneIn(30) ? r.Below(kMaxMapWidth) : r.Below(gGameMap.width));
    u.y = static_cast<int16_t>(r.OneIn(30) ? r.Below(kMaxMapHeight) : r.Below(gGameMap.height));
    u.movePoints = static_cast<uint8_t>(r.Below(16));
    u.fuel = static_cast<uint8_t>(r.OneIn(4) ? r.Below(6) : 60);
    uint32_t flags = kUnitMayAttack;
    if (!r.OneIn(8)) flags |= kUnitMayMove;
    if (r.OneIn(2)) flags |= kUnitSpotted;
    if (r.OneIn(6)) flags |= kUnitMoveOver;
    if (r.OneIn(6)) flags |= kUnitMoveState;
    if (r.OneIn(12)) flags |= kUnitFinished;
    u.flags = flags;
    if (r.OneIn(5)) {
        int entry = 1 + static_cast<int>(r.Below(kLeadersPerPlayer));
        u.leader = static_cast<uint8_t>(entry);
        Leader& l = gLeaders[player][entry - 1];
        l.special = kAbilities[r.Below(sizeof kAbilities)];
        l.classAbility = kAbilities[r.Below(sizeof kAbilities)];
    }
    return u;
}

void BuildUnits(Rng& r) {
    ResetUnits();
    ResetLeaders();
    int present = 0;
    for (int p = 0; p < kNumPlayers; ++p) {
        bool in = p < 2 || !r.OneIn(2);
        present += in;
        gPlayerState[p] = PlayerState{static_cast<uint8_t>(in), 0, 0, 0, static_cast<uint8_t>(p % 2), 0};
        int count = static_cast<int>(r.Below(kUnitsPerPlayer + 1));
        for (int s = 0; s < count; ++s)
            if (!r.OneIn(4)) gUnits[p][s] = MakeUnit(r, p, s);
    }
}

void SetRules(Rng& r) {
    gFogOfWar = static_cast<uint8_t>(!r.OneIn(3));
    gGroundCondition = static_cast<uint8_t>(r.OneIn(3));
    gSupplyRules = static_cast<uint8_t>(!r.OneIn(4));
    gActivePlayer = static_cast<int16_t>(r.Below(5)) - 1;
}

// What a range leaves behind: the grid, the points of the last fill and the unit it was computed for.
struct Outcome {
    std::vector<uint8_t> grid;
    uint16_t fullPoints;
    UnitSlot unit;
};

Outcome Take(const UnitSlot& unit) {
    Outcome o;
    o.grid.assign(reinterpret_cast<const uint8_t*>(gMoveGrid),
                  reinterpret_cast<const uint8_t*>(gMoveGrid) + sizeof gMoveGrid);
    o.fullPoints = gFullMovePoints;
    o.unit = unit;
    return o;
}

// The first differing cell, or "" when the two agree.
std::string Difference(const Outcome& want, const Outcome& got) {
    if (want.fullPoints != got.fullPoints)
        return "full points " + std::to_string(want.fullPoints) + " / " + std::to_string(got.fullPoints);
    uint8_t a[kUnitSlotSize], b[kUnitSlotSize];
    WriteUnitSlot(want.unit, a);
    WriteUnitSlot(got.unit, b);
    if (std::memcmp(a, b, sizeof a) != 0 || want.unit.equip != got.unit.equip) return "the unit's record";
    for (size_t i = 0; i < want.grid.size(); ++i)
        if (want.grid[i] != got.grid[i]) {
            size_t cell = i / sizeof(MoveCell), byte = i % sizeof(MoveCell);
            return "cell (" + std::to_string(cell % kMoveGridSize) + "," + std::to_string(cell / kMoveGridSize) +
                   ") byte " + std::to_string(byte) + ": " + std::to_string(want.grid[i]) + " / " +
                   std::to_string(got.grid[i]);
        }
    return "";
}

// How many ranges were compared and how many hexes they reached, so that a test can tell it compared ranges and not
// only units that could not move.
int gRanges = 0, gReached = 0;

// The grid as the last ComputeMoveRange left it: a range starts from there, clearing only what the last one
// touched.
std::vector<uint8_t> gLastRange;

void KeepLastRange() {
    const uint8_t* g = reinterpret_cast<const uint8_t*>(gMoveGrid);
    gLastRange.assign(g, g + sizeof gMoveGrid);
}

// One mover, computed both ways from the same start: ComputeMoveRange after the last range it computed, and after
// the grid was written over by other code that says so.
void Compare(UnitSlot* unit, int32_t skipPlayer, int32_t skipSlot, const std::string& where) {
    UnitSlot before = *unit;
    std::memset(gMoveGrid, 0x5A, sizeof gMoveGrid);
    gFullMovePoints = 0x1234;
    ReferenceComputeMoveRange(unit, skipPlayer, skipSlot);
    Outcome want = Take(*unit);
    for (bool overwritten : {false, true}) {
        *unit = before;
        if (overwritten) {
            std::memset(gMoveGrid, 0x5A, sizeof gMoveGrid);
            NoteMoveGridWritten();
        } else {
            std::memcpy(gMoveGrid, gLastRange.data(), gLastRange.size());
        }
        gFullMovePoints = 0x1234;
        // A unit off the map has no range: the grid stays as it is.
        Outcome expected = unit->state < kUnitStateOnMap ? Take(*unit) : want;
        ComputeMoveRange(unit, skipPlayer, skipSlot);
        KeepLastRange();
        EXPECT_EQ(Difference(expected, Take(*unit)), "")
            << where << (overwritten ? ", after the grid was written over" : "") << ", unit " << int(unit->player)
            << "/" << unit->slot;
    }
    for (int y = 0; y < kMoveGridSize; ++y)
        for (int x = 0; x < kMoveGridSize; ++x)
            for (int l = 0; l < 2; ++l)
                gReached += GetMovePointsLeftAt(l, x, y) != 255;
    ++gRanges;
    *unit = before;
}

std::vector<UnitSlot*> Movers(Rng& r, int count) {
    std::vector<UnitSlot*> all;
    for (auto& row : gUnits)
        for (UnitSlot& u : row)
            if (u.ownEquip) all.push_back(&u);
    std::vector<UnitSlot*> picked;
    for (int i = 0; i < count && !all.empty(); ++i)
        picked.push_back(all[r.Below(static_cast<uint32_t>(all.size()))]);
    return picked;
}

void CompareMovers(Rng& r, int count, const std::string& where) {
    for (UnitSlot* u : Movers(r, count)) {
        Compare(u, 255, 255, where);
        Compare(u, u->player, u->slot, where + ", itself passed over");
        UnitSlot* other = Movers(r, 1).front();
        Compare(u, other->player, other->slot, where + ", another passed over");
    }
}

class MoveRangeSame : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetMove();
        KeepLastRange();
        BuildEquipment();
        gRanges = gReached = 0;
    }
    void TearDown() override {
        ResetMove();
        ResetUnits();
        ResetLeaders();
        ResetEquip();
        gGameMap = GameMap{};
        gFogOfWar = 1;
        gGroundCondition = 0;
        gActivePlayer = 0;
    }
};

TEST_F(MoveRangeSame, RandomBattlefieldsOfEverySize) {
    const int sizes[][2] = {{45, 40}, {43, 38}, {30, 22}, {20, 15}, {7, 7}, {3, 3}, {1, 1}, {45, 2}};
    Rng r{19};
    for (const auto& size : sizes)
        for (int world = 0; world < 6; ++world) {
            BuildMap(r, size[0], size[1]);
            BuildUnits(r);
            SetRules(r);
            CompareMovers(r, 12,
                          std::to_string(size[0]) + "x" + std::to_string(size[1]) + " world " + std::to_string(world));
            if (HasFailure()) return;
        }
    // The battlefields give ranges worth comparing, not only units that cannot move.
    EXPECT_GT(gReached, 50 * gRanges);
}

// Between two ranges anything may have changed: a hex's terrain or roads, the map's size, the ground, the fog,
// where units stand and what they are, an equipment's movement type or flags, a leader's ability, a cell other code
// wrote.
TEST_F(MoveRangeSame, ChangesBetweenTwoRangesAreSeen) {
    Rng r{7};
    BuildMap(r, 45, 40);
    BuildUnits(r);
    SetRules(r);
    for (int round = 0; round < 120; ++round) {
        std::string what;
        switch (r.Below(10)) {
        case 0: {
            MapHex& h = gGameMap.hexes[r.Below(40)][r.Below(45)];
            h.terrain = static_cast<uint16_t>(r.Below(17));
            what = "a hex's terrain";
            break;
        }
        case 1:
            gGameMap.hexes[r.Below(40)][r.Below(45)].roads ^= static_cast<uint8_t>(1u << r.Below(8));
            what = "a road";
            break;
        case 2:
            gGameMap.width = static_cast<uint16_t>(5 + r.Below(41));
            gGameMap.height = static_cast<uint16_t>(5 + r.Below(36));
            what = "the map's size";
            break;
        case 3:
            gGroundCondition ^= 1;
            what = "the ground";
            break;
        case 4:
            gFogOfWar ^= 1;
            what = "the fog";
            break;
        case 5:
            for (UnitSlot* u : Movers(r, 6)) {
                u->x = static_cast<int16_t>(r.Below(gGameMap.width));
                u->y = static_cast<int16_t>(r.Below(gGameMap.height));
                u->state = static_cast<uint8_t>(r.OneIn(5) ? 0 : kUnitStateOnMap);
                u->flags ^= kUnitSpotted;
            }
            what = "where units stand";
            break;
        case 6: {
            EquipRecord& e = gEquipTable[1 + r.Below(kNumTypes)];
            e.moveType = static_cast<uint8_t>(r.Below(kNumMoveTypes));
            e.flags ^= r.OneIn(2) ? kEquipRoughAsClear : kEquipBridging;
            what = "an equipment";
            break;
        }
        case 7: {
            Leader& l = gLeaders[r.Below(4)][r.Below(kLeadersPerPlayer)];
            l.special = kAbilities[r.Below(sizeof kAbilities)];
            what = "a leader";
            break;
        }
        case 8: {
            // Other code stands a unit in a cell, or empties one, and says so.
            int x = static_cast<int>(r.Below(45)), y = static_cast<int>(r.Below(40));
            for (int l = 0; l < 2; ++l) {
                std::memset(&gMoveGrid[y][x].layer[l].surfacePlayer, r.OneIn(2) ? 0xFF : 1, 2);
                std::memset(&gMoveGrid[y][x].layer[l].airPlayer, r.OneIn(2) ? 0xFF : 2, 2);
            }
            NoteMoveGridCellWritten(x, y);
            KeepLastRange();
            what = "a cell written";
            break;
        }
        default:
            BuildMap(r, static_cast<int>(10 + r.Below(36)), static_cast<int>(10 + r.Below(31)));
            what = "a new map";
            break;
        }
        CompareMovers(r, 3, "round " + std::to_string(round) + " after " + what);
        if (HasFailure()) return;
    }
    EXPECT_GT(gReached, 50 * gRanges);
}

// The same mover again, with one thing changed since its last range (or nothing): its second range must see the
// change as a first one would, though the mover, its side and its equipment are as they were.
TEST_F(MoveRangeSame, TheSameMoverAgainSeesWhatChangedSince) {
    Rng r{23};
    BuildMap(r, 45, 40);
    BuildUnits(r);
    SetRules(r);
    using Change = void (*)(Rng&, UnitSlot*);
    const std::pair<const char*, Change> changes[] = {
        {"nothing", [](Rng&, UnitSlot*) {}},
        {"another unit one hex on", [](Rng& r, UnitSlot*) { ++Movers(r, 1).front()->x; }},
        {"another unit one hex down", [](Rng& r, UnitSlot*) { ++Movers(r, 1).front()->y; }},
        {"another unit's state and nothing else it marks with",
         [](Rng& r, UnitSlot*) {
             UnitSlot* u = Movers(r, 1).front();
             u->state = static_cast<uint8_t>(u->state == kUnitStateOnMap ? kUnitStateOnMap + 1 : kUnitStateOnMap);
             u->player ^= 1;
         }},
        {"another unit seen or lost", [](Rng& r, UnitSlot*) { Movers(r, 1).front()->flags ^= kUnitSpotted; }},
        {"under fog, a few enemies on the map seen or lost",
         [](Rng& r, UnitSlot* m) {
             if (!gFogOfWar) {
                 gFogOfWar = 1;
                 ComputeMoveRange(m, 255, 255);
                 KeepLastRange();
             }
             int flipped = 0;
             for (UnitSlot* u : Movers(r, 40))
                 if (flipped < 3 && u->side != m->side && u->state >= kUnitStateOnMap &&
                     gPlayerState[u->player].inGame) {
                     u->flags ^= kUnitSpotted;
                     ++flipped;
                 }
         }},
        {"another unit off the map", [](Rng& r, UnitSlot*) { Movers(r, 1).front()->state = 0; }},
        {"another unit's side", [](Rng& r, UnitSlot*) { Movers(r, 1).front()->side ^= 1; }},
        {"another unit's equipment in use",
         [](Rng& r, UnitSlot*) {
             UnitSlot* u = Movers(r, 1).front();
             u->equip = &gEquipTable[1 + r.Below(kNumTypes)];
         }},
        {"an equipment's movement type, medium or class in its record",
         [](Rng& r, UnitSlot*) {
             EquipRecord& e = gEquipTable[1 + r.Below(kNumTypes)];
             switch (r.Below(3)) {
             case 0: e.moveType = e.moveType == kMoveAir ? kMoveTrack : kMoveAir; break;
             case 1: e.medium = e.medium == kMediumAir ? kMediumSurface : kMediumAir; break;
             default: e.equipClass = e.equipClass == kClassBattleship ? kClassInfantry : kClassBattleship; break;
             }
         }},
        {"a player in or out of the game", [](Rng& r, UnitSlot*) { gPlayerState[r.Below(4)].inGame ^= 1; }},
        {"four slots in a row off the map, then one of them on and one hex on",
         [](Rng& r, UnitSlot* m) {
             int p = m->player == 0 ? 1 : 0;  // a player in the game other than the mover's
             UnitSlot* row = gUnits[p];
             const UnitSlot like = *Movers(r, 1).front();
             for (int place = 0; place < 4; ++place) {
                 int first = 4 * static_cast<int>(r.Below(kUnitsPerPlayer / 4));
                 for (int k = 0; k < 4; ++k)
                     row[first + k].state = kUnitStateReserve;
                 ComputeMoveRange(m, 255, 255);
                 UnitSlot& u = row[first + place];
                 u = like;
                 u.player = static_cast<uint8_t>(p);
                 u.slot = static_cast<int16_t>(first + place);
                 u.state = kUnitStateOnMap;
                 u.x = static_cast<int16_t>(r.Below(gGameMap.width));
                 u.y = static_cast<int16_t>(r.Below(gGameMap.height));
                 ComputeMoveRange(m, 255, 255);
                 u.x = static_cast<int16_t>(r.Below(gGameMap.width));
             }
             KeepLastRange();
         }},
        {"a player's units moved while it was out of the game, then back in",
         [](Rng& r, UnitSlot* m) {
             int p = static_cast<int>(r.Below(4));
             uint8_t wasIn = gPlayerState[p].inGame;
             gPlayerState[p].inGame = 0;
             ComputeMoveRange(m, 255, 255);
             for (UnitSlot& u : gUnits[p])
                 if (u.ownEquip) {
                     u.x = static_cast<int16_t>(r.Below(gGameMap.width));
                     u.state = kUnitStateOnMap;
                 }
             gPlayerState[p].inGame = wasIn ? wasIn : 1;
             KeepLastRange();
         }},
        {"the fog", [](Rng&, UnitSlot*) { gFogOfWar ^= 1; }},
        {"the mover one hex on", [](Rng&, UnitSlot* m) { ++m->y; }},
        {"the mover's side", [](Rng&, UnitSlot* m) { m->side ^= 1; }},
        {"the mover's leader",
         [](Rng&, UnitSlot* m) {
             m->leader = 1;
             gLeaders[m->player][0].special = static_cast<uint8_t>(gLeaders[m->player][0].special == 28 ? 2 : 28);
         }},
    };
    for (int round = 0; round < 10; ++round) {
        for (const auto& [what, change] : changes) {
            UnitSlot* mover = Movers(r, 1).front();
            int32_t skipPlayer = 255, skipSlot = 255;
            if (r.OneIn(3)) {
                UnitSlot* other = Movers(r, 1).front();
                skipPlayer = other->player;
                skipSlot = other->slot;
            }
            ComputeMoveRange(mover, skipPlayer, skipSlot);
            KeepLastRange();
            change(r, mover);
            Compare(mover, skipPlayer, skipSlot, std::string("round ") + std::to_string(round) + " after " + what);
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(gReached, 50 * gRanges);
}

// A mover marks its own hex where another unit like it would not: one on foot whose organic transport flies marks
// itself friendly in the flying layer, which no other unit on foot does. A range of a second such mover right
// after the first must move that mark from the first one's hex to its own.
TEST_F(MoveRangeSame, AnotherMoverOfTheSameKindAfterTheFirst) {
    Rng r{31};
    BuildMap(r, 20, 15);
    ResetUnits();
    ResetLeaders();
    for (int p = 0; p < kNumPlayers; ++p)
        gPlayerState[p] = PlayerState{static_cast<uint8_t>(p < 2), 0, 0, 0, static_cast<uint8_t>(p % 2), 0};
    gFogOfWar = 0;
    gSupplyRules = 0;
    for (int s = 0; s < 6; ++s) {
        int p = s % 2;
        UnitSlot& u = gUnits[p][s];
        u = UnitSlot{};
        u.player = static_cast<uint8_t>(p);
        u.slot = static_cast<int16_t>(s);
        u.side = static_cast<uint8_t>(p);
        u.state = kUnitStateOnMap;
        u.ownEquip = u.equipInUse = 1;  // on foot
        u.organicTransport = kAirTransportType;
        u.equip = &gEquipTable[1];
        u.x = static_cast<int16_t>(3 + 2 * s);
        u.y = static_cast<int16_t>(4 + s % 3);
        u.flags = kUnitMayMove | kUnitMayAttack;
    }
    // Two ranges in a row before the one compared, so that the one compared follows a range that came after a
    // third.
    UnitSlot* const movers[] = {&gUnits[0][0], &gUnits[0][2], &gUnits[0][4]};
    for (int i = 0; i < 3; ++i) {
        ComputeMoveRange(movers[i], 255, 255);
        ComputeMoveRange(movers[(i + 1) % 3], 255, 255);
        KeepLastRange();
        Compare(movers[(i + 2) % 3], 255, 255, "after two other movers of the same kind");
        if (HasFailure()) return;
    }

    // An enemy takes up an equipment no unit used, and then that equipment's record changes.
    EquipRecord& fresh = gEquipTable[kNumTypes + 2];
    fresh = gEquipTable[1];
    gUnits[1][1].equip = &fresh;
    ComputeMoveRange(movers[0], 255, 255);
    KeepLastRange();
    fresh.moveType = kMoveAir;
    fresh.medium = kMediumAir;
    Compare(movers[0], 255, 255, "after an enemy's new equipment changed");
}

// Code outside the range may set the grid up, write cells itself (saying so), seed and fill from a unit, and fill
// again after writing the cells it reached as unreached. The next range must still leave the grid a first range
// would, however many cells those fills wrote.
class MoveRangeSameAfterFillsFromOutside : public MoveRangeSame {
  protected:
    void SetUp() override {
        MoveRangeSame::SetUp();
        Rng r{43};
        BuildMap(r, 30, 22);
        BuildUnits(r);
        SetRules(r);
        for (int p = 0; p < kNumPlayers; ++p) gPlayerState[p].inGame = 1;
        for (UnitSlot& u : gUnits[0]) u.state = 0;
        mover = &gUnits[0][0];
        *mover = UnitSlot{};
        mover->state = kUnitStateOnMap;
        mover->ownEquip = mover->equipInUse = 7;  // a fighter: every hex costs it 1
        mover->equip = &gEquipTable[7];
        mover->x = 15;
        mover->y = 11;
        mover->fuel = 70;
        mover->flags = kUnitMayMove;
    }
    // Other code seeds the mover's hex with the points given and fills from it.
    void FillFromOutside(uint8_t points) {
        MoveLayer& start = gMoveGrid[mover->y][mover->x].layer[0];
        start.value = points;
        start.parent = kParentStart;
        NoteMoveGridCellWritten(mover->x, mover->y);
        gFullMovePoints = points;
        InsertOpenEntry(mover->x, mover->y, points);
        FloodFillMoveRange(mover);
    }
    // Other code writes each cell a fill reached as unreached again, and says so.
    void ReopenReached() {
        for (int y = 0; y < kMoveGridSize; ++y)
            for (int x = 0; x < kMoveGridSize; ++x)
                if (GetMovePointsLeftAt(0, x, y) != 255) {
                    gMoveGrid[y][x].layer[0].value = kMoveUnreached;
                    NoteMoveGridCellWritten(x, y);
                }
    }
    UnitSlot* mover = nullptr;
};

TEST_F(MoveRangeSameAfterFillsFromOutside, ACellWrittenBeforeAFillReachedItEndsAsARangeLeavesIt) {
    InitMoveGrid(mover, 255, 255);
    // The hexes around the mover read as a hidden enemy's zone before the fill reaches them.
    int16_t x = mover->x, y = mover->y;
    for (uint8_t d : kHexSides) {
        int16_t nx = x, ny = y;
        if (!StepToNeighbourHex(d, nx, ny)) continue;
        gMoveGrid[ny][nx].layer[0].value |= kMoveHiddenZoc;
        NoteMoveGridCellWritten(nx, ny);
    }
    FillFromOutside(5);
    KeepLastRange();
    Compare(mover, 255, 255, "after a fill over cells written from outside");
}

TEST_F(MoveRangeSameAfterFillsFromOutside, FillsThatWroteMoreCellsThanTheGridHoldsLeaveNoneBehind) {
    InitMoveGrid(mover, 255, 255);
    // Small fills over the same cells, reopened each time, until they have written more layers than the grid holds;
    // then a fill wider than the mover's range reaches cells none of them wrote, and no range of the mover writes.
    int written = 0;
    while (written <= 2 * kMoveGridSize * kMoveGridSize) {
        FillFromOutside(4);
        for (int cy = 0; cy < kMoveGridSize; ++cy)
            for (int cx = 0; cx < kMoveGridSize; ++cx) written += GetMovePointsLeftAt(0, cx, cy) != 255;
        ReopenReached();
    }
    FillFromOutside(30);
    KeepLastRange();
    Compare(mover, 255, 255, "after fills that wrote more cells than the grid holds");
}

} // namespace
