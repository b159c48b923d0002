#include "rules/Supply.h"

#include "stubs/StubCalls.h"

void RefillAllUnits(int32_t player) { NoteStubCall("RefillAllUnits %d", player); }
void PlaceArrivingUnits(int32_t player) { NoteStubCall("PlaceArrivingUnits %d", player); }
void AutoResupplyPlayerUnits(int32_t player) { NoteStubCall("AutoResupplyPlayerUnits %d", player); }
uint16_t GetUnitValue(const UnitSlot*) { return 0; }
