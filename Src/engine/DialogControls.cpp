// The dialog controls: how each kind is drawn and what keys and the pointer do to it, and the calls that set
// and read controls.
#include "engine/DialogInternal.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/ScreenState.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace dlg {

namespace {

// The two extra pixels are spoken for: a selection box and the caret bar run from one pixel above
// the glyphs to one below, so they fill exactly one line pitch.
int32_t LineHeight() {
    return gFont.height + 2;
}

// Empty text is answered here, without a call into the font code.
int32_t TextWidth(const std::string& s) {
    return s.empty() ? 0 : GetTextWidth(s.c_str());
}

// All four bounds are inclusive. The dark edges are drawn last, so they own the bottom-left and
// top-right corners.
void Bevel(ShapeView* v, int32_t l, int32_t t, int32_t r, int32_t b, uint8_t light, uint8_t dark) {
    DrawViewLine(v, l, t, r, t, light);
    DrawViewLine(v, l, t, l, b, light);
    DrawViewLine(v, l, b, r, b, dark);
    DrawViewLine(v, r, t, r, b, dark);
}

// The shadow lines lie one pixel inside the dark edges, which gives the lower right a two-pixel
// rim. Content has to be inset by at least that much.
void Raised(ShapeView* v, int32_t l, int32_t t, int32_t r, int32_t b) {
    FillBox(v, l, t, r, b, kFace);
    Bevel(v, l, t, r, b, kLight, kDark);
    DrawViewLine(v, l + 1, b - 1, r - 1, b - 1, kShadow);
    DrawViewLine(v, r - 1, t + 1, r - 1, b - 1, kShadow);
}

// The two nested bevels make a frame two pixels thick on all sides. RowsArea and DrawCombo inset
// their contents by 2 to match, so a change of thickness here has to be carried there.
void Sunken(ShapeView* v, int32_t l, int32_t t, int32_t r, int32_t b, uint8_t fill) {
    FillBox(v, l, t, r, b, fill);
    Bevel(v, l, t, r, b, kShadow, kLight);
    Bevel(v, l + 1, t + 1, r - 1, b - 1, kDark, kFace);
}

// Marks every second pixel along the four edges, starting from the left and top ends. It paints
// straight over what is there, so it has to come after the fill and the text.
void Dotted(ShapeView* v, int32_t l, int32_t t, int32_t r, int32_t b) {
    for (int32_t x = l; x <= r; x += 2) {
        SetViewPixel(v, x, t, kInk);
        SetViewPixel(v, x, b, kInk);
    }
    for (int32_t y = t; y <= b; y += 2) {
        SetViewPixel(v, l, y, kInk);
        SetViewPixel(v, r, y, kInk);
    }
}

// A triangle pointing down (or up) centred in the box.
void Arrow(ShapeView* v, int32_t l, int32_t t, int32_t r, int32_t b, bool down, uint8_t colour) {
    // The four rows are 7, 5, 3 and 1 pixels wide. Either direction covers the same rows, cy - 1
    // to cy + 2; the order in which they narrow is what turns the arrow.
    int32_t cx = (l + r) / 2, cy = (t + b) / 2;
    for (int32_t i = 0; i < 4; ++i) {
        int32_t y = down ? cy - 1 + i : cy + 2 - i;
        DrawViewLine(v, cx - 3 + i, y, cx + 3 - i, y, colour);
    }
}

// With its origin at 0,0, this view takes the controls' screen coordinates unchanged. A view from
// Clip instead wants coordinates relative to its own corner.
ShapeView Screen() {
    return ShapeView{&MainBuffer, 0, 0, kScreenWidth - 1, kScreenHeight - 1};
}

// A view cut to the rectangle, with its origin at the rectangle's corner.
ShapeView Clip(int32_t l, int32_t t, int32_t r, int32_t b) {
    return ShapeView{&MainBuffer, l, t, r, b};
}

uint8_t TextInk(const Control& c) {
    return c.enabled ? kInk : kGreyInk;
}

bool IsList(const Control& c) {
    return c.kind == kDlgListBox || c.kind == kDlgComboList || c.kind == kDlgComboEdit;
}
bool IsCombo(const Control& c) {
    return c.kind == kDlgComboList || c.kind == kDlgComboEdit;
}
// The style bit counts for list boxes alone, so a combo that carries it still goes through the
// single-selection paths here.
bool IsMulti(const Control& c) {
    return c.kind == kDlgListBox && (c.style & kDlgMultiSelect);
}
int32_t RowCount(const Control& c) {
    return static_cast<int32_t>(c.rows.size());
}

// ---- Radio groups ----

void RadioGroup(const DlgWindow* dlg, int32_t index, int32_t* first, int32_t* last) {
    // A group is an unbroken run of radios, and kDlgGroup marks the radio that begins one. With
    // radios at 3 to 6 and the mark on 3 and 5, index 4 gives 3 to 4 and index 5 gives 5 to 6. The
    // index must be a valid one, as it is used without a check.
    const auto& cs = dlg->controls;
    int32_t f = index;
    while (f > 0 && !(cs[f].style & kDlgGroup) && cs[f - 1].kind == kDlgRadio)
        --f;
    // This walk tests the neighbour ahead, not the current radio, so that a marked radio ends the
    // group before it instead of joining it.
    int32_t l = index;
    while (l + 1 < static_cast<int32_t>(cs.size()) && cs[l + 1].kind == kDlgRadio && !(cs[l + 1].style & kDlgGroup))
        ++l;
    *first = f;
    *last = l;
}

// Clears the rest of the group along with setting the one, which keeps at most one radio set. It
// neither redraws nor notifies; ClickControl does both afterwards.
void CheckRadioIndex(DlgWindow* dlg, int32_t index) {
    int32_t f, l;
    RadioGroup(dlg, index, &f, &l);
    for (int32_t i = f; i <= l; ++i)
        dlg->controls[i].check = i == index ? 1 : 0;
}

// ---- Text editing ----

std::string Shown(const Control& c) {
    // The masked text has the same length as the real one, so a position found in the shown text
    // is also a position in c.text. PositionAt and DrawEditText depend on that.
    return (c.style & kDlgPassword) ? std::string(c.text.size(), '*') : c.text;
}

// The anchor is the fixed end of a selection and the caret the moving end. Either may be the
// larger, which is why users of the range take min and max first.
bool HasSelection(const Control& c) {
    return c.caret != c.anchor;
}

// Leaves caret and anchor together at the lower end, so no selection remains. Scrolling and
// notifying are left to the caller.
void DeleteSelection(Control& c) {
    int32_t a = std::min(c.caret, c.anchor), b = std::max(c.caret, c.anchor);
    c.text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    c.caret = c.anchor = a;
}

// Judges the text as it would be after the edit, so a typed character that replaces a selection is
// measured against the limit with the selection already gone.
bool Acceptable(const Control& c, const std::string& candidate, uint8_t typed) {
    if (static_cast<int32_t>(candidate.size()) > c.limit) return false;
    if (c.mask && !std::strchr(c.mask, static_cast<char>(typed))) return false;
    // The whole candidate is checked, not just the new character. "-12" passes and "1-2" fails,
    // and so does a digit typed in front of an existing minus, since that would push the minus off
    // position 0.
    if (c.style & kDlgNumber) {
        for (size_t i = 0; i < candidate.size(); ++i) {
            char ch = candidate[i];
            if (!(std::isdigit(static_cast<unsigned char>(ch)) || (ch == '-' && i == 0))) return false;
        }
    }
    // Only characters the font draws.
    return GetGlyphWidth(&gFont, typed) > 0 || typed == ' ';
}

// The line and column of a text position in a multi-line text.
void LineOf(const std::string& text, int32_t pos, int32_t* line, int32_t* column) {
    int32_t l = 0, start = 0;
    for (int32_t i = 0; i < pos && i < static_cast<int32_t>(text.size()); ++i)
        if (text[i] == '\n') {
            ++l;
            start = i + 1;
        }
    *line = l;
    *column = pos - start;
}

// Starts with one line, so the result is never empty: empty text gives one empty line, and a
// trailing newline gives an empty last line on which the caret can stand. Callers use size() - 1
// as an index on the strength of this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char ch : text) {
        if (ch == '\n')
            lines.emplace_back();
        else
            lines.back() += ch;
    }
    return lines;
}

int32_t PositionOf(const std::string& text, int32_t line, int32_t column) {
    std::vector<std::string> lines = Lines(text);
    line = std::clamp<int32_t>(line, 0, static_cast<int32_t>(lines.size()) - 1);
    int32_t pos = 0;
    // The added 1 is the newline that Lines took out.
    for (int32_t i = 0; i < line; ++i)
        pos += static_cast<int32_t>(lines[i].size()) + 1;
    return pos + std::clamp<int32_t>(column, 0, static_cast<int32_t>(lines[line].size()));
}

// The text area of an edit (or an editable combo's field) inside its frame.
void TextArea(const Control& c, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
    *l = c.left + 3;
    *t = c.top + 2;
    *r = c.right - 3 - (c.kind == kDlgComboEdit ? kScrollWidth + 1 : 0);
    *b = c.bottom - 2;
}

// The character position nearest to a screen point.
int32_t PositionAt(const Control& c, int32_t x, int32_t y) {
    // Takes screen coordinates. A point outside the field still gives a position, which lets a
    // drag go on after the pointer has left the control.
    int32_t l, t, r, b;
    TextArea(c, &l, &t, &r, &b);
    std::string shown = Shown(c);
    if (c.style & kDlgMultiLine) {
        std::vector<std::string> lines = Lines(shown);
        // In a multi-line field c.scroll counts lines, in a single-line field it counts
        // characters. A point above the area gives the first line in view, one far below gives the
        // last line of the text.
        int32_t line = c.scroll + std::max(0, y - t) / LineHeight();
        line = std::min<int32_t>(line, static_cast<int32_t>(lines.size()) - 1);
        const std::string& s = lines[line];
        int32_t col = 0, px = l;
        while (col < static_cast<int32_t>(s.size())) {
            int32_t w = GetGlyphWidth(&gFont, static_cast<uint8_t>(s[col]));
            // The middle of the glyph decides: for one 6 pixels wide, its first 3 pixels put the
            // caret before it and the rest carry on to the position after it.
            if (x < px + w / 2) break;
            px += w;
            ++col;
        }
        return PositionOf(c.text, line, col);
    }
    // The walk begins at the first visible character, so a point left of the field gives c.scroll
    // itself. To the right it runs on into the hidden characters, and KeepCaretVisible then
    // scrolls them into view.
    int32_t pos = std::min<int32_t>(c.scroll, static_cast<int32_t>(shown.size())), px = l;
    while (pos < static_cast<int32_t>(shown.size())) {
        int32_t w = GetGlyphWidth(&gFont, static_cast<uint8_t>(shown[pos]));
        if (x < px + w / 2) break;
        px += w;
        ++pos;
    }
    return pos;
}

// Keeps the caret inside the visible part of the field.
void KeepCaretVisible(Control& c) {
    // Changes c.scroll by the least that brings the caret into view. It has to follow each change
    // of caret or text; DrawEditText also calls it, so a field that was merely set is right by the
    // time it is drawn.
    int32_t l, t, r, b;
    TextArea(c, &l, &t, &r, &b);
    if (c.style & kDlgMultiLine) {
        int32_t line, col;
        LineOf(c.text, c.caret, &line, &col);
        int32_t visible = std::max(1, (b - t + 1) / LineHeight());
        if (line < c.scroll) c.scroll = line;
        if (line >= c.scroll + visible) c.scroll = line - visible + 1;
        return;
    }
    std::string shown = Shown(c);
    int32_t width = r - l + 1;
    if (c.scroll > c.caret) c.scroll = c.caret;
    // Drops characters from the left until the text before the caret fits. One pixel of the width
    // is held back, because the caret bar is drawn in the column after that text and would
    // otherwise be clipped.
    while (c.scroll < c.caret && TextWidth(shown.substr(c.scroll, c.caret - c.scroll)) > width - 1)
        ++c.scroll;
    if (c.scroll > static_cast<int32_t>(shown.size())) c.scroll = 0;
}

// A press in a text field: the caret goes where it falls and a drag selects from there; a double click selects
// the whole text.
void TextPress(DlgWindow* dlg, Control& c, int32_t x, int32_t y, bool doubleClick) {
    if (doubleClick) {
        SelectAllText(c);
    } else {
        // Both ends start at the press. ControlMouseMove then moves the caret alone, and the
        // distance from the anchor becomes the selection.
        c.caret = c.anchor = PositionAt(c, x, y);
        dlg->capture = IndexOf(dlg, &c);
        dlg->captureKind = Capture::EditText;
    }
    MarkDirty(dlg);
}

// Scrolls before notifying, so the dialog's handler finds the field already settled.
void EditChanged(DlgWindow* dlg, Control& c) {
    KeepCaretVisible(c);
    Notify(dlg, c, kDlgEditChange);
}

// Returns true when the field used the key, or swallowed it with no effect as a read-only field
// does with Backspace; false leaves the key for the caller. Characters do not come this way but
// through EditChar.
bool EditKeyDown(DlgWindow* dlg, Control& c, int vk, bool shift, bool ctrl) {
    int32_t n = static_cast<int32_t>(c.text.size());
    bool multi = (c.style & kDlgMultiLine) != 0;
    // Every caret move goes through here. Without Shift the anchor follows and the selection
    // vanishes; with Shift it stays behind and the selection grows or shrinks. Positions out of
    // range are clamped, so callers can pass caret - 1 at 0.
    auto moveTo = [&](int32_t pos) {
        c.caret = std::clamp(pos, 0, n);
        if (!shift) c.anchor = c.caret;
        KeepCaretVisible(c);
        MarkDirty(dlg);
    };
    switch (vk) {
    case VK_LEFT:
        // Without Shift, a selection collapses to its near end and the caret goes no further. With
        // the anchor at 2 and the caret at 5, Left goes to 2 and Right to 5.
        if (!shift && HasSelection(c))
            moveTo(std::min(c.caret, c.anchor));
        else
            moveTo(c.caret - 1);
        return true;
    case VK_RIGHT:
        if (!shift && HasSelection(c))
            moveTo(std::max(c.caret, c.anchor));
        else
            moveTo(c.caret + 1);
        return true;
    case VK_HOME:
    case VK_END: {
        if (!multi) {
            moveTo(vk == VK_HOME ? 0 : n);
            return true;
        }
        int32_t line, col;
        LineOf(c.text, c.caret, &line, &col);
        // The column for End is simply a very large one, which PositionOf cuts back to the end of
        // the line.
        moveTo(PositionOf(c.text, line, vk == VK_HOME ? 0 : 1 << 20));
        return true;
    }
    case VK_UP:
    case VK_DOWN: {
        // A single-line field has no use for these keys, so they are handed back.
        if (!multi) return false;
        int32_t line, col;
        LineOf(c.text, c.caret, &line, &col);
        // The column is taken from the caret's present line and shortened to fit the new one; it
        // is not remembered over further moves. On the first or last line the line number clamps,
        // and the caret stays put.
        moveTo(PositionOf(c.text, line + (vk == VK_UP ? -1 : 1), col));
        return true;
    }
    case 'A':
        if (!ctrl) return false;
        SelectAllText(c);
        MarkDirty(dlg);
        return true;
    case VK_BACK:
    case VK_DELETE:
        // A read-only field still takes the key, so nothing else acts on it. Moving and selecting
        // remain possible, as those cases never look at the style.
        if (c.style & kDlgReadOnly) return true;
        // A selection takes precedence over the single character beside the caret. With nothing to
        // delete, as for Backspace at position 0, the function returns before the notification.
        if (HasSelection(c))
            DeleteSelection(c);
        else if (vk == VK_BACK && c.caret > 0)
            c.text.erase(static_cast<size_t>(--c.caret), 1);
        else if (vk == VK_DELETE && c.caret < n)
            c.text.erase(static_cast<size_t>(c.caret), 1);
        else
            return true;
        // Backspace moved the caret alone, so without this the anchor would leave a one-character
        // selection behind.
        c.anchor = c.caret;
        EditChanged(dlg, c);
        return true;
    case VK_RETURN: {
        if (!multi) return false;
        if (c.style & kDlgReadOnly) return true;
        // The break is tried on a copy and replaces any selection. It does not pass through
        // Acceptable, so neither the mask nor the number rule applies to it, and the length limit
        // has to be checked here.
        std::string candidate = c.text;
        int32_t a = std::min(c.caret, c.anchor), b = std::max(c.caret, c.anchor);
        candidate.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), "\n");
        if (static_cast<int32_t>(candidate.size()) > c.limit) return true;
        c.text = candidate;
        c.caret = c.anchor = a + 1;
        EditChanged(dlg, c);
        return true;
    }
    default:
        return false;
    }
}

// Builds the result on a copy, so a refused key leaves text, selection and caret as they were. A
// single character replaces the whole selection, and the caret lands just after it.
bool EditChar(DlgWindow* dlg, Control& c, uint8_t ch) {
    if (c.style & kDlgReadOnly) return true;
    std::string candidate = c.text;
    int32_t a = std::min(c.caret, c.anchor), b = std::max(c.caret, c.anchor);
    candidate.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), 1, static_cast<char>(ch));
    if (!Acceptable(c, candidate, ch)) return true; // refused, but the field took the key
    c.text = candidate;
    c.caret = c.anchor = a + 1;
    EditChanged(dlg, c);
    return true;
}

void DrawEditText(Control& c, bool focused) {
    int32_t l, t, r, b;
    TextArea(c, &l, &t, &r, &b);
    // A control smaller than its own margins has no text area left to draw in.
    if (r < l || b < t) return;
    ShapeView view = Clip(l, t, r, b);
    std::string shown = Shown(c);
    int32_t selA = std::min(c.caret, c.anchor), selB = std::max(c.caret, c.anchor);
    uint8_t ink = TextInk(c);
    char one[2] = {0, 0};
    uint8_t table[256];
    // Characters are drawn one at a time, each advanced by its own glyph width. PositionAt adds up
    // the same widths, so a press lands on the character that is seen there.
    auto drawChar = [&](int32_t x, int32_t y, char ch, bool selected) {
        int32_t w = GetGlyphWidth(&gFont, static_cast<uint8_t>(ch));
        if (selected) FillBox(&view, x, y - 1, x + w - 1, y + gFont.height, kSelection);
        std::memset(table, 255, sizeof table);
        table[0] = selected ? kSelectedInk : ink;
        one[0] = ch;
        DrawString(x, y, table, one, &view);
        return w;
    };
    // SetDlgItemText puts the caret at the end with scroll at 0, so the scroll may need correcting
    // now. This is why drawing takes a control it can change.
    KeepCaretVisible(c);
    if (c.style & kDlgMultiLine) {
        std::vector<std::string> lines = Lines(shown);
        // pos is the text position at which line i starts. It advances for lines scrolled out of
        // view as well, or the comparisons with the caret and the selection would be off.
        int32_t pos = 0;
        for (int32_t i = 0; i < static_cast<int32_t>(lines.size()); ++i) {
            int32_t y = (i - c.scroll) * LineHeight() + 1;
            // A line that fits only in part is still drawn, and the view cuts it off.
            if (i >= c.scroll && y <= b - t) {
                int32_t x = 0;
                for (int32_t k = 0; k < static_cast<int32_t>(lines[i].size()); ++k) {
                    int32_t at = pos + k;
                    if (focused && at == c.caret) DrawViewLine(&view, x, y - 1, x, y + gFont.height, kInk);
                    x += drawChar(x, y, lines[i][k], focused && at >= selA && at < selB);
                }
                // A caret at the end of a line has no character to stand before, so the loop above
                // cannot draw it.
                if (focused && pos + static_cast<int32_t>(lines[i].size()) == c.caret)
                    DrawViewLine(&view, x, y - 1, x, y + gFont.height, kInk);
            }
            pos += static_cast<int32_t>(lines[i].size()) + 1;
        }
        return;
    }
    // Coordinates are relative to the view; one line of text is centred in the height of the
    // field.
    int32_t y = (b - t + 1 - gFont.height) / 2, x = 0;
    // Runs one step past the last character so that a caret at the end of the text is drawn before
    // the loop breaks.
    for (int32_t i = c.scroll; i <= static_cast<int32_t>(shown.size()); ++i) {
        if (focused && i == c.caret) DrawViewLine(&view, x, y - 1, x, y + gFont.height, kInk);
        if (i == static_cast<int32_t>(shown.size()) || x > r - l) break;
        x += drawChar(x, y, shown[i], focused && i >= selA && i < selB);
    }
}

// ---- Rows and the scroll bar ----

// The rows area of a list box, or of a combo's dropped list.
void RowsArea(const Control& c, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
    // The insets follow the borders: a dropped list has a single-pixel outline, a list box the
    // two-pixel frame from Sunken. The scroll bar, if there is one, lies inside this area, and
    // callers subtract it from the right.
    if (IsCombo(c)) {
        DroppedListRect(c, l, t, r, b);
        *l += 1;
        *t += 1;
        *r -= 1;
        *b -= 1;
        return;
    }
    *l = c.left + 2;
    *t = c.top + 2;
    *r = c.right - 2;
    *b = c.bottom - 2;
}

// For a combo this speaks of its dropped list, whose height is limited by dropRows.
bool HasScrollBar(const Control& c) {
    return RowCount(c) > VisibleRows(c);
}

// Screen coordinates, inclusive. The track is what lies between the buttons, upBottom + 1 to
// downTop - 1, and the thumb moves within it.
struct ScrollGeometry {
    int32_t left, right, upBottom, downTop, thumbTop, thumbBottom;
};

// Worked out afresh from the row count and c.first at each call. Drawing, pressing and dragging
// all use it, so what is hit is what was drawn.
ScrollGeometry Scrollbar(const Control& c) {
    int32_t l, t, r, b;
    RowsArea(c, &l, &t, &r, &b);
    ScrollGeometry g;
    g.right = r;
    g.left = r - kScrollWidth + 1;
    g.upBottom = t + kScrollWidth - 1;
    g.downTop = b - kScrollWidth + 1;
    int32_t track = std::max(1, g.downTop - g.upBottom - 1);
    int32_t count = std::max(1, RowCount(c)), visible = VisibleRows(c);
    // The thumb is to the track as the visible rows are to all rows, but at least 8 pixels so that
    // it can be grabbed. A track of 100 with 5 of 20 rows visible gives a thumb of 25.
    int32_t thumb = std::clamp(track * visible / count, 8, track);
    // The number of different top rows beyond row 0. It is kept at 1 or more because it is divided
    // by below.
    int32_t range = std::max(1, count - visible);
    // The free part of the track is shared out over the range. With a track of 100, a thumb of 25
    // and a range of 15, c.first = 6 puts the thumb 75 * 6 / 15 = 30 pixels down.
    g.thumbTop = g.upBottom + 1 + (track - thumb) * std::clamp(c.first, 0, range) / range;
    g.thumbBottom = g.thumbTop + thumb - 1;
    return g;
}

void DrawScrollbar(ShapeView* v, const Control& c) {
    int32_t l, t, r, b;
    RowsArea(c, &l, &t, &r, &b);
    ScrollGeometry g = Scrollbar(c);
    // The track goes down first over the full height; buttons and thumb are then painted on top of
    // it.
    FillBox(v, g.left, t, g.right, b, kTrack);
    Raised(v, g.left, t, g.right, g.upBottom);
    Arrow(v, g.left, t, g.right, g.upBottom, false, c.enabled ? kInk : kGreyInk);
    Raised(v, g.left, g.downTop, g.right, b);
    Arrow(v, g.left, g.downTop, g.right, b, true, c.enabled ? kInk : kGreyInk);
    Raised(v, g.left, g.thumbTop, g.right, g.thumbBottom);
}

// In a multi-selection list the rows' own flags decide what is lit. Otherwise it is the one row
// given as highlight: the list box passes c.sel, the dropped list c.hot.
void DrawRows(ShapeView* v, const Control& c, bool focused, int32_t highlight) {
    int32_t l, t, r, b;
    RowsArea(c, &l, &t, &r, &b);
    // Gives up the scroll bar's width first, so neither the selection bar nor the text runs
    // beneath it.
    if (HasScrollBar(c)) r -= kScrollWidth;
    int32_t visible = VisibleRows(c);
    for (int32_t i = 0; i < visible; ++i) {
        int32_t row = c.first + i;
        if (row >= RowCount(c)) break;
        int32_t y = t + i * kRowHeight;
        bool selected = IsMulti(c) ? c.rows[row].selected : row == highlight;
        // A disabled list shows no selection bar, and the ink below follows the same condition.
        if (selected && c.enabled) FillBox(v, l, y, r, y + kRowHeight - 1, kSelection);
        ShapeView cell = Clip(l + 2, y, r - 1, y + kRowHeight - 1);
        DrawDialogText(&cell, 0, (kRowHeight - gFont.height) / 2, c.rows[row].text,
                       selected && c.enabled ? kSelectedInk : TextInk(c), false);
        // In a multi-selection list c.sel is the row the keys act on, which need not be a selected
        // one. The dotted frame is how it shows.
        if (focused && row == c.sel) Dotted(v, l, y, r, y + kRowHeight - 1);
    }
    if (HasScrollBar(c)) DrawScrollbar(v, c);
}

// The row under a screen point of the rows area, or -1.
int32_t RowAt(const Control& c, int32_t x, int32_t y) {
    int32_t l, t, r, b;
    RowsArea(c, &l, &t, &r, &b);
    if (HasScrollBar(c)) r -= kScrollWidth;
    if (x < l || x > r || y < t || y > b) return -1;
    int32_t row = c.first + (y - t) / kRowHeight;
    // The height may leave a strip below the last whole row. A point there is inside the area but
    // on no row, and neither is one below the last row of a short list.
    if ((y - t) / kRowHeight >= VisibleRows(c) || row >= RowCount(c)) return -1;
    return row;
}

// Keeps c.first between 0 and the top row that just shows the end of the list. When all rows fit,
// that leaves 0. It is needed after any change to c.first or to the number of rows.
void ClampTop(Control& c) {
    c.first = std::clamp(c.first, 0, std::max(0, RowCount(c) - VisibleRows(c)));
}

// A press on the scroll bar: true when the point lay on it.
bool ScrollbarPress(DlgWindow* dlg, Control& c, int32_t x, int32_t y) {
    if (!HasScrollBar(c)) return false;
    int32_t l, t, r, b;
    RowsArea(c, &l, &t, &r, &b);
    ScrollGeometry g = Scrollbar(c);
    if (x < g.left || x > g.right || y < t || y > b) return false;
    int32_t visible = VisibleRows(c);
    // Tested from top to bottom: the buttons step one row, the track above or below the thumb
    // moves by a page, and what remains is the thumb. Steps may overshoot here, as ClampTop
    // follows.
    if (y <= g.upBottom)
        --c.first;
    else if (y >= g.downTop)
        ++c.first;
    else if (y < g.thumbTop)
        c.first -= visible;
    else if (y > g.thumbBottom)
        c.first += visible;
    else {
        dlg->capture = IndexOf(dlg, &c);
        dlg->captureKind = Capture::Thumb;
        // Where in the thumb it was taken hold of. DragThumb subtracts this, so the thumb does not
        // jump to put its top under the pointer.
        dlg->grabOffset = y - g.thumbTop;
    }
    ClampTop(c);
    MarkDirty(dlg);
    return true;
}

// Undoes the arithmetic of Scrollbar: from the pointer to the thumb's top, and from there to the
// first row.
void DragThumb(DlgWindow* dlg, Control& c, int32_t y) {
    ScrollGeometry g = Scrollbar(c);
    int32_t track = g.downTop - g.upBottom - 1, thumb = g.thumbBottom - g.thumbTop + 1;
    int32_t range = std::max(0, RowCount(c) - VisibleRows(c));
    int32_t span = std::max(1, track - thumb);
    int32_t at = std::clamp(y - dlg->grabOffset - (g.upBottom + 1), 0, span);
    // Adding half the span rounds to the nearest row. With a range of 15 and a span of 75, an
    // offset of 33 stands for row 6.6, and (495 + 37) / 75 gives 7.
    c.first = (at * range + span / 2) / span;
    ClampTop(c);
    MarkDirty(dlg);
}

// ---- Lists ----

int32_t FindPrefixIn(const Control& c, int32_t after, const std::string& prefix) {
    // Compares without regard to case. An empty list or an empty prefix finds nothing.
    int32_t n = RowCount(c);
    if (n == 0 || prefix.empty()) return -1;
    for (int32_t k = 1; k <= n; ++k) {
        // Starts with the row behind after, wraps round, and tries after itself last. With 5 rows
        // and after = 3 the order is 4, 0, 1, 2, 3. Any negative after counts as -1, so the search
        // begins at row 0.
        int32_t i = ((after < 0 ? -1 : after) + k) % n;
        if (strncasecmp(c.rows[i].text.c_str(), prefix.c_str(), prefix.size()) == 0) return i;
    }
    return -1;
}

// Typing in a list moves to the next row starting with what was typed; a pause starts the search again.
void PrefixSearch(DlgWindow* dlg, Control& c, uint8_t ch) {
    uint32_t now = PlatTimeMs();
    // The difference is unsigned, so it stays right when the millisecond counter wraps round to 0.
    if (now - c.prefixTime > kPrefixPauseMs) c.prefix.clear();
    c.prefixTime = now;
    c.prefix += static_cast<char>(ch);
    // A longer prefix may still match the current row; a first letter moves on to the next one.
    int32_t from = c.prefix.size() > 1 ? c.sel - 1 : c.sel;
    // Passing c.sel - 1 makes the current row the first one tried. With no selection it is
    // negative, and the search starts at the top.
    int32_t found = FindPrefixIn(c, from, c.prefix);
    if (found < 0 && c.prefix.size() > 1) {
        // If the longer prefix fits no row, the last character starts a new one. Typing "b" twice,
        // with no row starting "bb", therefore steps from one "b" row to the next.
        c.prefix = std::string(1, static_cast<char>(ch));
        found = FindPrefixIn(c, c.sel, c.prefix);
    }
    if (found < 0) return;
    // In a multi-selection list typing moves the current row but leaves the selected flags alone,
    // so no selection change is reported.
    if (IsMulti(c)) {
        c.sel = found;
        ScrollRowIntoView(c, found);
        MarkDirty(dlg);
    } else {
        if (c.dropped) c.hot = found;
        SetListSelection(dlg, c, found, true);
    }
}

// Up, Down, Page Up, Page Down, Home and End: the row they lead to from the current one, or -2 for another key.
int32_t RowForKey(const Control& c, int vk) {
    // A page is one row less than is visible, so one row of the old view stays as a point of
    // reference.
    int32_t n = RowCount(c), page = std::max(1, VisibleRows(c) - 1);
    // An empty list leads nowhere, whatever the key, and callers treat it like a key that is not
    // theirs.
    if (n == 0) return -2;
    switch (vk) {
    case VK_UP:
        return std::max(0, c.sel - 1);
    case VK_DOWN:
        return std::min(n - 1, c.sel + 1);
    case VK_PRIOR:
        return std::max(0, c.sel - page);
    case VK_NEXT:
        // With no selection c.sel is -1, and counting from it would land one row short.
        return std::min(n - 1, std::max(0, c.sel) + page);
    case VK_HOME:
        return 0;
    case VK_END:
        return n - 1;
    default:
        return -2;
    }
}

// False means the list had no use for the key.
bool ListKeyDown(DlgWindow* dlg, Control& c, int vk) {
    if (vk == VK_SPACE && IsMulti(c)) {
        // A multi-selection list may have no current row yet. Space is taken all the same.
        if (c.sel >= 0 && c.sel < RowCount(c)) {
            c.rows[c.sel].selected = !c.rows[c.sel].selected;
            Notify(dlg, c, kDlgSelChange);
        }
        return true;
    }
    int32_t row = RowForKey(c, vk);
    if (row == -2) return false;
    // Moving does not touch the selected flags here; Space does that. So there is no selection
    // change to report.
    if (IsMulti(c)) {
        c.sel = row;
        ScrollRowIntoView(c, row);
        MarkDirty(dlg);
        return true;
    }
    SetListSelection(dlg, c, row, true);
    return true;
}

void ListMouseDown(DlgWindow* dlg, Control& c, int32_t x, int32_t y, bool doubleClick) {
    // The scroll bar is asked first, as a press on it must not pick a row.
    if (ScrollbarPress(dlg, c, x, y)) return;
    int32_t row = RowAt(c, x, y);
    if (row < 0) return;
    if (IsMulti(c)) {
        // The second press of a double click does not toggle the row again, which would undo the
        // first press.
        if (!doubleClick) c.rows[row].selected = !c.rows[row].selected;
        c.sel = row;
        if (!doubleClick) Notify(dlg, c, kDlgSelChange);
    } else {
        SetListSelection(dlg, c, row, true);
        // Held so that ControlMouseMove goes on selecting rows while the button is down. A
        // multi-selection list takes no capture and does not drag.
        dlg->capture = IndexOf(dlg, &c);
        dlg->captureKind = Capture::ListRows;
    }
    MarkDirty(dlg);
    // Sent last, when the row under the pointer is already the current one.
    if (doubleClick) Notify(dlg, c, kDlgDblClick);
}

// ---- Combos ----

void ArrowButtonRect(const Control& c, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
    *r = c.right - 2;
    *l = *r - kScrollWidth + 1;
    *t = c.top + 2;
    *b = c.bottom - 2;
}

bool ComboKeyDown(DlgWindow* dlg, Control& c, int vk, bool shift, bool ctrl) {
    // F4 works as a switch, and closing the list with it accepts the highlighted row, as Return
    // does.
    if (vk == VK_F4) {
        if (c.dropped)
            CloseDropDown(dlg, c, true);
        else
            OpenDropDown(dlg, c);
        return true;
    }
    // While the list is down, Return and Escape close it and go no further. With the list up,
    // Escape falls through and is reported as unused.
    if (c.dropped) {
        if (vk == VK_RETURN) {
            CloseDropDown(dlg, c, true);
            return true;
        }
        if (vk == VK_ESCAPE) {
            CloseDropDown(dlg, c, false);
            return true;
        }
    }
    // In a closed editable combo Return confirms the text in the field, whether or not it matches
    // a row.
    if (vk == VK_RETURN && c.kind == kDlgComboEdit) {
        Notify(dlg, c, kDlgSelEndOk);
        return true;
    }
    // An editable combo's field keeps Left, Right, Home, End and the deleting keys; Up and Down move in the list.
    if (c.kind == kDlgComboEdit && vk != VK_UP && vk != VK_DOWN && vk != VK_PRIOR && vk != VK_NEXT)
        return EditKeyDown(dlg, c, vk, shift, ctrl);
    int32_t row = RowForKey(c, vk);
    if (row == -2) return false;
    // The keys change the selection at once, even with the list down. Keeping c.hot in step moves
    // the highlight along and leaves CloseDropDown nothing new to select.
    if (c.dropped) c.hot = row;
    SetListSelection(dlg, c, row, true);
    return true;
}

bool ComboChar(DlgWindow* dlg, Control& c, uint8_t ch) {
    if (c.kind == kDlgComboEdit) return EditChar(dlg, c, ch);
    PrefixSearch(dlg, c, ch);
    return true;
}

void DrawCombo(ShapeView* v, Control& c, bool focused) {
    Sunken(v, c.left, c.top, c.right, c.bottom, c.enabled ? kField : kFace);
    int32_t al, at, ar, ab;
    ArrowButtonRect(c, &al, &at, &ar, &ab);
    if (c.kind == kDlgComboEdit) {
        DrawEditText(c, focused);
    } else {
        int32_t l = c.left + 2, t = c.top + 2, r = al - 1, b = c.bottom - 2;
        // While the list is down the highlight belongs to its rows, so the face goes back to
        // normal colours.
        bool lit = focused && !c.dropped;
        if (lit) FillBox(v, l, t, r, b, kSelection);
        ShapeView cell = Clip(l + 2, t, r - 1, b);
        DrawDialogText(&cell, 0, (b - t + 1 - gFont.height) / 2, c.text, lit ? kSelectedInk : TextInk(c), false);
        if (lit) Dotted(v, l, t, r, b);
    }
    Raised(v, al, at, ar, ab);
    Arrow(v, al, at, ar, ab, true, c.enabled ? kInk : kGreyInk);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Shared with the manager
// ---------------------------------------------------------------------------------------------------------------

std::string StripMnemonic(const char* text, char* mnemonic) {
    // "&&" stands for one '&', and a single '&' is dropped while the letter after it stays. "Save
    // && E&xit" gives "Save & Exit" with the mnemonic 'x'. A lone '&' at the very end is kept as
    // text. Null text gives an empty string.
    std::string out;
    if (mnemonic) *mnemonic = 0;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '&' && p[1]) {
            ++p;
            // The first marked letter wins, and its case is kept as written. The mnemonic stays 0
            // when there is none.
            if (*p != '&' && mnemonic && !*mnemonic) *mnemonic = *p;
        }
        out += *p;
    }
    return out;
}

// Returns the width of the text as drawn, without the '&' marks. List rows and combo faces pass
// mnemonics as false, so that an '&' in their data appears as itself.
int32_t DrawDialogText(ShapeView* view, int32_t x, int32_t y, const std::string& text, uint8_t colour, bool mnemonics) {
    uint8_t table[256];
    std::memset(table, 255, sizeof table);
    table[0] = colour;
    if (!mnemonics) {
        if (!text.empty()) DrawString(x, y, table, text.c_str(), view);
        return TextWidth(text);
    }
    // The underlined letter: the one after the first single '&'.
    std::string plain;
    int32_t underline = -1;
    // Reads the marks by the same rules as StripMnemonic. The two must stay alike, because
    // captions are measured with that one and drawn with this one.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && underline < 0) underline = static_cast<int32_t>(plain.size());
        }
        plain += text[i];
    }
    if (!plain.empty()) DrawString(x, y, table, plain.c_str(), view);
    if (underline >= 0) {
        int32_t ux = x + TextWidth(plain.substr(0, static_cast<size_t>(underline)));
        int32_t uw = GetGlyphWidth(&gFont, static_cast<uint8_t>(plain[underline]));
        // One pixel shorter than the glyph's advance, so the underline does not touch the next
        // letter. A glyph of width 1 would leave nothing to draw.
        if (uw > 1) DrawViewLine(view, ux, y + gFont.height, ux + uw - 2, y + gFont.height, colour);
    }
    return TextWidth(plain);
}

int32_t VisibleRows(const Control& c) {
    // A dropped list shrinks to its rows when there are fewer than dropRows, but never below one,
    // so an empty one still has a height.
    if (IsCombo(c)) return std::max(1, std::min<int32_t>(c.dropRows, RowCount(c)));
    // The 4 is the frame, two pixels above and two below. Division rounds down, so a row that fits
    // in part does not count.
    return std::max(1, (c.bottom - c.top + 1 - 4) / kRowHeight);
}

// Scrolls as little as it can: a row above the view becomes the top one, a row below it the bottom
// one. A negative row just has c.first clamped.
void ScrollRowIntoView(Control& c, int32_t row) {
    int32_t visible = VisibleRows(c);
    if (row >= 0) {
        if (row < c.first) c.first = row;
        if (row >= c.first + visible) c.first = row - visible + 1;
    }
    ClampTop(c);
}

// Makes a combo's text follow its selected row, and empties it when there is none. Other kinds are
// left alone.
void SyncComboText(Control& c) {
    if (!IsCombo(c)) return;
    c.text = c.sel >= 0 && c.sel < RowCount(c) ? c.rows[c.sel].text : std::string();
    c.caret = static_cast<int32_t>(c.text.size());
    // An editable combo gets its whole text selected, so that typing replaces it. A plain combo
    // list gets no selection.
    c.anchor = c.kind == kDlgComboEdit ? 0 : c.caret;
    c.scroll = 0;
}

void SetListSelection(DlgWindow* dlg, Control& c, int32_t row, bool notify) {
    // -1 means no selection, and an empty list can give nothing else.
    row = std::clamp(row, -1, RowCount(c) - 1);
    // Picking the row that is already selected neither redraws nor notifies. Dragging within one
    // row is silent for that reason.
    if (row == c.sel) return;
    c.sel = row;
    ScrollRowIntoView(c, row);
    SyncComboText(c);
    MarkDirty(dlg);
    // Comes after scroll and text are up to date, so the handler reads the new state.
    if (notify) Notify(dlg, c, kDlgSelChange);
}

// Gives the screen point at the middle of a row, and scrolls the list to make that point real. The
// rows of a closed combo have none.
bool RowPoint(Control& c, int32_t row, int32_t* x, int32_t* y) {
    if (!IsList(c) || row < 0 || row >= RowCount(c) || (IsCombo(c) && !c.dropped)) return false;
    ScrollRowIntoView(c, row);
    int32_t l, t, r, b;
    RowsArea(c, &l, &t, &r, &b);
    if (HasScrollBar(c)) r -= kScrollWidth;
    *x = (l + r) / 2;
    *y = t + (row - c.first) * kRowHeight + kRowHeight / 2;
    return true;
}

bool DroppedListRect(const Control& c, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
    if (!IsCombo(c)) return false;
    // The 2 is the outline, one pixel above and one below, which RowsArea takes off again.
    int32_t height = VisibleRows(c) * kRowHeight + 2;
    *l = c.left;
    *r = c.right;
    *t = c.bottom + 1;
    *b = *t + height - 1;
    // A list that would run off the bottom of the screen is placed above the control instead, its
    // last line touching the control's top.
    if (*b > kScreenHeight - 1) {
        *b = c.top - 1;
        *t = *b - height + 1;
    }
    return true;
}

void OpenDropDown(DlgWindow* dlg, Control& c) {
    if (!IsCombo(c) || c.dropped) return;
    // Sent before anything is read from the rows, so a handler may still fill or change the list.
    // Highlight and scroll position are taken from what it leaves behind.
    Notify(dlg, c, kDlgDropDown);
    c.dropped = true;
    c.hot = c.sel;
    ScrollRowIntoView(c, c.sel);
    MarkDirty(dlg);
}

void CloseDropDown(DlgWindow* dlg, Control& c, bool accept) {
    if (!c.dropped) return;
    // Cleared before any notification, so handlers see a closed list, and a nested call to close
    // it returns at once.
    c.dropped = false;
    MarkDirty(dlg);
    // Reports the new selection first, then how the list ended, then that it closed. The pointer
    // changes c.hot alone while the list is down, so this is where its choice becomes c.sel.
    if (accept && c.hot >= 0 && c.hot != c.sel) SetListSelection(dlg, c, c.hot, true);
    c.hot = -1;
    Notify(dlg, c, accept ? kDlgSelEndOk : kDlgSelEndCancel);
    Notify(dlg, c, kDlgCloseUp);
}

void DrawDroppedList(DlgWindow*, Control& c) {
    int32_t l, t, r, b;
    if (!DroppedListRect(c, &l, &t, &r, &b)) return;
    // The list lies outside the control's own rectangle, so it is drawn on the whole screen rather
    // than in a clipped view.
    ShapeView v = Screen();
    FillBox(&v, l, t, r, b, kField);
    Bevel(&v, l, t, r, b, kInk, kInk);
    DrawRows(&v, c, false, c.hot);
}

// Does not ask for a redraw; both callers here do that themselves. Scroll returns to 0, and
// KeepCaretVisible moves it on if the end of the text is out of view.
void SelectAllText(Control& c) {
    c.anchor = 0;
    c.caret = static_cast<int32_t>(c.text.size());
    c.scroll = 0;
}

// The one place where a click takes effect, whether it came from the pointer or from a key. State
// is changed before the dialog is told. Kinds that cannot be clicked return without a
// notification.
void ClickControl(DlgWindow* dlg, Control& c) {
    switch (c.kind) {
    case kDlgCheckBox:
        // Three-state boxes go 0, 1, 2 and back to 0. A two-state box goes to 0 from any other
        // value, even if it was set to 2 from outside.
        c.check = (c.style & kDlgThreeState) ? (c.check + 1) % 3 : (c.check ? 0 : 1);
        break;
    case kDlgRadio:
        CheckRadioIndex(dlg, IndexOf(dlg, &c));
        break;
    case kDlgButton:
    case kDlgOwnerDraw:
        break;
    default:
        return;
    }
    MarkDirty(dlg);
    Notify(dlg, c, kDlgClicked);
}

// True means the control used the key. False leaves it to the caller, as with Return on a button.
bool ControlKeyDown(DlgWindow* dlg, Control& c, int vk, bool shift, bool ctrl) {
    switch (c.kind) {
    case kDlgButton:
    case kDlgCheckBox:
        if (vk != VK_SPACE) return false;
        ClickControl(dlg, c);
        return true;
    case kDlgRadio: {
        if (vk == VK_SPACE) {
            ClickControl(dlg, c);
            return true;
        }
        if (vk != VK_UP && vk != VK_DOWN && vk != VK_LEFT && vk != VK_RIGHT) return false;
        int32_t index = IndexOf(dlg, &c), f, l;
        RadioGroup(dlg, index, &f, &l);
        int32_t step = (vk == VK_UP || vk == VK_LEFT) ? -1 : 1, n = l - f + 1;
        // Tries the other radios of the group in the arrow's direction, passing over those that
        // cannot take the focus. Since k stays below n, it never comes back to the radio it
        // started from.
        for (int32_t k = 1; k < n; ++k) {
            // The remainder of a negative number is negative in C++, hence the extra + n. In a
            // group 3 to 5, going back from 3 gives (-1 % 3 + 3) % 3 = 2, which is radio 5.
            int32_t i = f + ((index - f + step * k) % n + n) % n;
            if (IsFocusable(dlg->controls[i])) {
                SetFocusIndex(dlg, i, false);
                // Moving the focus may have ended the dialog, and then the click must not follow.
                if (!dlg->ended) ClickControl(dlg, dlg->controls[i]);
                return true;
            }
        }
        // With no other radio to go to, the arrow key still counts as used.
        return true;
    }
    case kDlgEdit:
        return EditKeyDown(dlg, c, vk, shift, ctrl);
    case kDlgListBox:
        return ListKeyDown(dlg, c, vk);
    case kDlgComboList:
    case kDlgComboEdit:
        return ComboKeyDown(dlg, c, vk, shift, ctrl);
    default:
        return false;
    }
}

bool ControlChar(DlgWindow* dlg, Control& c, uint8_t ch) {
    switch (c.kind) {
    case kDlgEdit:
        return EditChar(dlg, c, ch);
    case kDlgListBox:
        // In a multi-selection list Space toggles the row as a key, so the character is swallowed
        // here. In other lists it counts once a prefix has begun, so a row such as "New game" can
        // be typed, but it cannot start one.
        if (ch == ' ' && (IsMulti(c) || c.prefix.empty())) return true;
        PrefixSearch(dlg, c, ch);
        return true;
    case kDlgComboList:
    case kDlgComboEdit:
        return ComboChar(dlg, c, ch);
    default:
        return false;
    }
}

void ControlMouseDown(DlgWindow* dlg, Control& c, int32_t x, int32_t y, bool doubleClick) {
    int32_t index = IndexOf(dlg, &c);
    switch (c.kind) {
    case kDlgButton:
    case kDlgCheckBox:
    case kDlgRadio:
    case kDlgOwnerDraw:
        // The press just shows the control pushed in. The click waits for ControlMouseUp, so
        // sliding off before letting go cancels it.
        c.pressed = true;
        dlg->capture = index;
        dlg->captureKind = Capture::Button;
        MarkDirty(dlg);
        return;
    case kDlgEdit:
        TextPress(dlg, c, x, y, doubleClick);
        return;
    case kDlgListBox:
        ListMouseDown(dlg, c, x, y, doubleClick);
        return;
    // A plain combo list opens from anywhere on its face. An editable one opens from its arrow, as
    // its field is for placing the caret.
    case kDlgComboList:
        OpenDropDown(dlg, c);
        return;
    case kDlgComboEdit: {
        int32_t al, at, ar, ab;
        ArrowButtonRect(c, &al, &at, &ar, &ab);
        if (x >= al) OpenDropDown(dlg, c);
        else TextPress(dlg, c, x, y, doubleClick);
        return;
    }
    default:
        return;
    }
}

// What a move means was decided by the press, which left its kind in captureKind. The point may
// lie far outside the control.
void ControlMouseMove(DlgWindow* dlg, Control& c, int32_t x, int32_t y) {
    switch (dlg->captureKind) {
    case Capture::Button: {
        // The control pops out when the pointer leaves and goes in again when it returns. A redraw
        // is asked for on a change alone.
        bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        if (inside != c.pressed) {
            c.pressed = inside;
            MarkDirty(dlg);
        }
        return;
    }
    case Capture::EditText:
        // The anchor stays where the press put it, so this stretches the selection.
        c.caret = PositionAt(c, x, y);
        KeepCaretVisible(c);
        MarkDirty(dlg);
        return;
    case Capture::ListRows: {
        int32_t l, t, r, b;
        RowsArea(c, &l, &t, &r, &b);
        int32_t row;
        // Beyond the edges the row next to the view is chosen, and SetListSelection scrolls it in.
        // With c.first = 4, a move above the list selects row 3, so each such move scrolls by one.
        if (y < t)
            row = std::max(0, c.first - 1);
        else if (y > b)
            row = std::min(RowCount(c) - 1, c.first + VisibleRows(c));
        else
            row = c.first + (y - t) / kRowHeight;
        // Below the last row of a short list this settles on the last row. An empty list gives -1
        // and selects nothing.
        row = std::min(row, RowCount(c) - 1);
        if (row >= 0) SetListSelection(dlg, c, row, true);
        return;
    }
    case Capture::Thumb:
        DragThumb(dlg, c, y);
        return;
    default:
        return;
    }
}

void ControlMouseUp(DlgWindow* dlg, Control& c, int32_t x, int32_t y) {
    if (dlg->captureKind == Capture::Button) {
        bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        // Released before the click is delivered, so handlers find the button up. A release
        // outside the control ends the press without a click.
        c.pressed = false;
        MarkDirty(dlg);
        if (inside && c.enabled) ClickControl(dlg, c);
    } else if (dlg->captureKind == Capture::DropRows) {
        // Letting go over a row chooses it. Anywhere else the list stays down, so a press and drag
        // can end off the rows without losing it.
        int32_t row = RowAt(c, x, y);
        if (row >= 0) {
            c.hot = row;
            CloseDropDown(dlg, c, true);
        }
    }
}

void DroppedMouseDown(DlgWindow* dlg, Control& c, int32_t x, int32_t y) {
    // Starts as a rectangle that contains no point. If DroppedListRect sets nothing, the press
    // counts as outside.
    int32_t l = 0, t = 0, r = -1, b = -1;
    DroppedListRect(c, &l, &t, &r, &b);
    if (x >= l && x <= r && y >= t && y <= b) {
        if (ScrollbarPress(dlg, c, x, y)) return;
        int32_t row = RowAt(c, x, y);
        // A press merely moves the highlight; the release in ControlMouseUp makes the choice.
        if (row >= 0) c.hot = row;
        dlg->capture = IndexOf(dlg, &c);
        dlg->captureKind = Capture::DropRows;
        MarkDirty(dlg);
        return;
    }
    // Anywhere else the list closes without a choice, and the press does nothing more.
    CloseDropDown(dlg, c, false);
}

void DroppedMouseMove(DlgWindow* dlg, Control& c, int32_t x, int32_t y) {
    // While the thumb is dragged, the rows sliding under the pointer must not take the highlight.
    if (dlg->captureKind == Capture::Thumb) return;
    int32_t row = RowAt(c, x, y);
    // Off the rows the last highlight stays, and c.sel does not change until the list closes.
    if (row >= 0 && row != c.hot) {
        c.hot = row;
        MarkDirty(dlg);
    }
}

// Controls are painted in screen coordinates through v, while texts go through a view clipped to
// their own box so that they cannot spill over a neighbour.
void DrawControl(DlgWindow* dlg, Control& c, bool focused) {
    ShapeView v = Screen();
    int32_t w = c.right - c.left + 1, h = c.bottom - c.top + 1;
    switch (c.kind) {
    case kDlgStatic: {
        ShapeView cell = Clip(c.left, c.top, c.right, c.bottom);
        if (c.style & kDlgMultiLine) {
            // A text of several lines: word-wrapped inside the control, its own line breaks kept.
            std::string text;
            // Carriage returns are dropped, which turns "\r\n" into the single '\n' that breaks a
            // line.
            for (char ch : c.text)
                if (ch != '\r') text += ch;
            uint8_t table[256];
            std::memset(table, 255, sizeof table);
            table[0] = TextInk(c);
            DrawWrappedText(0, table, text.c_str(), &cell, false);
            return;
        }
        // Measured without the '&' marks, as they are not drawn; counting them would push centred
        // and right-aligned text to the left.
        int32_t tw = TextWidth(StripMnemonic(c.text.c_str(), nullptr));
        int32_t x = (c.style & kDlgRight) ? w - tw : (c.style & kDlgCentre) ? (w - tw) / 2 : 0;
        // Text is centred vertically in a control less than two lines high. In a taller one it
        // starts at the top.
        int32_t y = h < 2 * LineHeight() ? (h - gFont.height) / 2 : 0;
        DrawDialogText(&cell, x, y, c.text, TextInk(c), true);
        return;
    }
    case kDlgGroupBox: {
        // The frame starts half a text line down, so its top edge runs through the middle of the
        // caption.
        int32_t t = c.top + gFont.height / 2;
        // Two frames, one pixel apart with light and shadow exchanged, read as a groove.
        Bevel(&v, c.left, t, c.right, c.bottom, kShadow, kLight);
        Bevel(&v, c.left + 1, t + 1, c.right - 1, c.bottom - 1, kLight, kShadow);
        if (!c.text.empty()) {
            std::string caption = StripMnemonic(c.text.c_str(), nullptr);
            // Wipes the frame from 2 pixels before the caption, which starts at left + 7, to just
            // past its end, so the line does not cross the letters.
            FillBox(&v, c.left + 5, c.top, c.left + 8 + TextWidth(caption), c.top + gFont.height, kFace);
            ShapeView cell = Clip(c.left + 7, c.top, c.right - 4, c.top + gFont.height);
            DrawDialogText(&cell, 0, 0, c.text, TextInk(c), true);
        }
        return;
    }
    case kDlgButton: {
        if (c.style & kDlgOwnerButton) {
            ShapeView cell = Clip(c.left, c.top, c.right, c.bottom);
            // The item and its view live on the stack, so the dialog's procedure may use them
            // during the call but must not keep them.
            DlgDrawItem item{c.id, &cell, c.pressed, focused, c.enabled};
            if (dlg->proc) dlg->proc(dlg, WM_DRAWITEM, static_cast<WPARAM>(c.id), reinterpret_cast<LPARAM>(&item));
            return;
        }
        int32_t l = c.left, t = c.top, r = c.right, b = c.bottom;
        if (c.style & kDlgDefault) {
            DrawViewLine(&v, l, t, r, t, kInk);
            DrawViewLine(&v, l, b, r, b, kInk);
            DrawViewLine(&v, l, t, l, b, kInk);
            DrawViewLine(&v, r, t, r, b, kInk);
            // The default button's outline takes the outermost pixel. The face shrinks to make
            // room, and the button keeps its size on screen.
            ++l, ++t, --r, --b;
        }
        if (c.pressed) {
            FillBox(&v, l, t, r, b, kFace);
            Bevel(&v, l, t, r, b, kDark, kLight);
        } else {
            Raised(&v, l, t, r, b);
        }
        // The caption moves one pixel down and right with a pressed face.
        int32_t d = c.pressed ? 1 : 0;
        std::string caption = StripMnemonic(c.text.c_str(), nullptr);
        ShapeView cell = Clip(l + 2, t + 2, r - 2, b - 2);
        // The view is inset by 2 on each side, which leaves a width of r - l - 3. The caption is
        // centred in that.
        DrawDialogText(&cell, (r - l - 3 - TextWidth(caption)) / 2 + d, (b - t - 3 - gFont.height) / 2 + d, c.text,
                       TextInk(c), true);
        if (focused) Dotted(&v, l + 3, t + 3, r - 3, b - 3);
        return;
    }
    case kDlgCheckBox:
    case kDlgRadio: {
        // Box and circle are both 10 pixels square, at the left edge and centred in the control's
        // height.
        int32_t bt = c.top + (h - 10) / 2, bl = c.left;
        if (c.kind == kDlgCheckBox) {
            Sunken(&v, bl, bt, bl + 9, bt + 9, c.enabled && !c.pressed ? kField : kFace);
            // State 1 is a tick, drawn as two strokes and repeated one pixel lower for weight.
            // State 2 fills the box with the shadow colour.
            if (c.check == 1) {
                DrawViewLine(&v, bl + 2, bt + 4, bl + 4, bt + 6, kInk);
                DrawViewLine(&v, bl + 2, bt + 5, bl + 4, bt + 7, kInk);
                DrawViewLine(&v, bl + 4, bt + 6, bl + 7, bt + 2, kInk);
                DrawViewLine(&v, bl + 4, bt + 7, bl + 7, bt + 3, kInk);
            } else if (c.check == 2) {
                FillBox(&v, bl + 2, bt + 2, bl + 7, bt + 7, kShadow);
            }
        } else {
            // A round well: rows of the circle as spans.
            static const int8_t kSpan[10] = {3, 1, 0, 0, 0, 0, 0, 0, 1, 3};
            for (int32_t i = 0; i < 10; ++i) {
                int32_t s = kSpan[i];
                DrawViewLine(&v, bl + s, bt + i, bl + 9 - s, bt + i, c.enabled && !c.pressed ? kField : kFace);
                SetViewPixel(&v, bl + s, bt + i, i < 5 ? kShadow : kLight);
                SetViewPixel(&v, bl + 9 - s, bt + i, i < 5 ? kShadow : kLight);
            }
            DrawViewLine(&v, bl + 3, bt, bl + 6, bt, kShadow);
            DrawViewLine(&v, bl + 3, bt + 9, bl + 6, bt + 9, kLight);
            if (c.check) FillBox(&v, bl + 3, bt + 3, bl + 6, bt + 6, kInk);
        }
        ShapeView cell = Clip(c.left + 14, c.top, c.right, c.bottom);
        int32_t tw = DrawDialogText(&cell, 0, (h - gFont.height) / 2, c.text, TextInk(c), true);
        // The frame fits the text that was just drawn, but stops at the control's right edge.
        if (focused) Dotted(&v, c.left + 12, c.top, std::min(c.right, c.left + 15 + tw), c.bottom);
        return;
    }
    case kDlgEdit:
        Sunken(&v, c.left, c.top, c.right, c.bottom, c.enabled && !(c.style & kDlgReadOnly) ? kField : kFace);
        DrawEditText(c, focused);
        return;
    case kDlgListBox: {
        Sunken(&v, c.left, c.top, c.right, c.bottom, c.enabled ? kField : kFace);
        DrawRows(&v, c, focused, c.sel);
        return;
    }
    case kDlgComboList:
    case kDlgComboEdit:
        DrawCombo(&v, c, focused);
        return;
    case kDlgOwnerDraw: {
        ShapeView cell = Clip(c.left, c.top, c.right, c.bottom);
        DlgDrawItem item{c.id, &cell, c.pressed, focused, c.enabled};
        if (dlg->proc) dlg->proc(dlg, WM_DRAWITEM, static_cast<WPARAM>(c.id), reinterpret_cast<LPARAM>(&item));
        return;
    }
    }
}

} // namespace dlg

// ---------------------------------------------------------------------------------------------------------------
// Setting and reading controls
// ---------------------------------------------------------------------------------------------------------------

using dlg::Control;
using dlg::Find;

bool HasDlgItem(const DlgWindow* dlg, int32_t id) {
    return Find(dlg, id) != nullptr;
}

// Null counts as empty text. No notification is sent, so a handler that sets text in answer to a
// change does not call itself again this way.
void SetDlgItemText(DlgWindow* dlg, int32_t id, const char* text) {
    Control* c = Find(dlg, id);
    if (!c) return;
    c->text = text ? text : "";
    // Controls that take typing are cut to their limit here. Mask and number style are not looked
    // at, as those apply to typed characters.
    if (dlg::TakesText(*c) && static_cast<int32_t>(c->text.size()) > c->limit) c->text.resize(c->limit);
    c->caret = c->anchor = static_cast<int32_t>(c->text.size());
    c->scroll = 0;
    dlg::MarkDirty(dlg);
}

std::string GetDlgItemText(const DlgWindow* dlg, int32_t id) {
    const Control* c = Find(dlg, id);
    return c ? c->text : std::string();
}

void SetDlgItemInt(DlgWindow* dlg, int32_t id, int32_t value) {
    SetDlgItemText(dlg, id, std::to_string(value).c_str());
}

// Spaces before and after the number are allowed. " -12 " gives -12, while "12x", an empty text
// and a '-' that ends the text fail. Failure returns 0, so ok is what tells it from a real 0.
int32_t GetDlgItemInt(const DlgWindow* dlg, int32_t id, bool* ok) {
    std::string s = GetDlgItemText(dlg, id);
    size_t start = s.find_first_not_of(' ');
    bool good = start != std::string::npos;
    int64_t v = 0;
    if (good) {
        size_t i = start;
        bool negative = s[i] == '-';
        if (negative) ++i;
        good = i < s.size();
        for (; i < s.size() && good; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(s[i]))) {
                // A character that is no digit is accepted when nothing but spaces follows from
                // there on.
                good = s.find_first_not_of(' ', i) == std::string::npos;
                break;
            }
            // Further digits are ignored once the value has passed 32 bits. That keeps v within 64
            // bits however long the text is, and the clamp below still gives the right limit.
            if (v < (int64_t{1} << 32)) v = v * 10 + (s[i] - '0');
        }
        if (negative) v = -v;
        v = std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
    }
    if (ok) *ok = good;
    return good ? static_cast<int32_t>(v) : 0;
}

// Sets this one control and leaves its neighbours alone, even for a radio; CheckRadioButton
// handles a set. Neither sends a notification.
void CheckDlgButton(DlgWindow* dlg, int32_t id, int32_t state) {
    Control* c = Find(dlg, id);
    if (!c) return;
    c->check = std::clamp(state, 0, 2);
    dlg::MarkDirty(dlg);
}

int32_t IsDlgButtonChecked(const DlgWindow* dlg, int32_t id) {
    const Control* c = Find(dlg, id);
    return c ? c->check : 0;
}

// The set is given by a range of ids, not by the kDlgGroup marks that clicks go by. An id outside
// the range clears them all.
void CheckRadioButton(DlgWindow* dlg, int32_t first, int32_t last, int32_t id) {
    if (!dlg) return;
    for (Control& c : dlg->controls)
        if (c.id >= first && c.id <= last) c.check = c.id == id ? 1 : 0;
    dlg::MarkDirty(dlg);
}

void EnableDlgItem(DlgWindow* dlg, int32_t id, bool on) {
    Control* c = Find(dlg, id);
    if (!c || c->enabled == on) return;
    c->enabled = on;
    // A combo that can no longer be used must not leave its list on the screen. Closing it as
    // cancelled still sends the closing notifications.
    if (!on && c->dropped) dlg::CloseDropDown(dlg, *c, false);
    dlg::MarkDirty(dlg);
}

bool IsDlgItemEnabled(const DlgWindow* dlg, int32_t id) {
    const Control* c = Find(dlg, id);
    return c && c->enabled;
}

void ShowDlgItem(DlgWindow* dlg, int32_t id, bool on) {
    Control* c = Find(dlg, id);
    if (!c || c->visible == on) return;
    c->visible = on;
    // As with disabling, a hidden combo takes its dropped list with it.
    if (!on && c->dropped) dlg::CloseDropDown(dlg, *c, false);
    dlg::MarkDirty(dlg);
}

void SetDlgFocus(DlgWindow* dlg, int32_t id) {
    Control* c = Find(dlg, id);
    if (c && dlg::IsFocusable(*c)) dlg::SetFocusIndex(dlg, dlg::IndexOf(dlg, c), false);
}

// Gives the control's id, not its index, or -1 when nothing has the focus.
int32_t GetDlgFocus(const DlgWindow* dlg) {
    if (!dlg || dlg->focus < 0 || dlg->focus >= static_cast<int32_t>(dlg->controls.size())) return -1;
    return dlg->controls[dlg->focus].id;
}

// The id is not used: a redraw is asked for the dialog as a whole.
void RedrawDlgItem(DlgWindow* dlg, int32_t) {
    dlg::MarkDirty(dlg);
}

// Any of the pointers may be null. If the control is not found, they are left untouched.
bool GetDlgItemRect(const DlgWindow* dlg, int32_t id, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
    const Control* c = Find(dlg, id);
    if (!c) return false;
    if (l) *l = c->left;
    if (t) *t = c->top;
    if (r) *r = c->right;
    if (b) *b = c->bottom;
    return true;
}

namespace {

// Gives null for other kinds of control as well as for unknown ids, so the list calls below do
// nothing on either.
Control* ListControl(DlgWindow* dlg, int32_t id) {
    Control* c = Find(dlg, id);
    return c && (c->kind == kDlgListBox || c->kind == kDlgComboList || c->kind == kDlgComboEdit) ? c : nullptr;
}

const Control* ListControl(const DlgWindow* dlg, int32_t id) {
    const Control* c = Find(dlg, id);
    return c && (c->kind == kDlgListBox || c->kind == kDlgComboList || c->kind == kDlgComboEdit) ? c : nullptr;
}

// Takes the null from ListControl too, so a single test covers a missing control and a bad index.
bool ValidRow(const Control* c, int32_t index) {
    return c && index >= 0 && index < static_cast<int32_t>(c->rows.size());
}

} // namespace

void DlgListReset(DlgWindow* dlg, int32_t id) {
    Control* c = ListControl(dlg, id);
    if (!c) return;
    c->rows.clear();
    c->sel = -1;
    c->first = 0;
    c->hot = -1;
    // A plain combo's text is just a copy of its selected row and goes with it. An editable combo
    // keeps what is in its field.
    if (c->kind == kDlgComboList) c->text.clear();
    dlg::MarkDirty(dlg);
}

int32_t DlgListInsert(DlgWindow* dlg, int32_t id, int32_t index, const char* text, intptr_t data) {
    Control* c = ListControl(dlg, id);
    if (!c) return -1;
    int32_t n = static_cast<int32_t>(c->rows.size());
    // Any index out of range means the end of the list, so -1 appends.
    if (index < 0 || index > n) index = n;
    c->rows.insert(c->rows.begin() + index, dlg::ListRow{text ? text : "", data, false});
    // Selection and highlight stay on the same row, not on the same number. With row 2 selected,
    // inserting at 1 makes it 3, and inserting at 3 changes nothing. As index is at least 0, a
    // selection of -1 is never moved.
    if (c->sel >= index) ++c->sel;
    if (c->hot >= index) ++c->hot;
    dlg::MarkDirty(dlg);
    return index;
}

int32_t DlgListAdd(DlgWindow* dlg, int32_t id, const char* text, intptr_t data) {
    Control* c = ListControl(dlg, id);
    if (!c) return -1;
    int32_t at = -1;
    if (c->style & kDlgSorted) {
        // After the rows that sort before it or equal it, so rows of one text keep the order they came in.
        const char* t = text ? text : "";
        at = 0;
        // Case is ignored: adding "Pear" to "Apple", "pear" puts it at 2. The search relies on the
        // rows being in order already.
        while (at < static_cast<int32_t>(c->rows.size()) && strcasecmp(c->rows[at].text.c_str(), t) <= 0)
            ++at;
    }
    return DlgListInsert(dlg, id, at, text, data);
}

bool DlgListDelete(DlgWindow* dlg, int32_t id, int32_t index) {
    Control* c = ListControl(dlg, id);
    if (!ValidRow(c, index)) return false;
    c->rows.erase(c->rows.begin() + index);
    if (c->sel == index) {
        c->sel = -1;
        // Removing the selected row leaves no selection, and a combo's text is emptied to match.
        dlg::SyncComboText(*c);
    } else if (c->sel > index) {
        --c->sel;
    }
    // The number may now stand for another row, so the highlight is dropped.
    c->hot = -1;
    dlg::ClampTop(*c);
    dlg::MarkDirty(dlg);
    return true;
}

// The row keeps its place even in a sorted list. A plain combo showing this row has its face
// updated, while an editable one keeps its field.
bool DlgListSetText(DlgWindow* dlg, int32_t id, int32_t index, const char* text) {
    Control* c = ListControl(dlg, id);
    if (!ValidRow(c, index)) return false;
    c->rows[index].text = text ? text : "";
    if (c->sel == index && c->kind == kDlgComboList) c->text = c->rows[index].text;
    dlg::MarkDirty(dlg);
    return true;
}

int32_t DlgListCount(const DlgWindow* dlg, int32_t id) {
    const Control* c = ListControl(dlg, id);
    return c ? static_cast<int32_t>(c->rows.size()) : 0;
}

std::string DlgListGetText(const DlgWindow* dlg, int32_t id, int32_t index) {
    const Control* c = ListControl(dlg, id);
    return ValidRow(c, index) ? c->rows[index].text : std::string();
}

// A row may itself hold -1, so that value alone does not prove the row is missing.
intptr_t DlgListGetData(const DlgWindow* dlg, int32_t id, int32_t index) {
    const Control* c = ListControl(dlg, id);
    return ValidRow(c, index) ? c->rows[index].data : -1;
}

bool DlgListSetData(DlgWindow* dlg, int32_t id, int32_t index, intptr_t data) {
    Control* c = ListControl(dlg, id);
    if (!ValidRow(c, index)) return false;
    c->rows[index].data = data;
    return true;
}

int32_t DlgListGetSel(const DlgWindow* dlg, int32_t id) {
    const Control* c = ListControl(dlg, id);
    return c ? c->sel : -1;
}

// Sends no notification, unlike a choice made by the user. In a multi-selection list it also
// replaces all the flags, leaving at most this one row selected.
void DlgListSetSel(DlgWindow* dlg, int32_t id, int32_t index) {
    Control* c = ListControl(dlg, id);
    if (!c) return;
    if (c->style & kDlgMultiSelect)
        for (dlg::ListRow& r : c->rows)
            r.selected = false;
    if (ValidRow(c, index) && (c->style & kDlgMultiSelect)) c->rows[index].selected = true;
    c->sel = -2; // so the combo's text follows even when the row is the same
    // The index is clamped there: one past the end makes the last row current, and a negative one
    // clears the selection.
    dlg::SetListSelection(dlg, *c, index, false);
}

bool DlgListIsSelected(const DlgWindow* dlg, int32_t id, int32_t index) {
    const Control* c = ListControl(dlg, id);
    if (!ValidRow(c, index)) return false;
    return (c->style & kDlgMultiSelect) ? c->rows[index].selected : c->sel == index;
}

void DlgListSelectItem(DlgWindow* dlg, int32_t id, int32_t index, bool on) {
    Control* c = ListControl(dlg, id);
    if (!ValidRow(c, index) || !(c->style & kDlgMultiSelect)) return;
    c->rows[index].selected = on;
    dlg::MarkDirty(dlg);
}

// Indices come in ascending order. A single-selection list gives one entry, or none.
std::vector<int32_t> DlgListGetSelItems(const DlgWindow* dlg, int32_t id) {
    std::vector<int32_t> out;
    const Control* c = ListControl(dlg, id);
    if (!c) return out;
    for (int32_t i = 0; i < static_cast<int32_t>(c->rows.size()); ++i)
        if ((c->style & kDlgMultiSelect) ? c->rows[i].selected : c->sel == i) out.push_back(i);
    return out;
}

int32_t DlgListFindPrefix(const DlgWindow* dlg, int32_t id, int32_t after, const char* prefix) {
    const Control* c = ListControl(dlg, id);
    return c && prefix ? dlg::FindPrefixIn(*c, after, prefix) : -1;
}

// Searches in the same circular order as FindPrefixIn but compares whole texts, ignoring case. An
// empty text can match an empty row here.
int32_t DlgListFindExact(const DlgWindow* dlg, int32_t id, int32_t after, const char* text) {
    const Control* c = ListControl(dlg, id);
    if (!c || !text) return -1;
    int32_t n = static_cast<int32_t>(c->rows.size());
    for (int32_t k = 1; k <= n; ++k) {
        int32_t i = ((after < 0 ? -1 : after) + k) % n;
        if (strcasecmp(c->rows[i].text.c_str(), text) == 0) return i;
    }
    return -1;
}

int32_t DlgListGetTop(const DlgWindow* dlg, int32_t id) {
    const Control* c = ListControl(dlg, id);
    return c ? c->first : 0;
}

// Takes screen coordinates and answers for visible list boxes alone; combos give -1 even when
// dropped.
int32_t DlgListRowAt(const DlgWindow* dlg, int32_t id, int32_t x, int32_t y) {
    const Control* c = ListControl(dlg, id);
    return c && c->visible && c->kind == kDlgListBox ? dlg::RowAt(*c, x, y) : -1;
}

void DlgListSetTop(DlgWindow* dlg, int32_t id, int32_t index) {
    Control* c = ListControl(dlg, id);
    if (!c) return;
    c->first = index;
    dlg::ClampTop(*c);
    dlg::MarkDirty(dlg);
}

bool IsDlgComboDropped(const DlgWindow* dlg, int32_t id) {
    const Control* c = Find(dlg, id);
    return c && c->dropped;
}
