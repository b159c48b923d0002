// The map record and map file, the scenario record and scenario file.
#pragma once

#include "engine/GameFiles.h"
#include "engine/Prim.h"
#include "rules/Hex.h"

#include <cstddef>
#include <cstdint>

struct UnitSlot;

// ---------------------------------------------------------------------------------------------------------------
// The map

// Terrain types.
constexpr uint16_t kTerrainClear = 0, kTerrainCity = 1, kTerrainAirfield = 2, kTerrainForest = 3,
                   kTerrainBocage = 4, kTerrainHill = 5, kTerrainMountain = 6, kTerrainSand = 7, kTerrainSwamp = 8,
                   kTerrainOcean = 9, kTerrainRiverFord = 10, kTerrainFortification = 11, kTerrainPort = 12,
                   kTerrainStream = 13, kTerrainEscarpment = 14, kTerrainRiver = 15, kTerrainRough = 16,
                   kTerrainFutureUse = 17;
constexpr int kNumTerrains = 18;

struct MapHex {
    uint8_t reserved[4];
    uint16_t terrain;
    uint8_t roads;  // bit d: a road leaves toward direction d
};

struct GameMap {
    int16_t number;  // selects the map picture and its bridge sites
    uint16_t width, height;
    MapHex hexes[kMaxMapHeight][kMaxMapWidth];  // [y][x]
    uint8_t reserved[1955];
};

constexpr size_t kMapHexSize = 7;
constexpr size_t kMapHexesOffset = 6;
constexpr size_t kGameMapSize = 14561;
static_assert(kMapHexesOffset + kMaxMapHeight * kMaxMapWidth * kMapHexSize + 1955 == kGameMapSize,
              "GameMap is 14,561 bytes on disk");

void ReadGameMap(const uint8_t* bytes, GameMap& map);
void WriteGameMap(const GameMap& map, uint8_t* bytes);

// A place on a map picture where a bridge can be demolished.
struct BridgeSite {
    int16_t x, y;            // top-left map pixel of the site's frame; x -1: the row has no sites
    int16_t animX, animY;    // explosion point
    int16_t kind;
    int16_t extra[3];        // points and kinds of bridge building
    int16_t hexX, hexY;      // filled when the map is loaded
};
constexpr int kNumBridgeRows = 32;
// The size of the demolished-bridge frames of our own map pictures.
constexpr int16_t kBridgeFrameWidth = 40, kBridgeFrameHeight = 30;
constexpr int kBridgeSitesPerMap = 44;
constexpr int16_t kMapRowWithoutSites = 6;

extern GameMap gGameMap;
extern int16_t gCurrentMap;   // the map picture on the map surface, -1 none
extern int16_t gMapRow;       // bridge-site row of the loaded map
extern BridgeSite gBridgeSites[kNumBridgeRows][kBridgeSitesPerMap];
extern ShapeTable gBridgeShapes;
extern uint8_t gBridgeDemolished[kBridgeSitesPerMap];

// Reads a map file into gGameMap: from the scenario folder (the name must be a plain name) or by path.
bool LoadMap(const char* name, bool fromScenarioFolder);
// Writes gGameMap, with gCurrentMap as its number when that is set, to a path.
bool WriteMapFile(const char* path);
int16_t FindMapObjectAt(int32_t x, int32_t y);
// The bridge shape file of a map number ("br_32.shp" for map 0).
void MakeBridgeShapeName(int32_t mapNumber, char* out, size_t size);

// ---------------------------------------------------------------------------------------------------------------
// The scenario

// Hex bits of a ScenarioHex.
constexpr uint32_t kHexNationMask = 0x1F;
constexpr int kHexOwnerShift = 5;
constexpr uint32_t kHexOwnerMask = 0x7u << kHexOwnerShift;  // player + 1, 0 no one
constexpr int kHexSupplyBit = 8;                            // + player
constexpr uint32_t kHexSupplyBits = 0xFu << kHexSupplyBit;  // every player's supply source
constexpr int kHexSpottedBit = 12;                          // + side
constexpr uint32_t kHexAirfieldMark = 1u << 14;
constexpr int kHexVictoryAxisShift = 17;    // Brilliant, Normal, Minor
constexpr int kHexVictoryAlliedShift = 20;
constexpr uint32_t kHexVictoryBits = 0x3Fu << kHexVictoryAxisShift;  // both sides' three
constexpr uint32_t kHexCaptured = 1u << 24;
constexpr int kHexDeployBit = 26;           // + player

struct ScenarioHex {
    uint32_t bits;
    int16_t name;  // scenario string + 1, 0 no name
};

inline int32_t HexNation(uint32_t bits) { return static_cast<int32_t>(bits & kHexNationMask); }
inline int32_t HexOwner(uint32_t bits) { return static_cast<int32_t>((bits & kHexOwnerMask) >> kHexOwnerShift); }

struct ScenarioPlayer {
    uint8_t countries[5];  // the player takes part when the first is not 0
    uint8_t stance;        // 0 Defensive, 1 Offensive
    uint8_t airTransports;
    uint8_t seaTransports;
    int16_t coreCount;
    int16_t auxCount;
    int16_t edited12;
    int16_t edited14;
    uint8_t side;          // 0 axis, 1 allied
    int16_t prestige[30];  // received at the start of turns 1..30
    uint8_t armySetting;
    uint8_t armyExperience;
    uint8_t armyStrength;
    uint8_t reserved80[17];
};
constexpr size_t kScenarioPlayerSize = 97;

struct ScenarioHeader {
    uint8_t dontShow;
    uint8_t reserved1[3];
    int16_t title;           // scenario string, -1 none
    uint8_t weather;
    uint8_t latitude;
    int16_t day, month, year;
    uint8_t turnLimits[3];   // Brilliant, Normal, Minor
    uint8_t victoryCounts[3];
    uint8_t turnsPerDay;
    uint8_t groundCondition;
    ScenarioPlayer players[4];
    ScenarioHex hexes[kMaxMapHeight][kMaxMapWidth];  // [y][x]
    char mapFile[20];
    char descriptionFile[20];
    uint8_t descriptionIsPly;
    uint8_t reserved11251[99];
};

constexpr size_t kScenarioHexSize = 6;
constexpr size_t kScenarioInfoSize = 410;  // the header up to the hexes
constexpr size_t kScenarioMapFileOffset = 11210;
constexpr size_t kScenarioDescriptionOffset = 11230;
constexpr size_t kScenarioPlyFlagOffset = 11250;
constexpr size_t kScenarioHeaderSize = 11350;
static_assert(22 + 4 * kScenarioPlayerSize == kScenarioInfoSize, "the players end the scenario info");
static_assert(kScenarioInfoSize + kMaxMapHeight * kMaxMapWidth * kScenarioHexSize == kScenarioMapFileOffset,
              "the hexes end at the map file name");
static_assert(kScenarioPlyFlagOffset + 1 + 99 == kScenarioHeaderSize, "ScenarioHeader is 11,350 bytes");

void ReadScenarioPlayer(const uint8_t* bytes, ScenarioPlayer& player);
void WriteScenarioPlayer(const ScenarioPlayer& player, uint8_t* bytes);
void ReadScenarioHeader(const uint8_t* bytes, ScenarioHeader& header);
void WriteScenarioHeader(const ScenarioHeader& header, uint8_t* bytes);

extern ScenarioHeader gScenario;
extern char gScenarioPath[kPathSize];  // the scenario file last loaded
extern uint8_t gScenarioLoadedFlag;    // tells the scenario editor's settings that a scenario was loaded

void ResetScenario();

bool LoadScenario(const char* path, bool keepCoreUnits, bool loadMap);
// Why the last LoadScenario failed, for the player ("map x.map not found in the scenario folder"); empty
// after a load that succeeded.
const char* GetScenarioLoadError();
// Checks of records read from files. A unit record is false when it must be dropped; out-of-range fields are
// cleared. Only a saved game's units may keep a custom name (its index is checked against the table later).
bool CleanUnitRecord(UnitSlot& unit, bool fromSavedGame);
void CleanScenarioHeader(ScenarioHeader& header);
// A file name field is kept when it is empty or a plain name; anything else is cleared and false.
bool CleanFileName(char* field, size_t width);
// True when the map file of the scenario folder exists and reads as a map.
bool CanLoadMap(const char* name);
// The size of a map file of the scenario folder; false when it does not load.
bool ReadMapSize(const char* name, int32_t& width, int32_t& height);
// The first unit on the map or hex with scenario data beyond the given width or height, as a message; null when
// everything of the scenario lies within them.
const char* FindScenarioPartOutsideMap(int32_t width, int32_t height);
// The first 410 bytes of a scenario file into the caller's buffer.
bool ReadScenarioInfo(const char* path, uint8_t* buffer);
// The scenario's description text (to be freed by the caller), or null.
char* ReadScenarioDescription(const char* path, uint8_t& fromPly);
bool SaveScenario(const char* path, bool writeDescription);
void ClearScenario();
void SetNewScenarioDefaults();

// ---- The scenario editor's saves ----
// Why the game would refuse the scenario as it stands, or null when it would load and list it: it needs a
// title, a map that loads from the scenario folder, a player, and a date, turn limits and turns per day within
// their ranges.
const char* CheckScenarioForSave();
// Saves the scenario under a plain file name into the user-scenario folder, where the scenario list finds it,
// with its strings and, when asked and it has one, its description as a ".ply" file of the same name (without,
// the description file the scenario names stays as it is). Each file is replaced whole. False, with the reason
// in why (when given), when the game would refuse the scenario or a file cannot be written.
bool SaveScenarioInUserFolder(const char* fileName, bool withDescription, const char** why);
// The scenario as the editor last loaded, began or saved it; IsScenarioChanged compares the header, the
// units, the strings and the description with it (false while the editor has not taken a scenario).
void MarkScenarioSaved();
bool IsScenarioChanged();
void StartScenarioMusic();
// The strings file of a scenario file: the path without its extension, with the language extension.
void MakeScenarioStringsPath(const char* scenarioPath, char* out);
