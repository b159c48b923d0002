// The scenario editor's map screen (mode 36): the map of the scenario being built, on which one editor player at
// a time gets supply sources, victory hexes, owned hexes and deployment zones painted with the mouse (a right
// click removes them). The hexes that carry the chosen data for that player keep the picture's colours and all
// others are recoloured. Its buttons open the purchase, the army editor, the deployment panel, the prestige per
// turn, the scenario settings and the game menu, which all return here.
#pragma once

#include "engine/Hotspot.h"

#include <cstdint>

constexpr int32_t kEdMapRowMap = 0, kEdMapRowNextPlayer = 1, kEdMapRowPreviousPlayer = 2, kEdMapRowPlayer = 3,
                  kEdMapRowSupply = 4, kEdMapRowVictory = 5, kEdMapRowOwner = 6, kEdMapRowDeploy = 7, kEdMapRowBuy = 8,
                  kEdMapRowArmy = 9, kEdMapRowStrategic = 10, kEdMapRowDeployPanel = 11, kEdMapRowPrestige = 12,
                  kEdMapRowSettings = 13, kEdMapRowGameMenu = 14, kNumEditorMapRows = 15;
constexpr uint8_t kPaintSupply = 1, kPaintVictory = 2, kPaintOwner = 3, kPaintDeploy = 4, kPaintNone = 5;

extern int16_t gEditorPlayer; // the player whose hex data is painted; gActivePlayer follows it

Hotspot* GetEditorMapRows();
void EnterScenarioEditorMap();
void DrawScenarioEditorMap();
void SelectPaintMode(uint8_t mode);
void NextEditorPlayer();
void PreviousEditorPlayer();
// The screen's shading rule.
void ShadeEditorPaintMode();
// Whether a hex carries the data of the paint mode for the editor player.
bool HexHasPaintData(int32_t x, int32_t y);
// A click and a right click of the paint mode on a hex, for the editor player.
void PaintEditorHex(int32_t x, int32_t y);
void RemoveEditorHexData(int32_t x, int32_t y);

void ResetEditorMap();
