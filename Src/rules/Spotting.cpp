// Spotting: the spotted bits of the scenario hexes and the visible flags of enemy units.
#include "rules/Spotting.h"

#include "engine/GameKind.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Weather.h"

namespace {
// Keeps what a side can see in two layers: a spotted bit per side in the scenario hexes, and a
// flag on units derived from those bits. InitSpotting rebuilds a side's bits from its held places
// and its units on the map, then refreshes the flags. MarkSpottedArea only adds bits, so after
// calling it on its own MarkVisibleEnemies must run before the flags agree with the map.
constexpr int32_t kAbilityKeenEyed = 23;

// The loaded width is capped at the array's width, so loops bounded by it cannot index past the
// hex rows.
int32_t MapWidth() { return gGameMap.width < kMaxMapWidth ? gGameMap.width : kMaxMapWidth; }
int32_t MapHeight() { return gGameMap.height < kMaxMapHeight ? gGameMap.height : kMaxMapHeight; }

bool OnMap(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < MapWidth() && y < MapHeight(); }

// Side 0 uses bit 12 and side 1 bit 13.
uint32_t SpottedBit(int32_t side) { return 1u << (kHexSpottedBit + side); }

bool IsAirClass(const UnitSlot& u) {
    return u.equip && u.equip->equipClass >= kClassFighter && u.equip->equipClass <= kClassAirTransport;
}

}  // namespace

void MarkSpottedArea(int32_t range, int32_t x, int32_t y, int32_t side) {
    if (side < 0 || side > 1 || range < 0) return;
    // The square around the centre is cut to the map, then the distance test trims it to hexes
    // within range. At x 1 with range 2 the columns run from 0 to 3.
    int32_t left = x - range < 0 ? 0 : x - range;
    int32_t right = x + range > MapWidth() - 1 ? MapWidth() - 1 : x + range;
    int32_t top = y - range < 0 ? 0 : y - range;
    int32_t bottom = y + range > MapHeight() - 1 ? MapHeight() - 1 : y + range;
    for (int32_t hy = top; hy <= bottom; ++hy)
        for (int32_t hx = left; hx <= right; ++hx)
            if (GetHexDistance(x, y, hx, hy) <= range) gScenario.hexes[hy][hx].bits |= SpottedBit(side);
}

// Abilities are added before weather cuts the sum. A spotRange of 3 with both abilities gives 6;
// rain leaves a ground unit 3 and an air unit 1, while cloud halves only the air unit. The result
// is at least 1, even without a unit or equipment.
uint8_t GetSpottingRange(const UnitSlot* unit) {
    if (!unit || !unit->equip) return 1;
    int32_t range = unit->equip->spotRange;
    if (HasLeaderAbility(unit, kAbilityRecon)) range += 2;
    if (HasLeaderAbility(unit, kAbilityKeenEyed)) range += 1;
    if (gWeatherRules) {
        bool bad = gWeather == kWeatherRain || gWeather == kWeatherSnow;
        if (IsAirClass(*unit)) {
            if (gWeather == kWeatherCloudy) range /= 2;
            else if (bad) range = 1;
        } else if (bad) {
            range /= 2;
        }
    }
    return static_cast<uint8_t>(range < 1 ? 1 : range > 255 ? 255 : range);
}

void InitSpotting(int32_t player) {
    if (!IsPlayerInGame(player)) return;
    int32_t side = gPlayerState[player].side;
    if (side > 1) return;
    // Only this side's bit is cleared, so the other side keeps its view. Without this step, hexes
    // no longer watched would stay spotted.
    for (int32_t y = 0; y < MapHeight(); ++y)
        for (int32_t x = 0; x < MapWidth(); ++x) gScenario.hexes[y][x].bits &= ~SpottedBit(side);

    // Towns, airfields and ports a side holds watch their surroundings.
    for (int32_t y = 0; y < MapHeight(); ++y)
        for (int32_t x = 0; x < MapWidth(); ++x) {
            uint16_t terrain = GetHexTerrain(x, y);
            if (terrain != kTerrainCity && terrain != kTerrainAirfield && terrain != kTerrainPort) continue;
            int32_t owner = HexOwner(gScenario.hexes[y][x].bits);
            // The owner field is player + 1 with 0 for no one, so it must be checked before it
            // indexes the player states.
            if (owner < 1 || owner > kNumPlayers || gPlayerState[owner - 1].side != side) continue;
            int16_t xs[7], ys[7];
            int32_t n = HexAndNeighbours(x, y, xs, ys);
            for (int32_t i = 0; i < n; ++i) gScenario.hexes[ys[i]][xs[i]].bits |= SpottedBit(side);
        }

    for (int32_t p = 0; p < kNumPlayers; ++p) {
        // All players of the side in the game contribute, so allies share one view.
        if (!gPlayerState[p].inGame || gPlayerState[p].side != side) continue;
        for (const UnitSlot& u : gUnits[p])
            if (u.state == kUnitStateOnMap) MarkSpottedArea(GetSpottingRange(&u), u.x, u.y, u.side);
    }
    // Comes last because the flags are read from the finished bits.
    MarkVisibleEnemies(side);
}

bool IsHexSpottedBy(int32_t x, int32_t y, int32_t side) {
    // The side and map tests come first, so bad values return false without touching the hex
    // array.
    return side >= 0 && side <= 1 && OnMap(x, y) && (gScenario.hexes[y][x].bits & SpottedBit(side));
}

// Returns true when an enemy unit that was not flagged before is now seen. Own units flagged in a
// network game do not count as gained.
bool MarkVisibleEnemies(int32_t side) {
    if (side < 0 || side > 1) return false;
    bool gained = false;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        bool enemy = gPlayerState[p].side != side;
        // In a network game every machine views its own player's side, so the flag cannot say what the viewer
        // sees: there a unit of either side is marked by what the other side has spotted, on every machine alike
        // (each machine shows its own side's units in any case).
        if (!gPlayerState[p].inGame || (!enemy && !gNetworkGame)) continue;
        for (UnitSlot& u : gUnits[p]) {
            if (u.state != kUnitStateOnMap) continue;
            // A unit is looked up in the opposing side's bits: a side 0 unit is seen where side 1
            // has spotted.
            bool seen = u.side <= 1 && IsHexSpottedBy(u.x, u.y, 1 - u.side);
            // Must read the old flag before the next lines overwrite it.
            if (enemy && seen && !(u.flags & kUnitSpotted)) gained = true;
            if (seen) u.flags |= kUnitSpotted;
            else u.flags &= ~kUnitSpotted;
        }
    }
    return gained;
}

// Counts enemy units on the hex itself as well as around it, whether or not they are spotted. Off
// the map n is 0, so the result is 0.
uint16_t CountAdjacentEnemies(int32_t x, int32_t y, int32_t side, bool includeAir) {
    int16_t xs[7], ys[7];
    int32_t n = OnMap(x, y) ? HexAndNeighbours(x, y, xs, ys) : 0;
    uint16_t count = 0;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!gPlayerState[p].inGame || gPlayerState[p].side == side) continue;
        for (const UnitSlot& u : gUnits[p]) {
            if (u.state != kUnitStateOnMap || (!includeAir && IsAirClass(u))) continue;
            for (int32_t i = 0; i < n; ++i)
                if (u.x == xs[i] && u.y == ys[i]) {
                    ++count;
                    break;
                }
        }
    }
    return count;
}
