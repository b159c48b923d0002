#include "screens/mainmenu.h"

#include "stubs/StubCalls.h"

void UpdateMainScreenButtons() { NoteStubCall("UpdateMainScreenButtons"); }
void RefreshMapHover() {}
void AddChatLine(const char* text, int32_t senderSlot, bool shownNow) {
    NoteStubCall("AddChatLine %d %d %s", senderSlot, shownNow ? 1 : 0, text ? text : "");
}
