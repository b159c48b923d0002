// The map picture, map objects and shading.
#pragma once

#include <cstdint>

bool LoadMapPicture();
void DrawHexGridIfOn();
void ClearAllShade();
void DrawAllObjectsOnMap(int32_t all, int32_t quiet);
bool KeepObjectInView(int32_t object);
bool PlayHitAnimation(int32_t object);
