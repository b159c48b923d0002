// Helpers shared by the combat module's files; not for other modules.
#pragma once

#include "rules/Combat.h"

#include <cstdint>

namespace combat_detail {

// Status lines are printed and waited for only while a shown real attack runs.
extern bool gShowLines;

// Leader abilities the combat rules ask for.
enum Ability : int32_t {
    kAbilityInfantryDefence = 1,
    kAbilityAntitankSteady = 4,
    kAbilityArtilleryRange = 5,
    kAbilityFireAfterMove = 6,
    kAbilityInterceptAgain = 7,
    kAbilityNoReactionTarget8 = 8,
    kAbilityAttackDefence = 9,
    kAbilityDefence = 10,
    kAbilityNoReactionTarget11 = 11,
    kAbilityWinsFireOrder = 12,
    kAbilityHardTarget = 13,
    kAbilityDoublePrestige = 16,
    kAbilityAllWeather = 18,
    kAbilitySupportsNeighbours = 20,
    kAbilityFordCrosser = 21,
    kAbilityAirToGround = 25,
    kAbilityCityFighter = 26,
    kAbilitySharpShooter = 27,
    kAbilityIgnoresOwnEntrenchment = 30,
    kAbilityReactionFire = 31,
    kAbilityExtraAttack = 32,
    kAbilityKeepsSuppressed = 34,
};

constexpr int16_t kInitiativeFirst = 99;

inline bool IsAirClass(int32_t c) { return c >= 10 && c <= 13; }
inline bool IsNavalClass(int32_t c) { return c >= 14 && c <= 21; }
// The class of the equipment a unit uses now; 0 without equipment.
int32_t CurrentClass(const UnitSlot* unit);
int32_t SlotClass(int32_t slot);
bool SlotIsAir(int32_t slot);
bool SlotIsGround(int32_t slot);
bool SlotIsNaval(int32_t slot);
// A slot's hex terrain and road; an air unit counts as Clear without road.
uint16_t SlotTerrain(int32_t slot, bool* road);
bool IsOnMap(const UnitSlot* unit);
// The unit table's record of a slot's copy, or null.
UnitSlot* RealUnit(int32_t slot);
// Writes a slot's copy over its record, unless the record is gone meanwhile.
void WriteBackCombatant(int32_t slot);
// Marks a slot's copy as gone after its record was removed.
void RemoveCombatant(int32_t slot, UnitSlot* real);

// General interface text N, "" when missing.
const char* GuiText(int32_t n);
void ShowLine(int32_t box, const char* text);
void ClearLine(int32_t box);
void WaitLines(int32_t seconds);

}  // namespace combat_detail
