// The commanders' service records: one per player, kept across a campaign, saved with every game, and the
// tally of kills and losses that combat keeps in them.
#pragma once

#include <cstddef>
#include <cstdint>

struct UnitSlot;

constexpr int kDossierNameSize = 50;
constexpr int kTargetCategories = 8;
constexpr int kCampaignResults = 4; // brilliant, victory, minor, loss
constexpr int kMaxCampaignBlocks = 50;

struct DossierRecord {
    char name[kDossierNameSize]; // zero-terminated when shorter: print it bounded
    uint8_t nation;              // filled only in the copy a high-score entry keeps
    int32_t losses[kTargetCategories];
    int32_t kills[kTargetCategories];
    int16_t resultCounts[kCampaignResults];
    uint8_t blockResults[kMaxCampaignBlocks]; // 3 for a block not (yet) won
};
// On disk: name +0, nation +52, losses +92, kills +124, result counts +156, block results +164.
constexpr size_t kDossierRecordSize = 214;
static_assert(kDossierNameSize + 2 + 1 + 39 + 4 * kTargetCategories * 2 + 2 * kCampaignResults + kMaxCampaignBlocks ==
                  kDossierRecordSize,
              "DossierRecord is 214 bytes on disk");

extern DossierRecord gDossier[4];

// A record's name as a terminated text: at most the 50 characters of its field, which need not end in it.
void CopyDossierName(const DossierRecord& record, char out[kDossierNameSize + 1]);

// The target category (0..7) a unit of the class counts in, -1 for a class that counts in none (forts, trucks,
// level bombers, air transports and ships).
int32_t GetKillCategory(int32_t equipClass);

// Counts a destroyed unit: a kill in the attacker's player's dossier, a loss in the destroyed unit's, and a kill
// in the attacking unit's own count (which stops at 255). Nothing counts for a missing unit, a player outside
// 0..3 or a class without a category.
void UpdateDossier(UnitSlot* attacker, const UnitSlot* destroyed);

void ResetDossiers();
