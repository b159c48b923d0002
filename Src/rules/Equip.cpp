// The equipment record and the equipment file with its names file.
#include "rules/Equip.h"

#include "engine/Shapes.h"

#include "platform/ByteIO.h"
#include "engine/FileDialog.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "platform/Platform.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Equipment ids index this table directly. Record 0 counts towards gNumEquip, yet GetEquipRecord
// refuses id 0, so 0 can stand for no equipment.
EquipRecord gEquipTable[kMaxEquip];
// The table as last loaded or saved: LoadEquipmentFile and SaveEquipmentFile both refresh it whole
// in the same step that clears gEquipDirty.
EquipRecord gEquipTableCopy[kMaxEquip];
uint16_t gNumEquip = 0;
uint8_t gEquipDirty = 0;
// For each nation the gEquipTable index of its air transport, filled by LoadEquipmentFile; 0 when
// the file gave the nation none.
int16_t gAirTransportByNation[kNumNations];
int16_t gSeaTransportByNation[kNumNations];
std::string gEquipFileName;

const char* const kEquipClassNames[kNumClasses] = {
    "All",        "Infantry",   "Tank",       "Recon",    "Antitank",  "Flak",           "Fort",    "Truck",
    "Artillery",  "Air Defense", "Fighter",   "Tac Bomber", "Lvl Bomber", "Airtrans",     "U-Boat",  "Destroyer",
    "Battleship", "Carrier",    "Sea Trans", "Battle Cruiser", "Cruiser", "Light Cruiser"};
const char* const kTargetTypeNames[4] = {"Soft", "Hard", "Air", "Sea"};
const char* const kDefenceKindNames[3] = {"Ground Def", "Air Def", "Close/ASW"};
const char* const kTransportKindNames[4] = {"No Trans", "Naval", "Air Mobile", "Airborne"};
const char* const kMediumNames[2] = {"Surface", "Air"};
const char* const kMoveTypeNames[kNumMoveTypes] = {"Track",        "Half Track",    "Wheeled",     "Leg",
                                                   "Gun",          "Air",           "Deep Naval",  "Coastal Naval",
                                                   "All Terrain",  "Amphibious",    "Submerged"};
const char* const kNationNames[kNumNations] = {
    "All",     "Austria", "Belgium",  "Bulgaria", "Czech",  "Denmark",        "Finland",    "France",  "German",
    "Greece",  "USA",     "Hungary",  "Turkey",   "Italy",  "Netherlands",    "Norway",     "Poland",  "Portugal",
    "Rumania", "Spain",   "Russia",   "Sweden",   "Switzerland", "United Kingdom", "Yugoslavia", "Nationalist",
    "Republican"};

namespace {

// The largest file worth reading: the count and 1,000 records, with room for whatever follows them.
constexpr size_t kMaxEquipFileSize = 2 + kMaxEquip * kEquipRecordSize + 65536;
// A names file: 1,000 lines of at most 255 characters.
constexpr size_t kMaxNamesFileSize = kMaxEquipNames * 260;

}  // namespace

// Fields are copied one by one because the struct is not laid out like the file: flags sits at
// file offset 34 and fireSound at 45, where a compiler normally inserts padding to align them. The
// caller must supply 73 readable bytes; no value is checked here, so range fix-ups belong to
// LoadEquipmentFile.
void ReadEquipRecord(const uint8_t* b, EquipRecord& r) {
    using namespace equip_offsets;
    r.nameIndex = GetU16LE(b + kNameIndex);
    r.equipClass = b[kClass];
    std::memcpy(r.attack, b + kAttack, 4);
    r.groundDefence = b[kGroundDefence];
    r.airDefence = b[kAirDefence];
    r.closeDefence = b[kCloseDefence];
    r.targetType = b[kTargetType];
    r.initiative = b[kInitiative];
    r.gunRange = b[kGunRange];
    r.spotRange = b[kSpotRange];
    r.rangeDefenceMod = b[kRangeDefenceMod];
    r.medium = b[kMedium];
    r.moveType = b[kMoveType];
    r.maxMove = b[kMaxMove];
    r.maxFuel = b[kMaxFuel];
    r.maxAmmo = b[kMaxAmmo];
    r.maxStrength = b[kMaxStrength];
    r.cost = b[kCost];
    r.shape = GetU16LE(b + kShape);
    r.reserved24 = GetU16LE(b + kReserved24);
    r.monthAvailable = b[kMonth];
    r.yearAvailable = b[kYear];
    r.lastYear = b[kLastYear];
    r.transportable = b[kTransportable];
    std::memcpy(r.nations, b + kNations, 4);
    r.flags = GetU32LE(b + kFlags);
    r.bomberSize = b[kBomberSize];
    std::memcpy(r.shapeName, b + kShapeName, 6);
    r.fireSound = GetU16LE(b + kFireSound);
    r.moveSound = GetU16LE(b + kMoveSound);
    r.hitSound = GetU16LE(b + kHitSound);
    std::memcpy(r.reserved51, b + kReserved51, sizeof r.reserved51);
}

// The mirror of ReadEquipRecord. It assigns all 73 bytes, offsets 0 to 72, so the destination
// needs no clearing first. A field added to one of the two functions must be added to the other at
// the same offset.
void WriteEquipRecord(const EquipRecord& r, uint8_t* b) {
    using namespace equip_offsets;
    PutU16LE(b + kNameIndex, r.nameIndex);
    b[kClass] = r.equipClass;
    std::memcpy(b + kAttack, r.attack, 4);
    b[kGroundDefence] = r.groundDefence;
    b[kAirDefence] = r.airDefence;
    b[kCloseDefence] = r.closeDefence;
    b[kTargetType] = r.targetType;
    b[kInitiative] = r.initiative;
    b[kGunRange] = r.gunRange;
    b[kSpotRange] = r.spotRange;
    b[kRangeDefenceMod] = r.rangeDefenceMod;
    b[kMedium] = r.medium;
    b[kMoveType] = r.moveType;
    b[kMaxMove] = r.maxMove;
    b[kMaxFuel] = r.maxFuel;
    b[kMaxAmmo] = r.maxAmmo;
    b[kMaxStrength] = r.maxStrength;
    b[kCost] = r.cost;
    PutU16LE(b + kShape, r.shape);
    PutU16LE(b + kReserved24, r.reserved24);
    b[kMonth] = r.monthAvailable;
    b[kYear] = r.yearAvailable;
    b[kLastYear] = r.lastYear;
    b[kTransportable] = r.transportable;
    std::memcpy(b + kNations, r.nations, 4);
    PutU32LE(b + kFlags, r.flags);
    b[kBomberSize] = r.bomberSize;
    std::memcpy(b + kShapeName, r.shapeName, 6);
    PutU16LE(b + kFireSound, r.fireSound);
    PutU16LE(b + kMoveSound, r.moveSound);
    PutU16LE(b + kHitSound, r.hitSound);
    std::memcpy(b + kReserved51, r.reserved51, sizeof r.reserved51);
}

// Empties the tables and forgets the file name, after which CurrentEquipmentFile falls back to the
// program folder. The equipment names table is left alone.
void ResetEquip() {
    std::memset(gEquipTable, 0, sizeof gEquipTable);
    std::memset(gEquipTableCopy, 0, sizeof gEquipTableCopy);
    gNumEquip = 0;
    gEquipDirty = 0;
    std::memset(gAirTransportByNation, 0, sizeof gAirTransportByNation);
    std::memset(gSeaTransportByNation, 0, sizeof gSeaTransportByNation);
    gEquipFileName.clear();
}

// The mask runs from the high bit down: nation 8 is byte 1, bit 0x80, and nation 26 is byte 3, bit
// 0x80 >> 2 = 0x20. The range check keeps the byte index within the four bytes of nations; a
// nation outside it is simply not in the mask.
bool EquipHasNation(const EquipRecord& r, int32_t nation) {
    if (nation < 0 || nation >= kNumNations) return false;
    return (r.nations[nation / 8] & (0x80 >> (nation % 8))) != 0;
}

// Only adds a nation; the other bits stay, so building a new mask means zeroing nations first. A
// nation out of range is ignored.
void SetEquipNation(EquipRecord& r, int32_t nation) {
    if (nation < 0 || nation >= kNumNations) return;
    r.nations[nation / 8] = static_cast<uint8_t>(r.nations[nation / 8] | (0x80 >> (nation % 8)));
}

int32_t FirstEquipNation(const EquipRecord& r) {
    for (int32_t n = 0; n < kNumNations; ++n)
        if (EquipHasNation(r, n)) return n;
    // The same answer as for a record whose mask holds nation 0; a caller that must tell the two
    // apart has to ask EquipHasNation.
    return 0;
}

const char* GetEquipNameText(uint16_t nameIndex) {
    if (nameIndex >= kMaxEquipNames || !gEquipNames[nameIndex]) return "";
    return gEquipNames[nameIndex];
}

// The limit is the table's capacity, not gNumEquip, so an id past the loaded count still yields a
// pointer, to a record that a load leaves zero.
const EquipRecord* GetEquipRecord(uint16_t id) {
    if (id == 0 || id >= kMaxEquip) return nullptr;
    return &gEquipTable[id];
}

std::string CurrentEquipmentFile() {
    if (!gEquipFileName.empty()) return gEquipFileName;
    char path[kPathSize];
    MakeProgramPath("equip97.eqp", path);
    return path;
}

namespace {
// What the unit shape loader needs of each record: its stem, its class and where its shape slot goes.
int32_t ListEquipmentShapes(UnitShapeEntry* entries, int32_t capacity) {
    int32_t n = 0;
    // n and i advance together, so entry n always describes record n; the list stops at whichever
    // ends first, the records or the caller's array.
    for (int32_t i = 0; i < gNumEquip && n < capacity; ++i, ++n) {
        entries[n].stem = gEquipTable[i].shapeName;
        entries[n].unitClass = gEquipTable[i].equipClass;
        // The loader writes the shape index straight into the record through this pointer, and
        // stem points into the record too. Both stay valid because gEquipTable is a fixed array
        // that never moves.
        entries[n].slot = reinterpret_cast<int16_t*>(&gEquipTable[i].shape);
    }
    return n;
}
static_assert(kShapeClassInfantry == kClassInfantry && kShapeClassFighter == kClassFighter &&
                  kShapeClassTacBomber == kClassTacBomber,
              "the unit shapes' default stems follow the equipment classes");
}  // namespace

bool LoadEquipmentFile(const char* path) {
    // Registered before any check, so the provider is in place even when this load fails. It reads
    // the table at the time it is called and so needs no new registration after a later load.
    SetUnitShapeProvider(ListEquipmentShapes);
    // The file is read and checked whole first: a missing or refused file leaves the loaded equipment as it was.
    std::vector<uint8_t> data;
    if (!path || !PlatReadFile(path, data, kMaxEquipFileSize) || data.size() < 2) {
        Logf("could not load equipment file %s\n", path ? path : "");
        return false;
    }
    uint16_t count = GetU16LE(data.data());
    // A larger count would run past the end of gEquipTable; exactly 1000 is accepted.
    if (count > kMaxEquip) {
        Logf("could not load equipment file %s\n", path);
        return false;
    }
    // Cleared whole, not just up to count, so that a shorter file leaves no records of the
    // previous one behind.
    std::memset(gEquipTable, 0, sizeof gEquipTable);
    // Transports named by a file loaded earlier would point at records this file does not have.
    std::memset(gAirTransportByNation, 0, sizeof gAirTransportByNation);
    std::memset(gSeaTransportByNation, 0, sizeof gSeaTransportByNation);
    // A file shorter than its count leaves the records it does not hold zero.
    size_t whole = (data.size() - 2) / kEquipRecordSize;
    if (whole < count) Logf("equipment file %s holds %zu of its %u records \n", path, whole, count);
    // Bytes that do not fill a record are dropped: an 800-byte file holds (800 - 2) / 73 = 10
    // records with 68 bytes over. If its count says 12, records 10 and 11 stay zero but still
    // count in gNumEquip.
    for (uint16_t i = 0; i < count && i < whole; ++i) ReadEquipRecord(data.data() + 2 + i * kEquipRecordSize, gEquipTable[i]);
    gNumEquip = count;

    for (uint16_t i = 0; i < count; ++i) {
        EquipRecord& r = gEquipTable[i];
        // No loaded record keeps a gun range of 0, not even one the file was too short to hold; a
        // later save writes the 1.
        if (r.gunRange == 0) r.gunRange = 1;
        if (r.nameIndex >= kMaxEquipNames) r.nameIndex = 0;
        if (r.equipClass == kClassSeaTransport || r.equipClass == kClassAirTransport) {
            int16_t* table = r.equipClass == kClassSeaTransport ? gSeaTransportByNation : gAirTransportByNation;
            // Records are visited in rising order and each overwrites the last, so the
            // highest-numbered transport of a nation wins. A record serving several nations is
            // entered for each of them.
            for (int32_t n = 0; n < kNumNations; ++n)
                if (EquipHasNation(r, n)) table[n] = static_cast<int16_t>(i);
        }
    }
    // The copy is taken after the fix-ups, so a fresh load does not count as a change.
    std::memcpy(gEquipTableCopy, gEquipTable, sizeof gEquipTable);
    gEquipDirty = 0;

    std::string names = SetFileExtension(path, ".txt");
    // Missing names are logged but do not fail the load, since the records are already in place by
    // now.
    if (!LoadEquipmentText(names.c_str())) Logf("could not load equipment names %s\n", names.c_str());
    return true;
}

bool SaveEquipmentFile(int32_t count, const char* path) {
    // count comes from the caller and is not compared with gNumEquip, nor is gNumEquip changed
    // here. A count of 0 is valid and writes a file of just the two count bytes.
    if (!path || count < 0 || count > kMaxEquip) return false;
    std::vector<uint8_t> out(2 + static_cast<size_t>(count) * kEquipRecordSize);
    PutU16LE(out.data(), static_cast<uint16_t>(count));
    for (int32_t i = 0; i < count; ++i) WriteEquipRecord(gEquipTable[i], out.data() + 2 + i * kEquipRecordSize);
    // The names go first; when the records cannot be written the names file is put back, so that a failed
    // save leaves both files as they were.
    std::string names = SetFileExtension(path, ".txt");
    bool hadNames = PlatFileExists(names);
    std::vector<uint8_t> oldNames;
    // The old names are held in memory before SaveEquipmentText replaces them, since afterwards
    // there would be nothing to restore from.
    bool keptNames = hadNames && PlatReadFile(names, oldNames, kMaxNamesFileSize);
    // A failure here returns before the equipment file has been touched, and the table still
    // counts as unsaved.
    if (!SaveEquipmentText(names.c_str())) {
        std::string text = "unable to create " + names + " \n";
        PlatMessageBox(text.c_str(), "ERROR", MB_OK);
        return false;
    }
    if (!ReplaceFileContents(path, out.data(), out.size())) {
        Logf("SaveEquipmentFile : %s could not be written \n", path);
        if (keptNames) PlatWriteFileAtomic(names, oldNames.data(), oldNames.size());
        else if (!hadNames) PlatDeleteFile(names);
        return false;
    }
    // Reached only when both files are written. The whole table is copied, including records past
    // count.
    std::memcpy(gEquipTableCopy, gEquipTable, sizeof gEquipTable);
    gEquipDirty = 0;
    return true;
}
