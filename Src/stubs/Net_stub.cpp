#include "net/Mplay.h"
#include "net/Remote.h"
#include "net/comm.h"
#include "net/lobby.h"
#include "stubs/StubCalls.h"

uint8_t gNetworkGame = 0;
uint8_t gClubLibraryLoaded = 0;

void ReceiveMessages() {}
void SetApplicationGuid() {}
void CloseNetwork() {}
void PollMPlaySessions() {}
void MPlayScreenInit() {}
void DrawMPlayScreen() {}
bool IsClubSessionActive() { return false; }
bool DidClubLobbyLaunchGame() { return false; }
void ClearClubLaunchFlags() {}
void QueueClubSocketEvent(WPARAM, LPARAM) {}
void ShutdownClubFrontEnd() {}

uint16_t gTimeLimit = 0;
NetPlayerSlot gPlayerSlots[4];
void SendGameMessage(uint32_t destination, int32_t type, int32_t length, const uint8_t*) {
    NoteStubCall("SendGameMessage %u %d %d", destination, type, length);
}
void SendEndTurn() { NoteStubCall("SendEndTurn"); }
void SendSetUnitActive(int32_t player, int32_t slot) { NoteStubCall("SendSetUnitActive %d %d", player, slot); }
void PumpClubSocketEvents() {}
void MPlayStartGameClick() { NoteStubCall("MPlayStartGameClick"); }
