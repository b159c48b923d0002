// The unit table: every unit of a game in one fixed table of 4 players by 100 slots.
#pragma once

#include <cstddef>
#include <cstdint>

struct EquipRecord;

constexpr int kNumPlayers = 4;
constexpr int kUnitsPerPlayer = 100;

// Waiting-off-the-map position.
constexpr int16_t kOffMapX = 45;
constexpr int16_t kOffMapY = 40;

// Unit flags (UnitSlot::flags).
constexpr uint32_t kUnitAuxiliary = 0x4;
constexpr uint32_t kUnitSpotted = 0x8;
constexpr uint32_t kUnitFinished = 0x10;
constexpr uint32_t kUnitMoveOver = 0x20;
constexpr uint32_t kUnitAttacked = 0x40;
constexpr uint32_t kUnitFiredSupport = 0x80;
constexpr uint32_t kUnitCustomName = 0x200;
constexpr uint32_t kUnitScenarioName = 0x400;
constexpr uint32_t kUnitDeployListed = 0x800;
constexpr uint32_t kUnitCampaignGift = 0x1000;
constexpr uint32_t kUnitMayAttack = 0x2000;
constexpr uint32_t kUnitMayMove = 0x4000;
constexpr uint32_t kUnitMoveState = 0x8000;
constexpr uint32_t kUnitExtraAttackUsed = 0x10000;
constexpr uint32_t kUnitSetAside = 0x20000;
constexpr uint32_t kUnitInFord = 0x40000;

// Unit states (UnitSlot::state).
constexpr uint8_t kUnitStateFree = 0;
constexpr uint8_t kUnitStateReserve = 1;
constexpr uint8_t kUnitStateOnMap = 2;

// One unit. In memory the record holds a pointer to its equipment; in files (scenarios, saved games)
// offset +4 is written as 0 and the pointer is rebuilt from the equipment in use after loading.
struct UnitSlot {
    uint32_t flags = 0;                // +0
    const EquipRecord* equip = nullptr;  // +4 (in memory only)
    uint16_t nameIndex = 0;            // +8
    int16_t x = 0;                     // +10
    int16_t y = 0;                     // +12
    int16_t displayObject = -1;        // +14
    int16_t slot = 0;                  // +16
    uint16_t ownEquip = 0;             // +18
    uint16_t organicTransport = 0;     // +20
    uint16_t carrierTransport = 0;     // +22 air or sea transport
    uint16_t reserved24 = 0;           // +24
    int16_t experience = 0;            // +26
    uint16_t equipInUse = 0;           // +28
    uint8_t leader = 0;                // +30 leader entry + 1, 0 = none
    uint8_t leaderChance = 0;          // +31
    uint8_t level = 0;                 // +32
    uint8_t state = 0;                 // +33
    uint8_t player = 0;                // +34
    uint8_t side = 0;                  // +35
    uint8_t nation = 0;                // +36
    uint8_t suppression = 0;           // +37
    uint8_t strength = 0;              // +38
    uint8_t movePoints = 0;            // +39
    uint8_t fuel = 0;                  // +40
    uint8_t ammo = 0;                  // +41
    uint8_t entrenchLevel = 0;         // +42
    uint8_t entrenchProgress = 0;      // +43
    uint8_t aiByte44 = 0;              // +44
    int16_t aiWord45 = 0;              // +45
    int16_t aiWord47 = 0;              // +47
    uint8_t timesAttacked = 0;         // +49
    uint16_t facing = 0;               // +50
    uint8_t arrivalTurn = 0;           // +52
    uint8_t maxStrength = 0;           // +53
    uint8_t kills[8] = {};             // +54
    uint8_t reserved62[3] = {};        // +62
};

// Byte layout of a UnitSlot on disk and on the wire.
constexpr size_t kUnitSlotSize = 65;
namespace unitslot_offsets {
constexpr size_t kFlags = 0, kEquipPtr = 4, kNameIndex = 8, kX = 10, kY = 12, kDisplayObject = 14, kSlot = 16,
                 kOwnEquip = 18, kOrganic = 20, kCarrier = 22, kReserved24 = 24, kExperience = 26, kInUse = 28,
                 kLeader = 30, kLeaderChance = 31, kLevel = 32, kState = 33, kPlayer = 34, kSide = 35,
                 kNation = 36, kSuppression = 37, kStrength = 38, kMovePoints = 39, kFuel = 40, kAmmo = 41,
                 kEntrenchLevel = 42, kEntrenchProgress = 43, kAi44 = 44, kAi45 = 45, kAi47 = 47,
                 kTimesAttacked = 49, kFacing = 50, kArrivalTurn = 52, kMaxStrength = 53, kKills = 54,
                 kReserved62 = 62;
}
static_assert(unitslot_offsets::kReserved62 + 3 == kUnitSlotSize, "UnitSlot byte layout must be 65 bytes");
static_assert(unitslot_offsets::kKills + 8 == unitslot_offsets::kReserved62, "UnitSlot kills field");

// Reads one UnitSlot from 65 bytes. The equipment pointer is left null; SetUpUnit (or RelinkUnitEquipment)
// rebuilds it.
void ReadUnitSlot(const uint8_t* bytes, UnitSlot& unit);
// Writes one UnitSlot as 65 bytes, with 0 at +4.
void WriteUnitSlot(const UnitSlot& unit, uint8_t* bytes);

extern UnitSlot gUnits[kNumPlayers][kUnitsPerPlayer];

void ResetUnits();

// The army editor's table: per player, the list position of each unit its dialog lists (-1 -1 free). AddUnit
// fills the first free entry when it is given a list position.
struct ArmyEntry {
    int16_t listPos;
    int16_t slot;
    uint8_t auxiliary;
};
extern ArmyEntry gArmyTable[kNumPlayers][kUnitsPerPlayer];
void ResetArmyTable();

// Lookup and slots.
UnitSlot* GetUnit(int32_t player, int32_t slot);
int32_t FindFreeUnitSlot(int32_t player);
int32_t FindUnitSlot(int32_t player, int32_t wanted);

// Set-up, creation and removal.
bool SetUpUnit(int32_t player, int32_t slot, bool fromSavedGame);
int32_t AddUnit(int32_t player, uint16_t equipId, int32_t listValue, bool auxiliary);
void RemoveUnit(UnitSlot* unit, bool destroyed);
void ClearUnitsForLoad(bool keepCore);
void ClearUnitTable();

// Equipment pointer from the equipment in use (null when the id lies outside the table).
void RelinkUnitEquipment(UnitSlot& unit);

// Counting.
void CountPlayerUnits(int32_t player, int32_t& core, int32_t& auxiliary);
int32_t CountSideUnitsOnMap(int32_t side);
int32_t CountAllUnits();

// Predicates and names.
bool CheckUnitMovementType(int32_t player, int32_t slot);
bool IsSameUnit(const UnitSlot* a, const UnitSlot* b);
int32_t GetUnitClass(const UnitSlot* unit);
int32_t GetUnitEquipmentSlot(const UnitSlot* unit);
const char* GetUnitName(const UnitSlot* unit);
const char* GetUnitEquipmentName(const UnitSlot* unit);
const char* GetUnitSlotEquipmentName(const UnitSlot* unit, int32_t which);
const char* GetEquipmentClassName(const EquipRecord* equip);
bool IsUnitVisible(const UnitSlot* unit);
int32_t GetArmyValue(int32_t player);
int32_t GetEquipmentTypeIcon(const EquipRecord* equip);
