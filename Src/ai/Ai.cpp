// The computer's turn: the plan, then the action phases in their fixed order, all through the operations a
// human player uses. Also the helpers the planning and the actions share.
#include "ai/Ai.h"

#include "ai/AiInternal.h"
#include "rules/Combat.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Transport.h"
#include "rules/Victory.h"

// Runs a computer player's whole turn: it builds a plan, sets an action budget and walks the
// phases in a fixed order until the budget is spent or the scenario is decided. The helpers in
// ai_detail wrap the rules operations for the plan and the phases alike. Real switches and attacks
// go through the shared active unit, so they select their unit first. Searches use quiet switches
// instead, which come in pairs: the record from SwitchQuietly has to go back through
// RestoreQuietly.
int16_t gAiBudget = 0;
uint8_t gAiPlanning = 1;
uint8_t gAiShowActions = 1;
uint8_t gAiInvertAirfieldScores = 0;

namespace {
uint8_t gAiTurnRunning = 0;

// Clears the running flag however the turn ends.
struct TurnRunning {
    TurnRunning() { gAiTurnRunning = 1; }
    ~TurnRunning() { gAiTurnRunning = 0; }
    TurnRunning(const TurnRunning&) = delete;
    TurnRunning& operator=(const TurnRunning&) = delete;
};

void Plan(int32_t player) {
    // Units leave their transports before the later planning steps look at them.
    DismountAllUnits(player);
    DisembarkAllUnits(player);
    BuildConcentrations(player);
    MarkRefitUnits(player);
    PlanObjectives(player);
    MarkResupplyUnits(player);
    PlanTargetHexes(player);
    PlanTargetAssignments(player);
}
} // namespace

void ResetAi() {
    ResetAiPlanning();
    gAiPlanning = 1;
    gAiShowActions = 1;
    gAiInvertAirfieldScores = 0;
    gAiTurnRunning = 0;
}

bool IsComputerTurnRunning() {
    return gAiTurnRunning != 0;
}

void PlayComputerTurn(int32_t player) {
    using namespace ai_detail;
    // With -1 here no slot matches in SelectUnit, so the first unit to act is really activated,
    // even if it was the last one active.
    gActiveUnit = -1;
    if (!IsPlayerInGame(player)) return;
    // Created after the player test, so a rejected call does not raise the flag; each early return
    // below lowers it again.
    TurnRunning running;
    // Nothing of one turn's plan may steer the next, nor another game's.
    ResetAiPlanning();
    if (gAiPlanning) Plan(player);
    // Has to follow ResetAiPlanning, which empties the budget along with the tables.
    gAiBudget = kAiTurnBudget;

    // The driver does not test IsDecided before these two phases; they test it themselves as they
    // go.
    if (BudgetLeft()) PhaseGarrisonObjectives(player);
    if (BudgetLeft()) PhaseSeizeHexes(player, 3);
    // From here on a decided scenario ends the turn.
    auto go = [] { return BudgetLeft() && !IsDecided(); };
    if (!go()) return;
    PhaseImproveGarrisons(player);
    if (!go()) return;
    PhaseRefit(player);
    if (!go()) return;
    PhaseSeizeHexes(player, 2);
    if (!go()) return;
    PhaseSeizeHexes(player, 1);
    if (!go()) return;
    PhaseResupply(player);
    if (!go()) return;
    PhaseAttackInPlace(player);
    if (!go()) return;
    PhaseHoldObjectives(player);
    if (!go()) return;
    PhaseAttack(player);
    if (!go()) return;
    // The second sweep reaches units that have not attacked yet, for which the first may have
    // changed the odds or opened a way.
    PhaseAttack(player);
    if (!go()) return;
    PhaseMoveToObjectives(player);
    if (!go()) return;
    PhaseAdvance(player);
}

void DismountAllUnits(int32_t player) {
    if (!IsPlayerInGame(player)) return;
    for (UnitSlot& u : gUnits[player])
        if (ai_detail::IsOnMap(&u) && ai_detail::IsMounted(&u)) SetUnitEquipmentSlot(&u, kSlotOwn, 1);
}

void DisembarkAllUnits(int32_t player) {
    if (!IsPlayerInGame(player)) return;
    for (UnitSlot& u : gUnits[player]) {
        if (!ai_detail::IsOnMap(&u) || !ai_detail::IsEmbarked(&u)) continue;
        const EquipRecord* carrier = GetEquipRecord(u.carrierTransport);
        if (!carrier || (carrier->equipClass != kClassAirTransport && carrier->equipClass != kClassSeaTransport))
            continue;
        // The count is tested before entry 0 of the landing hexes is read.
        if (!CanUseEquipmentSlot(&u, kSlotOwn) || gNumLandingHexes == 0) continue;
        DisembarkUnit(&u, gLandingHexes[0].x, gLandingHexes[0].y, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Shared helpers

namespace ai_detail {

int32_t MapWidth() {
    return gGameMap.width < kMaxMapWidth ? gGameMap.width : kMaxMapWidth;
}
int32_t MapHeight() {
    return gGameMap.height < kMaxMapHeight ? gGameMap.height : kMaxMapHeight;
}

// The outermost ring of the map is left out. On a map 40 wide, x 2 with 5 half columns gives
// -3..7, clamped to 1..7, and no box passes column 38. On a tiny map the end may lie before the
// start, and loops over the box then do nothing.
Box ClampedBox(int32_t x, int32_t y, int32_t halfColumns, int32_t halfRows) {
    Box b{x - halfColumns, y - halfRows, x + halfColumns, y + halfRows};
    if (b.x0 < 1) b.x0 = 1;
    if (b.y0 < 1) b.y0 = 1;
    if (b.x1 > MapWidth() - 2) b.x1 = MapWidth() - 2;
    if (b.y1 > MapHeight() - 2) b.y1 = MapHeight() - 2;
    return b;
}

const EquipRecord* OwnEquip(const UnitSlot* u) {
    return u ? GetEquipRecord(u->ownEquip) : nullptr;
}

// A missing record or a class outside the tables becomes 0, so the result can index any table of
// kAiNumClasses entries.
int32_t OwnClass(const UnitSlot* u) {
    const EquipRecord* e = OwnEquip(u);
    return e && e->equipClass < kAiNumClasses ? e->equipClass : 0;
}

int32_t CurrentClass(const UnitSlot* u) {
    return u && u->equip && u->equip->equipClass < kAiNumClasses ? u->equip->equipClass : 0;
}

bool IsOnMap(const UnitSlot* u) {
    return u && u->state == kUnitStateOnMap && u->player < kNumPlayers;
}
bool IsEmbarked(const UnitSlot* u) {
    return u->carrierTransport != 0 && u->equipInUse == u->carrierTransport;
}
bool IsMounted(const UnitSlot* u) {
    return u->organicTransport != 0 && u->equipInUse == u->organicTransport;
}

// Judged by the equipment in use, so a ground unit riding an air transport counts as an air unit.
bool IsAirUnit(const UnitSlot* u) {
    int32_t k = CurrentClass(u);
    return k >= kClassFighter && k <= kClassAirTransport;
}

bool HasAttacked(const UnitSlot* u) {
    return (u->flags & kUnitAttacked) != 0;
}
bool IsFinished(const UnitSlot* u) {
    return (u->flags & kUnitFinished) != 0;
}

bool CanAct(const UnitSlot* u) {
    return IsOnMap(u) && !(u->flags & (kUnitFinished | kUnitMoveOver)) && (u->flags & kUnitMayMove);
}

bool CanMoveAtAll(const UnitSlot* u) {
    const EquipRecord* own = OwnEquip(u);
    return (own && own->maxMove != 0) || u->organicTransport != 0;
}

int32_t PlayerSide(int32_t player) {
    return player >= 0 && player < kNumPlayers ? gPlayerState[player].side : -1;
}
int32_t PlayerStance(int32_t player) {
    return player >= 0 && player < kNumPlayers ? gPlayerState[player].stance : 0;
}

int32_t HexOwnerSide(int32_t x, int32_t y) {
    // Owners are stored from 1: owner 2 reads gPlayerState[1], and 0 means no owner and gives -1.
    int32_t owner = HexOwner(GetScenarioHex(x, y)->bits);
    if (owner < 1 || owner > kNumPlayers) return -1;
    return gPlayerState[owner - 1].side;
}

bool HasVictoryBit(int32_t x, int32_t y) {
    return (GetScenarioHex(x, y)->bits & kHexVictoryBits) != 0;
}

UnitSlot* GridOccupant(int32_t x, int32_t y, bool air) {
    if (x < 0 || y < 0 || x >= kMoveGridSize || y >= kMoveGridSize) return nullptr;
    const MoveLayer& cell = gMoveGrid[y][x].layer[0];
    uint8_t p = air ? cell.airPlayer : cell.surfacePlayer;
    uint8_t s = air ? cell.airSlot : cell.surfaceSlot;
    // A cell whose player or slot number is out of range holds nobody.
    if (p >= kNumPlayers || s >= kUnitsPerPlayer) return nullptr;
    UnitSlot* u = &gUnits[p][s];
    return IsOnMap(u) ? u : nullptr;
}

bool IsDecided() {
    return gVictoryResult != kResultUndecided;
}
void SpendBudget() {
    if (gAiBudget > 0) --gAiBudget;
}
bool BudgetLeft() {
    return gAiBudget > 0;
}

void SelectUnit(UnitSlot* u) {
    if (!IsOnMap(u)) return;
    if (gActivePlayer == u->player && gActiveUnit == u->slot) return;
    SetUnitActive(u->player, u->slot, 0);
}

QuietSwitch SwitchQuietly(UnitSlot* u, int32_t slot) {
    // The movement points are saved before the switch, because a change of equipment may alter
    // them.
    QuietSwitch saved{GetUnitEquipmentSlot(u), u->movePoints};
    if (slot != saved.slot && !IsEmbarked(u) && CanUseEquipmentSlot(u, slot)) SetUnitEquipmentSlot(u, slot, 0);
    return saved;
}

void RestoreQuietly(UnitSlot* u, const QuietSwitch& saved) {
    if (GetUnitEquipmentSlot(u) != saved.slot) SetUnitEquipmentSlot(u, saved.slot, 0);
    // Written after the slot is back, so that the saved points win over whatever the switch left.
    u->movePoints = saved.movePoints;
}

void SwitchForAction(UnitSlot* u, int32_t slot) {
    if (!IsOnMap(u) || GetUnitEquipmentSlot(u) == slot) return;
    SelectUnit(u);
    SwitchEquipmentIfPossible(u, slot, true);
}

bool AttackTarget(UnitSlot* unit, UnitSlot* target) {
    if (!IsOnMap(unit) || !IsOnMap(target)) return false;
    // FinishUnitMove below takes the active unit, so the attacker has to be the active one.
    SelectUnit(unit);
    bool unitAir = unit->equip && unit->equip->medium == kMediumAir;
    bool targetAir = target->equip && target->equip->medium == kMediumAir;
    // Units turn to each other only when both or neither are in the air; a bomber over a ground
    // target does not.
    if (unitAir == targetAir) FaceUnitsToEachOther(unit, target);
    int32_t distance = GetHexDistance(unit->x, unit->y, target->x, target->y);
    if (!AttackUnit(unit, target, distance, false, false, gAiShowActions != 0, false)) return false;
    FinishUnitMove(GetUnit(gActivePlayer, gActiveUnit), false, false);
    return true;
}

bool AttackThenMove(UnitSlot* unit, int32_t x, int32_t y, int32_t slot) {
    // Two rounds are kept back: a unit with 3 attacks before it moves, one with 2 just moves.
    if (unit->ammo > 2 && !HasAttacked(unit)) {
        if (AttackFromHere(unit)) SpendBudget();
        // True also covers a unit lost in its own attack, so callers read it as the action being
        // over, not as an arrival.
        if (!IsOnMap(unit)) return true;
    }
    if (unit->x == x && unit->y == y) return true;
    // Comes after the attack, since AttackFromHere fights on the unit's own equipment and then
    // returns to the earlier slot.
    SwitchForAction(unit, slot);
    SelectUnit(unit);
    ComputeMoveRange(unit, 255, 255);
    bool moved = MoveUnitComplete(unit, x, y, false);
    // A move by a unit that has attacked is free, so an attack and the move after it cost one
    // action together.
    if (moved && !HasAttacked(unit)) SpendBudget();
    return moved || !IsOnMap(unit);
}

} // namespace ai_detail
