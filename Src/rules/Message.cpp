// The game message set: payload layouts and send builders.
#include "rules/Message.h"

#include "engine/ByteIO.h"
#include "engine/Log.h"
#include "engine/Session.h"
#include "rules/Outbox.h"
#include "rules/Phase.h"
#include "rules/Unit.h"

#include <cstring>

const int16_t kMessagePayloadSize[kNumMessageTypes] = {
    -1,
    static_cast<int16_t>(kMoveUnitPayloadSize),
    0,
    static_cast<int16_t>(kAttackPayloadSize),
    static_cast<int16_t>(kSeedPayloadSize),
    static_cast<int16_t>(kChangeMountPayloadSize),
    static_cast<int16_t>(kDisembarkPayloadSize),
    static_cast<int16_t>(kUnitPayloadSize),
    static_cast<int16_t>(kUnitPayloadSize),
    static_cast<int16_t>(kPurchasePayloadSize),
    static_cast<int16_t>(kPlaceUnitPayloadSize),
    static_cast<int16_t>(kUnitPayloadSize),
    static_cast<int16_t>(kReplacementsPayloadSize),
    static_cast<int16_t>(kDestroyUnitPayloadSize),
    static_cast<int16_t>(kUnitPayloadSize),
    static_cast<int16_t>(kAbortMovePayloadSize),
    static_cast<int16_t>(kSetPlayerPayloadSize),
    static_cast<int16_t>(kSetScenarioPayloadSize),
    static_cast<int16_t>(kChatPayloadSize),
    static_cast<int16_t>(kIncCounterPayloadSize),
    static_cast<int16_t>(kResendPayloadSize),
    static_cast<int16_t>(kSellUnitPayloadSize),
    static_cast<int16_t>(kSwapPlayersPayloadSize),
    static_cast<int16_t>(kSetPrestigePayloadSize),
    static_cast<int16_t>(kPlayerQuitPayloadSize),
    static_cast<int16_t>(kTimeLimitPayloadSize),
    static_cast<int16_t>(kReceiptPayloadSize),
    static_cast<int16_t>(kDemolishBridgeSize),
    static_cast<int16_t>(kUpgradeUnitPayloadSize),
};

const char kMessageEventNames[kNumMessageTypes][30] = {
    "Replay START",          "Replay MOVE_UNIT",      "Replay END_OF_TURN",      "Replay ATTACK_UNIT",
    "Replay SET_SEED",       "Replay CHANGE_MOUNT",   "Replay DISEMBARK",        "Replay EMBARK",
    "Replay SUPPLY",         "Replay PURCHASE",       "Replay PLACE_UNIT",       "Replay PICKUP_UNIT",
    "Replay REPLACEMENTS",   "Replay DESTROY_UNIT",   "Replay SET_ACTIVE_UNIT",  "Replay ABORT_MOVE",
    "Replay SET_PLAYER",     "Replay SET SCENARIO",   "Replay CHAT",             "Replay Inc Counter",
    "Replay Resend Message", "Replay Sell Unit",      "Replay Swap Players",     "Replay Set Prestige Mod",
    "Replay Player Quit",    "Replay Time Limit",     "Replay Receipt",          "Replay DEMOLISH_BRIDGE",
    "Replay UPGRADE_UNIT",
};

bool IsRecordedMessageType(int32_t type) {
    return (type >= 0 && type <= 15) || type == kMsgSellUnit || type == kMsgDemolishBridge || type == kMsgUpgradeUnit;
}

bool IsPayloadSize(size_t size, size_t expected) { return size == expected; }

void LogPlayedMessage(int32_t type) { NetLogf("%s \n", kMessageEventNames[type]); }

bool IsSizedPayload(int32_t type, size_t size, const uint8_t* payload, size_t expected) {
    LogPlayedMessage(type);
    if (payload && IsPayloadSize(size, expected)) return true;
    NetLogf("%s : payload of %zu bytes refused \n", kMessageEventNames[type], size);
    return false;
}

bool RefusePayload(int32_t type, const char* why) {
    NetLogf("%s : %s \n", kMessageEventNames[type], why);
    return false;
}

bool IsTerminatedField(const uint8_t* field, size_t width) { return memchr(field, 0, width) != nullptr; }

namespace {

void PutU8(uint8_t* p, uint8_t v) { p[0] = v; }
void PutI16(uint8_t* p, int32_t v) { PutU16LE(p, static_cast<uint16_t>(v)); }
void PutI32(uint8_t* p, int32_t v) { PutU32LE(p, static_cast<uint32_t>(v)); }

// A zero-terminated text cut to fit a field of the width, the rest of the field zero.
void PutText(uint8_t* p, const char* text, size_t width) {
    std::memset(p, 0, width);
    if (!text) return;
    size_t n = strnlen(text, width - 1);
    std::memcpy(p, text, n);
}
void GetText(const uint8_t* p, char* out, size_t width) {
    std::memcpy(out, p, width);
    out[width - 1] = 0;
}

// Steps 2 and 3 of every builder: record while recording, send in a network game.
void Deliver(int32_t type, const uint8_t* payload, size_t size, bool recorded, uint32_t destination) {
    if (recorded) RecordMessage(type, static_cast<int32_t>(size), payload);
    if (gNetworkGame) {
        NetLogf("Send %s \n", kMessageEventNames[type]);
        SendToPeers(destination, type, static_cast<int32_t>(size), payload);
    }
}

void SendUnitMessage(int32_t type, const UnitSlot* unit) {
    if (!unit) return;
    uint8_t bytes[kUnitPayloadSize];
    WriteUnitPayload(UnitPayload{unit->player, static_cast<uint16_t>(unit->slot)}, bytes);
    Deliver(type, bytes, sizeof bytes, true, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Payloads

size_t WriteStartPayload(const StartPayload& p, uint8_t* out) {
    for (int i = 0; i < 4; ++i) WritePlayerState(p.players[i], out + i * kPlayerStateSize);
    size_t n = strnlen(p.name, kStartNameMax);
    std::memcpy(out + kStartPayloadFixedSize, p.name, n);
    return kStartPayloadFixedSize + n;
}
bool ReadStartPayload(const uint8_t* in, size_t length, StartPayload& p) {
    std::memset(&p, 0, sizeof p);
    if (length < kStartPayloadFixedSize || length > kStartPayloadFixedSize + kStartNameMax) return false;
    for (int i = 0; i < 4; ++i) ReadPlayerState(in + i * kPlayerStateSize, p.players[i]);
    std::memcpy(p.name, in + kStartPayloadFixedSize, length - kStartPayloadFixedSize);
    return true;
}

void WriteMoveUnitPayload(const MoveUnitPayload& p, uint8_t* out) {
    PutI16(out + 0, p.player);
    PutI16(out + 2, p.slot);
    PutI16(out + 4, p.x);
    PutI16(out + 6, p.y);
}
void ReadMoveUnitPayload(const uint8_t* in, MoveUnitPayload& p) {
    p = {GetI16LE(in + 0), GetI16LE(in + 2), GetI16LE(in + 4), GetI16LE(in + 6)};
}

void WriteAttackPayload(const AttackPayload& p, uint8_t* out) {
    PutU8(out + 0, p.attackerPlayer);
    PutU16LE(out + 1, p.attackerSlot);
    PutU8(out + 3, p.defenderPlayer);
    PutU16LE(out + 4, p.defenderSlot);
    PutU16LE(out + 6, p.range);
    PutU8(out + 8, p.reactionFire);
    PutI32(out + 9, p.seed);
    PutU8(out + 13, p.show);
}
void ReadAttackPayload(const uint8_t* in, AttackPayload& p) {
    p.attackerPlayer = in[0];
    p.attackerSlot = GetU16LE(in + 1);
    p.defenderPlayer = in[3];
    p.defenderSlot = GetU16LE(in + 4);
    p.range = GetU16LE(in + 6);
    p.reactionFire = in[8];
    p.seed = GetI32LE(in + 9);
    p.show = in[13];
}

void WriteSeedPayload(const SeedPayload& p, uint8_t* out) { PutI32(out, p.seed); }
void ReadSeedPayload(const uint8_t* in, SeedPayload& p) { p.seed = GetI32LE(in); }

void WriteChangeMountPayload(const ChangeMountPayload& p, uint8_t* out) {
    PutU8(out + 0, p.player);
    PutU16LE(out + 1, p.slot);
    PutU8(out + 3, p.position);
    PutU16LE(out + 4, p.equipId);
}
void ReadChangeMountPayload(const uint8_t* in, ChangeMountPayload& p) {
    p = {in[0], GetU16LE(in + 1), in[3], GetU16LE(in + 4)};
}

void WriteDisembarkPayload(const DisembarkPayload& p, uint8_t* out) {
    PutU8(out + 0, p.player);
    PutU16LE(out + 1, p.slot);
    PutI16(out + 3, p.x);
    PutI16(out + 5, p.y);
}
void ReadDisembarkPayload(const uint8_t* in, DisembarkPayload& p) {
    p = {in[0], GetU16LE(in + 1), GetI16LE(in + 3), GetI16LE(in + 5)};
}

void WriteUnitPayload(const UnitPayload& p, uint8_t* out) {
    PutU8(out + 0, p.player);
    PutU16LE(out + 1, p.slot);
}
void ReadUnitPayload(const uint8_t* in, UnitPayload& p) { p = {in[0], GetU16LE(in + 1)}; }

void WritePurchasePayload(const PurchasePayload& p, uint8_t* out) {
    PutI16(out + 0, p.equipId);
    PutI16(out + 2, p.transportId);
    PutU8(out + 4, p.player);
    PutU8(out + 5, p.nation);
    PutU8(out + 6, p.auxiliary);
}
void ReadPurchasePayload(const uint8_t* in, PurchasePayload& p) {
    p = {GetI16LE(in + 0), GetI16LE(in + 2), in[4], in[5], in[6]};
}

void WriteUpgradeUnitPayload(const UpgradeUnitPayload& p, uint8_t* out) {
    PutU8(out + 0, p.player);
    PutU16LE(out + 1, p.slot);
    PutI16(out + 3, p.equipId);
    PutI16(out + 5, p.transportId);
}
void ReadUpgradeUnitPayload(const uint8_t* in, UpgradeUnitPayload& p) {
    p = {in[0], GetU16LE(in + 1), GetI16LE(in + 3), GetI16LE(in + 5)};
}

void WritePlaceUnitPayload(const PlaceUnitPayload& p, uint8_t* out) {
    PutI16(out + 0, p.x);
    PutI16(out + 2, p.y);
    PutU8(out + 4, p.player);
    PutU16LE(out + 5, p.slot);
    PutU8(out + 7, p.skipCheck);
}
void ReadPlaceUnitPayload(const uint8_t* in, PlaceUnitPayload& p) {
    p = {GetI16LE(in + 0), GetI16LE(in + 2), in[4], GetU16LE(in + 5), in[7]};
}

void WriteReplacementsPayload(const ReplacementsPayload& p, uint8_t* out) {
    PutU8(out + 0, p.player);
    PutU8(out + 1, p.strength);
    PutU16LE(out + 2, p.slot);
    PutU16LE(out + 4, p.prestige);
}
void ReadReplacementsPayload(const uint8_t* in, ReplacementsPayload& p) {
    p = {in[0], in[1], GetU16LE(in + 2), GetU16LE(in + 4)};
}

void WriteDestroyUnitPayload(const DestroyUnitPayload& p, uint8_t* out) {
    PutU8(out + 0, p.player);
    PutU16LE(out + 1, p.slot);
    PutU8(out + 3, p.show);
}
void ReadDestroyUnitPayload(const uint8_t* in, DestroyUnitPayload& p) { p = {in[0], GetU16LE(in + 1), in[3]}; }

void WriteAbortMovePayload(const AbortMovePayload& p, uint8_t* out) {
    PutU8(out + 0, p.player);
    PutU16LE(out + 1, p.slot);
    WriteMoveUndo(p.undo, out + 3);
}
void ReadAbortMovePayload(const uint8_t* in, AbortMovePayload& p) {
    p.player = in[0];
    p.slot = GetU16LE(in + 1);
    ReadMoveUndo(in + 3, p.undo);
}

void WriteSetPlayerPayload(const SetPlayerPayload& p, uint8_t* out) {
    PutU8(out + 0, p.slot);
    PutU8(out + 1, p.numPlayers);
    PutU32LE(out + 2, p.netId);
    PutText(out + 6, p.name, sizeof p.name);
}
void ReadSetPlayerPayload(const uint8_t* in, SetPlayerPayload& p) {
    p.slot = in[0];
    p.numPlayers = in[1];
    p.netId = GetU32LE(in + 2);
    GetText(in + 6, p.name, sizeof p.name);
}

void WriteSetScenarioPayload(const SetScenarioPayload& p, uint8_t* out) { PutText(out, p.name, sizeof p.name); }
void ReadSetScenarioPayload(const uint8_t* in, SetScenarioPayload& p) { GetText(in, p.name, sizeof p.name); }

void WriteChatPayload(const ChatPayload& p, uint8_t* out) {
    PutText(out, p.text, sizeof p.text);
    PutU8(out + 100, p.screen);
    PutU8(out + 101, p.sender);
}
void ReadChatPayload(const uint8_t* in, ChatPayload& p) {
    GetText(in, p.text, sizeof p.text);
    p.screen = in[100];
    p.sender = in[101];
}

void WriteIncCounterPayload(const IncCounterPayload& p, uint8_t* out) { PutU8(out, p.slot); }
void ReadIncCounterPayload(const uint8_t* in, IncCounterPayload& p) { p.slot = in[0]; }

void WriteResendPayload(const ResendPayload& p, uint8_t* out) {
    PutI32(out + 0, p.value);
    PutU8(out + 4, p.sender);
}
void ReadResendPayload(const uint8_t* in, ResendPayload& p) { p = {GetI32LE(in), in[4]}; }

void WriteSellUnitPayload(const SellUnitPayload& p, uint8_t* out) {
    PutU8(out + 0, p.player);
    PutI16(out + 1, p.slot);
    PutI16(out + 3, p.refund);
}
void ReadSellUnitPayload(const uint8_t* in, SellUnitPayload& p) { p = {in[0], GetI16LE(in + 1), GetI16LE(in + 3)}; }

void WriteSwapPlayersPayload(const SwapPlayersPayload& p, uint8_t* out) {
    PutU8(out + 0, p.a);
    PutU8(out + 1, p.b);
}
void ReadSwapPlayersPayload(const uint8_t* in, SwapPlayersPayload& p) { p = {in[0], in[1]}; }

void WriteSetPrestigePayload(const SetPrestigePayload& p, uint8_t* out) {
    PutU8(out + 0, p.slot);
    PutI32(out + 1, p.percent);
}
void ReadSetPrestigePayload(const uint8_t* in, SetPrestigePayload& p) { p = {in[0], GetI32LE(in + 1)}; }

void WritePlayerQuitPayload(const PlayerQuitPayload& p, uint8_t* out) { PutU8(out, p.slot); }
void ReadPlayerQuitPayload(const uint8_t* in, PlayerQuitPayload& p) { p.slot = in[0]; }

void WriteTimeLimitPayload(const TimeLimitPayload& p, uint8_t* out) { PutU16LE(out, p.minutes); }
void ReadTimeLimitPayload(const uint8_t* in, TimeLimitPayload& p) { p.minutes = GetU16LE(in); }

void WriteReceiptPayload(const ReceiptPayload& p, uint8_t* out) {
    PutU8(out + 0, p.slot);
    PutI32(out + 1, p.sequence);
}
void ReadReceiptPayload(const uint8_t* in, ReceiptPayload& p) { p = {in[0], GetI32LE(in + 1)}; }

// ---------------------------------------------------------------------------------------------------------------
// Builders

void SendStartMsg(const char* scenarioFile) {
    StartPayload p{};
    std::memcpy(p.players, gPlayerState, sizeof p.players);
    if (scenarioFile) std::memcpy(p.name, scenarioFile, strnlen(scenarioFile, kStartNameMax));
    uint8_t bytes[kStartPayloadFixedSize + kStartNameMax];
    size_t size = WriteStartPayload(p, bytes);
    // The replay's START is written by NewReplay with a snapshot; the builder only goes to the peers.
    Deliver(kMsgStart, bytes, size, false, 0);
}

void SendMoveUnit(int32_t player, int32_t slot, int32_t x, int32_t y) {
    uint8_t bytes[kMoveUnitPayloadSize];
    WriteMoveUnitPayload(MoveUnitPayload{static_cast<int16_t>(player), static_cast<int16_t>(slot),
                                         static_cast<int16_t>(x), static_cast<int16_t>(y)},
                         bytes);
    Deliver(kMsgMoveUnit, bytes, sizeof bytes, true, 0);
}

void SendEndTurn() {
    if (!gEmailGame) RecordTurnSnapshot();
    if (gNetworkGame) {
        NetLogf("Send %s \n", kMessageEventNames[kMsgEndOfTurn]);
        SendToPeers(0, kMsgEndOfTurn, 0, nullptr);
    }
}

void SendAttack(const UnitSlot* attacker, const UnitSlot* defender, int32_t range, int32_t reactionFire,
                int32_t seed, int32_t show) {
    if (!attacker || !defender) return;
    AttackPayload p{};
    p.attackerPlayer = attacker->player;
    p.attackerSlot = static_cast<uint16_t>(attacker->slot);
    p.defenderPlayer = defender->player;
    p.defenderSlot = static_cast<uint16_t>(defender->slot);
    p.range = static_cast<uint16_t>(range);
    p.reactionFire = static_cast<uint8_t>(reactionFire);
    p.seed = seed;
    p.show = static_cast<uint8_t>(show);
    uint8_t bytes[kAttackPayloadSize];
    WriteAttackPayload(p, bytes);
    Deliver(kMsgAttackUnit, bytes, sizeof bytes, true, 0);
}

void SendSaveSeed(int32_t seed) {
    uint8_t bytes[kSeedPayloadSize];
    WriteSeedPayload(SeedPayload{seed}, bytes);
    Deliver(kMsgSetSeed, bytes, sizeof bytes, true, 0);
}

void SendChangeMount(const UnitSlot* unit, int32_t position, int32_t equipId) {
    if (!unit) return;
    uint8_t bytes[kChangeMountPayloadSize];
    WriteChangeMountPayload(ChangeMountPayload{unit->player, static_cast<uint16_t>(unit->slot),
                                               static_cast<uint8_t>(position), static_cast<uint16_t>(equipId)},
                            bytes);
    Deliver(kMsgChangeMount, bytes, sizeof bytes, true, 0);
}

void SendDisembark(const UnitSlot* unit, int32_t x, int32_t y) {
    if (!unit) return;
    uint8_t bytes[kDisembarkPayloadSize];
    WriteDisembarkPayload(DisembarkPayload{unit->player, static_cast<uint16_t>(unit->slot), static_cast<int16_t>(x),
                                           static_cast<int16_t>(y)},
                          bytes);
    Deliver(kMsgDisembark, bytes, sizeof bytes, true, 0);
}

void SendEmbark(const UnitSlot* unit) { SendUnitMessage(kMsgEmbark, unit); }
void SendSupply(const UnitSlot* unit) { SendUnitMessage(kMsgSupply, unit); }
void SendPickUpUnit(const UnitSlot* unit) { SendUnitMessage(kMsgPickUpUnit, unit); }

void SendPurchase(int32_t equipId, int32_t transportId, int32_t player, int32_t auxiliary, int32_t nation) {
    uint8_t bytes[kPurchasePayloadSize];
    WritePurchasePayload(PurchasePayload{static_cast<int16_t>(equipId), static_cast<int16_t>(transportId),
                                         static_cast<uint8_t>(player), static_cast<uint8_t>(nation),
                                         static_cast<uint8_t>(auxiliary ? 1 : 0)},
                         bytes);
    Deliver(kMsgPurchase, bytes, sizeof bytes, true, 0);
}

void SendPlaceUnit(int32_t x, int32_t y, const UnitSlot* unit, int32_t skipCheck) {
    if (!unit) return;
    uint8_t bytes[kPlaceUnitPayloadSize];
    WritePlaceUnitPayload(PlaceUnitPayload{static_cast<int16_t>(x), static_cast<int16_t>(y), unit->player,
                                           static_cast<uint16_t>(unit->slot), static_cast<uint8_t>(skipCheck)},
                          bytes);
    Deliver(kMsgPlaceUnit, bytes, sizeof bytes, true, 0);
}

void SendReplacements(const UnitSlot* unit, int32_t strengthAdded, int32_t prestigePaid) {
    if (!unit) return;
    uint8_t bytes[kReplacementsPayloadSize];
    WriteReplacementsPayload(ReplacementsPayload{unit->player, static_cast<uint8_t>(strengthAdded),
                                                 static_cast<uint16_t>(unit->slot),
                                                 static_cast<uint16_t>(prestigePaid)},
                             bytes);
    Deliver(kMsgReplacements, bytes, sizeof bytes, true, 0);
}

void SendDestroyUnit(const UnitSlot* unit, int32_t show) {
    if (!unit) return;
    uint8_t bytes[kDestroyUnitPayloadSize];
    WriteDestroyUnitPayload(
        DestroyUnitPayload{unit->player, static_cast<uint16_t>(unit->slot), static_cast<uint8_t>(show)}, bytes);
    Deliver(kMsgDestroyUnit, bytes, sizeof bytes, true, 0);
}

void SendSetUnitActive(int32_t player, int32_t slot) {
    uint8_t bytes[kUnitPayloadSize];
    WriteUnitPayload(UnitPayload{static_cast<uint8_t>(player), static_cast<uint16_t>(slot)}, bytes);
    Deliver(kMsgSetActiveUnit, bytes, sizeof bytes, true, 0);
}

void MessageAbortMove(int32_t player, int32_t slot) {
    AbortMovePayload p{};
    p.player = static_cast<uint8_t>(player);
    p.slot = static_cast<uint16_t>(slot);
    p.undo = gMoveUndo;
    uint8_t bytes[kAbortMovePayloadSize];
    WriteAbortMovePayload(p, bytes);
    Deliver(kMsgAbortMove, bytes, sizeof bytes, true, 0);
}

void MessageSetPlayer(int32_t slot, uint32_t netId, const char* name) {
    SetPlayerPayload p{};
    p.slot = static_cast<uint8_t>(slot);
    p.numPlayers = gMaxPlayers;
    p.netId = netId;
    if (name) std::memcpy(p.name, name, strnlen(name, sizeof p.name - 1));
    uint8_t bytes[kSetPlayerPayloadSize];
    WriteSetPlayerPayload(p, bytes);
    Deliver(kMsgSetPlayer, bytes, sizeof bytes, false, 0);
}

void SendSetScenario(const char* scenarioFile) {
    SetScenarioPayload p{};
    if (scenarioFile) std::memcpy(p.name, scenarioFile, strnlen(scenarioFile, sizeof p.name - 1));
    uint8_t bytes[kSetScenarioPayloadSize];
    WriteSetScenarioPayload(p, bytes);
    Deliver(kMsgSetScenario, bytes, sizeof bytes, false, 0);
}

void SendChat(const char* text, int32_t senderSlot, int32_t screenMode, uint32_t destination) {
    ChatPayload p{};
    if (text) std::memcpy(p.text, text, strnlen(text, kChatTextMax));
    p.text[kChatTextMax] = 0;
    p.screen = static_cast<uint8_t>(screenMode);
    p.sender = static_cast<uint8_t>(senderSlot);
    uint8_t bytes[kChatPayloadSize];
    WriteChatPayload(p, bytes);
    Deliver(kMsgChat, bytes, sizeof bytes, false, destination);
}

void SendIncCounter(int32_t slot, uint32_t destination) {
    if (slot < 0 || slot > 4) return;
    uint8_t bytes[kIncCounterPayloadSize];
    WriteIncCounterPayload(IncCounterPayload{static_cast<uint8_t>(slot)}, bytes);
    Deliver(kMsgIncCounter, bytes, sizeof bytes, false, destination);
}

void SendResend(int32_t value, uint32_t destination) {
    if (value > 27) return;
    uint8_t bytes[kResendPayloadSize];
    WriteResendPayload(ResendPayload{value, static_cast<uint8_t>(gLocalPlayer)}, bytes);
    Deliver(kMsgResendMessage, bytes, sizeof bytes, false, destination);
}

void SendUpgradeUnit(const UnitSlot* unit, int32_t equipId, int32_t transportId) {
    if (!unit) return;
    uint8_t bytes[kUpgradeUnitPayloadSize];
    WriteUpgradeUnitPayload(UpgradeUnitPayload{unit->player, static_cast<uint16_t>(unit->slot),
                                               static_cast<int16_t>(equipId), static_cast<int16_t>(transportId)},
                            bytes);
    Deliver(kMsgUpgradeUnit, bytes, sizeof bytes, true, 0);
}

void SendSellUnit(int32_t player, int32_t slot, int32_t refund) {
    uint8_t bytes[kSellUnitPayloadSize];
    WriteSellUnitPayload(
        SellUnitPayload{static_cast<uint8_t>(player), static_cast<int16_t>(slot), static_cast<int16_t>(refund)},
        bytes);
    Deliver(kMsgSellUnit, bytes, sizeof bytes, true, 0);
}

void SendSwapPlayer(int32_t a, int32_t b) {
    uint8_t bytes[kSwapPlayersPayloadSize];
    WriteSwapPlayersPayload(SwapPlayersPayload{static_cast<uint8_t>(a), static_cast<uint8_t>(b)}, bytes);
    Deliver(kMsgSwapPlayers, bytes, sizeof bytes, false, 0);
}

void SendSetPrestige(int32_t slot, int32_t percent) {
    if (!gNetworkGame) return;
    uint8_t bytes[kSetPrestigePayloadSize];
    WriteSetPrestigePayload(SetPrestigePayload{static_cast<uint8_t>(slot), percent}, bytes);
    Deliver(kMsgSetPrestige, bytes, sizeof bytes, false, 0);
}

void SendPlayerQuit(int32_t slot) {
    uint8_t bytes[kPlayerQuitPayloadSize];
    WritePlayerQuitPayload(PlayerQuitPayload{static_cast<uint8_t>(slot)}, bytes);
    Deliver(kMsgPlayerQuit, bytes, sizeof bytes, false, 0);
}

void LeaveNetworkGame() {
    if (!gNetworkGame) return;
    SendPlayerQuit(gLocalPlayer);
    CloseNetworkGame();
    gNetworkGame = 0;
}

void SendTimeLimitQuit(int32_t minutes) {
    uint8_t bytes[kTimeLimitPayloadSize];
    WriteTimeLimitPayload(TimeLimitPayload{static_cast<uint16_t>(minutes)}, bytes);
    Deliver(kMsgTimeLimit, bytes, sizeof bytes, false, 0);
}

void SendReceipt(int32_t slot, int32_t sequence, uint32_t destination) {
    uint8_t bytes[kReceiptPayloadSize];
    WriteReceiptPayload(ReceiptPayload{static_cast<uint8_t>(slot), sequence}, bytes);
    Deliver(kMsgReceipt, bytes, sizeof bytes, false, destination);
}
