// The lobby's channels, the users of my channel and the chat: the library's handlers 5 to 10 mirrored into the
// lobby's lists, the lines sent and shown, and the menu that ignores a user.
#include "net/ClubLobby.h"

#include "engine/Font.h"
#include "engine/Log.h"
#include "net/ClubRecord.h"
#include "net/ClubTransport.h"
#include "net/NetSession.h"
#include "net/ClubSession.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace {

// Treats the lobby's list boxes as its store: a channel row carries its user count as text and
// data, a user row the user ID and a chat row its speaker's ID, so lookups read the lists back.
// Reports of users coming and going adjust the counts and, for the selected channel, the user
// rows. A typed line passes a repeat guard, takes its recipients from the selection in the users
// list, is shown locally and then sent. Row 0 of the users list is the everyone entry with ID 0,
// so searches for a user start at row 1.
constexpr const char kEveryone[] = " Select Everyone";
constexpr int32_t kWrapMargin = 4; // the list's own border and the space before its text
constexpr int32_t kMaxChatListLines = 1024;

DlgWindow* Window() {
    return gLobby.window;
}

// A name or channel as the handlers got it, bounded and terminated.
std::string Bounded(const char* text, size_t max) {
    // The length is bounded by strnlen, so a text that fills its field without a terminator is
    // read no further than max; null gives an empty string.
    return text ? std::string(text, strnlen(text, max)) : "";
}
std::string UserName(const char* name) {
    return Bounded(name, kClubMaxNameBytes);
}
std::string ChannelName(const char* name) {
    return Bounded(name, kClubMaxChannelBytes);
}

// The name "Red" with 12 users becomes "Red:12"; NameOfEntry takes it apart again, so the two must
// agree on the colon.
std::string ChannelEntry(const std::string& name, int32_t count) {
    return name + ":" + std::to_string(count);
}

// The name of a channel entry: its text up to the colon.
std::string NameOfEntry(const std::string& entry) {
    // Searching from the end keeps a colon inside the name: "A:B:3" gives "A:B".
    size_t colon = entry.rfind(':');
    return colon == std::string::npos ? entry : entry.substr(0, colon);
}

// Compares without regard to case, and gives -1 both for an unknown name and when there is no
// lobby window.
int32_t FindChannel(const std::string& name) {
    DlgWindow* w = Window();
    if (!w) return -1;
    for (int32_t i = 0, n = DlgListCount(w, kLobbyChannels); i < n; ++i)
        if (strcasecmp(NameOfEntry(DlgListGetText(w, kLobbyChannels, i)).c_str(), name.c_str()) == 0) return i;
    return -1;
}

// Rewrites a channel's entry with its count, keeping the selection where it was.
void SetChannelCount(int32_t row, int32_t count) {
    DlgWindow* w = Window();
    if (row < 0) return;
    int32_t sel = DlgListGetSel(w, kLobbyChannels);
    std::string name = NameOfEntry(DlgListGetText(w, kLobbyChannels, row));
    // Text and data get the same count, held at 0 or above, so a leave report without a matching
    // entry cannot show a negative number.
    DlgListSetText(w, kLobbyChannels, row, ChannelEntry(name, std::max(count, 0)).c_str());
    DlgListSetData(w, kLobbyChannels, row, std::max(count, 0));
    DlgListSetSel(w, kLobbyChannels, sel);
    RedrawDialog(w);
}

// Reads the row's data rather than parsing its text; AddChannel and SetChannelCount keep the two
// equal.
int32_t ChannelCount(int32_t row) {
    return static_cast<int32_t>(DlgListGetData(Window(), kLobbyChannels, row));
}

bool IsSelectedChannel(int32_t row) {
    // The test for a negative row matters because an unknown channel and an empty selection could
    // otherwise compare as equal.
    return row >= 0 && row == DlgListGetSel(Window(), kLobbyChannels);
}

// The row of a user in the users list, by the user ID it keeps (-1 none).
int32_t FindUser(int32_t id) {
    DlgWindow* w = Window();
    for (int32_t i = 1, n = DlgListCount(w, kLobbyUsers); i < n; ++i)
        if (DlgListGetData(w, kLobbyUsers, i) == id) return i;
    return -1;
}

// A row may show the plain name or the playing form that OnUserStartedPlaying writes, so both are
// tried. Both places format into 64 bytes, so a long name is cut alike and still matches.
int32_t FindUserByName(const std::string& name) {
    DlgWindow* w = Window();
    char playing[64];
    std::snprintf(playing, sizeof playing, kClubPlayingFormat, name.c_str());
    for (int32_t i = 1, n = DlgListCount(w, kLobbyUsers); i < n; ++i) {
        std::string text = DlgListGetText(w, kLobbyUsers, i);
        if (strcasecmp(text.c_str(), name.c_str()) == 0 || strcasecmp(text.c_str(), playing) == 0) return i;
    }
    return -1;
}

// What stands between a speaker's name and his line, by the kind of line; the last for any other kind.
struct ChatVerb {
    int32_t kind;
    const char* text;
};
// SelectSpeakerOfLine searches chat rows for these same texts to find where the name ends, so
// changing one affects both showing and finding a speaker. The last entry must stay last, as Verb
// falls back to it by position.
constexpr ChatVerb kChatVerbs[] = {
    {kClubChatShout, " shouts: "}, {kClubChatTell, " tells: "}, {kClubChatSay, " says: "}, {-1, " thinks: "}};

const char* Verb(int32_t kind) {
    for (const ChatVerb& v : kChatVerbs)
        if (v.kind == kind) return v.text;
    return kChatVerbs[std::size(kChatVerbs) - 1].text;
}

// Adds one line to the chat list, the oldest going first when it is full; the newest stays in view while the
// player reads the end of the list.
void AddChatListLine(const std::string& line, int32_t speakerId) {
    DlgWindow* w = Window();
    int32_t count = DlgListCount(w, kLobbyChat);
    int32_t sel = DlgListGetSel(w, kLobbyChat);
    // With 10 rows, a selection on row 8 or 9, or none, follows the new line; a selection on row 7
    // stays where the player is reading.
    bool follow = sel < 0 || sel >= count - 2;
    // The count is taken before the new line is added, so a full list levels off at 1025 rows: one
    // goes, one comes.
    if (count > kMaxChatListLines) {
        DlgListDelete(w, kLobbyChat, 0);
        if (sel > 0) --sel;
    }
    int32_t row = DlgListAdd(w, kLobbyChat, line.c_str(), speakerId);
    if (follow) DlgListSetSel(w, kLobbyChat, row);
    RedrawDialog(w);
}

// The width a chat line may take: the list's rows.
int32_t ChatWidth() {
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (!GetDlgItemRect(Window(), kLobbyChat, &l, &t, &r, &b)) return lobby_layout::kChat.w;
    // The edges are inclusive, hence the + 1: from 10 to 309 is 300 pixels, which leaves 285 for
    // text after the 11 and the margin of 4.
    return r - l + 1 - 11 - kWrapMargin; // its scroll bar beside the rows
}

// Declared ahead because OpenIgnoreMenu calls it before its definition at the end.
void RunIgnoreMenu(int32_t x, int32_t y, const std::string& entry);

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Channels and users

void AddChannel(const char* nameText) {
    DlgWindow* w = Window();
    std::string name = ChannelName(nameText);
    if (!w || name.empty() || FindChannel(name) >= 0) return;
    int32_t row = DlgListAdd(w, kLobbyChannels, ChannelEntry(name, 0).c_str(), 0);
    // The general channel is selected only the first time it is added, so adding it again later
    // does not override the player's own choice.
    if (!gLobby.generalSelected && strcasecmp(name.c_str(), kClubGeneralChannel) == 0) {
        gLobby.generalSelected = true;
        DlgListSetSel(w, kLobbyChannels, row);
    }
    RedrawDialog(w);
}

void RemoveChannel(const char* nameText) {
    DlgWindow* w = Window();
    std::string name = ChannelName(nameText);
    int32_t row = w ? FindChannel(name) : -1;
    if (row < 0) return;
    // The selected channel's row is not deleted: ChangeChatChannel empties the users list, sets
    // the count to 0 and asks the library for the channel again.
    if (IsSelectedChannel(row)) {
        ChangeChatChannel();
        return;
    }
    DlgListDelete(w, kLobbyChannels, row);
    RedrawDialog(w);
}

void OnUserEnteredChannel(const char* channelText, const char* nameText, int32_t id) {
    DlgWindow* w = Window();
    std::string channel = ChannelName(channelText), name = UserName(nameText);
    if (!w || channel.empty() || name.empty() || id <= 0) return;
    int32_t row = FindChannel(channel);
    // A user can be reported in a channel that has no row yet. It is added first, and since that
    // may also select it, the selection is tested only afterwards.
    if (row < 0) {
        AddChannel(channel.c_str());
        row = FindChannel(channel);
    }
    // In the selected channel a user already listed is not counted twice. Other channels have no
    // rows of users to check against, so each report adds one.
    bool listed = false;
    if (IsSelectedChannel(row)) {
        listed = FindUser(id) >= 0;
        if (!listed) DlgListAdd(w, kLobbyUsers, name.c_str(), id);
    }
    if (!listed) SetChannelCount(row, ChannelCount(row) + 1);
    RedrawDialog(w);
}

void OnUserStartedPlaying(int32_t, const char* nameText, int32_t id) {
    DlgWindow* w = Window();
    int32_t row = w ? FindUser(id) : -1;
    if (row < 0) return;
    char text[64];
    std::snprintf(text, sizeof text, kClubPlayingFormat, UserName(nameText).c_str());
    // Only the text changes; the row keeps its user ID as data, so FindUser still finds him when
    // he leaves.
    DlgListSetText(w, kLobbyUsers, row, text);
    RedrawDialog(w);
}

void OnUserLeftChannel(const char* channelText, const char* nameText, int32_t id) {
    DlgWindow* w = Window();
    std::string channel = ChannelName(channelText), name = UserName(nameText);
    if (!w) return;
    int32_t row = FindChannel(channel);
    if (row >= 0) {
        if (IsSelectedChannel(row)) {
            int32_t user = FindUser(id);
            // The count drops only if the user was really listed, so a repeated report does not
            // count him out twice.
            if (user >= 0) {
                DlgListDelete(w, kLobbyUsers, user);
                SetChannelCount(row, ChannelCount(row) - 1);
            }
        } else {
            // A channel not shown counted the user when he came; it counts him out again.
            SetChannelCount(row, ChannelCount(row) - 1);
        }
    }
    // A player of my game who leaves: the game session hears that he is gone.
    ClubUserRecord* me = MyClubUser();
    if (!me || name.empty()) return;
    int32_t count = ClubPlayerCount(me->game);
    for (int32_t s = 0; s < count; ++s) {
        if (strcasecmp(me->game.slotName[s], name.c_str()) != 0) continue;
        // The slot's user ID serves as the player ID in the session. My own ID and empty slots are
        // passed over, and the first slot with a matching name ends the search.
        if (me->game.slotUserId[s] > 0 && me->game.slotUserId[s] != me->userId)
            ZeraZoreve_DPlayDestroyPlayer(static_cast<uint32_t>(me->game.slotUserId[s]));
        break;
    }
    RedrawDialog(w);
}

// Leaves the everyone row selected, so that after a change of channel ChooseChatRecipients
// addresses the whole channel by default.
void ResetUsersList(DlgWindow* w) {
    DlgListReset(w, kLobbyUsers);
    DlgListAdd(w, kLobbyUsers, kEveryone, 0);
    DlgListSelectItem(w, kLobbyUsers, 0, true);
}

void ChangeChatChannel() {
    DlgWindow* w = Window();
    if (!w) return;
    ResetUsersList(w);
    int32_t sel = DlgListGetSel(w, kLobbyChannels);
    std::string name = sel >= 0 ? NameOfEntry(DlgListGetText(w, kLobbyChannels, sel)) : "";
    // With nothing selected the general channel is asked for, even if it has no row yet.
    if (name.empty()) name = kClubGeneralChannel;
    int32_t row = FindChannel(name);
    if (row >= 0) {
        // The count starts from 0 together with the emptied users list, before the library is
        // asked, so that entry reports for the channel build up both from the same point.
        SetChannelCount(row, 0);
        DlgListSetSel(w, kLobbyChannels, row);
    }
    GXOUL_ChangeChatChannel(name.c_str());
    RedrawDialog(w);
}

void ChooseChannel() {
    DlgWindow* w = Window();
    ClubUserRecord* me = MyClubUser();
    int32_t sel = w ? DlgListGetSel(w, kLobbyChannels) : -1;
    if (sel < 0 || !me) return;
    std::string name = NameOfEntry(DlgListGetText(w, kLobbyChannels, sel));
    if (strcasecmp(name.c_str(), Bounded(me->channel, sizeof me->channel - 1).c_str()) != 0) ChangeChatChannel();
}

// ---------------------------------------------------------------------------------------------------------------
// Chat

ChatRecipients ChooseChatRecipients() {
    ChatRecipients out;
    DlgWindow* w = Window();
    if (!w) return out;
    std::vector<int32_t> rows = DlgListGetSelItems(w, kLobbyUsers);
    // Only row 0 selected alone means everyone. If users are selected along with it, row 0 is
    // skipped below and the line goes to those users.
    bool everyone = rows.size() == 1 && rows[0] == 0;
    int32_t me = MyClubUserId();
    if (everyone) {
        for (int32_t i = 1, n = DlgListCount(w, kLobbyUsers); i < n; ++i) {
            int32_t id = static_cast<int32_t>(DlgListGetData(w, kLobbyUsers, i));
            if (id > 0 && id != me) out.ids.push_back(id);
        }
        out.kind = out.ids.empty() ? 0 : kClubChatShout;
        return out;
    }
    for (int32_t row : rows) {
        if (row == 0) continue;
        int32_t id = static_cast<int32_t>(DlgListGetData(w, kLobbyUsers, row));
        if (id > 0 && id != me) out.ids.push_back(id);
    }
    // One recipient makes it a tell, two or more a say. With none, as when only my own row is
    // selected, the kind is 0 and SendLobbyChatLine sends nothing.
    out.kind = out.ids.empty() ? 0 : out.ids.size() == 1 ? kClubChatTell : kClubChatSay;
    return out;
}

bool SendLobbyChatLine(const char* typed) {
    std::string text = Bounded(typed, kMaxChatText);
    uint32_t now = PlatTimeMs();
    // The same text within kRepeatGuardMs is dropped. A dropped repeat does not renew the stored
    // time, so the wait runs from the last line that passed. The comparison uses the text before
    // trimming, as that is what is stored.
    if (gLobby.lastChatSet && text == gLobby.lastChat && now - gLobby.lastChatTime < kRepeatGuardMs) return false;
    gLobby.lastChatSet = true;
    gLobby.lastChatTime = now;
    CopyClubText(gLobby.lastChat, sizeof gLobby.lastChat, text.c_str());
    text = TrimClubText(text);
    if (text.empty()) return false;
    ChatRecipients to = ChooseChatRecipients();
    ClubUserRecord* me = MyClubUser();
    // The player sees his own line even when no one is there to receive it.
    ShowChatLine(me ? me->name : "", to.kind, text.c_str(), MyClubUserId());
    if (!to.ids.empty())
        GXOPROTO_SendChatMessage(text.c_str(), to.ids.data(), static_cast<int32_t>(to.ids.size()), to.kind);
    return true;
}

void ChatInputChanged() {
    DlgWindow* w = Window();
    std::string text = GetDlgItemText(w, kLobbyChatInput);
    // A line break at the end is what sends the line. A bare "\r\n" has two characters and is left
    // alone, while "a\r\n" has three and sends "a".
    if (text.size() <= 2 || text.back() != '\n') return;
    text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // The text is already copied, so the field is emptied first; should that raise another change
    // notice, it finds an empty text and returns above.
    SetDlgItemText(w, kLobbyChatInput, "");
    SendLobbyChatLine(text.c_str());
}

void SendChatInput() {
    DlgWindow* w = Window();
    std::string text = GetDlgItemText(w, kLobbyChatInput);
    if (text.empty()) return;
    SetDlgItemText(w, kLobbyChatInput, "");
    SendLobbyChatLine(text.c_str());
}

void OnChatReceived(const char* textIn, int32_t senderId, int32_t kind) {
    if (kind == kClubChatHeartbeat || !Window()) return;
    // Hiding shouts affects only lines that arrive; the player's own go straight from
    // SendLobbyChatLine to ShowChatLine.
    if (kind == kClubChatShout && gLobby.hideShouts) return;
    ClubUserRecord* sender = GXOUL_GetUserRecFromID(senderId);
    // The record supplies the name to show, so a line from an unknown ID is dropped.
    if (!sender) return;
    std::string text = Bounded(textIn, kMaxChatText);
    ShowChatLine(sender->name, kind, text.c_str(), senderId);
}

void ShowChatLine(const char* nameText, int32_t kind, const char* textIn, int32_t speakerId) {
    if (!Window()) return;
    std::string line = UserName(nameText) + Verb(kind) + Bounded(textIn, kMaxChatText);
    int32_t width = ChatWidth();
    while (!line.empty()) {
        // The longest piece that fits; cut back to its last blank when the line goes on past it.
        size_t n = 0;
        while (n < line.size() && GetTextWidth(line.substr(0, n + 1).c_str()) < width)
            ++n;
        if (n == 0) n = 1;
        if (n < line.size()) {
            // The search starts at the first character that did not fit, so a blank just there
            // keeps the whole piece: if five characters of "hello world" fit, "hello" is added and
            // "   world" remains.
            size_t blank = line.rfind(' ', n);
            // Continuation lines begin with three spaces. A cut at one of those would add only the
            // indent and bring the same line back, so blanks that near the start are not used and
            // a long word is split instead.
            if (blank != std::string::npos && blank > 3) n = blank;
        }
        AddChatListLine(line.substr(0, n), speakerId);
        size_t rest = n;
        while (rest < line.size() && line[rest] == ' ')
            ++rest;
        // The indent also marks the row as a continuation, which SelectSpeakerOfLine relies on
        // when it looks for the row with the name.
        line = rest < line.size() ? "   " + line.substr(rest) : "";
    }
}

void SelectSpeakerOfLine() {
    DlgWindow* w = Window();
    int32_t row = w ? DlgListGetSel(w, kLobbyChat) : -1;
    for (; row >= 0; --row) {
        std::string text = DlgListGetText(w, kLobbyChat, row);
        // Continuation rows start with a blank, so the walk goes upwards to the row that holds the
        // speaker's name.
        if (text.empty() || text[0] == ' ') continue;
        for (const ChatVerb& verb : kChatVerbs) {
            size_t at = text.find(verb.text);
            if (at == std::string::npos) continue;
            int32_t user = FindUserByName(text.substr(0, at));
            // A speaker who is no longer in the users list leaves the selection as it was.
            if (user < 0) return;
            // The users list allows several selected rows, so each one is set or cleared to leave
            // the speaker alone; the next line typed is then a tell to him.
            for (int32_t i = 0, n = DlgListCount(w, kLobbyUsers); i < n; ++i)
                DlgListSelectItem(w, kLobbyUsers, i, i == user);
            DlgListSetTop(w, kLobbyUsers, user);
            RedrawDialog(w);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The ignore menu

void OpenIgnoreMenu(int16_t list, int32_t x, int32_t y) {
    DlgWindow* w = Window();
    int32_t row = w ? DlgListRowAt(w, list, x, y) : -1;
    if (row < 0) return;
    // Works for the users list and the chat list alike, since rows of both carry a user ID as
    // their data.
    int32_t id = static_cast<int32_t>(DlgListGetData(w, list, row));
    ClubUserRecord* user = GXOUL_GetUserRecFromID(id);
    if (!user || id == MyClubUserId()) return;
    // The menu's command carries only its button ID, so the user it applies to is kept here before
    // the menu opens.
    gLobby.menuUserId = id;
    char entry[64];
    std::snprintf(entry, sizeof entry, user->ignored ? "Unignore %s" : "Ignore %s", UserName(user->name).c_str());
    RunIgnoreMenu(x, y, entry);
}

namespace {

// Kept outside the function because the menu item holds a pointer into this string, which must
// stay valid while the dialog runs.
std::string gMenuEntry;
DlgItem gMenuItems[1];
DlgTemplate gMenuTemplate;

bool IgnoreMenuProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return true;
    if (message != WM_COMMAND || HighWord(wParam) != kDlgClicked) return false;
    // Ends with 1 for the menu's entry and 0 for any other click, which is how RunIgnoreMenu tells
    // whether to act.
    EndDialog(dlg, LowWord(wParam) == ID_MENU_IGNORE_PLAYER ? 1 : 0);
    return true;
}

void RunIgnoreMenu(int32_t x, int32_t y, const std::string& entry) {
    gMenuEntry = entry;
    int16_t w = static_cast<int16_t>(GetTextWidth(gMenuEntry.c_str()) + 16), h = 16;
    gMenuItems[0] = DlgItem{kDlgButton, ID_MENU_IGNORE_PLAYER, 0, 0, w, h, gMenuEntry.c_str(), kDlgDefault};
    // Moves the menu left or up where it would pass the screen's edge: a text 50 pixels wide makes
    // a menu of 66, so its left side is at most kScreenWidth - 66.
    int16_t mx = static_cast<int16_t>(std::min<int32_t>(x, kScreenWidth - w)),
            my = static_cast<int16_t>(std::min<int32_t>(y, kScreenHeight - h));
    gMenuTemplate = DlgTemplate{kIgnoreMenuDialog, "", w, h, gMenuItems, 1, mx, my, kDlgNoFrame | kDlgPopup};
    if (RunDialog(gMenuTemplate, IgnoreMenuProc, nullptr) == 1) SendLobbyCommand(ID_MENU_IGNORE_PLAYER, kDlgClicked);
}

} // namespace
