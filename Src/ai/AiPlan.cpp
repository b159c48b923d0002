// The computer's plan for a turn: the hexes of its own side worth holding and the units for them, purchases
// for the supply sources, refit and supply marks, and the target hexes on the enemy side with the units sent
// there. Every assignment is written into the units' computer-opponent fields.
#include "ai/Ai.h"

#include "ai/AiInternal.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Purchase.h"
#include "rules/Scenario.h"
#include "rules/Supply.h"
#include "rules/Transport.h"
#include "rules/Victory.h"

#include <cstring>

using namespace ai_detail;

// By class: none, infantry, tank, recon, antitank, flak, fort, truck, artillery, air defence; the others 0.
const uint8_t kAiCloseTable[kAiNumClasses] = {0, 5, 2, 2, 4, 1, 0, 0, 1, 1};
// The index is an equipment class and the value a preference. Each user of these tables asks for a
// value of at least 1, so a 0 keeps forts and trucks out. In the open, antitank leads with 5 over
// infantry's 4; on close terrain the two change places and tanks drop from 3 to 2.
const uint8_t kAiOpenTable[kAiNumClasses] = {0, 4, 3, 2, 5, 1, 0, 0, 1, 1};
// Ranks the units that join a first one, so support classes lead. With the minimum of 3 that
// AssignDistantUnits sets, antitank, flak, artillery and air defence qualify, while infantry,
// tanks and recon do not.
const uint8_t kAiSecondPassTable[kAiNumClasses] = {0, 2, 1, 1, 3, 6, 0, 0, 5, 7};
// The second row serves stance 1 and the first every other stance. A roll of 1 to 10 picks the
// column, so repeats are the odds: tanks come up 4 times in 10 in the second row and 2 in 10 in
// the first. A row must keep ten entries.
const uint8_t kAiPurchaseClasses[2][10] = {
    {kClassAntitank, kClassAntitank, kClassArtillery, kClassArtillery, kClassInfantry, kClassInfantry, kClassTank,
     kClassTank, kClassAirDefense, kClassAirDefense},
    {kClassTank, kClassTank, kClassTank, kClassTank, kClassInfantry, kClassInfantry, kClassArtillery, kClassAntitank,
     kClassAntitank, kClassArtillery}};

// Kept with the highest rating first; only entries below gAiObjectiveCount are valid. The list
// order is also the order in which objectives get units and purchases.
AiObjective gAiObjectives[kAiMaxObjectives];
uint8_t gAiObjectiveCount = 0;
AiConcentration gAiEnemyConcentrations[kAiMaxConcentrations];
uint8_t gAiEnemyConcentrationCount = 0;
AiConcentration gAiOwnConcentrations[kAiMaxConcentrations];
uint8_t gAiOwnConcentrationCount = 0;
AiTargetHex gAiTargetHexes[kAiMaxTargetHexes];
uint8_t gAiTargetHexCount = 0;
// Free units per class still waiting for a target hex. CountFreeUnitsByClass adds to these without
// clearing them, and AssignUnitsToTargetHexes may leave a remainder, so ResetAiPlanning has to
// come before a fresh count.
int16_t gAiClassCounters[kAiNumClasses];

namespace {
constexpr uint32_t kExtraVictoryBit = 1u << 25;
constexpr uint32_t kNavalTargetBit = 1u << 30;
// A unit below this share of its maximum strength is marked for refit. In whole percent, 6 of 10
// gives 60 and is marked, while 7 of 10 gives 70 and is not.
constexpr int32_t kRefitPercent = 61;
constexpr int32_t kPurchasePasses = 7;
// Search order around an objective after its own hex. It matters only between units of equal
// preference, where the one found first is kept.
constexpr uint8_t kFirstPassDirections[6] = {kDirNorthWest, kDirSouthWest, kDirSouth,
                                             kDirSouthEast, kDirNorthEast, kDirNorth};

bool IsCloseTerrainForTable(uint16_t terrain) {
    return terrain == kTerrainCity || terrain == kTerrainForest || terrain == kTerrainMountain;
}

// Without a table every class counts the same, with preference 1.
uint8_t Pref(const uint8_t* table, const UnitSlot* u) {
    return table ? table[OwnClass(u)] : 1;
}

// Forts are left out although they lie inside the range; trucks lie inside it too and do count.
// Air and naval classes fall outside.
bool IsCombatClass(int32_t k) {
    return k >= kClassInfantry && k <= kClassAirDefense && k != kClassFort;
}

// The count goes on after the array is full, so it may exceed the number of stored pointers.
// Anyone walking the units has to stop at kAiObjectiveUnits, as RateGarrison does. Stopping at 255
// keeps the byte from wrapping to 0.
void ListUnit(AiObjective& o, UnitSlot* u) {
    if (o.assigned < kAiObjectiveUnits) o.units[o.assigned] = u;
    if (o.assigned < 255) ++o.assigned;
}

void AssignToObjective(AiObjective& o, UnitSlot* u) {
    SetAiAssignment(u, kAiObjective, o.x, o.y);
    ListUnit(o, u);
}

// Offers (x, y, count) to a list sorted by count: a near entry (within 5 columns and 5 rows) takes it in its
// place when its own count is lower; otherwise it goes before the first lower entry, a full list losing its last.
void OfferConcentration(AiConcentration* list, uint8_t& count, int32_t x, int32_t y, int32_t c) {
    AiConcentration entry{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(c)};
    for (int32_t i = 0; i < count; ++i) {
        int32_t dx = list[i].x - x, dy = list[i].y - y;
        // The first near entry settles the offer, even when it rejects it, so one cluster does not
        // fill the list. With (10, 10) at count 7 listed, an offer of (13, 12) at 5 is dropped,
        // and at 9 it replaces that entry.
        if (dx < -5 || dx > 5 || dy < -5 || dy > 5) continue;
        if (list[i].count < c) list[i] = entry;
        return;
    }
    int32_t at = count;
    for (int32_t i = 0; i < count; ++i)
        if (list[i].count < c) {
            at = i;
            break;
        }
    // A full list without a lower entry leaves no place, and the offer is dropped.
    if (at >= kAiMaxConcentrations) return;
    // The highest index the shift writes: one past the end while there is room, else the last
    // slot, whose entry is lost. Going downward copies each entry before it is overwritten.
    int32_t last = count < kAiMaxConcentrations ? count : kAiMaxConcentrations - 1;
    for (int32_t i = last; i > at; --i)
        list[i] = list[i - 1];
    list[at] = entry;
    if (count < kAiMaxConcentrations) ++count;
}

// Raises the count on the unit's hex and on those up to two steps away, 19 in all inside the map.
// Afterwards the value of a hex tells how many counted units stand within two hexes of it.
void AddPresence(int32_t x, int32_t y, int32_t layer) {
    auto add = [layer](int32_t hx, int32_t hy) {
        if (hx < 0 || hy < 0 || hx >= MapWidth() || hy >= MapHeight()) return;
        uint16_t& v = gMoveGrid[hy][hx].layer[layer].value;
        if (v < 0xFFFF) ++v;
    };
    add(x, y);
    for (int32_t i = 0; i < 6; ++i) {
        // Each direction reaches one neighbour and two hexes of the outer ring: straight on, and
        // turned to the next side. Six directions thus cover the twelve outer hexes once each,
        // which relies on kHexSides running around the hex in order.
        uint8_t d = kHexSides[i], next = kHexSides[(i + 1) % 6];
        int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
        if (!StepToNeighbourHex(d, nx, ny)) continue;
        add(nx, ny);
        int16_t fx = nx, fy = ny;
        if (StepToNeighbourHex(d, fx, fy)) add(fx, fy);
        int16_t sx = nx, sy = ny;
        if (StepToNeighbourHex(next, sx, sy)) add(sx, sy);
    }
}

void CollectConcentrations(int32_t layer, AiConcentration* list, uint8_t& count) {
    // Up to three entries, a hex needs a value above 2, so at least three units nearby. From four
    // entries on it must beat the fourth: with 6 there, only 7 or more is offered. The bar is
    // worked out again after each offer because the list may have changed.
    auto threshold = [&] { return count <= 3 ? 2 : list[3].count; };
    int32_t t = threshold();
    for (int32_t x = 0; x < MapWidth(); ++x)
        for (int32_t y = 0; y < MapHeight(); ++y) {
            int32_t v = gMoveGrid[y][x].layer[layer].value;
            if (v <= t) continue;
            OfferConcentration(list, count, x, y, v);
            t = threshold();
        }
}

// Equipment with no fuel of its own is measured by its organic transport. The result is 0 when
// neither uses fuel, and then the half-full test in MarkResupplyUnits cannot find the unit short.
int32_t MaxFuel(const UnitSlot& u) {
    const EquipRecord* own = OwnEquip(&u);
    int32_t fuel = own ? own->maxFuel : 0;
    if (fuel == 0)
        if (const EquipRecord* organic = GetEquipRecord(u.organicTransport)) fuel = organic->maxFuel;
    return fuel;
}

// Scores equipment by what its class is wanted for; ground defence counts only under stance 0. A
// tank with soft 6, hard 8, ground defence 7 and movement 5 scores 7 + 6 + 16 = 29 under stance 0,
// and 6 + 16 + 10 = 32 under stance 1.
int32_t EquipScore(const EquipRecord& e, int32_t scoreClass, int32_t stance) {
    int32_t s = stance == 0 ? e.groundDefence : 0;
    int32_t soft = e.attack[kTargetSoft], hard = e.attack[kTargetHard], air = e.attack[kTargetAir];
    switch (scoreClass) {
    case kClassInfantry:
        return s + soft + hard;
    case kClassTank:
    case kClassAntitank:
        return s + soft + 2 * hard + (stance == 1 ? 2 * e.maxMove : 0);
    case kClassRecon:
        return s + soft;
    case kClassFlak:
        return s + air;
    case kClassTruck:
        return s + e.maxMove;
    case kClassArtillery:
        return s + hard + e.gunRange;
    case kClassAirDefense:
    case kClassFighter:
        return s + air;
    case kClassTacBomber:
        return s + hard;
    default:
        return s + soft;
    }
}

// The best entry of a list whose price fits the prestige: the first affordable one, then every later affordable
// one challenges it.
uint16_t BestAffordable(const uint16_t* list, int32_t count, int32_t prestige, int32_t stance) {
    // Id 0 stands for no choice and is what callers get when nothing in the list is affordable.
    uint16_t best = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint16_t id = list[i];
        if (GetPurchaseCost(id, 0, 1) > prestige) continue;
        best = best == 0 ? id : PickBetterEquipment(best, id, stance);
    }
    return best;
}

bool Passable(int32_t x, int32_t y, const EquipRecord& e) {
    return GetMoveCost(GetHexTerrain(x, y), e.moveType) != kCostImpassable;
}

// Where a bought unit of the equipment is set down for an objective: the objective itself, else its first free
// passable neighbour.
bool FindPlacementHex(const AiObjective& o, const EquipRecord& e, int16_t& x, int16_t& y) {
    // Occupancy is checked in the unit's own layer, so an aircraft can be set down over a ground
    // unit and the reverse.
    bool air = e.medium == kMediumAir;
    // The map's border counts as impassable, as the movement grid has it: nothing may be placed there.
    auto fits = [&](int32_t hx, int32_t hy) {
        return hx >= 1 && hy >= 1 && hx < MapWidth() - 1 && hy < MapHeight() - 1 && Passable(hx, hy, e) &&
               !GridOccupant(hx, hy, air);
    };
    x = o.x;
    y = o.y;
    if (fits(x, y)) return true;
    for (uint8_t d : kHexSides) {
        int16_t nx = o.x, ny = o.y;
        if (StepToNeighbourHex(d, nx, ny) && fits(nx, ny)) {
            x = nx;
            y = ny;
            return true;
        }
    }
    return false;
}

// The present players of the side, or every present player for a stance other than defensive and offensive.
bool CountsForPlanning(int32_t p, int32_t player) {
    if (!IsPlayerInGame(p)) return false;
    int32_t stance = PlayerStance(player);
    if (stance != 0 && stance != 1) return true;
    return gPlayerState[p].side == PlayerSide(player);
}

// Steps to the next target in a circle, passing over non-naval ones when naval is set. The last
// step comes back to i itself. With four targets of which 1 and 3 are naval, the one after 3 is 1.
int32_t NextTarget(int32_t i, bool naval) {
    for (int32_t step = 1; step <= gAiTargetHexCount; ++step) {
        int32_t j = (i + step) % gAiTargetHexCount;
        if (!naval || gAiTargetHexes[j].naval) return j;
    }
    return i;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Unit fields and resets

uint8_t GetAiAssignment(const UnitSlot* unit) {
    return unit ? unit->aiByte44 : 0;
}
int16_t GetAiGoalX(const UnitSlot* unit) {
    return unit ? unit->aiWord45 : 0;
}
int16_t GetAiGoalY(const UnitSlot* unit) {
    return unit ? unit->aiWord47 : 0;
}

// The two goal fields are overwritten together with the assignment, so an airfield that
// ChooseAirfield stored there is lost.
void SetAiAssignment(UnitSlot* unit, uint8_t assignment, int32_t goalX, int32_t goalY) {
    if (!unit) return;
    unit->aiByte44 = assignment;
    unit->aiWord45 = static_cast<int16_t>(goalX);
    unit->aiWord47 = static_cast<int16_t>(goalY);
}

// Clearing the objectives also drops their unit pointers, so none from an earlier plan can be
// followed later. The budget becomes 0 as well and has to be set again before searches draw on it.
void ResetAiPlanning() {
    std::memset(gAiObjectives, 0, sizeof gAiObjectives);
    gAiObjectiveCount = 0;
    std::memset(gAiEnemyConcentrations, 0, sizeof gAiEnemyConcentrations);
    std::memset(gAiOwnConcentrations, 0, sizeof gAiOwnConcentrations);
    gAiEnemyConcentrationCount = gAiOwnConcentrationCount = 0;
    std::memset(gAiTargetHexes, 0, sizeof gAiTargetHexes);
    gAiTargetHexCount = 0;
    std::memset(gAiClassCounters, 0, sizeof gAiClassCounters);
    gAiBudget = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Ratings

int32_t RateHex(int32_t x, int32_t y, int32_t player, bool ownSide) {
    if (player < 0 || player >= kNumPlayers) return 0;
    uint32_t bits = GetScenarioHex(x, y)->bits;
    int32_t ownerSide = HexOwnerSide(x, y);
    bool ours = ownerSide >= 0 && ownerSide == PlayerSide(player);
    if (ownSide != ours) return 0;
    // Tested before ownership, so an unowned victory hex still rates 3 when the other side's hexes
    // are asked for, while the remaining unowned hexes rate 0.
    if (HasVictoryBit(x, y) || (bits & kExtraVictoryBit)) return 3;
    if (ownerSide < 0) return 0;
    if (!(bits & kHexCaptured) && (bits & kHexSupplyBits)) return 2;
    return 1;
}

// Compares the unit standing on the objective with the best of the others listed for it. The index
// kAiObjectiveUnits means no such unit, and its preference is then 0. An unknown objective, or one
// that wants nobody, gives this empty answer with better false.
AiGarrison RateGarrison(int32_t objective) {
    AiGarrison g{false, kAiObjectiveUnits, kAiObjectiveUnits, 0, 0};
    if (objective < 0 || objective >= gAiObjectiveCount) return g;
    const AiObjective& o = gAiObjectives[objective];
    if (o.wanted == 0) return g;
    int32_t listed = o.assigned < kAiObjectiveUnits ? o.assigned : kAiObjectiveUnits;
    for (int32_t i = 0; i < listed; ++i) {
        UnitSlot* u = o.units[i];
        // A unit destroyed since it was listed holds nothing.
        if (!IsOnMap(u) || !(CanAct(u) || CanMoveAtAll(u))) continue;
        uint8_t p = Pref(o.table, u);
        if (u->x == o.x && u->y == o.y) {
            g.here = static_cast<uint8_t>(i);
            g.herePref = p;
        } else if (p > g.bestPref) {
            g.best = static_cast<uint8_t>(i);
            g.bestPref = p;
        }
    }
    // True when the hex is empty or weakly held, or when a listed unit would hold it better. In
    // the open, recon on the hex (2) with antitank beside it (5) gives true; antitank on the hex
    // with infantry beside it (4) gives false.
    g.better = g.herePref < 3 || g.herePref < g.bestPref;
    return g;
}

// An id outside the table loses to a valid one, and two such ids give 0. On equal scores a stays,
// so in BestAffordable the earlier list entry wins.
uint16_t PickBetterEquipment(int32_t a, int32_t b, int32_t stance) {
    auto valid = [](int32_t id) { return id >= 1 && id < kMaxEquip; };
    if (!valid(a)) return static_cast<uint16_t>(valid(b) ? b : 0);
    if (!valid(b)) return static_cast<uint16_t>(a);
    const EquipRecord& ea = gEquipTable[a];
    const EquipRecord& eb = gEquipTable[b];
    // Both are scored by the class of a, so the two numbers are comparable even when b belongs to
    // another class.
    int32_t cls = ea.equipClass;
    return static_cast<uint16_t>(EquipScore(eb, cls, stance) > EquipScore(ea, cls, stance) ? b : a);
}

// Stores the chosen airfield as the unit's goal but leaves the assignment to the caller. With no
// airfield held by the player it returns false and the goal stays as it was. Scores depend on
// GridOccupant, so the occupancy in the grid must be current.
bool ChooseAirfield(UnitSlot* unit, bool needGround) {
    if (!unit || unit->player >= kNumPlayers) return false;
    int32_t best = -1, bestScore = 0, bestDistance = 0;
    bool any = false;
    for (int32_t i = 0; i < gNumAirfields && i < kMaxAirfields; ++i) {
        const Airfield& a = gAirfields[i];
        // The airfield belongs to whoever owns the hex it serves, not the hex it lies on. Owners
        // are stored as player + 1. An ally's airfield does not count.
        if (HexOwner(GetScenarioHex(a.servingX, a.servingY)->bits) != unit->player + 1) continue;
        any = true;
        int32_t score;
        if (!GridOccupant(a.x, a.y, true))
            score = 0;
        else if (needGround && !GridOccupant(a.x, a.y, false))
            score = 1;
        else
            score = 2;
        // The player's bit in the mask turns the order of preference round: 0 then ranks above -1
        // and -2.
        if (gAiInvertAirfieldScores >> unit->player & 1) score = -score;
        int32_t distance = GetHexDistance(unit->x, unit->y, a.x, a.y);
        // The score decides first; distance only separates airfields with equal scores.
        if (best < 0 || score > bestScore || (score == bestScore && distance < bestDistance)) {
            best = i;
            bestScore = score;
            bestDistance = distance;
        }
    }
    if (best >= 0) {
        unit->aiWord45 = gAirfields[best].x;
        unit->aiWord47 = gAirfields[best].y;
    }
    return any;
}

// Handles a free unit now using its air transport whose own equipment is not of the airborne kind:
// it is sent to an airfield. The true result tells CountFreeUnitsByClass that the unit is taken
// and must not be counted.
bool MarkAirLandedUnit(UnitSlot* unit) {
    if (!unit || GetAiAssignment(unit) != kAiFree || CurrentClass(unit) != kClassAirTransport) return false;
    const EquipRecord* own = OwnEquip(unit);
    if (!own || own->transportable == kTransportAirborne) return false;
    if (!ChooseAirfield(unit, true)) return false;
    unit->aiByte44 = kAiTarget;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Concentrations

void AddEnemyConcentration(int32_t x, int32_t y, int32_t count) {
    OfferConcentration(gAiEnemyConcentrations, gAiEnemyConcentrationCount, x, y, count);
}

void AddOwnConcentration(int32_t x, int32_t y, int32_t count) {
    OfferConcentration(gAiOwnConcentrations, gAiOwnConcentrationCount, x, y, count);
}

void BuildConcentrations(int32_t player) {
    gAiEnemyConcentrationCount = gAiOwnConcentrationCount = 0;
    int32_t side = PlayerSide(player);
    // The grid counts presence here: the next range fills it afresh.
    NoteMoveGridWritten();
    for (int32_t y = 0; y < MapHeight(); ++y)
        for (int32_t x = 0; x < MapWidth(); ++x)
            gMoveGrid[y][x].layer[0].value = gMoveGrid[y][x].layer[1].value = 0;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!IsPlayerInGame(p)) continue;
        for (const UnitSlot& u : gUnits[p]) {
            if (!IsOnMap(&u) || !IsCombatClass(OwnClass(&u))) continue;
            // Layer 0 collects the other side and layer 1 the player's own, allies included.
            AddPresence(u.x, u.y, u.side == side ? 1 : 0);
        }
    }
    CollectConcentrations(0, gAiEnemyConcentrations, gAiEnemyConcentrationCount);
    CollectConcentrations(1, gAiOwnConcentrations, gAiOwnConcentrationCount);
    // The counts have overwritten the grid, and GridOccupant reads its layer 0, so occupancy must
    // be restored before any step looks for units on a hex.
    RebuildOccupancyMap();
}

// ---------------------------------------------------------------------------------------------------------------
// Objectives

void InsertObjective(int32_t x, int32_t y, int32_t rating, int32_t player) {
    int32_t at = gAiObjectiveCount;
    for (int32_t i = 0; i < gAiObjectiveCount; ++i)
        if (gAiObjectives[i].rating < rating) {
            at = i;
            break;
        }
    if (at >= kAiMaxObjectives) return;
    int32_t last = gAiObjectiveCount < kAiMaxObjectives ? gAiObjectiveCount : kAiMaxObjectives - 1;
    for (int32_t i = last; i > at; --i)
        gAiObjectives[i] = gAiObjectives[i - 1];
    AiObjective& o = gAiObjectives[at];
    o = AiObjective{};
    o.x = static_cast<int16_t>(x);
    o.y = static_cast<int16_t>(y);
    o.rating = static_cast<uint8_t>(rating);
    o.nearestEnemy = kAiNoEnemy;
    o.table = IsCloseTerrainForTable(GetHexTerrain(x, y)) ? kAiCloseTable : kAiOpenTable;
    uint32_t bits = GetScenarioHex(x, y)->bits;
    // Needs both the player's own supply bit and his own flag on the hex. An ally's source is not
    // enough, since PlanPurchases buys only for objectives marked here.
    o.ownSupplySource =
        player >= 0 && player < kNumPlayers && (bits >> (kHexSupplyBit + player) & 1u) && HexOwner(bits) == player + 1;
    if (gAiObjectiveCount < kAiMaxObjectives) ++gAiObjectiveCount;
}

void BuildObjectives(int32_t player) {
    gAiObjectiveCount = 0;
    for (int32_t x = 0; x < MapWidth(); ++x)
        for (int32_t y = 0; y < MapHeight(); ++y)
            if (int32_t r = RateHex(x, y, player, true)) InsertObjective(x, y, r, player);
}

// Adds to fields that InsertObjective has just set, so it runs once after BuildObjectives; a
// second run would count each enemy twice.
void CountObjectiveThreats(int32_t player) {
    int32_t side = PlayerSide(player);
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!IsPlayerInGame(p) || gPlayerState[p].side == side) continue;
        for (const UnitSlot& u : gUnits[p]) {
            int32_t k = OwnClass(&u);
            if (!IsOnMap(&u) || !IsCombatClass(k)) continue;
            for (int32_t i = 0; i < gAiObjectiveCount; ++i) {
                AiObjective& o = gAiObjectives[i];
                uint8_t d = ApproxDistance(u.x, u.y, o.x, o.y);
                if (d < 6 && o.threats < 255) ++o.threats;
                // Only infantry, tanks, recon and antitank set the nearest distance, while every
                // combat class within 5 hexes adds a threat. Artillery 4 hexes away therefore
                // raises threats but leaves nearestEnemy alone.
                if (k <= kClassAntitank && d < o.nearestEnemy) o.nearestEnemy = d;
            }
        }
    }
}

void SetObjectiveNeeds(int32_t player) {
    bool defensive = PlayerStance(player) == 0;
    for (int32_t i = 0; i < gAiObjectiveCount; ++i) {
        AiObjective& o = gAiObjectives[i];
        bool nearConcentration = false;
        for (int32_t c = 0; c < gAiEnemyConcentrationCount; ++c)
            if (ApproxDistance(o.x, o.y, gAiEnemyConcentrations[c].x, gAiEnemyConcentrations[c].y) <= 5)
                nearConcentration = true;
        // Either a nearest enemy within 5 hexes or at least four threats will do, so a group of
        // artillery alone can also cause a need.
        bool enemyNear = o.nearestEnemy < 6 || o.threats > 3;
        switch (o.rating) {
        case 1:
            o.wanted = defensive && o.nearestEnemy < 6 ? 1 : 0;
            break;
        case 2:
            // Three units under stance 0 with a concentration within 5 hexes, else one if an enemy
            // is near. A supply hex with an enemy 4 hexes away thus asks for one unit under stance
            // 1, even beside a concentration.
            o.wanted = defensive && nearConcentration ? 3 : enemyNear ? 1 : 0;
            break;
        case 3:
            // A victory hex asks for at least one unit, even with no enemy in sight.
            o.wanted = defensive || nearConcentration ? 3 : 1;
            break;
        default:
            o.wanted = 0;
            break;
        }
    }
}

// Takes free units of the side, allies included, from the objective's hex and its six neighbours.
// The first pass adds at most one by the terrain table; the second fills the need by the support
// table. Each unit taken stops being free, so the loop cannot pick it again.
void AssignUnitsAroundObjective(int32_t objective, int32_t side, bool firstPass) {
    if (objective < 0 || objective >= gAiObjectiveCount) return;
    AiObjective& o = gAiObjectives[objective];
    const uint8_t* table = firstPass ? o.table : kAiSecondPassTable;
    while (o.assigned < o.wanted) {
        UnitSlot* best = nullptr;
        uint8_t bestPref = 0;
        for (int32_t i = 0; i < 7; ++i) {
            int16_t x = o.x, y = o.y;
            if (i > 0 && !StepToNeighbourHex(kFirstPassDirections[i - 1], x, y)) continue;
            UnitSlot* u = GridOccupant(x, y, false);
            if (!u || u->side != side || GetAiAssignment(u) != kAiFree) continue;
            uint8_t p = table[OwnClass(u)];
            if (p > bestPref) {
                best = u;
                bestPref = p;
            }
        }
        if (!best) return;
        AssignToObjective(o, best);
        if (firstPass) return;
    }
}

// The first pass runs over all objectives before the second starts, so an important objective
// cannot use up units that its neighbour needs as its only holder.
void AssignNearbyUnits(int32_t player) {
    int32_t side = PlayerSide(player);
    for (int32_t i = 0; i < gAiObjectiveCount; ++i)
        AssignUnitsAroundObjective(i, side, true);
    for (int32_t i = 0; i < gAiObjectiveCount; ++i)
        AssignUnitsAroundObjective(i, side, false);
}

// Each pass offers every supply source at most one purchase in order of rating, so prestige is
// spread before any source gets a second unit.
void PlanPurchases(int32_t player) {
    if (player < 0 || player >= kNumPlayers || gPrestige[player] == 0) return;
    int32_t nation = gScenario.players[player].countries[0];
    int32_t year = gScenario.year, month = gScenario.month;
    int32_t stance = PlayerStance(player);
    for (int32_t pass = 0; pass < kPurchasePasses; ++pass) {
        for (int32_t i = 0; i < gAiObjectiveCount; ++i) {
            AiObjective& o = gAiObjectives[i];
            if (!o.ownSupplySource) continue;
            // Read again for each objective, as a purchase just made may have changed it.
            int32_t prestige = gPrestige[player];
            if (prestige == 0) return;
            AiGarrison g = RateGarrison(i);
            // Buys while units are short, and also when the number is met but the hex is weakly
            // held and no listed unit off it reaches preference 3.
            if (!(o.assigned < o.wanted || (g.better && g.bestPref < 3))) continue;
            int32_t cls;
            // With no strong holder on the hex or on the way, the class that can hold is bought:
            // infantry on close terrain, antitank in the open, and infantry everywhere after the
            // first pass. Otherwise the die chooses.
            if (g.herePref < 4 && g.bestPref < 4)
                cls = o.table == kAiCloseTable || pass > 0 ? kClassInfantry : kClassAntitank;
            else
                cls = kAiPurchaseClasses[stance == 1 ? 1 : 0][RollDice(1, 10, __LINE__, __FILE__) - 1];
            BuildEquipmentList(cls, nation, year, month, 1);
            uint16_t equip = BestAffordable(gEquipmentList, gEquipmentListCount, prestige, stance);
            if (equip == 0) continue;
            const EquipRecord& e = gEquipTable[equip];
            uint16_t transport = 0;
            // Equipment that cannot move gets a transport from what is left: with 200 prestige and
            // a price of 120, it may cost up to 80. When none fits, the id stays 0 and the unit is
            // bought without one.
            if (e.maxMove == 0) {
                BuildTransportList(nation, year, month);
                transport = BestAffordable(gTransportList, gTransportListCount, prestige - GetPurchaseCost(equip, 0, 1),
                                           stance);
            }
            int16_t x, y;
            // Looked up before paying, so nothing is spent on a unit that has no hex to stand on.
            if (!FindPlacementHex(o, e, x, y)) continue;
            int16_t slot = PurchaseUnit(static_cast<int16_t>(equip), static_cast<int16_t>(transport),
                                        static_cast<int16_t>(player), 1, 0, static_cast<uint8_t>(nation));
            if (slot < 0) continue;
            UnitSlot* u = &gUnits[player][slot];
            if (!PlaceUnit(x, y, u, 0, 1, 1)) {
                Logf("PlanPurchases : unit[%d][%d] waits to be placed \n", player, slot);
                continue;
            }
            // The goal is the hex the unit was placed on, which may be a neighbour of the
            // objective. AssignToObjective would instead send it to the objective itself.
            SetAiAssignment(u, kAiObjective, x, y);
            ListUnit(o, u);
        }
    }
}

// Draws on the player's own units only, unlike the nearby passes, which also take allies. Each
// round adds the closest suitable unit and then judges the garrison again.
void AssignDistantUnits(int32_t player) {
    if (player < 0 || player >= kNumPlayers) return;
    for (int32_t i = 0; i < gAiObjectiveCount; ++i) {
        AiObjective& o = gAiObjectives[i];
        while (o.assigned < kAiObjectiveUnits) {
            AiGarrison g = RateGarrison(i);
            const uint8_t* table = o.table;
            uint8_t minimum;
            if (o.assigned < o.wanted) {
                // The first unit may be any class the terrain table allows; later ones need 3 or
                // more in the support table.
                minimum = o.assigned == 0 ? 1 : 3;
                if (o.assigned != 0) table = kAiSecondPassTable;
            } else {
                // The number is met, so only a strong unit by the terrain table is added, and only
                // while the hex is poorly held and no listed unit off it rates above 2. An
                // objective that wants nobody stops here, as RateGarrison reports better as false.
                minimum = 4;
                if (!(g.better && g.bestPref <= 2)) break;
            }
            UnitSlot* best = nullptr;
            int32_t bestDistance = 0;
            for (UnitSlot& u : gUnits[player]) {
                int32_t k = OwnClass(&u);
                if (!IsOnMap(&u) || GetAiAssignment(&u) != kAiFree || k < kClassInfantry || k > kClassAirDefense)
                    continue;
                if (!CanMoveAtAll(&u) || table[k] < minimum) continue;
                int32_t d = ApproxDistance(u.x, u.y, o.x, o.y);
                // The limit is exclusive: a unit with an organic transport may be up to 4 hexes
                // away, another up to its remaining movement points. With 3 points left, 3 hexes
                // pass and 4 do not.
                int32_t reach = u.organicTransport != 0 ? 5 : u.movePoints + 1;
                if (d >= reach) continue;
                if (!best || d < bestDistance) {
                    best = &u;
                    bestDistance = d;
                }
            }
            if (!best) break;
            AssignToObjective(o, best);
        }
    }
}

// SetObjectiveNeeds reads the enemy concentrations, so BuildConcentrations must have run. Units at
// hand are assigned before purchases so that prestige goes only to remaining gaps, and distant
// units then fill what could not be bought.
void PlanObjectives(int32_t player) {
    BuildObjectives(player);
    CountObjectiveThreats(player);
    SetObjectiveNeeds(player);
    AssignNearbyUnits(player);
    PlanPurchases(player);
    AssignDistantUnits(player);
}

// ---------------------------------------------------------------------------------------------------------------
// Refit and supply

void MarkRefitUnits(int32_t player) {
    if (player < 0 || player >= kNumPlayers) return;
    for (UnitSlot& u : gUnits[player]) {
        if (u.state == kUnitStateFree) continue;
        // A unit without a maximum strength counts as a unit of 10.
        int32_t maximum = u.maxStrength != 0 ? u.maxStrength : 10;
        uint8_t assignment = kAiFree;
        if (u.strength * 100 / maximum < kRefitPercent) {
            assignment = kAiRefit;
            // An aircraft goes to an airfield for its refit; if the player holds none, it stays
            // free for other tasks.
            if (IsAirUnit(&u) && !ChooseAirfield(&u, false)) assignment = kAiFree;
        }
        u.aiByte44 = assignment;
    }
}

// Covers every player of the side but touches only free units, so refit marks and objective units
// are kept.
void MarkResupplyUnits(int32_t player) {
    if (!gSupplyRules) return;
    int32_t side = PlayerSide(player);
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!IsPlayerInGame(p) || gPlayerState[p].side != side) continue;
        for (UnitSlot& u : gUnits[p]) {
            if (!IsOnMap(&u) || GetAiAssignment(&u) != kAiFree) continue;
            const EquipRecord* own = OwnEquip(&u);
            int32_t maxAmmo = own ? own->maxAmmo : 0;
            // Any missing ammunition is enough, but fuel has to fall below half, rounded down: of
            // 41, 19 qualifies and 20 does not.
            if (!(u.fuel < MaxFuel(u) / 2 || u.ammo < maxAmmo)) continue;
            // A unit going for supply anyway is refitted even for a small loss, without the
            // percentage that MarkRefitUnits asks for.
            uint8_t assignment = u.strength < u.maxStrength ? kAiRefit : kAiSupply;
            if (IsAirUnit(&u) && !ChooseAirfield(&u, false)) assignment = kAiFree;
            u.aiByte44 = assignment;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Target hexes

void BuildTargetHexes(int32_t player) {
    gAiTargetHexCount = 0;
    int32_t side = PlayerSide(player), stance = PlayerStance(player);
    auto append = [](int32_t x, int32_t y, uint8_t naval) {
        if (gAiTargetHexCount >= kAiMaxTargetHexes) return false;
        gAiTargetHexes[gAiTargetHexCount++] =
            AiTargetHex{static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0, naval};
        return true;
    };
    for (int32_t x = 0; x < MapWidth() && gAiTargetHexCount < kAiMaxTargetHexes; ++x)
        for (int32_t y = 0; y < MapHeight() && gAiTargetHexCount < kAiMaxTargetHexes; ++y) {
            int32_t ownerSide = HexOwnerSide(x, y);
            // Stance 0 looks at hexes of its own side, stance 1 at all others including unowned
            // ones, and any other stance at both.
            bool sideFits = stance == 0 ? ownerSide == side : stance == 1 ? ownerSide != side : true;
            uint32_t bits = GetScenarioHex(x, y)->bits;
            bool worth = HasVictoryBit(x, y) || ((bits & kHexSupplyBits) && !(bits & kHexCaptured));
            if (sideFits && worth) append(x, y, (bits & kNavalTargetBit) ? 1 : 0);
        }
    // Concentrations come after the map hexes and get only the slots left over. Stance 1 heads for
    // enemy ones; stance 0 backs those of its own side that have an enemy one within 4 hexes.
    if (stance == 1) {
        for (int32_t c = 0; c < gAiEnemyConcentrationCount; ++c)
            if (!append(gAiEnemyConcentrations[c].x, gAiEnemyConcentrations[c].y, 0)) break;
    } else if (stance == 0) {
        for (int32_t c = 0; c < gAiOwnConcentrationCount; ++c) {
            const AiConcentration& own = gAiOwnConcentrations[c];
            bool facing = false;
            for (int32_t e = 0; e < gAiEnemyConcentrationCount; ++e)
                if (ApproxDistance(own.x, own.y, gAiEnemyConcentrations[e].x, gAiEnemyConcentrations[e].y) <= 4)
                    facing = true;
            if (facing && !append(own.x, own.y, 0)) break;
        }
    }
}

// Drops targets that merely lie behind a nearer one. The nearest target of each free infantry,
// tank, recon or antitank unit is counted first for all units, because the second step spares
// every target that is nearest to someone.
void PruneTargetHexes(int32_t player) {
    if (gAiTargetHexCount == 0) return;
    struct Entry {
        const UnitSlot* unit;
        int32_t nearest;
    };
    Entry entries[kNumPlayers * kUnitsPerPlayer];
    int32_t n = 0;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!CountsForPlanning(p, player)) continue;
        for (const UnitSlot& u : gUnits[p]) {
            int32_t k = OwnClass(&u);
            if (!IsOnMap(&u) || GetAiAssignment(&u) != kAiFree || k < kClassInfantry || k > kClassAntitank) continue;
            int32_t nearest = 0, best = 256;
            for (int32_t t = 0; t < gAiTargetHexCount; ++t) {
                int32_t d = ApproxDistance(u.x, u.y, gAiTargetHexes[t].x, gAiTargetHexes[t].y);
                if (d < best) {
                    best = d;
                    nearest = t;
                }
            }
            ++gAiTargetHexes[nearest].nearestCount;
            entries[n++] = Entry{&u, nearest};
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const UnitSlot& u = *entries[i].unit;
        const AiTargetHex& near = gAiTargetHexes[entries[i].nearest];
        uint8_t direction = GetHexDirection(u.x, u.y, near.x, near.y);
        bool elsewhere = false;
        for (int32_t t = 0; t < gAiTargetHexCount; ++t) {
            AiTargetHex& other = gAiTargetHexes[t];
            if (t == entries[i].nearest || other.nearestCount != 0 || other.behindCount >= 4) continue;
            // The same direction as the unit's nearest target means this one lies beyond it; any
            // other direction means the unit still has another way to go.
            if (GetHexDirection(u.x, u.y, other.x, other.y) == direction)
                ++other.behindCount;
            else
                elsewhere = true;
        }
        // This ends the scan for all remaining units, not just this one, once a unit sees no open
        // candidate in another direction.
        if (!elsewhere) break;
    }
    for (int32_t t = 0; t < gAiTargetHexCount;) {
        AiTargetHex& h = gAiTargetHexes[t];
        // Removal takes four units that see the target behind a nearer one; with three it stays.
        // The last entry fills the gap and t does not advance, so the entry moved in is tested
        // too.
        if (h.nearestCount == 0 && h.behindCount > 3) {
            h = gAiTargetHexes[--gAiTargetHexCount];
            continue;
        }
        h.nearestCount = h.behindCount = 0;
        ++t;
    }
}

void PlanTargetHexes(int32_t player) {
    BuildTargetHexes(player);
    PruneTargetHexes(player);
}

void CountFreeUnitsByClass(int32_t player) {
    if (player < 0 || player >= kNumPlayers) return;
    for (UnitSlot& u : gUnits[player]) {
        // The order of the tests matters, as the last one may assign the unit to an airfield. It
        // is reached only for free units on the map.
        if (!IsOnMap(&u) || GetAiAssignment(&u) != kAiFree || MarkAirLandedUnit(&u)) continue;
        int16_t& counter = gAiClassCounters[OwnClass(&u)];
        if (counter < 32767) ++counter;
    }
}

// Hands out targets in turn, each to the closest free unit of the class. The index carries on
// between classes: with three targets, four infantry units take 0, 1, 2, 0 and the first tank gets
// 1.
void AssignUnitsToTargetHexes(int32_t player) {
    // Without target hexes nobody is sent anywhere.
    if (gAiTargetHexCount == 0) return;
    int32_t side = PlayerSide(player);
    int32_t index = 0;
    bool naval = false;
    for (int32_t cls = kClassInfantry; cls < kAiNumClasses; ++cls) {
        // From this class on, only targets flagged naval are used. Without one the remaining
        // classes get nothing and their counters stay as they are.
        if (cls == kClassSubmarine) {
            int32_t first = -1;
            for (int32_t t = 0; t < gAiTargetHexCount && first < 0; ++t)
                if (gAiTargetHexes[t].naval) first = t;
            if (first < 0) return;
            index = first;
            naval = true;
        }
        while (gAiClassCounters[cls] > 0) {
            const AiTargetHex& target = gAiTargetHexes[index];
            UnitSlot* best = nullptr;
            int32_t bestDistance = 0;
            for (int32_t p = 0; p < kNumPlayers; ++p) {
                if (!IsPlayerInGame(p) || gPlayerState[p].side != side) continue;
                // Searches the whole side although the counters cover one player, so an allied
                // unit may be sent in place of one counted. The counter limits how many are sent.
                for (UnitSlot& u : gUnits[p]) {
                    if (!IsOnMap(&u) || GetAiAssignment(&u) != kAiFree || OwnClass(&u) != cls) continue;
                    int32_t d = ApproxDistance(u.x, u.y, target.x, target.y);
                    if (!best || d < bestDistance) {
                        best = &u;
                        bestDistance = d;
                    }
                }
            }
            if (!best) break;
            SetAiAssignment(best, kAiTarget, target.x, target.y);
            --gAiClassCounters[cls];
            index = NextTarget(index, naval);
        }
    }
}

// The counters must be filled first, since a class with a count of 0 is passed over.
void PlanTargetAssignments(int32_t player) {
    CountFreeUnitsByClass(player);
    AssignUnitsToTargetHexes(player);
}
