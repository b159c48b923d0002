// Combat: attacks on the three combat slots, support fire, engagement tests, experience, capture, reaction
// fire, and the combat values and initiative.
#pragma once

#include "rules/Unit.h"

#include <cstdint>

struct EquipRecord;

// ---------------------------------------------------------------------------------------------------------------
// Combat slots

constexpr int kCombatAttacker = 0, kCombatDefender = 1, kCombatSupporter = 2;
constexpr int kNumCombatants = 3;

// Domains of a slot.
constexpr uint8_t kDomainGround = 0, kDomainAir = 1, kDomainNaval = 2, kDomainSameUnit = 3, kDomainNone = 4;

// One unit in combat: a copy of the unit that the combat changes and writes back at the end of a real attack.
struct Combatant {
    const EquipRecord* equip;
    UnitSlot unit;
    int16_t attackValue;
    int16_t defence;
    int16_t initiative;
    int16_t value;  // the unit's cost in tens times (level + 1), halved
    uint8_t suppression;  // collected in this fire step
    uint8_t kills;        // lost in this fire step
    uint8_t strength;     // at setup, lowered by losses
    uint8_t numOnline;    // strength points that fire
    uint8_t domain;
};

extern Combatant gCombatants[kNumCombatants];
// Set while the forecast of an overrun runs: hidden artillery then joins the forecast.
extern uint8_t gOverrunForecast;
// Set by a forecast when the defender has any entrenchment; read by the computer opponent.
extern uint8_t gRuggedDefencePossible;
// How many forecasts AttackUnit has made since the last ResetCombat; the benchmarks read it.
extern uint32_t gAttackForecasts;

void ResetCombat();

// Slot 0..2, null for any other.
Combatant* GetCombatSlot(int32_t slot);

// One attack, or its forecast (predict). reaction is set for reaction fire and ambushes, where the defender
// argument fires first. fromMessage is set by the executor of ATTACK_UNIT, which seeds the generator itself.
// False when the range is too long or either unit cannot be set up.
bool AttackUnit(UnitSlot* attacker, UnitSlot* defender, int32_t range, bool reaction, bool predict, bool show,
                bool fromMessage);
bool SetupCombatant(int32_t slot, const UnitSlot* unit, bool ranged);
// One fire step of slot a at slot b; false when a has no attack value.
bool RollCombatDice(int32_t a, int32_t b, bool predict);
void ApplyCombatLosses(int32_t slot, bool predict, bool keepSuppression);
// True when the slot has nothing left to fire with (and says so in the combat lines).
bool CheckCombatSlotFlag(int32_t slot);
// 0 the defender stays, 1 it retreated, 2 it surrendered.
uint8_t ResolveRetreat(int32_t attackerSlot, int32_t defenderSlot, bool close);
bool FindRetreatHex(const UnitSlot* defender, const UnitSlot* attacker, int16_t& x, int16_t& y);

// The fire arithmetic: the compressed combat factor and the expected result of a forecast.
int32_t CompressFireFactor(int32_t f);
void ForecastFireResult(int32_t online, int32_t f, int32_t suppressFrom, int32_t killFrom, int32_t& kills,
                        int32_t& points);

// ---------------------------------------------------------------------------------------------------------------
// Support fire

bool ResolveFighterIntercept(int32_t attackerSlot, int32_t defenderSlot, bool predict);
bool ResolveAntiAirSupportFire(int32_t attackerSlot, int32_t defenderSlot, bool predict);
bool ResolveArtillerySupportFire(int32_t attackerSlot, int32_t defenderSlot, bool predict, bool reaction);
uint8_t GetCombatantDomain(int32_t slot);
// The sum of the prestige-cost bytes of the unit's three equipment types.
uint16_t GetUnitCostInTens(const UnitSlot* unit);

// ---------------------------------------------------------------------------------------------------------------
// Engagement tests, experience, capture and reaction fire

bool CanUnitEngage(const UnitSlot* unit, const UnitSlot* target, int32_t range, bool asAttacker, bool reaction,
                   bool close);
bool CanFireOverHex(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t side);
bool BlocksLineOfFire(int32_t x, int32_t y, int32_t direction, int32_t side);
bool EntrenchmentCounts(const UnitSlot* unit, const UnitSlot* enemy, int32_t terrain);
bool IsCloseTerrain(int32_t terrain);
void AddExperience(int32_t points, UnitSlot* unit);
// On the attacker's copy in slot 0, after a real attack.
void ApplyAfterAttackFlags(bool predict);
// True when the unit took its hex; fills the capture part of gMoveUndo.
bool CaptureHex(UnitSlot* unit);
// Enemy units with the reaction ability fire at a ground unit that has just moved.
void DoReactionFire(UnitSlot* mover);

// ---------------------------------------------------------------------------------------------------------------
// Combat values and initiative

bool ComputeCombatValues(int32_t a, int32_t b, int32_t range, bool reaction, bool close);
// order: 0 the attacker fires first, 1 the defender first, 2 together.
void ComputeInitiative(int32_t range, bool reaction, bool predict, bool close, int32_t& order);
bool CheckRuggedDefence(int32_t a, int32_t b, bool enabled, bool predict);
uint8_t GetTerrainInitiativeCap(int32_t x, int32_t y);
// The rugged-defence chance in percent of slot b holding against slot a.
int32_t GetRuggedDefenceChance(int32_t a, int32_t b);
