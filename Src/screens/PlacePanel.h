// The deployment panel: the map screen with the list of the active player's waiting units slid in on its
// right. The player picks a unit in the list and clicks a hex to place it, or clicks an own unit placed from
// this list to take it back. Mode 25 is deployment in play; modes 37 and 40 deploy from the scenario editor,
// which may place any unit anywhere it can stand and also sets facings and entrenchment.
#pragma once

#include "engine/Hotspot.h"

#include <cstdint>

// The panel's rows.
constexpr int kDeployMapRow = 0, kDeployNextPlayerRow = 1, kDeployEntrenchRow = 2, kDeployPurchaseRow = 3,
              kDeployAirLayerRow = 4, kDeployStrategicRow = 5, kDeployGridRow = 6, kDeployDoneRow = 7;
constexpr int kDeployFirstListRow = 8, kDeployListRows = 8; // rows 8..15 show the list
constexpr int kDeployUpRow = 16, kDeployDownRow = 17, kDeployThumbRow = 18, kDeployTrackRow = 19;
constexpr int kNumDeployRows = 20;
extern Hotspot gDeployRows[kNumDeployRows + 1];

// The list's scroll track and the panel's place when it is in.
constexpr int32_t kDeployTrackTop = 62, kDeployTrackBottom = 412;
constexpr int32_t kDeployPanelLeft = 467, kDeployPanelTop = 35;
// The yes/no question for an airborne unit set down at sea.
constexpr int32_t kTextDropByAir = 401;

extern uint8_t gDeployPanelShown; // the panel is slid in (the frame then shows its background)
extern uint16_t gSavedSidePanels; // the side panels that were open when the panel came in
extern uint8_t gEditorFacing;     // facing of units placed from the scenario editor (0 in play)
extern uint8_t gEntrenchEdit;     // from the scenario editor: clicks on units change their entrenchment

// Entry of modes 25, 37 and 40 with the active player.
void OpenDeployPanel(int32_t player);
// The entry of modes 37 and 40 first marks the deployment as the scenario's initial one.
void SetInitialDeployment();
// Slides the panel in when it is out, out when it is in.
void SlideDeployPanel();
// The list's rows show the place table from its top, the selected unit's row marked.
void UpdateDeployListRows();

// Row handlers.
void OnDeployMapClick();
void DeployMapRightClick();
void NextDeployPlayer();
void ToggleEntrenchEdit();
void OpenPurchaseScreen();
void ToggleAirLayerButton();
void DeployStrategicButton();
void LeaveDeployment();
void InspectDeployListRow();
void DeployRowHover();
void DeployListUp();
void DeployListDown();
void DeployTrackClick();
void EraseDeployRow(int32_t row);
void DrawDeployRow(int32_t row);

void ResetPlacePanel();
