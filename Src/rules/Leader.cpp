// Leaders: promotion by chance, the per-player tables, names and the abilities the rules ask for.
#include "rules/Leader.h"

#include "platform/ByteIO.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"

#include <cstring>

// Gives units their leaders and answers which abilities those leaders bring. TryPromoteLeader
// rolls for a unit, takes an entry of its player's table through AllocateLeader and stores the
// entry + 1 in the unit's leader byte, so that 0 means no leader; HasLeaderAbility follows that
// byte back to the table. The in-use bits are derived data: AllocateLeader rebuilds them from
// gUnits before it picks an entry, so the units decide what is taken.
Leader gLeaders[4][kLeadersPerPlayer];

namespace {
constexpr int32_t kNationUsa = 10, kNationRussia = 20, kNationUk = 23;

bool ValidPlayer(int32_t p) { return p >= 0 && p < kNumPlayers; }

bool IsAircraftClass(int32_t k) { return k >= kClassFighter && k <= kClassAirTransport; }

// Whether a special ability may be drawn for a unit of class k whose own equipment has the flags f.
bool SpecialAllowed(int32_t ability, int32_t k, uint32_t f) {
    bool air = IsAircraftClass(k);
    switch (ability) {
    // Open to every class, which guarantees that the redraw loop in TryPromoteLeader can end.
    case 9: case 10: case 13: case 14: case 15: case 20: case 22: case 23: case 32: return true;
    case 11: case 12: return k != kClassArtillery && k != kClassAirDefense && k != kClassTacBomber;
    case 16: case 28: return k >= kClassInfantry && k <= kClassAntitank;
    case 17: return k == kClassInfantry && !(f & kEquipRoughAsClear);
    case 18: case 25: return air;
    case 21: return !(f & kEquipEngineer) && !air;
    case 24: return k != kClassRecon;
    case 26: return k != kClassInfantry && !(f & kEquipEngineer) && !air;
    case 27: return !air && k != kClassAirDefense;
    case 30: return k == kClassInfantry || k == kClassAntitank || k == kClassAirDefense;
    case 31: return k == kClassTank;
    case 33: return !air;
    case 34: return k != kClassTacBomber;
    default: return false;  // 19, 29 and anything outside 9..34
    }
}

int16_t NameRangeStart(int32_t nation) {
    switch (nation) {
    case kNationRussia: return 100;
    case kNationUk: return 200;
    case kNationUsa: return 300;
    default: return 0;  // Germany and every other country
    }
}
}  // namespace

void ResetLeaders() { std::memset(gLeaders, 0, sizeof gLeaders); }

// The record takes 12 bytes: flags at 0, reserved at 2, name at 8 and the two abilities at 10 and
// 11. The reserved bytes are carried along so that WriteLeader gives them back unchanged.
void ReadLeader(const uint8_t* b, Leader& l) {
    l.flags = GetU16LE(b);
    std::memcpy(l.reserved, b + 2, sizeof l.reserved);
    l.name = GetI16LE(b + 8);
    l.special = b[10];
    l.classAbility = b[11];
}

void WriteLeader(const Leader& l, uint8_t* b) {
    PutU16LE(b, l.flags);
    std::memcpy(b + 2, l.reserved, sizeof l.reserved);
    PutU16LE(b + 8, static_cast<uint16_t>(l.name));
    b[10] = l.special;
    b[11] = l.classAbility;
}

int32_t GetClassAbility(int32_t equipClass) {
    switch (equipClass) {
    case kClassInfantry: return kAbilityInfantry;
    case kClassTank: return kAbilityTank;
    case kClassRecon: return kAbilityRecon;
    case kClassAntitank: return kAbilityAntitank;
    case kClassArtillery: return kAbilityArtillery;
    case kClassAirDefense: return kAbilityAirDefense;
    case kClassFighter: return kAbilityFighter;
    case kClassTacBomber: return kAbilityTacBomber;
    default: return 0;
    }
}

// Zero is refused as an ability because a cleared entry holds 0 in both ability fields and would
// match it.
bool HasLeaderAbility(const UnitSlot* unit, int32_t ability) {
    if (!unit || ability <= 0 || !ValidPlayer(unit->player)) return false;
    if (unit->leader < 1 || unit->leader > kLeadersPerPlayer) return false;
    const Leader& l = gLeaders[unit->player][unit->leader - 1];
    return ability == l.special || ability == l.classAbility;
}

void TryPromoteLeader(UnitSlot* unit) {
    if (!unit || unit->leader != 0 || !ValidPlayer(unit->player)) return;
    int32_t k = GetUnitClass(unit);
    if (k == kClassFort || (k >= kClassSubmarine && k <= kClassLightCruiser)) return;
    int32_t classAbility = GetClassAbility(k);
    if (classAbility == 0) return;
    // A roll of 1 to 100 promotes at leaderChance + 10 or below: 10 percent at chance 0, 35
    // percent at 25. A failure therefore means a chance below 90, and adding at most 10 keeps it
    // within the byte.
    if (RollDice(1, 100, __LINE__, __FILE__) > unit->leaderChance + 10) {
        unit->leaderChance = static_cast<uint8_t>(unit->leaderChance + RollDice(1, 10, __LINE__, __FILE__));
        return;
    }
    int32_t entry = AllocateLeader(unit->player);
    if (entry < 0) return;
    unit->leader = static_cast<uint8_t>(entry + 1);
    Leader& l = gLeaders[unit->player][entry];
    // A reused entry still holds its former officer's abilities, since AllocateLeader renews only
    // the name; both have to be overwritten.
    l.classAbility = static_cast<uint8_t>(classAbility);
    uint32_t flags = unit->ownEquip < kMaxEquip ? gEquipTable[unit->ownEquip].flags : 0;
    int32_t special;
    do {
        // 1..26 plus 8 gives 9..34; a draw the unit may not have is thrown again, so the number of
        // dice used varies.
        special = RollDice(1, 26, __LINE__, __FILE__) + 8;
    } while (!SpecialAllowed(special, k, flags));
    l.special = static_cast<uint8_t>(special);
}

int32_t AllocateLeader(int32_t player) {
    if (!ValidPlayer(player)) return -1;
    Leader* table = gLeaders[player];
    for (int32_t i = 0; i < kLeadersPerPlayer; ++i) table[i].flags &= ~kLeaderInUse;
    for (const UnitSlot& u : gUnits[player])
        if (u.state != kUnitStateFree && u.leader >= 1 && u.leader <= kLeadersPerPlayer)
            table[u.leader - 1].flags |= kLeaderInUse;
    for (int32_t i = 0; i < kLeadersPerPlayer; ++i) {
        if (table[i].flags & kLeaderInUse) continue;
        table[i].flags |= kLeaderInUse;
        GetLeaderNameIndex(table[i].name, gScenario.players[player].countries[0]);
        return i;
    }
    return -1;
}

// Only the bit is cleared: while a live unit still carries this number, the next AllocateLeader
// marks the entry again.
void FreeLeader(int32_t player, uint8_t leader) {
    if (!ValidPlayer(player) || leader < 1 || leader > kLeadersPerPlayer) return;
    gLeaders[player][leader - 1].flags &= ~kLeaderInUse;
}

// With nation 23 the start is 200, so a roll of 1..100 less 1 gives 200..299.
void GetLeaderNameIndex(int16_t& name, int32_t nation) {
    name = static_cast<int16_t>(NameRangeStart(nation) + RollDice(1, 100, __LINE__, __FILE__) - 1);
}

// Draws a new random name on each call; it does not look up the name an existing leader holds.
const char* GetLeaderName(int32_t nation) {
    int16_t name = 0;
    GetLeaderNameIndex(name, nation);
    const char* text = name >= 0 && name < kTextTableSlots ? gTextTables[kTextNames].slots[name] : nullptr;
    return text ? text : "";
}

uint16_t GetUnitRange(const UnitSlot* unit) {
    if (!unit || !unit->equip || unit->equip->gunRange == 0) return 0;
    return static_cast<uint16_t>(unit->equip->gunRange + (HasLeaderAbility(unit, kAbilityArtillery) ? 1 : 0));
}
