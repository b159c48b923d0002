// The interface shape files and the unit shapes.
#pragma once

#include "engine/Prim.h"

constexpr int kNumInterfaceShapeFiles = 22;
extern const char* const kInterfaceShapeFiles[kNumInterfaceShapeFiles];
extern ShapeTable gInterfaceShapes[kNumInterfaceShapeFiles];

bool LoadInterfaceShapes();
void FreeShapes();
