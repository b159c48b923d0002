#include "screens/mainmenu.h"

#include "stubs/StubCalls.h"

void UpdateMainScreenButtons() { NoteStubCall("UpdateMainScreenButtons"); }
uint8_t gStrategicMap = 0;
uint8_t gFloatingUnitInfo = 0;
void RefreshSidePanels() {}
void RefreshMapHover() {}
