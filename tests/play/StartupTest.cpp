// The whole game, run headless as a separate process on a copy of the demo data.
#include "platform/ByteIO.h"
#include "engine/GameFiles.h"
#include "frame/Frame.h"
#include "platform/PlatInternal.h"
#include "platform/Platform.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override { data = CopyDemoData("startup"); }
    void TearDown() override { RemoveTree(data); }
    std::string data;
};

TEST_F(StartupTest, StartsOnTheStartScreenAndQuitsInOrder) {
    std::remove((data + "tv2.int").c_str());
    RunResult r = RunGame(data, "idle\nwait 200\nkey f11\nwait 50\nkey f11\nquit\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("endgame called"), std::string::npos) << r.output;

    std::vector<uint8_t> settings = ReadFileBytes(data + "tv2.int");
    ASSERT_EQ(settings.size(), 40u);
    EXPECT_EQ(GetI16LE(settings.data()), 100);
    EXPECT_EQ(settings[8], 1);

    std::vector<uint8_t> bmp = ReadFileBytes(data + "screen0.bmp");
    ASSERT_EQ(bmp.size(), 308278u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(GetU32LE(bmp.data() + 2), 308278u);
    EXPECT_EQ(GetU32LE(bmp.data() + 10), 1078u);
    EXPECT_EQ(GetU32LE(bmp.data() + 18), 640u);
    EXPECT_EQ(GetU32LE(bmp.data() + 22), 480u);
    EXPECT_EQ(GetU16LE(bmp.data() + 28), 8);
    EXPECT_EQ(ReadFileBytes(data + "screen1.bmp").size(), 308278u);
}

TEST_F(StartupTest, SettingsSurviveARestart) {
    std::vector<uint8_t> s(40, 0);
    PutU16LE(s.data(), 40);
    PutU16LE(s.data() + 2, 100);
    PutU16LE(s.data() + 4, 50);
    PutU16LE(s.data() + 6, 127);
    s[8] = 1;
    s[9] = 1;
    s[20] = 0xAB; // reserved bytes are kept
    WriteFileBytes(data + "tv2.int", s);
    RunResult r = RunGame(data, "quit\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadFileBytes(data + "tv2.int"), s);
}

// The resource pack rewritten without one of its files.
void RemoveFromPack(const std::string& packPath, const std::string& name) {
    std::vector<PackEntry> files = ReadPackImage(ReadFileBytes(packPath));
    ASSERT_FALSE(files.empty());
    const size_t before = files.size();
    std::erase_if(files, [&](const PackEntry& e) { return e.name == name; });
    ASSERT_EQ(files.size() + 1, before) << name;
    ASSERT_TRUE(WriteFileBytes(packPath, MakePackImage(files)));
}

// Each failing step of start-up, from a data set without its file or a machine that refuses what the step needs:
// the step's code is logged, the player is told that the display could not be set up, and the game ends with
// the reason and a failing status.
TEST_F(StartupTest, EachFailingStepEndsStartUpWithItsCode) {
    const struct {
        const char* file;      // taken out of the program folder
        const char* packEntry; // taken out of the resource pack
        const char* refuse;    // what the machine refuses
        const char* code;      // as the log names it
        const char* reason;
    } cases[] = {
        {"equip97.eqp", nullptr, nullptr, "Confused = 15", "the equipment file equip97.eqp could not be loaded"},
        {nullptr, nullptr, "lock", "Confused = 12", "the display surfaces could not be set up"},
        {nullptr, "game.pal", nullptr, "Confused = 13", "the palette game.pal could not be loaded"},
        {nullptr, "fonthv.dat", nullptr, "Confused = 14", "the font could not be loaded"},
        {nullptr, "textbox.shp", nullptr, "Confused = 6", "an interface shape file could not be loaded"},
        {nullptr, nullptr, "alloc=307200", "Confused = 0", "the work buffer could not be allocated"},
        {nullptr, nullptr, "alloc=1600004", "Confused = 10", "the memory pool could not be allocated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::string copy = CopyDemoData("failing");
        if (c.file) std::remove((copy + c.file).c_str());
        if (c.packEntry) RemoveFromPack(copy + "tarvek2.dat", c.packEntry);
        std::string env = c.refuse ? std::string("TARVEK2_HEADLESS_REFUSE=") + c.refuse : "";
        RunResult r = RunGame(copy, "quit\n", env);
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(std::string("OutputError : ") + c.code + " "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("DirectDraw Init FAILED"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(std::string("start-up failed: ") + c.reason), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("endgame called"), std::string::npos) << r.output;
        RemoveTree(copy);
    }
}

TEST_F(StartupTest, ASecondStartBringsTheRunningCopyToTheFrontAndEnds) {
    // This process stands for the copy that runs on the folder.
    PlatSetProgramFolder(data);
    ASSERT_TRUE(PlatAcquireInstanceLock());
    const uint32_t before = PlatGetRaiseRequestCount();
    RunResult r = RunGame(data, "quit\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("already running"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("endgame called"), std::string::npos) << r.output; // it never started
    PlatPeekMessage(nullptr, false);
    EXPECT_EQ(PlatGetRaiseRequestCount(), before + 1);
    PlatReleaseInstanceLock();
    // Once the folder is free the next start runs.
    r = RunGame(data, "quit\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("endgame called"), std::string::npos) << r.output;
    EXPECT_EQ(PlatGetRaiseRequestCount(), before + 1);
}

TEST_F(StartupTest, MissingPackEndsWithAReason) {
    std::remove((data + "tarvek2.dat").c_str());
    RunResult r = RunGame(data, "quit\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("unable to init fast file"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("resource pack"), std::string::npos) << r.output;
}

TEST_F(StartupTest, AStartRemovesTheLeftoversOfCutWritesAndNothingElse) {
    // What a save, a settings write and an editor's write killed half way left behind, beside names that only
    // look like it.
    const std::vector<std::string> leftovers = {"save/quicksave.sav.tmp~", "tv2.int.tmp~", "scenario/crossing.scn.tmp~",
                                                "map/river.map.tmp~", "userscen/mine.scn.tmp~"};
    const std::vector<std::string> kept = {"save/notes.TMP~", "save/half.tmp", "save/.tmp~", "save/tmp~"};
    PlatMakeFolder(data + "userscen");
    for (const std::string& name : leftovers)
        WriteFileBytes(data + name, {1, 2, 3});
    for (const std::string& name : kept)
        WriteFileBytes(data + name, {4});
    PlatMakeFolder(data + "save/folder.tmp~");
    RunResult r = RunGame(data, "quit\n");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const std::string& name : leftovers)
        EXPECT_FALSE(PlatFileExists(data + name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(PlatFileExists(data + name)) << name;
    EXPECT_TRUE(PlatFolderExists(data + "save/folder.tmp~"));
}

// The window's library is opened only when a window is, the keyring's only when a club password is kept or read: a
// headless game that does neither never loads them, from its start to its end (the loader's trace lists every
// library as it comes, the movie decoder's opened for the intro among them), and nor does this test program, which
// links the same platform layer.
TEST_F(StartupTest, AHeadlessGameAndTheTestProgramsNeverLoadTheWindowsOrTheKeyringsLibraries) {
    RunResult r = RunGame(data, "idle\nquit\n", "LD_DEBUG=files");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("file=libavcodec"), std::string::npos) << "no loader trace";
    for (const char* library : {"libSDL2", "libsecret"}) {
        EXPECT_EQ(r.output.find(library), std::string::npos) << library << " loaded by the headless game";
        std::ifstream maps("/proc/self/maps");
        std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        EXPECT_EQ(mapped.find(library), std::string::npos) << library << " loaded by the test program";
    }
}

#ifdef TARVEK2_HAVE_SDL
// On a machine without SDL's library a windowed start ends before the window, and says on the terminal and in
// the log what is missing.
TEST_F(StartupTest, WithoutTheWindowsLibraryAWindowedStartEndsAndSaysWhatIsMissing) {
    PlatSetProgramFolder(data);
    PlatSetSdlLibrary("libtarvek2-absent-sdl.so.0");
    ASSERT_TRUE(PlatInitBackend(PlatBackend::Sdl));
    bool started = true;
    std::string terminal, logged;
    {
        LogCapture log;
        ::testing::internal::CaptureStderr();
        started = DoInit();
        terminal = ::testing::internal::GetCapturedStderr();
        logged = log.Text();
    }
    PlatSetSdlLibrary("");
    StartHeadlessPlatform();
    EXPECT_FALSE(started);
    EXPECT_FALSE(PlatWindowExists());
    const std::string why =
        "the game window could not be created: SDL2's library cannot be opened (libtarvek2-absent-sdl.so.0";
    EXPECT_NE(terminal.find("tarvek2: " + why), std::string::npos) << terminal;
    EXPECT_NE(logged.find(why), std::string::npos) << logged;
}
#endif

} // namespace
