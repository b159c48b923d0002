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
uint8_t gMaxPlayers = 2;
// Hands every message to the capture instead of a session; every peer acknowledges at once.
void SendGameMessage(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload) {
    CaptureSentMessage(destination, type, length, payload);
}
