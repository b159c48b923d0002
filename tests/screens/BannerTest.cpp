// The turn briefing and the scenario-end banner: their texts, the slide, and where closing them leads.
#include "screens/PlayScreenFixture.h"

#include <clocale>

namespace {

TEST(LongDate, KnownWeekdaysInEnglishWhateverTheLocale) {
    struct Case {
        int day, month, year;
        const char* text;
    };
    const Case cases[] = {
        {1, 9, 1939, "Friday, September 1, 1939"},
        {7, 12, 1941, "Sunday, December 7, 1941"},
        {6, 6, 1944, "Tuesday, June 6, 1944"},
        {8, 5, 1945, "Tuesday, May 8, 1945"},
        {29, 2, 1940, "Thursday, February 29, 1940"},
        {1, 1, 1900, "Monday, January 1, 1900"},
        {1, 3, 1900, "Thursday, March 1, 1900"},
        {31, 12, 1999, "Friday, December 31, 1999"},
        {29, 2, 2000, "Tuesday, February 29, 2000"},
        // Days past the month's end are brought back to its last day; 1900 is no leap year.
        {29, 2, 1900, "Wednesday, February 28, 1900"},
        {31, 4, 1943, "Friday, April 30, 1943"},
        {0, 13, 1912, "Sunday, December 1, 1912"},
    };
    std::setlocale(LC_ALL, "C");
    for (const Case& c : cases) {
        char text[64];
        FormatLongDate(c.day, c.month, c.year, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    // The scenario keeps two digits of a year of the 1900s.
    gScenario.day = 6;
    gScenario.month = 6;
    gScenario.year = 44;
    char text[64];
    FormatScenarioDate(text, sizeof text);
    EXPECT_STREQ(text, "Tuesday, June 6, 1944");
    // A small buffer is cut, not overrun.
    char small[8];
    FormatLongDate(6, 6, 1944, small, sizeof small);
    EXPECT_STREQ(small, "Tuesday");
}

class BannerTest : public PlayScreenFixture {
  protected:
    // The pixel of the map picture that the view shows at a screen point.
    static uint8_t MapPixel(int x, int y) {
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        if (PlatLockSurface(gMapSurface, &px, &pitch) != DD_OK) return 0;
        uint8_t v = px[(gViewY + y - gViewRect[1]) * pitch + gViewX + x - gViewRect[0]];
        PlatUnlockSurface(gMapSurface);
        return v;
    }
};

TEST_F(BannerTest, TurnLimitTextsByTurn) {
    struct Case {
        uint8_t limit;
        uint16_t turn;
        int level;
        const char* text;
    };
    const Case cases[] = {
        {8, 1, 0, "8 turns to go"},
        {10, 4, 1, "7 turns to go"},
        {12, 11, 2, "2 turns to go"},
        {8, 8, 0, "last turn"},
        {8, 9, 0, "-"},
        {12, 30, 2, "-"},
        {0, 5, 0, "Brilliant Victory: turns to go"},
        {0, 1, 2, "Minor Victory: turns to go"},
    };
    for (const Case& c : cases) {
        gScenario.turnLimits[c.level] = c.limit;
        gTurn = c.turn;
        char text[100];
        FormatTurnsLeft(c.level, text, sizeof text);
        EXPECT_STREQ(text, c.text) << "limit " << int(c.limit) << " turn " << c.turn;
    }
}

TEST_F(BannerTest, EndTextNamesTheWinnerOrNoVictor) {
    char text[100];
    gWinnerSide = 1;
    gVictoryResult = kResultBrilliant;
    FormatEndText(text, sizeof text);
    EXPECT_STREQ(text, "Allies Brilliant Victory");
    gWinnerSide = 0;
    gVictoryResult = kResultLoss;
    FormatEndText(text, sizeof text);
    EXPECT_STREQ(text, "Axis Defeat");
    gVictoryResult = kResultUndecided;
    FormatEndText(text, sizeof text);
    EXPECT_STREQ(text, "The battle ends without a victor.");
}

TEST_F(BannerTest, TheFirstTurnOpensTheBriefingOverTheMap) {
    LoadCrossing();
    SetGameMode(kModeMap, false);
    ToggleChatPanel();
    ASSERT_TRUE(gSidePanels & kPanelChat);
    StartGame(1);
    EXPECT_EQ(gGameMode, kModeBriefing);
    EXPECT_TRUE(gStatusPanelUp);
    EXPECT_TRUE(gTurnStartBriefing);
    EXPECT_FALSE(IsModalWaitRunning());
    EXPECT_EQ(gViewRect[3], kMapViewBottom - kStatusPanelHeight); // the view ends where the panel begins
    EXPECT_FALSE(gSidePanels & kPanelChat);                       // the chat panel closes first

    // The panel picture is on the screen in its place, with the briefing's texts printed over it.
    std::vector<uint8_t> plate = FramePicture(kShapeTurnPlate, 0, kStatusPanelX, kStatusPanelY);
    for (int y : {kStatusPanelY + 2, kStatusPanelY + 70, kStatusPanelY + kStatusPanelHeight - 3})
        EXPECT_EQ(FrontPixel(kStatusPanelX + 5, y), plate[y * kScreenWidth + kStatusPanelX + 5]) << y;
    for (int box : {221, 222, 223, 224, 225, 226, 227, 228, 229, 230}) {
        const TextBox& b = gTextBoxes[box];
        EXPECT_GT(InkOver(plate, b.left, b.top, b.right, b.bottom, 19), 10) << "box " << box;
    }
    const TextBox& title = gTextBoxes[221];
    EXPECT_EQ(TitleAgainstAnEdge(title.left + 20, title.top, title.right - 20, title.bottom), "");
    // The map view above the panel (the map as its player sees it, shaded where nothing is spotted), the frame
    // around both.
    for (int x : {60, 300, 580})
        for (int y : {60, 200, kStatusPanelY - 2})
            EXPECT_EQ(FrontPixel(x, y), MapPixel(x, y)) << x << "," << y;
    EXPECT_NE(FrontPixel(20, 200), kMapColour);
}

TEST_F(BannerTest, ClosingTheBriefingLeadsOn) {
    struct Case {
        const char* what;
        uint16_t turn;
        bool startOfTurn;
        int16_t active;
        uint8_t network;
        int8_t local;
        int expectedMode;
    };
    const Case cases[] = {
        {"first turn, units waiting", 1, true, 0, 0, -1, kModeDeploy},
        {"a later turn", 2, true, 0, 0, -1, kModeMap},
        {"shown on request", 1, false, 0, 0, -1, kModeMap},
        {"the computer's turn", 1, true, 1, 0, -1, kModeMap},
        {"another player's network turn", 1, true, 0, 1, 1, kModeMap},
        {"the local player's network turn", 1, true, 0, 1, 0, kModeDeploy},
    };
    LoadCrossing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGameMode(kModeMap, false);
        gActivePlayer = c.active;
        gNetworkGame = c.network;
        gLocalPlayer = c.local;
        gInitialDeployment = 0;
        if (c.startOfTurn)
            ShowTurnBriefing(0);
        else
            ReshowTurnBriefing();
        gTurn = c.turn;
        ASSERT_EQ(gGameMode, kModeBriefing);
        ASSERT_TRUE(gStatusPanelUp);
        ClearStubCalls();
        CloseBanner();
        EXPECT_EQ(gGameMode, c.expectedMode);
        EXPECT_EQ(gInitialDeployment, c.expectedMode == kModeDeploy ? 1 : 0);
        EXPECT_FALSE(gStatusPanelUp);
        EXPECT_EQ(gViewRect[3], kMapViewBottom);
        EXPECT_EQ(gFontColorTable[0], kDefaultTextColour);
    }
    gNetworkGame = 0;
}

TEST_F(BannerTest, ClosingTheEndBannerGoesToTheStartScreenOrTheCampaign) {
    // The banner judges the result itself, side 0 first: the cases set up the holders of the victory hexes and
    // the turn, and the banner finds the result.
    enum Holder { kNobody, kAlliesHoldTheirs, kAxisHoldTheirs };
    struct Case {
        uint8_t inCampaign;
        uint16_t turn;
        Holder holder;
        int campaignResult; // what the campaign is told; player 0 is on side 1
    };
    const Case cases[] = {
        {0, 1, kAlliesHoldTheirs, 0},
        {1, 1, kAlliesHoldTheirs, 0},
        {1, 11, kAlliesHoldTheirs, 2}, // within the minor limit only
        {1, 1, kAxisHoldTheirs, 3},    // the other side won
        {1, 13, kNobody, 3},           // every limit passed: a loss for player 0's side
        {1, 1, kNobody, 3},            // nothing decided
    };
    LoadCrossing();
    ASSERT_EQ(gPlayerState[0].side, 1);
    // At the start each side's victory hexes are held by the other side.
    struct Hex {
        int x, y;
        Holder theirs;
    };
    const Hex victoryHexes[] = {
        {16, 6, kAlliesHoldTheirs}, {13, 9, kAlliesHoldTheirs}, {3, 7, kAxisHoldTheirs}, {5, 1, kAxisHoldTheirs}};
    uint32_t initialBits[4];
    for (int i = 0; i < 4; ++i)
        initialBits[i] = GetScenarioHex(victoryHexes[i].x, victoryHexes[i].y)->bits;
    gCampaignIx = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE("turn " + std::to_string(c.turn) + " holder " + std::to_string(c.holder));
        for (int i = 0; i < 4; ++i) {
            ScenarioHex* h = GetScenarioHex(victoryHexes[i].x, victoryHexes[i].y);
            h->bits = initialBits[i];
            if (victoryHexes[i].theirs != c.holder) continue;
            uint32_t player = c.holder == kAlliesHoldTheirs ? 0 : 1;
            h->bits = (h->bits & ~kHexOwnerMask) | ((player + 1) << kHexOwnerShift);
        }
        SetGameMode(kModeMap, false);
        gInCampaign = c.inCampaign;
        gTurn = c.turn;
        gVictoryResult = kResultUndecided;
        ShowScenarioEndBanner(0);
        ASSERT_EQ(gGameMode, kModeScenarioEnd);
        EXPECT_EQ(ScenarioResultForCampaign(), c.campaignResult);
        ClearStubCalls();
        CloseBanner();
        EXPECT_FALSE(gStatusPanelUp);
        // The campaign is told the result; with no campaign loaded it has no block 4 to go on from and gives way
        // to the start screen.
        if (c.inCampaign) {
            EXPECT_EQ(gLastCampaignResult, c.campaignResult);
        }
        EXPECT_EQ(gGameMode, kModeStart);
    }
    gInCampaign = 0;
}

TEST_F(BannerTest, TheEndBannersButtonShowsTheMapAfterTheEnd) {
    LoadCrossing();
    SetGameMode(kModeMap, false);
    gVictoryResult = kResultNormal;
    gWinnerSide = 1;
    ShowScenarioEndBanner(0);
    ASSERT_EQ(gGameMode, kModeScenarioEnd);
    // The end text is on the panel, under the scenario's title in the panel's title line.
    std::vector<uint8_t> plate = FramePicture(kShapeTurnPlate, 0, kStatusPanelX, kStatusPanelY);
    EXPECT_GT(InkOver(plate, 200, 335, 440, 352, 232), 10);
    const TextBox& title = gTextBoxes[221];
    EXPECT_GT(InkOver(plate, title.left, title.top, title.right, title.bottom, 19), 10);
    // A click on the button, not on the rest of the screen.
    ScanButtons(WM_LBUTTONDOWN, 620, 430);
    ScanButtons(WM_LBUTTONUP, 620, 430);
    EXPECT_EQ(gGameMode, kModeMapEnded);
    EXPECT_FALSE(gStatusPanelUp);
    EXPECT_EQ(gViewRect[3], kMapViewBottom);
}

TEST_F(BannerTest, AClickOrARightClickAnywhereClosesTheBriefing) {
    LoadCrossing();
    for (uint32_t button : {WM_LBUTTONUP, WM_RBUTTONDOWN}) {
        SetGameMode(kModeMap, false);
        ReshowTurnBriefing();
        ASSERT_EQ(gGameMode, kModeBriefing);
        ScanButtons(button, 100, 100);
        EXPECT_EQ(gGameMode, kModeMap);
    }
}

TEST_F(BannerTest, ShowingABriefingTwiceKeepsThePanelUp) {
    LoadCrossing();
    SetGameMode(kModeMap, false);
    ShowTurnBriefing(0);
    ShowTurnBriefing(0);
    EXPECT_TRUE(gStatusPanelUp);
    EXPECT_EQ(gViewRect[3], kMapViewBottom - kStatusPanelHeight);
}

TEST_F(BannerTest, DuringAReplayEachBannerClosesAfterASecond) {
    LoadCrossing();
    gReplayRunning = 1;
    gTurn = 2;
    SetGameMode(kModeMap, false);
    uint32_t start = PlatTimeMs();
    ShowTurnBriefing(0);
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_GE(PlatTimeMs() - start, 1000u);
    start = PlatTimeMs();
    ShowScenarioEndBanner(0);
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_GE(PlatTimeMs() - start, 1000u);
    EXPECT_FALSE(gStatusPanelUp);
    gReplayRunning = 0;
}

TEST_F(BannerTest, WithTheInterfaceHiddenThePanelAppearsWithoutSliding) {
    LoadCrossing();
    SetGameMode(kModeMap, false);
    SetMapViewport(0, 0, 639, 479, false);
    gInterfaceHidden = 1;
    uint32_t flips = PlatGetFlipCount();
    ReshowTurnBriefing();
    EXPECT_TRUE(gStatusPanelUp);
    EXPECT_EQ(gViewRect[3], 479);
    EXPECT_LE(PlatGetFlipCount() - flips, 3u);
    CloseBanner();
    EXPECT_FALSE(gStatusPanelUp);
    gInterfaceHidden = 0;
}

} // namespace
