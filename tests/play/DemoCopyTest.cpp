// The tests' copies of the demo data share their files with one stock copy: a test's write into its own copy, and
// the game's, must leave every other copy, and the stock, as they were.
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(DemoCopyTest, AWriteIntoASharedFileOfOneCopyLeavesTheOthersAsTheyWere) {
    const std::string a = CopyDemoData("copy-a"), b = CopyDemoData("copy-b");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    const std::vector<uint8_t> before = ReadFileBytes(b + "tarvek2.dat");
    ASSERT_FALSE(before.empty());
    const std::vector<uint8_t> written = {1, 2, 3};
    ASSERT_TRUE(WriteFileBytes(a + "tarvek2.dat", written));
    EXPECT_EQ(ReadFileBytes(a + "tarvek2.dat"), written);
    EXPECT_EQ(ReadFileBytes(b + "tarvek2.dat"), before);
    const std::string c = CopyDemoData("copy-c");
    EXPECT_EQ(ReadFileBytes(c + "tarvek2.dat"), before);
    RemoveTree(a);
    RemoveTree(b);
    RemoveTree(c);
}

// The game replaces the files it writes whole, so a copy's settings, scenarios and pictures written by the game
// leave the other copies' as they were.
TEST(DemoCopyTest, TheGamesWritesIntoOneCopyLeaveTheOthersAsTheyWere) {
    const std::string a = CopyDemoData("copy-a"), b = CopyDemoData("copy-b");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    for (const char* file : {"tv2.int", "scenario/crossing.scn", "map/map0201.shp", "sound/bplay1.mus"}) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> before = ReadFileBytes(b + file);
        ASSERT_FALSE(before.empty());
        const uint8_t written[] = {7, 8, 9};
        ASSERT_TRUE(PlatWriteFileAtomic(a + file, written, sizeof written));
        EXPECT_EQ(ReadFileBytes(a + file), std::vector<uint8_t>(written, written + sizeof written));
        EXPECT_EQ(ReadFileBytes(b + file), before);
    }
    RemoveTree(a);
    RemoveTree(b);
}
