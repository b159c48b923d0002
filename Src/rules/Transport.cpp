// Transport and mounting: switching equipment words, the transport pools, embarking and landing.
#include "rules/Transport.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prim.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/Weather.h"

// Switches a unit between its own equipment, its organic transport and a carrier transport, and
// moves it aboard and ashore. CanUseEquipmentSlot decides whether a switch is allowed, and
// UseEquipment carries it out for all paths, keeping the equipment link and the sprite in step.
// EmbarkUnit takes a transport from the player's pool in the scenario and DisembarkUnit gives it
// back. Both also correct the occupant marks in the move grid, since a unit may change between the
// air and the surface. FindLandingHexes fills the shared landing list, which the next call
// overwrites.
LandingHex gLandingHexes[kMaxLandingHexes];
uint16_t gNumLandingHexes = 0;

namespace {
// Either bit in a layer's value means that HexesConnected does not count the hex as open to that
// layer's equipment.
constexpr uint16_t kGridUnreached = 0x0100, kGridFriendly = 0x2000;

bool ValidPlayer(int32_t p) { return p >= 0 && p < kNumPlayers; }

// The arrays have a fixed size, so a map that claims to be larger is cut to what they hold.
int32_t MapWidth() { return gGameMap.width < kMaxMapWidth ? gGameMap.width : kMaxMapWidth; }
int32_t MapHeight() { return gGameMap.height < kMaxMapHeight ? gGameMap.height : kMaxMapHeight; }

bool InGrid(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kMaxMapWidth && y < kMaxMapHeight; }

// Any slot other than the first two yields the carrier word, so callers check the range of the
// slot first.
uint16_t Word(const UnitSlot& u, int32_t slot) {
    return slot == kSlotOwn ? u.ownEquip : slot == kSlotOrganic ? u.organicTransport : u.carrierTransport;
}

// The test against 0 matters: without it, a unit whose words in use and for the carrier are both
// empty would count as embarked.
bool IsEmbarked(const UnitSlot& u) { return u.carrierTransport != 0 && u.equipInUse == u.carrierTransport; }

// Unknown equipment, terrain or movement types count as impassable, and are caught before they can
// index the cost table.
bool Impassable(int32_t x, int32_t y, const EquipRecord* e) {
    uint16_t terrain = GetHexTerrain(x, y);
    if (!e || terrain >= kMoveCostRows || e->moveType >= kNumMoveTypes) return true;
    return gMoveCost[terrain][e->moveType][gGroundCondition ? 1 : 0] == kCostImpassable;
}

// SetOccupant writes the same occupant to both layers, so reading the first one is enough. There
// is no bounds check; callers test InGrid or stay inside the map.
MoveLayer& GridCell(int32_t x, int32_t y) { return gMoveGrid[y][x].layer[0]; }
// An empty cell holds 0xFF as its player, and any number above 3 is taken as nobody.
bool NoGroundUnit(int32_t x, int32_t y) { return GridCell(x, y).surfacePlayer > 3; }
bool NoAirUnit(int32_t x, int32_t y) { return GridCell(x, y).airPlayer > 3; }

// Writes or clears the unit as occupant of one medium of a hex, in both layers.
void SetOccupant(int32_t x, int32_t y, bool air, const UnitSlot* unit) {
    if (!InGrid(x, y)) return;
    NoteMoveGridCellWritten(x, y);
    for (MoveLayer& layer : gMoveGrid[y][x].layer) {
        uint8_t& player = air ? layer.airPlayer : layer.surfacePlayer;
        uint8_t& slot = air ? layer.airSlot : layer.surfaceSlot;
        player = unit ? unit->player : 0xFF;
        slot = unit ? static_cast<uint8_t>(unit->slot) : 0xFF;
    }
}

// Clears the mark only if it still names this unit, so that another unit registered there keeps
// its own.
void ClearOccupantIfUnit(int32_t x, int32_t y, bool air, const UnitSlot& unit) {
    if (!InGrid(x, y)) return;
    const MoveLayer& layer = GridCell(x, y);
    uint8_t player = air ? layer.airPlayer : layer.surfacePlayer;
    uint8_t slot = air ? layer.airSlot : layer.surfaceSlot;
    if (player == unit.player && slot == unit.slot) SetOccupant(x, y, air, nullptr);
}

bool IsAirMedium(const EquipRecord* e) { return e && e->medium == kMediumAir; }

// The equipment in use becomes one of the unit's words; its sprite takes that equipment's picture.
void UseEquipment(UnitSlot& u, uint16_t id) {
    u.equipInUse = id;
    // The link must be renewed before the shape is read below, or the sprite would take the
    // picture of the former equipment.
    RelinkUnitEquipment(u);
    if (!u.equip || u.displayObject < 0 || u.displayObject >= kNumDisplayObjects) return;
    DisplayObject& obj = gObjects[u.displayObject];
    if (obj.shapeSlot == static_cast<int16_t>(u.equip->shape)) return;
    obj.shapeSlot = static_cast<int16_t>(u.equip->shape);
    const ShapeTable* shape = GetUnitShape(u.equip->shape);
    if (!shape || !shape->image || shape->frameCount < 1) return;
    // The box carries the width in the upper 16 bits and the height in the lower. The hot spot is
    // the middle of the frame: 60 by 50 gives 30 and 25.
    uint32_t box = GetShapeFrameBoxSize(shape->image, 0);
    obj.hotX = static_cast<int16_t>((box >> 16) / 2);
    obj.hotY = static_cast<int16_t>((box & 0xFFFF) / 2);
}

// Returns a reference into the scenario's player record, so callers change the real count. The
// unit's player must be valid.
uint8_t& Pool(const UnitSlot& u, bool sea) {
    ScenarioPlayer& p = gScenario.players[u.player];
    return sea ? p.seaTransports : p.airTransports;
}

bool IsSeaTransport(uint16_t id) {
    const EquipRecord* e = GetEquipRecord(id);
    return e && e->equipClass == kClassSeaTransport;
}

// 0 means that the nation has no such transport, or that its table entry names no known equipment.
uint16_t NationTransport(const UnitSlot& u, bool air) {
    if (u.nation >= kNumNations) return 0;
    int16_t id = air ? gAirTransportByNation[u.nation] : gSeaTransportByNation[u.nation];
    return id > 0 && GetEquipRecord(static_cast<uint16_t>(id)) ? static_cast<uint16_t>(id) : 0;
}

void AddLandingHex(int32_t x, int32_t y) {
    if (gNumLandingHexes >= kMaxLandingHexes) return;
    gLandingHexes[gNumLandingHexes++] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}
}  // namespace

// Setting the count is enough, as entries beyond it are not read.
void ResetTransport() { gNumLandingHexes = 0; }

// Makes the switch without asking whether it is allowed; that is the job of CanUseEquipmentSlot.
// An empty word leaves the unit unchanged, and a switch sets the movement points to the full range
// of the new equipment.
void SetUnitEquipmentSlot(UnitSlot* unit, int32_t slot, int32_t send) {
    if (!unit || slot < kSlotOwn || slot > kSlotCarrier) return;
    uint16_t id = Word(*unit, slot);
    if (id == 0) return;
    if (send) SendChangeMount(unit, slot, id);
    UseEquipment(*unit, id);
    unit->movePoints = unit->equip ? unit->equip->maxMove : 0;
}

// Not a pure query: for an embarked unit it calls FindLandingHexes and so replaces the landing
// list.
bool CanUseEquipmentSlot(UnitSlot* unit, int32_t slot) {
    if (!unit || slot < kSlotOwn || slot > kSlotCarrier || !ValidPlayer(unit->player)) return false;
    uint16_t id = Word(*unit, slot);
    // Equipment already in use is accepted even for a finished unit, so this test stands before
    // the one for the flags.
    if (id != 0 && id == unit->equipInUse) return true;
    if (unit->flags & (kUnitMoveOver | kUnitFinished)) return false;
    if (id == 0 && slot != kSlotCarrier) return false;
    if (slot != kSlotCarrier) {
        // On land the switch happens in place, so the terrain under the unit must be passable for
        // the equipment it changes to. An embarked unit needs a hex to land on instead.
        if (!IsEmbarked(*unit)) return !Impassable(unit->x, unit->y, GetEquipRecord(id));
        const EquipRecord* transport = GetEquipRecord(unit->carrierTransport);
        if (!transport) return false;
        if (transport->equipClass != kClassAirTransport && transport->equipClass != kClassSeaTransport) return false;
        return FindLandingHexes(unit);
    }
    const EquipRecord* own = GetEquipRecord(unit->ownEquip);
    if (!own || !InGrid(unit->x, unit->y)) return false;
    uint16_t terrain = GetHexTerrain(unit->x, unit->y);
    if (terrain == kTerrainAirfield) {
        // The two flags run in opposite directions: Pool takes true for sea, NationTransport takes
        // true for air. Besides a transport in the pool, flying needs an airfield of the unit's
        // side and no other unit in the air above it.
        return Pool(*unit, false) > 0 && NationTransport(*unit, true) != 0 &&
               IsAirfieldOwnedBySide(unit->x, unit->y, unit->player) &&
               (own->transportable == kTransportAirMobile || own->transportable == kTransportAirborne) &&
               NoAirUnit(unit->x, unit->y);
    }
    if (terrain == kTerrainPort) {
        // A range check on the transport ability, so it relies on the order of those constants
        // from naval to airborne.
        return Pool(*unit, true) > 0 && NationTransport(*unit, false) != 0 && own->transportable >= kTransportNaval &&
               own->transportable <= kTransportAirborne;
    }
    return false;
}

bool FindLandingHexes(UnitSlot* unit) {
    // Emptied before any test, so a failed call leaves no hexes from an earlier unit.
    gNumLandingHexes = 0;
    if (!unit || !IsEmbarked(*unit) || !InGrid(unit->x, unit->y)) return false;
    const EquipRecord* transport = GetEquipRecord(unit->carrierTransport);
    const EquipRecord* own = GetEquipRecord(unit->ownEquip);
    if (!transport || !own) return false;
    if (transport->equipClass == kClassAirTransport && own->transportable != kTransportAirborne) {
        // Air landed troops come down on their airfield only.
        if (GetHexTerrain(unit->x, unit->y) == kTerrainAirfield && NoGroundUnit(unit->x, unit->y))
            AddLandingHex(unit->x, unit->y);
        return gNumLandingHexes > 0;
    }
    int16_t xs[7], ys[7];
    int32_t n = HexAndNeighbours(unit->x, unit->y, xs, ys);
    for (int32_t i = 0; i < n; ++i) {
        int32_t x = xs[i], y = ys[i];
        // The outermost hexes are left out: on a map 40 wide, x runs from 1 to 38.
        if (x <= 0 || y <= 0 || x >= MapWidth() - 1 || y >= MapHeight() - 1) continue;
        // The unit's own equipment has to cope with the terrain, since it stands there without its
        // transport.
        if (Impassable(x, y, own) || !NoGroundUnit(x, y)) continue;
        AddLandingHex(x, y);
    }
    return gNumLandingHexes > 0;
}

bool EmbarkUnit(UnitSlot* unit, int32_t quiet) {
    // CanUseEquipmentSlot also accepts equipment already in use, so a unit that is aboard must be
    // turned away separately or it would take a second transport from the pool.
    if (!CanUseEquipmentSlot(unit, kSlotCarrier) || IsEmbarked(*unit)) return false;
    // Only an airfield or a port passes the check above, so anything that is not an airfield is a
    // port.
    bool air = GetHexTerrain(unit->x, unit->y) == kTerrainAirfield;
    uint16_t id = NationTransport(*unit, air);
    // Has to be noted before UseEquipment replaces the equipment record.
    bool wasAir = IsAirMedium(unit->equip);
    // A unit that flies gives up its organic transport for good; DisembarkUnit does not bring it
    // back.
    if (air) unit->organicTransport = 0;
    unit->carrierTransport = id;
    uint8_t& pool = Pool(*unit, !air);
    if (pool > 0) --pool;
    if (!quiet) SendEmbark(unit);
    UseEquipment(*unit, id);
    unit->movePoints = unit->equip ? unit->equip->maxMove : 0;
    // An aircraft carries the unit in the air layer of its hex.
    bool nowAir = IsAirMedium(unit->equip);
    if (nowAir != wasAir) {
        ClearOccupantIfUnit(unit->x, unit->y, wasAir, *unit);
        SetOccupant(unit->x, unit->y, nowAir, unit);
    }
    return true;
}

bool DisembarkUnit(UnitSlot* unit, int32_t x, int32_t y, int32_t quiet) {
    if (!unit || unit->state != kUnitStateOnMap || !ValidPlayer(unit->player)) return false;
    bool listed = false;
    // A list left from an earlier call may belong to another unit or position, so it is built
    // again before the hex is looked up.
    if (FindLandingHexes(unit))
        for (uint16_t i = 0; i < gNumLandingHexes; ++i)
            if (gLandingHexes[i].x == x && gLandingHexes[i].y == y) listed = true;
    if (!listed) {
        Logf("DisembarkUnit : %d,%d is no landing hex for unit[%d][%d] \n", x, y, unit->player, unit->slot);
        return false;
    }
    if (!quiet) SendDisembark(unit, x, y);
    // The kind of transport, its medium and the old hex are all needed for the pool and the grid,
    // so this part runs before the carrier word and the position are overwritten.
    bool sea = IsSeaTransport(unit->carrierTransport);
    uint8_t& pool = Pool(*unit, sea);
    if (pool < 255) ++pool;
    ClearOccupantIfUnit(unit->x, unit->y, IsAirMedium(unit->equip), *unit);

    unit->x = static_cast<int16_t>(x);
    unit->y = static_cast<int16_t>(y);
    unit->flags |= kUnitFinished;
    unit->flags &= ~kUnitMayAttack;
    // A landed unit stands on the surface, even if it came by air.
    SetOccupant(x, y, false, unit);
    unit->carrierTransport = 0;
    UseEquipment(*unit, unit->ownEquip);
    if (unit->displayObject >= 0 && unit->displayObject < kNumDisplayObjects) {
        int32_t px, py;
        HexToPixel(x, y, px, py);
        gObjects[unit->displayObject].centreX = static_cast<int16_t>(px);
        gObjects[unit->displayObject].centreY = static_cast<int16_t>(py);
    }
    FinishUnitMove(unit, 1, quiet);
    RebuildOccupancyMap();
    return true;
}

// Taking back a landing puts the unit aboard again, while DisembarkUnit has already returned its
// transport. If the carrier word was 0 before and the unit is embarked now, one is taken out of
// the pool again to keep the count right.
void RetakeTransportOnUndo(UnitSlot* unit, uint16_t carrierBefore) {
    if (!unit || !ValidPlayer(unit->player) || carrierBefore != 0 || !IsEmbarked(*unit)) return;
    uint8_t& pool = Pool(*unit, IsSeaTransport(unit->carrierTransport));
    if (pool > 0) --pool;
}

// Tells whether a hex closed to the unit as it is now would open up if it mounted or dismounted.
// Layer 0 belongs to its own equipment and layer 1 to the organic transport. The slot to change to
// is meaningful only when the result is true, because 0 is also a real slot.
bool HexesConnected(UnitSlot* unit, int32_t x, int32_t y, int32_t& slot) {
    slot = 0;
    if (!unit || x < 0 || x >= kMoveGridSize || y < 0 || y >= kMaxMapHeight) return false;
    int32_t current = unit->organicTransport != 0 && unit->equipInUse == unit->organicTransport ? 1 : 0;
    int32_t other = 1 - current;
    constexpr uint16_t kBits = kGridUnreached | kGridFriendly;
    const MoveCell& cell = gMoveGrid[y][x];
    if (!(cell.layer[current].value & kBits) || (cell.layer[other].value & kBits)) return false;
    slot = other == 1 ? kSlotOrganic : kSlotOwn;
    return true;
}

bool IsAirfieldOwnedBySide(int32_t x, int32_t y, int32_t player) {
    if (!ValidPlayer(player)) return false;
    for (uint16_t i = 0; i < gNumAirfields && i < kMaxAirfields; ++i) {
        const Airfield& a = gAirfields[i];
        if (a.x != x || a.y != y) continue;
        // An airfield belongs to whoever holds the hex it serves, not to the owner of its own hex.
        // The first entry at the position decides, and an ally's field counts as the side's own.
        int32_t owner = HexOwner(GetScenarioHex(a.servingX, a.servingY)->bits);
        return owner >= 1 && owner <= kNumPlayers && gPlayerState[owner - 1].side == gPlayerState[player].side;
    }
    return false;
}
