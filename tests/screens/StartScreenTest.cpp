#include "engine/Font.h"
#include "engine/Shapes.h"
#include "records/SavedGame.h"
#include "screens/SaveList.h"
#include "sound/Movie.h"
#include "support/GameFixture.h"
#include "support/SoundFiles.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

class StartScreenTest : public GameFixture {
  protected:
    static const Hotspot& Row(int row) { return gStartRows[row]; }
    static std::string ClickRow(int row) { return ClickOn(gStartRows[row]); }

    // Each of rows first..last is in the given state.
    static void ExpectRows(int first, int last, bool visible, bool enabled) {
        for (int row = first; row <= last; ++row) {
            EXPECT_EQ(Enabled(Row(row)), enabled) << "row " << row;
            if (row != kEmailPanelRow && row != kAddressPanelRow) {
                EXPECT_EQ(Visible(Row(row)), visible) << "row " << row;
            }
        }
    }
    static void ExpectMenuState() {
        EXPECT_EQ(gGameMode, kModeStart);
        ExpectRows(0, kStartMenuRows - 1, true, true);
        ExpectRows(kEmailPanelRow, kAddressCancelRow, false, false);
        EXPECT_FALSE(Row(kEmailPanelRow).flags & kHotPlainPicture);
        EXPECT_FALSE(Row(kAddressPanelRow).flags & kHotPlainPicture);
    }
};

// The number of frames of a movie of the movie folder.
int MovieFrames(const char* name) {
    PlatMovie* m = PlatOpenMovie(std::string(gMovieFolder) + name);
    int frames = PlatMovieFrameCount(m);
    PlatCloseMovie(m);
    return frames;
}
// How long a movie of the movie folder plays, in milliseconds.
uint32_t MovieMs(const char* name) {
    PlatMovie* m = PlatOpenMovie(std::string(gMovieFolder) + name);
    uint32_t ms = static_cast<uint32_t>(PlatMovieFrameCount(m)) * PlatMovieFrameTimeUs(m) / 1000u;
    PlatCloseMovie(m);
    return ms;
}

TEST_F(StartScreenTest, TheIntroEndsOnTheStartScreenWithEveryMenuButtonWorking) {
    ExpectMenuState();
    EXPECT_EQ(gHotspotList, gStartRows);
    EXPECT_EQ(gPreviousMode, kModeMovie);
    // The intro played to its last frame, and the start screen came back in the game's colours.
    EXPECT_GT(MovieFrames("introfnl.smk"), 1);
    EXPECT_EQ(gMovieShownFrame, MovieFrames("introfnl.smk") - 1);
    EXPECT_EQ(std::memcmp(PlatGetPalette(), gNormalPalette, 1024), 0);
    EXPECT_EQ(gMouseX, 320);
    EXPECT_EQ(gMouseY, 200);
    // The start picture is on the screen wherever no button or title covers it.
    ShapeFrameImage picture;
    ASSERT_TRUE(gStartPicture.image);
    ASSERT_TRUE(DecodeShapeFrame(gStartPicture.image, 1u << 24, 0, &picture));
    for (auto [x, y] : {std::pair{320, 240}, {10, 300}, {630, 100}, {100, 470}})
        EXPECT_EQ(FrontPixel(x, y), picture.pixels[y * picture.width + x]) << x << "," << y;
}

// A button's help prints in the command box, and the hint comes back when the pointer leaves the buttons; the
// captions over the buttons stay as the picture has them.
TEST_F(StartScreenTest, AButtonsHelpShowsInTheCommandBoxAndNotOverTheCaptions) {
    ShapeFrameImage picture;
    ASSERT_TRUE(DecodeShapeFrame(gStartPicture.image, 1u << 24, 0, &picture));
    auto boxPixels = [] { return BoxPixels(gTextBoxes[295]); };
    const std::vector<uint8_t> hint = boxPixels();
    for (int row : {0, 9}) {
        const Hotspot& h = Row(row);
        Run("move " + std::to_string(h.left + 5) + " " + std::to_string(h.top + 5) + "\nwait 100", 300);
        EXPECT_FALSE(gFloatingTexts[0].inUse) << row;
        EXPECT_NE(boxPixels(), hint) << row;
        int changed = 0;
        for (int y = 414; y < h.top; ++y)
            for (int x = 200; x < 640; ++x)
                changed += FrontPixel(x, y) != picture.pixels[y * picture.width + x];
        EXPECT_EQ(changed, 0) << row;
        Run("move 320 200\nwait 100", 300);
        EXPECT_EQ(boxPixels(), hint) << row;
    }
}

TEST_F(StartScreenTest, MenuButtonsLeadToTheirScreens) {
    struct Case {
        int row;
        int mode;
        const char* movie; // the movie the button plays to its end, or null
    };
    ASSERT_NE(MovieFrames("introfnl.smk"), MovieFrames("credits.smk"));
    const Case cases[] = {
        {0, kModeNewGame, nullptr},      {1, kModeCampaign, nullptr},         {2, kModeMultiplayer, nullptr},
        {4, kModeHighScores, nullptr},   {5, kModeScenarioSettings, nullptr}, {6, kModeLoadList, nullptr},
        {7, kModeStart, "introfnl.smk"}, {8, kModeStart, "credits.smk"},
    };
    // Tracks that outlast the movies, so that only a stop ends one: the movie buttons stop the music, which goes on
    // with the other track of the pair after the movie.
    const uint32_t trackMs = std::max(MovieMs("introfnl.smk"), MovieMs("credits.smk")) + 2000;
    WriteMusicTrack(gSoundFolder, 0, trackMs);
    WriteMusicTrack(gSoundFolder, 1, trackMs);
    for (const Case& c : cases) {
        SetGameMode(kModeMap, false);
        SetGameMode(kModeStart, true);
        gMenuReturnMode = 0;
        gMovieShownFrame = -1;
        ClearStubCalls();
        PlayMusic(0);
        Run(ClickRow(c.row), 300);
        Run("", 100); // the main loop's passes after a movie
        EXPECT_EQ(gGameMode, c.mode) << "row " << c.row;
        EXPECT_EQ(Streaming(), c.movie ? "gplay2.mus" : "gplay1.mus") << "row " << c.row;
        if (c.movie) {
            EXPECT_EQ(gMovieShownFrame, MovieFrames(c.movie) - 1) << "row " << c.row;
            EXPECT_EQ(gPreviousMode, kModeMovie) << "row " << c.row;
        } else {
            EXPECT_EQ(gMovieShownFrame, -1) << "row " << c.row;
        }
        EXPECT_EQ(gMenuReturnMode, c.row == 6 ? kModeStart : 0) << "row " << c.row;
    }
    // The last button ends the program in order.
    SetGameMode(kModeMap, false);
    SetGameMode(kModeStart, true);
    EXPECT_THROW(Run(ClickRow(9), 300), ProcessExit);
    EXPECT_TRUE(PlatFileExists(data + "tv2.int"));
}

TEST_F(StartScreenTest, RowStatesThroughTheMailPanels) {
    Run(ClickRow(3));
    EXPECT_EQ(gGameMode, kModeStart);
    ExpectRows(0, kStartMenuRows - 1, true, false);
    EXPECT_TRUE(Row(kEmailPanelRow).flags & kHotPlainPicture);
    ExpectRows(kNewEmailGameRow, kEmailCancelRow, true, true);
    ExpectRows(kAddressPanelRow, kAddressCancelRow, false, false);
    // Neither choice is made at first; each click makes one and clears the other.
    EXPECT_FALSE(Row(kNewEmailGameRow).flags & kHotSelected);
    EXPECT_FALSE(Row(kContinueEmailGameRow).flags & kHotSelected);
    Run(ClickRow(kContinueEmailGameRow));
    EXPECT_TRUE(Row(kContinueEmailGameRow).flags & kHotSelected);
    Run(ClickRow(kNewEmailGameRow));
    EXPECT_TRUE(Row(kNewEmailGameRow).flags & kHotSelected);
    EXPECT_FALSE(Row(kContinueEmailGameRow).flags & kHotSelected);
    // Cancel goes back to the menu; the choice stays for the next visit.
    Run(ClickRow(kEmailCancelRow));
    ExpectMenuState();
    EXPECT_TRUE(Row(kNewEmailGameRow).flags & kHotSelected);

    // OK with "new game" opens the address panel over the mail panel, with the address being typed.
    Run(ClickRow(3) + ClickRow(kEmailOkRow) + "type ab\nwait 50\nkey esc\nwait 50\n");
    // Escape ends the typing; back from the line editor the panels stay as they were, the address panel in the
    // mail panel's place.
    EXPECT_EQ(gGameMode, kModeStart);
    ExpectRows(kNewEmailGameRow, kEmailOkRow, true, false);
    EXPECT_TRUE(Enabled(Row(kEmailCancelRow)));
    EXPECT_TRUE(Row(kAddressPanelRow).flags & kHotPlainPicture);
    EXPECT_FALSE(Row(kEmailPanelRow).flags & kHotPlainPicture);
    ExpectRows(kAddressFieldRow, kAddressCancelRow, true, true);
    EXPECT_STREQ(gLineBuffer, "ab");
    // Neither the mail panel round the address panel's edges nor a dark place beside its buttons: the panel's
    // ground there is as light as to the left of its buttons.
    const Hotspot &address = Row(kAddressPanelRow), &mail = Row(kEmailPanelRow), &cancel = Row(kAddressCancelRow);
    ShapeFrameImage picture;
    ASSERT_TRUE(DecodeShapeFrame(gStartPicture.image, 1u << 24, 0, &picture));
    int mailShown = 0;
    for (int y = mail.top; y < address.top; ++y)
        for (int x = mail.left; x <= mail.right; ++x)
            mailShown += FrontPixel(x, y) != picture.pixels[y * picture.width + x];
    EXPECT_EQ(mailShown, 0);
    const int ground = MeanLuminance(address.left + 20, cancel.top, address.left + 44, cancel.bottom);
    EXPECT_GT(MeanLuminance(cancel.right + 1, cancel.top, cancel.right + 25, cancel.bottom) * 100, ground * 90);
    ExpectRows(0, kStartMenuRows - 1, true, false);

    // The address panel's cancel closes both panels.
    Run(ClickRow(kAddressCancelRow));
    ExpectMenuState();
    EXPECT_EQ(gEmailGame, 0);
}

// The titles of the mail panels and of the network set-up's first page stand inside their strips.
TEST_F(StartScreenTest, ThePanelsTitlesStandClearOfTheirStrips) {
    Run(ClickRow(3));
    const Hotspot& mail = Row(kEmailPanelRow);
    EXPECT_EQ(TitleAgainstAnEdge(mail.left + 8, mail.top + 8, mail.right - 8, mail.top + 20), "");
    Run(ClickRow(kEmailOkRow) + "key esc\nwait 50\n");
    const Hotspot& address = Row(kAddressPanelRow);
    EXPECT_EQ(TitleAgainstAnEdge(address.left + 8, address.top + 8, address.right - 8, address.top + 20), "");
    Run(ClickRow(kAddressCancelRow) + ClickRow(2), 1000);
    ASSERT_EQ(gGameMode, kModeMultiplayer);
    const Hotspot& page = gHotspotList[0];
    EXPECT_EQ(TitleAgainstAnEdge(page.left + 8, page.top + 8, page.right - 8, page.top + 20), "");
}

TEST_F(StartScreenTest, TheAddressPanelStartsAMailGameWithTheTypedAddress) {
    // Enter is the panel's OK, after typing and after a click into the field as well.
    for (const std::string& keys : {std::string("type a@b.org\nwait 50\nkey enter\n"),
                                    "type a@\nwait 50\n" + ClickRow(kAddressFieldRow) + "type b.org\nkey enter\n"}) {
        Run(ClickRow(3) + ClickRow(kEmailOkRow) + keys + "wait 100\n", 1000);
        EXPECT_EQ(gGameMode, kModeNewGame) << keys;
        EXPECT_EQ(gEmailGame, 1) << keys;
        EXPECT_STREQ(gEmailAddresses[0], "a@b.org") << keys;
        gEmailGame = 0;
        Run("key esc\nwait 300\n", 500);
        ASSERT_EQ(gGameMode, kModeStart);
    }
    // With neither choice made, OK means a new game.
    Run(ClickRow(3) + ClickRow(kEmailOkRow) + "type me@example.org\nwait 50\n" + ClickRow(kAddressOkRow), 1000);
    EXPECT_EQ(gGameMode, kModeNewGame);
    EXPECT_EQ(gEmailGame, 1);
    EXPECT_STREQ(gEmailAddresses[0], "me@example.org");
    // A mail game is played by two humans at their own machines.
    EXPECT_EQ(gSideController[1], 0);
    EXPECT_FALSE(Enabled(gScenarioRows[kComputerRow1]));
}

TEST_F(StartScreenTest, ClickingTheFieldKeepsTheTextAndEscapeStillStoresIt) {
    std::strcpy(gEmailAddresses[0], "old@x");
    Run(ClickRow(3) + ClickRow(kEmailOkRow) + "type ab\nwait 50\n" + ClickRow(kAddressFieldRow) +
        "type c\nwait 50\nkey esc\nwait 50\n");
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_STREQ(gEmailAddresses[0], "abc");
    ExpectRows(kAddressFieldRow, kAddressCancelRow, true, true);
    // The address field takes at most 20 characters.
    Run(ClickRow(kAddressFieldRow) + "type 123456789012345678901234\nwait 50\nkey enter\nwait 50\n");
    EXPECT_STREQ(gEmailAddresses[0], "abc12345678901234567");
}

TEST_F(StartScreenTest, ContinuingAMailGameOpensTheLoadList) {
    Run(ClickRow(3) + ClickRow(kContinueEmailGameRow) + ClickRow(kEmailOkRow));
    EXPECT_EQ(gGameMode, kModeLoadList);
    EXPECT_EQ(gEmailGame, 1);
    EXPECT_EQ(gMenuReturnMode, kModeStart);
    // A fresh visit of the start screen forgets the mail game.
    SetGameMode(kModeStart, true);
    EXPECT_EQ(gEmailGame, 0);
    ExpectMenuState();
}

TEST_F(StartScreenTest, CheckEmailAddress) {
    struct Case {
        const char* stored;
        const char* input; // script lines
        bool result;
        const char* storedAfter;
        bool messageShown;
    };
    const std::string cancel = ClickRow(kAddressCancelRow), ok = ClickRow(kAddressOkRow);
    const std::string typedOk = "type a@b.org\nwait 50\n" + ok, typedCancel = "type a@b.org\nwait 50\n" + cancel;
    const Case cases[] = {
        {"a@b.org", "type a@b.org\nwait 50\nkey enter\nwait 50\n", true, "a@b.org", false},
        {"a@b.org", typedOk.c_str(), true, "a@b.org", false},
        // Case counts; a wrong address is refused after a message that a click closes.
        {"A@b.org", "type a@b.org\nkey enter\nwait 100\nclick 320 240\nwait 50\n", false, "A@b.org", true},
        // A player without an address takes whatever is typed, an empty line too.
        {"", "type new@x\nkey enter\nwait 50\n", true, "new@x", false},
        {"", "key enter\nwait 50\n", true, "", false},
        // Escape and the panel's cancel refuse without a message.
        {"a@b.org", "type a@b.org\nkey esc\nwait 50\n", false, "a@b.org", false},
        {"", typedCancel.c_str(), false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "' input " + c.input);
        SetGameMode(kModeMap, false);
        SetGameMode(kModeStart, true);
        gEmailGame = 1; // the load path of a mail game asks
        std::strcpy(gEmailAddresses[2], c.stored);
        gYesNoText[0] = 0;
        Input(c.input);
        EXPECT_EQ(CheckEmailAddress(2), c.result);
        EXPECT_STREQ(gEmailAddresses[2], c.storedAfter);
        EXPECT_EQ(std::string(gYesNoText) == GetText(kTextGui, 420), c.messageShown);
        // The panels are gone afterwards; the other players' addresses are untouched.
        ExpectRows(kEmailPanelRow, kAddressCancelRow, false, false);
        EXPECT_STREQ(gEmailAddresses[0], "");
    }
    EXPECT_FALSE(CheckEmailAddress(4));
    EXPECT_FALSE(CheckEmailAddress(-1));
}

TEST_F(StartScreenTest, TheInformationScreenShowsEveryKeyButOne) {
    SetGameMode(kModeMap, true);
    SetGameMode(kModeInfo, true);
    EXPECT_EQ(gHotspotList, gInfoRows);
    ShapeFrameImage page;
    const ShapeTable& hotkey = gInterfaceShapes[kShapeHotkey];
    ASSERT_TRUE(DecodeShapeFrame(hotkey.image, 1u << 24, 0, &page));
    // A box shows its text when some pixel in it differs from the page under it.
    auto printed = [&page](int box) {
        const TextBox& b = gTextBoxes[box];
        for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x)
                if (FrontPixel(x, y) != page.pixels[y * page.width + x]) return true;
        return false;
    };
    for (int box : {252, 270, 284, 286, 293, 294})
        EXPECT_TRUE(printed(box)) << box;
    EXPECT_FALSE(printed(285));
    // Its one button goes back to where it was opened from.
    Run(ClickOn(gInfoRows[0]));
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_EQ(gPreviousMode, kModeInfo);
}

// ---- Text pages ----

class TextPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartHeadlessPlatform();
        folder = MakeTempFolder("textpage");
        PlatSetProgramFolder(folder);
        ASSERT_TRUE(SetupDataFolders());
        std::filesystem::create_directories(gScenarioFolder);
        ResetStart();
        ResetText();
        scenario = gScenarioFolder;
        WriteFileBytes(scenario + "brief.txt", {'O', 'n', 'e'});
        WriteFileBytes(scenario + "brief.deu", {'E', 'i', 'n', 's'});
        WriteFileBytes(folder + "secret.txt", {'S'});
    }
    void TearDown() override {
        ResetStart();
        ResetText();
        RemoveTree(folder);
    }
    std::string folder, scenario;
};

TEST_F(TextPageTest, LoadsThePageOfTheLanguageFromTheScenarioFolder) {
    struct Case {
        const char* name;
        int language;
        const char* page; // null: not loaded
    };
    const Case cases[] = {
        {"brief.txt", 9, "One"},
        {"brief", 9, "One"},
        {"brief.doc", 9, "One"},
        {"brief.txt", 7, "Eins"},
        {"brief.txt", 12, nullptr},
        {"missing.txt", 9, nullptr},
        // Only plain names: nothing outside the scenario folder is read.
        {"../secret.txt", 9, nullptr},
        {"sub/brief.txt", 9, nullptr},
        {"/etc/hostname", 9, nullptr},
        {"..\\secret.txt", 9, nullptr},
        {"", 9, nullptr},
    };
    for (const Case& c : cases) {
        gLanguage = c.language;
        ASSERT_TRUE(LoadTextFile("brief.txt") || c.language == 12); // a page is up before each case
        EXPECT_EQ(LoadTextFile(c.name), c.page != nullptr) << c.name << " " << c.language;
        if (c.page) {
            EXPECT_STREQ(gTextPage, c.page) << c.name;
        } else {
            EXPECT_EQ(gTextPage, nullptr) << c.name;
        }
    }
}

TEST_F(TextPageTest, NoNameLoadsTheLastPageAgainAndAShorterPageEndsInTime) {
    ASSERT_TRUE(LoadTextFile("brief.txt"));
    WriteFileBytes(scenario + "brief.txt", {'2'});
    ASSERT_TRUE(LoadTextFile(nullptr));
    EXPECT_STREQ(gTextPage, "2");
    // After a refused name there is no page to load again.
    EXPECT_FALSE(LoadTextFile("../brief.txt"));
    EXPECT_FALSE(LoadTextFile(nullptr));
    EXPECT_EQ(gTextPage, nullptr);
}

} // namespace
