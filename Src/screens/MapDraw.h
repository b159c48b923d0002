// The map picture, map objects and shading.
#pragma once

#include <cstdint>

struct UnitSlot;

extern uint8_t gShowUnitPlates;  // strength plates and marks are drawn on the sprites

// Builds the map picture of a map number from its pieces; false when the first piece is missing.
bool LoadMapPicture(int32_t mapNumber);
void DrawHexGridIfOn();
void ClearAllShade();
void DrawAllObjectsOnMap(int32_t all, int32_t quiet);
bool KeepObjectInView(int32_t object);
bool PlayHitAnimation(int32_t object);
bool DrawActiveObjects();
// The unit card inside a list row of a panel.
void DrawUnitCard(const UnitSlot* unit, int32_t row);

// The hex grid is shown.
extern uint8_t gHexGrid;
// Where the strategic picture lies on the screen: left, top, right, bottom (inclusive).
extern int32_t gStrategicRect[4];

// The shading rule the current screen installs; DrawAllObjectsOnMap runs it.
using MapShadeRule = void (*)();
extern MapShadeRule gShadeCallback;
void SetMapShadeCallback(MapShadeRule rule);
// The map screen's rules: the movement range in normal play, the landing hexes in mode 3.
void OutlineZoneHexes();
void ShadeAndOutlineMap();
void ToggleHexGrid();

void ToggleStrategicMap();
void DrawStrategicMap();
void ShowUnitLayer(int32_t airOnTop);
void RestoreAllObjectBackgrounds();
void ShowUnitInfo(const UnitSlot* unit, int32_t mode, int32_t shortForm);

void CenterViewOnPixel(int32_t px, int32_t py);
void CenterViewOnHex(int32_t column, int32_t row);
// Marks a bridge site demolished, plays its explosion and paints the demolished bridge into the picture.
void DemolishBridge(int32_t site);
void DrawDemolishedBridges();
