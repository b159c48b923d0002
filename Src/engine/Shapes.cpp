// The interface shape files and the unit shapes with their stem table.
#include "engine/Shapes.h"

#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "engine/Pointer.h"
#include "engine/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

const char* const kInterfaceShapeFiles[kNumInterfaceShapeFiles] = {
    "mouse.shp",    "unitfire.shp", "explode.shp",  "hex.shp",      "mainbutn.shp", "unitinfo.shp",
    "purchase.shp", "flags1.shp",   "turnplt.shp",  "viewunit.shp", "dossier.shp",  "hotkey.shp",
    "newequip.shp", "career.shp",   "inspect.shp",  "loadsave.shp", "forces.shp",   "scenario.shp",
    "campaign.shp", "mltiplyr.shp", "editscen.shp", "textbox.shp"};
ShapeTable gInterfaceShapes[kNumInterfaceShapeFiles];
ShapeTable gStartPicture;

char gShapeNames[kMaxShapeNames][kShapeStemLength + 1];
int32_t gNumShapeNames = 0;
ShapeTable gUnitShapes[kMaxShapeNames];
namespace {
// The size of each loaded unit shape's file, as the pack held it when it was checked.
size_t gUnitShapeSizes[kMaxShapeNames];
// A checked picture with its stem and its file's size.
struct CheckedShape {
    char stem[kShapeStemLength + 1];
    ShapeTable table;
    size_t size;
    bool setAside;
};
// The pictures of the stems the last load of the unit shapes dropped, by stem in the table's order: kept for one
// load more, so that equipment loaded and then loaded back does not read and check them again.
std::vector<CheckedShape> gSetAsideShapes;
} // namespace
int16_t gBridgeShapeSlot = -1;
int16_t gDefaultShapeTbd = -1, gDefaultShapeGp20 = -1, gDefaultShapeI30 = -1, gDefaultShapeGen20 = -1;

namespace {

UnitShapeProvider gUnitShapeProvider = nullptr;
// The stems whose missing picture the log has told of since the unit shapes were last loaded.
bool gMissingShapeLogged[kMaxShapeNames];

// The default stems by class and the bridge stem are always in the table.
const char* const kDefaultStems[] = {"TBD", "GP20", "I30", "GEN20", "bridg"};

// Copies a stem of up to 6 characters (not necessarily terminated) into a terminated buffer.
void CopyStem(const char* stem, char out[kShapeStemLength + 1]) {
    size_t n = 0;
    if (stem)
        while (n < static_cast<size_t>(kShapeStemLength) && stem[n])
            ++n;
    if (n) std::memcpy(out, stem, n);
    out[n] = 0;
}

// Binary search: the index of the stem, or -(insertion point) - 1.
int32_t SearchShapeName(const char* stem) {
    int32_t lo = 0, hi = gNumShapeNames;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        int c = strcasecmp(gShapeNames[mid], stem);
        if (c == 0) return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -lo - 1;
}

void InsertShapeName(const char* stem) {
    char s[kShapeStemLength + 1];
    CopyStem(stem, s);
    if (!s[0]) return;
    int32_t at = SearchShapeName(s);
    if (at >= 0) return;
    if (gNumShapeNames >= kMaxShapeNames) {
        Logf("BuildShapeNameTable : more than %d shape names, %s left out \n", kMaxShapeNames, s);
        return;
    }
    at = -at - 1;
    std::memmove(gShapeNames[at + 1], gShapeNames[at], sizeof gShapeNames[0] * (gNumShapeNames - at));
    std::memcpy(gShapeNames[at], s, sizeof s);
    ++gNumShapeNames;
}

int16_t DefaultSlot(int32_t unitClass, bool ships) {
    if (unitClass == kShapeClassInfantry) return gDefaultShapeI30;
    if (unitClass == kShapeClassFighter || unitClass == kShapeClassTacBomber) return gDefaultShapeGp20;
    if (ships && ((unitClass >= 14 && unitClass <= 17) || (unitClass >= 19 && unitClass <= 21)))
        return gDefaultShapeGen20;
    return gDefaultShapeTbd;
}

} // namespace

namespace {
uint32_t gShapeLoads = 0;
} // namespace

uint32_t GetShapeLoadCount() { return gShapeLoads; }

namespace {

// Loads and checks one shape file, giving its size in the pack too.
bool LoadCheckedShape(const char* name, ShapeTable* table, size_t* outSize) {
    if (!table) return false;
    ++gShapeLoads;
    *table = ShapeTable{};
    if (!name) return false;
    int32_t size = 0;
    uint8_t* image = LoadPackedFile(name, &size, nullptr, kMaxShapeFileSize);
    if (!image) return false;
    std::vector<uint8_t> index;
    if (!ValidateShapeFile(image, static_cast<size_t>(size), name, &index)) {
        std::free(image);
        return false;
    }
    // The rows' index goes after the file's bytes, in the same block, so that it lives and goes with the image.
    size_t indexAt = (static_cast<size_t>(size) + 3) & ~size_t{3};
    uint8_t* both = index.empty() ? nullptr : static_cast<uint8_t*>(std::realloc(image, indexAt + index.size()));
    if (both) {
        image = both;
        std::memcpy(image + indexAt, index.data(), index.size());
        table->rowIndex = image + indexAt;
        table->rowIndexOf = image;
    }
    table->image = image;
    table->frameCount = GetShapeFrameCount(image);
    if (outSize) *outSize = static_cast<size_t>(size);
    return true;
}

} // namespace

bool LoadShapeTable(const char* name, ShapeTable* table) {
    return LoadCheckedShape(name, table, nullptr);
}

void FreeShapeTable(ShapeTable* table) {
    if (!table) return;
    ++gShapeLoads;
    std::free(table->image);
    *table = ShapeTable{};
}

bool LoadInterfaceShapes() {
    for (int i = 0; i < kNumInterfaceShapeFiles; ++i) {
        if (!LoadShapeTable(kInterfaceShapeFiles[i], &gInterfaceShapes[i])) {
            Logf("LoadInterfaceShapes : failed to load %s \n", kInterfaceShapeFiles[i]);
            return false;
        }
        if (i == kShapeMouse) SetMouseShape(0);
        if (i == kShapeExplode) LoadUnitShapes();
    }
    return true;
}

void SetUnitShapeProvider(UnitShapeProvider provider) {
    gUnitShapeProvider = provider;
}

int32_t FindShapeName(const char* stem) {
    char s[kShapeStemLength + 1];
    CopyStem(stem, s);
    if (!s[0]) return -1;
    int32_t at = SearchShapeName(s);
    return at >= 0 ? at : -1;
}

void BuildShapeNameTable(const UnitShapeEntry* entries, int32_t count) {
    gNumShapeNames = 0;
    std::memset(gShapeNames, 0, sizeof gShapeNames);
    for (int32_t i = 0; entries && i < count; ++i)
        InsertShapeName(entries[i].stem);
    for (const char* stem : kDefaultStems)
        InsertShapeName(stem);
}

void AssignEquipmentShapes(const UnitShapeEntry* entries, int32_t count) {
    gDefaultShapeTbd = static_cast<int16_t>(FindShapeName("TBD"));
    gDefaultShapeGp20 = static_cast<int16_t>(FindShapeName("GP20"));
    gDefaultShapeI30 = static_cast<int16_t>(FindShapeName("I30"));
    gDefaultShapeGen20 = static_cast<int16_t>(FindShapeName("GEN20"));
    gBridgeShapeSlot = static_cast<int16_t>(FindShapeName("bridg"));
    for (int32_t i = 0; entries && i < count; ++i) {
        if (!entries[i].slot) continue;
        int32_t at = FindShapeName(entries[i].stem);
        int16_t slot;
        if (at >= 0 && gUnitShapes[at].image)
            slot = static_cast<int16_t>(at);
        else
            slot = DefaultSlot(entries[i].unitClass, at >= 0); // ships fall back to "GEN20" only by name
        *entries[i].slot = slot;
    }
}

void FreeUnitShapes() {
    for (auto& t : gUnitShapes)
        if (t.image || t.frameCount) FreeShapeTable(&t);
    for (CheckedShape& c : gSetAsideShapes)
        FreeShapeTable(&c.table);
    gSetAsideShapes.clear();
}

bool LoadUnitShapesFor(const UnitShapeEntry* entries, int32_t count) {
    // The pictures loaded now and those set aside, by stem in the table's order: a stem loaded again takes its
    // picture back while the pack holds the very bytes it was checked with, instead of reading and checking them.
    std::vector<CheckedShape> checked;
    for (int32_t i = 0; i < gNumShapeNames; ++i) {
        if (!gUnitShapes[i].image) continue;
        CheckedShape c{};
        std::memcpy(c.stem, gShapeNames[i], sizeof c.stem);
        c.table = gUnitShapes[i];
        c.size = gUnitShapeSizes[i];
        checked.push_back(c);
        gUnitShapes[i] = ShapeTable{};
    }
    auto before = [](const CheckedShape& a, const CheckedShape& b) { return strcasecmp(a.stem, b.stem) < 0; };
    const size_t numLoaded = checked.size();
    for (CheckedShape& c : gSetAsideShapes) {
        c.setAside = true;
        checked.push_back(c);
    }
    std::inplace_merge(checked.begin(), checked.begin() + static_cast<long>(numLoaded), checked.end(), before);
    gSetAsideShapes.clear();
    FreeUnitShapes();
    ++gShapeLoads; // pictures taken back may now stand in other slots
    std::memset(gMissingShapeLogged, 0, sizeof gMissingShapeLogged);
    BuildShapeNameTable(entries, count);
    for (int32_t i = 0; i < gNumShapeNames; ++i) {
        if (!IsPlainFileName(gShapeNames[i], sizeof gShapeNames[i])) {
            Logf("LoadUnitShapes : shape name %s is not a plain name \n", gShapeNames[i]);
            continue;
        }
        char name[kShapeStemLength + 8];
        size_t n = strnlen(gShapeNames[i], kShapeStemLength);
        std::memcpy(name, gShapeNames[i], n);
        std::memcpy(name + n, ".shp", 5);
        CheckedShape key{};
        std::memcpy(key.stem, gShapeNames[i], sizeof key.stem);
        auto c = std::lower_bound(checked.begin(), checked.end(), key, before);
        for (; c != checked.end() && strcasecmp(c->stem, key.stem) == 0; ++c) {
            if (!c->table.image || !PackFileHolds(name, c->table.image, c->size)) continue;
            gUnitShapes[i] = c->table;
            gUnitShapeSizes[i] = c->size;
            c->table = ShapeTable{};
            break;
        }
        // A missing file leaves its stem without a picture.
        if (!gUnitShapes[i].image) LoadCheckedShape(name, &gUnitShapes[i], &gUnitShapeSizes[i]);
    }
    // What this load dropped is set aside; what was set aside before and is still not wanted is freed.
    for (CheckedShape& c : checked) {
        if (!c.table.image) continue;
        if (c.setAside) {
            FreeShapeTable(&c.table);
        } else {
            gSetAsideShapes.push_back(c);
        }
    }
    AssignEquipmentShapes(entries, count);
    return true;
}

bool LoadUnitShapes() {
    std::vector<UnitShapeEntry> entries(kMaxUnitShapeEntries);
    int32_t n = gUnitShapeProvider ? gUnitShapeProvider(entries.data(), kMaxUnitShapeEntries) : 0;
    n = std::max<int32_t>(0, std::min<int32_t>(n, kMaxUnitShapeEntries));
    return LoadUnitShapesFor(entries.data(), n);
}

void FreeShapes() {
    FreeEquipmentNames();
    FreeUnitShapes();
    for (auto& t : gInterfaceShapes)
        FreeShapeTable(&t);
    FreeShapeTable(&gStartPicture);
}

void ResetShapes() {
    FreeShapes();
    gNumShapeNames = 0;
    std::memset(gShapeNames, 0, sizeof gShapeNames);
    gBridgeShapeSlot = gDefaultShapeTbd = gDefaultShapeGp20 = gDefaultShapeI30 = gDefaultShapeGen20 = -1;
    std::memset(gMissingShapeLogged, 0, sizeof gMissingShapeLogged);
}

void LogMissingUnitShape(int32_t shapeSlot) {
    if (shapeSlot < 0 || shapeSlot >= kMaxShapeNames) return;
    if (gMissingShapeLogged[shapeSlot]) return;
    gMissingShapeLogged[shapeSlot] = true;
    Logf("shapetable is null \n");
    Logf("the units of shape %.*s are not drawn: %.*s.shp is missing \n", kShapeStemLength, gShapeNames[shapeSlot],
         kShapeStemLength, gShapeNames[shapeSlot]);
}

const ShapeTable* GetUnitShape(int32_t shapeSlot) {
    if (shapeSlot < 0 || shapeSlot >= gNumShapeNames || !gUnitShapes[shapeSlot].image) return nullptr;
    return &gUnitShapes[shapeSlot];
}
