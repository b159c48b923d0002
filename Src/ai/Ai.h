// The computer opponent: the turn driver, the plan it makes at the start of every turn (objectives, purchases,
// refit and supply marks, target hexes and the units sent to them) and the actions that carry the plan out
// through the same operations a human player uses.
#pragma once

#include <cstdint>

struct UnitSlot;

// ---------------------------------------------------------------------------------------------------------------
// The turn driver

// Actions left in the computer's turn; every phase loop stops when it reaches 0.
constexpr int16_t kAiTurnBudget = 10000;
extern int16_t gAiBudget;
// Planning runs on every call while this is set.
extern uint8_t gAiPlanning;
// Whether the computer's attacks show their combat lines. A headless match turns it off.
extern uint8_t gAiShowActions;
// Airfields are scored as the rules give them (the highest score wins); for the players whose bit (1 << player)
// is set here the lowest wins instead. Only headless matches set it, to compare the two.
extern uint8_t gAiInvertAirfieldScores;

void ResetAi();
// The planning tables, class counters and budget of a turn back to empty; done at the start of every turn.
void ResetAiPlanning();

void PlayComputerTurn(int32_t player);
bool IsComputerTurnRunning();
void DismountAllUnits(int32_t player);
void DisembarkAllUnits(int32_t player);

// ---------------------------------------------------------------------------------------------------------------
// Planning

// A unit's computer-opponent fields: what it is for (+44) and its goal hex (+45, +47).
constexpr uint8_t kAiFree = 0, kAiObjective = 1, kAiTarget = 4, kAiRefit = 5, kAiSupply = 6;
uint8_t GetAiAssignment(const UnitSlot* unit);
void SetAiAssignment(UnitSlot* unit, uint8_t assignment, int32_t goalX, int32_t goalY);
int16_t GetAiGoalX(const UnitSlot* unit);
int16_t GetAiGoalY(const UnitSlot* unit);

// Class preference tables, by the class of a unit's own equipment.
constexpr int kAiNumClasses = 22;
extern const uint8_t kAiCloseTable[kAiNumClasses];
extern const uint8_t kAiOpenTable[kAiNumClasses];
extern const uint8_t kAiSecondPassTable[kAiNumClasses];
// Purchase classes by stance, indexed by a roll of 1..10 less 1.
extern const uint8_t kAiPurchaseClasses[2][10];

constexpr int kAiMaxObjectives = 30;
constexpr int kAiObjectiveUnits = 5;
constexpr uint8_t kAiNoEnemy = 255;
struct AiObjective {
    int16_t x, y;
    uint8_t ownSupplySource; // a supply source of the computer player that it owns
    uint8_t rating;          // 3 victory hex, 2 supply source never captured, 1 other owned hex
    uint8_t wanted;          // 0, 1 or 3
    uint8_t assigned;        // may pass 5; only 5 are listed
    uint8_t nearestEnemy;    // approximate distance of the nearest enemy combat unit, 255 none
    uint8_t threats;         // enemy units closer than 6
    UnitSlot* units[kAiObjectiveUnits];
    const uint8_t* table; // close-terrain or open table
};
extern AiObjective gAiObjectives[kAiMaxObjectives];
extern uint8_t gAiObjectiveCount;

constexpr int kAiMaxConcentrations = 4;
struct AiConcentration {
    int16_t x, y;
    uint16_t count;
};
extern AiConcentration gAiEnemyConcentrations[kAiMaxConcentrations];
extern uint8_t gAiEnemyConcentrationCount;
extern AiConcentration gAiOwnConcentrations[kAiMaxConcentrations];
extern uint8_t gAiOwnConcentrationCount;

constexpr int kAiMaxTargetHexes = 30;
struct AiTargetHex {
    int16_t x, y;
    int16_t nearestCount, behindCount;
    uint8_t naval;
};
extern AiTargetHex gAiTargetHexes[kAiMaxTargetHexes];
extern uint8_t gAiTargetHexCount;

// Free units of each class still to be sent to target hexes.
extern int16_t gAiClassCounters[kAiNumClasses];

// The garrison of an objective: the listed unit on it (here, 5 none) and the best of the others (best, 5
// none) with their preferences; better when the garrison could be better.
struct AiGarrison {
    bool better;
    uint8_t here, best, herePref, bestPref;
};

int32_t RateHex(int32_t x, int32_t y, int32_t player, bool ownSide);
AiGarrison RateGarrison(int32_t objective);
void InsertObjective(int32_t x, int32_t y, int32_t rating, int32_t player);
uint16_t PickBetterEquipment(int32_t a, int32_t b, int32_t stance);
bool ChooseAirfield(UnitSlot* unit, bool needGround);
bool MarkAirLandedUnit(UnitSlot* unit);

void BuildConcentrations(int32_t player);
void AddEnemyConcentration(int32_t x, int32_t y, int32_t count);
void AddOwnConcentration(int32_t x, int32_t y, int32_t count);
void MarkRefitUnits(int32_t player);
void PlanObjectives(int32_t player);
void BuildObjectives(int32_t player);
void CountObjectiveThreats(int32_t player);
void SetObjectiveNeeds(int32_t player);
void AssignNearbyUnits(int32_t player);
void AssignUnitsAroundObjective(int32_t objective, int32_t side, bool firstPass);
void PlanPurchases(int32_t player);
void AssignDistantUnits(int32_t player);
void MarkResupplyUnits(int32_t player);
void PlanTargetHexes(int32_t player);
void BuildTargetHexes(int32_t player);
void PruneTargetHexes(int32_t player);
void PlanTargetAssignments(int32_t player);
void CountFreeUnitsByClass(int32_t player);
void AssignUnitsToTargetHexes(int32_t player);

// ---------------------------------------------------------------------------------------------------------------
// Actions

// Target layer (by the class of the equipment in use) and attack group (by the class of the own equipment).
constexpr uint8_t kAiLayerNone = 0, kAiLayerSurface = 1, kAiLayerAir = 2;
extern const uint8_t kAiTargetLayer[kAiNumClasses];
extern const uint8_t kAiAttackGroup[kAiNumClasses];
// The lowest attacker grade accepted, by defender grade (0..6) and mode (0..4).
extern const uint8_t kAiAcceptTable[7][5];
constexpr uint8_t kAiNoUnit = 255;

// What a combat forecast says, in the numbers the rating reads.
struct AiForecast {
    int32_t attackerLoss, defenderLoss;   // a, b
    int32_t attackerLeft, defenderLeft;   // sa, sb
    int32_t attackerValue, defenderValue; // va, vb
    bool ruggedPossible;                  // the forecast found the target entrenched
    int32_t targetEntrenchment;
    bool targetIsArtillery;
};
struct AiGrades {
    int32_t attacker, defender;
};
// The grades of a forecast, and whether an attack with them is taken in a mode.
AiGrades GradeAttack(const AiForecast& f, bool stay, bool onVictoryHex);
bool AcceptAttack(const AiGrades& g, int32_t mode);

// One target test: the unit and target with their distance, whether the unit holds its objective, the mode and
// whether the unit's own hex counts as a victory hex; the grades come back in it.
struct AiAttackContext {
    UnitSlot* unit;
    UnitSlot* target;
    int32_t distance;
    bool stay;
    int32_t mode;
    bool onVictoryHex;
    AiGrades grades;
};
bool RateAttack(AiAttackContext& context);

void SwitchEquipmentIfPossible(UnitSlot* unit, int32_t slot, bool send);
bool MoveUnitToHex(UnitSlot* unit, int32_t x, int32_t y);
uint8_t PickUnitForHex(UnitSlot* const* units, int32_t count, const uint8_t* table, const UnitSlot* skipUnit, int32_t x,
                       int32_t y);
bool IsThreatNear(int32_t x, int32_t y, int32_t side, bool wide);
bool IsReachableAndSafe(int32_t x, int32_t y, int32_t side, bool checkThreat);
void FindSafeHex(UnitSlot* unit, int32_t& x, int32_t& y, bool wide);
bool RelocateToSafeHex(UnitSlot* unit);
// anyAssignment lets a refit or supply unit head for its airfield too.
bool AdvanceTowardGoal(UnitSlot* unit, bool anyAssignment = false);
bool MoveToGoalOrBeside(UnitSlot* unit);
void FindHexTowardGoal(UnitSlot* unit, int32_t gx, int32_t gy, int32_t& x, int32_t& y, bool checkThreat);
bool IsAtGoal(const UnitSlot* unit);
bool AttackFromHere(UnitSlot* unit);
UnitSlot* ChooseTarget(UnitSlot* unit, bool stay, int32_t mode, int32_t& attackerGrade, int32_t& defenderGrade);
UnitSlot* MoveToAttack(UnitSlot* unit, int32_t mode);

void PhaseGarrisonObjectives(int32_t player);
void PhaseSeizeHexes(int32_t player, int32_t kind);
void PhaseImproveGarrisons(int32_t player);
void PhaseRefit(int32_t player);
void PhaseResupply(int32_t player);
void PhaseAttackInPlace(int32_t player);
void PhaseHoldObjectives(int32_t player);
void PhaseAttack(int32_t player);
void PhaseMoveToObjectives(int32_t player);
void PhaseAdvance(int32_t player);
