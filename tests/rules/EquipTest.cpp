/*
 * Checks the equipment table's byte layout, its save and load path, the repairs made while
 * loading, and the refusal of unusable files. The tests build records or whole files as raw bytes,
 * pass them through the loader and then look at the shared globals it fills: the table, its copy,
 * the counts and the transport lists by nation. Since those globals outlive a test, the fixture
 * resets them before each one and gives it a temporary folder for its files.
 */
#include "platform/ByteIO.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class EquipTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadlessPlatform();
        ResetEquip();
        dir = MakeTempFolder("equip");
    }
    void TearDown() override {
        // The tests fill these slots with strdup, so the array owns heap strings. The loop
        // variable is a reference to the slot, which lets the null reach the array; a later free
        // of the same slot then does nothing.
        for (char*& n : gEquipNames) {
            std::free(n);
            n = nullptr;
        }
        gNumEquipNames = 0;
        RemoveTree(dir);
    }
    std::string dir;

    // The count and the number of zeroed records are separate, so a file can claim more than it
    // holds: FileWithCount(5, 3) says five and carries three.
    static std::vector<uint8_t> FileWithCount(uint16_t count, size_t records) {
        std::vector<uint8_t> f(2 + records * kEquipRecordSize, 0);
        PutU16LE(f.data(), count);
        return f;
    }
};

TEST_F(EquipTest, RecordFieldsSitAtTheirOffsets) {
    EquipRecord r{};
    r.nameIndex = 0x1234;
    r.equipClass = 2;
    r.attack[0] = 3;
    r.attack[3] = 6;
    r.closeDefence = 9;
    r.gunRange = 12;
    r.maxStrength = 20;
    r.shape = 0xBEEF;
    r.monthAvailable = 11;
    r.nations[3] = 0x5A;
    r.flags = 0x01020304;
    r.bomberSize = 38;
    std::memcpy(r.shapeName, "TANK", 5);
    r.fireSound = 0x2D2D;
    r.hitSound = 0x3131;
    r.reserved51[21] = 0x7F;
    uint8_t b[kEquipRecordSize] = {};
    WriteEquipRecord(r, b);
    // Multi-byte fields are little-endian: shape 0xBEEF gives 0xEF at 22 and 0xBE at 23, and flags
    // 0x01020304 gives 4, 3, 2, 1 from 34 on. Array entries fix where the array starts, as
    // nations[3] at 33 puts nations[0] at 30.
    const std::pair<size_t, uint8_t> expected[] = {
        {0, 0x34}, {1, 0x12}, {2, 2},  {3, 3},  {6, 6},  {9, 9},  {12, 12}, {20, 20},  {22, 0xEF}, {23, 0xBE},
        {26, 11},  {33, 0x5A}, {34, 4}, {35, 3}, {36, 2}, {37, 1}, {38, 38}, {39, 'T'}, {43, 0},    {45, 0x2D},
        {46, 0x2D}, {49, 0x31}, {50, 0x31}, {72, 0x7F}};
    for (auto [offset, value] : expected) EXPECT_EQ(b[offset], value) << "offset " << offset;
    EquipRecord back{};
    ReadEquipRecord(b, back);
    uint8_t again[kEquipRecordSize] = {};
    WriteEquipRecord(back, again);
    EXPECT_EQ(std::memcmp(b, again, sizeof b), 0);
}

TEST_F(EquipTest, SaveLoadSaveGivesTheSameBytes) {
    // Every byte of every record differs, reserved ones included.
    uint32_t seed = 7;
    for (int id = 0; id < 300; ++id) {
        uint8_t b[kEquipRecordSize];
        for (uint8_t& v : b) v = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
        // Each record points at its own name, an index below the 300 names set here, so loading
        // has no reason to change it.
        PutU16LE(b + equip_offsets::kNameIndex, static_cast<uint16_t>(id));
        // Loading turns a gun range of 0 into 1, which would make the second file differ from the
        // first.
        if (b[equip_offsets::kGunRange] == 0) b[equip_offsets::kGunRange] = 1;
        ReadEquipRecord(b, gEquipTable[id]);
        std::free(gEquipNames[id]);
        gEquipNames[id] = strdup(("Type " + std::to_string(id)).c_str());
    }
    gNumEquipNames = 300;
    std::string a = dir + "a.eqp", b = dir + "b.eqp";
    ASSERT_TRUE(SaveEquipmentFile(300, a.c_str()));
    EXPECT_EQ(ReadFileBytes(a).size(), 2 + 300 * kEquipRecordSize);
    ResetEquip();
    ASSERT_TRUE(LoadEquipmentFile(a.c_str()));
    EXPECT_EQ(gNumEquip, 300);
    // The copy is what the table is compared with to see changes, so right after a load both must
    // hold the same bytes.
    EXPECT_EQ(std::memcmp(gEquipTable, gEquipTableCopy, sizeof gEquipTable), 0);
    EXPECT_EQ(gEquipDirty, 0);
    EXPECT_STREQ(GetEquipNameText(299), "Type 299");
    ASSERT_TRUE(SaveEquipmentFile(gNumEquip, b.c_str()));
    EXPECT_EQ(ReadFileBytes(a), ReadFileBytes(b));
    EXPECT_EQ(ReadFileBytes(dir + "a.txt"), ReadFileBytes(dir + "b.txt"));
}

TEST_F(EquipTest, LoadingMendsGunRangeNameIndexAndFindsTransports) {
    std::vector<uint8_t> f = FileWithCount(6, 6);
    auto rec = [&](int id) { return f.data() + 2 + id * kEquipRecordSize; };
    using namespace equip_offsets;
    rec(1)[kGunRange] = 0;
    PutU16LE(rec(1) + kNameIndex, 4321);
    // Two sea transports for nation 8 (byte 1, bit 0x80): the later one wins; an air transport for 10 and 23.
    rec(2)[kClass] = kClassSeaTransport;
    rec(2)[kNations + 1] = 0x80;
    rec(4)[kClass] = kClassSeaTransport;
    rec(4)[kNations + 1] = 0x80;
    rec(5)[kClass] = kClassAirTransport;
    // Nations count from the top bit of each byte: nation n is bit 0x80 >> (n % 8) of byte n / 8.
    // So 0x20 in byte 1 is nation 10, and 0x01 in byte 2 is nation 23.
    rec(5)[kNations + 1] = 0x20;
    rec(5)[kNations + 2] = 0x01;
    std::string path = dir + "fix.eqp";
    ASSERT_TRUE(WriteFileBytes(path, f));
    ASSERT_TRUE(LoadEquipmentFile(path.c_str()));
    EXPECT_EQ(gEquipTable[1].gunRange, 1);
    EXPECT_EQ(gEquipTable[1].nameIndex, 0);
    EXPECT_EQ(gSeaTransportByNation[8], 4);
    EXPECT_EQ(gAirTransportByNation[10], 5);
    EXPECT_EQ(gAirTransportByNation[23], 5);
    EXPECT_EQ(gAirTransportByNation[8], 0);
    // A fresh load is not a change.
    EXPECT_EQ(std::memcmp(gEquipTable, gEquipTableCopy, sizeof gEquipTable), 0);
    EXPECT_TRUE(EquipHasNation(gEquipTable[4], 8));
    EXPECT_EQ(FirstEquipNation(gEquipTable[5]), 10);

    // A file loaded after it names other transports: nothing of the first one's stays.
    ASSERT_TRUE(WriteFileBytes(path, FileWithCount(2, 2)));
    ASSERT_TRUE(LoadEquipmentFile(path.c_str()));
    EXPECT_EQ(gSeaTransportByNation[8], 0);
    EXPECT_EQ(gAirTransportByNation[10], 0);
}

TEST_F(EquipTest, FilesThatCannotBeUsedLeaveTheEquipmentAsItWas) {
    std::string path = dir + "bad.eqp";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
        uint16_t count;
    };
    std::vector<uint8_t> shortFile = FileWithCount(5, 3);
    shortFile.resize(shortFile.size() + 10, 0xAA);  // a part of a fourth record
    const Case cases[] = {
        {"only the count, 0", FileWithCount(0, 0), true, 0},
        {"a count above 1000", FileWithCount(1001, 4), false, 77},
        {"one byte", {0x01}, false, 77},
        {"empty", {}, false, 77},
        {"shorter than its count", shortFile, true, 5},
    };
    for (const Case& c : cases) {
        // Marker values set again for each case: a refused file must leave both 77 and 9, while an
        // accepted one replaces the count and clears the cost.
        gNumEquip = 77;
        gEquipTable[3].cost = 9;
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        EXPECT_EQ(LoadEquipmentFile(path.c_str()), c.loads) << c.what;
        EXPECT_EQ(gNumEquip, c.count) << c.what;
        EXPECT_EQ(gEquipTable[3].cost, c.loads ? 0 : 9) << c.what;
    }
    // The records a short file does not hold stay zero, the partial one included.
    EXPECT_EQ(gEquipTable[3].nameIndex, 0);
    EXPECT_EQ(gEquipTable[4].gunRange, 1);  // zero, then mended
    gNumEquip = 12;
    EXPECT_FALSE(LoadEquipmentFile((dir + "missing.eqp").c_str()));
    EXPECT_EQ(gNumEquip, 12);
    EXPECT_FALSE(SaveEquipmentFile(1001, (dir + "x.eqp").c_str()));
}

}  // namespace
