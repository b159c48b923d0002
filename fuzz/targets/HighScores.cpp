// The high-score table "high.scr", read as start-up reads it and shown as the high-score screen shows it: every
// entry's line, and the dossier of every entry with its medals; then a finished campaign's entry is placed in it
// and the table written back. The table, the screens' state and the file are put back after each input.
#include "FuzzTarget.h"

#include "engine/Hotspot.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "records/HighScore.h"
#include "screens/DossierScreen.h"
#include "screens/HighScores.h"

#include <cstdio>
#include <cstring>

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    const std::string path = FuzzDataFolder() + kHighScoreFileName;
    const std::vector<uint8_t> kept = ReadFuzzFile(path);
    HighScoreEntry table[kNumHighScores];
    std::memcpy(table, gHighScores, sizeof table);
    const uint8_t shown = gHighScoreShown, inCampaign = gInCampaign;
    Hotspot* const hotspots = gHotspotList;
    const int16_t activeButton = gActiveButton, redraw = gRedrawBackground;

    WriteFuzzFile(path, std::vector<uint8_t>(data, data + size));
    const bool loaded = LoadHighScores();
    if (loaded) {
        HighScoreScreenInit();
        gRedrawBackground = 1;
        DrawHighScoreScreen();
        for (int32_t i = 0; i < kNumHighScores; ++i)
            ShowHighScoreRow(kHighScoreFirstLineRow + i);
        for (int32_t i = 0; i < kNumHighScores; ++i) {
            if (!gHighScores[i].used) continue;
            gHighScoreShown = static_cast<uint8_t>(i);
            gInCampaign = 1;
            EnterDossierScreen();
            gRedrawBackground = 1;
            DrawDossierScreen();
        }
        gHighScoreShown = kDossierOfActivePlayer;
        AddHighScore();
    }

    WriteFuzzFile(path, kept);
    std::memcpy(gHighScores, table, sizeof table);
    gHighScoreShown = shown;
    gInCampaign = inCampaign;
    SetHotspotList(hotspots);
    gActiveButton = activeButton;
    gRedrawBackground = redraw;
    return loaded ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

// A table of entries as a finished campaign writes them: the commander's record, nation and score.
std::vector<uint8_t> Table(int entries, uint8_t nation) {
    HighScoreEntry table[kNumHighScores] = {};
    for (int i = 0; i < entries; ++i) {
        HighScoreEntry& e = table[i];
        e.used = 1;
        std::snprintf(e.dossier.name, sizeof e.dossier.name, "Commander %d", i + 1);
        e.dossier.nation = nation;
        e.dossier.resultCounts[0] = static_cast<int16_t>(5 - i);
        e.dossier.resultCounts[3] = static_cast<int16_t>(i);
        for (size_t b = 0; b < sizeof e.dossier.blockResults; ++b)
            e.dossier.blockResults[b] = static_cast<uint8_t>(b % 4);
        e.dossier.kills[0] = 40 * (5 - i);
        e.score = static_cast<int16_t>(kBestCampaignScore - 40 * i);
    }
    std::vector<uint8_t> bytes(kHighScoreFileSize);
    WriteHighScoreTable(table, bytes.data());
    return bytes;
}

void WriteSeeds(FuzzSeedSink& sink) {
    sink.Add("full", Table(kNumHighScores, 8));
    sink.Add("two-entries", Table(2, 20));
    sink.Add("nation-repaired", Table(3, 0));
    sink.Add("empty", Table(0, 0));
}

} // namespace

TARVEK2_FUZZ_TARGET(highscores, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
