// Combat: resolution, support fire, engagement tests and combat values.
#pragma once

#include <cstdint>

struct UnitSlot;

// The prestige-cost bytes of the unit's equipment words added up.
uint16_t GetUnitCostInTens(const UnitSlot* unit);

// One attack, or with predict its forecast, which changes nothing but the combat slots.
bool AttackUnit(UnitSlot* attacker, UnitSlot* defender, int32_t range, int32_t reaction, int32_t predict, int32_t show,
                int32_t fromMessage);
// Whether a unit may fire at a target at a range, as attacker or defender.
bool CanUnitEngage(const UnitSlot* unit, const UnitSlot* target, int32_t range, int32_t asAttacker, int32_t reaction,
                   int32_t close);
// The strength a combat slot (0 attacker, 1 defender, 2 supporter) holds after the last attack or forecast, or -1
// for a slot that does not exist.
int32_t GetCombatSlotStrength(int32_t slot);
