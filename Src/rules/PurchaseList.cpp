// The purchase lists: what a nation can buy in a class at a date, what it gained between two dates, and the
// trucks that can tow or carry it. Records not in use (deleted in the equipment editor) are never listed.
#include "rules/Purchase.h"

#include "rules/Equip.h"
#include "rules/Supply.h"

uint16_t gEquipmentList[kMaxEquipmentList];
uint16_t gEquipmentListCount = 0;
uint16_t gTransportList[kMaxTransportList];
uint16_t gTransportListCount = 0;

namespace {
// Available at the date: an earlier year, or the same year and a month not later. Years are two digits.
bool AvailableBy(const EquipRecord& e, int32_t year, int32_t month) {
    return e.yearAvailable < year || (e.yearAvailable == year && e.monthAvailable <= month);
}

// a becomes available after b.
bool LaterThan(const EquipRecord& a, const EquipRecord& b) {
    return a.yearAvailable > b.yearAvailable ||
           (a.yearAvailable == b.yearAvailable && a.monthAvailable > b.monthAvailable);
}

// Puts the id into the list before its first entry that goes after it, or at the end, so that entries that
// compare equal keep the order they came in. A full list keeps its first entries: an id that would go after
// all of them finds no room, one that goes before them pushes out the last.
template <typename GoesAfter>
void InsertInOrder(uint16_t* list, uint16_t& count, int32_t capacity, int32_t id, GoesAfter goesAfter) {
    int32_t at = count;
    for (int32_t i = 0; i < count; ++i)
        if (goesAfter(list[i])) {
            at = i;
            break;
        }
    if (at >= capacity) return;
    int32_t last = count < capacity ? count : capacity - 1;
    for (int32_t i = last; i > at; --i)
        list[i] = list[i - 1];
    list[at] = static_cast<uint16_t>(id);
    if (count < capacity) ++count;
}
} // namespace

void ResetPurchaseLists() {
    gEquipmentListCount = 0;
    gTransportListCount = 0;
}

void BuildEquipmentList(int32_t equipClass, int32_t nation, int32_t year, int32_t month, int32_t computer) {
    gEquipmentListCount = 0;
    uint32_t notForSale = computer ? kEquipNotForSale : kEquipNoNotice;
    for (int32_t id = 0; id < kMaxEquip; ++id) {
        const EquipRecord& e = gEquipTable[id];
        if (!(e.flags & kEquipInUse) || (e.flags & notForSale) || !EquipHasNation(e, nation) || e.equipClass != equipClass)
            continue;
        if (!AvailableBy(e, year, month)) continue;
        uint16_t price = GetPurchaseCost(id, 0, 0);
        InsertInOrder(gEquipmentList, gEquipmentListCount, kMaxEquipmentList, id,
                      [price](uint16_t other) { return GetPurchaseCost(other, 0, 0) < price; });
    }
}

void BuildNewEquipmentList(int32_t nation, int32_t fromYear, int32_t fromMonth, int32_t toYear, int32_t toMonth) {
    gEquipmentListCount = 0;
    for (int32_t id = 0; id < kMaxEquip; ++id) {
        const EquipRecord& e = gEquipTable[id];
        if (!(e.flags & kEquipInUse) || (e.flags & kEquipNoNotice) || !EquipHasNation(e, nation)) continue;
        bool afterFrom = e.yearAvailable > fromYear || (e.yearAvailable == fromYear && e.monthAvailable > fromMonth);
        if (!afterFrom || !AvailableBy(e, toYear, toMonth)) continue;
        InsertInOrder(gEquipmentList, gEquipmentListCount, kMaxEquipmentList, id,
                      [&e](uint16_t other) { return LaterThan(gEquipTable[other], e); });
    }
}

void BuildTransportList(int32_t nation, int32_t year, int32_t month) {
    gTransportListCount = 0;
    for (int32_t id = 0; id < kMaxEquip; ++id) {
        const EquipRecord& e = gEquipTable[id];
        if (!(e.flags & kEquipInUse) || e.equipClass != kClassTruck || !EquipHasNation(e, nation) ||
            !AvailableBy(e, year, month))
            continue;
        // Past 20 trucks the earliest stay.
        InsertInOrder(gTransportList, gTransportListCount, kMaxTransportList, id,
                      [&e](uint16_t other) { return LaterThan(gEquipTable[other], e); });
    }
}
