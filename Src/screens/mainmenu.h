// The map screen.
#pragma once

#include <cstdint>

extern uint8_t gAirLayer;  // the air layer is shown and preferred
extern uint8_t gGotChatMessage;  // a chat message waits: the chat button blinks
extern uint8_t gStrategicMap;     // the whole map is shown scaled
extern uint8_t gFloatingUnitInfo; // unit information goes into a floating box near the pointer
extern uint16_t gSidePanels;      // open panels: bit 0 panel 0, bit 1 panel 1, bit 3 the chat panel

void EnterMainScreen();
void DrawMainScreen();
void MainScreenButtonClick();
void SetVolumeSliders();
void UpdateMainScreenButtons();
void RefreshSidePanels();
// Forgets the hovered hex and runs the map hover again.
void RefreshMapHover();
bool DrawSidePanels();
void ToggleInterface();
// The map area's handlers.
void MapHover();
void MapRightClick();
// When the screen point lies on the strategic picture, centres the view on the map pixel it stands for.
bool StrategicMapToView(int32_t x, int32_t y);
// Adds a line to the map screen's chat list; shownNow draws it at once.
void AddChatLine(const char* text, int32_t senderSlot, bool shownNow);
