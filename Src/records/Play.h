// The play executors of the game's actions, and the replay's dispatch: each carries out one received or replayed game message on the local state through the
// same rules operations the sender used, quietly, so that nothing is recorded or sent again. Every executor
// checks the payload's size and every field first and returns false, changing nothing, on anything out of range.
#pragma once

#include <cstddef>
#include <cstdint>

bool PlayStartMsg(size_t size, const uint8_t* payload, bool display);
bool PlayReplayStart(size_t size, const uint8_t* payload, bool display);
bool PlayMoveUnit(size_t size, const uint8_t* payload, bool display);
// network: a peer's END_OF_TURN (the result is ignored); otherwise a replay's, followed by its snapshot.
bool PlayEndTurn(bool network, bool display);
bool PlayAttack(size_t size, const uint8_t* payload, bool display);
bool PlaySetSeed(size_t size, const uint8_t* payload, bool display);
bool PlayChangeMount(size_t size, const uint8_t* payload, bool display);
bool PlayDisembark(size_t size, const uint8_t* payload, bool display);
bool PlayEmbark(size_t size, const uint8_t* payload, bool display);
bool PlaySupply(size_t size, const uint8_t* payload, bool display);
// PURCHASE: refused, with nothing changed, for a player outside 0..3, equipment that is no record in use, a
// transport that is no truck in use, an auxiliary flag other than 0 or 1, a nation the equipment does not
// serve, a price above the buyer's prestige or a full army.
bool PlayPurchase(size_t size, const uint8_t* payload, bool display);
bool PlayPlaceUnit(size_t size, const uint8_t* payload, bool display);
bool PlayPickUpUnit(size_t size, const uint8_t* payload, bool display);
bool PlayReplacement(size_t size, const uint8_t* payload, bool display);
bool PlayDestroyUnit(size_t size, const uint8_t* payload, bool display);
bool PlaySetActive(size_t size, const uint8_t* payload, bool display);
bool PlayAbortMove(size_t size, const uint8_t* payload, bool display);
bool PlaySellUnit(size_t size, const uint8_t* payload, bool display);
// UPGRADE_UNIT: the unit's player must afford the upgrade here too.
bool PlayUpgradeUnit(size_t size, const uint8_t* payload, bool display);
// DEMOLISH_BRIDGE, carried out by the demolition's PlayDemolishBridge.
bool PlayDemolition(size_t size, const uint8_t* payload, bool display);

// Connects the executors above to the message table (rules/Message.h), for the network and the replay.
void ConnectPlayExecutors();
// The dispatch of a replay record through the message table; types that only the network carries are skipped
// (true).
bool ExecuteReplayRecord(int32_t type, size_t size, const uint8_t* payload, bool display);
