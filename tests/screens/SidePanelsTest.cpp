// The map screen's frame and what slides over the map: the two side panels, the chat panel with its lines,
// recipients and input, and the volume sliders.
#include "screens/PlayScreenFixture.h"

#include "net/NetSession.h"
#include "rules/Message.h"
#include "screens/MapDraw.h"
#include "sound/Sound.h"
#include "support/MessageCapture.h"
#include "support/SoundFiles.h"
#include "svl/Src/Svl.h"
#include "svl/Src/SvlInternal.h"

#include <cstring>

namespace {

class SidePanelsTest : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        LoadCrossingTurn2();
        gGameMode = kModeInfo;
        SetGameMode(kModeMap, false);
        Script("");
    }
    void TearDown() override {
        gNetworkGame = 0;
        gLocalPlayer = -1;
        std::memset(gPlayerSlots, 0, sizeof gPlayerSlots);
        PlayScreenFixture::TearDown();
    }
    static void Script(const std::string& lines) { PlatLoadScriptText(lines + "\nwait 3600000\n"); }
    static Hotspot& Row(int row) { return GetMainScreenRows()[row]; }
    static bool Enabled(int row) { return (Row(row).flags & kHotEnabled) != 0; }
    static bool Shown(int row) { return (Row(row).flags & kHotPicture) != 0; }
    static void Click(int row) {
        const Hotspot& h = Row(row);
        ScanButtons(WM_LBUTTONDOWN, (h.left + h.right) / 2, (h.top + h.bottom) / 2);
        ScanButtons(WM_LBUTTONUP, (h.left + h.right) / 2, (h.top + h.bottom) / 2);
    }
    // The CHAT messages handed to the network since the last clear: "text sender screen destination".
    static std::vector<std::string> ChatsSent() {
        std::vector<std::string> out;
        for (const CapturedMessage& m : SentNetMessages()) {
            if (m.type != kMsgChat || m.payload.size() != kMessageTypes[kMsgChat].size) continue;
            ChatPayload p{};
            ReadPayload(m.payload.data(), m.payload.size(), p);
            out.push_back(std::string(p.text) + " " + std::to_string(p.sender) + " " + std::to_string(p.screen) + " " +
                          std::to_string(m.destination));
        }
        return out;
    }
    // A CHAT message for the map screen as a peer sends it.
    static std::vector<uint8_t> ChatMessage(const std::string& text, uint8_t sender, uint8_t screen = 4) {
        std::vector<uint8_t> m(kMessageTypes[kMsgChat].size, 0);
        std::memcpy(m.data(), text.data(), std::min(text.size(), size_t{100}));
        m[100] = screen;
        m[101] = sender;
        return m;
    }
};

TEST_F(SidePanelsTest, PanelZeroNarrowsTheViewAndClosingItClosesPanelOneToo) {
    Click(kRowPanel);
    EXPECT_TRUE(gSidePanels & kPanelInfo);
    EXPECT_EQ(gViewRect[2], 564);
    EXPECT_EQ(Row(kRowMap).right, 564); // the map area follows the view
    for (int row : {kRowBriefing, kRowInformation, kRowOpenSound, kRowHideUnits, kRowHexGrid, kRowPanelClose}) {
        EXPECT_TRUE(Shown(row) || Row(row).shape < 0) << row;
        EXPECT_TRUE(Enabled(row)) << row;
    }
    // The panel's picture stands at its place, the map view beside it.
    std::vector<uint8_t> panel = FramePicture(kShapeMainButtons, 4, kPanelLeft, kMapViewTop);
    EXPECT_EQ(FrontPixel(567, 300), panel[300 * kScreenWidth + 567]);
    EXPECT_EQ(FrontPixel(560, 300), kMapColour);

    // Panel 1 opens over it and takes its place.
    Click(kRowOpenSound);
    EXPECT_EQ(gSidePanels & (kPanelInfo | kPanelSound), kPanelInfo | kPanelSound);
    EXPECT_EQ(gViewRect[2], 564);
    for (int row = kRowBriefing; row <= kRowPanelClose; ++row) {
        EXPECT_FALSE(Shown(row)) << row;
        EXPECT_FALSE(Enabled(row)) << row;
    }
    for (int row = kRowMusic; row <= kRowSoundClose; ++row)
        EXPECT_TRUE(Enabled(row)) << row;
    // Closing panel 1 shows panel 0 again.
    Click(kRowSoundClose);
    EXPECT_EQ(gSidePanels & (kPanelInfo | kPanelSound), kPanelInfo);
    EXPECT_TRUE(Shown(kRowBriefing));
    EXPECT_FALSE(Shown(kRowMusic));
    // Closing panel 0 while panel 1 is open closes both and gives the map its width back.
    Click(kRowOpenSound);
    gActiveButton = kRowPanel;
    MainScreenButtonClick();
    EXPECT_EQ(gSidePanels & (kPanelInfo | kPanelSound), 0);
    EXPECT_EQ(gViewRect[2], 599);
    EXPECT_EQ(Row(kRowMap).right, 599);
    for (int row = kRowBriefing; row <= kRowSoundClose; ++row)
        EXPECT_FALSE(Enabled(row) || Shown(row)) << row;
    EXPECT_EQ(FrontPixel(580, 300), kMapColour);
    EXPECT_FALSE(IsModalWaitRunning());

    // A panel left open narrows the view again when the screen comes back.
    Click(kRowPanel);
    SetMapViewport(40, 35, 599, 438, false);
    gGameMode = kModeInfo;
    SetGameMode(kModeMap, false);
    EXPECT_EQ(gViewRect[2], 564);
}

TEST_F(SidePanelsTest, TheChatPanelClosesTheSidePanelAndShowsOneRecipientForEachOtherPlayer) {
    gNetworkGame = 1;
    gLocalPlayer = 0;
    UpdateMainScreenButtons();
    Click(kRowPanel);
    ASSERT_TRUE(gSidePanels & kPanelInfo);
    gGotChatMessage = 1;
    Click(kRowChat);
    EXPECT_FALSE(gSidePanels & kPanelInfo); // slid closed first
    EXPECT_TRUE(gSidePanels & kPanelChat);
    EXPECT_FALSE(gGotChatMessage);
    EXPECT_EQ(gViewRect[2], 599);
    // The panel stands at (40,334); the view ends on the row above it, as it ends at 564 beside panel 0 at 565.
    EXPECT_EQ(gViewRect[3], 333);
    EXPECT_EQ(Row(kRowMap).bottom, 333);
    // Two players: one recipient, the other player, with its own picture.
    EXPECT_TRUE(Shown(kRowRecipient));
    EXPECT_EQ(Row(kRowRecipient).shape, 84 + 1);
    EXPECT_FALSE(Shown(kRowRecipient + 1));
    EXPECT_FALSE(Shown(kRowRecipient + 2));
    for (int row : {kRowChatUp, kRowChatDown, kRowChatInput, kRowChatClose})
        EXPECT_TRUE(Enabled(row)) << row;
    std::vector<uint8_t> panel = FramePicture(kShapeMainButtons, 7, 40, 334);
    EXPECT_EQ(FrontPixel(300, 436), panel[436 * kScreenWidth + 300]);
    EXPECT_EQ(FrontPixel(300, 334), panel[334 * kScreenWidth + 300]); // its top row is not the map's

    // The banners close it.
    RefreshChatPanel();
    EXPECT_FALSE(gSidePanels & kPanelChat);
    EXPECT_EQ(gViewRect[3], 438);
    EXPECT_EQ(Row(kRowMap).bottom, 438);
    EXPECT_FALSE(Enabled(kRowChatInput));
    EXPECT_EQ(FrontPixel(300, 400), kMapColour);
}

TEST_F(SidePanelsTest, TheChatKeepsTheLastTwentyFiveLinesAndShowsFromTheOneBeforeTheNewest) {
    AddChatLine("", 1, false); // nothing for no text
    EXPECT_EQ(gChatIx, 0);
    for (int i = 1; i <= 25; ++i)
        AddChatLine(("line " + std::to_string(i)).c_str(), i % 4, false);
    EXPECT_EQ(gChatIx, 25);
    EXPECT_EQ(gChatOffset, 23);
    AddChatLine("line 26", 2, false);
    EXPECT_EQ(gChatIx, 25);
    EXPECT_EQ(gChatOffset, 23); // the 24th line of the 25
    EXPECT_STREQ(gChat[0].text, "line 2");
    EXPECT_STREQ(gChat[24].text, "line 26");
    EXPECT_EQ(gChat[24].sender, 2);
    // A long line is cut at 99 characters; a sender outside 0..3 is not stored as such.
    std::string tooLong(150, 'x');
    AddChatLine(tooLong.c_str(), 7, false);
    EXPECT_EQ(std::strlen(gChat[24].text), 99u);
    EXPECT_LT(gChat[24].sender, 4);

    // Scrolling stays within the lines.
    gChatOffset = 1;
    ScrollChatUp();
    ScrollChatUp();
    EXPECT_EQ(gChatOffset, 0);
    gChatOffset = 23;
    ScrollChatDown();
    ScrollChatDown();
    EXPECT_EQ(gChatOffset, 24);
}

TEST_F(SidePanelsTest, AChatMessageIsTakenOnlyFromItsOwnSenderAndCutAt99Characters) {
    struct Case {
        const char* what;
        std::vector<uint8_t> message;
        int32_t size, fromSlot;
        bool taken;
    };
    const Case cases[] = {
        {"from its sender", ChatMessage("hello", 1), 102, 1, true},
        {"naming another sender", ChatMessage("hello", 2), 102, 1, false},
        {"a sender past the four slots", ChatMessage("hello", 4), 102, 4, false},
        {"a short message", ChatMessage("hello", 1), 101, 1, false},
        {"for the game room", ChatMessage("hello", 1, 18), 102, 1, false},
    };
    for (const Case& c : cases) {
        gChatIx = gChatOffset = 0;
        gGotChatMessage = 0;
        EXPECT_EQ(TakeMapChatMessage(c.size, c.message.data(), c.fromSlot), c.taken) << c.what;
        EXPECT_EQ(gChatIx, c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(gGotChatMessage, c.taken ? 1 : 0) << c.what;
    }
    // A text that fills its field without an end is cut at 99 characters.
    gChatIx = 0;
    std::vector<uint8_t> full = ChatMessage(std::string(100, 'y'), 3);
    ASSERT_TRUE(TakeMapChatMessage(102, full.data(), 3));
    EXPECT_EQ(std::strlen(gChat[0].text), 99u);
    EXPECT_EQ(gChat[0].sender, 3);
    // The chat button of a network game blinks while the message waits.
    gNetworkGame = 1;
    UpdateMainScreenButtons();
    uint16_t before = Row(kRowChat).flags & kHotBlinkPhase;
    RedrawButton(kRowChat);
    EXPECT_NE(Row(kRowChat).flags & kHotBlinkPhase, before);
}

TEST_F(SidePanelsTest, TypedLinesGoToTheChosenRecipientsAndIntoTheList) {
    gNetworkGame = 1;
    gLocalPlayer = 0;
    gPlayerSlots[1].inUse = 1;
    gPlayerSlots[1].playerId = 77;
    UpdateMainScreenButtons();
    Click(kRowChat);
    ASSERT_TRUE(gSidePanels & kPanelChat);
    ClearSentNetMessages();
    // The recipients start chosen: the lines go to the other player and into the list.
    EXPECT_TRUE(Row(kRowRecipient).flags & kHotSelected);
    Script("type first\nkey enter\ntype second\nkey enter\nkey esc");
    Click(kRowChatInput);
    EXPECT_EQ(ChatsSent(), (std::vector<std::string>{"first 0 4 77", "second 0 4 77"}));
    ASSERT_EQ(gChatIx, 2);
    EXPECT_STREQ(gChat[0].text, "first");
    EXPECT_EQ(gChat[0].sender, 0);
    EXPECT_EQ(gGameMode, kModeMap);
    // A recipient left out gets nothing; nor does a player whose network slot is empty.
    Click(kRowRecipient);
    EXPECT_FALSE(Row(kRowRecipient).flags & kHotSelected);
    ClearSentNetMessages();
    Script("type third\nkey enter\nkey esc");
    Click(kRowChatInput);
    Click(kRowRecipient);
    gPlayerSlots[1].inUse = 0;
    Script("type fourth\nkey enter\nkey esc");
    Click(kRowChatInput);
    EXPECT_EQ(ChatsSent(), std::vector<std::string>{});
    EXPECT_EQ(gChatIx, 4);
    // A click elsewhere ends the input and still reaches its button: here the panel's close.
    const Hotspot& close = Row(kRowChatClose);
    Script("type unsent\nclick " + std::to_string((close.left + close.right) / 2) + " " +
           std::to_string((close.top + close.bottom) / 2));
    Click(kRowChatInput);
    EXPECT_EQ(gChatIx, 4);
    EXPECT_EQ(ChatsSent(), std::vector<std::string>{});
    EXPECT_FALSE(gSidePanels & kPanelChat);
}

TEST_F(SidePanelsTest, SlidersGiveLevelsOneToTenAndFollowTheSettings) {
    Click(kRowPanel);
    Click(kRowOpenSound);
    struct Case {
        int row;
        int y;
        int percent;
    };
    const Case cases[] = {
        {kRowMusicTrack, 74, 100},   {kRowMusicTrack, 183, 10}, // the lowest place is 10 percent, not 0
        {kRowMusicTrack, 130, 50},   {kRowEffectsTrack, 249, 100},
        {kRowEffectsTrack, 357, 10}, {kRowEffectsTrack, 305, 50},
    };
    for (const Case& c : cases) {
        const Hotspot& track = Row(c.row);
        gMouseY = static_cast<int16_t>(c.y);
        ScanButtons(WM_LBUTTONDOWN, track.right, c.y); // beside the thumb
        ScanButtons(WM_LBUTTONUP, track.right, c.y);
        bool music = c.row == kRowMusicTrack;
        EXPECT_EQ(music ? gSettings.musicPercent : gSettings.effectsPercent, c.percent) << c.y;
        const Hotspot& thumb = Row(music ? kRowMusicThumb : kRowEffectsThumb);
        EXPECT_EQ(thumb.top, std::min(c.y, music ? 175 : 350)) << c.y;
        EXPECT_EQ(thumb.bottom, thumb.top + 8);
    }
    // Dragging moves the thumb only while it is held.
    Row(kRowMusicThumb).top = 74;
    gLeftButtonDown = 0;
    gMouseY = 150;
    gActiveButton = kRowMusicThumb;
    VolumeSliderDrag();
    EXPECT_EQ(Row(kRowMusicThumb).top, 74);
    gLeftButtonDown = 1;
    gLastPressedButton = kRowMusicThumb;
    VolumeSliderDrag();
    EXPECT_EQ(Row(kRowMusicThumb).top, 150);
    EXPECT_EQ(gSettings.musicPercent, 30);
    gMouseY = 300; // kept on the track
    VolumeSliderDrag();
    EXPECT_EQ(Row(kRowMusicThumb).top, 175);
    gLeftButtonDown = 0;
    gLastPressedButton = -1;

    // The thumbs from the settings file's volumes.
    struct Placed {
        int16_t music, effects;
        int musicTop, effectsTop;
    };
    const Placed placed[] = {{100, 100, 74, 249}, {50, 30, 124, 319}, {0, 0, 173, 348}};
    for (const Placed& p : placed) {
        gSettings.musicPercent = p.music;
        gSettings.effectsPercent = p.effects;
        SetVolumeSliders();
        EXPECT_EQ(Row(kRowMusicThumb).top, p.musicTop) << p.music;
        EXPECT_EQ(Row(kRowEffectsThumb).top, p.effectsTop) << p.effects;
        EXPECT_LE(Row(kRowMusicThumb).bottom, 183);
        EXPECT_LE(Row(kRowEffectsThumb).bottom, 358);
    }
}

// The switches and sliders of the sound panel, as heard: music off stops the track and keeps it stopped, on
// plays the current track again; the sliders set the volume of the music playing and of the clicks after them;
// with effects off a click is silent.
TEST_F(SidePanelsTest, TheSoundSwitchesAndSlidersReachWhatIsHeard) {
    WriteMusicTracks(gSoundFolder, 2000);
    Click(kRowPanel);
    Click(kRowOpenSound);
    ASSERT_EQ(gSettings.musicOn, 1);
    ASSERT_EQ(gSettings.effectsOn, 1);
    PlayMusic(0);
    Click(kRowMusic);
    EXPECT_EQ(gSettings.musicOn, 0);
    EXPECT_FALSE(Row(kRowMusic).flags & kHotSelected);
    for (int i = 0; i < 3; ++i) MainLoopPass(nullptr);
    EXPECT_EQ(Streaming(), "");
    Click(kRowMusic);
    EXPECT_EQ(gSettings.musicOn, 1);
    EXPECT_TRUE(Row(kRowMusic).flags & kHotSelected);
    EXPECT_EQ(Streaming(), "gplay1.mus");

    const struct {
        int row, y, percent;
    } sliders[] = {{kRowMusicTrack, 130, 50}, {kRowEffectsTrack, 335, 20}};
    for (const auto& s : sliders) {
        gMouseY = static_cast<int16_t>(s.y);
        ScanButtons(WM_LBUTTONDOWN, Row(s.row).right, s.y);
        ScanButtons(WM_LBUTTONUP, Row(s.row).right, s.y);
    }
    EXPECT_EQ(PlatVoiceVolume(StreamVoiceHandle()), DeviceVolume(50));
    // A press clicks before the slider moves: the next press is heard at the new volume.
    auto pressEffectsSlider = [&] {
        StopSample(kSoundKeyAll);
        ScanButtons(WM_LBUTTONDOWN, Row(kRowEffectsTrack).right, 335);
        ScanButtons(WM_LBUTTONUP, Row(kRowEffectsTrack).right, 335);
        return SoundingEffectVolumes();
    };
    EXPECT_EQ(pressEffectsSlider(), std::vector<int32_t>{DeviceVolume(20)});

    Click(kRowEffects);
    EXPECT_EQ(gSettings.effectsOn, 0);
    EXPECT_FALSE(Row(kRowEffects).flags & kHotSelected);
    EXPECT_EQ(pressEffectsSlider(), std::vector<int32_t>{});
    EXPECT_EQ(Streaming(), "gplay1.mus");  // music is not an effect
}

} // namespace
