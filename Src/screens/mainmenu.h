// The map screen.
#pragma once

#include <cstdint>

extern uint8_t gAirLayer;  // the air layer is shown and preferred

void EnterMainScreen();
void DrawMainScreen();
void MainScreenButtonClick();
void SetVolumeSliders();
void UpdateMainScreenButtons();
// Forgets the hovered hex and runs the map hover again.
void RefreshMapHover();
