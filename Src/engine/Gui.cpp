// Button drawing: a hotspot row's picture in its state, its caption, the toggle animation, the generic hover
// help and the map view's screen rectangle.
#include "engine/Gui.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"
#include "engine/Shapes.h"
#include "engine/Text.h"

#include <utility>

int16_t gButtonNormalOffset = 0, gButtonPressedOffset = 0, gButtonDisabledOffset = 0;
uint8_t gGotChatMessage = 0;
ToggleAnimation gToggle = {-1, 0, 1, 0, 0};

namespace {

constexpr uint8_t kCaptionColour = 6, kCaptionDisabledColour = 11, kCaptionPressedColour = 1;
constexpr int32_t kToggleOverlayStride = 26, kToggleOverlayBase = 213;

struct ButtonGroup {
    int16_t first, last;
    int32_t file;  // interface shape file, or kSheetStartPicture
    int16_t pressed, disabled;
};

const ButtonGroup kButtonGroups[] = {
    {0, 91, kShapeMainButtons, 71, 142},    {92, 134, kShapePurchase, 20, 40},
    {135, 146, kSheetStartPicture, 10, 0},  {147, 164, kShapeDossier, 0, 0},
    {165, 184, kShapeInspect, 0, 0},        {185, 197, kShapeLoadSave, 10, 20},
    {198, 222, kShapeForces, 9, 18},        {223, 232, kShapeScenario, 9, 18},
    {234, 240, kShapeCampaign, 9, 18},      {241, 259, kShapeMultiplayer, 9, 18},
    {260, 288, kShapeEditScen, 19, 38},     {289, 290, kShapeCareer, 0, 0},
    {291, 292, kShapeNewEquip, 0, 0},       {293, 293, kShapeHotkey, 0, 0},
    {294, 318, kShapeViewUnit, 1, 1},
};

int32_t CountRows(const Hotspot* list) {
    int32_t n = 0;
    while (!(list[n].flags & kHotEnd)) ++n;
    return n;
}

// The frame of a row's picture in its current state (disabled, pressed or selected, else normal).
int32_t StateFrame(const Hotspot& h, int32_t base) {
    if (h.flags & kHotDisabled) return base + gButtonDisabledOffset;
    if (h.flags & (kHotSelected | kHotPressed)) return base + gButtonPressedOffset;
    return base + gButtonNormalOffset;
}

}  // namespace

void ResetGui() {
    gButtonNormalOffset = gButtonPressedOffset = gButtonDisabledOffset = 0;
    gToggle = ToggleAnimation{-1, 0, 1, 0, 0};
}

const ShapeTable* GetButtonShape(int16_t* id) {
    if (!id) return nullptr;
    for (const ButtonGroup& g : kButtonGroups) {
        if (*id < g.first || *id > g.last) continue;
        *id = static_cast<int16_t>(*id - g.first);
        gButtonNormalOffset = 0;
        gButtonPressedOffset = g.pressed;
        gButtonDisabledOffset = g.disabled;
        return g.file == kSheetStartPicture ? &gStartPicture : &gInterfaceShapes[g.file];
    }
    return nullptr;
}

void DrawButton(Hotspot* list, int32_t row) {
    if (!list || row < 0 || row >= CountRows(list)) return;
    Hotspot& h = list[row];
    uint8_t colour = kCaptionColour;
    int32_t pictureWidth = -1;  // -1: no picture drawn

    if (h.flags & kHotPicture) {
        if ((h.flags & kHotEraseHandler) && h.erase) h.erase(row);
        int16_t base = h.shape;
        if (const ShapeTable* table = GetButtonShape(&base)) {
            int32_t frame;
            if (h.flags & kHotDisabled) {
                frame = base + gButtonDisabledOffset;
                colour = kCaptionDisabledColour;
            } else if (h.flags & (kHotSelected | kHotPressed)) {
                frame = base + gButtonPressedOffset;
                colour = kCaptionPressedColour;
            } else if ((h.flags & kHotChatBlink) && gGotChatMessage) {
                if (h.flags & kHotBlinkPhase) {
                    frame = base + gButtonPressedOffset;
                    h.flags = static_cast<uint16_t>(h.flags & ~kHotBlinkPhase);
                } else {
                    frame = base + gButtonNormalOffset;
                    h.flags = static_cast<uint16_t>(h.flags | kHotBlinkPhase);
                }
            } else {
                frame = base + gButtonNormalOffset;
            }
            if (DrawShape(&gMainView, table, frame, h.left, h.top))
                GetShapeFrameSize(frame, table, &pictureWidth, nullptr);
        }
    } else if (h.flags & kHotPlainPicture) {
        int16_t base = h.shape;
        if (const ShapeTable* table = GetButtonShape(&base)) {
            if (DrawShape(&gMainView, table, base, h.left, h.top))
                GetShapeFrameSize(base, table, &pictureWidth, nullptr);
        }
    }

    if ((h.flags & kHotToggle) && gToggle.row == row && list == gHotspotList) {
        DrawShape(&gMainView, &gInterfaceShapes[kShapeMainButtons],
                  gToggle.step * kToggleOverlayStride + h.shape + kToggleOverlayBase, h.left, h.top);
    }

    if (h.flags & kHotCaption) {
        const char* text = h.text >= 0 ? GetText(kTextGui, h.text) : "";
        if (text && text[0]) {
            SetFontColor(colour);
            int32_t width = GetTextWidth(text);
            int32_t x = pictureWidth >= 0 ? h.left + pictureWidth + 5 : h.left + (h.right - h.left) / 2 - width / 2;
            int32_t y = h.top + (h.bottom - h.top) / 2 - 3;
            DrawString(x, y, gFontColorTable, text, &gMainView);
            AddDirtyRect(x, y, x + width, y + gFont.height);
            SetFontColor(kDefaultTextColour);
        }
    }

    if ((h.flags & kHotDrawHandler) && h.draw) h.draw(row);
}

void RedrawButton(int32_t row) {
    if (!gHotspotList || row < 0 || row >= gNumHotspots) return;
    DrawButton(gHotspotList, row);
}

void DrawButtons(Hotspot* list) {
    if (!list) return;
    for (int32_t row = 0; !(list[row].flags & kHotEnd); ++row)
        if (list[row].flags & (kHotPicture | kHotPlainPicture)) DrawButton(list, row);
}

void DrawCurrentButtons() {
    if (!gHotspotList) return;
    for (int32_t row = 0; row < gNumHotspots; ++row)
        if (gHotspotList[row].flags & (kHotPicture | kHotPlainPicture)) RedrawButton(row);
}

void DrawButtonShapeAt(ShapeView* view, int32_t row, int32_t x, int32_t y) {
    if (!gHotspotList || row < 0 || row >= gNumHotspots) return;
    const Hotspot& h = gHotspotList[row];
    int16_t base = h.shape;
    const ShapeTable* table = GetButtonShape(&base);
    if (!table) return;
    DrawShape(view, table, StateFrame(h, base), x, y);
}

void StartToggleAnimation(int32_t row, int32_t frames, bool forward) {
    if (frames <= 0) return;
    if (gToggle.row != -1) {
        // The running animation ends; its row is drawn again without the overlay.
        int32_t old = gToggle.row;
        gToggle.row = -1;
        RedrawButton(old);
    }
    gToggle.row = static_cast<int16_t>(row);
    gToggle.frames = static_cast<int16_t>(frames);
    gToggle.direction = static_cast<int16_t>(forward ? 1 : -1);
    gToggle.step = static_cast<int16_t>(forward ? 0 : frames - 1);
    gToggle.time = PlatTimeMs();
}

bool IsButtonAnimating() { return gToggle.row != -1; }

void AnimateButtons() {
    if (gToggle.row == -1) return;
    uint32_t now = PlatTimeMs();
    if (now - gToggle.time < kToggleStepMs) return;
    gToggle.time = now;
    RedrawButton(gToggle.row);
    gToggle.step = static_cast<int16_t>(gToggle.step + gToggle.direction);
    if (gToggle.step < 0 || gToggle.step >= gToggle.frames) gToggle.row = -1;
}

void ShowButtonHelp() {
    if (gActiveButton == gLitButton || gActiveButton < 0 || gActiveButton >= gNumHotspots || !gHotspotList) return;
    SetMouseShape(0);
    const Hotspot& h = gHotspotList[gActiveButton];
    const char* text = h.text >= 0 && !(h.flags & kHotNoHover) ? GetText(kTextGui, h.text) : "";
    if (text && text[0]) {
        int32_t w = GetTextWidth(text);
        int32_t x, y;
        if (gGameMode == kModeStart || gGameMode == kModeInfo) {
            x = h.left - w;
            y = h.top - 15;
        } else if (gGameMode == kModeBuy || gGameMode == kModeUpgrade || gGameMode == kModeEditorBuy) {
            x = h.left;
            y = h.bottom + 2;
        } else if (gGameMode == kModeUnitPanel) {
            x = 318 - w / 2;
            y = 59;
        } else {
            x = h.left - w - 15;
            y = h.top + (h.bottom - h.top) / 2 - 5;
        }
        ShowFloatingText(x, y, 0, "%s", text);
    } else {
        HideFloatingText();
    }
    gLitButton = gActiveButton;
}

void HideButtonHelp() {
    if (gActiveButton == gLitButton) return;
    HideFloatingText();
    gLitButton = gActiveButton;
}

void SetLitButton(int32_t row) { gLitButton = static_cast<int16_t>(row); }
