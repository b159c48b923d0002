// Display objects and their memory pool.
#pragma once

#include <cstdint>

extern int16_t gMovingObjects[10];

void ClearDisplayObjects();
bool InitMemoryPool(int32_t size);
void DestroyMemoryPool();
