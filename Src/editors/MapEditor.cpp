// The map editor: its window procedure, its rows and the painting of terrain and roads over the map picture.
#include "editors/MapEditor.h"

#include "editors/EditorRows.h"
#include "editors/Editors.h"
#include "engine/Draw.h"
#include "engine/FileDialog.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Text.h"
#include "rules/Hex.h"
#include "rules/Scenario.h"
#include "screens/Banner.h"
#include "screens/MapDraw.h"
#include "screens/MapScreen.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Lets the user paint terrain and roads onto gGameMap by clicking hexes, with a column of buttons
// for loading, saving, filling and clearing. Window messages go through ScanButtons to the rows in
// gMapEditRows, and a click on the map reaches PaintMapHex, which follows this mode: 0 paints
// terrain, 1 draws roads. Labels and road lines are drawn straight into the map picture, so taking
// them away means loading the picture again and drawing the rest anew. Unsaved work is found by
// comparing the map's bytes with the image taken by MarkMapSaved.
int32_t gMapEditMode = 0;
int16_t gCurrentTerrain = kTerrainClear;
uint8_t gHexLabels = 0;
uint8_t gShiftDown = 0;
// The hex where the next road segment starts. With -1 there is none, and the next road click only
// sets the start.
int16_t gLastRoadHex[2] = {-1, -1};
int16_t gMapPictureChoice = 0;
int16_t gMapPictureList[kNumMapPictures];
int32_t gNumMapPictures = 0;

namespace {

constexpr int32_t kTitleBox = 1, kStatusBox = 2, kTerrainBox = 3;
constexpr uint8_t kShadowColour = 15, kTextColour = 227;
constexpr uint8_t kRoadSides = 0xBB; // directions 0, 1, 3, 4, 5 and 7
constexpr int16_t kDialogOk = 1, kDialogCancel = 2;

constexpr Hotspot Row(uint16_t flags, int16_t top, int16_t shape, int16_t help, HotspotHandler click) {
    return EditorColumnRow(flags, top, shape, help, 0, click, nullptr);
}

// The rows in their first state. The editor works on a copy, since it changes the selected flags,
// and ResetMapEditor copies this table back. SaveMapFile is wrapped in a lambda because it returns
// a value.
const Hotspot kRowsAtStart[kNumMapEditorRows + 1] = {
    {0x0001, 40, 35, 599, 438, -1, -1, 0, DrawPanelBackground, nullptr, OnMapEditorArea, nullptr, OnMapEditorArea},
    Row(0x1005, 31, 22, 121, ChooseTerrain),
    Row(0x1005, 61, 25, 122, [] { SaveMapFile(); }),
    Row(0x1005, 91, 26, 123, LoadMapForEditing),
    Row(0x1005, 121, 27, 124, ChooseMapPicture),
    Row(0x1005, 151, 28, 125, ToggleTerrainLabels),
    Row(0x1005, 181, 29, 128, ClearAllRoads),
    Row(0x1005, 211, 36, 127, FillMapWithTerrain),
    Row(0x1005, 241, 46, 126, ToggleRoadMode),
    // Rows 9 to 13 stay disabled and hidden.
    Row(0x1020, 271, 31, -1, MainScreenButtonClick),
    Row(0x1020, 301, 30, -1, MainScreenButtonClick),
    Row(0x1020, 331, 38, -1, MainScreenButtonClick),
    Row(0x1020, 361, 47, -1, MainScreenButtonClick),
    Row(0x1020, 391, 41, -1, MainScreenButtonClick),
    Row(0x1005, 421, 32, 129, LeaveMapEditor),
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

Hotspot gMapEditRows[kNumMapEditorRows + 1];
// Done was pressed: the editor is left when the button comes up, so that the release does not reach the menu's
// button under the pointer.
bool gLeavePending = false;
// The map as it was when it was entered, loaded or saved.
std::vector<uint8_t> gSavedMapImage;

// Runs the reset during static initialisation, so the rows are filled before anyone asks for them.
// It must stay below gSavedMapImage, which the reset clears and which therefore has to be
// constructed first.
[[maybe_unused]] const bool gRowsReady = (ResetMapEditor(), true);

const char* TerrainName(int32_t terrain) {
    return GetText(kTextMisc, terrain);
}

// The map's bytes as a save would write them.
std::vector<uint8_t> MapImage() {
    GameMap copy = gGameMap;
    // The picture number is put into the copy only, so that choosing another picture counts as a
    // change while gGameMap itself is left alone.
    if (gCurrentMap >= 0) copy.number = gCurrentMap;
    std::vector<uint8_t> out(kGameMapSize);
    WriteGameMap(copy, out.data());
    return out;
}

// Wipes everything drawn over the picture, roads and labels alike, and puts back only the grid.
// Callers draw again what should stay visible.
void ReloadPicture() {
    LoadMapPicture(gCurrentMap);
    DrawHexGridIfOn();
}

// The end of the program from the keyboard, as the other editors' screens end it: asked first while the map
// holds work that is not saved.
void EndFromMapEditor() {
    // The question appears only when there are changes, and any answer but Yes keeps the editor
    // open.
    if (IsMapChanged() && PlatMessageBox("The map has changes that are not saved.\nQuit the game without saving them?",
                                         "Map Editor", MB_YESNO) != IDYES) {
        RedrawAll(true);
        return;
    }
    endgame(__LINE__, __FILE__);
}

// Dialog 117: a terrain button chooses at once and leaves the dialog open.
const DlgItem kTerrainItems[] = {
    {kDlgButton, 5000, 10, 10, 110, 18, "Clear"},
    {kDlgButton, 5001, 10, 32, 110, 18, "City"},
    {kDlgButton, 5002, 10, 54, 110, 18, "Airfield"},
    {kDlgButton, 5003, 10, 76, 110, 18, "Forest"},
    {kDlgButton, 5004, 10, 98, 110, 18, "Bocage"},
    {kDlgButton, 5005, 10, 120, 110, 18, "Hill"},
    {kDlgButton, 5006, 10, 142, 110, 18, "Mountain"},
    {kDlgButton, 5007, 10, 164, 110, 18, "Sand"},
    {kDlgButton, 5008, 10, 186, 110, 18, "Swamp"},
    {kDlgButton, 5009, 130, 10, 110, 18, "Ocean"},
    {kDlgButton, 5010, 130, 32, 110, 18, "River Ford"},
    {kDlgButton, 5011, 130, 54, 110, 18, "Fortification"},
    {kDlgButton, 5012, 130, 76, 110, 18, "Port"},
    {kDlgButton, 5013, 130, 98, 110, 18, "Stream"},
    {kDlgButton, 5014, 130, 120, 110, 18, "Escarpment"},
    {kDlgButton, 5015, 130, 142, 110, 18, "River"},
    {kDlgButton, 5016, 130, 164, 110, 18, "Rough"},
    {kDlgButton, 5017, 130, 186, 110, 18, "Future Use"},
    {kDlgStatic, 99, 10, 214, 230, 12, ""},
    {kDlgButton, kDialogOk, 40, 234, 80, 18, "OK", kDlgDefault},
    {kDlgButton, kDialogCancel, 130, 234, 80, 18, "Cancel"},
};
const DlgTemplate kTerrainDialogTemplate = {kTerrainDialog, "Select Terrain",        250, 262,
                                            kTerrainItems,  std::size(kTerrainItems)};

void ShowChosenTerrain(DlgWindow* dlg) {
    std::string text = std::string("Painting: ") + TerrainName(gCurrentTerrain);
    SetDlgItemText(dlg, 99, text.c_str());
}

bool TerrainDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        ShowChosenTerrain(dlg);
        return true;
    }
    if (message != WM_COMMAND || HighWord(wParam) != kDlgClicked) return false;
    int32_t id = LowWord(wParam);
    if (id >= kTerrainFirstButton && id < kTerrainFirstButton + kNumTerrains) {
        // The button's offset from the first one is the terrain number, so the buttons' ids must
        // keep the order of the terrains.
        gCurrentTerrain = static_cast<int16_t>(id - kTerrainFirstButton);
        ShowChosenTerrain(dlg);
        return true;
    }
    // Cancel does not bring back the earlier terrain: a terrain button has already changed
    // gCurrentTerrain.
    if (id == kDialogOk || id == kDialogCancel) {
        EndDialog(dlg, id);
        return true;
    }
    return false;
}

// Dialog 119: the map pictures by number; OK and Cancel both take the list's choice.
const DlgItem kPictureItems[] = {
    {kDlgStatic, -1, 10, 12, 60, 12, "&Picture:"},
    {kDlgComboList, kPictureList, 70, 10, 120, 14, "", 0, 0, 10},
    {kDlgButton, kDialogOk, 20, 40, 80, 18, "OK", kDlgDefault},
    {kDlgButton, kDialogCancel, 110, 40, 80, 18, "Cancel"},
};
const DlgTemplate kPictureDialogTemplate = {kPictureDialog, "Map Picture",           200, 68,
                                            kPictureItems,  std::size(kPictureItems)};

bool PictureDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        DlgListReset(dlg, kPictureList);
        for (int32_t i = 0; i < gNumMapPictures; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "map %d", gMapPictureList[i]);
            // The picture number travels as the row's data, so the choice does not depend on the
            // row's position or its text.
            DlgListAdd(dlg, kPictureList, text, gMapPictureList[i]);
        }
        DlgListSetSel(dlg, kPictureList, 0);
        return true;
    }
    if (message != WM_COMMAND || HighWord(wParam) != kDlgClicked) return false;
    int32_t id = LowWord(wParam);
    if (id != kDialogOk && id != kDialogCancel) return false;
    int32_t sel = DlgListGetSel(dlg, kPictureList);
    // With no row selected the choice falls back to picture 0.
    gMapPictureChoice = static_cast<int16_t>(sel >= 0 ? DlgListGetData(dlg, kPictureList, sel) : 0);
    EndDialog(dlg, id);
    return true;
}

} // namespace

void PrintHexLabel(int32_t x, int32_t y, const char* text, uint8_t colour) {
    int32_t cx = 0, cy = 0;
    HexToPixel(x, y, cx, cy);
    // Centres the text on the hex: a label 20 pixels wide on a centre at 100 starts at 90.
    int32_t left = cx - GetTextWidth(text) / 2;
    NoteMapTextDrawn(left, cy - 3, text);
    // A dark rim round the letters keeps the label readable over any picture (a city's red roofs too).
    SetFontColor(kLabelRimColour);
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
        DrawTextF(left + dx, cy - 3 + dy, &gMapView, "%s", text);
    // The letters come after the four shifted copies, which would otherwise cover them.
    SetFontColor(colour);
    DrawTextF(left, cy - 3, &gMapView, "%s", text);
    // The font colour is shared state, so it is set back to the panel's text colour for whatever
    // prints next.
    SetFontColor(kTextColour);
}

void ResetMapEditor() {
    std::memcpy(gMapEditRows, kRowsAtStart, sizeof gMapEditRows);
    gMapEditMode = 0;
    gCurrentTerrain = kTerrainClear;
    gHexLabels = 0;
    gShiftDown = 0;
    gLastRoadHex[0] = gLastRoadHex[1] = -1;
    gMapPictureChoice = 0;
    gNumMapPictures = 0;
    gSavedMapImage.clear();
    gLeavePending = false;
}

Hotspot* GetMapEditorRows() {
    return gMapEditRows;
}

void EnterMapEditor() {
    // Taken on entry so that IsMapChanged compares with the map as the user found it.
    MarkMapSaved();
    SetGameMode(kModeMapEditor, true);
    SetMapShadeCallback(ShadeCurrentTerrain);
    RedrawAll(true);
}

// Sets the editor's rows and brings the screen in line with the kept states. It can run again
// while the editor is in use, so it resets neither the mode nor the labels.
void EnterMapEditorMode() {
    // The release of Shift may have gone to another mode's window procedure, which would leave the
    // flag set and turn road drawing into erasing.
    gShiftDown = 0;
    SetHotspotList(gMapEditRows);
    // Coming back from a timed wait or a line edit needs the rows again but no redrawing.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) return;
    ClearMouseButtons();
    RestoreAllObjectBackgrounds();
    // The map screen's outlines do not belong to the editor.
    EraseOutlines();
    if (!gHexGrid) {
        gHexGrid = 1;
        DrawHexGrid(false);
    }
    // The rows show the states they stand for.
    Hotspot& labels = gMapEditRows[kMapEdRowLabels];
    // The flag is set from the variable and not toggled, so the button is right whatever state it
    // was left in.
    labels.flags = static_cast<uint16_t>(gHexLabels ? (labels.flags | kHotSelected) : (labels.flags & ~kHotSelected));
    Hotspot& roads = gMapEditRows[kMapEdRowRoadMode];
    roads.flags = static_cast<uint16_t>(gMapEditMode ? (roads.flags | kHotSelected) : (roads.flags & ~kHotSelected));
    ShadeCurrentTerrain();
    // What the modes draw over the picture, which leaving took away.
    if (gMapEditMode) RedrawRoads();
    else if (gHexLabels) DrawTerrainLabels();
}

LRESULT MapEditorWndProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        PlatPostQuitMessage(0);
        return 0;
    case WM_ACTIVATEAPP:
        gAppActive = static_cast<uint8_t>(wParam);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SHIFT) gShiftDown = 1;
        if (wParam == VK_ESCAPE || wParam == VK_F12) EndFromMapEditor();
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SHIFT) gShiftDown = 0;
        return 0;
    case WM_SYSKEYUP:
        ScanButtonKeys(message, wParam);
        return 0;
    case WM_MOUSEMOVE:
        gMouseX = LParamX(lParam);
        gMouseY = LParamY(lParam);
        // The pointer has left the buttons while one is still lit: the help text goes, and the
        // titles are printed again because the status box's background lies over them.
        if (!ScanButtons(WM_MOUSEMOVE, gMouseX, gMouseY) && gLitButton != -1) {
            RedrawBoxBackground(kStatusBox);
            PrintMapEditorTitles();
            HideFloatingText();
            SetLitButton(-1);
        }
        return 0;
    case WM_LBUTTONDOWN:
        // A press acts at once, as a release would, without the press's sound and look.
        gLeftButtonDown = 1;
        // The flag above must be set first: OnMapEditorArea paints only with the button down, and
        // LeaveMapEditor uses it to wait for the release. The position is the one from the last
        // mouse move.
        ScanButtons(WM_LBUTTONUP, gMouseX, gMouseY);
        return 0;
    case WM_LBUTTONUP:
        gLeftButtonDown = 0;
        // The second half of leaving: gLeftButtonDown is now 0, so this call to LeaveMapEditor
        // goes through instead of waiting again.
        if (gLeavePending) {
            gLeavePending = false;
            LeaveMapEditor();
        }
        return 0;
    case WM_RBUTTONDOWN:
        gRightButtonDown = 1;
        ScanButtons(WM_RBUTTONDOWN, gMouseX, gMouseY);
        return 0;
    case WM_RBUTTONUP:
        gRightButtonDown = 0;
        return 0;
    default:
        return PlatDefWindowProc(message, wParam, lParam);
    }
}

// The panels are redrawn only on request, but the map view is copied to the screen on every call.
void UpdateMapEditorScreen() {
    if (gRedrawBackground) {
        DrawSidePanels();
        if (gMapEditMode == 0) ShowMapEditorHexInfo();
        // Needed besides the hex info, which prints the titles only when the pointer is over a
        // hex.
        PrintMapEditorTitles();
        gRedrawBackground = 0;
    }
    CopyMapViewToScreen();
}

void OnMapEditorArea() {
    HideFloatingText();
    int16_t x = 0, y = 0;
    // The map row names this function twice, so the button's state decides what a call means:
    // button up shows the hex, button down paints it.
    if (!gLeftButtonDown) {
        ShowMapEditorHexInfo();
        return;
    }
    if (HexUnderPointer(x, y)) PaintMapHex(x, y);
}

// Applies one click to the map. Terrain mode changes the hex itself; road mode joins it to the hex
// clicked before, or with Shift held takes that joint away.
void PaintMapHex(int32_t x, int32_t y) {
    if (!InLoadedMap(x, y)) return;
    if (gMapEditMode == 0) {
        if (gHexLabels)
            LabelPaintedHex(x, y);
        else
            SetHexShade(x, y, kShadePicture);
        // Stored after the label is drawn, because LabelPaintedHex compares the hex's old terrain
        // with the current one and would otherwise find them equal and draw nothing.
        GetMapHex(x, y)->terrain = static_cast<uint16_t>(gCurrentTerrain);
        gDirty = 1;
        ShowMapEditorHexInfo();
        return;
    }
    int32_t lx = gLastRoadHex[0], ly = gLastRoadHex[1];
    if (lx != -1 && ly != -1) {
        if (gShiftDown) {
            EraseRoadSegment(lx, ly, x, y);
        } else if (DrawRoadSegment(lx, ly, x, y)) {
            MapHex* from = GetMapHex(lx, ly);
            MapHex* to = GetMapHex(x, y);
            // A road is kept in both hexes, each with the bit for its own direction to the other.
            // If the way there is direction 1 and the way back 5, the first gets 0x02 and the
            // second 0x20.
            from->roads = static_cast<uint8_t>(from->roads | (1u << GetHexDirection(lx, ly, x, y)));
            to->roads = static_cast<uint8_t>(to->roads | (1u << GetHexDirection(x, y, lx, ly)));
        }
    }
    // The clicked hex becomes the new start even when nothing was drawn, so a click on a distant
    // hex begins a new road there.
    gLastRoadHex[0] = static_cast<int16_t>(x);
    gLastRoadHex[1] = static_cast<int16_t>(y);
    gDirty = 1;
}

// Draws the line only and leaves the road bits to the caller, which lets RedrawRoads use it too.
// False means the two hexes are not neighbours; the same hex twice is refused as well.
bool DrawRoadSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (GetHexDistance(x1, y1, x2, y2) != 1) return false;
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    HexToPixel(x1, y1, ax, ay);
    HexToPixel(x2, y2, bx, by);
    NoteMapSurfaceDrawn(std::min(ax, bx), std::min(ay, by), std::max(ax, bx) + 1, std::max(ay, by) + 1);
    DrawViewLine(&gMapView, ax, ay, bx, by, kRoadColour);
    gDirty = 1;
    return true;
}

void EraseRoadSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (GetHexDistance(x1, y1, x2, y2) != 1) return;
    MapHex* a = GetMapHex(x1, y1);
    MapHex* b = GetMapHex(x2, y2);
    a->roads = static_cast<uint8_t>(a->roads & ~(1u << GetHexDirection(x1, y1, x2, y2)));
    b->roads = static_cast<uint8_t>(b->roads & ~(1u << GetHexDirection(x2, y2, x1, y1)));
    // A line cannot be lifted off the picture, so the picture is loaded again and the remaining
    // roads are drawn over it.
    RedrawRoads();
}

// Rebuilds the road lines from the road bits. A road marked in both hexes is drawn twice along the
// same line, which changes nothing.
void RedrawRoads() {
    ReloadPicture();
    for (int32_t y = 0; y < gGameMap.height && y < kMaxMapHeight; ++y)
        for (int32_t x = 0; x < gGameMap.width && x < kMaxMapWidth; ++x)
            for (uint8_t d = 0; d < 8; ++d) {
                if (!IsHexSideDirection(d) || !(GetMapHex(x, y)->roads & (1u << d))) continue;
                int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
                // A step that fails or stays on the same hex has no neighbour to draw to, so such
                // a bit is passed over.
                if (StepToNeighbourHex(d, nx, ny) && (nx != x || ny != y)) DrawRoadSegment(x, y, nx, ny);
            }
    RedrawAll(true);
}

// Makes the current terrain stand out: its hexes show the plain picture and the others are
// recoloured. It must run again whenever the current terrain or the map changes.
void ShadeCurrentTerrain() {
    gDirty = 1;
    for (int32_t x = 0; x < gGameMap.width && x < kMaxMapWidth; ++x)
        for (int32_t y = 0; y < gGameMap.height && y < kMaxMapHeight; ++y)
            SetHexShade(x, y, GetMapHex(x, y)->terrain == gCurrentTerrain ? kShadePicture : kShadeRecoloured);
}

void ShowMapEditorHexInfo() {
    int16_t x = 0, y = 0;
    // Off the map nothing is printed, and the last hex's text stays.
    if (!HexUnderPointer(x, y)) return;
    PrintInBox(kStatusBox, kShadowColour, kTextColour, " %s (%d,%d)", TerrainName(GetMapHex(x, y)->terrain), x, y);
    // The status line's box spans the title's and the terrain's: they are printed again over it.
    PrintMapEditorTitles();
}

void PrintMapEditorTitles() {
    if (gMapEditMode == 0) {
        PrintInBox(kTitleBox, kShadowColour, kTextColour, "MAP EDIT TERRAIN");
        PrintInBox(kTerrainBox, kShadowColour, kTextColour, "Current Terrain = %s", TerrainName(gCurrentTerrain));
    } else {
        PrintInBox(kTitleBox, kShadowColour, kTextColour, "MAP EDIT ROAD");
    }
}

void ToggleTerrainLabels() {
    ToggleButtonSelected(gActiveButton);
    // Flipped before the call below, which reads the new state to decide between drawing the
    // labels and removing them.
    gHexLabels = gHexLabels ? 0 : 1;
    DrawTerrainLabels();
    RedrawAll(true);
}

void DrawTerrainLabels() {
    if (!gHexLabels) {
        // The labels are part of the picture's pixels, so switching them off means loading it
        // again.
        ReloadPicture();
        ShadeCurrentTerrain();
        return;
    }
    for (int32_t y = 0; y < gGameMap.height && y < kMaxMapHeight; ++y)
        for (int32_t x = 0; x < gGameMap.width && x < kMaxMapWidth; ++x) {
            uint16_t t = GetMapHex(x, y)->terrain;
            PrintHexLabel(x, y, TerrainName(t), t == gCurrentTerrain ? kCurrentLabelColour : kLabelColour);
        }
    gDirty = 1;
}

void LabelPaintedHex(int32_t x, int32_t y) {
    // A hex that already has this terrain carries the right label, so the redraw is saved.
    if (GetMapHex(x, y)->terrain == gCurrentTerrain) return;
    SetHexShade(x, y, kShadePicture);
    PrintHexLabel(x, y, TerrainName(gCurrentTerrain), kCurrentLabelColour);
    RedrawAll(true);
}

void ChooseTerrain() {
    RunEditorDialog(kTerrainDialogTemplate, TerrainDlgProc, nullptr);
    // Done however the dialog was closed, since its terrain buttons take effect at once.
    ShadeCurrentTerrain();
    if (gHexLabels) DrawTerrainLabels();
    RedrawAll(true);
    ClearMouseButtons();
}

void LoadMapForEditing() {
    std::string path;
    // Only a load that succeeded takes a new saved image; after Cancel or a failed load the
    // earlier one still counts.
    if (ChooseOpenFile(nullptr, path, kFileKindMap) && LoadMap(path.c_str(), false)) {
        MarkMapSaved();
        ShadeCurrentTerrain();
        if (gHexLabels) DrawTerrainLabels();
    }
    RedrawAll(true);
    ClearMouseButtons();
}

void ChooseMapPicture() {
    gNumMapPictures = kNumMapPictures;
    for (int32_t i = 0; i < kNumMapPictures; ++i)
        gMapPictureList[i] = static_cast<int16_t>(i);
    RunEditorDialog(kPictureDialogTemplate, PictureDlgProc, nullptr);
    // Read before the load, so that a failed one can be undone in the number as well.
    const int16_t before = gCurrentMap;
    if (LoadMapPicture(gMapPictureChoice)) {
        if (gHexGrid) DrawHexGrid(false);
    } else {
        // The picture on the map surface is still the one before, and so is its number.
        Logf("ChooseMapPicture : map picture %d cannot be loaded \n", gMapPictureChoice);
        // MapImage and CheckMapForSave both use gCurrentMap, so a number without its picture would
        // show up as a change and be checked for saving.
        gCurrentMap = before;
    }
    ResetMapShade();
    ShadeCurrentTerrain();
    if (gHexLabels) DrawTerrainLabels();
    RedrawAll(true);
    ClearMouseButtons();
}

// Clears the bits first; RedrawRoads then loads the picture and finds no roads to draw.
void ClearAllRoads() {
    for (int32_t y = 0; y < gGameMap.height && y < kMaxMapHeight; ++y)
        for (int32_t x = 0; x < gGameMap.width && x < kMaxMapWidth; ++x)
            GetMapHex(x, y)->roads = 0;
    RedrawRoads();
}

void FillMapWithTerrain() {
    for (int32_t y = 0; y < gGameMap.height && y < kMaxMapHeight; ++y)
        for (int32_t x = 0; x < gGameMap.width && x < kMaxMapWidth; ++x) {
            GetMapHex(x, y)->terrain = static_cast<uint16_t>(gCurrentTerrain);
            // Every hex now has the current terrain, so the picture shade can be set directly, as
            // ShadeCurrentTerrain would do.
            SetHexShade(x, y, kShadePicture);
        }
    RedrawAll(true);
}

void ToggleRoadMode() {
    ToggleButtonSelected(gActiveButton);
    if (gMapEditMode == 1) {
        gMapEditMode = 0;
        // With labels off this loads the picture again, which is what removes the road lines.
        DrawTerrainLabels();
    } else {
        gMapEditMode = 1;
        RedrawRoads();
    }
    RedrawAll(true);
}

void LeaveMapEditor() {
    // While the button is down the request is only noted; the release handler calls again with the
    // flag cleared.
    if (gLeftButtonDown) {
        gLeavePending = true;
        return;
    }
    // The road lines and labels drawn over the picture stay in the editor.
    ReloadPicture();
    SetGameMode(kModeEditorMenu, true);
}

// Returns the reason the map cannot be saved, or null when it can. The size is tested first, then
// the picture, then the hexes.
const char* CheckMapForSave() {
    if (gGameMap.width < 1 || gGameMap.height < 1 || gGameMap.width > kMaxMapWidth || gGameMap.height > kMaxMapHeight)
        return "The map has no hexes: choose its picture first.";
    // The loaded picture's number comes first; the map's own number serves only while gCurrentMap
    // is negative.
    int32_t number = gCurrentMap >= 0 ? gCurrentMap : gGameMap.number;
    char piece[16], path[kPathSize];
    if (!MakeMapPieceName(number, 0, 0, piece, sizeof piece)) return "The map has no picture: choose one first.";
    MakeMapPath(piece, path);
    // Only the picture's first piece is looked for; it stands for the whole set.
    if (!PlatFileExists(path)) return "The map's picture is missing from the map folder: choose another.";
    for (int32_t y = 0; y < kMaxMapHeight; ++y)
        for (int32_t x = 0; x < kMaxMapWidth; ++x) {
            const MapHex& h = gGameMap.hexes[y][x];
            if (h.terrain >= kNumTerrains) return "A hex of the map has no terrain the game knows.";
            // Bits 2 and 6 are no hex sides: a road byte of 0x04 is refused, while 0x22 with bits
            // 1 and 5 passes.
            if (h.roads & ~kRoadSides) return "A hex of the map has a road to no neighbour.";
        }
    return nullptr;
}

std::string LongScenarioNameMessage(const char* name) {
    // The field needs room for the closing zero: one of 20 bytes holds 19 characters. An empty
    // result means the name fits.
    if (std::strlen(name) < sizeof gScenario.mapFile) return {};
    return std::string(name) + "\nThe name is too long for the scenario: at most " +
           std::to_string(sizeof gScenario.mapFile - 1) + " characters.";
}

// Blanks the hexes outside the map's width and height, and drops road bits that lead over its
// edge.
void TrimMapToPicture() {
    for (int32_t y = 0; y < kMaxMapHeight; ++y)
        for (int32_t x = 0; x < kMaxMapWidth; ++x) {
            MapHex& h = gGameMap.hexes[y][x];
            if (x >= gGameMap.width || y >= gGameMap.height) {
                h = MapHex{};
                continue;
            }
            for (uint8_t d = 0; d < 8; ++d) {
                // Set anew for each direction, because StepToNeighbourHex changes the position it
                // is given.
                int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
                if ((h.roads & (1u << d)) && (!StepToNeighbourHex(d, nx, ny) || (nx == x && ny == y)))
                    h.roads = static_cast<uint8_t>(h.roads & ~(1u << d));
            }
        }
}

bool IsMapChanged() {
    // Without a saved image there is nothing to compare with, and the map counts as unchanged.
    return !gSavedMapImage.empty() && MapImage() != gSavedMapImage;
}

void MarkMapSaved() {
    gSavedMapImage = MapImage();
}

// Checks the map before asking for a name, and the name before touching the map. True means the
// file was written; Cancel and each refusal give false.
bool SaveMapFile() {
    FlipToGdiSurface();
    bool ok = false;
    std::string path;
    if (const char* why = CheckMapForSave()) {
        PlatMessageBox(why, "Save Map File", MB_OK);
    } else if (ChooseSaveFileIn(gScenarioFolder, path, kFileKindMap)) {
        // Maps are read from the scenario folder only, by the name the scenarios hold.
        char name[kPathSize];
        GetFileNamePart(path.c_str(), name);
        if (const std::string tooLong = LongScenarioNameMessage(name); !tooLong.empty()) {
            PlatMessageBox(tooLong.c_str(), "Save Map File", MB_OK);
        } else {
            // Trimmed before both the write and MarkMapSaved, so the saved image matches the map
            // that went into the file.
            TrimMapToPicture();
            ok = WriteMapFile(path.c_str());
            if (ok)
                MarkMapSaved();
            else
                PlatMessageBox((path + "\nThe map could not be written.").c_str(), "Save Map File", MB_OK);
        }
    }
    RedrawAll(true);
    ClearMouseButtons();
    return ok;
}
