// Helpers shared by the files of the computer opponent.
#pragma once

#include "ai/Ai.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Unit.h"

#include <cstdint>

namespace ai_detail {

int32_t MapWidth();
int32_t MapHeight();
// A box of half-sizes around (x, y) kept within columns 1..width - 2 and rows 1..height - 2.
struct Box {
    int32_t x0, y0, x1, y1;
};
Box ClampedBox(int32_t x, int32_t y, int32_t halfColumns, int32_t halfRows);

const EquipRecord* OwnEquip(const UnitSlot* u);
int32_t OwnClass(const UnitSlot* u);
int32_t CurrentClass(const UnitSlot* u);
bool IsOnMap(const UnitSlot* u);
bool IsEmbarked(const UnitSlot* u);
bool IsMounted(const UnitSlot* u);
bool IsAirUnit(const UnitSlot* u); // equipment in use of classes 10..13
bool HasAttacked(const UnitSlot* u);
bool IsFinished(const UnitSlot* u);
// On the map, movement not over, may move and not finished.
bool CanAct(const UnitSlot* u);
// Its own equipment moves, or it has an organic transport.
bool CanMoveAtAll(const UnitSlot* u);
int32_t PlayerSide(int32_t player);
int32_t PlayerStance(int32_t player);
// The side of the player owning the hex, -1 for nobody.
int32_t HexOwnerSide(int32_t x, int32_t y);
bool HasVictoryBit(int32_t x, int32_t y);
// The unit recorded in the surface or air pair of layer 0 of the movement grid, null when none.
UnitSlot* GridOccupant(int32_t x, int32_t y, bool air);
bool IsDecided();
// One budget step; false when the budget is spent.
void SpendBudget();
bool BudgetLeft();

// The acting unit becomes the selected unit as a click would make it, unless it is already.
void SelectUnit(UnitSlot* u);

// A switch of equipment for a search only: nothing is sent and everything the switch touched is put back.
struct QuietSwitch {
    int32_t slot;
    uint8_t movePoints;
};
QuietSwitch SwitchQuietly(UnitSlot* u, int32_t slot);
void RestoreQuietly(UnitSlot* u, const QuietSwitch& saved);
// A switch around a real action: sent as CHANGE_MOUNT, and only when the slot changes.
void SwitchForAction(UnitSlot* u, int32_t slot);

// A real attack as the map click makes it: the attacker selected, both turned to each other, the attack, and the
// completion of the attacker's turn state. True when the attack took place.
bool AttackTarget(UnitSlot* unit, UnitSlot* target);

// The moves every relocation ends with: an attack from where the unit stands when it has the ammunition and has
// not attacked, then the move to (x, y) in the slot the search used. True when the unit stood on the hex, moved
// there or did not survive its attack.
bool AttackThenMove(UnitSlot* unit, int32_t x, int32_t y, int32_t slot);

} // namespace ai_detail
