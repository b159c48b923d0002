#include "ControlsFixture.h"

#include "engine/GameModes.h"
#include "screens/MapScreen.h"

#include <vector>

namespace {

struct DrawSeen {
    uint32_t time;
    int step;      // toggle step at the time of the draw, -1 when no toggle runs on the row
    uint8_t look;  // pixel at the row's top-left corner after the picture and overlay
};
std::vector<DrawSeen> gDraws;

void RecordDraw(int32_t row);

Hotspot gButtons[] = {
    {0x0005, 100, 100, 139, 119, 5, -1, 0, nullptr, nullptr, nullptr, nullptr, ShowButtonHelp},
    {0x2805, 200, 100, 239, 119, 0, -1, 0, nullptr, RecordDraw, nullptr, nullptr, ShowButtonHelp},
    {0x0002, 300, 100, 379, 119, -1, 7, 0, nullptr, nullptr, nullptr, nullptr, ShowButtonHelp},
    {0x0001, 400, 100, 439, 119, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, ShowButtonHelp},
    {0x8000, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

uint8_t BackPixel(int x, int y) {
    uint8_t* px = nullptr;
    int32_t pitch = 0;
    if (PlatLockSurface(gBackBuffer, &px, &pitch) != DD_OK) return 0;
    uint8_t v = px[y * pitch + x];
    PlatUnlockSurface(gBackBuffer);
    return v;
}

void RecordDraw(int32_t row) {
    gDraws.push_back(DrawSeen{PlatTimeMs(), gToggle.row == row ? gToggle.step : -1,
                              BackPixel(gButtons[row].left, gButtons[row].top)});
}

class GuiTest : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        static Hotspot original[sizeof gButtons / sizeof gButtons[0]];
        static bool saved = false;
        if (!saved) {
            std::memcpy(original, gButtons, sizeof gButtons);
            saved = true;
        }
        std::memcpy(gButtons, original, sizeof gButtons);
        gDraws.clear();
        gGotChatMessage = 0;
        Fill(gBackBuffer, 0);
        InstallShapes(kShapeMainButtons, 400, 6, 6);
        SetHotspotList(gButtons);
        StartBackgroundThread();
    }
    void TearDown() override {
        gGotChatMessage = 0;
        ControlsFixture::TearDown();
    }
};

struct FrameCase {
    const char* what;
    int file;  // -1: the start screen's picture
    int frames;
    uint16_t flags;
    int16_t id;
    int expectedFrame;  // -1: nothing drawn
};

TEST_F(GuiTest, PictureButtonsDrawTheirStateFrame) {
    const FrameCase cases[] = {
        {"id 92 normal", kShapePurchase, 60, 0x0005, 92, 0},
        {"id 92 pressed", kShapePurchase, 60, 0x0015, 92, 20},
        {"id 92 selected", kShapePurchase, 60, 0x000D, 92, 20},
        {"main button disabled", kShapeMainButtons, 400, 0x0024, 5, 5 + 142},
        {"disabled wins over pressed", kShapeMainButtons, 400, 0x0034, 5, 5 + 142},
        {"unit view group", kShapeViewUnit, 30, 0x0015, 300, 6 + 1},
        {"start screen group has no disabled frame", -1, 20, 0x0024, 140, 5},
        {"start screen group pressed", -1, 20, 0x0015, 140, 15},
        {"editor group", kShapeEditScen, 80, 0x0024, 261, 1 + 38},
        {"plain picture ignores its state", kShapeLoadSave, 40, 0x0090, 186, 1},
        {"id 233 has no picture", kShapeCampaign, 30, 0x0005, 233, -1},
        {"id 319 has no picture", kShapeViewUnit, 30, 0x0005, 319, -1},
        {"negative id has no picture", kShapeMainButtons, 400, 0x0005, -1, -1},
        {"neither picture flag draws nothing", kShapeMainButtons, 400, 0x0001, 5, -1},
    };
    for (const FrameCase& c : cases) {
        Fill(gBackBuffer, 0);
        if (c.file < 0) {
            std::free(gStartPicture.image);
            gStartPicture = MakeShapes(c.frames, 6, 6);
        } else {
            InstallShapes(c.file, c.frames, 6, 6);
        }
        Hotspot list[] = {{c.flags, 50, 60, 90, 80, c.id, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
                          {0x8000, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
        DrawButton(list, 0);
        EXPECT_EQ(PixelAt(gBackBuffer, 50, 60), c.expectedFrame < 0 ? 0 : FrameColour(c.expectedFrame)) << c.what;
    }
}

TEST_F(GuiTest, ButtonShapeGroupsAndOffsets) {
    int16_t id = 92;
    EXPECT_EQ(GetButtonShape(&id), &gInterfaceShapes[kShapePurchase]);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(gButtonPressedOffset, 20);
    EXPECT_EQ(gButtonDisabledOffset, 40);
    id = 294;
    EXPECT_EQ(GetButtonShape(&id), &gInterfaceShapes[kShapeViewUnit]);
    EXPECT_EQ(id, 0);
    id = 140;
    EXPECT_EQ(GetButtonShape(&id), &gStartPicture);
    EXPECT_EQ(id, 5);
    id = 233;
    EXPECT_EQ(GetButtonShape(&id), nullptr);
    EXPECT_EQ(id, 233);
}

// The leftmost ink of a caption in the rectangle, and its colour.
struct CaptionSeen {
    int x, y;
    uint8_t colour;
};
CaptionSeen FindCaption(int left, int top, int right, int bottom) {
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            if (uint8_t v = BackPixel(x, y); v != 0) return {x, y, v};
    return {-1, -1, 0};
}

TEST_F(GuiTest, CaptionsBesideThePictureOrCentred) {
    SetGuiText(7, "Go");
    SetGuiText(8, "Fire");
    // A disabled picture button: the caption in colour 11, 5 pixels after the picture.
    gButtons[0].flags = 0x0026;
    gButtons[0].text = 8;
    RedrawButton(0);
    CaptionSeen c = FindCaption(100 + 6, 100, 200, 119);  // right of the 6 x 6 picture
    EXPECT_EQ(c.x, 100 + 6 + 5);
    EXPECT_EQ(c.y, 100 + (119 - 100) / 2 - 3);
    EXPECT_EQ(c.colour, 11);
    // Caption only: centred in the rectangle in colour 6.
    RedrawButton(2);
    c = FindCaption(300, 100, 379, 119);
    EXPECT_EQ(c.x, 300 + (379 - 300) / 2 - GetTextWidth("Go") / 2);
    EXPECT_EQ(c.y, 100 + (119 - 100) / 2 - 3);
    EXPECT_EQ(c.colour, 6);
    // A pressed picture button prints in colour 1; the text colour is put back afterwards.
    Fill(gBackBuffer, 0);
    gButtons[0].flags = 0x0017;
    RedrawButton(0);
    EXPECT_EQ(FindCaption(106, 100, 200, 119).colour, 1);
    EXPECT_EQ(gFontColorTable[0], kDefaultTextColour);
}

TEST_F(GuiTest, ChatButtonBlinksOnEachRedrawWhileAMessageWaits) {
    gButtons[0].flags = 0x0105;
    std::vector<uint8_t> looks;
    for (int i = 0; i < 3; ++i) {
        RedrawButton(0);
        looks.push_back(PixelAt(gBackBuffer, 100, 100));
    }
    EXPECT_EQ(looks, (std::vector<uint8_t>{FrameColour(5), FrameColour(5), FrameColour(5)}));
    gGotChatMessage = 1;
    looks.clear();
    for (int i = 0; i < 4; ++i) {
        RedrawButton(0);
        looks.push_back(PixelAt(gBackBuffer, 100, 100));
    }
    uint8_t normal = FrameColour(5), pressed = FrameColour(5 + 71);
    EXPECT_EQ(looks, (std::vector<uint8_t>{normal, pressed, normal, pressed}));
}

TEST_F(GuiTest, ToggleAnimatesInSevenStepsOf60Ms) {
    RunScriptFor("move 210 110\npress 210 110\nwait 600\nrelease 210 110\n", 700);
    // The press draws step 0, then each 60 ms the current step is drawn and the animation moves on.
    std::vector<DrawSeen> steps;
    for (const DrawSeen& d : gDraws)
        if (d.step >= 0) steps.push_back(d);
    ASSERT_EQ(steps.size(), 8u);
    uint32_t t0 = steps[0].time;
    const int expectedStep[] = {0, 0, 1, 2, 3, 4, 5, 6};
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].step, expectedStep[i]) << i;
        EXPECT_EQ(steps[i].time - t0, i * 60u) << i;
        EXPECT_EQ(steps[i].look, FrameColour(expectedStep[i] * 26 + 0 + 213)) << i;  // the overlay frame
    }
    EXPECT_EQ(gToggle.row, -1);
    // The release draws the row again without the overlay.
    EXPECT_EQ(gDraws.back().step, -1);
    EXPECT_EQ(gDraws.back().look, FrameColour(0));
}

TEST_F(GuiTest, SelectedToggleAnimatesBackwards) {
    gButtons[1].flags |= kHotSelected;
    ScanButtons(WM_LBUTTONDOWN, 210, 110);
    EXPECT_EQ(gToggle.step, 6);
    EXPECT_EQ(gToggle.direction, -1);
    for (int i = 0; i < 7; ++i) {
        PlatAdvanceVirtualClock(60);
        AnimateButtons();
    }
    EXPECT_EQ(gToggle.row, -1);
    ASSERT_FALSE(gDraws.empty());
    EXPECT_EQ(gDraws.back().step, 0);

    // A new animation ends the running one and draws its row without the overlay.
    StartToggleAnimation(1, 7, true);
    gDraws.clear();
    StartToggleAnimation(0, 7, true);
    ASSERT_EQ(gDraws.size(), 1u);
    EXPECT_EQ(gDraws[0].step, -1);
    EXPECT_EQ(gToggle.row, 0);
}

struct HelpCase {
    int mode;
    int x, y;  // expected place for the row (100, 100)-(139, 119) and a text of width w
};

TEST_F(GuiTest, HoverHelpIsPlacedByMode) {
    SetGuiText(40, "Next unit");
    gButtons[0].text = 40;
    int w = GetTextWidth("Next unit");
    const HelpCase cases[] = {
        {kModeStart, 100 - w, 100 - 15},          {kModeInfo, 100 - w, 85},
        {kModeBuy, 100, 119 + 2},                 {kModeEditorBuy, 100, 121},
        {kModeUnitPanel, 318 - w / 2, 59},        {kModeMap, 100 - w - 15, 100 + (119 - 100) / 2 - 5},
        {kModeScenarioEditor, 100 - w - 15, 104},
    };
    for (const HelpCase& c : cases) {
        gGameMode = c.mode;
        gLitButton = -1;
        HideFloatingText();
        ScanButtons(WM_MOUSEMOVE, 110, 110);
        EXPECT_TRUE(gFloatingTexts[0].inUse) << c.mode;
        EXPECT_EQ(gFloatingTexts[0].x, std::max(c.x, 2)) << c.mode;
        EXPECT_EQ(gFloatingTexts[0].y, std::max(c.y, 2)) << c.mode;
        EXPECT_STREQ(gFloatingTexts[0].text, "Next unit");
        EXPECT_EQ(gLitButton, 0);
    }
}

TEST_F(GuiTest, HoverHelpFollowsThePointerAcrossRows) {
    SetGuiText(40, "Next unit");
    gButtons[0].text = 40;
    gGameMode = kModeMap;
    // Over a row with help, the bubble shows; over a row without text it goes and the row is lit anyway.
    RunScriptFor("move 110 110\n", 30);
    EXPECT_TRUE(gFloatingTexts[0].inUse);
    EXPECT_EQ(gLitButton, 0);
    RunScriptFor("move 410 110\n", 30);
    EXPECT_FALSE(gFloatingTexts[0].inUse);
    EXPECT_EQ(gLitButton, 3);
    // Moving within the lit row does not call the text code again.
    ShowFloatingText(5, 5, 0, "kept");
    RunScriptFor("move 420 111\n", 30);
    EXPECT_TRUE(gFloatingTexts[0].inUse);
    // Off every row the help goes and no row is lit.
    RunScriptFor("move 600 300\n", 30);
    EXPECT_FALSE(gFloatingTexts[0].inUse);
    EXPECT_EQ(gLitButton, -1);
}

}  // namespace
