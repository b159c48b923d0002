/*
 * Checks how map and scenario files are written, read back, mended or refused, with the bridge
 * sites, descriptions, new-scenario defaults and music that go with them. The fixture makes a
 * scratch program folder, and WriteSmallScenario fills the shared globals for the map, the
 * scenario, the units and the text table, then saves them as a map, a scenario and its strings
 * file. Tests patch the saved bytes at known offsets, load them again and compare the globals, or
 * a second save, with what they expect.
 */
#include "platform/ByteIO.h"
#include "engine/GameFiles.h"
#include "support/StubCalls.h"
#include "platform/Platform.h"
#include "records/Campaign.h"
#include "rules/Move.h"
#include "rules/Scenario.h"
#include "rules/UnitFixture.h"
#include "rules/Weather.h"
#include "sound/Sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace unit_fixture;

// A pack holding one file.
std::vector<uint8_t> PackOf(const std::string& name, const std::vector<uint8_t>& data) {
    // The directory has two entries of 17 bytes, a 4-byte offset and a 13-byte name, after a
    // 4-byte count. The second entry has an empty name and marks where the data ends. With 194
    // bytes of data the file starts at 4 + 34 = 38 and ends at 232.
    ByteWriter w;
    w.I32(2);
    w.U32(4 + 17 * 2);
    w.FixedString(name.c_str(), 13);
    w.U32(4 + 17 * 2 + static_cast<uint32_t>(data.size()));
    w.Zeros(13);
    w.Bytes(data.data(), data.size());
    return w.Data();
}

// A shape file of empty 40 x 30 frames, the size of a bridge site's frame.
std::vector<uint8_t> BridgeShapes(int frames) {
    // The layout is an 8-byte head, 8 bytes of directory for each frame, then the frames, each a
    // 24-byte header and one zero byte for each of its 30 rows. Three frames start at 32, 86 and
    // 140 and the file is 194 bytes long. The damage done in the bridge test relies on these
    // sizes.
    ByteWriter w;
    w.U32(0);
    w.I32(frames);
    uint32_t frameSize = 24 + 30;
    for (int i = 0; i < frames; ++i) {
        w.U32(8 + 8 * frames + i * frameSize);
        w.U32(0);
    }
    for (int i = 0; i < frames; ++i) {
        // Sizes are stored as the largest coordinate, so 40 x 30 becomes 39 and 29.
        w.U32((39u << 16) | 29u);
        w.U32(0);
        w.I32(0);
        w.I32(0);
        w.I32(39);
        w.I32(29);
        w.Zeros(30);
    }
    return w.Data();
}

// Adds a scratch folder and file helpers to the unit fixture. The state under test is global, so
// SetUp and TearDown both reset the campaign variables, and TearDown closes a pack that a test
// left open.
class ScenarioFileTest : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        dir = MakeTempFolder("scenario");
        PlatSetProgramFolder(dir);
        // The scenario folder paths used below are set here, so the program folder must be in
        // place first.
        ASSERT_TRUE(SetupDataFolders());
        PlatMakeFolder(gScenarioFolder);
        PlatMakeFolder(gUserScenarioFolder);
        gInCampaign = 0;
        gCampaignIx = 0;
        ClearOccupancyMap();
    }
    void TearDown() override {
        ClosePack();
        gInCampaign = 0;
        gCampaignIx = 0;
        UnitFixture::TearDown();
        RemoveTree(dir);
    }
    std::string dir;

    std::string ScenarioPath(const char* name) { return std::string(gScenarioFolder) + name; }

    // A 10 x 10 map in the scenario folder, then a two-player scenario on it with four units.
    std::string WriteSmallScenario(const char* name = "t.scn") {
        gGameMap.number = 40;
        gGameMap.width = 10;
        gGameMap.height = 10;
        for (int i = 0; i < 4; ++i) gGameMap.hexes[i][i].terrain = static_cast<uint16_t>(i + 1);
        gGameMap.hexes[3][4].roads = 0x9;
        gGameMap.reserved[7] = 0x42;
        // With no picture up, the map file takes its number from gGameMap, here 40, which has no
        // bridge sites.
        gCurrentMap = -1;
        EXPECT_TRUE(WriteMapFile(ScenarioPath("t.map").c_str()));
        std::snprintf(gScenario.mapFile, sizeof gScenario.mapFile, "t.map");
        gScenario.title = 0;
        gScenario.day = 3;
        gScenario.month = 4;
        gScenario.year = 42;
        gScenario.turnsPerDay = 2;
        gScenario.latitude = 1;
        gScenario.groundCondition = 1;
        gScenario.weather = 2;
        gScenario.players[0].prestige[2] = 5;
        // The owner field holds the player plus 1, so 1 means player 0, and the low five bits hold
        // the nation, here 8.
        gScenario.hexes[1][2].bits = (1u << kHexOwnerShift) | 8 | (1u << kHexSupplyBit) | (1u << 17);
        // A hex name is the string's slot plus 1, with 0 for no name, so 2 means slot 1, "Hill 7".
        // The title, in contrast, is the slot itself.
        gScenario.hexes[2][2].name = 2;
        AddString("A Small Test");
        AddString("Hill 7");
        Deploy(0, kInfantry, 1, 1);
        Deploy(0, kTank, 2, 2)->experience = 150;
        Deploy(1, kTank, 7, 7);
        // This unit has no hex. It lets the tests tell units on the map (three) from units in the
        // file (four).
        UnitSlot* waiting = Deploy(1, kInfantry, kOffMapX, kOffMapY, kUnitStateReserve);
        waiting->arrivalTurn = 3;
        // Loading turns core units into auxiliary ones, so a core unit here would make a second
        // save differ from the first.
        for (auto& row : gUnits)
            for (UnitSlot& u : row)
                if (u.state) u.flags |= kUnitAuxiliary;
        std::string path = ScenarioPath(name);
        EXPECT_TRUE(SaveScenario(path.c_str(), false));
        return path;
    }

    static int AddString(const char* s) {
        // The length passed includes the terminating zero. A negative slot means that none was
        // free, and it goes back to the caller unchanged.
        int slot = AllocTextSlot(kTextScenario, static_cast<int32_t>(std::strlen(s)) + 1);
        if (slot >= 0) std::strcpy(gTextTables[kTextScenario].slots[slot], s);
        return slot;
    }

    // Everything a scenario load may change, as bytes.
    static std::vector<uint8_t> GameState() {
        // The header and the map have fixed sizes and are written in place; units, strings and the
        // players' inGame values are appended after them.
        std::vector<uint8_t> s(kScenarioHeaderSize + kGameMapSize);
        WriteScenarioHeader(gScenario, s.data());
        WriteGameMap(gGameMap, s.data() + kScenarioHeaderSize);
        for (auto& row : gUnits) {
            for (const UnitSlot& u : row) {
                uint8_t b[kUnitSlotSize];
                WriteUnitSlot(u, b);
                s.insert(s.end(), b, b + kUnitSlotSize);
            }
        }
        for (char* str : gTextTables[kTextScenario].slots) {
            if (str) s.insert(s.end(), str, str + std::strlen(str) + 1);
            // The mark follows empty slots as well, so a string that moved to another slot would
            // change the bytes even if its text stayed the same.
            s.push_back(0xFF);
        }
        for (const PlayerState& p : gPlayerState) s.push_back(p.inGame);
        return s;
    }

    static int CountUnits(int player) {
        int n = 0;
        // Any state but free counts, so a unit waiting in the reserve is included.
        for (const UnitSlot& u : gUnits[player]) n += u.state != kUnitStateFree;
        return n;
    }
};

TEST_F(ScenarioFileTest, MapFileRoundTripsByteForByte) {
    // The whole array is filled, whatever the map's size, because the file holds all of it. The
    // values differ from hex to hex, so swapped rows and columns would show.
    for (int y = 0; y < kMaxMapHeight; ++y) {
        for (int x = 0; x < kMaxMapWidth; ++x) {
            MapHex& h = gGameMap.hexes[y][x];
            h.terrain = static_cast<uint16_t>((x * 7 + y) % 18);
            h.roads = static_cast<uint8_t>(x ^ y);
            h.reserved[0] = static_cast<uint8_t>(y);
            h.reserved[3] = static_cast<uint8_t>(x);
        }
    }
    gGameMap.number = 40;
    gGameMap.width = 45;
    gGameMap.height = 40;
    gGameMap.reserved[1954] = 0x99;
    gCurrentMap = -1;
    std::string a = dir + "a.map", b = dir + "b.map";
    ASSERT_TRUE(WriteMapFile(a.c_str()));
    std::vector<uint8_t> bytes = ReadFileBytes(a);
    ASSERT_EQ(bytes.size(), kGameMapSize);
    // Hex (x, y) lies at 6 + y * 315 + x * 7: its terrain word, then its road byte.
    EXPECT_EQ(GetU16LE(bytes.data() + 6 + 5 * 315 + 9 * 7 + 4), (9 * 7 + 5) % 18);
    // Hex (9, 5) starts at 6 + 1575 + 63 = 1644. Its terrain word at +4 is 68 % 18 = 14 and its
    // road byte at +6 is 9 ^ 5 = 12.
    EXPECT_EQ(bytes[6 + 5 * 315 + 9 * 7 + 6], 9 ^ 5);
    // The map is wiped so that the second file can match the first only through what LoadMap read.
    gGameMap = GameMap{};
    ASSERT_TRUE(LoadMap(a.c_str(), false));
    EXPECT_EQ(gMapRow, kMapRowWithoutSites);  // map 40 has no bridge sites
    ASSERT_TRUE(WriteMapFile(b.c_str()));
    EXPECT_EQ(ReadFileBytes(a), ReadFileBytes(b));
    // With a picture up, its number is what the file stores.
    gCurrentMap = 12;
    ASSERT_TRUE(WriteMapFile(b.c_str()));
    EXPECT_EQ(GetI16LE(ReadFileBytes(b).data()), 12);
}

TEST_F(ScenarioFileTest, RefusedMapFilesLeaveTheLoadedMapAlone) {
    gGameMap.number = 40;
    gGameMap.width = 12;
    gGameMap.height = 9;
    gCurrentMap = -1;
    std::string good = dir + "good.map";
    ASSERT_TRUE(WriteMapFile(good.c_str()));
    std::vector<uint8_t> bytes = ReadFileBytes(good);
    // The bad files below are made from bytes saved before this change, so a load that copied even
    // the first hex before refusing would be caught.
    gGameMap.hexes[0][0].terrain = kTerrainSwamp;  // the map in play
    GameMap before = gGameMap;

    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    std::vector<uint8_t> shortFile(bytes.begin(), bytes.end() - 1), longFile = bytes, wide = bytes, tall = bytes;
    longFile.push_back(0);
    // The width lies at offset 2 and the height at offset 4. Both values are one above the largest
    // map, 45 x 40.
    PutU16LE(wide.data() + 2, 46);
    PutU16LE(tall.data() + 4, 41);
    const Case cases[] = {{"one byte short", shortFile}, {"one byte long", longFile}, {"46 wide", wide}, {"41 high", tall}};
    for (const Case& c : cases) {
        std::string path = dir + "bad.map";
        ASSERT_TRUE(WriteFileBytes(path, c.data));
        EXPECT_FALSE(LoadMap(path.c_str(), false)) << c.what;
        EXPECT_EQ(std::memcmp(&gGameMap, &before, sizeof before), 0) << c.what;
    }
    EXPECT_FALSE(LoadMap((dir + "missing.map").c_str(), false));
    // From the scenario folder only a plain name is taken.
    ASSERT_TRUE(WriteFileBytes(ScenarioPath("good.map"), bytes));
    EXPECT_FALSE(LoadMap("../good.map", true));
    EXPECT_FALSE(LoadMap("sub/good.map", true));
    EXPECT_EQ(std::memcmp(&gGameMap, &before, sizeof before), 0);
    EXPECT_TRUE(LoadMap("good.map", true));
    EXPECT_EQ(gGameMap.width, 12);
}

TEST_F(ScenarioFileTest, BridgeSitesComeFromTheMapsBridgeFile) {
    char name[16];
    // Number 0 gives 32; the other numbers appear as two digits.
    const std::pair<int, const char*> names[] = {{0, "br_32.shp"}, {5, "br_05.shp"}, {12, "br_12.shp"}};
    for (auto [number, expected] : names) {
        MakeBridgeShapeName(number, name, sizeof name);
        EXPECT_STREQ(name, expected);
    }
    gGameMap.number = 1;
    gGameMap.width = 20;
    gGameMap.height = 15;
    gCurrentMap = -1;
    std::string path = dir + "m1.map";
    ASSERT_TRUE(WriteMapFile(path.c_str()));

    // Without the bridge file the map loads with no sites.
    ASSERT_TRUE(LoadMap(path.c_str(), false));
    // The row depends on the map number alone, so it is set even when there is no bridge file.
    EXPECT_EQ(gMapRow, 1);
    EXPECT_EQ(FindMapObjectAt(10, 7), -1);

    std::vector<uint8_t> pack = PackOf("br_01.shp", BridgeShapes(3));
    ASSERT_TRUE(OpenPackImage(pack.data(), pack.size(), 4));
    ASSERT_TRUE(LoadMap(path.c_str(), false));
    EXPECT_EQ(FindMapObjectAt(10, 7), 0);
    EXPECT_EQ(FindMapObjectAt(10, 12), 1);
    EXPECT_EQ(FindMapObjectAt(15, 10), 2);
    EXPECT_EQ(FindMapObjectAt(3, 3), -1);

    // Only as many sites as the file has frames.
    pack = PackOf("br_01.shp", BridgeShapes(2));
    ASSERT_TRUE(OpenPackImage(pack.data(), pack.size(), 4));
    ASSERT_TRUE(LoadMap(path.c_str(), false));
    EXPECT_EQ(FindMapObjectAt(10, 12), 1);
    // The third site has index 2, and two frames serve only the indexes 0 and 1.
    EXPECT_EQ(FindMapObjectAt(15, 10), -1);

    // A damaged file is refused as every shape file is: the map loads without sites, and nothing of the file is
    // kept to be drawn. A frame directory that runs past the file, and a frame whose rows do.
    std::vector<uint8_t> directory = BridgeShapes(3);
    // Offset 4 holds the frame count. Sixty frames would need a directory ending at 8 + 60 * 8 =
    // 488, far past the 194 bytes there are.
    PutU32LE(directory.data() + 4, 60);
    std::vector<uint8_t> rows = BridgeShapes(3);
    // The file shrinks to 174 bytes. The third frame's header ends at 164, which leaves 10 of its
    // 30 rows.
    rows.resize(rows.size() - 20);
    for (const std::vector<uint8_t>& damaged : {directory, rows}) {
        pack = PackOf("br_01.shp", damaged);
        ASSERT_TRUE(OpenPackImage(pack.data(), pack.size(), 4));
        ASSERT_TRUE(LoadMap(path.c_str(), false));
        // The load before this loop found a site here, so -1 also shows that the old sites are
        // dropped.
        EXPECT_EQ(FindMapObjectAt(10, 7), -1);
        EXPECT_EQ(gBridgeShapes.image, nullptr);
    }
}

TEST_F(ScenarioFileTest, ScenarioRoundTripsByteForByte) {
    std::string a = WriteSmallScenario("a.scn");
    std::vector<uint8_t> first = ReadFileBytes(a);
    // Only units in use are written, so the file's length follows from the unit counts in its
    // player blocks.
    ASSERT_EQ(first.size(), kScenarioHeaderSize + 4 * kUnitSlotSize);
    // The player blocks hold the counts; the strings file holds the title on its first line.
    EXPECT_EQ(GetI16LE(first.data() + 22 + 10), 2);
    // The player blocks start at offset 22, with the core count at +8 and the auxiliary count at
    // +10 in each.
    EXPECT_EQ(GetI16LE(first.data() + 22 + kScenarioPlayerSize + 10), 2);
    EXPECT_EQ(GetU32LE(first.data() + kScenarioHeaderSize + 4), 0u);  // no pointer in the file
    std::vector<uint8_t> strings = ReadFileBytes(std::string(gScenarioFolder) + "a.txt");
    EXPECT_EQ(std::string(strings.begin(), strings.end()), "A Small Test\r\nHill 7\r\n");

    // The scenario and the units are emptied first, so the checks and the second save can rest
    // only on what the load brought back.
    ClearScenario();
    ResetUnits();
    ASSERT_TRUE(LoadScenario(a.c_str(), false, true));
    EXPECT_EQ(CountUnits(0), 2);
    EXPECT_EQ(CountUnits(1), 2);
    EXPECT_EQ(gWeather, 2);
    EXPECT_EQ(gGroundCondition, 1);
    EXPECT_EQ(gGameMap.hexes[3][4].roads, 0x9);
    EXPECT_STREQ(gScenarioPath, a.c_str());
    std::string b = ScenarioPath("b.scn");
    ASSERT_TRUE(SaveScenario(b.c_str(), false));
    EXPECT_EQ(ReadFileBytes(b), first);
    EXPECT_EQ(ReadFileBytes(std::string(gScenarioFolder) + "b.txt"), strings);
}

// The first scenario of a session finds no map loaded: its units still stand on their hexes, with their sprites.
TEST_F(ScenarioFileTest, UnitsStandOnTheLoadedMapWithTheirSpritesOnTheirHexes) {
    std::string path = WriteSmallScenario();
    ClearScenario();
    ResetUnits();
    // The units must be placed by the map that the scenario names, not by the one in memory, so
    // that one is blanked, and the occupancy map with it.
    gGameMap = GameMap{};
    ClearOccupancyMap();
    ASSERT_TRUE(LoadScenario(path.c_str(), false, true));
    int onMap = 0;
    for (const auto& row : gUnits) {
        for (const UnitSlot& u : row) {
            if (u.state != kUnitStateOnMap) continue;
            ++onMap;
            SCOPED_TRACE("unit " + std::to_string(u.player) + "," + std::to_string(u.slot));
            int px = 0, py = 0;
            HexToPixel(u.x, u.y, px, py);
            // This stops the test on a unit without a sprite, whose negative index would read
            // outside gObjects.
            ASSERT_GE(u.displayObject, 0);
            EXPECT_EQ(gObjects[u.displayObject].centreX, px);
            EXPECT_EQ(gObjects[u.displayObject].centreY, py);
            EXPECT_EQ(gMoveGrid[u.y][u.x].layer[0].surfacePlayer, u.player);
            EXPECT_EQ(gMoveGrid[u.y][u.x].layer[0].surfaceSlot, u.slot);
        }
    }
    // The count also guards the loop above, which would pass without checking a thing if no unit
    // were on the map.
    EXPECT_EQ(onMap, 3);
}

TEST_F(ScenarioFileTest, CoreAndAuxiliaryUnitsAllLoadAsAuxiliary) {
    gScenario.players[0].countries[0] = 8;
    // Only the map file and the path are needed from this call; the scenario itself is replaced
    // below by one with a core and an auxiliary unit.
    std::string path = WriteSmallScenario();
    ClearScenario();
    ResetUnits();
    AddString("Title");
    gScenario.players[0].countries[0] = 8;
    gScenario.players[1].countries[0] = 10;
    std::snprintf(gScenario.mapFile, sizeof gScenario.mapFile, "t.map");
    UnitSlot* core = Deploy(0, kInfantry, 1, 1);
    UnitSlot* aux = Deploy(0, kTank, 2, 2);
    aux->flags |= kUnitAuxiliary;
    ASSERT_TRUE(SaveScenario(path.c_str(), false));
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    EXPECT_EQ(GetI16LE(bytes.data() + 22 + 8), 1);   // core count
    EXPECT_EQ(GetI16LE(bytes.data() + 22 + 10), 1);  // auxiliary count
    // The auxiliary list comes first in the file.
    EXPECT_EQ(GetU16LE(bytes.data() + kScenarioHeaderSize + 18), kTank);
    (void)core;
    ASSERT_TRUE(LoadScenario(path.c_str(), false, true));
    int aux2 = 0;
    for (const UnitSlot& u : gUnits[0]) aux2 += u.state && (u.flags & kUnitAuxiliary);
    // The game still held both units when the load began. Had the file's units been added to them,
    // three would carry the flag.
    EXPECT_EQ(aux2, 2);
}

TEST_F(ScenarioFileTest, RefusedScenarioFilesLeaveTheGameUnchanged) {
    std::string path = WriteSmallScenario();
    std::vector<uint8_t> good = ReadFileBytes(path);
    std::vector<uint8_t> map = ReadFileBytes(ScenarioPath("t.map"));
    ASSERT_TRUE(LoadScenario(path.c_str(), false, true));
    std::vector<uint8_t> before = GameState();

    // Overwrites bytes in a copy of the good file and keeps its length, so a patched case is
    // refused for its values and not for its size.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = good;
        std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<long>(at));
        return f;
    };
    // Units lie in player order, so after player 0's two comes player 1's tank at (7, 7).
    const size_t thirdUnit = kScenarioHeaderSize + 2 * kUnitSlotSize;
    struct Case {
        const char* what;
        std::vector<uint8_t> scenario;
        // Empty means that the map file is deleted for this case.
        std::vector<uint8_t> mapFile;
        bool strings;
    };
    const Case cases[] = {
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + kScenarioHeaderSize - 1), map, true},
        {"units cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), map, true},
        {"101 auxiliary units", patched(22 + 10, {101, 0}), map, true},
        {"a negative core count", patched(22 + 8, {0xFF, 0xFF}), map, true},
        {"a map name with a folder", patched(kScenarioMapFileOffset, {'.', '.', '/', 't', '.', 'm', 'a', 'p', 0}), map, true},
        {"a map name without its end", patched(kScenarioMapFileOffset, std::vector<uint8_t>(20, 'a')), map, true},
        {"no strings file", good, map, false},
        {"no map file", good, {}, true},
        {"a map file one byte short", good, std::vector<uint8_t>(map.begin(), map.end() - 1), true},
        // Player 1's unit on the map at (7,7) moved past the 10 x 10 map's edge.
        {"a unit beyond the last column", patched(thirdUnit + unitslot_offsets::kX, {10, 0}), map, true},
        {"a unit beyond the last row", patched(thirdUnit + unitslot_offsets::kY, {12, 0}), map, true},
    };
    std::string strings = std::string(gScenarioFolder) + "t.txt";
    std::vector<uint8_t> stringBytes = ReadFileBytes(strings);
    // Each pass writes or deletes all three files anew, so the damage of one case does not carry
    // over into the next.
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileBytes(path, c.scenario));
        if (c.mapFile.empty()) PlatDeleteFile(ScenarioPath("t.map"));
        else ASSERT_TRUE(WriteFileBytes(ScenarioPath("t.map"), c.mapFile));
        if (c.strings) ASSERT_TRUE(WriteFileBytes(strings, stringBytes));
        else PlatDeleteFile(strings);
        EXPECT_FALSE(LoadScenario(path.c_str(), false, true)) << c.what;
        EXPECT_TRUE(GameState() == before) << c.what;
    }
    EXPECT_FALSE(LoadScenario((dir + "missing.scn").c_str(), false, true));
    EXPECT_TRUE(GameState() == before);
}

TEST_F(ScenarioFileTest, LoadingDropsAndClearsWhatPointsOutsideItsTables) {
    std::string path = WriteSmallScenario();
    std::vector<uint8_t> f = ReadFileBytes(path);
    // Points at the record of unit i in the file's order: 0 and 1 are player 0's, 2 and 3 are
    // player 1's.
    auto unit = [&](int i) { return f.data() + kScenarioHeaderSize + i * kUnitSlotSize; };
    using namespace unitslot_offsets;
    // Player 0's two units: equipment 0 and equipment past the table; player 1's: off the map, and named
    // from a string that does not exist.
    PutU16LE(unit(0) + kOwnEquip, 0);
    PutU16LE(unit(1) + kOwnEquip, 99);
    // A negative column sends the unit to the reserve, while a column past the right edge refuses
    // the whole file, as the test above shows.
    PutU16LE(unit(2) + kX, static_cast<uint16_t>(-3));
    PutU32LE(unit(3) + kFlags, GetU32LE(unit(3) + kFlags) | kUnitScenarioName);
    PutU16LE(unit(3) + kNameIndex, 900);
    unit(3)[kLeader] = 200;
    // Hex records are laid out in rows of kMaxMapWidth, however narrow the map is.
    auto hex = [&](int x, int y) { return f.data() + kScenarioInfoSize + (y * kMaxMapWidth + x) * kScenarioHexSize; };
    PutU32LE(hex(5, 5), 0xE0u | 31u | (1u << 17));  // owner 7, nation 31
    PutU16LE(hex(6, 6) + 4, 400);                    // a name no string has
    PutU16LE(hex(7, 7) + 4, 2000);
    ASSERT_TRUE(WriteFileBytes(path, f));

    ASSERT_TRUE(LoadScenario(path.c_str(), false, true));
    EXPECT_EQ(CountUnits(0), 0);
    ASSERT_EQ(CountUnits(1), 2);
    const UnitSlot& moved = gUnits[1][0];
    EXPECT_EQ(moved.state, kUnitStateReserve);
    EXPECT_EQ(moved.x, kOffMapX);
    EXPECT_EQ(moved.y, kOffMapY);
    const UnitSlot& named = gUnits[1][1];
    EXPECT_FALSE(named.flags & kUnitScenarioName);
    // Without its scenario name the unit falls back on the name of its equipment.
    EXPECT_EQ(named.nameIndex, gEquipTable[kInfantry].nameIndex);
    EXPECT_LE(named.leader, 15);  // a marked unit gets a fresh leader from the table, never the stray index
    // The low eight bits were 0xFF. Owner and nation are both cleared because neither points into
    // its table, and the unrelated bit 17 stays.
    EXPECT_EQ(gScenario.hexes[5][5].bits, 1u << 17);
    EXPECT_EQ(gScenario.hexes[6][6].name, 0);
    EXPECT_EQ(gScenario.hexes[7][7].name, 0);
    EXPECT_EQ(gScenario.hexes[2][2].name, 2);  // a name with its string stays
}

TEST_F(ScenarioFileTest, SavingKeepsTheTitleFirstAndRenumbersTheStrings) {
    WriteSmallScenario();
    ClearScenario();
    ResetUnits();
    gGameMap.width = 45;
    gGameMap.height = 30;
    std::snprintf(gScenario.mapFile, sizeof gScenario.mapFile, "t.map");
    // These strings take slots 0 to 4. Unit names and the title use the slot itself, hex names the
    // slot plus 1.
    AddString("Unused first string");
    AddString("The Title");
    AddString("Hill 101");
    AddString("Forgotten");
    AddString("Able Company");
    gScenario.title = 1;
    gScenario.hexes[0][44].name = 3;   // "Hill 101", on the map's last column
    // Row 39 is valid in the array but outside a map 30 rows high. It is the only use of
    // "Forgotten", so that string is dropped as well.
    gScenario.hexes[39][3].name = 4;   // below the map's last row: dropped
    UnitSlot* u = Deploy(0, kInfantry, 1, 1);
    u->flags |= kUnitScenarioName;
    u->nameIndex = 4;
    std::string path = ScenarioPath("s.scn");
    ASSERT_TRUE(SaveScenario(path.c_str(), false));
    std::vector<uint8_t> strings = ReadFileBytes(ScenarioPath("s.txt"));
    EXPECT_EQ(std::string(strings.begin(), strings.end()), "The Title\r\nHill 101\r\nAble Company\r\n");
    // Saving renumbers the scenario in memory too, not just in the file. The title moves from slot
    // 1 to 0, the hex name from 3 to 2 and the unit's name from 4 to 2.
    EXPECT_EQ(gScenario.title, 0);
    EXPECT_EQ(gScenario.hexes[0][44].name, 2);
    EXPECT_EQ(gScenario.hexes[39][3].name, 0);
    EXPECT_EQ(u->nameIndex, 2);
    EXPECT_EQ(GetI16LE(ReadFileBytes(path).data() + 4), 0);
}

TEST_F(ScenarioFileTest, TheFirstCampaignScenarioMakesDeployedUnitsCore) {
    std::string path = WriteSmallScenario();
    std::vector<uint8_t> f = ReadFileBytes(path);
    // Player 0's units stand at (1, 1) and (2, 2); only (1, 1) lies in its deployment zone.
    PutU32LE(f.data() + kScenarioInfoSize + (1 * kMaxMapWidth + 1) * kScenarioHexSize, 1u << kHexDeployBit);
    ASSERT_TRUE(WriteFileBytes(path, f));
    gInCampaign = 1;
    gCampaignIx = 0;
    ASSERT_TRUE(LoadScenario(path.c_str(), true, true));
    int core = 0, aux = 0;
    CountPlayerUnits(0, core, aux);
    EXPECT_EQ(core, 1);
    EXPECT_EQ(aux, 1);
    // In a later campaign scenario no unit is made core, and of the two that player 0 has in the
    // file only one comes in.
    gCampaignIx = 1;
    ClearScenario();
    ResetUnits();
    ASSERT_TRUE(LoadScenario(path.c_str(), true, true));
    CountPlayerUnits(0, core, aux);
    EXPECT_EQ(core, 0);
    EXPECT_EQ(aux, 1);
}

TEST_F(ScenarioFileTest, InfoAndDescriptionsAreReadFromTheirFolders) {
    // These fields belong to the header, so they are set before the helper saves it.
    std::snprintf(gScenario.descriptionFile, sizeof gScenario.descriptionFile, "tdesc.ply");
    gScenario.descriptionIsPly = 1;
    std::strcpy(gScenarioDescription, "Hold the bridge.");
    std::string path = WriteSmallScenario();
    ASSERT_TRUE(SaveScenario(path.c_str(), true));
    // A .ply description has a fixed size, however short its text is.
    EXPECT_EQ(ReadFileBytes(std::string(gUserScenarioFolder) + "tdesc.ply").size(), size_t{kScenarioDescriptionSize});

    uint8_t info[kScenarioInfoSize];
    ASSERT_TRUE(ReadScenarioInfo(path.c_str(), info));
    EXPECT_EQ(GetI16LE(info + 12), 42);
    EXPECT_FALSE(ReadScenarioInfo((dir + "none.scn").c_str(), info));

    uint8_t ply = 0;
    char* text = ReadScenarioDescription(path.c_str(), ply);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Hold the bridge.");
    EXPECT_EQ(ply, 1);
    // The text belongs to the caller, who must release it with free.
    std::free(text);

    std::vector<uint8_t> f = ReadFileBytes(path);
    // The flag picks both the folder and the kind of file: with 1 the .ply in the user-scenario
    // folder was read, with 0 it is the .txt in the scenario folder.
    f[kScenarioPlyFlagOffset] = 0;
    ASSERT_TRUE(WriteFileBytes(path, f));
    ASSERT_TRUE(WriteFileBytes(ScenarioPath("tdesc.txt"), {'O', 'k'}));
    text = ReadScenarioDescription(path.c_str(), ply);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Ok");
    EXPECT_EQ(ply, 0);
    std::free(text);

    // Nine bytes are the eight characters and the terminating zero. A name that leads out of the
    // folder gives null.
    std::memcpy(f.data() + kScenarioDescriptionOffset, "../tdesc", 9);
    ASSERT_TRUE(WriteFileBytes(path, f));
    EXPECT_EQ(ReadScenarioDescription(path.c_str(), ply), nullptr);
}

TEST_F(ScenarioFileTest, NewDefaultsClearingAndMusic) {
    // The game is filled first, so the defaults have to replace other values, such as latitude 1
    // and year 42.
    WriteSmallScenario();
    SetNewScenarioDefaults();
    EXPECT_EQ(gScenario.latitude, 2);
    EXPECT_EQ(gScenario.day, 7);
    EXPECT_EQ(gScenario.month, 12);
    EXPECT_EQ(gScenario.year, 41);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gScenario.turnLimits[i], 10);
    EXPECT_EQ(gScenario.victoryCounts[0], 10);
    EXPECT_EQ(gScenario.players[0].countries[0], 10);
    EXPECT_EQ(gScenario.players[0].side, 1);
    EXPECT_EQ(gScenario.players[1].countries[0], 8);
    EXPECT_EQ(gScenario.players[2].countries[0], 0);
    EXPECT_EQ(gScenario.players[3].countries[0], 0);
    EXPECT_EQ(gScenario.players[3].seaTransports, 3);

    // Pairs of a country and its expected track. The first country of player 0 decides, and 13 and
    // 8 share track 0.
    const std::pair<int, int> tracks[] = {{10, 2}, {20, 4}, {23, 6}, {13, 0}, {8, 0}};
    for (auto [country, track] : tracks) {
        gScenario.players[0].countries[0] = static_cast<uint8_t>(country);
        StartScenarioMusic();
        EXPECT_EQ(gMusicTrack, track) << country;
    }

    ClearScenario();
    EXPECT_EQ(CountTextSlots(kTextScenario), 0);
    EXPECT_EQ(CountAllUnits(), 0);
    EXPECT_EQ(gScenario.players[0].countries[0], 0);
}

}  // namespace
