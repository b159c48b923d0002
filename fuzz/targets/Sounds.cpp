// Sound banks (".bnk") and sample files (".svl") of the sound-effect folder: three parts in one input (see
// SplitFuzzInput), an options byte, the bank, and a sample file that stands under every sample number the bank
// lists (up to eight). The bank is loaded as start-up loads bank 1, every listed sample is played, one with its
// pan sliding, and the sound is mixed for a while; then the game's own bank is loaded again.
//
// Options: bits 0-3 the volume in tenths (15 is the default, -1), bits 4-7 the pan in eighths (15 the default).
#include "FuzzTarget.h"

#include "engine/GameFiles.h"
#include "platform/ByteIO.h"
#include "platform/Platform.h"
#include "svl/Src/Bank.h"
#include "svl/Src/Svl.h"

#include <filesystem>
#include <set>

namespace {

constexpr int32_t kFuzzBank = 77;
constexpr size_t kMaxSamplesWritten = 8;

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> parts = SplitFuzzInput(data, size, 3);
    uint8_t options = parts[0].empty() ? 0 : parts[0][0];
    int32_t volume = (options & 15) == 15 ? -1 : (options & 15) * 10;
    int32_t pan = (options >> 4) == 15 ? -1 : (options >> 4) * 8;
    // A folder of the input's own, so that the game's sound files stay as they are.
    const std::string folder = FuzzDataFolder() + "sfxfuzz/";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    WriteFuzzFile(folder + std::to_string(kFuzzBank) + ".bnk", parts[1]);
    std::set<int32_t> samples;
    for (size_t at = 0; at + 4 <= parts[1].size() && samples.size() < kMaxSamplesWritten; at += kBankEntrySize) {
        int32_t number = GetI32LE(parts[1].data() + at);
        if (number == -1) break;
        if (samples.insert(number).second)
            WriteFuzzFile(folder + std::to_string(static_cast<int16_t>(number & 0xFFFF)) + ".svl", parts[2]);
    }
    SetSampleFolder(folder.c_str());
    PlatAudioSetCapture(true); // the headless device mixes only what someone listens to
    bool loaded = LoadBank(kFuzzBank) == 1;
    for (int32_t number : samples)
        PlaySample(number, volume, pan);
    if (!samples.empty()) PlaySamplePanSlide(*samples.begin(), volume, 100, 300, options & 1);
    for (int step = 0; step < 8; ++step) {
        PlatAdvanceVirtualClock(60);
        ServiceSound();
        IsSamplePlaying(kSoundKeyFirstVoice); // the headless device mixes up to the present
    }
    StopSample(kSoundKeyAll);
    PlatAudioSetCapture(false);
    SetSampleFolder(gSfxFolder);
    LoadBank(1);
    return loaded ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

void WriteSeeds(FuzzSeedSink& sink) {
    const std::string sfx = FuzzDemoFolder() + "sfx/";
    std::vector<uint8_t> bank = ReadFuzzFile(sfx + "1.bnk");
    // The game's bank, and small banks of one sample each for a few of its samples.
    for (size_t at = 0; at + 4 <= bank.size() && at < 6 * kBankEntrySize; at += kBankEntrySize) {
        int32_t number = GetI32LE(bank.data() + at);
        std::vector<uint8_t> sample = ReadFuzzFile(sfx + std::to_string(number) + ".svl");
        if (sample.empty()) continue;
        sample.resize(std::min<size_t>(sample.size(), 4096));
        uint8_t options = static_cast<uint8_t>(at == 0 ? 0xFF : (at / kBankEntrySize) * 0x31);
        sink.Add("sample" + std::to_string(number), JoinFuzzInput({{options}, BuildBankFile({number}), sample}));
        if (at == 0) sink.Add("bank1", JoinFuzzInput({{0xFF}, bank, sample}));
    }
}

} // namespace

TARVEK2_FUZZ_TARGET(sounds, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
