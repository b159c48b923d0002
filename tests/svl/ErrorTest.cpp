// The error record: which module records which number, with which severity, and when it is cleared.
#include "svl/SvlFixture.h"

#include <cstdlib>

namespace {

using ErrorTest = SvlFixture;

TEST_F(ErrorTest, EachFailureRecordsItsNumberModuleAndSeverity) {
    WriteFileBytes(dir + "ten.bin", std::vector<uint8_t>(10, 0));
    WriteFileBytes(dir + "1.svl", {});
    static std::string tenBytes, missing, folder;
    tenBytes = dir + "ten.bin";
    missing = dir + "missing.bin";
    folder = dir;
    struct Case {
        const char* what;
        void (*run)();
        int32_t number;
        const char* module;
        int32_t severity;
    };
    const Case cases[] = {
        {"file hook given as none", [] { SetSoundFileCallbacks(nullptr, FileSizeCallback); }, 9, kModuleFile, 2},
        {"a read with no file hooks", [] { HookReadFile("1.svl", nullptr, 0); }, 9, kModuleFile, 2},
        {"memory hook given as none", [] { SetSoundMemoryCallbacks(nullptr, AilMemFree); }, 37, kModuleMemory, 1},
        {"memory with no hooks", [] { SoundAlloc(10); }, 41, kModuleMemory, 2},
        {"memory refused",
         [] {
             SetSoundMemoryCallbacks([](size_t) -> void* { return nullptr; }, AilMemFree);
             SoundAlloc(10);
         },
         17, kModuleMemory, 1},
        {"no block table",
         [] {
             SetSoundMemoryCallbacks([](size_t) -> void* { return nullptr; }, AilMemFree);
             CreateSoundHeap(100);
         },
         19, kModuleHeap, 2},
        {"a file that cannot be opened", [] { ReadWholeFileCallback(missing.c_str(), nullptr, 4); }, 6, kModuleOutput,
         1},
        {"a file shorter than asked",
         [] {
             char buf[20];
             ReadWholeFileCallback(tenBytes.c_str(), buf, 20);
         },
         7, kModuleOutput, 1},
        {"the size of a missing file", [] { FileSizeCallback(missing.c_str()); }, 6, kModuleOutput, 1},
        {"an empty file counts as missing",
         [] {
             SetSoundFileCallbacks(ReadWholeFileCallback, FileSizeCallback);
             SetSampleFolder(folder.c_str());
             int32_t size;
             GetSoundFileSize(kSoundFileSample, 1, &size);
         },
         10, kModuleFile, 1},
        {"an image that no entry holds",
         [] {
             static uint8_t image;
             ReleaseSample(&image);
         },
         29, kModuleBank, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSoundLibrary();
        c.run();
        EXPECT_EQ(GetSoundError().number, c.number);
        EXPECT_STREQ(GetSoundError().module, c.module);
        EXPECT_EQ(GetSoundError().severity, c.severity);
        EXPECT_GT(GetSoundError().line, 0);
    }
}

// The operations that start, load or stop something clear the record first; lower layers' errors are replaced
// by the number of the layer that passes the failure up.
TEST_F(ErrorTest, OperationsClearTheRecordAndUpperLayersReplaceLowerOnes) {
    Start();
    WriteBank(2, {5});  // sample 5 is missing
    EXPECT_EQ(LoadBank(2), 0);
    EXPECT_EQ(GetSoundError().number, 10);
    EXPECT_STREQ(GetSoundError().module, kModuleBank);
    LoadBankOf({1});
    EXPECT_EQ(PlaySample(8, -1, -1), 0);
    EXPECT_EQ(GetSoundError().number, 28);
    EXPECT_NE(PlaySample(1, -1, -1), 0);
    EXPECT_FALSE(HasSoundError());
    SetSoundError("elsewhere", 1, 99, 1);
    EXPECT_TRUE(HasSoundError());
    IsSamplePlaying(5);
    EXPECT_FALSE(HasSoundError());
}

}  // namespace
