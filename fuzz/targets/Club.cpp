// The club's traffic, as the lobby server's frames reach the club library once TLS has let them through: the
// bytes are cut into frames as the link cuts them, and each frame is taken by the library with the transport's
// handlers in place (users entering and leaving, chat lines, game records, and the game messages a club game
// carries, which wait in the transport's list for the game to take them).
#include "FuzzTarget.h"

#include "net/ClubTransport.h"
#include "net/ClubSession.h"
#include "platform/ClubLibrary.h"
#include "platform/ClubLink.h"
#include "platform/ClubProtocol.h"

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    // A fresh client and message list for every input, logged in with the game's handlers.
    ClubClient* client = ClubClientCreate();
    ClubClientMakeCurrent(client);
    CreateClubTransportLists();
    InstallClubHandlers();
    GXODLL_Init(&gClubHandlerBlock, 1525, "Fuzzer", "secret");
    ClubLink link;
    link.in.assign(data, data + size);
    bool any = false;
    for (int n = 0; n < 512; ++n) {
        uint16_t type = 0;
        std::vector<uint8_t> payload;
        if (ClubLinkTakeFrame(link, type, payload) <= 0) break;
        ClubClientTakeFrame(type, payload);
        any = true;
    }
    // The game takes the messages the records carried.
    uint8_t buffer[kClubMaxGameData];
    for (size_t n = CountClubMessages(); n > 0; --n) {
        int32_t sender = 0, addressee = 0, flags = 0, length = sizeof buffer;
        if (gClubHandlerBlock.handlers.takeGameMessage(&sender, &addressee, &flags, buffer, &length) != 0) break;
    }
    ClubClientDestroy(client);
    ClubClientMakeCurrent(nullptr);
    FreeClubTransportLists();
    ResetClubTransport();
    return any ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

void WriteSeeds(FuzzSeedSink& sink) {
    std::vector<uint8_t> traffic;
    auto add = [&](uint16_t type, const ClubWriter& w) {
        std::vector<uint8_t> frame = MakeClubFrame(type, w.Data());
        traffic.insert(traffic.end(), frame.begin(), frame.end());
    };
    ClubWriter channel;
    channel.Text("General");
    add(kClubChannelAdded, channel);
    ClubWriter entered;
    entered.Text("General");
    entered.Text("Anna");
    entered.I32(42);
    entered.U16(0);
    add(kClubUserEntered, entered);
    ClubWriter roster;
    roster.U16(2);
    for (int32_t id : {43, 44}) {
        roster.Text("General");
        roster.Text("Player " + std::to_string(id));
        roster.I32(id);
        roster.U16(id == 44 ? 1 : 0);
    }
    add(kClubRoster, roster);
    ClubWriter chat;
    chat.I32(42);
    chat.U8(kClubChatSay);
    chat.Text("hello, is anyone up for a game?");
    add(kClubChatLine, chat);
    ClubGameRecord record;
    CopyClubText(record.gameName, sizeof record.gameName, "Crossing");
    CopyClubText(record.slotName[0], sizeof record.slotName[0], "Anna");
    record.slotUserId[0] = 42;
    record.humanPlayers = 2;
    for (uint32_t mask : {0u, kClubMaskGameMessage, kClubMaskLaunched, kClubMaskGameGone}) {
        ClubWriter r;
        r.U32(mask);
        r.U8(kClubDeliveredToMe);
        r.I32(42);
        r.Text("127.0.0.2");
        r.U16(0);
        record.message.kind = mask == kClubMaskGameMessage ? kClubMessageKind : 0;
        record.message.length = mask == kClubMaskGameMessage ? 18 : 0;
        r.Record(record);
        std::vector<uint8_t> message(mask == kClubMaskGameMessage ? 18 : 0, 0);
        r.U16(static_cast<uint16_t>(message.size()));
        r.Bytes(message.data(), message.size());
        add(kClubRecord, r);
    }
    ClubWriter status;
    status.I32(42);
    status.U16(1);
    add(kClubUserStatus, status);
    ClubWriter left;
    left.Text("General");
    left.Text("Anna");
    left.I32(42);
    left.U8(1);
    add(kClubUserLeft, left);
    sink.Add("lobby", traffic);
}

} // namespace

TARVEK2_FUZZ_TARGET(club, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
