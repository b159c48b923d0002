// The map screen.
#pragma once

#include <cstdint>

extern uint8_t gAirLayer;  // the air layer is shown and preferred
extern uint8_t gGotChatMessage;  // a chat message waits: the chat button blinks
extern uint8_t gStrategicMap;    // the whole map is shown scaled

void EnterMainScreen();
void DrawMainScreen();
void MainScreenButtonClick();
void SetVolumeSliders();
void UpdateMainScreenButtons();
void ContinueAfterScenarioEnd();
void ToggleInterface();

// The frame, the side panels, sound and chat.
bool DrawSidePanels();
void DrawPanelBackground(int32_t row);
void RefreshChatPanel();
void ToggleMusic();
void ToggleSoundEffects();
