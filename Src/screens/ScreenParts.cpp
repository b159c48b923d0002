// What the list screens share: the hover help into a text box, the next country and the flag that slides to
// it, the bracketed attack values and names kept inside their strips.
#include "screens/Screens.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Hotspot.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"

namespace {
constexpr uint8_t kHelpShadow = 15;
constexpr int32_t kCountries = 5;
constexpr int16_t kIconHard = 183, kIconSoft = 184, kHelpHard = 310, kHelpSoft = 311, kIconHelpBase = 102;
constexpr int32_t kFlagSlideSteps = 20, kFlagSlideStepMs = 10, kFlagWidth = 20, kFlagHeight = 13;
} // namespace

void ShowRowHelpInBox(int32_t box, bool emptyWithoutHelp) {
    int32_t row = gActiveButton;
    if (row == gLitButton || row < 0 || row >= gNumHotspots || !gHotspotList) return;
    int16_t help = gHotspotList[row].text;
    const char* text = help >= 0 ? GetText(kTextGui, help) : "";
    if (text[0])
        PrintInBox(box, kHelpShadow, kDefaultTextColour, "%s", text);
    else if (emptyWithoutHelp)
        RedrawBoxBackground(box);
    gLitButton = static_cast<int16_t>(row);
}

int32_t NextCountryIndex(int32_t player, int32_t index) {
    if (player < 0 || player >= kNumPlayers) return 0;
    int32_t next = index + 1;
    if (next >= kCountries || gScenario.players[player].countries[next] == 0) next = 0;
    return next;
}

void SlideNationFlag(int32_t oldNation, int32_t newNation, int32_t x, int32_t y) {
    const ShapeTable* flags = &gInterfaceShapes[kShapeFlags];
    ShapeView view{&MainBuffer, x, y, x + kFlagWidth - 1, y + kFlagHeight - 1};
    BeginModalWait();
    for (int32_t step = 1; step <= kFlagSlideSteps; ++step) {
        DrawShape(&view, flags, oldNation - 1, -step, 0);
        DrawShape(&view, flags, newNation - 1, kFlagWidth - step, 0);
        AddDirtyRect(x, y, x + kFlagWidth, y + kFlagHeight);
        PresentFrame();
        WaitMilliseconds(kFlagSlideStepMs, false);
    }
    EndModalWait();
}

const char* AttackFormat(const EquipRecord* type, int32_t target) {
    uint32_t flag = target == kTargetHard   ? kEquipHardDefenceOnly
                    : target == kTargetSoft ? kEquipSoftDefenceOnly
                    : target == kTargetAir  ? kEquipAirDefenceOnly
                                            : 0;
    return type && flag && (type->flags & flag) ? "[%d]" : "%d";
}

void PrintEquipmentStats(const EquipRecord* type, const StatBoxes& boxes) {
    if (!type) return;
    auto print = [](int16_t box, const char* format, int32_t value) {
        if (box >= 0) PrintInBox(box, kHelpShadow, kDefaultTextColour, format, value);
    };
    if (boxes.name >= 0)
        PrintInBox(boxes.name, kHelpShadow, kDefaultTextColour, "%s", GetEquipNameText(type->nameIndex));
    if (boxes.fuel >= 0 && type->maxFuel == 0)
        PrintInBox(boxes.fuel, kHelpShadow, kDefaultTextColour, "-");
    else
        print(boxes.fuel, "%d", type->maxFuel);
    print(boxes.ammo, "%d", type->maxAmmo);
    print(boxes.gunRange, "%d", type->gunRange);
    print(boxes.initiative, "%d", type->initiative);
    print(boxes.spotting, "%d", type->spotRange);
    print(boxes.move, "%d", type->maxMove);
    print(boxes.hard, AttackFormat(type, kTargetHard), type->attack[kTargetHard]);
    print(boxes.soft, AttackFormat(type, kTargetSoft), type->attack[kTargetSoft]);
    print(boxes.air, AttackFormat(type, kTargetAir), type->attack[kTargetAir]);
    print(boxes.naval, "%d", type->attack[kTargetSea]);
    print(boxes.ground, "%d", type->groundDefence);
    print(boxes.airDefence, "%d", type->airDefence);
    print(boxes.close, "%d", type->closeDefence);
    print(boxes.rangeDefence, "%d", type->rangeDefenceMod);
}

void SetMoveTypeRow(Hotspot& row, const EquipRecord* type) {
    row.shape = static_cast<int16_t>(GetEquipmentTypeIcon(type));
    row.text = static_cast<int16_t>(row.shape - kIconHelpBase);
}

void SetTargetTypeRow(Hotspot& row, const EquipRecord* type) {
    bool hard = type && type->targetType == kTargetHard;
    row.shape = hard ? kIconHard : kIconSoft;
    row.text = hard ? kHelpHard : kHelpSoft;
}

UnitSlot* GetActivePlayerUnit(int32_t slot) {
    UnitSlot* u = gActivePlayer >= 0 && gActivePlayer < kNumPlayers ? GetUnit(gActivePlayer, slot) : nullptr;
    return u && u->state != kUnitStateFree ? u : nullptr;
}

UnitSlot* GetListedUnit(const UnitListEntry* list, int32_t count, int32_t entry) {
    if (!list || entry < 0 || entry >= count || entry >= kMaxPlaceEntries) return nullptr;
    return GetActivePlayerUnit(list[entry].slot);
}

int16_t GetClassIconShape(int32_t equipClass) {
    switch (equipClass) {
    case kClassNone:
        return 316;
    case kClassInfantry:
        return 307;
    case kClassTank:
        return 309;
    case kClassRecon:
        return 308;
    case kClassAntitank:
        return 305;
    case kClassFlak:
    case kClassAirDefense:
        return 304;
    case kClassFort:
        return 312;
    case kClassTruck:
        return 317;
    case kClassArtillery:
        return 306;
    case kClassFighter:
        return 310;
    case kClassTacBomber:
        return 311;
    case kClassLevelBomber:
    case kClassAirTransport:
        return 318;
    default:
        return 313; // the naval classes
    }
}

void DrawTextInStrip(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text) {
    if (!text || !text[0]) return;
    ShapeView strip{&MainBuffer, left, top, right, bottom};
    int32_t w = GetTextWidth(text), room = right - left + 1;
    int32_t x = w < room ? (room - w) / 2 : 0;
    DrawString(x, 0, gFontColorTable, text, &strip);
    AddDirtyRect(left, top, right + 1, bottom + 1);
}
