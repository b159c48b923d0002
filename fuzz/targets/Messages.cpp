// Game messages, as a network peer sends them to the dispatcher behind the envelope and as a replay hands them
// to its executors. The input is a run of messages, each: u8 route (bit 0 a replay record, else a network
// message; bit 1 shows a replay record; bit 2 the sender is the host), u8 the sender's player slot (255 a machine
// in no slot), u8 type, u16 payload length, then the payload. They run one after another over the game in progress;
// every message an executor refuses must leave the game as it was.
#include "FuzzTarget.h"

#include "FuzzDigest.h"

#include "net/Dispatch.h"
#include "net/Envelope.h"
#include "platform/ByteIO.h"
#include "records/Play.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Unit.h"

#include <cstring>
#include <utility>

namespace {

constexpr int kMaxMessages = 64;

// An END_OF_TURN from a peer changes the turn and reports false by design; the replay's START and END_OF_TURN
// need the replay file their snapshot lies in (the replay target plays them).
bool RefusalMustKeepState(bool replay, int type) {
    const MessageType* row = FindMessageType(type);
    return replay ? !(row && row->snapshot) : type != kMsgEndOfTurn;
}

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    ByteReader r(data, size);
    bool anyAccepted = false;
    // The game before the next message; after a refused checked message it is the game that message left.
    GameDigest before;
    bool known = false;
    for (int n = 0; n < kMaxMessages && r.Remaining() >= 5; ++n) {
        uint8_t route = r.U8(), sender = r.U8(), type = r.U8();
        uint16_t length = r.U16();
        length = static_cast<uint16_t>(std::min<size_t>(length, r.Remaining()));
        std::vector<uint8_t> payload(r.Current(), r.Current() + length);
        r.Skip(length);
        bool replay = route & 1;
        // Only a message whose refusal must keep the game is looked at before and after.
        bool checked = RefusalMustKeepState(replay, type);
        if (checked && !known) before = TakeGameDigest();
        bool accepted;
        if (replay) {
            accepted = ExecuteReplayRecord(type, payload.size(), payload.empty() ? nullptr : payload.data(), route & 2);
        } else {
            gNetworkGame = 1;
            accepted = DispatchGameMessage(type, payload.size(), payload.empty() ? nullptr : payload.data(),
                                           sender == 255 ? -1 : sender, route & 4);
            gNetworkGame = 0;
        }
        // A message whose refusal may change the game counts as taken.
        anyAccepted = anyAccepted || accepted || !checked;
        known = !accepted && checked;
        if (known) {
            GameDigest after = TakeGameDigest();
            if (after != before)
                ReportFuzzStateChange(std::string(MessageName(type)) +
                                      " refused but changed " + DescribeDigestDifference(before, after));
            before = std::move(after);
        }
    }
    return anyAccepted ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

void AddMessage(std::vector<uint8_t>& out, uint8_t route, uint8_t sender, int type, const uint8_t* payload,
                size_t length) {
    ByteWriter w;
    w.U8(route);
    w.U8(sender);
    w.U8(static_cast<uint8_t>(type));
    w.U16(static_cast<uint16_t>(length));
    w.Bytes(payload, length);
    out.insert(out.end(), w.Data().begin(), w.Data().end());
}

void WriteSeeds(FuzzSeedSink& sink) {
    const RecordedFuzzGame& game = RecordFuzzGame();
    // The recorded game's messages, alone and in runs, as replay records and from the active player's machine.
    std::vector<uint8_t> run;
    for (size_t i = 0; i < game.messages.size(); ++i) {
        const RecordedFuzzMessage& m = game.messages[i];
        if (m.type == kMsgEndOfTurn) continue;
        std::vector<uint8_t> one;
        AddMessage(one, (i % 3) ? 1 : 3, 255, m.type, m.payload.data(), m.payload.size());
        if (i < 40) sink.Add("recorded" + std::to_string(i), one);
        AddMessage(run, 0, static_cast<uint8_t>(gActivePlayer), m.type, m.payload.data(), m.payload.size());
        if (run.size() > 200) {
            sink.Add("run" + std::to_string(i), run);
            run.clear();
        }
    }
    // One of every kind the recorded game does not send, for the base game's first unit of each side.
    const UnitSlot* own = nullptr;
    const UnitSlot* enemy = nullptr;
    for (const auto& row : gUnits)
        for (const UnitSlot& u : row) {
            if (u.state != kUnitStateOnMap) continue;
            if (u.player == gActivePlayer && !own) own = &u;
            if (u.player != gActivePlayer && !enemy) enemy = &u;
        }
    if (!own || !enemy) return;
    uint8_t b[kMaxPayloadSize + 64] = {};
    uint8_t me = static_cast<uint8_t>(gActivePlayer);
    auto add = [&](const char* name, int type, size_t length, uint8_t sender) {
        std::vector<uint8_t> one;
        AddMessage(one, kMessageTypes[type].hostOnly ? 4 : 0, sender, type, b, length);
        AddMessage(one, 1, sender, type, b, length);
        sink.Add(name, one);
        std::memset(b, 0, sizeof b);
    };
    StartPayload start{};
    std::memcpy(start.players, gPlayerState, sizeof start.players);
    std::strcpy(start.name, "crossing.scn");
    add("start", kMsgStart, WritePayload(start, b), 255);
    WritePayload(MoveUnitPayload{own->player, own->slot, static_cast<int16_t>(own->x + 1), own->y}, b);
    add("move", kMsgMoveUnit, kMessageTypes[kMsgMoveUnit].size, me);
    WritePayload(AttackPayload{static_cast<uint8_t>(own->player), static_cast<uint16_t>(own->slot),
                        static_cast<uint8_t>(enemy->player), static_cast<uint16_t>(enemy->slot), 1, 0, 77, 1},
                       b);
    add("attack", kMsgAttackUnit, kMessageTypes[kMsgAttackUnit].size, me);
    UnitPayload unit{static_cast<uint8_t>(own->player), static_cast<uint16_t>(own->slot)};
    for (int type : {kMsgEmbark, kMsgSupply, kMsgPickUpUnit, kMsgSetActiveUnit}) {
        WritePayload(unit, b);
        add(kMessageTypes[type].name + 7, type, kMessageTypes[kMsgEmbark].size, me);
    }
    WritePayload(ChangeMountPayload{unit.player, unit.slot, 1, own->organicTransport}, b);
    add("mount", kMsgChangeMount, kMessageTypes[kMsgChangeMount].size, me);
    WritePayload(DisembarkPayload{unit.player, unit.slot, own->x, static_cast<int16_t>(own->y + 1)}, b);
    add("disembark", kMsgDisembark, kMessageTypes[kMsgDisembark].size, me);
    WritePayload(PurchasePayload{static_cast<int16_t>(own->ownEquip), 0, static_cast<uint8_t>(own->player), own->nation, 1},
                         b);
    add("purchase", kMsgPurchase, kMessageTypes[kMsgPurchase].size, me);
    WritePayload(PlaceUnitPayload{own->x, own->y, unit.player, unit.slot, 1}, b);
    add("place", kMsgPlaceUnit, kMessageTypes[kMsgPlaceUnit].size, me);
    WritePayload(ReplacementsPayload{unit.player, 2, unit.slot, 30}, b);
    add("replacements", kMsgReplacements, kMessageTypes[kMsgReplacements].size, me);
    WritePayload(DestroyUnitPayload{unit.player, unit.slot, 1}, b);
    add("destroy", kMsgDestroyUnit, kMessageTypes[kMsgDestroyUnit].size, me);
    AbortMovePayload abort{unit.player, unit.slot, gMoveUndo};
    WritePayload(abort, b);
    add("abort", kMsgAbortMove, kMessageTypes[kMsgAbortMove].size, me);
    WritePayload(SetPlayerPayload{1, 2, 1234, "Peer"}, b);
    add("setplayer", kMsgSetPlayer, kMessageTypes[kMsgSetPlayer].size, 255);
    WritePayload(SetScenarioPayload{"crossing.scn"}, b);
    add("setscenario", kMsgSetScenario, kMessageTypes[kMsgSetScenario].size, 255);
    ChatPayload chat{};
    std::strcpy(chat.text, "Hello from the other side");
    chat.screen = 4;
    chat.sender = 1;
    WritePayload(chat, b);
    add("chat", kMsgChat, kMessageTypes[kMsgChat].size, 1);
    WritePayload(IncCounterPayload{1}, b);
    add("inccounter", kMsgIncCounter, kMessageTypes[kMsgIncCounter].size, 1);
    WritePayload(ResendPayload{3, 1}, b);
    add("resend", kMsgResendMessage, kMessageTypes[kMsgResendMessage].size, 1);
    WritePayload(SellUnitPayload{unit.player, own->slot, 40}, b);
    add("sell", kMsgSellUnit, kMessageTypes[kMsgSellUnit].size, me);
    WritePayload(SwapPlayersPayload{0, 1}, b);
    add("swap", kMsgSwapPlayers, kMessageTypes[kMsgSwapPlayers].size, 255);
    WritePayload(SetPrestigePayload{1, 150}, b);
    add("prestige", kMsgSetPrestige, kMessageTypes[kMsgSetPrestige].size, 255);
    WritePayload(PlayerQuitPayload{1}, b);
    add("quit", kMsgPlayerQuit, kMessageTypes[kMsgPlayerQuit].size, 1);
    WritePayload(TimeLimitPayload{5}, b);
    add("timelimit", kMsgTimeLimit, kMessageTypes[kMsgTimeLimit].size, 255);
    WritePayload(ReceiptPayload{1, 9}, b);
    add("receipt", kMsgReceipt, kMessageTypes[kMsgReceipt].size, 1);
    b[0] = me;
    PutU16LE(b + 1, static_cast<uint16_t>(own->slot));
    b[3] = 0;
    add("demolish", kMsgDemolishBridge, kMessageTypes[kMsgDemolishBridge].size, me);
}

} // namespace

TARVEK2_FUZZ_TARGET(messages, Entry, WriteSeeds, FuzzStateRule::kRefusalKeepsState);
