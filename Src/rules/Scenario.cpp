// The map record and map file, the scenario record and scenario file.
#include "rules/Scenario.h"

#include "platform/ByteIO.h"
#include "engine/Draw.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Pointer.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "rules/CampaignState.h"
#include "rules/Equip.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/View.h"
#include "rules/Weather.h"
#include "sound/Sound.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Turns map and scenario files from their fixed little-endian layouts into the global records
// below and back, and keeps units, strings and bridge sites in step with them. A load reads and
// checks the header, unit records, map size and strings in temporaries, then commits header, map,
// units and strings in that order, since each step leans on the one before. A save first closes up
// the string table and counts the units, then writes the strings file ahead of the scenario file.
// The editor detects changes by comparing a byte image of the present scenario with the one taken
// at the last mark.
GameMap gGameMap;
// Negative means no number is set; WriteMapFile then leaves the number in gGameMap as it is.
int16_t gCurrentMap = -1;
// Row of gBridgeSites for the loaded map. Map numbers from kNumBridgeRows up share
// kMapRowWithoutSites, so this stays usable as an index.
int16_t gMapRow = kMapRowWithoutSites;
// Owns its image, which FreeBridgeShapes releases; frame i belongs to site i of the current row.
ShapeTable gBridgeShapes;
// The pixel fields hold for the whole run, while hexX and hexY are worked out by LoadBridgeSites
// for the current row. An x of -1 marks an unused entry.
BridgeSite gBridgeSites[kNumBridgeRows][kBridgeSitesPerMap];
// Cleared by a reset and by a scenario load that also loads the map; a load without the map keeps
// the marks.
uint8_t gBridgeDemolished[kBridgeSitesPerMap];
ScenarioHeader gScenario;
char gScenarioPath[kPathSize];
// Set at the very end of a successful LoadScenario and cleared by ResetScenario; a refused load
// does not touch it.
uint8_t gScenarioLoadedFlag = 0;

namespace {
// The scenario as the editor last loaded, began or saved it.
std::vector<uint8_t> gSavedScenarioImage;
// Why the last scenario load failed, empty after one that succeeded.
char gScenarioLoadError[120];
} // namespace

namespace {

// The bridge sites of our map pictures: the hex each site's frame is centred on. The frames are
// kBridgeFrameWidth x kBridgeFrameHeight, so a site's top-left pixel follows from its hex; the explosion's
// frame (60 x 60, the blast's foot 52 pixels down) stands with its top-left at the animation point.
constexpr int16_t kSiteBlastHalfWidth = 30, kSiteBlastFoot = 48;
// The map field is used directly as the row of gBridgeSites, so it must be below kNumBridgeRows.
struct SiteHex {
    int16_t map, x, y;
};
// The order matters: the three entries become sites 0, 1 and 2 of row 1, and the shape file's
// frames are matched to them by the same index.
constexpr SiteHex kSiteHexes[] = {{1, 10, 7}, {1, 10, 12}, {1, 15, 10}};

// Works out the pixel corners from the hex centre. For a centre at (300,200) the blast's frame
// starts at (270,152), and with its foot 52 pixels down it stands at y 204, just below the centre.
// The hex fields stay -1 until LoadBridgeSites measures the real frame.
BridgeSite MakeSite(int32_t hx, int32_t hy) {
    BridgeSite s{};
    int32_t cx = HexToPixelX(hx), cy = HexToPixelY(hx, hy);
    s.x = static_cast<int16_t>(cx - kBridgeFrameWidth / 2);
    s.y = static_cast<int16_t>(cy - kBridgeFrameHeight / 2);
    s.animX = static_cast<int16_t>(cx - kSiteBlastHalfWidth);
    s.animY = static_cast<int16_t>(cy - kSiteBlastFoot);
    s.hexX = s.hexY = -1;
    return s;
}

// Rebuilds the table from nothing, so it can run again at a reset after running once at program
// start.
void InitBridgeSites() {
    BridgeSite none{};
    none.x = none.y = -1;
    none.hexX = none.hexY = -1;
    for (auto& row : gBridgeSites)
        for (BridgeSite& s : row) s = none;
    // Counts the sites placed so far in each row, so that a row fills from entry 0 without gaps;
    // LoadBridgeSites relies on this when it looks at entry 0 alone.
    int count[kNumBridgeRows] = {};
    for (const SiteHex& h : kSiteHexes) {
        // The shared row for maps without sites must stay empty, and a site past the row's
        // capacity is left out rather than written into the next row.
        if (h.map == kMapRowWithoutSites || count[h.map] >= kBridgeSitesPerMap) continue;
        gBridgeSites[h.map][count[h.map]++] = MakeSite(h.x, h.y);
    }
}

// The comma expression runs the fill during static initialisation, before main. It must stay below
// gBridgeSites, because initialisers within one file run in the order of their definitions, and
// HexToPixelX and HexToPixelY must already work at that point.
[[maybe_unused]] const bool kBridgeSitesReady = (InitBridgeSites(), true);

// Scenario files hold the header and at most 8 lists of 100 units; anything past that is never read.
constexpr size_t kMaxScenarioFileSize = kScenarioHeaderSize + 8 * kUnitsPerPlayer * kUnitSlotSize + 65536;
// Limit for reading back the old strings file in SaveScenario.
constexpr size_t kMaxStringsFileSize = 1u << 20;

// The file must be exactly kGameMapSize bytes, since ReadGameMap reads at fixed offsets without
// checking. The output is filled before the dimensions are judged, so a false result can leave it
// changed; callers pass a scratch record, not gGameMap.
bool ReadMapBytes(const char* path, GameMap& out) {
    std::vector<uint8_t> data;
    if (!PlatReadFile(path, data, kGameMapSize)) {
        Logf("LoadMap : cannot read %s \n", path);
        return false;
    }
    if (data.size() != kGameMapSize) {
        Logf("LoadMap : %s is %zu bytes, not %zu \n", path, data.size(), kGameMapSize);
        return false;
    }
    ReadGameMap(data.data(), out);
    // The hex array has a fixed kMaxMapHeight x kMaxMapWidth size, so a larger claim would send
    // later loops past its end.
    if (out.width > kMaxMapWidth || out.height > kMaxMapHeight) {
        Logf("LoadMap : %s is %u x %u hexes \n", path, out.width, out.height);
        return false;
    }
    return true;
}

// Path must hold kPathSize characters. Outside the scenario folder the name is taken as a complete
// path; inside it a name must be plain, so that it cannot lead to another folder.
bool MakeMapFilePath(const char* name, bool fromScenarioFolder, char* path) {
    if (!name) return false;
    if (!fromScenarioFolder) {
        std::snprintf(path, kPathSize, "%s", name);
        return true;
    }
    if (!IsPlainFileName(name, kPathSize)) {
        Logf("LoadMap : refused map name %s \n", name);
        return false;
    }
    MakeScenarioPath(name, path);
    return true;
}

// Emptying the table after the free makes a second call harmless and lets FindMapObjectAt see that
// no shapes are loaded.
void FreeBridgeShapes() {
    std::free(gBridgeShapes.image);
    gBridgeShapes = ShapeTable{};
}

// Needs gMapRow and gGameMap.number to belong to the new map already. The old shapes and hexes go
// first, so a map without sites or with a refused shape file ends up with no bridge to find.
void LoadBridgeSites() {
    FreeBridgeShapes();
    for (BridgeSite& s : gBridgeSites[gMapRow]) s.hexX = s.hexY = -1;
    if (gBridgeSites[gMapRow][0].x < 0) return;
    char name[16];
    MakeBridgeShapeName(gGameMap.number, name, sizeof name);
    // Checked as every shape file is, so that a damaged frame is refused here and never drawn.
    if (!LoadShapeTable(name, &gBridgeShapes)) {
        Logf("error loading map object shape %d \n", gGameMap.number);
        return;
    }
    // Frames and sites are paired by index, so the smaller of the two counts limits the loop.
    int32_t frames = gBridgeShapes.frameCount < kBridgeSitesPerMap ? gBridgeShapes.frameCount : kBridgeSitesPerMap;
    for (int32_t i = 0; i < frames; ++i) {
        BridgeSite& s = gBridgeSites[gMapRow][i];
        if (s.x < 0) continue;
        // The box packs the width in the high 16 bits and the height in the low 16: 0x003C0028 is
        // 60 wide and 40 high.
        int32_t box = GetShapeFrameBoxSize(gBridgeShapes.image, i);
        int32_t w = box >> 16, h = box & 0xFFFF;
        int16_t hx = -1, hy = -1;
        // The site's x and y are the frame's top-left corner, so half the size is added to reach
        // the centre before asking for the hex. When no hex lies there the site keeps -1.
        if (PixelToHex(s.x + w / 2, s.y + h / 2, hx, hy)) {
            s.hexX = hx;
            s.hexY = hy;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Scenario helpers

char*& ScenarioString(int32_t index) { return gTextTables[kTextScenario].slots[index]; }

// The range test comes first because ScenarioString indexes the table unchecked.
bool HasScenarioString(int32_t index) {
    return index >= 0 && index < kTextTableSlots && ScenarioString(index) != nullptr;
}

// A file name from a scenario: a plain name in its field, or nothing at all.
bool CleanFileNameField(char* field, size_t width) {
    // An empty field counts as good and returns true; false means a name was present and has been
    // refused. Zeroing the full width also removes bytes left behind the terminator.
    if (field[0] == 0) {
        std::memset(field, 0, width);
        return true;
    }
    if (IsPlainFileName(field, width)) return true;
    std::memset(field, 0, width);
    return false;
}

// Out-of-range values of a header read from a file are cleared so that nothing indexes a table with them.
void CleanHeader(ScenarioHeader& h) {
    // -1 stands for no title, so it is the one negative value let through.
    if (h.title < -1 || h.title >= kTextTableSlots) h.title = -1;
    if (h.weather > 3) h.weather = 0;
    if (h.latitude > 3) h.latitude = 2;
    if (h.month < 1 || h.month > 12) h.month = 1;
    // The day is held to 1..31 whatever the month, so 31 February passes here;
    // CheckScenarioForSave compares it with the real length of the month.
    if (h.day < 1 || h.day > 31) h.day = 1;
    if (h.turnsPerDay < 1 || h.turnsPerDay > 3) h.turnsPerDay = 1;
    if (h.groundCondition > 1) h.groundCondition = 0;
    for (ScenarioPlayer& p : h.players) {
        // Country 0 in the first place means the player takes no part, so clearing a bad first
        // country also takes that player out of the scenario in LoadScenario.
        for (uint8_t& c : p.countries)
            if (c >= kNumNations) c = 0;
        if (p.side > 1) p.side = 0;
        if (p.stance > 1) p.stance = 0;
    }
    for (auto& row : h.hexes) {
        for (ScenarioHex& hex : row) {
            // Nation and owner share one word with the other hex marks, so only their own bits are
            // cleared and the rest survive.
            if (HexNation(hex.bits) >= kNumNations) hex.bits &= ~kHexNationMask;
            if (HexOwner(hex.bits) > 4) hex.bits &= ~kHexOwnerMask;
            // Hex names are stored one above their string's index, with 0 for none. The value
            // kTextTableSlots is therefore still valid and means the last slot.
            if (hex.name < 0 || hex.name > kTextTableSlots) hex.name = 0;
        }
    }
    // A bad description name is dropped quietly. The map name is left to LoadScenario, which may
    // have to refuse the file because of it.
    CleanFileNameField(h.descriptionFile, sizeof h.descriptionFile);
}

// A unit record from a file: false drops it. Fields that would index outside their tables are cleared.
bool CleanUnitRecordFields(UnitSlot& u, bool keepCustomName) {
    // Shared by scenario loading and saved games through CleanUnitRecord. A free record or one
    // without valid equipment of its own cannot be mended and is dropped; other bad fields get a
    // fallback value.
    if (u.state == kUnitStateFree) return false;
    if (u.ownEquip == 0 || u.ownEquip >= gNumEquip) return false;
    // The transports must be cleared before equipInUse is compared with them. If organicTransport
    // and equipInUse both hold the same out-of-range id, the transport becomes 0 first, the
    // comparison then fails, and the unit falls back to its own equipment.
    if (u.organicTransport >= gNumEquip) u.organicTransport = 0;
    if (u.carrierTransport >= gNumEquip) u.carrierTransport = 0;
    if (u.equipInUse == 0 || (u.equipInUse != u.ownEquip && u.equipInUse != u.organicTransport &&
                              u.equipInUse != u.carrierTransport))
        u.equipInUse = u.ownEquip;
    if (u.state > kUnitStateOnMap) u.state = kUnitStateReserve;
    // The test uses the largest map, not the loaded one, so it guards the hex arrays; LoadScenario
    // checks units against the real map size itself.
    bool onMap = u.x >= 0 && u.x < kMaxMapWidth && u.y >= 0 && u.y < kMaxMapHeight;
    if (!onMap) {
        // A unit that claims to be on the map without a usable hex goes to the reserve, and its
        // position becomes the off-map marker.
        if (u.state == kUnitStateOnMap) u.state = kUnitStateReserve;
        u.x = kOffMapX;
        u.y = kOffMapY;
    }
    // A custom name belongs to a saved game's name table, never to a scenario.
    if (!keepCustomName || u.nameIndex >= kTextTableSlots) u.flags &= ~kUnitCustomName;
    // This checks the range alone. Whether the string exists is settled by CheckLoadedNames, once
    // the strings are in the table.
    if ((u.flags & kUnitScenarioName) && u.nameIndex >= kTextTableSlots) u.flags &= ~kUnitScenarioName;
    return true;
}

// Sets the index only; a caller that leaves a scenario name behind must clear kUnitScenarioName
// itself, or the index would be looked up in the wrong table.
void NameUnitAfterEquipment(UnitSlot& u) {
    const EquipRecord* e = GetEquipRecord(u.ownEquip);
    u.nameIndex = e ? e->nameIndex : 0;
}

// After the strings are in: names that point at no string are dropped.
void CheckLoadedNames() {
    // Must run after SetScenarioStrings, as it asks the live table, and before KeepCoreUnitNames
    // copies from it.
    for (auto& row : gUnits) {
        for (UnitSlot& u : row) {
            if (u.state == kUnitStateFree) continue;
            if ((u.flags & kUnitScenarioName) && !HasScenarioString(u.nameIndex)) {
                u.flags &= ~kUnitScenarioName;
                NameUnitAfterEquipment(u);
            }
            if (u.leader > 15) u.leader = 0;
        }
    }
    // Units hold the string index itself, hexes one more: hex name 5 is tested against string 4.
    for (auto& row : gScenario.hexes)
        for (ScenarioHex& hex : row)
            if (hex.name > 0 && !HasScenarioString(hex.name - 1)) hex.name = 0;
}

// Turns the core units of human players named from the scenario into custom-named ones.
void KeepCoreUnitNames() {
    // Gives these units their own copy of the name in kTextUnitNames, so that it no longer depends
    // on the scenario's strings. Computer players and auxiliary units keep pointing at the
    // scenario table.
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (IsComputerPlayer(p)) continue;
        for (UnitSlot& u : gUnits[p]) {
            if (u.state == kUnitStateFree || (u.flags & kUnitAuxiliary) || !(u.flags & kUnitScenarioName)) continue;
            u.flags &= ~kUnitScenarioName;
            // Room for 20 characters and a terminator, so a longer name is cut. Without a string
            // or a slot the unit takes its equipment's name.
            int32_t slot = HasScenarioString(u.nameIndex) ? AllocTextSlot(kTextUnitNames, 21) : -1;
            if (slot >= 0) {
                // The copy reads the string through the old nameIndex, so it must come before the
                // index is replaced by the new slot.
                std::strncpy(gTextTables[kTextUnitNames].slots[slot], ScenarioString(u.nameIndex), 20);
                u.flags |= kUnitCustomName;
                u.nameIndex = static_cast<uint16_t>(slot);
            } else {
                NameUnitAfterEquipment(u);
            }
        }
    }
}

// Walks the records in the order SaveScenario writes them: the auxiliary units of players 0 to 3,
// then the core units of players 0 to 3. With 2 auxiliary units for player 0 and 1 for player 1,
// the third record is player 1's. It does no bounds check of its own: LoadScenario must already
// have checked the counts and the file's length.
void PlaceUnitsFromFile(const std::vector<uint8_t>& data, bool keepCoreUnits) {
    size_t pos = kScenarioHeaderSize;
    // The units take their sprites one after another, as a saved game's units do.
    ObjectAllocationRun sprites;
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t p = 0; p < kNumPlayers; ++p) {
            const ScenarioPlayer& sp = gScenario.players[p];
            int32_t count = pass == 0 ? sp.auxCount : sp.coreCount;
            // The position advances in the loop header, so a record skipped by continue still
            // moves on by one and the following ones stay aligned.
            for (int32_t i = 0; i < count; ++i, pos += kUnitSlotSize) {
                UnitSlot rec;
                ReadUnitSlot(data.data() + pos, rec);
                if (!CleanUnitRecordFields(rec, false)) {
                    Logf("dropped unit record %d of player %d \n", i, p);
                    continue;
                }
                bool makeCore = false;
                // Each player has a deploy bit of its own, counted up from kHexDeployBit. With
                // core units kept, a human player's unit on such a hex becomes a core unit while
                // gCampaignIx is 0. Later in the campaign, or for a computer player, the unit is
                // left out of the game.
                if (keepCoreUnits && (GetScenarioHex(rec.x, rec.y)->bits >> (kHexDeployBit + p) & 1u)) {
                    if (IsComputerPlayer(p) || gCampaignIx != 0) {
                        Logf("no unit %d,%d \n", rec.x, rec.y);
                        continue;
                    }
                    Logf("change to core unit at %d,%d \n", rec.x, rec.y);
                    makeCore = true;
                }
                int32_t slot = FindFreeUnitSlot(p);
                if (slot < 0) continue;
                // An object index stored in a file means nothing to the running game, so the unit
                // must not start with it.
                rec.displayObject = -1;
                // The stored leader serves just as a sign that the unit should have one. It is
                // cleared here and a new one is sought below in at most ten attempts, so a unit
                // can still end up without a leader.
                bool hadLeader = rec.leader != 0;
                rec.leader = 0;
                // The record has to be in its slot before SetUpUnit, which is given the player and
                // slot numbers rather than the record.
                gUnits[p][slot] = rec;
                SetUpUnit(p, slot, false);
                UnitSlot& u = gUnits[p][slot];
                // The list a record came from does not decide its kind: records of both passes
                // become auxiliary unless the deploy rule above made them core.
                if (makeCore) u.flags &= ~kUnitAuxiliary;
                else u.flags |= kUnitAuxiliary;
                for (int tries = 0; hadLeader && tries < 10 && u.leader == 0; ++tries) TryPromoteLeader(&u);
            }
        }
    }
}

// Cleaning before a save: strings no unit, hex or title names are dropped, the rest close up with the
// title at slot 0, and every reference is renumbered.
void CleanScenarioStrings() {
    // Takes three steps: mark the strings in use, move the kept pointers into their new order,
    // then renumber the references. With strings 2, 5 and 7, title 5 and only 2 in use, string 5
    // goes to slot 0, 2 goes to slot 1 and 7 is freed. A unit's nameIndex 2 then becomes 1, and a
    // hex name 3 becomes 2.
    bool used[kTextTableSlots] = {};
    for (auto& row : gUnits)
        for (const UnitSlot& u : row)
            if (u.state != kUnitStateFree && (u.flags & kUnitScenarioName) && u.nameIndex < kTextTableSlots)
                used[u.nameIndex] = true;
    for (int32_t y = 0; y < kMaxMapHeight; ++y) {
        for (int32_t x = 0; x < kMaxMapWidth; ++x) {
            ScenarioHex& hex = gScenario.hexes[y][x];
            if (hex.name <= 0) continue;
            // A name on a hex beyond the map's edge is removed instead of marked, so it does not
            // keep its string alive.
            if (x >= gGameMap.width || y >= gGameMap.height || hex.name > kTextTableSlots) hex.name = 0;
            else used[hex.name - 1] = true;
        }
    }
    int32_t title = gScenario.title;
    if (title < 0 || !HasScenarioString(title)) title = -1;

    // The new order: the title first (or string 0 when there is no other title), then every used string.
    int32_t newIndex[kTextTableSlots];
    char* order[kTextTableSlots] = {};
    int32_t n = 0;
    for (int32_t& v : newIndex) v = -1;
    // Without a title string 0 takes the first place and is kept even when no unit or hex uses it.
    int32_t first = title >= 0 ? title : 0;
    if (HasScenarioString(first)) {
        newIndex[first] = n;
        order[n++] = ScenarioString(first);
    }
    for (int32_t i = 0; i < kTextTableSlots; ++i) {
        if (i == first || !HasScenarioString(i)) continue;
        if (used[i]) {
            newIndex[i] = n;
            order[n++] = ScenarioString(i);
        } else {
            std::free(ScenarioString(i));
        }
        // The pointers now live in the order array, so the slots are emptied before the table is
        // refilled. The first string's slot is left filled on purpose, because the test below asks
        // whether it existed.
        ScenarioString(i) = nullptr;
    }
    if (n > 0 && !HasScenarioString(first)) {
        // No title at all: a stand-in keeps the others at their numbers after string 0.
        for (int32_t i = n; i > 0; --i) order[i] = order[i - 1];
        for (int32_t& v : newIndex)
            if (v >= 0) ++v;
        order[0] = static_cast<char*>(std::malloc(9));
        if (order[0]) std::memcpy(order[0], "Untitled", 9);
        ++n;
    }
    ScenarioString(first) = nullptr;
    // The strings are moved, not copied, so each kept pointer must land in exactly one slot.
    for (int32_t i = 0; i < kTextTableSlots; ++i) ScenarioString(i) = i < n ? order[i] : nullptr;

    // A valid title is now at slot 0. A title that pointed at a missing string takes slot 0 if
    // anything stands there, while an explicit -1 stays -1.
    if (title >= 0) gScenario.title = 0;
    else if (gScenario.title != -1) gScenario.title = static_cast<int16_t>(HasScenarioString(0) ? 0 : -1);
    for (auto& row : gUnits) {
        for (UnitSlot& u : row) {
            if (u.state == kUnitStateFree || !(u.flags & kUnitScenarioName)) continue;
            // A unit may name a slot that held no string; its new index is still -1, and it goes
            // back to its equipment's name.
            if (u.nameIndex < kTextTableSlots && newIndex[u.nameIndex] >= 0) {
                u.nameIndex = static_cast<uint16_t>(newIndex[u.nameIndex]);
            } else {
                u.flags &= ~kUnitScenarioName;
                NameUnitAfterEquipment(u);
            }
        }
    }
    // The two offsets work together: a missing string has the new index -1, and adding 1 gives 0,
    // which is no name. Names above the table's size were already cleared in the marking step, so
    // the index is in range.
    for (auto& row : gScenario.hexes)
        for (ScenarioHex& hex : row)
            if (hex.name > 0) hex.name = static_cast<int16_t>(newIndex[hex.name - 1] + 1);
}

// The stem's 24 bytes just hold a 19-character name, the four characters of .ply and the
// terminator. A .ply description is looked for in the user's scenario folder, the other kind under
// its language name in the scenario folder.
void MakeDescriptionPath(const char* field, bool ply, char* out) {
    char stem[24];
    std::snprintf(stem, sizeof stem, "%s", field);
    StripExtension(stem);
    if (ply) {
        std::strcat(stem, ".ply");
        MakeUserScenarioPath(stem, out);
    } else {
        MakeLanguageFileName(stem);
        MakeScenarioPath(stem, out);
    }
}

}  // namespace

// For a saved game a custom name with an index inside the table survives; for a scenario it is
// dropped.
bool CleanUnitRecord(UnitSlot& unit, bool fromSavedGame) { return CleanUnitRecordFields(unit, fromSavedGame); }
void CleanScenarioHeader(ScenarioHeader& header) { CleanHeader(header); }
bool CleanFileName(char* field, size_t width) { return CleanFileNameField(field, width); }

// Reads and checks the whole map file, so the answer covers its size and dimensions and not just
// its presence.
bool CanLoadMap(const char* name) {
    int32_t width = 0, height = 0;
    return ReadMapSize(name, width, height);
}

// Reads into a scratch record, so the loaded map is untouched. Width and height are written on
// success alone; a caller that ignores the result sees its own starting values.
bool ReadMapSize(const char* name, int32_t& width, int32_t& height) {
    static GameMap probe;
    char path[kPathSize];
    if (!name || !name[0] || !MakeMapFilePath(name, true, path) || !ReadMapBytes(path, probe)) return false;
    width = probe.width;
    height = probe.height;
    return true;
}

// Returns the first find, units before hexes, or null when everything lies inside. The text is in
// a static buffer that the next find overwrites.
const char* FindScenarioPartOutsideMap(int32_t width, int32_t height) {
    static char text[160];
    // Tests the far edges only, as the unit loop looks at units on the map and the hex loop starts
    // from 0.
    auto outside = [&](int32_t x, int32_t y) { return x >= width || y >= height; };
    for (int32_t p = 0; p < kNumPlayers; ++p)
        for (const UnitSlot& u : gUnits[p]) {
            if (u.state != kUnitStateOnMap || !outside(u.x, u.y)) continue;
            std::snprintf(text, sizeof text, "The unit %s of player %d stands at (%d,%d), outside the %d x %d map.",
                          GetUnitName(&u), p + 1, u.x, u.y, width, height);
            return text;
        }
    for (int32_t y = 0; y < kMaxMapHeight; ++y)
        for (int32_t x = 0; x < kMaxMapWidth; ++x) {
            // The two spotting bits are masked out because they are marks of play, not scenario
            // data; any other bit or a name counts.
            const ScenarioHex& hex = gScenario.hexes[y][x];
            if (!outside(x, y) || ((hex.bits & ~(3u << kHexSpottedBit)) == 0 && hex.name == 0)) continue;
            std::snprintf(text, sizeof text, "The hex (%d,%d) holds scenario data outside the %d x %d map.", x, y,
                          width, height);
            return text;
        }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// The map

void ReadGameMap(const uint8_t* b, GameMap& m) {
    // The buffer must hold kGameMapSize bytes. Reading field by field keeps the file layout
    // independent of how the compiler lays out GameMap.
    m.number = GetI16LE(b);
    m.width = GetU16LE(b + 2);
    m.height = GetU16LE(b + 4);
    for (int y = 0; y < kMaxMapHeight; ++y) {
        for (int x = 0; x < kMaxMapWidth; ++x) {
            // Rows are stored at the largest map's width whatever the real width is, so hex (3,2)
            // is entry 2 * kMaxMapWidth + 3 on every map.
            const uint8_t* p = b + kMapHexesOffset + (y * kMaxMapWidth + x) * kMapHexSize;
            MapHex& h = m.hexes[y][x];
            // Bytes the game gives no meaning here are still kept, so that WriteGameMap can put
            // them back unchanged.
            std::memcpy(h.reserved, p, 4);
            h.terrain = GetU16LE(p + 4);
            h.roads = p[6];
        }
    }
    std::memcpy(m.reserved, b + kGameMapSize - sizeof m.reserved, sizeof m.reserved);
}

// Mirror of ReadGameMap: an offset changed in one must change in the other. Bytes that belong to
// no field are not written, which is why WriteMapFile hands in a zeroed buffer.
void WriteGameMap(const GameMap& m, uint8_t* b) {
    PutU16LE(b, static_cast<uint16_t>(m.number));
    PutU16LE(b + 2, m.width);
    PutU16LE(b + 4, m.height);
    for (int y = 0; y < kMaxMapHeight; ++y) {
        for (int x = 0; x < kMaxMapWidth; ++x) {
            uint8_t* p = b + kMapHexesOffset + (y * kMaxMapWidth + x) * kMapHexSize;
            const MapHex& h = m.hexes[y][x];
            std::memcpy(p, h.reserved, 4);
            PutU16LE(p + 4, h.terrain);
            p[6] = h.roads;
        }
    }
    std::memcpy(b + kGameMapSize - sizeof m.reserved, m.reserved, sizeof m.reserved);
}

// Numbers below 10 get a leading zero: 7 gives br_07.shp and 12 gives br_12.shp. Map 0 shares the
// file of map 32.
void MakeBridgeShapeName(int32_t mapNumber, char* out, size_t size) {
    if (mapNumber == 0) std::snprintf(out, size, "br_32.shp");
    else if (mapNumber < 10) std::snprintf(out, size, "br_0%d.shp", mapNumber);
    else std::snprintf(out, size, "br_%d.shp", mapNumber);
}

// Loads the map and then, in this order, its row, its picture and its bridge sites. Units are not
// touched, so a caller that places units must do it afterwards.
bool LoadMap(const char* name, bool fromScenarioFolder) {
    char path[kPathSize];
    if (!MakeMapFilePath(name, fromScenarioFolder, path)) return false;
    // Read into a temporary record so that a refused file leaves the loaded map as it was.
    static GameMap loaded;
    if (!ReadMapBytes(path, loaded)) return false;
    gGameMap = loaded;
    // A negative number takes the hexes but leaves the picture, the bridge row and the sites as
    // they were, and still counts as success.
    if (gGameMap.number < 0) return true;

    gMapRow = gGameMap.number < kNumBridgeRows ? gGameMap.number : kMapRowWithoutSites;
    gCurrentMap = -1;
    View().loadMapPicture(gGameMap.number);
    // Backgrounds saved under the objects came from the previous picture and must not be drawn
    // back onto the new one.
    for (DisplayObject& o : gObjects) o.flags &= ~kObjectBackgroundSaved;
    LoadBridgeSites();
    return true;
}

// Stamps gCurrentMap into gGameMap itself, not just into the file. With no current map it logs and
// writes the number the record already has.
bool WriteMapFile(const char* path) {
    if (!path) return false;
    if (gCurrentMap < 0) Logf("gCurrentMap is bad. \n");
    else gGameMap.number = gCurrentMap;
    std::vector<uint8_t> out(kGameMapSize);
    WriteGameMap(gGameMap, out.data());
    return ReplaceFileContents(path, out.data(), out.size());
}

// Returns the site's index, which is also its frame number, or -1. Without loaded shapes nothing
// is found, whatever the site table says.
int16_t FindMapObjectAt(int32_t x, int32_t y) {
    if (!gBridgeShapes.image || gMapRow < 0 || gMapRow >= kNumBridgeRows) return -1;
    int32_t n = gBridgeShapes.frameCount < kBridgeSitesPerMap ? gBridgeShapes.frameCount : kBridgeSitesPerMap;
    for (int32_t i = 0; i < n; ++i) {
        const BridgeSite& s = gBridgeSites[gMapRow][i];
        if (s.hexX == x && s.hexY == y) return static_cast<int16_t>(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// The scenario

void ReadScenarioPlayer(const uint8_t* b, ScenarioPlayer& p) {
    // Plain copy without checks; CleanHeader and LoadScenario judge the values afterwards.
    std::memcpy(p.countries, b, 5);
    p.stance = b[5];
    p.airTransports = b[6];
    p.seaTransports = b[7];
    p.coreCount = GetI16LE(b + 8);
    p.auxCount = GetI16LE(b + 10);
    p.edited12 = GetI16LE(b + 12);
    p.edited14 = GetI16LE(b + 14);
    p.side = b[16];
    // The 30 values start at the odd offset 17 and end before 77, so prestige[2] is at 21. Reading
    // them through GetI16LE avoids unaligned access.
    for (int i = 0; i < 30; ++i) p.prestige[i] = GetI16LE(b + 17 + 2 * i);
    p.armySetting = b[77];
    p.armyExperience = b[78];
    p.armyStrength = b[79];
    std::memcpy(p.reserved80, b + 80, sizeof p.reserved80);
}

// Must mirror ReadScenarioPlayer. The casts keep the bit pattern, so -1 is written as 0xFFFF and
// read back as -1.
void WriteScenarioPlayer(const ScenarioPlayer& p, uint8_t* b) {
    std::memcpy(b, p.countries, 5);
    b[5] = p.stance;
    b[6] = p.airTransports;
    b[7] = p.seaTransports;
    PutU16LE(b + 8, static_cast<uint16_t>(p.coreCount));
    PutU16LE(b + 10, static_cast<uint16_t>(p.auxCount));
    PutU16LE(b + 12, static_cast<uint16_t>(p.edited12));
    PutU16LE(b + 14, static_cast<uint16_t>(p.edited14));
    b[16] = p.side;
    for (int i = 0; i < 30; ++i) PutU16LE(b + 17 + 2 * i, static_cast<uint16_t>(p.prestige[i]));
    b[77] = p.armySetting;
    b[78] = p.armyExperience;
    b[79] = p.armyStrength;
    std::memcpy(b + 80, p.reserved80, sizeof p.reserved80);
}

// Takes the values as they stand and needs kScenarioHeaderSize bytes; pass the result through
// CleanHeader before using any of it as an index.
void ReadScenarioHeader(const uint8_t* b, ScenarioHeader& h) {
    h.dontShow = b[0];
    std::memcpy(h.reserved1, b + 1, 3);
    h.title = GetI16LE(b + 4);
    h.weather = b[6];
    h.latitude = b[7];
    h.day = GetI16LE(b + 8);
    h.month = GetI16LE(b + 10);
    h.year = GetI16LE(b + 12);
    std::memcpy(h.turnLimits, b + 14, 3);
    std::memcpy(h.victoryCounts, b + 17, 3);
    h.turnsPerDay = b[20];
    h.groundCondition = b[21];
    for (int p = 0; p < 4; ++p) ReadScenarioPlayer(b + 22 + p * kScenarioPlayerSize, h.players[p]);
    for (int y = 0; y < kMaxMapHeight; ++y) {
        for (int x = 0; x < kMaxMapWidth; ++x) {
            // The hexes follow the info part, the same leading kScenarioInfoSize bytes that
            // ReadScenarioInfo fetches alone.
            const uint8_t* q = b + kScenarioInfoSize + (y * kMaxMapWidth + x) * kScenarioHexSize;
            h.hexes[y][x].bits = GetU32LE(q);
            h.hexes[y][x].name = GetI16LE(q + 4);
        }
    }
    std::memcpy(h.mapFile, b + kScenarioMapFileOffset, 20);
    std::memcpy(h.descriptionFile, b + kScenarioDescriptionOffset, 20);
    h.descriptionIsPly = b[kScenarioPlyFlagOffset];
    std::memcpy(h.reserved11251, b + kScenarioPlyFlagOffset + 1, sizeof h.reserved11251);
}

// Mirror of ReadScenarioHeader, reserved bytes included, so that a header read and written again
// keeps them.
void WriteScenarioHeader(const ScenarioHeader& h, uint8_t* b) {
    b[0] = h.dontShow;
    std::memcpy(b + 1, h.reserved1, 3);
    PutU16LE(b + 4, static_cast<uint16_t>(h.title));
    b[6] = h.weather;
    b[7] = h.latitude;
    PutU16LE(b + 8, static_cast<uint16_t>(h.day));
    PutU16LE(b + 10, static_cast<uint16_t>(h.month));
    PutU16LE(b + 12, static_cast<uint16_t>(h.year));
    std::memcpy(b + 14, h.turnLimits, 3);
    std::memcpy(b + 17, h.victoryCounts, 3);
    b[20] = h.turnsPerDay;
    b[21] = h.groundCondition;
    for (int p = 0; p < 4; ++p) WriteScenarioPlayer(h.players[p], b + 22 + p * kScenarioPlayerSize);
    for (int y = 0; y < kMaxMapHeight; ++y) {
        for (int x = 0; x < kMaxMapWidth; ++x) {
            uint8_t* q = b + kScenarioInfoSize + (y * kMaxMapWidth + x) * kScenarioHexSize;
            PutU32LE(q, h.hexes[y][x].bits);
            PutU16LE(q + 4, static_cast<uint16_t>(h.hexes[y][x].name));
        }
    }
    std::memcpy(b + kScenarioMapFileOffset, h.mapFile, 20);
    std::memcpy(b + kScenarioDescriptionOffset, h.descriptionFile, 20);
    b[kScenarioPlyFlagOffset] = h.descriptionIsPly;
    std::memcpy(b + kScenarioPlyFlagOffset + 1, h.reserved11251, sizeof h.reserved11251);
}

// Leaves the units and the string table alone; ClearScenario is the one that empties those.
// Clearing the saved image makes IsScenarioChanged answer false until the next mark.
void ResetScenario() {
    std::memset(&gScenario, 0, sizeof gScenario);
    std::memset(&gGameMap, 0, sizeof gGameMap);
    gCurrentMap = -1;
    gMapRow = kMapRowWithoutSites;
    FreeBridgeShapes();
    InitBridgeSites();
    std::memset(gBridgeDemolished, 0, sizeof gBridgeDemolished);
    gScenarioPath[0] = 0;
    gScenarioLoadError[0] = 0;
    gScenarioLoadedFlag = 0;
    gSavedScenarioImage.clear();
}

void MakeScenarioStringsPath(const char* scenarioPath, char* out) {
    std::snprintf(out, kPathSize, "%s", scenarioPath ? scenarioPath : "");
    // Only the file-name part's extension goes.
    char* name = out;
    // Finds the last separator of either kind, so that a dot in a folder's name is not taken for
    // the extension: in dir.v1/Alps the name part is Alps and nothing is cut.
    for (char* p = out; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    if (char* dot = std::strrchr(name, '.')) *dot = 0;
    // A path with too little room left skips the language step and keeps its bare stem.
    if (std::strlen(out) + 5 < kPathSize) MakeLanguageFileName(out);
}

// Everything that can be checked beforehand is checked first, and a refusal up to the strings
// leaves the running game as it was, apart from the error text. After that just the map load can
// still fail. With loadMap false the present map and the demolished marks stay.
bool LoadScenario(const char* path, bool keepCoreUnits, bool loadMap) {
    // The whole file is read and checked before anything of the loaded game changes.
    std::vector<uint8_t> data;
    if (!path || !PlatReadFile(path, data, kMaxScenarioFileSize)) {
        Logf("could not load %s scenario file \n", path ? path : "");
        std::snprintf(gScenarioLoadError, sizeof gScenarioLoadError, "%s",
                      path && PlatFileExists(path) ? "the file cannot be read" : "there is no such file");
        return false;
    }
    auto fail = [&](const char* why) {
        Logf("LoadScenario : %s \n", why);
        Logf("error in LoadScenario %s \n", path);
        std::snprintf(gScenarioLoadError, sizeof gScenarioLoadError, "%s", why);
        return false;
    };
    gScenarioLoadError[0] = 0;
    if (data.size() < kScenarioHeaderSize) return fail("the file is shorter than its header");
    static ScenarioHeader header;
    ReadScenarioHeader(data.data(), header);
    size_t units = 0;
    for (const ScenarioPlayer& p : header.players) {
        // Negative counts must go before the sum, where they would turn into huge unsigned
        // numbers, and the upper limit keeps a player's list within its slots.
        if (p.coreCount < 0 || p.auxCount < 0 || p.coreCount > kUnitsPerPlayer || p.auxCount > kUnitsPerPlayer)
            return fail("a unit count is out of range");
        units += static_cast<size_t>(p.coreCount + p.auxCount);
    }
    // Extra bytes after the last unit are accepted; too few are not, because PlaceUnitsFromFile
    // reads without looking at the end.
    if (data.size() < kScenarioHeaderSize + units * kUnitSlotSize) return fail("the units are cut short");
    CleanHeader(header);
    // The cleaning stands first in the condition so that a bad name is emptied even when the map
    // is not wanted; only with loadMap does it refuse the file.
    if (!CleanFileNameField(header.mapFile, sizeof header.mapFile) && loadMap) return fail("the map name is not plain");
    int32_t mapWidth = 0, mapHeight = 0;
    // Without loadMap an unreadable map is no error; the check of the units against its size is
    // then skipped.
    const bool mapKnown = ReadMapSize(header.mapFile, mapWidth, mapHeight);
    if (loadMap && !mapKnown) {
        Logf("ERROR in load scenario map = [%s] at line %d in file %s \n", header.mapFile, __LINE__, __FILE__);
        char why[80];
        std::snprintf(why, sizeof why, "map %s not found in the scenario folder", header.mapFile);
        return fail(header.mapFile[0] ? why : "the scenario names no map");
    }
    // A unit on the map's hexes beyond its width or height could never be reached: the file is damaged.
    for (size_t i = 0; mapKnown && i < units; ++i) {
        static UnitSlot rec;
        ReadUnitSlot(data.data() + kScenarioHeaderSize + i * kUnitSlotSize, rec);
        // These are raw records, not yet cleaned. On a map 30 hexes wide a unit at x 35 refuses
        // the file if 35 is below kMaxMapWidth, while one beyond kMaxMapWidth is let through here
        // and sent to the reserve by CleanUnitRecordFields.
        if (rec.state == kUnitStateOnMap && rec.x >= 0 && rec.y >= 0 && rec.x < kMaxMapWidth &&
            rec.y < kMaxMapHeight && (rec.x >= mapWidth || rec.y >= mapHeight))
            return fail("a unit stands outside the map");
    }
    // The strings are read before anything changes, so that a scenario whose strings cannot be loaded is
    // refused with the running game as it was.
    static char* strings[kTextTableSlots];
    char stringsPath[kPathSize];
    MakeScenarioStringsPath(path, stringsPath);
    if (!ReadScenarioStrings(stringsPath, strings)) {
        Logf("%s %serror in load scenario at line %d in file %s \n", stringsPath, "", __LINE__, __FILE__);
        return fail("the strings cannot be loaded");
    }

    // From here on the running game changes. Existing core units are kept under the same
    // gCampaignIx condition that makes PlaceUnitsFromFile leave out the file's units on deploy
    // hexes, so the two must change together.
    ClearUnitsForLoad(keepCoreUnits && gInCampaign && gCampaignIx != 0);
    ClearOccupancyMap();
    SetMouseShape(3);
    std::snprintf(gScenarioPath, sizeof gScenarioPath, "%s", path);
    gScenario = header;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        const ScenarioPlayer& sp = gScenario.players[p];
        if (sp.countries[0] != 0) {
            InitPlayerState(p, sp.side, sp.stance);
        } else {
            // A player of an earlier scenario takes no part in this one.
            gPlayerState[p].inGame = 0;
            gPlayerState[p].finished = 0;
        }
    }
    // The map comes before the units, so that they stand on its hexes and their sprites on its pixels.
    if (loadMap) {
        std::memset(gBridgeDemolished, 0, sizeof gBridgeDemolished);
        // The map file is read a second time here, so this can still fail although its size was
        // read above. By now the units are cleared and the header replaced.
        if (!LoadMap(gScenario.mapFile, true)) {
            Logf("ERROR in load scenario map = [%s] at line %d in file %s \n", gScenario.mapFile, __LINE__, __FILE__);
            SetMouseShape(0);
            // The array is static, so the pointers must be emptied as well as freed, or they would
            // still be there at the next load.
            for (char*& s : strings) {
                std::free(s);
                s = nullptr;
            }
            return fail("the map cannot be loaded");
        }
    }
    PlaceUnitsFromFile(data, keepCoreUnits);
    SetScenarioStrings(strings);
    // Needs both the units and the strings in place. The copying of core unit names comes after
    // it, so that it meets checked references.
    CheckLoadedNames();
    if (keepCoreUnits) KeepCoreUnitNames();
    gScenarioLoadedFlag = 1;
    BuildVictoryHexLists();
    BuildAirfieldTable();
    MarkPortSupplySources();
    // The running ground and weather start from the scenario's values but are separate variables,
    // so later changes to them do not alter the header that a save writes.
    gGroundCondition = gScenario.groundCondition;
    gWeather = gScenario.weather;
    SetMouseShape(0);
    return true;
}

// Points at a fixed buffer that the next LoadScenario rewrites; copy the text to keep it.
const char* GetScenarioLoadError() {
    return gScenarioLoadError;
}

// The buffer must hold kScenarioInfoSize bytes. They arrive raw, without the cleaning LoadScenario
// does, and a short file can leave the buffer partly filled.
bool ReadScenarioInfo(const char* path, uint8_t* buffer) {
    FILE* f = path && buffer ? OpenFileForRead(path) : nullptr;
    if (!f) {
        Logf("could not load %s scenario info file \n", path ? path : "");
        return false;
    }
    bool ok = std::fread(buffer, 1, kScenarioInfoSize, f) == kScenarioInfoSize;
    std::fclose(f);
    if (!ok) Logf("could not load %s scenario info file \n", path);
    return ok;
}

char* ReadScenarioDescription(const char* path, uint8_t& fromPly) {
    fromPly = 0;
    FILE* f = path ? OpenFileForRead(path) : nullptr;
    if (!f) return nullptr;
    // One byte longer than the 20 read and zeroed, so the name is terminated even when the field
    // is full.
    uint8_t field[21] = {};
    bool ok = std::fseek(f, static_cast<long>(kScenarioDescriptionOffset), SEEK_SET) == 0 &&
              std::fread(field, 1, 20, f) == 20 && std::fseek(f, static_cast<long>(kScenarioPlyFlagOffset), SEEK_SET) == 0 &&
              std::fread(&fromPly, 1, 1, f) == 1;
    std::fclose(f);
    if (!ok || !IsPlainFileName(reinterpret_cast<const char*>(field), 20)) return nullptr;
    // Any non-zero byte in the file counts as the flag, and the caller sees 0 or 1.
    fromPly = fromPly ? 1 : 0;
    char file[kPathSize];
    MakeDescriptionPath(reinterpret_cast<const char*>(field), fromPly != 0, file);
    return reinterpret_cast<char*>(LoadWholeFile(file, 0, nullptr, nullptr, 1u << 20));
}

// Changes the loaded scenario before writing anything: strings are renumbered and unit counts
// refreshed, and this stays so even when the write fails.
bool SaveScenario(const char* path, bool writeDescription) {
    if (!path) return false;
    Logf("save this scenario %s \n", path);
    CleanScenarioStrings();
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        int32_t core = 0, aux = 0;
        // The counts must match the records written below, since a load uses them to tell where
        // one player's units end and the next one's begin.
        CountPlayerUnits(p, core, aux);
        gScenario.players[p].coreCount = static_cast<int16_t>(core);
        gScenario.players[p].auxCount = static_cast<int16_t>(aux);
    }
    std::vector<uint8_t> out(kScenarioHeaderSize);
    WriteScenarioHeader(gScenario, out.data());
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t p = 0; p < kNumPlayers; ++p) {
            const ScenarioPlayer& sp = gScenario.players[p];
            if ((pass == 0 ? sp.auxCount : sp.coreCount) == 0) continue;
            for (const UnitSlot& u : gUnits[p]) {
                // Comparing the two truth values picks auxiliary units in pass 0 and core units in
                // pass 1, the order PlaceUnitsFromFile expects.
                if (u.state == kUnitStateFree || ((u.flags & kUnitAuxiliary) != 0) != (pass == 0)) continue;
                size_t at = out.size();
                out.resize(at + kUnitSlotSize);
                WriteUnitSlot(u, out.data() + at);
            }
        }
    }
    char strings[kPathSize];
    MakeScenarioStringsPath(path, strings);
    // The strings go first: the scenario file is the one the scenario list finds. When the scenario file cannot
    // be written the strings file goes back to what it was, so that no scenario is left with another's names.
    std::vector<uint8_t> oldStrings;
    const bool hadStrings = PlatFileExists(strings);
    const bool keptStrings = hadStrings && PlatReadFile(strings, oldStrings, kMaxStringsFileSize);
    if (!SaveScenarioStrings(strings)) return false;
    if (!ReplaceFileContents(path, out.data(), out.size())) {
        // Three cases: an old file that was read is written back, a file that did not exist before
        // is deleted again, and an old file that could not be read counts as not put back and is
        // logged.
        const bool putBack = keptStrings ? PlatWriteFileAtomic(strings, oldStrings.data(), oldStrings.size())
                                         : !hadStrings && PlatDeleteFile(strings);
        if (!putBack) Logf("SaveScenario : could not put back %s \n", strings);
        return false;
    }
    // The description comes last, so a false result from here on is returned with the scenario and
    // its strings already written.
    if (!writeDescription) return true;
    if (!IsPlainFileName(gScenario.descriptionFile, sizeof gScenario.descriptionFile)) {
        Logf("SaveScenario : no description name \n");
        return false;
    }
    char ply[kPathSize];
    MakeDescriptionPath(gScenario.descriptionFile, true, ply);
    return SaveScenarioDescription(ply);
}

// Empties the header, strings and units but leaves the map loaded. The occupancy map is rebuilt
// after the last unit is gone.
void ClearScenario() {
    std::memset(&gScenario, 0, sizeof gScenario);
    for (int32_t i = 0; i < kTextTableSlots; ++i) {
        std::free(ScenarioString(i));
        ScenarioString(i) = nullptr;
    }
    for (auto& row : gUnits)
        for (UnitSlot& u : row)
            if (u.state != kUnitStateFree) RemoveUnit(&u, false);
    RebuildOccupancyMap();
}

// Sets the header only. The title becomes index 0 and the map name stays empty, so
// CheckScenarioForSave refuses the scenario until it has a title string and a map.
void SetNewScenarioDefaults() {
    std::memset(&gScenario, 0, sizeof gScenario);
    gScenario.weather = 0;
    gScenario.groundCondition = 0;
    gScenario.latitude = 2;
    gScenario.day = 7;
    gScenario.month = 12;
    gScenario.year = 41;
    gScenario.turnLimits[0] = gScenario.turnLimits[1] = gScenario.turnLimits[2] = 10;
    gScenario.victoryCounts[0] = 10;
    // One turn a day: a new scenario's turns per day are within their range 1..3 from the start.
    gScenario.turnsPerDay = 1;
    // Players 2 and 3 keep country 0, which means they take no part, though they too get
    // transports below.
    gScenario.players[0].countries[0] = 10;
    gScenario.players[0].side = 1;
    gScenario.players[1].countries[0] = 8;
    gScenario.players[1].side = 0;
    for (ScenarioPlayer& p : gScenario.players) {
        p.airTransports = 3;
        p.seaTransports = 3;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The scenario editor's saves

namespace {

// What a save would keep of the scenario; the spotting marks and the units' display objects are left out, since
// drawing and spotting change them without changing the scenario.
std::vector<uint8_t> ScenarioImage() {
    static ScenarioHeader header;
    // Works on a copy, so that removing the spotting bits does not wipe them from the scenario in
    // play.
    header = gScenario;
    for (auto& row : header.hexes)
        for (ScenarioHex& hex : row)
            hex.bits &= ~(3u << kHexSpottedBit);
    std::vector<uint8_t> out(kScenarioHeaderSize);
    WriteScenarioHeader(header, out.data());
    for (const auto& row : gUnits)
        for (const UnitSlot& u : row) {
            if (u.state == kUnitStateFree) continue;
            UnitSlot copy = u;
            copy.displayObject = -1;
            copy.flags &= ~kUnitSpotted;
            size_t at = out.size();
            out.resize(at + kUnitSlotSize);
            WriteUnitSlot(copy, out.data() + at);
        }
    for (int32_t i = 0; i < kTextTableSlots; ++i) {
        const char* text = ScenarioString(i);
        // An empty string and a missing one must differ in the image: slot 3 gives 3: for the
        // first and 3- for the second.
        std::string line = std::to_string(i) + (text ? std::string(":") + text : std::string("-")) + "\n";
        out.insert(out.end(), line.begin(), line.end());
    }
    out.insert(out.end(), gScenarioDescription, gScenarioDescription + sizeof gScenarioDescription);
    return out;
}

} // namespace

// Returns the first reason against saving, or null when there is none. The text is a constant or
// the static buffer of FindScenarioPartOutsideMap, so it must not be freed.
const char* CheckScenarioForSave() {
    if (gScenario.title < 0 || !HasScenarioString(gScenario.title) || !ScenarioString(gScenario.title)[0])
        return "The scenario needs a title.";
    int32_t width = 0, height = 0;
    // The size comes from the map file the scenario names, not from gGameMap, because that file is
    // what a later load will use.
    if (!IsPlainFileName(gScenario.mapFile, sizeof gScenario.mapFile) || !ReadMapSize(gScenario.mapFile, width, height))
        return "The scenario needs a map that loads from the scenario folder.";
    if (const char* outside = FindScenarioPartOutsideMap(width, height)) return outside;
    bool anyPlayer = false;
    for (const ScenarioPlayer& p : gScenario.players)
        anyPlayer = anyPlayer || p.countries[0] != 0;
    if (!anyPlayer) return "The scenario needs at least one player with a country.";
    // The month is tested before DaysInMonth is asked about it. A date such as 30 February is
    // stopped here.
    if (gScenario.month < 1 || gScenario.month > 12 || gScenario.day < 1 ||
        gScenario.day > DaysInMonth(gScenario.month, gScenario.year))
        return "The scenario's date is not a day of the calendar.";
    if (gScenario.turnsPerDay < 1 || gScenario.turnsPerDay > 3) return "The turns per day must be 1 to 3.";
    for (uint8_t limit : gScenario.turnLimits)
        if (limit < 1) return "Every turn limit must be at least 1.";
    return nullptr;
}

// On refusal the reason goes to the log and, if the caller passed a place for it, to why; on
// success why is not written.
bool SaveScenarioInUserFolder(const char* fileName, bool withDescription, const char** why) {
    const char* reason = nullptr;
    auto fail = [&](const char* text) {
        if (why) *why = text;
        Logf("SaveScenarioInUserFolder : %s \n", text);
        return false;
    };
    if (!fileName || !IsPlainFileName(fileName, kPathSize) || !fileName[0])
        return fail("A scenario file needs a plain file name.");
    char stem[kPathSize];
    std::snprintf(stem, sizeof stem, "%s", fileName);
    StripExtension(stem);
    // The stem must fit the 20-byte description field with its terminator, so 19 characters pass
    // and 20 do not. This holds even when no description is saved.
    if (!stem[0] || std::strlen(stem) >= sizeof gScenario.descriptionFile)
        return fail("The scenario's name must be 1 to 19 characters before its extension.");
    if ((reason = CheckScenarioForSave())) return fail(reason);
    bool description = withDescription && gScenarioDescription[0] != 0;
    if (description) {
        // Must come before SaveScenario, which writes the header from these fields. The name is
        // stored without an extension, as MakeDescriptionPath adds .ply itself.
        std::memset(gScenario.descriptionFile, 0, sizeof gScenario.descriptionFile);
        std::memcpy(gScenario.descriptionFile, stem, std::strlen(stem));
        gScenario.descriptionIsPly = 1;
    }
    char path[kPathSize];
    MakeUserScenarioPath(fileName, path);
    if (!SaveScenario(path, description)) return fail("The scenario's files could not be written.");
    // Taken after the save because SaveScenario renumbers strings and counts; an earlier image
    // would show a change at once.
    MarkScenarioSaved();
    return true;
}

// Call it when the scenario in memory is the one to compare with, after a load, a fresh start or a
// save.
void MarkScenarioSaved() {
    gSavedScenarioImage = ScenarioImage();
}

bool IsScenarioChanged() {
    // Before the editor first took the scenario there is nothing of its to keep.
    return !gSavedScenarioImage.empty() && ScenarioImage() != gSavedScenarioImage;
}

// Chooses by the first country of player 0 alone: 10, 20 and 23 have tracks 2, 4 and 6, and any
// other country gets track 0.
void StartScenarioMusic() {
    int32_t track = 0;
    switch (gScenario.players[0].countries[0]) {
    case 10: track = 2; break;
    case 20: track = 4; break;
    case 23: track = 6; break;
    default: break;
    }
    PlayMusic(track);
}
