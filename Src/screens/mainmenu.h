// The map screen.
#pragma once

void EnterMainScreen();
void DrawMainScreen();
void MainScreenButtonClick();
void SetVolumeSliders();
void UpdateMainScreenButtons();
