#include "engine/Object.h"

int16_t gMovingObjects[10];

void ClearDisplayObjects() {}
bool InitMemoryPool(int32_t size) { return size > 0; }
void DestroyMemoryPool() {}
