// Saved games: the saved-game file and the quick save (the save and load lists are screens/SaveList.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The players' addresses of a play-by-mail game, kept in its saved games (the start screen asks for them).
constexpr int kNumEmailAddresses = 4;
constexpr int kEmailAddressSize = 21; // 20 characters and the terminating zero
extern char gEmailAddresses[kNumEmailAddresses][kEmailAddressSize];

// The file kinds, by their extensions.
constexpr int kSaveKindGame = 0, kSaveKindCampaign = 1, kSaveKindMsv = 2, kSaveKindEmail = 3, kSaveKindReplay = 4,
              kSaveKindScenario = 5;
constexpr int kNumSaveKinds = 6;
extern const char kSaveExtensions[kNumSaveKinds][10];

constexpr size_t kSaveDescriptionSize = 250;
extern char gSaveDescription[kSaveDescriptionSize]; // typed on the save screen

// Offsets of the fixed blocks of a saved game.
namespace savegame_offsets {
constexpr size_t kTag = 0, kDescription = 14, kActivePlayer = 264, kActiveUnit = 266, kPlayerStates = 268,
                 kScenario = 292, kViewX = 11642, kViewY = 11644, kViewSide = 11646, kInCampaign = 11647, kTurn = 11648,
                 kWeather = 11650, kPrecipitation = 11654, kWeatherTurnsLeft = 11658, kPrestige = 11660,
                 kPrestigePercent = 11668, kBridges = 11684, kLeaders = 11728, kDossier = 12448,
                 kPreparationPhase = 13304, kReserved = 13305, kStrings = 23304;
} // namespace savegame_offsets
constexpr size_t kSaveTagSize = 14;
constexpr size_t kSaveReservedSize = 9999;
constexpr size_t kMaxCustomNameLength = 20;     // a custom name's buffer is 21 bytes
constexpr size_t kMaxSavedGameSize = 64u << 20; // any file larger is not one of ours

// The block codes of a failed load (logged as "error in LoadGame at %d"); 0 after a load that succeeded.
extern int32_t gLoadGameError;
// The file was sound, but its replay could not be written out for the game to go on recording it.
constexpr int32_t kLoadErrorReplayNotWritten = 19;

void ResetLoadsave();

// The bytes of a saved game of the current position. The tail follows the in-campaign byte written (the
// campaign tail) or, outside a campaign, the e-mail argument; replay appends the live replay.
bool BuildSavedGame(bool campaign, bool email, bool replay, std::vector<uint8_t>& out);
// Writes a saved game at the file's position.
bool WriteSavedGame(FILE* file, bool campaign, bool email, bool replay);
// Writes a saved game to a temporary file and renames it over the path.
bool SaveGameToFile(const char* path, bool campaign, bool email, bool replay);

// Reads a saved game from memory. The game changes only when the whole saved game has been read and checked;
// consumed, when given, receives its size.
bool LoadGameBytes(const uint8_t* data, size_t size, bool email, bool replay, size_t* consumed);
// Reads a saved game from the file's position and leaves the position just after it.
bool LoadGame(FILE* file, bool email, bool replay);
bool LoadGameFromFile(const char* path, bool email, bool replay);
// The size of the saved game at the start of the bytes, from its counts alone; 0 when it is cut short.
size_t MeasureSavedGame(const uint8_t* data, size_t size, bool email, bool replay);
// A newly allocated 250-byte copy of a saved game's description (free it), also left in gSaveDescription.
char* ReadSavedGameDescription(const char* path);

// The quick save ("quicksave.sav", in a campaign "campsave.csv", in the save folder) and loading it back.
bool QuickSaveGame();
bool QuickLoadGame();
void MakeQuickSavePath(char* out);
