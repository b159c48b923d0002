// The music streams ("sound/*.mus") and the campaign's speech files ("sound/*.tlk"): two parts in one input (see
// SplitFuzzInput), an options byte and the file. The file stands in a folder of its own under the name the game
// asks for: a music track is started as the music panel starts it (16-bit stereo), a speech file as a campaign
// speaks it (16-bit mono), the stream is read buffer by buffer and mixed for a while, and then stopped as the
// movies stop it. Any bytes are sound to a stream; what matters is that none is read or mixed out of bounds.
//
// Options: bit 0 speech instead of music; bits 1-3 the music track; bits 4-5 the mixing steps (of 250 ms) before
// the stop, less one; bit 6 asks the music to go on (the main loop's UpdateMusic) after every step.
#include "FuzzTarget.h"

#include "engine/GameFiles.h"
#include "engine/Init.h"
#include "platform/Platform.h"
#include "sound/Sound.h"
#include "svl/Src/Svl.h"
#include "svl/Src/SvlInternal.h"

#include <filesystem>

namespace {

constexpr const char kSpeechName[] = "fuzz.tlk";

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> parts = SplitFuzzInput(data, size, 2);
    uint8_t options = parts[0].empty() ? 0 : parts[0][0];
    const bool speech = options & 1;
    const int32_t track = (options >> 1) & 7;
    const std::string folder = FuzzDataFolder() + "soundfuzz/";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    const char* name = speech ? kSpeechName : MusicTrackFile(track);
    if (!name) return FuzzOutcome::kRefused;
    WriteFuzzFile(folder + name, parts[1]);
    SetStreamFolder(folder.c_str());
    PlatAudioSetCapture(true); // the headless device mixes only what someone listens to
    const uint8_t musicOn = gSettings.musicOn, effectsOn = gSettings.effectsOn;
    const uint8_t musicTrack = gMusicTrack, speechFlag = gSpeechFlag;
    gSettings.musicOn = gSettings.effectsOn = 1;
    if (speech)
        PlayVoice(kSpeechName);
    else
        PlayMusic(track);
    const bool playing = IsStreamPlaying() != 0;
    for (int step = 0, steps = 1 + ((options >> 4) & 3); step < steps; ++step) {
        PlatAdvanceVirtualClock(250);
        ServiceSound();
        IsStreamSounding(); // the headless device mixes up to the present
        if (options & 64) UpdateMusic();
    }
    StopMusicTrack();
    PlatAudioSetCapture(false);
    gMusicTrack = musicTrack;
    gSpeechFlag = speechFlag;
    gSettings.musicOn = musicOn;
    gSettings.effectsOn = effectsOn;
    SetStreamFolder(gSoundFolder);
    return playing ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

void WriteSeeds(FuzzSeedSink& sink) {
    const std::string sound = FuzzDemoFolder() + "sound/";
    // The beginning of a track and of a speech file, and enough of each to need a second and third buffer.
    for (int32_t track = 0; track < 8; track += 3) {
        std::vector<uint8_t> music = ReadFuzzFile(sound + MusicTrackFile(track));
        for (size_t bytes : {size_t{4096}, size_t{230000}}) {
            std::vector<uint8_t> part(music.begin(), music.begin() + static_cast<long>(std::min(bytes, music.size())));
            uint8_t options = static_cast<uint8_t>((track << 1) | (bytes > 4096 ? 0x70 : 0x00));
            sink.Add("music" + std::to_string(track) + "-" + std::to_string(bytes), JoinFuzzInput({{options}, part}));
        }
    }
    for (const char* file : {"vict.tlk", "lost.tlk"}) {
        std::vector<uint8_t> voice = ReadFuzzFile(sound + file);
        voice.resize(std::min<size_t>(voice.size(), 120000));
        sink.Add(std::string("speech-") + file, JoinFuzzInput({{0x31}, voice}));
    }
    sink.Add("empty", JoinFuzzInput({{0x00}, {}}));
}

} // namespace

TARVEK2_FUZZ_TARGET(streams, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
