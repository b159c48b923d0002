// The whole game started in-process on a copy of the demo data, as start-up leaves it: the start screen is up.
// Tests drive it through the real main loop with input scripts and read the game's state directly.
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
#include "engine/Random.h"
#include "engine/Text.h"
#include "support/StubCalls.h"
#include "frame/Frame.h"
#include "platform/Platform.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Scenario.h"
#include "rules/ScenarioList.h"
#include "rules/Unit.h"
#include "screens/MapDraw.h"
#include "screens/MapDraw.h"
#include "screens/PlacePanel.h"
#include "screens/ScenarioScreen.h"
#include "screens/Start.h"
#include "screens/MapScreen.h"
#include "sound/Sound.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// From the start screen (once the intro has ended) to the briefing of the small scenario with the default sides:
// the centres of the controls a newcomer clicks.
inline constexpr char kNewGameScript[] = "idle\nwait 300\n"
                                         "move 303 442\nwait 100\n"   // the new-game button, with its help
                                         "click 303 442\nwait 300\n"  // the scenario list
                                         "click 170 255\nwait 100\n"  // its first entry, the small scenario
                                         "click 591 443\nwait 300\n"; // start

class GameFixture : public ::testing::Test {
  protected:
    std::string data;

    void SetUp() override {
        StartHeadlessPlatform();
        data = CopyDemoData("game");
        PrepareData();
        PlatSetProgramFolder(data);
        ResetScreenEngine();
        ResetText();
        ResetPhase();
        ResetScenario();
        ResetUnits();
        ResetStart();
        ResetScenarioScreen();
        ResetPlace();
        ResetPlacePanel();
        ResetMainScreen();
        ResetMapDraw();
        ResetRandom();
        ClearStubCalls();
        PlatLoadScriptText("wait 3600000\n"); // no input: the window stays open
        ASSERT_TRUE(DoInit());
        PlatSetIdleProbe(IsGameIdle);
    }
    void TearDown() override {
        FreeScenarioList();
        FreeTextPage();
        FreeGameResources();
        RemoveTree(data);
    }
    // Changes to the data copy before the game starts on it.
    virtual void PrepareData() {}

    // Runs the main loop on an input script for ms of game time; the script's lines must be done by then.
    static void Run(const std::string& script, uint32_t ms = 2000) {
        PlatLoadScriptText(script + "\nwait 3600000\n");
        uint32_t end = PlatTimeMs() + ms;
        for (int guard = 0; guard < 1000000 && static_cast<int32_t>(PlatTimeMs() - end) < 0; ++guard)
            MainLoopPass(nullptr);
    }
    // Loads a script for code that the test calls itself (modal pieces take their input from it).
    static void Input(const std::string& script) { PlatLoadScriptText(script + "\nwait 3600000\n"); }

    static std::string ClickOn(const Hotspot& h) {
        return "click " + std::to_string((h.left + h.right) / 2) + " " + std::to_string((h.top + h.bottom) / 2) +
               "\nwait 50\n";
    }
    static bool Enabled(const Hotspot& h) { return (h.flags & kHotEnabled) && !(h.flags & kHotDisabled); }
    static bool Visible(const Hotspot& h) { return (h.flags & kHotPicture) != 0; }
    static uint8_t FrontPixel(int x, int y) {
        int32_t pitch = 0;
        const uint8_t* px = PlatGetFrontPixels(&pitch);
        return px ? px[y * pitch + x] : 0;
    }
    // The front page's pixels in a text box's rectangle, row by row.
    static std::vector<uint8_t> BoxPixels(const TextBox& box) {
        std::vector<uint8_t> px;
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x)
                px.push_back(FrontPixel(x, y));
        return px;
    }
};
