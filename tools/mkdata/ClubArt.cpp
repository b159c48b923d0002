// The online club's pictures, "Zerazoreve.shp" in the program folder: the backgrounds of the club's dialogs
// (their labels drawn in, around the controls of the club's layout), the launch picture and the buttons.
// The club wears steel and teal, so that it reads as a place of its own beside the game's olive screens.
#include "Mkdata.h"
#include "Screens.h"

#include "net/ClubLayout.h"

#include <string>

namespace {

// Paints the club's dialog backgrounds, buttons and launch picture on canvases and writes them as
// one shape file. MakeClubShapes puts each finished canvas into its numbered frame, then encodes
// the whole set. Each dialog background starts with ClubPlate, which covers the full canvas, and
// so has to come before the title, labels and wells laid over it. Positions come from the layout
// namespaces, so a control moved there moves its well here too.
constexpr uint8_t kInkDark = Col(kRampGrey, 1);
constexpr uint8_t kInkLight = Col(kRampParchment, 15);

ArtRect Area(const ClubRect& r) {
    // ArtRect edges are inclusive, hence the -1: x = 10 with w = 5 gives columns 10 to 14.
    return ArtRect{r.x, r.y, r.x + r.w - 1, r.y + r.h - 1};
}

// The club's metal: brushed steel with a dark rim.
void ClubPlate(Canvas& c, uint32_t seed) {
    // The seed differs from dialog to dialog, so their plates do not share one pattern.
    Texture(c, 0, 0, c.w - 1, c.h - 1, kRampSteel, 9, 1, seed);
    for (int y = 0; y < c.h; y += 5) {
        // A multiplicative hash of the row picks the streaks, so the same seed gives the same
        // plate on every run. Unsigned overflow wraps by design. With seed 601, row 0 gives 0 and
        // is shifted, row 5 gives 23 and is not, row 15 gives 69 and is.
        uint32_t k = (static_cast<uint32_t>(y) * 2654435761u + seed) >> 24;
        if (k % 3 == 0) Shift(c, 0, y, c.w - 1, y, 1);
    }
    // The rim and bevel come after the texture and streaks, which run to the canvas edge and would
    // cover them.
    FrameRect(c, 0, 0, c.w - 1, c.h - 1, kInkDark);
    Bevel(c, 1, 1, c.w - 2, c.h - 2, Col(kRampSteel, 13), Col(kRampSteel, 4), 1);
}

// The title band across the top, in large light letters on teal.
void TitleBand(Canvas& c, const ClubRect& r, const std::string& title) {
    ArtRect a = Area(r);
    Gradient(c, a.l + 2, a.t + 2, a.r - 2, a.b - 1, kRampTeal, 7, 4);
    HLine(c, a.l + 2, a.r - 2, a.b, Col(kRampTeal, 12));
    // The 16 is the letter height used for centring: a band 24 rows high puts the title 4 + 1 rows
    // below its top.
    DrawBigTextCentred(c, (a.l + a.r) / 2, a.t + (a.b - a.t + 1 - 16) / 2 + 1, title, kInkLight, kInkDark);
    Rivet(c, a.l + 6, (a.t + a.b) / 2 - 1);
    Rivet(c, a.r - 8, (a.t + a.b) / 2 - 1);
}

// A label bar over a list or a field: dark teal with light letters.
void Label(Canvas& c, const ClubRect& r, const std::string& text) {
    ArtRect a = Area(r);
    FillRect(c, a.l, a.t, a.r, a.b, Col(kRampTeal, 3));
    HLine(c, a.l, a.r, a.b, Col(kRampTeal, 10));
    // Centres letters 8 rows high, so a bar of 12 rows leaves 2 above the text.
    DrawTextShadow(c, a.l + 3, a.t + (a.b - a.t + 1 - 8) / 2, text, kInkLight, kInkDark);
}

// A label to the left of its field, in dark letters on the steel.
void SideLabel(Canvas& c, const ClubRect& r, const std::string& text) {
    // Only the rectangle's position and height are used; its width does not limit the caption, so
    // a longer one needs room in the layout.
    DrawTextShadow(c, r.x, r.y + (r.h - 8) / 2, text, kInkDark, Col(kRampSteel, 13));
}

// The recess a control of the toolkit sits in.
void Well(Canvas& c, const ClubRect& r) {
    ButtonWell(c, Area(r));
}

// A parchment strip under a radio button or a check box, whose captions the dialogs write in dark letters.
void Strip(Canvas& c, const ClubRect& r) {
    TextField(c, Area(r));
}

// Draws one look of a club button. Any look other than Pressed gets the raised face, so a disabled
// look would come out like the normal one.
Canvas Button(Look look, const std::string& caption) {
    Canvas c(kClubButtonW, kClubButtonH);
    bool pressed = look == Look::Pressed;
    Gradient(c, 0, 0, c.w - 1, c.h - 1, kRampTeal, pressed ? 11 : 14, pressed ? 9 : 10);
    FrameRect(c, 0, 0, c.w - 1, c.h - 1, kInkDark);
    // Dark lines along the top and left make the face look sunk, where the raised look has a
    // bevel.
    if (pressed) {
        HLine(c, 1, c.w - 2, 1, Col(kRampTeal, 3));
        VLine(c, 1, 1, c.h - 2, Col(kRampTeal, 3));
    } else {
        Bevel(c, 1, 1, c.w - 2, c.h - 2, Col(kRampTeal, 15), Col(kRampTeal, 6), 1);
    }
    // The caption moves one pixel right and down with the pressed face.
    int d = pressed ? 1 : 0;
    // An empty caption leaves a bare face, which the blank and spare pairs rely on.
    if (!caption.empty()) DrawTextCentred(c, c.w / 2 + d, (c.h - 8) / 2 + d, caption, kInkDark, Col(kRampTeal, 15));
    return c;
}

// The pressed picture goes into the frame right after the normal one, so frame + 1 must be kept
// free in the frame numbering.
void PutButtonPair(ShapeSet& s, int frame, const std::string& caption) {
    s.Put(frame, Button(Look::Normal, caption));
    s.Put(frame + 1, Button(Look::Pressed, caption));
}

Canvas LobbyBackground() {
    namespace L = lobby_layout;
    Canvas c(kLobbyW, kLobbyH);
    ClubPlate(c, 601);
    TitleBand(c, L::kTitle, "ZERAZOREVE CLUB");
    Well(c, L::kClose);
    Label(c, L::kChannelsLabel, "CHANNELS");
    Well(c, L::kChannels);
    Label(c, L::kUsersLabel, "PLAYERS HERE");
    Well(c, L::kUsers);
    Strip(c, L::kHideShouts);
    Label(c, L::kChatLabel, "CHAT   (choose whom you talk to in the list of players)");
    Well(c, L::kChat);
    Well(c, L::kChatInput);
    Well(c, L::kSend);
    Label(c, L::kScenariosLabel, "SCENARIOS");
    Well(c, L::kScenarios);
    Label(c, L::kDescriptionLabel, "ABOUT THE SCENARIO");
    Well(c, L::kDescription);
    Label(c, L::kGamesLabel, "GAMES OFFERED");
    Well(c, L::kGames);
    Label(c, L::kSidesLabel, "SIDES");
    Label(c, L::kPercentLabel, "PRESTIGE");
    Label(c, L::kTimeLabel, "MIN.");
    // Each side gets a panel, a well for its prestige and a percent sign. The panel text is drawn
    // with k + 1, so index 0 reads "Player 1: -".
    for (int k = 0; k < 4; ++k) {
        ArtRect a = Area(L::kSides[k]);
        // Under a side the chosen scenario does not have.
        FillRect(c, a.l, a.t, a.r, a.b, Col(kRampSteel, 6));
        Bevel(c, a.l, a.t, a.r, a.b, Col(kRampSteel, 3), Col(kRampSteel, 12), 1);
        DrawTextShadow(c, a.l + 6, a.t + 9, "Player " + std::to_string(k + 1) + ": -", kInkDark, Col(kRampSteel, 9));
        Well(c, L::kPercent[k]);
        // The sign stands one pixel past the right edge of the well, so the layout has to leave
        // room there.
        DrawText(c, L::kPercent[k].x + L::kPercent[k].w + 1, L::kPercent[k].y + 3, "%", kInkDark);
    }
    Well(c, L::kTimeLimit);
    Well(c, L::kCreate);
    Well(c, L::kJoin);
    return c;
}

Canvas LoginBackground() {
    namespace L = login_layout;
    Canvas c(kLoginW, kLoginH);
    ClubPlate(c, 602);
    TitleBand(c, L::kTitle, "CLUB LOGIN");
    SideLabel(c, L::kNameLabel, "Login name");
    Well(c, L::kName);
    SideLabel(c, L::kPasswordLabel, "Password");
    Well(c, L::kPassword);
    Strip(c, L::kSave);
    Well(c, L::kConnect);
    Well(c, L::kCancel);
    return c;
}

Canvas CreateBackground() {
    namespace L = create_layout;
    Canvas c(kCreateW, kCreateH);
    ClubPlate(c, 603);
    TitleBand(c, L::kTitle, "OFFER A GAME");
    SideLabel(c, L::kNameLabel, "Game name");
    Well(c, L::kName);
    SideLabel(c, L::kPlayerLabel, "Your place");
    SideLabel(c, L::kPercentLabel, "Prestige %");
    // Slot k and percentage k belong to the same player, so both arrays need four entries.
    for (int k = 0; k < 4; ++k) {
        Strip(c, L::kSlot[k]);
        Well(c, L::kPercent[k]);
    }
    SideLabel(c, L::kTimeLabel, "Minutes a turn (0: none)");
    Well(c, L::kTimeLimit);
    Well(c, L::kCreate);
    Well(c, L::kCancel);
    return c;
}

Canvas JoinBackground() {
    namespace L = join_layout;
    Canvas c(kJoinW, kJoinH);
    ClubPlate(c, 604);
    TitleBand(c, L::kTitle, "JOIN A GAME");
    SideLabel(c, L::kNameLabel, "Game");
    Well(c, L::kName);
    SideLabel(c, L::kPlaceLabel, "Choose your place");
    for (int k = 0; k < 4; ++k)
        Strip(c, L::kSlot[k]);
    Well(c, L::kJoin);
    Well(c, L::kCancel);
    return c;
}

// Draws both box dialogs from one layout. With picture set, the text area is filled with an icon
// and a fixed greeting; without it, the area stays an empty field for a message.
Canvas BoxBackground(bool picture) {
    namespace L = box_layout;
    Canvas c(kClubBoxW, kClubBoxH);
    ClubPlate(c, picture ? 605 : 606);
    TitleBand(c, L::kTitle, picture ? "WELCOME" : "ZERAZOREVE");
    ArtRect t = Area(L::kText);
    if (picture) {
        SunkenPanel(c, t, 607, 6);
        DrawIcon(c, Icon::Network, t.l + 8, t.t + 10, t.l + 78, t.b - 10, kInkDark, Col(kRampTeal, 12));
        // Four lines, 15 rows apart, start at 16, 31, 46 and 61 below the top of the text area.
        // The loop's bound of 4 must change with the array. The text begins at column 92, clear of
        // the icon, which ends at 78.
        const char* lines[] = {"You are in the club.", "Talk in the channels,", "offer a game of your own",
                               "or join one that is offered."};
        for (int i = 0; i < 4; ++i)
            DrawTextShadow(c, t.l + 92, t.t + 16 + 15 * i, lines[i], kInkLight, kInkDark);
    } else {
        TextField(c, ArtRect{t.l + 3, t.t + 2, t.r - 3, t.b - 2});
    }
    Well(c, L::kOk);
    return c;
}

Canvas LaunchPicture() {
    Canvas c(640, 480);
    Texture(c, 0, 0, 639, 479, kRampSteel, 5, 1, 620);
    // The teal band covers rows 140 to 339, which leaves 140 rows of steel above and below it.
    Gradient(c, 0, 140, 639, 339, kRampTeal, 6, 3);
    FrameRect(c, 0, 0, 639, 479, kInkDark);
    TitlePlate(c, 320, 40, "ZERAZOREVE CLUB");
    DrawIcon(c, Icon::Network, 270, 160, 370, 250, kInkLight, Col(kRampGold, 12));
    DrawBigTextCentred(c, 320, 270, "THE GAME IS STARTING", kInkLight, kInkDark);
    DrawTextCentred(c, 320, 300, "Every player of the game is being called to the table.", kInkLight, kInkDark);
    DrawTextCentred(c, 320, 314, "Please wait.", kInkLight, kInkDark);
    return c;
}

} // namespace

bool MakeClubShapes(MkdataContext& ctx) {
    // The set is sized by kClubFrameCount and each picture goes to a named frame, so the order of
    // the calls below does not matter, but a new frame needs the count raised.
    ShapeSet s(kClubFrameCount);
    s.Put(kClubFrameLogin, LoginBackground());
    s.Put(kClubFrameJoin, JoinBackground());
    s.Put(kClubFrameMessage, BoxBackground(false));
    s.Put(kClubFrameCreate, CreateBackground());
    s.Put(kClubFrameLobby, LobbyBackground());
    s.Put(kClubFramePicture, BoxBackground(true));
    PutButtonPair(s, kClubFrameCancel, "Cancel");
    PutButtonPair(s, kClubFrameClose, "Close");
    PutButtonPair(s, kClubFrameBlank, "");
    PutButtonPair(s, kClubFrameConnect, "Connect");
    PutButtonPair(s, kClubFrameCreateGame, "Create Game");
    PutButtonPair(s, kClubFrameSend, "Send");
    PutButtonPair(s, kClubFrameSpare, "");
    PutButtonPair(s, kClubFrameOk, "OK");
    PutButtonPair(s, kClubFrameJoinGame, "Join Game");
    PutButtonPair(s, kClubFrameLaunchGame, "Launch Game");
    s.Put(kClubFrameLaunchPicture, LaunchPicture());
    // The file is written out directly, and a failed write reaches the caller as false.
    return WriteOutFile(ctx, "Zerazoreve.shp", EncodeShapeFile(s.frames));
}
