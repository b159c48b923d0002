// The interface's look: olive steel panels, dark recesses for the buttons, parchment strips under the texts,
// brass title plates, and the three looks of every button.
#include "Art.h"

#include <algorithm>

// Paints the interface's surfaces back to front, each layer covering part of the one before: a
// fill, then the rim, then the edges. Light edges at the top and left make a surface look raised,
// dark ones make it look sunken. Panels, wells, fields and plates draw into the caller's canvas,
// while backdrops, buttons and list plates create and return their own. Shades are given as
// offsets from a base level or as fixed levels, and Col limits them to the ramp.
void RaisedPanel(Canvas& c, ArtRect r, uint32_t seed, int level) {
    Texture(c, r.l, r.t, r.r, r.b, kRampOlive, level, 1, seed);
    FrameRect(c, r.l, r.t, r.r, r.b, Col(kRampGrey, 1));
    Bevel(c, r.l + 1, r.t + 1, r.r - 1, r.b - 1, Col(kRampOlive, level + 4), Col(kRampOlive, level - 4), 1);
    // A second, inner edge with half the contrast softens the slope: at level 9 the outer pair is
    // 13 and 5, this one 11 and 7.
    Bevel(c, r.l + 2, r.t + 2, r.r - 2, r.b - 2, Col(kRampOlive, level + 2), Col(kRampOlive, level - 2), 1);
}

void SunkenPanel(Canvas& c, ArtRect r, uint32_t seed, int level) {
    Texture(c, r.l, r.t, r.r, r.b, kRampOlive, level, 1, seed);
    // The dark shade is passed as the light one, which turns the bevel inside out.
    Bevel(c, r.l, r.t, r.r, r.b, Col(kRampOlive, level - 4), Col(kRampOlive, level + 5), 1);
    HLine(c, r.l + 1, r.r - 1, r.t + 1, Col(kRampOlive, level - 2));
    VLine(c, r.l + 1, r.t + 1, r.b - 1, Col(kRampOlive, level - 2));
}

// Takes the button's own rectangle and fills that area too, so it has to be drawn before the
// button. A button from 10 to 29 gets a recess from 8 to 31.
void ButtonWell(Canvas& c, ArtRect r) {
    FillRect(c, r.l - 2, r.t - 2, r.r + 2, r.b + 2, Col(kRampOlive, 3));
    HLine(c, r.l - 2, r.r + 2, r.t - 2, Col(kRampOlive, 1));
    VLine(c, r.l - 2, r.t - 2, r.b + 2, Col(kRampOlive, 1));
    HLine(c, r.l - 2, r.r + 2, r.b + 2, Col(kRampOlive, 12));
    VLine(c, r.r + 2, r.t - 2, r.b + 2, Col(kRampOlive, 12));
}

void TextField(Canvas& c, ArtRect r) {
    int l = r.l - 3, t = r.t - 2, rr = r.r + 3, b = r.b + 2;
    Gradient(c, l, t, rr, b, kRampParchment, 14, 12);
    HLine(c, l, rr, t, Col(kRampOlive, 3));
    VLine(c, l, t, b, Col(kRampOlive, 3));
    HLine(c, l + 1, rr - 1, t + 1, Col(kRampParchment, 11));
    HLine(c, l, rr, b, Col(kRampOlive, 13));
    VLine(c, rr, t, b, Col(kRampOlive, 13));
}

// (x, y) is the top left of a 3 by 3 area, not its centre; three of its corners stay unpainted,
// which rounds the head.
void Rivet(Canvas& c, int x, int y) {
    c.Set(x, y, Col(kRampOlive, 14));
    c.Set(x + 1, y, Col(kRampOlive, 11));
    c.Set(x, y + 1, Col(kRampOlive, 11));
    c.Set(x + 1, y + 1, Col(kRampOlive, 3));
    c.Set(x + 2, y + 1, Col(kRampOlive, 5));
    c.Set(x + 1, y + 2, Col(kRampOlive, 5));
}

void TitlePlate(Canvas& c, int cx, int y, const std::string& title) {
    // The 28 leaves 14 pixels on either side of the title for the rivets: a title 100 wide centred
    // on 320 gives a plate from 256 to 383 with text from 270.
    int w = BigTextWidth(title) + 28, h = 22;
    int l = cx - w / 2, r = l + w - 1, b = y + h - 1;
    FillRect(c, l + 2, y + 2, r + 2, b + 2, Col(kRampOlive, 2));
    Gradient(c, l, y, r, b, kRampGold, 12, 7);
    FrameRect(c, l, y, r, b, Col(kRampGrey, 1));
    Bevel(c, l + 1, y + 1, r - 1, b - 1, Col(kRampGold, 15), Col(kRampGold, 4), 1);
    Rivet(c, l + 4, y + 9);
    Rivet(c, r - 6, y + 9);
    DrawBigTextCentred(c, cx, y + 4, title, Col(kRampEarth, 1), Col(kRampGold, 14));
}

void Caption(Canvas& c, int cx, int y, const std::string& text) {
    DrawTextCentred(c, cx, y, text, Col(kRampOlive, 1), Col(kRampOlive, 12));
}

Canvas ScreenBackdrop(const std::string& title, uint32_t seed) {
    Canvas c(640, 480);
    Texture(c, 0, 0, 639, 479, kRampOlive, 8, 1, seed);
    // Brushed streaks and a darker rim, so the plate reads as one piece of metal.
    for (int y = 0; y < 480; y += 7) {
        uint32_t k = (static_cast<uint32_t>(y) * 2654435761u + seed) >> 24;
        // Roughly a third of the tested rows are lightened, chosen by the top byte of a product
        // that depends on row and seed.
        if (k % 3 == 0) Shift(c, 0, y, 639, y, 1);
    }
    // These strips are four pixels deep, but the frame and the two-pixel bevel cover the outer
    // three, leaving one darkened line inside the bevel.
    Shift(c, 0, 0, 639, 3, -2);
    Shift(c, 0, 476, 639, 479, -2);
    Shift(c, 0, 0, 3, 479, -2);
    Shift(c, 636, 0, 639, 479, -2);
    FrameRect(c, 0, 0, 639, 479, Col(kRampGrey, 1));
    Bevel(c, 1, 1, 638, 478, Col(kRampOlive, 13), Col(kRampOlive, 3), 2);
    for (int x : {8, 628})
        for (int y : {8, 468}) Rivet(c, x, y);
    if (!title.empty()) TitlePlate(c, 320, 6, title);
    return c;
}

namespace {

// ColoursFor fills these by position and they share one type, so reordering the fields would swap
// colours without an error.
struct ButtonColours {
    uint8_t face, light, dark, ink, accent;
};

ButtonColours ColoursFor(Look look) {
    switch (look) {
    case Look::Pressed:
        return {Col(kRampOlive, 7), Col(kRampOlive, 12), Col(kRampOlive, 3), Col(kRampGrey, 1), Col(kRampGold, 14)};
    case Look::Disabled:
        return {Col(kRampOlive, 9), Col(kRampOlive, 11), Col(kRampOlive, 7), Col(kRampOlive, 6), Col(kRampOlive, 11)};
    case Look::Normal:
    default:
        return {Col(kRampOlive, 10), Col(kRampOlive, 14), Col(kRampOlive, 5), Col(kRampGrey, 1), Col(kRampGold, 12)};
    }
}

}  // namespace

Canvas IconButton(int w, int h, Icon icon, Look look, const std::string& caption, uint8_t accent) {
    Canvas c(w, h);
    ButtonColours col = ColoursFor(look);
    // An accent of 0 keeps the look's own, so colour 0 cannot be requested. Disabled buttons
    // ignore the caller's accent to stay muted.
    if (accent != 0 && look != Look::Disabled) col.accent = accent;
    FillRect(c, 0, 0, w - 1, h - 1, col.face);
    FrameRect(c, 0, 0, w - 1, h - 1, Col(kRampGrey, 1));
    if (look == Look::Pressed) {
        HLine(c, 1, w - 2, 1, col.dark);
        VLine(c, 1, 1, h - 2, col.dark);
        HLine(c, 2, w - 2, 2, Lighter(col.face, -1));
        VLine(c, 2, 2, h - 2, Lighter(col.face, -1));
    } else {
        Bevel(c, 1, 1, w - 2, h - 2, col.light, col.dark, 1);
        // Small buttons skip the inner edge to keep their face free for the pictogram.
        if (w > 12 && h > 12) Bevel(c, 2, 2, w - 3, h - 3, Lighter(col.face, 2), Lighter(col.face, -2), 1);
    }
    int shift = look == Look::Pressed ? 1 : 0;
    // Eight glyph rows and one for the shadow. On a button 40 high the pictogram then ends at row
    // 27, the caption fills 28 to 35 and its shadow reaches 36.
    int captionRows = caption.empty() ? 0 : 9;
    // A pressed button moves its pictogram and caption one pixel right and down, following the
    // face.
    int x0 = 3 + shift, y0 = 3 + shift, x1 = w - 4 + shift, y1 = h - 4 + shift - captionRows;
    if (icon != Icon::None) {
        if (look == Look::Disabled) {
            // The light copy goes first, one pixel off, so the muted pictogram drawn over it looks
            // engraved.
            DrawIcon(c, icon, x0 + 1, y0 + 1, x1 + 1, y1 + 1, Col(kRampOlive, 12), kClear);
            DrawIcon(c, icon, x0, y0, x1, y1, col.ink, col.accent);
        } else {
            DrawIcon(c, icon, x0, y0, x1, y1, col.ink, col.accent);
        }
    }
    if (!caption.empty()) {
        int ty = h - 4 - 8 + shift;
        uint8_t ink = look == Look::Disabled ? Col(kRampOlive, 6) : Col(kRampGrey, 1);
        uint8_t shadow = look == Look::Disabled ? Col(kRampOlive, 11) : Col(kRampOlive, 13);
        DrawTextCentred(c, w / 2 + shift, ty, caption, ink, shadow);
    }
    return c;
}

Canvas ListPlate(int w, int h, Look look) {
    Canvas c(w, h);
    if (look == Look::Pressed) {
        Gradient(c, 0, 0, w - 1, h - 1, kRampSteel, 3, 2);
        FrameRect(c, 0, 0, w - 1, h - 1, Col(kRampGold, 12));
        FrameRect(c, 1, 1, w - 2, h - 2, Col(kRampGrey, 1));
        HLine(c, 2, w - 3, 2, Col(kRampSteel, 1));
    } else if (look == Look::Disabled) {
        // The fixed seed gives disabled plates of one size an identical grain.
        Texture(c, 0, 0, w - 1, h - 1, kRampOlive, 9, 1, 5);
        FrameRect(c, 0, 0, w - 1, h - 1, Col(kRampOlive, 5));
    } else {
        Gradient(c, 0, 0, w - 1, h - 1, kRampParchment, 14, 12);
        FrameRect(c, 0, 0, w - 1, h - 1, Col(kRampGrey, 1));
        HLine(c, 1, w - 2, 1, Col(kRampParchment, 15));
        VLine(c, 1, 1, h - 2, Col(kRampParchment, 15));
        // Drawn after the light lines, so the dark edges take the two corners they share.
        HLine(c, 1, w - 2, h - 2, Col(kRampParchment, 10));
        VLine(c, w - 2, 1, h - 2, Col(kRampParchment, 10));
    }
    return c;
}
