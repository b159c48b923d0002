// Text tables: the reader, the tombstones and slot reuse, the writers and the language file names.
#include "engine/Text.h"
#include "engine/GameFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Read(const std::string& file, int32_t capacity = kTextTableSlots) {
    std::vector<char*> slots(capacity, nullptr);
    int32_t n = ReadTextStrings(reinterpret_cast<const uint8_t*>(file.data()), file.size(), slots.data(), capacity);
    std::vector<std::string> out;
    for (int32_t i = 0; i < n; ++i) {
        out.push_back(slots[i]);
        std::free(slots[i]);
    }
    return out;
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetText();
        dir = MakeTempFolder("text");
    }
    void TearDown() override {
        ResetText();
        RemoveTree(dir);
    }
    std::string dir;
};

} // namespace

TEST_F(TextTest, ReaderMakesOneStringPerRunOfTextCharacters) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> want;
    };
    const std::string a300(300, 'a');
    const std::vector<Case> cases = {
        {"empty lines produce nothing", "a\r\n\r\nb\r\n", {"a", "b"}},
        {"no final line end", "first\r\nlast", {"first", "last"}},
        {"a long line is cut at 255", a300 + "\r\n", {std::string(255, 'a'), std::string(45, 'a')}},
        {"blanks and punctuation are text", "  Hello, world!\tTab\n", {"  Hello, world!\tTab"}},
        {"control bytes end a string", std::string("x\x01y\0z", 5), {"x", "y", "z"}},
        {"Latin-1 letters are text", "Caf\xe9 K\xf6ln\r\n", {"Caf\xe9 K\xf6ln"}},
        {"nothing at all", "\r\n\r\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.file), c.want) << c.what;
}

TEST_F(TextTest, ReaderStopsAtTheTableSizeInFilesOfAnySize) {
    std::string big;
    for (int i = 0; i < 1500; ++i)
        big += "line " + std::to_string(i) + " of a file well past 32,767 bytes\r\n";
    ASSERT_GT(big.size(), 32768u);
    std::vector<std::string> got = Read(big);
    ASSERT_EQ(got.size(), 1000u);
    EXPECT_EQ(got[999], "line 999 of a file well past 32,767 bytes");
}

TEST_F(TextTest, TombstonesKeepNumbersThroughSaveAndReload) {
    std::string file;
    for (int i = 0; i < 6; ++i)
        file += "string " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(WriteFileBytes(dir + "s.txt", Bytes(file)));
    ASSERT_TRUE(LoadScenarioStrings((dir + "s.txt").c_str()));
    EXPECT_EQ(CountTextSlots(kTextScenario), 6);

    FreeTextSlot(kTextScenario, 3);
    EXPECT_STREQ(GetText(kTextScenario, 3), "FREE");
    FreeTextSlot(kTextScenario, 900); // an empty slot stays empty
    EXPECT_EQ(gTextTables[kTextScenario].slots[900], nullptr);
    ASSERT_TRUE(SaveScenarioStrings((dir + "out.txt").c_str()));
    std::vector<uint8_t> saved = ReadFileBytes(dir + "out.txt");
    EXPECT_EQ(std::string(saved.begin(), saved.end()),
              "string 0\r\nstring 1\r\nstring 2\r\nFREE\r\nstring 4\r\nstring 5\r\n");

    ASSERT_TRUE(LoadScenarioStrings((dir + "out.txt").c_str()));
    EXPECT_STREQ(GetText(kTextScenario, 4), "string 4");
    // A tombstone is reused before any empty slot, and comes back zero-filled.
    EXPECT_EQ(AllocTextSlot(kTextScenario, 20), 3);
    EXPECT_STREQ(GetText(kTextScenario, 3), "");
    EXPECT_EQ(AllocTextSlot(kTextScenario, 20), 6);
}

TEST_F(TextTest, EmptySlotsBelowTheLastAreWrittenAsTombstones) {
    char** slots = gTextTables[kTextScenario].slots;
    ASSERT_EQ(AllocTextSlot(kTextScenario, 8), 0);
    std::strcpy(slots[0], "zero");
    slots[2] = static_cast<char*>(std::malloc(4));
    std::strcpy(slots[2], "two");
    ASSERT_TRUE(SaveScenarioStrings((dir + "gap.txt").c_str()));
    ASSERT_TRUE(LoadScenarioStrings((dir + "gap.txt").c_str()));
    EXPECT_STREQ(GetText(kTextScenario, 2), "two");
    EXPECT_STREQ(GetText(kTextScenario, 1), "FREE");
}

TEST_F(TextTest, AllocOnAFullTableFails) {
    for (int i = 0; i < kTextTableSlots; ++i)
        ASSERT_EQ(AllocTextSlot(kTextUnitNames, kUnitNameSlotSize), i);
    EXPECT_EQ(AllocTextSlot(kTextUnitNames, kUnitNameSlotSize), -1);
    EXPECT_EQ(AllocTextSlot(kNumTextTables, 4), -1);
    EXPECT_EQ(AllocTextSlot(-1, 4), -1);
    FreeTextSlot(kTextUnitNames, 500);
    EXPECT_EQ(AllocTextSlot(kTextUnitNames, kUnitNameSlotSize), 500);
}

TEST_F(TextTest, EquipmentNamesSurviveEmptySlotsAndOddCharacters) {
    ASSERT_TRUE(WriteFileBytes(dir + "eq.txt", Bytes("Rifle Squad\r\nLight Tank\r\nTruck\r\n")));
    ASSERT_TRUE(LoadEquipmentText((dir + "eq.txt").c_str()));
    EXPECT_EQ(gNumEquipNames, 3);
    // A name given up in the middle, one with a line feed typed into it and one added past the count.
    std::free(gEquipNames[1]);
    gEquipNames[1] = nullptr;
    std::strcpy(gEquipNames[2], "Tr\nk");
    gEquipNames[5] = static_cast<char*>(std::malloc(8));
    std::strcpy(gEquipNames[5], "Gun");
    ASSERT_TRUE(SaveEquipmentText((dir + "eq2.txt").c_str()));
    std::vector<uint8_t> saved = ReadFileBytes(dir + "eq2.txt");
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "Rifle Squad\r\nFREE\r\nTr k\r\nFREE\r\nFREE\r\nGun\r\n");
    ASSERT_TRUE(LoadEquipmentText((dir + "eq2.txt").c_str()));
    EXPECT_EQ(gNumEquipNames, 6);
    EXPECT_STREQ(gEquipNames[5], "Gun");
    EXPECT_FALSE(LoadEquipmentText((dir + "missing.txt").c_str()));
    EXPECT_EQ(gNumEquipNames, 0);
}

TEST_F(TextTest, LanguageFileNamesAndFirstLines) {
    const struct {
        int32_t language;
        const char* want;
    } cases[] = {{7, "misc.deu"}, {12, "misc.fra"}, {9, "misc.txt"}, {10, "misc.txt"}};
    for (const auto& c : cases) {
        gLanguage = c.language;
        char out[16];
        MakeLanguageFileName("misc", out, sizeof out);
        EXPECT_STREQ(out, c.want);
    }
    gLanguage = 9;
    char tiny[4];
    MakeLanguageFileName("misc", tiny, sizeof tiny); // bounded by the buffer
    EXPECT_STREQ(tiny, "mis");

    ASSERT_TRUE(WriteFileBytes(dir + "brief.txt", Bytes("\r\n\r\nOperation Test\r\nBody line\r\n")));
    char line[8];
    // The extension given is replaced by the language's; the copy is bounded by the buffer size.
    ASSERT_TRUE(ReadFirstTextLine((dir + "brief.cmp").c_str(), line, sizeof line));
    EXPECT_STREQ(line, "Operati");
    EXPECT_FALSE(ReadFirstTextLine((dir + "brief.cmp").c_str(), nullptr, 8));
    EXPECT_FALSE(ReadFirstTextLine((dir + "none.cmp").c_str(), line, sizeof line));

    ASSERT_TRUE(WriteFileBytes(dir + "camp.txt", Bytes("The Title\r\nFirst.\r\nSecond.")));
    ASSERT_TRUE(LoadTitleAndText((dir + "camp.dat").c_str()));
    EXPECT_STREQ(gCampaignTitle, "The Title");
    EXPECT_STREQ(gCampaignText, "\r\nFirst.\r\nSecond.");
}

TEST_F(TextTest, GlobalTextComesFromTheProgramFolder) {
    std::string data = CopyDemoData("globaltext");
    ASSERT_FALSE(data.empty());
    std::string saved = gProgramFolder;
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", data.c_str());
    ASSERT_TRUE(InitGlobalText());
    EXPECT_GT(CountTextSlots(kTextGui), 400);
    EXPECT_GT(CountTextSlots(kTextNames), 0);
    EXPECT_GT(CountTextSlots(kTextMisc), 0);
    std::remove((data + "names.txt").c_str());
    EXPECT_FALSE(InitGlobalText());
    EXPECT_GT(CountTextSlots(kTextGui), 400); // loaded before the missing file: kept
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", saved.c_str());
    RemoveTree(data);
}
