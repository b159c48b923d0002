// What the editors' screens share to build their control lists and their scenario strings.
#pragma once

#include "engine/Dialog.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "screens/MapScreen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// A text printed on the map surface at a hex, centred and 3 pixels above its centre, in a colour; the font's
// colour is the editors' text colour again after it.
void PrintHexLabel(int32_t x, int32_t y, const char* text, uint8_t colour);

// A number field of a dialog held to low..high; a field that holds no number gives the fallback, held likewise.
inline int32_t ReadNumber(const DlgWindow* dlg, int32_t id, int32_t fallback, int32_t low, int32_t high) {
    bool ok = false;
    int32_t v = GetDlgItemInt(dlg, id, &ok);
    return std::clamp(ok ? v : fallback, low, high);
}

// A button of the column at the right edge of the map screen's frame, as the editor menu, the map editor and the
// scenario editor have them: 22 pixels square at x 610, over the panel's background, with its help on hover.
constexpr Hotspot EditorColumnRow(uint16_t flags, int16_t top, int16_t shape, int16_t help, int16_t key,
                                  HotspotHandler click, HotspotHandler rightClick) {
    return {flags,
            610,
            top,
            632,
            static_cast<int16_t>(top + 22),
            shape,
            help,
            key,
            DrawPanelBackground,
            nullptr,
            click,
            rightClick,
            ShowButtonHelp};
}

// A row of a game-drawn screen from its rectangle (inclusive) and its handlers.
inline Hotspot ScreenRow(uint16_t flags, int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t shape,
                         int16_t text, HotspotRowHandler erase, HotspotRowHandler draw, HotspotHandler click,
                         HotspotHandler rightClick, HotspotHandler hover) {
    return Hotspot{flags,
                   static_cast<int16_t>(left),
                   static_cast<int16_t>(top),
                   static_cast<int16_t>(right),
                   static_cast<int16_t>(bottom),
                   shape,
                   text,
                   0,
                   erase,
                   draw,
                   click,
                   rightClick,
                   hover};
}

// A text as the scenario's strings file keeps it: characters the file holds (others become blanks), at most
// max of them, blanks at either end trimmed.
inline std::string CleanScenarioText(const std::string& text, size_t max) {
    std::string s = text;
    for (char& c : s) {
        uint8_t b = static_cast<uint8_t>(c);
        if (!((b >= 0x20 && b < 0x7F) || b >= 0xA0)) c = ' ';
    }
    if (s.size() > max) s.resize(max);
    size_t a = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, e - a + 1);
}
