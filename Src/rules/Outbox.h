// The outbox of the game messages. A builder (rules/Message.h) hands each finished message to it, and it goes on
// to the replay, which records it while recording is on, and in a network game to the network, which sends it
// to the peers. The records and the network register their ends at start-up; an end that nobody registered
// takes nothing.
#pragma once

#include <cstdint>

// The replay's end (records).
struct ReplayOutbox {
    // A message of a recorded type, recorded while recording is on.
    void (*record)(int32_t type, int32_t length, const uint8_t* payload);
    // END_OF_TURN outside a play-by-mail game: while recording, a snapshot of the whole new turn.
    void (*recordTurn)();
    // A play-by-mail player's turn begins: the replay starts afresh.
    void (*startTurnReplay)();
};
// The network's end (net).
struct NetworkOutbox {
    // A message to one network player, or with destination 0 to every other player; returns when it has been
    // acknowledged.
    void (*send)(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload);
    // The network game is closed: this machine's game has parted from its peers'.
    void (*close)();
};

void SetReplayOutbox(const ReplayOutbox& replay);
void SetNetworkOutbox(const NetworkOutbox& network);
// Told, while a peer runs a received END_OF_TURN, at the point of the turn change where the acting machine sent
// it (what the turn change does after that, the new turn's weather, both do after it); null for none.
void SetTurnHandoverWatch(void (*watch)());

// What the builders call.
void RecordMessage(int32_t type, int32_t length, const uint8_t* payload);
void RecordTurnSnapshot();
void StartTurnReplay();
void SendToPeers(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload);
void CloseNetworkGame();
// The turn change run for a received END_OF_TURN has reached the point where the acting machine sent it.
void NoteTurnHandedOver();
