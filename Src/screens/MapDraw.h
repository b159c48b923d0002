// The map picture, map objects and shading.
#pragma once

#include <cstdint>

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
