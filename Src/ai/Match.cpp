// Headless matches between the computer and other players, for the skirmish runner and the tests.
#include "ai/Match.h"

#include "ai/Ai.h"
#include "platform/ByteIO.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "platform/Platform.h"
#include "rules/Combat.h"
#include "rules/Equip.h"
#include "rules/GameDigest.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Purchase.h"
#include "rules/Scenario.h"
#include "rules/Supply.h"
#include "rules/Transport.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/Weather.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Plays whole scenarios without a person at the controls and reports how they went. RunMatch has
// StartMatch clear the game's global tables, load the data and start the game; PlayMatchTurns then
// repeats one cycle for the active player: record the units, play the turn by the chosen control,
// tally the difference, pass on to the next player. The state lives in the game's globals, so a
// match must be started before its turns are played, and two cannot run at once. The cap of 800
// player turns ends a match nothing else stops.
constexpr int32_t kMaxPlayerTurns = 4 * 200;

// The random side's own generator, so that its choices never move the game's dice by themselves.
struct MatchRandom {
    uint32_t state;
    // Takes the result from the upper 16 bits, because the low bits of such a generator repeat
    // after few steps. From state 1 the next state is 1103527590, its upper half 16838, and
    // Below(5) gives 3. A call with n = 0 returns 0 but still advances the state.
    uint32_t Below(uint32_t n) {
        state = state * 1103515245u + 12345u;
        return n ? (state >> 16) % n : 0;
    }
};

// Only what Tally compares is kept, indexed like gUnits, so a slot can be matched with itself
// after the turn.
struct UnitSnapshot {
    uint8_t state[kNumPlayers][kUnitsPerPlayer];
    uint8_t strength[kNumPlayers][kUnitsPerPlayer];
};

UnitSnapshot TakeSnapshot() {
    UnitSnapshot s{};
    for (int32_t p = 0; p < kNumPlayers; ++p)
        for (int32_t i = 0; i < kUnitsPerPlayer; ++i) {
            s.state[p][i] = gUnits[p][i].state;
            s.strength[p][i] = gUnits[p][i].strength;
        }
    return s;
}

// What a player's turn changed: strength lost (a unit gone counts its whole strength) and units bought.
void Tally(const UnitSnapshot& before, MatchResult& r) {
    for (int32_t p = 0; p < kNumPlayers; ++p)
        for (int32_t i = 0; i < kUnitsPerPlayer; ++i) {
            const UnitSlot& u = gUnits[p][i];
            bool was = before.state[p][i] != kUnitStateFree, is = u.state != kUnitStateFree;
            MatchPlayer& mp = r.players[p];
            if (was && !is) mp.strengthLost += before.strength[p][i];
            if (was && is && u.strength < before.strength[p][i]) mp.strengthLost += before.strength[p][i] - u.strength;
            // A slot that was free and is now taken counts as a purchase, priced from the
            // equipment and transport the unit holds after the turn.
            if (!was && is) {
                mp.prestigeSpent += GetPurchaseCost(u.ownEquip, u.organicTransport, 1);
                ++mp.purchases;
            }
        }
}

void ResetMatchTables() {
    ResetEquip();
    ResetScenario();
    ResetHex();
    ResetUnits();
    ResetPhase();
    ResetArmyTable();
    ResetLeaders();
    ResetWeather();
    ResetVictory();
    ResetTransport();
    ResetPlace();
    ResetMove();
    ResetCombat();
    ResetRandom();
    ResetAi();
    ResetPurchaseLists();
    ResetObjects();
    InitMemoryPool(kMemoryPoolSize);
    gEditorMode = 0;
    gNetworkGame = 0;
}

} // namespace

// The units waiting for the initial deployment go onto the first free hexes of their player's zone.
void DeployWaitingUnits() {
    int32_t savedMode = gGameMode;
    gGameMode = kModeDeploy;
    gInitialDeployment = 1;
    // Placement needs a map that matches the units as they stand now, so this comes before the
    // first PlaceUnit.
    RebuildOccupancyMap();
    int32_t width = gGameMap.width, height = gGameMap.height;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!IsPlayerInGame(p)) continue;
        for (UnitSlot& u : gUnits[p]) {
            // A unit with an arrival turn is a later reinforcement and must not be put down now.
            if (u.state != kUnitStateReserve || u.arrivalTurn != 0) continue;
            bool placed = false;
            // Columns are tried from the left and each from y = 0 up. A hex counts when the
            // player's own deploy bit is set, and a refusal by PlaceUnit just moves the search on
            // to the next hex.
            for (int32_t x = 0; x < width && !placed; ++x)
                for (int32_t y = 0; y < height && !placed; ++y)
                    if (GetScenarioHex(x, y)->bits >> (kHexDeployBit + p) & 1u) placed = PlaceUnit(x, y, &u, 0, 1, 1);
        }
    }
    gInitialDeployment = 0;
    gGameMode = savedMode;
}

namespace {

bool IsVisibleTo(const UnitSlot& t) {
    return (t.flags & kUnitSpotted) || !gFogOfWar;
}

// Gathers every enemy the unit can engage from where it stands and draws one of them. Returns true
// only when the attack took place; with no target it returns before drawing, so the generator does
// not advance.
bool RandomAttack(UnitSlot& u, MatchRandom& rng) {
    std::vector<UnitSlot*> targets;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!IsPlayerInGame(p) || gPlayerState[p].side == u.side) continue;
        for (UnitSlot& t : gUnits[p]) {
            if (t.state != kUnitStateOnMap || !IsVisibleTo(t)) continue;
            int32_t d = GetHexDistance(u.x, u.y, t.x, t.y);
            if (CanUnitEngage(&u, &t, d, true, false, false)) targets.push_back(&t);
        }
    }
    if (targets.empty()) return false;
    UnitSlot* t = targets[rng.Below(static_cast<uint32_t>(targets.size()))];
    bool uAir = u.equip && u.equip->medium == kMediumAir, tAir = t->equip && t->equip->medium == kMediumAir;
    // The two turn to face each other only when both are air units or both are not.
    if (uAir == tAir) FaceUnitsToEachOther(&u, t);
    if (!AttackUnit(&u, t, GetHexDistance(u.x, u.y, t->x, t->y), false, false, false, false)) return false;
    // Works on the globally active unit rather than on u, so the caller must have made u active
    // with SetUnitActive first.
    FinishUnitMove(GetUnit(gActivePlayer, gActiveUnit), false, false);
    return true;
}

// Every unit in turn, as a careless human would: an attack on any enemy it can reach, or a move to any hex it
// reaches and then perhaps an attack.
void PlayRandomTurn(int32_t player, MatchRandom& rng) {
    for (int32_t s = 0; s < kUnitsPerPlayer; ++s) {
        if (gVictoryResult != kResultUndecided) return;
        // A reference into the slot table, so the checks after the move see what the move did to
        // the unit.
        UnitSlot& u = gUnits[player][s];
        if (u.state != kUnitStateOnMap || (u.flags & kUnitFinished)) continue;
        if (!SetUnitActive(player, s, 0)) continue;
        // An attack that finds no target or is refused falls through to the move below; one that
        // succeeds ends this unit's part.
        if (rng.Below(2) == 0 && RandomAttack(u, rng)) continue;
        if ((u.flags & kUnitMayMove) && !(u.flags & kUnitMoveOver)) {
            // Fills the range that GetMovePointsLeftAt reads in the loop below, where 255 marks a
            // hex the unit cannot reach.
            ComputeMoveRange(&u, 255, 255);
            int32_t layer = GetUnitMoveLayer(&u);
            std::vector<std::pair<int16_t, int16_t>> hexes;
            for (int32_t x = 0; x < gGameMap.width; ++x)
                for (int32_t y = 0; y < gGameMap.height; ++y)
                    if ((x != u.x || y != u.y) && GetMovePointsLeftAt(layer, x, y) != 255)
                        hexes.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(y));
            if (!hexes.empty()) {
                auto [x, y] = hexes[rng.Below(static_cast<uint32_t>(hexes.size()))];
                MoveUnitComplete(&u, x, y, false);
            }
        }
        // Everything is tested again because the move may have ended the game or taken the unit
        // off the map. The attacked flag keeps a unit from fighting twice.
        if (gVictoryResult == kResultUndecided && u.state == kUnitStateOnMap && !(u.flags & kUnitAttacked) &&
            rng.Below(2) == 0)
            RandomAttack(u, rng);
    }
}

// The null display as start-up makes it, for a drawn match: the pack, the surfaces, the palette, the font and the
// interface shapes (the unit shapes follow the equipment just loaded).
bool PrepareDisplay(const std::string& folder) {
    // Later drawn matches reuse the open display and reload only the unit shapes, which depend on
    // the equipment file read again for each match.
    if (gDirectDrawReady) return LoadUnitShapes();
    if (!OpenPack((folder + "tarvek2.dat").c_str(), 10) || CreateDisplaySurfaces() != DD_OK || !InitVFX() ||
        !InitPalette() || !LoadFont() || !LoadInterfaceShapes())
        return false;
    // Allocated once and kept, so a buffer that already exists is neither replaced nor filled
    // again.
    if (!gWorkBuffer) {
        gWorkBuffer = static_cast<uint8_t*>(MallocLogged(kScreenWidth * kScreenHeight, __LINE__, __FILE__));
        if (!gWorkBuffer) return false;
        std::memset(gWorkBuffer, 255, kScreenWidth * kScreenHeight);
    }
    return true;
}

const char* ControlName(MatchControl c) {
    switch (c) {
    case MatchControl::Computer:
        return "computer";
    case MatchControl::Passive:
        return "passive";
    default:
        return "random";
    }
}
} // namespace

const char* VictoryLevelName(uint8_t result) {
    switch (result) {
    case kResultBrilliant:
        return "Brilliant";
    case kResultNormal:
        return "Normal";
    case kResultMinor:
        return "Minor";
    case kResultLoss:
        return "Loss";
    default:
        return "undecided";
    }
}

// The order matters: the old display goes before the tables are reset, and the equipment is loaded
// before the display, whose unit shapes depend on it. On false the game is left partly set up and
// must not be played.
bool PrepareMatchGame(const MatchSettings& settings) {
    // A match without drawing has no display: one that an earlier drawn match opened is closed.
    if (!settings.drawn && gDirectDrawReady) FreeGameResources();
    ResetMatchTables();
    // Every game starts at the same moment of the virtual clock: the attack seeds read it.
    PlatSetVirtualTimeMs(0);
    std::string folder = settings.dataFolder;
    // File names are appended directly to the folder, so "data" has to become "data/" to give
    // "data/equip97.eqp". An empty folder stays empty and leaves the names relative.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    PlatSetProgramFolder(folder);
    if (!SetupDataFolders() || !LoadEquipmentFile((folder + "equip97.eqp").c_str())) return false;
    if (settings.drawn && !PrepareDisplay(folder)) return false;
    gAiShowActions = settings.drawn ? 1 : 0;
    gAiInvertAirfieldScores = settings.invertAirfieldScores;
    return true;
}

// Only Computer sets the flag; Passive and Random players both look like human players to the
// game, and PlayMatchTurns tells them apart from the settings.
void SetMatchControl(const MatchSettings& settings) {
    for (int32_t p = 0; p < kNumPlayers; ++p)
        gPlayerState[p].computer = settings.control[p] == MatchControl::Computer ? 1 : 0;
}

bool StartMatch(const MatchSettings& settings) {
    if (!PrepareMatchGame(settings)) return false;
    // Refuses anything but a plain file name that fits the path buffer, before a path is built
    // from it.
    if (!IsPlainFileName(settings.scenario.c_str(), kPathSize)) return false;
    char path[kPathSize];
    MakeScenarioPath(settings.scenario.c_str(), path);
    // A scenario of the user-scenario folder (the editor's) plays as well, when the scenario folder has none of
    // that name.
    if (!PlatFileExists(PlatResolveCase(path))) MakeUserScenarioPath(settings.scenario.c_str(), path);
    if (!LoadScenario(path, false, true)) return false;
    // Comes after the scenario is loaded, so that the settings have the last word on who plays
    // each player.
    SetMatchControl(settings);
    // Seeded after loading, so the dice of the match start from the seed whatever was drawn
    // before.
    SetRandomSeed(settings.seed, __LINE__, __FILE__);
    gGameMode = kModeMap;
    DeployWaitingUnits();
    StartGame(1);
    return true;
}

// When the start fails the result keeps its defaults with loaded false, which DescribeMatch
// reports as a scenario that could not be loaded.
bool RunMatch(const MatchSettings& settings, MatchResult& result) {
    result = MatchResult{};
    if (!StartMatch(settings)) return false;
    PlayMatchTurns(settings, result);
    gGameMode = 0;
    return true;
}

void PlayMatchTurns(const MatchSettings& settings, MatchResult& result) {
    result = MatchResult{};
    result.loaded = true;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        result.players[p].inGame = gPlayerState[p].inGame != 0;
        result.players[p].side = gPlayerState[p].side;
    }
    // Spreads neighbouring seeds far apart, with unsigned arithmetic that wraps by rule: seed 0
    // gives state 1, seed 1 gives 2654435762.
    MatchRandom rng{static_cast<uint32_t>(settings.seed) * 2654435761u + 1u};

    for (int32_t steps = 0; gVictoryResult == kResultUndecided && steps < kMaxPlayerTurns; ++steps) {
        // With maxTurns 5, turn 5 is still played by every player and the loop stops once gTurn is
        // 6. Zero or less sets no limit.
        if (settings.maxTurns > 0 && gTurn > settings.maxTurns) break;
        int32_t p = gActivePlayer;
        if (!IsPlayerInGame(p)) break;
        result.turns = gTurn;
        // Taken before the beforeTurn callback, so whatever that changes in the units is counted
        // with this turn.
        UnitSnapshot before = TakeSnapshot();
        if (settings.beforeTurn) settings.beforeTurn(p);
        switch (settings.control[p]) {
        case MatchControl::Computer: {
            // The real clock is read only for the report; the times do not enter the state image
            // or its digest.
            auto start = std::chrono::steady_clock::now();
            PlayComputerTurn(p);
            std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
            result.computerTurnMs.push_back(ms.count());
            break;
        }
        case MatchControl::Random:
            PlayRandomTurn(p, rng);
            break;
        case MatchControl::Passive:
            break;
        }
        Tally(before, result);
        if (gVictoryResult != kResultUndecided) break;
        // NewTurn is called only when NextPlayer returns -1, having no further player for this
        // turn; a false from NewTurn ends the match.
        if (NextPlayer(0) == -1 && !NewTurn(1, 0)) break;
    }
    result.decided = gVictoryResult != kResultUndecided;
    result.victoryResult = gVictoryResult;
    result.resultSide = gWinnerSide;
    // A loss is recorded against gWinnerSide, so the other side won: a loss with gWinnerSide 0
    // gives winner 1. An undecided match keeps -1.
    if (result.decided) result.winnerSide = gVictoryResult == kResultLoss ? 1 - gWinnerSide : gWinnerSide;
    for (int32_t p = 0; p < kNumPlayers; ++p)
        if (result.players[p].inGame) result.strengthLost[result.players[p].side & 1] += result.players[p].strengthLost;
    // The digest is computed from this very image, so two runs whose digests differ can be
    // compared byte by byte.
    result.stateImage = TakeGameImage(kMaskNothing);
    result.stateDigest = DigestGameImage(result.stateImage);
}

std::string DescribeMatch(const MatchSettings& settings, const MatchResult& r) {
    std::string out;
    char line[256];
    auto add = [&](const char* text) { out += text; };
    std::snprintf(line, sizeof line, "scenario %s, seed %d, %d turns%s\n", settings.scenario.c_str(), settings.seed,
                  r.turns, r.decided ? "" : " (not decided)");
    add(line);
    if (settings.invertAirfieldScores) {
        std::snprintf(line, sizeof line, "airfields picked by the lowest score for players:");
        add(line);
        // Each set bit names a player: the value 5 prints players 0 and 2.
        for (int32_t p = 0; p < kNumPlayers; ++p)
            if (settings.invertAirfieldScores >> p & 1) {
                std::snprintf(line, sizeof line, " %d", p);
                add(line);
            }
        add("\n");
    }
    if (!r.loaded) {
        add("the scenario could not be loaded\n");
        return out;
    }
    if (r.decided)
        std::snprintf(line, sizeof line, "result: side %d %s (%s for side %d)\n", r.winnerSide,
                      r.winnerSide >= 0 ? "wins" : "-", VictoryLevelName(r.victoryResult), r.resultSide);
    else
        std::snprintf(line, sizeof line, "result: undecided\n");
    add(line);
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        const MatchPlayer& mp = r.players[p];
        if (!mp.inGame) continue;
        std::snprintf(line, sizeof line, "player %d (side %d, %s): strength lost %d, prestige spent %d on %d units\n",
                      p, mp.side, ControlName(settings.control[p]), mp.strengthLost, mp.prestigeSpent, mp.purchases);
        add(line);
    }
    // What one side killed is what the other lost, so with losses of 12 and 30 side 0 is shown
    // with 12 lost and 30 killed.
    for (int32_t side = 0; side < 2; ++side) {
        std::snprintf(line, sizeof line, "side %d: strength lost %d, killed %d\n", side, r.strengthLost[side],
                      r.strengthLost[1 - side]);
        add(line);
    }
    double total = 0, most = 0;
    for (double ms : r.computerTurnMs) {
        total += ms;
        if (ms > most) most = ms;
    }
    // Skipped when the computer played no turn, which also keeps the average from dividing by
    // zero.
    if (!r.computerTurnMs.empty()) {
        std::snprintf(line, sizeof line, "computer turns: %zu, %.1f ms each on average, %.1f ms the longest\n",
                      r.computerTurnMs.size(), total / static_cast<double>(r.computerTurnMs.size()), most);
        add(line);
    }
    std::snprintf(line, sizeof line, "state digest %016llx\n", static_cast<unsigned long long>(r.stateDigest));
    add(line);
    return out;
}
