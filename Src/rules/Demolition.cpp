// The bridge demolition an engineer carries out from the map: who may demolish which bridge, the roads it cuts,
// its game message DEMOLISH_BRIDGE and the message's executor.
#include "rules/Demolition.h"

#include "platform/ByteIO.h"
#include "engine/Log.h"
#include "engine/GameKind.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Outbox.h"
#include "rules/Scenario.h"
#include "rules/Spotting.h"
#include "rules/Unit.h"
#include "rules/View.h"

// Checks, carries out and replays the demolition of a bridge. A local action goes through
// DemolishBridgeWithUnit, which applies it and then records it, sending it to the peers in a
// network game; a received one goes through PlayDemolishBridge, which repeats the checks first.
// Both meet in ApplyDemolition, which cuts the roads and uses up the engineer's attack.
// gBridgeDemolished is the shared record of fallen bridges, from which the road cuts can be made
// again after loading.
bool CanUnitDemolishAt(const UnitSlot* engineer, int32_t column, int32_t row) {
    if (!engineer || engineer->state != kUnitStateOnMap || !engineer->equip) return false;
    if (engineer->flags & kUnitAttacked) return false; // the special action of this turn is used
    if (GetHexDistance(engineer->x, engineer->y, column, row) != 1) return false;
    return engineer->equip->equipClass == kClassInfantry && (engineer->equip->flags & kEquipEngineer);
}

// The index of the map object doubles as the bridge site index, so an object numbered
// kBridgeSitesPerMap or higher is no bridge.
int32_t FindStandingBridgeSite(int32_t column, int32_t row) {
    int32_t site = FindMapObjectAt(column, row);
    if (site < 0 || site >= kBridgeSitesPerMap || gBridgeDemolished[site]) return -1;
    return site;
}

void CutRoadsThroughHex(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= gGameMap.width || row >= gGameMap.height) return;
    MapHex* hex = GetMapHex(column, row);
    for (uint8_t d = 0; d < 8; ++d) {
        // Each bit of roads stands for one direction. Values of d that are no hex side are skipped
        // along with sides that have no road.
        if (!IsHexSideDirection(d) || !(hex->roads & (1u << d))) continue;
        int16_t nx = static_cast<int16_t>(column), ny = static_cast<int16_t>(row);
        if (!StepToNeighbourHex(d, nx, ny) || (nx == column && ny == row)) continue;
        // Opposite directions lie 4 apart: 1 pairs with 5, and 6 with 2.
        uint8_t opposite = static_cast<uint8_t>(d < 4 ? d + 4 : d - 4);
        MapHex* neighbour = GetMapHex(nx, ny);
        // Only the road leading back into this hex goes; the neighbour's other roads stay.
        neighbour->roads = static_cast<uint8_t>(neighbour->roads & ~(1u << opposite));
    }
    // Cleared last, because the loop reads these bits to find the neighbours.
    hex->roads = 0;
}

namespace {

const BridgeSite* SiteOfLoadedMap(int32_t site) {
    if (site < 0 || site >= kBridgeSitesPerMap || gMapRow < 0 || gMapRow >= kNumBridgeRows) return nullptr;
    const BridgeSite& s = gBridgeSites[gMapRow][site];
    // A negative coordinate marks an entry without a bridge, and callers get null for it.
    return s.hexX >= 0 && s.hexY >= 0 ? &s : nullptr;
}

// What the demolition leaves behind, with or without its picture.
void ApplyDemolition(UnitSlot* engineer, int32_t site, bool show) {
    const BridgeSite* s = SiteOfLoadedMap(site);
    if (!s) return;
    // The flag is set directly only when no picture is wanted; otherwise the marking is left to
    // the view's call.
    if (show)
        View().demolishBridge(site);
    else
        gBridgeDemolished[site] = 1;
    CutRoadsThroughHex(s->hexX, s->hexY);
    // CanUnitDemolishAt refuses a unit with this flag, so one engineer cannot demolish twice in a
    // turn.
    engineer->flags |= kUnitAttacked;
    engineer->flags &= ~kUnitMayAttack;
}

} // namespace

// Whether the engineer may act is not tested here, so callers must ask CanUnitDemolishAt first. An
// invalid site stops before anything is applied or sent.
void DemolishBridgeWithUnit(UnitSlot* engineer, int32_t site, bool fromMessage) {
    if (!engineer || !SiteOfLoadedMap(site)) return;
    ApplyDemolition(engineer, site, true);
    if (!fromMessage) SendDemolishBridge(engineer, site);
}

// Running it twice does no harm, since road bits already cleared stay cleared.
void ReapplyDemolishedBridgeRoads() {
    for (int32_t site = 0; site < kBridgeSitesPerMap; ++site) {
        if (!gBridgeDemolished[site]) continue;
        if (const BridgeSite* s = SiteOfLoadedMap(site)) CutRoadsThroughHex(s->hexX, s->hexY);
    }
}

void SendDemolishBridge(const UnitSlot* engineer, int32_t site) {
    if (!engineer || site < 0 || site >= kBridgeSitesPerMap) return;
    uint8_t payload[kMessageTypes[kMsgDemolishBridge].size];
    WritePayload(DemolishBridgePayload{engineer->player, static_cast<uint16_t>(engineer->slot), static_cast<uint8_t>(site)},
                 payload);
    // Recorded in local games as well; only the sending depends on gNetworkGame.
    RecordMessage(kMsgDemolishBridge, kMessageTypes[kMsgDemolishBridge].size, payload);
    if (gNetworkGame) {
        NetLogf("SendDemolishBridge unit[%d][%d] site %d \n", engineer->player, engineer->slot, site);
        SendToPeers(0, kMsgDemolishBridge, kMessageTypes[kMsgDemolishBridge].size, payload);
    }
}

bool PlayDemolishBridge(int32_t size, const uint8_t* payload, bool display) {
    DemolishBridgePayload p{};
    // The size must match exactly before a byte of the payload is read.
    if (!payload || size != static_cast<int32_t>(kMessageTypes[kMsgDemolishBridge].size) || !ReadPayload(payload, kMessageTypes[kMsgDemolishBridge].size, p))
        return false;
    int32_t player = p.player, slot = p.slot, site = p.site;
    UnitSlot* engineer = GetUnit(player, slot); // null for a player or slot out of range
    if (!engineer || engineer->state != kUnitStateOnMap || site >= kBridgeSitesPerMap) {
        Logf("DEMOLISH_BRIDGE refused : unit %d,%d site %d \n", player, slot, site);
        return false;
    }
    const BridgeSite* s = SiteOfLoadedMap(site);
    // The bridge stands, and the engineer next to it may demolish it, as it might at the sender's machine.
    if (!s || gBridgeDemolished[site] || !CanUnitDemolishAt(engineer, s->hexX, s->hexY)) {
        Logf("DEMOLISH_BRIDGE refused : unit %d,%d site %d \n", player, slot, site);
        return false;
    }
    if (display && IsUnitVisible(engineer)) View().centerViewOnHex(engineer->x, engineer->y);
    // Applied directly rather than through DemolishBridgeWithUnit, so a played message is neither
    // recorded nor sent again.
    ApplyDemolition(engineer, site, display);
    RebuildOccupancyMap();
    return true;
}
