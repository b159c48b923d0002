// The load-map list (mode 23) of the scenario editor's settings: the map files of the scenario folder, sorted by
// name, 17 rows at a time; choosing one loads it and names it in the scenario record.
#pragma once

#include "engine/Hotspot.h"

#include <cstdint>

constexpr int32_t kMapListRows = 17;
constexpr int32_t kMapUpRow = 17, kMapDownRow = 18, kMapThumbRow = 19, kMapTrackRow = 20, kMapCancelRow = 21,
                  kMapLoadRow = 22, kMapBackdropRow = 23, kNumLoadMapRows = 24;
// The list borrows the scenario list's table (gScenarioList): entry n's file name is the n-th map file.
extern int16_t gNumMapFiles;
extern int16_t gFirstMapRow; // the entry shown in row 0, kept from one visit to the next
extern int16_t gSelectedMap; // -1 none

Hotspot* GetLoadMapRows();
void EnterLoadMapScreen();
void DrawLoadMapScreen();
// Lists the map files of the scenario folder (at most the table's 200, the first ones by name).
void ListMapFiles();
void FreeMapList();
void EraseMapRow(int32_t row);
void DrawMapRow(int32_t row);
void SelectMapRow();
void UpdateMapListHighlight();
void ScrollMapListUp();
void ScrollMapListDown();
void ClickMapTrack();
void DragMapThumb();
void ShowMapListHelp();
void LoadSelectedMap();
void CancelLoadMap();
void ResetLoadMapScreen();
