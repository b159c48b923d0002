#include "screens/Start.h"

#include "engine/Hotspot.h"
#include "stubs/StubCalls.h"

uint8_t gEmailGame = 0;
void StartScreenCommand() { NoteStubCall("StartScreenCommand %d", gActiveButton); }
void CloseInfoScreen() { NoteStubCall("CloseInfoScreen"); }
