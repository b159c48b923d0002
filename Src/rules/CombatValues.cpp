// Combat values, initiative and rugged defence of the combat slots.
#include "engine/Random.h"
#include "rules/CombatInternal.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Weather.h"

#include <algorithm>

using namespace combat_detail;

namespace {

// Initiative cap by terrain 0..17.
constexpr uint8_t kInitiativeCap[kNumTerrains] = {99, 1, 99, 3, 3, 5, 1, 99, 2, 99, 99, 3, 5, 99, 99, 99, 3, 99};

// A value that is 0 stays 0; any other grows by n.
void Raise(int32_t& v, int32_t n) {
    // ComputeCombatValues uses an attack value of 0 for a side that does not fire, so a plain
    // addition here would let a silent side shoot.
    if (v != 0) v += n;
}

bool IsRiverWithoutRoad(uint16_t terrain, bool road) {
    return !road && (terrain == kTerrainRiverFord || terrain == kTerrainStream);
}

// A class outside 0..21 gets 0 instead of reading past the table. GetRuggedDefenceChance adds 1 to
// the result, so 0 neither wipes out its product nor makes its divisor zero.
int32_t ClassFactor(int32_t cls) { return cls >= 0 && cls < 22 ? kEntrenchRate[cls] : 0; }

int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// The defence column a unit of class defenderClass uses against an enemy of class enemyClass.
int32_t DefenceColumn(const EquipRecord* e, int32_t enemyClass, bool closeDefence) {
    // Submarines are tested before the aircraft range, and a close fight overrides both, so the
    // order of these returns decides the column.
    if (closeDefence || enemyClass == kClassSubmarine) return e->closeDefence;
    if (enemyClass >= kClassFighter && enemyClass <= kClassLevelBomber) return e->airDefence;
    return e->groundDefence;
}

// Attack and defence from the neighbours of a slot whose leaders support their side.
void AddNeighbourSupport(int32_t slot, int32_t& attack, int32_t& defence) {
    // Support is looked up in gMoveGrid, not in the unit lists, so the grid has to match the unit
    // positions when this runs. Each supporting neighbour adds its level, and several of them add
    // up.
    const Combatant& c = gCombatants[slot];
    if (!c.equip) return;
    bool air = c.equip->medium == kMediumAir;
    for (uint8_t d : kHexSides) {
        // Each side starts again from the slot's own hex, because StepToNeighbourHex changes the
        // coordinates passed to it.
        int16_t x = c.unit.x, y = c.unit.y;
        if (!StepToNeighbourHex(d, x, y)) continue;
        if (x < 0 || x >= kMoveGridSize || y < 0 || y >= kMoveGridSize) continue;
        const MoveLayer& cell = gMoveGrid[y][x].layer[0];
        // An aircraft is supported from the air layer and other units from the surface layer. An
        // empty or invalid entry gives null and is skipped.
        UnitSlot* n = GetUnit(air ? cell.airPlayer : cell.surfacePlayer, air ? cell.airSlot : cell.surfaceSlot);
        if (!n || !IsOnMap(n) || n->side != c.unit.side) continue;
        if (!HasLeaderAbility(n, kAbilitySupportsNeighbours)) continue;
        // The attack stays 0 for a side that cannot fire, while the defence below grows
        // regardless. A neighbour of level 0 adds nothing.
        Raise(attack, n->level);
        defence += n->level;
    }
}

}  // namespace

// Callers apply the result with std::min, so 99 works as no cap in practice. Terrain 3 caps at 3
// and terrain 5 at 5; a terrain beyond the table also yields 99.
uint8_t GetTerrainInitiativeCap(int32_t x, int32_t y) {
    uint16_t t = GetHexTerrain(x, y);
    return t < kNumTerrains ? kInitiativeCap[t] : 99;
}

// Works on local sums and writes both slots at the very end, so a false return leaves their
// earlier values in place. In a normal attack slot a must be able to fire; in a reaction slot b is
// the shooter and must be able to, while a may stay silent. ComputeInitiative later adds its bonus
// to the values stored here.
bool ComputeCombatValues(int32_t a, int32_t b, int32_t range, bool reaction, bool close) {
    if (a < 0 || a >= kNumCombatants || b < 0 || b >= kNumCombatants) return false;
    Combatant& A = gCombatants[a];
    Combatant& B = gCombatants[b];
    if (!A.equip || !B.equip) return false;
    const EquipRecord* ea = A.equip;
    const EquipRecord* eb = B.equip;
    int32_t ca = ea->equipClass, cb = eb->equipClass;
    bool roadA = false, roadB = false;
    uint16_t ta = SlotTerrain(a, &roadA), tb = SlotTerrain(b, &roadB);

    // 1, 2: attack values, each only when its side may fire.
    int32_t attA = 0, attB = 0;
    // A supporter fires in defence of its side: it is tested as a unit firing back, not as an attacker.
    if (CanUnitEngage(&A.unit, &B.unit, range, a != kCombatSupporter, reaction, close)) {
        // The mask keeps the index within 0..3. The value found may be 0, since CanUnitEngage lets
        // some ground units attack a target in port without a matching attack value.
        attA = ea->attack[eb->targetType & 3];
        Raise(attA, A.unit.level);
        if (HasLeaderAbility(&A.unit, kAbilityAttackDefence)) Raise(attA, 2);
        if (close && cb != kClassInfantry) Raise(attA, 4);
    } else if (!reaction) {
        // An ordinary attack whose first side may not fire is void. In a reaction the same refusal
        // just leaves attA at 0.
        return false;
    }
    if (CanUnitEngage(&B.unit, &A.unit, range, false, reaction, close)) {
        attB = eb->attack[ea->targetType & 3];
        // Halving comes before the bonuses, so they count in full: 9 becomes 4, and level 2 makes
        // it 6. A value of 1 becomes 0 and then stays 0 through every Raise.
        if (SlotIsNaval(a) && SlotIsNaval(b) && (B.unit.flags & kUnitFiredSupport)) attB /= 2;
        Raise(attB, B.unit.level);
        if (HasLeaderAbility(&B.unit, kAbilityAttackDefence)) Raise(attB, 2);
        if (close && ca != kClassInfantry) Raise(attB, 4);
    } else if (reaction) {
        return false;
    }
    if (attA == 0 && attB == 0) return false;

    // 4: air defence against aircraft.
    if (cb == kClassAirDefense) {
        if (a == kCombatSupporter) Raise(attA, 3);
        else if (b == kCombatDefender && SlotIsAir(a)) Raise(attB, 3);
    }

    // 5, 6: defence columns.
    bool aClose = cb == kClassInfantry && (reaction || (close && IsCloseTerrain(tb)));
    // The level is added directly, not through Raise, because a defence of 0 is an ordinary value
    // that may grow.
    int32_t defA = DefenceColumn(ea, cb, aClose) + A.unit.level;
    if (HasLeaderAbility(&A.unit, kAbilityDefence)) defA += 2;
    bool bClose = ca == kClassInfantry && (cb == kClassFort || (close && !reaction && IsCloseTerrain(tb)));
    int32_t defB = DefenceColumn(eb, ca, bClose) + B.unit.level;
    if (HasLeaderAbility(&B.unit, kAbilityDefence)) defB += 2;
    if (b == kCombatDefender && HasLeaderAbility(&B.unit, kAbilityInfantryDefence)) defB += 4;

    // 7: a unit standing in a river is the easier target.
    if (IsRiverWithoutRoad(tb, roadB)) {
        // The bonus goes to the opponent of the unit in the river, raising both its attack and its
        // defence. With a road through the hex neither side gains.
        Raise(attA, 4);
        defA += 4;
    }
    if (IsRiverWithoutRoad(ta, roadA)) {
        Raise(attB, 4);
        defB += 4;
    }
    // 8: the side that fires first in a reaction.
    if (reaction) {
        Raise(attB, 4);
        defB += 4;
    }
    // 9: ships against ground units.
    if (SlotIsNaval(a) && SlotIsGround(b) && cb != kClassFort) defA += 8;
    if (SlotIsNaval(b) && SlotIsGround(a) && ca != kClassFort) defB += 8;
    // 10: rain and snow.
    if (!close && (gWeather == 2 || gWeather == 3) && gWeatherRules) {
        defA += 3;
        defB += 3;
    }
    // 11: infantry against antitank guns.
    if (ca == kClassInfantry && cb == kClassAntitank && !HasLeaderAbility(&B.unit, kAbilityAntitankSteady)) defA += 2;
    if (cb == kClassInfantry && ca == kClassAntitank && !HasLeaderAbility(&A.unit, kAbilityAntitankSteady)) defB += 2;
    // 12: artillery.
    if (ca == kClassArtillery && reaction) defB += 3;
    if (cb == kClassArtillery) defA += 3;
    // 13: entrenchment.
    if (EntrenchmentCounts(&B.unit, &A.unit, tb)) defB += B.unit.entrenchLevel;
    // The first unit keeps its entrenchment only in an ordinary attack at a distance made before
    // moving, whereas the defender's counts in reactions and close fights too.
    if (!reaction && !close && !(A.unit.flags & kUnitMoveOver) && EntrenchmentCounts(&A.unit, &B.unit, ta))
        defA += A.unit.entrenchLevel;
    // 14: direct fire against ground units: cover and the range defence bonus.
    if (ca >= kClassInfantry && ca <= kClassTruck && SlotIsGround(b) && !close) {
        // This comes on top of step 13. Infantry entrenched at 3 in a forest gets 3 there, when
        // EntrenchmentCounts agrees, and 3 more here.
        if (cb == kClassInfantry && IsCloseTerrain(tb)) defB += B.unit.entrenchLevel;
        int32_t bonusB = eb->rangeDefenceMod;
        // The full bonus needs a shot at exactly the attacker's maximum range, and that range must
        // be at least 2. Otherwise it is halved and rounded toward zero: a bonus of 5 at range 1
        // gives 2.
        if (!(range == GetUnitRange(&A.unit) && range >= 2)) bonusB /= 2;
        defB += bonusB;
        int32_t bonusA = ea->rangeDefenceMod;
        if (ca == kClassAntitank && (A.unit.flags & kUnitMoveOver) &&
            !HasLeaderAbility(&A.unit, kAbilityAntitankSteady))
            bonusA = 0;
        // The first unit's bonus is full only when the distance equals the opponent's own range.
        // The antitank case above has to come first, so that 0 stays 0.
        if (range != GetUnitRange(&B.unit)) bonusA /= 2;
        defA += bonusA;
    }
    // 15, 16: more leader abilities.
    if (SlotIsAir(a) && SlotIsGround(b) && HasLeaderAbility(&A.unit, kAbilityAirToGround)) Raise(attA, 4);
    if (HasLeaderAbility(&A.unit, kAbilityAttackDefence)) {
        Raise(attA, 2);
        defA += 2;
    }
    if (HasLeaderAbility(&B.unit, kAbilityDefence)) {
        Raise(attB, 2);
        defB += 2;
    }

    // 18: a defender attacked again this turn.
    if (a == kCombatAttacker && ca != kClassArtillery && ca != kClassTacBomber && ca != kClassFort &&
        !IsNavalClass(ca))
        defB = std::max(0, defB - 2 * B.unit.timesAttacked);
    // 19: neighbours with a supporting leader.
    if (a != kCombatSupporter) {
        // Support comes after the penalty for repeated attacks, so the floor at 0 does not swallow
        // it. A defence of 5 after three attacks drops to 0, and a neighbour of level 2 then lifts
        // it to 2.
        AddNeighbourSupport(a, attA, defA);
        AddNeighbourSupport(b, attB, defB);
    }
    A.attackValue = Clamp16(attA);
    A.defence = Clamp16(defA);
    B.attackValue = Clamp16(attB);
    B.defence = Clamp16(defB);
    return true;
}

// Here order is both input and result: 0 means the attacker fires first, 1 the defender, 2 that
// the initiative values are to be worked out. Run it once after ComputeCombatValues, because step
// 5 reads the stored attack and defence and adds to them; a second run could add the bonus again.
// An early return changes neither order nor the slots.
void ComputeInitiative(int32_t range, bool reaction, bool predict, bool close, int32_t& order) {
    Combatant& A = gCombatants[kCombatAttacker];
    Combatant& B = gCombatants[kCombatDefender];
    if (!A.equip || !B.equip) return;
    int32_t ca = A.equip->equipClass, cb = B.equip->equipClass;
    // 1: forts at a distance and artillery never contest the initiative.
    if ((ca == kClassFort && range >= 2) || (ca == kClassArtillery && !reaction)) return;

    int32_t o = order;
    if (o == 2) {
        // A submarine on either side settles the order in favour of the attacker, but only when
        // the caller left it open.
        if (ca == kClassSubmarine || cb == kClassSubmarine) o = 0;
        else if (SlotIsAir(kCombatAttacker) && cb == kClassFlak) o = 1;
    }
    if (o == 0) {
        A.initiative = kInitiativeFirst;
        B.initiative = 0;
    } else if (o == 1) {
        B.initiative = kInitiativeFirst;
        A.initiative = 0;
    } else {
        int32_t ia = 0, ib = 0;
        bool moved = (A.unit.flags & kUnitMoveOver) != 0;
        // For aircraft against air defence both values start at 0, without equipment, caps or
        // levels. Only the earlier attacks and the dice then tell them apart.
        if (!(SlotIsAir(kCombatAttacker) && cb == kClassAirDefense)) {
            ia = A.equip->initiative;
            ib = B.equip->initiative;
            // A unit on its own equipment counts its transport's initiative when that is higher.
            auto transport = [](const UnitSlot& u, int32_t& i) {
                if (u.equipInUse != u.ownEquip || u.organicTransport == 0) return;
                if (const EquipRecord* t = GetEquipRecord(u.organicTransport)) i = std::max<int32_t>(i, t->initiative);
            };
            transport(A.unit, ia);
            transport(B.unit, ib);
            if (SlotIsGround(kCombatAttacker) && SlotIsGround(kCombatDefender)) {
                int32_t capA = GetTerrainInitiativeCap(A.unit.x, A.unit.y);
                int32_t capB = GetTerrainInitiativeCap(B.unit.x, B.unit.y);
                int32_t cap;
                if (!close) {
                    if (range == 1) {
                        ia = std::min(ia, 8);
                        // The defender is limited to 8 only against an attacker that has not
                        // moved. One that has moved is held to 8 itself but faces the defender's
                        // full value.
                        if (!moved) ib = std::min(ib, 8);
                    }
                    // Adjacent units share the looser of the two terrain caps; beyond range 1
                    // terrain has no say.
                    cap = range == 1 ? std::max(capA, capB) : 99;
                } else {
                    // An attacker that has not moved fights under the cap of the defender's hex.
                    // With values 10 and 12 and a cap of 3, ia drops to 4, ib follows it to 4, and
                    // both end at 3.
                    cap = !moved ? capB : std::max(capA, capB);
                    ia = std::min(ia, 4);
                }
                // A stationary attacker never starts behind on the base values. This must precede
                // the level bonus, which can still put the defender ahead.
                if (!moved && !reaction && ib > ia) ib = ia;
                ia = std::min(ia, cap);
                ib = std::min(ib, cap);
            }
            // Half the level, rounded up: levels 1 and 2 add 1, level 3 adds 2. Added after the
            // caps, so experience can exceed what the terrain allows.
            ia += (A.unit.level + 1) / 2;
            ib += (B.unit.level + 1) / 2;
        }
        ia += B.unit.timesAttacked;
        // An antitank unit that moved needs a lead of 3 before the dice. With 8 against 5 it keeps
        // its value; with 7 against 5 it falls to 0 and the defender goes first.
        if (ca == kClassAntitank && !HasLeaderAbility(&A.unit, kAbilityAntitankSteady) && moved && ia < ib + 3) {
            ia = 0;
            ib = kInitiativeFirst;
        }
        // A forecast draws no dice, so it gives the same answer for the same situation.
        if (!predict) {
            ia += RollDice(1, 3, __LINE__, __FILE__);
            ib += RollDice(1, 3, __LINE__, __FILE__);
        }
        A.initiative = Clamp16(ia);
        B.initiative = Clamp16(ib);
    }

    // 5: the quicker side's bonus.
    int32_t d = A.initiative - B.initiative;
    if (A.domain == B.domain) {
        // The bonus needs an attack that comes close to the defence. Attack 6 against defence 9
        // passes, as 10 > 9, and with d = 3 attack becomes 9; attack 5 fails, as 9 is not greater
        // than 9.
        if (d >= 1 && !reaction && A.attackValue != 0 && A.attackValue + 4 > B.defence) {
            A.defence = Clamp16(A.defence + 4);
            A.attackValue = Clamp16(A.attackValue + std::min(d, 4));
            if (HasLeaderAbility(&A.unit, kAbilityWinsFireOrder)) o = 0;
        } else if (d < 0 && B.attackValue != 0 && A.defence < B.attackValue + 4) {
            B.defence = Clamp16(B.defence + 4);
            B.attackValue = Clamp16(B.attackValue + std::min(-d, 4));
            if (HasLeaderAbility(&B.unit, kAbilityWinsFireOrder)) o = 1;
        }
    }
    // The value may still be 2, which leaves the caller to compare the two initiatives.
    order = o;
}

// The levels are compared as a percentage-like ratio first, truncated, then scaled by entrenchment
// and class. With both levels 0, entrenchment 3 and both class factors 2, it is 3 * 3 * 50 * 5 =
// 2250, divided by 3 * 50, giving 15. The added 2 or 4 keeps the divisor la above zero at level 0.
// The result is not limited to 100.
int32_t GetRuggedDefenceChance(int32_t a, int32_t b) {
    const Combatant& A = gCombatants[a];
    const Combatant& B = gCombatants[b];
    int32_t la = A.unit.level + (HasLeaderAbility(&A.unit, kAbilityInfantryDefence) ? 4 : 2);
    int32_t lb = B.unit.level + (HasLeaderAbility(&B.unit, kAbilityInfantryDefence) ? 4 : 2);
    int32_t numerator = B.unit.entrenchLevel * (ClassFactor(SlotClass(b)) + 1) * ((lb * 50) / la) * 5;
    return numerator / ((ClassFactor(SlotClass(a)) + 1) * 50);
}

bool CheckRuggedDefence(int32_t a, int32_t b, bool enabled, bool predict) {
    if (!enabled || a < 0 || a >= kNumCombatants || b < 0 || b >= kNumCombatants) return false;
    if (!SlotIsGround(a) || !SlotIsGround(b)) return false;
    const Combatant& A = gCombatants[a];
    const Combatant& B = gCombatants[b];
    // Without entrenchment the chance would be 0, so no die is spent on it.
    if (!EntrenchmentCounts(&B.unit, &A.unit, SlotTerrain(b, nullptr)) || B.unit.entrenchLevel == 0) return false;
    int32_t chance = GetRuggedDefenceChance(a, b);
    // A forecast reports the more likely outcome, from 50 upward, instead of rolling.
    if (predict) return chance >= 50;
    return RollDice(1, 100, __LINE__, __FILE__) <= chance;
}
