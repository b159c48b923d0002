// The high-score screen (mode 17): the five best finished campaigns with their commanders, scores and titles,
// and a button beside each that opens the commander's dossier.
#pragma once

#include <cstdint>

struct Hotspot;

constexpr int32_t kHighScoreFirstDossierRow = 0, kHighScoreFirstLineRow = 5, kHighScoreDoneRow = 10,
                  kHighScoreBackdropRow = 11;
constexpr int32_t kNumHighScoreRows = 12;

Hotspot* GetHighScoreRows();
void ResetHighScoreScreen();

void HighScoreScreenInit();
void DrawHighScoreScreen();
void CancelHighScoreScreen();
// The title a score earns: interface text 354 above 225, 353 from 176 to 225, 352 for 175 and below.
int32_t HighScoreTitleText(int32_t score);
void ShowHighScoreRow(int32_t row);
void OpenHighScoreDossier();
void ShowHighScoreHelp();
void EraseHighScoreRow(int32_t row);
