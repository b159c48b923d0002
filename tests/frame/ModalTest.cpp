/*
 * Runs the game's modal pieces headlessly, with scripted input and a virtual clock, and checks
 * what they return, draw and leave behind. Input is queued with Script before a blocking call
 * starts, because the test gets control back only when that call ends. The popup, the waits and
 * the yes/no box have to give back the globals they borrow: gGameMode, gPreviousMode and, where it
 * is checked, gHotspotList. The help box instead stays open as a mode and needs MainLoopPass to be
 * driven. The last tests cover scroll bar arithmetic, palette fades, the system cursor and the
 * length of the idle sleep.
 */
#include "ModalFixture.h"

#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/GameKind.h"
#include "frame/Frame.h"
#include "sound/Sound.h"
#include "support/SoundFiles.h"
#include "support/TestSupport.h"
#include "svl/Src/Svl.h"

#include <functional>

namespace {

using PopupTest = ModalFixture;

// Clears first, so that looping tests can call it again without piling up items. Text is 10 pixels
// a character here, which makes the second item the widest and the box 100 + 40 = 140 wide. A
// failed ASSERT leaves only this helper; the calling test carries on.
void AddThreeItems() {
    ClearPopupMenu();
    ASSERT_TRUE(AddPopupItem("aaaaaa", OnPopupItemChosen));      // 60 pixels
    ASSERT_TRUE(AddPopupItem("aaaaaaaaaa", OnPopupItemChosen));  // 100
    ASSERT_TRUE(AddPopupItem("aaaaaaaa", OnPopupItemChosen));    // 80
}

// Only the text decides whether an item is taken: a null handler is accepted, an empty or null
// text is not. The end marker sits behind the last item, so gPopupRows needs kMaxPopupItems + 1
// entries, and clearing the menu moves the marker back to row 0.
TEST_F(PopupTest, ItemsAreRefusedWhenEmptyOrPastFifteen) {
    ClearPopupMenu();
    EXPECT_FALSE(AddPopupItem("", OnPopupItemChosen));
    EXPECT_FALSE(AddPopupItem(nullptr, OnPopupItemChosen));
    for (int i = 0; i < kMaxPopupItems; ++i) EXPECT_TRUE(AddPopupItem("x", nullptr));
    EXPECT_FALSE(AddPopupItem("x", nullptr));
    EXPECT_EQ(gPopupItemCount, kMaxPopupItems);
    EXPECT_EQ(gPopupRows[kMaxPopupItems].flags, kHotEnd);
    ClearPopupMenu();
    EXPECT_EQ(gPopupRows[0].flags, kHotEnd);
    EXPECT_EQ(RunPopupMenu(-1, -1), -1);  // nothing to show
    EXPECT_EQ(gGameMode, kModeMap);
}

TEST_F(PopupTest, SizeAndPlacement) {
    struct Case {
        int32_t x, y, left, top;
    };
    // A coordinate of -1 centres the box on that axis alone: (640 - 140) / 2 = 250 and (480 - 80)
    // / 2 = 200. The third case centres across but keeps the given top of 10.
    const Case cases[] = {{-1, -1, 250, 200}, {30, 40, 30, 40}, {-1, 10, 250, 10}};
    for (const Case& c : cases) {
        // Colour 7 marks pixels the menu never touched; the probe one pixel past the far corner
        // relies on it.
        Fill(gBackBuffer, 7);
        Fill(gPrimarySurface, 7);
        AddThreeItems();
        gAppActive = 0;  // nothing is redrawn over the menu afterwards
        Script("key esc");
        EXPECT_EQ(RunPopupMenu(c.x, c.y), -1);
        // 140 x 80: the widest item + 40, (10 + 10) x 3 + 20.
        EXPECT_EQ(FrontPixel(c.left, c.top), 1) << c.x;
        // The far edge is inclusive: the frame is drawn at left + 140 and top + 80 themselves, not
        // one pixel before.
        EXPECT_EQ(FrontPixel(c.left + 140, c.top + 80), 1);
        EXPECT_EQ(FrontPixel(c.left + 2, c.top + 2), 1);  // the inner frame
        EXPECT_EQ(FrontPixel(c.left + 1, c.top + 1), 0);
        EXPECT_EQ(FrontPixel(c.left + 141, c.top + 81), 7);
        for (int i = 0; i < 3; ++i) {
            const Hotspot& row = gPopupRows[i];
            EXPECT_EQ(row.left, c.left + 5);
            EXPECT_EQ(row.right, c.left + 135);
            EXPECT_EQ(row.top, c.top + 5 + 23 * i);  // rows of (80 - 10) / 3
            // A row is 21 high in a pitch of 23, so rows do not touch. With the box at top 200
            // they span 205 to 226, 228 to 249 and 251 to 272.
            EXPECT_EQ(row.bottom, c.top + 5 + 23 * i + 21);
            EXPECT_EQ(row.flags & kHotEnabled, kHotEnabled);
        }
        EXPECT_EQ(gGameMode, kModeMap);
        EXPECT_EQ(gPreviousMode, kModeInfo);
    }
}

TEST_F(PopupTest, ChoosingIsByRightClickOnly) {
    struct Case {
        const char* script;
        uint8_t lastYesNoStyle;
        int32_t result;
    };
    // The menu is centred, so its rows run from x 255 to 385. By their y ranges, 215 falls in item
    // 0, 240 in item 1 and 262 in item 2. Scripts that choose nothing need a key at the end to
    // finish the menu with -1.
    const Case cases[] = {
        {"rclick 320 240", kYesNoMessage, 1},  // the second item
        {"rclick 320 215", kYesNoMessage, 0},
        {"click 320 240\nkey esc", kYesNoMessage, -1},  // a left click only highlights
        {"key a", kYesNoMessage, -1},                   // any key ends the menu
        {"key a\nrclick 320 262", kYesNoQuestion, 2},   // ...unless the last box asked a question
        {"rclick 10 10\nkey esc", kYesNoMessage, -1},   // outside every item
    };
    for (const Case& c : cases) {
        AddThreeItems();
        // The popup's reaction to keys depends on the style left behind by the last yes/no box, so
        // it is set for each case rather than inherited from the one before.
        gYesNoStyle = c.lastYesNoStyle;
        Script(c.script);
        EXPECT_EQ(RunPopupMenu(-1, -1), c.result) << c.script;
        EXPECT_EQ(gGameMode, kModeMap);
        EXPECT_EQ(gPreviousMode, kModeInfo);
        EXPECT_EQ(gHotspotList, screenRows);
    }
}

// ---- Waits ----

using WaitTest = ModalFixture;

bool gSeenRunning = false;
uint32_t gProbeTimer = 0;
// Timer callback that looks at the wait from inside, since the test itself is blocked until the
// wait is over. It takes no context, so the result and the timer's id go through globals. Killing
// its own timer makes it a single probe.
void ProbeWait(uint32_t) {
    gSeenRunning = IsModalWaitRunning();
    PlatKillTimer(gProbeTimer);
}

int gHovers = 0;
void CountHover() { ++gHovers; }
// One enabled row covers all 640 x 480 pixels, so a pointer move that reaches the hotspots is
// counted wherever it lands. The second row ends the list.
Hotspot gWholeScreen[2] = {{kHotEnabled, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, CountHover},
                           {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};

// The millisecond wait runs its full 500 whatever is clicked or typed. The wait in seconds ends at
// the first click of either button or key, so it lasts as long as the script's own wait; a mere
// pointer move leaves it at 2000.
TEST_F(WaitTest, TimedWaitsIgnoreOrTakeClicks) {
    struct Case {
        bool seconds;  // WaitSeconds (2) or WaitMilliseconds (500)
        const char* script;
        uint32_t lasts;
    };
    const Case cases[] = {
        {false, "click 10 10\nkey a\nrclick 5 5", 500},
        {true, "wait 300\nclick 10 10", 300},
        {true, "wait 120\nkey a", 120},
        {true, "wait 50\nrclick 10 10", 50},
        {true, "move 10 10", 2000},
    };
    for (const Case& c : cases) {
        Script(c.script);
        gSeenRunning = false;
        // 20 ms is shorter than the shortest case, 50 ms, so the probe fires while every one of
        // these waits is still running.
        gProbeTimer = PlatSetTimer(20, ProbeWait);
        uint32_t start = PlatTimeMs();
        EXPECT_TRUE(c.seconds ? WaitSeconds(2, true) : WaitMilliseconds(500, true)) << c.script;
        uint32_t took = PlatTimeMs() - start;
        EXPECT_GE(took, c.lasts) << c.script;
        // The virtual clock moves in frames of 10 ms, so a wait may overshoot its end a little,
        // but by less than two frames.
        EXPECT_LT(took, c.lasts + 20) << c.script;
        EXPECT_TRUE(gSeenRunning) << c.script;
        EXPECT_FALSE(IsModalWaitRunning());
        EXPECT_EQ(gGameMode, kModeMap);
        EXPECT_EQ(gPreviousMode, kModeInfo);
    }
    // Lengths of zero and below must return as well; a negative one must not be taken for a huge
    // unsigned time.
    EXPECT_FALSE(WaitMilliseconds(0, false));
    EXPECT_FALSE(WaitMilliseconds(-3, false));
}

// A new headless start keeps no input script of an earlier one: without a script an empty peek lets a frame
// of game time pass, so the game's waits end.
TEST(HeadlessStart, ForgetsTheInputScriptOfTheStartBefore) {
    StartHeadlessPlatform();
    PlatLoadScriptText("");  // an empty script holds the clock
    // This second start is the one under test: had the empty script survived it, the clock would
    // stand still and the difference below would be 0.
    StartHeadlessPlatform();
    uint32_t before = PlatTimeMs();
    EXPECT_FALSE(PlatPeekMessage(nullptr, false));
    EXPECT_EQ(PlatTimeMs() - before, 10u);
}

// The wait still keeps gMouseX and gMouseY up to date, so the pointer is in the right place
// afterwards, but the hover callback of the row under it must not run.
TEST_F(WaitTest, PointerMovesDuringAWaitDoNotReachTheButtons) {
    SetHotspotList(gWholeScreen);
    gHovers = 0;
    Script("move 100 120\nmove 200 220");
    WaitSeconds(1, false);
    EXPECT_EQ(gMouseX, 200);
    EXPECT_EQ(gMouseY, 220);
    EXPECT_EQ(gHovers, 0);
    EXPECT_EQ(gHotspotList, gWholeScreen);  // the screen's list stays
}

TEST_F(WaitTest, PumpDeliversEverythingWaitingThenPresents) {
    SetHotspotList(gWholeScreen);
    gHovers = 0;
    PlatPostMessage(WM_MOUSEMOVE, 0, MakeLParam(5, 6));
    PlatPostMessage(WM_MOUSEMOVE, 0, MakeLParam(7, 8));
    EXPECT_EQ(PumpMessagesOnce(), 0);
    // Both moves were handled in one call, and each ran the hover callback although the pointer
    // stayed within the same row. The position is that of the later message.
    EXPECT_EQ(gHovers, 2);
    EXPECT_EQ(gMouseX, 7);
    // The quit code is nonzero because 0 is what the pump returns when there is no quit.
    PlatPostQuitMessage(5);
    EXPECT_EQ(PumpMessagesOnce(), 5);
    PlatMsg msg;
    ASSERT_TRUE(PlatPeekMessage(&msg, true));  // still there for the main loop
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 5u);
}

// ---- Quitting inside a modal piece ----

using QuitTest = ModalFixture;

void TypedNothing(const char*) {}

// A blocking call with a name for failure messages. run also checks the result the call gives when
// a quit cuts it short.
struct Piece {
    const char* name;
    std::function<void()> run;
};

// The expected results are those of a piece that was interrupted: no choice, the unchanged number
// 5, No, or no text. They are compared only if the call returns; when the window is closed,
// ProcessExit leaves run before the comparison. The waits are a minute long so that they cannot
// end by themselves first.
std::vector<Piece> ModalPieces() {
    return {
        {"popup",
         [] {
             ClearPopupMenu();
             AddPopupItem("item", OnPopupItemChosen);
             EXPECT_EQ(RunPopupMenu(-1, -1), -1);
         }},
        {"wait milliseconds", [] { EXPECT_FALSE(WaitMilliseconds(60000, false)); }},
        {"wait seconds", [] { EXPECT_FALSE(WaitSeconds(60, false)); }},
        {"number editor", [] { EXPECT_EQ(EditNumberField(5, 0, 10, TypedNothing), 5); }},
        {"text editor", [] { EXPECT_TRUE(EditTextField(10, false, "x", TypedNothing)); }},
        {"yes/no box", [] { EXPECT_EQ(RunYesNoBox("Really?", kYesNoQuestion), 0); }},
        {"text entry box", [] { EXPECT_EQ(RunTextEntryDialog(), nullptr); }},
    };
}

// Closing the window has to unwind out of the nested loop as ProcessExit with status 0, after the
// endgame has run. A piece that simply returns is a failure.
TEST_F(QuitTest, ClosingTheWindowInsideEachPieceEndsTheProgramThroughEndgame) {
    for (const Piece& p : ModalPieces()) {
        ScriptThenClose("wait 30");
        try {
            p.run();
            ADD_FAILURE() << p.name << " returned";
        } catch (const ProcessExit& e) {
            EXPECT_EQ(e.status, 0) << p.name;
        }
        EXPECT_TRUE(EndgameRan()) << p.name;
        // Endgame has shut things down, so the fixture is rebuilt by hand to give the next piece a
        // fresh start. The final SetUp also serves the help box part below.
        TearDown();
        SetUp();
    }
    // The help box runs in the main loop.
    SetHelpBox("help", 100, 100, 200, 150);
    ScriptThenClose("wait 30");
    EXPECT_THROW(
        {
            for (int i = 0; i < 1000; ++i) MainLoopPass(nullptr);
        },
        ProcessExit);
    EXPECT_TRUE(EndgameRan());
}

// Here the quit is already queued when the piece starts. The piece must end and restore both
// modes, yet leave the quit in the queue, or the main loop would never learn that the program is
// to end.
TEST_F(QuitTest, AQuitEndsEachPieceAndStaysForTheMainLoop) {
    for (const Piece& p : ModalPieces()) {
        gGameMode = kModeMap;
        gPreviousMode = kModeInfo;
        // An empty script holds the clock, so a timed wait cannot run out and only the quit can
        // end it.
        Script("");
        PlatPostQuitMessage(7);
        p.run();
        EXPECT_EQ(gGameMode, kModeMap) << p.name;
        EXPECT_EQ(gPreviousMode, kModeInfo) << p.name;
        // Starts at a value no quit here carries, so a 7 proves that MainLoopPass wrote the code.
        int code = -1;
        EXPECT_FALSE(MainLoopPass(&code)) << p.name;
        EXPECT_EQ(code, 7) << p.name;
    }
}

// ---- Yes/no box ----

class YesNoTest : public ModalFixture {
  protected:
    // Each frame is given as width, height and colour. The box is 370 x 99 of colour 5, the value
    // the tests look for on the screen; the two frames before it only fill the places up to index
    // 2.
    void SetUp() override {
        ModalFixture::SetUp();
        // The box picture is frame 2 of "loadsave.shp".
        gInterfaceShapes[kShapeLoadSave] = MakeShapes({{1, 1, 9}, {1, 1, 9}, {370, 99, 5}});
    }
};

TEST_F(YesNoTest, QuestionsAndMessages) {
    struct Case {
        uint8_t style;
        const char* script;
        uint8_t answer;
    };
    // The clicks at x 420 and 430 fall on Yes, those at 470 on No, and the right button counts
    // like the left. The same spot on No answers 0 in a question but 1 in a message, where every
    // way of closing gives 1.
    const Case cases[] = {
        {kYesNoQuestion, "click 430 120", 1},
        {kYesNoQuestion, "click 470 125", 0},
        {kYesNoQuestion, "rclick 470 125", 0},
        {kYesNoQuestion, "click 200 300\nkey a\nrclick 420 112", 1},  // elsewhere: the question stays
        {kYesNoQuestion, "key esc", 0},                                // Escape is No
        {kYesNoMessage, "click 470 125", 1},                           // No is hidden: a click closes
        {kYesNoMessage, "rclick 10 400", 1},
        {kYesNoMessage, "key esc", 1},
    };
    for (const Case& c : cases) {
        // Wipes the picture of the previous case, so that colour 5 can only come from the box
        // shown by this call.
        Fill(gPrimarySurface, 7);
        Script(c.script);
        EXPECT_EQ(RunYesNoBox("Keep going?", c.style), c.answer) << c.script;
        EXPECT_EQ(FrontPixel(140, 60), 5) << c.script;  // the box was shown
        bool question = c.style == kYesNoQuestion;
        // Each glyph inks its top-left pixel: a question's text and a message's stand at (167, 85), inside the
        // frame, not on the box's corner.
        EXPECT_EQ(FrontPixel(167, 85), kDefaultTextColour) << c.script;
        EXPECT_EQ(FrontPixel(137, 58), 5) << c.script;
        // gYesNoRows keeps its flags after the box has closed, which is why they can be checked
        // here. A message has both buttons switched off, not just No.
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ((gYesNoRows[row].flags & kHotEnabled) != 0, question) << c.script;
            EXPECT_EQ((gYesNoRows[row].flags & kHotPicture) != 0, question) << c.script;
        }
        EXPECT_EQ(gGameMode, kModeMap);
        EXPECT_EQ(gPreviousMode, kModeInfo);
        EXPECT_EQ(gHotspotList, screenRows);
    }
    // Without a text the call answers 1, the same as Yes, even for a question. Comparing the flip
    // count shows that it returned before presenting anything.
    uint32_t flips = PlatGetFlipCount();
    EXPECT_EQ(RunYesNoBox("", kYesNoQuestion), 1);
    EXPECT_EQ(RunYesNoBox(nullptr, kYesNoQuestion), 1);
    EXPECT_EQ(PlatGetFlipCount(), flips);  // nothing shown
}

// The 150 characters are cut to kYesNoTextSize, which does not count the terminator, so the buffer
// needs one byte more. As a message the box closes on a click anywhere, hence (10, 10).
TEST_F(YesNoTest, LongTextsAreCut) {
    std::string text(150, 'q');
    Script("click 10 10");
    RunYesNoBox(text.c_str(), kYesNoMessage);
    EXPECT_EQ(std::strlen(gYesNoText), kYesNoTextSize);
}

// ---- Help box ----

class HelpBoxTest : public ModalFixture {
  protected:
    // Every frame has a colour of its own, so a single pixel tells which of the nine was drawn
    // there.
    void SetUp() override {
        ModalFixture::SetUp();
        // Corners 8 x 8 (colours 10..13), left and right edges 8 x 4 (14, 15), top and bottom 4 x 8 (16, 17),
        // the middle 4 x 4 (18).
        gInterfaceShapes[kShapeTextBox] = MakeShapes({{8, 8, 10},
                                                      {8, 8, 11},
                                                      {8, 8, 12},
                                                      {8, 8, 13},
                                                      {8, 4, 14},
                                                      {8, 4, 15},
                                                      {4, 8, 16},
                                                      {4, 8, 17},
                                                      {4, 4, 18}});
    }
};

TEST_F(HelpBoxTest, TheBoxGrowsByTenAndStaysOnTheScreen) {
    struct Case {
        int32_t l, t, r, b;
        int32_t box[4];
    };
    // Each side moves out by 10 and is then held to the screen. In the first case 2 - 10 becomes
    // 0; in the last, 635 + 10 = 645 becomes 639 and 475 + 10 = 485 becomes 479.
    const Case cases[] = {
        {2, 2, 100, 50, {0, 0, 110, 60}},
        {300, 200, 400, 250, {290, 190, 410, 260}},
        {600, 450, 635, 475, {590, 440, 639, 479}},
    };
    for (const Case& c : cases) {
        SetHelpBox("help", c.l, c.t, c.r, c.b);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(gHelpBoxRect[i], c.box[i]) << c.l;
        CloseHelpBox();
    }
    // The centred text starts at (640 - 50) / 2 = 295 and (480 - 20) / 2 = 230. Growing by 10 on
    // each side gives 285 to 355 across and 220 to 260 down.
    ShowCenteredTextBox("aaaaa\naaa");  // 50 x 20
    EXPECT_EQ(gHelpBoxRect[0], 285);
    EXPECT_EQ(gHelpBoxRect[1], 220);
    EXPECT_EQ(gHelpBoxRect[2], 355);
    EXPECT_EQ(gHelpBoxRect[3], 260);
}

// The pixels are read with no main loop pass in between, so SetHelpBox itself must bring the box
// to the screen. The right and bottom edges, 110 and 60, belong to the box.
TEST_F(HelpBoxTest, DrawnFromNineFramesInsideItsRectangle) {
    Fill(gBackBuffer, 7);
    Fill(gPrimarySurface, 7);
    SetHelpBox("some help", 2, 2, 100, 50);  // the box (0, 0)-(110, 60)
    struct Probe {
        int x, y;
        uint8_t colour;
    };
    const Probe probes[] = {{0, 0, 10},  {110, 0, 11}, {0, 60, 12},  {110, 60, 13}, {0, 30, 14}, {110, 30, 15},
                            {50, 0, 16}, {50, 60, 17}, {50, 30, 18}, {111, 30, 0},  {50, 61, 0}};
    for (const Probe& p : probes) {
        // For the two points outside, the expected colour is read from the diagonal neighbour,
        // which is outside too: (111, 30) is compared with (112, 31).
        uint8_t want = p.colour ? p.colour : FrontPixel(p.x + 1, p.y + 1);  // 0: the screen below
        EXPECT_EQ(FrontPixel(p.x, p.y), want) << p.x << "," << p.y;
    }
}

TEST_F(HelpBoxTest, AnyClickClosesItAndTheModesComeBack) {
    SetHelpBox("help", 100, 100, 200, 150);
    EXPECT_EQ(gGameMode, kModeHelpBox);
    EXPECT_EQ(gHotspotList, gHelpBoxRows);
    // The second box must not remember the help mode as the one to go back to, or a single click
    // would leave the game in kModeHelpBox instead of the map.
    SetHelpBox("more help", 100, 100, 300, 150);  // a second box over the first
    Script("rclick 600 20");
    // Stops as soon as the mode changes; the limit of 20 passes keeps a box that will not close
    // from hanging the test.
    for (int i = 0; i < 20 && gGameMode == kModeHelpBox; ++i) MainLoopPass(nullptr);
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_EQ(gPreviousMode, kModeInfo);
    EXPECT_EQ(gHotspotList, screenRows);
    std::string text(2000, 'h');
    SetHelpBox(text.c_str(), 0, 0, 10, 10);
    EXPECT_EQ(std::strlen(gHelpText), kHelpTextSize);
    CloseHelpBox();
}

// A click that closes the box stops the speech that read its text out; a box over music leaves the music.
TEST_F(HelpBoxTest, ClosingTheBoxStopsItsSpeech) {
    std::string dir = MakeTempFolder("helpspeech");
    PlatMakeFolder(dir + "sfx/");
    PlatMakeFolder(dir + "sound/");
    WriteSoundBank(dir + "sfx/", {{1, 100, 500}});
    WriteMusicTracks(dir + "sound/", 2000);
    WriteSpeech(dir + "sound/", "result1.tlk", 2000, 300);
    ASSERT_TRUE(StartGameSound(dir));
    // First half: only music is streaming when the box closes, and it must still be streaming
    // afterwards.
    PlayMusic(0);
    SetHelpBox("help", 100, 100, 200, 150);
    Script("click 600 20");
    for (int i = 0; i < 20 && gGameMode == kModeHelpBox; ++i) MainLoopPass(nullptr);
    EXPECT_EQ(Streaming(), "gplay1.mus");
    // The voice starts before the box opens, so the box finds it already streaming. After the
    // click nothing streams at all: the music from before does not come back by itself.
    PlayVoice("result1.tlk");
    SetHelpBox("the result", 100, 100, 200, 150);
    Script("click 600 20");
    for (int i = 0; i < 20 && gGameMode == kModeHelpBox; ++i) MainLoopPass(nullptr);
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_EQ(Streaming(), "");
    // The sound is reset before its folder is deleted, because it was started on the files in
    // there.
    ResetSoundLibrary();
    ResetSound();
    RemoveTree(dir);
}

// ---- Scroll bars ----

using ScrollBarTest = ModalFixture;

// Row 0 is the thumb, 24 pixels tall counting both edges (100 to 123); moving it must keep bottom
// - top at 23.
Hotspot gScrollRows[2] = {{kHotEnabled, 600, 100, 615, 123, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
                          {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};

// 30 rows with 10 visible give 20 positions past the first. The step is in hundredths of a pixel:
// 200 pixels of track less 24 of thumb leave 176, and 17600 / 20 = 880, or 8.8 pixels a row.
TEST_F(ScrollBarTest, ThumbAndRowsAgree) {
    SetHotspotList(gScrollRows);
    ScrollBar bar{0, 100, 300, 30, 10, 1, 0, 0};
    ComputeScrollStep(&bar);
    EXPECT_EQ(bar.positions, 20);
    EXPECT_EQ(bar.step, (200 * 100 - 2400) / 20);
    // The thumb stands on whole pixels while row 3 belongs at 126.4, so the way back has to make
    // up for the lost fraction. All 21 positions are tried, since an error would show only at some
    // of them.
    for (int first = 0; first <= 20; ++first) {
        SetScrollThumbFromRow(&bar, first);
        EXPECT_EQ(ScrollRowFromThumb(&bar), first) << first;
        EXPECT_EQ(gScrollRows[0].bottom - gScrollRows[0].top, 23);
    }
    EXPECT_EQ(gScrollRows[0].top, 276);  // the last rows put the thumb at the bottom
    // (144 - 100) / 8.8 is exactly 5. Further down, 150 gives 5.68 and must come out as 6, not be
    // cut to 5. Positions beyond the track, 470 and 0, stop at its ends.
    gMouseY = 144;
    EXPECT_EQ(SetScrollThumbFromMouse(&bar), 5);
    gMouseY = 470;
    EXPECT_EQ(SetScrollThumbFromMouse(&bar), 20);
    EXPECT_EQ(gScrollRows[0].top, 276);
    gMouseY = 150;
    gLeftButtonDown = 0;
    EXPECT_EQ(DragScrollThumb(&bar), -1);  // not held
    gLeftButtonDown = 1;
    // Makes the thumb's row the active button, as it is while the player holds it.
    gActiveButton = 0;
    EXPECT_EQ(DragScrollThumb(&bar), 6);
    gMouseY = 0;
    EXPECT_EQ(DragScrollThumb(&bar), 0);
    EXPECT_EQ(gScrollRows[0].top, 100);
    gLeftButtonDown = 0;
    // 5 rows less 10 visible would be -5. The positions stop at 0, and the step must then be 0
    // without dividing by them.
    ScrollBar few{0, 100, 300, 5, 10, 1, 0, 0};  // everything visible
    ComputeScrollStep(&few);
    EXPECT_EQ(few.positions, 0);
    EXPECT_EQ(few.step, 0);
}

// ---- Palettes and the cursor ----

using PaletteTest = ModalFixture;

TEST_F(PaletteTest, FadesEndExactly) {
    struct Case {
        uint8_t largest;
        int32_t steps;
    };
    // The largest component sets the length of the fade, at three levels a step, rounded up: 100
    // needs 34 steps, since 33 reach only 99. A black palette takes none.
    const Case cases[] = {{255, 85}, {100, 34}, {3, 1}, {0, 0}};
    for (const Case& c : cases) {
        // The components differ within an entry and from entry to entry, so many reach their end
        // before the largest does. They must stop there: the fade out has to end at exactly 0 and
        // the fade in at exactly the stored palette.
        for (int i = 0; i < 256; ++i) {
            gNormalPalette[4 * i + 0] = static_cast<uint8_t>(c.largest * i / 255);
            gNormalPalette[4 * i + 1] = c.largest;
            gNormalPalette[4 * i + 2] = static_cast<uint8_t>(c.largest / 2);
            gNormalPalette[4 * i + 3] = 0;
        }
        NormalPalette();
        EXPECT_EQ(FadePaletteOut(), c.steps) << int(c.largest);
        const uint8_t* p = PlatGetPalette();
        for (int i = 0; i < 1024; ++i) ASSERT_EQ(p[i], 0) << i;
        EXPECT_EQ(FadePaletteIn(), c.steps) << int(c.largest);
        EXPECT_EQ(std::memcmp(PlatGetPalette(), gNormalPalette, 1024), 0);
    }
    std::memset(gDarkPalette, 9, sizeof gDarkPalette);
    DarkPalette();
    EXPECT_EQ(PlatGetPalette()[5], 9);
}

TEST_F(PaletteTest, ARefusedPaletteIsReportedAndLogged) {
    std::memset(gNormalPalette, 40, sizeof gNormalPalette);
    std::memset(gDarkPalette, 8, sizeof gDarkPalette);
    ASSERT_TRUE(NormalPalette());
    // From here on the platform refuses palette changes. Each function must log under its own
    // name, and the palette already set must stay.
    PlatSetPaletteLost(true);
    EXPECT_FALSE(DarkPalette());
    EXPECT_EQ(LastLogLine(), "DarkPalette : could not set entries \n");
    EXPECT_FALSE(NormalPalette());
    EXPECT_EQ(LastLogLine(), "NormalPalette : could not set entries \n");
    EXPECT_EQ(PlatGetPalette()[0], 40); // unchanged
    // A fade goes on through refused steps and ends as it would.
    EXPECT_EQ(FadePaletteOut(), 14);
    EXPECT_EQ(LastLogLine(), "FadePaletteOut : could not set entries \n");
    PlatSetPaletteLost(false);
    // Once changes are accepted again the next call succeeds; the earlier failures leave nothing
    // behind.
    EXPECT_TRUE(DarkPalette());
    EXPECT_EQ(PlatGetPalette()[0], 8);
}

// Hiding does not count up: after two hides a single show brings the cursor back, and the next one
// reports that there was nothing to show.
TEST_F(PaletteTest, SystemCursorIsHiddenOnceAndShownOnlyWhenHidden) {
    EXPECT_FALSE(ShowSystemCursor());
    HideSystemCursor();
    HideSystemCursor();
    EXPECT_TRUE(ShowSystemCursor());
    EXPECT_FALSE(ShowSystemCursor());
}

using IdleWaitTest = ModalFixture;

// The modal loops, the dialogs and the main loop sleep as long as nothing may need them sooner: a held button's
// repeat and a button's animation keep the sleep short; a network game's sockets wake it themselves.
TEST_F(IdleWaitTest, TheSleepIsShortWhileSomethingMayComeOrMove) {
    struct Case {
        const char* what;
        std::function<void()> set;
        uint32_t ms;
    };
    const Case cases[] = {
        {"nothing", [] {}, 50},
        {"left button held", [] { gLeftButtonDown = 1; }, 10},
        {"right button held", [] { gRightButtonDown = 1; }, 10},
        // The network's sockets wake the wait themselves.
        {"a network game", [] { gNetworkGame = 1; }, 50},
        {"the multiplayer screen", [] { gGameMode = kModeMultiplayer; }, 50},
        {"a button animating", [] { StartToggleAnimation(0, 3, true); }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes one global, and all of them are put back after the check so that the
        // next case starts from the idle state. ResetGui ends the button animation.
        int32_t mode = gGameMode;
        c.set();
        EXPECT_EQ(IdleWaitMs(), c.ms);
        gLeftButtonDown = gRightButtonDown = 0;
        gNetworkGame = 0;
        gGameMode = mode;
        ResetGui();
    }
}

}  // namespace
