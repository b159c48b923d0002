/*
 * Holds the strategic map switch and paints the frame of the main screen; several other screen
 * actions are only noted. DrawSidePanels draws the whole frame first and the current buttons on
 * top, while DrawPanelBackground repaints just the strip behind one row. ContinueAfterScenarioEnd
 * moves the game on, into the next campaign branch or back to the start mode.
 */
#include "screens/mainmenu.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Modes.h"
#include "engine/Shapes.h"
#include "records/Campaign.h"
#include "screens/Banner.h"
#include "stubs/StubCalls.h"

uint8_t gStrategicMap = 0;

void UpdateMainScreenButtons() {
    NoteStubCall("UpdateMainScreenButtons");
}

void ContinueAfterScenarioEnd() {
    NoteStubCall("ContinueAfterScenarioEnd");
    if (gInCampaign)
        CampaignBranch(gCampaignIx, ScenarioResultForCampaign());
    else
        SetGameMode(kModeStart, true);
}
void ToggleInterface() {
    NoteStubCall("ToggleInterface");
}

// The four frame pieces and the current list; the side panels come with the map screen.
bool DrawSidePanels() {
    if (gInterfaceHidden) return true;
    const ShapeTable* frame = &gInterfaceShapes[kShapeMainButtons];
    const int32_t places[4][2] = {{0, 0}, {0, 35}, {600, 35}, {0, 439}};
    bool ok = true;
    // DrawShape stands before ok in the condition, so one failed piece does not keep the later
    // ones from being drawn.
    for (int32_t piece = 0; piece < 4; ++piece)
        ok = DrawShape(&gMainView, frame, piece, places[piece][0], places[piece][1]) && ok;
    DrawCurrentButtons();
    return ok;
}
// Repaints the right button column behind a row.
void DrawPanelBackground(int32_t row) {
    if (!gHotspotList || row < 0 || row >= gNumHotspots) return;
    const Hotspot& h = gHotspotList[row];
    // The window limits the repaint to the row and a small margin. Taking its corner off (600, 35)
    // puts piece 2 back exactly where DrawSidePanels drew it.
    ShapeView clip{&MainBuffer, h.left - 2, h.top - 4, h.right + 6, h.bottom + 3};
    DrawShape(&clip, &gInterfaceShapes[kShapeMainButtons], 2, 600 - clip.left, 35 - clip.top);
}
void RefreshChatPanel() {
    NoteStubCall("RefreshChatPanel");
}
void ToggleMusic() {
    NoteStubCall("ToggleMusic");
}
void ToggleSoundEffects() {
    NoteStubCall("ToggleSoundEffects");
}
