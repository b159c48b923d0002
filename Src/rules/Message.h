// The game message set: the message types and their table (payload, replay, who may send it, executor), their
// payloads byte by byte, and the send builders that the rules code and the screens call. A builder hands its message to the outbox (rules/Outbox.h): to the replay, which
// records it while recording, and in a network game to the envelope; the rules code never calls one while it
// runs on behalf of a message.
#pragma once

#include "platform/ByteIO.h"
#include "rules/Move.h"
#include "rules/Phase.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// ---------------------------------------------------------------------------------------------------------------
// Payloads. Each payload is a record whose fields Fields(payload, io) lists once, in their order on the wire and in
// the replay: the writer, the reader and the size all walk that one list through the byte helpers. A field is an
// integer of its own width (little-endian), a char[N] text (zero-terminated inside its N bytes; a longer text is
// cut, the bytes after it are zeros), the four player states, a move's undo record, or START's scenario name that
// fills the rest of the payload.

struct StartPayload {
    PlayerState players[4];
    char name[20];  // zero-terminated here; on the wire its characters only, at most 19
};
struct NoPayload {};  // END_OF_TURN
struct MoveUnitPayload {
    int16_t player, slot, x, y;
};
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
struct SeedPayload {
    int32_t seed;
};
struct ChangeMountPayload {
    uint8_t player;
    uint16_t slot;
    uint8_t position;  // 0 own, 1 organic transport, 2 air or sea transport
    uint16_t equipId;
};
struct DisembarkPayload {
    uint8_t player;
    uint16_t slot;
    int16_t x, y;
};
// EMBARK, SUPPLY, PICKUP_UNIT and SET_ACTIVE_UNIT.
struct UnitPayload {
    uint8_t player;
    uint16_t slot;
};
// +0 i16 equipment, +2 i16 transport (0 none), +4 u8 buying player, +5 u8 the nation the unit serves (0: the
// first nation of its equipment, as a unit bought without a choice of nation gets), +6 u8 auxiliary flag.
struct PurchasePayload {
    int16_t equipId, transportId;
    uint8_t player, nation;
    uint8_t auxiliary;
};
struct PlaceUnitPayload {
    int16_t x, y;
    uint8_t player;
    uint16_t slot;
    uint8_t skipCheck;
};
// The strength byte stands between the player and the slot.
struct ReplacementsPayload {
    uint8_t player;     // +0
    uint8_t strength;   // +1
    uint16_t slot;      // +2
    uint16_t prestige;  // +4
};
struct DestroyUnitPayload {
    uint8_t player;
    uint16_t slot;
    uint8_t show;
};
struct AbortMovePayload {
    uint8_t player;
    uint16_t slot;
    MoveUndo undo;
};
struct SetPlayerPayload {
    uint8_t slot;
    uint8_t numPlayers;
    uint32_t netId;
    char name[30];
};
struct SetScenarioPayload {
    char name[30];
};
struct ChatPayload {
    char text[100];  // at most 99 characters; the byte at +99 is always 0
    uint8_t screen;  // 4 the map screen's chat, 18 the game room
    uint8_t sender;
};
struct IncCounterPayload {
    uint8_t slot;
};
struct ResendPayload {
    int32_t value;
    uint8_t sender;
};
struct SellUnitPayload {
    uint8_t player;
    int16_t slot;
    int16_t refund;
};
struct SwapPlayersPayload {
    uint8_t a, b;
};
struct SetPrestigePayload {
    uint8_t slot;
    int32_t percent;
};
struct PlayerQuitPayload {
    uint8_t slot;
};
struct TimeLimitPayload {
    uint16_t minutes;
};
struct ReceiptPayload {
    uint8_t slot;
    int32_t sequence;
};
// The engineer's player and slot and the bridge site (0..43) of the loaded map; its builder and executor live
// with the demolition (rules/Demolition.h).
struct DemolishBridgePayload {
    uint8_t player;
    uint16_t slot;
    uint8_t site;
};
// A unit of the purchase screen's upgrade given other equipment (transport 0: none).
struct UpgradeUnitPayload {
    uint8_t player;
    uint16_t slot;
    int16_t equipId, transportId;
};

// START's scenario name: its characters, up to `most` of them, fill the rest of the payload.
struct TextTail {
    char* text;
    size_t most;
};

constexpr void Fields(StartPayload& p, auto& io) { io(p.players, TextTail{p.name, sizeof p.name - 1}); }
constexpr void Fields(NoPayload&, auto&) {}
constexpr void Fields(MoveUnitPayload& p, auto& io) { io(p.player, p.slot, p.x, p.y); }
constexpr void Fields(AttackPayload& p, auto& io) {
    io(p.attackerPlayer, p.attackerSlot, p.defenderPlayer, p.defenderSlot, p.range, p.reactionFire, p.seed, p.show);
}
constexpr void Fields(SeedPayload& p, auto& io) { io(p.seed); }
constexpr void Fields(ChangeMountPayload& p, auto& io) { io(p.player, p.slot, p.position, p.equipId); }
constexpr void Fields(DisembarkPayload& p, auto& io) { io(p.player, p.slot, p.x, p.y); }
constexpr void Fields(UnitPayload& p, auto& io) { io(p.player, p.slot); }
constexpr void Fields(PurchasePayload& p, auto& io) { io(p.equipId, p.transportId, p.player, p.nation, p.auxiliary); }
constexpr void Fields(PlaceUnitPayload& p, auto& io) { io(p.x, p.y, p.player, p.slot, p.skipCheck); }
constexpr void Fields(ReplacementsPayload& p, auto& io) { io(p.player, p.strength, p.slot, p.prestige); }
constexpr void Fields(DestroyUnitPayload& p, auto& io) { io(p.player, p.slot, p.show); }
constexpr void Fields(AbortMovePayload& p, auto& io) { io(p.player, p.slot, p.undo); }
constexpr void Fields(SetPlayerPayload& p, auto& io) { io(p.slot, p.numPlayers, p.netId, p.name); }
constexpr void Fields(SetScenarioPayload& p, auto& io) { io(p.name); }
constexpr void Fields(ChatPayload& p, auto& io) { io(p.text, p.screen, p.sender); }
constexpr void Fields(IncCounterPayload& p, auto& io) { io(p.slot); }
constexpr void Fields(ResendPayload& p, auto& io) { io(p.value, p.sender); }
constexpr void Fields(SellUnitPayload& p, auto& io) { io(p.player, p.slot, p.refund); }
constexpr void Fields(SwapPlayersPayload& p, auto& io) { io(p.a, p.b); }
constexpr void Fields(SetPrestigePayload& p, auto& io) { io(p.slot, p.percent); }
constexpr void Fields(PlayerQuitPayload& p, auto& io) { io(p.slot); }
constexpr void Fields(TimeLimitPayload& p, auto& io) { io(p.minutes); }
constexpr void Fields(ReceiptPayload& p, auto& io) { io(p.slot, p.sequence); }
constexpr void Fields(DemolishBridgePayload& p, auto& io) { io(p.player, p.slot, p.site); }
constexpr void Fields(UpgradeUnitPayload& p, auto& io) { io(p.player, p.slot, p.equipId, p.transportId); }

namespace payload_io {

// The size a payload's fields take: the least (without START's name) and the most.
struct Measure {
    size_t least = 0, most = 0;
    template <class... F>
    constexpr void operator()(F&&... f) {
        (Add(f), ...);
    }
    template <std::integral T>
    constexpr void Add(const T&) {
        least += sizeof(T);
        most += sizeof(T);
    }
    template <size_t N>
    constexpr void Add(const char (&)[N]) {
        least += N;
        most += N;
    }
    constexpr void Add(const PlayerState (&)[4]) {
        least += 4 * kPlayerStateSize;
        most += 4 * kPlayerStateSize;
    }
    constexpr void Add(const MoveUndo&) {
        least += kMoveUndoSize;
        most += kMoveUndoSize;
    }
    constexpr void Add(const TextTail& t) { most += t.most; }
};

struct Writer {
    ByteWriter& w;
    template <class... F>
    void operator()(F&&... f) {
        (Add(f), ...);
    }
    template <std::integral T>
    void Add(T v) {
        if constexpr (sizeof(T) == 1)
            w.U8(static_cast<uint8_t>(v));
        else if constexpr (sizeof(T) == 2)
            w.U16(static_cast<uint16_t>(v));
        else
            w.U32(static_cast<uint32_t>(v));
    }
    template <size_t N>
    void Add(const char (&text)[N]) {
        size_t n = strnlen(text, N - 1);
        w.Bytes(text, n);
        w.Zeros(N - n);
    }
    void Add(const PlayerState (&states)[4]);
    void Add(const MoveUndo& undo);
    void Add(const TextTail& t) { w.Bytes(t.text, strnlen(t.text, t.most)); }
};

struct Reader {
    ByteReader& r;
    template <class... F>
    void operator()(F&&... f) {
        (Add(f), ...);
    }
    template <std::integral T>
    void Add(T& v) {
        if constexpr (sizeof(T) == 1)
            v = static_cast<T>(r.U8());
        else if constexpr (sizeof(T) == 2)
            v = static_cast<T>(r.U16());
        else
            v = static_cast<T>(r.U32());
    }
    // A peer's text always ends inside its field.
    template <size_t N>
    void Add(char (&text)[N]) {
        r.Bytes(text, N);
        text[N - 1] = 0;
    }
    void Add(PlayerState (&states)[4]);
    void Add(MoveUndo& undo);
    void Add(const TextTail& t) { r.Bytes(t.text, std::min(r.Remaining(), t.most)); }
};

}  // namespace payload_io

// The least and the most bytes a payload of the record takes (equal for all but START).
template <class P>
constexpr payload_io::Measure PayloadSize() {
    P p{};
    payload_io::Measure m;
    Fields(p, m);
    return m;
}

// Writes the payload's bytes (out holds at least PayloadSize<P>().most) and returns their count.
template <class P>
size_t WritePayload(const P& payload, uint8_t* out) {
    P p = payload;
    ByteWriter w;
    payload_io::Writer io{w};
    Fields(p, io);
    if (w.Size()) std::memcpy(out, w.Data().data(), w.Size());
    return w.Size();
}

// Reads a payload of `size` bytes; false, with the record zero, when the size is not one the record may take.
template <class P>
bool ReadPayload(const uint8_t* in, size_t size, P& p) {
    p = P{};
    constexpr payload_io::Measure kSize = PayloadSize<P>();
    if (size < kSize.least || size > kSize.most || (size && !in)) return false;
    ByteReader r(in, size);
    payload_io::Reader io{r};
    Fields(p, io);
    return r.Ok();
}

// ---------------------------------------------------------------------------------------------------------------
// The table of the message types: one row for each, indexed by type.

// Which machine may send a message of the type, besides the host's rule (MessageType::hostOnly).
enum class MessageSender : uint8_t {
    kActivePlayer,  // the active player's machine
    kActiveBuyer,   // the active player's machine, for his own army: the player byte at MessageType::playerAt
    kOwnSlot,       // a machine for its own slot: the slot byte at +0 of a payload of the type's size
    kAnyPlayer,     // any player of the game
};

struct MessageType {
    const char* name;         // in the logs
    uint16_t size;            // the payload's size; START's least, its name follows
    uint16_t maxSize;         // equal to size for all but START
    bool recorded;            // recorded in the replay while recording (the others go only to network peers)
    bool snapshot;            // in the replay a header of length 0 with a saved game after it (START, END_OF_TURN)
    bool hostOnly;            // only the host may send it, whether or not the table names his slot yet
    bool setUp;               // the game's set-up
    MessageSender sender;
    uint8_t playerAt;         // kActiveBuyer: where the player the message acts for stands
};

enum MessageRowFlags : uint8_t { kNetOnly = 0, kRecorded = 1, kSnapshot = 2, kHostOnly = 4, kSetUp = 8 };

template <class P>
constexpr MessageType MessageRow(const char* name, uint8_t flags, MessageSender sender, uint8_t playerAt = 0) {
    constexpr payload_io::Measure kSize = PayloadSize<P>();
    return MessageType{name,
                       static_cast<uint16_t>(kSize.least),
                       static_cast<uint16_t>(kSize.most),
                       (flags & kRecorded) != 0,
                       (flags & kSnapshot) != 0,
                       (flags & kHostOnly) != 0,
                       (flags & kSetUp) != 0,
                       sender,
                       playerAt};
}

constexpr MessageSender kActive = MessageSender::kActivePlayer, kBuyer = MessageSender::kActiveBuyer,
                        kOwn = MessageSender::kOwnSlot, kAny = MessageSender::kAnyPlayer;
constexpr uint8_t kSetUpByHost = kHostOnly | kSetUp;

// START is recorded by the new replay with its snapshot, never by its builder; END_OF_TURN's snapshot is taken
// by its builder outside a play-by-mail game.
inline constexpr MessageType kMessageTypes[kNumMessageTypes] = {
    MessageRow<StartPayload>("Replay START", kRecorded | kSnapshot | kSetUpByHost, kAny),
    MessageRow<MoveUnitPayload>("Replay MOVE_UNIT", kRecorded, kActive),
    MessageRow<NoPayload>("Replay END_OF_TURN", kRecorded | kSnapshot, kActive),
    MessageRow<AttackPayload>("Replay ATTACK_UNIT", kRecorded, kActive),
    MessageRow<SeedPayload>("Replay SET_SEED", kRecorded | kSetUpByHost, kAny),
    MessageRow<ChangeMountPayload>("Replay CHANGE_MOUNT", kRecorded, kActive),
    MessageRow<DisembarkPayload>("Replay DISEMBARK", kRecorded, kActive),
    MessageRow<UnitPayload>("Replay EMBARK", kRecorded, kActive),
    MessageRow<UnitPayload>("Replay SUPPLY", kRecorded, kActive),
    MessageRow<PurchasePayload>("Replay PURCHASE", kRecorded, kBuyer, 4),
    MessageRow<PlaceUnitPayload>("Replay PLACE_UNIT", kRecorded, kActive),
    MessageRow<UnitPayload>("Replay PICKUP_UNIT", kRecorded, kActive),
    MessageRow<ReplacementsPayload>("Replay REPLACEMENTS", kRecorded, kActive),
    MessageRow<DestroyUnitPayload>("Replay DESTROY_UNIT", kRecorded, kActive),
    MessageRow<UnitPayload>("Replay SET_ACTIVE_UNIT", kRecorded, kActive),
    MessageRow<AbortMovePayload>("Replay ABORT_MOVE", kRecorded, kActive),
    MessageRow<SetPlayerPayload>("Replay SET_PLAYER", kSetUpByHost, kAny),
    MessageRow<SetScenarioPayload>("Replay SET SCENARIO", kSetUpByHost, kAny),
    MessageRow<ChatPayload>("Replay CHAT", kNetOnly, kAny),
    MessageRow<IncCounterPayload>("Replay Inc Counter", kNetOnly, kAny),
    MessageRow<ResendPayload>("Replay Resend Message", kNetOnly, kAny),
    MessageRow<SellUnitPayload>("Replay Sell Unit", kRecorded, kBuyer, 0),
    MessageRow<SwapPlayersPayload>("Replay Swap Players", kSetUpByHost, kAny),
    MessageRow<SetPrestigePayload>("Replay Set Prestige Mod", kSetUpByHost, kAny),
    MessageRow<PlayerQuitPayload>("Replay Player Quit", kNetOnly, kOwn),
    MessageRow<TimeLimitPayload>("Replay Time Limit", kSetUpByHost, kAny),
    MessageRow<ReceiptPayload>("Replay Receipt", kNetOnly, kOwn),
    MessageRow<DemolishBridgePayload>("Replay DEMOLISH_BRIDGE", kRecorded, kActive),
    MessageRow<UpgradeUnitPayload>("Replay UPGRADE_UNIT", kRecorded, kBuyer, 0),
};

// The row of a type; null for a type outside the table.
constexpr const MessageType* FindMessageType(int32_t type) {
    return type >= 0 && type < kNumMessageTypes ? &kMessageTypes[type] : nullptr;
}

// Payload sizes, as the table has them.
constexpr size_t kStartPayloadFixedSize = kMessageTypes[kMsgStart].size;
constexpr size_t kStartNameMax = kMessageTypes[kMsgStart].maxSize - kStartPayloadFixedSize;
constexpr size_t kChatTextMax = sizeof ChatPayload::text - 1;
constexpr size_t kMaxPayloadSize = kMessageTypes[kMsgChat].size;
static_assert(kMessageTypes[kMsgAbortMove].size == 3 + kMoveUndoSize, "ABORT_MOVE is player, slot and the undo record");
static_assert(kStartNameMax == 19, "START's name is at most 19 characters");

// Recorded in the replay while recording (the others go only to network peers).
bool IsRecordedMessageType(int32_t type);
bool IsPayloadSize(size_t size, size_t expected);
// The type's name in the logs ("a message of no known type" outside the table).
const char* MessageName(int32_t type);

// ---------------------------------------------------------------------------------------------------------------
// The executors: the table's last column. An executor carries out one received or replayed message on the local
// state; the layers that hold them (records: the game's actions; net: the network's own messages) connect them at
// start-up. A type without one runs nothing.

struct PlayedMessage {
    int32_t type;
    size_t size;
    const uint8_t* payload;
    bool display;        // animate, and centre the map view on the unit concerned
    bool network;        // from a network peer (else a replay record)
    int32_t senderSlot;  // the sending machine's player slot; -1 when not known (a replay, a machine in no slot)
};
using MessageExecutor = bool (*)(const PlayedMessage& message);
struct MessageExecutorRow {
    int16_t type;
    MessageExecutor run;
};
void ConnectMessageExecutors(const MessageExecutorRow* rows, size_t count);
template <size_t N>
void ConnectMessageExecutors(const MessageExecutorRow (&rows)[N]) {
    ConnectMessageExecutors(rows, N);
}
// The executor of the message's type; false when the type has none.
bool RunMessageExecutor(const PlayedMessage& message);

// START, SET_SEED, SET_PLAYER, SET_SCENARIO, SWAP_PLAYERS, SET_PRESTIGE and TIME_LIMIT: the game's set-up.
bool IsSetUpMessage(int32_t type);
// Whether the machine of a network player slot (-1: a machine in no slot) may send a message of the type, by its
// row: the host for the set-up, the active player's machine for actions, a player's own slot for its quitting and
// its receipts, any player of the game for the rest.
bool MaySendGameMessage(int32_t type, int32_t senderSlot, bool fromHost, const uint8_t* payload, size_t size);
// A network peer's message: refused, logged and not run (ran false) when its type is outside the table or its
// sender may not send it; otherwise the result of its executor.
bool PlayPeerMessage(const PlayedMessage& message, bool fromHost, bool& ran);
// A replay record: false for a type outside the table, true (skipped) for a type only the network carries,
// otherwise the result of its executor.
bool PlayReplayRecord(const PlayedMessage& message);
// An executor that takes the payload's size, the payload and display, as the play executors do.
template <bool (*Play)(size_t, const uint8_t*, bool)>
bool PlayPayload(const PlayedMessage& m) {
    return Play(m.size, m.payload, m.display);
}

// What the executors share, each logged in the network log: the message's name; a payload of the type's size
// (false and logged otherwise); a refusal and its reason (always false); a text field with its terminating zero
// inside its width.
void LogPlayedMessage(int32_t type);
bool IsSizedPayload(int32_t type, size_t size, const uint8_t* payload, size_t expected);
bool RefusePayload(int32_t type, const char* why);
bool IsTerminatedField(const uint8_t* field, size_t width);

// A payload of the type read into its record after IsSizedPayload's check; the record must be the type's.
template <int16_t Type, class P>
bool TakePayload(size_t size, const uint8_t* payload, P& p) {
    static_assert(PayloadSize<P>().most == kMessageTypes[Type].maxSize, "the record of another type's payload");
    return IsSizedPayload(Type, size, payload, kMessageTypes[Type].size) && ReadPayload(payload, size, p);
}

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
