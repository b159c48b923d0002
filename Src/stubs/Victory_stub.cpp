#include "rules/Victory.h"

#include "stubs/StubCalls.h"

void BuildVictoryHexLists() {}
void BuildAirfieldTable() {}
void MarkPortSupplySources() {}

VictoryHex gVictoryHexes[2][kMaxVictoryHexes];
uint16_t gNumVictoryHexes[2];
uint8_t gVictoryResult = 255;
uint8_t gWinnerSide = 0;
uint8_t EvaluateVictory(int32_t side) {
    NoteStubCall("EvaluateVictory %d", side);
    return 255;
}
bool TurnLimitReached() {
    NoteStubCall("TurnLimitReached");
    return gVictoryResult != 255;
}
bool EndScenario() {
    NoteStubCall("EndScenario");
    return true;
}
