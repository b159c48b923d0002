// The game message set: the message types, their payloads byte by byte, and the send builders that the rules
// code and the screens call. A builder hands its message to the outbox (rules/Outbox.h): to the replay, which
// records it while recording, and in a network game to the envelope; the rules code never calls one while it
// runs on behalf of a message.
#pragma once

#include "rules/Move.h"
#include "rules/Phase.h"

#include <cstddef>
#include <cstdint>

struct UnitSlot;

// Message types.
constexpr int16_t kMsgStart = 0, kMsgMoveUnit = 1, kMsgEndOfTurn = 2, kMsgAttackUnit = 3, kMsgSetSeed = 4,
                  kMsgChangeMount = 5, kMsgDisembark = 6, kMsgEmbark = 7, kMsgSupply = 8, kMsgPurchase = 9,
                  kMsgPlaceUnit = 10, kMsgPickUpUnit = 11, kMsgReplacements = 12, kMsgDestroyUnit = 13,
                  kMsgSetActiveUnit = 14, kMsgAbortMove = 15, kMsgSetPlayer = 16, kMsgSetScenario = 17,
                  kMsgChat = 18, kMsgIncCounter = 19, kMsgResendMessage = 20, kMsgSellUnit = 21,
                  kMsgSwapPlayers = 22, kMsgSetPrestige = 23, kMsgPlayerQuit = 24, kMsgTimeLimit = 25,
                  kMsgReceipt = 26, kMsgDemolishBridge = 27, kMsgUpgradeUnit = 28;
constexpr int kNumMessageTypes = 29;

// Payload sizes. START is 24 + the name's length on the network and empty in the replay.
constexpr size_t kStartPayloadFixedSize = 24;
constexpr size_t kStartNameMax = 19;
constexpr size_t kMoveUnitPayloadSize = 8;
constexpr size_t kAttackPayloadSize = 14;
constexpr size_t kSeedPayloadSize = 4;
constexpr size_t kChangeMountPayloadSize = 6;
constexpr size_t kDisembarkPayloadSize = 7;
constexpr size_t kUnitPayloadSize = 3;  // EMBARK, SUPPLY, PICKUP_UNIT, SET_ACTIVE_UNIT
constexpr size_t kPurchasePayloadSize = 7;
constexpr size_t kPlaceUnitPayloadSize = 8;
constexpr size_t kReplacementsPayloadSize = 6;
constexpr size_t kDestroyUnitPayloadSize = 4;
constexpr size_t kAbortMovePayloadSize = 3 + kMoveUndoSize;
constexpr size_t kSetPlayerPayloadSize = 36;
constexpr size_t kSetScenarioPayloadSize = 30;
constexpr size_t kChatPayloadSize = 102;
constexpr size_t kChatTextMax = 99;
constexpr size_t kIncCounterPayloadSize = 1;
constexpr size_t kResendPayloadSize = 5;
constexpr size_t kSellUnitPayloadSize = 5;
constexpr size_t kSwapPlayersPayloadSize = 2;
constexpr size_t kSetPrestigePayloadSize = 5;
constexpr size_t kPlayerQuitPayloadSize = 1;
constexpr size_t kTimeLimitPayloadSize = 2;
constexpr size_t kReceiptPayloadSize = 5;
// DEMOLISH_BRIDGE: +0 u8 engineer's player, +1 u16 engineer's slot, +3 u8 bridge site (0..43) of the loaded map.
// Its builder and executor live with the demolition (rules/Demolition.h).
constexpr size_t kDemolishBridgeSize = 4;
// UPGRADE_UNIT: +0 u8 player, +1 u16 slot, +3 i16 new equipment id, +5 i16 transport equipment id (0 none): a unit
// of the purchase screen's upgrade given other equipment, recorded and sent like the others.
constexpr size_t kUpgradeUnitPayloadSize = 7;
static_assert(kAbortMovePayloadSize == 42, "ABORT_MOVE is player, slot and the undo record");
constexpr size_t kMaxPayloadSize = kChatPayloadSize;

// The size a payload of the type must have; -1 for START (its length follows the name).
extern const int16_t kMessagePayloadSize[kNumMessageTypes];
// The names of the types in the logs.
extern const char kMessageEventNames[kNumMessageTypes][30];
// Recorded in the replay while recording (the others go only to network peers).
bool IsRecordedMessageType(int32_t type);
bool IsPayloadSize(size_t size, size_t expected);
// What the executors of received and replayed messages share, each logged in the network log: the message's
// name; a payload of the type's size (false and logged otherwise); a refusal and its reason (always false); a
// text field with its terminating zero inside its width.
void LogPlayedMessage(int32_t type);
bool IsSizedPayload(int32_t type, size_t size, const uint8_t* payload, size_t expected);
bool RefusePayload(int32_t type, const char* why);
bool IsTerminatedField(const uint8_t* field, size_t width);

// ---------------------------------------------------------------------------------------------------------------
// Payloads. Each is written into and read from its packed little-endian bytes; a reader is handed at least the
// payload's size.

struct StartPayload {
    PlayerState players[4];
    char name[kStartNameMax + 1];  // zero-terminated here; on the wire its characters only
};
// Writes 24 + name length bytes (the name cut to 19 characters) and returns that length.
size_t WriteStartPayload(const StartPayload& p, uint8_t* out);
// Reads a START of the given length (24..43); false when the length is outside that.
bool ReadStartPayload(const uint8_t* in, size_t length, StartPayload& p);

struct MoveUnitPayload {
    int16_t player, slot, x, y;
};
void WriteMoveUnitPayload(const MoveUnitPayload& p, uint8_t* out);
void ReadMoveUnitPayload(const uint8_t* in, MoveUnitPayload& p);

struct AttackPayload {
    uint8_t attackerPlayer;   // +0
    uint16_t attackerSlot;    // +1
    uint8_t defenderPlayer;   // +3
    uint16_t defenderSlot;    // +4
    uint16_t range;           // +6
    uint8_t reactionFire;     // +8
    int32_t seed;             // +9
    uint8_t show;             // +13
};
void WriteAttackPayload(const AttackPayload& p, uint8_t* out);
void ReadAttackPayload(const uint8_t* in, AttackPayload& p);

struct SeedPayload {
    int32_t seed;
};
void WriteSeedPayload(const SeedPayload& p, uint8_t* out);
void ReadSeedPayload(const uint8_t* in, SeedPayload& p);

struct ChangeMountPayload {
    uint8_t player;
    uint16_t slot;
    uint8_t position;  // 0 own, 1 organic transport, 2 air or sea transport
    uint16_t equipId;
};
void WriteChangeMountPayload(const ChangeMountPayload& p, uint8_t* out);
void ReadChangeMountPayload(const uint8_t* in, ChangeMountPayload& p);

struct DisembarkPayload {
    uint8_t player;
    uint16_t slot;
    int16_t x, y;
};
void WriteDisembarkPayload(const DisembarkPayload& p, uint8_t* out);
void ReadDisembarkPayload(const uint8_t* in, DisembarkPayload& p);

// EMBARK, SUPPLY, PICKUP_UNIT and SET_ACTIVE_UNIT.
struct UnitPayload {
    uint8_t player;
    uint16_t slot;
};
void WriteUnitPayload(const UnitPayload& p, uint8_t* out);
void ReadUnitPayload(const uint8_t* in, UnitPayload& p);

// +0 i16 equipment, +2 i16 transport (0 none), +4 u8 buying player, +5 u8 the nation the unit serves (0: the
// first nation of its equipment, as a unit bought without a choice of nation gets), +6 u8 auxiliary flag.
struct PurchasePayload {
    int16_t equipId, transportId;
    uint8_t player, nation;
    uint8_t auxiliary;
};
void WritePurchasePayload(const PurchasePayload& p, uint8_t* out);
void ReadPurchasePayload(const uint8_t* in, PurchasePayload& p);

struct PlaceUnitPayload {
    int16_t x, y;
    uint8_t player;
    uint16_t slot;
    uint8_t skipCheck;
};
void WritePlaceUnitPayload(const PlaceUnitPayload& p, uint8_t* out);
void ReadPlaceUnitPayload(const uint8_t* in, PlaceUnitPayload& p);

// The strength byte stands between the player and the slot.
struct ReplacementsPayload {
    uint8_t player;     // +0
    uint8_t strength;   // +1
    uint16_t slot;      // +2
    uint16_t prestige;  // +4
};
void WriteReplacementsPayload(const ReplacementsPayload& p, uint8_t* out);
void ReadReplacementsPayload(const uint8_t* in, ReplacementsPayload& p);

struct DestroyUnitPayload {
    uint8_t player;
    uint16_t slot;
    uint8_t show;
};
void WriteDestroyUnitPayload(const DestroyUnitPayload& p, uint8_t* out);
void ReadDestroyUnitPayload(const uint8_t* in, DestroyUnitPayload& p);

struct AbortMovePayload {
    uint8_t player;
    uint16_t slot;
    MoveUndo undo;
};
void WriteAbortMovePayload(const AbortMovePayload& p, uint8_t* out);
void ReadAbortMovePayload(const uint8_t* in, AbortMovePayload& p);

struct SetPlayerPayload {
    uint8_t slot;
    uint8_t numPlayers;
    uint32_t netId;
    char name[30];
};
void WriteSetPlayerPayload(const SetPlayerPayload& p, uint8_t* out);
void ReadSetPlayerPayload(const uint8_t* in, SetPlayerPayload& p);

struct SetScenarioPayload {
    char name[30];
};
void WriteSetScenarioPayload(const SetScenarioPayload& p, uint8_t* out);
void ReadSetScenarioPayload(const uint8_t* in, SetScenarioPayload& p);

struct ChatPayload {
    char text[100];  // at most 99 characters; the byte at +99 is always 0
    uint8_t screen;  // 4 the map screen's chat, 18 the game room
    uint8_t sender;
};
void WriteChatPayload(const ChatPayload& p, uint8_t* out);
void ReadChatPayload(const uint8_t* in, ChatPayload& p);

struct IncCounterPayload {
    uint8_t slot;
};
void WriteIncCounterPayload(const IncCounterPayload& p, uint8_t* out);
void ReadIncCounterPayload(const uint8_t* in, IncCounterPayload& p);

struct ResendPayload {
    int32_t value;
    uint8_t sender;
};
void WriteResendPayload(const ResendPayload& p, uint8_t* out);
void ReadResendPayload(const uint8_t* in, ResendPayload& p);

struct UpgradeUnitPayload {
    uint8_t player;
    uint16_t slot;
    int16_t equipId, transportId;
};
void WriteUpgradeUnitPayload(const UpgradeUnitPayload& p, uint8_t* out);
void ReadUpgradeUnitPayload(const uint8_t* in, UpgradeUnitPayload& p);

struct SellUnitPayload {
    uint8_t player;
    int16_t slot;
    int16_t refund;
};
void WriteSellUnitPayload(const SellUnitPayload& p, uint8_t* out);
void ReadSellUnitPayload(const uint8_t* in, SellUnitPayload& p);

struct SwapPlayersPayload {
    uint8_t a, b;
};
void WriteSwapPlayersPayload(const SwapPlayersPayload& p, uint8_t* out);
void ReadSwapPlayersPayload(const uint8_t* in, SwapPlayersPayload& p);

struct SetPrestigePayload {
    uint8_t slot;
    int32_t percent;
};
void WriteSetPrestigePayload(const SetPrestigePayload& p, uint8_t* out);
void ReadSetPrestigePayload(const uint8_t* in, SetPrestigePayload& p);

struct PlayerQuitPayload {
    uint8_t slot;
};
void WritePlayerQuitPayload(const PlayerQuitPayload& p, uint8_t* out);
void ReadPlayerQuitPayload(const uint8_t* in, PlayerQuitPayload& p);

struct TimeLimitPayload {
    uint16_t minutes;
};
void WriteTimeLimitPayload(const TimeLimitPayload& p, uint8_t* out);
void ReadTimeLimitPayload(const uint8_t* in, TimeLimitPayload& p);

struct ReceiptPayload {
    uint8_t slot;
    int32_t sequence;
};
void WriteReceiptPayload(const ReceiptPayload& p, uint8_t* out);
void ReadReceiptPayload(const uint8_t* in, ReceiptPayload& p);

// ---------------------------------------------------------------------------------------------------------------
// Send builders. A builder given no unit does nothing. Destinations are network player ids, 0 every other player.

void SendStartMsg(const char* scenarioFile);
void SendMoveUnit(int32_t player, int32_t slot, int32_t x, int32_t y);
void SendEndTurn();
void SendAttack(const UnitSlot* attacker, const UnitSlot* defender, int32_t range, int32_t reactionFire,
                int32_t seed, int32_t show);
void SendSaveSeed(int32_t seed);
void SendChangeMount(const UnitSlot* unit, int32_t position, int32_t equipId);
void SendDisembark(const UnitSlot* unit, int32_t x, int32_t y);
void SendEmbark(const UnitSlot* unit);
void SendSupply(const UnitSlot* unit);
void SendPurchase(int32_t equipId, int32_t transportId, int32_t player, int32_t auxiliary, int32_t nation);
void SendPlaceUnit(int32_t x, int32_t y, const UnitSlot* unit, int32_t skipCheck);
void SendPickUpUnit(const UnitSlot* unit);
void SendReplacements(const UnitSlot* unit, int32_t strengthAdded, int32_t prestigePaid);
void SendDestroyUnit(const UnitSlot* unit, int32_t show);
void SendSetUnitActive(int32_t player, int32_t slot);
// ABORT_MOVE with the undo record gMoveUndo.
void MessageAbortMove(int32_t player, int32_t slot);
void MessageSetPlayer(int32_t slot, uint32_t netId, const char* name);
void SendSetScenario(const char* scenarioFile);
void SendChat(const char* text, int32_t senderSlot, int32_t screenMode, uint32_t destination);
void SendIncCounter(int32_t slot, uint32_t destination);
void SendResend(int32_t value, uint32_t destination);
void SendSellUnit(int32_t player, int32_t slot, int32_t refund);
void SendUpgradeUnit(const UnitSlot* unit, int32_t equipId, int32_t transportId);
void SendSwapPlayer(int32_t a, int32_t b);
void SendSetPrestige(int32_t slot, int32_t percent);
void SendPlayerQuit(int32_t slot);
// This machine's player leaves the network game (the game room's Leave, the game menu's quit and leave): the other
// players are told with PLAYER_QUIT for its slot, then its own session closes and the game here is a network game
// no more. Outside a network game it does nothing.
void LeaveNetworkGame();
void SendTimeLimitQuit(int32_t minutes);
void SendReceipt(int32_t slot, int32_t sequence, uint32_t destination);
