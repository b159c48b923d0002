#include "screens/Screens.h"

#include "stubs/StubCalls.h"

void ShowTurnBriefing(int32_t) { NoteStubCall("ShowTurnBriefing"); }
void ShowScenarioEndBanner(int32_t) { NoteStubCall("ShowScenarioEndBanner"); }
void SlideInStatusPanel() { NoteStubCall("SlideInStatusPanel"); }
