// Send builders of the game messages that the rules send; they only note what would go out.
#include "net/comm.h"

#include "rules/Unit.h"
#include "stubs/StubCalls.h"

namespace {
// Gives -1 for a null unit, though the builders below test the unit first, so their notes do not
// show it.
int Player(const UnitSlot* u) { return u ? u->player : -1; }
int Slot(const UnitSlot* u) { return u ? u->slot : -1; }
}  // namespace

// A null unit leaves no note at all, so a test sees no trace of such a call. The other messages
// about a unit follow the same rule.
void SendChangeMount(UnitSlot* unit, int32_t position, int32_t equipment) {
    if (unit) NoteStubCall("SendChangeMount %d %d %d %d", Player(unit), Slot(unit), position, equipment);
}
void SendDisembark(UnitSlot* unit, int32_t x, int32_t y) {
    if (unit) NoteStubCall("SendDisembark %d %d %d %d", Player(unit), Slot(unit), x, y);
}
void SendEmbark(UnitSlot* unit) {
    if (unit) NoteStubCall("SendEmbark %d %d", Player(unit), Slot(unit));
}
void SendSupply(UnitSlot* unit) {
    if (unit) NoteStubCall("SendSupply %d %d", Player(unit), Slot(unit));
}
// The hex comes before the unit in this note, unlike in SendDisembark.
void SendPlaceUnit(int32_t x, int32_t y, UnitSlot* unit, int32_t skipCheck) {
    if (unit) NoteStubCall("SendPlaceUnit %d %d %d %d %d", x, y, Player(unit), Slot(unit), skipCheck);
}
void SendPickUpUnit(UnitSlot* unit) {
    if (unit) NoteStubCall("SendPickUpUnit %d %d", Player(unit), Slot(unit));
}
// The note keeps at most 40 characters of the text, and null becomes an empty string because %s
// needs a valid pointer.
void SendChat(const char* text, int32_t senderSlot, int32_t screenMode, uint32_t destination) {
    NoteStubCall("SendChat %.40s %d %d %u", text ? text : "", senderSlot, screenMode, destination);
}
void SendReplacements(UnitSlot* unit, int32_t strength, int32_t prestige) {
    if (unit) NoteStubCall("SendReplacements %d %d %d %d", Player(unit), Slot(unit), strength, prestige);
}
