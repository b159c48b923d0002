// Keyboard commands: the accelerator table turns keys into command numbers, and HandleMenuCommand runs them
// for the current mode.
#include "frame/Keys.h"

#include "editors/Editors.h"
#include "editors/MapList.h"
#include "engine/Hotspot.h"
#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "net/MultiplayerSetup.h"
#include "net/Envelope.h"
#include "records/HighScore.h"
#include "records/SavedGame.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/Weather.h"
#include "screens/Banner.h"
#include "screens/HighScores.h"
#include "screens/MapDraw.h"
#include "screens/PlacePanel.h"
#include "screens/SaveList.h"
#include "screens/ScenarioScreen.h"
#include "screens/Screens.h"
#include "screens/Start.h"
#include "screens/UnitPanel.h"
#include "screens/MapScreen.h"

bool MayEndProgram(int32_t mode) {
    // The scenario editor's unsaved work is asked about before the program ends.
    if (gEditorMode || (mode >= kModeScenarioSettings && mode <= kModeScenarioEditor))
        return ConfirmScenarioDiscard("Quit the game");
    return true;
}

namespace {

constexpr uint8_t kKey = FVIRTKEY, kShift = FVIRTKEY | FSHIFT, kCtrl = FVIRTKEY | FCONTROL, kAlt = FVIRTKEY | FALT;

const PlatAccel kKeyTable[kNumKeyCommands] = {
    {kKey, '1', kCmdBriefing},
    {kKey, '2', kCmdInformation},
    {kKey, '3', kCmdEffects},
    {kKey, '4', kCmdMusic},
    {kKey, '5', kCmdNothing},
    {kKey, '6', kCmdHideUnits},
    {kKey, '7', kCmdHexGrid},
    {kKey, '8', kCmdUnitPlates},
    {kKey, VK_ADD, kCmdTurnClockwise},
    {kKey, VK_SUBTRACT, kCmdTurnBack},
    {kKey, VK_UP, kCmdUp},
    {kKey, VK_DOWN, kCmdDown},
    {kKey, VK_LEFT, kCmdLeft},
    {kKey, VK_RIGHT, kCmdRight},
    {kKey, 'N', kCmdNextUnit},
    {kKey, 'A', kCmdLayer},
    {kCtrl, 'A', kCmdQuickSave},
    {kAlt, 'A', kCmdAltA},
    {kKey, 'C', kCmdChat},
    {kKey, 'D', kCmdDeploy},
    {kCtrl, 'E', kCmdEditorMenu},
    {kAlt, 'E', kCmdEmbark},
    {kShift, 'E', kCmdEndTurn},
    {kKey, 'F', kCmdRoster},
    {kShift, 'F', kCmdToggleInterface},
    {kKey, 'G', kCmdDossier},
    {kKey, 'I', kCmdInspect},
    {kKey, 'L', kCmdSupplyRules},
    {kCtrl, 'L', kCmdLoad},
    {kAlt, 'M', kCmdMount},
    {kKey, 'O', kCmdSetAside},
    {kKey, 'P', kCmdPreviousUnit},
    {kCtrl, 'Q', kCmdQuit},
    {kKey, 'R', kCmdPurchase},
    {kAlt, 'R', kCmdReinforce},
    {kShift, 'R', kCmdReplay},
    {kKey, 'S', kCmdStrategic},
    {kCtrl, 'S', kCmdSave},
    {kAlt, 'S', kCmdResupply},
    {kKey, 'T', kCmdOption},
    {kKey, 'V', kCmdUnitPanel},
    {kKey, 'W', kCmdWeatherRules},
    {kKey, 'X', kCmdUndo},
    {kKey, VK_ESCAPE, kCmdEscape},
    {kKey, VK_SPACE, kCmdCentreUnit},
};

// A key that stands for a row of the map screen.
void SideCommand(int32_t row) {
    gActiveButton = static_cast<int16_t>(row);
    MainScreenButtonClick();
}

bool ValidPlayer(int32_t player) {
    return player >= 0 && player < kNumPlayers;
}

// The active player's selected unit, or null.
UnitSlot* ActiveUnit() {
    if (!ValidPlayer(gActivePlayer)) return nullptr;
    UnitSlot* u = GetUnit(gActivePlayer, gActiveUnit);
    return u && u->state != kUnitStateFree ? u : nullptr;
}

int16_t ClampView(int32_t value, int32_t limit) {
    if (value > limit) value = limit;
    if (value < 0) value = 0;
    return static_cast<int16_t>(value);
}

// The arrows move the view by the scroll step, kept inside the map picture as edge scrolling keeps it.
void ScrollView(int32_t dx, int32_t dy) {
    int32_t viewW = gViewRect[2] - gViewRect[0] + 1, viewH = gViewRect[3] - gViewRect[1] + 1;
    gViewX = ClampView(gViewX + dx * gScrollStep, gMapPixelWidth - viewW - 1);
    gViewY = ClampView(gViewY + dy * gScrollStep, gMapPixelHeight - viewH - 1);
    gDirty = 1;
}

void Escape(int32_t mode) {
    switch (mode) {
    case kModeStart:
        gActiveButton = 9;
        StartScreenCommand();
        break;
    case kModeInfo:
        CloseInfoScreen();
        break;
    case kModeLanding:
        SetGameMode(kModeMap, true);
        break;
    case kModeMap:
        SideCommand(kRowGameMenu);
        break;
    case kModeBuy:
    case kModeUpgrade:
    case kModeEditorBuy:
        CancelPurchaseScreen();
        break;
    case kModeSaveList:
    case kModeLoadList:
    case kModeEditorFiles:
        CancelSaveLoadScreen();
        break;
    case kModeGameMenu:
        CancelGameMenu();
        break;
    case kModePopup:
        StopPopupMenu();
        break;
    case kModeBriefing:
    case kModeScenarioEnd:
        CloseBanner();
        break;
    case kModeMapEnded:
        ContinueAfterScenarioEnd();
        break;
    case kModeDossier:
        LeaveDossierScreen();
        break;
    case kModeHighScores:
        CancelHighScoreScreen();
        break;
    case kModeMultiplayer:
        MPlayEscape();
        break;
    case kModeInspect:
        LeaveInspectScreen();
        break;
    case kModeUserScenarios:
    case kModeNewGame:
        CancelScenarioScreen();
        break;
    case kModeCampaign:
        LeaveCampaignScreen();
        break;
    case kModeLoadMap:
        CancelLoadMap();
        break;
    case kModeRoster:
        CancelRosterScreen();
        break;
    case kModeDeploy:
        LeaveDeployment();
        break;
    case kModeUnitPanel:
        CloseUnitPanel();
        break;
    case kModeNewEquipment:
        FinishNewEquipmentNotice();
        break;
    default:
        break;
    }
}

// A unit panel command from the keyboard: on the active unit, and only when the panel would offer it.
void PanelCommand(bool (*allowed)(UnitSlot*), void (*command)()) {
    UnitSlot* u = ActiveUnit();
    if (!u || !allowed(u)) return;
    gPanelUnit = u;
    command();
}

bool MountAllowed(UnitSlot* u) {
    return CanUnitMount(u);
}
bool ResupplyAllowed(UnitSlot* u) {
    return CanUnitResupply(u);
}
bool ReinforceAllowed(UnitSlot* u) {
    return CanUnitReinforce(u);
}

void MapScreenCommand(int32_t command) {
    UnitSlot* unit = ActiveUnit();
    switch (command) {
    case kCmdNextUnit:
        SideCommand(kRowNextUnit);
        break;
    case kCmdUndo:
        if (CanUseUnitButton()) SideCommand(kRowUndo);
        break;
    case kCmdPurchase:
        SideCommand(kRowPurchase);
        break;
    case kCmdDeploy:
        SideCommand(kRowDeploy);
        break;
    case kCmdRoster:
        SideCommand(kRowRoster);
        break;
    case kCmdInspect:
        if (unit) {
            gInspectUnitPtr = unit;
            SetGameMode(kModeInspect, true);
        }
        break;
    case kCmdUnitPanel:
        if (unit) OpenUnitPanel(unit);
        break;
    case kCmdLayer:
        SideCommand(kRowLayer);
        break;
    case kCmdStrategic:
        SideCommand(kRowStrategic);
        break;
    case kCmdReplay:
        if (gEmailGame) SideCommand(kRowReplay);
        break;
    case kCmdEndTurn:
        SideCommand(kRowEndTurn);
        break;
    case kCmdChat:
        if (gNetworkGame) SideCommand(kRowChat);
        break;
    case kCmdOption:
        SideCommand(kRowFloatingInfo);
        break;
    case kCmdSetAside:
        if (unit) unit->flags ^= kUnitSetAside;
        break;
    case kCmdPreviousUnit: {
        int32_t slot = SelectPreviousMovableUnit();
        if (slot >= 0) SetUnitActive(gActivePlayer, slot, 0);
        UpdateMainScreenButtons();
        break;
    }
    case kCmdBriefing:
        SideCommand(kRowBriefing);
        break;
    case kCmdInformation:
        SideCommand(kRowInformation);
        break;
    case kCmdEffects:
        ToggleSoundEffects();
        break;
    case kCmdMusic:
        ToggleMusic();
        break;
    case kCmdHideUnits:
        SideCommand(kRowHideUnits);
        break;
    case kCmdHexGrid:
        if (!gStrategicMap) SideCommand(kRowHexGrid);
        break;
    case kCmdMount:
        PanelCommand(MountAllowed, ToggleUnitMount);
        break;
    case kCmdEmbark:
        PanelCommand(CanUnitEmbark, ToggleUnitEmbark);
        break;
    case kCmdResupply:
        PanelCommand(ResupplyAllowed, ResupplyActiveUnit);
        break;
    case kCmdReinforce:
        PanelCommand(ReinforceAllowed, ReinforceActiveUnit);
        break;
    case kCmdUnitPlates:
        gShowUnitPlates = gShowUnitPlates ? 0 : 1;
        DrawAllObjectsOnMap(0, 1);
        RedrawAll(true);
        break;
    case kCmdCentreUnit:
        if (unit) KeepObjectInView(unit->displayObject);
        break;
    case kCmdSave:
    case kCmdLoad:
        if (!gNetworkGame) {
            gMenuReturnMode = kModeMap;
            SetGameMode(command == kCmdSave ? kModeSaveList : kModeLoadList, true);
        }
        break;
    case kCmdQuickSave:
        if (!gNetworkGame) QuickSaveGame();
        break;
    case kCmdUp:
        ScrollView(0, -1);
        break;
    case kCmdDown:
        ScrollView(0, 1);
        break;
    case kCmdLeft:
        ScrollView(-1, 0);
        break;
    case kCmdRight:
        ScrollView(1, 0);
        break;
    case kCmdToggleInterface:
        ToggleInterface();
        break;
    case kCmdDossier:
        gHighScoreShown = kDossierOfActivePlayer;
        SetGameMode(kModeDossier, true);
        break;
    case kCmdEditorMenu:
        if (!gNetworkGame) SetGameMode(kModeEditorMenu, true);
        break;
    case kCmdWeatherRules:
        if (!gNetworkGame) gWeatherRules = gWeatherRules ? 0 : 1;
        break;
    case kCmdSupplyRules:
        if (!gNetworkGame) gSupplyRules = gSupplyRules ? 0 : 1;
        break;
    default:
        break;
    }
}

// Numeric + and - on the deployment panel turn the unit chosen in its list.
void TurnDeployedUnit(int32_t step) {
    if (!ValidPlayer(gActivePlayer)) return;
    UnitSlot* u = GetUnit(gActivePlayer, gPlaceSelected);
    if (!u || u->state == kUnitStateFree) return;
    u->facing = static_cast<uint16_t>((u->facing % kNumFacings + kNumFacings + step) % kNumFacings);
    SetObjectFacing(u->displayObject, u->facing);
    DrawAllObjectsOnMap(0, 1);
}

void AnyModeCommand(int32_t mode, int32_t command) {
    if (mode == kModeDeploy && (command == kCmdTurnClockwise || command == kCmdTurnBack))
        TurnDeployedUnit(command == kCmdTurnClockwise ? 1 : -1);
    if (command == kCmdQuit) {
        if (!MayEndProgram(mode)) return;
        endgame(__LINE__, __FILE__);
    }
    if (command == kCmdUp || command == kCmdDown) {
        bool up = command == kCmdUp;
        if (mode >= kModeSaveList && mode <= kModeEditorFiles) {
            if (up)
                ScrollSaveListUp();
            else
                ScrollSaveListDown();
        } else if (mode == kModeUserScenarios || mode == kModeNewGame) {
            if (up)
                ScrollScenarioListUp();
            else
                ScrollScenarioListDown();
        } else if (mode == kModeLoadMap) {
            if (up)
                ScrollMapListUp();
            else
                ScrollMapListDown();
        }
    }
}

} // namespace

const PlatAccel* LoadAcceleratorTable(int32_t id, int32_t* count) {
    if (id != kKeyTableId) {
        if (count) *count = 0;
        return nullptr;
    }
    if (count) *count = kNumKeyCommands;
    return kKeyTable;
}

void HandleMenuCommand(int32_t command) {
    int32_t mode = gGameMode;
    // While the scenario runs and it is not the local human's turn, only the chat key works, on the map screen of
    // a network game. Once the scenario is decided no side has a turn to wait for, and the start screen never has
    // one: their keys always work.
    const bool waiting = mode != kModeStart && gVictoryResult == kResultUndecided && ValidPlayer(gActivePlayer);
    if (waiting && !IsLocalHumanTurn()) {
        if (command == kCmdChat && gNetworkGame && mode == kModeMap) SideCommand(kRowChat);
        return;
    }
    if (command == kCmdEscape) {
        Escape(mode);
        return;
    }
    if (mode == kModeMap) MapScreenCommand(command);
    AnyModeCommand(mode, command);
}
