// The multiplayer set-up screen.
#pragma once

void PollMPlaySessions();
void MPlayScreenInit();
void DrawMPlayScreen();
void MPlayStartGameClick();

#include <cstdint>

// The network player table of the set-up screen.
void SetNetPlayerSlot(int32_t slot, uint32_t netId, const char* name, bool fromNetwork);
void SwapNetPlayerSlots(int32_t a, int32_t b, bool fromNetwork);
void SelectMPlayScenarioByName(const char* name);
// The game room's chat.
void AddRoomChatLine(const char* text, int32_t senderSlot);
// The name of the network player in a slot ("" when none).
const char* GetNetPlayerName(int32_t slot);
