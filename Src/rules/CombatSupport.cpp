// Support fire: interceptors, anti-aircraft and artillery of the defending side fire at the attacker before the
// attacker and the defender exchange fire.
#include "engine/Log.h"
#include "rules/CombatInternal.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Weather.h"

using namespace combat_detail;

namespace {

constexpr int32_t kTextIntercept = 202, kTextAntiAir = 203, kTextArtilleryNear = 204, kTextArtilleryFar = 205;
// With supply rules switched off, a unit with no ammo still counts as armed.
bool IsArmed(const UnitSlot& u) { return u.ammo != 0 || !gSupplyRules; }

// In a forecast only the supporters the attacking side can see take part.
bool Counts(const UnitSlot& u, bool predict, bool overrun) {
    // A real attack lets hidden supporters through, so its support fire can be heavier than the
    // forecast showed. The overrun argument lifts the visibility test too; only the artillery step
    // ever passes it as anything but false.
    return !predict || (u.flags & kUnitSpotted) || !gFogOfWar || overrun;
}

// Support goes by side and not by owner, so an ally of the defender's player helps as well,
// provided that player is in the game.
bool IsSupportingPlayer(int32_t player, const UnitSlot& attacker) {
    return player != attacker.player && gPlayerState[player].inGame && gPlayerState[player].side != attacker.side;
}

// The lines of a support step before its losses are applied to the attacker.
void ShowSupportLine(int32_t box, int32_t text, int32_t otherBox) {
    if (!gShowLines) return;
    ShowLine(box, GuiText(text));
    ClearLine(otherBox);
    if (box == 2) ClearLine(3);
}

}  // namespace

// Only the defender slot is compared with the attacker, so when both hold the same unit the
// attacker slot still reports its real domain. A slot without equipment gives kDomainNone.
uint8_t GetCombatantDomain(int32_t slot) {
    if (slot < 0 || slot >= kNumCombatants) return kDomainNone;
    const Combatant& c = gCombatants[slot];
    if (!c.equip) return kDomainNone;
    if (slot == kCombatDefender && IsSameUnit(&c.unit, &gCombatants[kCombatAttacker].unit)) return kDomainSameUnit;
    int32_t cls = c.equip->equipClass;
    if (IsNavalClass(cls)) return kDomainNaval;
    if (IsAirClass(cls)) return kDomainAir;
    return kDomainGround;
}

// Id 0 and ids beyond the equipment table add nothing, and a null unit costs 0. Words costing 12
// and 5 with no carrier give 17; three bytes reach at most 765, so the narrowing cast loses
// nothing.
uint16_t GetUnitCostInTens(const UnitSlot* unit) {
    if (!unit) return 0;
    uint32_t total = 0;
    for (uint16_t id : {unit->ownEquip, unit->organicTransport, unit->carrierTransport})
        if (id != 0 && id < gNumEquip) total += gEquipTable[id].cost;
    return static_cast<uint16_t>(total);
}

// At most one fighter intercepts: the first suitable one in kHexSides order around the defender,
// not around the attacker. Returns true once it has fired, whatever the dice gave, unlike the
// other two support steps.
bool ResolveFighterIntercept(int32_t a, int32_t d, bool predict) {
    // Fighters are not intercepted, and a fighter under attack fights for itself.
    if (!SlotIsAir(a) || SlotClass(a) == kClassFighter || SlotClass(d) == kClassFighter) return false;
    const UnitSlot& attacker = gCombatants[a].unit;
    const UnitSlot& defender = gCombatants[d].unit;
    UnitSlot* interceptor = nullptr;
    for (uint8_t dir : kHexSides) {
        // The step changes x and y in place, so each direction must start again from the
        // defender's hex. The bounds test has to come before the grid is indexed.
        int16_t x = defender.x, y = defender.y;
        if (!StepToNeighbourHex(dir, x, y)) continue;
        if (x < 0 || x >= kMoveGridSize || y < 0 || y >= kMoveGridSize) continue;
        const MoveLayer& cell = gMoveGrid[y][x].layer[0];
        UnitSlot* u = GetUnit(cell.airPlayer, cell.airSlot);
        if (!u || u->side == attacker.side || !IsOnMap(u) || CurrentClass(u) != kClassFighter) continue;
        // kUnitFiredSupport bars a fighter that has already intercepted; it is set below unless
        // the leader ability allows another go.
        if (!IsArmed(*u) || !Counts(*u, predict, false) || (u->flags & kUnitFiredSupport)) continue;
        interceptor = u;
        break;
    }
    if (!interceptor) return false;
    if (!SetupCombatant(kCombatSupporter, interceptor, false)) return false;
    // The range is a fixed 1; the distance to the attacker is not measured.
    if (!ComputeCombatValues(kCombatSupporter, a, 1, false, false)) return false;
    Combatant& s = gCombatants[kCombatSupporter];
    // Ammo and flag change only in the slot's copy. WriteBackCombatant must follow, or the unit
    // table would still show the fighter as unused.
    if (!predict) {
        ConsumeAmmo(&s.unit);
        if (!HasLeaderAbility(&s.unit, kAbilityInterceptAgain)) s.unit.flags |= kUnitFiredSupport;
        ShowSupportLine(2, kTextIntercept, 1);
    }
    RollCombatDice(kCombatSupporter, a, predict);
    if (!predict) WriteBackCombatant(kCombatSupporter);
    ApplyCombatLosses(a, predict, false);
    if (!predict) WaitLines(1);
    return true;
}

// Every battery in reach takes its turn in the one supporter slot, so each must be written back
// before the next is set up. Returns true only if at least one roll succeeded.
bool ResolveAntiAirSupportFire(int32_t a, int32_t d, bool predict) {
    if (!SlotIsAir(a) || SlotIsAir(d)) return false;
    const UnitSlot attacker = gCombatants[a].unit;
    bool fired = false;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!IsSupportingPlayer(p, attacker)) continue;
        for (UnitSlot& u : gUnits[p]) {
            if (!IsOnMap(&u)) continue;
            int32_t cls = CurrentClass(&u);
            if ((cls != kClassFlak && cls != kClassAirDefense) || !IsArmed(u) || !Counts(u, predict, false)) continue;
            int32_t r = GetHexDistance(u.x, u.y, attacker.x, attacker.y);
            // Reach is measured to the attacker. Flak fires only from an adjacent hex whatever its
            // range, while air defence with range 3 fires at distances 1 to 3; distance 0 is
            // excluded for both.
            bool inReach = cls == kClassFlak ? r == 1 : (r >= 1 && r <= GetUnitRange(&u));
            if (!inReach) continue;
            if (!SetupCombatant(kCombatSupporter, &u, false)) continue;
            Combatant& s = gCombatants[kCombatSupporter];
            if (s.numOnline == 0) continue;
            // Halving rounds down, so 5 become 2. It must come before the combat values are
            // computed from the slot.
            if (gWeather == 1 && gWeatherRules) s.numOnline = static_cast<uint8_t>(s.numOnline / 2);
            if (!ComputeCombatValues(kCombatSupporter, a, r, false, false)) continue;
            if (!predict) ConsumeAmmo(&s.unit);
            if (RollCombatDice(kCombatSupporter, a, predict)) fired = true;
            if (!predict) WriteBackCombatant(kCombatSupporter);
        }
    }
    // Batteries whose rolls all failed have still spent their ammo in a real attack; only the
    // line, the losses and the wait are skipped.
    if (!fired) return false;
    if (!predict) ShowSupportLine(2, kTextAntiAir, 1);
    ApplyCombatLosses(a, predict, false);
    if (!predict) WaitLines(1);
    return true;
}

// Covers ground attacks on ground units, but not reaction fire, nor attackers whose class number
// is kClassArtillery or higher.
bool ResolveArtillerySupportFire(int32_t a, int32_t d, bool predict, bool reaction) {
    if (!SlotIsGround(a) || !SlotIsGround(d) || reaction || SlotClass(a) >= kClassArtillery) return false;
    const UnitSlot attacker = gCombatants[a].unit;
    const UnitSlot defender = gCombatants[d].unit;
    if (!IsOnMap(&attacker) || !IsOnMap(&defender)) return false;
    bool fired = false;
    bool lastNextToDefender = false;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!IsSupportingPlayer(p, attacker)) continue;
        for (UnitSlot& u : gUnits[p]) {
            // The defender is left out even if it is artillery itself, so it does not also fire as
            // its own supporter.
            if (!IsOnMap(&u) || IsSameUnit(&u, &defender) || CurrentClass(&u) != kClassArtillery) continue;
            if (!IsArmed(u) || !Counts(u, predict, gOverrunForecast != 0)) continue;
            int32_t r = GetHexDistance(u.x, u.y, attacker.x, attacker.y);
            // Range counts to the attacker, not the defender: a gun with range 3 may stand far
            // from the defender as long as the attacker is within 3 hexes.
            if (r > GetUnitRange(&u)) continue;
            int32_t toDefender = GetHexDistance(u.x, u.y, defender.x, defender.y);
            if (!SetupCombatant(kCombatSupporter, &u, toDefender >= 2)) continue;
            Combatant& s = gCombatants[kCombatSupporter];
            if (s.numOnline == 0) continue;
            if (!ComputeCombatValues(kCombatSupporter, a, r, false, false)) continue;
            // Firing gives the gun away: it becomes spotted and its hex is marked for the opposing
            // side, 0 or 1. A forecast must skip this, because the mark is made outside the combat
            // slots.
            if (!predict) {
                ConsumeAmmo(&s.unit);
                s.unit.flags |= kUnitSpotted;
                SetHexMarkBit(u.x, u.y, 1 - u.side);
            }
            if (RollCombatDice(kCombatSupporter, a, predict)) {
                fired = true;
                // The last successful gun picks the text: one at distance 1 followed by one at
                // distance 3 gives the far line.
                lastNextToDefender = toDefender <= 1;
            }
            if (!predict) WriteBackCombatant(kCombatSupporter);
        }
    }
    if (!fired) return false;
    if (!predict && gShowLines) {
        ShowLine(3, GuiText(lastNextToDefender ? kTextArtilleryNear : kTextArtilleryFar));
        ClearLine(1);
    }
    // Losses are applied once after all guns have rolled, not gun by gun.
    ApplyCombatLosses(a, predict, false);
    if (!predict) WaitLines(1);
    return true;
}
