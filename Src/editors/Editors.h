// The editors reached through the mode table, and what they share.
#pragma once

#include "editors/Editmap.h"
#include "editors/Editor.h"
#include "editors/EditorMap.h"
#include "editors/Editunit.h"
#include "editors/Settings.h"
#include "engine/Dialog.h"
#include "engine/Session.h"
#include "platform/Platform.h"

// The per-hex labels are drawn over the map: the terrain names in the map editor, the hex data in the scenario
// editor.
extern uint8_t gHexLabels;

// Runs an editor's dialog over its screen: the screen goes to the dialog's surface and the system pointer shows
// while the dialog runs. The dialog's result.
intptr_t RunEditorDialog(const DlgTemplate& tmpl, DlgProc proc, void* user);
