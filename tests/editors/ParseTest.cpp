#include "editors/EquipmentImport.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "rules/Equip.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The 35 columns of one line; `fields` replaces the columns from column 1 on.
std::string Line(std::vector<std::string> fields) {
    std::vector<std::string> cols = {"1",  "germany", "tank", "Panzer IIIE", "tk", "9/39", "43", "30", "6", "2",
                                     "50", "7",       "6",    "1",           "7",  "6",    "0",  "0",  "7", "5",
                                     "2",  "1",       "0",    "0",           "0",  "0",    "0",  "0",  "0", "0",
                                     "0",  "0",       "3",    "3",           "2"};
    for (size_t i = 0; i < fields.size(); ++i) cols[i] = fields[i];
    std::string s;
    for (size_t i = 0; i < cols.size(); ++i) s += (i ? "\t" : "") + cols[i];
    return s;
}

class ParseTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadlessPlatform();
        ResetEquip();
        dir = MakeTempFolder("parse");
        gEquipFileName = dir + "equip97.eqp";
    }
    void TearDown() override {
        FreeImportBuffer();
        for (char*& n : gEquipNames) {
            std::free(n);
            n = nullptr;
        }
        gNumEquipNames = 0;
        ResetEquip();
        RemoveTree(dir);
    }
    bool Import(const std::string& text) {
        std::string path = dir + "in.txt";
        WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
        return ImportEquipmentTextFile(path.c_str());
    }
    std::string dir;
};

TEST_F(ParseTest, ALineFillsEveryColumnOfItsRecord) {
    std::string line = Line({"7", "germany", "mark4", "Panzer IV F2", "TK", "3/42", "45", "40", "5", "2", "50", "7",
                             "7", "1", "9", "9", "0", "4", "10", "6", "2", "1", "3", "0", "0", "1", "3", "1",
                             "0", "1", "1", "1", "2005", "1012", "12"});
    ASSERT_TRUE(Import(line + "\r\n"));
    EXPECT_EQ(gNumEquip, 8);
    const EquipRecord& r = gEquipTable[7];
    EXPECT_TRUE(EquipHasNation(r, 8));
    EXPECT_EQ(r.nations[1], 0x80);
    EXPECT_STREQ(r.shapeName, "MARK4");
    EXPECT_STREQ(GetEquipNameText(r.nameIndex), "Panzer IV F2");
    EXPECT_EQ(r.nameIndex, 7);
    EXPECT_EQ(r.equipClass, kClassTank);
    EXPECT_EQ(r.monthAvailable, 3);
    EXPECT_EQ(r.yearAvailable, 42);
    EXPECT_EQ(r.lastYear, 45);
    EXPECT_EQ(r.cost, 40);
    EXPECT_EQ(r.maxMove, 5);
    EXPECT_EQ(r.spotRange, 2);
    EXPECT_EQ(r.maxFuel, 50);
    EXPECT_EQ(r.maxAmmo, 7);
    EXPECT_EQ(r.initiative, 7);
    EXPECT_EQ(r.gunRange, 1);
    EXPECT_EQ(r.attack[0], 9);
    EXPECT_EQ(r.attack[3], 4);
    EXPECT_EQ(r.groundDefence, 10);
    EXPECT_EQ(r.closeDefence, 2);
    EXPECT_EQ(r.targetType, 1);
    EXPECT_EQ(r.rangeDefenceMod, 3);
    EXPECT_EQ(r.transportable, 1);
    EXPECT_EQ(r.flags, kEquipInUse | kEquipEngineer | kEquipBridging | kEquipSoftDefenceOnly | kEquipAirDefenceOnly |
                           kEquipNoNotice | kEquipNotForSale);
    EXPECT_EQ(r.fireSound, 5);
    EXPECT_EQ(r.moveSound, 12);
    EXPECT_EQ(r.hitSound, 12);
    // The files are written under the current equipment file name and load back the same.
    EquipRecord imported = r;
    ASSERT_TRUE(LoadEquipmentFile(gEquipFileName.c_str()));
    EXPECT_EQ(std::memcmp(&gEquipTable[7], &imported, sizeof imported), 0);
    EXPECT_STREQ(GetEquipNameText(7), "Panzer IV F2");
}

TEST_F(ParseTest, EveryKindOfLineEndReadsTheSame) {
    std::string a = Line({"3"}), b = Line({"150", "usa", "inf", "Rifle Squad", "inf"});
    std::vector<std::vector<uint8_t>> files;
    for (const char* end : {"\r\n", "\n", "\r"}) {
        ASSERT_TRUE(Import(a + end + b + end)) << end;
        EXPECT_EQ(gNumEquip, 151);
        std::vector<uint8_t> bytes = ReadFileBytes(gEquipFileName);
        if (!files.empty()) {
            EXPECT_EQ(bytes, files.front());
        }
        files.push_back(bytes);
    }
    // Records no line names stay zero and out of use; the names file keeps one line per index.
    EXPECT_EQ(gEquipTable[100].flags, 0u);
    EXPECT_EQ(gEquipTable[0].flags, 0u);
    EXPECT_TRUE(gEquipTable[150].flags & kEquipInUse);
    ASSERT_TRUE(LoadEquipmentFile(gEquipFileName.c_str()));
    EXPECT_EQ(gNumEquipNames, 151);
    EXPECT_STREQ(GetEquipNameText(150), "Rifle Squad");
    EXPECT_STREQ(GetEquipNameText(3), "Panzer IIIE");
}

TEST_F(ParseTest, ColumnsAreTokensNotTabs) {
    // Two tabs make no empty column: the next value fills it and the later ones shift.
    std::string line = Line({"2"});
    size_t at = line.find("\t9/39");
    line.insert(at, "\t");
    std::string spaced = Line({"4", "GERMANY", "tk", "  Tiger  Ausf E", "tk"});
    ASSERT_TRUE(Import(line + "\n" + spaced + "\n"));
    EXPECT_EQ(gEquipTable[2].monthAvailable, 9);
    EXPECT_EQ(gEquipTable[2].lastYear, 43);
    EXPECT_STREQ(GetEquipNameText(4), "Tiger  Ausf E");  // leading blanks skipped, inner ones kept
}

TEST_F(ParseTest, LinesThatEndEarlyStopAndTheNextLineStartsFresh) {
    std::string shortLine = "5\tgermany\tinf\tCut Short\tinf\t9/39\t40\n";
    std::string after22 = Line({"6"}).substr(0, Line({"6"}).find("\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t3")) + "\n";
    std::string next = Line({"9", "usa"}) + "\n";
    ASSERT_TRUE(Import(shortLine + after22 + next));
    // The short line keeps what it read, in use because its stem was read.
    EXPECT_TRUE(gEquipTable[5].flags & kEquipInUse);
    EXPECT_EQ(gEquipTable[5].lastYear, 40);
    EXPECT_EQ(gEquipTable[5].cost, 0);
    // A line that stops after column 22 takes nothing from the next line.
    EXPECT_EQ(gEquipTable[6].targetType, 1);
    EXPECT_EQ(gEquipTable[6].fireSound, 0);
    EXPECT_TRUE(EquipHasNation(gEquipTable[9], 10));
    EXPECT_EQ(gEquipTable[9].nameIndex, 9);
    EXPECT_EQ(gNumEquip, 10);
}

TEST_F(ParseTest, ALineCutAfterARequiredColumnEndsThereEvenWithATabAfterIt) {
    // The line of record 6 stops after column `last`, its last value followed by a tab (and blanks) before its
    // end; the next line's first value must not fill the cut line's next column.
    struct Case {
        int last;
        const char* end;
    };
    const Case cases[] = {{22, "\t\n"}, {23, "\t\r\n"}, {30, "\t \t\n"}, {34, "\t\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.last) + " columns");
        std::vector<std::string> fields = {"6"};
        for (int i = 2; i <= 35; ++i)
            fields.push_back(i == 6 ? "9/39" : i <= 5 ? "" : "1");
        fields[1] = "germany";
        fields[2] = "tank";
        fields[3] = "Cut";
        fields[4] = "tk";
        std::string cut;
        for (int i = 0; i < c.last; ++i)
            cut += (i ? "\t" : "") + fields[i];
        ASSERT_TRUE(Import(cut + c.end + Line({"9", "usa"}) + "\n"));
        EXPECT_EQ(gEquipTable[6].targetType, 1);
        if (c.last == 34) {
            EXPECT_EQ(gEquipTable[6].hitSound, 0); // not the next line's index
        }
        // The next line is read from its index on.
        EXPECT_TRUE(EquipHasNation(gEquipTable[9], 10));
        EXPECT_EQ(gEquipTable[9].nameIndex, 9);
        EXPECT_EQ(gNumEquip, 10);
    }
}

TEST_F(ParseTest, NamesAndStemsAreCutToWhatTheFilesHold) {
    std::string line = Line({"3", "germany", "longstem", "A name that runs well past nineteen", "tk"});
    std::string control = Line({"4", "germany", "tk", std::string("Bad\x01Name") + "\x7f", "tk"});
    ASSERT_TRUE(Import(line + "\n" + control + "\n"));
    EXPECT_STREQ(gEquipTable[3].shapeName, "LONGS");
    EXPECT_STREQ(GetEquipNameText(3), "A name that runs we");
    EXPECT_STREQ(GetEquipNameText(4), "Bad Name ");
    // The names file reads back with every name at its index.
    ASSERT_TRUE(LoadEquipmentFile(gEquipFileName.c_str()));
    EXPECT_STREQ(GetEquipNameText(4), "Bad Name ");
    EXPECT_STREQ(GetEquipNameText(3), "A name that runs we");
}

TEST_F(ParseTest, NothingChangesWithoutOneGoodLine) {
    gEquipTable[1].cost = 99;
    gNumEquip = 2;
    const char* texts[] = {"", "\r\n\r\n", "index\tcountry\tname\n", "0\tgermany\tx\n", "1\tatlantis\tTANK\tname\n",
                           "1\tgermany\tTANK\tname\tnotaclass\t9/39\n", "1\tgermany\tTANK\tOnly Four\n"};
    for (const char* t : texts) {
        EXPECT_FALSE(Import(t)) << t;
        EXPECT_EQ(gNumEquip, 2) << t;
        EXPECT_EQ(gEquipTable[1].cost, 99) << t;
        EXPECT_FALSE(PlatFileExists(gEquipFileName)) << t;
    }
    EXPECT_FALSE(ImportEquipmentTextFile((dir + "missing.txt").c_str()));
    // A header line is passed over when good lines follow.
    ASSERT_TRUE(Import(std::string("# index\tcountry\n") + Line({"2"}) + "\n"));
    EXPECT_EQ(gNumEquip, 3);
}

}  // namespace
