// The interface shape files: every frame the screens draw, in the numbering of the button graphic ids
// (frame = id - first id of the file's group, plus the pressed or disabled offset).
#include "Art.h"
#include "Mkdata.h"
#include "Screens.h"

#include "engine/Shapes.h"

#include <cmath>
#include <functional>

// Puts a button's three looks; a group offset of 0 leaves that look to the normal frame.
void PutButton(ShapeSet& s, const ButtonGroup& g, int id, const std::function<Canvas(Look)>& make) {
    // The id becomes a frame number relative to the group. With first 92, pressed 20 and disabled
    // 40, id 115 gives frames 23, 43 and 63.
    int base = id - g.first;
    s.Put(base, make(Look::Normal));
    if (g.pressed) s.Put(base + g.pressed, make(Look::Pressed));
    // When both offsets are equal the two looks share a frame, and the pressed picture is the one
    // that stays in it.
    if (g.disabled && g.disabled != g.pressed) s.Put(base + g.disabled, make(Look::Disabled));
}

void PutIcon(ShapeSet& s, const ButtonGroup& g, int id, int w, int h, Icon icon, uint8_t accent,
             const std::string& caption) {
    // The lambda copies its arguments and leaves just the look open, which PutButton fills in for
    // each frame it needs.
    PutButton(s, g, id, [=](Look look) { return IconButton(w, h, icon, look, caption, accent); });
}

void PutPlate(ShapeSet& s, const ButtonGroup& g, int id, int w, int h) {
    // A list plate has neither icon nor caption, so its size and look are all that vary.
    PutButton(s, g, id, [=](Look look) { return ListPlate(w, h, look); });
}

namespace {

const uint8_t kRedAccent = Col(kRampRed, 9);
const uint8_t kBlueAccent = Col(kRampWater, 11);

// ---- mainbutn.shp: the map screen's frame, panels, hex markers and command buttons ----

Canvas HexMarker(bool victory, bool supply) {
    // Draws the marker for a supply hex, a victory hex or both on the same 26 x 10 canvas, so the
    // three are interchangeable in place.
    Canvas c(26, 10);
    if (supply) {
        for (int side : {0, 1}) {
            // With a star in the middle, two supply discs stand at its sides, at 4.5 and 21.
            // Without one, a single disc stands in the centre at 13.
            float x = victory ? (side ? 21.0f : 4.5f) : (side ? 16.5f : 9.5f);
            if (!victory && side) continue;
            if (!victory) x = 13;
            FillCircle(c, x, 5, 4.2f, Col(kRampGrey, 1));
            FillCircle(c, x, 5, 3.2f, Col(kRampSteel, 8));
            FillRect(c, static_cast<int>(x) - 1, 3, static_cast<int>(x), 6, Col(kRampGrey, 15));
        }
    }
    if (victory) {
        // The star has a canvas of its own so that the outline follows the star alone and not the
        // discs already drawn.
        Canvas star(26, 10);
        ArtPoints pts;
        // Ten points, 36 degrees apart, alternate between radius 5.2 and 2.2, which makes five
        // tips. The start at -90 degrees puts the first tip straight up, at (13, 0.2), since y
        // grows downwards.
        for (int i = 0; i < 10; ++i) {
            float a = -3.14159265f / 2 + i * 3.14159265f / 5;
            float r = i % 2 == 0 ? 5.2f : 2.2f;
            pts.push_back({13 + r * std::cos(a), 5.4f + r * std::sin(a)});
        }
        FillPolygon(star, pts, Col(kRampGold, 13));
        Outline(star, Col(kRampGrey, 1));
        Blit(c, star, 0, 0);
    }
    return c;
}

Canvas SliderThumb(Look look) {
    Canvas c(16, 11);
    // Only the pressed face is darker; a disabled thumb looks like the normal one.
    uint8_t face = look == Look::Pressed ? Col(kRampGold, 9) : Col(kRampGold, 12);
    FillRect(c, 0, 0, 15, 10, face);
    FrameRect(c, 0, 0, 15, 10, Col(kRampGrey, 1));
    Bevel(c, 1, 1, 14, 9, Col(kRampGold, 15), Col(kRampGold, 6));
    HLine(c, 3, 12, 5, Col(kRampGold, 5));
    return c;
}

// The strategic map button's turning overlay: a sweep line going round the globe, one step a frame.
Canvas GlobeSweep(int step) {
    Canvas c(23, 23);
    // Seven steps make a full turn from straight up. Step 7 would equal step 0, so the sequence
    // repeats without a jump.
    float a = -3.14159265f / 2 + step * 3.14159265f * 2 / 7;
    ThickLine(c, 11.5f, 11.5f, 11.5f + 8 * std::cos(a), 11.5f + 8 * std::sin(a), 2.0f, Col(kRampSignal, 11));
    FillCircle(c, 11.5f + 8 * std::cos(a), 11.5f + 8 * std::sin(a), 1.6f, Col(kRampGold, 15));
    return c;
}

Canvas RecipientButton(int player, Look look) {
    // A message envelope with the recipient's number.
    Canvas c = IconButton(25, 25, Icon::Mail, look, "", Col(kRampParchment, 14));
    // The number badge moves one pixel with the pressed button, as otherwise it would seem to
    // float over the envelope.
    int s = look == Look::Pressed ? 1 : 0;
    // The badge is 8 pixels wide and holds one digit; the players passed in are 0 to 3, shown as 1
    // to 4.
    std::string n = std::to_string(player + 1);
    FillRect(c, 15 + s, 14 + s, 22 + s, 22 + s, Col(kRampRed, 7));
    FrameRect(c, 15 + s, 14 + s, 22 + s, 22 + s, Col(kRampGrey, 1));
    DrawText(c, 17 + s, 15 + s, n, Col(kRampGrey, 15));
    return c;
}

std::vector<ShapeFrameImage> MakeMainButtons() {
    // Normal looks lie below frame 88, pressed ones are 71 higher and disabled ones 142 higher, up
    // to 229. The globe's sweep frames follow from 243 and end in the last frame, 399.
    ShapeSet s(400);
    for (int f = 0; f < 14; ++f) {
        Canvas piece = MapFramePiece(f);
        // A piece of zero width means that this frame number has no frame piece, so nothing is put
        // there.
        if (piece.w > 0) s.Put(f, piece);
    }
    s.Put(10, HexMarker(false, true));
    s.Put(11, HexMarker(true, false));
    s.Put(12, HexMarker(true, true));
    // The group starts at 0, so here an id is also the number of its normal frame: id 22 has its
    // pressed look in 93 and its disabled look in 164.
    const ButtonGroup g{0, 71, 142};
    // One row for each button made of a plain icon. Ids 72, 80 and 84 to 87 are not in the table
    // because they have drawing functions of their own, called after the loop.
    struct Entry {
        int id, w, h;
        Icon icon;
        uint8_t accent;
    };
    const Entry entries[] = {
        {22, 23, 23, Icon::NextUnit, 0},      {23, 23, 23, Icon::Replay, 0},      {24, 23, 23, Icon::Gear, 0},
        {25, 23, 23, Icon::Undo, 0},          {26, 25, 25, Icon::Mount, 0},       {27, 25, 25, Icon::Embark, kBlueAccent},
        {28, 25, 25, Icon::Resupply, 0},      {29, 25, 25, Icon::Reinforce, kRedAccent},
        {30, 23, 23, Icon::Globe, kBlueAccent}, {31, 23, 23, Icon::Layers, kBlueAccent},
        {32, 23, 23, Icon::EndTurn, 0},       {33, 23, 23, Icon::Deploy, 0},      {34, 25, 25, Icon::Dossier, 0},
        {35, 25, 25, Icon::Inspect, kBlueAccent}, {36, 23, 23, Icon::Purchase, 0}, {37, 23, 23, Icon::HexGrid, 0},
        {38, 23, 23, Icon::Menu, 0},          {39, 23, 23, Icon::Eye, 0},         {40, 23, 23, Icon::Sound, 0},
        {41, 23, 23, Icon::Gear, 0},          {42, 23, 23, Icon::Chat, Col(kRampParchment, 14)},
        {43, 23, 23, Icon::Info, 0},          {44, 25, 25, Icon::Exit, 0},        {45, 23, 23, Icon::Save, 0},
        {46, 23, 23, Icon::Roster, Col(kRampParchment, 14)}, {47, 23, 23, Icon::Panel, 0},
        {48, 23, 23, Icon::Star, 0},          {49, 23, 23, Icon::FullScreen, 0},  {50, 23, 23, Icon::Flag, 0},
        {51, 23, 23, Icon::Clock, 0},         {52, 25, 25, Icon::Upgrade, 0},     {53, 25, 25, Icon::Reinforce, kRedAccent},
        {54, 25, 25, Icon::GoTo, kRedAccent}, {55, 23, 23, Icon::Info, 0},        {56, 25, 25, Icon::Supply, 0},
        {57, 25, 25, Icon::Victory, 0},       {58, 25, 25, Icon::Owner, kRedAccent}, {59, 25, 25, Icon::DeployZone, 0},
        {60, 25, 25, Icon::Prestige, 0},      {61, 25, 25, Icon::Settings, Col(kRampParchment, 14)},
        {62, 25, 25, Icon::ArmyEdit, 0},      {63, 25, 25, Icon::Check, 0},       {64, 25, 25, Icon::Pencil, 0},
        {65, 25, 25, Icon::Clock, Col(kRampParchment, 14)}, {66, 23, 25, Icon::Briefing, Col(kRampParchment, 14)},
        {67, 25, 25, Icon::MapSheet, kBlueAccent}, {68, 25, 25, Icon::Folder, 0}, {69, 23, 25, Icon::Info, kBlueAccent},
        {73, 25, 25, Icon::Music, 0},         {74, 23, 25, Icon::Effects, 0},
        {81, 25, 25, Icon::ArrowUp, 0},       {82, 25, 25, Icon::ArrowDown, 0},   {83, 25, 25, Icon::Grip, 0},
    };
    for (const Entry& e : entries) {
        uint8_t accent = e.accent;
        // The check mark is drawn here by hand because it is green, or dull olive when disabled,
        // while the table can set just an accent. The plate comes from IconButton without an icon,
        // and the mark shifts by d when pressed.
        if (e.id == 63) {
            PutButton(s, g, e.id, [](Look look) {
                Canvas c = IconButton(25, 25, Icon::None, look);
                int d = look == Look::Pressed ? 1 : 0;
                DrawIcon(c, Icon::Check, 4 + d, 4 + d, 20 + d, 20 + d,
                         look == Look::Disabled ? Col(kRampOlive, 6) : Col(kRampGrass, 5), 0);
                return c;
            });
            continue;
        }
        PutIcon(s, g, e.id, e.w, e.h, e.icon, accent);
    }
    PutButton(s, g, 72, SliderThumb);
    PutPlate(s, g, 80, 88, 49);
    // The player number is captured by value, so each button draws its own digit.
    for (int p = 0; p < 4; ++p) PutButton(s, g, 84 + p, [p](Look look) { return RecipientButton(p, look); });
    // The sweep frames are 26 apart: 243, 269, 295 and so on to 399. A change in the number of
    // steps has to fit the 400 frames of the set.
    for (int step = 0; step < 7; ++step) s.Put(243 + 26 * step, GlobeSweep(step));
    return s.frames;
}

// ---- purchase.shp ----

struct LabelDef {
    int id;
    Icon icon;
    const char* word;
};

}  // namespace

Canvas StatLabel(Icon icon, const std::string& word, UnitKind kind, bool useKind) {
    // A label has three zones: the picture down to row 24, the word from row 26 and the slot for
    // the value from row 36 to 43. With useKind the picture is a unit class mark on parchment and
    // the icon is ignored.
    Canvas c(40, 47);
    FillRect(c, 0, 0, 39, 46, Col(kRampOlive, 10));
    FrameRect(c, 0, 0, 39, 46, Col(kRampGrey, 1));
    Bevel(c, 1, 1, 38, 45, Col(kRampOlive, 14), Col(kRampOlive, 5));
    if (useKind) {
        FillRect(c, 8, 5, 31, 21, Col(kRampParchment, 13));
        FrameRect(c, 8, 5, 31, 21, Col(kRampGrey, 1));
        DrawClassMark(c, kind, 10, 7, 29, 19, Col(kRampGrey, 1), Col(kRampParchment, 13));
    } else {
        DrawIcon(c, icon, 4, 3, 35, 24, Col(kRampGrey, 1), Col(kRampGold, 12));
    }
    DrawTextCentred(c, 20, 26, word, Col(kRampGrey, 1), Col(kRampOlive, 13));
    // The value slot at the bottom.
    FillRect(c, 4, 36, 35, 43, Col(kRampParchment, 13));
    HLine(c, 4, 35, 36, Col(kRampOlive, 4));
    VLine(c, 4, 36, 43, Col(kRampOlive, 4));
    return c;
}

// The movement type and target kind pictures: 40 x 25, the top of a statistics label.
Canvas TypeLabel(Icon icon, const std::string& word) {
    // There is no value slot here, so the icon is squeezed into rows 2 to 15 and the word starts
    // at row 15.
    Canvas c(40, 25);
    FillRect(c, 0, 0, 39, 24, Col(kRampOlive, 10));
    FrameRect(c, 0, 0, 39, 24, Col(kRampGrey, 1));
    Bevel(c, 1, 1, 38, 23, Col(kRampOlive, 14), Col(kRampOlive, 5));
    DrawIcon(c, icon, 3, 2, 36, 15, Col(kRampGrey, 1), Col(kRampGold, 12));
    DrawTextCentred(c, 20, 15, word, Col(kRampGrey, 1), Col(kRampOlive, 13));
    return c;
}

namespace {

Canvas ClassButton(UnitKind kind, const std::string& word, Look look) {
    // The caption and plate come from IconButton, and the class picture is laid over them
    // afterwards.
    Canvas c = IconButton(45, 40, Icon::None, look, word);
    int d = look == Look::Pressed ? 1 : 0;
    uint8_t ink = look == Look::Disabled ? Col(kRampOlive, 6) : Col(kRampGrey, 1);
    uint8_t fill = look == Look::Disabled ? Col(kRampOlive, 10) : Col(kRampParchment, 13);
    bool air = kind == UnitKind::Fighter || kind == UnitKind::TacBomber;
    // Aircraft are shown by their unit picture, the other classes by a class mark in a framed box.
    if (air) {
        Canvas plane = UnitFrame(kind, 4);
        if (look == Look::Disabled) {
            // A disabled aircraft becomes a flat silhouette, since its own colours would make the
            // button look usable.
            Silhouette(c, plane, 5 + d, -3 + d, Col(kRampOlive, 7));
        } else {
            Blit(c, plane, 5 + d, -3 + d);
        }
    } else {
        FillRect(c, 10 + d, 6 + d, 34 + d, 23 + d, fill);
        FrameRect(c, 10 + d, 6 + d, 34 + d, 23 + d, ink);
        DrawClassMark(c, kind, 12 + d, 8 + d, 32 + d, 21 + d, ink, fill);
    }
    return c;
}

Canvas FlagPlate() {
    Canvas c(29, 24);
    FillRect(c, 0, 0, 28, 23, Col(kRampOlive, 10));
    FrameRect(c, 0, 0, 28, 23, Col(kRampGrey, 1));
    Bevel(c, 1, 1, 27, 22, Col(kRampOlive, 14), Col(kRampOlive, 5));
    // The flag is drawn at (4, 4) of the plate.
    FillRect(c, 3, 3, 24, 17, Col(kRampGrey, 1));
    return c;
}

Canvas NextNationButton(Look look) {
    Canvas c = IconButton(25, 25, Icon::None, look);
    int d = look == Look::Pressed ? 1 : 0;
    uint8_t ink = look == Look::Disabled ? Col(kRampOlive, 6) : Col(kRampGrey, 1);
    // The disabled look replaces the two flags by one dull patch. In the other looks the second
    // flag is drawn later and lower right, so it overlaps the first, and the arrow goes on top of
    // both.
    if (look == Look::Disabled) {
        FillRect(c, 5 + d, 5 + d, 15 + d, 12 + d, Col(kRampOlive, 8));
    } else {
        DrawNationFlag(c, 8, 4 + d, 4 + d, 12, 9);
        DrawNationFlag(c, 23, 9 + d, 10 + d, 12, 9);
    }
    DrawIcon(c, Icon::ArrowRight, 9 + d, 12 + d, 21 + d, 21 + d, ink, 0);
    return c;
}

std::vector<ShapeFrameImage> MakePurchase() {
    // Button ids 115 to 134 fill frames 23 to 42, pressed looks 43 to 62 and disabled ones 63 to
    // 82. The blocks of 20 touch, so one more button id after 134 would run into the pressed
    // looks.
    ShapeSet s(83);
    s.Put(0, PurchaseBackground());
    s.Put(1, PurchasePictureArea());
    s.Put(2, PurchaseSideArt(0));
    s.Put(3, PurchaseSideArt(1));
    const ButtonGroup g{92, 20, 40};
    // These labels have one look and no pressed or disabled frames, so they are put directly, with
    // 92 as the first id of the group.
    s.Put(96 - 92, FlagPlate());
    s.Put(99 - 92, StatLabel(Icon::Prestige, "Cost"));
    const LabelDef labels[] = {
        {101, Icon::Resupply, "Fuel"},    {102, Icon::Effects, "Ammo"},    {103, Icon::Gun, "Range"},
        {104, Icon::NextUnit, "Init."},   {105, Icon::Eye, "Spot"},        {107, Icon::Tank, "Hard"},
        {108, Icon::Human, "Soft"},       {109, Icon::Plane, "Air"},       {110, Icon::Ship, "Naval"},
        {111, Icon::Shield, "Ground"},    {112, Icon::Cloud, "Air Df"},    {113, Icon::Sword, "Close"},
        {114, Icon::GoTo, "Rng Df"},
    };
    for (const LabelDef& l : labels) s.Put(l.id - 92, StatLabel(l.icon, l.word));
    PutButton(s, g, 115, NextNationButton);
    PutIcon(s, g, 120, 25, 25, Icon::ArrowUp);
    PutIcon(s, g, 121, 25, 25, Icon::ArrowDown);
    PutIcon(s, g, 122, 25, 25, Icon::Grip);
    PutPlate(s, g, 124, 89, 49);
    struct ClassDef {
        int id;
        UnitKind kind;
        const char* word;
    };
    const ClassDef classes[] = {
        {127, UnitKind::AirDefense, "Air Def"}, {128, UnitKind::Antitank, "Anti-Tk"}, {129, UnitKind::Artillery, "Artill."},
        {130, UnitKind::Infantry, "Infantry"},  {131, UnitKind::Recon, "Recon"},      {132, UnitKind::Tank, "Tank"},
        {133, UnitKind::Fighter, "Fighter"},    {134, UnitKind::TacBomber, "Bomber"},
    };
    // The definition is captured by value, and the class and its caption stay together in one row
    // of the table.
    for (const ClassDef& cd : classes)
        PutButton(s, g, cd.id, [cd](Look look) { return ClassButton(cd.kind, cd.word, look); });
    return s.frames;
}

// ---- startscr.shp ----

std::vector<ShapeFrameImage> MakeStartScreen() {
    ShapeSet s(22);
    Canvas picture = StartPicture();
    // Frames 0 and 1 hold the same picture.
    s.Put(0, picture);
    s.Put(1, picture);
    // The disabled offset of 0 means that this file has no disabled looks. Ids 137 to 146 take
    // frames 2 to 11, and their pressed looks take 12 to 21, which fills the set of 22.
    const ButtonGroup g{135, 10, 0};
    const Icon icons[10] = {Icon::MapSheet, Icon::Campaign, Icon::Network, Icon::Mail, Icon::Trophy,
                            Icon::Editor,   Icon::Folder,   Icon::Film,    Icon::Credits, Icon::Exit};
    for (int i = 0; i < 10; ++i) {
        // The exit button, last in the list, is red; the network and mail buttons, 2 and 3, are
        // blue.
        uint8_t accent = i == 9 ? kRedAccent : i == 2 || i == 3 ? kBlueAccent : 0;
        PutIcon(s, g, 137 + i, 25, 24, icons[i], accent);
    }
    return s.frames;
}

// ---- viewunit.shp: the unit panel, its marks, the class icons and the unit card ----

Canvas ExperienceMark(int level) {
    // Gold chevrons, one per level (level 0 an empty outline).
    Canvas c(15, 18);
    if (level == 0) {
        FrameRect(c, 1, 1, 13, 16, Col(kRampOlive, 5));
        return c;
    }
    FillRect(c, 0, 0, 14, 17, Col(kRampSteel, 3));
    FrameRect(c, 0, 0, 14, 17, Col(kRampGrey, 1));
    for (int i = 0; i < level; ++i) {
        // Each chevron stands 3 rows above the one before: level 2 has its feet at rows 13 and 10.
        // The inner loop draws it twice, one row apart, to make it two rows thick.
        int y = 13 - i * 3;
        for (int k = 0; k < 2; ++k) {
            Line(c, 2, y - k, 7, y - 4 - k, Col(kRampGold, 13));
            Line(c, 7, y - 4 - k, 12, y - k, Col(kRampGold, 13));
        }
    }
    return c;
}

Canvas SmallMark(Icon icon, uint8_t back, uint8_t ink, uint8_t accent) {
    Canvas c(15, 18);
    FillRect(c, 0, 0, 14, 17, back);
    FrameRect(c, 0, 0, 14, 17, Col(kRampGrey, 1));
    DrawIcon(c, icon, 1, 2, 13, 15, ink, accent);
    return c;
}

Canvas ClassIcon(UnitKind kind) {
    Canvas c(30, 30);
    FillRect(c, 0, 0, 29, 29, Col(kRampOlive, 10));
    FrameRect(c, 0, 0, 29, 29, Col(kRampGrey, 1));
    Bevel(c, 1, 1, 28, 28, Col(kRampOlive, 14), Col(kRampOlive, 5));
    // Level bombers count as aircraft here, though ClassButton has no case for them.
    bool air = kind == UnitKind::Fighter || kind == UnitKind::TacBomber || kind == UnitKind::LevelBomber;
    if (air) {
        DrawIcon(c, Icon::Plane, 4, 4, 25, 25, Col(kRampGrey, 1), Col(kRampGrey, 12));
        // Red bars tell the aircraft apart: none for a fighter, one for a tactical bomber, two for
        // a level bomber. They start at columns 6 and 20.
        int bars = kind == UnitKind::Fighter ? 0 : kind == UnitKind::TacBomber ? 1 : 2;
        for (int b = 0; b < bars; ++b) FillRect(c, 6 + 14 * b, 22, 9 + 14 * b, 24, Col(kRampRed, 8));
    } else if (kind == UnitKind::Cruiser) {
        DrawIcon(c, Icon::Ship, 4, 4, 25, 25, Col(kRampGrey, 1), Col(kRampWater, 10));
    } else {
        FillRect(c, 4, 8, 25, 21, Col(kRampParchment, 13));
        FrameRect(c, 4, 8, 25, 21, Col(kRampGrey, 1));
        // Unknown stands for no particular class, so the box reads "All".
        if (kind == UnitKind::Unknown)
            DrawText(c, 9, 11, "All", Col(kRampGrey, 1));
        else
            DrawClassMark(c, kind, 6, 10, 23, 19, Col(kRampGrey, 1), Col(kRampParchment, 13));
    }
    return c;
}

Canvas UnitCard(Look look) {
    // The unit panel's card; rows 58 to 67 stay open for the equipment name printed under it.
    Canvas c = ListPlate(154, 78, look == Look::Pressed ? Look::Pressed : Look::Normal);
    if (look != Look::Pressed) {
        // The opening is one row larger at top and bottom than the name needs. The lines at rows
        // 56 and 69 lie just outside it, so they do not cut into it.
        FillRect(c, 10, 57, 143, 68, kClear);
        HLine(c, 10, 143, 56, Col(kRampParchment, 9));
        HLine(c, 10, 143, 69, Col(kRampParchment, 15));
    } else {
        FillRect(c, 10, 57, 143, 68, kClear);
    }
    return c;
}

std::vector<ShapeFrameImage> MakeViewUnit() {
    ShapeSet s(26);
    s.Put(0, UnitPanelPicture());
    // The order is reversed: level 5 goes to frame 1 and level 1 to frame 5.
    for (int level = 1; level <= 5; ++level) s.Put(6 - level, ExperienceMark(level));
    s.Put(6, SmallMark(Icon::Star, Col(kRampSteel, 3), Col(kRampGrey, 1), Col(kRampGold, 13)));
    s.Put(7, SmallMark(Icon::Clock, Col(kRampRed, 5), Col(kRampGrey, 1), Col(kRampParchment, 13)));
    s.Put(8, SmallMark(Icon::Mount, Col(kRampSteel, 3), Col(kRampGrey, 1), Col(kRampOlive, 11)));
    struct IconDef {
        int id;
        UnitKind kind;
    };
    const IconDef icons[] = {
        {304, UnitKind::Flak},      {305, UnitKind::Antitank}, {306, UnitKind::Artillery},    {307, UnitKind::Infantry},
        {308, UnitKind::Recon},     {309, UnitKind::Tank},     {310, UnitKind::Fighter},      {311, UnitKind::TacBomber},
        {312, UnitKind::Fort},      {313, UnitKind::Cruiser},  {316, UnitKind::Unknown},      {317, UnitKind::Truck},
        {318, UnitKind::LevelBomber},
    };
    // Ids 304 to 318 land in frames 10 to 24. The table leaves out 314 and 315, whose frames 20
    // and 21 take the unit card's two looks below.
    for (const IconDef& d : icons) s.Put(d.id - 294, ClassIcon(d.kind));
    s.Put(25, ClassIcon(UnitKind::LevelBomber));
    s.Put(20, UnitCard(Look::Normal));
    s.Put(21, UnitCard(Look::Pressed));
    return s.frames;
}

// ---- inspect.shp ----

std::vector<ShapeFrameImage> MakeInspect() {
    ShapeSet s(20);
    s.Put(0, InspectBackground(true));
    s.Put(1, InspectBackground(false));
    // The two medals differ in the ribbon alone, red for side 0 and steel for side 1. Stripes at
    // columns 6, 9, 12 and 15 fall inside the ribbon, which spans 4 to 17.
    for (int side = 0; side < 2; ++side) {
        Canvas m(22, 14);
        int ramp = side == 0 ? kRampRed : kRampSteel;
        FillRect(m, 4, 0, 17, 5, Col(ramp, 7));
        for (int x = 6; x <= 15; x += 3) VLine(m, x, 0, 5, Col(ramp, 10));
        FillCircle(m, 11, 9.5f, 4.5f, Col(kRampGold, 12));
        Ring(m, 11, 9.5f, 4.5f, 1, Col(kRampGold, 5));
        // The outline comes last so that it goes round ribbon and disc together.
        Outline(m, Col(kRampGrey, 1));
        s.Put(2 + side, m);
    }
    for (int k = 0; k < 2; ++k) {
        Canvas a(25, 41);
        FillRect(a, 0, 0, 24, 40, Col(kRampOlive, 10));
        FrameRect(a, 0, 0, 24, 40, Col(kRampGrey, 1));
        Bevel(a, 1, 1, 23, 39, Col(kRampOlive, 14), Col(kRampOlive, 5));
        DrawIcon(a, k == 0 ? Icon::Star : Icon::Sword, 3, 4, 21, 22, Col(kRampGrey, 1), Col(kRampGold, 12));
        DrawTextCentred(a, 12, 28, k == 0 ? "Class" : "Skill", Col(kRampGrey, 1), Col(kRampOlive, 13));
        s.Put(4 + k, a);
    }
    // The nation numbers decide whose portrait goes into frames 6 to 9, in this order.
    const int portraitNations[4] = {8, 23, 10, 20};
    for (int i = 0; i < 4; ++i) s.Put(6 + i, Portrait(portraitNations[i], 74, 80));
    const LabelDef moves[] = {
        {175, Icon::Ship, "Naval"},    {176, Icon::Mount, "Wheels"},   {177, Icon::Mount, "All Ter"},
        {178, Icon::Plane, "Air"},     {179, Icon::HalfTrack, "Half T"}, {180, Icon::Gun, "Gun"},
        {181, Icon::Tank, "Track"},    {182, Icon::Human, "Leg"},
    };
    // Movement ids 175 to 182 less 165 give frames 10 to 17, so the two target kinds can follow in
    // 18 and 19.
    for (const LabelDef& l : moves) s.Put(l.id - 165, TypeLabel(l.icon, l.word));
    s.Put(18, TypeLabel(Icon::Tank, "Hard"));
    s.Put(19, TypeLabel(Icon::Human, "Soft"));
    return s.frames;
}

}  // namespace

void MakeInterfaceShapes(MkdataContext& ctx) {
    // The vector is filled by index, so the calls may stand in any order. An index that is not
    // filled would go to the encoder without frames.
    std::vector<std::vector<ShapeFrameImage>> files(kNumInterfaceShapeFiles);
    files[kShapeMouse] = MakeMouseFrames();
    files[kShapeUnitFire] = MakeUnitFireFrames();
    files[kShapeExplode] = MakeExplosionFrames();
    files[kShapeHex] = MakeHexFrames();
    files[kShapeMainButtons] = MakeMainButtons();
    {
        // Frames 10 to 12, the supply and victory markers, stand on the map's hexes.
        std::vector<ShapeFrameImage> markers(files[kShapeMainButtons].begin() + 10, files[kShapeMainButtons].begin() + 13);
        // KeepDarkWhenShaded works on a whole list of frames, so the three markers are copied out,
        // treated and copied back. The other frames of the file keep their colours as drawn.
        KeepDarkWhenShaded(markers);
        std::copy(markers.begin(), markers.end(), files[kShapeMainButtons].begin() + 10);
    }
    files[kShapeUnitInfo] = MakeUnitInfoFrames();
    files[kShapePurchase] = MakePurchase();
    files[kShapeFlags] = MakeFlagFrames();
    // Here the whole file is treated, with no frames picked out.
    KeepDarkWhenShaded(files[kShapeFlags]);
    files[kShapeTurnPlate] = MakeTurnPlate();
    files[kShapeViewUnit] = MakeViewUnit();
    files[kShapeDossier] = MakeDossier();
    files[kShapeHotkey] = MakeHotkey();
    files[kShapeNewEquip] = MakeNewEquip();
    files[kShapeCareer] = MakeCareer();
    files[kShapeInspect] = MakeInspect();
    files[kShapeLoadSave] = MakeLoadSave();
    files[kShapeForces] = MakeForces();
    files[kShapeScenario] = MakeScenario();
    // This takes no arguments and returns frames; the function of the same name in Campaigns.cpp
    // is local to that file.
    files[kShapeCampaign] = MakeCampaign();
    files[kShapeMultiplayer] = MakeMultiplayer();
    files[kShapeEditScen] = MakeEditScen();
    files[kShapeTextBox] = MakeTextBox();
    // Index i joins the frames to their file name, so the kShape constants and
    // kInterfaceShapeFiles must keep the same order. A mismatch would still build, but would store
    // pictures under the wrong name.
    for (int i = 0; i < kNumInterfaceShapeFiles; ++i)
        ctx.pack.push_back({kInterfaceShapeFiles[i], EncodeShapeFile(files[static_cast<size_t>(i)])});
    // The start screen has no index in that table, so it is added to the pack by its own name.
    ctx.pack.push_back({"startscr.shp", EncodeShapeFile(MakeStartScreen())});
}
