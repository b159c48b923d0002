// The game message envelope, as a network session hands it what peers sent: the game in progress becomes a
// network game hosted on this machine, whose player is the second, with the other player's machine playing the
// first (the one to move), and a run of messages arrives, each checked by its
// header (type, length, checksum, sequence number), acknowledged, filtered for duplicates and carried out by its
// executor; system messages (a player joins or leaves, the session is lost) arrive among them. A message whose
// checksum fails changes nothing. Each entry: u8 kind (0 a game message, 1 a system message), u8 sender (0 the
// session, 1 the other player, 2 this machine, 3 a machine that is in no slot), u16 length, the message.
#include "FuzzTarget.h"

#include "FuzzDigest.h"

#include "net/NetSession.h"
#include "net/Envelope.h"
#include "platform/ByteIO.h"
#include "platform/Platform.h"
#include "platform/SessionService.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t kPeer = 2002, kStranger = 7777;
constexpr int kMaxMessages = 48;

// The game as an input that began on the base game finds it once the network game is set up: the base game with
// the same session values written over it, so the same digest every time.
const GameDigest& SetUpDigest() {
    static const GameDigest digest = TakeGameDigest();
    return digest;
}

// Nobody answers this machine but the input, between one message and the next: while the game waits in the
// session for a receipt, each of the wait's steps lets 100 ms of the session's (virtual) time pass, not 1, so that
// a message nobody acknowledges is sent again and given up on after the same waits in a hundredth of the steps.
constexpr uint32_t kWaitStepStrideMs = 99;
void LetTheWaitGoOn(void*, PlatSession*) {
    PlatAdvanceVirtualClock(kWaitStepStrideMs);
}

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    ResetRemote();
    ResetComm();
    PlatLoopbackReset();
    PlatLoopbackSetIdleHook(LetTheWaitGoOn, nullptr);
    if (DPlayCreate(kPlatProviderLoopback, "") != DP_OK || !CreateNewSession()) return FuzzOutcome::kRefused;
    uint32_t self = gPlayerID;
    SetNetPlayerSlot(0, kPeer, "Peer", true);
    SetNetPlayerSlot(1, self, "Host", true);
    gLocalPlayer = 1;
    gNetworkGame = 1;
    gMaxPlayers = 2;
    const uint32_t senders[4] = {kPlatSystemPlayer, kPeer, self, kStranger};
    // The game as the last message whose checksum fails left it, while nothing else has run since; before the
    // first message, as the set-up left it.
    GameDigest last;
    bool lastKnown = false, setUp = FuzzInputBeganOnTheBaseGame();
    ByteReader r(data, size);
    for (int n = 0; n < kMaxMessages && r.Remaining() >= 4; ++n) {
        uint8_t kind = r.U8(), sender = r.U8();
        size_t length = r.U16();
        length = std::min(length, r.Remaining());
        std::vector<uint8_t> message(r.Current(), r.Current() + length);
        r.Skip(length);
        uint32_t from = senders[sender & 3];
        if (kind & 1) {
            lastKnown = setUp = false;
            EvaluateSystemMessage(message.data(), message.size(), from, self);
            continue;
        }
        bool badSum = false;
        if (message.size() >= kMessageHeaderSize) {
            MessageHeader h{};
            ReadMessageHeader(message.data(), h);
            badSum = h.length >= 0 && kMessageHeaderSize + static_cast<size_t>(h.length) == message.size() &&
                     ComputeChecksum(h.length, message.data() + kMessageHeaderSize) != h.checksum;
        }
        if (!badSum) {
            lastKnown = setUp = false;
            EvaluateGameMessage(message.data(), message.size(), from, self);
            continue;
        }
        GameDigest before = lastKnown ? std::move(last) : setUp ? SetUpDigest() : TakeGameDigest();
        setUp = false;
        EvaluateGameMessage(message.data(), message.size(), from, self);
        last = TakeGameDigest();
        lastKnown = true;
        if (last != before) ReportFuzzStateChange("a message whose checksum fails changed the game");
    }
    ResetRemote();
    ResetComm();
    PlatLoopbackReset();
    return FuzzOutcome::kAccepted;
}

void Add(std::vector<uint8_t>& out, uint8_t kind, uint8_t sender, const std::vector<uint8_t>& message) {
    ByteWriter w;
    w.U8(kind);
    w.U8(sender);
    w.U16(static_cast<uint16_t>(message.size()));
    w.Bytes(message.data(), message.size());
    out.insert(out.end(), w.Data().begin(), w.Data().end());
}

std::vector<uint8_t> Envelope(int32_t type, const std::vector<uint8_t>& payload, int32_t sequence, int8_t slot) {
    std::vector<uint8_t> m(kMessageHeaderSize);
    MessageHeader h{static_cast<int16_t>(type), static_cast<int16_t>(payload.size()),
                    ComputeChecksum(static_cast<int32_t>(payload.size()), payload.data()), sequence, slot};
    WriteMessageHeader(h, m.data());
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

void WriteSeeds(FuzzSeedSink& sink) {
    // The recorded game's messages as the other player would have sent them, numbered, in runs.
    const RecordedFuzzGame& game = RecordFuzzGame();
    std::vector<uint8_t> run;
    int32_t sequence = 0;
    for (size_t i = 0; i < game.messages.size(); ++i) {
        const RecordedFuzzMessage& m = game.messages[i];
        Add(run, 0, 1, Envelope(m.type, m.payload, sequence++, 0));
        if (run.size() > 300 || i + 1 == game.messages.size()) {
            sink.Add("run" + std::to_string(i), run);
            run.clear();
        }
    }
    // A chat line twice (the second a duplicate), a receipt, and one with its checksum off by one.
    std::vector<uint8_t> chat(kMessageTypes[kMsgChat].size, 0);
    std::memcpy(chat.data(), "over", 4);
    chat[100] = 4;
    chat[101] = 0;
    std::vector<uint8_t> mixed;
    Add(mixed, 0, 1, Envelope(kMsgChat, chat, 1, 0));
    Add(mixed, 0, 1, Envelope(kMsgChat, chat, 1, 0));
    std::vector<uint8_t> receipt = {0, 0, 0, 0, 0};
    Add(mixed, 0, 1, Envelope(kMsgReceipt, receipt, 2, 0));
    std::vector<uint8_t> bad = Envelope(kMsgChat, chat, 3, 0);
    bad[4] ^= 1;
    Add(mixed, 0, 1, bad);
    sink.Add("chat-receipt-checksum", mixed);
    // System messages: a player joins, leaves, the host changes, the session is lost.
    std::vector<uint8_t> system;
    std::vector<uint8_t> join(kSysMsgSize + 5, 0);
    PutU32LE(join.data(), DPSYS_CREATEPLAYER);
    PutU32LE(join.data() + kSysMsgPlayerOffset, 3003);
    std::memcpy(join.data() + kSysMsgNameOffset, "Late", 4);
    Add(system, 1, 0, join);
    for (uint32_t type : {DPSYS_DESTROYPLAYER, DPSYS_HOST, DPSYS_SESSIONLOST}) {
        std::vector<uint8_t> block(kSysMsgSize, 0);
        PutU32LE(block.data(), type);
        PutU32LE(block.data() + kSysMsgPlayerOffset, kPeer);
        Add(system, 1, 0, block);
    }
    sink.Add("system", system);
}

} // namespace

TARVEK2_FUZZ_TARGET(envelope, Entry, WriteSeeds, FuzzStateRule::kChangesTheGame);
