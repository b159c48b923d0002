// Supply and replacements: what a unit gets where it stands, prestige, arrivals, and the prices of units.
#include "rules/Supply.h"

#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/GameKind.h"
#include "rules/CampaignState.h"
#include "rules/Combat.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Purchase.h"
#include "rules/Scenario.h"
#include "rules/Spotting.h"
#include "rules/Transport.h"
#include "rules/Unit.h"

// Works out what a unit may receive where it stands and hands it over: fuel, ammunition and
// strength points, along with prices, due arrivals and new equipment for the campaign. The checks
// and the methods that act share the same calculations, so ComputeResupply and ComputeReplacements
// decide both whether an order is offered and what it gives. Adjacent enemies, terrain and the
// ownership of airfields and ports limit the amounts, and prestige limits replacements.
// ReinforceUnit ends by calling ResupplyUnit, so one order brings both. PickNewEquipment keeps its
// rising chance in gNewEquipmentChance from one call to the next.
const uint8_t gPriceFactor[2] = {12, 12};
// PickNewEquipment enters this list at a random place and walks on from there, wrapping at the
// end, so the order decides which class is tried next when one has nothing to offer.
const uint8_t kGiftClasses[kGiftClassCount] = {kClassTank,      kClassFighter, kClassTacBomber,  kClassArtillery,
                                               kClassAntitank, kClassRecon,   kClassAirDefense, kClassInfantry};

namespace {
constexpr int32_t kAbilityThrifty = 14;
// Caps how many points a computer player can take in one order. It is a limit for the calculation
// and is not charged to its prestige.
constexpr int32_t kComputerBudget = 1000;
// Each adjacent enemy takes away a third of supply and replacements, so at three nothing is left.
constexpr int32_t kEnemiesCutOff = 3;
constexpr int32_t kGiftTries = 7;
constexpr uint32_t kUnitBusy = kUnitFinished | kUnitMoveOver | kUnitAttacked | kUnitMoveState;

bool ValidPlayer(int32_t p) { return p >= 0 && p < kNumPlayers; }

// Both class tests are range checks, so they depend on the order of the class constants: a class
// inserted between the two ends would join the group.
bool IsAircraft(int32_t k) { return k >= kClassFighter && k <= kClassAirTransport; }
bool IsShip(int32_t k) { return k >= kClassSubmarine && k <= kClassLightCruiser; }

// The class of the equipment the unit uses right now. A mounted or embarked unit therefore counts
// as its transport here, while GetUnitClass goes by the unit's own equipment.
int32_t ClassInUse(const UnitSlot& u) { return u.equip ? u.equip->equipClass : kClassNone; }

// Id 0 stands for no equipment and costs nothing, so callers can add up an absent transport
// without a test of their own.
uint8_t CostByte(int32_t id) { return id > 0 && id < kMaxEquip ? gEquipTable[id].cost : 0; }

uint8_t Clamp8(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// A port held by a player of the unit's side.
bool OnOwnPort(const UnitSlot& u) {
    // The hex stores its owner as player number plus one, hence the range check and the owner - 1.
    // The sides are compared, so an ally's port serves as well.
    if (GetHexTerrain(u.x, u.y) != kTerrainPort) return false;
    int32_t owner = HexOwner(GetScenarioHex(u.x, u.y)->bits);
    return owner >= 1 && owner <= kNumPlayers && gPlayerState[owner - 1].side == u.side;
}

// Looks through the units of all players on the side, so an allied carrier in the same hex will
// do.
bool CarrierBelow(const UnitSlot& u) {
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!gPlayerState[p].inGame || gPlayerState[p].side != u.side) continue;
        for (const UnitSlot& c : gUnits[p])
            if (c.state == kUnitStateOnMap && c.x == u.x && c.y == u.y && ClassInUse(c) == kClassCarrier) return true;
    }
    return false;
}

uint8_t MaxFuelOfOwnOrOrganic(const UnitSlot& u) {
    const EquipRecord* own = GetEquipRecord(u.ownEquip);
    uint8_t fuel = own ? own->maxFuel : 0;
    // Equipment without a fuel tank of its own takes the tank of its organic transport. The result
    // stays 0 when neither has one.
    if (fuel == 0)
        if (const EquipRecord* organic = GetEquipRecord(u.organicTransport)) fuel = organic->maxFuel;
    return fuel;
}

// Ammunition is counted in half units, so a maxAmmo of 7 is a full load of 14. AddUnit fills new
// units by the same rule.
uint8_t FullAmmo(const UnitSlot& u) {
    const EquipRecord* own = GetEquipRecord(u.ownEquip);
    return Clamp8(own ? 2 * own->maxAmmo : 0);
}

int32_t Enemies(const UnitSlot& u) { return CountAdjacentEnemies(u.x, u.y, u.side, true); }

bool CanActOnMap(const UnitSlot* u) {
    return u && u->state == kUnitStateOnMap && ValidPlayer(u->player) && !(u->flags & kUnitBusy);
}

// The sprite looks toward the middle of the map.
void FaceMapCentre(UnitSlot& u) {
    int32_t x1, y1, x2, y2;
    HexToPixel(u.x, u.y, x1, y1);
    HexToPixel(gGameMap.width / 2, gGameMap.height / 2, x2, y2);
    // Facings run from 0 to 15 and wrap: a line facing of 14 becomes (14 + 4) % 16 = 2.
    u.facing = static_cast<uint16_t>((GetLineFacing(x1, y1, x2, y2) + 4) % 16);
    if (u.displayObject >= 0 && u.displayObject < kNumDisplayObjects)
        gObjects[u.displayObject].frame = static_cast<int16_t>(u.facing);
}

// Strictly later than the given month; equipment that becomes available in that very month does
// not count.
bool AvailableAfter(const EquipRecord& e, int32_t year, int32_t month) {
    return e.yearAvailable > year || (e.yearAvailable == year && e.monthAvailable > month);
}
}  // namespace

// The airfield may be in the unit's own hex or a neighbouring one. Failing that, a fighter or
// tactical bomber can use a friendly carrier, but that one has to be in the same hex.
bool CanUseAirfield(const UnitSlot* unit) {
    if (!unit || !ValidPlayer(unit->player)) return false;
    int16_t xs[7], ys[7];
    int32_t n = HexAndNeighbours(unit->x, unit->y, xs, ys);
    for (int32_t i = 0; i < n; ++i)
        if (GetHexTerrain(xs[i], ys[i]) == kTerrainAirfield && IsAirfieldOwnedBySide(xs[i], ys[i], unit->player))
            return true;
    int32_t k = ClassInUse(*unit);
    return (k == kClassFighter || k == kClassTacBomber) && CarrierBelow(*unit);
}

// With a maximum of 40, 10 left and one enemy adjacent, the amount is (3 - 1) * 40 / 3 = 26. On
// sand away from an airfield only a quarter of the maximum is counted, so the same unit gets 2 *
// 10 / 3 = 6.
uint8_t SupplyAmount(int32_t current, int32_t maximum, int32_t placeKind, int32_t enemies, int32_t terrain) {
    if (current >= maximum || enemies >= kEnemiesCutOff) return 0;
    int32_t counted = terrain == kTerrainSand && placeKind != kPlaceAirfield ? maximum / 4 : maximum;
    int32_t amount = (kEnemiesCutOff - (enemies < 0 ? 0 : enemies)) * counted / 3;
    // Integer division can bring a small load down to 0. A unit that lacks something and is not
    // cut off gets at least one point, and the next line keeps it within what is missing.
    if (amount < 1) amount = 1;
    if (amount > maximum - current) amount = maximum - current;
    return Clamp8(amount);
}

// Changes nothing on the unit. Both results are zeroed first, so they are valid after every
// return, and the answer is true if either one is above zero. With ignorePlace the airfield and
// port conditions are skipped, but enemies and sand still count.
bool ComputeResupply(const UnitSlot* unit, int32_t enemies, uint8_t& fuel, uint8_t& ammo, bool ignorePlace) {
    fuel = ammo = 0;
    if (!unit) return false;
    int32_t placeKind = kPlaceField;
    if (!ignorePlace) {
        // The class in use decides, so a ground unit aboard an air transport needs an airfield
        // like any aircraft.
        int32_t k = ClassInUse(*unit);
        if (IsAircraft(k)) {
            if (!CanUseAirfield(unit)) return false;
            placeKind = kPlaceAirfield;
        } else if (IsShip(k)) {
            if (!OnOwnPort(*unit)) return false;
            placeKind = kPlacePort;
        }
    }
    if (enemies < kEnemiesCutOff) {
        int32_t terrain = GetHexTerrain(unit->x, unit->y);
        fuel = SupplyAmount(unit->fuel, MaxFuelOfOwnOrOrganic(*unit), placeKind, enemies, terrain);
        ammo = SupplyAmount(unit->ammo, FullAmmo(*unit), placeKind, enemies, terrain);
    }
    return fuel != 0 || ammo != 0;
}

// A unit with maximum strength 10 and 4 left misses 6 points; one adjacent enemy leaves (3 - 1) *
// 6 / 3 = 4. At a price of 30 and a prestige of 100, three can be paid for, at a cost of 90. The
// experience handed back is the unit's present value, unchanged.
int32_t ComputeReplacements(const UnitSlot* unit, int32_t enemies, int16_t& experience, int32_t& cost, bool elite,
                            bool ignorePlace) {
    cost = 0;
    experience = unit ? unit->experience : 0;
    if (!unit || !ValidPlayer(unit->player) || enemies > kEnemiesCutOff) return 0;
    // Elite replacements may go beyond the maximum by one point per level: maximum 10 at level 2
    // gives a target of 12.
    int32_t target = unit->maxStrength + (elite ? unit->level : 0);
    int32_t missing = target - unit->strength;
    if (missing < 0) missing = 0;
    // Here the unit's own class decides about the place, unlike in ComputeResupply, so a ground
    // unit is not held to an airfield or port by the transport it uses.
    int32_t own = GetUnitClass(unit);
    if (!ignorePlace) {
        // Ships refit only in a port their side holds, as they are resupplied.
        if (IsAircraft(own) && !CanUseAirfield(unit)) return 0;
        if (IsShip(own) && !OnOwnPort(*unit)) return 0;
    }
    int32_t inUse = ClassInUse(*unit);
    // Large ships are repaired slowly: one or two points per order, however many are missing. The
    // limit comes before the share lost to enemies, so one adjacent enemy already brings a limit
    // of 1 down to 2 * 1 / 3 = 0.
    if ((inUse == kClassSubmarine || inUse == kClassDestroyer) && missing > 2) missing = 2;
    if ((inUse == kClassBattleship || inUse == kClassCarrier) && missing > 1) missing = 1;
    int32_t n = (kEnemiesCutOff - (enemies < 0 ? 0 : enemies)) * missing / 3;
    int32_t price = GetUnitCostInTens(unit);
    if (HasLeaderAbility(unit, kAbilityThrifty)) price /= 2;
    bool computer = IsComputerPlayer(unit->player);
    int32_t budget = computer ? kComputerBudget : gPrestige[unit->player];
    while (n > 0 && n * price > budget) --n;
    // Sand quarters the points after the budget has cut them, but never to nothing. The cost is
    // worked out afterwards, so the player pays for the points delivered and not for those lost to
    // the sand.
    if (n != 0 && GetHexTerrain(unit->x, unit->y) == kTerrainSand) n = n >= 4 ? n / 4 : 1;
    cost = computer ? 0 : n * price;
    return n;
}

bool CanReinforce(const UnitSlot* unit) {
    if (!CanActOnMap(unit)) return false;
    int16_t experience;
    int32_t cost;
    return ComputeReplacements(unit, Enemies(*unit), experience, cost, false, false) > 0;
}

// The busy flags are tested in CanReinforce and not here. The order ends the unit's turn even when
// the calculation yields no points.
void ReinforceUnit(UnitSlot* unit, int32_t quiet) {
    if (!unit || !ValidPlayer(unit->player)) return;
    int16_t experience;
    int32_t cost;
    int32_t points = ComputeReplacements(unit, Enemies(*unit), experience, cost, false, false);
    unit->strength = Clamp8(unit->strength + points);
    uint16_t& prestige = gPrestige[unit->player];
    // Prestige is unsigned, so a cost at or above it sets it to 0 where a plain subtraction could
    // wrap to a huge value.
    prestige = cost >= prestige ? 0 : static_cast<uint16_t>(prestige - cost);
    unit->flags |= kUnitFinished;
    unit->flags &= ~(kUnitMayAttack | kUnitMayMove);
    // Quiet, so that no separate supply message goes out beside the one for replacements. It works
    // on a unit already marked finished because ResupplyUnit does not look at those flags.
    ResupplyUnit(unit, 1);
    if (!quiet) SendReplacements(unit, points, cost);
}

bool CanResupply(const UnitSlot* unit) {
    if (!CanActOnMap(unit)) return false;
    uint8_t fuel, ammo;
    return ComputeResupply(unit, Enemies(*unit), fuel, ammo, false);
}

bool ResupplyUnit(UnitSlot* unit, int32_t quiet) {
    if (!unit || !ValidPlayer(unit->player)) return false;
    uint8_t fuel, ammo;
    // When nothing can be supplied the flags stay as they are, and the unit keeps its turn.
    if (!ComputeResupply(unit, Enemies(*unit), fuel, ammo, false)) return false;
    unit->fuel = Clamp8(unit->fuel + fuel);
    unit->ammo = Clamp8(unit->ammo + ammo);
    unit->flags |= kUnitFinished | kUnitAttacked;
    unit->flags &= ~(kUnitMayAttack | kUnitMayMove);
    if (!quiet) SendSupply(unit);
    return true;
}

void AutoResupplyPlayerUnits(int32_t player) {
    if (!IsComputerPlayer(player)) return;
    for (UnitSlot& u : gUnits[player]) {
        if (u.state != kUnitStateOnMap) continue;
        // Ground units and ships are supplied if they have neither moved nor attacked. Aircraft
        // flying under their own equipment are supplied even after acting, wherever an airfield or
        // carrier allows it.
        bool idle = !(u.flags & (kUnitFinished | kUnitMoveOver | kUnitAttacked));
        bool flying = u.equipInUse == u.ownEquip && IsAircraft(GetUnitClass(&u));
        if (idle || flying) ResupplyUnit(&u, 1);
    }
}

// Fills units in reserve as well as those on the map, without regard to place, enemies or cost. A
// unit with a carrier transport gets that transport's fuel.
void RefillAllUnits(int32_t player) {
    if (!IsPlayerInGame(player)) return;
    for (UnitSlot& u : gUnits[player]) {
        if (u.state == kUnitStateFree) continue;
        const EquipRecord* carrier = GetEquipRecord(u.carrierTransport);
        u.fuel = carrier ? carrier->maxFuel : MaxFuelOfOwnOrOrganic(u);
        u.ammo = FullAmmo(u);
    }
}

// Tries each due unit on its own hex and then on the neighbouring ones. A unit that finds no room
// is passed over, and since overdue turns are accepted too, a later call can try it again.
void PlaceArrivingUnits(int32_t player, int32_t quiet) {
    if (!ValidPlayer(player)) return;
    PlayerArrivals& arrivals = gArrivals[player];
    arrivals.pending = 0;
    for (int16_t& s : arrivals.slots) s = -1;
    int32_t listed = 0;
    // The placing rules treat the units as scenario arrivals while this runs.
    int32_t savedMode = gGameMode;
    gGameMode = kModeEditorDeploy2;
    for (UnitSlot& u : gUnits[player]) {
        if (u.state != kUnitStateReserve || u.arrivalTurn == 0 || u.arrivalTurn > gTurn) continue;
        FaceMapCentre(u);
        bool placed = PlaceUnit(u.x, u.y, &u, 0, 0, 1);
        for (uint8_t d : kHexSides) {
            if (placed) break;
            int16_t nx = u.x, ny = u.y;
            if (StepToNeighbourHex(d, nx, ny)) placed = PlaceUnit(nx, ny, &u, 0, !quiet, 1);
        }
        if (!placed) continue;
        arrivals.pending = 1;
        // The list may fill up; further units still arrive but are not listed.
        if (listed < kMaxArrivals) arrivals.slots[listed++] = u.slot;
        // A ground unit set down at sea boards its nation's ship.
        if (GetUnitClass(&u) < kClassFighter && GetHexTerrain(u.x, u.y) == kTerrainOcean) {
            int32_t ship = FindTransport(u.nation, u.side, false);
            if (ship > 0) {
                // The carrier word has to be set first, because SetUnitEquipmentSlot reads the
                // equipment from it. No transport is taken from the player's pool here, unlike in
                // EmbarkUnit.
                u.carrierTransport = static_cast<uint16_t>(ship);
                SetUnitEquipmentSlot(&u, kSlotCarrier, !quiet);
            }
        }
    }
    gGameMode = savedMode;
}

// Strength 10 with cost bytes 10 and 2 gives 10 * 12 * 12 / 10 = 144. The division comes last so
// that little is lost to rounding.
uint16_t GetUnitValue(const UnitSlot* unit) {
    if (!unit) return 0;
    int32_t value = unit->strength * (CostByte(unit->ownEquip) + CostByte(unit->organicTransport)) * 12 / 10;
    return static_cast<uint16_t>(value > 65535 ? 65535 : value);
}

uint16_t GetPurchaseCost(int32_t equipment, int32_t transport, int32_t factorIndex) {
    uint8_t factor = gPriceFactor[factorIndex == 1 ? 1 : 0];
    int32_t total = 0;
    for (int32_t id : {equipment, transport})
        if (id >= 1) total += CostByte(id) * factor;
    return static_cast<uint16_t>(total > 65535 ? 65535 : total);
}

// Half of the old price is credited, but only against something dearer. Going from cost 10 to 20
// without a transport gives (20 - 5) * 12 = 180, and 90 with the thrifty leader. A part that is no
// dearer than the old one is free.
int16_t GetUpgradeCost(const UnitSlot* unit, int32_t newEquipment, int32_t newTransport) {
    if (!unit || newEquipment <= 0) return 0;
    int32_t n = CostByte(newEquipment), o = CostByte(unit->ownEquip);
    int32_t t = newTransport > 0 ? CostByte(newTransport) : 0;
    int32_t u = t == 0 || unit->organicTransport == 0 ? 0 : CostByte(unit->organicTransport);
    int32_t part1 = n - o >= 1 ? n - o / 2 : 0;
    int32_t part2 = t - u >= 1 ? t - u / 2 : 0;
    int32_t cost = (part1 + part2) * 12;
    if (HasLeaderAbility(unit, kAbilityThrifty)) cost /= 2;
    return static_cast<int16_t>(cost);
}

// The chance grows by 20 with each call and falls back to 0 only when something is found, so
// unlucky calls make the next one likelier. A result of 0 means no gift.
uint16_t PickNewEquipment() {
    gNewEquipmentChance = static_cast<uint16_t>(gNewEquipmentChance + 20);
    if (RollDice(1, 100, __LINE__, __FILE__) >= gNewEquipmentChance) return 0;
    // The list is asked for nine months ahead: month 6 becomes 15 and so month 3 of the next year.
    // AvailableAfter then drops what the player can already buy, leaving equipment that is still
    // to come.
    int32_t year = gScenario.year, month = gScenario.month + 9;
    if (month > 12) {
        month -= 12;
        ++year;
    }
    int32_t nation = gScenario.players[0].countries[0];
    int32_t start = RollDice(1, kGiftClassCount, __LINE__, __FILE__) - 1;
    for (int32_t t = 0; t < kGiftTries; ++t) {
        BuildEquipmentList(kGiftClasses[(start + t) % kGiftClassCount], nation, year, month, 0);
        uint16_t best = 0;
        int32_t bestRoll = -1;
        for (uint16_t i = 0; i < gEquipmentListCount; ++i) {
            uint16_t id = gEquipmentList[i];
            if (id >= kMaxEquip || !AvailableAfter(gEquipTable[id], gScenario.year, gScenario.month)) continue;
            // The highest roll wins, which picks one candidate in a single pass. Equal rolls keep
            // the earlier entry, and bestRoll stays at -1 when the class had no candidate, so the
            // next class is tried.
            int32_t roll = RollDice(1, 1000, __LINE__, __FILE__) & 0xFF;
            if (roll > bestRoll) {
                bestRoll = roll;
                best = id;
            }
        }
        if (bestRoll >= 0) {
            gNewEquipmentChance = 0;
            return best;
        }
    }
    return 0;
}
