// The unit inspection: one unit's statistics, its leader, its medals and its name.
#include "screens/UnitStats.h"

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
#include "rules/Leader.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "screens/MapDraw.h"
#include "screens/Screens.h"
#include "screens/UnitPanel.h"

#include <cstring>

UnitSlot* gInspectUnitPtr = nullptr;

namespace {

constexpr int32_t kHelpBox = 84, kCampaignNoteBox = 114, kFirstMedalTextBox = 115, kFirstKillsBox = 121;
constexpr uint8_t kShadow = 15, kMedalTextColour = 109;
constexpr int16_t kTextCampaignRecord = 409, kAbilityTextBase = 260;
constexpr int16_t kMedalShape = 167; // + player 0's side
constexpr int32_t kFlagX = 448, kFlagY = 22;
constexpr int32_t kWithTransportFrame = 0, kWithoutTransportFrame = 1;
constexpr int32_t kLevels = 5;

constexpr Hotspot Row(uint16_t flags, int16_t l, int16_t t, int16_t r, int16_t b, int16_t shape, int16_t help,
                      HotspotRowHandler erase, HotspotHandler click) {
    return {flags, l, t, r, b, shape, help, 0, erase, DrawInspectRow, click, nullptr, ShowInspectHelp};
}
constexpr Hotspot Zone(int16_t l, int16_t t, int16_t help) {
    return Row(0x0004, l, t, static_cast<int16_t>(l + 24), static_cast<int16_t>(t + 24), -1, help, nullptr, nullptr);
}
constexpr Hotspot Medal(int32_t line, int32_t cell) {
    int16_t l = static_cast<int16_t>(524 + 23 * cell), t = static_cast<int16_t>(200 + 15 * line);
    return Row(cell == 0 ? 0x0804 : 0x0004, l, t, static_cast<int16_t>(l + 22), static_cast<int16_t>(t + 14), -1, -1,
               nullptr, nullptr);
}

const Hotspot kRowsAtStart[kNumInspectRows + 1] = {
    Row(0x0804, 243, 30, 323, 90, -1, -1, nullptr, nullptr),
    Row(0x1805, 68, 44, 218, 75, -1, -1, EraseInspectRow, RenameInspectedUnit),
    Row(0x1004, 353, 24, 426, 103, 171, -1, EraseInspectRow, nullptr),
    Row(0x0004, 53, 119, 79, 143, 182, 80, nullptr, nullptr),
    Zone(97, 119, 68),
    Zone(137, 119, 69),
    Zone(172, 119, 70),
    Zone(214, 119, 71),
    Zone(255, 119, 72),
    Row(0x0004, 300, 106, 324, 154, -1, -1, nullptr, nullptr),
    Zone(55, 164, 186),
    Zone(97, 164, 185),
    Zone(137, 164, 198),
    Zone(172, 164, 81),
    Zone(214, 164, 82),
    Zone(255, 164, 83),
    Zone(300, 164, 84),
    Zone(175, 221, 85),
    Zone(214, 221, 86),
    Zone(255, 221, 87),
    Zone(300, 221, 88),
    Row(0x0804, 244, 265, 324, 325, -1, -1, nullptr, nullptr),
    Row(0x0004, 175, 341, 199, 369, -1, -1, nullptr, nullptr),
    Zone(214, 341, 68),
    Zone(255, 341, 72),
    Zone(300, 341, 188),
    // The first defence zone of the transport reaches far below the screen's bottom.
    Row(0x0004, 175, 398, 199, 678, -1, 85, nullptr, nullptr),
    Zone(214, 398, 86),
    Zone(255, 398, 87),
    Zone(300, 398, 88),
    Row(0x0004, 350, 117, 374, 157, 169, -1, nullptr, nullptr),
    Row(0x0004, 391, 117, 415, 157, 170, -1, nullptr, nullptr),
    Medal(0, 0),
    Medal(0, 1),
    Medal(0, 2),
    Medal(0, 3),
    Medal(0, 4),
    Medal(1, 0),
    Medal(1, 1),
    Medal(1, 2),
    Medal(1, 3),
    Medal(1, 4),
    Medal(2, 0),
    Medal(2, 1),
    Medal(2, 2),
    Medal(2, 3),
    Medal(2, 4),
    Medal(3, 0),
    Medal(3, 1),
    Medal(3, 2),
    Medal(3, 3),
    Medal(3, 4),
    Medal(4, 0),
    Medal(4, 1),
    Medal(4, 2),
    Medal(4, 3),
    Medal(4, 4),
    Zone(374, 337, -1),
    Zone(411, 337, -1),
    Zone(458, 337, -1),
    Zone(510, 337, -1),
    Zone(374, 370, -1),
    Zone(411, 370, -1),
    Zone(458, 370, -1),
    Zone(510, 370, -1),
    Row(0x1005, 610, 391, 632, 413, 22, 33, EraseInspectRow, InspectNextUnit),
    Row(0x1005, 610, 421, 632, 443, 63, 104, EraseInspectRow, LeaveInspectScreen),
    {0x0020, 0, 0, 640, 480, -1, 433, 0, nullptr, nullptr, nullptr, nullptr, ShowInspectHelp},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

Hotspot gInspectRows[kNumInspectRows + 1];

[[maybe_unused]] const bool kRowsReady = (ResetInspect(), true);

void SetRowFlag(int32_t row, uint16_t flag, bool on) {
    Hotspot& h = gInspectRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | flag) : (h.flags & ~flag));
}

bool OwnedByActivePlayer(const UnitSlot* unit) {
    return unit && unit->player == gActivePlayer;
}

// The unit shown, as long as it still names a slot of the unit table.
UnitSlot* Shown() {
    UnitSlot* u = gInspectUnitPtr;
    return u && GetUnit(u->player, u->slot) == u ? u : nullptr;
}

const Leader* LeaderOf(const UnitSlot* unit) {
    if (!unit || unit->leader == 0 || unit->leader > kLeadersPerPlayer || unit->player >= kNumPlayers) return nullptr;
    return &gLeaders[unit->player][unit->leader - 1];
}

bool ShowsCampaignRecord(const UnitSlot* unit) {
    return gInCampaign && unit && unit->player == 0 && !(unit->flags & kUnitAuxiliary);
}

int32_t BackgroundFrame(const UnitSlot* unit) {
    return unit && unit->organicTransport ? kWithTransportFrame : kWithoutTransportFrame;
}

void Print(int32_t box, const char* format, int32_t value) {
    PrintInBox(box, kShadow, kDefaultTextColour, format, value);
}

// The picture of a row: the type's shape, moved by its class.
void DrawTypePicture(const EquipRecord* type, const Hotspot& h) {
    if (!type) return;
    bool air = type->equipClass == kClassFighter || type->equipClass == kClassTacBomber;
    DrawEquipmentIcon(type, h.left, h.top, h.right, h.bottom, air ? 10 : -7);
}

// The name being edited, in the name row.
void DrawRenameField(const char* text) {
    const Hotspot& h = gInspectRows[kInspectRowName];
    EraseInspectRow(kInspectRowName);
    ShapeView field{&MainBuffer, h.left + 4, h.top + (h.bottom - h.top - 8) / 2, h.right, h.bottom};
    SetFontColor(kDefaultTextColour);
    DrawWrappedEditText(0, gFontColorTable, text, &field);
    AddDirtyRect(h.left, h.top, h.right + 1, h.bottom + 1);
}

void ShowLeaderRows(const UnitSlot* unit) {
    bool leader = LeaderOf(unit) != nullptr;
    for (int32_t row : {kInspectRowClassAbility, kInspectRowSpecialAbility, kInspectRowLeader})
        SetRowFlag(row, kHotPicture, leader);
    gInspectRows[kInspectRowLeader].shape = GetLeaderPortraitShape(unit);
}

} // namespace

void ResetInspect() {
    std::memcpy(gInspectRows, kRowsAtStart, sizeof gInspectRows);
    gInspectUnitPtr = nullptr;
}

Hotspot* GetInspectRows() {
    return gInspectRows;
}

int16_t GetLeaderPortraitShape(const UnitSlot* unit) {
    auto portrait = [](int32_t nation) -> int16_t {
        switch (nation) {
        case 8:
            return 171;
        case 10:
            return 173;
        case 20:
            return 174;
        case 23:
            return 172;
        default:
            return -1;
        }
    };
    if (!unit) return 171;
    int16_t shape = portrait(unit->nation);
    if (shape < 0 && unit->player < kNumPlayers) shape = portrait(gScenario.players[unit->player].countries[0]);
    return shape < 0 ? static_cast<int16_t>(171) : shape;
}

void EnterInspectScreen() {
    SetHotspotList(gInspectRows);
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) return;
    UnitSlot* unit = Shown();
    ShowLeaderRows(unit);
    EnableButtonInTable(gInspectRows, kInspectRowNext, unit && OwnedByActivePlayer(unit));
    EnableButtonInTable(gInspectRows, kInspectRowName, unit && OwnedByActivePlayer(unit));
    RefreshInspectMarks();
}

void DrawInspectScreen() {
    const UnitSlot* unit = Shown();
    if (!unit) {
        Logf("gInspectUnitPtr is null \n");
        return;
    }
    if (!gRedrawBackground) return;
    if (!DrawShape(&gMainView, &gInterfaceShapes[kShapeInspect], BackgroundFrame(unit), 0, 0)) return;
    ShowInspectEquipment();
    ShowInspectTransport();
    DrawButtons(gInspectRows);
    if (unit->nation > 0) DrawShape(&gMainView, &gInterfaceShapes[kShapeFlags], unit->nation - 1, kFlagX, kFlagY);
    if (ShowsCampaignRecord(unit))
        PrintInBox(kCampaignNoteBox, kShadow, kDefaultTextColour, "%s", GetText(kTextGui, kTextCampaignRecord));
    gRedrawBackground = 0;
    gLitButton = -1;
}

void LeaveInspectScreen() {
    ReturnToPreviousMode();
    RedrawAll(true);
}

void ShowInspectEquipment() {
    const UnitSlot* unit = Shown();
    const EquipRecord* e = unit ? GetEquipRecord(unit->ownEquip) : nullptr;
    if (!e) return;
    SetMoveTypeRow(gInspectRows[kInspectRowTypeIcon], e);
    gInspectRows[kInspectRowClass].shape = GetClassIconShape(e->equipClass);
    gInspectRows[kInspectRowClass].text = static_cast<int16_t>(kClassNameText + e->equipClass);
    PrintEquipmentStats(e, StatBoxes{85, 88, 89, 90, 91, 92, 87, 97, 98, 99, 100, 101, 102, 103, 104});
    Print(94, "%d", unit->experience);
    PrintInBox(95, kShadow, kDefaultTextColour, "%d/%d", unit->strength, unit->maxStrength);
    Print(96, "%d", unit->entrenchLevel);
    for (int32_t k = 0; k < 8; ++k)
        Print(kFirstKillsBox + k, "%d", unit->kills[k]);
}

void ShowInspectTransport() {
    const UnitSlot* unit = Shown();
    const EquipRecord* t = unit && unit->organicTransport ? GetEquipRecord(unit->organicTransport) : nullptr;
    // Without a truck the transport labels give no help.
    for (int32_t row = kInspectRowTransportPicture; row <= kInspectRowLastTransport; ++row)
        SetRowFlag(row, kHotNoHover, t == nullptr);
    Hotspot& icon = gInspectRows[kInspectRowTransportIcon];
    if (!t) {
        icon.shape = -1;
        icon.text = -1;
        return;
    }
    SetMoveTypeRow(icon, t);
    PrintEquipmentStats(t, StatBoxes{105, 107, -1, -1, -1, 108, 106, -1, -1, -1, -1, 110, 111, 112, 113});
}

void RefreshInspectMarks() {
    for (int32_t row = kInspectRowFirstMedal; row <= kInspectRowLastMedal; ++row) {
        gInspectRows[row].text = -1;
        SetRowFlag(row, kHotPicture, false);
    }
    const UnitSlot* unit = Shown();
    if (!ShowsCampaignRecord(unit) || unit->slot < 0 || unit->slot >= kUnitsPerPlayer) return;
    int32_t line = -1, cell = 0, last = 0;
    for (int32_t level = 1; level <= unit->level && level <= kLevels; ++level) {
        uint8_t mark = gCampaignState.promotionMarks[kLevels * unit->slot + level - 1];
        if (mark == 0 || mark > kMaxCampaignBlocks) continue;
        if (line < 0 || mark != last) {
            ++line;
            cell = 0;
        } else {
            ++cell;
        }
        last = mark;
        if (line >= kMedalLines || cell >= kMedalCells) break;
        Hotspot& h = gInspectRows[kInspectRowFirstMedal + kMedalCells * line + cell];
        h.shape = static_cast<int16_t>(kMedalShape + (gPlayerState[0].side ? 1 : 0));
        h.text = static_cast<int16_t>(mark - 1);
        h.flags = static_cast<uint16_t>(h.flags | kHotPicture);
    }
}

void ShowInspectHelp() {
    int32_t row = gActiveButton;
    if (row == gLitButton || row < 0 || row >= gNumHotspots || gHotspotList != gInspectRows) return;
    const UnitSlot* unit = Shown();
    const Leader* leader = LeaderOf(unit);
    const char* text = "";
    if (row == kInspectRowLeader) {
        if (leader) text = GetText(kTextNames, leader->name);
    } else if (row == kInspectRowClassAbility || row == kInspectRowSpecialAbility) {
        if (leader)
            text = GetText(kTextGui, kAbilityTextBase +
                                         (row == kInspectRowClassAbility ? leader->classAbility : leader->special));
    } else if (row >= kInspectRowFirstMedal && row <= kInspectRowLastMedal) {
        int16_t block = gInspectRows[row].text;
        if (gInCampaign && block >= 0 && block < kMaxCampaignBlocks) text = gCampaignState.blockTitles[block];
    } else if (gInspectRows[row].text >= 0) {
        text = GetText(kTextGui, gInspectRows[row].text);
    }
    if (text[0]) PrintInBox(kHelpBox, kShadow, kDefaultTextColour, "%.199s", text);
    gLitButton = static_cast<int16_t>(row);
}

void InspectNextUnit() {
    UnitSlot* unit = Shown();
    if (!OwnedByActivePlayer(unit) || gActivePlayer < 0 || gActivePlayer >= kNumPlayers) return;
    for (int32_t i = 1; i < kUnitsPerPlayer; ++i) {
        UnitSlot& next = gUnits[gActivePlayer][(unit->slot + i) % kUnitsPerPlayer];
        bool listed =
            next.state >= kUnitStateOnMap || (next.state == kUnitStateReserve && (next.flags & kUnitCampaignGift));
        if (!listed) continue;
        gInspectUnitPtr = &next;
        ShowLeaderRows(&next);
        RefreshInspectMarks();
        RedrawAll(true);
        return;
    }
}

void RenameInspectedUnit() {
    UnitSlot* unit = Shown();
    if (!OwnedByActivePlayer(unit)) return;
    char current[kUnitNameLength + 1] = {};
    if (const char* name = GetUnitName(unit)) std::strncpy(current, name, kUnitNameLength);
    if (!EditTextField(kUnitNameLength, false, current, DrawRenameField)) return;
    if (gLineEdit.cancelled) {
        ForgetDeferredClick();
        RedrawAll(true);
        return;
    }
    // An empty text keeps the old name.
    if (gLineBuffer[0]) GiveUnitCustomName(unit, gLineBuffer);
    RedrawAll(true);
    DeliverDeferredClick();
}

void DrawInspectRow(int32_t row) {
    const UnitSlot* unit = Shown();
    if (!unit) return;
    const Hotspot& h = gInspectRows[row];
    switch (row) {
    case kInspectRowPicture:
        DrawTypePicture(GetEquipRecord(unit->ownEquip), h);
        return;
    case kInspectRowTransportPicture:
        if (unit->organicTransport) DrawTypePicture(GetEquipRecord(unit->organicTransport), h);
        return;
    case kInspectRowName: {
        const char* name = GetUnitName(unit);
        SetFontColor(kDefaultTextColour);
        DrawTextInStrip(h.left, h.top + (h.bottom - h.top - 8) / 2, h.right, h.bottom, name);
        return;
    }
    default:
        break;
    }
    if (row < kInspectRowFirstMedal || row > kInspectRowLastMedal || (row - kInspectRowFirstMedal) % kMedalCells)
        return;
    int16_t block = h.text;
    if (!gInCampaign || block < 0 || block >= kMaxCampaignBlocks || !(h.flags & kHotPicture)) return;
    int32_t line = (row - kInspectRowFirstMedal) / kMedalCells;
    PrintInBox(kFirstMedalTextBox + line, kShadow, kMedalTextColour, "%.199s", gCampaignState.blockTitles[block]);
}

void EraseInspectRow(int32_t row) {
    if (row < 0 || row >= kNumInspectRows) return;
    const Hotspot& h = gInspectRows[row];
    DrawPictureInRect(h.left - 2, h.top - 2, h.right + 6, h.bottom, BackgroundFrame(Shown()),
                      &gInterfaceShapes[kShapeInspect]);
}
