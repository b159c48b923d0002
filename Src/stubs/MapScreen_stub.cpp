#include "screens/mainmenu.h"

#include "stubs/StubCalls.h"

void UpdateMainScreenButtons() { NoteStubCall("UpdateMainScreenButtons"); }
void RefreshMapHover() {}
