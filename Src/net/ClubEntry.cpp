// The way into the club lobby from the multiplayer screen and out of it: the checks of the display and the
// network, the start of the club front end, the lobby's loop, the withdrawal at its end, and either the launched
// game handed to the multiplayer code or the club torn down and the multiplayer screen back as it was.
#include "net/ClubLobby.h"

#include "engine/Draw.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"
#include "engine/Text.h"
#include "net/ClubFront.h"
#include "net/ClubRecord.h"
#include "net/ClubTransport.h"
#include "net/MultiplayerSetup.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "net/ClubSession.h"
#include "platform/ClubLink.h"
#include "rules/ScenarioList.h"
#include "sound/Sound.h"

#include <cstring>
#include <strings.h>

namespace {

// The longest sleep between two passes of the lobby's loop: its connection, its timers and the player's input
// wake it sooner.
constexpr uint32_t kLobbyWaitMs = 50;

constexpr const char kDisplayQuestion[] =
    "Your computer's Display Setting has been set to a Font Size other than the standard \"Small Fonts\" (96 DPI) "
    "size.  Your ZeraZoreve display may be corrupt or displeasing.  Exit Harvok II, enter your Control Panel from "
    "\"My Computer\" or the \"START:SETTINGS:CONTROL PANEL\" menu and double-click on \"Display\" then select "
    "\"Settings\" and change your \"Font Size\" to \"Small Fonts.\" This is the standard Windows '95 "
    "configuration.  Would you like to proceed anyway?";
constexpr const char kNoConnection[] =
    "Harvok II cannot find a valid Internet Connection.  Please exit Harvok II, connect to your ISP and re-run "
    "Harvok II.";
constexpr const char kUnableToConnect[] = "Unable to make a connection!";
constexpr const char kScreenSaverNotice[] =
    "You have a screen saver active which, if activated, can disrupt Harvok II gameplay.  Harvok II will "
    "temporarily disable it.";
constexpr int32_t kBackdropPage = 9, kClosingPage = 10;
constexpr int32_t kTextSessionLost = 308;

void ForgetSlots() {
    gLocalPlayer = -1;
    gClubSlotCount = 0;
    ResetSlots();
}

// Shows a multiplayer page over the whole screen, twice (once pushed), as the club's backdrop.
void ShowWholePage(int32_t page) {
    gFullScreenPresent = 1;
    ShowMPlayPage(page, true);
    RedrawAll(true);
    ShowMPlayPage(page, false);
    RedrawAll(true);
    gFullScreenPresent = 0;
}

void BackToMultiplayerScreen() {
    ResetMPlayRoomState();
    MPlayPageBack();
    RedrawAll(true);
    FadePaletteIn();
    DrawMouseCursor();
}

// The way out when the lobby never opened (the display refused, no network, no lobby window).
int32_t CommonFailureExit() {
    SetMouseShape(0);
    HideSystemCursor();
    gClubSessionActive = 0;
    ForgetSlots();
    FadePaletteOut();
    BackToMultiplayerScreen();
    gClubSessionPlayers = 0;
    FreeClubShapes();
    return 0;
}

void ResetLobbyForEntry() {
    gRememberedCreatorId = -1;
    gClubSessionActive = 1;
    superoverride_global_disable_WinSock_events = 0;
    gClubJoinedGame = gClubJoiningGame = gClubCreatedGame = 0;
    gLobby.detailsRefresh = false;
    gLobby.creatorResends = 0;
    gLobby.launchAnswer = 0;
    gLobby.refusalCount = 0;
    std::memset(gLobby.refusals, 0, sizeof gLobby.refusals);
    gLobby.selectionRefreshes = 0;
    gLobby.openBoxes = 0;
    gLobby.launchInProgress = false;
    gLobby.refreshPending = false;
    gLobby.quitSeen = false;
    gClubJoinGuardTime = 0;
    gTimeLimit = 0;
    for (int32_t& p : gClubPercent)
        p = 100;
    gClubGameName[0] = gClubListName[0] = gClubScenarioTitle[0] = 0;
    gClubScenarioIndex = -1;
}

// This machine's address: where the club settings say it connects from, else its host name's first address.
std::string LocalAddress() {
    std::string bind = ReadClubLibrarySettings().bindAddress;
    return bind.empty() ? ClubHostAddress() : bind;
}

} // namespace

void PublishLobbyExit() {
    ClubUserRecord* me = MyClubUser();
    if (!me) return;
    ClubGameRecord& r = me->game;
    gRememberedCreatorId = r.creatorId;
    {
        ClubSuperoverride hold;
        r.infoRequestMark = r.resendMark = r.withdrawnMark = r.refusedId = 0;
        if (r.notCreator == 0 && r.creatorId == me->userId) PublishMarks(kMaskWithdrawGame, Recipients::Everybody);
    }
    Logf("Number of Human Players: %d \n", r.humanPlayers);
    Logf("Game Creator (0-3): %d \n", r.creatorSlot);
    Logf("Time Control: %d \n", r.timeLimit);
    Logf("Scenario Index (Creator's Machine): %d \n", r.scenarioIndex);
    Logf("Game Name: %s \n", r.gameName);
    Logf("Scenario Title: %s \n", r.scenarioTitle);
    Logf("ListBox Eternal Name: %s \n", r.listName);
    for (int32_t s = 0; s < 4; ++s)
        Logf("  Player%d: Name: %s IP Address: %s Percentage: %d \n", s + 1, r.slotName[s], r.slotAddress[s],
             r.slotPercent[s]);
}

bool FinishClubLaunch(bool created) {
    if (!created) return true;
    uint32_t start = ClubTimeMs();
    while (gClubSessionPlayers < gMaxPlayers) {
        // A player who never reaches the game session (his machine or his line went) ends the wait.
        if (!IsClubSessionActive() || gGameMode != kModeMultiplayer || gLobby.quitSeen) return false;
        if (ClubTimeMs() - start >= kSessionWaitMs) {
            Logf("only %d of %d players reached the club game session \n", gClubSessionPlayers, gMaxPlayers);
            EndNetworkGame(GetText(kTextGui, kTextSessionLost));
            return false;
        }
        if (gGameMode != kModeMovie) UpdateMusic();
        PumpClubLobby(true, 0);
        ClubWaitStep();
    }
    return StartMPlayGame();
}

int32_t RunClubLobby() {
    // 1-3: a front end still up from before goes first; the club's pictures; the multiplayer backdrop.
    if (gClubSessionActive) ShutdownClubFrontEnd();
    LoadClubShapes();
    for (int i = 0; i < 10; ++i)
        PumpClubLobby(true, kPumpLobby);
    RestoreMouseBackground();
    ClearDirtyRects();
    ShowWholePage(kBackdropPage);
    gLobby.inLaunch = false;
    for (int i = 0; i < 10; ++i)
        PumpClubLobby(true, kPumpLobby);
    // 4-8: the lobby starts afresh; the display and the network are checked.
    ResetLobbyForEntry();
    FlipToGdiSurface();
    if (PlatLogicalDpi() != 96 && PlatMessageBox(kDisplayQuestion, "Harvok II", MB_YESNO) == IDNO)
        return CommonFailureExit();
    std::string address = LocalAddress();
    CopyClubText(gLocalAddressText, sizeof gLocalAddressText, address.c_str());
    if (!gLocalAddressText[0]) {
        Logf("Host Name Not Found Error!\n");
        ShowClubMessage(kNoConnection);
        return CommonFailureExit();
    }
    // 9: the front end.
    SetClubLobbyStatus(kLobbyRunning);
    gLobby.launchRunning = gLobby.launchAbort = gLobby.launchPhase = gLobby.sessionMade = false;
    gLobby.answerCount = gLobby.readyCount = 0;
    ForgetSlots();
    gMaxPlayers = 4;
    gClubSessionPlayers = 0;
    int32_t status = StartClubFrontEnd();
    if (status == 0 && !gLobby.window) {
        // Without its window nothing could ever end the lobby.
        ShutdownClubFrontEnd();
        return CommonFailureExit();
    }
    bool wasCreator = false;
    if (status != 0) {
        CloseClubNotice();
        ShowClubMessage(kUnableToConnect);
    } else {
        // 10: in the club.
        ResetMyGameRecord();
        if (ClubUserRecord* me = MyClubUser()) me->game.notCreator = 1;
        CloseClubNotice();
        ShowClubPictureBox();
        gLobby.screenSaverWasOn = PlatScreenSaverEnabled();
        if (gLobby.screenSaverWasOn) {
            ShowClubMessage(kScreenSaverNotice);
            PlatEnableScreenSaver(false);
        }
        // The slots' addresses are compared as the server sees them, not as a machine names itself.
        const char* seen = GXOLOBBY_GetUserIPAddress(gLocalAddressText);
        if (seen && *seen && strcasecmp(seen, gLocalAddressText) != 0) {
            Logf("the club sees this machine at %s, not at %s \n", seen, gLocalAddressText);
            CopyClubText(gLocalAddressText, sizeof gLocalAddressText, seen);
        }
        if (ClubUserRecord* me = MyClubUser())
            CopyClubText(gPlayerSlots[0].name, sizeof gPlayerSlots[0].name, me->name);
        ResetSlots();
        ShowLobby();
        RefreshGameDetails();
        // 11: the lobby's loop, until it is closed or a game is launched.
        while (ZeraZoreve_CommChat_Done == kLobbyRunning && gClubSessionActive && gLobby.window) {
            if (gGameMode != kModeMovie) UpdateMusic();
            UpdateJoinButton();
            PumpClubLobby(true, kPumpLobby);
            WaitForClubInput(kLobbyWaitMs);
        }
        // 12: the withdrawal and the trace.
        FadePaletteOut();
        wasCreator = gClubCreatedGame != 0;
        WaitPumpingClub(100);
        status = gClubSessionActive && ZeraZoreve_CommChat_Done != kLobbyRunning ? ZeraZoreve_CommChat_Done
                                                                                  : kLobbyClosed;
        if (status != 0) HideLobby();
        PublishLobbyExit();
        if (gLobby.screenSaverWasOn) PlatEnableScreenSaver(true);
    }
    // The common end.
    HideSystemCursor();
    SetMouseShape(0);
    if (status != 0) {
        ShutdownClubFrontEnd();
        ForgetSlots();
    }
    FadePaletteOut();
    ClearDirtyRects();
    if (status == 0) {
        KillClubRefreshTimer();
        HideLobby();
        ShowWholePage(kClosingPage);
        FadePaletteIn();
        SetMouseShape(kBusyFirstShape);
        DrawMouseCursor();
        FinishClubLaunch(wasCreator);
        return 0;
    }
    FreeScenarioList();
    gNetworkGame = 0;
    BackToMultiplayerScreen();
    ForgetSlots();
    gClubSessionPlayers = 0;
    ResetMPlayRoomState();
    return status;
}

void ClearClubLaunchFlags() {
    if (ZeraZoreve_CommChat_Done == kLobbyLaunched) SetClubLobbyStatus(kLobbyClosed);
    gLobby.launchRunning = gLobby.launchAbort = gLobby.launchPhase = gLobby.sessionMade = false;
    gLobby.launchInProgress = false;
}
