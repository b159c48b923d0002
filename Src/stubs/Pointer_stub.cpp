#include "engine/Pointer.h"

void DrawMouseCursor() {}
void RestoreMouseBackground() {}
void SetMouseShape(int32_t) {}
void DrawMouseShapeOnSurface(int32_t) {}
void StartBackgroundThread() {}
