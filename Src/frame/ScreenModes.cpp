// The mode table: every screen's entry and draw routine by mode number, and the map screen as the screen of the
// modes that draw the screen below them. The engine's own modal pieces (the popup menu, the timed wait, the
// yes/no box, the line editor) bring their rows themselves.
#include "frame/Frame.h"

#include "editors/Editors.h"
#include "editors/MapList.h"
#include "editors/PrestigePerTurn.h"
#include "editors/EditorMenu.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "net/MultiplayerSetup.h"
#include "net/ClubSession.h"
#include "rules/Phase.h"
#include "screens/Banner.h"
#include "screens/HighScores.h"
#include "screens/PlacePanel.h"
#include "screens/SaveList.h"
#include "screens/ScenarioScreen.h"
#include "screens/Screens.h"
#include "screens/Start.h"
#include "screens/UnitPanel.h"
#include "screens/MapScreen.h"
#include "sound/Movie.h"

namespace {

void EnterDeployPanel() { OpenDeployPanel(gActivePlayer); }
void EnterEditorDeployPanel() {
    SetInitialDeployment();
    OpenDeployPanel(gActivePlayer);
}
void EnterNothing() {}

void DrawStartScreenMode() {
    ClearClubLaunchFlags();
    if (IsClubSessionActive()) ShutdownClubFrontEnd();
    DrawStartScreen();
}

struct ModeRow {
    int32_t mode;
    ModeRoutines routines;  // a null draw: the map screen draws
};

const ModeRow kModeRows[] = {
    {kModeStart, {EnterStartScreen, DrawStartScreenMode}},
    {kModeInfo, {EnterInfoScreen, DrawInfoScreen}},
    {kModeLanding, {EnterMainScreen, DrawMainScreen}},  // the map screen, choosing a landing hex
    {kModeMap, {EnterMainScreen, DrawMainScreen}},
    {kModeBuy, {PurchaseScreenInit, DrawPurchaseScreen}},
    {kModeUpgrade, {PurchaseScreenInit, DrawPurchaseScreen}},
    {kModeEditorBuy, {PurchaseScreenInit, DrawPurchaseScreen}},  // purchase from the scenario editor
    {kModeSaveList, {EnterSaveLoadScreen, DrawSaveLoadScreen}},
    {kModeLoadList, {EnterSaveLoadScreen, DrawSaveLoadScreen}},
    {kModeEditorFiles, {EnterSaveLoadScreen, DrawSaveLoadScreen}},  // the scenario editor's file list
    {kModeGameMenu, {EnterGameMenu, nullptr, DrawGameMenu}},      // over the screen below
    {kModeBriefing, {SetBannerHotspots, DrawTurnBriefing}},
    {kModeScenarioEnd, {EnterScenarioEndBanner, DrawScenarioEndScreen}},
    {kModeMapEnded, {EnterMainScreen, DrawMainScreen}},  // the map screen after the end
    {kModeDossier, {EnterDossierScreen, DrawDossierScreen}},
    {kModeHighScores, {HighScoreScreenInit, DrawHighScoreScreen}},
    {kModeMultiplayer, {MPlayScreenInit, DrawMPlayScreen}},
    {kModeInspect, {EnterInspectScreen, DrawInspectScreen}},
    {kModeUserScenarios, {ScenarioScreenInit, DrawScenarioScreen}},
    {kModeNewGame, {ScenarioScreenInit, DrawScenarioScreen}},
    {kModeCampaign, {EnterCampaignScreen, DrawCampaignScreen}},
    {kModeLoadMap, {EnterLoadMapScreen, DrawLoadMapScreen}},
    {kModeRoster, {RosterScreenInit, DrawRosterScreen}},
    {kModeDeploy, {EnterDeployPanel, nullptr}},
    {kModeMovie, {EnterNothing, nullptr, nullptr, MovieWndProc}},
    {kModeUnitPanel, {EnterUnitPanel, DrawUnitPanel}},
    {kModeNewEquipment, {EnterNewEquipmentScreen, DrawNewEquipmentScreen}},
    // The help box makes its own one-row list current once the map screen is entered.
    {kModeHelpBox, {EnterMainScreen, nullptr, DrawHelpBox}},
    {kModeScenarioSettings, {EnterScenarioSettings, DrawScenarioSettings}},
    {kModePrestige, {EnterPrestigeScreen, DrawPrestigeScreen}},
    {kModeArmyEditor, {EnterArmyEditor, DrawArmyEditor}},
    {kModeScenarioEditorMap, {EnterScenarioEditorMap, DrawScenarioEditorMap}},
    {kModeEditorDeploy, {EnterEditorDeployPanel, nullptr}},  // deployment from the scenario editor map
    {kModeEditorMenu, {EnterEditorMenu, DrawEditModeStatus}},
    {kModeMapEditor, {EnterMapEditorMode, UpdateMapEditorScreen, nullptr, MapEditorWndProc}},
    {kModeEditorDeploy2, {EnterEditorDeployPanel, nullptr}},  // deployment from the scenario editor
    {kModeScenarioEditor, {EnterScenarioEditor, UpdateScenarioEditorScreen}},
    {kModeIntro, {PlayIntroMovie, nullptr}},
};

}  // namespace

void FillModeTable() {
    SetDefaultScreen(EnterMainScreen, DrawMainScreen);
    for (const ModeRow& row : kModeRows) SetModeRoutines(row.mode, row.routines);
}
