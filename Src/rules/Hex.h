// Hex geometry: the layout of the hex map, steps, directions, distances, hex and pixel conversion, and the
// accessors of the per-hex records of the map, the scenario and the movement grid.
#pragma once

#include <cstdint>

struct MapHex;
struct ScenarioHex;
struct UnitSlot;

// The largest map: columns x 0..44, rows y 0..39.
constexpr int kMaxMapWidth = 45;
constexpr int kMaxMapHeight = 40;

// Pixel layout on the map surface: a hex is 60 x 50; columns stand 45 apart, odd columns 25 lower.
constexpr int kHexOutlinePoints = 12;
extern const uint8_t kHexOutline[kHexOutlinePoints][2];
constexpr int kHexColumnStep = 44 + 1;
constexpr int kHexHalfWidth = (59 + 1) / 2;
constexpr int kHexRowHeight = 49 + 1;
constexpr int kHexHalfRow = kHexRowHeight / 2;

// Step directions. East and west are column steps only, not hex sides.
constexpr uint8_t kDirNorth = 0, kDirNorthEast = 1, kDirEast = 2, kDirSouthEast = 3, kDirSouth = 4,
                  kDirSouthWest = 5, kDirWest = 6, kDirNorthWest = 7;
constexpr bool IsHexSideDirection(int d) { return (d + 2) % 4 != 0; }
// The six hex sides, clockwise from north.
constexpr uint8_t kHexSides[6] = {kDirNorth, kDirNorthEast, kDirSouthEast, kDirSouth, kDirSouthWest, kDirNorthWest};

extern uint8_t gHexSideMask;        // the two equally good directions of the last GetHexDirection, or 0
extern UnitSlot* gHexAirUnit;       // the units GetHexOccupants last found on its hex
extern UnitSlot* gHexGroundUnit;
extern uint8_t gFogOfWar;           // 1 = on
// The air layer is shown and preferred: the map screen switches it, and a hex's unit is its aircraft first.
extern uint8_t gAirLayer;

void ResetHex();

int32_t HexToPixelX(int32_t x);
int32_t HexToPixelY(int32_t x, int32_t y);
void HexToPixel(int32_t x, int32_t y, int32_t& px, int32_t& py);
// The hex whose centre is nearest to a map-surface pixel; false when the column or row is negative.
bool PixelToHex(int32_t px, int32_t py, int16_t& x, int16_t& y);
bool ScreenToHex(int32_t sx, int32_t sy, int16_t& x, int16_t& y);
// Whether (x, y) is a hex of the loaded map.
bool InLoadedMap(int32_t x, int32_t y);
// The hex of the loaded map under the pointer; false when the pointer is on none.
bool HexUnderPointer(int16_t& x, int16_t& y);

// Moves one step within the loaded map; false when a part of the step was refused at the edge.
bool StepToNeighbourHex(uint8_t direction, int16_t& x, int16_t& y);
// The hex itself (first) and those of its six neighbours that lie on the map; returns how many.
int32_t HexAndNeighbours(int32_t x, int32_t y, int16_t (&xs)[7], int16_t (&ys)[7]);
uint8_t GetHexDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int16_t GetHexDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
uint8_t ApproxDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Record accessors: a hex outside 0..44 x 0..39 (negative ones included) gives the record of hex (0, 0).
MapHex* GetMapHex(int32_t x, int32_t y);
ScenarioHex* GetScenarioHex(int32_t x, int32_t y);
// Terrain and road of a hex; Clear and no road outside the loaded map.
uint16_t GetHexTerrain(int32_t x, int32_t y);
bool GetHexTerrainFlag(int32_t x, int32_t y);

bool IsVictoryHex(int32_t x, int32_t y, int32_t side);
bool IsSupplySourceHex(int32_t x, int32_t y, int32_t player);
void SetHexMarkBit(int32_t x, int32_t y, int32_t side);

// Which unit a click or the pointer on a hex means. Writes gHexAirUnit and gHexGroundUnit.
bool GetHexOccupants(int32_t x, int32_t y, bool preferOther, bool ignoreSpotting, int16_t& player, int16_t& slot);
// Hide or show the sprite of the unit in one layer of a hex (0 ground, 1 air) while the game is active.
void HideHexOccupant(int32_t x, int32_t y, int32_t layer);
void ShowHexOccupant(int32_t x, int32_t y, int32_t layer);
