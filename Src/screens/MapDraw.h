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
