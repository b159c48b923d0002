#include "screens/Screens.h"

#include "engine/Modes.h"

#include "stubs/StubCalls.h"

void ShowTurnBriefing(int32_t) {
    NoteStubCall("ShowTurnBriefing");
    SetGameMode(kModeBriefing, true);
}
void ShowScenarioEndBanner(int32_t) { NoteStubCall("ShowScenarioEndBanner"); }
void SlideInStatusPanel() { NoteStubCall("SlideInStatusPanel"); }
