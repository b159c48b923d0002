#include "platform/ByteIO.h"
#include "engine/GameFiles.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class DemoRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadlessPlatform();
        data = CopyDemoData("demo");
        PlatSetProgramFolder(data);
        ASSERT_TRUE(SetupDataFolders());
        ResetEquip();
        ResetScenario();
        ResetUnits();
        ResetPhase();
        ResetObjects();
        ASSERT_TRUE(InitMemoryPool(kMemoryPoolSize));
        ClearOccupancyMap();
        ASSERT_TRUE(LoadEquipmentFile((data + "equip97.eqp").c_str()));
    }
    void TearDown() override {
        FreeAllTextTables();
        for (char*& n : gEquipNames) {
            std::free(n);
            n = nullptr;
        }
        gNumEquipNames = 0;
        RemoveTree(data);
    }
    std::string data;

    static std::vector<const UnitSlot*> Units(int player) {
        std::vector<const UnitSlot*> v;
        for (const UnitSlot& u : gUnits[player])
            if (u.state != kUnitStateFree) v.push_back(&u);
        return v;
    }
    static int CountHexes(uint32_t mask) {
        int n = 0;
        for (auto& row : gScenario.hexes)
            for (const ScenarioHex& h : row) n += (h.bits & mask) != 0;
        return n;
    }
    static int CountTerrain(uint16_t t) {
        int n = 0;
        for (int y = 0; y < gGameMap.height; ++y)
            for (int x = 0; x < gGameMap.width; ++x) n += gGameMap.hexes[y][x].terrain == t;
        return n;
    }
};

TEST_F(DemoRecordsTest, TheGeneratorMakesTheSameFilesEveryTime) {
    std::string out = MakeTempFolder("regen");
    RunResult r = RunCommand(std::string(TARVEK2_MKDATA_BINARY) + " " + TARVEK2_SOURCE_DIR + "/data " + out);
    ASSERT_EQ(r.status, 0) << r.output;
    int compared = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), out).string();
        EXPECT_EQ(ReadFileBytes(e.path().string()), ReadFileBytes(std::string(TARVEK2_TEST_DATA) + "/" + rel)) << rel;
        ++compared;
    }
    EXPECT_GT(compared, 20);
    RemoveTree(out);
}

TEST_F(DemoRecordsTest, EquipmentCoversEveryClassMovementTypeAndSpecialCase) {
    EXPECT_GT(gNumEquipNames, 0);
    std::set<int> classes, moveTypes, dates;
    int perNation[kNumNations] = {};
    bool engineer = false, bridging = false, airborne = false, immobileGun = false, noNotice = false, notForSale = false,
         roughAsClear = false, defenceOnly[3] = {};
    for (int id = 1; id < gNumEquip; ++id) {
        const EquipRecord& e = gEquipTable[id];
        if (!(e.flags & kEquipInUse)) continue;
        classes.insert(e.equipClass);
        moveTypes.insert(e.moveType);
        dates.insert(e.yearAvailable * 100 + e.monthAvailable);
        for (int n = 0; n < kNumNations; ++n) perNation[n] += EquipHasNation(e, n);
        engineer |= (e.flags & kEquipEngineer) != 0;
        bridging |= (e.flags & kEquipBridging) != 0;
        airborne |= e.transportable == 3;
        immobileGun |= e.maxMove == 0 && (e.equipClass == kClassArtillery || e.equipClass == kClassFort);
        noNotice |= (e.flags & kEquipNoNotice) != 0;
        notForSale |= (e.flags & kEquipNotForSale) != 0;
        roughAsClear |= (e.flags & kEquipRoughAsClear) != 0;
        for (int i = 0; i < 3; ++i) defenceOnly[i] |= (e.flags & (kEquipSoftDefenceOnly << i)) != 0;
        EXPECT_GE(e.maxStrength, 10) << id;
        EXPECT_STRNE(GetEquipNameText(e.nameIndex), "") << id;
        EXPECT_EQ(e.medium == kMediumAir, e.moveType == kMoveAir) << id;
        if (e.equipClass == kClassLevelBomber) {
            EXPECT_GT(e.bomberSize, 0) << id;
        }
    }
    for (int c = 1; c < kNumClasses; ++c) EXPECT_TRUE(classes.count(c)) << "class " << c;
    for (int m = 0; m < kNumMoveTypes; ++m) EXPECT_TRUE(moveTypes.count(m)) << "movement type " << m;
    EXPECT_GE(perNation[8], 20);
    EXPECT_GE(perNation[10], 20);
    EXPECT_GE(perNation[20], 3);
    EXPECT_GE(perNation[23], 3);
    for (int n : {8, 10, 20, 23}) {
        EXPECT_GT(gAirTransportByNation[n], 0) << n;
        EXPECT_GT(gSeaTransportByNation[n], 0) << n;
        bool truck = false;
        for (int id = 1; id < gNumEquip; ++id)
            truck |= gEquipTable[id].equipClass == kClassTruck && EquipHasNation(gEquipTable[id], n);
        EXPECT_TRUE(truck) << n;
    }
    EXPECT_GT(dates.size(), 8u);
    EXPECT_TRUE(engineer && bridging && airborne && immobileGun && noNotice && notForSale && roughAsClear);
    EXPECT_TRUE(defenceOnly[0] && defenceOnly[1] && defenceOnly[2]);
}

// The frame size of a one-frame shape file.
bool PieceSize(const std::string& path, int& w, int& h) {
    std::vector<uint8_t> f = ReadFileBytes(path);
    if (f.size() < 16) return false;
    uint32_t header = GetU32LE(f.data() + 8);
    if (header + 24 > f.size()) return false;
    w = GetI32LE(f.data() + header + 16) - GetI32LE(f.data() + header + 8) + 1;
    h = GetI32LE(f.data() + header + 20) - GetI32LE(f.data() + header + 12) + 1;
    return true;
}

TEST_F(DemoRecordsTest, EveryMapLoadsAndItsPictureMatchesItsSize) {
    for (const char* name : {"map01.map", "map02.map"}) {
        ASSERT_TRUE(LoadMap(name, true)) << name;
        EXPECT_LE(gGameMap.width, 43);
        EXPECT_LE(gGameMap.height, 38);
        // The picture's pieces: its width from row 0, its height from column 0.
        int width = 0, height = 0, w, h;
        for (int col = 0; col < 3; ++col) {
            char piece[32];
            std::snprintf(piece, sizeof piece, "map/map0%d%d0.shp", gGameMap.number, col);
            if (PieceSize(data + piece, w, h)) width += w;
        }
        for (int row = 0; row < 4; ++row) {
            char piece[32];
            std::snprintf(piece, sizeof piece, "map/map0%d0%d.shp", gGameMap.number, row);
            if (PieceSize(data + piece, w, h)) height += h;
        }
        ASSERT_GT(width, 0) << name;
        EXPECT_LE(width, 1920);
        EXPECT_LE(height, 1920);
        int16_t hx, hy;
        ASSERT_TRUE(PixelToHex(width, height, hx, hy));
        EXPECT_EQ(hx + 1, gGameMap.width) << name;
        EXPECT_EQ(hy + 1, gGameMap.height) << name;
    }
    // The small map's bridges can be blown.
    ASSERT_TRUE(OpenPack((data + "tarvek2.dat").c_str(), 4));
    ASSERT_TRUE(LoadMap("map01.map", true));
    EXPECT_EQ(FindMapObjectAt(10, 7), 0);
    EXPECT_EQ(FindMapObjectAt(3, 7), -1);
    ClosePack();
}

TEST_F(DemoRecordsTest, TheSmallScenarioHasWhatANewcomerNeeds) {
    std::string path = std::string(gScenarioFolder) + "crossing.scn";
    std::vector<uint8_t> file = ReadFileBytes(path);
    ASSERT_TRUE(LoadScenario(path.c_str(), false, true));
    EXPECT_EQ(gScenario.dontShow, 0);
    EXPECT_TRUE(gPlayerState[0].inGame && gPlayerState[1].inGame);
    EXPECT_FALSE(gPlayerState[2].inGame || gPlayerState[3].inGame);
    EXPECT_NE(gScenario.players[0].side, gScenario.players[1].side);
    EXPECT_GT(CountHexes(0x7u << kHexVictoryAxisShift), 0);
    EXPECT_GT(CountHexes(0x7u << kHexVictoryAlliedShift), 0);
    for (int p = 0; p < 2; ++p) {
        EXPECT_GT(CountHexes(1u << (kHexSupplyBit + p)), 0) << p;
        EXPECT_GT(CountHexes(1u << (kHexDeployBit + p)), 0) << p;
        EXPECT_GT(gScenario.players[p].prestige[0], 0);
    }
    for (uint16_t t : {kTerrainAirfield, kTerrainPort, kTerrainOcean, kTerrainRiver, kTerrainRiverFord, kTerrainCity})
        EXPECT_GT(CountTerrain(t), 0) << "terrain " << t;
    int named = 0;
    for (auto& row : gScenario.hexes)
        for (const ScenarioHex& h : row) named += h.name > 0;
    EXPECT_GE(named, 3);
    EXPECT_STREQ(gTextTables[kTextScenario].slots[gScenario.title], "Crossing at Varnel");

    int waiting = 0, turnTwo = 0, onMap = 0;
    for (const UnitSlot* u : Units(0)) {
        waiting += u->state == kUnitStateReserve && u->arrivalTurn == 0;
        turnTwo += u->state == kUnitStateReserve && u->arrivalTurn == 2;
        onMap += u->state == kUnitStateOnMap;
    }
    EXPECT_GE(waiting, 1);
    EXPECT_EQ(turnTwo, 1);
    EXPECT_GE(onMap, 6);
    EXPECT_GE(Units(1).size(), 8u);
    // Units with leaders are marked in the file (they get fresh ones when the scenario loads).
    int leaders = 0;
    size_t units = (file.size() - kScenarioHeaderSize) / kUnitSlotSize;
    for (size_t i = 0; i < units; ++i) leaders += file[kScenarioHeaderSize + i * kUnitSlotSize + 30] != 0;
    EXPECT_GE(leaders, 2);
}

TEST_F(DemoRecordsTest, TheOtherScenariosLoadAsDescribed) {
    std::string big = std::string(gScenarioFolder) + "bigbattle.scn";
    ASSERT_TRUE(LoadScenario(big.c_str(), false, true));
    EXPECT_EQ(gGameMap.width, 43);
    EXPECT_EQ(gGameMap.height, 38);
    for (int p = 0; p < 4; ++p) {
        EXPECT_TRUE(gPlayerState[p].inGame) << p;
        EXPECT_GE(Units(p).size(), 90u) << p;
    }
    // It is written as the game writes it: a load and a save give the same files back.
    std::string copy = std::string(gScenarioFolder) + "bigcopy.scn";
    ASSERT_TRUE(SaveScenario(copy.c_str(), false));
    EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(big));
    EXPECT_EQ(ReadFileBytes(std::string(gScenarioFolder) + "bigcopy.txt"),
              ReadFileBytes(std::string(gScenarioFolder) + "bigbattle.txt"));

    std::string proving = std::string(gScenarioFolder) + "proving.scn";
    ASSERT_TRUE(LoadScenario(proving.c_str(), false, true));
    EXPECT_EQ(gScenario.dontShow, 1);

    std::string kell = std::string(gUserScenarioFolder) + "kellford.scn";
    ASSERT_TRUE(LoadScenario(kell.c_str(), false, true));
    EXPECT_EQ(gScenario.descriptionIsPly, 1);
    EXPECT_EQ(ReadFileBytes(std::string(gUserScenarioFolder) + "kellford.ply").size(),
              size_t{kScenarioDescriptionSize});
}

}  // namespace
