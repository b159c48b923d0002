// The high-score table: "high.scr", the campaign score and the entry of a finished campaign; and the choice of
// the record the dossier screen shows.
#include "records/HighScore.h"

#include "platform/ByteIO.h"
#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "records/Campaign.h"
#include "rules/Scenario.h"

#include <cstring>
#include <strings.h>
#include <vector>

// Ranks finished campaigns in a five-entry table and converts that table to and from a fixed-size
// file image. LoadHighScores reads and checks the file in a local table, restores nations there,
// and replaces gHighScores only after that has succeeded. AddHighScore takes its score from
// gDossier[0] through ComputeCampaignScore, inserts a copy of that dossier and saves. Insertion
// looks for the first free or lower entry, so it relies on the table being ordered best first.
HighScoreEntry gHighScores[kNumHighScores];
uint8_t gHighScoreShown = kDossierOfActivePlayer;

namespace {

// The dossier fills the 214 bytes at 1..214, which puts the two-byte score at 215.
constexpr size_t kUsedOffset = 0, kDossierOffset = 1, kScoreOffset = 1 + kDossierRecordSize;
static_assert(kScoreOffset + 2 == kHighScoreEntrySize, "the score ends the entry");

// The nations that have portraits and medals of their own, and the leader-name ranges of the names table that
// tell them apart: slots 0..99 German, 100..199 Russian, 200..299 British, the rest American.
constexpr uint8_t kNationGermany = 8, kNationUsa = 10, kNationRussia = 20, kNationBritain = 23;
// Name slots 300..999 all count as American.
constexpr int32_t kNamesSearched = 1000;

bool HasPortraitNation(uint8_t nation) {
    return nation == kNationGermany || nation == kNationUsa || nation == kNationRussia || nation == kNationBritain;
}

uint8_t NationOfNameSlot(int32_t slot) {
    if (slot < 100) return kNationGermany;
    if (slot < 200) return kNationRussia;
    if (slot < 300) return kNationBritain;
    return kNationUsa;
}

// Leaves the nation alone when it already has a portrait, when the name is empty, or when no slot
// matches. The first match wins: a name in slots 150 and 420 gives Russia.
void RepairNation(DossierRecord& d) {
    if (HasPortraitNation(d.nation)) return;
    char name[kDossierNameSize + 1];
    CopyDossierName(d, name);
    if (!name[0]) return;
    for (int32_t slot = 0; slot < kNamesSearched; ++slot) {
        if (strcasecmp(GetText(kTextNames, slot), name) != 0) continue;
        d.nation = NationOfNameSlot(slot);
        return;
    }
}

// A damaged count (below 0) counts as none.
int32_t ResultCount(int32_t result) {
    int32_t n = gDossier[0].resultCounts[result];
    return n > 0 ? n : 0;
}

} // namespace

void ResetHighScores() {
    for (HighScoreEntry& e : gHighScores)
        e = HighScoreEntry{};
    gHighScoreShown = kDossierOfActivePlayer;
}

void WriteHighScoreTable(const HighScoreEntry* table, uint8_t* out) {
    for (int32_t i = 0; i < kNumHighScores; ++i) {
        uint8_t* p = out + i * kHighScoreEntrySize;
        p[kUsedOffset] = table[i].used;
        WriteDossierRecord(table[i].dossier, p + kDossierOffset);
        PutU16LE(p + kScoreOffset, static_cast<uint16_t>(table[i].score));
    }
}

// Decodes into a local table first, so a refused image leaves the caller's table unchanged.
bool ReadHighScoreTable(const uint8_t* in, size_t size, HighScoreEntry* table) {
    if (!in || size != kHighScoreFileSize) return false;
    HighScoreEntry read[kNumHighScores];
    for (int32_t i = 0; i < kNumHighScores; ++i) {
        const uint8_t* p = in + i * kHighScoreEntrySize;
        HighScoreEntry& e = read[i];
        e.used = p[kUsedOffset];
        ReadDossierRecord(p + kDossierOffset, e.dossier);
        e.score = GetI16LE(p + kScoreOffset);
        // The score of an unused entry is not checked.
        if (e.used > 1 || (e.used && (e.score < 0 || e.score > kBestCampaignScore))) return false;
    }
    std::memcpy(table, read, sizeof read);
    return true;
}

bool LoadHighScores() {
    char path[kPathSize];
    MakeProgramPath(kHighScoreFileName, path);
    std::vector<uint8_t> bytes;
    // One byte more than the table, so that a longer file is seen as not being one.
    if (!PlatReadFile(path, bytes, kHighScoreFileSize + 1)) {
        // A missing file is normal and passes silently; one that exists but cannot be read is
        // logged.
        if (PlatFileExists(path)) Logf("LoadHighScores : %s could not be read \n", path);
        return false;
    }
    HighScoreEntry table[kNumHighScores];
    if (!ReadHighScoreTable(bytes.data(), bytes.size(), table)) {
        Logf("LoadHighScores : %s is not a high-score table (%zu bytes); it is left as it is \n", path, bytes.size());
        return false;
    }
    for (HighScoreEntry& e : table)
        if (e.used) RepairNation(e.dossier);
    std::memcpy(gHighScores, table, sizeof table);
    return true;
}

bool SaveHighScores() {
    char path[kPathSize];
    MakeProgramPath(kHighScoreFileName, path);
    uint8_t bytes[kHighScoreFileSize];
    WriteHighScoreTable(gHighScores, bytes);
    if (PlatWriteFileAtomic(path, bytes, sizeof bytes)) return true;
    Logf("SaveHighScores : %s could not be written \n", path);
    return false;
}

// The average is truncated: one brilliant victory and two victories give 700 / 3 = 233.
int16_t ComputeCampaignScore() {
    const int32_t brilliant = ResultCount(0), victory = ResultCount(1), minor = ResultCount(2), loss = ResultCount(3);
    const int32_t count = brilliant + victory + minor + loss;
    // Without results the division below would be by zero.
    if (count == 0) return 0;
    const int32_t total = 300 * brilliant + 200 * victory + 100 * minor;
    return static_cast<int16_t>(total / count);
}

int32_t AddHighScore() {
    const int16_t score = ComputeCampaignScore();
    int32_t place = -1;
    // The comparison is strict, so an equal score goes below the older one: 200 added to 250, 200,
    // 100 takes place 2.
    for (int32_t i = 0; i < kNumHighScores && place < 0; ++i)
        if (!gHighScores[i].used || gHighScores[i].score < score) place = i;
    if (place < 0) return -1;
    // Copying runs from the bottom up, so each entry is moved before it is overwritten. For place
    // 4 nothing moves and the last entry is replaced.
    for (int32_t i = kNumHighScores - 1; i > place; --i)
        gHighScores[i] = gHighScores[i - 1];
    HighScoreEntry& e = gHighScores[place];
    e.used = 1;
    e.dossier = gDossier[0];
    // Changes the nation in the table's copy; gDossier[0] keeps its own.
    e.dossier.nation = gScenario.players[0].countries[0];
    e.score = score;
    // The place is returned whatever the save reports, since the table in memory already holds the
    // entry.
    SaveHighScores();
    return place;
}
