// The drawn mouse pointer and the background thread.
#pragma once

#include <cstdint>

void DrawMouseCursor();
void RestoreMouseBackground();
void SetMouseShape(int32_t shape);
void DrawMouseShapeOnSurface(int32_t shape);
void StartBackgroundThread();
// The info bubble drawn beside the pointer: the floating text of slot 0.
void SetInfoBubble(bool wanted, int16_t x, int16_t y);
int32_t RenderInfoBubbleText(const char* text);
void SetTurnTimeLimit(int32_t minutes);
