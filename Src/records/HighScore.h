// High scores: the five best finished campaigns, each with a copy of the commander's service record, kept in
// "high.scr" in the program folder.
#pragma once

#include "rules/ServiceRecord.h"

#include <cstddef>
#include <cstdint>

// One entry of "high.scr": +0 u8 used, +1 the DossierRecord (its nation byte holds player 0's first country),
// +215 i16 score.
struct HighScoreEntry {
    uint8_t used;
    DossierRecord dossier;
    int16_t score;
};
constexpr size_t kHighScoreEntrySize = 1 + kDossierRecordSize + 2;
static_assert(kHighScoreEntrySize == 217, "HighScoreEntry is 217 bytes on disk");
constexpr int kNumHighScores = 5;
constexpr size_t kHighScoreFileSize = kNumHighScores * kHighScoreEntrySize; // 1,085 bytes, no header
constexpr const char kHighScoreFileName[] = "high.scr";
constexpr int16_t kBestCampaignScore = 300;        // every scenario a brilliant victory
extern HighScoreEntry gHighScores[kNumHighScores]; // best first

// Whose service record the dossier screen shows: kDossierOfActivePlayer, or the entry 0..4 of gHighScores.
constexpr uint8_t kDossierOfActivePlayer = 255;
extern uint8_t gHighScoreShown;

void ResetHighScores();

// The table as "high.scr" holds it, and back. Reading fails for anything but a whole, sound table: every used
// byte 0 or 1 and every used entry's score within 0..300.
void WriteHighScoreTable(const HighScoreEntry* table, uint8_t* out);
bool ReadHighScoreTable(const uint8_t* in, size_t size, HighScoreEntry* table);

// Reads "high.scr" at start-up. A missing, short or damaged file leaves the table empty (false); the file stays
// as it is until a new entry places. Entries whose nation is none of the four with portraits get theirs back
// from the commander's name in the names table.
bool LoadHighScores();
// Replaces "high.scr" with the table (a temporary file renamed over it).
bool SaveHighScores();
// Player 0's campaign score: (300 per brilliant victory + 200 per victory + 100 per minor victory) over the
// number of results, losses included; 0 without results.
int16_t ComputeCampaignScore();
// Enters player 0's finished campaign: below the entries with an equal or better score, the fifth dropping out,
// and saves the table. An entry that does not place changes nothing and writes nothing; the place, or -1.
int32_t AddHighScore();
