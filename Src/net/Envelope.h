// The game message envelope: a 13-byte header before each game message, sent to one player or to all and resent
// until every addressee has acknowledged it; on the receiving side every message is checked, acknowledged,
// filtered for duplicates and handed to its play executor.
#pragma once

// The builders of the game messages the envelope carries.
#include "engine/GameKind.h"
#include "rules/Message.h"

#include <cstddef>
#include <cstdint>

extern uint8_t gIsHost; // this machine hosts the session (gNetworkGame, gMaxPlayers, gTimeLimit: engine/GameKind.h)

// MessageHeader: +0 i16 type, +2 i16 payload length, +4 i32 checksum, +8 i32 sequence number, +12 i8 sender's slot.
constexpr size_t kMessageHeaderSize = 13;
struct MessageHeader {
    int16_t type;
    int16_t length;
    int32_t checksum;
    int32_t sequence;
    int8_t sender;
};
void WriteMessageHeader(const MessageHeader& h, uint8_t* out);
void ReadMessageHeader(const uint8_t* in, MessageHeader& h);

constexpr size_t kSendBufferSize = 1000, kReceiveBufferSize = 256;
constexpr int32_t kNumReceiptSlots = 20;
constexpr int32_t kMaxResends = 100;
constexpr uint32_t kReceiptWaitMs = 2000;

// A message waiting for its acknowledgements.
struct ReceiptSlot {
    int32_t inUse;
    int32_t complete;
    int32_t acknowledged[4]; // 1: acknowledged, or not awaited
    int32_t sequence;
};
extern ReceiptSlot gReceiptSlots[kNumReceiptSlots];
extern int32_t gMessageCounter;  // the sequence number of the next message
extern int32_t gLastSequence[4]; // the last sequence number accepted from each player slot, -1 none
// The last number accepted from the host while this machine's table holds him in no slot yet (a joining machine).
extern int32_t gHostSequenceBeforeSlot;

// The payload bytes summed as signed 8-bit values.
int32_t ComputeChecksum(int32_t length, const uint8_t* payload);
// Sends a game message to one network player, or to every other player with destination 0, and returns when
// it has been acknowledged; after the last resend fails the network game ends (text 308, the start screen).
void SendGameMessage(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload);
bool SendRawGameMessage(uint32_t destination, size_t size, const uint8_t* buffer);
// The receipt slot of a message, made when needed; -1 when all 20 are taken.
int32_t GetReceiptIndex(uint32_t destination, int32_t sequence);
// True when every acknowledgement arrived within 2,000 ms; messages are received meanwhile.
bool WaitForReceipt(uint32_t destination, int32_t sequence);
// True while a send waits for its acknowledgements (the game is not waiting for the player then), unless a modal
// loop opened inside the wait (a box a message run meanwhile shows) runs above it and waits for the player.
bool IsWaitingForReceipt();

// Takes every waiting message of the session; called in each pass of the main loop and by the modal loops.
void ReceiveMessages();
void EvaluateGameMessage(const uint8_t* message, size_t size, uint32_t from, uint32_t to);
void EvaluateSystemMessage(const uint8_t* message, size_t size, uint32_t from, uint32_t to);

// Marks the acknowledgement of a sent message in the outstanding-message slots.
void MarkMessageReceipt(int32_t slot, int32_t sequence);

// The network game is over: the start screen with the text in a box, the session closed.
void EndNetworkGame(const char* text);
// A new session starts afresh: the sequence numbers, the receipt slots and the last numbers accepted.
void ResetMessageCounters();
// A slot that a new player takes has accepted nothing from it yet.
void ForgetSlotSequence(int32_t slot);
void SwapSlotSequences(int32_t a, int32_t b);

// Appends the digest of the game (without what each machine's screen holds for itself, the weather and the dice)
// to the digest file of the settings (if any), at each turn's end.
void WriteTurnDigest();

void ResetComm();
