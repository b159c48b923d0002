// The editor menu (mode 38): the map screen, fog of war off, with a column of buttons that start the editors,
// the equipment text import, the campaign compiler and the play of the loaded scenario. Ctrl+E opens it from
// the map screen.
#pragma once

#include "engine/Hotspot.h"

#include <cstdint>

// Rows of the menu.
constexpr int32_t kEditRowEquipment = 1, kEditRowMapEditor = 2, kEditRowScenarioEditor = 3, kEditRowImport = 4,
                  kEditRowCompile = 5, kEditRowSaveCampaign = 6, kEditRowStart = 14, kNumEditMenuRows = 15;

Hotspot* GetEditorMenuRows();
void EnterEditorMenu();
void DrawEditModeStatus();
// The click of rows 1 to 6 and 14, acting on gActiveButton.
void OnEditMenuButton();
// Asks for a whole new picture of the screen; the editors call it when their dialogs close.
void ReturnToEditMenu();
void ResetEditorMenu();
