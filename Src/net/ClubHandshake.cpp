// The hand-shake of the club lobby: offering a game, asking its creator for fresh information, joining and
// withdrawing, and what the lobby makes of every record another user publishes.
//
// A record is outside input: its counts and indexes are checked before anything is read, and its marks are
// believed only from the users the server stamped as their senders. What a creator says (his offer, a launch
// pass, a refusal, a failed launch, a re-send) counts only from the game's creator; what a player says (a
// withdrawal, a launch answer) counts only for the slot that player holds in my record.
#include "net/ClubLobby.h"

#include "engine/Log.h"
#include "engine/Pointer.h"
#include "net/ClubRecord.h"
#include "net/ClubTransport.h"
#include "net/MultiplayerSetup.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "net/ClubSession.h"
#include "rules/ScenarioList.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Drives the lobby's game protocol through the records users publish: a request is a mark set in
// my record, sent, and taken down again. Button presses lead to creating, joining or aborting,
// while received records enter at OnGameRecordChanged and go on to OnCreatorRecord or
// OnMarkedRecord. Those handlers often leave the reply as a counter or flag in gLobby instead of
// sending it themselves. RequestCreatorInfo joins the two directions: it publishes a question and
// pumps the lobby until a handler clears waitingForInfo. gClubCreatedGame and gClubJoinedGame hold
// my role, on which most decisions rest.
constexpr const char kLaunchInProgress[] = "Game Launch in Progress!!!\r\n";
constexpr const char kJoinLaunchInProgress[] = "Your Joined Game Launch is in Progress!!!\r\n";
constexpr const char kAlreadyJoined[] =
    "You already Joined a game session! Abort the game session to join a different game.";
constexpr const char kAlreadyCreated[] =
    "You already Created a game session! Abort the game session to join someone else's game.";
constexpr const char kInvalidGame[] = "Invalid Game to Join!\n";
constexpr const char kGameNoLongerExists[] = "Invalid Game to Join - Game no longer exists!\n";
constexpr const char kCreatorDifficulty[] =
    "The Creator had difficulty sending you his information over the Internet.  Please try again.";
constexpr const char kCreatorTimedOut[] =
    "The Game Creator timed out sending updated information... His game has been aborted.";
constexpr const char kRefusedText[] =
    "The Game's host has refused your Join since someone has either just taken the position or the game no "
    "longer exists!  You will also be refused if you are behind a firewall or sharing an IP address.";
constexpr const char kJoinerClash[] =
    "A user with the same IP as someone in your game is trying to join it. You or this person may be behind a "
    "firewall, Sharing an IP address, or otherwise re-using the same IP address; this will not work.  The game "
    "cannot play under these conditions. The Joiner has automatically been rejected from your game.\r\n";
constexpr const char kRejection[] = "REJECTION!";
constexpr const char kNoScenarioChangeCreated[] =
    "You cannot change scenarios unless you abort your Created Game session!\n";
constexpr const char kNoScenarioChangeJoined[] =
    "You cannot change scenarios unless you abort your Joined Game session!\n";

// Set when the last information request ran out of time.
bool gInfoTimedOut = false;

// The publisher of a record holds, in my record, the slot the record calls its own.
bool FromHolderOfItsSlot(const ClubGameRecord& r) {
    const ClubGameRecord* mine = MyClubRecord();
    int32_t slot = r.ownSlot;
    // User and slot must agree: publisher 42 claiming slot 2 is believed only if my record has 42
    // in slot 2. The range is tested before the array is read, and an id of 0 or less is turned
    // away, so an unheld slot cannot match.
    return mine && slot >= 0 && slot < ClubPlayerCount(*mine) && r.publisherId > 0 && mine->slotUserId[slot] == r.publisherId;
}

// The club sees the user at the address it sees me at: the two of us cannot play one game.
bool CreatorSharesMyAddress(int32_t creatorId) {
    const ClubUserRecord* creator = GXOUL_GetUserRecFromID(creatorId);
    const char* mine = GXOLOBBY_GetUserIPAddress("");
    // An unknown address on either side counts as different, so two empty strings do not pass for
    // a clash.
    return creator && creator->address[0] && mine && mine[0] && strcasecmp(creator->address, mine) == 0;
}

bool IsCreator() {
    return gClubCreatedGame != 0;
}
bool DialogOpen() {
    return gClubCreateDialogOpen || gClubJoinDialogOpen;
}

void WaitCursor() {
    SetMouseShape(kBusyFirstShape);
}
void ArrowCursor() {
    SetMouseShape(0);
}

// No launch runs or is remembered: no pass, no counts, none of my marks, the windows back and the arrow.
void EndLaunch() {
    gRememberedCreatorId = -1;
    gLobby.launchInProgress = false;
    gLobby.launchRunning = gLobby.launchAbort = false;
    ClearLaunchCounters();
    ClearMyMarks();
    // ClearMyMarks leaves the launch pass alone, so it is cleared here. If it stayed,
    // IsLaunchPassForMe would remain true and block both lobby buttons and AbortGameSession.
    if (ClubGameRecord* r = MyClubRecord()) r->launchPassTarget = 0;
    ArrowCursor();
    SetClubWindowsEnabled(true);
}

// The launch screen of a joiner: the lobby hidden under the launch picture until the launch ends.
void EnterLaunchScreen(int32_t creatorId) {
    SetClubWindowsEnabled(false);
    SetLobbyButton(kLobbyJoin, "Locked", false);
    SetLobbyButton(kLobbyCreate, "Locked", false);
    gRememberedCreatorId = creatorId;
    // Each pass of the same launch comes through here; the creator and the locked buttons are
    // renewed, but the lobby is hidden and the picture shown once.
    if (gLobby.launchInProgress) return;
    gLobby.launchInProgress = true;
    HideLobby();
    ShowLaunchPicture(true);
}

// Does nothing when the launch screen is not up, so handlers call it without asking. Enabling the
// windows and unlocking the buttons is left to the caller.
void LeaveLaunchScreen() {
    if (!gLobby.launchInProgress) return;
    gLobby.launchInProgress = false;
    ShowLobby();
    ShowLaunchPicture(false);
}

// The record the club holds for a listed game, taken into mine when it comes from the game's creator.
bool CopyListedGame(const std::string& name, ClubGameRecord& game) {
    const ClubGameRecord* found = GXOUL_GetGameRecFromName(name.c_str());
    if (!found) return false;
    game = *found;
    // The sender is checked before my record is touched. On false, game may already be filled with
    // a record that was not accepted, so use it only after true.
    return IsFromCreator(game) && CopyGameRecord(game);
}

// A creator's offer, a launch pass or what the game's players left of it.
void OnCreatorRecord(const ClubGameRecord& r, bool mine, bool selected) {
    ClubGameRecord* me = MyClubRecord();
    int32_t my = MyClubUserId();
    // A name missing from the list is a game new to this lobby. For a listed game, only a launch
    // pass matters further down.
    if (FindGameEntry(r.listName) < 0) {
        if (!gLobby.window || !r.listName[0]) return;
        // The scenario index travels as the row's item data, where GamesSelectionChanged reads it
        // back.
        int32_t row = DlgListAdd(gLobby.window, kLobbyGames, r.listName, r.scenarioIndex);
        if (IsCreator() && (selected || mine) && !DialogOpen()) {
            SelectGameEntry(row);
            ClearLaunchCounters();
        }
        // With no selection, OnMarkedRecord drops the records it gets, so the first row is
        // selected as soon as there is one.
        if (DlgListCount(gLobby.window, kLobbyGames) > 0 && !DialogOpen() && LobbySelection(kLobbyGames) < 0) {
            SelectGameEntry(0);
            ++gLobby.selectionRefreshes;
        }
        // This is an offer of the game my record belongs to. A joiner first takes over the whole
        // record, then the creator is entered in his slot; a creator queues a re-send instead of
        // copying.
        if (r.launchPassTarget == 0 && mine) {
            if (me->notCreator != 0) CopyGameRecord(r);
            AcceptJoiner(r.creatorSlot, r);
            gLobby.detailsRefresh = true;
            if (IsCreator()) ++gLobby.creatorResends;
        }
        RedrawDialog(gLobby.window);
        return;
    }
    if (r.launchPassTarget == 0 || !mine) return;
    // A launch pass of my game.
    if (gClubJoinedGame && HoldsClubSlot(r, my)) EnterLaunchScreen(r.creatorId);
    if (r.launchPassTarget == my) {
        // From here IsLaunchPassForMe is true, which keeps the buttons and AbortGameSession from
        // taking the game apart during the launch.
        if (IsCreator() || gClubJoinedGame) me->launchPassTarget = my;
        // Without a role, or without a slot from 0 to 3, the answer is 2, which the receiver
        // treats as a rejection; 1 means ready.
        if ((!IsCreator() && !gClubJoinedGame) || me->ownSlot < 0 || me->ownSlot > 3) {
            gLobby.launchAnswer = 2;
            return;
        }
        // A joiner takes the creator's latest record and joins the session before he answers
        // ready. The creator skips both, his record being the source.
        if (!IsCreator()) {
            CopyGameRecord(r);
            JoinClubGameSession();
        }
        gLobby.launchAnswer = 1;
        return;
    }
    // The launch goes on without me, so an open dialog about this game is closed. With neither
    // role set, AbortGameSession gets no further than clearing the launch counters.
    if (!IsCreator() && !IsMeInGame(r)) {
        CloseClubGameDialogs();
        if (!gClubJoinedGame) AbortGameSession(false);
        gLobby.detailsRefresh = true;
    }
}

// A record with a mark, of the game selected or of mine.
void OnMarkedRecord(ClubGameRecord r, bool fromCreator) {
    // The record comes by value because the branches below change its marks or its slot before
    // passing it on. They are tested in a fixed order, and a record carrying several marks is
    // treated by the first that matches.
    ClubGameRecord* me = MyClubRecord();
    int32_t my = MyClubUserId();
    if (LobbySelection(kLobbyGames) < 0) {
        // A joiner waiting for a creator with nothing selected would otherwise hear nothing, so he
        // is refused.
        if (IsCreator()) QueueRefusal(r.publisherId);
        ++gLobby.selectionRefreshes;
        return;
    }
    if (r.withdrawnMark) {
        if (!FromHolderOfItsSlot(r)) return;
        r.withdrawnMark = 0;
        ClearSlotOf(r);
        if (IsCreator()) {
            // A running launch is only told to abort, so that its state is not reset while it is
            // in use; without one, the reset happens at once.
            if (gLobby.launchRunning)
                gLobby.launchAbort = true;
            else
                ResetLaunchState();
            ++gLobby.creatorResends;
        } else if (!gClubJoinedGame) {
            // Another player leaving a game I only looked at; one leaving the game I joined leaves me in it.
            ResetJoinState(true);
        } else {
            gLobby.detailsRefresh = true;
        }
        return;
    }
    if (r.launchFailedTarget) {
        // A failed launch is meant for one player and is ignored by the others and by the creator.
        if (!fromCreator || r.launchFailedTarget != my || IsCreator()) return;
        LeaveLaunchScreen();
        me->launchPassTarget = me->launchFailedTarget = 0;
        gLobby.launchRunning = gLobby.launchAbort = false;
        ClearLaunchCounters();
        SetClubWindowsEnabled(true);
        // The join itself survives a failed launch: gClubJoinedGame stays set, so the button
        // offers to abort it.
        SetLobbyButton(kLobbyJoin, "Abort Join", true);
        gLobby.detailsRefresh = true;
        return;
    }
    if (r.launchAnswer) {
        if (!FromHolderOfItsSlot(r)) return;
        bool inMine = HoldsClubSlot(*me, my);
        if (r.launchAnswer == 1) {
            // Answers are counted only by a user who holds a slot in the game. Two players ready
            // and one refusing give answerCount 3 and readyCount 2.
            if (inMine) {
                ++gLobby.answerCount;
                ++gLobby.readyCount;
            }
            return;
        }
        if (inMine) {
            ShowClubMessage(kRejection);
            LeaveLaunchScreen();
            ++gLobby.answerCount;
            if (IsCreator()) {
                if (gLobby.launchRunning)
                    gLobby.launchAbort = true;
                else
                    ResetLaunchState();
            } else {
                SetClubWindowsEnabled(true);
            }
        }
        ClearSlotOf(r);
        if (!IsCreator()) {
            if (!gClubJoinedGame) ResetJoinState(true);
            gLobby.detailsRefresh = true;
        } else {
            ++gLobby.creatorResends;
            gLobby.detailsRefresh = true;
        }
        return;
    }
    if (r.refusedId) {
        if (!fromCreator || r.refusedId != my) return;
        LeaveLaunchScreen();
        r.ownSlot = me->ownSlot;
        ClearSlotOf(r);
        CopyGameRecord(r);
        me->refusedId = 0;
        me->ownSlot = -1;
        // ResetJoinState returns early for a record with notCreator 0, so this is set after the
        // copy and before that call; otherwise the buttons would keep their joined state.
        me->notCreator = 1;
        gLocalPlayer = -1;
        gClubJoinedGame = 0;
        ResetJoinState(false);
        ShowClubMessage(CreatorSharesMyAddress(r.publisherId) ? kClubAddressClash : kRefusedText);
        gLobby.detailsRefresh = true;
        return;
    }
    if (r.resendMark) {
        if (!fromCreator) return;
        // This ends the wait loop in RequestCreatorInfo. The creator passes here too with his own
        // re-send, but keeps his record instead of copying it.
        gLobby.waitingForInfo = false;
        r.resendMark = 0;
        if (!IsCreator()) CopyGameRecord(r);
        gLobby.detailsRefresh = true;
        return;
    }
    if (r.infoRequestMark) {
        // My own published request can come back to me and is no question to answer. Others only
        // raise the counter, since one re-send goes to everybody.
        if (!IsCreator() || r.publisherId == my) return;
        me->infoRequestMark = me->withdrawnMark = me->resendMark = me->refusedId = 0;
        ++gLobby.creatorResends;
        return;
    }
    if (r.launchPassTarget != 0 || !IsCreator() || me->notCreator != 0) return;
    // A join request for one of my slots.
    int32_t slot = r.ownSlot, count = ClubPlayerCount(*me);
    bool outside = slot < 0 || slot >= count;
    // A slot already held by the sender does not count as held, so a repeated request is accepted
    // again.
    bool held = !outside && me->slotUserId[slot] > 0 && me->slotUserId[slot] != r.publisherId;
    // During a running launch, a record that lists me among its players gets past the held test.
    bool relaunch = gLobby.launchRunning && HoldsClubSlot(r, my);
    // The sender must have entered himself in the slot he asks for. Asking for slot 1 as user 42
    // is refused if my record has 17 there, and goes on to the address test if it has 0 or 42. The
    // array is read only after the range test, by short-circuit.
    if (outside || (held && !relaunch) || r.slotUserId[slot] != r.publisherId) {
        QueueRefusal(r.publisherId);
    } else {
        bool clash = false;
        // The wanted slot is skipped, so a repeated request does not clash with the joiner's own
        // earlier entry. Empty addresses are not compared.
        for (int32_t s = 0; s < count && !clash; ++s)
            clash = s != slot && r.slotAddress[slot][0] && me->slotAddress[s][0] &&
                    strcasecmp(r.slotAddress[slot], me->slotAddress[s]) == 0;
        if (clash) {
            // Refused before the box, which waits for the creator: the joiner hears of it at once.
            UpdateUserRecord(kCommandRefusal, r.publisherId);
            ShowClubMessage(kJoinerClash);
        } else {
            AcceptJoiner(slot, r);
        }
    }
    // Accepted or refused, the request leads to a re-send, which gives the others the current
    // slots.
    ++gLobby.creatorResends;
    ++gLobby.selectionRefreshes;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Publishing

void ClearMyMarks() {
    // The marks are cleared before a new one is set, so that a publication carries one message.
    // launchPassTarget is not among them because it lasts for the whole launch; callers clear it
    // themselves.
    ClubGameRecord* r = MyClubRecord();
    if (!r) return;
    r->resendMark = r->withdrawnMark = r->infoRequestMark = 0;
    r->launchAnswer = r->refusedId = r->launchFailedTarget = 0;
}

void PublishMarks(uint32_t mask, Recipients to, int32_t oneUser) {
    switch (to) {
    case Recipients::NotPlaying: {
        int32_t count = 0;
        int32_t* ids = GXOUL_update_list_of_people_not_playing_games(&count);
        // A count of 0 with no list is how Everybody is addressed below, so an empty list must not
        // be sent. The list is freed on either path.
        if (ids && count > 0) SendSessionDataChange(mask, count, ids, 1);
        GlobalFree(ids);
        return;
    }
    case Recipients::Everybody:
        SendSessionDataChange(mask, 0, nullptr, 1);
        return;
    case Recipients::Players:
        RebuildClubPeerList();
        // The same rule applies here: with no peers, nothing goes out, since a count of 0 stands
        // for everybody.
        if (gClubPeerCount > 0) SendSessionDataChange(mask, gClubPeerCount, gClubPeerIds, 1);
        return;
    case Recipients::One:
        if (oneUser > 0) SendSessionDataChange(mask, 1, &oneUser, 1);
        return;
    }
}

bool IsLaunchPassForMe() {
    ClubUserRecord* me = MyClubUser();
    // The id must be positive because a target of 0 means no pass; a user without an id would
    // otherwise match it.
    return me && me->userId > 0 && me->game.launchPassTarget == me->userId;
}

int32_t GetMyClubUserID() {
    return gClubSessionActive && MyClubUser() ? MyClubUser()->userId : 0;
}

int32_t GetGameCreatorUserID() {
    ClubGameRecord* r = MyClubRecord();
    if (!gClubSessionActive || !r || r->creatorSlot < 0 || r->creatorSlot > 3) return 0;
    return r->slotUserId[r->creatorSlot];
}

int32_t GetSlotUserIdByName(const char* name) {
    ClubGameRecord* r = MyClubRecord();
    if (!r || !name) return 0;
    for (int32_t s = 0; s < 4; ++s)
        if (r->slotUserId[s] > 0 && strcasecmp(r->slotName[s], name) == 0) return r->slotUserId[s];
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Creating, asking, joining, withdrawing

void PublishCreatedGame() {
    ClubUserRecord* me = MyClubUser();
    if (!me) return;
    {
        ClubSuperoverride hold;
        gClubCreatedGame = 1;
        SetLobbyButton(kLobbyCreate, "Abort Game", true);
        SetLobbyButton(kLobbyJoin, nullptr, false);
        // For a user "Player", a game "Siege" and the scenario "North" the entry reads "Player's
        // Siege (North)". Games are looked up by this text, and snprintf cuts it to the buffer.
        std::snprintf(gClubListName, sizeof gClubListName, "%s's %s (%s)", me->name, gClubGameName, gClubScenarioTitle);
        me->status = 1;
        ClearMyMarks();
        // A pass left over from an earlier launch would make the fresh offer look like a launch
        // pass, which OnCreatorRecord does not treat as a new offer.
        me->game.launchPassTarget = 0;
        FillMyGameRecord(true);
        PublishMarks(kMaskOffer, Recipients::NotPlaying);
    }
    SelectLobbyScenario(gClubScenarioIndex);
    RefreshGameDetails();
}

void CreateButtonPressed() {
    if (IsLaunchPassForMe()) {
        ShowClubMessage(kLaunchInProgress);
        return;
    }
    // With a game created or joined, the same button aborts it, and the others are told.
    if (gClubCreatedGame || gClubJoinedGame) {
        AbortGameSession(true);
        gLobby.answerCount = gLobby.readyCount = 0;
        return;
    }
    if (RunCreateGameDialog() == 1) PublishCreatedGame();
}

// Returns 0 when no question was sent and 1 when one was, even if no answer came; the caller tells
// these apart by gInfoTimedOut.
int32_t RequestCreatorInfo() {
    ClubUserRecord* me = MyClubUser();
    gInfoTimedOut = false;
    if (!me || me->game.notCreator != 1 || gClubCreatedGame) return 0;
    WaitCursor();
    bool lobbyEnabled = true;
    {
        ClubSuperoverride hold;
        ClearMyMarks();
        int32_t sel = LobbySelection(kLobbyGames);
        std::string name = LobbyListText(kLobbyGames, sel);
        if (sel < 0 || name.empty()) {
            // The windows are not disabled yet at this point, so only the cursor has to be put
            // back.
            ArrowCursor();
            return 0;
        }
        CopyClubText(me->game.listName, sizeof me->game.listName, name.c_str());
        lobbyEnabled = SetClubWindowsEnabled(false);
        me->game.infoRequestMark = 1;
        PublishMarks(kMaskInfoRequest, Recipients::Everybody);
        // Taken down as soon as it is sent, so that a later publication does not ask again.
        me->game.infoRequestMark = 0;
        gLobby.waitingForInfo = true;
    }
    std::string asked = me->game.listName;
    uint32_t start = ClubTimeMs();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x00000100 it
    // gives 512 ms. A quit seen while pumping also ends the wait, and is then handled like a
    // timeout.
    while (gLobby.waitingForInfo && ClubTimeMs() - start < kInfoWaitMs && !gLobby.quitSeen) {
        PumpClubLobby(true, kPumpInfo);
        ClubWaitStep();
    }
    // Pumping runs other handlers, so my user record is fetched again and may be null by now.
    me = MyClubUser();
    if (gLobby.waitingForInfo) {
        gLobby.waitingForInfo = false;
        gInfoTimedOut = true;
        // The message appears only for a join under way or made; someone merely looking at a game
        // is not disturbed.
        if (gClubJoiningGame || gClubJoinedGame) ShowClubMessage(kCreatorTimedOut);
        CloseClubGameDialogs();
        if (!gClubJoiningGame && !gClubJoinedGame && FindGameEntry(asked.c_str()) >= 0) AbortGameSession(false);
    }
    if (me) gClubSlotCount = ClubPlayerCount(me->game);
    SetClubWindowsEnabled(lobbyEnabled);
    ArrowCursor();
    return 1;
}

void JoinSelectedGame() {
    ClubUserRecord* me = MyClubUser();
    if (!me) return;
    if (gClubJoinedGame) {
        // "Abort Join": a press inside the guard only ends the guard.
        if (gClubJoinGuardTime != 0 && static_cast<int32_t>(gClubJoinGuardTime - ClubTimeMs()) > 0) {
            gClubJoinGuardTime = 0;
            RedrawDialog(gLobby.window);
            return;
        }
        gClubJoinGuardTime = 0;
        {
            ClubSuperoverride hold;
            ClearMyMarks();
            // The withdrawal is published before ResetMyGameRecord, because receivers match the
            // sender to the slot his record still names.
            me->game.withdrawnMark = 1;
            me->game.notCreator = 1;
            PublishMarks(kMaskOffer, Recipients::NotPlaying);
            me->game.withdrawnMark = 0;
        }
        gClubJoinedGame = 0;
        ResetMyGameRecord();
        ResetJoinState(true);
        return;
    }
    int32_t sel = LobbySelection(kLobbyGames);
    if (sel < 0) {
        ShowClubMessage(kInvalidGame);
        return;
    }
    std::string name = LobbyListText(kLobbyGames, sel);
    if (name.empty()) {
        ShowClubMessage(kGameNoLongerExists);
        return;
    }
    // This flag makes RequestCreatorInfo report a timeout to the player, so it is up only around
    // that call.
    gClubJoiningGame = 1;
    int32_t asked = RequestCreatorInfo();
    gClubJoiningGame = 0;
    if (asked == 0) {
        ShowClubMessage(kCreatorDifficulty);
        return;
    }
    if (gInfoTimedOut) return; // the game was said to be aborted: the join goes no further
    me = MyClubUser();
    ClubGameRecord game;
    // The game is looked up again by name after the wait, since it may have left the list or come
    // with other slots meanwhile.
    if (!me || !CopyListedGame(name, game)) return;
    SelectLobbyScenario(game.scenarioIndex);
    gLobby.detailsRefresh = true;
    // A full game ends the join without a message and asks for a refresh, so that the dialog does
    // not open with no place to offer.
    if (!TakeFirstFreeSlot(game)) {
        ++gLobby.selectionRefreshes;
        return;
    }
    if (RunJoinDialog() != 1) {
        ++gLobby.selectionRefreshes;
        return;
    }
    me = MyClubUser();
    if (!me) return;
    gClubJoinGuardTime = ClubTimeMs() + kJoinGuardMs;
    // 0 stands for no guard, so a sum that wraps to exactly 0 becomes 1.
    if (gClubJoinGuardTime == 0) gClubJoinGuardTime = 1;
    gClubJoinedGame = 1;
    SetLobbyButton(kLobbyJoin, "Abort Join", true);
    SetLobbyButton(kLobbyCreate, nullptr, false);
    FillMyGameRecord(false);
    {
        ClubSuperoverride hold;
        ClearMyMarks();
        me->game.launchPassTarget = 0;
        me->game.ownSlot = gLocalPlayer;
        me->game.notCreator = 1;
        PublishMarks(kMaskOffer, Recipients::NotPlaying);
    }
    // ownSlot was set from gLocalPlayer just above. If it holds this value after publishing, the
    // join was undone in the meantime, and everything set since the dialog is taken back.
    if (me->game.ownSlot == kClubJoinUndone) {
        me->game.ownSlot = -1;
        gClubJoinedGame = 0;
        gClubJoinGuardTime = 0;
        SetLobbyButton(kLobbyJoin, "Join Game", true);
        SetLobbyButton(kLobbyCreate, "Create Game", true);
        ResetMyGameRecord();
        me->status = 0;
    } else {
        me->status = 1;
    }
    ++gLobby.selectionRefreshes;
}

void JoinButtonPressed() {
    if (IsLaunchPassForMe()) {
        ShowClubMessage(kJoinLaunchInProgress);
        return;
    }
    if (gClubCreatedGame) {
        // The caption is the state tested here: a creator launches only while the button reads
        // exactly "Launch Game", so a changed label must be changed here too.
        if (LobbyButtonCaption(kLobbyJoin) == "Launch Game")
            LaunchCreatedGame();
        else
            ShowClubMessage(kAlreadyCreated);
        return;
    }
    JoinSelectedGame();
}

void AbortGameSession(bool notify) {
    ClubUserRecord* me = MyClubUser();
    // A game is not aborted in a launch phase or under a launch pass. The test must stand before
    // ClearLaunchCounters, which clears launchPhase.
    if (!gLobby.window || gLobby.launchPhase || IsLaunchPassForMe() || !me) return;
    ClearLaunchCounters();
    if (gClubJoinedGame) {
        // Without notify, only my own side is reset and nothing is published.
        if (notify) {
            ClubSuperoverride hold;
            ClearMyMarks();
            me->game.withdrawnMark = 1;
            PublishMarks(kMaskOffer, Recipients::NotPlaying);
            me->game.withdrawnMark = 0;
        }
        gClubJoinedGame = 0;
        gClubJoinGuardTime = 0;
        ResetMyGameRecord();
        me->status = 0;
        ResetJoinState(false);
        return;
    }
    if (!gClubCreatedGame) return;
    // Withdrawn whether or not its own entry has come back yet: the others must not go on seeing it.
    me->status = 0;
    if (notify) {
        // The entry's name is read from my record, so this and the withdrawal must come before
        // ResetMyGameRecord.
        RemoveGameEntry(me->game.listName);
        ClubSuperoverride hold;
        ClearMyMarks();
        PublishMarks(kMaskWithdrawGame, Recipients::Everybody);
    }
    // Cleared before ResetJoinState, which otherwise takes me for a creator with a live game and
    // returns without restoring the buttons.
    gClubCreatedGame = 0;
    ResetMyGameRecord();
    ResetJoinState(true);
}

void ResetJoinState(bool refresh) {
    ClubUserRecord* me = MyClubUser();
    if (!me) return;
    // A creator's live game is not undone from here: at most its details are redrawn. Anyone else
    // loses launch, role and status, and gets both buttons back.
    if (me->game.notCreator == 0 || (gClubCreatedGame && !gClubJoinedGame)) {
        if (refresh) gLobby.detailsRefresh = true;
        return;
    }
    EndLaunch();
    gClubJoinedGame = gClubCreatedGame = 0;
    me->status = 0;
    SetLobbyButton(kLobbyJoin, "Join Game", true);
    SetLobbyButton(kLobbyCreate, "Create Game", true);
    if (refresh) ++gLobby.selectionRefreshes;
}

void ClearLaunchCounters() {
    gLobby.answerCount = gLobby.readyCount = 0;
    gLobby.launchPhase = gLobby.sessionMade = false;
}

// Ends a creator's launch attempt but keeps his game on offer, so the button goes back to "Abort
// Game" instead of "Create Game".
void ResetLaunchState() {
    EndLaunch();
    SetLobbyButton(kLobbyCreate, "Abort Game", true);
    gLobby.detailsRefresh = true;
}

void QueueCreatorResend() {
    ++gLobby.creatorResends;
}

void QueueRefusal(int32_t userId) {
    // The queue holds four ids; a fifth before it is emptied is dropped.
    if (gLobby.refusalCount < 4) gLobby.refusals[gLobby.refusalCount++] = userId;
}

// Sends one message by setting its mark, publishing, and taking it down. The meaning of param
// depends on the code: an answer of 1 or 2 for a launch, a user id for a refusal, unused for a
// re-send.
void UpdateUserRecord(uint16_t code, LPARAM param) {
    ClubUserRecord* me = MyClubUser();
    if (!me) return;
    ClubSuperoverride hold;
    ClearMyMarks();
    switch (code) {
    case kCommandCreatorResend:
        // A re-send queued earlier may come due after the game was aborted, and is then not sent.
        if (!gClubCreatedGame) return;
        me->game.resendMark = 1;
        PublishMarks(kMaskResend, Recipients::Everybody);
        me->game.resendMark = 0;
        return;
    case kCommandLaunchAnswer:
        me->game.launchAnswer = static_cast<int32_t>(param);
        PublishMarks(kMaskLaunchAnswer, Recipients::Everybody);
        me->game.launchAnswer = 0;
        return;
    case kCommandRefusal:
        me->game.refusedId = static_cast<int32_t>(param);
        // Only the refused user is addressed; the other two messages go to everybody.
        PublishMarks(kMaskRefusal, Recipients::One, static_cast<int32_t>(param));
        me->game.refusedId = 0;
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The lists

void GamesSelectionChanged(bool doubleClick) {
    ClubUserRecord* me = MyClubUser();
    int32_t sel = LobbySelection(kLobbyGames);
    if (!me || sel < 0) return;
    std::string name = LobbyListText(kLobbyGames, sel);
    if (gClubCreatedGame || gClubJoinedGame) {
        // Choosing my own game again asks for fresh information, which RequestCreatorInfo declines
        // for its creator. Any other row is answered with a message, and the selection goes back
        // to my game.
        if (strcasecmp(name.c_str(), me->game.listName) == 0) {
            RequestCreatorInfo();
            return;
        }
        ShowClubMessage(gClubJoinedGame ? kAlreadyJoined : kAlreadyCreated);
        SelectGameEntry(FindGameEntry(me->game.listName));
        return;
    }
    // The game's scenario is its entry's item data.
    int32_t index = static_cast<int32_t>(DlgListGetData(gLobby.window, kLobbyGames, sel));
    bool listed = index >= 0 && index < gNumScenarios;
    SelectLobbyScenario(listed ? index : -1);
    CopyClubText(gClubScenarioTitle, sizeof gClubScenarioTitle,
                 listed && gScenarioList[index].title ? gScenarioList[index].title : "");
    // A scenario missing here, or without a title, gives -1, and the creator is then not asked.
    gClubScenarioIndex = gClubScenarioTitle[0] ? index : -1;
    if (gClubScenarioTitle[0]) {
        ClubGameRecord game;
        // The first copy takes what the list already holds, so my record belongs to this game
        // while the creator is asked; the second takes what his answer brought.
        CopyListedGame(name, game);
        RequestCreatorInfo();
        CopyListedGame(name, game);
    }
    gLobby.detailsRefresh = true;
    // The join comes last, once scenario and record match the selected row.
    if (doubleClick) JoinButtonPressed();
}

void ScenariosSelectionChanged(bool doubleClick) {
    ClubUserRecord* me = MyClubUser();
    if (!me) return;
    if (gClubCreatedGame || gClubJoinedGame) {
        ShowClubMessage(gClubCreatedGame ? kNoScenarioChangeCreated : kNoScenarioChangeJoined);
        // The list has already moved to the clicked row, so it is put back to my game's scenario.
        SelectLobbyScenario(me->game.scenarioIndex);
        return;
    }
    if (doubleClick) {
        CreateButtonPressed();
        return;
    }
    int32_t sel = LobbySelection(kLobbyScenarios);
    // The choice is stored before the sides are counted and the slots reset; with no row selected
    // the former choice stays.
    if (sel >= 0) gChosenScenario = static_cast<int16_t>(sel);
    gClubSlotCount = CountHumanSides();
    ResetSlots();
    gLobby.detailsRefresh = true;
}

// ---------------------------------------------------------------------------------------------------------------
// Handler 2

void OnGameRecordChanged(const ClubGameRecord* received) {
    ClubUserRecord* me = MyClubUser();
    if (!received || !me || !gLobby.window) return;
    const ClubGameRecord& r = *received;
    if (!IsClubGameRecordSane(r)) {
        Logf("a club record from %d does not hold together and is dropped \n", r.publisherId);
        return;
    }
    if (r.launched) return;
    if (me->game.launched && ZeraZoreve_CommChat_Done == kLobbyLaunched) return;
    bool selected = IsGameEntrySelected(r.listName);
    // An id of 0 means no creator; without this test two records of no game would match each
    // other.
    bool mine = r.creatorId != 0 && me->game.creatorId == r.creatorId;
    bool fromCreator = IsFromCreator(r);
    bool marked =
        r.refusedId || r.resendMark || r.launchFailedTarget || r.launchAnswer || r.infoRequestMark || r.withdrawnMark;
    // Without marks, an offer or a launch pass counts only from the creator. An unmarked record
    // with notCreator set and no pass is a join request and falls through to the last branch of
    // OnMarkedRecord.
    if (!marked && (r.notCreator == 0 || r.launchPassTarget != 0)) {
        if (fromCreator) OnCreatorRecord(r, mine, selected);
        return;
    }
    // Marks about a game that is neither selected nor mine are ignored.
    if (selected || mine) OnMarkedRecord(r, fromCreator);
}
