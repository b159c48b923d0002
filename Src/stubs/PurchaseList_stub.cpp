// The purchase screen's equipment list, built as the purchase lists build it.
#include "rules/Equip.h"
#include "rules/Supply.h"
#include "screens/Screens.h"

uint16_t gEquipmentList[kMaxEquipmentList];
uint16_t gEquipmentListCount = 0;

void BuildEquipmentList(int32_t equipClass, int32_t nation, int32_t year, int32_t month, int32_t computer) {
    gEquipmentListCount = 0;
    uint32_t notForSale = computer ? kEquipNotForSale : kEquipNoNotice;
    for (int32_t id = 0; id < kMaxEquip; ++id) {
        const EquipRecord& e = gEquipTable[id];
        if ((e.flags & notForSale) || !EquipHasNation(e, nation) || e.equipClass != equipClass) continue;
        if (e.yearAvailable > year || (e.yearAvailable == year && e.monthAvailable > month)) continue;
        uint16_t price = GetPurchaseCost(id, 0, 0);
        int32_t at = gEquipmentListCount;
        for (int32_t i = 0; i < gEquipmentListCount; ++i)
            if (GetPurchaseCost(gEquipmentList[i], 0, 0) < price) {
                at = i;
                break;
            }
        for (int32_t i = gEquipmentListCount; i > at; --i) gEquipmentList[i] = gEquipmentList[i - 1];
        gEquipmentList[at] = static_cast<uint16_t>(id);
        ++gEquipmentListCount;
    }
}

// The purchase operation under the purchase screen, with its prices and its message.
#include "records/Message.h"
#include "rules/Phase.h"
#include "rules/Unit.h"

int16_t PurchaseUnit(int16_t equipment, int16_t transport, int16_t player, uint8_t auxiliary, uint8_t forced) {
    if (equipment < 1 || equipment > 999 || player < 0 || player >= 4) return -1;
    uint16_t cost = GetPurchaseCost(equipment, transport, auxiliary ? 1 : 0);
    if (gPrestige[player] < cost) {
        if (!forced) return -1;
        gPrestige[player] = cost;
    }
    if (!forced) SendPurchase(equipment, transport, player, auxiliary);
    int32_t slot = AddUnit(player, static_cast<uint16_t>(equipment), -1, auxiliary != 0);
    if (slot < 0) return -1;
    gPrestige[player] = static_cast<uint16_t>(gPrestige[player] - cost);
    UnitSlot& u = gUnits[player][slot];
    u.organicTransport = transport > 0 ? static_cast<uint16_t>(transport) : 0;
    u.carrierTransport = 0;
    const EquipRecord* e = GetEquipRecord(static_cast<uint16_t>(equipment));
    const EquipRecord* t = transport > 0 ? GetEquipRecord(static_cast<uint16_t>(transport)) : nullptr;
    u.fuel = e ? e->maxFuel : 0;
    if (u.fuel == 0 && t) u.fuel = t->maxFuel;
    return static_cast<int16_t>(slot);
}
