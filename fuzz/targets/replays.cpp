// Replay files ("tarvek2.rpy", "t2last.rpy"): two parts in one input (see SplitFuzzInput), an options byte and
// the replay. The replay is played over the game in progress as the map screen and its replay panel play it, with
// display or without, stopping at the end of a turn or not, and with the panel's turn buttons pressed during the
// playback. Whatever the replay holds, the playback ends and gives the game back as it was, dice included.
//
// Options: bit 0 stops at the end of a turn; bit 1 shows the playback; bits 2-3 press a turn button (1 next
// turn, 2 previous turn, 3 the turn given by bits 4-5) once bits 6-7 times 2 records have been played.
#include "FuzzTarget.h"

#include "engine/Modal.h"
#include "records/Loadsave.h"
#include "records/Replay.h"

#include <cstring>

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> parts = SplitFuzzInput(data, size, 2);
    uint8_t options = parts[0].empty() ? 0 : parts[0][0];
    const std::string path = FuzzDataFolder() + "fuzz.rpy";
    WriteFuzzFile(path, parts[1]);
    bool stopAtEndOfTurn = options & 1, display = options & 2;
    int button = (options >> 2) & 3, turn = (options >> 4) & 3, at = ((options >> 6) & 3) * 2;
    if (button == 0) {
        PlayReplay(path.c_str(), stopAtEndOfTurn, display);
        return FuzzOutcome::kAccepted;
    }
    // PlayReplay's own loop, with a press of the replay panel's button reaching it through the pumped messages.
    char fileName[kReplayFileNameSize];
    std::memcpy(fileName, gReplayFileName, sizeof fileName);
    if (!StartReplayPlayback(path.c_str())) return FuzzOutcome::kRefused;
    bool going = true;
    for (int played = 0; going; ++played) {
        gReplayStopRequest = 0;
        bool endOfTurn = false;
        going = PlayNextReplayRecord(display, &endOfTurn);
        if (endOfTurn && stopAtEndOfTurn) going = false;
        PumpMessagesOnce();
        if (played == at) {
            if (button == 1)
                ReplayNextTurn();
            else if (button == 2)
                ReplayPreviousTurn();
            else
                SeekReplayTurn(turn);
        }
    }
    ReplayClose();
    gReplayRunning = 0;
    std::memcpy(gReplayFileName, fileName, sizeof gReplayFileName);
    gReplayBufferIx = 0;
    gReplayRecordsPlayed = 0;
    gReplayTurn = 0;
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
