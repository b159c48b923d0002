// Button drawing and hover help.
#pragma once

#include "engine/Hotspot.h"
#include "engine/Prim.h"

#include <cstdint>

// State offsets of the group of the id last mapped by GetButtonShape.
extern int16_t gButtonNormalOffset, gButtonPressedOffset, gButtonDisabledOffset;

// A chat message waits: the buttons marked kHotChatBlink blink (the chat sets it and clears it when read).
extern uint8_t gGotChatMessage;

// The one running toggle animation (row -1 when none).
struct ToggleAnimation {
    int16_t row;
    int16_t step;
    int16_t direction;  // +1 or -1
    int16_t frames;
    uint32_t time;
};
extern ToggleAnimation gToggle;
constexpr int32_t kToggleFrames = 7;
constexpr uint32_t kToggleStepMs = 60;

// Maps a button graphic id to its shape table and replaces the id by the group's base frame; null (and the id
// unchanged) for an id without a picture.
const ShapeTable* GetButtonShape(int16_t* id);
void DrawButton(Hotspot* list, int32_t row);
void RedrawButton(int32_t row);
void DrawButtons(Hotspot* list);
void DrawCurrentButtons();
void DrawButtonShapeAt(ShapeView* view, int32_t row, int32_t x, int32_t y);
void StartToggleAnimation(int32_t row, int32_t frames, bool forward);
void AnimateButtons();
// Whether a toggle button's animation is under way (AnimateButtons steps it on the clock).
bool IsButtonAnimating();
void ShowButtonHelp();
// The hover handler of a row that has no help of its own, such as a panel's picture: the help of the row the
// pointer came from goes, as it does when the pointer leaves every row.
void HideButtonHelp();
void SetLitButton(int32_t row);

void ResetGui();
