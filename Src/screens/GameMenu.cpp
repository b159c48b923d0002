// The game menu (mode 11): a box over the screen below with four choices (quit to the start screen, load, save,
// leave the program), OK and Cancel.
#include "engine/Draw.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Init.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "rules/Message.h"
#include "rules/Phase.h"
#include "screens/SaveList.h"
#include "screens/Start.h"
#include "screens/MapScreen.h"

#include <cstring>

namespace {

// Frame 1 of "loadsave.shp" is the menu's box, placed at (137, 58).
constexpr int32_t kBoxFrame = 1, kBoxX = 137, kBoxY = 58;
constexpr int16_t kRadio = 253, kOk = 63, kCancel = 228;
constexpr int32_t kTextReallyLeave = 257;

#define CHOICE(l, t, r, b, text)                                                                                       \
    Hotspot {                                                                                                          \
        0x1007, l, t, r, b, kRadio, text, 0, EraseGameMenuRow, nullptr, ClickGameMenuChoice, nullptr, nullptr          \
    }

const Hotspot kRowsAtStart[kNumGameMenuRows + 1] = {
    CHOICE(153, 87, 307, 100, 231),  // quit to the start screen
    CHOICE(331, 87, 485, 100, 228),  // load a game
    CHOICE(153, 117, 307, 130, 227), // save the game
    CHOICE(331, 117, 485, 130, 163), // leave the program
    {0x1005, 425, 146, 449, 170, kOk, -1, 0, EraseGameMenuRow, nullptr, ConfirmGameMenu, nullptr, nullptr},
    {0x1005, 463, 146, 487, 170, kCancel, -1, 0, EraseGameMenuRow, nullptr, CancelGameMenu, nullptr, nullptr},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef CHOICE

Hotspot gMenuRows[kNumGameMenuRows + 1];
int32_t gChoice = -1;
uint32_t gLastChoiceMs = 0;

[[maybe_unused]] const bool kRowsReady = (ResetGameMenu(), true);

void SetSelected(int32_t row, bool on) {
    Hotspot& h = gMenuRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | kHotSelected) : (h.flags & ~kHotSelected));
}

// The scenario editor's unsaved work is asked about before the menu leaves it.
bool MayLeave(const char* what) {
    return !gEditorMode || MayDiscardEditorWork(what);
}

void QuitToStartScreen() {
    if (!MayLeave("Leave the scenario editor")) return;
    LeaveNetworkGame();
    SetGameMode(kModeStart, true);
}

} // namespace

void ResetGameMenu() {
    std::memcpy(gMenuRows, kRowsAtStart, sizeof gMenuRows);
    gChoice = -1;
    gLastChoiceMs = 0;
}

Hotspot* GetGameMenuRows() {
    return gMenuRows;
}

void EnterGameMenu() {
    SetHotspotList(gMenuRows);
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeYesNo || gPreviousMode == kModeLineEdit ||
        gPreviousMode == kModeHelpBox)
        return;
    gChoice = -1;
    EnableButtonInTable(gMenuRows, kMenuOkRow, false);
    for (int32_t row = kMenuQuitRow; row <= kMenuLeaveRow; ++row)
        SetSelected(row, false);
    // A network game keeps going at the other machines: it is neither saved nor replaced here. A play-by-mail
    // turn is saved when it ends.
    EnableButtonInTable(gMenuRows, kMenuLoadRow, !gNetworkGame);
    EnableButtonInTable(gMenuRows, kMenuSaveRow, !gNetworkGame && !gEmailGame);
}

void DrawGameMenu() {
    if (gPreviousMode == kModeMap || gPreviousMode == kModeMapEnded) DrawMapButtonsUnderBox();
    if (!DrawShape(&gMainView, &gInterfaceShapes[kShapeLoadSave], kBoxFrame, kBoxX, kBoxY)) return;
    DrawButtons(gMenuRows);
}

void EraseGameMenuRow(int32_t row) {
    if (row < 0 || row >= kNumGameMenuRows) return;
    const Hotspot& h = gMenuRows[row];
    ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
    DrawShape(&view, &gInterfaceShapes[kShapeLoadSave], kBoxFrame, kBoxX - h.left, kBoxY - h.top);
    AddDirtyRect(h.left, h.top, h.right + 1, h.bottom + 1);
}

void ClickGameMenuChoice() {
    const int32_t row = gActiveButton;
    if (row < kMenuQuitRow || row > kMenuLeaveRow) return;
    const uint32_t now = PlatTimeMs();
    const bool again = row == gChoice && now - gLastChoiceMs <= kDoubleClickMs;
    gLastChoiceMs = now;
    gChoice = row;
    for (int32_t r = kMenuQuitRow; r <= kMenuLeaveRow; ++r) {
        SetSelected(r, r == row);
        DrawButton(gMenuRows, r);
    }
    EnableButtonInTable(gMenuRows, kMenuOkRow, true);
    DrawButton(gMenuRows, kMenuOkRow);
    if (again) ConfirmGameMenu();
}

void ConfirmGameMenu() {
    switch (gChoice) {
    case kMenuQuitRow:
        QuitToStartScreen();
        break;
    case kMenuLoadRow:
        SetGameMode(kModeLoadList, true);
        break;
    case kMenuSaveRow:
        SetGameMode(kModeSaveList, true);
        break;
    case kMenuLeaveRow:
        if (MayLeave("Quit the game") && RunYesNoBox(GetText(kTextGui, kTextReallyLeave), kYesNoQuestion)) {
            LeaveNetworkGame();
            endgame(__LINE__, __FILE__);
        } else {
            RedrawAll(true);
        }
        break;
    default:
        break;
    }
}

void CancelGameMenu() {
    if (gEmailGame && gGameMode == kModeSaveList)
        SetGameMode(kModeStart, true);
    else
        SetGameMode(gMenuReturnMode, true);
}
