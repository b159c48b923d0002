// The launch of a club game: the creator's Join button that turns into "Launch Game" once every slot is held,
// the two passes that confirm every player with the game session opened between them, the hand-over to the
// session layer, and the library's news of launched, started and vanished games.
#include "net/ClubLobby.h"

#include "engine/Log.h"
#include "engine/Pointer.h"
#include "net/ClubFront.h"
#include "net/ClubRecord.h"
#include "net/ClubTransport.h"
#include "net/MultiplayerSetup.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "net/ClubSession.h"
#include "rules/ScenarioList.h"
#include "screens/Banner.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// Takes a full club game from the launch button to a hosted session. UpdateJoinButton offers the
// launch once every slot is held and no two addresses match. LaunchCreatedGame then runs a first
// pass over the players, opens the session, runs a second pass and publishes the launch. The
// passes pump the lobby while they wait, so progress travels through gLobby: its answer and ready
// counts, and launchAbort, which stops a pass. A failed pass ends in FailLaunch, which tells the
// players and brings the lobby back. Joiners follow through JoinClubGameSession.
const char kClubAddressClash[] =
    "You are forced to abort this game due to an IP Clash.  Someone may be behind a firewall, sharing an IP "
    "address, or otherwise re-using the same IP address.  The game cannot play under these conditions.\r\n";

namespace {

constexpr const char kSecondPassFailed[] =
    "Someone's Internet connection failed...the system is likely unstable.  Please exit and restart the program.";
constexpr const char kFirstPassTimedOut[] =
    "The game was full for a moment, but one of the players timed out...his Internet connection may have "
    "dropped or is too slow to play online.";
constexpr const char kFirstPassAborted[] = "The game was full for a moment, but one of the players aborted...";
constexpr const char kJoinersCannotCreate[] = "Joiners Cannot Create Games!  ZeraZoreve System Error!";
constexpr const char kBadHost[] = "BAD Host Player Number!";
// This and the next text are formats for RemoveAndTell and must keep exactly one %s, which
// receives the game's list name.
constexpr const char kLaunchedOrAborted[] = "The game, %s, has either been launched or aborted!";
constexpr const char kAbortedOrLaunched[] = "The game, %s, has been either aborted or launched!";

// Looks no further than the game's player count: in a two-player game with user IDs 12, 34, 0, 0
// no slot is free, although two entries are empty.
bool HasFreeSlot(const ClubGameRecord& r) {
    for (int32_t s = 0; s < ClubPlayerCount(r); ++s)
        if (r.slotUserId[s] <= 0) return true;
    return false;
}

// The players of my record as the session layer's table.
void TakeSessionPlayers(const ClubGameRecord& r) {
    for (int32_t s = 0; s < 4; ++s)
        gPrestigePercent[s] = ClampClubPercent(r.slotPercent[s]);
    for (int32_t s = 0; s < 4; ++s) {
        NetPlayerSlot& p = gPlayerSlots[s];
        // Wiped before the count is tested, so that no player of an earlier, larger game lingers:
        // with three players, slot 3 ends up empty and not in use.
        p = NetPlayerSlot{};
        if (s >= ClubPlayerCount(r)) continue;
        p.inUse = 1;
        // The session's ID is unsigned, so a negative ID becomes 0 here instead of wrapping to a
        // huge number.
        p.playerId = static_cast<uint32_t>(r.slotUserId[s] > 0 ? r.slotUserId[s] : 0);
        CopyClubText(p.name, sizeof p.name, r.slotName[s]);
    }
    gMaxPlayers = static_cast<uint8_t>(ClubPlayerCount(r));
    gTimeLimit = ClampClubTimeLimit(static_cast<uint16_t>(r.timeLimit));
    // Every machine lists the same scenarios; the record's index was checked against this machine's titles.
    if (r.scenarioIndex >= 0 && r.scenarioIndex < gNumScenarios)
        gChosenScenario = static_cast<int16_t>(r.scenarioIndex);
}

// One pass: each slot in turn is named and its answer awaited, until an abort.
void RunPass(ClubGameRecord& mine, uint32_t* lastPublish) {
    // The pass returns no result. A slot that stays silent just uses up its wait and the next one
    // is named, so the caller has to compare readyCount with the player count afterwards.
    int32_t count = ClubPlayerCount(mine);
    const uint32_t limit = ClubLaunchPassWaitMs();
    for (int32_t s = 0; s < count && !gLobby.launchAbort; ++s) {
        {
            // The inner braces end this hold before the waiting loop below begins to pump.
            ClubSuperoverride hold;
            ClearMyMarks();
            mine.launchPassTarget = mine.slotUserId[s];
            // The club echoes every publish to its publisher: the creator's own slot hears its pass too.
            PublishMarks(kMaskLaunchPass, Recipients::Players);
        }
        // Elapsed time is an unsigned difference, which stays right when the 32-bit clock wraps: a
        // start of 0xFFFFFFF0 and a present time of 0x10 give 32 ms.
        uint32_t start = ClubTimeMs();
        *lastPublish = start;
        // An answer is noticed as a change of the counter, which moves while PumpClubLobby runs,
        // so the value must be taken before the first pump.
        int32_t before = gLobby.answerCount;
        while (gLobby.answerCount == before && !gLobby.launchAbort && ClubTimeMs() - start < limit) {
            // A launch clears launchAbort when it begins. A quit seen before that would be
            // forgotten without this line, and the pump does no more work once quitSeen is set.
            if (gLobby.quitSeen) gLobby.launchAbort = true;
            PumpClubLobby(true, kPumpLaunch);
            ClubWaitStep();
        }
    }
}

// Picks the text that FailLaunch shows; the rest of the clean-up is the same for all three.
enum class Failure { FirstAborted, FirstTimedOut, Second };

// Undoes a launch after either pass and returns 0, so that LaunchCreatedGame can pass the result
// straight on. The caller clears inLaunch beforehand, because the message at the end opens a box.
int32_t FailLaunch(ClubGameRecord& mine, int32_t savedSlot, Failure why) {
    mine.ownSlot = savedSlot;
    gLobby.launchRunning = false;
    for (int32_t s = 0; s < ClubPlayerCount(mine); ++s) {
        int32_t id = mine.slotUserId[s];
        if (id <= 0) continue;  // a slot nobody holds (after an aborted first pass, a user ID of 0)
        ClubSuperoverride hold;
        ClearMyMarks();
        // Each holder gets a message of his own carrying his ID, and the field is cleared again so
        // that it does not stay in my record for a later publish.
        mine.launchFailedTarget = id;
        PublishMarks(kMaskLaunchFailed, Recipients::One, id);
        mine.launchFailedTarget = 0;
    }
    // Must be cleared before the lobby returns, since RefreshGameDetails postpones the description
    // and side preview while a launch is in progress.
    gLobby.launchInProgress = false;
    ShowLaunchPicture(false);
    // Only queued here; DeliverLobbyCommands sends it on at a later pump, and not in launch mode.
    ++gLobby.creatorResends;
    ShowLobby();
    ResetLaunchState();
    ShowClubMessage(why == Failure::Second          ? kSecondPassFailed
                    : why == Failure::FirstTimedOut ? kFirstPassTimedOut
                                                    : kFirstPassAborted);
    return 0;
}

void RemoveAndTell(const ClubGameRecord& r, const char* format) {
    RemoveGameEntry(r.listName);
    char text[256];
    std::snprintf(text, sizeof text, format, r.listName);
    ShowClubMessage(text);
}

// A game launched or withdrawn without me: its entry goes, I am told, and whatever I had to do with it ends.
void LeaveGoneGame(const ClubGameRecord& r, const char* format) {
    // The row goes before the message box opens, and the details are refreshed last, after my own
    // record has been reset, so that they show the state without the game.
    RemoveAndTell(r, format);
    CloseClubGameDialogs();
    AbortGameSession(true);
    ClearLaunchCounters();
    ResetMyGameRecord();
    RefreshGameDetails();
}

} // namespace

// Compares every pair of held places once, ignoring case. Empty addresses are skipped, or two
// players whose addresses are not known yet would count as a clash.
bool HasAddressClash() {
    ClubUserRecord* me = MyClubUser();
    if (!me) return false;
    const ClubGameRecord& r = me->game;
    int32_t count = ClubPlayerCount(r);
    for (int32_t a = 0; a < count; ++a)
        for (int32_t b = a + 1; b < count; ++b)
            if (r.slotAddress[a][0] && r.slotAddress[b][0] && strcasecmp(r.slotAddress[a], r.slotAddress[b]) == 0)
                return true;
    return false;
}

// The button's caption is itself the state: "Launch Game" means the launch is on offer, and a
// button that already says so is left alone. inJoinButton keeps a nested call out while the clash
// message is open.
void UpdateJoinButton() {
    ClubUserRecord* me = MyClubUser();
    if (!gLobby.window || !gClubCreatedGame || !me || gLobby.inJoinButton) return;
    gLobby.inJoinButton = true;
    bool launchable = LobbyButtonCaption(kLobbyJoin) == "Launch Game";
    if (me->game.notCreator == 1 || HasFreeSlot(me->game)) {
        if (launchable) SetLobbyButton(kLobbyJoin, "Join Game", false);
    } else if (HasAddressClash()) {
        ShowClubMessage(kClubAddressClash);
        AbortGameSession(true);
        SetLobbyButton(kLobbyJoin, "Join Game", !gClubCreatedGame);
    } else if (!launchable) {
        SetLobbyButton(kLobbyJoin, "Launch Game", true);
    }
    gLobby.inJoinButton = false;
}

// Returns 1 once the launch is published and 0 in every other case. The conditions of the button
// are tested again because the record may have changed since it was drawn. inLaunch stops a second
// launch from starting inside the first, which pumps events while it waits.
int32_t LaunchCreatedGame() {
    ClubUserRecord* me = MyClubUser();
    if (!gLobby.window || !gClubCreatedGame || !me || gLobby.inLaunch) return 0;
    ClubGameRecord& mine = me->game;
    if (mine.notCreator == 1) {
        ResetLaunchState();
        return 0;
    }
    if (HasFreeSlot(mine)) return 0;
    if (HasAddressClash()) {
        ShowClubMessage(kClubAddressClash);
        AbortGameSession(true);
        return 0;
    }
    gLobby.inLaunch = true;
    int32_t savedSlot = mine.ownSlot;
    {
        ClubSuperoverride hold;
        gLobby.launchInProgress = true;
        HideLobby();
        ShowLaunchPicture(true);
        SetMouseShape(kBusyFirstShape);
        // The creator's slot stands in my record during the launch; FailLaunch puts the saved one
        // back, while a successful launch keeps it.
        mine.ownSlot = mine.creatorSlot;
        gLobby.launchAbort = false;
        gLobby.launchRunning = true;
        SetClubWindowsEnabled(false);
        ClearLaunchCounters();
        ClearMyMarks();
        // The mark is raised for this one publish and lowered right after it.
        mine.resendMark = 1;
        PublishMarks(kMaskLaunchStart, Recipients::Players);
        mine.resendMark = 0;
    }
    WaitPumpingClub(kLaunchStartWaitMs);
    int32_t count = ClubPlayerCount(mine);
    uint32_t lastPublish = ClubTimeMs();
    RunPass(mine, &lastPublish);
    bool allReady = gLobby.readyCount == count && !gLobby.launchAbort;
    // A full count can still come too late: if every player is ready but the last slot was named a
    // whole pass wait ago or more, the launch fails as timed out.
    if (!allReady || ClubTimeMs() - lastPublish >= ClubLaunchPassWaitMs()) {
        gLobby.inLaunch = false;
        return FailLaunch(mine, savedSlot, allReady ? Failure::FirstTimedOut : Failure::FirstAborted);
    }
    {
        ClubSuperoverride hold;
        gLobby.sessionMade = true;
        gClubSessionPlayers = 1;
        // The session is opened between the passes, so it has been set up on this machine before
        // the second pass asks the players again.
        CreateClubGameSession();
        // The second pass is judged by readyCount alone, so the answers of the first must not be
        // carried over: with four players it has to climb from 0 to 4 again.
        gLobby.answerCount = gLobby.readyCount = 0;
        gLobby.launchPhase = true;
        ClearMyMarks();
    }
    RunPass(mine, &lastPublish);
    if (gLobby.readyCount != count || gLobby.launchAbort) {
        gLobby.inLaunch = false;
        gLobby.launchPhase = false;
        return FailLaunch(mine, savedSlot, Failure::Second);
    }
    {
        ClubSuperoverride hold;
        ClearMyMarks();
        mine.launched = 1;
        PublishMarks(kMaskLaunchDone, Recipients::Players);
    }
    // From here on the lobby's Command ignores everything except the Close button.
    SetClubLobbyStatus(kLobbyLaunched);
    gLobby.inLaunch = false;
    return 1;
}

// Fills the player table and hosts the session under the creator's name. The table is filled
// before the check for a joiner, so a refused joiner has still taken over the record's players and
// settings.
void CreateClubGameSession() {
    ClubUserRecord* me = MyClubUser();
    if (!me) return;
    const ClubGameRecord& r = me->game;
    gRememberedCreatorId = r.creatorId;
    gStatusPanelUp = 0;
    TakeSessionPlayers(r);
    if (r.notCreator != 0) {
        ShowClubMessage(kJoinersCannotCreate);
        return;
    }
    gIsHost = 1;
    gLocalPlayer = static_cast<int8_t>(r.creatorSlot);
    if (!HostClubSession(r.slotName[r.creatorSlot], r.listName, ClubPlayerCount(r)))
        Logf("the club game session could not be opened \n");
}

// Works in two steps: the first call only notes that a session is made and enters the second
// phase, and a later call does the joining. sessionMade has to be cleared between games, or the
// first step is skipped.
void JoinClubGameSession() {
    ClubUserRecord* me = MyClubUser();
    if (!me) return;
    if (!gLobby.sessionMade) {
        gLobby.sessionMade = true;
        gLobby.launchPhase = true;
        return;
    }
    const ClubGameRecord& r = me->game;
    gRememberedCreatorId = r.creatorId;
    gStatusPanelUp = 0;
    gClubSessionPlayers = 1;
    TakeSessionPlayers(r);
    // The creator has refreshed his player table by now and stops here, as he hosts the session
    // himself.
    if (r.notCreator == 0) return;
    SetMouseShape(kBusyFirstShape);
    SetClubWindowsEnabled(false);
    gIsHost = 0;
    // Both slots index four-entry tables below, so the values 0 to 3 are the only ones let
    // through.
    if (r.creatorSlot < 0 || r.creatorSlot > 3) {
        ShowClubMessage(kBadHost);
        return;
    }
    if (r.ownSlot < 0 || r.ownSlot > 3) return;
    gLocalPlayer = static_cast<int8_t>(r.ownSlot);
    if (!JoinClubSession(r.slotName[r.ownSlot], r.listName, r.slotAddress[r.creatorSlot]))
        Logf("the club game session could not be joined \n");
}

void OnGameLaunched(const ClubGameRecord* received) {
    ClubUserRecord* me = MyClubUser();
    if (!received || !me || !IsClubGameRecordSane(*received) || !IsFromCreator(*received)) return;
    const ClubGameRecord& r = *received;
    if (IsMeInGame(r)) {
        SetClubLobbyStatus(kLobbyLaunched);
        gRememberedCreatorId = r.creatorId;
        me->game.launched = 1;
        return;
    }
    // A game that is not in my list is dropped without a message, so repeated news does not open a
    // second box.
    if (FindGameEntry(r.listName) < 0) return;
    LeaveGoneGame(r, kLaunchedOrAborted);
}

void OnGameGone(const ClubGameRecord* received) {
    ClubUserRecord* me = MyClubUser();
    if (!received || !me || !IsFromCreator(*received)) return;
    const ClubGameRecord& r = *received;
    if (!IsGameEntrySelected(r.listName) || ZeraZoreve_CommChat_Done != kLobbyRunning) {
        RemoveGameEntry(r.listName);
        RedrawDialog(gLobby.window);
        return;
    }
    // My record holds this creator's game, so my part in it must end too. While the create dialog
    // is open the record is left alone and just the row goes.
    if (me->game.creatorId == r.creatorId && !gClubCreateDialogOpen) {
        LeaveGoneGame(r, kAbortedOrLaunched);
        return;
    }
    RemoveGameEntry(r.listName);
    RefreshGameDetails();
}

void OnGameStarted(int32_t, const ClubGameRecord* received) {
    if (!received || !IsFromCreator(*received)) return;
    const ClubGameRecord& r = *received;
    int32_t row = FindGameEntry(r.listName);
    if (row < 0) return;
    if (!IsMeInGame(r)) {
        // A game that started without me is treated as gone; OnGameGone checks the same record
        // again and decides how much to clean up.
        OnGameGone(received);
        return;
    }
    char text[160];
    std::snprintf(text, sizeof text, kClubPlayingFormat, r.listName);
    DlgListSetText(gLobby.window, kLobbyGames, row, text);
    RedrawDialog(gLobby.window);
}
