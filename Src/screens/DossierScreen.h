// The dossier (mode 16): one commander's service record, the active player's or that of a high-score entry
// (gHighScoreShown, records/HighScore.h): portrait, name, kills and losses by target category and, in a
// campaign, the count of each result and a medal for every campaign scenario won.
#pragma once

#include <cstdint>

struct DossierRecord;
struct Hotspot;

constexpr int32_t kDossierRowPortrait = 0, kDossierRowName = 1, kDossierRowFirstMedal = 2, kDossierRowLastMedal = 19,
                  kDossierRowDone = 36;
constexpr int32_t kNumDossierRows = 37;
constexpr int32_t kMaxDossierMedals = kDossierRowLastMedal - kDossierRowFirstMedal + 1;

Hotspot* GetDossierRows();
void ResetDossierScreen();

void EnterDossierScreen();
// Chooses the record and its nation, the portrait by the nation and, in a campaign, a medal of the nation's
// set for each campaign scenario won, in order, at most 18.
void SetupDossierScreen();
void DrawDossierScreen();
void LeaveDossierScreen();
// The record the screen shows, and whether it is the active player's (the only one whose name may change).
const DossierRecord* GetShownDossier();
bool IsOwnDossierShown();
int32_t GetShownDossierNation();
void EditDossierName();
void DrawDossierName(int32_t row);
void EraseDossierRow(int32_t row);
