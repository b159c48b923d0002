// The screen pictures: every background is laid out around the controls the screens place on it (their
// rectangles in screen pixels) and the text boxes of the shared layout table, so buttons sit in their wells and
// texts print on their strips.
#include "Screens.h"

#include "engine/Layout.h"
#include "engine/Shapes.h"

#include <algorithm>
#include <cmath>

namespace {

// Angles are in radians and rows grow downward, so -kPi / 2 points straight up the picture. Ten
// steps of kPi / 5 from there go once round clockwise, which is how the stars on the medals and
// the campaign ribbon are built.
constexpr float kPi = 3.14159265f;

// The edges are inclusive pixels: Rc(0, 0, 639, 34) covers a whole 640 x 35 canvas, and a width is
// r - l + 1. Forgetting the + 1 leaves a plate one pixel short of its well.
ArtRect Rc(int l, int t, int r, int b) { return ArtRect{l, t, r, b}; }
// Takes a corner and a size and gives inclusive edges, hence the - 1: Sz(53, 119, 40, 25) runs
// from column 53 to 92 and from row 119 to 143.
ArtRect Sz(int l, int t, int w, int h) { return ArtRect{l, t, l + w - 1, t + h - 1}; }
// Shifts a rectangle without changing its size. Pictures that do not stand at the screen's origin
// pass (-ox, -oy), which turns screen pixels into pixels of the picture.
ArtRect Moved(ArtRect r, int dx, int dy) { return ArtRect{r.l + dx, r.t + dy, r.r + dx, r.b + dy}; }

// Button wells for controls given in screen pixels, on a picture placed at (ox, oy).
void Wells(Canvas& c, std::initializer_list<ArtRect> rects, int ox = 0, int oy = 0) {
    // The turn limit panel stands at (331, 233), so its control at Rc(399, 303, 413, 311) lands on
    // the canvas at (68, 70) to (82, 78). With the default origin of (0, 0) the screen and canvas
    // coordinates are the same.
    for (const ArtRect& r : rects) ButtonWell(c, Moved(r, -ox, -oy));
}
// Works as Wells does, but draws text strips. It serves values whose places are written out by
// hand, whereas BoxFields takes its places from the layout table.
void Fields(Canvas& c, std::initializer_list<ArtRect> rects, int ox = 0, int oy = 0) {
    for (const ArtRect& r : rects) TextField(c, Moved(r, -ox, -oy));
}

// A strip under every text box whose background is this frame of this file, wherever the picture is placed;
// the boxes of the ranges given (nothing prints there, or text prints on the panel itself) are left out.
struct BoxRange {
    // Both ends belong to the range, so a single box is written twice, as in {86, 86}.
    int first, last;
};
// The strips cover whatever is already on the canvas, so call this after the panels and wells of a
// picture. Their places come from the shared table: moving a box there moves its strip with it,
// while rectangles typed into this code stay where they are.
void BoxFields(Canvas& c, int file, int frame, std::initializer_list<BoxRange> skip = {}) {
    // Counting starts at 1, so box 0 gets no strip on any picture.
    for (int b = 1; b < kNumTextBoxes; ++b) {
        int f = -1, fr = -1, x = 0, y = 0;
        if (std::any_of(skip.begin(), skip.end(), [b](BoxRange r) { return b >= r.first && b <= r.last; })) continue;
        // The lookup gives the file and frame of the box's background and the place (x, y) where
        // that picture stands. A box that has no such picture, or belongs to another one, is
        // passed over.
        if (!GetBoxPicturePlace(b, &f, &fr, &x, &y) || f != file || fr != frame) continue;
        const TextBox& t = kTextBoxLayout[b];
        // The table holds screen pixels, so the picture's own place is taken off to get canvas
        // pixels. That is why the callers pass no origin, even for a panel in the middle of the
        // screen.
        TextField(c, Rc(t.left - x, t.top - y, t.right - x, t.bottom - y));
    }
}

// The four coordinates describe the first row, and row k lies step * k lower. The selection
// screens use rows from 244 to 267 with a step of 23, so one row's bottom edge is also the next
// row's top edge. The deployment panel's rows of 49 pixels with a step of 50 leave one pixel row
// between them.
void ListRowWells(Canvas& c, int x0, int y0, int x1, int y1, int step, int count, int ox = 0, int oy = 0) {
    for (int k = 0; k < count; ++k) ButtonWell(c, Moved(Rc(x0, y0 + step * k, x1, y1 + step * k), -ox, -oy));
}

// A scroll bar's channel: up button, track and down button in one recess.
void ScrollChannel(Canvas& c, ArtRect r, int ox = 0, int oy = 0) {
    ArtRect m = Moved(r, -ox, -oy);
    ButtonWell(c, m);
    // The fill covers the whole of m, so whatever ButtonWell painted inside it disappears and just
    // what it painted around it can remain. The ridges and the centre line must therefore come
    // after the fill.
    FillRect(c, m.l, m.t, m.r, m.b, Col(kRampOlive, 4));
    // A ridge on every fourth row, starting two rows below the top and stopping short of the
    // bottom edge. They keep three columns clear at both sides, so the recess keeps a plain
    // border.
    for (int y = m.t + 2; y < m.b - 1; y += 4) HLine(c, m.l + 3, m.r - 3, y, Col(kRampOlive, 3));
    VLine(c, (m.l + m.r) / 2, m.t, m.b, Col(kRampOlive, 2));
}

// An engraved label to the left of a control.
void LabelLeft(Canvas& c, int right, int y, const std::string& text) {
    // The text's width is measured first, so that it ends at the given column however long the
    // word is. "Back" and "Start" both end at column 574, a few pixels before their buttons at
    // 579.
    int w = TextWidth(text);
    DrawTextShadow(c, right - w, y, text, Col(kRampOlive, 1), Col(kRampOlive, 12));
}
void LabelAt(Canvas& c, int x, int y, const std::string& text) {
    DrawTextShadow(c, x, y, text, Col(kRampOlive, 1), Col(kRampOlive, 12));
}

// A little panel heading: a dark bar with light letters.
void SectionHeader(Canvas& c, ArtRect r, const std::string& text) {
    // An empty text is allowed and gives just the bar, as on the unit panel, where the game prints
    // the help line over it.
    FillRect(c, r.l, r.t, r.r, r.b, Col(kRampOlive, 3));
    HLine(c, r.l, r.r, r.b, Col(kRampOlive, 12));
    // The text is centred in the bar by counting its letters as 8 rows high, plus one row down. A
    // bar from row 2 to row 12 has 11 rows: (11 - 8) / 2 is 1, so the letters start at row 2 + 1 +
    // 1 = 4.
    DrawTextCentred(c, (r.l + r.r) / 2, r.t + (r.b - r.t + 1 - 8) / 2 + 1, text, Col(kRampParchment, 14), Col(kRampGrey, 1));
}

// A panel with a heading bar.
void Section(Canvas& c, ArtRect r, const std::string& title, uint32_t seed) {
    // The panel comes first and the heading bar lies on it, from 2 to 12 rows below the top edge.
    // Controls in a titled section have to start below that, while an empty title leaves the whole
    // panel free.
    SunkenPanel(c, r, seed, 7);
    if (!title.empty()) SectionHeader(c, Rc(r.l + 2, r.t + 2, r.r - 2, r.t + 12), title);
}

// A large parchment area for paragraphs of text.
void PaperArea(Canvas& c, ArtRect r) {
    // The dark lines at the top and left and the light ones at the bottom and right make the paper
    // look sunk into the panel. The light edges are drawn after the frame because they replace two
    // of its sides.
    Gradient(c, r.l, r.t, r.r, r.b, kRampParchment, 14, 12);
    FrameRect(c, r.l, r.t, r.r, r.b, Col(kRampOlive, 3));
    HLine(c, r.l + 1, r.r - 1, r.t + 1, Col(kRampParchment, 10));
    VLine(c, r.l + 1, r.t + 1, r.b - 1, Col(kRampParchment, 10));
    HLine(c, r.l, r.r, r.b, Col(kRampOlive, 13));
    VLine(c, r.r, r.t, r.b, Col(kRampOlive, 13));
}

// A small icon drawn on the panel above a value (the statistics labels of the screens).
void PanelIcon(Canvas& c, Icon icon, ArtRect r) { DrawIcon(c, icon, r.l, r.t, r.r, r.b, Col(kRampGrey, 1), Col(kRampGold, 11)); }

// The place of an entry in kStats is the statistic's number, which the screens work out as they
// lay out their grids, for example 2 + 4 * line + k. Reordering the table would put wrong
// pictograms over the values on several screens at once.
struct StatIcon {
    Icon icon;
    const char* word;
};
// The statistics in the order the screens lay them out: fuel, ammunition, range, initiative, spotting,
// strength, the four attacks, the four defences.
const StatIcon kStats[14] = {
    {Icon::Resupply, "Fuel"}, {Icon::Effects, "Ammo"},  {Icon::Gun, "Range"},     {Icon::NextUnit, "Init"},
    {Icon::Eye, "Spot"},      {Icon::Reinforce, "Str"}, {Icon::Tank, "Hard"},     {Icon::Human, "Soft"},
    {Icon::Plane, "Air"},     {Icon::Ship, "Naval"},    {Icon::Shield, "Grnd"},   {Icon::Cloud, "AirD"},
    {Icon::Sword, "Close"},   {Icon::GoTo, "RngD"},
};

// The number must lie between 0 and 13, as it indexes kStats without a check. The pictogram keeps
// two pixels free on each side, so a zone of 25 x 25 leaves it 21 x 21.
void StatZone(Canvas& c, int stat, ArtRect zone) {
    FillRect(c, zone.l, zone.t, zone.r, zone.b, Col(kRampOlive, 9));
    Bevel(c, zone.l, zone.t, zone.r, zone.b, Col(kRampOlive, 13), Col(kRampOlive, 5));
    PanelIcon(c, kStats[stat].icon, Rc(zone.l + 2, zone.t + 2, zone.r - 2, zone.b - 2));
}

// The picture of one of the eight target categories of kills and losses: air defence, antitank, artillery,
// infantry, recon, tank (class marks), fighter and bomber (planes, the bomber's with a red bar).
void KillCategoryZone(Canvas& c, int category, ArtRect z) {
    // This holds the six categories shown by a class mark. Categories 6 and 7 return before the
    // table is read, so that early return is also what keeps the index in range.
    static const UnitKind kinds[6] = {UnitKind::AirDefense, UnitKind::Antitank, UnitKind::Artillery,
                                      UnitKind::Infantry,   UnitKind::Recon,    UnitKind::Tank};
    FillRect(c, z.l, z.t, z.r, z.b, Col(kRampOlive, 9));
    Bevel(c, z.l, z.t, z.r, z.b, Col(kRampOlive, 13), Col(kRampOlive, 5));
    // An odd height gives exactly 13 rows: a zone of 25 has an inset of 6. An even height rounds
    // down, so the dossier's zones of 24 rows get an inset of 5 and a field of 14 rows.
    int h = z.b - z.t + 1, inset = (h - 13) / 2;  // the mark's field is 13 rows high, centred
    if (category >= 6) {
        PanelIcon(c, Icon::Plane, Rc(z.l + 2, z.t + 1, z.r - 2, z.b - 1));
        // The bar is placed by its distance from both sides, so it grows with the zone: 3 columns
        // wide in a zone of 25, and 5 in the dossier's zones of 27.
        if (category == 7) FillRect(c, z.l + 11, z.t + 15, z.r - 11, z.t + 17, Col(kRampRed, 8));
        return;
    }
    FillRect(c, z.l + 3, z.t + inset, z.r - 3, z.b - inset, Col(kRampParchment, 13));
    FrameRect(c, z.l + 3, z.t + inset, z.r - 3, z.b - inset, Col(kRampGrey, 1));
    // The mark stays two pixels inside the parchment field, which keeps it clear of the field's
    // dark frame. The field's own colour is passed as the second ink.
    DrawClassMark(c, kinds[category], z.l + 5, z.t + inset + 2, z.r - 5, z.b - inset - 2, Col(kRampGrey, 1),
                  Col(kRampParchment, 13));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The map screen's frame (mainbutn.shp 0-5, 7 and 13).
// ---------------------------------------------------------------------------------------------------------------

Canvas MapFramePiece(int frame) {
    // The pieces surround the map: 35 rows of top bar, 404 rows of side columns and 41 rows of
    // bottom bar make 480, and the two columns of 40 leave 560 pixels between them. Changing one
    // size means changing its neighbours too. A frame number not handled here gives an empty
    // canvas.
    switch (frame) {
    case 0: {  // the top bar, at (0, 0)
        Canvas c(640, 35);
        RaisedPanel(c, Rc(0, 0, 639, 34), 11, 9);
        // The emblem at the left end: a compass rose.
        FillCircle(c, 22, 17, 13, Col(kRampOlive, 3));
        // The discs are stacked from large to small, and what stays visible of the larger ones
        // forms the rings. The needle follows as two diamonds, the upright one first, so the flat
        // one crosses over it.
        FillCircle(c, 22, 17, 11.5f, Col(kRampGold, 10));
        FillCircle(c, 22, 17, 9.5f, Col(kRampOlive, 4));
        FillPolygon(c, {{22, 8}, {25, 17}, {22, 26}, {19, 17}}, Col(kRampGold, 13));
        FillPolygon(c, {{13, 17}, {22, 14}, {31, 17}, {22, 20}}, Col(kRampGold, 8));
        FillCircle(c, 22, 17, 1.5f, Col(kRampGrey, 1));
        DrawTextShadow(c, 40, 7, "FIELD", Col(kRampOlive, 1), Col(kRampOlive, 13));
        DrawTextShadow(c, 40, 18, "HQ", Col(kRampOlive, 1), Col(kRampOlive, 13));
        BoxFields(c, kShapeMainButtons, 0);
        // This is the upper end of the recess that holds the button column. It covers screen
        // columns 603 to 638 and rows 27 to 34. The right column carries it on from row 35 and the
        // bottom bar down to row 447, so the three pieces must keep the same left and right edges.
        SunkenPanel(c, Rc(603, 27, 638, 34), 12, 5);
        return c;
    }
    case 1: {  // the left frame, at (0, 35)
        Canvas c(40, 404);
        RaisedPanel(c, Rc(0, 0, 39, 403), 13, 9);
        SunkenPanel(c, Rc(14, 10, 25, 393), 14, 6);
        // Ten pairs of rivets, from row 20 to row 380, one rivet on either side of the sunken
        // strip.
        for (int y = 20; y < 390; y += 40) Rivet(c, 5, y), Rivet(c, 32, y);
        return c;
    }
    case 2: {  // the right button column, at (600, 35)
        Canvas c(40, 404);
        RaisedPanel(c, Rc(0, 0, 39, 403), 15, 9);
        SunkenPanel(c, Rc(3, 0, 38, 403), 16, 5);
        // Thirteen grooves, 30 rows apart, from row 24 to row 384 of the piece, which is screen
        // row 59 to 419.
        for (int k = 0; k < 13; ++k) HLine(c, 6, 35, 22 + 30 * k + 2, Col(kRampOlive, 3));
        return c;
    }
    case 3: {  // the bottom bar, at (0, 439)
        Canvas c(640, 41);
        RaisedPanel(c, Rc(0, 0, 639, 40), 17, 9);
        BoxFields(c, kShapeMainButtons, 3);
        // The lower end of the button column's recess. Its columns must match those of the right
        // column, whose panel starts at 600 + 3 = 603.
        SunkenPanel(c, Rc(603, 0, 638, 8), 18, 5);
        DrawTextShadow(c, 8, 5, "UNIT", Col(kRampOlive, 1), Col(kRampOlive, 13));
        DrawTextShadow(c, 206, 5, "EQUIPMENT", Col(kRampOlive, 1), Col(kRampOlive, 13));
        DrawTextShadow(c, 388, 5, "STATE", Col(kRampOlive, 1), Col(kRampOlive, 13));
        return c;
    }
    case 4: {  // side panel 0, at (565, 35) when open
        Canvas c(35, 404);
        RaisedPanel(c, Rc(0, 0, 34, 403), 19, 10);
        SectionHeader(c, Rc(2, 2, 32, 12), "MAP");
        // These are screen rows. The panel opens at (565, 35), so 35 is taken off below: the first
        // button's well, at screen row 61, covers canvas rows 26 to 50, and its caption starts at
        // row 52.
        const int ys[5] = {61, 100, 139, 178, 217};
        const char* words[5] = {"Brief", "Info", "Sound", "Units", "Grid"};
        for (int k = 0; k < 5; ++k) {
            ButtonWell(c, Rc(570 - 565, ys[k] - 35, 592 - 565, ys[k] + 24 - 35));
            DrawTextCentred(c, 17, ys[k] + 26 - 35, words[k], Col(kRampOlive, 1), Col(kRampOlive, 13));
        }
        ButtonWell(c, Rc(5, 391 - 35, 27, 413 - 35));
        return c;
    }
    case 5: {  // side panel 1, the sound panel, at (565, 35) when open
        Canvas c(35, 404);
        RaisedPanel(c, Rc(0, 0, 34, 403), 20, 10);
        ButtonWell(c, Rc(6, 10, 30, 34));
        ButtonWell(c, Rc(5, 182, 27, 206));
        ButtonWell(c, Rc(5, 356, 27, 378));
        for (int t = 0; t < 2; ++t) {
            // Two tracks of the same length, 110 rows each: music from row 39 to 148 and effects
            // from row 214 to 323. The marks beside them are worked out from the top, so a track
            // can be moved as a whole.
            int top = t == 0 ? 39 : 214, bottom = t == 0 ? 148 : 323;
            FillRect(c, 15, top, 20, bottom, Col(kRampGrey, 1));
            FillRect(c, 16, top + 1, 19, bottom - 1, Col(kRampOlive, 2));
            for (int level = 0; level <= 10; ++level) {
                // Ten pixels for each step of volume, with the loudest at the top: on the music
                // track level 10 is marked at row 43 and level 0 at row 143.
                int y = top + 4 + (10 - level) * 10;
                if (y > bottom) continue;
                // Levels 0, 5 and 10 get a longer mark than the levels between them.
                HLine(c, 27, level % 5 == 0 ? 32 : 30, y, Col(kRampOlive, 2));
            }
            DrawTextCentred(c, 17, t == 0 ? 151 : 326, t == 0 ? "Music" : "Sfx", Col(kRampOlive, 1), Col(kRampOlive, 13));
        }
        return c;
    }
    case 7: {  // the chat panel, at (40, 334) when open
        Canvas c(560, 105);
        RaisedPanel(c, Rc(0, 0, 559, 104), 21, 9);
        SectionHeader(c, Rc(78, 4, 494, 14), "MESSAGES");
        // The three wells are 30 rows apart, and the dark patch beside each one follows its row.
        for (int k = 0; k < 3; ++k) {
            ButtonWell(c, Rc(7, 14 + 30 * k, 31, 38 + 30 * k));
            FillRect(c, 35, 17 + 30 * k, 56, 31 + 30 * k, Col(kRampOlive, 3));
        }
        BoxFields(c, kShapeMainButtons, 7);
        TextField(c, Rc(78, 81, 494, 88));
        ButtonWell(c, Rc(498, 20, 515, 34));
        ButtonWell(c, Rc(498, 43, 515, 57));
        ButtonWell(c, Rc(528, 73, 552, 97));
        return c;
    }
    case 13: {  // the deployment panel, at (467, 35)
        Canvas c(133, 404);
        RaisedPanel(c, Rc(0, 0, 132, 403), 22, 9);
        // Eight rows of 49 pixels with one free row between them: the first covers rows 2 to 50
        // and the last rows 352 to 400, which just fits the 404 rows of the panel.
        ListRowWells(c, 11, 2, 98, 50, 50, 8);
        ScrollChannel(c, Rc(106, 3, 130, 401));
        return c;
    }
    default:
        return Canvas();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Purchase and upgrade (purchase.shp 0-3).
// ---------------------------------------------------------------------------------------------------------------

Canvas PurchaseBackground() {
    Canvas c = ScreenBackdrop("", 31);
    // The nation and class column.
    Section(c, Rc(3, 26, 57, 470), "", 32);
    Wells(c, {Rc(13, 34, 41, 57), Rc(15, 59, 39, 83)});
    // The wells are 40 rows high and 40 rows apart, so they touch without overlapping. The last
    // one ends at row 450, inside the section's edge at 470.
    for (int k = 0; k < 8; ++k) ButtonWell(c, Rc(6, 131 + 40 * k, 50, 170 + 40 * k));
    LabelAt(c, 9, 98, "Nation");
    LabelAt(c, 9, 114, "Class");
    // The equipment list with its scroll bar, the cost and the buy button.
    Section(c, Rc(68, 26, 312, 307), "EQUIPMENT", 33);
    // Each cell is a picture well with a name strip below it. The strip starts four rows under the
    // well and is seven rows high: a well ending at row 99 has its strip at rows 103 to 109, and
    // the next well starts at row 115.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            ArtRect r = Rc(77 + 100 * col, 51 + 64 * row, 165 + 100 * col, 99 + 64 * row);
            ButtonWell(c, r);
            TextField(c, Rc(r.l, r.b + 4, r.r, r.b + 10));
        }
    ScrollChannel(c, Rc(281, 46, 305, 290));
    Wells(c, {Rc(188, 249, 228, 296), Rc(238, 266, 262, 290)});
    // Transports.
    Section(c, Rc(68, 312, 276, 470), "TRANSPORT", 34);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            ArtRect r = Rc(77 + 100 * col, 333 + 64 * row, 165 + 100 * col, 381 + 64 * row);
            ButtonWell(c, r);
            TextField(c, Rc(r.l, r.b + 4, r.r, std::min(r.b + 10, 467)));
        }
    // The statistics panels.
    Section(c, Rc(309, 20, 486, 470), "", 35);
    ButtonWell(c, Rc(318, 37, 471, 98));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // The cells are 40 x 47 with one pixel between them. The cell in the second row and
            // last column is an exception, at row 155 instead of 151, and the list of labelled
            // cells further down repeats that position.
            int x = 315 + 41 * col, y = 103 + 48 * row;
            if (row == 1 && col == 3) y = 155;
            ButtonWell(c, Sz(x, y, 40, 47));
        }
    SectionHeader(c, Rc(311, 323, 484, 333), "TRANSPORT DATA");
    // The corners of the eight transport cells, by column and row. The fourth stands ten rows
    // lower than its neighbours, at 346, and is drawn by itself after the loop.
    const int tx[8] = {315, 356, 397, 438, 315, 356, 397, 438}, ty[8] = {336, 336, 336, 346, 399, 399, 399, 399};
    for (int k = 0; k < 8; ++k) {
        if (k == 3) continue;
        ButtonWell(c, Sz(tx[k], ty[k], 40, 47));
    }
    ButtonWell(c, Sz(438, 346, 40, 47));
    // The target and movement pictures fill only the top of their cells: the rest is a label's lower half, where
    // a movement cell shows the maximum move (boxes 33 and 45); the target cells hold no value.
    for (ArtRect cell : {Sz(356, 103, 40, 47), Sz(438, 155, 40, 47), Sz(356, 336, 40, 47), Sz(438, 346, 40, 47)}) {
        // The two movement cells are told from the target cells by their left edge: 438 is the
        // last column of the grid. Moving that column means changing this test as well.
        const bool move = cell.l == 438;
        // The label covers the cell from row 25 of its 47 downward, over the well drawn before. A
        // movement cell then gets a parchment strip at rows 35 to 44, dark enough at its top edge
        // to look recessed, for the value to print on.
        FillRect(c, cell.l, cell.t + 25, cell.r, cell.b, Col(kRampOlive, 10));
        FrameRect(c, cell.l, cell.t + 25, cell.r, cell.b, Col(kRampGrey, 1));
        Bevel(c, cell.l + 1, cell.t + 26, cell.r - 1, cell.b - 1, Col(kRampOlive, 14), Col(kRampOlive, 5));
        DrawTextCentred(c, (cell.l + cell.r) / 2, cell.t + 27, move ? "Move" : "Target", Col(kRampGrey, 1), Col(kRampOlive, 13));
        if (!move) continue;
        FillRect(c, cell.l + 4, cell.t + 35, cell.r - 4, cell.t + 44, Col(kRampParchment, 13));
        HLine(c, cell.l + 4, cell.r - 4, cell.t + 35, Col(kRampOlive, 4));
    }
    // The unit list.
    Section(c, Rc(492, 20, 634, 476), "", 36);
    // Six cells, 64 rows apart, built like those of the equipment list. The last well ends at row
    // 421 and its strip at row 431, above the buttons at row 442.
    for (int k = 0; k < 6; ++k) {
        ArtRect r = Rc(503, 53 + 64 * k, 591, 101 + 64 * k);
        ButtonWell(c, r);
        TextField(c, Rc(r.l, r.b + 4, r.r, r.b + 10));
    }
    ScrollChannel(c, Rc(603, 28, 627, 444));
    Wells(c, {Rc(504, 442, 528, 466), Rc(565, 442, 589, 466)});
    LabelAt(c, 531, 451, "Sell");
    // Nothing prints over the transport heading (box 24) nor in the target cells (27, 43), the moves print in their
    // cells (33, 45); the equipment's name stands clear of its strip's top.
    BoxFields(c, kShapePurchase, 0, {{24, 25}, {27, 27}, {33, 33}, {43, 43}, {45, 45}});
    // Box 25 is in the skipped range above so that its strip is drawn just once, here, starting
    // two rows above the text. The box's screen coordinates are used unchanged because this
    // background fills the screen from its origin.
    const TextBox& name = kTextBoxLayout[25];
    TextField(c, Rc(name.left, name.top - 2, name.right, name.bottom));
    return c;
}

Canvas PurchasePictureArea() {
    Canvas c(154, 62);
    // Sky takes rows 0 to 40 and ground the rest, so row 41 is the horizon on which the trees
    // stand.
    Gradient(c, 0, 0, 153, 40, kRampWater, 11, 8);
    Gradient(c, 0, 41, 153, 61, kRampGrass, 8, 5);
    for (int x = 0; x < 154; x += 9) {
        // The sine gives the tree line an uneven top that is the same on each run. For x = 0 the
        // block rises 3 rows above the horizon. For x = 18 the sine of 6.66 is about 0.37, which
        // adds one row and makes it 4.
        int h = 3 + static_cast<int>(3 * std::fabs(std::sin(x * 0.37f)));
        FillRect(c, x, 41 - h, x + 8, 41, Col(kRampForest, 5));
    }
    FrameRect(c, 0, 0, 153, 61, Col(kRampGrey, 1));
    return c;
}

Canvas PurchaseSideArt(int side) {
    // A banner in the side's colour hung either side of the picture.
    Canvas c(30, 56);
    // Side 0 gets the red banner and any other number the steel one.
    int ramp = side == 0 ? kRampRed : kRampSteel;
    FillRect(c, 2, 0, 27, 46, Col(ramp, 6));
    FillPolygon(c, {{2, 46}, {15, 55}, {28, 46}}, Col(ramp, 6));
    // A lighter cloth is laid three pixels inside the darker one, with its own point, so that a
    // dark hem stays visible. The outline has to wait until both points are in place.
    FillRect(c, 5, 0, 24, 43, Col(ramp, 8));
    FillPolygon(c, {{5, 43}, {15, 50}, {25, 43}}, Col(ramp, 8));
    for (int y = 6; y < 40; y += 8) HLine(c, 8, 21, y, Col(kRampGold, 12));
    Outline(c, Col(kRampGrey, 1));
    return c;
}

// ---------------------------------------------------------------------------------------------------------------
// The start screen's picture.
// ---------------------------------------------------------------------------------------------------------------

Canvas StartPicture() {
    Canvas c(640, 480);
    // Dawn sky over rolling country.
    Gradient(c, 0, 0, 639, 250, kRampOrange, 4, 13);
    // The blue of the upper sky replaces the top 121 rows of the orange gradient, so from there
    // down the glow near the horizon remains.
    Gradient(c, 0, 0, 639, 120, kRampSteel, 3, 9);
    for (int x = 0; x < 640; ++x) {
        // Two sine waves make the far ridge. Together they move it at most 27 rows from 238, so it
        // stays between rows 211 and 265. At x = 0 the second wave gives 9 * sin(1) = 7.57, cut to
        // 7, and the ridge stands at row 231.
        int far = 238 - static_cast<int>(18 * std::sin(x * 0.011f) + 9 * std::sin(x * 0.043f + 1.0f));
        // Where the far ridge dips below the sky's last row, the sky goes on down to it: the picture has no
        // clear pixels, or whatever screen came before would show through them.
        for (int y = 251; y < far; ++y) c.Set(x, y, c.Get(x, 250));
        VLine(c, x, far, 300, Col(kRampRock, 4));
        // The nearer hills follow the same pattern around row 268 and lie between rows 240 and
        // 296. They are painted after the far ridge and cover it. Since they start above row 300
        // in every column, they meet the grass below without a gap.
        int near = 268 - static_cast<int>(22 * std::sin(x * 0.008f + 2.0f) + 6 * std::sin(x * 0.05f));
        VLine(c, x, near, 420, Col(kRampForest, 3));
    }
    Texture(c, 0, 300, 639, 420, kRampGrass, 4, 1, 41);
    for (int x = 0; x < 640; ++x) {
        // The same formula as in the loop above: both must stay equal, or the speckles would spill
        // onto the far ridge or leave plain rows at the top of the hills. The speckle is one shade
        // lighter wherever x + y divides by 7, which gives slanting lines.
        int near = 268 - static_cast<int>(22 * std::sin(x * 0.008f + 2.0f) + 6 * std::sin(x * 0.05f));
        for (int y = near; y < 300; ++y) c.Set(x, y, Col(kRampForest, 3 + ((x + y) % 7 == 0)));
    }
    // The sun behind the hills and its glow.
    FillCircle(c, 470, 236, 26, Col(kRampGold, 13));
    FillCircle(c, 470, 236, 20, Col(kRampGold, 15));
    for (int x = 0; x < 640; ++x) {
        // This repeats the far ridge's formula, and the two must agree. At x = 470, the middle of
        // the sun, the ridge stands at row 247, so the disc shows above that row and rock covers
        // it below.
        int far = 238 - static_cast<int>(18 * std::sin(x * 0.011f) + 9 * std::sin(x * 0.043f + 1.0f));
        for (int y = far; y < 262; ++y)
            if (c.Get(x, y) == Col(kRampGold, 13) || c.Get(x, y) == Col(kRampGold, 15)) c.Set(x, y, Col(kRampRock, 4));
    }
    // A column of armour crossing the ridge, in silhouette.
    for (int k = 0; k < 5; ++k) {
        // Five vehicles in three depths. Those lower in the picture are also larger, with s
        // running from 1.0 to 1.36, as if they were nearer. The shapes use offsets from (x, y),
        // the left end of the hull's top edge, multiplied by s.
        float x = 60 + 120 * k + (k % 2) * 20, y = 318 + 16 * (k % 3);
        float s = 1.0f + 0.18f * (k % 3);
        uint8_t ink = Col(kRampGrey, 1);
        FillPolygon(c, {{x, y}, {x + 62 * s, y}, {x + 56 * s, y + 12 * s}, {x + 6 * s, y + 12 * s}}, ink);
        FillPolygon(c, {{x + 14 * s, y}, {x + 20 * s, y - 10 * s}, {x + 42 * s, y - 10 * s}, {x + 48 * s, y}}, ink);
        ThickLine(c, x + 40 * s, y - 6 * s, x + 78 * s, y - 9 * s, 3.2f * s, ink);
        FillRect(c, static_cast<int>(x + 4 * s), static_cast<int>(y + 12 * s), static_cast<int>(x + 58 * s),
                 static_cast<int>(y + 16 * s), Col(kRampForest, 1));
    }
    // The title.
    Canvas title(640, 80);
    // The lettering is first drawn at its normal size on a spare canvas. Its colour, 1, has no
    // effect on the result: later steps just ask whether a pixel is clear.
    DrawBigTextCentred(title, 320, 6, "T A R V E K  2", 1, kClear);
    Canvas scaled(640, 80);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 640; ++x)
            if (title.Get(x, y) != kClear) FillRect(scaled, 320 + (x - 320) * 2, y * 2, 321 + (x - 320) * 2, y * 2 + 1, 1);
    // The shadow goes down first, three pixels right and down, and the gold letters are laid over
    // it.
    Silhouette(c, scaled, 3, 43, Col(kRampGrey, 1));
    Silhouette(c, scaled, 0, 40, Col(kRampGold, 13));
    for (int y = 40; y < 120; ++y)
        for (int x = 0; x < 640; ++x)
            if (scaled.Get(x, y - 40) != kClear && y > 64) c.Set(x, y, Col(kRampGold, 10));
    DrawBigTextCentred(c, 320, 124, "OPERATIONAL WARFARE", Col(kRampParchment, 15), Col(kRampGrey, 1));
    // The version line at (5, 5) prints in the default (dark) colour.
    FillRect(c, 2, 2, 200, 15, Col(kRampParchment, 13));
    FrameRect(c, 2, 2, 200, 15, Col(kRampGrey, 1));
    // The menu bar along the bottom edge, a well and a caption for each button.
    RaisedPanel(c, Rc(0, 414, 639, 479), 42, 9);
    SectionHeader(c, Rc(4, 418, 270, 428), "COMMAND");
    // The command box below the header is printed by the game: a hint, or the help of the button pointed at.
    const int xs[10] = {291, 323, 355, 387, 419, 451, 483, 515, 547, 579};
    const char* words[10] = {"Play", "Camp", "Net", "Mail", "Best", "Edit", "Load", "Intro", "Team", "Quit"};
    for (int k = 0; k < 10; ++k) {
        // The wells are 25 pixels wide and 32 apart, and the caption is centred on the well's
        // middle column, xs[k] + 12. The two lists are read with the same index, so a button and
        // its word must be moved together.
        ButtonWell(c, Rc(xs[k], 431, xs[k] + 24, 454));
        DrawTextCentred(c, xs[k] + 12, 420, words[k], Col(kRampOlive, 1), Col(kRampOlive, 13));
    }
    return c;
}

// ---------------------------------------------------------------------------------------------------------------
// The unit panel (viewunit.shp 0, drawn at (212, 48)).
// ---------------------------------------------------------------------------------------------------------------

Canvas UnitPanelPicture() {
    // The rectangles below are mostly in screen pixels, as the controls are, and are brought onto
    // the canvas by taking off this origin. If the panel is drawn elsewhere, these two numbers
    // have to follow.
    const int ox = 212, oy = 48;
    Canvas c(216, 372);
    RaisedPanel(c, Rc(0, 0, 215, 371), 51, 9);
    // The help line: a button's help shows centred on (318, 59), its outlined text 11 rows high.
    SectionHeader(c, Moved(Rc(216, 55, 420, 72), -ox, -oy), "");
    // The card's well comes before the name strip, since the strip lies inside it and would
    // otherwise be covered.
    ButtonWell(c, Moved(Rc(243, 82, 396, 159), -ox, -oy));
    // The equipment name prints here, in the card's open band.
    TextField(c, Moved(Rc(253, 141, 387, 148), -ox, -oy));
    // The name strip under the card and the flag's place.
    TextField(c, Moved(Rc(248, 168, 390, 176), -ox, -oy));
    // The dark patch is two pixels larger on each side than screen columns 296 to 343 and rows 178
    // to 209, which leaves a dark rim around the flag.
    FillRect(c, 296 - ox - 2, 178 - oy - 2, 343 - ox + 2, 209 - oy + 2, Col(kRampOlive, 3));
    // Each value: a pictogram over the place it prints.
    struct Zone {
        // Fuel and ammunition stand beside the flag, outside the regular grid below, so their
        // places are listed one by one.
        int stat;
        ArtRect icon, value;
    };
    const Zone zones[] = {
        {0, Rc(238, 182, 274, 206), Rc(234, 219, 281, 227)},
        {1, Rc(365, 182, 401, 206), Rc(375, 219, 389, 227)},
    };
    for (const Zone& z : zones) {
        // The listed icon areas are cut down here, by six columns on each side and four rows at
        // the bottom: columns 238 to 274 become 244 to 268.
        StatZone(c, z.stat, Moved(Rc(z.icon.l + 6, z.icon.t, z.icon.r - 6, z.icon.b - 4), -ox, -oy));
        TextField(c, Moved(z.value, -ox, -oy));
    }
    const int cols[4] = {238, 280, 322, 365};
    const int valueCols[4] = {249, 291, 333, 375};
    const int iconTop[3] = {230, 284, 336}, valueTop[3] = {258, 313, 365};
    for (int line = 0; line < 3; ++line)
        for (int k = 0; k < 4; ++k) {
            int stat = 2 + line * 4 + k;
            StatZone(c, stat, Moved(Rc(cols[k] + 7, iconTop[line], cols[k] + 29, iconTop[line] + 20), -ox, -oy));
            TextField(c, Moved(Rc(valueCols[k], valueTop[line], valueCols[k] + 20, valueTop[line] + 8), -ox, -oy));
        }
    for (int k = 0; k < 6; ++k) ButtonWell(c, Moved(Rc(225 + 33 * k, 384, 249 + 33 * k, 408), -ox, -oy));
    return c;
}

// ---------------------------------------------------------------------------------------------------------------
// Unit inspection (inspect.shp 0 with a transport, 1 without).
// ---------------------------------------------------------------------------------------------------------------

Canvas InspectBackground(bool withTransport) {
    // Both frames are one picture but for the transport's section.
    Canvas c = ScreenBackdrop("", 61);
    Section(c, Rc(40, 14, 338, 252), "", 63);
    TextField(c, Rc(68, 44, 218, 75));
    ButtonWell(c, Rc(243, 30, 323, 90));
    Section(c, Rc(342, 14, 500, 170), "", 64);
    ButtonWell(c, Rc(353, 24, 426, 103));
    ButtonWell(c, Rc(448, 22, 467, 34));
    Wells(c, {Rc(350, 117, 374, 157), Rc(391, 117, 415, 157)});
    // Equipment statistics: the pictograms the help zones lie over.
    ButtonWell(c, Sz(53, 119, 40, 25));
    const int x1[5] = {97, 137, 172, 214, 255};
    // The first five statistics stand in table order here, so the loop counter serves as the
    // statistic's number. The columns are uneven and come from the list above.
    for (int k = 0; k < 5; ++k) StatZone(c, k, Sz(x1[k], 119, 25, 25));
    ButtonWell(c, Rc(300, 106, 329, 135));
    const int x2[7] = {55, 97, 137, 172, 214, 255, 300};
    // This line mixes statistics with a star in an order kStats does not have. The icons are
    // therefore listed here, and the loop draws the same plate as StatZone by hand. A change to
    // the look of StatZone has to be repeated there.
    const Icon row2[7] = {Icon::Star, Icon::Reinforce, Icon::Shield, Icon::Tank, Icon::Human, Icon::Plane, Icon::Ship};
    for (int k = 0; k < 7; ++k) {
        ArtRect z = Sz(x2[k], 166, 25, 25);
        FillRect(c, z.l, z.t, z.r, z.b, Col(kRampOlive, 9));
        Bevel(c, z.l, z.t, z.r, z.b, Col(kRampOlive, 13), Col(kRampOlive, 5));
        PanelIcon(c, row2[k], Rc(z.l + 2, z.t + 2, z.r - 2, z.b - 2));
    }
    const int x3[4] = {175, 214, 255, 300};
    // Adding 10 picks the four defences, the last entries of kStats. The transport's section uses
    // the same columns and numbers for its own defences.
    for (int k = 0; k < 4; ++k) StatZone(c, 10 + k, Sz(x3[k], 221, 25, 25));
    LabelLeft(c, 168, 229, "Defence");
    // The transport.
    Section(c, Rc(40, 256, 338, 470), "TRANSPORT", 65);
    if (withTransport) {
        ButtonWell(c, Rc(244, 268, 324, 325));
        ButtonWell(c, Sz(175, 341, 40, 25));
        // The transport shows fewer values than the unit: fuel, spotting and strength by their
        // numbers in kStats, with the defences on the line below.
        StatZone(c, 0, Sz(214, 341, 25, 25));
        StatZone(c, 4, Sz(255, 341, 25, 25));
        StatZone(c, 5, Sz(300, 341, 25, 25));
        for (int k = 0; k < 4; ++k) StatZone(c, 10 + k, Sz(x3[k], 400, 25, 25));
    } else {
        PaperArea(c, Rc(60, 300, 318, 440));
        DrawBigTextCentred(c, 189, 356, "NO TRANSPORT", Col(kRampParchment, 9), kClear);
    }
    // Kills by target category, and the medals.
    Section(c, Rc(342, 174, 636, 470), "RECORD", 66);
    const int kx[4] = {374, 411, 458, 510};
    // Categories 0 to 3 fill the upper line and 4 to 7 the lower one, in the same four columns:
    // category 5 stands at column 411, row 370.
    for (int k = 0; k < 8; ++k) KillCategoryZone(c, k, Sz(kx[k % 4], k < 4 ? 337 : 370, 25, 25));
    FillRect(c, 521, 197, 638, 277, Col(kRampOlive, 3));
    Wells(c, {Rc(610, 391, 632, 413), Rc(610, 421, 632, 443)});
    // The spare boxes stay bare, and the campaign note and the medal lines print on the record's panel.
    BoxFields(c, kShapeInspect, withTransport ? 0 : 1, {{86, 86}, {93, 93}, {114, 120}});
    return c;
}

// ---------------------------------------------------------------------------------------------------------------
// Portraits: a commander's bust in the nation's uniform, scaled to the frame.
// ---------------------------------------------------------------------------------------------------------------

Canvas Portrait(int nation, int w, int h) {
    Canvas c(w, h);
    // These values hold for a nation not listed in the switch, so an unknown number still gives a
    // complete portrait in olive with a gold badge.
    int uniformRamp = kRampOlive, uniformLevel = 7, capRamp = kRampOlive;
    int badgeRamp = kRampGold;
    switch (nation) {
    case 8: uniformRamp = kRampRock; uniformLevel = 7; capRamp = kRampRock; badgeRamp = kRampGrey; break;   // field grey
    case 10: uniformRamp = kRampOlive; uniformLevel = 8; capRamp = kRampEarth; break;                       // olive
    case 20: uniformRamp = kRampEarth; uniformLevel = 7; capRamp = kRampOlive; badgeRamp = kRampRed; break;  // brown
    case 23: uniformRamp = kRampSand; uniformLevel = 6; capRamp = kRampSand; break;                          // khaki
    default: break;
    }
    // The figure is designed on a grid of 146 x 171. X scales by the width and Y by the height,
    // each by itself, so another shape of frame stretches the figure instead of cutting it. The
    // dossier asks for 146 x 161: columns stay as written, and row 171 becomes 161.
    float s = w / 146.0f;
    auto X = [&](float x) { return x * s; };
    auto Y = [&](float y) { return y * h / 171.0f; };
    Gradient(c, 0, 0, w - 1, h - 1, kRampSteel, 10, 5);
    // Shoulders and tunic.
    FillPolygon(c, {{X(8), Y(171)}, {X(14), Y(128)}, {X(50), Y(112)}, {X(96), Y(112)}, {X(132), Y(128)}, {X(138), Y(171)}},
                Col(uniformRamp, uniformLevel));
    // The collar is three shades darker than the tunic, so a uniform's level must be at least 3.
    // The shirt is a smaller triangle laid over it, which leaves the collar showing at both sides.
    FillPolygon(c, {{X(58), Y(112)}, {X(73), Y(150)}, {X(88), Y(112)}}, Col(uniformRamp, uniformLevel - 3));
    FillPolygon(c, {{X(64), Y(112)}, {X(73), Y(138)}, {X(82), Y(112)}}, Col(kRampParchment, 14));
    FillRect(c, static_cast<int>(X(18)), static_cast<int>(Y(126)), static_cast<int>(X(44)), static_cast<int>(Y(132)), Col(badgeRamp, 11));
    FillRect(c, static_cast<int>(X(102)), static_cast<int>(Y(126)), static_cast<int>(X(128)), static_cast<int>(Y(132)), Col(badgeRamp, 11));
    // The radius does not fall below one pixel, or the buttons could vanish from a portrait less
    // than about 67 pixels wide. The cap badge is held at 1.5 in the same way.
    for (int k = 0; k < 3; ++k) FillCircle(c, X(73), Y(152 + 8 * k), std::max(1.0f, X(2.2f)), Col(kRampGold, 12));
    // Neck and head.
    FillRect(c, static_cast<int>(X(62)), static_cast<int>(Y(96)), static_cast<int>(X(84)), static_cast<int>(Y(116)), Col(kRampOrange, 9));
    // The head covers the top of the neck, and the cap drawn later covers the forehead. The ears
    // are separate ellipses centred near the sides of the face.
    FillEllipse(c, X(73), Y(76), X(25), Y(32), Col(kRampOrange, 11));
    FillEllipse(c, X(50), Y(80), X(4), Y(8), Col(kRampOrange, 9));
    FillEllipse(c, X(96), Y(80), X(4), Y(8), Col(kRampOrange, 9));
    FillEllipse(c, X(64), Y(76), X(3.5f), Y(2.5f), Col(kRampGrey, 2));
    FillEllipse(c, X(82), Y(76), X(3.5f), Y(2.5f), Col(kRampGrey, 2));
    HLine(c, static_cast<int>(X(60)), static_cast<int>(X(68)), static_cast<int>(Y(70)), Col(kRampEarth, 3));
    HLine(c, static_cast<int>(X(78)), static_cast<int>(X(86)), static_cast<int>(Y(70)), Col(kRampEarth, 3));
    FillPolygon(c, {{X(71), Y(78)}, {X(75), Y(78)}, {X(77), Y(88)}, {X(69), Y(88)}}, Col(kRampOrange, 8));
    HLine(c, static_cast<int>(X(65)), static_cast<int>(X(81)), static_cast<int>(Y(96)), Col(kRampOrange, 6));
    // The peaked cap.
    FillPolygon(c, {{X(42), Y(58)}, {X(46), Y(38)}, {X(73), Y(28)}, {X(104), Y(38)}, {X(106), Y(58)}}, Col(capRamp, 6));
    FillRect(c, static_cast<int>(X(44)), static_cast<int>(Y(54)), static_cast<int>(X(102)), static_cast<int>(Y(60)), Col(capRamp, 3));
    FillEllipse(c, X(73), Y(62), X(28), Y(4), Col(kRampGrey, 2));
    FillCircle(c, X(73), Y(47), std::max(1.5f, X(5)), Col(badgeRamp, 12));
    Outline(c, Col(kRampGrey, 1));
    FrameRect(c, 0, 0, w - 1, h - 1, Col(kRampGrey, 1));
    return c;
}

// ---------------------------------------------------------------------------------------------------------------
// The turn briefing panel (turnplt.shp 0, 560 x 136 at (40, 303)).
// ---------------------------------------------------------------------------------------------------------------

std::vector<ShapeFrameImage> MakeTurnPlate() {
    Canvas c(560, 136);
    RaisedPanel(c, Rc(0, 0, 559, 135), 71, 9);
    // The paper leaves ten pixels of the metal panel visible on each side. The rivets are drawn
    // after it because they sit on its corners.
    PaperArea(c, Rc(10, 10, 549, 125));
    for (int x : {14, 541})
        for (int y : {14, 117}) Rivet(c, x, y);
    // A dark line directly above a light one looks like a groove pressed into the paper.
    HLine(c, 24, 535, 27, Col(kRampParchment, 10));
    HLine(c, 24, 535, 28, Col(kRampParchment, 15));
    return {ToFrame(c)};
}

// ---------------------------------------------------------------------------------------------------------------
// The dossier (dossier.shp): background, four portraits, twelve medals.
// ---------------------------------------------------------------------------------------------------------------

namespace {

Canvas Medal(int nationBase, int grade) {
    Canvas c(65, 98);
    // The ribbon in the nation's colours, the medal hanging from it.
    uint8_t stripes[3];
    // The number given here is the first of a nation's three medals. Any value other than the
    // first three cases gets the last ribbon, and MakeDossier relies on that for 161.
    switch (nationBase) {
    case 152: stripes[0] = Col(kRampRed, 8); stripes[1] = Col(kRampGrey, 15); stripes[2] = Col(kRampSteel, 5); break;
    case 155: stripes[0] = Col(kRampSteel, 5); stripes[1] = Col(kRampGrey, 15); stripes[2] = Col(kRampRed, 8); break;
    case 158: stripes[0] = Col(kRampRed, 8); stripes[1] = Col(kRampGold, 12); stripes[2] = Col(kRampRed, 8); break;
    default: stripes[0] = Col(kRampGrey, 2); stripes[1] = Col(kRampGrey, 14); stripes[2] = Col(kRampRed, 8); break;
    }
    // Five stripes of seven pixels, the same from both sides: the colours are taken in the order
    // 0, 2, 1, 2, 0. They run from column 16 to 50, and the frame drawn next covers the outermost
    // edge.
    for (int k = 0; k < 5; ++k) FillRect(c, 16 + k * 7, 4, 22 + k * 7, 40, stripes[k == 2 ? 1 : (k % 2 ? 2 : 0)]);
    FrameRect(c, 15, 3, 50, 41, Col(kRampGrey, 1));
    FillRect(c, 30, 41, 35, 48, Col(kRampGold, 9));
    // The grade picks the metal: 0 is orange, 1 grey and 2 gold. The level is used with - 4 and +
    // 1 below, so it has to stay within the ramp after both.
    int ramp = grade == 0 ? kRampOrange : grade == 1 ? kRampGrey : kRampGold;
    int level = grade == 0 ? 8 : grade == 1 ? 13 : 13;
    float cx = 32.5f, cy = 70;
    if (grade == 2) {
        // Just the highest grade has a wreath: twelve leaves, 30 degrees apart, on a circle of
        // radius 21. It is painted before the star, so the star's points lie on top.
        for (int i = 0; i < 12; ++i) {
            float a = i * kPi / 6;
            FillCircle(c, cx + std::cos(a) * 21, cy + std::sin(a) * 21, 3.5f, Col(kRampForest, 6));
        }
    }
    ArtPoints star;
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + i * kPi / 5;
        // Corners at even numbers are tips and the others lie between them. With radii 20 and 8.5
        // this is a five-pointed star. For grade 0 the inner radius is 19, which makes the shape
        // almost a round disc.
        float r = i % 2 == 0 ? 20.0f : (grade == 0 ? 19.0f : 8.5f);
        star.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    FillPolygon(c, star, Col(ramp, level));
    FillCircle(c, cx, cy, 7, Col(ramp, level - 4));
    FillCircle(c, cx - 1, cy - 1, 5, Col(ramp, level + 1));
    Outline(c, Col(kRampGrey, 1));
    return c;
}

}  // namespace

std::vector<ShapeFrameImage> MakeDossier() {
    ShapeSet s(18);
    Canvas c = ScreenBackdrop("", 81);
    // The medal cases.
    const int row1[8] = {189, 257, 325, 393, 461, 529, 121, 53};
    const int row2[6] = {325, 393, 461, 529, 121, 53};
    const int row3[4] = {325, 393, 461, 529};
    // The cases are 98 rows high but the lines are 96 apart, at rows 11, 107 and 203, so each line
    // overlaps the one above by two rows. All the paper is laid first and shaded in a second pass,
    // because a later sheet would otherwise paint over shaded rows.
    SunkenPanel(c, Rc(44, 4, 604, 308), 82, 5);
    for (int x : row3) PaperArea(c, Sz(x, 11, 65, 98));
    for (int x : row2) PaperArea(c, Sz(x, 107, 65, 98));
    for (int x : row1) PaperArea(c, Sz(x, 203, 65, 98));
    for (int x : row3) Shift(c, x + 1, 12, x + 63, 107, -3);
    for (int x : row2) Shift(c, x + 1, 108, x + 63, 203, -3);
    for (int x : row1) Shift(c, x + 1, 204, x + 63, 299, -3);
    // The portrait's frame ends above the name's strip, which lies under it and centred on the name's place,
    // clear of the medal cases beside it.
    ButtonWell(c, Rc(189, 13, 334, 173));
    TextField(c, Rc(192, 177, 312, 183));
    DrawBigTextCentred(c, 120, 40, "SERVICE", Col(kRampParchment, 14), Col(kRampGrey, 1));
    DrawBigTextCentred(c, 120, 62, "RECORD", Col(kRampParchment, 14), Col(kRampGrey, 1));
    Section(c, Rc(20, 312, 620, 470), "", 83);
    ButtonWell(c, Rc(608, 420, 632, 444));
    BoxFields(c, kShapeDossier, 0);
    // The target category of each column of kills and losses, between the two lines of numbers.
    for (int k = 0; k < 8; ++k) {
        // Boxes 68 to 75 are the eight columns of numbers. The picture is centred on its column,
        // 13 pixels to either side, so it follows when the table moves the column.
        const TextBox& column = kTextBoxLayout[68 + k];
        int cx = (column.left + column.right) / 2;
        KillCategoryZone(c, k, Rc(cx - 13, 353, cx + 13, 376));
    }
    s.Put(0, c);
    const int nations[4] = {10, 8, 20, 23};  // frames 1-4: USA, German, Russia, United Kingdom
    // Portraits take frames 1 to 4 in the order of the list, so the list's order decides which
    // nation's bust a frame holds.
    for (int i = 0; i < 4; ++i) s.Put(1 + i, Portrait(nations[i], 146, 161));
    const int bases[4] = {152, 155, 158, 161};
    for (int b = 0; b < 4; ++b)
        for (int grade = 0; grade < 3; ++grade) s.Put(bases[b] - 147 + grade, Medal(bases[b], grade));
    return s.frames;
}

// ---------------------------------------------------------------------------------------------------------------
// The information screen (hotkey.shp 0): a reference sheet.
// ---------------------------------------------------------------------------------------------------------------

std::vector<ShapeFrameImage> MakeHotkey() {
    Canvas c = ScreenBackdrop("INFORMATION", 91);
    // One sheet of paper under all the boxes of the page.
    int l = 639, t = 479, r = 0, b = 0;
    for (int box = 252; box <= 293; ++box) {
        const TextBox& tb = kTextBoxLayout[box];
        // Naming int makes the box's coordinate convert to it. Without that, std::min and std::max
        // would not compile for a coordinate of another type, as both arguments must agree.
        l = std::min<int>(l, tb.left);
        t = std::min<int>(t, tb.top);
        r = std::max<int>(r, tb.right);
        b = std::max<int>(b, tb.bottom);
    }
    // The sheet gets a margin of 10 columns and 8 rows around the boxes, but is held within
    // columns 8 to 631 and rows 34 to 400. That leaves room for the heading above it and the
    // button at row 408 below.
    l = std::max(l - 10, 8);
    t = std::max(t - 8, 34);
    r = std::min(r + 10, 631);
    b = std::min(b + 8, 400);
    PaperArea(c, Rc(l, t, r, b));
    for (int box = 252; box <= 293; ++box) {
        const TextBox& tb = kTextBoxLayout[box];
        // A faint guide line three rows under each box. It has to follow the paper, which would
        // hide it.
        HLine(c, tb.left, tb.right, tb.bottom + 3, Col(kRampParchment, 11));
    }
    const TextBox& last = kTextBoxLayout[294];
    // Box 294 gets a strip of its own if it starts below the sheet. If the sheet reaches down to
    // it, its text prints on the paper instead.
    if (last.top > b) TextField(c, Rc(last.left, last.top, last.right, last.bottom));
    ButtonWell(c, Rc(570, 408, 594, 432));
    return {ToFrame(c)};
}

// ---------------------------------------------------------------------------------------------------------------
// The new-equipment notice (newequip.shp 0, 419 x 342 at (111, 64)).
// ---------------------------------------------------------------------------------------------------------------

std::vector<ShapeFrameImage> MakeNewEquip() {
    const int ox = 111, oy = 64;
    Canvas c(419, 342);
    RaisedPanel(c, Rc(0, 0, 418, 341), 101, 9);
    SectionHeader(c, Rc(4, 4, 414, 16), "NEW EQUIPMENT");
    Section(c, Moved(Rc(126, 88, 306, 398), -ox, -oy), "", 102);
    ButtonWell(c, Moved(Rc(174, 103, 266, 154), -ox, -oy));
    TextField(c, Moved(Rc(145, 162, 295, 169), -ox, -oy));
    // A dark patch in screen pixels, moved by hand as FillRect takes four numbers instead of a
    // rectangle.
    FillRect(c, 190 - ox, 188 - oy, 252 - ox, 227 - oy, Col(kRampOlive, 3));
    StatZone(c, 0, Moved(Sz(141, 202, 25, 25), -ox, -oy));
    StatZone(c, 1, Moved(Sz(268, 202, 25, 25), -ox, -oy));
    Fields(c, {Rc(148, 229, 168, 237), Rc(274, 229, 294, 237)}, ox, oy);
    const int xs[4] = {141, 184, 226, 268};
    const int zoneY[3] = {246, 288, 344}, valueY[3] = {273, 331, 382};
    for (int line = 0; line < 3; ++line)
        for (int k = 0; k < 4; ++k) {
            // The same numbering as on the unit panel: fuel and ammunition are placed above, and
            // these three lines hold statistics 2 to 13.
            StatZone(c, 2 + 4 * line + k, Moved(Sz(xs[k], zoneY[line], 25, 25), -ox, -oy));
            TextField(c, Moved(Rc(xs[k] + 6, valueY[line], xs[k] + 26, valueY[line] + 7), -ox, -oy));
        }
    const int listY[4] = {86, 165, 244, 323};
    for (int y : listY) ButtonWell(c, Moved(Rc(329, y, 417, y + 50), -ox, -oy));
    ScrollChannel(c, Rc(450, 86, 474, 379), ox, oy);
    ButtonWell(c, Moved(Rc(486, 354, 510, 378), -ox, -oy));
    BoxFields(c, kShapeNewEquip, 0);
    // The file has two frames, and the second is deliberately given as an empty frame, so the
    // frame count stays at two.
    return {ToFrame(c), EmptyFrame()};
}

// ---------------------------------------------------------------------------------------------------------------
// The high scores (career.shp): background and the plate of an entry's line.
// ---------------------------------------------------------------------------------------------------------------

std::vector<ShapeFrameImage> MakeCareer() {
    Canvas c = ScreenBackdrop("HALL OF HONOUR", 111);
    // A trophy over the list.
    Canvas cup(120, 120);
    DrawIcon(cup, Icon::Trophy, 0, 0, 119, 119, Col(kRampGold, 5), Col(kRampGold, 12));
    // The cup is drawn on its own canvas and laid on at column 260. Being 120 wide, it is centred
    // on the middle of the screen, as the laurel below is around column 320.
    Blit(c, cup, 260, 60);
    for (int side : {0, 1}) {
        for (int i = 0; i < 9; ++i) {
            // Nine leaves follow an arc from 0.55 to 1.27 times pi. On the left the first lies
            // near (305, 194), at the foot, and the last near (257, 72), at the top. For the other
            // side the cosine changes its sign, which mirrors the branch about column 320.
            float a = kPi * (0.55f + 0.09f * i);
            float x = 320 + (side ? -1 : 1) * std::cos(a) * 95, y = 125 + std::sin(a) * 70;
            FillEllipse(c, x, y, 7, 3.5f, Col(kRampForest, 6));
        }
    }
    Section(c, Rc(66, 228, 556, 406), "", 112);
    for (int k = 0; k < 5; ++k) ButtonWell(c, Rc(78, 237 + 34 * k, 102, 261 + 34 * k));
    // These wells are 430 x 27, exactly the size of the line plate that forms the second frame.
    // The two must be changed together.
    for (int k = 0; k < 5; ++k) ButtonWell(c, Rc(114, 236 + 34 * k, 543, 262 + 34 * k));
    ButtonWell(c, Rc(521, 413, 545, 437));
    BoxFields(c, kShapeCareer, 0);
    Canvas line(430, 27);
    Gradient(line, 0, 0, 429, 26, kRampParchment, 14, 12);
    FrameRect(line, 0, 0, 429, 26, Col(kRampGrey, 1));
    FrameRect(line, 2, 2, 427, 24, Col(kRampGold, 10));
    return {ToFrame(c), ToFrame(line)};
}

// ---------------------------------------------------------------------------------------------------------------
// Save and load (loadsave.shp): the list panel, the game menu, the message box, and the list row plate.
// ---------------------------------------------------------------------------------------------------------------

std::vector<ShapeFrameImage> MakeLoadSave() {
    ShapeSet s(33);
    // Both the list panel and the game menu give their controls in screen pixels for this origin.
    // The headings and paper use the canvas's own coordinates and are not shifted.
    const int ox = 137, oy = 58;
    {
        Canvas c(370, 358);
        RaisedPanel(c, Rc(0, 0, 369, 357), 121, 9);
        SunkenPanel(c, Moved(Rc(154, 99, 490, 246), -ox, -oy), 122, 6);
        // Five rows with a step of 23 and a height of 24, so neighbours share an edge row. The row
        // plate made at the end, 301 x 24, is exactly the size of one such row, from column 160 to
        // 460.
        ListRowWells(c, 160, 103, 460, 126, 23, 5, ox, oy);
        ScrollChannel(c, Rc(461, 104, 485, 220), ox, oy);
        ScrollChannel(c, Rc(461, 231, 485, 364), ox, oy);
        Wells(c, {Rc(160, 376, 184, 400), Rc(198, 376, 222, 400)}, ox, oy);
        // Nothing prints in the two boxes above the description.
        BoxFields(c, kShapeLoadSave, 0, {{182, 183}});
        s.Put(0, c);
    }
    {
        Canvas c(370, 124);
        RaisedPanel(c, Rc(0, 0, 369, 123), 123, 9);
        SectionHeader(c, Rc(4, 4, 365, 16), "GAME MENU");
        for (ArtRect r : {Rc(153, 87, 307, 100), Rc(331, 87, 485, 100), Rc(153, 117, 307, 130), Rc(331, 117, 485, 130)}) {
            TextField(c, Moved(r, -ox, -oy));
        }
        Wells(c, {Rc(425, 146, 449, 170), Rc(463, 146, 487, 170)}, ox, oy);
        s.Put(1, c);
    }
    {
        // The message box: its text on the paper, its Yes and No buttons (a question's only) over the paper's
        // corner; a message has no buttons, so the picture has no wells for them.
        Canvas c(370, 99);
        RaisedPanel(c, Rc(0, 0, 369, 98), 124, 9);
        PaperArea(c, Rc(10, 8, 359, 90));
        s.Put(2, c);
    }
    PutPlate(s, ButtonGroup{185, 10, 20}, 197, 301, 24);
    return s.frames;
}

// ---------------------------------------------------------------------------------------------------------------
// The army roster (forces.shp).
// ---------------------------------------------------------------------------------------------------------------

std::vector<ShapeFrameImage> MakeForces() {
    ShapeSet s(43);
    Canvas c = ScreenBackdrop("", 131);
    TitlePlate(c, 140, 8, "ARMY ROSTER");
    Section(c, Rc(18, 40, 262, 470), "", 132);
    ButtonWell(c, Rc(115, 79, 204, 128));
    ButtonWell(c, Rc(145, 170, 174, 199));
    StatZone(c, 0, Sz(80, 189, 25, 21));
    StatZone(c, 1, Sz(210, 189, 25, 21));
    const int xs[4] = {80, 126, 168, 210}, ys[3] = {232, 274, 332};
    for (int line = 0; line < 3; ++line)
        for (int k = 0; k < 4; ++k) StatZone(c, 2 + 4 * line + k, Sz(xs[k], ys[line], 25, 25));
    Section(c, Rc(270, 30, 572, 470), "", 133);
    // The last line is 74 rows below the one before it, the others are 75 apart. The wells of 116
    // x 55 match the plate made at the end of this function, so a change of size belongs in both
    // places.
    const int rowY[5] = {41, 116, 191, 266, 340};
    for (int y : rowY)
        for (int x : {280, 408}) {
            ButtonWell(c, Rc(x, y, x + 115, y + 54));
            TextField(c, Rc(x, y + 57, x + 115, y + 64));
        }
    ScrollChannel(c, Rc(539, 39, 564, 396));
    Section(c, Rc(588, 30, 636, 470), "", 134);
    ButtonWell(c, Rc(601, 49, 624, 61));
    for (int k = 0; k < 8; ++k) ButtonWell(c, Rc(601, 110 + 35 * k, 625, 134 + 35 * k));
    Wells(c, {Rc(601, 72, 625, 96), Rc(601, 420, 625, 444)});
    BoxFields(c, kShapeForces, 0);
    s.Put(0, c);
    // A small frame with a thin olive border and nothing painted inside it, so what lies behind
    // shows through.
    Canvas none(15, 18);
    FrameRect(none, 1, 1, 13, 16, Col(kRampOlive, 5));
    s.Put(15, none);
    const ButtonGroup g{198, 9, 18};
    PutIcon(s, g, 215, 25, 25, Icon::Trash, Col(kRampRed, 9));
    PutPlate(s, g, 220, 116, 55);
    return s.frames;
}

// ---------------------------------------------------------------------------------------------------------------
// Scenario and campaign selection (scenario.shp, campaign.shp).
// ---------------------------------------------------------------------------------------------------------------

namespace {

// Draws the parts the scenario and campaign screens share: the briefing, the list and the two
// buttons. The caller adds the list's scroll bar itself, because its length differs: it ends at
// row 451 on one screen and at row 431 on the other.
void SelectionScreenCommon(Canvas& c, uint32_t seed, int listRows, int listBottom) {
    Section(c, Rc(14, 40, 360, 237), "BRIEFING", seed);
    ScrollChannel(c, Rc(325, 51, 349, 229));
    Section(c, Rc(14, 240, 360, listBottom), "", seed + 1);
    ListRowWells(c, 24, 244, 324, 267, 23, listRows);
    Wells(c, {Rc(579, 394, 603, 418), Rc(579, 431, 603, 455)});
    LabelLeft(c, 574, 402, "Back");
    LabelLeft(c, 574, 439, "Start");
}

}  // namespace

std::vector<ShapeFrameImage> MakeScenario() {
    ShapeSet s(28);
    Canvas c = ScreenBackdrop("SCENARIO", 141);
    SelectionScreenCommon(c, 142, 8, 462);
    ScrollChannel(c, Rc(325, 244, 349, 451));
    Section(c, Rc(368, 232, 548, 356), "SIDES", 143);
    for (int p = 0; p < 2; ++p) {
        // The two sides are 53 rows apart. The pair of wells on the right starts four rows above
        // the one on the left, but all are 25 pixels high.
        int y = p == 0 ? 263 : 316;
        ButtonWell(c, Rc(381, y, 405, y + 24));
        Wells(c, {Rc(474, y - 4, 498, y + 20), Rc(504, y - 4, 528, y + 20)});
    }
    Wells(c, {Rc(424, 246, 448, 256), Rc(424, 281, 448, 291), Rc(424, 298, 441, 308), Rc(424, 334, 441, 344)});
    LabelAt(c, 480, 244, "AI");
    LabelAt(c, 502, 244, "Man");
    // The scenario information lines (boxes 157..168) stay bare: the selection screen prints nothing there.
    BoxFields(c, kShapeScenario, 0, {{157, 168}});
    s.Put(0, c);
    const ButtonGroup g{223, 9, 18};
    PutIcon(s, g, 224, 25, 25, Icon::ArrowUp);
    PutIcon(s, g, 225, 25, 25, Icon::ArrowDown);
    PutIcon(s, g, 226, 25, 25, Icon::Grip);
    // The function draws one state of the button. The cross is added to a blank button so that it
    // can have its own red. It moves one pixel right and down with the pressed face, and turns
    // olive when the button is disabled.
    PutButton(s, g, 228, [](Look look) {
        Canvas b = IconButton(25, 25, Icon::None, look);
        int d = look == Look::Pressed ? 1 : 0;
        DrawIcon(b, Icon::Cross, 4 + d, 4 + d, 20 + d, 20 + d, look == Look::Disabled ? Col(kRampOlive, 6) : Col(kRampRed, 6), 0);
        return b;
    });
    PutIcon(s, g, 229, 25, 25, Icon::Human, Col(kRampOrange, 11));
    PutIcon(s, g, 230, 25, 25, Icon::Computer, Col(kRampWater, 11));
    PutIcon(s, g, 231, 25, 11, Icon::ArrowUp);
    PutIcon(s, g, 232, 25, 11, Icon::ArrowDown);
    return s.frames;
}

std::vector<ShapeFrameImage> MakeCampaign() {
    ShapeSet s(25);
    Canvas c = ScreenBackdrop("CAMPAIGN", 151);
    SelectionScreenCommon(c, 152, 8, 462);
    ScrollChannel(c, Rc(325, 244, 349, 431));
    Section(c, Rc(368, 232, 620, 310), "PRESTIGE", 153);
    Wells(c, {Rc(424, 247, 448, 255), Rc(424, 282, 451, 290), Rc(412, 259, 440, 277)});
    // The campaign information lines (boxes 173..177) stay bare: the selection screen prints nothing there.
    BoxFields(c, kShapeCampaign, 0, {{173, 177}});
    s.Put(0, c);
    // Frame 5, drawn at (478, 261): a campaign ribbon with a star.
    Canvas emblem(120, 44);
    FillRect(emblem, 0, 6, 119, 37, Col(kRampRed, 7));
    for (int x = 8; x < 112; x += 16) FillRect(emblem, x, 6, x + 5, 37, Col(kRampGold, 11));
    FrameRect(emblem, 0, 6, 119, 37, Col(kRampGrey, 1));
    // The star is drawn and outlined on a canvas of its own, so that the outline follows the star
    // and not the ribbon, and is then laid over the ribbon.
    Canvas star(120, 44);
    ArtPoints pts;
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + i * kPi / 5;
        // The star is centred at (60, 23). Its upper tip reaches row 2 and its lower tips about
        // row 40, so it stands out over both edges of the ribbon, which covers rows 6 to 37.
        float r = i % 2 == 0 ? 21.0f : 9.0f;
        pts.push_back({60 + r * std::cos(a), 23 + r * std::sin(a)});
    }
    FillPolygon(star, pts, Col(kRampGold, 13));
    Outline(star, Col(kRampGrey, 1));
    Blit(emblem, star, 0, 0);
    s.Put(5, emblem);
    return s.frames;
}

// ---------------------------------------------------------------------------------------------------------------
// Network set-up (mltiplyr.shp): the game room, the time-limit panel, the wizard's pages and their controls.
// ---------------------------------------------------------------------------------------------------------------

namespace {

Canvas WizardPage(int w, int h, uint32_t seed) {
    Canvas c(w, h);
    RaisedPanel(c, Rc(0, 0, w - 1, h - 1), seed, 9);
    // The title strip lies inside the frame and clear of the title's letters (printed from row 10 or 12 on).
    TextField(c, Rc(8, 8, w - 9, 19));
    return c;
}

}  // namespace

std::vector<ShapeFrameImage> MakeMultiplayer() {
    ShapeSet s(37);
    {
        Canvas c = ScreenBackdrop("", 161);
        Section(c, Rc(34, 30, 316, 222), "SCENARIO", 162);
        ScrollChannel(c, Rc(282, 48, 306, 217));
        Section(c, Rc(34, 226, 316, 470), "", 163);
        // Nine rows, 23 high and 23 apart, which touch without sharing an edge. The plate of 241 x
        // 23 made further down has the size of one row, from column 42 to 282.
        ListRowWells(c, 42, 233, 282, 255, 23, 9);
        ScrollChannel(c, Rc(283, 232, 307, 442));
        Section(c, Rc(322, 30, 604, 222), "MESSAGES", 164);
        ScrollChannel(c, Rc(570, 48, 594, 193));
        TextField(c, Rc(330, 203, 592, 215));
        Section(c, Rc(322, 226, 590, 470), "PLAYERS", 165);
        // Four players, 52 rows apart. Each line holds a well, a name strip and a short value
        // strip with a small well above and below it, and all of them move with 52 * k.
        for (int k = 0; k < 4; ++k) {
            ButtonWell(c, Rc(348, 248 + 52 * k, 378, 270 + 52 * k));
            TextField(c, Rc(386, 255 + 52 * k, 484, 263 + 52 * k));
            Wells(c, {Rc(503, 233 + 52 * k, 517, 241 + 52 * k), Rc(503, 267 + 52 * k, 517, 275 + 52 * k)});
            TextField(c, Rc(494, 252 + 52 * k, 533, 261 + 52 * k));
        }
        Section(c, Rc(594, 320, 632, 452), "", 166);
        Wells(c, {Rc(601, 332, 625, 356), Rc(601, 375, 625, 399), Rc(601, 418, 625, 442)});
        BoxFields(c, kShapeMultiplayer, 0);
        s.Put(0, c);
    }
    {
        // The controls here are in screen pixels and are shifted by this origin. The heading and
        // the two lines of explanation are written directly in canvas pixels.
        const int ox = 331, oy = 233;
        Canvas c(261, 207);
        RaisedPanel(c, Rc(0, 0, 260, 206), 167, 9);
        SectionHeader(c, Rc(4, 4, 256, 16), "TURN TIME LIMIT");
        TextField(c, Moved(Rc(387, 317, 430, 336), -ox, -oy));
        Wells(c, {Rc(399, 303, 413, 311), Rc(399, 337, 413, 345), Rc(547, 397, 571, 421)}, ox, oy);
        LabelAt(c, 440 - ox, 322 - oy, "minutes");
        LabelAt(c, 14, 40, "Each player's turn ends when");
        LabelAt(c, 14, 52, "the time runs out (0 = none).");
        BoxFields(c, kShapeMultiplayer, 2);
        s.Put(2, c);
    }
    {
        Canvas c(28, 21);
        FillRect(c, 0, 0, 27, 20, Col(kRampParchment, 13));
        FrameRect(c, 0, 0, 27, 20, Col(kRampGrey, 1));
        HLine(c, 1, 26, 1, Col(kRampParchment, 10));
        VLine(c, 1, 1, 19, Col(kRampParchment, 10));
        // The percentage prints from (4, 6), where the scenario and campaign screens' boxes stand on the plate.
        DrawText(c, 20, 6, "%", Col(kRampParchment, 7));
        s.Put(3, c);
    }
    {
        Canvas p0 = WizardPage(227, 254, 168);
        for (int k = 0; k < 3; ++k) TextField(p0, Rc(35, 56 + 30 * k, 200, 66 + 30 * k));
        Wells(p0, {Rc(147, 148, 171, 172), Rc(181, 148, 205, 172)});
        s.Put(5, p0);
        // The network set-up's name and address pages and the start screen's address panel share this page, with
        // their buttons in different places: it has no wells, which would show beside one pair or the other.
        Canvas p1 = WizardPage(259, 152, 170);
        TextField(p1, Rc(22, 57, 230, 64));
        s.Put(6, p1);
        Canvas p4 = WizardPage(259, 152, 171);
        Wells(p4, {Rc(46, 43, 90, 83), Rc(110, 43, 154, 83), Rc(174, 43, 218, 83), Rc(162, 103, 186, 127), Rc(194, 103, 218, 127)});
        s.Put(7, p4);
        Canvas p5 = WizardPage(259, 152, 172);
        // The strips are narrower than the listed rectangles: 16 columns are cut off at the left
        // and one row at the top and bottom. The first becomes columns 40 to 204 and rows 59 to
        // 69.
        for (ArtRect r : {Rc(24, 58, 204, 70), Rc(24, 83, 204, 95)}) TextField(p5, Rc(r.l + 16, r.t + 1, r.r, r.b - 1));
        Wells(p5, {Rc(176, 110, 200, 134), Rc(208, 110, 232, 134)});
        s.Put(8, p5);
        Canvas p6 = WizardPage(291, 228, 174);
        for (int k = 0; k < 8; ++k) TextField(p6, Rc(13, 43 + 18 * k, 226, 50 + 18 * k));
        ScrollChannel(p6, Rc(255, 37, 279, 183));
        Wells(p6, {Rc(224, 191, 248, 215), Rc(255, 191, 279, 215)});
        s.Put(9, p6);
    }
    const ButtonGroup g{241, 9, 18};
    PutButton(s, g, 253, [](Look look) {
        // A radio button: a ring, filled when chosen.
        Canvas r(13, 13);
        uint8_t ring = look == Look::Disabled ? Col(kRampOlive, 6) : Col(kRampGrey, 1);
        // The ring is a large dark disc with a smaller light one on it. The pressed state stands
        // for the chosen one and adds a red dot, so a disabled button shows no choice.
        FillCircle(r, 6.5f, 6.5f, 6.5f, ring);
        FillCircle(r, 6.5f, 6.5f, 5.2f, look == Look::Disabled ? Col(kRampOlive, 10) : Col(kRampParchment, 14));
        if (look == Look::Pressed) FillCircle(r, 6.5f, 6.5f, 3.2f, Col(kRampRed, 7));
        return r;
    });
    PutPlate(s, g, 256, 241, 23);
    for (int n = 2; n <= 4; ++n)
        PutButton(s, g, 255 + n, [n](Look look) {
            Canvas b = IconButton(45, 41, Icon::None, look, std::to_string(n) + " Players");
            int d = look == Look::Pressed ? 1 : 0;
            for (int k = 0; k < n; ++k)
                DrawIcon(b, Icon::Person, 22 - n * 5 + k * 10 - 5 + d, 5 + d, 22 - n * 5 + k * 10 + 5 + d, 24 + d,
                         look == Look::Disabled ? Col(kRampOlive, 6) : Col(kRampGrey, 1),
                         look == Look::Disabled ? Col(kRampOlive, 11) : Col(kRampGold, 12));
            return b;
        });
    return s.frames;
}

// ---------------------------------------------------------------------------------------------------------------
// The editors (editscen.shp): prestige per turn, load-map list, scenario settings, country page, army editor,
// and their controls.
// ---------------------------------------------------------------------------------------------------------------

namespace {

Canvas NumberPlate(const std::string& text, int w, int h, Look look) {
    Canvas b = IconButton(w, h, Icon::None, look);
    int d = look == Look::Pressed ? 1 : 0;
    uint8_t ink = look == Look::Disabled ? Col(kRampOlive, 6) : Col(kRampGrey, 1);
    // The number is centred by its measured width and by counting the letters as 16 rows high. On
    // a plate of 21 rows that gives (21 - 16) / 2 + 1 = 3 as the top row, and 4 when pressed.
    DrawBigText(b, (w - BigTextWidth(text)) / 2 + 1 + d, (h - 16) / 2 + 1 + d, text, ink);
    return b;
}

// The pressed state means a selected slot: a steel face with a gold rim. The other states share
// one olive look. At 31 x 21 the plate fits the country wells on the settings screen and on the
// country page.
Canvas SlotPlate(Look look) {
    Canvas c(31, 21);
    uint8_t face = look == Look::Pressed ? Col(kRampSteel, 4) : Col(kRampOlive, 5);
    FillRect(c, 0, 0, 30, 20, face);
    FrameRect(c, 0, 0, 30, 20, look == Look::Pressed ? Col(kRampGold, 12) : Col(kRampGrey, 1));
    // The top and left inner edges are two shades darker than the face. They are worked out from
    // the face colour, so they suit the selected slot as well.
    HLine(c, 1, 29, 1, Lighter(face, -2));
    VLine(c, 1, 1, 19, Lighter(face, -2));
    return c;
}

}  // namespace

std::vector<ShapeFrameImage> MakeEditScen() {
    ShapeSet s(67);
    {  // 0: prestige per turn
        Canvas c = ScreenBackdrop("PRESTIGE PER TURN", 181);
        Section(c, Rc(14, 225, 626, 404), "TURNS", 182);
        for (int col = 0; col < 5; ++col)
            for (int line = 0; line < 6; ++line) {
                TextField(c, Rc(80 + 120 * col, 245 + 27 * line, 112 + 120 * col, 253 + 27 * line));
                Wells(c, {Rc(54 + 120 * col, 241 + 27 * line, 78 + 120 * col, 251 + 27 * line),
                          Rc(118 + 120 * col, 241 + 27 * line, 142 + 120 * col, 251 + 27 * line)});
                FillRect(c, 24 + 120 * col, 243 + 27 * line, 46 + 120 * col, 254 + 27 * line, Col(kRampOlive, 10));
            }
        TextField(c, Rc(440, 423, 472, 431));
        Wells(c, {Rc(414, 419, 438, 429), Rc(478, 419, 502, 429), Rc(596, 412, 620, 436)});
        LabelLeft(c, 408, 421, "Every turn");
        BoxFields(c, kShapeEditScen, 0);
        s.Put(0, c);
    }
    {  // 1: the load-map list
        Canvas c = ScreenBackdrop("", 183);
        Section(c, Rc(14, 28, 360, 440), "", 184);
        // Seventeen rows with a step of 23: the last runs from row 406 to 429 and ends just above
        // the foot of the scroll bar at 430.
        ListRowWells(c, 25, 38, 325, 61, 23, 17);
        ScrollChannel(c, Rc(325, 38, 349, 430));
        TitlePlate(c, 490, 40, "LOAD MAP");
        Wells(c, {Rc(579, 394, 603, 418), Rc(579, 431, 603, 455)});
        LabelLeft(c, 574, 402, "Back");
        LabelLeft(c, 574, 439, "Load");
        BoxFields(c, kShapeEditScen, 1);
        s.Put(1, c);
    }
    {  // 2: scenario settings
        Canvas c = ScreenBackdrop("", 185);
        Section(c, Rc(12, 36, 270, 300), "", 186);
        TextField(c, Rc(32, 66, 249, 73));
        Fields(c, {Rc(173, 111, 193, 118), Rc(204, 111, 224, 118), Rc(235, 111, 255, 118), Rc(173, 170, 193, 177),
                   Rc(173, 229, 193, 236)});
        Wells(c, {Rc(172, 92, 196, 105), Rc(172, 124, 196, 137), Rc(203, 92, 227, 105), Rc(203, 124, 227, 137),
                  Rc(233, 92, 257, 105), Rc(233, 124, 257, 137), Rc(172, 151, 196, 164), Rc(172, 183, 196, 196),
                  Rc(172, 210, 196, 223), Rc(172, 242, 196, 255)});
        Section(c, Rc(12, 300, 270, 440), "", 187);
        Wells(c, {Rc(68, 308, 100, 332), Rc(175, 308, 207, 332), Rc(42, 399, 74, 423), Rc(96, 399, 128, 423),
                  Rc(150, 399, 182, 423), Rc(204, 399, 236, 423)});
        Section(c, Rc(280, 36, 626, 262), "", 188);
        PaperArea(c, Rc(290, 68, 572, 253));
        ScrollChannel(c, Rc(587, 60, 611, 255));
        Section(c, Rc(276, 300, 626, 436), "PLAYERS", 189);
        LabelAt(c, 283, 316, "No.");
        LabelAt(c, 323, 316, "Side");
        LabelAt(c, 384, 316, "Countries");
        LabelAt(c, 554, 316, "Stance");
        for (int p = 0; p < 4; ++p) {
            int y = 333 + 25 * p;
            Wells(c, {Rc(283, y, 303, y + 20), Rc(323, y, 343, y + 20), Rc(349, y, 369, y + 20), Rc(554, y, 574, y + 20),
                      Rc(580, y, 600, y + 20)});
            // The first of the five wells stands apart, at 384. The other four start 30 columns
            // apart and are 31 wide, so they share their side edges.
            for (int x : {384, 423, 453, 483, 513}) ButtonWell(c, Rc(x, y, x + 30, y + 20));
        }
        Wells(c, {Rc(476, 443, 500, 467), Rc(510, 443, 534, 467), Rc(544, 443, 568, 467), Rc(578, 443, 602, 467)});
        BoxFields(c, kShapeEditScen, 2);
        s.Put(2, c);
    }
    {  // 3: the country page at (272, 199)
        const int ox = 272, oy = 199;
        Canvas c(340, 93);
        RaisedPanel(c, Rc(0, 0, 339, 92), 190, 10);
        // Two lines of seven wells, 31 x 21 each and 36 columns apart, given in screen pixels for
        // a page at (272, 199).
        for (int i = 0; i < 7; ++i)
            for (int y : {236, 263}) ButtonWell(c, Moved(Rc(319 + 36 * i, y, 349 + 36 * i, y + 20), -ox, -oy));
        ButtonWell(c, Moved(Rc(588, 204, 608, 224), -ox, -oy));
        BoxFields(c, kShapeEditScen, 3);
        s.Put(3, c);
    }
    {  // 4: the army editor
        Canvas c = ScreenBackdrop("ARMY", 191);
        Section(c, Rc(14, 66, 586, 420), "", 192);
        LabelAt(c, 372, 72, "Level");
        LabelAt(c, 460, 72, "Strength");
        // Twelve units, 25 rows apart. The text strips start at row y and the small wells three
        // rows above it, which centres the values between their buttons.
        for (int i = 0; i < 12; ++i) {
            int y = 89 + 25 * i;
            TextField(c, Rc(77, y, 342, y + 7));
            TextField(c, Rc(390, y, 408, y + 8));
            TextField(c, Rc(481, y, 499, y + 8));
            Wells(c, {Rc(365, y - 3, 389, y + 7), Rc(416, y - 3, 440, y + 7), Rc(456, y - 3, 480, y + 7), Rc(510, y - 3, 534, y + 7)});
        }
        TextField(c, Rc(390, 401, 408, 409));
        TextField(c, Rc(481, 401, 499, 409));
        Wells(c, {Rc(365, 398, 389, 408), Rc(416, 398, 440, 408), Rc(456, 398, 480, 408), Rc(507, 398, 531, 408)});
        // The army-wide row's label stands in its box (208), on the panel: no field is drawn there.
        LabelLeft(c, 340, 400, "Whole army");
        ScrollChannel(c, Rc(551, 80, 575, 381));
        ButtonWell(c, Rc(551, 430, 575, 454));
        BoxFields(c, kShapeEditScen, 4, {{208, 208}});
        s.Put(4, c);
    }
    {  // 5: the editor player's display; 6-9: the player numbers drawn on it
        Canvas d(28, 21);
        FillRect(d, 0, 0, 27, 20, Col(kRampOlive, 4));
        FrameRect(d, 0, 0, 27, 20, Col(kRampGrey, 1));
        Bevel(d, 1, 1, 26, 19, Col(kRampOlive, 2), Col(kRampOlive, 9));
        s.Put(5, d);
        // The player numbers are separate frames, so one display serves all four players. Each
        // number's red is a shade darker than the one before, from level 7 down to 4.
        for (int p = 0; p < 4; ++p) {
            Canvas n(9, 10);
            FillRect(n, 0, 0, 8, 9, Col(kRampRed, 7 - p));
            DrawText(n, 2, 1, std::to_string(p + 1), Col(kRampGrey, 15));
            s.Put(6 + p, n);
        }
    }
    const ButtonGroup g{260, 19, 38};
    PutIcon(s, g, 270, 33, 25, Icon::DryGround, Col(kRampEarth, 9));
    PutIcon(s, g, 271, 33, 25, Icon::Snow, Col(kRampWater, 13));
    PutIcon(s, g, 272, 33, 25, Icon::Sun, Col(kRampGold, 13));
    PutIcon(s, g, 273, 33, 25, Icon::Cloud, Col(kRampGrey, 13));
    PutIcon(s, g, 274, 33, 25, Icon::Rain, Col(kRampGrey, 11));
    for (int n = 0; n < 4; ++n)
        PutButton(s, g, 280 + n, [n](Look look) { return NumberPlate(std::to_string(n + 1), 21, 21, look); });
    PutButton(s, g, 284, [](Look look) {
        Canvas b = IconButton(21, 21, Icon::None, look);
        int d = look == Look::Pressed ? 1 : 0;
        DrawIcon(b, Icon::Cross, 3 + d, 3 + d, 17 + d, 17 + d, look == Look::Disabled ? Col(kRampOlive, 6) : Col(kRampRed, 6), 0);
        return b;
    });
    PutIcon(s, g, 285, 21, 21, Icon::Sword, Col(kRampRed, 9));
    PutIcon(s, g, 286, 21, 21, Icon::Shield, Col(kRampSteel, 9));
    // Both frames use the same drawing. SlotPlate takes a look and returns a canvas, just as the
    // small functions above do, so it can be passed as it is.
    PutButton(s, g, 287, SlotPlate);
    PutButton(s, g, 288, SlotPlate);
    return s.frames;
}

// ---------------------------------------------------------------------------------------------------------------
// The help box pieces (textbox.shp): corners, side edges, top and bottom edges, fill.
// ---------------------------------------------------------------------------------------------------------------

std::vector<ShapeFrameImage> MakeTextBox() {
    const int n = 8;
    // The gradient starts and ends at the same level, which makes a plain parchment tile. The
    // tiles can therefore be repeated side by side without a visible seam.
    auto base = [&]() {
        Canvas c(n, n);
        Gradient(c, 0, 0, n - 1, n - 1, kRampParchment, 14, 14);
        return c;
    };
    uint8_t rim = Col(kRampEarth, 3), gold = Col(kRampGold, 11);
    std::vector<ShapeFrameImage> frames;
    for (int corner = 0; corner < 4; ++corner) {
        Canvas c = base();
        // The corners come in the order top left, top right, bottom left, bottom right, so odd
        // numbers lie on the right and numbers from 2 on at the bottom.
        bool right = corner == 1 || corner == 3, bottom = corner >= 2;
        for (int i = 0; i < n; ++i) {
            int x = right ? n - 1 : 0, y = bottom ? n - 1 : 0;
            c.Set(x, i, rim);
            c.Set(i, y, rim);
            // The gold line runs two pixels inside the rim: at 2 on the left and top, and at n - 3
            // = 5 on the right and bottom. The edge tiles below use the same distances, so that
            // the lines join at the corners.
            c.Set(right ? n - 3 : 2, i, gold);
            c.Set(i, bottom ? n - 3 : 2, gold);
        }
        // Round the outer corner off.
        c.Set(right ? n - 1 : 0, bottom ? n - 1 : 0, kClear);
        c.Set(right ? n - 2 : 1, bottom ? n - 2 : 1, rim);
        for (int i = 0; i < (bottom ? n - 2 : 3); ++i)
            for (int j = 0; j < (right ? n - 2 : 3); ++j) {
                int yy = bottom ? n - 1 - i : i, xx = right ? n - 1 - j : j;
                if (yy != (bottom ? n - 3 : 2) && xx != (right ? n - 3 : 2) && (yy == (bottom ? n - 2 : 1) || xx == (right ? n - 2 : 1)))
                    c.Set(xx, yy, Col(kRampParchment, 14));
            }
        frames.push_back(ToFrame(c));
    }
    for (int side = 0; side < 2; ++side) {  // 4 left, 5 right
        Canvas c = base();
        int x = side ? n - 1 : 0;
        VLine(c, x, 0, n - 1, rim);
        VLine(c, side ? n - 3 : 2, 0, n - 1, gold);
        frames.push_back(ToFrame(c));
    }
    for (int side = 0; side < 2; ++side) {  // 6 top, 7 bottom
        Canvas c = base();
        int y = side ? n - 1 : 0;
        HLine(c, 0, n - 1, y, rim);
        HLine(c, 0, n - 1, side ? n - 3 : 2, gold);
        frames.push_back(ToFrame(c));
    }
    // The last tile, frame 8, is plain and fills the inside of the box. The order of the nine
    // frames matters, since a piece is known just by its place in the list.
    frames.push_back(ToFrame(base()));
    return frames;
}
