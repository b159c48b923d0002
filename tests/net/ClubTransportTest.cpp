// The club transport: game messages through the club between this game and the other players of its game.
#include "net/ClubNetFixture.h"

#include "engine/Log.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "platform/ByteIO.h"

namespace {

// Both ends of the link run in one process: Hans is the user logged in through the game's own
// library, Eva a second user with a library of her own. The tests either send over the real test
// server or put messages straight into the store with AddClubMessage, and read them back with
// Take.
class ClubTransportTest : public ClubNetTest {
protected:
    void SetUp() override {
        ClubNetTest::SetUp();
        // The server must be up before either user connects, and both logins must succeed before
        // the ids are read, because the game record below is filled with them.
        ASSERT_TRUE(server.Start());
        ASSERT_EQ(eva.Connect(server, "Eva", "e"), 0);
        ASSERT_EQ(StartLoggedIn("Hans", "geheim"), 0);
        me = Me()->userId;
        e = eva.Me()->userId;
        // Eva's game of two, with me in slot 1: launched from the lobby, so the session runs over the club.
        ClubGameRecord& g = Me()->game;
        g.creatorId = e;
        g.creatorSlot = 0;
        g.humanPlayers = 2;
        g.notCreator = 1;
        g.ownSlot = 1;
        g.slotUserId[0] = e;
        g.slotUserId[1] = me;
        // -1 marks a slot without a player; with humanPlayers at 2 only the first two slots count.
        g.slotUserId[2] = g.slotUserId[3] = -1;
        CopyClubText(g.slotName[0], sizeof g.slotName[0], "Eva");
        CopyClubText(g.slotName[1], sizeof g.slotName[1], "Hans");
        // A message to all is dropped unless this id matches the game it comes from, so it has to
        // name Eva as the creator.
        gRememberedCreatorId = e;
        gClubJoinedGame = 1;
        gClubSessionActive = 1;
        ASSERT_TRUE(PumpClub([&] { return eva.Count(5) == 2; }));
    }
    // Eva sends me a game message through her own club library.
    void EvaSends(int32_t sender, int32_t addressee, const std::string& data) {
        // The descriptor belongs to Eva's own game record, and eva.With makes the send run on her
        // library instead of on mine.
        ClubMessageDescriptor& d = eva.Me()->game.message;
        d.kind = kClubMessageKind;
        d.sender = sender;
        d.addressee = addressee;
        d.flags = 1;
        d.length = static_cast<int32_t>(data.size());
        d.data = reinterpret_cast<const uint8_t*>(data.data());
        int32_t to = me;
        ASSERT_EQ(eva.With([&] { return GXOPROTO_SendUserSessionDataChg(kClubMaskGameMessage, 1, &to, 1); }), 0);
        // The pointer leads into the caller's string, which may be gone after this call, so it
        // must not stay in the record.
        d.data = nullptr;
    }
    struct Taken {
        int32_t result;
        uint32_t from, to, flags, size;
        std::string data;
    };
    // Asks the transport for one message. t.size goes in as the capacity and comes back as the
    // message's length, also when the message did not fit.
    Taken Take(uint32_t capacity = 256) {
        Taken t{};
        // Sixteen extra bytes of 0xEE lie behind the announced capacity; the loop below finds a
        // write past it because one of them would have changed.
        std::vector<uint8_t> buffer(capacity + 16, 0xEE);
        t.size = capacity;
        t.result = get_next_ZeraZorevedirectplay_message(&t.from, &t.to, &t.flags, buffer.data(), &t.size);
        // Only a successful take may be copied: after a refused 40-byte message with capacity 16,
        // size is 40 while the buffer holds just 32 bytes.
        if (t.result == 0) t.data.assign(buffer.begin(), buffer.begin() + t.size);
        for (size_t i = capacity; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xEE) << "written past the buffer";
        return t;
    }
    // Builds a session message without a name: 52 zero bytes with the type at offset 0 and the
    // player's id at offset 8, both little-endian.
    static std::vector<uint8_t> SystemBlock(uint32_t type, int32_t player) {
        std::vector<uint8_t> b(52, 0);
        PutU32LE(b.data(), type);
        PutU32LE(b.data() + 8, static_cast<uint32_t>(player));
        return b;
    }
    // Everything I sent before now has reached Eva: the club relays a user's traffic in order, so a line told to
    // her after it comes after it.
    bool EvaHasHadAllISent() {
        // The running number makes each mark new, so a line left from an earlier call in the same
        // test cannot end the wait too soon. Tests call this before checking that nothing more was
        // sent, as a bare count could simply be too early.
        const std::string mark = "settled " + std::to_string(++marks);
        GXOPROTO_SendChatMessage(mark.c_str(), &e, 1, kClubChatTell);
        return PumpClub([&] {
            for (const ClubHeard& h : eva.Heard(10))
                if (h.text == mark) return true;
            return false;
        });
    }
    ClubTestUser eva{3};
    int32_t me = 0, e = 0;
    int marks = 0;
};

TEST_F(ClubTransportTest, GameMessagesTravelThroughTheClubBothWaysAndOnlyOnce) {
    const char move[] = "MOVE 3 4";
    // Addressee 0 means all players. sizeof counts the terminating zero, so 9 bytes travel, and
    // the comparison below expects all 9.
    ASSERT_EQ(ZeraZoreveDPlaySend(static_cast<uint32_t>(me), 0, 1, move, sizeof move), 0);
    ASSERT_TRUE(PumpClub([&] { return eva.Count(18) == 1; }));
    ClubHeard got = eva.Heard(18)[0];
    EXPECT_EQ(std::string(got.data.begin(), got.data.end()), std::string(move, sizeof move));
    EXPECT_EQ(got.sender, me);
    EXPECT_EQ(got.addressee, 0);
    EXPECT_EQ(got.publisher, me);
    EXPECT_EQ(Me()->game.message.data, nullptr);  // the caller's buffer is not kept

    for (const char* line : {"ATTACK 1", "ATTACK 2", "ATTACK 3"})
        EvaSends(e, 0, line);
    ASSERT_TRUE(PumpClub([&] { return CountClubMessages() == 3; }));
    // The wait above ends as soon as the third message is in; settling and counting again would
    // show a copy that came late.
    SettleClub();
    EXPECT_EQ(CountClubMessages(), 3u);
    for (const char* line : {"ATTACK 1", "ATTACK 2", "ATTACK 3"}) {
        // Messages come out in the order they were sent, one for each call.
        Taken t = Take();
        ASSERT_EQ(t.result, 0);
        EXPECT_EQ(t.data, line);
        EXPECT_EQ(t.from, static_cast<uint32_t>(e));
        EXPECT_EQ(t.to, 0u);
        EXPECT_EQ(t.flags, 1u);
    }
    EXPECT_EQ(Take().result, DPERR_NOMESSAGES);
    ASSERT_TRUE(EvaHasHadAllISent());
    EXPECT_EQ(eva.Count(18), 1);  // nothing came back to her
}

TEST_F(ClubTransportTest, OnlyMessagesFromTheOtherPlayersOfMyGameForMeOrForAllAreTaken) {
    // publisher is the user the message came from, while sender is the id written in the message
    // itself. The two can differ, and a message whose sender is another player than its publisher
    // is dropped.
    struct Case {
        const char* what;
        int32_t publisher, sender, addressee;
        std::vector<uint8_t> data;
        bool taken;
    };
    std::vector<uint8_t> plain = {'o', 'k'};
    const int32_t stranger = 4242;
    // Sender 0 stands for a session message: it is taken only if it creates or destroys a player
    // and the id in its block is the publisher's own. Taking Eva's departure does not shut her
    // out, since the last case, also from her, is still taken. An empty message counts as a
    // message, with size 0.
    const Case cases[] = {
        {"to me", e, e, me, plain, true},
        {"to all", e, e, 0, plain, true},
        {"to a third player", e, e, 555, plain, false},
        {"from a user outside my game", stranger, stranger, me, plain, false},
        {"in another player's name", e, stranger, me, plain, false},
        {"a new player announcing himself", e, 0, 0, SystemBlock(DPSYS_CREATEPLAYER, e), true},
        {"a new player announced by another", e, 0, 0, SystemBlock(DPSYS_CREATEPLAYER, stranger), false},
        {"a departure of a player of the game", e, 0, 0, SystemBlock(DPSYS_DESTROYPLAYER, e), true},
        {"a departure of someone else", e, 0, 0, SystemBlock(DPSYS_DESTROYPLAYER, stranger), false},
        {"a session message of another kind", e, 0, 0, SystemBlock(1, e), false},
        {"nothing at all", e, e, me, {}, true},
    };
    for (const Case& c : cases) {
        AddClubMessage(kClubMessageKind, c.sender, c.addressee, 1, c.data.data(), static_cast<int32_t>(c.data.size()),
                       c.publisher);
        // A single call must empty the store whether the message is taken or refused, so no case
        // leaves something behind for the next.
        Taken t = Take();
        EXPECT_EQ(t.result, c.taken ? 0 : DPERR_NOMESSAGES) << c.what;
        if (c.taken) {
            EXPECT_EQ(t.size, c.data.size()) << c.what;
        }
        EXPECT_EQ(CountClubMessages(), 0u) << c.what;
    }
    // A dropped message ends the pass; the next pass gets the ones behind it.
    AddClubMessage(kClubMessageKind, e, 555, 1, plain.data(), 2, e);
    AddClubMessage(kClubMessageKind, e, me, 1, plain.data(), 2, e);
    // The message for 555 is first in the store. This call throws it away and reports no message
    // although a good one waits behind it, so DPERR_NOMESSAGES does not prove the store is empty.
    EXPECT_EQ(Take().result, DPERR_NOMESSAGES);
    EXPECT_EQ(Take().result, 0);
    // To all from a game other than the one I remember: dropped.
    gRememberedCreatorId = stranger;
    AddClubMessage(kClubMessageKind, e, 0, 1, plain.data(), 2, e);
    EXPECT_EQ(Take().result, DPERR_NOMESSAGES);
}

TEST_F(ClubTransportTest, AMessageTooLongForTheBufferIsDroppedAndItsLengthReported) {
    std::vector<uint8_t> data(40, 'x');
    AddClubMessage(kClubMessageKind, e, e, me, data.data(), 40, e);
    AddClubMessage(kClubMessageKind, e, me, 1, data.data(), 8, e);
    // 40 bytes do not fit in 16: the call reports the needed length, but the message is gone, so a
    // second try with a larger buffer would not get it back. The next call already returns the
    // 8-byte one.
    Taken t = Take(16);
    EXPECT_EQ(t.result, DPERR_BUFFERTOOSMALL);
    EXPECT_EQ(t.size, 40u);
    t = Take(16);
    EXPECT_EQ(t.result, 0);
    EXPECT_EQ(t.size, 8u);
}

TEST_F(ClubTransportTest, NothingIsTakenOrPumpedWhileTheTransportIsBusy) {
    const uint8_t data[] = {1, 2, 3};
    AddClubMessage(kClubMessageKind, e, me, 1, data, 3, e);
    struct Case {
        uint8_t* flag;
        const char* trace;
    };
    // Each flag is set alone, so each must block the transport by itself, and the log line must
    // name the one that did.
    for (Case c : {Case{&superoverride_global_disable_WinSock_events, "superoverride_global_disable_WinSock_events"},
                   Case{&global_disable_WinSock_events, "global_disable_WinSock_events"}}) {
        *c.flag = 1;
        EXPECT_EQ(Take().result, DPERR_NOMESSAGES);
        EXPECT_EQ(LastLogLine(), std::string("get_next_ZeraZorevedirectplay_message exit:  ") + c.trace + "\n");
        // A blocked call leaves the stored message in place instead of dropping it.
        EXPECT_EQ(CountClubMessages(), 1u);
        // The socket events wait too.
        EvaSends(e, me, "later");
        SettleClub(200);
        EXPECT_EQ(CountClubMessages(), 1u);
        *c.flag = 0;
        ASSERT_TRUE(PumpClub([&] { return CountClubMessages() == 2; }));
        // Takes the older of the two messages and leaves "later", so the next round starts with
        // one stored message again, and one is left after the loop.
        Take();
    }
    gClubSessionActive = 0;
    EXPECT_EQ(Take().result, DPERR_NOMESSAGES);
    AddClubMessage(kClubMessageKind, e, me, 1, data, 3, e);  // not stored while no club session runs
    gClubSessionActive = 1;
    EXPECT_EQ(CountClubMessages(), 1u);
}

TEST_F(ClubTransportTest, CreatingAPlayerAnnouncesAJoinerButNeverTheHostOrANameNoSlotHolds) {
    // Starts at a value no call here gives back, so both the id found and the 0 after a refusal
    // must have been written by the call.
    uint32_t id = 99;
    // The name is looked up in the slots without regard to case: "HANS" finds "Hans" in slot 1 and
    // yields his id.
    ASSERT_EQ(ZeraZoreve_DPlayCreatePlayer(&id, "HANS"), 0);
    EXPECT_EQ(id, static_cast<uint32_t>(me));
    ASSERT_TRUE(PumpClub([&] { return eva.Count(18) == 1; }));
    ClubHeard block = eva.Heard(18)[0];
    // The block grows with the name: 4 + 52 = 56 bytes for "HANS". The name starts at offset 48
    // and is zero-terminated, which the string comparison below relies on.
    ASSERT_EQ(block.data.size(), std::strlen("HANS") + 52);
    EXPECT_EQ(GetU32LE(block.data.data()), DPSYS_CREATEPLAYER);
    EXPECT_EQ(GetI32LE(block.data.data() + 8), me);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data.data() + 48)), "HANS");
    EXPECT_EQ(block.sender, 0);
    EXPECT_EQ(block.addressee, 0);

    EXPECT_EQ(ZeraZoreve_DPlayCreatePlayer(&id, "Nobody"), DPERR_INVALIDPLAYER);
    EXPECT_EQ(id, 0u);
    Me()->game.notCreator = 0;  // the host
    ASSERT_EQ(ZeraZoreve_DPlayCreatePlayer(&id, "Eva"), 0);
    EXPECT_EQ(id, static_cast<uint32_t>(e));
    ASSERT_EQ(ZeraZoreve_DPlayDestroyPlayer(static_cast<uint32_t>(e)), 0);
    ASSERT_TRUE(PumpClub([&] { return eva.Count(18) == 2; }));
    block = eva.Heard(18)[1];
    // Had the host's creation of Eva been announced, a block of 3 + 52 = 55 bytes would have
    // arrived here ahead of the departure.
    EXPECT_EQ(block.data.size(), 52u);  // the host's own creation sent nothing before it
    EXPECT_EQ(GetU32LE(block.data.data()), DPSYS_DESTROYPLAYER);
}

TEST_F(ClubTransportTest, ThePeerListHoldsTheOtherPlayersOfMyGame) {
    ClubGameRecord& g = Me()->game;
    g.humanPlayers = 4;
    g.slotUserId[2] = 31;
    g.slotUserId[3] = 32;
    // The list follows slot order and skips my own slot: slots holding Eva, me, 31 and 32 give
    // Eva, 31, 32.
    RebuildClubPeerList();
    EXPECT_EQ(gClubPeerCount, 3);
    EXPECT_EQ(gClubPeerIds[0], e);
    EXPECT_EQ(gClubPeerIds[1], 31);
    EXPECT_EQ(gClubPeerIds[2], 32);
    // A player count out of range empties the list instead of being cut down to the slots there
    // are.
    g.humanPlayers = 9;
    RebuildClubPeerList();
    EXPECT_EQ(gClubPeerCount, 0);
    gClubSessionActive = 0;  // and without a club session nothing is sent at all
    g.humanPlayers = 2;
    // The send still reports success without a club session, so the return value does not tell
    // whether something went out; only Eva's count does.
    ASSERT_EQ(ZeraZoreveDPlaySend(static_cast<uint32_t>(me), 0, 1, "x", 1), 0);
    ASSERT_TRUE(EvaHasHadAllISent());
    EXPECT_EQ(eva.Count(18), 0);
}

TEST_F(ClubTransportTest, TheSessionLayerAndTheEnvelopeSpeakThroughTheClubWhileAClubGameRuns) {
    gPlayerID = static_cast<uint32_t>(me);
    uint32_t id = 0;
    ASSERT_EQ(DPlayCreatePlayer(&id, "Hans"), DP_OK);
    EXPECT_EQ(id, static_cast<uint32_t>(me));
    EXPECT_EQ(DPlayCreatePlayer(&id, "Stranger"), DPERR_INVALIDPLAYER);  // never player 0
    const uint8_t seed[4] = {7, 0, 0, 0};
    SendGameMessage(0, kMsgSetSeed, 4, seed);  // no receipt is awaited over the club
    // Exactly two arrive, in order: the announcement of Hans, then the seed. The refused
    // "Stranger" sent nothing between them.
    ASSERT_TRUE(PumpClub([&] { return eva.Count(18) == 2; }));
    ClubHeard block = eva.Heard(18)[0], message = eva.Heard(18)[1];
    EXPECT_EQ(GetU32LE(block.data.data()), DPSYS_CREATEPLAYER);
    // The envelope puts its header in front of the 4 seed bytes, and the club carries both
    // together as plain data.
    ASSERT_EQ(message.data.size(), kMessageHeaderSize + 4);
    MessageHeader h{};
    ReadMessageHeader(message.data.data(), h);
    EXPECT_EQ(h.type, kMsgSetSeed);
    EXPECT_EQ(h.length, 4);
    EXPECT_EQ(message.sender, me);

    EvaSends(e, me, "an answer");
    ASSERT_TRUE(PumpClub([&] { return CountClubMessages() == 1; }));
    uint8_t buffer[64];
    // Holds the buffer's capacity before the call and the message's length after it.
    size_t size = sizeof buffer;
    uint32_t from = 0, to = 0;
    ASSERT_EQ(DPlayReceive(&from, &to, 0, buffer, &size), DP_OK);
    EXPECT_EQ(from, static_cast<uint32_t>(e));
    EXPECT_EQ(to, static_cast<uint32_t>(me));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), "an answer");
    // size is now 9, the length of "an answer", and no longer 64; a call meant to receive another
    // message would have to set it again first.
    EXPECT_EQ(DPlayReceive(&from, &to, 0, buffer, &size), DPERR_NOMESSAGES);
    ResetRemote();
}

}  // namespace
