// The map editor (mode 39): the terrain and the roads of gGameMap painted with the mouse over the map picture.
// Terrain mode paints the chosen terrain hex by hex; road mode draws road segments from hex to hex (Shift
// erases them). Its buttons choose the terrain and the map picture, load and save map files, fill the map,
// clear the roads and show each hex's terrain name. It is entered from the editor menu and returns to it.
//
// Shading: the hexes of the chosen terrain keep the picture's colours (state 1) and all others are recoloured,
// so the chosen ones stand out; the scenario editor's screens follow the same rule for their chosen hexes.
#pragma once

#include "engine/Dialog.h"
#include "engine/Hotspot.h"

#include <cstdint>
#include <string>

// Rows of the editor's list.
constexpr int32_t kMapEdRowMap = 0, kMapEdRowTerrain = 1, kMapEdRowSave = 2, kMapEdRowLoad = 3, kMapEdRowPicture = 4,
                  kMapEdRowLabels = 5, kMapEdRowClearRoads = 6, kMapEdRowFill = 7, kMapEdRowRoadMode = 8,
                  kMapEdRowDone = 14, kNumMapEditorRows = 15;
// The terrain dialog: buttons 5000 + terrain; the picture dialog: its list of "map %d".
constexpr int16_t kTerrainDialog = 117, kPictureDialog = 119;
constexpr int16_t kTerrainFirstButton = 5000, kPictureList = 1064;
constexpr int32_t kNumMapPictures = 32;
constexpr uint8_t kRoadColour = 122, kLabelColour = 122, kCurrentLabelColour = 109, kLabelRimColour = 0;

extern int32_t gMapEditMode; // 0 terrain, 1 road
extern int16_t gCurrentTerrain;
extern uint8_t gShiftDown;
extern int16_t gLastRoadHex[2]; // the hex of the previous road step, -1 -1 none
extern int16_t gMapPictureChoice;
extern int16_t gMapPictureList[kNumMapPictures];
extern int32_t gNumMapPictures;

Hotspot* GetMapEditorRows();
// The editor menu's button: the editor's screen with its shading rule.
void EnterMapEditor();
void EnterMapEditorMode();
LRESULT MapEditorWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);
void UpdateMapEditorScreen();

void OnMapEditorArea();
void ChooseTerrain();
void LoadMapForEditing();
void ChooseMapPicture();
void ToggleTerrainLabels();
void ClearAllRoads();
void FillMapWithTerrain();
void ToggleRoadMode();
void LeaveMapEditor();
// Asks for a map file in the scenario folder and writes gGameMap there, unless the game would refuse the map.
bool SaveMapFile();

void ShadeCurrentTerrain();
void ShowMapEditorHexInfo();
// The mode's title and, in terrain mode, the current terrain, in their boxes of the top line.
void PrintMapEditorTitles();
// A line in the road colour between the centres of two neighbouring hexes; false (nothing drawn) otherwise.
bool DrawRoadSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void RedrawRoads();
void EraseRoadSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DrawTerrainLabels();
void LabelPaintedHex(int32_t x, int32_t y);
// One step of painting at a hex, as a press or a drag with the left button gives it.
void PaintMapHex(int32_t x, int32_t y);

// Why the game would refuse the map as it stands, or null when it loads: its size, its terrain and roads and
// its picture.
const char* CheckMapForSave();
// The message for a file name longer than the scenario's 20-byte name fields hold; empty when it fits.
std::string LongScenarioNameMessage(const char* name);
// Hexes beyond the map's width and height cleared, and road bits toward them (or off the map) removed.
void TrimMapToPicture();
// The map has changed since it was entered, loaded or saved.
bool IsMapChanged();
void MarkMapSaved();

void ResetMapEditor();
