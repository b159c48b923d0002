// The unit fixture with more equipment types for the supply, transport, deployment and victory rules, and
// helpers to set terrain, owners and the transport tables.
#pragma once

#include "UnitFixture.h"

#include "engine/Random.h"
#include "engine/GameKind.h"
#include "records/Replay.h"
#include "rules/Message.h"
#include "rules/Spotting.h"
#include "rules/Supply.h"
#include "support/MessageCapture.h"
#include "support/ReplayCapture.h"

#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace rules_fixture {
using namespace unit_fixture;
// More equipment ids (the unit fixture's end at 6).
constexpr uint16_t kRecon = 7, kAirTransport = 8, kParatroops = 9, kBattleship = 10, kCarrier = 11,
                   kDestroyer = 12, kTacBomber = 13, kFort = 14, kSubmarine = 15, kLevelBomber = 16, kAntitank = 17,
                   kAirDefense = 18;

// A game message as the replay records it: its type and its payload bytes.
struct Recorded {
    int32_t type;
    std::vector<uint8_t> payload;
    bool operator==(const Recorded&) const = default;
};
inline void PrintTo(const Recorded& m, std::ostream* os) {
    *os << (m.type >= 0 && m.type < kNumMessageTypes ? kMessageTypes[m.type].name : "type ?");
    for (uint8_t b : m.payload) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", b);
        *os << hex;
    }
}
inline Recorded Msg(int32_t type, std::initializer_list<int> bytes) {
    Recorded m{type, {}};
    for (int b : bytes) m.payload.push_back(static_cast<uint8_t>(b));
    return m;
}
}  // namespace rules_fixture

class RulesFixture : public UnitFixture {
protected:
    void SetUp() override {
        using namespace rules_fixture;
        UnitFixture::SetUp();
        AddEquip(kRecon, kClassRecon, kMoveWheeled, 7, 40, 4, "Scout Car");
        AddEquip(kAirTransport, kClassAirTransport, kMoveAir, 6, 60, 0, "Transport Plane");
        gEquipTable[kAirTransport].medium = kMediumAir;
        AddEquip(kParatroops, kClassInfantry, kMoveLeg, 3, 0, 5, "Paratroops");
        gEquipTable[kParatroops].transportable = kTransportAirborne;
        AddEquip(kBattleship, kClassBattleship, kMoveDeepNaval, 5, 90, 10, "Battleship");
        AddEquip(kCarrier, kClassCarrier, kMoveDeepNaval, 6, 90, 0, "Carrier");
        AddEquip(kDestroyer, kClassDestroyer, kMoveCoastalNaval, 8, 60, 8, "Destroyer");
        AddEquip(kTacBomber, kClassTacBomber, kMoveAir, 7, 40, 4, "Dive Bomber");
        gEquipTable[kTacBomber].medium = kMediumAir;
        AddEquip(kFort, kClassFort, kMoveGun, 0, 0, 10, "Bunker");
        AddEquip(kSubmarine, kClassSubmarine, kMoveSubmerged, 6, 70, 8, "Submarine");
        AddEquip(kLevelBomber, kClassLevelBomber, kMoveAir, 8, 60, 4, "Heavy Bomber");
        gEquipTable[kLevelBomber].medium = kMediumAir;
        AddEquip(kAntitank, kClassAntitank, kMoveGun, 1, 0, 6, "Antitank Gun");
        AddEquip(kAirDefense, kClassAirDefense, kMoveHalfTrack, 5, 40, 8, "Flak Wagon");
        gNumEquip = 19;
        gAirTransportByNation[8] = kAirTransport;
        gSeaTransportByNation[8] = kSeaTransport;
        ResetRandom();
        // Every message the rules send is recorded, as in a game that keeps a replay.
        ResetReplay();
        gNetworkGame = 0;
        gRecording = 1;
    }
    void TearDown() override {
        ResetReplay();
        UnitFixture::TearDown();
    }

    // The messages recorded since the last ClearCapturedMessages, in order.
    static std::vector<rules_fixture::Recorded> RecordedMessages() {
        std::vector<rules_fixture::Recorded> out;
        for (const CapturedMessage& m : ReplayRecords()) out.push_back({m.type, m.payload});
        return out;
    }

    static void SetOwner(int x, int y, int player) {
        ScenarioHex* h = GetScenarioHex(x, y);
        h->bits = (h->bits & ~kHexOwnerMask) | (static_cast<uint32_t>(player + 1) << kHexOwnerShift);
    }
    static void SetHexBit(int x, int y, int bit) { GetScenarioHex(x, y)->bits |= 1u << bit; }
    static bool Spotted(int x, int y, int side) {
        return (gScenario.hexes[y][x].bits >> (kHexSpottedBit + side) & 1u) != 0;
    }
    // Gives a unit a leader with a special ability (entry 0 of its player's table).
    static void GiveLeader(UnitSlot* u, uint8_t special, uint8_t classAbility = 0) {
        gLeaders[u->player][0] = Leader{kLeaderInUse, {}, 0, special, classAbility};
        u->leader = 1;
    }
    // A fresh generator on a seed, so that the same seed gives the same dice again.
    static void Reseed(int32_t seed) {
        ResetRandom();
        SetRandomSeed(seed, __LINE__, __FILE__);
    }
    // The generator's next raw outputs; a die of any size is raw % sides + 1.
    static std::vector<int32_t> RawDraws(int32_t seed, int count) {
        Reseed(seed);
        std::vector<int32_t> out;
        for (int i = 0; i < count; ++i) out.push_back(RollDice(1, 32768, __LINE__, __FILE__) - 1);
        Reseed(seed);
        return out;
    }
};
