// The map screen: its entry and draw routines, the two control lists, the button states and the command
// buttons' actions. The map area's handlers are in MapClick.cpp, the frame and its panels in SidePanels.cpp.
#include "screens/MapScreen.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/GameKind.h"
#include "engine/Text.h"
#include "records/Campaign.h"
#include "records/SavedGame.h"
#include "records/Replay.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Unit.h"
#include "screens/Banner.h"
#include "screens/CampaignFlow.h"
#include "screens/MapDraw.h"
#include "screens/SaveList.h"
#include "screens/Start.h"

#include <cstring>

// Copies two constant control tables into writable rows, installs one of them according to
// gInterfaceHidden, and runs the commands behind the buttons. UpdateMainScreenButtons derives the
// state of the rows from the game mode, the player to move and the toggles. A click reaches
// MainScreenButtonClick, which picks an action by row number; an action that changes a toggle then
// has the states derived again. The flag that picks the list must be set before SetUpMainScreen
// runs, and the map row's rectangle has to follow each change of the view.
uint8_t gStrategicMap = 0;
uint8_t gUnitsHidden = 0;
uint8_t gFloatingUnitInfo = 0;
uint16_t gSidePanels = 0;

namespace {

constexpr int32_t kTextEndTurn = 47, kTextDone = 416, kTextReinforcements = 400;
constexpr int16_t kShapeEndTurn = 32, kShapeDone = 63;

// Every row from 0 to 34 repaints the frame or panel behind it and may carry a recipient's flag.
constexpr Hotspot Row(uint16_t flags, int16_t l, int16_t t, int16_t r, int16_t b, int16_t shape, int16_t text,
                      int16_t key, HotspotHandler click, HotspotHandler rightClick, HotspotHandler hover) {
    return {flags, l, t, r, b, shape, text, key, DrawPanelBackground, DrawChatRecipientFlag, click, rightClick, hover};
}
// The command buttons are 22 pixel squares in one column, so the top alone places them: a top of
// 31 gives a bottom of 53.
constexpr Hotspot Command(uint16_t flags, int16_t t, int16_t shape, int16_t text, int16_t key) {
    return Row(flags, 610, t, 632, static_cast<int16_t>(t + 22), shape, text, key, MainScreenButtonClick, nullptr,
               ShowButtonHelp);
}
// The bottom is passed in because the heights differ: 61 to 85 is 24 pixels, while the close
// button from 391 to 413 is 22.
constexpr Hotspot PanelRow(uint16_t flags, int16_t t, int16_t b, int16_t shape, int16_t text) {
    return Row(flags, 570, t, 592, b, shape, text, 126, MainScreenButtonClick, nullptr, ShowButtonHelp);
}

// One handler serves the three recipient rows, as gActiveButton tells which of them was clicked.
void ToggleRecipient() {
    ToggleButtonSelected(gActiveButton);
}
// ToggleChatPanel works both ways, so without the test a call with the panel closed would open it.
void CloseChatPanel() {
    if (gSidePanels & kPanelChat) ToggleChatPanel();
}

// A row's position is its number: the kRow constants and gActiveButton index this order, so a row
// added in the middle shifts the ones after it. The row over the whole screen comes last, so that
// it doesn't take what belongs to the rows before it.
const Hotspot kMapRowsAtStart[kNumMapRows + 1] = {
    Row(0x0001, kMapViewLeft, kMapViewTop, kMapViewRight, kMapViewBottomEdge, -1, -1, 0, MapClick, MapRightClick,
        MapHover),
    Command(0x1045, 31, 22, 33, 110),    // 1 next unit
    Command(0x1064, 61, 25, 34, 114),    // 2 undo
    Command(0x1045, 91, 36, 39, 119),    // 3 purchase
    Command(0x1064, 121, 33, 235, 116),  // 4 deployment
    Command(0x1045, 151, 46, 40, 120),   // 5 roster
    Command(0x1045, 181, 31, 41, 121),   // 6 air or ground on top
    Command(0x3045, 211, 30, 42, 122),   // 7 strategic map
    Command(0x1064, 241, 23, 53, 123),   // 8 replay of the last turn
    Command(0x1145, 271, 42, 45, 126),   // 9 chat
    Command(0x1045, 301, 47, 44, 124),   // 10 side panel 0
    Command(0x1045, 331, 49, 54, 126),   // 11 hide the interface
    Command(0x1045, 361, 32, 47, 126),   // 12 end turn
    Command(0x1045, 421, 38, 43, 125),   // 13 game menu
    PanelRow(0x1060, 61, 85, 66, 399),   // 14 turn briefing
    PanelRow(0x1060, 100, 124, 69, 398), // 15 information screen
    PanelRow(0x1060, 139, 163, 40, 50),  // 16 sound panel
    PanelRow(0x1060, 178, 202, 39, 55),  // 17 hide or show the units
    PanelRow(0x1060, 217, 241, 37, 49),  // 18 hex grid
    PanelRow(0x1041, 391, 413, 63, 416), // 19 close
    Row(0x1468, 571, 45, 595, 69, 73, 417, 126, ToggleMusic, nullptr, ShowButtonHelp),
    Row(0x1620, 575, 74, 590, 84, 72, -1, 126, nullptr, nullptr, VolumeSliderDrag),
    Row(0x0420, 575, 74, 599, 183, -1, -1, 126, VolumeSliderClick, VolumeSliderClick, ShowButtonHelp),
    Row(0x1428, 570, 217, 592, 241, 74, 418, 126, ToggleSoundEffects, nullptr, ShowButtonHelp),
    Row(0x1620, 575, 249, 590, 259, 72, -1, 126, nullptr, nullptr, VolumeSliderDrag),
    Row(0x0420, 570, 249, 592, 357, -1, -1, 126, VolumeSliderClick, VolumeSliderClick, ShowButtonHelp),
    Row(0x1460, 570, 391, 592, 413, 63, 416, 126, MainScreenButtonClick, nullptr, ShowButtonHelp),
    Row(0x5020, 538, 354, 555, 368, 231, -1, 126, ScrollChatUp, nullptr, ShowButtonHelp),
    Row(0x5020, 538, 377, 555, 391, 232, -1, 126, ScrollChatDown, nullptr, ShowButtonHelp),
    Row(0x1828, 47, 348, 71, 372, 84, -1, 126, ToggleRecipient, nullptr, ShowButtonHelp),
    Row(0x1828, 47, 378, 71, 402, 85, -1, 126, ToggleRecipient, nullptr, ShowButtonHelp),
    Row(0x1828, 47, 408, 71, 432, 86, -1, 126, ToggleRecipient, nullptr, ShowButtonHelp),
    Row(0x1820, 118, 360, 534, 383, -1, -1, 126, nullptr, nullptr, ShowButtonHelp),
    Row(0x1820, 118, 415, 534, 422, -1, -1, 126, MainMenuGetChat, nullptr, ShowButtonHelp),
    Row(0x1020, 568, 407, 592, 431, 284, 416, 126, CloseChatPanel, nullptr, ShowButtonHelp),
    {0x0020, 0, 0, 640, 480, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, ShowButtonHelp},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// With the interface hidden the two buttons come before the map area, so that they take the clicks.
const Hotspot kHiddenRowsAtStart[kNumHiddenRows + 1] = {
    {0x0005, 610, 420, 634, 444, 30, 42, 0, nullptr, nullptr, ToggleStrategicMap, nullptr, ShowButtonHelp},
    {0x0005, 610, 450, 634, 474, 49, 54, 0, nullptr, nullptr, ToggleInterface, nullptr, ShowButtonHelp},
    {0x0001, 0, 0, 639, 479, -1, -1, 0, DrawPanelBackground, nullptr, MapClick, MapRightClick, MapHover},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Working copies, because flags, shapes, texts and the map's rectangle change during play while
// the tables above keep the starting values.
Hotspot gMapRows[kNumMapRows + 1];
Hotspot gHiddenRows[kNumHiddenRows + 1];

// The view as left, top, right and bottom, kept while the interface is hidden so that
// ToggleInterface can put it back.
int16_t gSavedViewRect[4] = {kMapViewLeft, kMapViewTop, kMapViewRight, kMapViewBottomEdge};
uint8_t gSavedFloatingInfo = 0;

// The comma expression runs ResetMainScreen during static initialisation, so the rows are filled
// without a call from elsewhere. The reset routines it calls must therefore not rely on other
// files' objects that need a constructor, since the order between files isn't fixed.
[[maybe_unused]] const bool kRowsReady = (ResetMainScreen(), true);

bool ValidPlayer(int32_t p) {
    return p >= 0 && p < kNumPlayers;
}

// Null when there is no valid player or the slot is free. A unit that is not on the map still
// counts here, unlike in EnterMainScreen.
UnitSlot* SelectedUnit() {
    if (!ValidPlayer(gActivePlayer)) return nullptr;
    UnitSlot* u = GetUnit(gActivePlayer, gActiveUnit);
    return u && u->state != kUnitStateFree ? u : nullptr;
}

// Works on the full list even while the hidden one is installed, so a row number here is never an
// index into gHiddenRows.
void SetRow(int32_t row, bool on) {
    EnableButtonInTable(gMapRows, row, on);
}
void SetSelected(int32_t row, bool on) {
    Hotspot& h = gMapRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | kHotSelected) : (h.flags & ~kHotSelected));
}

// The map area's row covers the map view.
void FollowView() {
    Hotspot& map = gMapRows[kRowMap];
    map.left = gViewRect[0];
    map.top = gViewRect[1];
    map.right = gViewRect[2];
    map.bottom = gViewRect[3];
}

// The list, the shading rule and the view of the screen, as entering it sets them up.
void SetUpMainScreen() {
    const TextBox& chat = kTextBoxLayout[7];
    InitScreenView(&gChatView, chat.left, chat.top, chat.right, chat.bottom);
    SetMapShadeCallback(gGameMode == kModeLanding ? ShadeAndOutlineMap : OutlineZoneHexes);
    // The hidden list needs no button states and no room for a panel; ToggleInterface sets the
    // full-screen view itself.
    if (gInterfaceHidden) {
        SetHotspotList(gHiddenRows);
        return;
    }
    SetHotspotList(gMapRows);
    // Comes after SetHotspotList, because the buttons are drawn only when gMapRows is the
    // installed list.
    UpdateMainScreenButtons();
    // An open information or sound panel takes the right part of the view, so the map ends one
    // pixel before kPanelLeft. FollowView has to come after this, or the map row would still reach
    // under the panel.
    if (gSidePanels & (kPanelInfo | kPanelSound))
        SetMapViewport(gViewRect[0], gViewRect[1], kPanelLeft - 1, gViewRect[3], false);
    FollowView();
}

// A human player whose reinforcements arrived this turn sees the first of them, selected, with a message. A
// replay shows the turns that were played without stopping for it, as it closes the banners by itself.
void ShowArrivedUnits() {
    int32_t p = gActivePlayer;
    if (!ValidPlayer(p) || gPlayerState[p].computer || (gNetworkGame && gLocalPlayer != p)) return;
    // Returns before pending is cleared, so the arrivals are not used up by a replay.
    if (IsReplayPlaying()) return;
    PlayerArrivals& arrivals = gArrivals[p];
    if (!arrivals.pending) return;
    // Cleared before the message box and even if no unit qualifies, so that entering the screen
    // again doesn't announce the same arrivals twice.
    arrivals.pending = 0;
    // Slots whose unit is missing or not on the map are passed over; the first one that fits ends
    // the routine, so there is one message however many units arrived.
    for (int16_t slot : arrivals.slots) {
        UnitSlot* u = GetUnit(p, slot);
        if (!u || u->state != kUnitStateOnMap) continue;
        CenterViewOnHex(u->x, u->y);
        SetUnitActive(p, slot, 0);
        RunYesNoBox(GetText(kTextGui, kTextReinforcements), kYesNoMessage);
        return;
    }
}

void EndTurn() {
    // SlideSidePanel both opens and closes, hence the test of the panel's bit before each call.
    if (gSidePanels & kPanelInfo)
        SlideSidePanel(0);
    else if (gSidePanels & kPanelSound)
        SlideSidePanel(1);
    if (gStrategicMap) ToggleStrategicMap();
    // The end turn button stays enabled as "done" after the scenario's end, and then it leads out
    // of the map instead of passing the turn.
    if (gGameMode == kModeMapEnded) {
        ContinueAfterScenarioEnd();
    } else if (gEmailGame) {
        // A game by e-mail doesn't move on to the next player here: the player is marked as
        // finished and the save list opens.
        if (ValidPlayer(gActivePlayer)) gPlayerState[gActivePlayer].finished = 1;
        SetGameMode(kModeSaveList, true);
    } else {
        // Saved before NextPlayer changes whose turn it is. Network games are not saved here.
        if (!gNetworkGame) QuickSaveGame();
        // A result of -1 from NextPlayer means that nobody is left to move in this turn, so a new
        // one begins.
        if (NextPlayer(0) == -1) NewTurn(1, 0);
    }
    UpdateMainScreenButtons();
}

void FlipUnitsHidden() {
    gUnitsHidden = gUnitsHidden ? 0 : 1;
    // The order matters: the unit images come off first, the shading is drawn on the bare map, and
    // only then are the backgrounds saved, so that they hold the shading but no units.
    if (gUnitsHidden) {
        RebuildOccupancyMap();
        RestoreAllObjectBackgrounds();
        if (gShadeCallback) gShadeCallback();
        SaveObjectBackgrounds();
        gRedrawBackground = 1;
    } else {
        DrawAllObjectsOnMap(0, 1);
    }
    UpdateMainScreenButtons();
}

} // namespace

// The rows are overwritten in place, so pointers from GetMainScreenRows and an installed list stay
// valid. gInterfaceHidden is not set here.
void ResetMainScreen() {
    std::memcpy(gMapRows, kMapRowsAtStart, sizeof gMapRows);
    std::memcpy(gHiddenRows, kHiddenRowsAtStart, sizeof gHiddenRows);
    gAirLayer = gStrategicMap = gUnitsHidden = gFloatingUnitInfo = 0;
    gSidePanels = 0;
    gSavedViewRect[0] = kMapViewLeft;
    gSavedViewRect[1] = kMapViewTop;
    gSavedViewRect[2] = kMapViewRight;
    gSavedViewRect[3] = kMapViewBottomEdge;
    gSavedFloatingInfo = 0;
    ResetMapClick();
    ResetSidePanels();
}

Hotspot* GetMainScreenRows() {
    return gMapRows;
}
Hotspot* GetHiddenInterfaceRows() {
    return gHiddenRows;
}

void EnterMainScreen() {
    // A timed wait or the line editor returns to the screen it interrupted: nothing is set up again.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) return;
    // Taken before SetUpMainScreen replaces the rule, as the comparison below needs the old one.
    const MapShadeCallback before = gShadeCallback;
    SetUpMainScreen();
    // A map shaded by another screen's rule (the deployment's outline), or by none yet at a scenario's start,
    // shows the active unit's range at once, as a selection of the unit would, and loses the other outline.
    if (gShadeCallback != before && gGameMode == kModeMap) {
        UnitSlot* u = ValidPlayer(gActivePlayer) ? GetUnit(gActivePlayer, gActiveUnit) : nullptr;
        if (u && u->state != kUnitStateOnMap) u = nullptr;
        if (u) ComputeMoveRange(u, 255, 255);
        // Without a unit the map is still redrawn if an older rule had left its outline. With
        // neither, as at a scenario's start with no active unit, there is nothing to change.
        if (u || before) DrawAllObjectsOnMap(0, 1);
    }
    // Last, because it may centre the view and open a message box, which need the view and the
    // list already in place.
    ShowArrivedUnits();
}

void DrawMainScreen() {
    RefreshSidePanels();
    if (gStrategicMap)
        DrawStrategicMap();
    else
        CopyMapViewToScreen();
    // A failure is only logged; the rest of the frame is still drawn.
    if (!DrawActiveObjects()) Logf("DrawMainScreen : failed to draw active object \n");
    // The two buttons of the hidden interface lie inside the full-screen map, which has just been
    // copied over them, so they are drawn again on top in each frame.
    if (gInterfaceHidden) DrawCurrentButtons();
}

// Decides the undo button: it needs a unit in a used slot and gNewEnemySeen equal to exactly 1;
// another value turns the button off.
bool CanUseUnitButton() {
    if (gActivePlayer < 0 || gActivePlayer >= kNumPlayers) return false;
    const UnitSlot* u = GetUnit(gActivePlayer, gActiveUnit);
    return u && u->state != kUnitStateFree && gNewEnemySeen == 1;
}

// Sets the command rows afresh from the current state, so it can be called after any change.
// Landing turns them all off, an ended map leaves the strategic map and "done", and otherwise they
// depend on whether a local human is to move.
void UpdateMainScreenButtons() {
    const int32_t mode = gGameMode;
    Hotspot& endTurn = gMapRows[kRowEndTurn];
    if (mode == kModeLanding) {
        for (int32_t row = kRowNextUnit; row <= kRowGameMenu; ++row)
            SetRow(row, false);
    } else if (mode == kModeMapEnded) {
        for (int32_t row = kRowNextUnit; row <= kRowGameMenu; ++row)
            SetRow(row, row == kRowStrategic);
        endTurn.shape = kShapeDone;
        endTurn.text = kTextDone;
        SetRow(kRowEndTurn, true);
    } else {
        const bool human = IsLocalHumanTurn();
        for (int32_t row = kRowNextUnit; row <= kRowGameMenu; ++row)
            SetRow(row, human);
        // Overrides the loop: chat depends on the network game alone, so it also works during
        // another player's turn.
        SetRow(kRowChat, gNetworkGame != 0);
        // Puts back the shape and text that the ended map's branch may have left in the row.
        endTurn.shape = kShapeEndTurn;
        endTurn.text = kTextEndTurn;
        if (human) {
            SetRow(kRowNextUnit, HasOtherMovableUnit());
            SetRow(kRowUndo, CanUseUnitButton());
            SetRow(kRowReplay, gEmailGame != 0);
            // Fills the table that gNumPlace counts, so it must run before the deployment button
            // is decided.
            BuildPlaceTable(gActivePlayer);
            SetRow(kRowDeploy, gNumPlace > 0);
            SetRow(kRowHexGrid, !gStrategicMap);
        }
        SetRow(kRowPanel, human);
    }
    SetSelected(kRowStrategic, gStrategicMap);
    SetSelected(kRowLayer, gAirLayer);
    SetSelected(kRowHexGrid, gHexGrid);
    SetSelected(kRowMusic, gSettings.musicOn);
    SetSelected(kRowEffects, gSettings.effectsOn);
    SetSelected(kRowHideUnits, gUnitsHidden);
    // The sound panel lies where the information panel's rows are, so those are turned off. This
    // has to follow the code above, which may just have enabled the hex grid row.
    if (gSidePanels & kPanelSound)
        for (int32_t row = kRowBriefing; row <= kRowPanelClose; ++row)
            SetRow(row, false);
    // While the hidden list or another screen's list is installed the states are updated without
    // drawing.
    if (gHotspotList == gMapRows) DrawCurrentButtons();
}

// The cases are row numbers of gMapRows. The hidden list numbers its rows differently, so its
// buttons call their toggles directly instead of coming here.
void MainScreenButtonClick() {
    switch (gActiveButton) {
    case kRowNextUnit: {
        gActiveUnit = static_cast<int16_t>(SelectNextMovableUnit());
        // A negative result is stored in gActiveUnit all the same, but no unit is activated for
        // it.
        if (ValidPlayer(gActivePlayer) && gActiveUnit >= 0) SetUnitActive(gActivePlayer, gActiveUnit, 0);
        UpdateMainScreenButtons();
        break;
    }
    case kRowUndo:
        if (UnitSlot* u = SelectedUnit()) AbortUnitMove(u, 0);
        if (!gInterfaceHidden) {
            SetRow(kRowUndo, false);
            UpdateMainScreenButtons();
        }
        break;
    case kRowPurchase:
        SetGameMode(kModeBuy, true);
        break;
    case kRowDeploy:
        // Cleared before the mode changes, so that the deployment screen doesn't take this for the
        // initial deployment.
        gInitialDeployment = 0;
        SetGameMode(kModeDeploy, true);
        break;
    case kRowRoster:
        SetGameMode(kModeRoster, true);
        break;
    case kRowLayer:
        gAirLayer = gAirLayer ? 0 : 1;
        ShowUnitLayer(gAirLayer);
        UpdateMainScreenButtons();
        break;
    case kRowStrategic:
        ToggleStrategicMap();
        UpdateMainScreenButtons();
        break;
    case kRowReplay: {
        char path[kPathSize];
        MakeProgramPath("t2last.rpy", path);
        PlayReplay(path, 0, 1);
        ReplayClose();
        break;
    }
    case kRowChat:
        ToggleChatPanel();
        break;
    case kRowPanel:
    case kRowPanelClose:
        SlideSidePanel(0);
        break;
    case kRowHideInterface:
        ToggleInterface();
        break;
    case kRowEndTurn:
        EndTurn();
        break;
    case kRowGameMenu:
        // Kept before SetGameMode, while gGameMode still names the mode to return to.
        gMenuReturnMode = gGameMode;
        SetGameMode(kModeGameMenu, true);
        break;
    case kRowBriefing:
        ReshowTurnBriefing();
        break;
    case kRowInformation:
        SetGameMode(kModeInfo, true);
        break;
    case kRowOpenSound:
    case kRowSoundClose:
        SlideSidePanel(1);
        break;
    case kRowHideUnits:
        // No update of the buttons is needed here, as FlipUnitsHidden does it itself.
        FlipUnitsHidden();
        break;
    case kRowHexGrid:
        ToggleHexGrid();
        UpdateMainScreenButtons();
        break;
    case kRowFloatingInfo:
        gFloatingUnitInfo = gFloatingUnitInfo ? 0 : 1;
        break;
    default:
        break;
    }
}

void ContinueAfterScenarioEnd() {
    if (gInCampaign)
        CampaignBranch(gCampaignIx, ScenarioResultForCampaign());
    else
        SetGameMode(kModeStart, true);
}

// Hiding saves the view and the floating information setting, and showing restores both.
// gInterfaceHidden changes before SetUpMainScreen in each direction, since that routine chooses
// the list by it.
void ToggleInterface() {
    gFullScreenPresent = 1;
    if (!gInterfaceHidden) {
        gSavedFloatingInfo = gFloatingUnitInfo;
        gFloatingUnitInfo = 1;
        gInterfaceHidden = 1;
        // Must come before SetMapViewport, which replaces the view with the full screen from 0, 0
        // to the last pixel.
        std::memcpy(gSavedViewRect, gViewRect, sizeof gSavedViewRect);
        SetUpMainScreen();
        SetMapViewport(0, 0, kScreenWidth - 1, kScreenHeight - 1, true);
        gDrawnOrigin[0] = gDrawnOrigin[1] = -1;
        RedrawAll(true);
    } else {
        gInterfaceHidden = 0;
        SetUpMainScreen();
        SetMapViewport(gSavedViewRect[0], gSavedViewRect[1], gSavedViewRect[2], gSavedViewRect[3], true);
        // SetUpMainScreen has already fitted the map row, but to the full-screen view still in
        // force then. A second call fits it to the restored view, so that the row doesn't cover
        // the command buttons.
        FollowView();
        gFloatingUnitInfo = gSavedFloatingInfo;
    }
    RefreshHover();
}

// The controls have changed under a mouse that may not have moved. The old hover position and lit
// button are dropped, then a mouse move at the current position is played through the new list; if
// no row takes it, the floating text goes away.
void RefreshHover() {
    gHoverX = -1;
    SetLitButton(-1);
    if (!ScanButtons(WM_MOUSEMOVE, gMouseX, gMouseY)) HideFloatingText();
}
