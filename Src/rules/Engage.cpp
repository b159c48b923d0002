// Engagement tests, line of fire, entrenchment, experience, the flags after an attack, capture of hexes and
// reaction fire.
#include "platform/ByteIO.h"
#include "engine/Log.h"
#include "engine/GameKind.h"
#include "rules/CampaignState.h"
#include "rules/CombatInternal.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/View.h"
#include "rules/Weather.h"

#include <algorithm>

using namespace combat_detail;

namespace {

// Decides who may fire at whom and handles what follows an attack or a move. CanUnitEngage is the
// central test: combat values and reaction fire both rely on it, and it calls CanFireOverHex for
// shots at two hexes. EntrenchmentCounts serves the defence sums and the rugged defence check.
// AddExperience, ApplyAfterAttackFlags and CaptureHex change units, hexes and prestige, with undo
// data kept for captures. DoReactionFire lets enemy units with the matching leader shoot at a
// moving unit.
constexpr int32_t kMaxLevel = 5;
constexpr int32_t kExperienceMax = 32767;
constexpr int32_t kPrestigeSupply = 80, kPrestigeVictory = 80, kPrestigeAirfield = 40, kPrestigeOther = 40;
// gPrestige is written back as 16 bits, so a larger total would wrap to a small one.
constexpr uint32_t kMaxPrestige = 65535;

bool IsLineBlockingTerrain(uint16_t t) {
    // Bocage stops a shot here although IsCloseTerrain does not count it for close fights.
    return t == kTerrainCity || t == kTerrainForest || t == kTerrainBocage || t == kTerrainMountain;
}

bool IsPlayerOnOtherSide(int32_t player, int32_t side) {
    return gPlayerState[player].inGame && gPlayerState[player].side != side;
}

}  // namespace

bool IsCloseTerrain(int32_t terrain) {
    return terrain == kTerrainCity || terrain == kTerrainForest || terrain == kTerrainMountain;
}

// Answers for one direction: whether u may fire at t. Return fire is asked by swapping the units
// with asAttacker false, which skips the rules on used attacks, earlier movement and line of fire.
// A supporter is tested the same way.
bool CanUnitEngage(const UnitSlot* u, const UnitSlot* t, int32_t range, bool asAttacker, bool reaction,
                   bool close) {
    if (!u || !t || !u->equip || !t->equip) return false;
    const EquipRecord* eu = u->equip;
    const EquipRecord* et = t->equip;
    int32_t cu = eu->equipClass, ct = et->equipClass;
    // 1..5
    if (u->side == t->side) return false;
    if (gSupplyRules && u->ammo == 0) return false;
    if ((u->flags & kUnitAttacked) && asAttacker) return false;
    if (reaction && asAttacker &&
        (HasLeaderAbility(t, kAbilityNoReactionTarget8) || HasLeaderAbility(t, kAbilityNoReactionTarget11)))
        return false;
    if ((cu == kClassArtillery || cu == kClassAirDefense) && (u->flags & kUnitMoveOver) && asAttacker && !reaction &&
        !HasLeaderAbility(u, kAbilityFireAfterMove))
        return false;
    // 6, 7: the weapon's reach; aircraft attack ground units only over their hex.
    if (close) range = 1;
    int32_t w = GetUnitRange(u);
    // Against ground classes an aircraft's reach is 0, so it must share the target's hex. As a
    // close fight sets the range to 1, it is refused here.
    if (IsAirClass(cu) && (ct <= kClassAirDefense || IsSameUnit(u, t))) w = 0;
    if (range > w) return false;
    // 8: direct fire over the hex in between.
    if (range == 2 && cu < kClassArtillery && asAttacker && !CanFireOverHex(u->x, u->y, t->x, t->y, u->side))
        return false;
    // 9: rain and snow ground the aircraft.
    if ((gWeather == 2 || gWeather == 3) && gWeatherRules && (IsAirClass(cu) || IsAirClass(ct)) &&
        !HasLeaderAbility(u, kAbilityAllWeather))
        return false;
    // 10: attack values kept for defence and support.
    if (asAttacker && !reaction) {
        // These flags bar a value from ordinary attacks only. The same weapon still works in
        // return fire, support and reaction fire.
        uint8_t type = et->targetType;
        if ((type == kTargetSoft && (eu->flags & kEquipSoftDefenceOnly)) ||
            (type == kTargetHard && (eu->flags & kEquipHardDefenceOnly)) ||
            (type == kTargetAir && (eu->flags & kEquipAirDefenceOnly)))
            return false;
    }
    // 11: no attack value against the target's type, unless a ground unit attacks a ship in port.
    bool targetInPort = GetHexTerrain(t->x, t->y) == kTerrainPort;
    // The port exception lets the attack go ahead with a value of 0, so ComputeCombatValues must
    // cope with an attack value of 0 afterwards.
    if (eu->attack[et->targetType & 3] == 0 && !(targetInPort && asAttacker && cu <= kClassAntitank)) return false;
    // 12: air defence attacks aircraft only.
    if (asAttacker && cu == kClassAirDefense && !reaction && !IsAirClass(ct)) return false;
    // 13: by the target's class.
    if (ct == kClassFort && et->gunRange > 1 && !asAttacker) return false;
    // Artillery and air defence draw no return or supporting fire when they attack, except in a
    // reaction.
    if ((ct == kClassArtillery || ct == kClassAirDefense) && !asAttacker && !reaction) return false;
    // A level bomber can be hit only by these three classes even in return fire. Other aircraft
    // can be fired back at by any unit with an attack value against them.
    if (IsAirClass(ct) && (asAttacker || ct == kClassLevelBomber) &&
        !(cu == kClassAirDefense || cu == kClassFighter || cu == kClassTacBomber))
        return false;
    if (ct == kClassSubmarine && !targetInPort && !(cu == kClassTacBomber || cu == kClassDestroyer)) return false;
    return true;
}

bool BlocksLineOfFire(int32_t x, int32_t y, int32_t direction, int32_t side) {
    int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
    // Where the step fails there is no hex to block the shot.
    if (!StepToNeighbourHex(static_cast<uint8_t>(direction), nx, ny)) return false;
    if (IsLineBlockingTerrain(GetHexTerrain(nx, ny))) return true;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!IsPlayerOnOtherSide(p, side)) continue;
        for (const UnitSlot& u : gUnits[p]) {
            if (u.x != nx || u.y != ny || !IsOnMap(&u)) continue;
            // Aircraft overhead do not block. The test uses the unit's current class, which may
            // differ from that of its own equipment.
            if (!IsAirClass(CurrentClass(&u))) return true;
        }
    }
    return false;
}

bool CanFireOverHex(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t side) {
    uint8_t d = GetHexDirection(x1, y1, x2, y2);
    // Taken right after GetHexDirection, which leaves the candidate sides in this global, and kept
    // in a local so that later hex calls cannot change it. A mask of 0 means d alone is the
    // direction.
    uint8_t mask = gHexSideMask;
    if (mask == 0) return !BlocksLineOfFire(x1, y1, d, side);
    // The target lies exactly between two directions: the shot passes when either hex lets it through.
    int32_t tried = 0;
    bool blocked = true;
    // At most two sides are tried, and one open side is enough. If neither is open, blocked keeps
    // its starting value.
    for (int32_t bit = 0; bit < 8 && tried < 2; ++bit) {
        if (!(mask & (1u << bit))) continue;
        ++tried;
        if (!BlocksLineOfFire(x1, y1, bit, side)) blocked = false;
    }
    return !blocked;
}

// The first unit is the entrenched one and terrain is its hex, so swapping the units asks a
// different question. Abilities of either side can cancel the entrenchment, as can an engineer as
// enemy.
bool EntrenchmentCounts(const UnitSlot* unit, const UnitSlot* enemy, int32_t terrain) {
    if (HasLeaderAbility(unit, kAbilityIgnoresOwnEntrenchment)) return false;
    if (enemy && enemy->equip && (enemy->equip->flags & kEquipEngineer)) return false;
    if (HasLeaderAbility(enemy, kAbilityFordCrosser)) return false;
    if (HasLeaderAbility(enemy, kAbilityCityFighter) && (terrain == kTerrainCity || terrain == kTerrainPort))
        return false;
    return true;
}

void AddExperience(int32_t points, UnitSlot* unit) {
    if (!unit || points <= 0) return;
    // Experience saturates instead of wrapping.
    unit->experience = static_cast<int16_t>(std::min<int32_t>(unit->experience + points, kExperienceMax));
    // One large award can give several levels. From level 0, 250 points pass 100 and 200 and stop
    // below 300, leaving level 2. Experience goes on growing after the last level.
    while (unit->experience >= (unit->level + 1) * 100 && unit->level < kMaxLevel) {
        unit->level = static_cast<uint8_t>(unit->level + 1);
        // Five marks are kept per unit, one for each level: slot 3 reaching level 2 writes entry 5
        // * 3 + 2 - 1 = 16. The campaign index is stored plus 1, so index 0 still leaves a nonzero
        // mark.
        if (gInCampaign && unit->player == 0 && !(unit->flags & kUnitAuxiliary) && unit->slot >= 0 &&
            unit->slot < kUnitsPerPlayer)
            gCampaignState.promotionMarks[5 * unit->slot + unit->level - 1] = static_cast<uint8_t>(gCampaignIx + 1);
        // Called within the loop, so each level gained brings its own chance of a leader.
        TryPromoteLeader(unit);
    }
}

void ApplyAfterAttackFlags(bool predict) {
    if (predict) return;
    UnitSlot& a = gCombatants[kCombatAttacker].unit;
    gNewEnemySeen = 0;
    // The first attack marks the extra one as used and returns with kUnitAttacked still clear. The
    // next attack finds the mark and falls through to the normal flags.
    if (HasLeaderAbility(&a, kAbilityExtraAttack) && !(a.flags & kUnitExtraAttackUsed)) {
        a.flags |= kUnitExtraAttackUsed;
        if (UnitSlot* real = RealUnit(kCombatAttacker)) SaveUndoState(real);
        return;
    }
    a.flags |= kUnitAttacked;
    a.flags &= ~kUnitMayAttack;
    // A unit that has moved and attacked is done for the turn; one that has not moved may still do
    // so.
    if (a.flags & kUnitMoveOver) {
        a.flags |= kUnitFinished;
        a.flags &= ~kUnitMayMove;
    }
}

// Returns false before touching anything if the unit cannot capture or the hex is neutral or held
// by its own side. On success the undo data, the owner, the map and the prestige are updated in
// that order.
bool CaptureHex(UnitSlot* unit) {
    if (!unit || unit->player >= kNumPlayers) return false;
    // A unit still aboard its carrier takes no ground.
    if (unit->carrierTransport != 0 && unit->equipInUse == unit->carrierTransport) return false;
    int32_t own = GetUnitClass(unit);
    if (own < kClassInfantry || own > kClassAntitank) return false;
    if (unit->x < 0 || unit->x >= kMaxMapWidth || unit->y < 0 || unit->y >= kMaxMapHeight) return false;
    ScenarioHex* hex = GetScenarioHex(unit->x, unit->y);
    // Owners are stored as player plus 1, so 0 means nobody and player 0 appears as 1.
    int32_t owner = HexOwner(hex->bits);
    if (owner == 0 || owner > kNumPlayers || gPlayerState[owner - 1].side == unit->side) return false;

    // 1: what the undo of the move puts back.
    gMoveUndo.captured = 1;
    gMoveUndo.capturedX = unit->x;
    gMoveUndo.capturedY = unit->y;
    PutU32LE(gMoveUndo.capturedHex, hex->bits);
    PutU16LE(gMoveUndo.capturedHex + 4, static_cast<uint16_t>(hex->name));

    // 2: the new owner.
    uint32_t bits = hex->bits & ~(kHexOwnerMask | kHexNationMask);
    bits |= static_cast<uint32_t>(unit->player + 1) << kHexOwnerShift;
    bits |= unit->nation & kHexNationMask;
    uint16_t terrain = GetHexTerrain(unit->x, unit->y);
    if (terrain == kTerrainPort) bits |= 1u << (kHexSupplyBit + unit->player);
    hex->bits = bits;

    // 3: the map shows the new flag.
    View().restoreAllObjectBackgrounds();
    View().drawHexOverlay(unit->x, unit->y);
    View().drawAllObjects(0, 1);

    // 4: prestige the first time the hex is ever taken.
    int32_t prestige = 0;
    // The mark stays on the hex, so taking it again later pays nothing.
    if (!(hex->bits & kHexCaptured)) {
        hex->bits |= kHexCaptured;
        if (bits & kHexSupplyBits) prestige += kPrestigeSupply;
        if (bits & kHexVictoryBits) prestige += kPrestigeVictory;
        if (terrain == kTerrainAirfield) prestige += kPrestigeAirfield;
        // The flat award is for a hex with no special value. A supply hex that is also a victory
        // hex gives 160, doubled by the leader to 320, and at 50 percent 160 again.
        if (prestige == 0) prestige = kPrestigeOther;
        if (HasLeaderAbility(unit, kAbilityDoublePrestige)) prestige *= 2;
        prestige = prestige * gPrestigePercent[unit->player] / 100;
        if (prestige < 0) prestige = 0;
        uint32_t total = std::min<uint32_t>(gPrestige[unit->player] + static_cast<uint32_t>(prestige), kMaxPrestige);
        gPrestige[unit->player] = static_cast<uint16_t>(total);
    }
    // Written on recaptures too, where it is 0, so that no amount from an earlier capture remains.
    gMoveUndo.capturePrestige = static_cast<uint16_t>(std::clamp<int32_t>(prestige, 0, 65535));
    return true;
}

// Movers of class kClassFighter or above draw no fire. Each enemy unit gets at most one shot per
// call, in order of player and slot.
void DoReactionFire(UnitSlot* mover) {
    if (!mover || !IsOnMap(mover) || CurrentClass(mover) >= kClassFighter) return;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!IsPlayerOnOtherSide(p, mover->side)) continue;
        for (int32_t s = 0; s < kUnitsPerPlayer; ++s) {
            // The moving unit may be gone after an earlier shot.
            if (!IsOnMap(mover)) return;
            UnitSlot* r = &gUnits[p][s];
            // kUnitFiredSupport is shared with support fire, so a unit that has already supported
            // does not react.
            if (!IsOnMap(r) || (r->flags & kUnitFiredSupport)) continue;
            if (!HasLeaderAbility(r, kAbilityReactionFire)) continue;
            int32_t distance = GetHexDistance(r->x, r->y, mover->x, mover->y);
            if (!CanUnitEngage(r, mover, distance, true, true, false)) continue;
            FaceUnitsToEachOther(mover, r);
            // The mover goes first although r is the shooter, matching ComputeCombatValues, where
            // the second side must be able to fire in a reaction.
            if (!AttackUnit(mover, r, 0, true, false, true, false)) continue;
            // The shooter may itself have been lost in the exchange, so it is marked only while
            // still on the map.
            if (IsOnMap(r)) r->flags |= kUnitFiredSupport;
            View().updateMapButtonsOnMap();
            // The shot may have weakened or removed units, so the active unit's reachable hexes
            // are worked out again before the redraw.
            if (UnitSlot* active = GetUnit(gActivePlayer, gActiveUnit)) ComputeMoveRange(active, 255, 255);
            View().redrawScreen(false);
        }
    }
}
