/*
 * Stands in for the network session, starting with no network game and a maximum of two players.
 * Session calls do nothing, leave a note or give a fixed answer. SendGameMessage passes each
 * message to CaptureSentMessage, which stores it in a list; tests read that list through
 * SentNetMessages and empty it with ClearSentNetMessages.
 */
#include "net/Mplay.h"
#include "net/Remote.h"
#include "net/comm.h"
#include "net/lobby.h"
#include "stubs/MessageCapture.h"
#include "stubs/StubCalls.h"

uint8_t gNetworkGame = 0;
uint8_t gClubLibraryLoaded = 0;

void ReceiveMessages() {}
void SetApplicationGuid() {}
void CloseNetwork() { NoteStubCall("CloseNetwork"); }
void PollMPlaySessions() {}
void MPlayScreenInit() {}
void DrawMPlayScreen() {}
bool IsClubSessionActive() { return false; }
bool DidClubLobbyLaunchGame() { return false; }
void ClearClubLaunchFlags() {}
void QueueClubSocketEvent(WPARAM, LPARAM) {}
void ShutdownClubFrontEnd() {}

uint16_t gTimeLimit = 0;
void PumpClubSocketEvents() {}
NetPlayerSlot gPlayerSlots[4];
void MPlayStartGameClick() { NoteStubCall("MPlayStartGameClick"); }
uint8_t gMaxPlayers = 2;
// Hands every message to the capture instead of a session; every peer acknowledges at once.
void SendGameMessage(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload) {
    CaptureSentMessage(destination, type, length, payload);
}

void SetNetPlayerSlot(int32_t slot, uint32_t netId, const char* name, bool) {
    NoteStubCall("SetNetPlayerSlot %d %u %s", slot, netId, name ? name : "");
}
void SwapNetPlayerSlots(int32_t a, int32_t b, bool) { NoteStubCall("SwapNetPlayerSlots %d %d", a, b); }
void SelectMPlayScenarioByName(const char* name) { NoteStubCall("SelectMPlayScenarioByName %s", name ? name : ""); }
void AddRoomChatLine(const char* text, int32_t senderSlot) {
    NoteStubCall("AddRoomChatLine %d %s", senderSlot, text ? text : "");
}
void MarkMessageReceipt(int32_t slot, int32_t sequence) { NoteStubCall("MarkMessageReceipt %d %d", slot, sequence); }
// An empty string rather than null, so a caller can print it unchecked.
const char* GetNetPlayerName(int32_t) { return ""; }

namespace {
std::vector<CapturedMessage> gSentNetMessages;
// Bounds the memory that a long game can take up with captured messages.
constexpr size_t kMaxCaptured = 100000;
}  // namespace

// Returns the live list, so a later capture or clear can invalidate references to its elements.
std::vector<CapturedMessage>& SentNetMessages() { return gSentNetMessages; }
void ClearSentNetMessages() { gSentNetMessages.clear(); }
void CaptureSentMessage(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload) {
    // Once the list is full, the earliest messages are kept and new ones are dropped without a
    // note.
    if (gSentNetMessages.size() >= kMaxCaptured) return;
    CapturedMessage m{type, destination, {}, false};
    // The bytes are copied, so the list does not depend on the caller's buffer. A null pointer or
    // a length of 0 or less is still recorded, with an empty payload.
    if (payload && length > 0) m.payload.assign(payload, payload + length);
    gSentNetMessages.push_back(std::move(m));
}
