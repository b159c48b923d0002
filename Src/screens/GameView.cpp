// The screens' side of the view the rules and the records show the game through.
#include "screens/GameView.h"

#include "engine/Draw.h"
#include "engine/GameModes.h"
#include "rules/Scenario.h"
#include "rules/View.h"
#include "screens/Banner.h"
#include "screens/MapDraw.h"
#include "screens/PlacePanel.h"
#include "screens/UnitPanel.h"
#include "screens/MapScreen.h"

namespace {

void DrawActiveObjectsNow() {
    DrawActiveObjects();
    PresentDirtyRects(false);
}

void MarkScreenChanged() { gDirty = 1; }

void CloseUnitPanelWhenOpen() {
    if (gGameMode == kModeUnitPanel) CloseUnitPanel();
}

void ShowArmyRoster() { SetGameMode(kModeRoster, true); }

void UpdateButtonsOnMapScreen() {
    if (gGameMode == kModeMap) UpdateMainScreenButtons();
}

void LoadMapPictureWithGrid(int32_t mapNumber) {
    if (LoadMapPicture(mapNumber)) DrawHexGridIfOn();
}

// The map surface after it was lost: the picture of the loaded map, the grid, no shading, the objects.
void RepaintMapSurface() {
    LoadMapPicture(gCurrentMap);
    DrawHexGridIfOn();
    ClearAllShade();
    DrawAllObjectsOnMap(1, 0);
}

const GameView kScreensView = {
    .drawAllObjects = DrawAllObjectsOnMap,
    .restoreAllObjectBackgrounds = RestoreAllObjectBackgrounds,
    .drawActiveObjects = DrawActiveObjectsNow,
    .keepObjectInView = KeepObjectInView,
    .showBothObjects = GetObjectsMidpoint,
    .centerViewOnHex = CenterViewOnHex,
    .showUnitLayer = ShowUnitLayer,
    .drawHexOverlay = DrawHexOverlay,
    .loadMapPicture = LoadMapPictureWithGrid,
    .drawDemolishedBridges = DrawDemolishedBridges,
    .demolishBridge = DemolishBridge,
    .refreshHover = RefreshMapHover,
    .screenChanged = MarkScreenChanged,
    .redrawScreen = RedrawAll,
    .playMoveTracks = PlayMoveTracksOnTheClock,
    .playDirectMoveTracks = PlayDirectMoveTracksOnTheClock,
    .playFiringAnimation = PlayFiringAnimation,
    .playHitAnimation = PlayHitAnimation,
    .showTurnBriefing = ShowTurnBriefing,
    .showScenarioEndBanner = ShowScenarioEndBanner,
    .showArmyRoster = ShowArmyRoster,
    .slideStatusPanel = SlideInStatusPanel,
    .closeUnitPanel = CloseUnitPanelWhenOpen,
    .refreshDeployRows = UpdateDeployListRows,
    .updateMapButtons = UpdateMainScreenButtons,
    .updateMapButtonsOnMap = UpdateButtonsOnMapScreen,
    .showCombatUnitInfo = ShowCombatUnitInfo,
};

}  // namespace

void ConnectScreens() {
    SetGameView(&kScreensView);
    SetMapSurfaceRepaint(RepaintMapSurface);
}
