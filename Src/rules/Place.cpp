// Deployment rules: the table of waiting units, where a unit may stand and be placed, placing and taking
// back, and the transport a unit placed at sea boards.
#include "rules/Place.h"

#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/GameModes.h"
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
#include "rules/Spotting.h"
#include "rules/Transport.h"
#include "rules/Unit.h"
#include "rules/View.h"
#include "rules/Weather.h"

#include <utility>

UnitListEntry gPlaceTable[kMaxPlaceEntries + 1];
int16_t gNumPlace = 0;
int16_t gPlaceSelected = -1;
int16_t gPlaceListTop = 0;
int16_t gLastPlacedUnit = -1;
uint8_t gInitialDeployment = 0;

namespace {
constexpr int8_t kNoKey = -1;  // the key byte 255 of an unsorted entry
constexpr int32_t kFirstListRow = 8, kListRows = 8;
constexpr int32_t kAirTransportClass = kClassAirTransport, kSeaTransportClass = kClassSeaTransport;
constexpr int32_t kFallbackAxisNation = 8, kFallbackAlliedNation = 10;

int32_t MapWidth() { return gGameMap.width < kMaxMapWidth ? gGameMap.width : kMaxMapWidth; }
int32_t MapHeight() { return gGameMap.height < kMaxMapHeight ? gGameMap.height : kMaxMapHeight; }

bool OnMap(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < MapWidth() && y < MapHeight(); }
bool InsideRing(int32_t x, int32_t y) { return x >= 1 && y >= 1 && x <= MapWidth() - 2 && y <= MapHeight() - 2; }

bool IsDeployMode() { return gGameMode == kModeDeploy || gGameMode == kModeEditorDeploy || gGameMode == kModeEditorDeploy2; }

bool IsExistingUnit(const UnitSlot* unit) {
    return unit && GetUnit(unit->player, unit->slot) == unit && unit->state != kUnitStateFree;
}

bool IsAirMedium(const UnitSlot& u) { return u.equip && u.equip->medium == kMediumAir; }

bool IsOwnSupplySource(int32_t x, int32_t y, int32_t player) {
    return IsSupplySourceHex(x, y, player) && HexOwner(GetScenarioHex(x, y)->bits) == player + 1;
}

uint8_t Cost(uint16_t terrain, const EquipRecord& e) {
    if (terrain >= kMoveCostRows || e.moveType >= kNumMoveTypes) return kCostImpassable;
    return gMoveCost[terrain][e.moveType][gGroundCondition ? 1 : 0];
}

void ClearTableEntries() {
    for (UnitListEntry& e : gPlaceTable) e = {-1, kNoKey};
    gNumPlace = 0;
}
}  // namespace

void ResetPlace() {
    ClearTableEntries();
    gPlaceSelected = -1;
    gPlaceListTop = 0;
    gLastPlacedUnit = -1;
    gInitialDeployment = 0;
}

uint8_t GetClassSortOrder(int32_t equipClass) {
    // Tank, Antitank, Artillery, Recon, Air Defense, Flak, Infantry, Fighter, Tac Bomber; the rest 255.
    static constexpr uint8_t kOrder[kNumClasses] = {255, 6,   0,   3,   1,   5,   255, 255, 2,   4,   7,
                                                    8,   255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    return equipClass >= 0 && equipClass < kNumClasses ? kOrder[equipClass] : 255;
}

int32_t GetUnitSortKey(const UnitSlot* unit) {
    const EquipRecord* own = unit ? GetEquipRecord(unit->ownEquip) : nullptr;
    int32_t order = GetClassSortOrder(own ? own->equipClass : -1);
    if (order == 255 || gActivePlayer < 0 || gActivePlayer >= kNumPlayers) return order;
    const uint8_t* countries = gScenario.players[gActivePlayer].countries;
    for (int32_t i = 0; i < 5; ++i)
        if (countries[i] != 0 && countries[i] == unit->nation) return order + 10 * i;
    return order;
}

void SortUnitList(UnitListEntry* entries, int32_t count) {
    if (!entries || count <= 0) return;
    for (int32_t i = 0; i < count; ++i) {
        if (entries[i].slot < 0) continue;
        int32_t key = GetUnitSortKey(GetUnit(gActivePlayer, entries[i].slot));
        entries[i].key = static_cast<int8_t>(key == 255 ? -1 : key);
    }
    // Only strictly greater neighbours change places, so equal keys keep their order.
    for (int32_t pass = 0; pass < count - 1; ++pass)
        for (int32_t i = 0; i + 1 < count - pass; ++i)
            if (entries[i].key > entries[i + 1].key) std::swap(entries[i], entries[i + 1]);
}

void BuildPlaceTable(int32_t player) {
    ClearTableEntries();
    gPlaceListTop = 0;
    gPlaceSelected = -1;
    if (player < 0 || player >= kNumPlayers) return;
    for (UnitSlot& u : gUnits[player]) {
        if (u.state != kUnitStateReserve || u.arrivalTurn != 0 || gNumPlace >= kMaxPlaceEntries) continue;
        gPlaceTable[gNumPlace++] = {u.slot, kNoKey};
        if (gGameMode == kModeDeploy) u.flags |= kUnitDeployListed;
    }
    if (gNumPlace > 0) SortUnitList(gPlaceTable, gNumPlace);
}

bool CanStandOnHex(int32_t x, int32_t y, const UnitSlot* unit) {
    if (!unit || !unit->equip || !InsideRing(x, y)) return false;
    const MoveLayer& cell = gMoveGrid[y][x].layer[0];
    if ((IsAirMedium(*unit) ? cell.airPlayer : cell.surfacePlayer) < kNumPlayers) return false;
    uint16_t terrain = GetHexTerrain(x, y);
    uint8_t cost = Cost(terrain, *unit->equip);
    if (terrain == kTerrainOcean && cost == kCostImpassable) {
        // At sea only a unit that can be carried by ship or aircraft may be set down: it boards there.
        const EquipRecord* own = GetEquipRecord(unit->ownEquip);
        return own && own->transportable >= kTransportNaval && own->transportable <= kTransportAirborne;
    }
    return cost != kCostImpassable;
}

bool CanPlaceUnitAt(int32_t x, int32_t y, const UnitSlot* unit) {
    if (!CanStandOnHex(x, y, unit)) return false;
    if (gGameMode == kModeEditorDeploy || gGameMode == kModeEditorDeploy2) return true;
    const EquipRecord* own = GetEquipRecord(unit->ownEquip);
    bool flying = own && unit->equipInUse == unit->ownEquip && own->equipClass >= kClassFighter &&
                  own->equipClass <= kClassAirTransport;
    if (flying) return GetHexTerrain(x, y) == kTerrainAirfield && IsAirfieldOwnedBySide(x, y, unit->player);
    if (gGameMode == kModeDeploy && gInitialDeployment &&
        (GetScenarioHex(x, y)->bits >> (kHexDeployBit + unit->player) & 1u))
        return true;
    if (IsOwnSupplySource(x, y, unit->player)) return true;
    for (uint8_t d : kHexSides) {
        int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
        if (StepToNeighbourHex(d, nx, ny) && IsOwnSupplySource(nx, ny, unit->player)) return true;
    }
    return false;
}

bool PlaceUnit(int32_t x, int32_t y, UnitSlot* unit, int32_t skipCheck, int32_t record, int32_t updateSpotting) {
    // Even unchecked, a placement must name a unit of the table and a hex of the loaded map.
    if (!IsExistingUnit(unit) || !OnMap(x, y) || (!skipCheck && !CanPlaceUnitAt(x, y, unit))) {
        Logf("ERROR PlaceUnit Failed \n");
        return false;
    }
    if (unit->displayObject >= 0 && unit->displayObject < kNumDisplayObjects) {
        DisplayObject& obj = gObjects[unit->displayObject];
        int32_t px, py;
        HexToPixel(x, y, px, py);
        obj.centreX = static_cast<int16_t>(px);
        obj.centreY = static_cast<int16_t>(py);
        const ShapeTable* shape = unit->equip ? GetUnitShape(unit->equip->shape) : nullptr;
        if (shape && shape->image && shape->frameCount > 4) {
            uint32_t box = GetShapeFrameBoxSize(shape->image, 4);
            obj.hotX = static_cast<int16_t>((box >> 16) / 2);
            obj.hotY = static_cast<int16_t>((box & 0xFFFF) / 2);
        }
        obj.frame = static_cast<int16_t>(unit->facing);
    }
    unit->state = kUnitStateOnMap;
    unit->x = static_cast<int16_t>(x);
    unit->y = static_cast<int16_t>(y);
    // In a network game, where every machine views its own side, the flag says whether the other side has spotted
    // the hex.
    bool seen = gNetworkGame ? IsHexSpottedBy(x, y, 1 - unit->side) : unit->side == gViewSide;
    unit->flags &= ~kUnitSpotted;
    if (seen) unit->flags |= kUnitSpotted;
    bool air = IsAirMedium(*unit);
    NoteMoveGridCellWritten(x, y);
    for (MoveLayer& layer : gMoveGrid[y][x].layer) {
        (air ? layer.airPlayer : layer.surfacePlayer) = unit->player;
        (air ? layer.airSlot : layer.surfaceSlot) = static_cast<uint8_t>(unit->slot);
    }
    if (updateSpotting) {
        MarkSpottedArea(GetSpottingRange(unit), x, y, unit->side);
        if (gActivePlayer >= 0 && gActivePlayer < kNumPlayers) MarkVisibleEnemies(gPlayerState[gActivePlayer].side);
    }
    if (record) SendPlaceUnit(x, y, unit, skipCheck);
    return true;
}

void UnplaceUnit(UnitSlot* unit, int32_t fromMessage) {
    if (!IsExistingUnit(unit) || unit->player != gActivePlayer || unit->state != kUnitStateOnMap) {
        Logf("UnplaceUnit : no placed unit of the active player \n");
        return;
    }
    if (!fromMessage) SendPickUpUnit(unit);
    // A unit taken back at sea gives its transport back to the pool it came from.
    if (const EquipRecord* carrier = GetEquipRecord(unit->carrierTransport)) {
        ScenarioPlayer& p = gScenario.players[unit->player];
        uint8_t& pool = carrier->equipClass == kSeaTransportClass ? p.seaTransports : p.airTransports;
        if (pool < 255) ++pool;
    }
    unit->carrierTransport = 0;
    unit->equipInUse = unit->ownEquip;
    RelinkUnitEquipment(*unit);
    unit->state = kUnitStateReserve;
    unit->x = kOffMapX;
    unit->y = kOffMapY;
    View().drawAllObjects(0, 1);
    if (unit->displayObject >= 0 && unit->displayObject < kNumDisplayObjects) {
        DisplayObject& obj = gObjects[unit->displayObject];
        obj.flags |= kObjectInUse;
        obj.flags &= ~kObjectBackgroundSaved;
    }
    if (gNumPlace < kMaxPlaceEntries) gPlaceTable[gNumPlace++] = {unit->slot, kNoKey};
}

void RemoveFromPlaceTable(int32_t slot) {
    int32_t at = -1;
    for (int32_t i = 0; i < gNumPlace && at < 0; ++i)
        if (gPlaceTable[i].slot == slot) at = i;
    if (at < 0) {
        Logf("error, problem with gPlaceTable \n");
        return;
    }
    for (int32_t i = at; i + 1 < gNumPlace; ++i) gPlaceTable[i] = gPlaceTable[i + 1];
    gPlaceTable[gNumPlace - 1] = {-1, kNoKey};
    --gNumPlace;
    if (!IsDeployMode()) return;
    if (at < gNumPlace) {
        gPlaceSelected = gPlaceTable[at].slot;
    } else if (at > 0) {
        gPlaceSelected = gPlaceTable[at - 1].slot;
        if (gPlaceListTop != 0) --gPlaceListTop;
    } else {
        gPlaceSelected = -1;
    }
    View().refreshDeployRows();
}

namespace {
int32_t FallbackNation(int32_t side) { return side == 0 ? kFallbackAxisNation : kFallbackAlliedNation; }
} // namespace

int32_t FindTransport(int32_t nation, int32_t side, bool air) {
    int32_t wanted = air ? kAirTransportClass : kSeaTransportClass;
    for (int32_t attempt = 0; attempt < 2; ++attempt) {
        for (int32_t id = 0; id < gNumEquip && id < kMaxEquip; ++id)
            if (gEquipTable[id].equipClass == wanted && EquipHasNation(gEquipTable[id], nation)) return id;
        // No transport of its own: the nation borrows the leading power's of its side.
        nation = FallbackNation(side);
    }
    return -1;
}

bool IsTransportOfUnitsNation(const UnitSlot& unit, int32_t id) {
    if (id <= 0 || id >= gNumEquip || id >= kMaxEquip) return false;
    const EquipRecord& e = gEquipTable[id];
    if (e.equipClass != kAirTransportClass && e.equipClass != kSeaTransportClass) return false;
    return EquipHasNation(e, unit.nation) || EquipHasNation(e, FallbackNation(unit.side));
}

void SelectPlaceListRow(int32_t row) {
    if (row < 0 || row >= kListRows) return;
    int32_t entry = gPlaceListTop + row;
    if (entry < 0 || entry > kMaxPlaceEntries) return;
    gPlaceSelected = gPlaceTable[entry].slot;
    View().refreshDeployRows();
}

void ClickPlaceListRow() {
    int32_t row = gActiveButton - kFirstListRow;
    if (row < 0 || row >= kListRows) return;
    int32_t entry = gPlaceListTop + row;
    if (entry < 0 || entry > kMaxPlaceEntries || gPlaceTable[entry].slot < 0) return;
    if (gPlaceTable[entry].slot != gPlaceSelected) {
        SelectPlaceListRow(row);
        if (IsDeployMode()) View().drawAllObjects(0, 1);
        return;
    }
    gPlaceSelected = -1;
    View().refreshDeployRows();
    View().drawAllObjects(0, 1);
}
