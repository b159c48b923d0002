// Saved games of every kind: a player's ".sav", a campaign's ".csv" and a play-by-mail ".eml" with their tails
// and the replay they carry, the replay's temporary save "tv2.tmp", and a snapshot read from inside a file. Two
// parts in one input (see SplitFuzzInput): an options byte and the file. The save list reads its description; the
// file is loaded into the game in progress as the load screen loads it, and once accepted the game is played on,
// saved and loaded again (what was accepted must survive its own save), and the replay it carried is played as
// the map screen's replay button plays it. A refused file leaves the game as it was.
//
// Options: bits 0-2 the kind (0 ".sav", 1 ".csv", 2 ".eml", 3 "tv2.tmp", 4 a snapshot 13 bytes into the file);
// bit 3 plays the replay tail after the load.
#include "FuzzTarget.h"

#include "records/Campaign.h"
#include "records/SavedGame.h"
#include "records/Replay.h"
#include "screens/Start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Kind { kSav, kCsv, kEml, kTmp, kSnapshot };

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> parts = SplitFuzzInput(data, size, 2);
    uint8_t options = parts[0].empty() ? 0 : parts[0][0];
    int kind = (options & 7) % 5;
    static const char* const kNames[] = {"fuzz.sav", "fuzz.csv", "fuzz.eml", "tv2fuzz.tmp", "fuzz.msv"};
    const std::string path = FuzzDataFolder() + "save/" + kNames[kind];
    WriteFuzzFile(path, parts[1]);
    // The save list shows the description (and leaves it where the save screen's typing goes).
    char typed[kSaveDescriptionSize];
    std::memcpy(typed, gSaveDescription, sizeof typed);
    std::free(ReadSavedGameDescription(path.c_str()));
    std::memcpy(gSaveDescription, typed, sizeof typed);

    bool email = kind == kEml, replay = kind <= kEml;
    uint8_t emailGame = gEmailGame;
    gEmailGame = email ? 1 : 0;
    bool loaded;
    if (kind == kSnapshot) {
        FILE* f = std::fopen(path.c_str(), "rb");
        loaded = f && std::fseek(f, 13, SEEK_SET) == 0 && LoadGame(f, false, false);
        if (f) std::fclose(f);
    } else {
        loaded = LoadGameFromFile(path.c_str(), email, replay);
    }
    if (!loaded) {
        gEmailGame = emailGame;
        return FuzzOutcome::kRefused;
    }
    UseLoadedGame();
    std::vector<uint8_t> again;
    if (!BuildSavedGame(gInCampaign != 0, email, false, again) ||
        !LoadGameBytes(again.data(), again.size(), email, false, nullptr))
        ReportFuzzStateChange("a loaded game cannot be saved and loaded again");
    if (replay && (options & 8)) {
        char tail[kPathSize];
        MakeReplayPath(kLastTurnReplayName, tail);
        PlayReplay(tail, false, true);
    }
    return FuzzOutcome::kAccepted;
}

void WriteSeeds(FuzzSeedSink& sink) {
    const RecordedFuzzGame& game = RecordFuzzGame();
    for (size_t i = 0; i < game.saves.size() && i < 3; i += 2) {
        sink.Add("turn" + std::to_string(i) + ".sav", JoinFuzzInput({{kSav}, game.saves[i]}));
        sink.Add("turn" + std::to_string(i) + "-replay.sav", JoinFuzzInput({{kSav | 8}, game.saves[i]}));
    }
    // The other kinds, from the base game.
    std::vector<uint8_t> save;
    BuildSavedGame(false, false, false, save);
    sink.Add("tv2.tmp", JoinFuzzInput({{kTmp}, save}));
    std::vector<uint8_t> snapshot(13, 0);
    snapshot.insert(snapshot.end(), save.begin(), save.end());
    sink.Add("snapshot", JoinFuzzInput({{kSnapshot}, snapshot}));
    gEmailGame = 1;
    for (int p = 0; p < kNumEmailAddresses; ++p)
        std::snprintf(gEmailAddresses[p], kEmailAddressSize, "player%d@example.org", p);
    if (BuildSavedGame(false, true, true, save)) sink.Add("mail.eml", JoinFuzzInput({{kEml | 8}, save}));
    // A campaign game names its compiled campaign, which its load reads too.
    gInCampaign = 1;
    gCampaignIx = 0;
    std::snprintf(gCampaignState.fileName, sizeof gCampaignState.fileName, "varnel.cam");
    if (BuildSavedGame(true, false, true, save)) sink.Add("campaign.csv", JoinFuzzInput({{kCsv}, save}));
    RestoreFuzzGame();
}

} // namespace

TARVEK2_FUZZ_TARGET(saves, Entry, WriteSeeds, FuzzStateRule::kRefusalKeepsState);
