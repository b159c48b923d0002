// The game started headless in-process on a copy of the demo data, as start-up leaves it, with the small demo
// scenario at hand: player 0 (allied, the human) against player 1 (axis, the computer).
#pragma once

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Pointer.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "support/StubCalls.h"
#include "frame/Frame.h"
#include "net/Envelope.h"
#include "records/Campaign.h"
#include "records/CampaignScript.h"
#include "records/HighScore.h"
#include "records/Replay.h"
#include "rules/Equip.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Purchase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "screens/Banner.h"
#include "screens/DossierScreen.h"
#include "screens/HighScores.h"
#include "screens/UnitStats.h"
#include "screens/MapDraw.h"
#include "screens/NewEquip.h"
#include "screens/PlacePanel.h"
#include "screens/PurchaseScreen.h"
#include "screens/Roster.h"
#include "screens/SaveList.h"
#include "screens/Start.h"
#include "screens/UnitPanel.h"
#include "screens/MapScreen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

class PlayScreenFixture : public ::testing::Test {
  protected:
    std::string data;

    void SetUp() override {
        StartHeadlessPlatform();
        ResetScreenEngine();
        ResetBanner();
        ResetUnitPanel();
        ResetMainScreen();
        ResetPlacePanel();
        ResetPurchaseScreen();
        ResetPurchaseLists();
        ResetRoster();
        ResetInspect();
        ResetDossierScreen();
        ResetNewEquipmentNotice();
        ResetHighScores();
        ResetHighScoreScreen();
        ResetSaveListScreen();
        ResetGameMenu();
        ResetDossiers();
        ResetPhase();
        ResetUnits();
        ResetScenario();
        ResetEquip();
        ResetObjects();
        ResetCampaign();
        ResetCampaignScript();  // no campaign loaded, whatever an earlier test loaded
        gNetworkGame = gEmailGame = gInCampaign = gReplayRunning = 0;
        gCampaignIx = 0;
        gVictoryResult = kResultUndecided;
        gWinnerSide = 0;
        gNumPlace = 0;
        gInitialDeployment = 0;
        data = CopyDemoData("screens");
        PlatSetProgramFolder(data);
        ASSERT_TRUE(DoInit());
        gAppActive = 1;
        ClearStubCalls();
    }
    void TearDown() override {
        SetPrintInBoxObserver(nullptr);
        FreeGameResources();
        FreeEquipmentNames();
        RemoveTree(data);
    }

    // The small demo scenario loaded, the map view where the map screen keeps it, player 1 the computer.
    void LoadCrossing() {
        char path[kPathSize];
        MakeScenarioPath("crossing.scn", path);
        ASSERT_TRUE(LoadScenario(path, false, true));
        gPlayerState[1].computer = 1;
        gMapPixelWidth = gMapPixelHeight = 1280;
        SetMapViewport(40, 35, 599, 438, false);
        FillMapSurface(kMapColour);
        ClearStubCalls();
    }

    // The small scenario at the second turn, player 0 to play.
    void LoadCrossingTurn2() {
        LoadCrossing();
        gActivePlayer = 0;
        gTurn = 2;
    }

    // The map picture is one colour, so that the screen shows where the map view is.
    static constexpr uint8_t kMapColour = 77;
    static void FillMapSurface(uint8_t colour) {
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        ASSERT_EQ(PlatLockSurface(gMapSurface, &px, &pitch), DD_OK);
        const int width = PlatSurfaceWidth(gMapSurface), height = PlatSurfaceHeight(gMapSurface);
        for (int y = 0; y < height; ++y)
            std::memset(px + static_cast<ptrdiff_t>(y) * pitch, colour, static_cast<size_t>(width));
        PlatUnlockSurface(gMapSurface);
    }

    // A frame of an interface shape file drawn into a picture of the screen's size at (x, y) (a fresh one, the
    // rest 255, unless one is given), to compare the screen with.
    static std::vector<uint8_t> FramePicture(int file, int frame, int x, int y, std::vector<uint8_t> px = {}) {
        if (px.empty()) px.assign(kScreenWidth * kScreenHeight, 255);
        ViewBitmap bitmap{px.data(), kScreenWidth - 1, kScreenHeight - 1};
        ShapeView view{&bitmap, 0, 0, kScreenWidth - 1, kScreenHeight - 1};
        DrawShapeFrame(&view, gInterfaceShapes[file].image, frame, x, y);
        return px;
    }
    // Pixels of a colour in a rectangle of the screen beyond those the picture has there: what was drawn over it.
    static int InkOver(const std::vector<uint8_t>& picture, int left, int top, int right, int bottom, uint8_t colour) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                n += (FrontPixel(x, y) == colour) - (picture[y * kScreenWidth + x] == colour);
        return n;
    }

    static uint8_t FrontPixel(int x, int y) {
        int32_t pitch = 0;
        const uint8_t* px = PlatGetFrontPixels(&pitch);
        return px ? px[y * pitch + x] : 0;
    }
    // The front page's pixels of the map screen's side column, beside the map view, row by row.
    static std::vector<uint8_t> SideColumnPixels() {
        std::vector<uint8_t> px;
        for (int y = kMapViewTop; y < kMapViewBottom; ++y)
            for (int x = kMapViewRight + 1; x < kScreenWidth; ++x)
                px.push_back(FrontPixel(x, y));
        return px;
    }
    // How many pixels of a colour lie in a screen rectangle (inclusive) of the front page.
    static int CountColour(int left, int top, int right, int bottom, uint8_t colour) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                n += FrontPixel(x, y) == colour;
        return n;
    }
    static bool Enabled(const Hotspot& h) { return (h.flags & kHotEnabled) && !(h.flags & kHotDisabled); }
    static bool Visible(const Hotspot& h) { return (h.flags & kHotPicture) != 0; }
    // A left click in the middle of a row of the current list.
    static void ClickOn(const Hotspot& h) {
        const int x = (h.left + h.right) / 2, y = (h.top + h.bottom) / 2;
        ScanButtons(WM_LBUTTONDOWN, x, y);
        ScanButtons(WM_LBUTTONUP, x, y);
    }
    // What is printed into the text boxes from now on, as "box:text".
    static std::vector<std::string>& Prints() {
        static std::vector<std::string> prints;
        return prints;
    }
    static void CapturePrints() {
        Prints().clear();
        SetPrintInBoxObserver(
            [](int32_t box, const char* text) { Prints().push_back(std::to_string(box) + ":" + text); });
    }
    static bool Printed(const std::string& print) {
        for (const std::string& p : Prints())
            if (p == print) return true;
        return false;
    }
    static std::vector<std::string> PrintedIn(int first, int last) {
        std::vector<std::string> out;
        for (const std::string& p : Prints()) {
            const int box = std::stoi(p);
            if (box >= first && box <= last) out.push_back(p);
        }
        return out;
    }
    // The first unit of a player standing on the map.
    static UnitSlot* FirstOnMap(int player) {
        for (UnitSlot& u : gUnits[player])
            if (u.state == kUnitStateOnMap) return &u;
        return nullptr;
    }
};
