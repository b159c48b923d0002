// The computer's searches over the movement grid and its single-unit actions: which listed unit reaches a hex,
// which reachable hex is safe or nearest a goal, which enemy is worth attacking by a combat forecast, and the
// moves and attacks that follow.
#include "ai/Ai.h"

#include "ai/AiInternal.h"
#include "engine/Random.h"
#include "rules/Combat.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Supply.h"
#include "rules/Transport.h"

using namespace ai_detail;

namespace {
// Picks and carries out the actions of single units, and loops over objectives, hexes or the
// player's units to give each phase its work. A search calls ComputeMoveRange, which fills one
// shared movement grid, and reads it through Reachable, so each result holds only until the next
// unit's range is computed. Searches may switch equipment or even shift a unit's coordinates for a
// while, and must undo that before the real move or attack. Attacks are chosen by running
// AttackUnit as a forecast, grading both sides and looking the grades up in kAiAcceptTable.
// Actions draw on the common budget that ends the phases.
constexpr uint8_t S = kAiLayerSurface, A = kAiLayerAir, N = kAiLayerNone;
} // namespace

// By class 0..21: none, infantry, tank, recon, antitank, flak, fort, truck, artillery, air defence, fighter, tactical
// bomber, level bomber, air transport, submarine, destroyer, battleship, carrier, sea transport, battle cruiser,
// cruiser, light cruiser.
const uint8_t kAiTargetLayer[kAiNumClasses] = {N, S, S, S, S, S, S, N, S, A, A, S, S, N, S, S, S, S, N, S, S, S};
// PhaseAttack sweeps groups 0 to 4 in that order, so a class with 5 gets no turn there.
const uint8_t kAiAttackGroup[kAiNumClasses] = {5, 4, 3, 4, 3, 4, 2, 5, 1, 0, 1, 2, 2, 5, 3, 3, 2, 5, 5, 2, 2, 2};
const uint8_t kAiAcceptTable[7][5] = {
    {2, 2, 2, 2, 2}, {3, 3, 2, 3, 3}, {4, 3, 3, 4, 3}, {5, 5, 2, 3, 6},
    {4, 5, 3, 4, 6}, {6, 6, 3, 4, 6}, {6, 6, 4, 4, 6},
};

namespace {
// Stands in both coordinates when a search finds nothing; callers need to test x alone.
constexpr int32_t kNoHex = 65535;
// Half the width of the box searched, so 6 spans 13 by 13 hexes and 2 spans 5 by 5.
constexpr int32_t kWideThreat = 6, kCloseThreat = 2;

bool Reachable(int32_t layer, int32_t x, int32_t y) {
    // 255 marks a hex out of reach, while 0 is a hex reached with the last point.
    return GetMovePointsLeftAt(layer, x, y) != 255;
}

int32_t CurrentSlot(const UnitSlot* u) {
    return GetUnitEquipmentSlot(u);
}

// The unit's equipment slot and movement points as they were before a search switched it around.
QuietSwitch Remember(const UnitSlot* u) {
    return QuietSwitch{CurrentSlot(u), u->movePoints};
}

bool OnOwnEquipment(const UnitSlot* u) {
    return CurrentSlot(u) == kSlotOwn;
}

uint8_t TerrainBase(int32_t x, int32_t y) {
    uint16_t t = GetHexTerrain(x, y);
    // Terrain numbers from 18 up have no table entry and count as no cover.
    return t < 18 ? kTerrainEntrenchment[t] : 0;
}

// The neighbour of the goal (not the unit's own hex) reachable in the layer, free of threats when asked, whose
// terrain digs in best and better than e; false when none does.
bool FindDugInNeighbour(const UnitSlot* u, int32_t gx, int32_t gy, int32_t layer, bool checkThreat, int32_t e,
                        int32_t& x, int32_t& y) {
    // Starting from e means a neighbour must beat what the unit has already. With e 1 and
    // neighbours worth 1, 2 and 2, the first 2 wins, because later ties do not replace it.
    int32_t best = e;
    bool found = false;
    for (uint8_t d : kHexSides) {
        // StepToNeighbourHex changes the coordinates it is given, so each side starts from a new
        // copy of the goal.
        int16_t nx = static_cast<int16_t>(gx), ny = static_cast<int16_t>(gy);
        if (!StepToNeighbourHex(d, nx, ny) || (nx == u->x && ny == u->y)) continue;
        if (!Reachable(layer, nx, ny) || (checkThreat && IsThreatNear(nx, ny, u->side, true))) continue;
        int32_t base = TerrainBase(nx, ny);
        if (base > best) {
            best = base;
            x = nx;
            y = ny;
            found = true;
        }
    }
    return found;
}

// An attack chosen by the target search, then what the survivor does next.
void AttackChosenTarget(UnitSlot* u, UnitSlot* target, int32_t mode) {
    if (target) {
        // The search looked at the unit on its own equipment, so it must fight on it too.
        SwitchForAction(u, kSlotOwn);
        AttackTarget(u, target);
        SpendBudget();
        if (!IsOnMap(u)) return;
        // After the attack, strength 6 or less withdraws, while 7 or more goes on toward the goal.
        if (u->strength < 7)
            RelocateToSafeHex(u);
        else
            AdvanceTowardGoal(u);
        return;
    }
    // Nothing in range was worth attacking, so the unit may move up to a target first. After that
    // attack it neither withdraws nor advances.
    target = MoveToAttack(u, mode);
    if (target && IsOnMap(u) && !HasAttacked(u)) {
        SwitchForAction(u, kSlotOwn);
        AttackTarget(u, target);
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Rating an attack

AiGrades GradeAttack(const AiForecast& f, bool stay, bool onVictoryHex) {
    // A high attacker grade is good for the attacker, and a low defender grade is bad for the
    // defender: 1 is a unit destroyed, 6 an attacker without loss, 7 a defender without loss.
    int32_t a = f.attackerLoss, b = f.defenderLoss, sa = f.attackerLeft, sb = f.defenderLeft;
    int32_t va = f.attackerValue, vb = f.defenderValue;
    // Losses weighed by the units' values.
    bool attackerLosesMore = (b + 1) * vb < (a - 1) * va && b + 2 < a;
    // With both values 10, losses of 1 against 5 give 2 * 10 < 4 * 10, so the defender loses more.
    // Losses of 3 against 4 give 40 < 30, which fails, and the fight counts as even.
    bool defenderLosesMore = (a + 1) * va < (b - 1) * vb;
    auto attackerGrade = [&] {
        if (sa == 0) return 1;
        if (sa == 1 && a > 0) return 2;
        if (a == 0) return 6;
        if (b == 0 || attackerLosesMore) return 3;
        return defenderLosesMore ? 5 : 4;
    };
    auto defenderGrade = [&] {
        if (sb == 0) return 1;
        if (sb == 1 && b > 0) return 2;
        // An unharmed target gets 6 instead of 7 if it is entrenched and a rugged defence was
        // possible. That matters because AcceptAttack refuses 7 outright but looks 6 up in its
        // table.
        if (b == 0) return f.ruggedPossible && f.targetEntrenchment > 0 ? 6 : 7;
        if (a == 0) return 3;
        if (attackerLosesMore) return 5;
        return defenderLosesMore ? 3 : 4;
    };
    AiGrades g{attackerGrade(), defenderGrade()};
    // A unit that need not hold its place gets one grade more, so it passes limits that a holder
    // fails.
    if (!stay) ++g.attacker;
    // Standing on a victory hex costs up to two grades: 5 becomes 3, while 1 becomes 0 and stops
    // there.
    if (onVictoryHex) {
        --g.attacker;
        if (g.attacker > 0) --g.attacker;
    }
    // Artillery is a preferred target. A defender grade of 3 becomes 2, which lets mode 4 accept
    // it as well.
    if (f.targetIsArtillery && g.defender > 0) --g.defender;
    return g;
}

bool AcceptAttack(const AiGrades& g, int32_t mode) {
    // The table has rows for defender grades 0 to 6 only, so 7 must be refused before the lookup.
    if (mode < 0 || mode > 4 || g.defender < 0 || g.defender >= 7) return false;
    if (g.defender >= 3 && mode == 4) return false;
    // Example: defender grade 2 in mode 1 needs an attacker grade of at least 3, but in mode 0 it
    // needs 4.
    return g.attacker >= kAiAcceptTable[g.defender][mode];
}

bool RateAttack(AiAttackContext& c) {
    // These grades stay in the context when the test ends early; a defender grade of 7 is one that
    // AcceptAttack refuses.
    c.grades = AiGrades{6, 7};
    if (!c.unit || !c.target || !CanUnitEngage(c.unit, c.target, c.distance, true, false, false)) return false;
    // The losses are worked out against these strengths, so they are read before the forecast
    // runs.
    int32_t before = c.unit->strength, targetBefore = c.target->strength;
    // The same operation as the real attack in AttackTarget, but with the fifth argument true,
    // which makes it a forecast. The outcome is read from gCombatants and has to be taken out
    // before another AttackUnit call.
    if (!AttackUnit(c.unit, c.target, c.distance, false, true, false, false)) return false;
    const Combatant& A = gCombatants[kCombatAttacker];
    const Combatant& D = gCombatants[kCombatDefender];
    AiForecast f{};
    f.attackerLeft = A.unit.strength;
    f.defenderLeft = D.unit.strength;
    // A unit going from 10 to 7 loses 3; a strength that did not fall counts as 0, not as a
    // negative loss.
    f.attackerLoss = before > f.attackerLeft ? before - f.attackerLeft : 0;
    f.defenderLoss = targetBefore > f.defenderLeft ? targetBefore - f.defenderLeft : 0;
    f.attackerValue = A.value;
    f.defenderValue = D.value;
    f.ruggedPossible = gRuggedDefencePossible != 0;
    f.targetEntrenchment = c.target->entrenchLevel;
    // Goes by the target's own equipment, so artillery on its transport is still artillery.
    f.targetIsArtillery = OwnClass(c.target) == kClassArtillery;
    c.grades = GradeAttack(f, c.stay, c.onVictoryHex);
    return AcceptAttack(c.grades, c.mode);
}

// ---------------------------------------------------------------------------------------------------------------
// Single-unit operations

void SwitchEquipmentIfPossible(UnitSlot* unit, int32_t slot, bool send) {
    // Does nothing, without telling the caller, when the slot cannot be used; the searches
    // therefore read the slot again afterwards.
    if (!unit || IsEmbarked(unit) || !CanUseEquipmentSlot(unit, slot)) return;
    SetUnitEquipmentSlot(unit, slot, send ? 1 : 0);
}

bool MoveUnitToHex(UnitSlot* unit, int32_t x, int32_t y) {
    // False for a unit already on the hex, so callers that care about arrival compare the
    // coordinates themselves.
    if (!IsOnMap(unit) || (unit->x == x && unit->y == y)) return false;
    SelectUnit(unit);
    // Done before the range is computed, since the range depends on the equipment in use.
    if (IsMounted(unit)) SwitchForAction(unit, kSlotOwn);
    ComputeMoveRange(unit, 255, 255);
    // As a click does: a hex reached only on the other equipment is reached after changing to it.
    int32_t slot = kSlotOwn;
    if (HexesConnected(unit, x, y, slot)) SwitchForAction(unit, slot);
    bool moved = MoveUnitComplete(unit, x, y, false);
    if (moved) SpendBudget();
    return moved;
}

uint8_t PickUnitForHex(UnitSlot* const* units, int32_t count, const uint8_t* table, const UnitSlot* skipUnit, int32_t x,
                       int32_t y) {
    uint8_t best = kAiNoUnit;
    int32_t bestPref = 0;
    // The skipped unit, usually the one holding the hex, is handed to ComputeMoveRange; 255 and
    // 255 stand for no such unit.
    int32_t skipPlayer = skipUnit ? skipUnit->player : 255, skipSlot = skipUnit ? skipUnit->slot : 255;
    for (int32_t i = 0; i < count && i < kAiObjectiveUnits; ++i) {
        UnitSlot* u = units[i];
        if (!IsOnMap(u) || u == skipUnit) continue;
        int32_t pref = table ? table[OwnClass(u)] : 1;
        // Tested before the costly range search. The comparison is strict, so the earlier of two
        // equal units wins and a preference of 0 is never chosen. Without a table all units rate
        // 1, and the first that reaches the hex is taken.
        if (pref <= bestPref) continue;
        ComputeMoveRange(u, skipPlayer, skipSlot);
        // A unit with organic transport is tested in layer 1 only, any other in layer 0.
        if (!Reachable(u->organicTransport != 0 ? 1 : 0, x, y)) continue;
        best = static_cast<uint8_t>(i);
        bestPref = pref;
    }
    return best;
}

// The wide test asks whether a spotted enemy sees the hex, the close one whether any spotted enemy
// stands in the small box. Neither contains the other: an enemy 2 hexes off with spotting range 1
// fails the wide test but counts in the close one.
bool IsThreatNear(int32_t x, int32_t y, int32_t side, bool wide) {
    int32_t h = wide ? kWideThreat : kCloseThreat;
    Box b = ClampedBox(x, y, h, h);
    for (int32_t bx = b.x0; bx <= b.x1; ++bx)
        for (int32_t by = b.y0; by <= b.y1; ++by)
            for (bool air : {false, true}) {
                const UnitSlot* t = GridOccupant(bx, by, air);
                // Unspotted enemies are passed over, so the computer does not act on units it has
                // not found.
                if (!t || t->side == side || !(t->flags & kUnitSpotted)) continue;
                if (wide && (!t->equip || ApproxDistance(bx, by, x, y) > t->equip->spotRange)) continue;
                return true;
            }
    return false;
}

bool IsReachableAndSafe(int32_t x, int32_t y, int32_t side, bool checkThreat) {
    // Reads layer 0 of the grid, so the caller must have computed the range of the unit in
    // question just before.
    return Reachable(0, x, y) && (!checkThreat || !IsThreatNear(x, y, side, true));
}

void FindSafeHex(UnitSlot* unit, int32_t& x, int32_t& y, bool wide) {
    x = y = kNoHex;
    if (!IsOnMap(unit)) return;
    ComputeMoveRange(unit, 255, 255);
    int32_t points = unit->movePoints; // the box spans the points left, whatever leaders add or fuel takes
    Box b = ClampedBox(unit->x, unit->y, points, points);
    // The first hex that passes is taken, so the scan order decides where the unit goes. Rolls 1
    // and 2 start at the low corner, 3 and 4 at the high one; odd rolls go column by column, even
    // rolls row by row.
    int32_t order = RollDice(1, 4, __LINE__, __FILE__);
    int32_t layer = GetUnitMoveLayer(unit);
    auto test = [&](int32_t hx, int32_t hy) {
        // The unit's own hex lies in the box too and may be the answer.
        if (!Reachable(layer, hx, hy) || IsThreatNear(hx, hy, unit->side, wide)) return false;
        x = hx;
        y = hy;
        return true;
    };
    switch (order) {
    case 1:
        for (int32_t cx = b.x0; cx <= b.x1; ++cx)
            for (int32_t cy = b.y0; cy <= b.y1; ++cy)
                if (test(cx, cy)) return;
        break;
    case 2:
        for (int32_t cy = b.y0; cy <= b.y1; ++cy)
            for (int32_t cx = b.x0; cx <= b.x1; ++cx)
                if (test(cx, cy)) return;
        break;
    case 3:
        for (int32_t cx = b.x1; cx >= b.x0; --cx)
            for (int32_t cy = b.y1; cy >= b.y0; --cy)
                if (test(cx, cy)) return;
        break;
    default:
        for (int32_t cy = b.y1; cy >= b.y0; --cy)
            for (int32_t cx = b.x1; cx >= b.x0; --cx)
                if (test(cx, cy)) return;
        break;
    }
}

bool RelocateToSafeHex(UnitSlot* unit) {
    if (!IsOnMap(unit)) return false;
    QuietSwitch original = Remember(unit);
    int32_t x = kNoHex, y = kNoHex, slot = CurrentSlot(unit);
    if (!HasAttacked(unit) && !IsEmbarked(unit) && unit->organicTransport != 0) {
        // The transport is tried first, with the wide threat test; a unit already mounted simply
        // stays so.
        if (OnOwnEquipment(unit)) SwitchQuietly(unit, kSlotOrganic);
        FindSafeHex(unit, x, y, true);
        slot = CurrentSlot(unit);
        if (x == kNoHex) {
            // With no such hex by transport, the unit tries on its own equipment and settles for
            // the weaker close test.
            SwitchQuietly(unit, kSlotOwn);
            FindSafeHex(unit, x, y, false);
            slot = CurrentSlot(unit);
        }
    } else {
        FindSafeHex(unit, x, y, false);
    }
    // The unit must be back as it was before it acts, because AttackThenMove makes the real switch
    // to the remembered slot through the normal operation.
    RestoreQuietly(unit, original);
    if (x == kNoHex) return false;
    return AttackThenMove(unit, x, y, slot);
}

void FindHexTowardGoal(UnitSlot* unit, int32_t gx, int32_t gy, int32_t& x, int32_t& y, bool checkThreat) {
    x = y = kNoHex;
    if (!IsOnMap(unit)) return;
    // Starting from the present distance means the unit never steps back or sideways: from 8 hexes
    // away, a hex also at 8 is ignored.
    int32_t best = ApproxDistance(unit->x, unit->y, gx, gy);
    ComputeMoveRange(unit, 255, 255);
    int32_t points = unit->movePoints; // the box spans the points left, whatever leaders add or fuel takes
    Box b = ClampedBox(unit->x, unit->y, points, points);
    int32_t ux = unit->x, uy = unit->y;
    // The part of the box that faces the goal, scanned from its far side toward the unit.
    int32_t cFrom = b.x0, cTo = b.x1, rFrom = b.y0, rTo = b.y1;
    // For a goal to the north-east, columns run from b.x1 down to ux and rows from b.y0 down to
    // uy, so the quarter on that side is scanned from its outer corner.
    switch (GetHexDirection(ux, uy, gx, gy)) {
    case kDirNorth:
        rTo = uy;
        break;
    case kDirNorthEast:
        cFrom = b.x1, cTo = ux, rTo = uy;
        break;
    case kDirEast:
        cFrom = b.x1, cTo = ux;
        break;
    case kDirSouthEast:
        cFrom = b.x1, cTo = ux, rFrom = b.y1, rTo = uy;
        break;
    case kDirSouth:
        rFrom = b.y1, rTo = uy;
        break;
    case kDirSouthWest:
        cTo = ux, rFrom = b.y1, rTo = uy;
        break;
    case kDirWest:
        cTo = ux;
        break;
    // North-west is what remains: low columns and low rows.
    default:
        cTo = ux, rTo = uy;
        break;
    }
    // The loops stop one step past the end, so both ends are visited: from 6 to 4 the step is -1
    // and the columns are 6, 5, 4.
    int32_t cStep = cFrom <= cTo ? 1 : -1, rStep = rFrom <= rTo ? 1 : -1;
    // The search uses the layer of the equipment the unit would move on.
    int32_t layer = GetUnitMoveLayer(unit);
    for (int32_t cx = cFrom; cx != cTo + cStep; cx += cStep)
        for (int32_t cy = rFrom; cy != rTo + rStep; cy += rStep) {
            int32_t d = ApproxDistance(cx, cy, gx, gy);
            // The cheap tests come first, and the threat scan runs just for hexes that would
            // improve the result. Of two equally near hexes the first one scanned stays.
            if (d >= best || !Reachable(layer, cx, cy)) continue;
            if (checkThreat && IsThreatNear(cx, cy, unit->side, true)) continue;
            x = cx;
            y = cy;
            best = d;
        }
}

bool AdvanceTowardGoal(UnitSlot* unit, bool anyAssignment) {
    if (!IsOnMap(unit)) return false;
    uint8_t a = GetAiAssignment(unit);
    // Refit and supply units, 5 and 6, lie outside this range and move only when the caller passes
    // anyAssignment.
    if (!anyAssignment && (a < kAiObjective || a > kAiTarget)) return false;
    int32_t gx = GetAiGoalX(unit), gy = GetAiGoalY(unit);
    if (unit->x == gx && unit->y == gy) return false;
    QuietSwitch original = Remember(unit);
    int32_t x = kNoHex, y = kNoHex, slot = CurrentSlot(unit);
    if (!HasAttacked(unit) && !IsEmbarked(unit) && unit->organicTransport != 0) {
        if (OnOwnEquipment(unit)) SwitchQuietly(unit, kSlotOrganic);
        // Riding ahead must avoid hexes that a spotted enemy sees; the second try on the unit's
        // own equipment drops that condition.
        FindHexTowardGoal(unit, gx, gy, x, y, true);
        slot = CurrentSlot(unit);
        if (x == kNoHex) {
            SwitchQuietly(unit, kSlotOwn);
            FindHexTowardGoal(unit, gx, gy, x, y, false);
            slot = CurrentSlot(unit);
        }
    } else {
        FindHexTowardGoal(unit, gx, gy, x, y, false);
    }
    RestoreQuietly(unit, original);
    if (x == kNoHex) return false;
    return AttackThenMove(unit, x, y, slot);
}

bool MoveToGoalOrBeside(UnitSlot* unit) {
    if (!IsOnMap(unit)) return false;
    int32_t gx = GetAiGoalX(unit), gy = GetAiGoalY(unit);
    // Entrenchment counts only on the goal or next to it. Farther away it is taken as 0, so any
    // neighbour of the goal with some cover is worth moving to.
    int32_t e = GetHexDistance(unit->x, unit->y, gx, gy) <= 1 ? unit->entrenchLevel : 0;
    QuietSwitch original = Remember(unit);
    if (IsMounted(unit) && !HasAttacked(unit)) SwitchQuietly(unit, kSlotOwn);
    bool found = false;
    int32_t x = kNoHex, y = kNoHex, slot = CurrentSlot(unit);
    // A goal off the map skips both searches and ends in false.
    bool onGround = gx >= 0 && gy >= 0 && gx < MapWidth() && gy < MapHeight();
    // First search: own equipment, layer 0, with no regard to threats. The goal itself comes
    // before any neighbour, and from entrenchment 4 up a neighbour is no longer considered.
    if (onGround && OnOwnEquipment(unit)) {
        ComputeMoveRange(unit, 255, 255);
        if (Reachable(0, gx, gy)) {
            x = gx;
            y = gy;
            found = true;
        } else if (e < 4) {
            found = FindDugInNeighbour(unit, gx, gy, 0, false, e, x, y);
        }
        slot = kSlotOwn;
    }
    // Second search: by transport in layer 1, for a unit that is on it or may still mount. Here
    // the goal and its neighbours must also be free of threats.
    if (onGround && !found && (!OnOwnEquipment(unit) || (unit->organicTransport != 0 && !HasAttacked(unit)))) {
        if (OnOwnEquipment(unit)) SwitchQuietly(unit, kSlotOrganic);
        ComputeMoveRange(unit, 255, 255);
        if (Reachable(1, gx, gy) && !IsThreatNear(gx, gy, unit->side, true)) {
            x = gx;
            y = gy;
            found = true;
        } else if (e < 4) {
            found = FindDugInNeighbour(unit, gx, gy, 1, true, e, x, y);
        }
        slot = CurrentSlot(unit);
    }
    RestoreQuietly(unit, original);
    // PhaseAdvance and HandOn take this as the sign to try AdvanceTowardGoal instead.
    if (!found) return false;
    return AttackThenMove(unit, x, y, slot);
}

bool IsAtGoal(const UnitSlot* unit) {
    uint8_t a = GetAiAssignment(unit);
    // Assignments 1 to 3 hold their goal; a unit sent to a target hex, 4, does not count as
    // holding it.
    return unit && a >= 1 && a <= 3 && unit->x == GetAiGoalX(unit) && unit->y == GetAiGoalY(unit);
}

bool AttackFromHere(UnitSlot* unit) {
    int32_t attackerGrade, defenderGrade;
    UnitSlot* target = ChooseTarget(unit, false, 0, attackerGrade, defenderGrade);
    if (!target || IsEmbarked(unit)) return false;
    int32_t slot = CurrentSlot(unit);
    SwitchForAction(unit, kSlotOwn);
    bool attacked = AttackTarget(unit, target);
    // Puts a survivor back on the equipment it had, so the caller can go on with its move. The
    // budget is charged by the caller.
    if (IsOnMap(unit)) SwitchForAction(unit, slot);
    return attacked;
}

UnitSlot* ChooseTarget(UnitSlot* unit, bool stay, int32_t mode, int32_t& attackerGrade, int32_t& defenderGrade) {
    // With no target the grades stay 0 and 7, the worst an attack could have.
    attackerGrade = 0;
    defenderGrade = 7;
    if (!IsOnMap(unit) || IsEmbarked(unit)) return nullptr;
    // A mounted unit that can no longer move cannot get off to fight.
    if (IsMounted(unit) && ((unit->flags & kUnitMoveOver) || !(unit->flags & kUnitMayMove))) return nullptr;
    QuietSwitch original = SwitchQuietly(unit, kSlotOwn);
    int32_t cls = CurrentClass(unit);
    uint8_t layer = kAiTargetLayer[cls];
    UnitSlot* best = nullptr;
    if (layer != kAiLayerNone) {
        // Bombers attack only what lies on their own hex, whatever their range.
        int32_t r = cls == kClassTacBomber || cls == kClassLevelBomber ? 0 : GetUnitRange(unit);
        // The box is only a rough cut; the exact hex distance is compared with the range inside
        // the loop.
        Box b = ClampedBox(unit->x, unit->y, r, r + 1);
        bool countsVictory = cls <= kClassLevelBomber && cls != kClassArtillery && cls != kClassAirDefense;
        bool onVictoryHex = countsVictory && HasVictoryBit(unit->x, unit->y);
        // These starting grades are a floor on top of the accept table. Attacker grade 4 with
        // defender grade 5 qualifies because 5 is below 7, while attacker grade 3 is turned down
        // in all modes but 4.
        int32_t bestAttacker = mode == 4 ? 3 : 4, bestDefender = 7;
        for (int32_t x = b.x0; x <= b.x1; ++x)
            for (int32_t y = b.y0; y <= b.y1; ++y) {
                bool air = layer == kAiLayerAir;
                // On its own hex a fighter would find itself in the air layer, so it looks for a
                // surface target there.
                if (cls == kClassFighter && x == unit->x && y == unit->y) air = false;
                UnitSlot* t = GridOccupant(x, y, air);
                if (!t || PlayerSide(t->player) == unit->side) continue;
                // The spotted flag matters only under fog of war; without it every enemy in range
                // is considered.
                if (gFogOfWar && !(t->flags & kUnitSpotted)) continue;
                int32_t distance = GetHexDistance(unit->x, unit->y, x, y);
                if (distance > r) continue;
                AiAttackContext c{unit, t, distance, stay, mode, onVictoryHex, {}};
                if (!RateAttack(c)) continue;
                // The attacker's grade decides first and the lower defender grade breaks a tie: 5
                // with 4 loses to 5 with 2, and both lose to 6 with 3.
                if (c.grades.attacker > bestAttacker ||
                    (c.grades.attacker == bestAttacker && c.grades.defender < bestDefender)) {
                    best = t;
                    bestAttacker = c.grades.attacker;
                    bestDefender = c.grades.defender;
                }
            }
        if (best) {
            attackerGrade = bestAttacker;
            defenderGrade = bestDefender;
        }
    }
    RestoreQuietly(unit, original);
    return best;
}

UnitSlot* MoveToAttack(UnitSlot* unit, int32_t mode) {
    if (!IsOnMap(unit) || IsEmbarked(unit) || (unit->flags & kUnitMoveOver) || !(unit->flags & kUnitMayMove) ||
        IsAtGoal(unit))
        return nullptr;
    int32_t k = OwnClass(unit);
    // These classes fire from where they stand and are not moved up to a target.
    if (k == kClassFlak || k == kClassFort || k == kClassArtillery || k == kClassAirDefense) return nullptr;
    QuietSwitch original = SwitchQuietly(unit, kSlotOwn);
    ComputeMoveRange(unit, 255, 255);
    int32_t points = unit->movePoints; // the box spans the points left, whatever leaders add or fuel takes
    Box b = ClampedBox(unit->x, unit->y, points, points);
    int16_t ox = unit->x, oy = unit->y;
    bool found = false;
    int32_t hx = 0, hy = 0, bestAttacker = 0, bestDefender = 0;
    UnitSlot* target = nullptr;
    for (int32_t x = b.x0; x <= b.x1; ++x)
        for (int32_t y = b.y0; y <= b.y1; ++y) {
            if (!Reachable(0, x, y)) continue;
            // The unit is put on each reachable hex in its coordinates alone, so that ChooseTarget
            // measures from there. The movement grid still shows it in its old place and must stay
            // as computed until the loops end.
            unit->x = static_cast<int16_t>(x);
            unit->y = static_cast<int16_t>(y);
            int32_t ag, dg;
            // Passing stay as true leaves out the extra attacker grade, so moving up for an attack
            // takes better odds than attacking from the spot with the same mode.
            UnitSlot* t = ChooseTarget(unit, true, mode, ag, dg);
            if (!t) continue;
            if (!found || ag > bestAttacker || (ag == bestAttacker && dg < bestDefender)) {
                found = true;
                hx = x;
                hy = y;
                bestAttacker = ag;
                bestDefender = dg;
                target = t;
            }
        }
    // Has to come before MoveUnitToHex, which starts from these coordinates.
    unit->x = ox;
    unit->y = oy;
    RestoreQuietly(unit, original);
    if (!found) return nullptr;
    MoveUnitToHex(unit, hx, hy);
    // Charged on top of what MoveUnitToHex takes for a completed move; AttackChosenTarget charges
    // nothing more for the attack that follows.
    SpendBudget();
    if (!IsOnMap(unit)) return nullptr;
    // The move ended on another hex, so the chosen target may be out of range and the choice is
    // made again from here.
    if (unit->x != hx || unit->y != hy) {
        int32_t ag, dg;
        return ChooseTarget(unit, true, mode, ag, dg);
    }
    return IsOnMap(target) ? target : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Phases

namespace {
void HandOn(UnitSlot* u, int32_t player) {
    if (!IsAirUnit(u)) {
        // A ground unit leaves only if its hex is not rated 3.
        if (RateHex(u->x, u->y, player, true) != 3) RelocateToSafeHex(u);
        return;
    }
    // An air unit heads for the airfield stored as its goal. anyAssignment is needed because refit
    // and supply units are otherwise refused.
    if (!MoveToGoalOrBeside(u)) AdvanceTowardGoal(u, true);
}

// A unit that overran its target is fresh for the later phases: it may move on with the points it has left and
// attack again. Its flag 0x8000 stays and it may attack only with ammunition, as the completion of the attack on
// every machine leaves it: clearing the flag here alone would give it a new range the peers never give it.
void MakeOverrunnerFresh(UnitSlot* u) {
    if (!IsOnMap(u) || !(u->flags & kUnitMoveState)) return;
    // Without points the unit cannot move again, but with the attack flag cleared below it can
    // still be picked for another attack.
    if (u->movePoints == 0) {
        u->flags |= kUnitMoveOver;
        u->flags &= ~kUnitMayMove;
    } else {
        u->flags &= ~kUnitMoveOver;
        u->flags |= kUnitMayMove;
    }
    u->flags &= ~(kUnitFinished | kUnitAttacked);
    if (u->ammo > 0 || !gSupplyRules)
        u->flags |= kUnitMayAttack;
    else
        u->flags &= ~kUnitMayAttack;
}

int32_t Listed(const AiObjective& o) {
    // The count may pass the number of places in the list: 7 assigned still means 5 units to look
    // at.
    return o.assigned < kAiObjectiveUnits ? o.assigned : kAiObjectiveUnits;
}

// The listed unit that reaches the empty objective best moves onto it.
void FillObjective(const AiObjective& o) {
    uint8_t k = PickUnitForHex(o.units, Listed(o), o.table, nullptr, o.x, o.y);
    if (k != kAiNoUnit) MoveUnitToHex(o.units[k], o.x, o.y);
}

UnitSlot* ActingHolder(const AiObjective& o, int32_t player, bool& otherHolder) {
    otherHolder = false;
    UnitSlot* holder = GridOccupant(o.x, o.y, false);
    if (!holder) return nullptr;
    // A surface unit that is not the player's, or that cannot act or move, blocks the objective
    // and the caller skips it. A null result with the flag clear means the hex is empty.
    if (holder->player != player || !CanAct(holder) || !CanMoveAtAll(holder)) otherHolder = true;
    return holder;
}
} // namespace

void PhaseGarrisonObjectives(int32_t player) {
    for (int32_t i = 0; i < gAiObjectiveCount && BudgetLeft(); ++i) {
        const AiObjective& o = gAiObjectives[i];
        AiGarrison g = RateGarrison(i);
        // Skipped when the garrison cannot be improved or there is no other listed unit to send.
        if (!g.better || g.best >= kAiObjectiveUnits) continue;
        bool other;
        UnitSlot* holder = ActingHolder(o, player, other);
        if (other) continue;
        bool empty = holder == nullptr;
        if (holder && GetAiAssignment(holder) == kAiRefit) {
            // A holder in need of refit is reinforced on the spot if possible. Otherwise it gives
            // way, but only when a listed unit can reach the hex, and with two actions left for
            // the two moves.
            if (CanReinforce(holder)) {
                SelectUnit(holder);
                ReinforceUnit(holder, 0);
                SpendBudget();
            } else if (gAiBudget > 1 && PickUnitForHex(o.units, Listed(o), o.table, holder, o.x, o.y) != kAiNoUnit &&
                       RelocateToSafeHex(holder)) {
                empty = true;
            }
        }
        // The replacement is picked anew, since ranges may have changed once the holder left.
        if (empty) FillObjective(o);
        if (IsDecided()) return;
    }
}

void PhaseImproveGarrisons(int32_t player) {
    for (int32_t i = 0; i < gAiObjectiveCount && BudgetLeft(); ++i) {
        const AiObjective& o = gAiObjectives[i];
        AiGarrison g = RateGarrison(i);
        if (!g.better || g.best >= kAiObjectiveUnits) continue;
        bool other;
        UnitSlot* holder = ActingHolder(o, player, other);
        if (other) continue;
        bool empty = holder == nullptr;
        if (holder && gAiBudget > 1) {
            uint8_t k = PickUnitForHex(o.units, Listed(o), o.table, holder, o.x, o.y);
            // The newcomer must rate strictly higher in the objective's table than the holder; an
            // equal unit is not worth two moves.
            if (k != kAiNoUnit && o.table[OwnClass(o.units[k])] > o.table[OwnClass(holder)] &&
                RelocateToSafeHex(holder))
                empty = true;
        }
        if (empty) FillObjective(o);
        if (IsDecided()) return;
    }
}

void PhaseSeizeHexes(int32_t player, int32_t kind) {
    if (player < 0 || player >= kNumPlayers) return;
    for (int32_t x = 0; x < MapWidth(); ++x)
        for (int32_t y = 0; y < MapHeight(); ++y) {
            if (!BudgetLeft()) return;
            if (GridOccupant(x, y, false) || RateHex(x, y, player, false) != kind) continue;
            // Units more than 5 columns or rows away are dropped before the costly range search.
            Box b = ClampedBox(x, y, 5, 5);
            for (UnitSlot& u : gUnits[player]) {
                if (!BudgetLeft()) return;
                int32_t k = OwnClass(&u);
                if (!IsOnMap(&u) || IsEmbarked(&u) || IsFinished(&u) || k < kClassInfantry || k > kClassAntitank)
                    continue;
                if (u.x < b.x0 || u.x > b.x1 || u.y < b.y0 || u.y > b.y1) continue;
                // Reach is tested on the unit's own equipment, so a hex reachable only by
                // transport is not tried.
                QuietSwitch original = SwitchQuietly(&u, kSlotOwn);
                ComputeMoveRange(&u, 255, 255);
                bool reach = Reachable(0, x, y);
                RestoreQuietly(&u, original);
                if (!reach) continue;
                MoveUnitToHex(&u, x, y);
                // Once a unit has arrived the hex is settled; if the move stopped short, the next
                // unit in the roster tries.
                if (IsOnMap(&u) && u.x == x && u.y == y) break;
            }
            if (IsDecided()) return;
        }
}

namespace {
// The units of one assignment are served where they stand when they can be, and handed on otherwise; with
// skipSafe, a unit already on a safe hex is left where it is.
void ServeAssignedUnits(int32_t player, uint8_t assignment, bool skipSafe, bool (*can)(const UnitSlot*),
                        void (*serve)(UnitSlot*)) {
    if (player < 0 || player >= kNumPlayers) return;
    for (UnitSlot& u : gUnits[player]) {
        if (!BudgetLeft()) return;
        // The assignment marks made during planning decide who is served, so this runs on the plan
        // of the same turn.
        if (!IsOnMap(&u) || IsFinished(&u) || GetAiAssignment(&u) != assignment) continue;
        if (skipSafe && RateHex(u.x, u.y, player, true) == 3) continue;
        // Standing where the service is possible costs one action; handing on charges through the
        // moves it makes.
        if (can(&u)) {
            SelectUnit(&u);
            serve(&u);
            SpendBudget();
        } else {
            HandOn(&u, player);
        }
    }
}
}  // namespace

void PhaseRefit(int32_t player) {
    ServeAssignedUnits(player, kAiRefit, false, CanReinforce, [](UnitSlot* u) { ReinforceUnit(u, 0); });
}

void PhaseResupply(int32_t player) {
    ServeAssignedUnits(player, kAiSupply, true, CanResupply, [](UnitSlot* u) { ResupplyUnit(u, 0); });
}

void PhaseAttackInPlace(int32_t player) {
    if (player < 0 || player >= kNumPlayers) return;
    for (UnitSlot& u : gUnits[player]) {
        if (!BudgetLeft()) return;
        if (!IsOnMap(&u) || IsFinished(&u) || HasAttacked(&u)) continue;
        int32_t ag, dg;
        // Mode 4 takes only defender grades up to 2, so these first attacks go for targets that
        // are destroyed or nearly so, or for artillery one grade above that.
        AttackChosenTarget(&u, ChooseTarget(&u, false, 4, ag, dg), 4);
        MakeOverrunnerFresh(&u);
    }
}

void PhaseHoldObjectives(int32_t player) {
    if (player < 0 || player >= kNumPlayers) return;
    for (UnitSlot& u : gUnits[player]) {
        if (!BudgetLeft()) return;
        // MoveToAttack refuses a unit without this flag, so holders may still fire in the attack
        // phases but are not drawn off their hex.
        if (IsOnMap(&u) && !IsFinished(&u) && IsAtGoal(&u)) u.flags &= ~kUnitMayMove;
    }
}

void PhaseAttack(int32_t player) {
    if (player < 0 || player >= kNumPlayers) return;
    int32_t mode = PlayerStance(player) == 1 ? 2 : 1;
    // The whole roster is swept once per group, so all units of group 0 have had their turn before
    // any of group 1.
    for (uint8_t group = 0; group <= 4; ++group)
        for (UnitSlot& u : gUnits[player]) {
            if (!BudgetLeft()) return;
            int32_t k = OwnClass(&u);
            if (!IsOnMap(&u) || IsFinished(&u) || HasAttacked(&u) || kAiAttackGroup[k] != group) continue;
            int32_t m = k == kClassArtillery || k == kClassAirDefense ? 2 : mode;
            int32_t ag, dg;
            // A unit holding its goal is judged with stay set and in mode 1, whatever the player's
            // stance.
            UnitSlot* target = IsAtGoal(&u) ? ChooseTarget(&u, true, 1, ag, dg) : ChooseTarget(&u, false, m, ag, dg);
            AttackChosenTarget(&u, target, m);
        }
}

void PhaseMoveToObjectives(int32_t player) {
    if (player < 0 || player >= kNumPlayers) return;
    for (UnitSlot& u : gUnits[player]) {
        if (!BudgetLeft()) return;
        uint8_t a = GetAiAssignment(&u);
        if (!IsOnMap(&u) || IsFinished(&u) || a < 1 || a > 3) continue;
        // A unit already on its goal would find the goal reachable at once, so it is left out
        // here.
        if (u.x == GetAiGoalX(&u) && u.y == GetAiGoalY(&u)) continue;
        MoveToGoalOrBeside(&u);
    }
}

void PhaseAdvance(int32_t player) {
    if (player < 0 || player >= kNumPlayers) return;
    bool offensive = PlayerStance(player) == 1;
    for (UnitSlot& u : gUnits[player]) {
        if (!BudgetLeft() || IsDecided()) return;
        if (!IsOnMap(&u) || IsFinished(&u)) continue;
        // Unless the stance is 1, a unit dug in at least as deep as the turn number stays: on turn
        // 3, level 3 stays and level 2 moves.
        if (!(u.entrenchLevel < gTurn || offensive)) continue;
        if (!MoveToGoalOrBeside(&u)) AdvanceTowardGoal(&u);
    }
}
