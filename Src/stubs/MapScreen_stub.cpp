#include "screens/mainmenu.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Main.h"
#include "engine/Modes.h"
#include "engine/Shapes.h"
#include "screens/MapDraw.h"
#include "screens/PlacePanel.h"
#include "stubs/StubCalls.h"

void UpdateMainScreenButtons() {
    NoteStubCall("UpdateMainScreenButtons");
}
uint8_t gStrategicMap = 0;
uint8_t gFloatingUnitInfo = 0;
void RefreshMapHover() {}
uint16_t gSidePanels = 0;

// The frame: the top bar, the left frame, the button column and the bottom bar, the deployment panel's
// background while it is in, and the current list.
bool DrawSidePanels() {
    if (gInterfaceHidden) return true;
    const ShapeTable* pieces = &gInterfaceShapes[kShapeMainButtons];
    bool drawn = DrawShape(&gMainView, pieces, 0, 0, 0) && DrawShape(&gMainView, pieces, 1, 0, 35) &&
                 DrawShape(&gMainView, pieces, 2, 600, 35) && DrawShape(&gMainView, pieces, 3, 0, 439);
    if (!drawn) return false;
    if (gDeployPanelShown && !DrawShape(&gMainView, pieces, 13, kDeployPanelLeft, kDeployPanelTop)) return false;
    DrawCurrentButtons();
    return true;
}
void RefreshSidePanels() {
    if (!gRedrawBackground || gInterfaceHidden) return;
    DrawSidePanels();
    gRedrawBackground = 0;
}
void ToggleInterface() {
    NoteStubCall("ToggleInterface");
    gInterfaceHidden = gInterfaceHidden ? 0 : 1;
}
// Over the map no row is lit and no row's floating text stays.
void MapHover() {
    SetLitButton(-1);
    HideFloatingText();
}
void MapRightClick() {
    NoteStubCall("MapRightClick");
}
bool StrategicMapToView(int32_t x, int32_t y) {
    const int32_t* r = gStrategicRect;
    if (x < r[0] || x >= r[2] || y < r[1] || y >= r[3]) return false;
    CenterViewOnPixel(gMapPixelWidth * (x - r[0]) / (r[2] - r[0]), gMapPixelHeight * (y - r[1]) / (r[3] - r[1]));
    return true;
}
void AddChatLine(const char* text, int32_t senderSlot, bool shownNow) {
    NoteStubCall("AddChatLine %d %d %s", senderSlot, shownNow ? 1 : 0, text ? text : "");
}
