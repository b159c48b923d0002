// The club lobby: its window (dialog 6005) with the channels, the chat, the scenarios and the games offered;
// its message pump and the work the library's handlers leave for it; the create, join and launch hand-shake
// between the lobby users; and the way into the lobby from the multiplayer screen and out of it.
//
// The library's handlers (run from inside its socket handling) never publish or wait themselves: they note
// what is to be done, and the lobby's pump hands that to the lobby as commands (6017 and a selection change
// of the games list). The waits of the hand-shake (the information request, the launch passes) pump the lobby
// themselves and are started only from the lobby's own commands.
#pragma once

#include "engine/Dialog.h"
#include "engine/Prim.h"
#include "net/ClubLayout.h"
#include "platform/ClubLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

// A control of a club dialog where the layout puts it.
constexpr DlgItem ClubItem(DlgKind kind, int16_t id, ClubRect r, const char* text, uint32_t style = 0,
                           int16_t limit = 0) {
    return DlgItem{kind, id, r.x, r.y, r.w, r.h, text, style, limit};
}

// ---- Dialog 6005 and the club's boxes ----
constexpr int16_t kLobbyDialog = 6005;
constexpr int16_t kLobbyBackground = 6077, kLobbyChannels = 6007, kLobbyUsers = 6008, kLobbyChat = 6009,
                  kLobbyHideShouts = 6010, kLobbyChatInput = 6012, kLobbySend = 6019, kLobbyClose = 2,
                  kLobbyScenarios = 6024, kLobbyDescription = 6055, kLobbyGames = 6013, kLobbyPercent0 = 6038,
                  kLobbyTimeLimit = 6042, kLobbyJoin = 6026, kLobbyCreate = 6027;
constexpr int16_t ID_Update_User_Record = 6017, ID_MENU_IGNORE_PLAYER = 6015;
constexpr int16_t kClubMessageDialog = 6048, kClubNoticeDialog = 6050, kClubBoxText = 6033;
constexpr int16_t kIgnoreMenuDialog = 6016; // the one-entry menu over a user
// The entry of a user or a game in a launched game, in the users and the games lists.
constexpr const char kClubPlayingFormat[] = "~Playing - %s";
// Codes of command 6017.
constexpr uint16_t kCommandCreatorResend = 0, kCommandLaunchAnswer = 1, kCommandRefusal = 2;
// Pump modes: the lobby's own loop and waits, the launch passes, the wait for a creator's information.
constexpr int32_t kPumpLobby = 1, kPumpLaunch = 2, kPumpInfo = 3;

// The lobby status (ZeraZoreve_CommChat_Done).
constexpr int32_t kLobbyRunning = -100, kLobbyClosed = -6, kLobbyLaunched = 0;

// The masks of the hand-shake's publishes and what each means.
constexpr uint32_t kMaskOffer = 1;           // a creator's offer, a join request, a withdrawal
constexpr uint32_t kMaskWithdrawGame = kClubMaskGameGone; // a creator withdraws his game
constexpr uint32_t kMaskLaunchStart = 8;     // the creator starts a launch
constexpr uint32_t kMaskResend = 16;         // the creator's fresh record
constexpr uint32_t kMaskLaunchPass = 512;    // one pass of the launch names one player
constexpr uint32_t kMaskInfoRequest = 1024;  // a user asks a creator for fresh information
constexpr uint32_t kMaskLaunchFailed = 2048; // the launch failed: to each player
constexpr uint32_t kMaskLaunchAnswer = 4096; // a player answers a pass
constexpr uint32_t kMaskRefusal = 8192;      // the creator refuses a joiner
constexpr uint32_t kMaskLaunchDone = kClubMaskLaunched;   // the game is launched

// Limits of the waits, in milliseconds of the club clock.
constexpr uint32_t kInfoWaitMs = 20000, kLaunchPassWaitMs = 20000, kJoinGuardMs = 8000, kLaunchStartWaitMs = 500;
// How long a creator waits after its launch for every player to reach the game session.
constexpr uint32_t kSessionWaitMs = 30000;
constexpr size_t kMaxChatText = 501;
constexpr uint32_t kRepeatGuardMs = 5000;

// Everything the lobby keeps between its passes.
struct ClubLobbyState {
    DlgWindow* window = nullptr;
    bool visible = false;
    bool hideShouts = false;
    bool generalSelected = false; // "General" was selected once
    char lastChat[kMaxChatText + 1] = {};
    uint32_t lastChatTime = 0;
    bool lastChatSet = false;
    int32_t menuUserId = 0; // the user under the last context menu
    // Work the handlers leave for the pump.
    bool detailsRefresh = false;
    int32_t creatorResends = 0;
    int32_t launchAnswer = 0; // 0 none, 1 ready, 2 failed
    int32_t refusals[4] = {};
    int32_t refusalCount = 0;
    int32_t selectionRefreshes = 0;
    bool refreshPending = false; // the 100 ms timer repeats the details refresh
    int32_t openBoxes = 0;
    bool quitSeen = false;
    // The hand-shake.
    bool launchRunning = false;
    bool launchAbort = false;
    int32_t answerCount = 0, readyCount = 0;
    bool launchPhase = false; // the game session is open
    bool sessionMade = false;
    bool waitingForInfo = false;
    bool launchInProgress = false;               // the launch picture is up
    bool inLaunch = false, inJoinButton = false; // guards against being entered again from the pump
    // The lobby's entry and exit.
    bool screenSaverWasOn = false;
};
extern ClubLobbyState gLobby;
extern ShapeTable gClubShapes;
extern std::string gClubNoticeText; // the notice on screen ("" none)

// ---- The window (ClubLobby.cpp) ----
void ShowLobby();
void HideLobby();
void DeliverLobbyCommands(int32_t mode);
void RefreshGameDetails();
// Sends the lobby a command as the window would.
void SendLobbyCommand(int16_t id, uint16_t code, LPARAM param = 0);
// The selected entry of a lobby list (-1 none) and its text.
int32_t LobbySelection(int16_t list);
std::string LobbyListText(int16_t list, int32_t row);
// The entry of the games list with that list name (without regard to case), -1 none.
int32_t FindGameEntry(const char* listName);
bool IsGameEntrySelected(const char* listName);
void SelectGameEntry(int32_t row);
void RemoveGameEntry(const char* listName);
// Selects a scenario in the Scenarios list (-1 none) as the lobby's chosen scenario.
void SelectLobbyScenario(int32_t index);
// The Join and Create buttons: their captions, shown or hidden, enabled.
void SetLobbyButton(int16_t id, const char* caption, bool shown, bool enabled = true);
std::string LobbyButtonCaption(int16_t id);
// Loads "Zerazoreve.shp" from the program folder.
bool LoadClubShapes();
// Draws an owner-drawn item of a club dialog: its background frame, or a button's frame (pressed: the frame
// after it) with the caption written on it when the frame is the blank one. Without the club's pictures the
// toolkit's look stands in.
void DrawClubBackground(const DlgDrawItem& item, int32_t frame);
void DrawClubButton(const DlgDrawItem& item, int32_t frame, const char* caption);
// A small club dialog's owner-drawn items: its background (item kLobbyBackground), OK and Cancel.
bool DrawClubDialogItem(const DlgDrawItem& item, int32_t background, int32_t okFrame, const char* okCaption);
// The full-screen launch picture, or the lobby back in its place.
void ShowLaunchPicture(bool on);
void ShowClubPictureBox();
void CloseClubNotice();
// Paints the lobby and the notice when they changed.
void PaintClubWindows();

// ---- Channels, users and chat (ClubChat.cpp) ----
void OnUserEnteredChannel(const char* channel, const char* name, int32_t id);
void OnUserStartedPlaying(int32_t ignored, const char* name, int32_t id);
void OnUserLeftChannel(const char* channel, const char* name, int32_t id);
void AddChannel(const char* name);
void RemoveChannel(const char* name);
void OnChatReceived(const char* text, int32_t senderId, int32_t kind);
// The users list with " Select Everyone" alone, and chosen.
void ResetUsersList(DlgWindow* w);
void ChangeChatChannel();
void ChooseChannel();
// The chat input's text: sent when it is a line (after an edit) or when Send is pressed.
void ChatInputChanged();
void SendChatInput();
// Who a line goes to, by the selection of the users list: the recipients and the kind (0 nobody).
struct ChatRecipients {
    std::vector<int32_t> ids;
    int32_t kind = 0;
};
ChatRecipients ChooseChatRecipients();
// Sends a chat line as the player typed it (the repeat guard and the trimming first); false when dropped.
bool SendLobbyChatLine(const char* typed);
void ShowChatLine(const char* name, int32_t kind, const char* text, int32_t speakerId);
void SelectSpeakerOfLine();
void OpenIgnoreMenu(int16_t list, int32_t x, int32_t y);

// ---- The hand-shake (ClubHandshake.cpp) ----
void PublishCreatedGame();
int32_t RequestCreatorInfo();
void JoinSelectedGame();
void AbortGameSession(bool notify);
void ResetJoinState(bool refresh);
void ResetLaunchState();
// The launch's answer and ready counters and its phase flags back to 0.
void ClearLaunchCounters();
void OnGameRecordChanged(const ClubGameRecord* record);
void QueueCreatorResend();
void QueueRefusal(int32_t userId);
// What a player is told when two players of one game come from one address.
extern const char kClubAddressClash[];
// The lobby's buttons and lists.
void CreateButtonPressed();
void JoinButtonPressed();
void GamesSelectionChanged(bool doubleClick);
void ScenariosSelectionChanged(bool doubleClick);
// Command 6017.
void UpdateUserRecord(uint16_t code, LPARAM param);
// Publishes my record with the marks cleared but the given ones, to the users chosen for that mask.
enum class Recipients { NotPlaying, Everybody, Players, One };
void PublishMarks(uint32_t mask, Recipients to, int32_t oneUser = 0);
void ClearMyMarks();
bool IsLaunchPassForMe();

// ---- The launch (ClubLaunch.cpp) ----
void UpdateJoinButton();
int32_t LaunchCreatedGame();
void CreateClubGameSession();
void JoinClubGameSession();
void OnGameLaunched(const ClubGameRecord* record);
void OnGameGone(const ClubGameRecord* record);
void OnGameStarted(int32_t ignored, const ClubGameRecord* record);
// Whether two held slots of my record have the same address.
bool HasAddressClash();

// ---- Entry and exit (ClubEntry.cpp) ----
void PublishLobbyExit();
// The creator's wait for every player to reach the game session, then the game's start; false when the
// players did not all come within the limit.
bool FinishClubLaunch(bool created);

// ---- The clock of the lobby's waits ----
// The club is always across a real network: its waits go by the real clock, also in a headless game whose own
// clock is virtual. Tests put them on the platform clock and step it.
uint32_t ClubTimeMs();
// One step of a wait: a millisecond on the club clock (the test's hook runs in each step).
void ClubWaitStep();
void SetClubClockFollowsPlatform(bool on, void (*stepHook)() = nullptr);

void ResetClubLobby();
