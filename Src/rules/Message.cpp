// The game message set: the table's executors, the payloads' byte helpers and the send builders.
#include "rules/Message.h"

#include "platform/ByteIO.h"
#include "engine/Log.h"
#include "engine/GameKind.h"
#include "rules/Outbox.h"
#include "rules/Phase.h"
#include "rules/Unit.h"

#include <cstring>

// Turns game actions into messages for the replay and the network peers, and carries out the
// messages that come back. On the way out a builder fills a payload record and Deliver writes its
// bytes once, then records and sends them as the type's row in kMessageTypes says. On the way in
// PlayPeerMessage checks the sender before it runs the executor, while PlayReplayRecord runs
// recorded types without that check. Executors have to be connected first; until then their types
// return false.
bool IsRecordedMessageType(int32_t type) {
    const MessageType* row = FindMessageType(type);
    return row && row->recorded;
}

bool IsPayloadSize(size_t size, size_t expected) { return size == expected; }

const char* MessageName(int32_t type) {
    const MessageType* row = FindMessageType(type);
    return row ? row->name : "a message of no known type";
}

void LogPlayedMessage(int32_t type) { NetLogf("%s \n", MessageName(type)); }

// The name is logged before the check, so a refused message leaves both lines in the log. A null
// payload is refused even when the expected size is 0.
bool IsSizedPayload(int32_t type, size_t size, const uint8_t* payload, size_t expected) {
    LogPlayedMessage(type);
    if (payload && IsPayloadSize(size, expected)) return true;
    NetLogf("%s : payload of %zu bytes refused \n", MessageName(type), size);
    return false;
}

// The constant false lets an executor log its reason and return in one statement.
bool RefusePayload(int32_t type, const char* why) {
    NetLogf("%s : %s \n", MessageName(type), why);
    return false;
}

// The search stops at width, so a field without a terminator is not read past its end.
bool IsTerminatedField(const uint8_t* field, size_t width) { return memchr(field, 0, width) != nullptr; }

namespace {
// Indexed by message type; null marks a type that nothing has been connected for.
MessageExecutor gExecutors[kNumMessageTypes] = {};
}  // namespace

// Rows of unknown type are skipped, which also keeps the index inside gExecutors. A second row for
// the same type replaces the first.
void ConnectMessageExecutors(const MessageExecutorRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (FindMessageType(rows[i].type)) gExecutors[rows[i].type] = rows[i].run;
}

bool RunMessageExecutor(const PlayedMessage& message) {
    // The type has to be checked first, because it is the index into gExecutors.
    if (!FindMessageType(message.type) || !gExecutors[message.type]) return false;
    return gExecutors[message.type](message);
}

bool IsSetUpMessage(int32_t type) {
    const MessageType* row = FindMessageType(type);
    return row && row->setUp;
}

bool MaySendGameMessage(int32_t type, int32_t senderSlot, bool fromHost, const uint8_t* payload, size_t size) {
    const MessageType* row = FindMessageType(type);
    if (!row) return false;
    // The set-up of the game is the host's alone, whether or not the table names his slot yet.
    if (row->hostOnly) return fromHost;
    // From here on a machine in no slot (-1) is refused, even for the types any player may send,
    // and being the host gives no extra right.
    if (senderSlot < 0 || senderSlot >= kNumPlayers) return false;
    switch (row->sender) {
    case MessageSender::kActivePlayer:
        return senderSlot == gActivePlayer;
    case MessageSender::kActiveBuyer: {
        // A player buys, upgrades and sells for his own army, in his own turn.
        int32_t buyer = payload && size > row->playerAt ? payload[row->playerAt] : -1;
        // A payload too short to hold the player byte gives buyer -1, which cannot equal a slot
        // that passed the range check. PURCHASE has its byte at +4, so it needs at least 5 bytes.
        return senderSlot == gActivePlayer && buyer == senderSlot;
    }
    case MessageSender::kOwnSlot:
        // A machine quits, and acknowledges, only for its own slot.
        return payload && size == row->size && payload[0] == senderSlot;
    case MessageSender::kAnyPlayer:
        return true;
    }
    // Reached only if a row holds a value outside the enumeration.
    return false;
}

bool PlayPeerMessage(const PlayedMessage& message, bool fromHost, bool& ran) {
    ran = false;
    if (!FindMessageType(message.type)) return false;
    if (!MaySendGameMessage(message.type, message.senderSlot, fromHost, message.payload, message.size)) {
        NetLogf("%s : refused from slot %d \n", MessageName(message.type), message.senderSlot);
        return false;
    }
    // Set before the executor runs, so the caller can tell a refusal (ran false) from an executor
    // that failed or is not connected (ran true, result false).
    ran = true;
    return RunMessageExecutor(message);
}

// The sender is not checked: a replay record has sender slot -1, which MaySendGameMessage would
// refuse for the players' actions.
bool PlayReplayRecord(const PlayedMessage& message) {
    const MessageType* row = FindMessageType(message.type);
    if (!row) return false;
    if (!row->recorded) return true;
    return RunMessageExecutor(message);
}

namespace payload_io {

// Each state passes through an image of kPlayerStateSize bytes, the same constant Measure counts,
// so the wire layout does not depend on the struct's padding.
void Writer::Add(const PlayerState (&states)[4]) {
    for (const PlayerState& s : states) {
        uint8_t bytes[kPlayerStateSize];
        WritePlayerState(s, bytes);
        w.Bytes(bytes, sizeof bytes);
    }
}
void Writer::Add(const MoveUndo& undo) {
    uint8_t bytes[kMoveUndoSize];
    WriteMoveUndo(undo, bytes);
    w.Bytes(bytes, sizeof bytes);
}
// ReadPayload has already compared the size with the record's least, which includes all four
// states, so the buffer is filled before it is decoded.
void Reader::Add(PlayerState (&states)[4]) {
    for (PlayerState& s : states) {
        uint8_t bytes[kPlayerStateSize];
        r.Bytes(bytes, sizeof bytes);
        ReadPlayerState(bytes, s);
    }
}
void Reader::Add(MoveUndo& undo) {
    uint8_t bytes[kMoveUndoSize];
    r.Bytes(bytes, sizeof bytes);
    ReadMoveUndo(bytes, undo);
}

}  // namespace payload_io

namespace {

// Steps 2 and 3 of every builder: record while recording when the table says so, send in a network game.
template <int16_t Type, class P>
void Deliver(const P& payload, uint32_t destination = 0) {
    // Only sizes are compared: CHANGE_MOUNT and REPLACEMENTS both take 6 bytes, so for such a pair
    // the builder itself must name the right type.
    static_assert(PayloadSize<P>().most == kMessageTypes[Type].maxSize, "the record of another type's payload");
    // The extra byte keeps the array from having length 0 for END_OF_TURN, whose payload is empty.
    uint8_t bytes[PayloadSize<P>().most + 1];
    const int32_t size = static_cast<int32_t>(WritePayload(payload, bytes));
    const MessageType& row = kMessageTypes[Type];
    // Snapshot types are left out because their replay entry is a header with a saved game,
    // written elsewhere. Recording does not depend on the network, so a local game is recorded
    // too.
    if (row.recorded && !row.snapshot) RecordMessage(Type, size, bytes);
    if (gNetworkGame) {
        NetLogf("Send %s \n", row.name);
        SendToPeers(destination, Type, size, bytes);
    }
}

template <int16_t Type>
void SendUnitMessage(const UnitSlot* unit) {
    if (unit) Deliver<Type>(UnitPayload{unit->player, static_cast<uint16_t>(unit->slot)});
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Builders

void SendStartMsg(const char* scenarioFile) {
    StartPayload p{};
    std::memcpy(p.players, gPlayerState, sizeof p.players);
    // At most 19 characters are copied into the zeroed 20-byte field, so the terminator stays. On
    // the wire only the characters follow the player states: a name of 8 adds 8 bytes. A null name
    // adds none.
    if (scenarioFile) std::memcpy(p.name, scenarioFile, strnlen(scenarioFile, kStartNameMax));
    // The replay's START is written by NewReplay with a snapshot; the builder only goes to the peers.
    Deliver<kMsgStart>(p);
}

void SendMoveUnit(int32_t player, int32_t slot, int32_t x, int32_t y) {
    Deliver<kMsgMoveUnit>(MoveUnitPayload{static_cast<int16_t>(player), static_cast<int16_t>(slot),
                                          static_cast<int16_t>(x), static_cast<int16_t>(y)});
}

void SendEndTurn() {
    // Deliver does not record this type, so its replay entry has to be made here, before the peers
    // are told.
    if (!gEmailGame) RecordTurnSnapshot();
    Deliver<kMsgEndOfTurn>(NoPayload{});
}

// Units travel as player and slot, since a pointer means nothing on another machine.
void SendAttack(const UnitSlot* attacker, const UnitSlot* defender, int32_t range, int32_t reactionFire,
                int32_t seed, int32_t show) {
    if (!attacker || !defender) return;
    Deliver<kMsgAttackUnit>(AttackPayload{attacker->player, static_cast<uint16_t>(attacker->slot), defender->player,
                                          static_cast<uint16_t>(defender->slot), static_cast<uint16_t>(range),
                                          static_cast<uint8_t>(reactionFire), seed, static_cast<uint8_t>(show)});
}

void SendSaveSeed(int32_t seed) { Deliver<kMsgSetSeed>(SeedPayload{seed}); }

void SendChangeMount(const UnitSlot* unit, int32_t position, int32_t equipId) {
    if (!unit) return;
    Deliver<kMsgChangeMount>(ChangeMountPayload{unit->player, static_cast<uint16_t>(unit->slot),
                                                static_cast<uint8_t>(position), static_cast<uint16_t>(equipId)});
}

void SendDisembark(const UnitSlot* unit, int32_t x, int32_t y) {
    if (!unit) return;
    Deliver<kMsgDisembark>(DisembarkPayload{unit->player, static_cast<uint16_t>(unit->slot), static_cast<int16_t>(x),
                                            static_cast<int16_t>(y)});
}

void SendEmbark(const UnitSlot* unit) { SendUnitMessage<kMsgEmbark>(unit); }
void SendSupply(const UnitSlot* unit) { SendUnitMessage<kMsgSupply>(unit); }
void SendPickUpUnit(const UnitSlot* unit) { SendUnitMessage<kMsgPickUpUnit>(unit); }

// The parameters end with auxiliary, nation, but the record has nation before auxiliary; the two
// are swapped here on purpose. Any nonzero auxiliary is sent as 1.
void SendPurchase(int32_t equipId, int32_t transportId, int32_t player, int32_t auxiliary, int32_t nation) {
    Deliver<kMsgPurchase>(PurchasePayload{static_cast<int16_t>(equipId), static_cast<int16_t>(transportId),
                                          static_cast<uint8_t>(player), static_cast<uint8_t>(nation),
                                          static_cast<uint8_t>(auxiliary ? 1 : 0)});
}

void SendPlaceUnit(int32_t x, int32_t y, const UnitSlot* unit, int32_t skipCheck) {
    if (!unit) return;
    Deliver<kMsgPlaceUnit>(PlaceUnitPayload{static_cast<int16_t>(x), static_cast<int16_t>(y), unit->player,
                                            static_cast<uint16_t>(unit->slot), static_cast<uint8_t>(skipCheck)});
}

// Strength is narrowed to one byte and prestige to two, so larger values would lose their high
// bits.
void SendReplacements(const UnitSlot* unit, int32_t strengthAdded, int32_t prestigePaid) {
    if (!unit) return;
    Deliver<kMsgReplacements>(ReplacementsPayload{unit->player, static_cast<uint8_t>(strengthAdded),
                                                  static_cast<uint16_t>(unit->slot),
                                                  static_cast<uint16_t>(prestigePaid)});
}

void SendDestroyUnit(const UnitSlot* unit, int32_t show) {
    if (!unit) return;
    Deliver<kMsgDestroyUnit>(
        DestroyUnitPayload{unit->player, static_cast<uint16_t>(unit->slot), static_cast<uint8_t>(show)});
}

void SendSetUnitActive(int32_t player, int32_t slot) {
    Deliver<kMsgSetActiveUnit>(UnitPayload{static_cast<uint8_t>(player), static_cast<uint16_t>(slot)});
}

// The undo record is copied from gMoveUndo during the call, so it must still describe the move
// being aborted.
void MessageAbortMove(int32_t player, int32_t slot) {
    Deliver<kMsgAbortMove>(AbortMovePayload{static_cast<uint8_t>(player), static_cast<uint16_t>(slot), gMoveUndo});
}

void MessageSetPlayer(int32_t slot, uint32_t netId, const char* name) {
    SetPlayerPayload p{};
    p.slot = static_cast<uint8_t>(slot);
    p.numPlayers = gMaxPlayers;
    p.netId = netId;
    // Copies at most 29 characters; the zeroed last byte remains as the terminator.
    if (name) std::memcpy(p.name, name, strnlen(name, sizeof p.name - 1));
    Deliver<kMsgSetPlayer>(p);
}

void SendSetScenario(const char* scenarioFile) {
    SetScenarioPayload p{};
    if (scenarioFile) std::memcpy(p.name, scenarioFile, strnlen(scenarioFile, sizeof p.name - 1));
    Deliver<kMsgSetScenario>(p);
}

void SendChat(const char* text, int32_t senderSlot, int32_t screenMode, uint32_t destination) {
    ChatPayload p{};
    if (text) std::memcpy(p.text, text, strnlen(text, kChatTextMax));
    p.screen = static_cast<uint8_t>(screenMode);
    p.sender = static_cast<uint8_t>(senderSlot);
    Deliver<kMsgChat>(p, destination);
}

void SendIncCounter(int32_t slot, uint32_t destination) {
    if (slot < 0 || slot > 4) return;
    Deliver<kMsgIncCounter>(IncCounterPayload{static_cast<uint8_t>(slot)}, destination);
}

void SendResend(int32_t value, uint32_t destination) {
    if (value > 27) return;
    Deliver<kMsgResendMessage>(ResendPayload{value, static_cast<uint8_t>(gLocalPlayer)}, destination);
}

void SendUpgradeUnit(const UnitSlot* unit, int32_t equipId, int32_t transportId) {
    if (!unit) return;
    Deliver<kMsgUpgradeUnit>(UpgradeUnitPayload{unit->player, static_cast<uint16_t>(unit->slot),
                                                static_cast<int16_t>(equipId), static_cast<int16_t>(transportId)});
}

// The player byte comes first because the type's row looks for the buyer at +0; peers refuse the
// sale unless it equals the sender's slot.
void SendSellUnit(int32_t player, int32_t slot, int32_t refund) {
    Deliver<kMsgSellUnit>(
        SellUnitPayload{static_cast<uint8_t>(player), static_cast<int16_t>(slot), static_cast<int16_t>(refund)});
}

void SendSwapPlayer(int32_t a, int32_t b) {
    Deliver<kMsgSwapPlayers>(SwapPlayersPayload{static_cast<uint8_t>(a), static_cast<uint8_t>(b)});
}

void SendSetPrestige(int32_t slot, int32_t percent) {
    // The type is not recorded, so outside a network game there is nothing to deliver.
    if (!gNetworkGame) return;
    Deliver<kMsgSetPrestige>(SetPrestigePayload{static_cast<uint8_t>(slot), percent});
}

void SendPlayerQuit(int32_t slot) { Deliver<kMsgPlayerQuit>(PlayerQuitPayload{static_cast<uint8_t>(slot)}); }

// The order matters: Deliver sends only while gNetworkGame is set, and the message needs the open
// session. Clearing the flag last also makes a second call do nothing.
void LeaveNetworkGame() {
    if (!gNetworkGame) return;
    SendPlayerQuit(gLocalPlayer);
    CloseNetworkGame();
    gNetworkGame = 0;
}

void SendTimeLimitQuit(int32_t minutes) {
    Deliver<kMsgTimeLimit>(TimeLimitPayload{static_cast<uint16_t>(minutes)});
}

// Peers accept a receipt only from the machine whose slot stands in its first byte, and only at
// exactly 5 bytes.
void SendReceipt(int32_t slot, int32_t sequence, uint32_t destination) {
    Deliver<kMsgReceipt>(ReceiptPayload{static_cast<uint8_t>(slot), sequence}, destination);
}
