#include "editors/Editors.h"

void EnterScenarioSettings() {}
void DrawScenarioSettings() {}
void EnterPrestigeScreen() {}
void DrawPrestigeScreen() {}
void EnterArmyEditor() {}
void DrawArmyEditor() {}
void EnterScenarioEditorMap() {}
void DrawScenarioEditorMap() {}
void EnterEditorMenu() {}
void DrawEditModeStatus() {}
void EnterMapEditorMode() {}
void UpdateMapEditorScreen() {}
LRESULT MapEditorWndProc(uint32_t m, WPARAM w, LPARAM l) { return PlatDefWindowProc(m, w, l); }
void EnterScenarioEditor() {}
void UpdateScenarioEditorScreen() {}
void EnterLoadMapScreen() {}
void DrawLoadMapScreen() {}
