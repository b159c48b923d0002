// The purchase operation: the rules and the price of buying a unit, shared by the purchase screen, the computer
// opponent and the executor of a peer's PURCHASE.
#include "screens/Purchase.h"

#include "editors/Editors.h"
#include "records/Message.h"
#include "rules/Equip.h"
#include "rules/Phase.h"
#include "rules/Supply.h"
#include "rules/Unit.h"

namespace {
constexpr int32_t kMaxEquipmentId = 999;

bool IsEquipmentId(int32_t id) {
    return id >= 1 && id <= kMaxEquipmentId && GetEquipRecord(static_cast<uint16_t>(id));
}
} // namespace

int16_t PurchaseUnit(int16_t equipment, int16_t transport, int16_t player, uint8_t auxiliary, uint8_t forced) {
    if (equipment < 1 || equipment > kMaxEquipmentId || player < 0 || player >= kNumPlayers) return -1;
    // A transport that names no equipment (a peer's message may) buys none.
    if (!IsEquipmentId(transport)) transport = 0;
    uint16_t cost = gEditorMode ? 0 : GetPurchaseCost(equipment, transport, auxiliary ? 1 : 0);
    uint16_t& prestige = gPrestige[player];
    if (prestige < cost) {
        if (!forced) return -1;
        prestige = cost;
    }
    if (!forced && !gEditorMode) SendPurchase(equipment, transport, player, auxiliary);
    int32_t slot = AddUnit(player, static_cast<uint16_t>(equipment), -1, auxiliary != 0);
    if (slot < 0) return -1;
    prestige = static_cast<uint16_t>(prestige - cost);
    UnitSlot& u = gUnits[player][slot];
    u.organicTransport = static_cast<uint16_t>(transport > 0 ? transport : 0);
    u.carrierTransport = 0;
    const EquipRecord* own = GetEquipRecord(u.ownEquip);
    u.fuel = own ? own->maxFuel : 0;
    if (u.fuel == 0 && transport > 0)
        if (const EquipRecord* truck = GetEquipRecord(static_cast<uint16_t>(transport))) u.fuel = truck->maxFuel;
    return static_cast<int16_t>(slot);
}
