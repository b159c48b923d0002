// The kill and loss tallies of the commanders' service records.
#include "rules/ServiceRecord.h"

#include "engine/Log.h"
#include "rules/Equip.h"
#include "rules/Unit.h"

#include <cstring>

DossierRecord gDossier[4];

namespace {
// Category by class: Flak and Air Defense 0, Antitank 1, Artillery 2, Infantry 3, Recon 4, Tank 5, Fighter 6,
// Tac Bomber 7.
constexpr int8_t kKillCategoryByClass[kNumClasses] = {-1, 3,  5,  4,  1,  0,  -1, -1, 2,  0,  6,
                                                      7,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
} // namespace

void ResetDossiers() {
    for (DossierRecord& d : gDossier)
        d = DossierRecord{};
}

void CopyDossierName(const DossierRecord& record, char out[kDossierNameSize + 1]) {
    std::memcpy(out, record.name, kDossierNameSize);
    out[kDossierNameSize] = 0;
}

int32_t GetKillCategory(int32_t equipClass) {
    return equipClass >= 0 && equipClass < kNumClasses ? kKillCategoryByClass[equipClass] : -1;
}

void UpdateDossier(UnitSlot* attacker, const UnitSlot* destroyed) {
    Logf("update dossier begin \n");
    if (!attacker || !destroyed) {
        Logf("dossier error 1 \n");
        return;
    }
    // Four records: a player number outside them counts nowhere.
    if (attacker->player >= kNumPlayers || destroyed->player >= kNumPlayers) {
        Logf("dossier error 2 \n");
        return;
    }
    const EquipRecord* own = GetEquipRecord(destroyed->ownEquip);
    int32_t category = own ? GetKillCategory(own->equipClass) : -1;
    if (category < 0) {
        Logf("dossier error 3 \n");
        return;
    }
    ++gDossier[attacker->player].kills[category];
    ++gDossier[destroyed->player].losses[category];
    if (attacker->kills[category] < 255) ++attacker->kills[category];
    Logf("update dossier end \n");
}
