// The editor menu: its rows over the map screen's frame and what each does.
#include "editors/EditorMenu.h"

#include "editors/MapEditor.h"
#include "editors/ScenarioEditor.h"
#include "editors/EditorRows.h"
#include "editors/EquipEditor.h"
#include "editors/EquipmentImport.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Init.h"
#include "engine/GameModes.h"
#include "records/Campaign.h"
#include "rules/Hex.h"
#include "rules/Phase.h"
#include "screens/MapDraw.h"
#include "screens/MapScreen.h"

#include <cstring>

namespace {

constexpr uint8_t kStatusShadowColour = 15, kStatusColour = 227;
constexpr int32_t kStatusBox = 1;

// The scenario's unsaved work stays in the editors while the menu is up: it is asked about first.
void EndProgram() {
    if (ConfirmScenarioDiscard("Quit the game")) endgame(__LINE__, __FILE__);
}

constexpr auto Row = EditorColumnRow;

const Hotspot kRowsAtStart[kNumEditMenuRows + 1] = {
    // The map area is stored disabled and hidden.
    {0x0020, 40, 35, 599, 438, -1, -1, 0, nullptr, nullptr, MapRightClick, MapHover, nullptr},
    Row(0x1005, 31, 22, 110, 'p', OnEditMenuButton, EndProgram),  // 1 equipment editor
    Row(0x1005, 61, 25, 116, 'r', OnEditMenuButton, EndProgram),  // 2 map editor
    Row(0x1005, 91, 26, 114, 'q', OnEditMenuButton, EndProgram),  // 3 scenario editor
    Row(0x1005, 121, 27, 111, 's', OnEditMenuButton, EndProgram), // 4 equipment text import
    Row(0x1005, 151, 28, 112, 't', OnEditMenuButton, EndProgram), // 5 compile a campaign script
    Row(0x1005, 181, 29, 113, 'u', OnEditMenuButton, EndProgram), // 6 save a compiled campaign
    Row(0x1020, 211, 36, -1, 'w', MainScreenButtonClick, nullptr),
    Row(0x1020, 241, 46, -1, 'x', MainScreenButtonClick, nullptr),
    Row(0x1020, 271, 31, -1, 'y', MainScreenButtonClick, nullptr),
    Row(0x1020, 301, 30, -1, 'z', MainScreenButtonClick, nullptr),
    Row(0x1020, 331, 38, -1, '{', MainScreenButtonClick, nullptr),
    Row(0x1020, 361, 47, -1, '|', MainScreenButtonClick, nullptr),
    Row(0x1020, 391, 41, -1, '}', MainScreenButtonClick, nullptr),
    Row(0x1005, 421, 32, -1, 133, OnEditMenuButton, EndProgram), // 14 start the loaded scenario
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

Hotspot gEditMenuRows[kNumEditMenuRows + 1];

[[maybe_unused]] const bool gRowsReady = (ResetEditorMenu(), true);

} // namespace

Hotspot* GetEditorMenuRows() {
    return gEditMenuRows;
}

void ResetEditorMenu() {
    std::memcpy(gEditMenuRows, kRowsAtStart, sizeof gEditMenuRows);
}

void EnterEditorMenu() {
    gFogOfWar = 0;
    SetHotspotList(gEditMenuRows);
    // The map shows every unit, wherever it was hidden by the fog before, and no editor's shading.
    SetMapShadeCallback(ShadeWholeMap);
    EraseOutlines();
    DrawAllObjectsOnMap(0, 1);
}

void DrawEditModeStatus() {
    DrawMainScreen();
    PrintInBox(kStatusBox, kStatusShadowColour, kStatusColour, "MAIN EDIT MODE");
}

void OnEditMenuButton() {
    switch (gActiveButton) {
    case kEditRowEquipment:
        RunEquipmentEditor();
        break;
    case kEditRowMapEditor:
        EnterMapEditor();
        break;
    case kEditRowScenarioEditor:
        SetGameMode(kModeScenarioEditor, true);
        break;
    case kEditRowImport:
        ImportEquipmentText();
        ReturnToEditMenu();
        break;
    case kEditRowCompile:
        CompileCampaignScript();
        break;
    case kEditRowSaveCampaign:
        SaveCompiledCampaign();
        break;
    case kEditRowStart:
        StartGame(0);
        SetGameMode(kModeMap, true);
        break;
    default:
        break;
    }
}

void ReturnToEditMenu() {
    gRedrawBackground = 2;
    gDirty = 1;
}
