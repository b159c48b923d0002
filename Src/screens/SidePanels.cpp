// The map screen's frame and what slides over the map: side panel 0 (briefing, information, sound, unit hiding,
// hex grid), side panel 1 (music and effects switches and volume sliders) and the chat panel of network games.
#include "screens/MapScreen.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "screens/MapDraw.h"
#include "screens/PlacePanel.h"
#include "screens/Screens.h"
#include "sound/Sound.h"

#include <algorithm>
#include <cstring>

int16_t gMusicLevel = 10, gEffectsLevel = 10;
ChatLine gChat[kChatLines];
int16_t gChatIx = 0, gChatOffset = 0;
ShapeView gChatView;

namespace {

// Frames of "mainbutn.shp" and where they stand.
constexpr int32_t kPieceTop = 0, kPieceLeft = 1, kPieceRight = 2, kPieceBottom = 3, kPieceInfo = 4, kPieceSound = 5,
                  kPieceChat = 7, kPieceDeploy = 13;
constexpr int32_t kChatPanelLeft = 40, kDeployPanelX = 467;
constexpr int32_t kChatPanelHeight = 105;
constexpr int32_t kSideSteps[] = {0, 8, 16, 24, 32, 35};
constexpr int32_t kChatStepSize = 8;

// Slider tracks and how far a thumb's top may go.
constexpr int32_t kMusicTrackTop = 74, kMusicTrackBottom = 183, kMusicThumbLowest = 175;
constexpr int32_t kEffectsTrackTop = 249, kEffectsTrackBottom = 358, kEffectsThumbLowest = 350;

constexpr int32_t kChatBox = 7;
constexpr int32_t kMaxChatLinesShown = 13;
constexpr int32_t kChatInputLength = static_cast<int32_t>(kChatTextSize) - 1;
// The colour of each sender's lines.
constexpr uint8_t kSenderColours[kNumPlayers] = {134, 101, 37, 197};

int8_t gRecipientPlayer[3] = {-1, -1, -1}; // the player each recipient row stands for
uint8_t gStopChatInput = 0;                // the chat input is to end
uint8_t gChatInputRunning = 0;

const ShapeTable* Pieces() {
    return &gInterfaceShapes[kShapeMainButtons];
}

bool DrawFrame() {
    bool ok = DrawShape(&gMainView, Pieces(), kPieceTop, 0, 0);
    ok = DrawShape(&gMainView, Pieces(), kPieceLeft, 0, kMapViewTop) && ok;
    ok = DrawShape(&gMainView, Pieces(), kPieceRight, kMapViewRight + 1, kMapViewTop) && ok;
    return DrawShape(&gMainView, Pieces(), kPieceBottom, 0, kMapViewBottomEdge + 1) && ok;
}

Hotspot& MapRow(int32_t row) {
    return GetMainScreenRows()[row];
}
bool MapListCurrent() {
    return gHotspotList == GetMainScreenRows();
}

void SetRow(int32_t row, bool on) {
    EnableButtonInTable(GetMainScreenRows(), row, on);
}

// A shown row has its picture and its help; a hidden one neither, so that the pointer passes over it.
void ShowRow(int32_t row, bool on) {
    Hotspot& h = MapRow(row);
    if (on)
        h.flags = static_cast<uint16_t>((h.flags | kHotPicture) & ~kHotNoHover);
    else
        h.flags = static_cast<uint16_t>((h.flags & ~kHotPicture) | kHotNoHover);
}
void ShowRows(int32_t first, int32_t last, bool on) {
    for (int32_t row = first; row <= last; ++row)
        ShowRow(row, on);
}

// Only the rows of the open panels take clicks.
void EnablePanelRows() {
    for (int32_t row = kRowBriefing; row <= kRowChatClose; ++row)
        SetRow(row, false);
    if (gSidePanels & kPanelSound) {
        for (int32_t row = kRowMusic; row <= kRowSoundClose; ++row)
            SetRow(row, true);
    } else if (gSidePanels & kPanelInfo) {
        for (int32_t row : {kRowBriefing, kRowInformation, kRowOpenSound, kRowHideUnits, kRowPanelClose})
            SetRow(row, true);
        Hotspot& hide = MapRow(kRowHideUnits);
        hide.flags = static_cast<uint16_t>(gUnitsHidden ? (hide.flags | kHotSelected) : (hide.flags & ~kHotSelected));
        SetRow(kRowHexGrid, !gStrategicMap);
    }
    if (gSidePanels & kPanelChat)
        for (int32_t row : {kRowChatUp, kRowChatDown, kRowRecipient, kRowRecipient + 1, kRowRecipient + 2,
                            kRowChatInput, kRowChatClose})
            SetRow(row, true);
}

// The panel piece and its rows with the panel's left edge at x.
void DrawSlidingPanel(int32_t piece, int32_t x, int32_t firstRow, int32_t lastRow) {
    ShapeView clip{&MainBuffer, 0, kMapViewTop, kMapViewRight, kMapViewBottomEdge};
    DrawShape(&clip, Pieces(), piece, x, 0);
    if (!MapListCurrent()) return;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        const Hotspot& h = MapRow(row);
        if (h.shape >= 0) DrawButtonShapeAt(&clip, row, h.left - kPanelLeft + x, h.top - kMapViewTop);
    }
}

// The chat panel and its shown rows with its top edge at y.
void DrawChatPanelAt(int32_t y) {
    ShapeView clip{&MainBuffer, kChatPanelLeft, 0, 605, kMapViewBottomEdge + 1};
    DrawShape(&clip, Pieces(), kPieceChat, 0, y);
    if (!MapListCurrent()) return;
    for (int32_t row = kRowChatUp; row <= kRowChatClose; ++row) {
        const Hotspot& h = MapRow(row);
        if (h.shape >= 0 && (h.flags & kHotPicture))
            DrawButtonShapeAt(&clip, row, h.left - kChatPanelLeft, h.top - kChatPanelTop + y);
    }
}

// The view as far as a sliding panel leaves it, copied again with the moving objects.
void FollowPanel(int32_t right, int32_t bottom) {
    SetMapViewport(gViewRect[0], gViewRect[1], right, bottom, false);
    DrawViewObjectsWhenDue();
    BltMapView(gViewX, gViewY);
    DrawActiveObjects();
    gDirty = 1;
}

void DrawChatInput(const char* text) {
    DrawPanelBackground(kRowChatInput);
    const Hotspot& h = MapRow(kRowChatInput);
    ShapeView field{&MainBuffer, h.left, h.top, h.right, h.bottom};
    DrawWrappedEditText(0, gFontColorTable, text, &field);
    AddDirtyRect(h.left, h.top, h.right + 1, h.bottom + 1);
}

// The line goes to every chosen recipient whose network slot is in use.
void SendChatLine(const char* text) {
    for (int32_t i = 0; i < 3; ++i) {
        const Hotspot& h = MapRow(kRowRecipient + i);
        int32_t p = gRecipientPlayer[i];
        if (p < 0 || p >= kNumPlayers || p == gLocalPlayer) continue;
        if (!(h.flags & kHotSelected) || !(h.flags & kHotEnabled) || !gPlayerSlots[p].inUse) continue;
        SendChat(text, gLocalPlayer, kChatScreenMap, gPlayerSlots[p].playerId);
    }
}

int32_t LevelFromThumb(int32_t top, int32_t base, int32_t trackTop, int32_t trackBottom) {
    for (int32_t level = 10; level >= 0; --level) {
        int32_t lo = std::max(base - 10 * level, trackTop), hi = std::min(base + 10 - 10 * level, trackBottom);
        if (top >= lo && top <= hi) return level;
    }
    return 10;
}

void ApplyLevel(bool music, int32_t level) {
    if (music) {
        gMusicLevel = static_cast<int16_t>(level);
        SetMusicVolume(level * 10);
    } else {
        gEffectsLevel = static_cast<int16_t>(level);
        SetEffectsVolume(level * 10);
    }
}

int32_t ThumbLevel(bool music, int32_t top) {
    return music ? MusicLevelFromThumb(top) : EffectsLevelFromThumb(top);
}

void PlaceThumb(int32_t row, int32_t percent, int32_t trackTop, int32_t trackBottom) {
    Hotspot& thumb = MapRow(row);
    int32_t top = (10 - percent / 10) * 10 + trackTop, bottom = top + 10;
    if (top < trackTop) {
        top = trackTop;
        bottom = trackTop + 10;
    }
    if (bottom > trackBottom) {
        bottom = trackBottom;
        top = trackBottom - 10;
    }
    thumb.top = static_cast<int16_t>(top);
    thumb.bottom = static_cast<int16_t>(bottom);
}

} // namespace

uint8_t ChatSenderColour(int32_t slot) { return kSenderColours[(slot < 0 ? 0 : slot) % kNumPlayers]; }

void DrawChatLines(int32_t box) {
    RedrawBoxBackground(box);
    const TextBox& b = kTextBoxLayout[box];
    int32_t lineHeight = gFont.height + 2, y = b.top, shown = 0;
    for (int32_t i = std::max<int32_t>(gChatOffset, 0); i < gChatIx && shown < kMaxChatLinesShown; ++i) {
        if (y + gFont.height - 1 > b.bottom) break;
        ShapeView line{&MainBuffer, b.left, y, b.right, b.bottom};
        SetFontColor(ChatSenderColour(gChat[i].sender));
        int32_t last = DrawWrappedText(0, gFontColorTable, gChat[i].text, &line, false);
        y += (last + 1) * lineHeight;
        shown += last + 1;
    }
    SetFontColor(kDefaultTextColour);
    AddDirtyRect(b.left, b.top, b.right + 1, b.bottom + 1);
}

// ---- The frame ----

bool DrawSidePanels() {
    if (gInterfaceHidden) return true;
    bool ok = DrawFrame();
    if (!gDeployPanelShown) {
        if (gSidePanels & kPanelChat)
            ok = DrawShape(&gMainView, Pieces(), kPieceChat, kChatPanelLeft, kChatPanelTop) && ok;
        if (gSidePanels & kPanelInfo) ok = DrawShape(&gMainView, Pieces(), kPieceInfo, kPanelLeft, kMapViewTop) && ok;
        if (gSidePanels & kPanelSound) ok = DrawShape(&gMainView, Pieces(), kPieceSound, kPanelLeft, kMapViewTop) && ok;
    } else {
        ok = DrawShape(&gMainView, Pieces(), kPieceDeploy, kDeployPanelX, kMapViewTop) && ok;
    }
    DrawCurrentButtons();
    if (gSidePanels & kPanelChat) DrawChatLines(kChatBox);
    return ok;
}

void DrawMapButtonsUnderBox() {
    Hotspot* rows = gInterfaceHidden ? GetHiddenInterfaceRows() : GetMainScreenRows();
    if (gHotspotList == rows) return;
    // Drawn as the map's own list draws them, without making it current (a press on the box's list stays).
    Hotspot* current = gHotspotList;
    const int16_t count = gNumHotspots;
    int16_t n = 0;
    while (!(rows[n].flags & kHotEnd)) ++n;
    gHotspotList = rows;
    gNumHotspots = n;
    DrawCurrentButtons();
    gHotspotList = current;
    gNumHotspots = count;
}

void RefreshSidePanels() {
    if (!gRedrawBackground || gInterfaceHidden) return;
    DrawSidePanels();
    gRedrawBackground = 0;
}

void DrawPanelBackground(int32_t row) {
    if (!gHotspotList || row < 0 || row >= gNumHotspots) return;
    const Hotspot& h = gHotspotList[row];
    ShapeView clip{&MainBuffer, h.left - 2, h.top - 4, h.right + 6, h.bottom + 3};
    const bool mapList = MapListCurrent();
    if (mapList && row >= kRowBriefing && row <= kRowPanelClose) {
        DrawShape(&clip, Pieces(), kPieceInfo, kPanelLeft - clip.left, kMapViewTop - clip.top);
    } else if (mapList && row >= kRowMusic && row <= kRowSoundClose) {
        DrawShape(&clip, Pieces(), kPieceSound, kPanelLeft - clip.left, kMapViewTop - clip.top);
    } else if (mapList && row >= kRowChatUp && row <= kRowChatClose) {
        DrawShape(&clip, Pieces(), kPieceChat, kChatPanelLeft - clip.left, kChatPanelTop - clip.top);
    } else {
        DrawShape(&clip, Pieces(), kPieceTop, -clip.left, -clip.top);
        DrawShape(&clip, Pieces(), kPieceRight, kMapViewRight + 1 - clip.left, kMapViewTop - clip.top);
    }
}

// ---- Side panels ----

void SlideSidePanel(int32_t panel) {
    if (panel != 0 && panel != 1) return;
    RefreshChatPanel();
    const uint16_t bit = panel == 0 ? kPanelInfo : kPanelSound;
    const int32_t piece = panel == 0 ? kPieceInfo : kPieceSound;
    const int32_t first = panel == 0 ? kRowBriefing : kRowMusic, last = panel == 0 ? kRowPanelClose : kRowSoundClose;
    const bool opening = !(gSidePanels & bit);
    // The panel's rows slide with its picture; where they stay is decided at the end.
    ShowRows(first, last, false);
    if (opening) {
        // They slide in showing the states they will have.
        gSidePanels = static_cast<uint16_t>(gSidePanels | bit);
        EnablePanelRows();
    }
    gSidePanels = static_cast<uint16_t>(gSidePanels & ~bit);
    BeginModalWait();
    for (int32_t offset : kSideSteps) {
        const bool infoOpen = (gSidePanels & kPanelInfo) != 0;
        int32_t edge = opening ? kMapViewRight - offset : std::min(kPanelLeft + offset, kMapViewRight);
        if (!opening && panel == 1 && infoOpen) DrawShape(&gMainView, Pieces(), kPieceInfo, kPanelLeft, kMapViewTop);
        DrawSlidingPanel(piece, edge, first, last);
        if (!opening && !infoOpen) FollowPanel(edge - 1, gViewRect[3]);
        PresentFrame();
    }
    EndModalWait();
    if (!(gSidePanels & kPanelInfo)) {
        SetMapViewport(gViewRect[0], gViewRect[1], opening ? kPanelLeft - 1 : kMapViewRight, gViewRect[3], true);
    }
    if (opening) {
        gSidePanels = static_cast<uint16_t>(gSidePanels | bit);
        ShowRows(first, last, true);
        if (panel == 1) ShowRows(kRowBriefing, kRowPanelClose, false);
    } else if (panel == 1) {
        if (gSidePanels & kPanelInfo) ShowRows(kRowBriefing, kRowPanelClose, true);
    } else {
        // Closing panel 0 closes panel 1 with it.
        ShowRows(kRowMusic, kRowSoundClose, false);
        gSidePanels = static_cast<uint16_t>(gSidePanels & ~kPanelSound);
    }
    Hotspot& map = MapRow(kRowMap);
    map.right = gViewRect[2];
    EnablePanelRows();
    RedrawAll(true);
    RefreshHover();
}

// ---- The chat panel ----

void ToggleChatPanel() {
    const bool opening = !(gSidePanels & kPanelChat);
    if (opening) {
        gGotChatMessage = 0;
        if (gSidePanels & kPanelInfo) {
            gSidePanels = static_cast<uint16_t>(gSidePanels & ~kPanelSound);
            SlideSidePanel(0);
        } else if (gSidePanels & kPanelSound) {
            SlideSidePanel(1);
        }
    }
    ShowRows(kRowChatUp, kRowChatClose, false);
    if (opening) {
        // One recipient row for each other player in the game, its picture the player's.
        int32_t n = 0;
        for (int8_t& p : gRecipientPlayer)
            p = -1;
        for (int32_t p = 0; p < kNumPlayers && n < 3; ++p) {
            if (p == gLocalPlayer || !gPlayerState[p].inGame) continue;
            gRecipientPlayer[n] = static_cast<int8_t>(p);
            MapRow(kRowRecipient + n).shape = static_cast<int16_t>(84 + p);
            ++n;
        }
    }
    gSidePanels = static_cast<uint16_t>(gSidePanels & ~kPanelChat);
    BeginModalWait();
    for (int32_t offset = 0;; offset += kChatStepSize) {
        offset = std::min(offset, kChatPanelHeight);
        int32_t top = opening ? kMapViewBottomEdge + 1 - offset : kChatPanelTop + 1 + offset;
        gRedrawBackground = 1;
        DrawFrame();
        DrawChatPanelAt(top);
        FollowPanel(gViewRect[2], std::min(top - 1, kMapViewBottomEdge));
        PresentFrame();
        if (offset == kChatPanelHeight) break;
    }
    EndModalWait();
    SetMapViewport(gViewRect[0], gViewRect[1], gViewRect[2], opening ? kChatPanelTop - 1 : kMapViewBottomEdge, false);
    Hotspot& map = MapRow(kRowMap);
    map.bottom = gViewRect[3];
    if (opening) gSidePanels = static_cast<uint16_t>(gSidePanels | kPanelChat);
    EnablePanelRows();
    if (opening) {
        for (int32_t row : {kRowChatUp, kRowChatDown, kRowChatLines, kRowChatInput, kRowChatClose})
            ShowRow(row, true);
        for (int32_t i = 0; i < 3; ++i)
            ShowRow(kRowRecipient + i, gRecipientPlayer[i] >= 0);
    }
    RedrawAll(true);
    RefreshHover();
}

void RefreshChatPanel() {
    gStopChatInput = 1;
    if (gChatInputRunning) gLineEdit.running = 0;
    if (gSidePanels & kPanelChat) ToggleChatPanel();
}

void AddChatLine(const char* text, int32_t sender, bool redraw) {
    if (!text || !text[0]) return;
    if (gChatIx >= kChatLines) {
        std::memmove(&gChat[0], &gChat[1], sizeof(ChatLine) * (kChatLines - 1));
        gChatIx = kChatLines - 1;
    }
    ChatLine& line = gChat[gChatIx];
    line = ChatLine{};
    line.sender = static_cast<uint8_t>(sender >= 0 && sender < kNumPlayers ? sender : 0);
    std::strncpy(line.text, text, kChatTextSize - 1);
    line.text[kChatTextSize - 1] = 0;
    gChatOffset = static_cast<int16_t>(std::max(gChatIx - 1, 0));
    ++gChatIx;
    if (gSidePanels & kPanelChat) gGotChatMessage = 0;
    // The lines are printed only where the panel shows them.
    if (redraw && (gGameMode == kModeMap || gGameMode == kModeLineEdit) && (gSidePanels & kPanelChat)) DrawChatLines(kChatBox);
}

bool TakeMapChatMessage(int32_t size, const uint8_t* payload, int32_t fromSlot) {
    if (!payload || size != static_cast<int32_t>(kMessageTypes[kMsgChat].size)) return false;
    int32_t sender = payload[101];
    if (payload[100] != kChatScreenMap || sender < 0 || sender >= kNumPlayers || sender != fromSlot) {
        Logf("CHAT refused : sender %d from slot %d \n", sender, fromSlot);
        return false;
    }
    char text[kChatTextSize] = {};
    std::memcpy(text, payload, kChatTextSize - 1);
    gGotChatMessage = 1;
    AddChatLine(text, sender, gGameMode == kModeMap);
    return true;
}

void ScrollChatUp() {
    if (gChatOffset > 0) --gChatOffset;
    Logf("UP : gChatOffset = %d gChatIx = %d \n", gChatOffset, gChatIx);
    DrawChatLines(kChatBox);
}

void ScrollChatDown() {
    if (gChatOffset + 1 < gChatIx) ++gChatOffset;
    Logf("DOWN : gChatOffset = %d gChatIx = %d \n", gChatOffset, gChatIx);
    DrawChatLines(kChatBox);
}

void DrawChatRecipientFlag(int32_t row) {
    if (!MapListCurrent() || row < kRowRecipient || row > kRowRecipient + 2) return;
    int32_t p = gRecipientPlayer[row - kRowRecipient];
    if (p < 0 || p >= kNumPlayers) return;
    int32_t country = gScenario.players[p].countries[0];
    if (country <= 0) return;
    const Hotspot& h = MapRow(row);
    DrawShape(&gMainView, &gInterfaceShapes[kShapeFlags], country - 1, h.left + 29, h.top + 4);
}

void MainMenuGetChat() {
    gStopChatInput = 0;
    gChatInputRunning = 1;
    Logf("Get Chat Loop \n");
    while (!gStopChatInput) {
        if (!EditTextField(kChatInputLength, false, "", DrawChatInput) || LineEditorEndedByQuit()) break;
        if (gStopChatInput) break;
        if (gLineEdit.cancelled) {
            ForgetDeferredClick();
            break;
        }
        if (gLineEdit.clicked) {
            DeliverDeferredClick();
            break;
        }
        if (gLineBuffer[0]) {
            char text[kChatTextSize] = {};
            std::memcpy(text, gLineBuffer, std::min(std::strlen(gLineBuffer), kChatTextSize - 1));
            SendChatLine(text);
            AddChatLine(text, gLocalPlayer, true);
        }
        DrawChatInput("");
    }
    gChatInputRunning = 0;
    Logf("Out of While Loop \n");
    if (gStopChatInput) {
        Logf("Redraw All \n");
        RedrawAll(true);
    }
    Logf("Done with MainMenuGetChat \n");
}

// ---- Sound ----

void ToggleMusic() {
    gSettings.musicOn = gSettings.musicOn ? 0 : 1;
    if (gSettings.musicOn)
        RestartMusic();
    else
        StopMusicTrack();
    UpdateMainScreenButtons();
}

void ToggleSoundEffects() {
    gSettings.effectsOn = gSettings.effectsOn ? 0 : 1;
    UpdateMainScreenButtons();
}

int32_t MusicLevelFromThumb(int32_t top) {
    return LevelFromThumb(top, 178, kMusicTrackTop, kMusicTrackBottom);
}
int32_t EffectsLevelFromThumb(int32_t top) {
    return LevelFromThumb(top, 353, kEffectsTrackTop, kEffectsTrackBottom);
}

void VolumeSliderClick() {
    const bool music = gActiveButton == kRowMusicTrack;
    if (!music && gActiveButton != kRowEffectsTrack) return;
    Hotspot& thumb = MapRow(music ? kRowMusicThumb : kRowEffectsThumb);
    int32_t top = std::min<int32_t>(gMouseY, music ? kMusicThumbLowest : kEffectsThumbLowest);
    thumb.top = static_cast<int16_t>(top);
    thumb.bottom = static_cast<int16_t>(top + 8);
    ApplyLevel(music, ThumbLevel(music, top));
    RedrawAll(false);
}

void VolumeSliderDrag() {
    const int32_t row = gActiveButton;
    const bool music = row == kRowMusicThumb;
    if (!music && row != kRowEffectsThumb) return;
    if (!gLeftButtonDown || gLastPressedButton != row) return;
    DrawPanelBackground(row);
    Hotspot& thumb = MapRow(row);
    int32_t top = std::clamp<int32_t>(gMouseY, music ? kMusicTrackTop : kEffectsTrackTop,
                                      music ? kMusicThumbLowest : kEffectsThumbLowest);
    thumb.top = static_cast<int16_t>(top);
    thumb.bottom = static_cast<int16_t>(top + 10);
    ApplyLevel(music, ThumbLevel(music, top));
    RedrawButton(row);
}

void SetVolumeSliders() {
    PlaceThumb(kRowMusicThumb, gSettings.musicPercent, kMusicTrackTop, kMusicTrackBottom);
    PlaceThumb(kRowEffectsThumb, gSettings.effectsPercent, kEffectsTrackTop, kEffectsTrackBottom);
    gMusicLevel = static_cast<int16_t>(MusicLevelFromThumb(MapRow(kRowMusicThumb).top));
    gEffectsLevel = static_cast<int16_t>(EffectsLevelFromThumb(MapRow(kRowEffectsThumb).top));
}

bool LoadInterfaceSettings() {
    int32_t n = ReadInterfaceSettingsFile();
    if (n < 0) return false;
    SetMusicVolume(gSettings.musicPercent);
    SetEffectsVolume(gSettings.effectsPercent);
    SetVolumeSliders();
    return n == kSettingsSize;
}

void ResetSidePanels() {
    gGotChatMessage = 0;
    gMusicLevel = gEffectsLevel = 10;
    std::memset(gChat, 0, sizeof gChat);
    gChatIx = gChatOffset = 0;
    gChatView = ShapeView{};
    for (int8_t& p : gRecipientPlayer)
        p = -1;
    gStopChatInput = gChatInputRunning = 0;
}
