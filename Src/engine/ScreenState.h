// What the main loop (frame/Frame.h) shares with every screen: the window's state, the pointer and the buttons,
// the map view's place on the map and the screen, the output of a pass and the screenshot.
#pragma once

#include "platform/Platform.h"

#include <cstdint>

extern char gCommandLine[512];
extern uint8_t gAppActive;
extern uint32_t gFrameTime;
extern int16_t gMouseX, gMouseY;
extern int32_t gLeftButtonDown, gRightButtonDown;
extern uint8_t gButtonRepeat;
extern uint8_t gTimeExpired;
extern uint8_t gTankIsMoving;
extern int16_t gViewX, gViewY;
extern uint8_t gScrollStep;
extern int16_t gViewRect[4];
extern int16_t gMapPixelWidth, gMapPixelHeight;
extern int16_t gDrawnOrigin[4];

bool ActivateRunningInstance();
bool UpdateScroll();
void PresentFrame();
void SaveScreenshot(const uint8_t* pixels, int32_t pitch);
// The screen as it is now, into the next "screenN.bmp" of the program folder (F11).
void TakeScreenshot();
void FrameHook();
void ResetMain();
