// The unit table: lookup, free slots, set-up, creation, removal, counting and names.
#include "rules/Unit.h"

#include "platform/ByteIO.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prim.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Scenario.h"
#include "rules/Supply.h"
#include "rules/Transport.h"
#include "rules/Victory.h"
#include "rules/View.h"

#include <cstring>

// Holds all units in a fixed table by player and slot and takes them through their life: creation,
// set-up with a sprite, saving and loading, and removal. AddUnit claims a free slot, fills in the
// basics and passes it to SetUpUnit, which links the equipment, creates the sprite and places the
// unit if it belongs on the map. RemoveUnit and ClearUnitsForLoad go the other way and must keep
// sprites, leaders and the occupancy map in step with the table. The display objects refer back to
// units through hooks registered here.
UnitSlot gUnits[kNumPlayers][kUnitsPerPlayer];
ArmyEntry gArmyTable[kNumPlayers][kUnitsPerPlayer];

// A slot of -1 marks an unused entry, which AddUnit searches for. Plain zeros would not do, as
// they would name slot 0.
void ResetArmyTable() {
    for (auto& row : gArmyTable)
        for (auto& e : row) e = ArmyEntry{-1, -1, 0};
}

namespace {
// The table holds its first contents before any unit is added.
const bool gArmyTableReady = (ResetArmyTable(), true);

namespace off = unitslot_offsets;

// The first class name in the interface texts; the class number is added to it.
constexpr int kClassNameText = 133;
// A new unit's strength and maximum strength.
constexpr uint8_t kNewUnitStrength = 10;
// Fallback sprite box when the equipment's shape has no frame to measure.
constexpr int32_t kDefaultSpriteWidth = 60, kDefaultSpriteHeight = 50;

const EquipRecord* EquipById(uint16_t id) { return GetEquipRecord(id); }

const char* EquipName(const EquipRecord* equip) {
    if (!equip || equip->nameIndex >= kMaxEquipNames) return nullptr;
    return gEquipNames[equip->nameIndex];
}

// The index is checked here, but the table number is not.
const char* TextSlot(int table, uint32_t index) {
    if (index >= kTextTableSlots) return nullptr;
    return gTextTables[table].slots[index];
}

bool IsUsed(const UnitSlot& u) { return u.state != kUnitStateFree; }

// A new sprite for the unit, sized to frame 0 of its equipment's shape.
bool CreateUnitObject(UnitSlot& unit) {
    int32_t w = 0, h = 0;
    if (unit.equip) {
        const ShapeTable* shape = GetUnitShape(unit.equip->shape);
        if (shape && shape->image && shape->frameCount > 0) {
            uint32_t box = GetShapeFrameBoxSize(shape->image, 0);
            w = static_cast<int32_t>(box >> 16);
            h = static_cast<int32_t>(box & 0xFFFF);
        }
    }
    // A unit without a measurable picture still gets an object, because the table and the display
    // refer to each other through it.
    if (w <= 0 || h <= 0) {
        w = kDefaultSpriteWidth;
        h = kDefaultSpriteHeight;
    }
    int32_t ix = NewObject(w, h);
    // The unit keeps its displayObject unchanged on failure, and SetUpUnit reports the failure to
    // its caller.
    if (ix < 0) {
        DebugMessageBox("too many objects on map \n");
        return false;
    }
    DisplayObject& obj = gObjects[ix];
    // Player and slot lead back from the sprite to its unit; the hooks below look units up by this
    // pair.
    obj.player = unit.player;
    obj.unitSlot = unit.slot;
    obj.kind = 0;
    obj.frame = static_cast<int16_t>(unit.facing);
    obj.flags &= ~kObjectMoving;
    obj.shapeSlot = unit.equip ? static_cast<int16_t>(unit.equip->shape) : 0;
    obj.hotX = static_cast<int16_t>(w / 2);
    obj.hotY = static_cast<int16_t>(h / 2);
    unit.displayObject = static_cast<int16_t>(ix);
    return true;
}

bool PlayerOnSide(int32_t player, int32_t side) {
    return gPlayerState[player].inGame && gPlayerState[player].side == side;
}

// When a side has lost its last unit on the map, its opponent's first player takes the other side's
// owned Brilliant and Normal victory hexes, and the scenario ends.
void HandOverVictoryHexes(int32_t lostSide) {
    // The sides are 0 and 1, so the subtraction gives the opponent. Without a player in the game
    // on that side nothing is handed over and the scenario goes on.
    int32_t winnerSide = 1 - lostSide;
    int32_t winner = -1;
    for (int32_t p = 0; p < kNumPlayers && winner < 0; ++p)
        if (PlayerOnSide(p, winnerSide)) winner = p;
    if (winner < 0) return;
    uint32_t count = gNumVictoryHexes[winnerSide];
    if (count > kMaxVictoryHexes) count = kMaxVictoryHexes;
    for (uint32_t i = 0; i < count; ++i) {
        const VictoryHex& v = gVictoryHexes[winnerSide][i];
        if (!(v.levels & 0x3) || v.x < 0 || v.x >= kMaxMapWidth || v.y < 0 || v.y >= kMaxMapHeight) continue;
        ScenarioHex* hex = GetScenarioHex(v.x, v.y);
        // Bits 5 to 7 hold the owner as player number plus one, with 0 for nobody. Player 2 as
        // winner is written as 3, which is 0x60 in place; the other bits of the hex are preserved.
        uint32_t owner = (hex->bits >> 5) & 0x7;
        if (owner == 0 || owner == static_cast<uint32_t>(winner + 1)) continue;
        hex->bits = (hex->bits & ~(0x7u << 5)) | (static_cast<uint32_t>(winner + 1) << 5);
    }
    EndScenario();
}

// What the display objects ask of the unit table and of spotting.
int32_t UnitObjectOf(int32_t player, int32_t slot) {
    // A freed slot answers -1 even while its sprite still exists, which lets RemoveUnit redraw the
    // map without the unit before it frees the object.
    const UnitSlot* u = GetUnit(player, slot);
    return u && IsUsed(*u) ? u->displayObject : -1;
}

// Judges the hex under the given pixel and not the one stored in the unit, so the answer follows
// the position asked about. A pixel outside the map counts as hidden.
bool UnitHiddenAt(int32_t player, int32_t slot, int32_t x, int32_t y) {
    const UnitSlot* u = GetUnit(player, slot);
    if (!u || !gFogOfWar || u->side == gViewSide) return false;
    int16_t hx = 0, hy = 0;
    if (!PixelToHex(x, y, hx, hy)) return true;
    // Each side has its own spotted bit in the hex; the one that matters is that of the side
    // opposing the unit.
    int32_t seeing = u->side ? 0 : 1;
    return (GetScenarioHex(hx, hy)->bits >> (kHexSpottedBit + seeing) & 1u) == 0;
}

void SetUnitSpottedFlag(int32_t player, int32_t slot, bool spotted) {
    UnitSlot* u = GetUnit(player, slot);
    // The screen of a network game's machine shows its own side's units; their flag says what the other side has
    // spotted, the same on every machine (Spotting).
    if (!u || (gNetworkGame && u->side == gViewSide)) return;
    if (spotted) u->flags |= kUnitSpotted;
    else u->flags &= ~kUnitSpotted;
}

void KeepUnitObjectInView(int32_t object) { View().keepObjectInView(object); }

const ObjectUnitHooks kUnitObjectHooks{UnitObjectOf, UnitHiddenAt, SetUnitSpottedFlag, KeepUnitObjectInView};
// The variable exists for its initialiser, which registers the hooks while the globals are set up.
[[maybe_unused]] const bool kUnitObjectHooksReady = (SetObjectUnitHooks(&kUnitObjectHooks), true);
}  // namespace

// Reads a saved record field by field at fixed offsets in little-endian order, so the format does
// not depend on how the compiler lays out the structure. The buffer must hold a whole record. The
// values are taken as they are; checking them is left to SetUpUnit and others.
void ReadUnitSlot(const uint8_t* b, UnitSlot& u) {
    u.flags = GetU32LE(b + off::kFlags);
    // A saved pointer would mean nothing in this run. RelinkUnitEquipment finds the record again
    // from equipInUse.
    u.equip = nullptr;
    u.nameIndex = GetU16LE(b + off::kNameIndex);
    u.x = GetI16LE(b + off::kX);
    u.y = GetI16LE(b + off::kY);
    u.displayObject = GetI16LE(b + off::kDisplayObject);
    u.slot = GetI16LE(b + off::kSlot);
    u.ownEquip = GetU16LE(b + off::kOwnEquip);
    u.organicTransport = GetU16LE(b + off::kOrganic);
    u.carrierTransport = GetU16LE(b + off::kCarrier);
    u.reserved24 = GetU16LE(b + off::kReserved24);
    u.experience = GetI16LE(b + off::kExperience);
    u.equipInUse = GetU16LE(b + off::kInUse);
    u.leader = b[off::kLeader];
    u.leaderChance = b[off::kLeaderChance];
    u.level = b[off::kLevel];
    u.state = b[off::kState];
    u.player = b[off::kPlayer];
    u.side = b[off::kSide];
    u.nation = b[off::kNation];
    u.suppression = b[off::kSuppression];
    u.strength = b[off::kStrength];
    u.movePoints = b[off::kMovePoints];
    u.fuel = b[off::kFuel];
    u.ammo = b[off::kAmmo];
    u.entrenchLevel = b[off::kEntrenchLevel];
    u.entrenchProgress = b[off::kEntrenchProgress];
    u.aiByte44 = b[off::kAi44];
    u.aiWord45 = GetI16LE(b + off::kAi45);
    u.aiWord47 = GetI16LE(b + off::kAi47);
    u.timesAttacked = b[off::kTimesAttacked];
    u.facing = GetU16LE(b + off::kFacing);
    u.arrivalTurn = b[off::kArrivalTurn];
    u.maxStrength = b[off::kMaxStrength];
    // These arrays are copied byte for byte, so their size in memory is also their size in the
    // record.
    std::memcpy(u.kills, b + off::kKills, sizeof u.kills);
    std::memcpy(u.reserved62, b + off::kReserved62, sizeof u.reserved62);
}

// The counterpart of ReadUnitSlot. Both must use the same offset and width for each field, or
// saved games no longer load correctly.
void WriteUnitSlot(const UnitSlot& u, uint8_t* b) {
    PutU32LE(b + off::kFlags, u.flags);
    // The place of the pointer is kept so that the following fields stay at their offsets.
    PutU32LE(b + off::kEquipPtr, 0);
    PutU16LE(b + off::kNameIndex, u.nameIndex);
    PutU16LE(b + off::kX, static_cast<uint16_t>(u.x));
    PutU16LE(b + off::kY, static_cast<uint16_t>(u.y));
    PutU16LE(b + off::kDisplayObject, static_cast<uint16_t>(u.displayObject));
    PutU16LE(b + off::kSlot, static_cast<uint16_t>(u.slot));
    PutU16LE(b + off::kOwnEquip, u.ownEquip);
    PutU16LE(b + off::kOrganic, u.organicTransport);
    PutU16LE(b + off::kCarrier, u.carrierTransport);
    PutU16LE(b + off::kReserved24, u.reserved24);
    PutU16LE(b + off::kExperience, static_cast<uint16_t>(u.experience));
    PutU16LE(b + off::kInUse, u.equipInUse);
    b[off::kLeader] = u.leader;
    b[off::kLeaderChance] = u.leaderChance;
    b[off::kLevel] = u.level;
    b[off::kState] = u.state;
    b[off::kPlayer] = u.player;
    b[off::kSide] = u.side;
    b[off::kNation] = u.nation;
    b[off::kSuppression] = u.suppression;
    b[off::kStrength] = u.strength;
    b[off::kMovePoints] = u.movePoints;
    b[off::kFuel] = u.fuel;
    b[off::kAmmo] = u.ammo;
    b[off::kEntrenchLevel] = u.entrenchLevel;
    b[off::kEntrenchProgress] = u.entrenchProgress;
    b[off::kAi44] = u.aiByte44;
    PutU16LE(b + off::kAi45, static_cast<uint16_t>(u.aiWord45));
    PutU16LE(b + off::kAi47, static_cast<uint16_t>(u.aiWord47));
    b[off::kTimesAttacked] = u.timesAttacked;
    PutU16LE(b + off::kFacing, u.facing);
    b[off::kArrivalTurn] = u.arrivalTurn;
    b[off::kMaxStrength] = u.maxStrength;
    std::memcpy(b + off::kKills, u.kills, sizeof u.kills);
    std::memcpy(b + off::kReserved62, u.reserved62, sizeof u.reserved62);
}

// Only wipes the table. Sprites and leaders are not released; ClearUnitsForLoad takes care of
// those.
void ClearUnitTable() {
    for (auto& row : gUnits)
        for (auto& u : row) u = UnitSlot{};
}

void ResetUnits() { ClearUnitTable(); }

// The equip pointer mirrors equipInUse and must be renewed whenever that changes. It becomes null
// when the id has no record.
void RelinkUnitEquipment(UnitSlot& unit) { unit.equip = EquipById(unit.equipInUse); }

UnitSlot* GetUnit(int32_t player, int32_t slot) {
    if (player < 0 || player >= kNumPlayers || slot < 0 || slot >= kUnitsPerPlayer) return nullptr;
    return &gUnits[player][slot];
}

// Wipes the slot it returns, so nothing of a former unit lingers. The slot is not reserved: until
// the caller sets a state, the next search finds the same one.
int32_t FindFreeUnitSlot(int32_t player) {
    if (player < 0 || player >= kNumPlayers) return -1;
    for (int32_t s = 0; s < kUnitsPerPlayer; ++s) {
        if (IsUsed(gUnits[player][s])) continue;
        gUnits[player][s] = UnitSlot{};
        return s;
    }
    return -1;
}

// A free slot at the wanted number is returned as it is, without the wipe that FindFreeUnitSlot
// does. A taken or invalid number falls back to the first free slot.
int32_t FindUnitSlot(int32_t player, int32_t wanted) {
    if (player < 0 || player >= kNumPlayers) return -1;
    if (wanted >= 0 && wanted < kUnitsPerPlayer && !IsUsed(gUnits[player][wanted])) return wanted;
    return FindFreeUnitSlot(player);
}

// Makes a table entry with a state and equipment ready for play. A unit from a saved game keeps
// its strength, equipment in use and spotted flag; others start at full strength. On failure the
// entry stays occupied, so the caller has to clear it as AddUnit does.
bool SetUpUnit(int32_t player, int32_t slot, bool fromSavedGame) {
    UnitSlot* u = GetUnit(player, slot);
    if (!u || !IsUsed(*u)) return false;
    if (!fromSavedGame) {
        // A maximum of 0 means that none was given, and the unit gets the standard 10. Otherwise
        // its strength is raised to its own maximum.
        if (u->maxStrength == 0) {
            u->maxStrength = kNewUnitStrength;
            u->strength = kNewUnitStrength;
        } else {
            u->strength = u->maxStrength;
        }
        // A unit with a carrier transport starts out aboard it.
        u->equipInUse = u->carrierTransport ? u->carrierTransport : u->ownEquip;
    }
    RelinkUnitEquipment(*u);
    if (!u->equip) {
        Logf("unit %d,%d has no equipment %d \n", player, slot, u->equipInUse);
        return false;
    }
    // The position in the table is what counts, so player and slot are written again from the
    // arguments.
    u->player = static_cast<uint8_t>(player);
    u->slot = static_cast<int16_t>(slot);
    // A saved unit comes back as it was saved: in the service of the nation it was bought for, under the name
    // it had (a unit riding its truck keeps its own).
    if (!fromSavedGame || u->nation == 0 || u->nation >= kNumNations)
        u->nation = static_cast<uint8_t>(FirstEquipNation(*u->equip));
    u->side = gPlayerState[player].side;
    // With a custom or scenario name, nameIndex points into another text table and must not be
    // replaced by an equipment name. A saved index is replaced only if it is out of range.
    if (!(u->flags & (kUnitCustomName | kUnitScenarioName)) && (!fromSavedGame || u->nameIndex >= kMaxEquipNames))
        u->nameIndex = u->equip->nameIndex;
    if (u->displayObject != -1) Logf("unit %d,%d set up with a display object \n", player, slot);
    // -1 means no sprite, and stays in place if none can be created.
    u->displayObject = -1;
    if (!CreateUnitObject(*u)) return false;
    // Has to come before the placing below, or a unit due on a later turn would appear on the map
    // at once.
    if (u->arrivalTurn > gTurn) u->state = kUnitStateReserve;
    if (u->state == kUnitStateOnMap) {
        // Placing marks the unit seen by the viewing side only; a saved unit keeps what the other side had seen
        // of it when the game was saved.
        uint32_t spotted = u->flags & kUnitSpotted;
        PlaceUnit(u->x, u->y, u, 1, 0, 0);
        if (fromSavedGame) u->flags = (u->flags & ~kUnitSpotted) | spotted;
    }
    return true;
}

// Creates a unit in reserve, off the map, and returns its slot or -1. The slot is settled only
// after SetUpUnit succeeds; a failure wipes it again, so no half-made unit stays in the table.
int32_t AddUnit(int32_t player, uint16_t equipId, int32_t listValue, bool auxiliary) {
    if (player < 0 || player >= kNumPlayers) return -1;
    const EquipRecord* equip = EquipById(equipId);
    if (!equip) {
        Logf("AddUnit : no equipment %d \n", equipId);
        return -1;
    }
    int32_t slot = FindFreeUnitSlot(player);
    if (slot < 0) {
        DebugMessageBox("too many units for %d \n", player);
        return -1;
    }
    UnitSlot& u = gUnits[player][slot];
    u.state = kUnitStateReserve;
    u.ownEquip = equipId;
    u.equipInUse = equipId;
    u.x = kOffMapX;
    u.y = kOffMapY;
    u.strength = kNewUnitStrength;
    u.maxStrength = kNewUnitStrength;
    u.experience = 0;
    u.fuel = equip->maxFuel;
    // A full load is twice maxAmmo and must fit a byte: 127 gives 254, and anything higher becomes
    // 255.
    u.ammo = static_cast<uint8_t>(equip->maxAmmo > 127 ? 255 : equip->maxAmmo * 2);
    if (auxiliary) u.flags |= kUnitAuxiliary;
    if (!SetUpUnit(player, slot, false)) {
        u = UnitSlot{};
        return -1;
    }
    // A listValue of -1 means that the unit gets no place in the army list. If no entry is free,
    // the unit is still added, just without one.
    if (listValue != -1) {
        for (ArmyEntry& e : gArmyTable[player]) {
            if (e.slot != -1) continue;
            e.listPos = static_cast<int16_t>(listValue);
            e.slot = static_cast<int16_t>(slot);
            e.auxiliary = auxiliary ? 1 : 0;
            break;
        }
    }
    return slot;
}

namespace {
// The slot given up, its leader with it; the sprite stays until the map is redrawn without it.
void FreeUnitSlot(UnitSlot& unit) {
    unit.state = kUnitStateFree;
    if (unit.leader) {
        FreeLeader(unit.player, unit.leader);
        unit.leader = 0;
    }
}
} // namespace

// The pointer must be the table's own entry; a copy with the same numbers is turned away, since
// freeing it would leave the real unit in place. The order of the steps matters, because the
// sprite is still needed after the slot is given up.
void RemoveUnit(UnitSlot* unit, bool destroyed) {
    if (!unit || GetUnit(unit->player, unit->slot) != unit || !IsUsed(*unit)) return;
    int32_t player = unit->player;
    int32_t slot = unit->slot;
    // Played first, while the unit still has its sprite and its slot.
    if (destroyed && unit->displayObject >= 0) View().playHitAnimation(unit->displayObject);
    FreeUnitSlot(*unit);
    // The slot is free by now, so the unit is no longer counted. A unit removed without being
    // destroyed does not end the scenario, even if it was the side's last.
    if (destroyed && CountSideUnitsOnMap(unit->side) == 0) HandOverVictoryHexes(unit->side);
    if (player == gActivePlayer && slot == gActiveUnit) {
        gActiveUnit = -1;
        RebuildOccupancyMap();
    } else if (UnitSlot* active = GetUnit(gActivePlayer, gActiveUnit)) {
        // Another unit is selected, and its range may change now that a hex has become empty.
        ComputeMoveRange(active, 255, 255);
    }
    // The map is redrawn while the object still exists but its unit no longer does, so the sprite
    // disappears. Freeing the object comes after that.
    View().drawAllObjects(0, 1);
    FreeObject(unit->displayObject);
    unit->displayObject = -1;
}

// With keepCore, the core units of human players go to reserve and keep their slots, sprites and
// leaders for the next battle. All others are removed, and without keepCore that means every unit.
void ClearUnitsForLoad(bool keepCore) {
    // Every unit comes off at once: their sprites all come off the map before their objects go.
    static int16_t objects[kNumPlayers * kUnitsPerPlayer];
    // There is one place per slot of the whole table, so the count cannot run past the array.
    int32_t freed = 0;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        bool human = !gPlayerState[p].computer;
        for (UnitSlot& u : gUnits[p]) {
            if (!IsUsed(u)) continue;
            if (keepCore && human && !(u.flags & kUnitAuxiliary)) {
                u.state = kUnitStateReserve;
                continue;
            }
            FreeUnitSlot(u);
            objects[freed++] = u.displayObject;
            u.displayObject = -1;
        }
    }
    // Done even if nothing was freed, because a core unit moved to reserve may have been the
    // active one.
    gActiveUnit = -1;
    if (freed == 0) return;
    RebuildOccupancyMap();
    // With every unit gone only their sprites come off: the map the load reads next brings its picture, shading
    // and sprites anew. Core units kept for the next battle keep their sprites' saved backgrounds right.
    if (keepCore)
        View().drawAllObjects(0, 1);
    else
        View().restoreAllObjectBackgrounds();
    // Comes last, as the drawing above still needs the objects.
    FreeObjects(objects, freed);
}

// Counts units in reserve as well as on the map. An invalid player gives 0 for both.
void CountPlayerUnits(int32_t player, int32_t& core, int32_t& auxiliary) {
    core = auxiliary = 0;
    if (player < 0 || player >= kNumPlayers) return;
    for (const UnitSlot& u : gUnits[player]) {
        if (!IsUsed(u)) continue;
        if (u.flags & kUnitAuxiliary)
            ++auxiliary;
        else
            ++core;
    }
}

// Units in reserve do not count, so a side whose last unit on the map is destroyed has lost even
// with others waiting.
int32_t CountSideUnitsOnMap(int32_t side) {
    int32_t n = 0;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!PlayerOnSide(p, side)) continue;
        for (const UnitSlot& u : gUnits[p])
            if (u.state == kUnitStateOnMap) ++n;
    }
    return n;
}

int32_t CountAllUnits() {
    int32_t n = 0;
    for (const auto& row : gUnits)
        for (const UnitSlot& u : row)
            if (IsUsed(u)) ++n;
    return n;
}

// Not just a question: a unit that is mounted or embarked is first put back on its own equipment,
// which also resets its movement points. No message is sent for this.
bool CheckUnitMovementType(int32_t player, int32_t slot) {
    UnitSlot* u = GetUnit(player, slot);
    if (!u) return false;
    if (u->equipInUse != u->ownEquip) SetUnitEquipmentSlot(u, 0, 0);
    const EquipRecord* own = EquipById(u->ownEquip);
    if (!own) return false;
    // Types 3 and 4 are leg and gun, as labelled in GetEquipmentTypeIcon.
    return own->moveType == 3 || own->moveType == 4 || own->moveType == 11;
}

// Compares the place in the table and not the addresses, so a copy matches its original.
bool IsSameUnit(const UnitSlot* a, const UnitSlot* b) {
    return a && b && a->slot == b->slot && a->player == b->player;
}

// Goes by the unit's own equipment, so the class stays the same while it rides a transport.
int32_t GetUnitClass(const UnitSlot* unit) {
    if (!unit || unit->ownEquip >= kMaxEquip) return 0;
    return gEquipTable[unit->ownEquip].equipClass;
}

// The numbers match the slot constants in Transport.h, and 3 means that the equipment in use is
// none of the three. Its own equipment is tested first and wins if two words are equal.
int32_t GetUnitEquipmentSlot(const UnitSlot* unit) {
    if (!unit) return 3;
    if (unit->equipInUse == unit->ownEquip) return 0;
    if (unit->equipInUse == unit->organicTransport) return 1;
    if (unit->equipInUse == unit->carrierTransport) return 2;
    return 3;
}

// The same nameIndex is read against one of three tables, and the flags say which. Index and flags
// must therefore be changed together.
const char* GetUnitName(const UnitSlot* unit) {
    if (!unit) return nullptr;
    if (unit->flags & kUnitCustomName) return TextSlot(kTextUnitNames, unit->nameIndex);
    if (unit->flags & kUnitScenarioName) return TextSlot(kTextScenario, unit->nameIndex);
    if (unit->nameIndex >= kMaxEquipNames) return nullptr;
    return gEquipNames[unit->nameIndex];
}

const char* GetUnitEquipmentName(const UnitSlot* unit) {
    return unit ? EquipName(EquipById(unit->equipInUse)) : nullptr;
}

const char* GetUnitSlotEquipmentName(const UnitSlot* unit, int32_t which) {
    if (!unit || which < 0 || which > 2) return nullptr;
    const uint16_t words[3] = {unit->ownEquip, unit->organicTransport, unit->carrierTransport};
    return EquipName(EquipById(words[which]));
}

const char* GetEquipmentClassName(const EquipRecord* equip) {
    if (!equip) return nullptr;
    return TextSlot(kTextGui, kClassNameText + static_cast<uint32_t>(equip->equipClass));
}

// One reason is enough: the unit belongs to the viewing side, it has been spotted, or fog of war
// is off.
bool IsUnitVisible(const UnitSlot* unit) {
    if (!unit) return false;
    return unit->side == gViewSide || (unit->flags & kUnitSpotted) || !gFogOfWar;
}

// Counts the core army, including units in reserve, and leaves out auxiliaries and campaign gifts.
// The value follows current strength, so losses lower it.
int32_t GetArmyValue(int32_t player) {
    if (player < 0 || player >= kNumPlayers) return 0;
    int32_t total = 0;
    for (const UnitSlot& u : gUnits[player])
        if (IsUsed(u) && !(u.flags & (kUnitAuxiliary | kUnitCampaignGift))) total += GetUnitValue(&u);
    return total;
}

// Movement types with no icon of their own, and missing equipment, get the same icon as leg units.
// The four naval and amphibious types share one.
int32_t GetEquipmentTypeIcon(const EquipRecord* equip) {
    if (!equip) return 182;
    switch (equip->moveType) {
        case 0: return 181;  // Track
        case 1: return 179;  // Half Track
        case 2: return 176;  // Wheeled
        case 3: return 182;  // Leg
        case 4: return 180;  // Gun
        case 5: return 178;  // Air
        case 8: return 177;  // All Terrain
        case 6:              // Deep Naval
        case 7:              // Coastal Naval
        case 9:              // Amphibious
        case 10: return 175;  // Submerged
        default: return 182;
    }
}
