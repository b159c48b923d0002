#include "screens/mainmenu.h"

#include "stubs/StubCalls.h"

void UpdateMainScreenButtons() { NoteStubCall("UpdateMainScreenButtons"); }
uint8_t gStrategicMap = 0;
uint8_t gFloatingUnitInfo = 0;
void RefreshSidePanels() {}
void RefreshMapHover() {}
void AddChatLine(const char* text, int32_t senderSlot, bool shownNow) {
    NoteStubCall("AddChatLine %d %d %s", senderSlot, shownNow ? 1 : 0, text ? text : "");
}
