// The equipment text import: one equipment type per line, in tab-separated columns as a spreadsheet writes
// them, read with the import tokenizer (engine/Token.h).
#include "editors/EquipmentImport.h"

#include "engine/Draw.h"
#include "engine/FileDialog.h"
#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "engine/GameModes.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "rules/Equip.h"
#include "screens/MapDraw.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Longer names are cut here, not refused; CleanName applies the limit in bytes.
constexpr size_t kMaxNameLength = 19;
// Column 3 keeps at most this many characters of the icon name: a token "panzer" is stored as
// "panze".
constexpr size_t kMaxStemLength = 5;

// The import's state: the table being built, the line's equipment index and the highest index read.
EquipRecord gScratch[kMaxEquip];
// Kept apart from gScratch because these are real strings: the table is wiped with memset, the
// names one by one with clear().
std::string gScratchNames[kMaxEquip];
// Index of the record ReadColumn writes to. It is 0 until column 1 has been read, so a line whose
// first column fails is logged with 0.
int32_t gCurrentRecord = 0;
// Sets the size of the new table: CommitScratchTable takes this plus one as the number of records.
int32_t gHighestRecord = 0;
// Why the last import changed nothing; empty after one that was written.
std::string gImportError;

// The position of a code is the nation number stored in the record, so the order must not change:
// "germany" is entry 8 and gives nation 8.
const char* const kCountryCodes[kNumNations] = {
    "any", "aus",   "bel",    "bul", "czk",     "den", "finland", "france", "germany",
    "grk", "usa",   "hungary", "tur", "italy",  "nat", "norway",  "poland", "por",
    "rumania", "spa", "ussr", "swe",  "swi",    "uk",  "yug",     "nationalist", "republican"};
// As with the nations, the position is the stored value: "tk" gives class 2 and "scl" class 21.
const char* const kClassCodes[kNumClasses] = {"none", "inf", "tk",  "rcn", "at",  "aa",   "frt", "tpt",
                                              "aty",  "ad",  "zftr", "ztb", "zlb", "ztpt", "sub", "sdd",
                                              "sbb",  "car", "stpt", "sbc", "sca", "scl"};
// The log names of the columns, by column number; the ones the error log never named are ours.
const char* const kColumnNames[36] = {"",
                                      "equip index",
                                      "country",
                                      "icon file name",
                                      "name",
                                      "equip type",
                                      "start date",
                                      "last year",
                                      "value",
                                      "move",
                                      "spotting range",
                                      "max fuel",
                                      "max ammo",
                                      "initiative",
                                      "range",
                                      "soft attack",
                                      "hard attack",
                                      "air attack",
                                      "sea attack",
                                      "ground defense",
                                      "air defense",
                                      "close defense",
                                      "target type",
                                      "range defense mod",
                                      "move type",
                                      "medium",
                                      "transportable",
                                      "engineer flags",
                                      "soft defense only",
                                      "hard defense only",
                                      "air defense only",
                                      "no notice",
                                      "not for sale",
                                      "fire sound",
                                      "move sound",
                                      "hit sound"};
constexpr int kLastColumn = 35;
constexpr int kLastLineEndingColumn = 21;  // up to here a line that ends early is an error

// Compares whole tokens without regard to case and returns the position in the list, or -1. "USSR"
// finds "ussr", but "ger" does not find "germany".
int FindCode(const char* token, const char* const* codes, int count) {
    for (int i = 0; i < count; ++i)
        if (strcasecmp(token, codes[i]) == 0) return i;
    return -1;
}

// A name as the names file can hold it: at most 19 characters, each one the text reader keeps.
std::string CleanName(const char* token) {
    // The length is cut before the characters are cleaned, which changes none of the count, as
    // each control character is replaced by one space.
    std::string name(token, std::min(std::strlen(token), kMaxNameLength));
    for (char& c : name) {
        // The test needs the unsigned value: where char is signed, an accented letter is negative,
        // would count as below 0x20 and would be blanked.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = ' ';
    }
    return name;
}

// Keeps the low byte, since the record's fields are filled as bytes: 300 becomes 44 and -1 becomes
// 255. No range error is reported.
uint8_t Low8(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }

// Accepts a sound either as a small number or as one counted from its group's base: with base
// 2000, both 3 and 2003 give 3. Values below 256 are taken as they are.
uint16_t SoundNumber(int32_t v, int32_t base) { return Low8(v >= 256 ? v - base : v); }

// Reads one column into the current record; false when its token is missing or not valid.
bool ReadColumn(int column) {
    // Bound before the switch, so for column 1 it still refers to record 0. That column only moves
    // gCurrentRecord; the next call picks up the new record.
    EquipRecord& r = gScratch[gCurrentRecord];
    int32_t v = 0;
    switch (column) {
    case 1:
        // Index 0 is refused, so no line can fill record 0, and the upper bound keeps every later
        // write inside gScratch and gScratchNames.
        if (!NextIntToken(v, '\t') || v < 1 || v >= kMaxEquip) return false;
        gCurrentRecord = v;
        if (v > gHighestRecord) gHighestRecord = v;
        return true;
    case 2: {
        const char* t = NextToken(false, '\t');
        if (!t) return false;
        int n = FindCode(t, kCountryCodes, kNumNations);
        if (n < 0) {
            Logf("country = <%s> ", t);
            return false;
        }
        SetEquipNation(r, n);
        return true;
    }
    case 3: {
        const char* t = NextToken(true, '\t');
        if (!t) return false;
        // Cleared first so that a shorter name leaves nothing behind if an earlier line gave the
        // same index a longer one.
        std::memset(r.shapeName, 0, sizeof r.shapeName);
        std::memcpy(r.shapeName, t, std::min(std::strlen(t), kMaxStemLength));
        // A record counts as in use once its icon name has been read; indexes that no line
        // mentions keep the zeroed flags.
        r.flags |= kEquipInUse;
        return true;
    }
    case 4: {
        const char* t = NextToken(false, '\t');
        if (!t) return false;
        gScratchNames[gCurrentRecord] = CleanName(t);
        // Each record names itself by its own index. This holds only because CommitScratchTable
        // puts the name of record i in slot i.
        r.nameIndex = static_cast<uint16_t>(gCurrentRecord);
        return true;
    }
    case 5: {
        const char* t = NextToken(false, '\t');
        int c = t ? FindCode(t, kClassCodes, kNumClasses) : -1;
        if (c < 0) return false;
        r.equipClass = static_cast<uint8_t>(c);
        return true;
    }
    case 6: {
        int32_t month = 0, year = 0;
        // The date is two numbers split by a slash: "6/39" gives month 6 and year 39. If the line
        // ends after the month, the test stops the year from being read out of the next line.
        if (!NextIntToken(month, '/') || gTokenEndedLine || !NextIntToken(year, '\t')) return false;
        r.monthAvailable = Low8(month);
        r.yearAvailable = Low8(year);
        return true;
    }
    default: break;
    }
    // Columns 1 to 6 have returned by now; each column from 7 on is a single integer, so it is
    // read once here and the second switch only stores it.
    if (!NextIntToken(v, '\t')) return false;
    uint8_t b = Low8(v);
    switch (column) {
    case 7: r.lastYear = b; break;
    case 8: r.cost = b; break;
    case 9: r.maxMove = b; break;
    case 10: r.spotRange = b; break;
    case 11: r.maxFuel = b; break;
    case 12: r.maxAmmo = b; break;
    case 13: r.initiative = b; break;
    case 14: r.gunRange = b; break;
    // The four attack columns share one array: column 15 goes to entry 0 and column 18 to entry 3.
    case 15: case 16: case 17: case 18: r.attack[column - 15] = b; break;
    case 19: r.groundDefence = b; break;
    case 20: r.airDefence = b; break;
    case 21: r.closeDefence = b; break;
    case 22: r.targetType = b; break;
    case 23: r.rangeDefenceMod = b; break;
    case 24: r.moveType = b; break;
    case 25: r.medium = b; break;
    case 26: r.transportable = b; break;
    case 27:
        // The column is a small bit set, so a value of 3 sets both flags.
        if (v & 0x1) r.flags |= kEquipEngineer;
        if (v & 0x2) r.flags |= kEquipBridging;
        break;
    case 28: case 29: case 30: case 31: case 32: {
        // Ordered by column number from 28 on, so column 30 picks entry 2, the air defence flag.
        static constexpr uint32_t kBits[5] = {kEquipSoftDefenceOnly, kEquipHardDefenceOnly, kEquipAirDefenceOnly,
                                              kEquipNoNotice, kEquipNotForSale};
        uint32_t bit = kBits[column - 28];
        // Tests the full number and not its low byte, so any value but zero sets the flag, 256
        // included.
        if (v) r.flags |= bit;
        else r.flags &= ~bit;
        break;
    }
    case 33: r.fireSound = SoundNumber(v, 2000); break;
    case 34: r.moveSound = SoundNumber(v, 1000); break;
    case 35: r.hitSound = SoundNumber(v, 3000); break;
    default: break;
    }
    if (column >= 33) Logf(column == kLastColumn ? "%d \n" : "%d ", v);
    return true;
}

// One line; true when it was read at least through its last required column.
bool ParseEquipmentLine() {
    // Cleared for each line because the loop below and the final skip both use it to tell whether
    // the reader has already passed the line's end.
    gTokenEndedLine = 0;
    gCurrentRecord = 0;
    bool whole = false;
    for (int column = 1; column <= kLastColumn; ++column) {
        // A line that runs out of columns ends here: the next line's columns are never taken for this one's.
        bool lineOver = column > 1 && !LineHasMoreTokens();
        // The order matters: once the line is over, ReadColumn is not called, so no token is taken
        // from the line that follows.
        if (lineOver || !ReadColumn(column)) {
            if (column <= kLastLineEndingColumn) {
                if (lineOver || gTokenEndedLine)
                    Logf("hit EOLN while processing %s of %d equipIx\n", kColumnNames[column], gCurrentRecord);
                else
                    Logf("error with %s with %d \n", kColumnNames[column], gCurrentRecord);
            } else if (!lineOver) {
                // A missing optional column is normal and stays silent; this logs one that was
                // there but could not be read.
                Logf("error with %s with %d \n", kColumnNames[column], gCurrentRecord);
            }
            break;
        }
        // Set before the end-of-line test, so a line that stops right after column 21 still
        // counts. A failure in a later column does not take it back.
        if (column >= kLastLineEndingColumn) whole = true;
        if (gTokenEndedLine) {
            if (column <= kLastLineEndingColumn)
                Logf("hit EOLN while processing %s of %d equipIx\n", kColumnNames[column], gCurrentRecord);
            break;
        }
    }
    // Drops the rest of a line that stopped at a bad column or has extra ones. When a token has
    // ended the line, a further skip would lose the next line.
    if (!gTokenEndedLine) SkipToNextLine();
    return whole;
}

// Returns how many lines were read through column 21. Zero makes ImportEquipmentTextFile give up
// before the game's table is touched.
int32_t ParseAllLines() {
    int32_t valid = 0;
    while (!AtImportEnd()) {
        // Blank lines are passed over.
        size_t before = GetImportPosition();
        if (!LineHasMoreTokens()) {
            if (!SkipToNextLine()) break;
            // If skipping did not move the position, another turn would find the same blank line
            // again and never end.
            if (GetImportPosition() == before) break;
            continue;
        }
        if (ParseEquipmentLine()) ++valid;
    }
    return valid;
}

// Replaces the game's table and names with the scratch ones. The count includes record 0: a
// highest index of 40 gives 41 records and names in slots 0 to 40.
void CommitScratchTable() {
    int32_t count = gHighestRecord + 1;
    std::memcpy(gEquipTable, gScratch, sizeof gEquipTable);
    gNumEquip = static_cast<uint16_t>(count);
    for (int32_t i = 0; i < kMaxEquipNames; ++i) {
        // The names are owned as malloc blocks, so whatever fills a slot must allocate it the same
        // way. Slots past the new count are freed too and stay null.
        std::free(gEquipNames[i]);
        gEquipNames[i] = nullptr;
        if (i >= count) continue;
        // Every index up to the highest gets a line, so the names file keeps its numbering.
        const std::string& name = gScratchNames[i].empty() ? std::string("FREE") : gScratchNames[i];
        gEquipNames[i] = static_cast<char*>(std::malloc(name.size() + 1));
        if (gEquipNames[i]) std::memcpy(gEquipNames[i], name.c_str(), name.size() + 1);
    }
    gNumEquipNames = static_cast<int16_t>(count);
}

}  // namespace

// Parses into the scratch tables first and copies them over the game's only when at least one line
// was whole, so the early returns leave the equipment alone. A failed write at the end is
// different: the table in memory has already been replaced by then.
bool ImportEquipmentTextFile(const char* path) {
    gImportError.clear();
    if (!ReadImportFile(path)) {
        gImportError = "The file could not be read, or it is empty: the equipment is unchanged.";
        return false;
    }
    std::memset(gScratch, 0, sizeof gScratch);
    for (std::string& s : gScratchNames) s.clear();
    gHighestRecord = 0;
    int32_t valid = ParseAllLines();
    FreeImportBuffer();
    if (valid == 0) {
        Logf("ImportEquipmentText : no valid line in %s, the equipment is unchanged \n", path);
        gImportError = "No line of the file could be read as equipment: the equipment is unchanged.";
        return false;
    }
    CommitScratchTable();
    // Has to follow the commit, because the records now carry the icon names of the imported file.
    LoadUnitShapes();
    if (SaveEquipmentFile(gNumEquip, CurrentEquipmentFile().c_str())) return true;
    gImportError = "The equipment was read, but the equipment file could not be written.";
    return false;
}

// The pointer belongs to gImportError and may become invalid when the next import changes that
// string.
const char* GetEquipmentImportError() {
    return gImportError.c_str();
}

bool ImportEquipmentText() {
    FlipToGdiSurface();
    std::string name;
    bool imported = ChooseOpenFile(nullptr, name, kFileKindText) != 0 && ImportEquipmentTextFile(name.c_str());
    if (!imported && !gImportError.empty())
        PlatMessageBox((name + "\n" + gImportError).c_str(), "Equipment Import", MB_OK);
    // The map is redrawn whether or not the import went through, as the file dialog and the
    // message box have covered the screen.
    DrawAllObjectsOnMap(1, 0);
    RedrawAll(true);
    return imported;
}
