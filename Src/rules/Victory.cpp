// Victory hexes and the result of a scenario; the airfield table and the ports' supply sources.
#include "rules/Victory.h"


#include "engine/GameKind.h"
#include "rules/CampaignState.h"
#include "rules/Hex.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/View.h"

#include <cstring>

VictoryHex gVictoryHexes[2][kMaxVictoryHexes];
uint16_t gNumVictoryHexes[2];
uint8_t gVictoryResult = kResultUndecided;
uint8_t gWinnerSide = 0;
uint8_t gForcedResult = 0;
Airfield gAirfields[kMaxAirfields];
uint16_t gNumAirfields = 0;

namespace {
int32_t MapWidth() { return gGameMap.width < kMaxMapWidth ? gGameMap.width : kMaxMapWidth; }
int32_t MapHeight() { return gGameMap.height < kMaxMapHeight ? gGameMap.height : kMaxMapHeight; }

int32_t OwnerOf(int32_t x, int32_t y) { return HexOwner(GetScenarioHex(x, y)->bits); }

bool IsOwnedAirfield(int32_t x, int32_t y) { return GetHexTerrain(x, y) == kTerrainAirfield && OwnerOf(x, y) != 0; }

// The side of the player who owns a hex, -1 when no one does.
int32_t OwnerSide(int32_t x, int32_t y) {
    int32_t owner = OwnerOf(x, y);
    if (owner < 1 || owner > kNumPlayers) return -1;
    return gPlayerState[owner - 1].side;
}

uint8_t LimitResult(int32_t side) {
    const uint8_t* limits = gScenario.turnLimits;
    uint8_t candidate;
    if (limits[0] >= gTurn) candidate = kResultBrilliant;
    else if (limits[1] >= gTurn) candidate = kResultNormal;
    else if (limits[2] >= gTurn) candidate = kResultMinor;
    else return kResultUndecided;
    uint32_t count = gNumVictoryHexes[side] < kMaxVictoryHexes ? gNumVictoryHexes[side] : kMaxVictoryHexes;
    for (uint32_t i = 0; i < count; ++i)
        if (OwnerSide(gVictoryHexes[side][i].x, gVictoryHexes[side][i].y) != side) return kResultUndecided;
    return candidate;
}

bool IsWin(uint8_t result) { return result <= kResultMinor; }
}  // namespace

void ResetVictory() {
    std::memset(gVictoryHexes, 0, sizeof gVictoryHexes);
    gNumVictoryHexes[0] = gNumVictoryHexes[1] = 0;
    gVictoryResult = kResultUndecided;
    gWinnerSide = 0;
    gForcedWinner = 255;
    gForcedResult = 0;
    std::memset(gAirfields, 0, sizeof gAirfields);
    gNumAirfields = 0;
}

void BuildVictoryHexLists() {
    gNumVictoryHexes[0] = gNumVictoryHexes[1] = 0;
    gVictoryResult = kResultUndecided;
    for (int32_t side = 0; side < 2; ++side) {
        int shift = side == 0 ? kHexVictoryAxisShift : kHexVictoryAlliedShift;
        for (int32_t y = 0; y < MapHeight(); ++y)
            for (int32_t x = 0; x < MapWidth() && gNumVictoryHexes[side] < kMaxVictoryHexes; ++x) {
                uint8_t levels = static_cast<uint8_t>(gScenario.hexes[y][x].bits >> shift & 0x7u);
                if (!levels) continue;
                gVictoryHexes[side][gNumVictoryHexes[side]++] = {static_cast<int16_t>(x), static_cast<int16_t>(y),
                                                                 levels};
            }
    }
}

void BuildAirfieldTable() {
    gNumAirfields = 0;
    for (int32_t y = 0; y < MapHeight(); ++y)
        for (int32_t x = 0; x < MapWidth() && gNumAirfields < kMaxAirfields; ++x) {
            if (GetHexTerrain(x, y) != kTerrainAirfield) continue;
            // Served by itself when it has an owner, else by the first owned airfield next to it. With none
            // it serves itself, and so belongs to no one until someone takes it.
            Airfield a{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x),
                       static_cast<int16_t>(y)};
            if (!IsOwnedAirfield(x, y)) {
                for (uint8_t d : kHexSides) {
                    int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
                    if (!StepToNeighbourHex(d, nx, ny) || !IsOwnedAirfield(nx, ny)) continue;
                    a.servingX = nx;
                    a.servingY = ny;
                    break;
                }
            }
            gAirfields[gNumAirfields++] = a;
        }
}

void MarkPortSupplySources() {
    for (int32_t y = 0; y < MapHeight(); ++y)
        for (int32_t x = 0; x < MapWidth(); ++x) {
            int32_t owner = OwnerOf(x, y);
            if (GetHexTerrain(x, y) != kTerrainPort || owner < 1 || owner > kNumPlayers) continue;
            gScenario.hexes[y][x].bits |= 1u << (kHexSupplyBit + owner - 1);
        }
}

uint8_t EvaluateVictory(int32_t side) {
    if (side < 0 || side > 1) return kResultUndecided;
    uint8_t result = LimitResult(side);
    const uint8_t* limits = gScenario.turnLimits;
    if (limits[0] < gTurn && limits[1] < gTurn && limits[2] < gTurn) {
        result = kResultLoss;
        side = gPlayerState[0].side;
    }
    gVictoryResult = result;
    if (result != kResultUndecided) gWinnerSide = static_cast<uint8_t>(side);
    if (gForcedWinner == side) {
        gWinnerSide = static_cast<uint8_t>(side);
        result = gVictoryResult = gForcedResult;
    }
    // The human player's side is the one a result is told to. Only a win is turned round: a side's loss
    // already names the loser.
    uint8_t playerSide = gPlayerState[0].side;
    if (gInCampaign) {
        if (IsWin(result) && gWinnerSide != playerSide) {
            result = gVictoryResult = kResultLoss;
            gWinnerSide = playerSide;
        }
    } else if (IsWin(result)) {
        bool humanWinner = false;
        int32_t otherHuman = -1;
        for (int32_t p = 0; p < kNumPlayers; ++p) {
            const PlayerState& s = gPlayerState[p];
            if (!s.inGame || s.computer) continue;
            if (s.side == gWinnerSide) humanWinner = true;
            else if (otherHuman < 0) otherHuman = p;
        }
        if (!humanWinner && otherHuman >= 0) {
            result = gVictoryResult = kResultLoss;
            gWinnerSide = gPlayerState[otherHuman].side;
        }
    }
    return result;
}

bool TurnLimitReached() {
    if (gVictoryResult != kResultUndecided) return true;
    gWinnerSide = static_cast<uint8_t>(1 - gPlayerState[0].side);
    gVictoryResult = kResultNormal;
    for (uint8_t limit : gScenario.turnLimits)
        if (limit >= gTurn) {
            gVictoryResult = kResultUndecided;
            return false;
        }
    return true;
}

void DecideScenarioResult() {
    if (EvaluateVictory(0) == kResultUndecided) EvaluateVictory(1);
}

bool EndScenario() {
    DecideScenarioResult();
    View().showScenarioEndBanner(0);
    return true;
}
