// Small maps for the movement tests: the unit fixture's players and equipment, a few more types, all-clear
// terrain of a chosen size, and helpers that make units ready to move with their sprites on their hexes.
#pragma once

#include "UnitFixture.h"

#include "engine/GameKind.h"
#include "records/Replay.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Weather.h"
#include "support/ReplayCapture.h"

#include <string>
#include <vector>

namespace move_fixture {
using namespace unit_fixture;
constexpr uint16_t kRecon = 7, kBattleship = 8, kDestroyer = 9, kHalfTrack = 10;
}  // namespace move_fixture

class MoveFixture : public UnitFixture {
protected:
    void SetUp() override {
        using namespace move_fixture;
        UnitFixture::SetUp();
        ResetMove();
        ResetReplay();
        gNetworkGame = 0;
        gSupplyRules = 1;
        gGroundCondition = 0;
        AddEquip(kRecon, kClassRecon, kMoveWheeled, 5, 30, 0, "Scout Car");
        AddEquip(kBattleship, kClassBattleship, kMoveDeepNaval, 6, 0, 0, "Battleship");
        AddEquip(kDestroyer, kClassDestroyer, kMoveDeepNaval, 6, 0, 0, "Destroyer");
        AddEquip(kHalfTrack, kClassInfantry, kMoveHalfTrack, 4, 0, 0, "Grenadiers");
        gNumEquip = 11;
        SetMap(10, 10);
        gActivePlayer = 0;
    }
    void TearDown() override {
        ResetReplay();
        gNetworkGame = 0;
        UnitFixture::TearDown();
    }

    static void SetMap(int width, int height, uint16_t terrain = kTerrainClear) {
        gGameMap.width = static_cast<uint16_t>(width);
        gGameMap.height = static_cast<uint16_t>(height);
        for (auto& row : gGameMap.hexes)
            for (MapHex& h : row) h = MapHex{{0, 0, 0, 0}, terrain, 0};
    }
    // A road between two neighbouring hexes, both ways.
    static void AddRoad(int x, int y, uint8_t direction) {
        int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
        ASSERT_TRUE(StepToNeighbourHex(direction, nx, ny));
        gGameMap.hexes[y][x].roads |= static_cast<uint8_t>(1u << direction);
        gGameMap.hexes[ny][nx].roads |= static_cast<uint8_t>(1u << ((direction + 4) % 8));
    }

    // A unit on the map that has not moved this turn, its sprite centred on its hex.
    static UnitSlot* Ready(int player, uint16_t equip, int x, int y) {
        UnitSlot* u = Deploy(player, equip, x, y);
        if (!u) return nullptr;
        u->flags = kUnitMayMove | kUnitMayAttack;
        u->movePoints = gEquipTable[equip].maxMove;
        u->strength = 10;
        if (u->displayObject >= 0) {
            int32_t px, py;
            HexToPixel(x, y, px, py);
            gObjects[u->displayObject].centreX = static_cast<int16_t>(px);
            gObjects[u->displayObject].centreY = static_cast<int16_t>(py);
        }
        return u;
    }
    static UnitSlot* WithTruck(UnitSlot* u) {
        u->organicTransport = unit_fixture::kTruck;
        u->fuel = gEquipTable[unit_fixture::kTruck].maxFuel;
        return u;
    }

    static uint8_t Left(int x, int y, int layer = 0) { return GetMovePointsLeftAt(layer, x, y); }
    static uint16_t Value(int x, int y, int layer = 0) { return gMoveGrid[y][x].layer[layer].value; }
    static const char* Name(int x, int y) {
        static std::string s;
        s = std::to_string(x) + "," + std::to_string(y);
        return s.c_str();
    }
};
