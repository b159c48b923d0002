// The outbox of the game messages.
#include "rules/Outbox.h"

namespace {
ReplayOutbox gReplay = {nullptr, nullptr, nullptr};
NetworkOutbox gNetwork = {nullptr, nullptr};
void (*gHandoverWatch)() = nullptr;
}  // namespace

// The struct is copied and replaces all three functions at once, so a null member switches that
// one off.
void SetReplayOutbox(const ReplayOutbox& replay) { gReplay = replay; }
void SetNetworkOutbox(const NetworkOutbox& network) { gNetwork = network; }
void SetTurnHandoverWatch(void (*watch)()) { gHandoverWatch = watch; }

void RecordMessage(int32_t type, int32_t length, const uint8_t* payload) {
    // Each pointer is tested by itself, so an outbox may be registered with some functions
    // missing.
    if (gReplay.record) gReplay.record(type, length, payload);
}
void RecordTurnSnapshot() {
    if (gReplay.recordTurn) gReplay.recordTurn();
}
void StartTurnReplay() {
    if (gReplay.startTurnReplay) gReplay.startTurnReplay();
}
void SendToPeers(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload) {
    if (gNetwork.send) gNetwork.send(destination, type, length, payload);
}
void CloseNetworkGame() {
    if (gNetwork.close) gNetwork.close();
}
// With no watch set, the turn change simply goes on.
void NoteTurnHandedOver() {
    if (gHandoverWatch) gHandoverWatch();
}
