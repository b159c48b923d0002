// The editors reached through the mode table, and what they share.
#pragma once

#include "editors/MapEditor.h"
#include "editors/ScenarioEditor.h"
#include "editors/ScenarioEditorMap.h"
#include "editors/ArmyEditor.h"
#include "editors/ScenarioSettings.h"
#include "engine/Dialog.h"
#include "engine/GameKind.h"
#include "platform/Platform.h"

// The per-hex labels are drawn over the map: the terrain names in the map editor, the hex data in the scenario
// editor.
extern uint8_t gHexLabels;

// Runs an editor's dialog over its screen: the screen goes to the dialog's surface and the system pointer shows
// while the dialog runs. The dialog's result.
intptr_t RunEditorDialog(const DlgTemplate& tmpl, DlgProc proc, void* user);
