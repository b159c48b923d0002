#include "engine/Pointer.h"

void DrawMouseCursor() {}
void RestoreMouseBackground() {}
void SetMouseShape(int32_t) {}
void DrawMouseShapeOnSurface(int32_t) {}
void StartBackgroundThread() {}
void SetInfoBubble(bool, int16_t, int16_t) {}
int32_t RenderInfoBubbleText(const char*) { return 0; }
