// The interface shape files and the unit shapes.
#pragma once

#include "engine/Prim.h"

constexpr int kNumInterfaceShapeFiles = 22;
extern const char* const kInterfaceShapeFiles[kNumInterfaceShapeFiles];
extern ShapeTable gInterfaceShapes[kNumInterfaceShapeFiles];

bool LoadInterfaceShapes();
void FreeShapes();
// Loads the unit shape files that the equipment records name and sets each record's shape slot.
bool LoadUnitShapes();
// The loaded shape of a unit-shape slot (an equipment record's shape field); null when none.
const ShapeTable* GetUnitShape(int32_t shapeSlot);
