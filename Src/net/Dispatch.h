// The network's own game messages and the dispatch of every message the envelope receives: the multiplayer
// set-up (SET_PLAYER, SET_SCENARIO, SWAP_PLAYERS, SET_PRESTIGE, TIME_LIMIT), the chat, a player's quitting and
// the envelope's own messages. The game's actions go to their executors (records/Play.h). Every executor checks
// the payload's size and every field first and returns false, changing nothing, on anything out of range.
#pragma once

#include "rules/Message.h"

#include <cstddef>
#include <cstdint>

bool PlaySetPlayer(size_t size, const uint8_t* payload, bool display);
bool PlaySetScenario(size_t size, const uint8_t* payload, bool display);
bool PlayChat(size_t size, const uint8_t* payload, bool display);
bool PlayIncCounter(size_t size, const uint8_t* payload, bool display);
bool PlayResend(size_t size, const uint8_t* payload, bool display);
bool PlaySwapPlayer(size_t size, const uint8_t* payload, bool display);
bool PlaySetPrestige(size_t size, const uint8_t* payload, bool display);
bool PlayPlayerQuit(size_t size, const uint8_t* payload, bool display);
bool PlayTimeLimit(size_t size, const uint8_t* payload, bool display);
bool PlayReceipt(size_t size, const uint8_t* payload, bool display);

// Connects the executors above, and the play executors (records/Play.h), to the message table.
void ConnectNetworkExecutors();
// Who may send a message of each type, and the set-up, are the message table's (rules/Message.h).

// The dispatch of a network game message that the envelope has checked (checksum, receipt, duplicates) to its
// executor in the message table, with display; the result of the executor, which a network game ignores. Sets the whole-screen redraw flag.
bool DispatchGameMessage(int32_t type, size_t size, const uint8_t* payload, int32_t senderSlot,
                         bool fromHost = false);
