// The tests' copies of the demo data share its big files with one stock copy: a test's write into its own copy
// must leave every other copy, and the stock, as they were.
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
