// The purchase operations: the rules and the prices of buying, upgrading and disbanding a unit, shared by the
// purchase screen, the army roster, the computer opponent and the executors of a peer's messages.
#include "rules/Purchase.h"

#include "engine/Log.h"
#include "engine/GameKind.h"
#include "rules/Equip.h"
#include "rules/Message.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Supply.h"
#include "rules/Unit.h"

namespace {
constexpr int32_t kMaxEquipmentId = 999;

bool IsEquipmentId(int32_t id) {
    return id >= 1 && id <= kMaxEquipmentId && GetEquipRecord(static_cast<uint16_t>(id));
}

// Fuel for a unit on new equipment: its own, or its truck's when it has none of its own.
uint8_t FullFuel(const UnitSlot& u) {
    const EquipRecord* own = GetEquipRecord(u.ownEquip);
    uint8_t fuel = own ? own->maxFuel : 0;
    if (fuel == 0 && u.organicTransport != 0)
        if (const EquipRecord* truck = GetEquipRecord(u.organicTransport)) fuel = truck->maxFuel;
    return fuel;
}
} // namespace

bool IsEquipmentInUse(int32_t id) {
    return id >= 1 && id <= kMaxEquipmentId && id < gNumEquip && (gEquipTable[id].flags & kEquipInUse);
}

bool IsTruckInUse(int32_t id) {
    return IsEquipmentInUse(id) && gEquipTable[id].equipClass == kClassTruck;
}

int16_t PurchaseUnit(int16_t equipment, int16_t transport, int16_t player, uint8_t auxiliary, uint8_t forced,
                     uint8_t nation) {
    // A record deleted in the equipment editor is not for sale.
    if (!IsEquipmentInUse(equipment) || player < 0 || player >= kNumPlayers) return -1;
    // A transport that names no equipment in use (a peer's message may) buys none.
    if (!IsEquipmentInUse(transport)) transport = 0;
    if (nation >= kNumNations) nation = 0;
    uint16_t cost = gEditorMode ? 0 : GetPurchaseCost(equipment, transport, auxiliary ? 1 : 0);
    uint16_t& prestige = gPrestige[player];
    if (prestige < cost && !forced) return -1;
    // A full army buys nothing: the prestige stays and nothing is sent.
    if (FindFreeUnitSlot(player) < 0) return -1;
    int32_t slot = AddUnit(player, static_cast<uint16_t>(equipment), -1, auxiliary != 0);
    if (slot < 0) return -1;
    if (prestige < cost) prestige = cost;
    prestige = static_cast<uint16_t>(prestige - cost);
    UnitSlot& u = gUnits[player][slot];
    u.organicTransport = static_cast<uint16_t>(transport > 0 ? transport : 0);
    u.carrierTransport = 0;
    u.fuel = FullFuel(u);
    if (nation != 0) u.nation = nation;
    if (!forced && !gEditorMode) SendPurchase(equipment, transport, player, auxiliary, nation);
    return static_cast<int16_t>(slot);
}

bool UpgradeUnitEquipment(UnitSlot* unit, int16_t equipment, int16_t transport, bool quiet) {
    if (!unit || equipment < 1 || equipment > kMaxEquipmentId || !IsEquipmentId(equipment)) return false;
    if (!IsEquipmentId(transport)) transport = 0;
    int32_t cost = GetUpgradeCost(unit, equipment, transport);
    unit->ownEquip = static_cast<uint16_t>(equipment);
    unit->equipInUse = static_cast<uint16_t>(equipment);
    RelinkUnitEquipment(*unit);
    const EquipRecord* e = unit->equip;
    if (!(unit->flags & (kUnitCustomName | kUnitScenarioName))) unit->nameIndex = e->nameIndex;
    if (unit->player < kNumPlayers) {
        uint16_t& prestige = gPrestige[unit->player];
        prestige = cost > prestige ? 0 : static_cast<uint16_t>(prestige - cost);
    }
    if (transport > 0)
        unit->organicTransport = static_cast<uint16_t>(transport);
    else if (e->moveType != kMoveLeg && e->moveType != kMoveGun)
        unit->organicTransport = 0;
    unit->fuel = FullFuel(*unit);
    unit->ammo = static_cast<uint8_t>(e->maxAmmo > 127 ? 255 : e->maxAmmo * 2);
    if (!quiet) SendUpgradeUnit(unit, equipment, transport);
    return true;
}

void SellUnit(UnitSlot* unit, int32_t refund) {
    if (!unit || unit->player >= kNumPlayers) return;
    RemoveFromPlaceTable(unit->slot);
    if (refund > 0) {
        uint32_t prestige = gPrestige[unit->player] + static_cast<uint32_t>(refund);
        gPrestige[unit->player] = static_cast<uint16_t>(prestige > 0xFFFF ? 0xFFFF : prestige);
    }
    RemoveUnit(unit, false);
}
