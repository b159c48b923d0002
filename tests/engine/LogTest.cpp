// The log file stays within its limit however long the game runs: a full file is kept as the older one and a new
// file begins, so the newest lines are always there and no more than two files are ever kept.
#include "engine/Log.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

TEST(LogFile, AFullFileIsKeptAsTheOlderOneAndANewOneBegins) {
    LogCapture log;
    SetLogFileLimit(1000);
    for (int i = 0; i < 400; ++i)
        Logf("line %03d of a long game's log\n", i);
    std::string older = log.OlderText(), now = log.Text();
    EXPECT_LE(now.size(), 1000u);
    EXPECT_LE(older.size(), 1000u);
    EXPECT_GT(older.size(), 900u);
    EXPECT_NE(now.find("line 399 of"), std::string::npos);
    // The older file ends where the newer one begins.
    size_t first = std::stoul(now.substr(5, 3));
    EXPECT_NE(older.find("line " + std::to_string(first - 1) + " of"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(log.Path() + ".2"));
    EXPECT_FALSE(std::filesystem::exists(log.Path() + ".1.1"));
}

TEST(LogFile, ALogWithinItsLimitIsOneFile) {
    LogCapture log;
    for (int i = 0; i < 50; ++i)
        NetLogf("RollDice(%d,%d) = %d \n", 1, 6, i % 6 + 1);
    EXPECT_EQ(log.Count("net: RollDice(1,6)"), 50u);
    EXPECT_FALSE(std::filesystem::exists(log.Path() + ".1"));
}

} // namespace
