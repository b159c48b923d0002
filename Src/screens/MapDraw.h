// The map picture, map objects and shading.
#pragma once

#include <cstdint>

// Builds the map picture of a map number from its pieces; false when the first piece is missing.
bool LoadMapPicture(int32_t mapNumber);
void DrawHexGridIfOn();
void ClearAllShade();
void DrawAllObjectsOnMap(int32_t all, int32_t quiet);
bool KeepObjectInView(int32_t object);
bool PlayHitAnimation(int32_t object);
