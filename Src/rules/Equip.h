// The equipment record and the equipment file with its names file.
#pragma once

#include "engine/GameFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kMaxEquip = 1000;
constexpr int kNumNations = 27;
constexpr int kNumClasses = 22;
constexpr int kNumMoveTypes = 11;

// Classes.
constexpr uint8_t kClassNone = 0, kClassInfantry = 1, kClassTank = 2, kClassRecon = 3, kClassAntitank = 4,
                  kClassFlak = 5, kClassFort = 6, kClassTruck = 7, kClassArtillery = 8, kClassAirDefense = 9,
                  kClassFighter = 10, kClassTacBomber = 11, kClassLevelBomber = 12, kClassAirTransport = 13,
                  kClassSubmarine = 14, kClassDestroyer = 15, kClassBattleship = 16, kClassCarrier = 17,
                  kClassSeaTransport = 18, kClassBattleCruiser = 19, kClassCruiser = 20, kClassLightCruiser = 21;
// Movement types (rows of the movement-cost table).
constexpr uint8_t kMoveTrack = 0, kMoveHalfTrack = 1, kMoveWheeled = 2, kMoveLeg = 3, kMoveGun = 4, kMoveAir = 5,
                  kMoveDeepNaval = 6, kMoveCoastalNaval = 7, kMoveAllTerrain = 8, kMoveAmphibious = 9,
                  kMoveSubmerged = 10;
// Target types: the attack that hits this equipment is attack[targetType].
constexpr uint8_t kTargetSoft = 0, kTargetHard = 1, kTargetAir = 2, kTargetSea = 3;
constexpr uint8_t kMediumSurface = 0, kMediumAir = 1;

// Equipment flags.
constexpr uint32_t kEquipInUse = 0x1;
constexpr uint32_t kEquipEngineer = 0x4;
constexpr uint32_t kEquipBridging = 0x8;
constexpr uint32_t kEquipSoftDefenceOnly = 0x10;
constexpr uint32_t kEquipHardDefenceOnly = 0x20;
constexpr uint32_t kEquipAirDefenceOnly = 0x40;
constexpr uint32_t kEquipNoNotice = 0x80;
constexpr uint32_t kEquipNotForSale = 0x100;
constexpr uint32_t kEquipRoughAsClear = 0x200;

// One equipment type. Every byte of the 73-byte file record is kept, reserved ones included, so a record
// read and written again is unchanged.
struct EquipRecord {
    uint16_t nameIndex;       // +0 slot of the equipment names
    uint8_t equipClass;       // +2
    uint8_t attack[4];        // +3 soft, hard, air, naval
    uint8_t groundDefence;    // +7
    uint8_t airDefence;       // +8
    uint8_t closeDefence;     // +9
    uint8_t targetType;       // +10
    uint8_t initiative;       // +11
    uint8_t gunRange;         // +12
    uint8_t spotRange;        // +13
    uint8_t rangeDefenceMod;  // +14
    uint8_t medium;           // +15
    uint8_t moveType;         // +16
    uint8_t maxMove;          // +17
    uint8_t maxFuel;          // +18
    uint8_t maxAmmo;          // +19
    uint8_t maxStrength;      // +20
    uint8_t cost;             // +21 prestige cost
    uint16_t shape;           // +22 unit shape index, from the shape name
    uint16_t reserved24;      // +24
    uint8_t monthAvailable;   // +26
    uint8_t yearAvailable;    // +27 two digits
    uint8_t lastYear;         // +28
    uint8_t transportable;    // +29 0 none, 1 naval, 2 air mobile, 3 airborne
    uint8_t nations[4];       // +30 nation n is bit 0x80 >> (n % 8) of byte n / 8
    uint32_t flags;           // +34
    uint8_t bomberSize;       // +38
    char shapeName[6];        // +39 zero-terminated stem of "%s.shp"
    uint16_t fireSound;       // +45 sample 2000 + value
    uint16_t moveSound;       // +47 sample 1000 + value
    uint16_t hitSound;        // +49 sample 3000 + value
    uint8_t reserved51[22];   // +51
};

constexpr size_t kEquipRecordSize = 73;
namespace equip_offsets {
constexpr size_t kNameIndex = 0, kClass = 2, kAttack = 3, kGroundDefence = 7, kAirDefence = 8, kCloseDefence = 9,
                 kTargetType = 10, kInitiative = 11, kGunRange = 12, kSpotRange = 13, kRangeDefenceMod = 14,
                 kMedium = 15, kMoveType = 16, kMaxMove = 17, kMaxFuel = 18, kMaxAmmo = 19, kMaxStrength = 20,
                 kCost = 21, kShape = 22, kReserved24 = 24, kMonth = 26, kYear = 27, kLastYear = 28,
                 kTransportable = 29, kNations = 30, kFlags = 34, kBomberSize = 38, kShapeName = 39,
                 kFireSound = 45, kMoveSound = 47, kHitSound = 49, kReserved51 = 51;
}
static_assert(equip_offsets::kReserved51 + 22 == kEquipRecordSize, "EquipRecord is 73 bytes on disk");

void ReadEquipRecord(const uint8_t* bytes, EquipRecord& record);
void WriteEquipRecord(const EquipRecord& record, uint8_t* bytes);

extern EquipRecord gEquipTable[kMaxEquip];
extern EquipRecord gEquipTableCopy[kMaxEquip];
extern uint16_t gNumEquip;  // records in the file, record 0 included
extern uint8_t gEquipDirty;
extern int16_t gAirTransportByNation[kNumNations];
extern int16_t gSeaTransportByNation[kNumNations];
// The equipment file the editors and the import save to; empty means the program folder's "equip97.eqp".
extern std::string gEquipFileName;
// gEquipFileName, or the program folder's "equip97.eqp" when it is empty.
std::string CurrentEquipmentFile();

// Vocabulary of the fields, as the editors show it.
extern const char* const kEquipClassNames[kNumClasses];
extern const char* const kTargetTypeNames[4];
extern const char* const kDefenceKindNames[3];
extern const char* const kTransportKindNames[4];
extern const char* const kMediumNames[2];
extern const char* const kMoveTypeNames[kNumMoveTypes];
extern const char* const kNationNames[kNumNations];

void ResetEquip();

bool EquipHasNation(const EquipRecord& record, int32_t nation);
void SetEquipNation(EquipRecord& record, int32_t nation);
// The first nation 0..26 in the record's mask, 0 when none.
int32_t FirstEquipNation(const EquipRecord& record);
// The display name of a record's name index; "" when the names table has no such entry.
const char* GetEquipNameText(uint16_t nameIndex);
// The record of an equipment id, null for id 0 or one past the table.
const EquipRecord* GetEquipRecord(uint16_t id);

// Reads the equipment file at the path as passed, and its names file beside it (extension ".txt").
bool LoadEquipmentFile(const char* path);
// Writes count records and the names file; the file is replaced through a temporary file.
bool SaveEquipmentFile(int32_t count, const char* path);

