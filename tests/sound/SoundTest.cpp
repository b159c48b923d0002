// The game's sound layer on the real sound library, the headless sound device and the virtual clock: what the
// switches let through to the library, the music's pairs, speech in the music's place, volumes, and stopping an
// effect by its key.
#include "sound/Sound.h"
#include "engine/Init.h"
#include "engine/Random.h"
#include "net/Envelope.h"
#include "platform/Platform.h"
#include "support/SoundFiles.h"
#include "support/TestSupport.h"
#include "svl/Src/Svl.h"
#include "svl/Src/SvlInternal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr int16_t kSpeechValue = 555;

class SoundTest : public ::testing::Test {
  protected:
    std::string dir;

    void SetUp() override {
        StartHeadlessPlatform();
        dir = MakeTempFolder("sound");
        PlatMakeFolder(dir + "sfx/");
        PlatMakeFolder(dir + "sound/");
        WriteSoundBank(dir + "sfx/", {{1, 100, 500}, {2005, 2000, 600}, {3005, 2000, 700}});
        WriteMusicTracks(dir + "sound/", 200);
        WriteSpeech(dir + "sound/", "brief1.tlk", 300, kSpeechValue);
        ASSERT_TRUE(StartGameSound(dir));
    }
    void TearDown() override {
        ResetSoundLibrary();
        ResetSound();
        gNetworkGame = 0;
        RemoveTree(dir);
    }
    // Everything stopped and the state as at start-up, the settings at their defaults.
    static void Quiet() {
        StopStream();
        StopSample(kSoundKeyAll);
        ResetSound();
        DefaultInterfaceSettings();
        SetMusicVolume(100);
        SetEffectsVolume(100);
    }
    static std::vector<int16_t> NonZero(std::vector<int16_t> values) {
        values.erase(std::remove(values.begin(), values.end(), 0), values.end());
        return values;
    }
};

// Each operation from a state its set-up makes (with both switches on), then run with the switches of the row:
// what the library streams and how many effects sound afterwards, and the music state. In a network game, where
// the dice must stay in step between the machines, none of them moves the dice.
TEST_F(SoundTest, TheSwitchesDecideWhatReachesTheLibrary) {
    struct Op {
        std::function<void()> before, run;
    };
    const std::map<std::string, Op> ops = {
        {"effect", {[] {}, [] { PlaySoundEffect(1); }}},
        {"music 3", {[] {}, [] { PlayMusic(3); }}},
        {"voice", {[] { PlayMusic(0); }, [] { PlayVoice("brief1.tlk"); }}},
        {"restart",
         {[] {
              gSettings.musicOn = 0;
              PlayMusic(2);
          },
          RestartMusic}},
        {"update after the end",
         {[] {
              PlayMusic(2);
              RunSound(400);
          },
          UpdateMusic}},
        {"stop", {[] { PlayMusic(0); }, StopMusicTrack}},
    };
    struct Row {
        const char* op;
        uint8_t music, effects;
        const char* stream;
        int32_t effectsSounding;
        uint8_t track, speech;
    };
    const Row rows[] = {
        {"effect", 1, 1, "", 1, kNoMusicTrack, 0},
        {"effect", 0, 1, "", 1, kNoMusicTrack, 0},
        {"effect", 1, 0, "", 0, kNoMusicTrack, 0},
        {"effect", 0, 0, "", 0, kNoMusicTrack, 0},
        {"music 3", 1, 1, "usplay2.mus", 0, 3, 0},
        {"music 3", 0, 1, "", 0, 3, 0}, // the track is current, to play when music comes on
        {"music 3", 1, 0, "usplay2.mus", 0, 3, 0},
        {"music 3", 0, 0, "", 0, 3, 0},
        {"voice", 1, 1, "brief1.tlk", 0, kNoMusicTrack, 1},
        {"voice", 0, 1, "brief1.tlk", 0, kNoMusicTrack, 1}, // speech follows the effects switch
        {"voice", 1, 0, "", 0, kNoMusicTrack, 1},           // and stops the music all the same
        {"voice", 0, 0, "", 0, kNoMusicTrack, 1},
        {"restart", 1, 1, "usplay1.mus", 0, 2, 0},
        {"restart", 0, 1, "", 0, 2, 0},
        {"restart", 1, 0, "usplay1.mus", 0, 2, 0},
        {"restart", 0, 0, "", 0, 2, 0},
        {"update after the end", 1, 1, "usplay2.mus", 0, 3, 0}, // the other track of the pair
        {"update after the end", 0, 1, "", 0, 2, 0},
        {"update after the end", 1, 0, "usplay2.mus", 0, 3, 0},
        {"update after the end", 0, 0, "", 0, 2, 0},
        {"stop", 1, 1, "", 0, 0, 0},
        {"stop", 0, 1, "", 0, 0, 0},
        {"stop", 1, 0, "", 0, 0, 0},
        {"stop", 0, 0, "", 0, 0, 0},
    };
    gNetworkGame = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.op) + " music " + std::to_string(r.music) + " effects " + std::to_string(r.effects));
        Quiet();
        const Op& op = ops.at(r.op);
        op.before();
        gSettings.musicOn = r.music;
        gSettings.effectsOn = r.effects;
        ForceRandomSeed(777);
        RandomBelow(6);
        const RandomState dice = SaveRandomState();
        op.run();
        EXPECT_EQ(Streaming(), r.stream);
        EXPECT_EQ(SoundingEffects(), r.effectsSounding);
        EXPECT_EQ(gMusicTrack, r.track);
        EXPECT_EQ(gSpeechFlag, r.speech);
        const RandomState after = SaveRandomState();
        EXPECT_EQ(after.state, dice.state);
        EXPECT_EQ(after.seed, dice.seed);
    }
}

// A track that ends gives way to the other of its pair, and that one back to the first, as the main loop keeps
// the music going; the stereo tracks are heard as they are. Speech plays mono in the music's place and, when it
// ends, the music does not come back until it is played again.
TEST_F(SoundTest, TracksOfAPairFollowOneAnotherAndSpeechLeavesSilence) {
    PlatAudioSetCapture(true);
    gSettings.musicOn = 0;
    PlayMusic(3);
    RunSound(300, true);
    EXPECT_TRUE(NonZero(LeftValuesHeard(TakeCapturedFrames())).empty()); // music is off
    gSettings.musicOn = 1;
    RestartMusic();
    RunSound(750, true);
    std::vector<int16_t> frames = TakeCapturedFrames();
    std::vector<int16_t> heard = NonZero(LeftValuesHeard(frames));
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(std::vector<int16_t>(heard.begin(), heard.begin() + 3),
              (std::vector<int16_t>{TrackValue(3), TrackValue(2), TrackValue(3)}));
    for (size_t i = 0; i < frames.size(); i += 2)
        ASSERT_EQ(frames[i + 1], -frames[i]) << "frame " << i / 2;

    PlayVoice("brief1.tlk");
    RunSound(1000, true);
    frames = TakeCapturedFrames();
    heard = NonZero(LeftValuesHeard(frames));
    EXPECT_GT(heard.size(), 1000u);
    for (int16_t v : heard)
        ASSERT_TRUE(v == kSpeechValue || v == -kSpeechValue) << v;
    for (size_t i = 0; i < frames.size(); i += 2)
        ASSERT_EQ(frames[i + 1], frames[i]) << "frame " << i / 2;
    EXPECT_EQ(Streaming(), "");
    RestartMusic(); // no track is current after speech
    EXPECT_EQ(Streaming(), "");
    PlayMusic(6);
    EXPECT_EQ(Streaming(), "bplay1.mus");
    PlatAudioSetCapture(false);
}

// Closing a help box stops the speech that read it out; music and effects are left alone.
TEST_F(SoundTest, StoppingSpeechLeavesMusicAlone) {
    PlayMusic(0);
    StopVoice();
    EXPECT_EQ(Streaming(), "gplay1.mus");
    PlayVoice("brief1.tlk");
    int32_t key = PlaySoundEffect(3005);
    StopVoice();
    EXPECT_EQ(Streaming(), "");
    EXPECT_EQ(SoundingEffects(), 1);
    EXPECT_GT(EffectVolume(key), 0);
}

// The settings keep the percent and the level 0..127; the library is given the percent, and a change reaches
// what plays under it: the music stream, later effects, and speech, which follows the effects volume.
TEST_F(SoundTest, VolumesAreStoredWithTheirLevelsAndReachWhatTheyAreFor) {
    struct Case {
        int32_t asked, percent, level;
    };
    const Case cases[] = {{40, 40, 50}, {80, 80, 101}, {100, 100, 127}, {0, 0, 0}, {150, 100, 127}, {-5, 0, 0}};
    for (const Case& c : cases) {
        SetMusicVolume(c.asked);
        EXPECT_EQ(gSettings.musicPercent, c.percent) << c.asked;
        EXPECT_EQ(gSettings.musicLevel, c.level) << c.asked;
        SetEffectsVolume(c.asked);
        EXPECT_EQ(gSettings.effectsPercent, c.percent) << c.asked;
        EXPECT_EQ(gSettings.effectsLevel, c.level) << c.asked;
    }
    SetMusicVolume(100);
    PlayMusic(0);
    SetMusicVolume(40);
    EXPECT_EQ(PlatVoiceVolume(StreamVoiceHandle()), DeviceVolume(40));
    SetEffectsVolume(50); // half of full, not the full volume the level 63 would give
    EXPECT_EQ(EffectVolume(PlaySoundEffect(1)), DeviceVolume(50));
    EXPECT_EQ(PlatVoiceVolume(StreamVoiceHandle()), DeviceVolume(40));

    PlayVoice("brief1.tlk");
    EXPECT_EQ(PlatVoiceVolume(StreamVoiceHandle()), DeviceVolume(50));
    SetMusicVolume(20);
    EXPECT_EQ(PlatVoiceVolume(StreamVoiceHandle()), DeviceVolume(50));
    SetEffectsVolume(70);
    EXPECT_EQ(PlatVoiceVolume(StreamVoiceHandle()), DeviceVolume(70));
    PlayMusic(0);
    EXPECT_EQ(PlatVoiceVolume(StreamVoiceHandle()), DeviceVolume(20));
}

// An effect is stopped by the key it was played under, and only that one: its effect number, or a key that
// stands for every sample, stops nothing.
TEST_F(SoundTest, AnEffectIsStoppedByItsKey) {
    int32_t gun = PlaySoundEffect(2005);
    int32_t hit = PlaySoundEffect(3005);
    ASSERT_GT(gun, 0);
    ASSERT_GT(hit, 0);
    for (int32_t notAKey : {3005, kSoundKeyAll, kSoundKeyFirstVoice, 0})
        StopSoundEffect(notAKey);
    EXPECT_EQ(SoundingEffects(), 2);
    StopSoundEffect(hit);
    EXPECT_EQ(EffectVolume(hit), -1);
    EXPECT_GT(EffectVolume(gun), 0);
    StopSoundEffect(hit); // again: nothing
    EXPECT_EQ(SoundingEffects(), 1);
}

// A pair whose files are missing is tried once each and then left alone, not on every pass of the main loop;
// a pair with one file missing plays the other again and again.
TEST_F(SoundTest, AMissingTrackIsSkipped) {
    std::remove((dir + "sound/rplay1.mus").c_str());
    std::remove((dir + "sound/rplay2.mus").c_str());
    PlayMusic(4);
    RunSound(100, true);
    EXPECT_EQ(Streaming(), "");
    WriteMusicTracks(dir + "sound/", 200);
    RunSound(100, true);
    EXPECT_EQ(Streaming(), "");
    PlayMusic(4); // asked for again, it plays
    EXPECT_EQ(Streaming(), "rplay1.mus");

    std::remove((dir + "sound/bplay2.mus").c_str());
    PlatAudioSetCapture(true);
    PlayMusic(6);
    RunSound(1000, true);
    std::vector<int16_t> heard = NonZero(LeftValuesHeard(TakeCapturedFrames()));
    EXPECT_GE(heard.size(), 3u); // 200 ms a time, with the refill's short pause between
    EXPECT_EQ(std::count(heard.begin(), heard.end(), TrackValue(6)), static_cast<long>(heard.size()));
    PlatAudioSetCapture(false);
}

} // namespace
