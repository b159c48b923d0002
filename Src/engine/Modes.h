// Game modes: the table of screens, switching between them and the full redraw.
#pragma once

#include <cstdint>

constexpr int kModeStart = 1, kModeInfo = 2, kModeLanding = 3, kModeMap = 4, kModeBuy = 5, kModeUpgrade = 6,
              kModeEditorBuy = 7, kModeSaveList = 8, kModeLoadList = 9, kModeEditorFiles = 10, kModeGameMenu = 11,
              kModePopup = 12, kModeBriefing = 13, kModeScenarioEnd = 14, kModeMapEnded = 15, kModeDossier = 16,
              kModeHighScores = 17, kModeMultiplayer = 18, kModeInspect = 19, kModeUserScenarios = 20,
              kModeNewGame = 21, kModeCampaign = 22, kModeLoadMap = 23, kModeRoster = 24, kModeDeploy = 25,
              kModeTimedWait = 26, kModeYesNo = 27, kModeLineEdit = 28, kModeMovie = 29, kModeUnitPanel = 30,
              kModeNewEquipment = 31, kModeHelpBox = 32, kModeScenarioSettings = 33, kModePrestige = 34,
              kModeArmyEditor = 35, kModeScenarioEditorMap = 36, kModeEditorDeploy = 37, kModeEditorMenu = 38,
              kModeMapEditor = 39, kModeEditorDeploy2 = 40, kModeScenarioEditor = 41, kModeIntro = 42;
constexpr int kNumModes = 42;

extern int32_t gGameMode;
extern int32_t gPreviousMode;
extern uint8_t gDirty;
extern int16_t gRedrawBackground;

void SetGameMode(int32_t mode, bool redraw);
void ReturnToPreviousMode();
void RedrawAll(bool now);
bool RedrawScreen();
// The mode whose screen a full redraw draws (modal overlays draw the screen below them).
int32_t GetModeToDraw(int32_t mode);
void ResetModes();
