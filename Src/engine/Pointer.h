// The drawn mouse pointer and the background thread.
#pragma once

#include <cstdint>

void DrawMouseCursor();
void RestoreMouseBackground();
void SetMouseShape(int32_t shape);
void DrawMouseShapeOnSurface(int32_t shape);
void StartBackgroundThread();
void SetTurnTimeLimit(int32_t minutes);
