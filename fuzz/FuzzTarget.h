// One fuzz target per reader of outside input. A target is one file in fuzz/targets/: its entry function, which
// feeds one input to the reader the way the game meets such a file or message, and its seed writer, which makes
// the seed corpus from the demo data and recorded games. The file ends with
//
//     TARVEK2_FUZZ_TARGET(name, Entry, WriteSeeds, rule);
//
// and nothing else needs to change: the build makes a libFuzzer program "fuzz_<name>" of it, the seed writer
// writes its corpus into the build folder, and the regression test replays every file of fuzz/regressions/<name>/
// through the same entry function. The entry runs over a game in progress (the base game, see StartFuzzGame)
// which the harness puts back after every input that changed it.
#pragma once

#include "engine/GameFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class FuzzOutcome { kAccepted, kRefused };

// What the harness checks after an input, by the game's state digest taken before and after it.
enum class FuzzStateRule {
    kLeavesTheGame,     // the reader touches what start-up loads at most (the pack, fonts, texts, sounds, a session
                        // of its own): only that is looked at and put back after each input, nothing is checked
    kChangesTheGame,    // the input changes the game whatever it holds: nothing to check
    kRefusalKeepsState, // a refused input leaves the game byte for byte as it was
    kAlwaysKeepsState,  // the game is given back whatever the input did (a replay's playback)
};

// The seed writer's output: named inputs for one target.
class FuzzSeedSink {
  public:
    virtual ~FuzzSeedSink() = default;
    virtual void Add(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
};

struct FuzzTarget {
    const char* name;
    FuzzOutcome (*entry)(const uint8_t* data, size_t size);
    void (*writeSeeds)(FuzzSeedSink& sink);
    FuzzStateRule rule;
};

bool RegisterFuzzTarget(const FuzzTarget& target);
const std::vector<FuzzTarget>& FuzzTargets();
const FuzzTarget* FindFuzzTarget(const std::string& name);

#define TARVEK2_FUZZ_TARGET(name, entry, seeds, rule)                                                                  \
    [[maybe_unused]] static const bool kFuzzTargetRegistered = RegisterFuzzTarget(FuzzTarget{#name, entry, seeds, rule})

// ---------------------------------------------------------------------------------------------------------------
// Running one input

struct FuzzResult {
    FuzzOutcome outcome = FuzzOutcome::kRefused;
    std::string stateChange; // the first part of the game that the input changed against the target's rule, or ""
};
// Starts the base game when needed, runs the input and checks the target's rule; the base game is put back.
FuzzResult RunFuzzInput(const FuzzTarget& target, const uint8_t* data, size_t size);
// Puts the base game back after a seed writer changed it.
void RestoreFuzzGame();
// Looks at the whole game after every input, also for the readers of start-up's resources (the tests do).
void CheckWholeGameAfterEveryInput(bool on);
// For an entry that checks the rule on steps of its own (one message of several): what the step changed.
void ReportFuzzStateChange(const std::string& what);
// Whether the input running began on the base game as the harness put it back and checked it (so that what the
// entry does first comes out the same for every such input).
bool FuzzInputBeganOnTheBaseGame();

// ---------------------------------------------------------------------------------------------------------------
// What the entry functions use

// The base game: the headless platform on a private copy of the demo data (TARVEK2_FUZZ_DATA names the data
// folder, the build's own by default), started as start-up starts the game, with the small demo scenario loaded
// and its first turn begun. The targets link the layers below the frame only: the harness connects their seams
// as the frame's start-up does (the view, the outboxes, the background duties, the click), and of the mode table
// the screens a reader can switch to. Safe to call again.
void StartFuzzGame();
// The private data folder, ending in '/'.
const std::string& FuzzDataFolder();
// The generated demo data the private copy was made from, ending in '/'.
const std::string& FuzzDemoFolder();

// Several files in one input: every part but the last is preceded by its u32 length (cut to what is left).
std::vector<std::vector<uint8_t>> SplitFuzzInput(const uint8_t* data, size_t size, size_t parts);
std::vector<uint8_t> JoinFuzzInput(const std::vector<std::vector<uint8_t>>& parts);

// Opens a pack of the given files (engine/GameFiles.h makes its image) in place of the game's own; the game's own
// is opened again by the harness.
bool OpenFuzzPack(const std::vector<PackEntry>& files);
// Opens a pack image as it stands (the input of the pack's own target).
bool OpenFuzzPackImage(const uint8_t* data, size_t size);
// A file of the game's own pack, empty when it has none of that name.
std::vector<uint8_t> DemoPackFile(const std::string& name);
// The names of the files in the game's own pack.
std::vector<std::string> DemoPackNames();

// What the game does next with a game it has just loaded, so that loaded data is used as play uses it: each
// side's sight, the movement range of every unit of the player to move, a combat forecast for the first pair
// that can engage, and the units drawn on the map.
void UseLoadedGame();

// Takes the messages waiting for a session of the platform's session service (up to 256), as a machine's
// receiving takes them, and drops them.
struct PlatSession;
void DrainFuzzSession(PlatSession* session);

bool WriteFuzzFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFuzzFile(const std::string& path);

// A few turns of the base game played by the computer on every side, recorded as the game records them: made
// once per process, and the base game is put back afterwards.
struct RecordedFuzzMessage {
    int16_t type;
    std::vector<uint8_t> payload;
};
struct RecordedFuzzGame {
    std::vector<uint8_t> replay;               // the live replay of the whole game
    std::vector<std::vector<uint8_t>> saves;   // a player save (with its replay tail) after each change of player
    std::vector<RecordedFuzzMessage> messages; // every record of the replay but the snapshots' headers
};
const RecordedFuzzGame& RecordFuzzGame();
