// The scenario selection screen: mode 21 starts a new game from the two-player scenarios, mode 20 loads a user
// scenario into the scenario editor.
#pragma once

#include "engine/Hotspot.h"
#include "engine/Modal.h"
#include "engine/Prim.h"

#include <cstdint>

// The screen's rows.
constexpr int kScenarioListRows = 8; // rows 0..7 show the list
constexpr int kFlagRow0 = 8, kPrestigeUpRow0 = 9, kPrestigeDownRow0 = 10, kPrestigeRow0 = 11, kComputerRow0 = 12,
              kHumanRow0 = 13;
constexpr int kFlagRow1 = 14, kPrestigeUpRow1 = 15, kPrestigeDownRow1 = 16, kPrestigeRow1 = 17, kComputerRow1 = 18,
              kHumanRow1 = 19;
constexpr int kScenarioCancelRow = 20, kScenarioStartRow = 21, kListUpRow = 22, kListDownRow = 23, kListThumbRow = 24,
              kListTrackRow = 25, kTextUpRow = 26, kTextDownRow = 27, kTextThumbRow = 28, kTextTrackRow = 29,
              kScenarioBackdropRow = 30;
constexpr int kNumScenarioRows = 31;
extern Hotspot gScenarioRows[kNumScenarioRows + 1];

constexpr int32_t kMinPrestigePercent = 50, kMaxPrestigePercent = 300, kPrestigePercentStep = 25;

extern uint8_t gSideController[4]; // 0 human, 1 computer, by player
extern int16_t gSelectedScenario;  // entry of the scenario list, -1 none
extern int16_t gFirstScenarioRow;  // entry shown in list row 0
// The first description line shown; the campaign screen's description box shares it.
extern int16_t gDescriptionFirstLine;
extern int16_t gDescriptionLines;
extern ShapeView gDescriptionView;
// The shared first description line one line up (step -1, not above the first) or down (step 1, not past the
// last eight lines of gDescriptionLines), with the description's thumb placed for it.
void StepDescriptionLine(ScrollBar* bar, int32_t step);

void ScenarioScreenInit();
void DrawScenarioScreen();
// True when the selection names an entry of the list.
bool HasScenarioSelection();
bool StartSelectedScenario();
void CancelScenarioScreen();

void EraseScenarioRow(int32_t row);
void DrawScenarioRow(int32_t row);
void SelectScenarioRow();
void UpdateScenarioHighlight();
void ShowSideFlags();
void RaisePrestigePercent();
void LowerPrestigePercent();
void ChooseSideController();
void SetDefaultSides();
void ShowScenarioDescription();
void ScrollScenarioListUp();
void ScrollScenarioListDown();
void ClickScenarioScrollTrack();
void DragScenarioScrollThumb();
void ScrollScenarioTextUp();
void ScrollScenarioTextDown();
void ClickScenarioTextTrack();
void DragScenarioTextThumb();
void ShowScenarioHelp();
// The hovered row's help text (the row's text number) in the text box, once per row; the other list screens
// share it.
void ShowListScreenHelp(int32_t box);

void ResetScenarioScreen();
