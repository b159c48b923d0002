// The turn sequence: the player state, passing the turn, the start of a game and of a new turn, the start-
// and end-of-turn resets with entrenchment, the selected unit, and whose view of the map is drawn.
#include "rules/Phase.h"

#include "engine/Log.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"
#include "engine/GameKind.h"
#include "rules/CampaignState.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Outbox.h"
#include "rules/Scenario.h"
#include "rules/Spotting.h"
#include "rules/Supply.h"
#include "rules/Transport.h"
#include "rules/Unit.h"
#include "rules/View.h"
#include "rules/Weather.h"

#include <cstring>

PlayerState gPlayerState[4];
int16_t gActivePlayer = -1;
int16_t gActiveUnit = -1;
uint16_t gTurn = 1;
uint16_t gPrestige[4];
int32_t gPrestigePercent[4] = {100, 100, 100, 100};
uint8_t gViewSide = kNoViewSide;
int8_t gLocalPlayer = -1;
uint8_t gNewEnemySeen = 0;
uint8_t gFirstTurn = 0;
uint8_t gPreparationPhase = 0;
PlayerArrivals gArrivals[4];
uint8_t gSupplyRules = 1;

// Digging rate by equipment class; a class with rate 0 does not entrench at all, not even to the
// terrain's own level.
const uint8_t kEntrenchRate[22] = {0, 3, 1, 2, 2, 1, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The level a terrain gives at once, by terrain number. EntrenchUnit lets a unit dig up to 5
// levels beyond it.
const uint8_t kTerrainEntrenchment[18] = {0, 3, 0, 2, 2, 1, 2, 0, 0, 0, 0, 4, 1, 0, 0, 0, 2, 0};

namespace {
// A Tank never digs in beyond this level.
constexpr uint8_t kTankEntrenchCap = 2;
constexpr int32_t kLeaderAbilityThriftyAmmo = 15;
constexpr int32_t kModeFirstEditor = 33;
constexpr uint32_t kMaxPrestige = 65535;

bool ValidPlayer(int32_t p) { return p >= 0 && p < kNumPlayers; }

bool IsMovable(const UnitSlot& u) {
    return u.state == kUnitStateOnMap && (u.flags & kUnitMayMove) && !(u.flags & kUnitSetAside);
}

uint8_t MaxMoveOf(const UnitSlot& u) { return u.equip ? u.equip->maxMove : 0; }

// The callers set gActiveUnit to -1 first, so the search starts at slot 0. If no unit can move,
// the selection stays empty.
void ActivateFirstMovableUnit(int32_t quiet) {
    int32_t slot = SelectNextMovableUnit();
    if (slot >= 0) SetUnitActive(gActivePlayer, slot, quiet);
}
// The turn handed over: sent to the peers and the replay, or, run quietly for a received END_OF_TURN, noted at
// the point where its sender sent it.
void HandOverTurn(int32_t quiet) {
    if (!quiet)
        SendEndTurn();
    else
        NoteTurnHandedOver();
}

}  // namespace

// The record is six bytes in this fixed order; WritePlayerState must keep the same one, or saved
// states are read into the wrong fields.
void ReadPlayerState(const uint8_t* b, PlayerState& s) {
    s.inGame = b[0];
    s.finished = b[1];
    s.computer = b[2];
    s.reserved = b[3];
    s.side = b[4];
    s.stance = b[5];
}

void WritePlayerState(const PlayerState& s, uint8_t* b) {
    b[0] = s.inGame;
    b[1] = s.finished;
    b[2] = s.computer;
    b[3] = s.reserved;
    b[4] = s.side;
    b[5] = s.stance;
}

void ResetPhase() {
    ClearPlayerTable();
    gActivePlayer = -1;
    gActiveUnit = -1;
    gTurn = 1;
    for (int p = 0; p < kNumPlayers; ++p) {
        gPrestige[p] = 0;
        gPrestigePercent[p] = 100;
        gArrivals[p] = PlayerArrivals{};
    }
    gViewSide = kNoViewSide;
    gLocalPlayer = -1;
    gNewEnemySeen = 0;
    gFirstTurn = 0;
    gPreparationPhase = 0;
    gSupplyRules = 1;
}

void ClearPlayerTable() { std::memset(gPlayerState, 0, sizeof gPlayerState); }

// Leaves computer and reserved as they are, so for a fresh player they come from ClearPlayerTable
// or from whoever set them.
bool InitPlayerState(int32_t player, int32_t side, int32_t stance) {
    if (!ValidPlayer(player)) return false;
    PlayerState& s = gPlayerState[player];
    s.inGame = 1;
    s.finished = 0;
    s.side = static_cast<uint8_t>(side);
    s.stance = static_cast<uint8_t>(stance);
    return true;
}

bool IsPlayerInGame(int32_t player) { return ValidPlayer(player) && gPlayerState[player].inGame; }

bool IsComputerPlayer(int32_t player) { return ValidPlayer(player) && gPlayerState[player].computer; }

// Readies a player's units on the map for his turn. It reads gViewSide to mark them spotted, so
// UpdateViewSide has to run first, as NewTurn and NextPlayer do.
void StartOfTurnReset(int32_t player) {
    if (!IsPlayerInGame(player)) return;
    for (UnitSlot& u : gUnits[player]) {
        if (u.state != kUnitStateOnMap) continue;
        u.flags &= ~(kUnitFinished | kUnitMoveOver | kUnitAttacked | kUnitMoveState | kUnitExtraAttackUsed |
                     kUnitSetAside);
        u.flags |= kUnitMayAttack | kUnitMayMove;
        u.movePoints = MaxMoveOf(u);
        // A network game marks the units by what the other side has spotted (below), on every machine alike.
        if (u.side == gViewSide && !gNetworkGame) u.flags |= kUnitSpotted;
        // Has to follow the line that grants the attack, since it takes it back from a unit
        // without ammunition while the supply rules are on.
        if (gSupplyRules && u.ammo == 0) u.flags &= ~kUnitMayAttack;
        u.suppression = 0;
        if (u.organicTransport && u.equipInUse == u.organicTransport) SetUnitEquipmentSlot(&u, 0, 0);
    }
    InitSpotting(player);
}

// Unlike StartOfTurnReset it leaves kUnitFinished, kUnitSetAside and the suppression alone, so
// these last until the player's next turn starts. It clears the movement flags that EntrenchUnit
// reads, so entrenching must come before it.
void EndOfTurnReset(int32_t player) {
    if (!IsPlayerInGame(player)) return;
    for (UnitSlot& u : gUnits[player]) {
        if (u.state != kUnitStateOnMap) continue;
        u.timesAttacked = 0;
        u.flags &= ~(kUnitSpotted | kUnitMoveOver | kUnitAttacked | kUnitFiredSupport | kUnitDeployListed |
                     kUnitMoveState | kUnitExtraAttackUsed);
        u.flags |= kUnitMayAttack | kUnitMayMove;
        u.movePoints = MaxMoveOf(u);
    }
}

// A unit below its terrain's level is raised to it at once, even after moving. Beyond that it
// gathers progress, provided it has not moved, up to 5 levels above the terrain's.
void EntrenchUnit(UnitSlot* u) {
    if (!u || u->state != kUnitStateOnMap || !u->equip) return;
    int32_t unitClass = u->equip->equipClass;
    uint8_t rate = unitClass >= 0 && unitClass < 22 ? kEntrenchRate[unitClass] : 0;
    bool tank = unitClass == kClassTank;
    if (rate == 0 || (tank && u->entrenchLevel >= kTankEntrenchCap)) return;
    uint16_t terrain = GetHexTerrain(u->x, u->y);
    int32_t base = terrain < 18 ? kTerrainEntrenchment[terrain] : 0;
    if (tank && base > kTankEntrenchCap) base = kTankEntrenchCap;
    bool dug = false;
    if (u->entrenchLevel < base) {
        u->entrenchLevel = static_cast<uint8_t>(base);
        u->entrenchProgress = 0;
        dug = true;
    } else if (u->entrenchLevel < base + 5 && !(u->flags & (kUnitMoveOver | kUnitMoveState))) {
        // Better terrain and experience speed up the digging. With rate 2, base 1 and level 3, a
        // turn adds 2 * 2 + 3 = 7 points.
        u->entrenchProgress = static_cast<uint8_t>(u->entrenchProgress + rate * (base + 1) + u->level);
        for (;;) {
            // Each level costs 9 points more than the one before: 4, 13, 22, 31, 40. A unit at
            // base with 7 points pays 4, rises one level and keeps 3 toward the next 13.
            int32_t threshold = 9 * (u->entrenchLevel - base) + 4;
            if (u->entrenchProgress < threshold || u->entrenchLevel >= base + 5) break;
            // The cap is tested again inside the loop, because one turn's points may pay for
            // several levels.
            if (tank && u->entrenchLevel >= kTankEntrenchCap) break;
            u->entrenchProgress = static_cast<uint8_t>(u->entrenchProgress - threshold);
            ++u->entrenchLevel;
        }
        dug = true;
    }
    // Digging takes up the unit's turn even when the points did not reach a new level. A unit
    // already at its highest level is not touched.
    if (dug) {
        u->flags |= kUnitFinished;
        u->flags &= ~(kUnitMayAttack | kUnitMayMove);
    }
}

void EntrenchPlayerUnits(int32_t player) {
    if (!ValidPlayer(player)) return;
    for (UnitSlot& u : gUnits[player]) EntrenchUnit(&u);
}

void AddTurnPrestige(int32_t player) {
    if (!ValidPlayer(player)) return;
    // The scenario pays for turns 1..30 only.
    if (gTurn < 1 || gTurn > kPrestigeTurns) return;
    int32_t income = gScenario.players[player].prestige[gTurn - 1];
    // Worked out in 64 bits and cut to whole points: 35 at 150 percent pays 52. The total is then
    // held between 0 and 65535, as gPrestige is 16 bits wide and would wrap.
    int64_t paid = static_cast<int64_t>(income) * gPrestigePercent[player] / 100;
    int64_t total = static_cast<int64_t>(gPrestige[player]) + paid;
    if (total < 0) total = 0;
    if (total > kMaxPrestige) total = kMaxPrestige;
    gPrestige[player] = static_cast<uint16_t>(total);
}

// In a network game the view stays with the local player's side whoever is on turn. Otherwise it
// follows a human player, and on a computer's turn it goes to a human on the same side, failing
// that to the first human in the game.
uint8_t UpdateViewSide(int32_t player) {
    if (gNetworkGame) {
        if (ValidPlayer(gLocalPlayer)) gViewSide = gPlayerState[gLocalPlayer].side;
        return gViewSide;
    }
    if (!ValidPlayer(player)) return gViewSide;
    if (!gPlayerState[player].computer) {
        gViewSide = gPlayerState[player].side;
        return gViewSide;
    }
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        const PlayerState& s = gPlayerState[p];
        if (s.inGame && !s.computer && s.side == gPlayerState[player].side) {
            gViewSide = s.side;
            return gViewSide;
        }
    }
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        const PlayerState& s = gPlayerState[p];
        if (s.inGame && !s.computer) {
            gViewSide = s.side;
            return gViewSide;
        }
    }
    // With computers alone in the game there is no side to hide anything from, so the fog of war
    // is switched off as well.
    gViewSide = kNoViewSide;
    gFogOfWar = 0;
    return gViewSide;
}

void StartGame(int32_t checkEnd) {
    gVictoryResult = 255;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!gPlayerState[p].inGame || gPlayerState[p].finished) continue;
        RefillAllUnits(p);
        if (ValidPlayer(gActivePlayer)) EndOfTurnReset(gActivePlayer);
        StartOfTurnReset(p);
        MarkVisibleEnemies(gPlayerState[p].side);
    }
    // Between the scenarios of a campaign the human player first sees the army roster.
    int32_t first = gActivePlayer;
    // Without an active player the first one in the game stands in for the test below.
    for (int32_t p = 0; p < kNumPlayers && !ValidPlayer(first); ++p)
        if (gPlayerState[p].inGame) first = p;
    if (gInCampaign && gCampaignIx != 0 && ValidPlayer(first) && !gPlayerState[first].computer) {
        // Returns before the weather and the first turn are set up; they are not started from this
        // call.
        gPreparationPhase = 1;
        View().showArmyRoster();
        return;
    }
    InitWeather();
    gTurn = 1;
    // Tells NewTurn not to advance the date for the opening turn.
    gFirstTurn = 1;
    NewTurn(checkEnd, 0);
}

// Returns false just when the turn limit has ended the scenario. With checkEnd 0 the limit, the
// weather and the briefing are all skipped.
bool NewTurn(int32_t checkEnd, int32_t quiet) {
    if (ValidPlayer(gActivePlayer)) EndOfTurnReset(gActivePlayer);
    if (gFirstTurn)
        gFirstTurn = 0;
    else
        AdvanceDate();
    gActivePlayer = -1;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!gPlayerState[p].inGame) continue;
        gPlayerState[p].finished = 0;
        PlaceArrivingUnits(p, quiet);
        AddTurnPrestige(p);
        // Every player in the game gets his arrivals and prestige, but the first one alone becomes
        // active and is readied here; the others are readied by NextPlayer when their turn comes.
        if (gActivePlayer >= 0) continue;
        gActivePlayer = static_cast<int16_t>(p);
        // Comes before StartOfTurnReset, which marks units by the view side.
        UpdateViewSide(p);
        StartOfTurnReset(p);
        InitSpotting(p);
        MarkVisibleEnemies(gPlayerState[p].side);
        View().updateMapButtons();
        SetTurnTimeLimit(gTimeLimit);
    }
    // Sent once every player has had his arrivals and prestige, so that the replay's snapshot holds the whole
    // new turn.
    if (ValidPlayer(gActivePlayer) && gTurn != 1) HandOverTurn(quiet);
    gActiveUnit = -1;
    if (gEmailGame) StartTurnReplay();
    if (ValidPlayer(gActivePlayer)) ActivateFirstMovableUnit(quiet);
    if (!checkEnd) return true;
    if (TurnLimitReached()) {
        EndScenario();
        return false;
    }
    UpdateWeather();
    View().showTurnBriefing(0);
    return true;
}

// Ends the active player's turn and returns the next player, or -1 when every other one in the
// game has finished. In that case the old player stays active, already marked finished and with
// his units resupplied and entrenched, but without the end-of-turn reset.
int32_t NextPlayer(int32_t quiet) {
    if (!ValidPlayer(gActivePlayer)) {
        gActivePlayer = 0;
    } else {
        AutoResupplyPlayerUnits(gActivePlayer);
        // Must run before EndOfTurnReset, which clears the flags that show whether a unit has
        // moved; after it, units that had marched would dig in too.
        EntrenchPlayerUnits(gActivePlayer);
    }
    int32_t old = gActivePlayer;
    gPlayerState[old].finished = 1;
    int32_t next = -1;
    // Tries the others in order from the one after the old player and wraps round: with four
    // players, after player 2 come 3, 0 and 1.
    for (int32_t i = 1; i < kNumPlayers && next < 0; ++i) {
        int32_t p = (old + i) % kNumPlayers;
        if (gPlayerState[p].inGame && !gPlayerState[p].finished) next = p;
    }
    if (next < 0) return -1;
    UpdateViewSide(next);
    EndOfTurnReset(old);
    StartOfTurnReset(next);
    MarkVisibleEnemies(gPlayerState[next].side);
    gActivePlayer = static_cast<int16_t>(next);
    // The old player's selection means nothing to the new one.
    gActiveUnit = -1;
    if (gEmailGame) StartTurnReplay();
    // At a peer, running END_OF_TURN, the selection is made quietly too: nothing is sent for a message.
    ActivateFirstMovableUnit(quiet);
    View().showTurnBriefing(0);
    HandOverTurn(quiet);
    SetTurnTimeLimit(gTimeLimit);
    View().updateMapButtons();
    return next;
}

// Accepts units of the active player that are on the map and otherwise changes nothing. Unless
// quiet, the choice is also sent as a message.
bool SetUnitActive(int32_t player, int32_t slot, int32_t quiet) {
    UnitSlot* unit = player == gActivePlayer ? GetUnit(player, slot) : nullptr;
    if (!unit || unit->state != kUnitStateOnMap) {
        NetLogf("SetUnitActive FAILED for unit[%d][%d] \n", player, slot);
        return false;
    }
    if (!quiet) SendSetUnitActive(player, slot);
    gActiveUnit = static_cast<int16_t>(slot);
    SaveUndoState(unit);
    ComputeMoveRange(unit, 255, 255);
    // The view moves to the unit for a human player whose side is being shown, so a computer's or
    // a hidden opponent's choice does not scroll the map.
    if (!gPlayerState[player].computer && gPlayerState[player].side == gViewSide && unit->displayObject >= 0)
        View().keepObjectInView(unit->displayObject);
    View().drawAllObjects(0, 1);
    gNewEnemySeen = 0;
    return true;
}

bool HasOtherMovableUnit() {
    if (!ValidPlayer(gActivePlayer)) return false;
    for (int32_t s = 0; s < kUnitsPerPlayer; ++s)
        if (s != gActiveUnit && IsMovable(gUnits[gActivePlayer][s])) return true;
    return false;
}

// The search runs over the other slots from the one after (or before) the selection. Without a selection
// every slot is a candidate, from slot 0 upward (or slot 99 downward).
int32_t SelectNextMovableUnit() {
    if (!ValidPlayer(gActivePlayer)) return -1;
    bool selected = gActiveUnit >= 0 && gActiveUnit < kUnitsPerPlayer;
    for (int32_t i = 0; i < kUnitsPerPlayer; ++i) {
        // Wraps past the last slot: with slot 98 of 100 selected it tries 99, then 0 up to 97, and
        // stops on meeting 98 again. The result is just returned; gActiveUnit does not change.
        int32_t s = selected ? (gActiveUnit + 1 + i) % kUnitsPerPlayer : i;
        if (selected && s == gActiveUnit) break;
        if (IsMovable(gUnits[gActivePlayer][s])) return s;
    }
    return -1;
}

int32_t SelectPreviousMovableUnit() {
    if (!ValidPlayer(gActivePlayer)) return -1;
    bool selected = gActiveUnit >= 0 && gActiveUnit < kUnitsPerPlayer;
    for (int32_t i = 0; i < kUnitsPerPlayer; ++i) {
        // Adding kUnitsPerPlayer - 1 before subtracting i keeps the value from going negative
        // ahead of the modulo: from slot 0 the first one tried is 99.
        int32_t s = selected ? (gActiveUnit + kUnitsPerPlayer - 1 - i) % kUnitsPerPlayer : kUnitsPerPlayer - 1 - i;
        if (selected && s == gActiveUnit) break;
        if (IsMovable(gUnits[gActivePlayer][s])) return s;
    }
    // Unlike SelectNextMovableUnit, a search without result also drops the current selection.
    gActiveUnit = -1;
    return -1;
}

bool IsLocalHumanTurn() {
    // In the editor modes no player needs to be on turn, so the test of the active player is
    // passed over.
    bool editor = gGameMode >= kModeFirstEditor;
    if (!editor && (!ValidPlayer(gActivePlayer) || gPlayerState[gActivePlayer].computer)) return false;
    // A local player of -1 ties this machine to no single player, and any human's turn counts as
    // local.
    return gLocalPlayer == -1 || gLocalPlayer == gActivePlayer;
}

bool IsLocalPlayersTurn() { return gLocalPlayer == gActivePlayer; }

// Makes the highest-numbered finished player the active one, or player 0 if nobody has finished,
// and returns the next one in the game still to play. A result of 0 may also mean that no such
// player was found.
int32_t FindNextEmailPlayer() {
    int32_t last = 0;
    for (int32_t p = 0; p < kNumPlayers; ++p)
        if (gPlayerState[p].finished) last = p;
    gActivePlayer = static_cast<int16_t>(last);
    Logf("EMAIL = gActivePlayer = %d \n", gActivePlayer);
    // The bound is inclusive so that the search ends with last itself, which can still be
    // unfinished when nobody has finished.
    for (int32_t i = 1; i <= kNumPlayers; ++i) {
        int32_t p = (last + i) % kNumPlayers;
        if (gPlayerState[p].inGame && !gPlayerState[p].finished) return p;
    }
    return 0;
}

void ConsumeAmmo(UnitSlot* unit) {
    if (!unit || !gSupplyRules) return;
    uint8_t shot = HasLeaderAbility(unit, kLeaderAbilityThriftyAmmo) ? 1 : 2;
    // Stops at 0: a unit with 1 round left that uses 2 would otherwise wrap round to 255.
    unit->ammo = unit->ammo > shot ? static_cast<uint8_t>(unit->ammo - shot) : 0;
}
