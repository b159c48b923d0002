// Replay files ("tarvek2.rpy", "t2last.rpy"): two parts in one input (see SplitFuzzInput), an options byte and
// the replay. The replay is played over the game in progress as the map screen and its replay panel play it, with
// display or without, stopping at the end of a turn or not, and with one of the panel's turn buttons pressed
// while it plays (a timer's message, which the playback's pump delivers as it delivers the panel's clicks).
// Whatever the replay holds, the playback ends and gives the game back as it was, dice included.
//
// Options: bit 0 stops at the end of a turn; bit 1 shows the playback; bits 2-3 press a turn button (1 next
// turn, 2 previous turn, 3 the turn given by bits 4-5) once bits 6-7 times 40 ms (and 20 more) have passed.
#include "FuzzTarget.h"

#include "platform/Platform.h"
#include "records/SavedGame.h"
#include "records/Replay.h"

namespace {

int gButton = 0, gTurn = 0;
uint32_t gTimer = 0;

void PressTurnButton(uint32_t) {
    PlatKillTimer(gTimer);
    gTimer = 0;
    if (gButton == 1)
        ReplayNextTurn();
    else if (gButton == 2)
        ReplayPreviousTurn();
    else
        SeekReplayTurn(gTurn);
}

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> parts = SplitFuzzInput(data, size, 2);
    uint8_t options = parts[0].empty() ? 0 : parts[0][0];
    const std::string path = FuzzDataFolder() + "fuzz.rpy";
    WriteFuzzFile(path, parts[1]);
    gButton = (options >> 2) & 3;
    gTurn = (options >> 4) & 3;
    if (gButton) gTimer = PlatSetTimer(20 + 40 * ((options >> 6) & 3), PressTurnButton);
    PlayReplay(path.c_str(), options & 1, options & 2);
    if (gTimer) PlatKillTimer(gTimer);
    gTimer = 0;
    return FuzzOutcome::kAccepted;
}

void WriteSeeds(FuzzSeedSink& sink) {
    const RecordedFuzzGame& game = RecordFuzzGame();
    // The whole game is slow to play; the replays that the saves carried after their first turns are shorter and
    // take the other ways of playing.
    for (uint8_t options : {0x00, 0x03})
        sink.Add("game-" + std::to_string(options), JoinFuzzInput({{options}, game.replay}));
    static const uint8_t kOptions[] = {0x02, 0x01, 0x44, 0x88, 0x2C, 0x5C};
    for (size_t i = 0; i < game.saves.size() && i < 2; ++i) {
        const std::vector<uint8_t>& save = game.saves[i];
        size_t at = MeasureSavedGame(save.data(), save.size(), false, false) + 4;
        if (at <= 4 || at > save.size()) continue;
        std::vector<uint8_t> tail(save.begin() + static_cast<long>(at), save.end());
        for (uint8_t options : kOptions)
            sink.Add("tail" + std::to_string(i) + "-" + std::to_string(options), JoinFuzzInput({{options}, tail}));
    }
}

} // namespace

TARVEK2_FUZZ_TARGET(replays, Entry, WriteSeeds, FuzzStateRule::kAlwaysKeepsState);
