// The main loop: one message a pass, the flags the background duties leave, and the movement tracks it steps.
#include "../rules/MoveFixture.h"
#include "FrameFixture.h"

#include "engine/Draw.h"
#include "engine/GameFiles.h"
#include "engine/Hotspot.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Ticks.h"
#include "frame/Frame.h"
#include "platform/Platform.h"
#include "rules/Hex.h"
#include "rules/Phase.h"

#include <string>
#include <vector>

using namespace move_fixture;

namespace {

// A turn that ends saves the game: into a save folder of the test's own.
class MainLoopTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        folder = MakeTempFolder("main-loop");
        PlatSetProgramFolder(folder);
        ASSERT_TRUE(SetupDataFolders());
    }
    void TearDown() override {
        FrameFixture::TearDown();
        RemoveTree(folder);
    }
    std::string folder;
};

TEST_F(MainLoopTest, APassTakesOneMessageAndStopsAtQuit) {
    SetGameMode(kModeStart, false);
    PlatClearMessages();
    PlatPostMessage(WM_MOUSEMOVE, 0, MakeLParam(100, 200));
    PlatPostMessage(WM_MOUSEMOVE, 0, MakeLParam(300, 400));
    int code = -1;
    EXPECT_TRUE(MainLoopPass(&code));
    EXPECT_EQ(gMouseX, 100);
    EXPECT_EQ(gMouseY, 200);
    EXPECT_TRUE(MainLoopPass(&code));
    EXPECT_EQ(gMouseX, 300);
    PlatPostQuitMessage(3);
    EXPECT_FALSE(MainLoopPass(&code));
    EXPECT_EQ(code, 3);
}

TEST_F(MainLoopTest, ButtonPressesAreTestedWhereThePointerLastMoved) {
    SetGameMode(kModeStart, false);
    PlatClearMessages();
    PlatPostMessage(WM_MOUSEMOVE, 0, MakeLParam(10, 20));
    PlatPostMessage(WM_LBUTTONDOWN, 1, MakeLParam(500, 400));
    int code = 0;
    MainLoopPass(&code);
    MainLoopPass(&code);
    EXPECT_EQ(gLeftButtonDown, 1);
    EXPECT_EQ(gMouseX, 10);
    EXPECT_EQ(gMouseY, 20);
}

TEST_F(MainLoopTest, FlagsFromTheBackgroundThreadAreConsumed) {
    // Two people play at one machine; the first one's turn clock runs out on another screen.
    ResetPhase();
    InitPlayerState(0, 0, 0);
    InitPlayerState(1, 1, 0);
    gActivePlayer = 0;
    SetGameMode(kModeStart, false);
    PlatClearMessages();
    gButtonRepeat = 1;
    gTimeExpired = 1;
    int code = 0;
    MainLoopPass(&code);
    EXPECT_EQ(gButtonRepeat, 0);
    EXPECT_EQ(gTimeExpired, 0);
    // The expired clock ends the turn on the map screen: the next player's briefing opens over it.
    EXPECT_EQ(gActivePlayer, 1);
    EXPECT_TRUE(gPlayerState[0].finished);
    EXPECT_EQ(gGameMode, kModeBriefing);
    EXPECT_EQ(gPreviousMode, kModeMap);
    EXPECT_TRUE(PlatFileExists(folder + "save/quicksave.sav"));  // the ended turn's quick save, in the save folder
    ResetPhase();
}

// What the steps of one pass saw when they ran, so that a pass that runs them in another order fails.
struct Seen {
    std::vector<std::string> steps;
    int16_t mouseX = 0;
    uint32_t frameTime = 0;
    int16_t activePlayer = -1;
    uint8_t dirty = 0, timeExpired = 0;
    int32_t mode = 0;
};
Seen gSeenAtMusic, gSeenAtNetwork;
std::vector<std::string> gSteps;
Seen Look(const char* step) {
    gSteps.push_back(step);
    return Seen{gSteps, gMouseX, gFrameTime, gActivePlayer, gDirty, gTimeExpired, gGameMode};
}
void RepeatedClick() {
    gSteps.push_back("repeat");
    gDirty = 1; // the repeated button asks for the screen to be drawn again in this pass
}
Hotspot gRepeatRows[] = {
    {kHotEnabled | kHotActOnPress, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, RepeatedClick, nullptr, nullptr},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

TEST_F(MainLoopTest, APassRunsItsStepsInTheirOrder) {
    gAppActive = 1;
    SetTick(Tick::Music, [] { gSeenAtMusic = Look("music"); });
    SetTick(Tick::Network, [] {
        gSeenAtNetwork = Look("network");
        gButtonRepeat = 1; // set by the background thread while the pass runs
    });
    InitPlayerState(0, 0, 0);
    InitPlayerState(1, 1, 0);

    // The turn clock comes before the music: the human's clock ran out on the start screen, and the music
    // already finds the next player's briefing.
    gActivePlayer = 0;
    SetGameMode(kModeStart, false);
    PlatClearMessages();
    gTimeExpired = 1;
    MainLoopPass(nullptr);
    EXPECT_EQ(gSeenAtMusic.timeExpired, 0);
    EXPECT_EQ(gSeenAtMusic.mode, kModeBriefing);
    EXPECT_EQ(gSeenAtMusic.activePlayer, 1);

    // The computer's turn comes after the music and before the network's messages.
    gPlayerState[1].computer = 1;
    gActivePlayer = 1;
    SetGameMode(kModeMap, false);
    PlatClearMessages();
    MainLoopPass(nullptr);
    EXPECT_EQ(gSeenAtMusic.activePlayer, 1);
    EXPECT_NE(gSeenAtNetwork.activePlayer, 1);

    // Then the frame time, one message, the network, the repeat of a held button and the output, in order.
    gActivePlayer = 0;
    SetGameMode(kModeStart, false);
    SetHotspotList(gRepeatRows);
    PlatClearMessages();
    PlatPostMessage(WM_MOUSEMOVE, 0, MakeLParam(100, 200));
    gMouseX = 0;
    gFrameTime = 12345;
    gButtonRepeat = 0;
    gSteps.clear();
    MainLoopPass(nullptr);
    EXPECT_EQ(gSeenAtMusic.frameTime, 12345u);
    EXPECT_EQ(gSeenAtMusic.mouseX, 0);
    EXPECT_NE(gSeenAtNetwork.frameTime, 12345u);
    EXPECT_EQ(gSeenAtNetwork.mouseX, 100);
    EXPECT_EQ(gSteps, (std::vector<std::string>{"music", "network", "repeat"}));
    EXPECT_EQ(gButtonRepeat, 0);
    EXPECT_EQ(gDirty, 0); // drawn after the repeat asked for it

    ConnectLayers(); // the game's own duties again
    ResetPhase();
}

using MainLoopMoveTest = MoveFixture;

TEST_F(MainLoopMoveTest, ACompletedMoveIsNotCompletedAgainByTheMainLoop) {
    ResetMain();
    ResetModes();
    ResetDraw();
    ASSERT_EQ(CreateDisplaySurfaces(), DD_OK);
    ASSERT_TRUE(InitVFX());
    UnitSlot* tank = Ready(0, kTank, 2, 6);
    SetUnitActive(0, tank->slot, 1);
    ASSERT_TRUE(MoveUnitCompleteNoShow(tank, 4, 6, false));
    EXPECT_EQ(tank->movePoints, 3);
    int passes = 0;
    do {
        PlatAdvanceVirtualClock(kTrackStepMs);
        ASSERT_TRUE(MainLoopPass(nullptr));
    } while ((gTankIsMoving || ++passes < 2) && passes < 1000);
    int32_t px, py;
    HexToPixel(4, 6, px, py);
    EXPECT_EQ(gObjects[tank->displayObject].centreX, px); // the main loop ran the track to its end
    EXPECT_EQ(tank->movePoints, 3);                       // and did not complete the move a second time
    EXPECT_EQ(gMoveFinishPending, 0);
    FreeGameResources();
}

} // namespace
