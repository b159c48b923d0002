// The unit panel: the window over the map screen with one unit's values and its commands.
#include "screens/UnitPanel.h"
#include "screens/MapScreen.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "records/Campaign.h"
#include "rules/Equip.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Supply.h"
#include "rules/Transport.h"
#include "rules/Unit.h"
#include "screens/Banner.h"
#include "screens/MapDraw.h"
#include "screens/Screens.h"

#include <cstdlib>
#include <cstring>

UnitSlot* gPanelUnit = nullptr;
uint8_t gPanelFromPurchase = 0;
int16_t gPanelReturnMode = 0;
uint8_t gPanelForNotice = 0;

namespace {

constexpr int32_t kPanelX = 212, kPanelY = 48;
constexpr int32_t kFlagX = 320, kFlagY = 194, kFirstLargeFlag = 25;
constexpr uint8_t kValueColour = kDefaultTextColour, kNameColour = 0, kLowFuelColour = 122;
constexpr int32_t kTextNotice = 304;
constexpr int32_t kNoticeBox = 2;

// Help texts of the mark rows, shown only while the unit has the mark.
constexpr int16_t kTextExperience = 186, kTextLeader = 187, kTextTransport = 188, kTextMoved = 189;

void ErasePanelRow(int32_t row);
void DrawPanelRow(int32_t row);

constexpr uint16_t kButtonOff = kHotEraseHandler | kHotDisabled | kHotPicture;                // 0x1024
constexpr uint16_t kButtonOn = kHotEraseHandler | kHotPicture | kHotEnabled;                  // 0x1005
constexpr uint16_t kNameRow = kHotDrawHandler | kHotPicture;                                  // 0x0804
constexpr uint16_t kCardRow = kHotEraseHandler | kHotDrawHandler | kHotPicture | kHotEnabled; // 0x1805
constexpr uint16_t kHelpOnly = kHotDisabled;                                                  // 0x0020

// A command button on the panel's bottom row, and a zone that only gives help.
constexpr Hotspot PanelButton(uint16_t flags, int16_t left, int16_t right, int16_t shape, int16_t text, int16_t key,
                              HotspotHandler click) {
    return {flags, left, 384, right, 408, shape, text, key, ErasePanelRow, nullptr, click, nullptr, ShowButtonHelp};
}
constexpr Hotspot PanelHelp(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t shape, int16_t text) {
    return {kHelpOnly, left, top, right, bottom, shape, text, 0, nullptr, nullptr, nullptr, nullptr, ShowButtonHelp};
}

Hotspot gPanelRows[kNumPanelRows + 1] = {
    PanelButton(kButtonOff, 225, 249, 26, 35, 115, ToggleUnitMount),
    PanelButton(kButtonOff, 258, 282, 27, 36, 116, ToggleUnitEmbark),
    PanelButton(kButtonOn, 291, 315, 28, 37, 117, ResupplyActiveUnit),
    PanelButton(kButtonOn, 324, 348, 29, 38, 118, ReinforceActiveUnit),
    PanelButton(kButtonOn, 357, 381, 64, 408, 118, RenameUnit),
    PanelButton(kButtonOn, 390, 414, 63, 104, 0, CloseUnitPanel),
    {kNameRow, 248, 168, 390, 178, -1, -1, 0, nullptr, DrawPanelRow, nullptr, nullptr, ShowButtonHelp},
    PanelHelp(246, 87, 256, 105, -1, kTextExperience),
    PanelHelp(246, 136, 256, 156, 0, kTextLeader),
    PanelHelp(378, 87, 388, 105, 0, kTextMoved),
    PanelHelp(378, 136, 388, 156, 0, kTextTransport),
    {kCardRow, 243, 82, 396, 159, 314, -1, 0, ErasePanelRow, DrawPanelRow, InspectPanelUnit, nullptr, ShowButtonHelp},
    PanelHelp(238, 182, 274, 206, 0, 68),  // fuel
    PanelHelp(365, 182, 401, 206, 0, 69),  // ammunition
    PanelHelp(238, 223, 274, 246, 0, 70),  // gun range
    PanelHelp(280, 223, 316, 246, 0, 71),  // initiative
    PanelHelp(322, 223, 359, 246, 0, 72),  // spotting range
    PanelHelp(365, 223, 401, 246, 0, 185), // strength
    PanelHelp(238, 262, 274, 301, 0, 81),  // hard attack
    PanelHelp(280, 262, 316, 301, 0, 82),  // soft attack
    PanelHelp(322, 262, 359, 301, 0, 83),  // air attack
    PanelHelp(365, 262, 401, 301, 0, 84),  // naval attack
    PanelHelp(238, 317, 274, 352, 0, 85),  // ground defence
    PanelHelp(280, 317, 316, 352, 0, 86),  // air defence
    PanelHelp(322, 317, 359, 352, 0, 87),  // close defence
    PanelHelp(365, 317, 401, 352, 0, 88),  // range defence
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

const ShapeTable* PanelPicture() {
    return &gInterfaceShapes[kShapeViewUnit];
}

// Repaints the panel picture behind a rectangle of the screen.
void RepaintPanelBehind(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    ShapeView clip{&MainBuffer, left, top, right, bottom};
    DrawShape(&clip, PanelPicture(), 0, kPanelX - left, kPanelY - top);
}

void ErasePanelRow(int32_t row) {
    if (row < 0 || row >= kNumPanelRows) return;
    const Hotspot& h = gPanelRows[row];
    RepaintPanelBehind(h.left, h.top, h.right, h.bottom);
}

void DrawPanelRow(int32_t row) {
    const Hotspot& h = gPanelRows[row];
    if (row == kPanelRowName) {
        const char* name = GetUnitName(gPanelUnit);
        SetFontColor(kValueColour);
        DrawTextCentered(h.left, h.top, h.right, h.bottom, &gMainView, "%s", name ? name : "");
    } else if (row == kPanelRowCard) {
        DrawUnitCard(gPanelUnit, row);
        // The equipment's name lies in the card's open band: it is drawn with the card, which erases what lies
        // behind it whenever it is drawn.
        const char* equipName = GetUnitEquipmentName(gPanelUnit);
        SetFontColor(kNameColour);
        DrawTextCentered(253, 141, 387, 148, &gMainView, "%s", equipName ? equipName : "");
        SetFontColor(kValueColour);
    }
}

// The name being edited, in the name row.
void DrawNameField(const char* text) {
    const Hotspot& h = gPanelRows[kPanelRowName];
    RepaintPanelBehind(h.left, h.top, h.right, h.bottom);
    ShapeView field{&MainBuffer, h.left, h.top, h.right, h.bottom};
    SetFontColor(kValueColour);
    DrawWrappedEditText(0, gFontColorTable, text, &field);
    AddDirtyRect(h.left, h.top, h.right, h.bottom);
}

bool OwnedByActivePlayer(const UnitSlot* unit) {
    return unit && unit->player == gActivePlayer;
}

bool OnCarrier(const UnitSlot* unit) {
    return unit->carrierTransport != 0 && unit->equipInUse == unit->carrierTransport;
}

// The commands that end the panel go back to the screen it came from; the map view is copied again there so
// that nothing of the panel stays on the screen.
void ReturnFromPanel() {
    if (gGameMode != kModeUnitPanel) return;
    ReturnToPreviousMode();
    gDirty = 1;
}

// After a unit changed its equipment: it becomes the active unit, or its range is worked out again.
void ActivateOrRecompute(UnitSlot* unit) {
    if (SetUnitActive(unit->player, unit->slot, 0)) return;
    ComputeMoveRange(unit, 255, 255);
    DrawAllObjectsOnMap(0, 1);
}

void Centred(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour, const char* format,
             int32_t value) {
    SetFontColor(colour);
    DrawTextCentered(left, top, right, bottom, &gMainView, format, value);
}

void DrawValues(const UnitSlot* unit) {
    const EquipRecord* e = unit->equip;
    if (!e) return;
    int32_t maxFuel = GetPanelMaxFuel(unit);
    if (maxFuel == 0) {
        SetFontColor(kValueColour);
        DrawTextCentered(234, 219, 281, 227, &gMainView, "-");
    } else {
        Centred(234, 219, 281, 227, IsPanelFuelLow(unit) ? kLowFuelColour : kValueColour, "%d", unit->fuel);
    }
    Centred(375, 219, 389, 227, kValueColour, "%d", unit->ammo / 2);

    Centred(249, 258, 269, 266, kValueColour, "%d", e->gunRange);
    Centred(291, 258, 311, 266, kValueColour, "%d", e->initiative);
    Centred(333, 258, 353, 266, kValueColour, "%d", e->spotRange);
    SetFontColor(kValueColour);
    DrawTextCentered(375, 258, 395, 266, &gMainView, "%d/%d", unit->strength, unit->maxStrength);

    auto attack = [e](uint32_t flag) { return (e->flags & flag) ? "[%d]" : "%d"; };
    Centred(249, 313, 269, 321, kValueColour, attack(kEquipHardDefenceOnly), e->attack[kTargetHard]);
    Centred(291, 313, 311, 321, kValueColour, attack(kEquipSoftDefenceOnly), e->attack[kTargetSoft]);
    Centred(333, 313, 353, 321, kValueColour, attack(kEquipAirDefenceOnly), e->attack[kTargetAir]);
    Centred(375, 313, 395, 321, kValueColour, "%d", e->attack[kTargetSea]);

    Centred(249, 365, 269, 373, kValueColour, "%d", e->groundDefence);
    Centred(291, 365, 311, 373, kValueColour, "%d", e->airDefence);
    Centred(333, 365, 353, 373, kValueColour, "%d", e->closeDefence);
    Centred(375, 365, 395, 373, kValueColour, "%d", e->rangeDefenceMod);
    SetFontColor(kValueColour);
}

// The slot of text table 1 that takes a new name, with room for a whole name; -1 when none is free.
int32_t NameSlotFor(const UnitSlot* unit) {
    // A name read from a saved game is only as long as its text: the slot gets room for a whole name.
    return ReplaceTextSlot(kTextUnitNames, (unit->flags & kUnitCustomName) ? unit->nameIndex : -1, kUnitNameLength + 1);
}

} // namespace

bool GiveUnitCustomName(UnitSlot* unit, const char* text) {
    if (!unit || !text || !text[0]) return false;
    int32_t slot = NameSlotFor(unit);
    if (slot < 0) return false;
    char* name = gTextTables[kTextUnitNames].slots[slot];
    std::strncpy(name, text, kUnitNameLength);
    name[kUnitNameLength] = 0;
    unit->nameIndex = static_cast<uint16_t>(slot);
    unit->flags |= kUnitCustomName;
    return true;
}

void ResetUnitPanel() {
    gPanelUnit = nullptr;
    gPanelFromPurchase = 0;
    gPanelReturnMode = 0;
    gPanelForNotice = 0;
}

Hotspot* GetUnitPanelRows() {
    return gPanelRows;
}

// ---- Enable rules ----

bool CanUnitMount(const UnitSlot* unit) {
    return OwnedByActivePlayer(unit) && unit->organicTransport != 0 && unit->carrierTransport == 0 &&
           !(unit->flags & kUnitMoveOver);
}

bool CanUnitEmbark(UnitSlot* unit) {
    if (!OwnedByActivePlayer(unit)) return false;
    return CanUseEquipmentSlot(unit, OnCarrier(unit) ? kSlotOwn : kSlotCarrier);
}

bool CanUnitResupply(const UnitSlot* unit) {
    return OwnedByActivePlayer(unit) && CanResupply(unit);
}

bool CanUnitReinforce(const UnitSlot* unit) {
    return OwnedByActivePlayer(unit) && CanReinforce(unit);
}

int32_t GetPanelMaxFuel(const UnitSlot* unit) {
    if (!unit || !unit->equip) return 0;
    int32_t maxFuel = unit->equip->maxFuel;
    if (maxFuel == 0 && unit->organicTransport != 0)
        if (const EquipRecord* transport = GetEquipRecord(unit->organicTransport)) maxFuel = transport->maxFuel;
    return maxFuel;
}

bool IsPanelFuelLow(const UnitSlot* unit) {
    int32_t maxFuel = GetPanelMaxFuel(unit);
    return maxFuel > 0 && 2 * unit->fuel <= maxFuel;
}

// ---- Opening, entering, drawing, closing ----

void OpenUnitPanel(UnitSlot* unit) {
    gPanelUnit = unit;
    if (!unit) return;
    if (gPanelFromPurchase) gPanelReturnMode = static_cast<int16_t>(gPreviousMode);
    SetGameMode(kModeUnitPanel, true);
}

void EnterUnitPanel() {
    SetHotspotList(gPanelRows);
    UnitSlot* u = gPanelUnit;
    const int32_t commands[5] = {kPanelRowMount, kPanelRowEmbark, kPanelRowResupply, kPanelRowReinforce,
                                 kPanelRowRename};
    if (!u || !IsLocalHumanTurn()) {
        for (int32_t row : commands)
            EnableButton(row, false);
        EnableButton(kPanelRowCard, false);
    } else if (gPanelForNotice) {
        for (int32_t row : commands)
            EnableButton(row, false);
        EnableButton(kPanelRowCard, true);
    } else {
        EnableButton(kPanelRowMount, CanUnitMount(u));
        EnableButton(kPanelRowEmbark, CanUnitEmbark(u));
        EnableButton(kPanelRowResupply, CanUnitResupply(u));
        EnableButton(kPanelRowReinforce, CanUnitReinforce(u));
        EnableButton(kPanelRowRename, OwnedByActivePlayer(u));
        EnableButton(kPanelRowCard, true);
    }
    gPanelRows[kPanelRowExperience].text = u && u->level > 0 ? kTextExperience : -1;
    gPanelRows[kPanelRowLeader].text = u && u->leader ? kTextLeader : -1;
    gPanelRows[kPanelRowMoved].text = u && (u->flags & kUnitMoveOver) ? kTextMoved : -1;
    gPanelRows[kPanelRowTransport].text = u && u->organicTransport ? kTextTransport : -1;
}

void DrawUnitPanel() {
    if (!gPanelFromPurchase) {
        const int32_t places[4][2] = {{0, 0}, {0, 35}, {600, 35}, {0, 439}};
        for (int32_t piece = 0; piece < 4; ++piece)
            DrawShape(&gMainView, &gInterfaceShapes[kShapeMainButtons], piece, places[piece][0], places[piece][1]);
        if (gPanelForNotice) {
            PrintInBox(kNoticeBox, 15, kDefaultTextColour, "%s", GetText(kTextGui, kTextNotice));
            // The gift is shown, as the new equipment after it, over the map screen, whose side column keeps
            // its buttons.
            DrawMapButtonsUnderBox();
        }
        CopyMapViewToScreen();
        if (!DrawActiveObjects()) Logf("DrawMainScreen : failed to draw active object \n");
    }
    if (!DrawShape(&gMainView, PanelPicture(), 0, kPanelX, kPanelY)) Logf("drawing the winner shape failed \n");
    if (const UnitSlot* u = gPanelUnit) {
        if (u->nation > 0) {
            const ShapeTable* flags = &gInterfaceShapes[kShapeFlags];
            int32_t frame = u->nation + kFirstLargeFlag, w = 0, h = 0;
            GetShapeFrameSize(frame, flags, &w, &h);
            DrawShape(&gMainView, flags, frame, kFlagX - w / 2, kFlagY - h / 2);
        }
        DrawValues(u);
    }
    DrawButtons(gPanelRows);
}

void CloseUnitPanel() {
    if (gPanelForNotice) {
        gPanelForNotice = 0;
        ShowNewEquipmentNotice(gScenario.players[0].countries[0], gPrevScenarioYear, gPrevScenarioMonth,
                               gNewScenarioYear, gNewScenarioMonth);
        return;
    }
    ReturnToPreviousMode();
    gDirty = 1;
    if (gPanelFromPurchase) {
        gPanelFromPurchase = 0;
        gPreviousMode = gPanelReturnMode;
    }
}

// ---- Commands ----

void ToggleUnitMount() {
    UnitSlot* u = gPanelUnit;
    if (!u) return;
    SetUnitEquipmentSlot(u, GetUnitEquipmentSlot(u) == kSlotOwn ? kSlotOrganic : kSlotOwn, 1);
    ActivateOrRecompute(u);
    gDirty = 1;
    ReturnFromPanel();
}

void ToggleUnitEmbark() {
    UnitSlot* u = gPanelUnit;
    if (!u) return;
    if (OnCarrier(u)) {
        if (SetUnitActive(u->player, u->slot, 0)) {
            FindLandingHexes(u);
            if (gNumLandingHexes > 1) {
                SetGameMode(kModeLanding, false);
                DrawAllObjectsOnMap(0, 1);
                gFullScreenPresent = 1;
                RedrawAll(true);
                return;
            }
            if (gNumLandingHexes == 1) {
                DisembarkUnit(u, gLandingHexes[0].x, gLandingHexes[0].y, 0);
                ComputeMoveRange(u, 255, 255);
                DrawAllObjectsOnMap(0, 1);
                ReturnFromPanel();
            }
            return;
        }
    } else {
        EmbarkUnit(u, 0);
    }
    ReturnFromPanel();
    ActivateOrRecompute(u);
}

bool DisembarkAtHex(UnitSlot* unit, int32_t column, int32_t row) {
    for (uint16_t i = 0; i < gNumLandingHexes && i < kMaxLandingHexes; ++i)
        if (gLandingHexes[i].x == column && gLandingHexes[i].y == row) return DisembarkUnit(unit, column, row, 0);
    return false;
}

void ResupplyActiveUnit() {
    UnitSlot* u = gPanelUnit;
    if (!u) return;
    ResupplyUnit(u, 0);
    FinishUnitMove(u, false, false);
    ReturnFromPanel();
}

void ReinforceActiveUnit() {
    UnitSlot* u = gPanelUnit;
    if (!u) return;
    ReinforceUnit(u, 0);
    FinishUnitMove(u, false, false);
    ReturnFromPanel();
}

void RenameUnit() {
    UnitSlot* u = gPanelUnit;
    if (!u) return;
    char current[kUnitNameLength + 1] = {};
    if (const char* name = GetUnitName(u)) std::strncpy(current, name, kUnitNameLength);
    if (!EditTextField(kUnitNameLength, false, current, DrawNameField)) return;
    if (gLineEdit.cancelled) {
        ForgetDeferredClick();
        RedrawAll(true);
        return;
    }
    if (gLineBuffer[0] && !GiveUnitCustomName(u, gLineBuffer)) {
        ForgetDeferredClick();
        return;
    }
    DeliverDeferredClick();
    RedrawAll(true);
}

void InspectPanelUnit() {
    int32_t before = gPreviousMode;
    gInspectUnitPtr = gPanelUnit;
    SetGameMode(kModeInspect, true);
    if (!gPanelForNotice) gPreviousMode = before;
}
