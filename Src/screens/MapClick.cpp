// The map area of the map screen: a left click selects, moves, attacks, lands a unit or demolishes a bridge; a
// right click opens the unit panel, arms a demolition or drops the selection; the pointer over the map shows the
// hex line, the unit under it and the forecast of an attack. Every branch is tried in a fixed order.
#include "screens/MapScreen.h"

#include "platform/ByteIO.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Pointer.h"
#include "engine/GameKind.h"
#include "engine/Text.h"
#include "records/Replay.h"
#include "rules/Combat.h"
#include "rules/Demolition.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Spotting.h"
#include "rules/Transport.h"
#include "rules/Unit.h"
#include "screens/MapDraw.h"
#include "screens/UnitPanel.h"

#include <cstdio>

uint8_t gDemolitionArmed = 0;
uint8_t gHoverInfoShown = 0;
uint8_t gHoverPredictionShown = 0;
int16_t gHoverX = -1, gHoverY = -1;
uint16_t gHoverUnitPlayer = 0xFFFF, gHoverUnitSlot = 0xFFFF;

namespace {

constexpr int32_t kTextAirTransports = 410, kTextSeaTransports = 411;
constexpr int32_t kHexLineBox = 2, kStatusBoxes[3] = {4, 5, 6};
constexpr uint8_t kHexLineShadow = 15, kHexLineColour = 227;

bool ValidPlayer(int32_t p) {
    return p >= 0 && p < kNumPlayers;
}

UnitSlot* ActiveUnit() {
    if (!ValidPlayer(gActivePlayer)) return nullptr;
    UnitSlot* u = GetUnit(gActivePlayer, gActiveUnit);
    return u && u->state == kUnitStateOnMap ? u : nullptr;
}

bool IsAir(const UnitSlot* u) {
    return u && u->equip && u->equip->medium == kMediumAir;
}

// The unit of the hex the pointer means, when the viewing side may see it.
UnitSlot* VisibleUnitAt(int32_t x, int32_t y, bool preferOther) {
    int16_t player = -1, slot = -1;
    if (!GetHexOccupants(x, y, preferOther, false, player, slot)) return nullptr;
    return GetUnit(player, slot);
}

bool IsSeen(const UnitSlot* u) {
    return u && (!gFogOfWar || u->side == gViewSide || (u->flags & kUnitSpotted));
}

// The unit of the other layer of the hex GetHexOccupants last looked at, when it may be seen.
UnitSlot* OtherLayerUnit(const UnitSlot* u) {
    UnitSlot* other = u == gHexGroundUnit ? gHexAirUnit : gHexGroundUnit;
    return other != u && IsSeen(other) ? other : nullptr;
}

// A unit the viewing side may not see: an enemy not spotted under fog of war. The sprite flag of the lowered layer
// says nothing here, or an own unit of the other layer could never be chosen.
bool SpriteHidden(const UnitSlot* u) {
    return !IsSeen(u);
}

void DropSelection() {
    RebuildOccupancyMap();
    gActiveUnit = -1;
    DrawAllObjectsOnMap(0, 1);
}

// The active unit attacks a target it may engage; true when the attack took place.
bool TryAttack(UnitSlot* active, UnitSlot* target, bool& engaged) {
    int32_t d = GetHexDistance(active->x, active->y, target->x, target->y);
    engaged = CanUnitEngage(active, target, d, 1, 0, 0);
    if (!engaged) return false;
    if (IsAir(active) == IsAir(target)) FaceUnitsToEachOther(active, target);
    return AttackUnit(active, target, d, 0, 0, 1, 0);
}

// The forecast of the active unit's attack on the pointer; false when it may not engage the target.
bool ShowForecast(UnitSlot* active, UnitSlot* target) {
    int32_t d = GetHexDistance(active->x, active->y, target->x, target->y);
    if (!CanUnitEngage(active, target, d, 1, 0, 0)) return false;
    AttackUnit(active, target, d, 0, 1, 1, 0);
    int32_t attackerLoss = active->strength - gCombatants[kCombatAttacker].strength;
    int32_t defenderLoss = target->strength - gCombatants[kCombatDefender].strength;
    DrawAttackCursorShape(active->nation, attackerLoss, target->nation, defenderLoss);
    gHoverPredictionShown = 1;
    return true;
}

void ClearStatusLine() {
    for (int32_t box : kStatusBoxes)
        RedrawBoxBackground(box);
}

// Mode 3: the unit lands on the clicked hex when it is one of its landing hexes; anything else does nothing.
void LandActiveUnit(UnitSlot* active, int32_t x, int32_t y) {
    if (!active || !DisembarkAtHex(active, x, y)) return;
    MarkSpottedArea(GetSpottingRange(active), active->x, active->y, active->side);
    MarkVisibleEnemies(active->side);
    ComputeMoveRange(active, 255, 255);
    SetGameMode(kModeMap, false);
    DrawAllObjectsOnMap(0, 1);
    gFullScreenPresent = 1;
    RedrawAll(true);
}

// The map pixel a point of the strategic picture stands for.
bool StrategicPointToPixel(int32_t x, int32_t y, int32_t& px, int32_t& py) {
    const int32_t* r = gStrategicRect;
    if (x < r[0] || x > r[2] || y < r[1] || y > r[3]) return false;
    int32_t w = r[2] - r[0] + 1, h = r[3] - r[1] + 1;
    if (w <= 0 || h <= 0) return false;
    px = gMapPixelWidth * (x - r[0]) / w;
    py = gMapPixelHeight * (y - r[1]) / h;
    return true;
}

} // namespace

void ResetMapClick() {
    gDemolitionArmed = gHoverInfoShown = gHoverPredictionShown = 0;
    gHoverX = gHoverY = -1;
    gHoverUnitPlayer = gHoverUnitSlot = 0xFFFF;
}

bool StrategicMapToView(int32_t x, int32_t y) {
    int32_t px = 0, py = 0;
    if (!StrategicPointToPixel(x, y, px, py)) return false;
    CenterViewOnPixel(px, py);
    return true;
}

bool StrategicPointToHex(int32_t x, int32_t y, int16_t& column, int16_t& row) {
    int32_t px = 0, py = 0;
    if (!StrategicPointToPixel(x, y, px, py)) return false;
    return PixelToHex(px, py, column, row);
}

// ---- Left click ----

void MapClick() {
    if (gTankIsMoving) {
        gStopMoveRequest = 1;
        return;
    }
    if (!IsLocalHumanTurn()) return;
    if (gStrategicMap) {
        if (StrategicMapToView(gMouseX, gMouseY)) {
            ToggleStrategicMap();
            UpdateMainScreenButtons();
            gDirty = 1;
        }
        return;
    }
    if (gGameMode == kModeMapEnded) return;
    int16_t x = -1, y = -1;
    if (!HexUnderPointer(x, y)) {
        UpdateMainScreenButtons();
        return;
    }
    UnitSlot* active = ActiveUnit();
    if (gGameMode == kModeLanding) {
        LandActiveUnit(active, x, y);
        return;
    }

    // A unit on the hex, in the layer the active unit could attack first.
    UnitSlot* target = VisibleUnitAt(x, y, true);

    // An armed demolition on an empty hex next to an engineer.
    if (!target && active && gDemolitionArmed && CanUnitDemolishAt(active, x, y)) {
        gDemolitionArmed = 0;
        int32_t site = FindStandingBridgeSite(x, y);
        if (site >= 0) {
            SetMouseShape(kPointerDemolishing);
            DemolishBridgeWithUnit(active, site, false);
        }
        DropSelection();
        UpdateMainScreenButtons();
        return;
    }

    // An attack on the unit, or else on the unit of the other layer.
    if (target && active) {
        bool engaged = false;
        if (TryAttack(active, target, engaged)) {
            UpdateMainScreenButtons();
            FinishUnitMove(active, 0, 0);
            return;
        }
        if (!engaged) {
            if (UnitSlot* other = OtherLayerUnit(target)) {
                if (TryAttack(active, other, engaged)) {
                    UpdateMainScreenButtons();
                    FinishUnitMove(active, 0, 0);
                    return;
                }
            }
        }
    }

    // A move, or a selection.
    UnitSlot* shown = VisibleUnitAt(x, y, false);
    bool onTop = shown && IsAir(shown) == (gAirLayer != 0);
    bool mayMove = !(shown && onTop && (!active || shown->side == active->side));
    bool moved = false;
    if (mayMove && active && !(active->x == x && active->y == y)) {
        ComputeMoveRange(active, 255, 255);
        int32_t slot = 0;
        if (HexesConnected(active, x, y, slot)) SetUnitEquipmentSlot(active, slot, 1);
        moved = MoveUnitComplete(active, x, y, 0);
    }
    bool selected = false;
    if (!moved && shown && !SpriteHidden(shown)) {
        if (shown == active) {
            DropSelection();
        } else if (SetUnitActive(shown->player, shown->slot, 0)) {
            selected = true;
        } else if (UnitSlot* other = shown == gHexGroundUnit ? gHexAirUnit : gHexGroundUnit;
                   other && other != shown && !SpriteHidden(other) && SetUnitActive(other->player, other->slot, 0)) {
            selected = true;
        }
    }
    if (selected) {
        UnitSlot* now = ActiveUnit();
        gHoverX = -1;
        MapHover();
        if (now && IsAir(now) != (gAirLayer != 0)) {
            gAirLayer = gAirLayer ? 0 : 1;
            ShowUnitLayer(gAirLayer);
        }
        if (now) ComputeMoveRange(now, 255, 255);
    }
    UpdateMainScreenButtons();
}

// ---- Right click ----

void MapRightClick() {
    if (gStrategicMap) {
        if (StrategicMapToView(gMouseX, gMouseY)) {
            UpdateMainScreenButtons();
            ToggleStrategicMap();
            gDirty = 1;
        }
        return;
    }
    if (gGameMode == kModeLanding) return;
    int16_t x = -1, y = -1;
    if (HexUnderPointer(x, y)) {
        if (UnitSlot* u = VisibleUnitAt(x, y, false)) {
            OpenUnitPanel(u);
        } else {
            UnitSlot* active = ActiveUnit();
            if (active && CanUnitDemolishAt(active, x, y)) {
                Logf("bridgeIx = %d \n", FindMapObjectAt(x, y));
                if (FindStandingBridgeSite(x, y) >= 0) {
                    SetMouseShape(kPointerDemolish);
                    gDemolitionArmed = 1;
                    return;
                }
            }
            DropSelection();
            UpdateMainScreenButtons();
        }
    }
    SetMouseShape(kPointerPlain);
}

// ---- Hover ----

void FormatHexLine(int32_t column, int32_t row, char* out, size_t size) {
    if (!out || size == 0) return;
    const ScenarioHex* hex = GetScenarioHex(column, row);
    if (!gUnitsHidden && hex->name > 0) {
        const char* name = GetText(kTextScenario, hex->name - 1);
        std::snprintf(out, size, " %s (%d,%d)", name ? name : "", column, row);
        return;
    }
    uint16_t terrain = GetHexTerrain(column, row);
    const char* terrainName = GetText(kTextMisc, terrain);
    if (!terrainName) terrainName = "";
    const ScenarioPlayer* player = ValidPlayer(gActivePlayer) ? &gScenario.players[gActivePlayer] : nullptr;
    if (terrain == kTerrainAirfield)
        std::snprintf(out, size, " %s (%d,%d) %s %d", terrainName, column, row, GetText(kTextGui, kTextAirTransports),
                      player ? player->airTransports : 0);
    else if (terrain == kTerrainPort)
        std::snprintf(out, size, " %s (%d,%d) %s %d", terrainName, column, row, GetText(kTextGui, kTextSeaTransports),
                      player ? player->seaTransports : 0);
    else
        std::snprintf(out, size, " %s (%d,%d)", terrainName, column, row);
}

void MapHover() {
    // Coming from a button or a list row, whose help or name floats: the hex counts as newly pointed at, so that
    // its own information replaces it.
    if (gLitButton != -1) gHoverX = gHoverY = -1;
    SetLitButton(-1);
    int16_t x = -1, y = -1;
    bool onHex = false;
    if (gStrategicMap && StrategicPointToHex(gMouseX, gMouseY, x, y))
        onHex = x < gGameMap.width && y < gGameMap.height;
    else if (!gStrategicMap)
        onHex = HexUnderPointer(x, y);
    UnitSlot* active = ActiveUnit();
    if (!onHex) {
        gHoverX = gHoverY = -1;
    } else if (x != gHoverX || y != gHoverY) {
        gDemolitionArmed = 0;
        HideFloatingText();
        gHoverX = x;
        gHoverY = y;
        gHoverPredictionShown = 0;
        UnitSlot* u = VisibleUnitAt(x, y, true);
        if (!u) {
            if (gHoverInfoShown) {
                ClearStatusLine();
                gHoverInfoShown = 0;
            }
        } else {
            gHoverInfoShown = 1;
            if (active && gGameMode == kModeMap && IsLocalHumanTurn() && !ShowForecast(active, u)) {
                if (UnitSlot* other = OtherLayerUnit(u)) ShowForecast(active, other);
                u = VisibleUnitAt(x, y, false);
            }
            if (u && (u->player != gHoverUnitPlayer || u->slot != gHoverUnitSlot)) {
                gHoverUnitPlayer = u->player;
                gHoverUnitSlot = static_cast<uint16_t>(u->slot);
                if (!gHoverPredictionShown) ShowUnitInfo(u, 0, 0);
            }
        }
        if (!gInterfaceHidden) {
            char line[160];
            FormatHexLine(x, y, line, sizeof line);
            PrintInBox(kHexLineBox, kHexLineShadow, kHexLineColour, "%s", line);
        }
    }
    // The pointer: the forecast and an armed demolition stay; a hex reached only by changing to or from the
    // transport shows it.
    if (!onHex || !active) {
        SetMouseShape(kPointerPlain);
    } else if (gDemolitionArmed) {
        SetMouseShape(kPointerDemolish);
    } else if (!gHoverPredictionShown) {
        int32_t slot = 0;
        bool change = HexesConnected(active, x, y, slot);
        int32_t side = ValidPlayer(gActivePlayer) ? gPlayerState[gActivePlayer].side : 0;
        SetMouseShape(change ? (side == 0 ? kPointerMountSide0 : kPointerMountSide1) : kPointerPlain);
    }
    if (!gHoverInfoShown) gHoverUnitPlayer = gHoverUnitSlot = 0xFFFF;
}

void RefreshMapHover() {
    gHoverX = gHoverY = -1;
    MapHover();
}
