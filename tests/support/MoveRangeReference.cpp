#include "support/MoveRangeReference.h"

#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"

#include <cstring>

namespace {

constexpr int32_t kAbilityBridging = 21, kAbilityMoveAgain = 24, kAbilityIgnoreZoc = 28, kAbilityFordAsRough = 33;
constexpr uint8_t kSideDirections[6] = {0, 1, 3, 4, 5, 7};

// The open list kept sorted by points, the most at the end.
struct OpenEntry {
    uint8_t x, y, points;
};
OpenEntry gList[kOpenListSize];
uint16_t gCount = 0;

void Insert(int32_t x, int32_t y, int32_t points) {
    if (gCount >= kOpenListSize) return;
    int32_t lo = 0, hi = gCount;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (gList[mid].points < points)
            lo = mid + 1;
        else
            hi = mid;
    }
    std::memmove(&gList[lo + 1], &gList[lo], (gCount - lo) * sizeof(OpenEntry));
    gList[lo] = OpenEntry{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(points)};
    ++gCount;
}

void Pop(uint8_t& x, uint8_t& y, uint8_t& points) {
    const OpenEntry& e = gList[--gCount];
    x = e.x;
    y = e.y;
    points = e.points;
}

bool InGrid(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < kMoveGridSize && y < kMoveGridSize;
}
bool OnMapRecord(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < kMaxMapWidth && y < kMaxMapHeight;
}
MoveLayer& Cell(int32_t x, int32_t y, int32_t layer) {
    return gMoveGrid[y][x].layer[layer];
}
bool IsEmbarked(const UnitSlot* u) {
    return u->carrierTransport != 0 && u->carrierTransport == u->equipInUse;
}
bool IsBigShip(const EquipRecord* e) {
    return e && (e->equipClass == kClassBattleship || e->equipClass == kClassCarrier);
}

bool Neighbour(int32_t x, int32_t y, uint8_t d, int16_t& nx, int16_t& ny) {
    nx = static_cast<int16_t>(x);
    ny = static_cast<int16_t>(y);
    return StepToNeighbourHex(d, nx, ny) && InGrid(nx, ny);
}

void OrNeighbours(int32_t x, int32_t y, int32_t layer, uint16_t mark) {
    if (mark == 0) return;
    for (uint8_t d : kSideDirections) {
        int16_t nx, ny;
        if (Neighbour(x, y, d, nx, ny)) Cell(nx, ny, layer).value |= mark;
    }
}

bool InitGrid(UnitSlot* unit, int32_t skipPlayer, int32_t skipSlot) {
    std::memset(gMoveGrid, 0xFF, sizeof gMoveGrid);
    if (!unit) return false;
    bool embarked = IsEmbarked(unit);
    int32_t width = gGameMap.width < kMaxMapWidth ? gGameMap.width : kMaxMapWidth;
    int32_t height = gGameMap.height < kMaxMapHeight ? gGameMap.height : kMaxMapHeight;
    for (int32_t layer = 0; layer < 2; ++layer) {
        uint16_t id = layer == 0 ? unit->ownEquip : unit->organicTransport;
        if (id == 0 || (embarked && layer == 1)) break;
        const EquipRecord* e = embarked ? unit->equip : GetEquipRecord(id);
        if (!e) break;
        uint8_t m = e->moveType;
        bool bigShip = IsBigShip(e);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                if (BlocksTerrain(unit, x, y, m)) {
                    Cell(x, y, layer).value = kMoveBlocked;
                    if (bigShip) OrNeighbours(x, y, layer, kMoveBlocked);
                } else {
                    Cell(x, y, layer).value = kMoveUnreached;
                }
            }
        if (bigShip)
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    if (BlocksTerrain(unit, x, y, m)) OrNeighbours(x, y, layer, kMoveBlocked);

        for (int32_t p = 0; p < kNumPlayers; ++p) {
            if (!gPlayerState[p].inGame) continue;
            for (int32_t s = 0; s < kUnitsPerPlayer; ++s) {
                UnitSlot& o = gUnits[p][s];
                if (o.state < kUnitStateOnMap || !OnMapRecord(o.x, o.y) || !o.equip) continue;
                if (p == skipPlayer && s == skipSlot) continue;
                MoveLayer& cell = Cell(o.x, o.y, layer);
                if (o.equip->medium == kMediumAir) {
                    cell.airPlayer = static_cast<uint8_t>(p);
                    cell.airSlot = static_cast<uint8_t>(s);
                } else {
                    cell.surfacePlayer = static_cast<uint8_t>(p);
                    cell.surfaceSlot = static_cast<uint8_t>(s);
                }
                uint8_t om = o.equip->moveType;
                bool compatible = om == m || (om != kMoveAir && m != kMoveAir);
                bool self = &o == unit;
                bool ships = bigShip || IsBigShip(o.equip);
                if (o.side == unit->side) {
                    if (ships) {
                        if (om == m || self) cell.value |= kMoveFriendly;
                        if (compatible || self) OrNeighbours(o.x, o.y, layer, kMoveFriendly);
                    } else if (compatible || self) {
                        cell.value |= kMoveFriendly;
                    }
                } else if (compatible) {
                    bool visible = (o.flags & kUnitSpotted) || !gFogOfWar;
                    uint16_t own = visible ? kMoveBlocked : kMoveHiddenEnemy;
                    uint16_t zoc = visible ? kMoveVisibleZoc : kMoveHiddenZoc;
                    if (HasLeaderAbility(unit, kAbilityIgnoreZoc)) zoc = 0;
                    cell.value |= own;
                    OrNeighbours(o.x, o.y, layer, ships ? own : zoc);
                }
            }
        }
    }
    if (unit->flags & (kUnitMoveOver | kUnitFinished)) return false;
    return (unit->flags & kUnitMayMove) != 0;
}

void Fill(UnitSlot* unit) {
    if (!unit || !unit->equip) return;
    uint8_t m = unit->equip->moveType;
    int32_t layer = GetUnitMoveLayer(unit);
    bool fordAsRough = HasLeaderAbility(unit, kAbilityFordAsRough);
    while (gCount > 0) {
        uint8_t x = 0, y = 0, p = 0;
        Pop(x, y, p);
        uint16_t here = Cell(x, y, layer).value;
        uint8_t u = static_cast<uint8_t>(here & kMovePointsMask);
        if (u != p || u == 0 || (here & kMoveVisibleZoc)) continue;
        const MapHex* leaving = GetMapHex(x, y);
        for (uint8_t d : kSideDirections) {
            int16_t nx, ny;
            if (!Neighbour(x, y, d, nx, ny)) continue;
            MoveLayer& next = Cell(nx, ny, layer);
            uint16_t w = next.value;
            uint8_t n = static_cast<uint8_t>(w & kMovePointsMask);
            if (w == kMoveBlocked || n >= u) continue;
            int32_t terrain = GetHexTerrain(nx, ny);
            int32_t row = terrain;
            if (TerrainCountsAsClear(unit, row)) row = kTerrainClear;
            if (row == kTerrainRiverFord && fordAsRough) row = kTerrainRough;
            uint8_t k = GetMoveCost(row, m);
            if (m != kMoveAir) {
                bool road = (leaving->roads >> d) & 1u;
                if (!road && (terrain == kTerrainRiverFord || terrain == kTerrainStream)) {
                    const MoveLayer& ground = Cell(nx, ny, 0);
                    const UnitSlot* bridge = ground.surfacePlayer < kNumPlayers && ground.surfaceSlot < kUnitsPerPlayer
                                                 ? &gUnits[ground.surfacePlayer][ground.surfaceSlot]
                                                 : nullptr;
                    road = bridge && bridge->player == gActivePlayer &&
                           ((bridge->equip && (bridge->equip->flags & kEquipBridging)) ||
                            HasLeaderAbility(bridge, kAbilityBridging));
                }
                if (road && GetMoveCost(kRoadCostRow, m) != kCostImpassable) k = GetMoveCost(kRoadCostRow, m);
            }
            if (k == kCostImpassable) continue;
            uint8_t q;
            if (gFullMovePoints < k && u == gFullMovePoints) {
                q = 0;
            } else {
                if (u < k) continue;
                q = static_cast<uint8_t>(u - k);
                if (q < n) continue;
            }
            if ((w & kMoveUnreached) || q > n) {
                next.value = static_cast<uint16_t>((w & ~(kMoveUnreached | kMovePointsMask)) + q);
                next.parent = static_cast<uint8_t>((d + 4) % 8);
                if (q > 0) Insert(nx, ny, q);
            }
        }
    }
}

void Seed(UnitSlot* unit, int32_t layer, uint8_t points) {
    MoveLayer& start = Cell(unit->x, unit->y, layer);
    start.value = points;
    start.parent = kParentStart;
    gFullMovePoints = points;
    Insert(unit->x, unit->y, points);
}

} // namespace

void ReferenceComputeMoveRange(UnitSlot* unit, int32_t skipPlayer, int32_t skipSlot) {
    if (!unit || unit->state < kUnitStateOnMap) return;
    gCount = 0;
    bool mayMove = InitGrid(unit, skipPlayer, skipSlot);
    if (!mayMove || !InGrid(unit->x, unit->y)) return;
    if (IsEmbarked(unit)) {
        Seed(unit, 0, GetUnitMovePoints(unit));
        Fill(unit);
        return;
    }
    bool notMovedYet = !(unit->flags & (kUnitMoveOver | kUnitMoveState));
    int32_t currentClass = unit->equip ? unit->equip->equipClass : 0;
    if (notMovedYet && !HasLeaderAbility(unit, kAbilityMoveAgain) && currentClass != kClassRecon) {
        uint16_t inUse = unit->equipInUse;
        const EquipRecord* equip = unit->equip;
        if (const EquipRecord* own = GetEquipRecord(unit->ownEquip)) {
            unit->equipInUse = unit->ownEquip;
            unit->equip = own;
            unit->movePoints = own->maxMove;
            Seed(unit, 0, GetUnitMovePoints(unit));
            Fill(unit);
        }
        if (unit->organicTransport != 0) {
            if (const EquipRecord* transport = GetEquipRecord(unit->organicTransport)) {
                unit->equipInUse = unit->organicTransport;
                unit->equip = transport;
                unit->movePoints = transport->maxMove;
                Seed(unit, 1, GetUnitMovePoints(unit));
                Fill(unit);
            }
        }
        unit->equipInUse = inUse;
        unit->equip = equip;
        return;
    }
    Seed(unit, GetUnitMoveLayer(unit), GetUnitMovePoints(unit));
    Fill(unit);
}
