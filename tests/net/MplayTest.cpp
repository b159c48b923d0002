// The multiplayer set-up screen in the running game: the wizard's pages, its errors, the session list, and the
// game room with a second machine of the test's own on the loopback (it answers every message with its receipt).
#include "support/GameFixture.h"
#include "support/MPlayControls.h"

#include "platform/ByteIO.h"
#include "net/MultiplayerSetup.h"
#include "net/Envelope.h"
#include "platform/SessionService.h"
#include "rules/Message.h"
#include "rules/Outbox.h"
#include "support/MessageCapture.h"

#include <cstring>

using namespace mplay_controls;

namespace {

// The other machine: its own session object, its slot as the host names it, and what it received.
struct Peer {
    PlatSession* session = nullptr;
    uint32_t id = 0;
    int8_t slot = -1;
    int32_t counter = 1000;
    bool acknowledges = true;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> got; // type, payload
    ~Peer() { PlatSessionRelease(session); }

    void Send(int32_t type, const std::vector<uint8_t>& payload, uint32_t to = 0) {
        std::vector<uint8_t> m(kMessageHeaderSize + payload.size());
        MessageHeader h{static_cast<int16_t>(type), static_cast<int16_t>(payload.size()),
                        ComputeChecksum(static_cast<int32_t>(payload.size()), payload.data()),
                        type == kMsgReceipt ? 0 : counter++, slot};
        WriteMessageHeader(h, m.data());
        std::copy(payload.begin(), payload.end(), m.begin() + kMessageHeaderSize);
        PlatSessionSend(session, id, to, m.data(), m.size());
    }
    // Takes what came, acknowledges it as an envelope does.
    void Drain() {
        for (;;) {
            uint8_t b[256];
            size_t n = sizeof b;
            uint32_t from = 0, to = 0;
            if (PlatSessionReceive(session, &from, &to, b, &n) != DP_OK) return;
            if (from == kPlatSystemPlayer || n < kMessageHeaderSize) continue;
            MessageHeader h{};
            ReadMessageHeader(b, h);
            std::vector<uint8_t> payload(b + kMessageHeaderSize, b + n);
            // It acknowledges from the slot the message gives it, as the host's table has it by then.
            if (h.type == kMsgSetPlayer && GetU32LE(payload.data() + 2) == id) slot = static_cast<int8_t>(payload[0]);
            if (h.type == kMsgSwapPlayers && payload.size() == 2) {
                if (payload[0] == slot)
                    slot = static_cast<int8_t>(payload[1]);
                else if (payload[1] == slot)
                    slot = static_cast<int8_t>(payload[0]);
            }
            got.emplace_back(h.type, payload);
            if (h.type != kMsgReceipt && acknowledges) {
                std::vector<uint8_t> r(kMessageTypes[kMsgReceipt].size);
                WritePayload(ReceiptPayload{static_cast<uint8_t>(slot), h.sequence}, r.data());
                Send(kMsgReceipt, r, from);
            }
        }
    }
    int Count(int32_t type) const {
        int n = 0;
        for (const auto& g : got)
            n += g.first == type;
        return n;
    }
    static void Idle(void* context, PlatSession*) { static_cast<Peer*>(context)->Drain(); }
};

class MplayTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        PlatLoopbackReset();
        PlatLoopbackListAsTcp(true);
        ResetRemote();
        ResetComm();
        ResetMPlay();
        SetNetworkOutbox(NetworkOutbox{SendGameMessage, CloseNetwork});
    }
    void TearDown() override {
        PlatLoopbackSetIdleHook(nullptr, nullptr);
        peer.reset();
        ResetRemote();
        ResetComm();
        PlatLoopbackReset();
        CaptureSentMessages();
        GameFixture::TearDown();
    }
    static std::string Backspaces(int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "key backspace\n";
        return s;
    }
    // From the start screen to the room as the host of a game of the player count.
    static std::string HostToRoom(int players) {
        return "wait 300\n" + ClickAt(kStartNetwork) + ClickAt(kTcp) + ClickAt(kConnectionOk) + ClickAt(kHostChoice) +
               ClickAt(kJoinHostOk) + "key enter\nwait 100\n" + Backspaces(6) + "type Hostess\nkey enter\nwait 100\n" +
               ClickAt(kPlayerCount[players - 2]) + ClickAt(kPlayerCountOk) + "wait 300\n";
    }
    // A machine of the test's own joins the session this game hosts.
    void PeerJoins(const char* name, bool acknowledges = true) {
        peer = std::make_unique<Peer>();
        peer->acknowledges = acknowledges;
        peer->session = PlatSessionCreate(kPlatProviderLoopback, "");
        std::vector<PlatSessionDesc> found;
        ASSERT_EQ(PlatSessionEnum(peer->session, GetApplicationGuid(), &found), DP_OK);
        ASSERT_EQ(found.size(), 1u);
        ASSERT_EQ(PlatSessionJoin(peer->session, GetApplicationGuid(), found[0].instance), DP_OK);
        ASSERT_EQ(PlatSessionCreatePlayer(peer->session, name, &peer->id), DP_OK);
        PlatLoopbackSetIdleHook(Peer::Idle, peer.get());
        Run("wait 300\n", 500);
        peer->Drain();
    }
    std::unique_ptr<Peer> peer;
};

// A page with a text field opens the line editor at once; the script's input runs on until a page without one,
// or a box, is closed, and the checks follow.
TEST_F(MplayTest, HostingWalksThePagesIntoTheRoom) {
    Run(ClickAt(kStartNetwork));
    ASSERT_EQ(gGameMode, kModeMultiplayer);
    EXPECT_EQ(MPlayTopPage(), 0);
    Run(ClickAt(kTcp) + ClickAt(kConnectionOk));
    EXPECT_EQ(MPlayTopPage(), 5);
    EXPECT_TRUE(DPlayIsOpen());
    // Host: the session's name, the player's name (each editor opens as its page does), three players.
    Run(ClickAt(kHostChoice) + ClickAt(kJoinHostOk) + Backspaces(11) + "type Evening Game\nkey enter\nwait 100\n" +
        Backspaces(10) + "type Ada\nkey enter\nwait 100\n");
    EXPECT_EQ(MPlayTopPage(), 4);
    EXPECT_STREQ(gNetSessionName, "Evening Game");
    EXPECT_STREQ(gNetPlayerName, "Ada");
    Run(ClickAt(kPlayerCount[1]) + ClickAt(kPlayerCountOk) + "wait 300\n");
    EXPECT_EQ(MPlayTopPage(), 7);
    EXPECT_EQ(gMaxPlayers, 3);
    EXPECT_EQ(gIsHost, 1);
    EXPECT_EQ(gNetworkGame, 1);
    EXPECT_STREQ(gPlayerSlots[0].name, "Ada");
    EXPECT_EQ(gLocalPlayer, 0);
    // The room lists the scenarios for three players, the first one chosen; the session is there to be found.
    ASSERT_EQ(gNumScenarios, 1);
    EXPECT_STREQ(ChosenMPlayScenarioFile(), "threeway.scn");
    PlatSession* finder = PlatSessionCreate(kPlatProviderLoopback, "");
    std::vector<PlatSessionDesc> found;
    EXPECT_EQ(PlatSessionEnum(finder, GetApplicationGuid(), &found), DP_OK);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0].name, "Evening Game");
    EXPECT_EQ(found[0].maxPlayers, 3u);
    PlatSessionRelease(finder);
}

// The screen opens with nothing chosen for the player: every OK waits for its choice, and Escape (the start of
// the game) does nothing before the room.
TEST_F(MplayTest, NothingIsChosenWhenTheScreenOpensAndEveryOkWaitsForAChoice) {
    Run(ClickAt(kStartNetwork));
    ASSERT_EQ(MPlayTopPage(), 0);
    for (int32_t row : {2, 3, 4, 14, 15, 16, 21, 22}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(gHotspotList[row].flags & kHotSelected, 0);
    }
    EXPECT_EQ(gMaxPlayers, 0);
    Run(ClickAt(kConnectionOk));
    EXPECT_EQ(gGameMode, kModeMultiplayer);
    EXPECT_EQ(MPlayTopPage(), 0);
    EXPECT_FALSE(DPlayIsOpen());
    Run(ClickAt(kTcp) + ClickAt(kConnectionOk) + ClickAt(kJoinHostOk));
    EXPECT_EQ(MPlayTopPage(), 5);
    // Host, the names as they stand, and the player count's OK with no count chosen: no session yet.
    Run(ClickAt(kHostChoice) + ClickAt(kJoinHostOk) + "key enter\nwait 100\nkey enter\nwait 100\n");
    ASSERT_EQ(MPlayTopPage(), 4);
    Run(ClickAt(kPlayerCountOk) + "wait 300\n");
    EXPECT_EQ(MPlayTopPage(), 4);
    EXPECT_EQ(gIsHost, 0);
    EXPECT_EQ(gNetworkGame, 0);
    // The session list's OK with no session chosen stays on the list, at once.
    Run(ClickAt(kPlayerCountCancel) + "key esc\nwait 100\n" + ClickAt(EntryCancel(3)) + "key esc\nwait 100\n" +
        ClickAt(EntryCancel(2)) + ClickAt(kJoinChoice) + ClickAt(kJoinHostOk) +
        "key enter\nwait 100\nkey enter\nwait 300\n");
    ASSERT_EQ(MPlayTopPage(), 6);
    const uint32_t before = PlatTimeMs();
    Run(ClickAt(kSessionListOk) + ClickAt(kFirstSession) + ClickAt(kSessionListOk), 500);
    EXPECT_EQ(MPlayTopPage(), 6);
    EXPECT_LT(PlatTimeMs() - before, 5000u); // joining by name would look for 10 s
    Run(ClickAt(kSessionListCancel) + ClickAt(EntryCancel(3)) + "key esc\nwait 100\n" + ClickAt(EntryCancel(2)) +
        ClickAt(kJoinHostCancel) + ClickAt(kConnectionCancel));
    EXPECT_EQ(gGameMode, kModeStart);
}

// Coming back from the club lobby resets the room as opening the screen does: the choices made before are
// gone and none is made for the player.
TEST_F(MplayTest, TheRoomResetLeavesNothingChosen) {
    Run(ClickAt(kStartNetwork) + ClickAt(kTcp) + ClickAt(kConnectionOk) + ClickAt(kHostChoice));
    ASSERT_NE(gHotspotList[3].flags & kHotSelected, 0);  // TCP
    ASSERT_NE(gHotspotList[22].flags & kHotSelected, 0); // Host
    ResetMPlayRoomState();
    for (int32_t row : {2, 3, 4, 14, 15, 16, 21, 22}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(gHotspotList[row].flags & kHotSelected, 0);
    }
    EXPECT_EQ(gMaxPlayers, 0);
}

TEST_F(MplayTest, CancelGoesBackAPageAndFromTheFirstPageToTheStartScreen) {
    Run(ClickAt(kStartNetwork) + ClickAt(kTcp) + ClickAt(kConnectionOk) + ClickAt(kHostChoice) + ClickAt(kJoinHostOk) +
        "key enter\nwait 100\nkey enter\nwait 100\n");
    ASSERT_EQ(MPlayTopPage(), 4);
    // The player-count page's Cancel makes the count 4, as it goes back; Escape leaves the editor of the page
    // below without its OK.
    Run(ClickAt(kPlayerCountCancel) + "key esc\nwait 100\n");
    EXPECT_EQ(gMaxPlayers, 4);
    EXPECT_EQ(MPlayTopPage(), 2);
    Run(ClickAt(EntryCancel(3)) + "key esc\nwait 100\n");
    EXPECT_EQ(MPlayTopPage(), 1);
    Run(ClickAt(EntryCancel(2)));
    EXPECT_EQ(MPlayTopPage(), 5);
    Run(ClickAt(kJoinHostCancel));
    EXPECT_EQ(MPlayTopPage(), 0);
    Run(ClickAt(kConnectionCancel));
    EXPECT_EQ(gGameMode, kModeStart);
}

TEST_F(MplayTest, EscapeLeavesEveryPageAsItsCancelDoesAndTheRoomThatCannotStart) {
    Run(ClickAt(kStartNetwork) + "key esc\nwait 100\n");
    EXPECT_EQ(gGameMode, kModeStart);
    Run(ClickAt(kStartNetwork) + ClickAt(kTcp) + ClickAt(kConnectionOk) + ClickAt(kHostChoice) + ClickAt(kJoinHostOk) +
        "key enter\nwait 100\nkey enter\nwait 100\n");
    ASSERT_EQ(MPlayTopPage(), 4);
    // Each page with a field opens its editor again as it comes back; the first Escape leaves the editor.
    Run("key esc\nwait 100\nkey esc\nwait 100\n");
    EXPECT_EQ(gMaxPlayers, 4);
    EXPECT_EQ(MPlayTopPage(), 2);
    Run("key esc\nwait 100\nkey esc\nwait 100\n");
    EXPECT_EQ(MPlayTopPage(), 1);
    Run("key esc\nwait 100\n");
    EXPECT_EQ(MPlayTopPage(), 5);
    Run("key esc\nwait 100\n");
    EXPECT_EQ(MPlayTopPage(), 0);
    // Into the room as the host of three players, where nobody has joined: Escape leaves it.
    Run(ClickAt(kTcp) + ClickAt(kConnectionOk) + ClickAt(kHostChoice) + ClickAt(kJoinHostOk) +
        "key enter\nwait 100\nkey enter\nwait 100\n" + ClickAt(kPlayerCount[1]) + ClickAt(kPlayerCountOk) +
        "wait 300\n");
    ASSERT_EQ(MPlayTopPage(), 7);
    Run("key esc\nwait 300\n");
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_EQ(gNetworkGame, 0);
}

TEST_F(MplayTest, ANetworkTheComputerHasNotIsSaidSoAndAWrongAddressToo) {
    Run(ClickAt(kStartNetwork) + ClickAt(kIpx) + ClickAt(kConnectionOk) + "wait 100\nclick 320 240\nwait 100\n");
    EXPECT_STREQ(gYesNoText, GetText(kTextGui, 470));
    EXPECT_EQ(MPlayTopPage(), 0);
    // Over TCP/IP (the sockets here): join, a name, then an address.
    PlatLoopbackListAsTcp(false);
    PlatNetSettings st;
    st.findWaitMs = 100;
    PlatSetNetSettings(st);
    const std::string field = ClickAt(OnMPlayPage(3, 22, 57, 230, 64));
    for (const char* address : {"not an address!", "127.0.0.1:9"}) {
        SCOPED_TRACE(address);
        std::string to = MPlayTopPage() == 3 ? field
                                             : ClickAt(kTcp) + ClickAt(kConnectionOk) + ClickAt(kJoinChoice) +
                                                   ClickAt(kJoinHostOk) + "type Bo\nkey enter\nwait 100\n";
        std::strcpy(gYesNoText, "");
        Run(to + "type " + address + "\nkey enter\nwait 300\nclick 320 240\nwait 100\n");
        EXPECT_STREQ(gYesNoText, GetText(kTextGui, 437));
        EXPECT_EQ(MPlayTopPage(), 3);
        EXPECT_TRUE(DPlayIsOpen());
    }
    PlatResetNetSettings();
}

TEST_F(MplayTest, AGuestFindsTheSessionInItsListAndJoinsIt) {
    PlatSession* host = PlatSessionCreate(kPlatProviderLoopback, "");
    ASSERT_EQ(PlatSessionHost(host, GetApplicationGuid(), "Two of us", 2), DP_OK);
    uint32_t hostId = 0;
    ASSERT_EQ(PlatSessionCreatePlayer(host, "Hostess", &hostId), DP_OK);
    // Joining over the (loopback) TCP/IP connection, with the address left empty: the local network.
    Run(ClickAt(kStartNetwork) + ClickAt(kTcp) + ClickAt(kConnectionOk) + ClickAt(kJoinChoice) + ClickAt(kJoinHostOk) +
        Backspaces(10) + "type Guest\nkey enter\nwait 100\nkey enter\nwait 300\n");
    ASSERT_EQ(MPlayTopPage(), 6);
    ASSERT_EQ(gEnumCount, 1);
    EXPECT_STREQ(gEnumList[0].name, "Two of us");
    Run(ClickAt(kFirstSession) + ClickAt(kSessionListOk) + "wait 300\n");
    EXPECT_EQ(MPlayTopPage(), 7);
    EXPECT_EQ(gMaxPlayers, 2);
    EXPECT_EQ(gIsHost, 0);
    uint8_t b[256];
    size_t n = sizeof b;
    uint32_t from = 1, to = 0;
    ASSERT_EQ(PlatSessionReceive(host, &from, &to, b, &n), DP_OK);
    EXPECT_EQ(GetU32LE(b), DPSYS_CREATEPLAYER);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + kSysMsgNameOffset), "Guest");
    PlatSessionRelease(host);
}

TEST_F(MplayTest, ANewSessionIsListedAsItAnswersWhileTheListIsOpenAndGoesWithItsHost) {
    Run(ClickAt(kStartNetwork) + ClickAt(kTcp) + ClickAt(kConnectionOk) + ClickAt(kJoinChoice) + ClickAt(kJoinHostOk) +
        "key enter\nwait 100\nkey enter\n" + "wait 300\n");
    ASSERT_EQ(MPlayTopPage(), 6);
    EXPECT_EQ(gEnumCount, 0);
    PlatSession* host = PlatSessionCreate(kPlatProviderLoopback, "");
    ASSERT_EQ(PlatSessionHost(host, GetApplicationGuid(), "Latecomer", 2), DP_OK);
    Run("wait 100\n");
    EXPECT_EQ(gEnumCount, 1);
    EXPECT_STREQ(gEnumList[0].name, "Latecomer");
    PlatSessionRelease(host);
    Run("wait 100\n");
    EXPECT_EQ(gEnumCount, 0);
}

TEST_F(MplayTest, TheHostsRoomFillsTalksAndStartsTheGame) {
    Run(HostToRoom(2));
    ASSERT_EQ(MPlayTopPage(), 7);
    EXPECT_FALSE(AllPlayerSlotsFilled());
    PeerJoins("Joiner");
    // The joiner was told the table and its slot, the prestige, the scenario and the time limit.
    EXPECT_EQ(peer->slot, 1);
    EXPECT_GE(peer->Count(kMsgSetPlayer), 2);
    EXPECT_EQ(peer->Count(kMsgSetScenario), 1);
    EXPECT_EQ(peer->Count(kMsgTimeLimit), 1);
    EXPECT_STREQ(gPlayerSlots[1].name, "Joiner");
    EXPECT_TRUE(AllPlayerSlotsFilled());

    // Prestige in steps of 10 between 50 and 300; the time limit between 0 and 59. Each change goes out.
    std::string clicks;
    for (int i = 0; i < 25; ++i)
        clicks += ClickAt(PrestigeMore(1));
    Run(clicks, 8000);
    EXPECT_EQ(gPrestigePercent[1], 300);
    clicks.clear();
    for (int i = 0; i < 30; ++i)
        clicks += ClickAt(PrestigeLess(1));
    Run(clicks, 8000);
    EXPECT_EQ(gPrestigePercent[1], 50);
    Run(ClickAt(kTimeOpen) + ClickAt(kTimeLess) + ClickAt(kTimeMore) + ClickAt(kTimeMore) + ClickAt(kTimeClose));
    EXPECT_EQ(gTimeLimit, 2); // 0 stays 0, then two steps up
    EXPECT_EQ(peer->Count(kMsgTimeLimit), 4);

    // The room keeps the newest 25 lines of 26; the joiner's line shows in its slot's colour.
    for (int i = 0; i < 26; ++i) {
        ChatPayload c{};
        std::snprintf(c.text, sizeof c.text, "line %d", i);
        c.screen = kModeMultiplayer;
        c.sender = 1;
        std::vector<uint8_t> bytes(kMessageTypes[kMsgChat].size);
        WritePayload(c, bytes.data());
        peer->Send(kMsgChat, bytes);
    }
    Run("wait 300\n", 500);
    EXPECT_EQ(gChatIx, kChatLines);
    EXPECT_STREQ(gChat[0].text, "line 1");
    EXPECT_STREQ(gChat[kChatLines - 1].text, "line 25");
    EXPECT_EQ(gChat[0].sender, 1);
    EXPECT_EQ(gChatOffset, kChatLines - 13);
    Run(ClickAt(kChatInput) + "type from the host\nkey enter\nkey esc\nwait 100\n");
    EXPECT_STREQ(gChat[kChatLines - 1].text, "from the host");
    EXPECT_EQ(peer->Count(kMsgChat), 1);

    // Two slots swapped: each click marks, the second swaps; the joiner hears of it.
    Run(ClickAt(Slot(0)) + ClickAt(Slot(1)));
    EXPECT_STREQ(gPlayerSlots[0].name, "Joiner");
    EXPECT_EQ(gLocalPlayer, 1);
    EXPECT_EQ(peer->Count(kMsgSwapPlayers), 1);
    Run(ClickAt(Slot(0)) + ClickAt(Slot(1)));
    EXPECT_EQ(gLocalPlayer, 0);

    // Start: the seed and the game, then the briefing of the first turn.
    Run(ClickAt(kStart) + "wait 500\n", 3000);
    EXPECT_EQ(peer->Count(kMsgSetSeed), 1);
    EXPECT_EQ(peer->Count(kMsgStart), 1);
    EXPECT_EQ(gGameMode, kModeBriefing);
    EXPECT_EQ(gTurn, 1);
    EXPECT_EQ(gActivePlayer, 0);
}

// A join that cannot be finished (the joiner never acknowledges his slot, or his machine vanishes before he does)
// frees his slot within a bound; the host stays in the room, and the next joiner takes the slot.
TEST_F(MplayTest, AJoinThatCannotBeFinishedFreesTheSlotAndTheRoomGoesOn) {
    Run(HostToRoom(3));
    ASSERT_EQ(MPlayTopPage(), 7);
    uint32_t before = PlatTimeMs();
    PeerJoins("Mute", false);
    EXPECT_GE(peer->Count(kMsgSetPlayer), 2);
    EXPECT_LT(PlatTimeMs() - before, 20000u);
    EXPECT_EQ(MPlayTopPage(), 7);
    EXPECT_EQ(gNetworkGame, 1);
    EXPECT_EQ(gPlayerSlots[1].inUse, 0);
    PlatSessionPoll(peer->session);
    EXPECT_EQ(PlatSessionSend(peer->session, peer->id, 0, "x", 1), DPERR_CONNECTIONLOST); // he was sent away
    PlatSessionDesc d{};
    ASSERT_EQ(PlatSessionGetDesc(gSession, &d), DP_OK);
    EXPECT_EQ(d.currentPlayers, 1u);

    PeerJoins("Second");
    EXPECT_EQ(peer->slot, 1);
    EXPECT_STREQ(gPlayerSlots[1].name, "Second");
    // His machine vanishes: the room goes on with the slot free.
    PlatLoopbackCutLinks(peer->session);
    Run("wait 300\n", 500);
    EXPECT_EQ(MPlayTopPage(), 7);
    EXPECT_EQ(gNetworkGame, 1);
    EXPECT_EQ(gPlayerSlots[1].inUse, 0);
    EXPECT_EQ(gPlayerSlots[0].inUse, 1);
}

// A guest of a host of the test's own: it follows the host's choices and cannot make them.
TEST_F(MplayTest, AGuestFollowsTheHostAndCannotChooseForHim) {
    PlatSession* host = PlatSessionCreate(kPlatProviderLoopback, "");
    ASSERT_EQ(PlatSessionHost(host, GetApplicationGuid(), "Hosted", 2), DP_OK);
    peer = std::make_unique<Peer>();
    peer->session = host;
    peer->slot = 0;
    ASSERT_EQ(PlatSessionCreatePlayer(host, "Hostess", &peer->id), DP_OK);
    PlatLoopbackSetIdleHook(Peer::Idle, peer.get());
    Run(ClickAt(kStartNetwork) + ClickAt(kTcp) + ClickAt(kConnectionOk) + ClickAt(kJoinChoice) + ClickAt(kJoinHostOk) +
        "key enter\nwait 100\nkey enter\n" + "wait 300\n" + ClickAt(kFirstSession) + ClickAt(kSessionListOk) +
        "wait 300\n");
    ASSERT_EQ(MPlayTopPage(), 7);
    peer->Drain();
    // The host's table, as a host tells it: itself in slot 0, the guest in slot 1.
    SetPlayerPayload me{0, 2, peer->id, "Hostess"};
    std::vector<uint8_t> bytes(kMessageTypes[kMsgSetPlayer].size);
    WritePayload(me, bytes.data());
    peer->Send(kMsgSetPlayer, bytes);
    SetPlayerPayload guest{1, 2, gPlayerID, "HV2 Player"};
    WritePayload(guest, bytes.data());
    peer->Send(kMsgSetPlayer, bytes);
    Run("wait 200\n", 300);
    ASSERT_EQ(gLocalPlayer, 1);
    const int16_t chosen = gChosenScenario;
    // The host's clicks are nothing for a guest: scenario, prestige, the time limit, the start.
    Run(ClickAt(ScenarioTitle(1)) + ClickAt(PrestigeMore(0)) + ClickAt(kTimeOpen) + ClickAt(kTimeMore) +
        ClickAt(kStart) + ClickAt(Slot(0)) + ClickAt(Slot(1)));
    EXPECT_EQ(gChosenScenario, chosen);
    EXPECT_EQ(gPrestigePercent[0], 100);
    EXPECT_EQ(gTimeLimit, 0);
    EXPECT_EQ(gGameMode, kModeMultiplayer);
    EXPECT_STREQ(gPlayerSlots[0].name, "Hostess");
    EXPECT_EQ(peer->Count(kMsgSetScenario) + peer->Count(kMsgSetPrestige) + peer->Count(kMsgTimeLimit), 0);
    // The host's SET_SCENARIO chooses for it.
    std::vector<uint8_t> scenario(kMessageTypes[kMsgSetScenario].size);
    WritePayload(SetScenarioPayload{"kellford.scn"}, scenario.data());
    peer->Send(kMsgSetScenario, scenario);
    Run("wait 200\n", 300);
    EXPECT_STREQ(ChosenMPlayScenarioFile(), "kellford.scn");
    // Leaving the room says so and closes the session.
    Run(ClickAt(kLeave));
    peer->Drain();
    EXPECT_EQ(peer->Count(kMsgPlayerQuit), 1);
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_FALSE(DPlayIsOpen());
    EXPECT_EQ(gNetworkGame, 0);
}

} // namespace
