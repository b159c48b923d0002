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
