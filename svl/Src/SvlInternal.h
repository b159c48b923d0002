// Shared by the sound library's modules: its settings and state, and the layers under the interface of Svl.h
// (output and streaming in Output, file names and the settings text in File, the heap, the memory hooks).
#pragma once

#include "svl/Src/Svl.h"

#include <cstdint>
#include <cstdio>

constexpr const char* kModuleOutput = "svl/Src/Output.cpp";
constexpr const char* kModuleApi = "svl/Src/Api.cpp";
constexpr const char* kModuleBank = "svl/Src/Bank.cpp";
constexpr const char* kModuleFile = "svl/Src/File.cpp";
constexpr const char* kModuleHeap = "svl/Src/Heap.cpp";
constexpr const char* kModuleMemory = "svl/Src/Memory.cpp";

constexpr int32_t kMaxSampleVoices = 16;
constexpr int32_t kSpareBankEntries = 30;
constexpr int32_t kHeapBlockEntries = 100;
constexpr uint32_t kStreamTimerMs = 54;

struct SoundSettings {
    int32_t outputRate = 22050;
    int32_t outputFormat = kSoundFormat8Bit | kSoundFormatMono;
    int32_t streamRate = 22050;
    int32_t streamFormat = kSoundFormat8Bit | kSoundFormatMono;
    int32_t sampleFormat = kSoundFormat8Bit | kSoundFormatMono;
    int32_t kinds = kSoundKindMidi | kSoundKindCd | kSoundKindDigital;  // a kind that cannot be had is dropped
    int32_t heapSize = 64000;
    int32_t streamBufferSize = 10000;
    int32_t voices = 4;
    int32_t musicMasterVolume = 127;  // 0..127
    int32_t sampleMasterVolume = 100;
    int32_t streamMasterVolume = 100;
    int32_t mute = 0;
    char sampleFolder[kSoundFolderSize] = {};
    char musicFolder[kSoundFolderSize] = {};
    char streamFolder[kSoundFolderSize] = {};
};
extern SoundSettings gSoundSettings;
extern bool gSoundInitialised;

// Records an error with the severity its number has.
void RecordSoundError(const char* module, int32_t line, int32_t number);
// A percentage 0..100 as the device's volume 0..127.
int32_t DeviceVolume(int32_t percent);

// --- Output: the sound device, voices and the stream --------------------------------------------------------
int32_t StartSoundDevice();  // 1 when the kinds mask is unchanged
void StopSoundDevice();
int32_t StartSample(int32_t sample, int32_t volume, int32_t pan);
int32_t StopSampleByKey(int32_t key);
int32_t IsSampleKeyPlaying(int32_t key);
int32_t OpenStream(const char* file, int32_t volume, int32_t pan);
int32_t CloseStream();
int32_t IsStreamSounding();
void StreamTimerProc(uint32_t timer);
void RefillStreamBuffer();
void SetStreamVolumePan(int32_t volume, int32_t pan);
void ApplyStreamVolume(int32_t percent);  // the stream voice's volume, as it stands
int32_t ChangeSampleVolumePan(int32_t key, int32_t volume, int32_t pan);
int32_t ChangeSamplePitch(int32_t key, int32_t percent);
// Ends every sample voice that plays from [block, block + size): the memory is about to be reused.
void EndVoicesPlayingFrom(const void* block, size_t size);
int32_t SampleVoiceCount();    // voices allocated
int32_t SampleVoiceHandle(int32_t index);  // the platform voice of sample voice index, 0 when none
int32_t SampleVoiceOfKey(int32_t key);     // the index of the sounding voice that plays key, or -1
int32_t StreamVoiceHandle();
int32_t StreamBuffersLoaded();
bool StreamFileOpen();
const char* StreamFileName();  // the name the open stream file was asked by, "" when none is open
// The library's own generator for random sample rates; the game's dice never move for a sound.
int32_t NextSoundRandom();  // 0..2^31-1
void SetSoundRandomSeed(uint64_t seed);
void ResetAilstub();

// --- File: names and the file hooks -------------------------------------------------------------------------
constexpr int32_t kSoundFileBank = 1, kSoundFileSample = 2, kSoundFileMidi = 3, kSoundFileSpeech = 4;
// folder + number (its low 16 bits as a signed value) + extension, in one shared buffer; nullptr (error 5)
// for an unknown kind.
const char* MakeSoundFilePath(int32_t kind, int32_t number);
int32_t ReadSoundFile(int32_t kind, int32_t number, void* buffer, int32_t size);
int32_t GetSoundFileSize(int32_t kind, int32_t number, int32_t* size);
bool SoundFileHooksInstalled();
// Whole-file reads and sizes of any path through the hooks (the stream and error-text files aside).
int32_t HookReadFile(const char* path, void* buffer, int32_t size);
int32_t HookFileSize(const char* path);
void ResetSoundFileHooks();

// The settings text: lines of "[key] [value]", comments from the comment character on.
struct SettingsText {
    FILE* file = nullptr;
    char* line = nullptr;
    char* key = nullptr;
    char* value = nullptr;
    int32_t lineSize = 0, keySize = 0, valueSize = 0;
    char comment = ';';
};
int32_t OpenSettingsText(SettingsText* reader, const char* path, int32_t lineSize, int32_t keySize,
                         int32_t valueSize, char comment);
const char* NextSettingsLine(SettingsText* reader);
const char* SettingsKey(SettingsText* reader);
const char* SettingsValue(SettingsText* reader);
int32_t SettingsNumber(SettingsText* reader);
void CloseSettingsText(SettingsText* reader);

// --- Heap: one arena, permanent blocks below purgeable ones ---------------------------------------------------
constexpr int32_t kHeapFree = 0, kHeapPermanent = 1, kHeapPurgeable = 2;
struct HeapBlock {
    uint8_t* start;
    int32_t size;
    int32_t kind;
};
int32_t CreateSoundHeap(int32_t size);
int32_t ResetSoundHeap();
void* SoundHeapAlloc(int32_t size, int32_t kind);
int32_t SoundHeapFree();
int32_t PurgeSoundHeap(int32_t mode, int32_t size);  // mode 1 asks how much purging could free, mode 0 purges
// Gives back the block allocated last (one whose contents could not be read), so it holds no room.
void SoundHeapGiveBack(void* block);
void DestroySoundHeap();
bool SoundHeapExists();
const uint8_t* SoundHeapArena();
const HeapBlock* SoundHeapBlocks();  // kHeapBlockEntries entries
int32_t SoundHeapUsed();

// --- Memory: the allocation hooks ------------------------------------------------------------------------------
void* SoundAlloc(size_t bytes);
void SoundFree(void* block);
bool SoundMemoryHooksInstalled();
void ResetSoundMemoryHooks();
