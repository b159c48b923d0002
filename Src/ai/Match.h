// Headless matches: a scenario played on the null back-end with the computer on chosen sides, the others
// passive or moving and attacking at random, for a number of turns or to the end, from one seed. The same
// settings give the same game byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Who plays a player.
enum class MatchControl : uint8_t { Computer, Passive, Random };

struct MatchSettings {
    std::string dataFolder; // the program folder: equip97.eqp and the scenario folder
    std::string scenario;   // a file name in the scenario folder, or else in the user-scenario folder
    MatchControl control[4] = {MatchControl::Computer, MatchControl::Computer, MatchControl::Computer,
                               MatchControl::Computer};
    int32_t seed = 1;
    int32_t maxTurns = 0;             // 0: to the end of the scenario
    uint8_t invertAirfieldScores = 0; // bit (1 << player): that computer player picks airfields the other way
    void (*beforeTurn)(int32_t player) = nullptr; // told before each player's turn is played
    // The map drawn as the game draws it, on the null display: its surfaces, the palette, the font and the
    // interface and unit shapes loaded, the map picture assembled, every move and fight shown and animated on the
    // virtual clock. Without it the match is played with no display at all.
    bool drawn = false;
};

struct MatchPlayer {
    bool inGame = false;
    uint8_t side = 0;
    int32_t strengthLost = 0;  // strength points the player's units lost
    int32_t prestigeSpent = 0; // on units bought during the game
    int32_t purchases = 0;
};

struct MatchResult {
    bool loaded = false;
    bool decided = false;        // the scenario ended (victory or turn limit)
    uint8_t victoryResult = 255; // as the game keeps it: 0..2 the level of gWinnerSide's win, 3 its loss
    uint8_t resultSide = 0;      // gWinnerSide
    int32_t winnerSide = -1;     // the side that won, -1 none
    int32_t turns = 0;
    MatchPlayer players[4];
    int32_t strengthLost[2] = {0, 0}; // by side
    std::vector<double> computerTurnMs;
    uint64_t stateDigest = 0;          // the digest of the game at the end, nothing of it left out
    std::vector<uint8_t> stateImage;   // the game at the end that digest is of, to name what two runs differ in
};

// The pieces a longer run (a campaign) plays its scenarios with: a clean game on the settings' data folder with
// its equipment loaded (false when it cannot be loaded); each player's control as the settings give it; the
// units waiting for the initial deployment placed on the first free hexes of their zones; the turns of a started
// scenario played to its end or the turn limit.
bool PrepareMatchGame(const MatchSettings& settings);
void SetMatchControl(const MatchSettings& settings);
void DeployWaitingUnits();
void PlayMatchTurns(const MatchSettings& settings, MatchResult& result);

// Sets the match up from a clean state: the data and the scenario loaded, the players' control set, the waiting
// units deployed and the game started, the first player to move. False when something cannot be loaded.
bool StartMatch(const MatchSettings& settings);
// Plays the match from a clean state. False when the data or the scenario cannot be loaded.
bool RunMatch(const MatchSettings& settings, MatchResult& result);
// One line per fact, for people and for comparing two runs.
std::string DescribeMatch(const MatchSettings& settings, const MatchResult& result);
const char* VictoryLevelName(uint8_t result);
