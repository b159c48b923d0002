// Leaders: each player's table of officers and their abilities.
#pragma once

#include <cstddef>
#include <cstdint>

struct UnitSlot;

constexpr int kLeadersPerPlayer = 15;
constexpr uint16_t kLeaderInUse = 0x1;

// Leader abilities that the rules ask for by number: 1..8 are the class abilities.
constexpr int32_t kAbilityInfantry = 1, kAbilityTank = 2, kAbilityRecon = 3, kAbilityAntitank = 4,
                  kAbilityArtillery = 5, kAbilityAirDefense = 6, kAbilityFighter = 7, kAbilityTacBomber = 8;
constexpr int32_t kFirstSpecialAbility = 9, kLastSpecialAbility = 34;

// One officer of a player's table.
struct Leader {
    uint16_t flags;        // +0 kLeaderInUse
    uint8_t reserved[6];   // +2
    int16_t name;          // +8 entry of the names text table
    uint8_t special;       // +10 special ability 9..34
    uint8_t classAbility;  // +11 class ability 1..8
};
constexpr size_t kLeaderSize = 12;
static_assert(2 + 6 + 2 + 1 + 1 == kLeaderSize, "Leader is 12 bytes");
// The four tables as saved with games.
constexpr size_t kLeaderTablesSize = 4 * kLeadersPerPlayer * kLeaderSize;

extern Leader gLeaders[4][kLeadersPerPlayer];

void ResetLeaders();
void ReadLeader(const uint8_t* bytes, Leader& leader);
void WriteLeader(const Leader& leader, uint8_t* bytes);

bool HasLeaderAbility(const UnitSlot* unit, int32_t ability);
void TryPromoteLeader(UnitSlot* unit);
int32_t AllocateLeader(int32_t player);
void FreeLeader(int32_t player, uint8_t leader);
void GetLeaderNameIndex(int16_t& name, int32_t nation);
const char* GetLeaderName(int32_t nation);
// The class ability of a class of equipment, 0 when such units get no leader.
int32_t GetClassAbility(int32_t equipClass);
uint16_t GetUnitRange(const UnitSlot* unit);
