// The hotspot engine: hit-testing the current list of controls and the press, release, drag, repeat, right
// click and hover rules of its rows.
#include "engine/Hotspot.h"

#include "engine/Gui.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"

#include <cctype>

Hotspot* gHotspotList = nullptr;
int16_t gNumHotspots = 0;
int16_t gActiveButton = -1;
int16_t gLastPressedButton = -1;
int16_t gLitButton = -1;

namespace {

void (*gPlayClick)() = nullptr;

void PlayClick() {
    if (gPlayClick) gPlayClick();
}

struct DeferredClick {
    bool held;
    uint32_t message;
    int32_t x, y;
};
DeferredClick gDeferredClick = {false, 0, 0, 0};

int32_t CountRows(const Hotspot* list) {
    int32_t n = 0;
    if (list)
        while (!(list[n].flags & kHotEnd)) ++n;
    return n;
}

bool IsRowOfList(int32_t row) { return gHotspotList && row >= 0 && row < gNumHotspots; }

void SetRowEnabled(Hotspot& h, bool on) {
    if (on) {
        h.flags = static_cast<uint16_t>((h.flags | kHotEnabled) & ~kHotDisabled);
    } else {
        h.flags = static_cast<uint16_t>((h.flags | kHotDisabled) & ~kHotEnabled);
    }
}

void ClearPressed(int32_t row) {
    gHotspotList[row].flags = static_cast<uint16_t>(gHotspotList[row].flags & ~kHotPressed);
}

// The pointer moved over row `hit`. True when the move is taken; false when the walk goes on past a
// no-hover row.
bool HandleMove(int32_t hit) {
    // A keep-press row held under the left button stays the hit wherever the pointer goes.
    if (IsRowOfList(gLastPressedButton) && (gHotspotList[gLastPressedButton].flags & kHotKeepPress) &&
        gLeftButtonDown) {
        hit = gLastPressedButton;
        gActiveButton = static_cast<int16_t>(hit);
    }
    Hotspot& h = gHotspotList[hit];
    bool hitEnabled = (h.flags & kHotEnabled) != 0;
    // The press moves from the pressed row to an enabled row.
    if (IsRowOfList(gLastPressedButton) && gLastPressedButton != hit && hitEnabled) {
        int32_t old = gLastPressedButton;
        ClearPressed(old);
        PlayClick();
        RedrawButton(old);
        gLastPressedButton = static_cast<int16_t>(hit);
    }
    if (gLeftButtonDown && hitEnabled && !(h.flags & kHotPressed)) {
        h.flags = static_cast<uint16_t>(h.flags | kHotPressed);
        RedrawButton(hit);
    }
    if (h.flags & kHotNoHover) {
        Logf("no light for %d \n", hit);
        return false;
    }
    if (h.hover) h.hover();
    return true;
}

}  // namespace

void ResetHotspots() {
    gHotspotList = nullptr;
    gNumHotspots = 0;
    gActiveButton = -1;
    gLastPressedButton = -1;
    gLitButton = -1;
    gDeferredClick = DeferredClick{false, 0, 0, 0};
}

void SetButtonClickSound(void (*playClick)()) { gPlayClick = playClick; }

void SetHotspotList(Hotspot* list) {
    if (list == gHotspotList) return;
    if (IsRowOfList(gLastPressedButton)) ClearPressed(gLastPressedButton);
    gLastPressedButton = -1;
    gHotspotList = list;
    gNumHotspots = static_cast<int16_t>(CountRows(list));
}

bool ScanButtons(uint32_t message, int32_t x, int32_t y) {
    gActiveButton = -1;
    if (!gHotspotList) {
        Logf("bad hotspotlist in scanbuttons \n");
        return false;
    }
    for (int32_t row = 0; !(gHotspotList[row].flags & kHotEnd); ++row) {
        Hotspot& h = gHotspotList[row];
        if (!(h.flags & kHotEnabled) && message != WM_MOUSEMOVE) continue;
        if (x < h.left || x > h.right || y < h.top || y > h.bottom) continue;
        gActiveButton = static_cast<int16_t>(row);
        switch (message) {
        case kScanHitTest: return true;
        case kScanRepeat:
            if ((h.flags & kHotActOnPress) && h.click) h.click();
            return true;
        case WM_LBUTTONDOWN:
            PlayClick();
            h.flags = static_cast<uint16_t>(h.flags | kHotPressed);
            if (h.flags & kHotToggle) StartToggleAnimation(row, kToggleFrames, !(h.flags & kHotSelected));
            RedrawButton(row);
            gLastPressedButton = static_cast<int16_t>(row);
            if (h.flags & kHotActOnPress) {
                if (h.click) h.click();
                return true;
            }
            return false;
        case WM_LBUTTONUP:
            h.flags = static_cast<uint16_t>(h.flags & ~kHotPressed);
            RedrawButton(row);
            gLastPressedButton = -1;
            if (!h.click) return false;
            if (!(h.flags & kHotActOnPress)) h.click();
            return true;
        case WM_RBUTTONDOWN:
            if (!h.rightClick) return false;
            h.rightClick();
            return true;
        case WM_MOUSEMOVE:
            if (HandleMove(row)) return true;
            // The list may have changed under a handler; only a no-hover row gets here, with no handler run.
            continue;
        default: return false;
        }
    }
    if (message == WM_MOUSEMOVE && IsRowOfList(gLastPressedButton)) {
        Logf("3 gLastPressedButton = %d gActiveButton = %d \n", gLastPressedButton, gActiveButton);
        PlayClick();
        int32_t old = gLastPressedButton;
        ClearPressed(old);
        RedrawButton(old);
        gLastPressedButton = -1;
    }
    return false;
}

bool ScanButtonKeys(uint32_t, WPARAM key) {
    gActiveButton = -1;
    if (key < 256) key = static_cast<WPARAM>(std::toupper(static_cast<int>(key)));
    if (!gHotspotList) return false;
    // A matching row is looked for, but nothing acts on it: the keyboard reaches the screens through the
    // accelerator table only.
    for (int32_t row = 0; !(gHotspotList[row].flags & kHotEnd); ++row) {
        const Hotspot& h = gHotspotList[row];
        if ((h.flags & kHotEnabled) && static_cast<WPARAM>(static_cast<uint16_t>(h.hotKey)) == key) break;
    }
    return false;
}

void EnableButton(int32_t row, bool on) {
    if (!IsRowOfList(row)) {
        Logf("EnableButton : no row %d \n", row);
        return;
    }
    SetRowEnabled(gHotspotList[row], on);
}

void EnableButtonInTable(Hotspot* list, int32_t row, bool on) {
    if (!list || row < 0 || row >= CountRows(list)) {
        Logf("EnableButtonInTable : no row %d \n", row);
        return;
    }
    SetRowEnabled(list[row], on);
}

void SetButtonVisible(int32_t row, bool on) {
    if (!IsRowOfList(row)) {
        Logf("SetButtonVisible : no row %d \n", row);
        return;
    }
    Hotspot& h = gHotspotList[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | kHotPicture) : (h.flags & ~kHotPicture));
}

void ToggleButtonSelected(int32_t row) {
    if (!IsRowOfList(row)) {
        Logf("ToggleButtonSelected : no row %d \n", row);
        return;
    }
    gHotspotList[row].flags = static_cast<uint16_t>(gHotspotList[row].flags ^ kHotSelected);
    RedrawButton(row);
}

void ClearMouseButtons() {
    gLeftButtonDown = 0;
    gRightButtonDown = 0;
}

void SetDeferredClick(uint32_t message, int32_t x, int32_t y) { gDeferredClick = DeferredClick{true, message, x, y}; }

void ForgetDeferredClick() { gDeferredClick.held = false; }

bool HasDeferredClick() { return gDeferredClick.held; }

bool DeliverDeferredClick() {
    if (!gDeferredClick.held) return true;
    DeferredClick c = gDeferredClick;
    gDeferredClick.held = false;
    return ScanButtons(c.message, c.x, c.y);
}
