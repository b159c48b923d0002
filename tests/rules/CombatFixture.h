// A small battlefield for the combat tests: the unit fixture's players, a dozen combat types with known values,
// an all-clear 12 x 12 map, the combat texts as short markers, and helpers to read what the combat lines and the
// stand-ins were told.
#pragma once

#include "engine/Font.h"

#include "UnitFixture.h"

#include "engine/Random.h"
#include "engine/GameKind.h"
#include "records/Replay.h"
#include "rules/Combat.h"
#include "rules/ServiceRecord.h"
#include "rules/Leader.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Weather.h"
#include "support/ReplayCapture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace combat_fixture {
constexpr uint16_t kInf = 10, kTank = 11, kArty = 12, kFighter = 13, kTacBomber = 14, kFlak = 15, kAirDef = 16,
                   kLorry = 17, kSub = 18, kDestroyerE = 19, kFreighter = 20, kFort = 21, kLongGun = 22,
                   kLevelBomber = 23;
constexpr int kNumCombatEquip = 24;
}  // namespace combat_fixture

class CombatFixture : public UnitFixture {
protected:
    void SetUp() override {
        using namespace combat_fixture;
        UnitFixture::SetUp();
        SetPrintInBoxObserver([](int32_t box, const char* text) {
            // The middle combat line prints in the scratch box: box 2 cut to the gap between boxes 1 and 3, so that
            // it leaves the names in them. Printed anywhere else it is noted as box 0 and the line tests fail.
            const TextBox &s = gTextBoxes[0], &middle = gTextBoxes[2];
            if (box == 0 && s.top == middle.top && s.bottom == middle.bottom && s.left == gTextBoxes[1].right + 1 &&
                s.right == gTextBoxes[3].left - 1 && s.background == middle.background)
                box = 2;
            NoteStubCall("PrintInBox %d %s", box, text);
        });
        ResetMove();
        ResetLeaders();
        ResetCombat();
        ResetRandom();
        ResetReplay();
        ResetDossiers();
        gNetworkGame = 0;
        gSupplyRules = 1;
        gWeather = 0;
        gWeatherRules = 1;
        gGroundCondition = 0;
        gFogOfWar = 0;
        gActivePlayer = 0;
        gActiveUnit = -1;
        gPrestige[0] = gPrestige[1] = 0;

        //        id            class             target        soft hard air sea  gd ad cd init rng move
        Type(kInf, kClassInfantry, kTargetSoft, {6, 3, 0, 1}, 5, 6, 7, 3, 1, kMoveLeg, 3, 0, 10, 12);
        Type(kTank, kClassTank, kTargetHard, {9, 8, 0, 2}, 9, 5, 4, 8, 1, kMoveTrack, 6, 50, 8, 30);
        Type(kArty, kClassArtillery, kTargetSoft, {8, 5, 0, 2}, 3, 3, 2, 2, 3, kMoveGun, 1, 0, 6, 20);
        Type(kFighter, kClassFighter, kTargetAir, {4, 2, 10, 0}, 6, 9, 0, 10, 1, kMoveAir, 9, 60, 8, 28);
        Type(kTacBomber, kClassTacBomber, kTargetAir, {10, 8, 2, 4}, 5, 5, 0, 6, 1, kMoveAir, 8, 60, 6, 32);
        Type(kFlak, kClassFlak, kTargetSoft, {3, 1, 8, 0}, 4, 5, 3, 4, 1, kMoveGun, 2, 0, 8, 14);
        Type(kAirDef, kClassAirDefense, kTargetHard, {2, 1, 10, 0}, 4, 6, 3, 3, 3, kMoveTrack, 3, 20, 8, 22);
        Type(kLorry, kClassTruck, kTargetSoft, {0, 0, 0, 0}, 1, 1, 1, 1, 0, kMoveWheeled, 8, 40, 0, 4);
        Type(kSub, kClassSubmarine, kTargetSea, {0, 0, 0, 10}, 8, 8, 6, 6, 1, kMoveSubmerged, 6, 0, 6, 40);
        Type(kDestroyerE, kClassDestroyer, kTargetSea, {4, 4, 4, 9}, 8, 7, 6, 7, 1, kMoveDeepNaval, 8, 0, 8, 36);
        Type(kFreighter, kClassSeaTransport, kTargetSea, {0, 0, 0, 0}, 2, 2, 2, 1, 0, kMoveCoastalNaval, 5, 0, 0, 10);
        Type(kFort, kClassFort, kTargetHard, {6, 6, 0, 4}, 12, 10, 12, 2, 1, kMoveLeg, 0, 0, 8, 50);
        Type(kLongGun, kClassTank, kTargetHard, {8, 8, 0, 1}, 8, 4, 3, 5, 2, kMoveTrack, 5, 40, 8, 34);
        Type(kLevelBomber, kClassLevelBomber, kTargetAir, {9, 7, 0, 6}, 4, 6, 0, 3, 1, kMoveAir, 7, 60, 6, 40);
        for (uint16_t air : {kFighter, kTacBomber, kLevelBomber}) gEquipTable[air].medium = kMediumAir;
        gEquipTable[kLevelBomber].bomberSize = 30;
        gNumEquip = kNumCombatEquip;
        SetMap(12, 12);

        // The combat texts as markers "T<number>".
        for (int n : {199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 306, 413, 414,
                      415}) {
            char text[8];
            std::snprintf(text, sizeof text, "T%d", n);
            gTextTables[kTextGui].slots[n] = strdup(text);
        }
        ClearStubCalls();
        ClearCapturedMessages();
    }

    void TearDown() override {
        SetPrintInBoxObserver(nullptr);
        ResetReplay();
        gNetworkGame = 0;
        gFogOfWar = 1;
        UnitFixture::TearDown();
    }

    static void Type(uint16_t id, uint8_t cls, uint8_t target, std::vector<uint8_t> attack, uint8_t gd, uint8_t ad,
                     uint8_t cd, uint8_t init, uint8_t range, uint8_t moveType, uint8_t maxMove, uint8_t fuel,
                     uint8_t ammo, uint8_t cost) {
        AddEquip(id, cls, moveType, maxMove, fuel, ammo, "x");
        EquipRecord& e = gEquipTable[id];
        e.targetType = target;
        for (int i = 0; i < 4; ++i) e.attack[i] = attack[static_cast<size_t>(i)];
        e.groundDefence = gd;
        e.airDefence = ad;
        e.closeDefence = cd;
        e.initiative = init;
        e.gunRange = range;
        e.cost = cost;
    }

    static void SetMap(int width, int height, uint16_t terrain = kTerrainClear) {
        gGameMap.width = static_cast<uint16_t>(width);
        gGameMap.height = static_cast<uint16_t>(height);
        for (auto& row : gGameMap.hexes)
            for (MapHex& h : row) h = MapHex{{0, 0, 0, 0}, terrain, 0};
    }

    // A unit on the map at full strength that may still move and attack, its sprite on its hex; the grid's
    // occupants are rebuilt.
    static UnitSlot* Put(int player, uint16_t equip, int x, int y) {
        UnitSlot* u = Deploy(player, equip, x, y);
        if (!u) return nullptr;
        u->flags = kUnitMayMove | kUnitMayAttack;
        u->movePoints = gEquipTable[equip].maxMove;
        if (u->displayObject >= 0) {
            int32_t px, py;
            HexToPixel(x, y, px, py);
            gObjects[u->displayObject].centreX = static_cast<int16_t>(px);
            gObjects[u->displayObject].centreY = static_cast<int16_t>(py);
        }
        RebuildOccupancyMap();
        return u;
    }

    // Gives the unit a leader with one special ability.
    static void GiveAbility(UnitSlot* u, uint8_t ability) {
        int entry = u->slot % kLeadersPerPlayer;
        gLeaders[u->player][entry].flags = 1;
        gLeaders[u->player][entry].special = ability;
        u->leader = static_cast<uint8_t>(entry + 1);
    }

    // A seed whose first n rolls of a die with the given sides satisfy want.
    template <typename Want>
    static int32_t FindSeed(int32_t sides, int32_t n, Want want) {
        for (int32_t seed = 1; seed < 100000; ++seed) {
            std::vector<int32_t> rolls = Rolls(seed, sides, n);
            if (want(rolls)) return seed;
        }
        return -1;
    }
    static std::vector<int32_t> Rolls(int32_t seed, int32_t sides, int32_t n) {
        RandomState saved = SaveRandomState();
        ForceRandomSeed(seed);
        std::vector<int32_t> rolls;
        for (int32_t i = 0; i < n; ++i) rolls.push_back(RollDice(1, sides, __LINE__, __FILE__));
        RestoreRandomState(saved);
        return rolls;
    }

    // What the commanders' dossiers counted, as "P kills C" and "P losses C" entries with their counts.
    static std::string Tallies() {
        std::string out;
        for (int p = 0; p < 4; ++p)
            for (int c = 0; c < kTargetCategories; ++c) {
                if (gDossier[p].kills[c]) out += std::to_string(p) + " kills " + std::to_string(c) + "=" +
                                                 std::to_string(gDossier[p].kills[c]) + "; ";
                if (gDossier[p].losses[c]) out += std::to_string(p) + " losses " + std::to_string(c) + "=" +
                                                  std::to_string(gDossier[p].losses[c]) + "; ";
            }
        return out;
    }

    static int CountCalls(const std::string& call) {
        int n = 0;
        for (const std::string& c : StubCalls()) n += c == call;
        return n;
    }
    static bool CalledWithPrefix(const std::string& prefix) {
        for (const std::string& c : StubCalls())
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // The texts printed into a combat line, in order.
    static std::vector<std::string> Lines(int box) {
        std::vector<std::string> out;
        std::string prefix = "PrintInBox " + std::to_string(box) + " ";
        for (const std::string& c : StubCalls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size()));
        return out;
    }
    static bool Printed(int box, const std::string& text) {
        for (const std::string& l : Lines(box))
            if (l == text) return true;
        return false;
    }

    static std::vector<CapturedMessage> SentOfType(int32_t type) {
        std::vector<CapturedMessage> out;
        for (const CapturedMessage& m : SentNetMessages())
            if (m.type == type) out.push_back(m);
        return out;
    }
};
