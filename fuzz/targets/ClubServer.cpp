// What club clients send the lobby server, as its links deliver it once TLS has let it through: the bytes are
// cut into frames as a link cuts them and taken in turn by three users logged in and one connection that has
// not logged in yet (logins, channel changes, chat lines with their recipients, published game records with
// game messages). Nothing of the game is involved.
#include "FuzzTarget.h"

#include "platform/ClubProtocol.h"
#include "server/ClubServer.h"

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    // Without an account database every login is refused, so only the other frames count.
    ClubServerStats stats = ClubServerTakeTraffic(data, size);
    return stats.framesIn > 0 && stats.framesRefused == 0 ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

void WriteSeeds(FuzzSeedSink& sink) {
    std::vector<uint8_t> traffic;
    auto add = [&](uint16_t type, const ClubWriter& w) {
        std::vector<uint8_t> frame = MakeClubFrame(type, w.Data());
        traffic.insert(traffic.end(), frame.begin(), frame.end());
    };
    auto chat = [](uint8_t kind, std::vector<int32_t> to, const std::string& text) {
        ClubWriter w;
        w.U8(kind);
        w.U16(static_cast<uint16_t>(to.size()));
        for (int32_t id : to)
            w.I32(id);
        w.Text(text);
        return w;
    };
    auto publish = [](uint32_t mask, uint16_t status, std::vector<int32_t> to, const ClubGameRecord& record,
                      const std::vector<uint8_t>& message) {
        ClubWriter w;
        w.U32(mask);
        w.U16(status);
        w.U16(static_cast<uint16_t>(to.size()));
        for (int32_t id : to)
            w.I32(id);
        w.Record(record);
        w.U16(static_cast<uint16_t>(message.size()));
        w.Bytes(message.data(), message.size());
        return w;
    };
    // A game offered by user 1, a join by user 2, chat among them and a channel change; the fourth connection
    // tries to log in; frames go round the connections 0, 1, 2, 3.
    ClubGameRecord offer;
    CopyClubText(offer.listName, sizeof offer.listName, "UserA's Duel (Crossing at Varnel)");
    CopyClubText(offer.gameName, sizeof offer.gameName, "Duel");
    CopyClubText(offer.scenarioTitle, sizeof offer.scenarioTitle, "Crossing at Varnel");
    offer.creatorId = 1;
    offer.humanPlayers = 2;
    offer.slotUserId[0] = 1;
    offer.slotUserId[1] = -1;
    ClubGameRecord join = offer;
    join.notCreator = 1;
    join.ownSlot = 1;
    join.slotUserId[1] = 2;
    add(kClubPublish, publish(1, 1, {}, offer, {}));
    add(kClubPublish, publish(1, 1, {}, join, {}));
    add(kClubChat, chat(kClubChatShout, {}, "anyone for a game?"));
    ClubWriter login;
    login.U16(kClubProtocolVersion);
    login.Text("Newcomer");
    login.Text("a password");
    add(kClubLogin, login);
    add(kClubChat, chat(kClubChatTell, {2}, "join my duel"));
    add(kClubChat, chat(kClubChatSay, {1, 3, 99}, "hello both"));
    ClubWriter channel;
    channel.Text("Veterans");
    add(kClubChannel, channel);
    add(kClubChat, chat(kClubChatHeartbeat, {}, ""));
    ClubGameRecord message = join;
    message.message.sender = 2;
    message.message.kind = 1;
    add(kClubPublish, publish(kClubMaskGameMessage, 1, {1}, message, std::vector<uint8_t>(18, 7)));
    ClubGameRecord launched = offer;
    launched.launched = 1;
    add(kClubPublish, publish(kClubMaskLaunched, 1, {2}, launched, {}));
    add(kClubPublish, publish(2, 0, {}, ClubGameRecord{}, {}));
    sink.Add("lobby", traffic);
}

}  // namespace

TARVEK2_FUZZ_TARGET(clubserver, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
