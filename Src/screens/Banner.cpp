// The turn briefing and the scenario-end banner.
#include "screens/Banner.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "records/Campaign.h"
#include "records/Replay.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/Weather.h"
#include "screens/CampaignFlow.h"
#include "screens/MapDraw.h"
#include "screens/MapScreen.h"

#include <cstdio>

// Shows the turn briefing and the scenario-end banner on one status panel that slides over the
// map. The Show functions set the game mode and bring the panel in, and the mode then selects
// which texts are drawn on it. SlideInStatusPanel is a toggle around gStatusPanelUp, which the
// draw routines test before painting the resting panel. CloseBanner slides the panel out and
// chooses the next mode: deployment, the map, the start screen or the campaign's next step.
uint8_t gStatusPanelUp = 0;
uint8_t gTurnStartBriefing = 0;

namespace {

constexpr uint8_t kBannerTextColour = 232;
constexpr uint8_t kBriefingShadow = 0, kBriefingColour = 19;
// Pixels per frame: the panel's 136 pixels take 17 steps, so 18 frames with the one at offset 0.
constexpr int32_t kSlideStep = 8;
constexpr uint32_t kReplayCloseMs = 1000;
constexpr int32_t kEndTextX = 320, kEndTextY = 340;

// Interface texts.
constexpr int32_t kTextTurn = 166, kTextTurnsToGo = 183, kTextWeather = 297, kTextFirstWeather = 298,
                  kTextLastTurn = 435, kTextFirstSide = 26, kTextFirstResult = 28, kTextNoVictor = 32,
                  kTextFirstLevel = 28, kTextViewMap = 305;

// Text boxes of the briefing.
constexpr int32_t kBoxTitle = 221, kBoxPlayerTurn = 222, kBoxDate = 223, kBoxWeather = 224, kBoxLevelName = 225,
                  kBoxTurnsLeft = 228;

// SetHotspotList gets no count, so each list has to finish with this row.
constexpr Hotspot kEndRow = {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr};

// The briefing: one row, the whole screen.
Hotspot gBriefingRows[2] = {
    {kHotEnabled, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, CloseBanner, CloseBanner, nullptr},
    kEndRow,
};

// The end banner: the button to the map, then the whole screen.
Hotspot gEndBannerRows[3] = {
    {kHotEraseHandler | kHotBlinkPhase | kHotPicture | kHotEnabled, 610, 421, 632, 443, 35, kTextViewMap, 0,
     DrawPanelBackground, nullptr, ViewMapAfterEnd, nullptr, ShowButtonHelp},
    {kHotEnabled, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, CloseBanner, CloseBanner, nullptr},
    kEndRow,
};

const char* const kWeekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

bool IsLeapYear(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be 1..12, as it indexes the table; FormatLongDate clamps it first.
int32_t MonthLength(int32_t month, int32_t year) {
    static const int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

bool ValidPlayer(int32_t player) {
    return player >= 0 && player < kNumPlayers;
}

const ShapeTable* TurnPlate() {
    return &gInterfaceShapes[kShapeTurnPlate];
}

// Prints a briefing text into its box. With a view (the panel while it slides) the box is moved by dy and
// clipped to the view, and the panel picture under it has been drawn already.
void PrintBriefingBox(ShapeView* slide, int32_t dy, int32_t box, const char* text) {
    if (!slide) {
        PrintInBox(box, kBriefingShadow, kBriefingColour, "%s", text);
        return;
    }
    // The shift is made in box 0, which is then printed, so the briefing's own box keeps its
    // resting place for the next frame.
    LoadScratchBox(box);
    TextBox& moved = gTextBoxes[0];
    moved.top = static_cast<int16_t>(moved.top + dy);
    moved.bottom = static_cast<int16_t>(moved.bottom + dy);
    moved.background = -1;
    PrintInBoxOnView(slide, 0, kBriefingShadow, kBriefingColour, "%s", text);
}

void DrawBriefingTexts(ShapeView* slide, int32_t dy) {
    char text[200];
    PrintBriefingBox(slide, dy, kBoxTitle, GetText(kTextScenario, gScenario.title));

    // Countries count from 1 and their names from text 0, hence the less one below; country 0 or
    // an invalid player prints no name.
    int32_t country = ValidPlayer(gActivePlayer) ? gScenario.players[gActivePlayer].countries[0] : 0;
    std::snprintf(text, sizeof text, "%s %s %d", country > 0 ? GetText(kTextGui, country - 1) : "",
                  GetText(kTextGui, kTextTurn), gTurn);
    PrintBriefingBox(slide, dy, kBoxPlayerTurn, text);

    FormatScenarioDate(text, sizeof text);
    PrintBriefingBox(slide, dy, kBoxDate, text);

    // The clamp keeps the lookup within the four weather texts, 298 to 301.
    std::snprintf(text, sizeof text, "%s : %s", GetText(kTextGui, kTextWeather),
                  GetText(kTextGui, kTextFirstWeather + Clamp(gWeather, 0, 3)));
    PrintBriefingBox(slide, dy, kBoxWeather, text);

    // Level names go to boxes 225..227 and the turns left to boxes 228..230.
    for (int32_t level = 0; level < 3; ++level) {
        PrintBriefingBox(slide, dy, kBoxLevelName + level, GetText(kTextGui, kTextFirstLevel + level));
        FormatTurnsLeft(level, text, sizeof text);
        PrintBriefingBox(slide, dy, kBoxTurnsLeft + level, text);
    }
    SetFontColor(kBannerTextColour);
}

// The result under the scenario's title, which fills the panel's title line as in the briefing. With a view (the
// panel while it slides) the texts are moved by dy.
void DrawEndText(ShapeView* view, int32_t dy) {
    // The main view means the panel is at rest, so the title is printed straight into its box.
    PrintBriefingBox(view == &gMainView ? nullptr : view, dy, kBoxTitle, GetText(kTextScenario, gScenario.title));
    char text[200];
    FormatEndText(text, sizeof text);
    SetFontColor(kBannerTextColour);
    // Centred on x 320: a text 100 pixels wide starts at 270.
    int32_t x = kEndTextX - GetTextWidth(text) / 2, y = kEndTextY + dy;
    // DrawString takes positions relative to the view. While sliding, dy is the view's top less
    // 303, so the line stays 37 pixels below the panel's top edge wherever the panel is.
    DrawString(x - view->left, y - view->top, gFontColorTable, text, view);
}

// The panel picture with its texts, its top edge at y; the panel is cut at the view's normal bottom edge.
void DrawPanelAt(int32_t top) {
    if (top > kMapViewBottom) return;
    ShapeView slide{&MainBuffer, kStatusPanelX, top, kStatusPanelClipRight, kMapViewBottom};
    if (!DrawShape(&slide, TurnPlate(), 0, 0, 0)) Logf("drawing the winner shape failed \n");
    // How far the panel is below its resting place: 0 at rest and 135 when its top is at the
    // view's bottom edge, 438.
    int32_t dy = top - kStatusPanelY;
    if (gGameMode == kModeScenarioEnd)
        DrawEndText(&slide, dy);
    else
        DrawBriefingTexts(&slide, dy);
}

void DrawMovingObjects() {
    if (!DrawActiveObjects()) Logf("DrawMainScreen : failed to draw active object \n");
}

void DrawPanelUp() {
    if (!DrawShape(&gMainView, TurnPlate(), 0, kStatusPanelX, kStatusPanelY))
        Logf("drawing the winner shape failed \n");
}

// Slides the panel in unless it is up already, so that a banner shown twice does not slide it away.
void BringPanelIn() {
    if (gStatusPanelUp)
        RedrawAll(true);
    else
        SlideInStatusPanel();
}

// The slide is a toggle, so without this test closing a banner whose panel is out would bring it
// in.
void TakePanelOut() {
    if (gStatusPanelUp) SlideInStatusPanel();
}

} // namespace

void ResetBanner() {
    gStatusPanelUp = 0;
    gTurnStartBriefing = 0;
}

// ---- Showing ----

void ShowTurnBriefing(int32_t) {
    RefreshChatPanel();
    SetFontColor(kBannerTextColour);
    // Lets CloseBanner lead on to the deployment on turn 1.
    gTurnStartBriefing = 1;
    // The mode has to be set before the slide, because DrawPanelAt picks its texts by it.
    SetGameMode(kModeBriefing, true);
    BringPanelIn();
    // Waits and closes the banner before returning, so during a replay the caller finds the mode
    // already moved on.
    if (gReplayRunning) CloseBannerAfterDelay();
}

void ReshowTurnBriefing() {
    SetFontColor(kBannerTextColour);
    // A briefing asked for again goes back to the map when closed, even on turn 1 with places to
    // deploy.
    gTurnStartBriefing = 0;
    SetGameMode(kModeBriefing, true);
    BringPanelIn();
}

void ShowScenarioEndBanner(int32_t) {
    RefreshChatPanel();
    SetFontColor(kBannerTextColour);
    SetGameMode(kModeScenarioEnd, true);
    BringPanelIn();
    if (gReplayRunning) CloseBannerAfterDelay();
}

void SetBannerHotspots() {
    SetHotspotList(gBriefingRows);
}

void EnterScenarioEndBanner() {
    SetHotspotList(gEndBannerRows);
    DecideScenarioResult();
}

void CloseBannerAfterDelay() {
    uint32_t start = PlatTimeMs();
    // The unsigned difference stays right when the millisecond counter wraps past zero.
    while (PlatTimeMs() - start < kReplayCloseMs)
        PlatSleepMs(10);
    CloseBanner();
}

// ---- Sliding ----

void SlideInStatusPanel() {
    // With the interface hidden there is no animation: the state flips and everything is redrawn.
    if (gInterfaceHidden) {
        gStatusPanelUp = gStatusPanelUp ? 0 : 1;
        RedrawAll(true);
        return;
    }
    bool opening = !gStatusPanelUp;
    // Stays 0 for the whole slide, in both directions, so the draw routines do not paint the
    // resting panel over the moving one. It becomes 1 only after an opening slide has ended.
    gStatusPanelUp = 0;
    BeginModalWait();
    for (int32_t offset = 0;; offset += kSlideStep) {
        // The last step is cut to the exact height, so the loop reaches its exit test even with a
        // step that does not divide 136; a step of 10 would go 130, then 136.
        if (offset > kStatusPanelHeight) offset = kStatusPanelHeight;
        int32_t top = opening ? kMapViewBottom - offset : kStatusPanelY + offset;
        DrawPanelAt(top);
        // The map view's bottom edge follows the panel's top, giving up rows as the panel rises
        // and regaining them as it sinks.
        SetMapViewport(gViewRect[0], gViewRect[1], gViewRect[2], top, true);
        PresentFrame();
        if (offset == kStatusPanelHeight) break;
    }
    // The closing slide ends with its top at 303 + 136 = 439, one below the normal edge, so the
    // view is set back to 438.
    if (!opening) SetMapViewport(gViewRect[0], gViewRect[1], gViewRect[2], kMapViewBottom, true);
    EndModalWait();
    if (opening) gStatusPanelUp = 1;
    RedrawAll(true);
}

// ---- Drawing ----

void DrawTurnBriefing() {
    // The map and its moving objects are drawn on every call, the side panels and the status panel
    // only when gRedrawBackground asks for them.
    CopyMapViewToScreen();
    DrawMovingObjects();
    if (!gRedrawBackground) return;
    gRedrawBackground = 0;
    DrawSidePanels();
    if (!gStatusPanelUp) return;
    DrawPanelUp();
    DrawBriefingTexts(nullptr, 0);
}

void DrawScenarioEndScreen() {
    // Unlike the briefing, nothing is drawn here without a redraw request, the map included. The
    // panel comes after the map and its objects so that it lies on top.
    if (!gRedrawBackground) return;
    gRedrawBackground = 0;
    DrawSidePanels();
    CopyMapViewToScreen();
    DrawMovingObjects();
    if (!gStatusPanelUp) return;
    DrawPanelUp();
    DrawEndText(&gMainView, 0);
}

// ---- Texts ----

int32_t DayOfWeek(int32_t day, int32_t month, int32_t year) {
    static const int32_t kMonthOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    month = Clamp(month, 1, 12);
    // January and February count as the end of the previous year, which puts the leap day last.
    // For 6 June 1944 the sum is 1944 + 486 - 19 + 4 + 3 + 6 = 2424, which leaves 2 when divided
    // by 7: Tuesday.
    if (month < 3) --year;
    int32_t w = (year + year / 4 - year / 100 + year / 400 + kMonthOffsets[month - 1] + day) % 7;
    // The remainder of a negative sum is negative in C++ and would index before the first weekday.
    return w < 0 ? w + 7 : w;
}

void FormatLongDate(int32_t day, int32_t month, int32_t year, char* out, size_t size) {
    if (!out || size == 0) return;
    // The day is clamped last because its range depends on the year and month: 31 February 1943
    // becomes the 28th.
    year = Clamp(year, 1, 9999);
    month = Clamp(month, 1, 12);
    day = Clamp(day, 1, MonthLength(month, year));
    std::snprintf(out, size, "%s, %s %d, %d", kWeekdays[DayOfWeek(day, month, year)], kMonths[month - 1], day, year);
}

void FormatScenarioDate(char* out, size_t size) {
    FormatLongDate(gScenario.day, gScenario.month, 1900 + gScenario.year, out, size);
}

void FormatTurnsLeft(int32_t level, char* out, size_t size) {
    if (!out || size == 0) return;
    level = Clamp(level, 0, 2);
    // A limit of 0 prints the level's name without a number. Otherwise the current turn counts as
    // one still to play: limit 10 on turn 8 gives 3, limit 8 gives the last-turn text and limit 7
    // a dash.
    int32_t limit = gScenario.turnLimits[level];
    const char* name = GetText(kTextGui, kTextFirstLevel + level);
    if (limit == 0)
        std::snprintf(out, size, "%s: %s", name, GetText(kTextGui, kTextTurnsToGo));
    else if (limit < gTurn)
        std::snprintf(out, size, "-");
    else if (limit == gTurn)
        std::snprintf(out, size, "%s", GetText(kTextGui, kTextLastTurn));
    else
        std::snprintf(out, size, "%d %s", limit - gTurn + 1, GetText(kTextGui, kTextTurnsToGo));
}

void FormatEndText(char* out, size_t size) {
    if (!out || size == 0) return;
    // A result is named only once one is decided; an undecided result has no text of its own.
    if (gWinnerSide <= 1 && gVictoryResult <= kResultLoss)
        std::snprintf(out, size, "%s %s", GetText(kTextGui, kTextFirstSide + gWinnerSide),
                      GetText(kTextGui, kTextFirstResult + gVictoryResult));
    else
        std::snprintf(out, size, "%s", GetText(kTextGui, kTextNoVictor));
}

// ---- Closing ----

int32_t ScenarioResultForCampaign() {
    // CampaignBranch uses the answer as an index into the block's results, so a victory of the
    // other side must become a loss whatever its level.
    bool won = gVictoryResult <= kResultMinor && gWinnerSide == gPlayerState[0].side;
    return won ? gVictoryResult : kResultLoss;
}

void CloseBanner() {
    // Kept in a local, since the choice below depends on the mode the banner was closed in.
    int32_t mode = gGameMode;
    if (mode != kModeBriefing && mode != kModeScenarioEnd) {
        Logf("CloseBanner : no banner in mode %d \n", mode);
        return;
    }
    // Slides out while the banner's mode is still set, so the moving panel keeps its own texts.
    TakePanelOut();
    SetFontColor(kDefaultTextColour);
    if (mode == kModeBriefing) {
        int32_t p = gActivePlayer;
        // True for a human player's turn, and in a network game only on the machine that plays
        // that side.
        bool ours = ValidPlayer(p) && !gPlayerState[p].computer && (gLocalPlayer == p || !gNetworkGame);
        if (ours && gTurnStartBriefing) {
            // Has to run before gNumPlace is read: with no place to deploy on, turn 1 goes
            // straight to the map.
            BuildPlaceTable(p);
            if (gTurn == 1 && gNumPlace > 0) {
                gInitialDeployment = 1;
                SetGameMode(kModeDeploy, true);
                return;
            }
        }
        SetGameMode(kModeMap, true);
        return;
    }
    if (!gInCampaign)
        SetGameMode(kModeStart, true);
    else
        CampaignBranch(gCampaignIx, ScenarioResultForCampaign());
}

// Leaves the banner without passing any result to the campaign; only the mode changes.
void ViewMapAfterEnd() {
    TakePanelOut();
    SetGameMode(kModeMapEnded, true);
}
