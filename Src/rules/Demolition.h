// The bridge demolition an engineer carries out from the map (the map click arms and starts it).
#pragma once

#include <cstdint>

struct UnitSlot;

// An engineer next to the hex that has not used its special action this turn.
bool CanUnitDemolishAt(const UnitSlot* engineer, int32_t column, int32_t row);
// The bridge site of the loaded map on the hex whose bridge still stands, or -1.
int32_t FindStandingBridgeSite(int32_t column, int32_t row);
// The roads through a hex are cut both ways: the neighbours' roads into the hex and the hex's own.
void CutRoadsThroughHex(int32_t column, int32_t row);
// The whole action: the bridge goes, the roads are cut, the engineer's special action and attack are used up.
// Unless it runs for a message, it is recorded and sent as DEMOLISH_BRIDGE.
void DemolishBridgeWithUnit(UnitSlot* engineer, int32_t site, bool fromMessage);
// After a saved game is loaded: the roads of the bridges demolished in it are cut again.
void ReapplyDemolishedBridgeRoads();

// The game message DEMOLISH_BRIDGE (kMsgDemolishBridge, rules/Message.h), recorded in the replay and sent to
// the peers like the others; its payload (DemolishBridgePayload) is the engineer's player and slot and the site.
void SendDemolishBridge(const UnitSlot* engineer, int32_t site);
// Its play executor: true when the engineer exists and the site is a standing bridge of the loaded map.
bool PlayDemolishBridge(int32_t size, const uint8_t* payload, bool display);
