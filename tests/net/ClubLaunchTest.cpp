// The lobby of this game against a lobby server on 127.0.0.1, with other club users of the client library alone
// playing the other parts of the hand-shake: they publish join requests and answer the launch passes as a
// script says. The lobby's waits run on the virtual clock; a silent player costs no real time.
#include "net/ClubAfresh.h"
#include "support/ClubHarness.h"
#include "support/GameFixture.h"
#include "support/MPlayControls.h"

#include "frame/Frame.h"
#include "net/ClubFront.h"
#include "net/ClubLobby.h"
#include "net/ClubRecord.h"
#include "net/ClubTransport.h"
#include "net/MultiplayerSetup.h"
#include "net/ClubSession.h"
#include "platform/Credentials.h"
#include "rules/ScenarioList.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The row of a scenario in the lobby's Scenarios list (-1 none).
int32_t ScenarioRow(const std::string& title) {
    for (int32_t i = 0, n = DlgListCount(gLobby.window, kLobbyScenarios); i < n; ++i)
        if (LobbyListText(kLobbyScenarios, i) == title) return i;
    return -1;
}

// Another user in the lobby: what it answers to each launch pass (1 ready, 2 failed, 0 nothing).
struct Player {
    std::unique_ptr<ClubTestUser> user;
    std::string name;
    int32_t slot = -1;
    int32_t answers[2] = {1, 1};
    size_t seen = 0;  // the records of handler 2 looked at already
    int32_t passes = 0;
    int32_t Id() { return user->Me() ? user->Me()->userId : 0; }
};

class ClubLaunchTest;
ClubLaunchTest* gTest = nullptr;

class ClubLaunchTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        StartLobby();
    }
    void TearDown() override { StopLobby(); }
    // A fresh game logged in to the club as Hans, its lobby open and running.
    void StartLobby() {
        GameFixture::SetUp();
        StartClubAfresh();
        ResetClubLobby();
        server.NameIn(Settings());
        Run(ClickAt(mplay_controls::kStartNetwork));  // the multiplayer screen lists the scenarios for several
        gTest = this;
        PlatSetWindowProc(Route);
        ClubHandlerBlock& b = gClubHandlerBlock;
        ASSERT_EQ(ConnectClubLogin("Hans", "pass-Hans", false, b.login, b.password), 0);
        GXODLL_Init(&b, WM_CLUB_SOCKET, b.login, b.password);
        ASSERT_EQ(StartClubFrontEnd(), 0);
        gClubSessionActive = 1;
        SetClubLobbyStatus(kLobbyRunning);
        ResetMyGameRecord();
        Me()->game.notCreator = 1;
        ShowLobby();
        SetClubClockFollowsPlatform(true, [] {
            gTest->React();
            gTest->PaceThePass();
        });
    }
    void StopLobby() {
        SetClubClockFollowsPlatform(false);
        ShutdownClubFrontEnd();
        ResetClubTransport();
        players.clear();
        PlatSetWindowProc(MainWndProc);
        gTest = nullptr;
        GameFixture::TearDown();
    }
    std::string Settings() const { return data + "CVLM.INI"; }
    static ClubUserRecord* Me() { return GXODLL_GetUserData(); }

    // The socket messages of the other users go to their own clients, everything else to the game.
    static LRESULT Route(uint32_t message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CLUB_SOCKET && gTest) {
            ClubClient* c = ClubClientForEvent(wParam);
            for (Player& p : gTest->players)
                if (c && p.user->client == c) {
                    p.user->With([&] {
                        GXOPROTO_ReceiveMessage(wParam, lParam);
                        return 0;
                    });
                    return 0;
                }
        }
        return MainWndProc(message, wParam, lParam);
    }

    Player& Add(const std::string& name, int address) {
        players.reserve(8);  // the players stay where they are
        players.push_back(Player{std::make_unique<ClubTestUser>(address), name});
        Player& p = players.back();
        EXPECT_EQ(p.user->Connect(server, name, "pass-" + name), 0);
        Until([&] { return p.user->Me() != nullptr; });
        return p;
    }

    // Runs the lobby's pump (real time) until the condition holds. Each empty pump is a frame of the virtual
    // clock, unless the clock is held: then a slow round trip through the club costs the lobby no time.
    bool Until(const std::function<bool()>& what, int ms = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            PumpClubLobby(true, kPumpLobby);
            if (clockHeld) PlatSetVirtualTimeMs(heldAt);
            React();
            if (what()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // While one lives, the lobby's clock moves only when the test moves it.
    struct HeldClock {
        ClubLaunchTest& t;
        explicit HeldClock(ClubLaunchTest& test) : t(test) {
            t.clockHeld = true;
            t.heldAt = PlatTimeMs();
        }
        ~HeldClock() { t.clockHeld = false; }
    };
    void AdvanceHeldClock(uint32_t ms) {
        heldAt += ms;
        PlatSetVirtualTimeMs(heldAt);
    }

    // Everything I sent before now has reached the player: the club relays a user's traffic in order, so a line
    // told to the player after it comes after it.
    bool Settle(Player& p) {
        const std::string mark = "settled " + std::to_string(++marks);
        const int32_t id = p.Id();
        GXOPROTO_SendChatMessage(mark.c_str(), &id, 1, kClubChatTell);
        return Until([&] {
            for (const ClubHeard& h : p.user->Heard(10))
                if (h.text == mark) return true;
            return false;
        });
    }

    // Publishes a player's game record with the given mask to everybody.
    static void Publish(Player& p, uint32_t mask, const std::function<void(ClubGameRecord&)>& fill) {
        p.user->With([&] {
            ClubGameRecord& g = GXODLL_GetUserData()->game;
            fill(g);
            GXOPROTO_SendUserSessionDataChg(mask, 0, nullptr, 1);
            g.launchAnswer = g.withdrawnMark = 0;
            return 0;
        });
    }

    // The player asks for a slot of the game I offer.
    void Join(Player& p, int32_t slot) {
        ClubGameRecord mine = Me()->game;
        p.slot = slot;
        Publish(p, kMaskOffer, [&](ClubGameRecord& g) {
            g = mine;
            g.ownSlot = slot;
            g.slotUserId[slot] = p.Id();  // the club writes my name and address next to it
            g.notCreator = 1;
        });
    }

    // Each player answers every launch pass that names it, as its script says.
    void React() {
        for (Player& p : players) {
            std::vector<ClubHeard> heard = p.user->Heard(2);
            for (; p.seen < heard.size(); ++p.seen) {
                const ClubGameRecord& r = heard[p.seen].record;
                if (r.publisherId != Me()->userId || r.launchPassTarget == 0) continue;
                if (r.launchPassTarget != p.Id()) {
                    continue;
                }
                int32_t answer = p.answers[p.passes < 2 ? p.passes : 1];
                ++p.passes;
                if (answer == 0) continue;
                ClubGameRecord mine = r;
                Publish(p, kMaskLaunchAnswer, [&](ClubGameRecord& g) {
                    g = mine;
                    g.launchPassTarget = 0;
                    g.ownSlot = p.slot;
                    g.notCreator = 1;
                    g.launchAnswer = answer;
                });
            }
        }
        if (stepHook) stepHook();
    }

    // While a pass waits for an answer that is on its way through the club (mine, or a player's who answers
    // it), the pass's clock stands still, so that a slow round trip cannot use up its limit; a few seconds of real
    // time bound that, so an answer that never comes still ends the pass. Waiting for a silent player costs no
    // real time. A join's request for the information of a creator who answers it is paced the same way.
    void PaceThePass() {
        ClubUserRecord* me = Me();
        int32_t target = me && gLobby.launchRunning ? me->game.launchPassTarget : 0;
        int32_t pass = gLobby.launchPhase ? 1 : 0;
        if (gLobby.waitingForInfo && creatorAnswers) {
            target = -1;
            pass = 0;
        } else if (target <= 0) {
            pacedTarget = 0;
            return;
        }
        for (Player& p : players)
            if (p.Id() == target && p.answers[pass] == 0) return;
        auto now = std::chrono::steady_clock::now();
        if (target != pacedTarget || pass != pacedPass) {
            pacedTarget = target;
            pacedPass = pass;
            pacedSince = now;
        }
        if (now - pacedSince < std::chrono::seconds(5)) PlatSetVirtualTimeMs(PlatTimeMs() - 1u);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

    // I offer "Trio" of the scenario for three; Eva and Otto take slots 1 and 2.
    void OfferAndFill() {
        SelectLobbyScenario(ScenarioRow("Three at Varnel"));
        ScenariosSelectionChanged(false);
        ASSERT_STREQ(gScenarioList[gChosenScenario].title, "Three at Varnel");
        Input("dialog 6006\ncontrol 6046\ntype Trio\ncontrol 1\n");
        CreateButtonPressed();
        ASSERT_TRUE(gClubCreatedGame);
        Add("Eva", 3);
        Add("Otto", 4);
        ASSERT_TRUE(Until([] { return FindGameEntry(Me()->game.listName) >= 0; }));
        Join(players[0], 1);
        Join(players[1], 2);
        ASSERT_TRUE(Until([] {
            UpdateJoinButton();
            return LobbyButtonCaption(kLobbyJoin) == "Launch Game";
        }));
        for (Player& p : players)  // the creator's answers to the joins arrive
            ASSERT_TRUE(Settle(p));
    }

    // What Eva heard from me, in order, since the given record: "resend", "pass NAME", "launched", "failed".
    std::vector<std::string> HeardFromCreator(size_t from) {
        std::vector<std::string> out;
        int32_t me = Me()->userId;
        std::vector<ClubHeard> heard = players[0].user->heard;
        for (size_t i = from; i < heard.size(); ++i) {
            const ClubHeard& h = heard[i];
            if (h.publisher != me || (h.handler != 2 && h.handler != 13)) continue;
            const ClubGameRecord& r = h.record;
            if (h.handler == 13 || r.launched) out.push_back("launched");
            else if (r.launchAnswer) out.push_back("answer " + NameOf(h.publisher));
            else if (r.launchFailedTarget) out.push_back("failed " + NameOf(r.launchFailedTarget));
            else if (r.launchPassTarget) out.push_back("pass " + NameOf(r.launchPassTarget));
            else if (r.resendMark) out.push_back("resend");
        }
        return out;
    }
    std::string NameOf(int32_t id) {
        if (id == Me()->userId) return "Hans";
        for (Player& p : players)
            if (p.Id() == id) return p.name;
        return std::to_string(id);
    }
    static std::string Boxes(size_t from) {
        std::string out;
        const std::vector<std::string>& shown = PlatShownMessageBoxes();
        for (size_t i = from; i < shown.size(); ++i)
            out += shown[i] + "\n";
        return out;
    }

    // Eva offers a game of two of "Crossing at Varnel" from slot 0, as a creator's lobby publishes it; when
    // she answers, each information request about it gets her record back.
    void EvaOffers(Player& eva, bool answers) {
        ClubGameRecord& g = offered;
        g = ClubGameRecord{};
        for (int32_t i = 0; i < gNumScenarios; ++i)
            if (gScenarioList[i].title && std::strcmp(gScenarioList[i].title, "Crossing at Varnel") == 0)
                g.scenarioIndex = i;
        EXPECT_GT(g.scenarioIndex, 0) << "no scenario of that title";
        std::snprintf(g.listName, sizeof g.listName, "Eva's Duel (Crossing at Varnel)");
        std::snprintf(g.gameName, sizeof g.gameName, "Duel");
        std::snprintf(g.scenarioTitle, sizeof g.scenarioTitle, "Crossing at Varnel");
        g.creatorId = eva.Id();
        g.creatorSlot = 0;
        g.humanPlayers = 2;
        g.ownSlot = 0;
        g.notCreator = 0;
        for (int32_t s = 0; s < 4; ++s) {
            g.slotUserId[s] = -1;
            g.slotPercent[s] = 100;
        }
        g.slotUserId[0] = eva.Id();
        std::snprintf(g.slotName[0], sizeof g.slotName[0], "Eva");
        std::snprintf(g.slotAddress[0], sizeof g.slotAddress[0], "127.0.0.%d", eva.user->address);
        eva.user->With([] {
            GXODLL_GetUserData()->status = 1;  // offering
            return 0;
        });
        Publish(eva, kMaskOffer, [&](ClubGameRecord& r) { r = offered; });
        creatorAnswers = answers;
        if (!answers) return;
        infoAsked = 0;
        stepHook = [this, &eva] {
            std::vector<ClubHeard> heard = eva.user->Heard(2);
            for (; infoAsked < heard.size(); ++infoAsked) {
                const ClubHeard& h = heard[infoAsked];
                if (h.publisher != Me()->userId || !h.record.infoRequestMark) continue;
                Publish(eva, kMaskResend, [&](ClubGameRecord& r) {
                    r = offered;
                    r.resendMark = 1;
                });
                eva.user->With([] {
                    GXODLL_GetUserData()->game.resendMark = 0;
                    return 0;
                });
            }
        };
    }
    // Whether Eva heard from me a record of mine that asks for her slot 1, or one that withdraws from it.
    bool EvaHeard(Player& eva, bool withdrawal) {
        for (const ClubHeard& h : eva.user->Heard(2))
            if (h.publisher == Me()->userId && h.record.ownSlot == 1 && !h.record.infoRequestMark &&
                h.record.notCreator == 1 && h.record.withdrawnMark == (withdrawal ? 1 : 0))
                return true;
        return false;
    }

    ClubTestServer server;
    std::vector<Player> players;
    std::function<void()> stepHook;
    ClubGameRecord offered;  // Eva's game
    size_t infoAsked = 0;    // the records Eva heard that her answers looked at
    bool creatorAnswers = false; // Eva answers a request for her game's information
    int marks = 0;           // the lines Settle told
    bool clockHeld = false;  // a HeldClock lives
    uint64_t heldAt = 0;     // the virtual time it holds
    int32_t pacedTarget = 0, pacedPass = 0;  // the answer the pass's clock stands still for
    std::chrono::steady_clock::time_point pacedSince;
};

constexpr char kAborted[] = "ZeraZoreve: The game was full for a moment, but one of the players aborted...\n";
constexpr char kTimedOut[] = "ZeraZoreve: The game was full for a moment, but one of the players timed out...his "
                             "Internet connection may have dropped or is too slow to play online.\n";
constexpr char kSecondFailed[] = "ZeraZoreve: Someone's Internet connection failed...the system is likely unstable.  "
                                 "Please exit and restart the program.\n";

TEST_F(ClubLaunchTest, TheLaunchPassesNameEverySlotTwiceAndEndOnTheLaunchOrOnOneOfThreeFailures) {
    // The creator's own pass is answered by its own lobby, as the others' by theirs.
    const std::vector<std::string> firstPass = {"resend", "pass Hans", "answer Hans", "pass Eva", "pass Otto"};
    std::vector<std::string> twoPasses = firstPass;
    twoPasses.insert(twoPasses.end(), {"pass Hans", "answer Hans", "pass Eva", "pass Otto"});
    // A failure tells every player whose slot is still held (Eva hears of hers), then the creator offers his
    // game afresh; a refusing player's answer costs one more.
    auto then = [](std::vector<std::string> passes, std::vector<std::string> more) {
        passes.insert(passes.end(), more.begin(), more.end());
        return passes;
    };
    struct Case {
        const char* what;
        int32_t otto[2];   // Otto's answers to the two passes
        bool late;         // the last answer of the first pass is judged 20 seconds after its pass
        std::vector<std::string> heard;
        std::string boxes;
        uint32_t atLeastMs;  // the virtual time the launch took at least
    } cases[] = {
        {"all ready", {1, 1}, false, then(twoPasses, {"launched"}), "", 0},
        {"Otto refuses", {2, 1}, false, then(firstPass, {"failed Eva", "resend", "resend"}),
         std::string("ZeraZoreve: REJECTION!\n") + kAborted, 0},
        {"Otto is silent in the first pass", {0, 1}, false, then(firstPass, {"failed Eva", "resend"}), kAborted,
         kLaunchPassWaitMs},
        {"Otto is silent in the second pass", {1, 0}, false, then(twoPasses, {"failed Eva", "resend"}),
         kSecondFailed, kLaunchPassWaitMs},
        {"all ready, but too late", {1, 1}, true, then(firstPass, {"failed Eva", "resend"}), kTimedOut,
         kLaunchPassWaitMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            StopLobby();
            StartLobby();
        }
        OfferAndFill();
        players[1].answers[0] = c.otto[0];
        players[1].answers[1] = c.otto[1];
        if (c.late)
            stepHook = [this] {
                // Otto's first answer arrived: the evaluation comes a pass's wait after it.
                if (players[1].passes == 1 && gLobby.answerCount == 3 && !gLobby.launchPhase) {
                    PlatAdvanceVirtualClock(kLaunchPassWaitMs);
                    players[1].passes = 2;
                }
            };
        size_t from = players[0].user->heard.size(), boxes = PlatShownMessageBoxes().size();
        uint32_t start = PlatTimeMs();
        for (char ch : c.boxes)
            if (ch == '\n') PlatQueueMessageBoxAnswer(IDOK);  // each box is answered as it comes
        int32_t launched = LaunchCreatedGame();
        uint32_t took = PlatTimeMs() - start;
        stepHook = nullptr;
        bool failed = !c.boxes.empty();
        EXPECT_EQ(launched, failed ? 0 : 1);
        EXPECT_EQ(ZeraZoreve_CommChat_Done, failed ? kLobbyRunning : kLobbyLaunched);
        EXPECT_EQ(DidClubLobbyLaunchGame(), !failed);
        EXPECT_EQ(Boxes(boxes), c.boxes);
        EXPECT_GE(took, c.atLeastMs);
        const std::vector<std::string>& expected = c.heard;
        Until([&] { return HeardFromCreator(from) == expected; }, 2000);
        EXPECT_EQ(HeardFromCreator(from), expected);
        if (failed) {
            EXPECT_TRUE(gLobby.visible);  // back in the lobby with the game still offered
            EXPECT_TRUE(gClubCreatedGame);
        }
    }
}

TEST_F(ClubLaunchTest, AJoinForAHeldSlotOrFromTheAddressOfAPlayerIsRefused) {
    OfferAndFill();  // Eva holds slot 1 and Otto slot 2
    Player& third = Add("Max", 5);
    Player& twin = Add("Ida", 3);  // from Eva's address
    struct Case {
        const char* what;
        Player* who;
        int32_t slot;
        std::string box;
    } cases[] = {
        {"a held slot", &third, 1, ""},
        {"a slot outside the game", &third, 3, ""},  // three players: slots 0 to 2
        {"the address of a player below", &twin, 2,
         "ZeraZoreve: A user with the same IP as someone in your game is trying to join it. You or this person may be "
         "behind a firewall, Sharing an IP address, or otherwise re-using the same IP address; this will not work.  "
         "The game cannot play under these conditions. The Joiner has automatically been rejected from your game.\r\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClubGameRecord before = Me()->game;
        size_t boxes = PlatShownMessageBoxes().size();
        if (!c.box.empty()) PlatQueueMessageBoxAnswer(IDOK);
        const int32_t id = c.who->Id();
        auto refused = [&] {
            for (const ClubHeard& h : c.who->user->Heard(2))
                if (h.publisher == Me()->userId && h.record.refusedId == id) return true;
            return false;
        };
        c.who->user->heard.clear();
        c.who->seen = 0;
        if (c.slot == 2) {
            // Otto's slot is freed first, so only the address stands in the way.
            Publish(players[1], kMaskOffer, [&](ClubGameRecord& g) { g.withdrawnMark = 1; });
            ASSERT_TRUE(Until([] { return Me()->game.slotUserId[2] <= 0; }));
        }
        // The joiner's own library refuses a slot it knows is held; a request it let through in the meantime
        // reaches the creator as the club relays it, stamped with the joiner's identity and address.
        ClubGameRecord r = Me()->game;
        r.publisherId = id;
        r.ownSlot = c.slot;
        r.notCreator = 1;
        r.launchPassTarget = 0;
        if (c.slot < 4) {
            r.slotUserId[c.slot] = id;
            std::snprintf(r.slotAddress[c.slot], sizeof r.slotAddress[c.slot], "127.0.0.%d", c.who->user->address);
        }
        OnGameRecordChanged(&r);
        EXPECT_TRUE(Until(refused)) << c.who->name << " was not refused";
        EXPECT_EQ(Boxes(boxes), c.box);
        for (int32_t s = 0; s < 4; ++s)
            EXPECT_NE(Me()->game.slotUserId[s], id) << s;
        EXPECT_EQ(Me()->game.slotUserId[1], before.slotUserId[1]);
    }
}

TEST_F(ClubLaunchTest, ACreatorWhoseGameNotEveryPlayerReachesEndsItAfterTheLimit) {
    OfferAndFill();
    ASSERT_EQ(LaunchCreatedGame(), 1);
    ASSERT_EQ(gGameMode, kModeMultiplayer);
    // Eva and Otto answered both passes but, being users of the club alone, never enter the game session.
    const uint32_t start = PlatTimeMs();
    EXPECT_FALSE(FinishClubLaunch(true));
    EXPECT_GE(PlatTimeMs() - start, kSessionWaitMs);
    EXPECT_EQ(gGameMode, kModeHelpBox);  // the start screen, under the text of the lost session
    EXPECT_EQ(gPreviousMode, kModeStart);
    EXPECT_EQ(gNetworkGame, 0);
}

TEST_F(ClubLaunchTest, ACreatorWhoLeavesAnInformationRequestUnansweredEndsTheJoinButNotTheSelection) {
    Player& eva = Add("Eva", 3);
    EvaOffers(eva, false);
    const std::string name = offered.listName;
    const size_t boxes = PlatShownMessageBoxes().size();
    // The entry comes and is chosen by itself; the request that choosing makes waits its 20 seconds.
    uint32_t start = PlatTimeMs();
    ASSERT_TRUE(Until(
        [&] {
            return LobbySelection(kLobbyGames) == FindGameEntry(name.c_str()) && FindGameEntry(name.c_str()) >= 0 &&
                   PlatTimeMs() - start >= kInfoWaitMs;
        },
        30000));
    EXPECT_EQ(Boxes(boxes), "");  // only choosing: no message, and the game stays listed
    EXPECT_GE(FindGameEntry(name.c_str()), 0);
    EXPECT_FALSE(gClubJoinedGame);

    // Asking to join: the same silence ends the join with the message, before any join dialog or request.
    PlatQueueMessageBoxAnswer(IDOK);
    start = PlatTimeMs();
    JoinButtonPressed();
    EXPECT_GE(PlatTimeMs() - start, kInfoWaitMs);
    EXPECT_EQ(Boxes(boxes), "ZeraZoreve: The Game Creator timed out sending updated information... His game has "
                            "been aborted.\n");
    EXPECT_FALSE(gClubJoinedGame);
    EXPECT_FALSE(gClubJoiningGame);
    EXPECT_EQ(LobbyButtonCaption(kLobbyJoin), "Join Game");
    ASSERT_TRUE(Settle(eva));
    EXPECT_FALSE(EvaHeard(eva, false));
}

TEST_F(ClubLaunchTest, AbortJoinInItsFirstEightSecondsOnlyEndsTheGuard) {
    Player& eva = Add("Eva", 3);
    EvaOffers(eva, true);
    const std::string name = offered.listName;
    ASSERT_TRUE(Until([&] { return FindGameEntry(name.c_str()) >= 0 && infoAsked > 0 && !gLobby.waitingForInfo; }));
    struct Case {
        const char* what;
        uint32_t after;  // the time between the join and the first Abort Join
        int presses;     // the presses it takes to withdraw
    } cases[] = {{"at once", 0, 2}, {"inside the guard", kJoinGuardMs / 2, 2}, {"after the guard", kJoinGuardMs, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eva.user->heard.clear();
        infoAsked = 0;
        SelectGameEntry(FindGameEntry(name.c_str()));
        Input("dialog 6007\ncontrol 1\n");
        JoinButtonPressed();
        ASSERT_TRUE(gClubJoinedGame);
        EXPECT_EQ(LobbyButtonCaption(kLobbyJoin), "Abort Join");
        // From the join on, the guard's time is only what the case says, however long the club takes.
        HeldClock held(*this);
        EXPECT_TRUE(Until([&] { return EvaHeard(eva, false); })) << "the join request never reached Eva";
        ASSERT_NE(gClubJoinGuardTime, 0u) << "the join guard had already expired before the first press";
        AdvanceHeldClock(c.after);
        for (int press = 1; press <= c.presses; ++press) {
            JoinButtonPressed();
            const bool withdrawn = press == c.presses;
            EXPECT_EQ(gClubJoinedGame != 0, !withdrawn) << "press " << press;
            EXPECT_EQ(LobbyButtonCaption(kLobbyJoin), withdrawn ? "Join Game" : "Abort Join") << "press " << press;
            if (!withdrawn) {
                ASSERT_TRUE(Settle(eva));
                EXPECT_FALSE(EvaHeard(eva, true)) << "withdrawn at press " << press;
            }
        }
        EXPECT_TRUE(Until([&] { return EvaHeard(eva, true); })) << "the withdrawal never reached Eva";
    }
}

TEST_F(ClubLaunchTest, ALineGoesToWhomTheListOfPlayersChooses) {
    Player& eva = Add("Eva", 3);
    Player& otto = Add("Otto", 4);
    DlgWindow* w = gLobby.window;
    ASSERT_TRUE(Until([&] { return DlgListCount(w, kLobbyUsers) == 4; }));  // " Select Everyone", Hans, Eva, Otto
    auto row = [&](const std::string& name) { return DlgListFindExact(w, kLobbyUsers, -1, name.c_str()); };
    const int32_t me = Me()->userId, e = eva.Id(), o = otto.Id();
    struct Case {
        const char* what;
        std::vector<std::string> chosen;
        std::vector<int32_t> ids;
        int32_t kind;
    } cases[] = {
        {"everyone alone: a shout to all but me", {" Select Everyone"}, {e, o}, kClubChatShout},
        {"everyone and one more: a tell to that one", {" Select Everyone", "Eva"}, {e}, kClubChatTell},
        {"everyone and two more: a say to those", {" Select Everyone", "Eva", "Otto"}, {e, o}, kClubChatSay},
        {"myself and one: a tell to the other", {"Hans", "Otto"}, {o}, kClubChatTell},
        {"only myself: nobody", {"Hans"}, {}, 0},
        {"nobody", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t i = 0; i < DlgListCount(w, kLobbyUsers); ++i)
            DlgListSelectItem(w, kLobbyUsers, i, false);
        for (const std::string& name : c.chosen) {
            ASSERT_GE(row(name), 0) << name;
            DlgListSelectItem(w, kLobbyUsers, row(name), true);
        }
        ChatRecipients to = ChooseChatRecipients();
        std::vector<int32_t> ids = to.ids;
        std::sort(ids.begin(), ids.end());
        std::vector<int32_t> want = c.ids;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(ids, want);
        EXPECT_EQ(to.kind, c.kind);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), me), 0);
    }
    // A line to Eva reaches her and nobody else; the same line at once again is not sent.
    for (int32_t i = 0; i < DlgListCount(w, kLobbyUsers); ++i)
        DlgListSelectItem(w, kLobbyUsers, i, i == row("Eva"));
    EXPECT_TRUE(SendLobbyChatLine("  hold the bridge  "));
    EXPECT_FALSE(SendLobbyChatLine("  hold the bridge  "));
    PlatAdvanceVirtualClock(kRepeatGuardMs - 1);
    EXPECT_FALSE(SendLobbyChatLine("  hold the bridge  "));
    PlatAdvanceVirtualClock(1);
    EXPECT_TRUE(SendLobbyChatLine("  hold the bridge  ")) << "the guard ran out";
    // The club relays in order: once the last line is there, every line sent before it is there too.
    EXPECT_TRUE(SendLobbyChatLine("over"));
    ASSERT_TRUE(Until([&] { return eva.user->Count(10) > 0 && eva.user->Heard(10).back().text == "over"; }));
    std::vector<std::string> heard;
    for (const ClubHeard& h : eva.user->Heard(10)) {
        heard.push_back(h.text);
        EXPECT_EQ(h.kind, kClubChatTell);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"hold the bridge", "hold the bridge", "over"}));
    EXPECT_EQ(otto.user->Count(10), 0);
}

// The lines of the chat list, top to bottom.
std::vector<std::string> ChatLines() {
    std::vector<std::string> lines;
    for (int32_t i = 0, n = DlgListCount(gLobby.window, kLobbyChat); i < n; ++i)
        lines.push_back(LobbyListText(kLobbyChat, i));
    return lines;
}

TEST_F(ClubLaunchTest, ReceivedLinesShowTheirSpeakerButNeitherTheHeartbeatNorHiddenShouts) {
    Player& eva = Add("Eva", 3);
    ASSERT_TRUE(Until([&] { return DlgListCount(gLobby.window, kLobbyUsers) == 3; }));
    DlgListReset(gLobby.window, kLobbyChat);
    const int32_t e = eva.Id();
    OnChatReceived("KSRVHeartBeat", e, kClubChatHeartbeat);
    OnChatReceived("one", e, kClubChatShout);
    OnChatReceived("two", e, kClubChatSay);
    OnChatReceived("three", e, 7);
    CheckDlgButton(gLobby.window, kLobbyHideShouts, 1);
    SendLobbyCommand(kLobbyHideShouts, kDlgClicked);
    OnChatReceived("four", e, kClubChatShout);
    OnChatReceived("five", e, kClubChatTell);
    CheckDlgButton(gLobby.window, kLobbyHideShouts, 0);
    SendLobbyCommand(kLobbyHideShouts, kDlgClicked);
    OnChatReceived("six", e, kClubChatShout);
    OnChatReceived("from nobody", 9999, kClubChatSay);
    EXPECT_EQ(ChatLines(), (std::vector<std::string>{"Eva shouts: one", "Eva says: two", "Eva thinks: three",
                                                     "Eva tells: five", "Eva shouts: six"}));
    for (int32_t i = 0; i < DlgListCount(gLobby.window, kLobbyChat); ++i)
        EXPECT_EQ(DlgListGetData(gLobby.window, kLobbyChat, i), e) << i;
}

TEST_F(ClubLaunchTest, TheChatListKeepsItsLast1025Lines) {
    DlgWindow* w = gLobby.window;
    DlgListReset(w, kLobbyChat);
    for (int i = 0; i < 1026; ++i)
        ShowChatLine("Hans", kClubChatSay, std::to_string(i).c_str(), Me()->userId);
    ASSERT_EQ(DlgListCount(w, kLobbyChat), 1025);
    EXPECT_EQ(LobbyListText(kLobbyChat, 0), "Hans says: 1"); // the 1,026th line pushed out the first
    EXPECT_EQ(LobbyListText(kLobbyChat, 1024), "Hans says: 1025");
    EXPECT_EQ(DlgListGetSel(w, kLobbyChat), 1024); // the newest stays in view
    ShowChatLine("Hans", kClubChatSay, "more", Me()->userId);
    EXPECT_EQ(DlgListCount(w, kLobbyChat), 1025);
    EXPECT_EQ(LobbyListText(kLobbyChat, 1024), "Hans says: more");
}

TEST_F(ClubLaunchTest, DoubleClickingALineSelectsItsSpeakerAlone) {
    Player& eva = Add("Eva", 3);
    Player& otto = Add("Otto", 4);
    DlgWindow* w = gLobby.window;
    ASSERT_TRUE(Until([&] { return DlgListCount(w, kLobbyUsers) == 4; }));
    DlgListReset(w, kLobbyChat);
    OnChatReceived("short", otto.Id(), kClubChatSay);
    // A line too wide for the list goes on in lines that start with blanks and name nobody.
    std::string longLine;
    for (int i = 0; i < 40; ++i)
        longLine += "forward ";
    OnChatReceived(longLine.c_str(), eva.Id(), kClubChatShout);
    OnChatReceived("last", otto.Id(), kClubChatTell);
    const std::vector<std::string> lines = ChatLines();
    ASSERT_GE(lines.size(), 4u);
    ASSERT_EQ(lines[2].substr(0, 3), "   ");
    const int32_t evaRow = DlgListFindExact(w, kLobbyUsers, -1, "Eva"), ottoRow = DlgListFindExact(w, kLobbyUsers, -1, "Otto");
    ASSERT_GE(evaRow, 1);
    ASSERT_GE(ottoRow, 1);
    struct Case {
        int32_t line, user;
    } cases[] = {{2, evaRow}, {1, evaRow}, {0, ottoRow}, {static_cast<int32_t>(lines.size()) - 1, ottoRow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(lines[c.line]);
        for (int32_t i = 0; i < DlgListCount(w, kLobbyUsers); ++i)
            DlgListSelectItem(w, kLobbyUsers, i, i == 0);
        DlgListSetSel(w, kLobbyChat, c.line);
        SendLobbyCommand(kLobbyChat, kDlgDblClick);
        EXPECT_EQ(DlgListGetSelItems(w, kLobbyUsers), std::vector<int32_t>{c.user});
    }
}

TEST_F(ClubLaunchTest, AUserEnteringAChannelNotListedAddsItWithHimCounted) {
    Player& eva = Add("Eva", 3);
    DlgWindow* w = gLobby.window;
    ASSERT_LT(DlgListFindExact(w, kLobbyChannels, -1, "Tanks:1"), 0);
    OnUserEnteredChannel("Tanks", "Eva", eva.Id());
    EXPECT_GE(DlgListFindExact(w, kLobbyChannels, -1, "Tanks:1"), 0);
    EXPECT_EQ(DlgListGetData(w, kLobbyChannels, DlgListFindExact(w, kLobbyChannels, -1, "Tanks:1")), 1);
    OnUserEnteredChannel("Tanks", "Otto", eva.Id() + 100);
    EXPECT_GE(DlgListFindExact(w, kLobbyChannels, -1, "Tanks:2"), 0);
    OnUserLeftChannel("Tanks", "Otto", eva.Id() + 100);
    EXPECT_GE(DlgListFindExact(w, kLobbyChannels, -1, "Tanks:1"), 0);
}

}  // namespace
