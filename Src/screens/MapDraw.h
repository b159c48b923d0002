// The map picture, map objects and shading.
#pragma once

#include <cstdint>

struct UnitSlot;

// Builds the map picture of a map number from its pieces; false when the first piece is missing.
bool LoadMapPicture(int32_t mapNumber);
void DrawHexGridIfOn();
void ClearAllShade();
void DrawAllObjectsOnMap(int32_t all, int32_t quiet);
bool KeepObjectInView(int32_t object);
// Draws the moving objects at their new places.
void DrawActiveObjects();
void RestoreAllObjectBackgrounds();
// Paints the flag and marker of one hex into the map surface.
void DrawHexOverlay(int32_t x, int32_t y);
bool PlayHitAnimation(int32_t object);
bool PlayFiringAnimation(int32_t object);
// Moves the view only when the pair is too near its edges; true when it moved.
bool GetObjectsMidpoint(int32_t objectA, int32_t objectB);
void ShowUnitLayer(int32_t airOnTop);
void ShowCombatUnitInfo(const UnitSlot* unit, int32_t attackValue, int32_t defenceValue);
// Paints the demolished bridges of the loaded map into the map picture.
void DrawDemolishedBridges();
// Scrolls the map view so that the hex is in its middle.
void CenterViewOnHex(int32_t x, int32_t y);
