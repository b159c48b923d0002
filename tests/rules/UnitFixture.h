// A small world for the unit and turn tests: a few equipment types, a 10 x 10 map, two players in the game,
// and helpers to put units on the map the way a scenario load does.
#pragma once

#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "support/StubCalls.h"
#include "platform/Platform.h"
#include "records/Play.h"
#include "records/Replay.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Scenario.h"
#include "rules/Transport.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/Weather.h"
#include "support/MessageCapture.h"
#include "support/TestSupport.h"
#include "support/ViewCalls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace unit_fixture {
// Equipment ids of the fixture.
constexpr uint16_t kInfantry = 1, kTank = 2, kFighter = 3, kTruck = 4, kSeaTransport = 5, kHeavyGun = 6;
}  // namespace unit_fixture

class UnitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace unit_fixture;
        StartHeadlessPlatform();
        ResetEquip();
        ResetScenario();
        ResetHex();
        ResetUnits();
        ResetPhase();
        ResetArmyTable();
        ResetObjects();
        ResetModes();
        ASSERT_TRUE(InitMemoryPool(kMemoryPoolSize));
        ClearStubCalls();
        ClearSentNetMessages();
        ConnectReplayOutbox();
        ConnectPlayExecutors();
        WatchViewCalls();
        ResetLeaders();
        ResetWeather();
        ResetVictory();
        ResetTransport();
        ResetPlace();
        ClearOccupancyMap();
        gScenario = ScenarioHeader{};
        gGameMap = GameMap{};

        // Nation 8 fields every type; the infantry is also fielded by nation 10.
        AddEquip(kInfantry, kClassInfantry, kMoveLeg, 3, 0, 10, "Rifle Company");
        SetEquipNation(gEquipTable[kInfantry], 10);
        AddEquip(kTank, kClassTank, kMoveTrack, 6, 50, 8, "Medium Tank");
        AddEquip(kFighter, kClassFighter, kMoveAir, 9, 60, 6, "Interceptor");
        gEquipTable[kFighter].medium = kMediumAir;
        AddEquip(kTruck, kClassTruck, kMoveWheeled, 8, 40, 0, "Lorry");
        AddEquip(kSeaTransport, kClassSeaTransport, kMoveCoastalNaval, 5, 90, 0, "Freighter");
        AddEquip(kHeavyGun, kClassArtillery, kMoveGun, 1, 0, 200, "Siege Gun");
        gNumEquip = 7;

        gGameMap.width = 10;
        gGameMap.height = 10;

        for (int p = 0; p < 2; ++p) {
            gScenario.players[p].countries[0] = p == 0 ? 8 : 10;
            gScenario.players[p].side = static_cast<uint8_t>(p);
            InitPlayerState(p, p, 0);
        }
        gTurn = 1;
    }

    void TearDown() override {
        for (char*& name : gEquipNames) {
            std::free(name);
            name = nullptr;
        }
        FreeAllTextTables();
        ResetObjects();
    }

    static void AddEquip(uint16_t id, uint8_t cls, uint8_t moveType, uint8_t maxMove, uint8_t maxFuel,
                         uint8_t maxAmmo, const char* name) {
        EquipRecord& e = gEquipTable[id];
        e = EquipRecord{};
        e.nameIndex = id;
        e.equipClass = cls;
        e.moveType = moveType;
        e.maxMove = maxMove;
        e.maxFuel = maxFuel;
        e.maxAmmo = maxAmmo;
        e.gunRange = 1;
        e.flags = kEquipInUse;
        SetEquipNation(e, 8);
        std::free(gEquipNames[id]); // a name an earlier test loaded
        gEquipNames[id] = strdup(name);
    }

    static void SetTerrain(int x, int y, uint16_t terrain) { gGameMap.hexes[y][x].terrain = terrain; }

    // A unit as a scenario load makes it: the record filled, then set up in the first free slot.
    static UnitSlot* Deploy(int player, uint16_t equip, int x, int y, uint8_t state = kUnitStateOnMap) {
        int slot = FindFreeUnitSlot(player);
        if (slot < 0) return nullptr;
        UnitSlot& u = gUnits[player][slot];
        u.ownEquip = equip;
        u.x = static_cast<int16_t>(x);
        u.y = static_cast<int16_t>(y);
        u.state = state;
        u.fuel = gEquipTable[equip].maxFuel;
        u.ammo = static_cast<uint8_t>(gEquipTable[equip].maxAmmo * 2);
        u.displayObject = -1;
        if (!SetUpUnit(player, slot, false)) return nullptr;
        return &u;
    }

};
