// The game records of the demo set: the equipment file (through the game's own text import), the maps and
// their pictures, and the scenarios with their strings and descriptions, all written by the game's writers.
#include "Mkdata.h"

#include "editors/EquipmentImport.h"
#include "engine/GameFiles.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Maps within the largest map picture (1,920 x 1,920 pixels).
constexpr int kMaxPictureColumns = 43, kMaxPictureRows = 38;

// Returns false so that a caller can report and give up in one statement. The first argument is a
// file or folder, the second the reason.
bool Fail(const std::string& where, const std::string& why) {
    std::fprintf(stderr, "mkdata: %s: %s\n", where.c_str(), why.c_str());
    return false;
}

// Adds to the caller's list without clearing it. A carriage return at the end of a line is
// removed, since otherwise a file with Windows line ends would fail the test for "end" and give
// terrain rows one letter too many.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    std::vector<uint8_t> data;
    if (!PlatReadFile(path, data, 1u << 20)) return false;
    std::string text(data.begin(), data.end()), line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// Splits at white space, and several blanks count as one. A blank line gives an empty list, so
// callers that read w[0] must pass the line through IsComment first.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}

// Blank lines count as comments too, which is what guarantees the parsers at least one word.
bool IsComment(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    return i == std::string::npos || line[i] == '#';
}

// Reads a column, a comma and a row without blanks between them, as in "12,7". The result is not
// checked against any map; that is left to the callers.
bool ParseHex(const std::string& s, int& x, int& y) { return std::sscanf(s.c_str(), "%d,%d", &x, &y) == 2; }

// ---------------------------------------------------------------------------------------------------------------
// Equipment

bool ApplyEquipmentPatches(const std::string& path) {
    // Each line holds an equipment number or *, a field and a value. The table must have been
    // filled by the import before this runs, because the changes are made in gEquipTable itself.
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) return Fail(path, "cannot read");
    for (const std::string& line : lines) {
        if (IsComment(line)) continue;
        std::vector<std::string> w = Words(line);
        if (w.size() != 3) return Fail(path, "bad line: " + line);
        // Base 0 lets flag values be written in hexadecimal with 0x.
        long value = std::strtol(w[2].c_str(), nullptr, 0);
        // For * the range covers the table from record 1; record 0 is left out.
        int first = 1, last = gNumEquip - 1;
        if (w[0] != "*") first = last = std::atoi(w[0].c_str());
        // A word that is not a number becomes 0 and is refused here along with numbers beyond the
        // table.
        if (first < 1 || last >= gNumEquip) return Fail(path, "no equipment " + w[0]);
        for (int id = first; id <= last; ++id) {
            EquipRecord& e = gEquipTable[id];
            // Records not in use are passed over silently, so a line with * touches the real
            // equipment and naming an empty record is no error.
            if (!(e.flags & kEquipInUse)) continue;
            // The two size fields replace the old value, while flags are combined with OR: a patch
            // can set a flag but cannot clear one.
            if (w[1] == "maxstrength") e.maxStrength = static_cast<uint8_t>(value);
            else if (w[1] == "bombersize") e.bomberSize = static_cast<uint8_t>(value);
            else if (w[1] == "flags") e.flags |= static_cast<uint32_t>(value);
            else if (w[1] == "nation" && value > 0 && value < kNumNations) SetEquipNation(e, static_cast<int32_t>(value));
            else return Fail(path, "unknown field " + w[1]);
        }
    }
    return true;
}

bool MakeEquipment(MkdataContext& ctx) {
    // outDir is joined directly to the name and must end with a separator; sourceDir must not need
    // one, as a slash is added.
    std::string out = ctx.outDir + "equip97.eqp";
    gEquipFileName = out;
    std::string source = ctx.sourceDir + "/equipment.txt";
    if (!ImportEquipmentTextFile(source.c_str())) return Fail(source, "the import read no equipment");
    if (!ApplyEquipmentPatches(ctx.sourceDir + "/equipment-patch.txt")) return false;
    // Saving comes after the patches so that the file contains them. Loading it back proves that
    // it can be read and leaves the table as the file gives it for the scenarios made later.
    if (!SaveEquipmentFile(gNumEquip, out.c_str())) return Fail(out, "cannot write");
    if (!LoadEquipmentFile(out.c_str())) return Fail(out, "does not load");
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Maps

int TerrainOfLetter(char c) {
    // A letter's position in this string is its terrain number: '.' is 0, 'C' is 1 and 'f' is 3.
    // Inserting or reordering letters would therefore change the terrain in the map sources.
    static const char kLetters[] = ".CAfbhmsw~dXP:erg?";
    const char* p = std::strchr(kLetters, c);
    // The test of c matters because strchr also finds the string's closing zero, which would come
    // out as terrain 18.
    return c && p ? static_cast<int>(p - kLetters) : -1;
}

// Lays a road from hex to hex toward each waypoint in turn, setting the road bits on both sides of each step.
bool LayRoad(GameMap& m, const std::vector<std::pair<int, int>>& points) {
    for (size_t i = 1; i < points.size(); ++i) {
        int x = points[i - 1].first, y = points[i - 1].second;
        const int tx = points[i].first, ty = points[i].second;
        for (int steps = 0; x != tx || y != ty; ++steps) {
            // Ends a walk that does not reach its waypoint, so a bad road becomes an error instead
            // of an endless loop.
            if (steps > 200) return false;
            int bestD = -1, bestX = 0, bestY = 0;
            double bestScore = 1e9;
            int32_t tpx, tpy;
            HexToPixel(tx, ty, tpx, tpy);
            for (int d = 0; d < 8; ++d) {
                if (!IsHexSideDirection(d)) continue;
                int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
                // Moves nx and ny to the neighbour, and refuses steps that leave the map. Those
                // bounds come from gGameMap, not from m, so the caller must have copied the size
                // there.
                if (!StepToNeighbourHex(static_cast<uint8_t>(d), nx, ny)) continue;
                int32_t px, py;
                HexToPixel(nx, ny, px, py);
                // Hex distance decides, and pixel distance separates neighbours equally far in
                // hexes, which keeps the road near the straight line. A neighbour 3 hexes and 90
                // pixels away scores 3090 and beats one at 4 hexes and 10 pixels with 4010.
                double score = GetHexDistance(nx, ny, tx, ty) * 1000.0 + std::hypot(px - tpx, py - tpy);
                if (score < bestScore) {
                    bestScore = score;
                    bestD = d;
                    bestX = nx;
                    bestY = ny;
                }
            }
            if (bestD < 0) return false;
            m.hexes[y][x].roads = static_cast<uint8_t>(m.hexes[y][x].roads | (1u << bestD));
            // The opposite side is four directions further on: 1 pairs with 5, and 6 with 2. Bits
            // are added with OR, so roads that cross or join keep their earlier links.
            m.hexes[bestY][bestX].roads = static_cast<uint8_t>(m.hexes[bestY][bestX].roads | (1u << ((bestD + 4) % 8)));
            x = bestX;
            y = bestY;
        }
    }
    return true;
}

// Works in two passes. The lines are first sorted into terrain rows and road points, because the
// map's size is not known until the rows are counted, and then the hexes are filled and the roads
// laid over them.
bool ReadMapSource(const std::string& path, GameMap& m, bool& pictureOnly) {
    pictureOnly = false;
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) return Fail(path, "cannot read");
    std::memset(&m, 0, sizeof m);
    // Marks the number as not given; the range test further down then refuses a source without
    // one.
    m.number = -1;
    bool inTerrain = false;
    std::vector<std::string> rows;
    std::vector<std::vector<std::pair<int, int>>> roads;
    for (const std::string& line : lines) {
        // Inside the terrain block each line is a row until "end", and this comes before the
        // comment test. A blank line or a comment there is not skipped but taken as a row, and
        // fails the checks below.
        if (inTerrain) {
            if (line == "end") inTerrain = false;
            else rows.push_back(line);
            continue;
        }
        if (IsComment(line)) continue;
        std::vector<std::string> w = Words(line);
        if (w[0] == "number" && w.size() == 2) {
            m.number = static_cast<int16_t>(std::atoi(w[1].c_str()));
        } else if (w[0] == "picture" && w.size() == 2 && w[1] == "only") {
            pictureOnly = true;
        } else if (w[0] == "terrain") {
            inTerrain = true;
        } else if (w[0] == "road") {
            std::vector<std::pair<int, int>> pts;
            for (size_t i = 1; i < w.size(); ++i) {
                int x, y;
                if (!ParseHex(w[i], x, y)) return Fail(path, "bad road point " + w[i]);
                pts.push_back({x, y});
            }
            roads.push_back(pts);
        } else {
            return Fail(path, "unknown line: " + line);
        }
    }
    if (m.number < 0 || m.number > 31) return Fail(path, "no map number 0..31");
    if (rows.empty() || rows.size() > kMaxPictureRows) return Fail(path, "the terrain needs 1 to 38 rows");
    // The first row sets the width, and any row of another length is an error rather than being
    // padded or cut.
    m.width = static_cast<uint16_t>(rows[0].size());
    m.height = static_cast<uint16_t>(rows.size());
    if (m.width == 0 || m.width > kMaxPictureColumns) return Fail(path, "the terrain needs 1 to 43 columns");
    for (size_t y = 0; y < rows.size(); ++y) {
        if (rows[y].size() != m.width) return Fail(path, "terrain row " + std::to_string(y) + " has another width");
        for (size_t x = 0; x < rows[y].size(); ++x) {
            int t = TerrainOfLetter(rows[y][x]);
            if (t < 0) return Fail(path, std::string("unknown terrain letter ") + rows[y][x]);
            m.hexes[y][x].terrain = static_cast<uint16_t>(t);
        }
    }
    gGameMap = m;  // the road stepping keeps within this map
    // The points of a road are checked before it is laid, since LayRoad uses them directly as
    // indexes.
    for (const auto& pts : roads) {
        for (auto [x, y] : pts)
            if (x < 0 || y < 0 || x >= m.width || y >= m.height) return Fail(path, "a road point lies off the map");
        if (!LayRoad(m, pts)) return Fail(path, "a road cannot be laid");
    }
    return true;
}

bool MakeMaps(MkdataContext& ctx) {
    for (const PlatFindEntry& f : PlatListFolder(ctx.sourceDir + "/maps", "*.txt")) {
        std::string src = ctx.sourceDir + "/maps/" + f.name;
        GameMap m;
        bool pictureOnly = false;
        if (!ReadMapSource(src, m, pictureOnly)) return false;
        std::string stem = f.name.substr(0, f.name.rfind('.'));
        std::string out = ctx.outDir + "scenario/" + stem + ".map";
        // Copied again because the roads were laid in m after ReadMapSource made its copy.
        // WriteMapFile is given just a path, so the finished map has to be in the globals before
        // the call.
        gGameMap = m;
        gCurrentMap = m.number;
        // A picture of its own is there for a map to be painted on in the map editor.
        if (!pictureOnly && !WriteMapFile(out.c_str())) return Fail(out, "cannot write");
        // The picture is made for picture-only sources as well; what those go without is the map
        // file.
        if (!MakeMapPicture(ctx, m)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Scenarios

struct Occupancy {
    // Aircraft have a layer of their own, so one may share a hex with a ground unit or a ship, but
    // two units of the same layer may not. Both arrays are indexed by row, then column.
    bool surface[kMaxMapHeight][kMaxMapWidth] = {};
    bool air[kMaxMapHeight][kMaxMapWidth] = {};
};

// Relies on the order of the equipment classes: those from kClassSubmarine upward count as ships.
bool IsShip(const EquipRecord& e) { return e.equipClass >= kClassSubmarine; }

// Where our placement puts a unit: ships at sea, aircraft anywhere on land, ground units on dry going.
bool SuitsHex(const EquipRecord& e, uint16_t t) {
    // The medium is tested first, so an aircraft is never judged by the rules for ships or ground
    // units.
    if (e.medium == kMediumAir) return t != kTerrainOcean;
    if (IsShip(e)) return t == kTerrainOcean;
    // Wet ground and escarpments are closed to ground units, and mountains take those that move on
    // foot. Terrain not listed is open.
    switch (t) {
    case kTerrainOcean: case kTerrainRiver: case kTerrainSwamp: case kTerrainStream: case kTerrainRiverFord:
    case kTerrainEscarpment: return false;
    case kTerrainMountain: return e.moveType == kMoveLeg;
    default: return true;
    }
}

struct ScenarioBuild {
    // What a source file says that has no place in the game's own tables, or is needed until the
    // end of the file. The rest goes straight into the globals.
    std::string where;
    std::string file;
    bool userFolder = false;
    std::string mapFile;
    std::string description;
    Occupancy occ;
};

// Returns the slot, or a negative number when there is no room. The extra byte is for the closing
// zero, which is copied with the text.
int AddScenarioString(const std::string& text) {
    int slot = AllocTextSlot(kTextScenario, static_cast<int32_t>(text.size()) + 1);
    if (slot >= 0) std::memcpy(gTextTables[kTextScenario].slots[slot], text.c_str(), text.size() + 1);
    return slot;
}

// Joins the words again with single blanks, so wider gaps in a title or name are not kept.
// Starting past the end gives an empty text.
std::string Rest(const std::vector<std::string>& w, size_t from) {
    std::string s;
    for (size_t i = from; i < w.size(); ++i) s += (i > from ? " " : "") + w[i];
    return s;
}

// One unit into the table, set up as a scenario load sets it up.
bool AddScenarioUnit(ScenarioBuild& b, int p, int equip, int x, int y, const std::vector<std::string>& opts,
                     bool check) {
    const EquipRecord* e = GetEquipRecord(static_cast<uint16_t>(equip));
    if (!e || !(e->flags & kEquipInUse)) return Fail(b.where, "no equipment " + std::to_string(equip));
    int slot = FindFreeUnitSlot(p);
    if (slot < 0) return Fail(b.where, "too many units for player " + std::to_string(p));
    UnitSlot& u = gUnits[p][slot];
    u.flags = kUnitAuxiliary;
    u.ownEquip = u.equipInUse = static_cast<uint16_t>(equip);
    u.x = static_cast<int16_t>(x);
    u.y = static_cast<int16_t>(y);
    u.state = kUnitStateOnMap;
    u.maxStrength = u.strength = 10;
    u.fuel = e->maxFuel;
    // Twice the normal load, capped to fit a byte: 100 gives 200, but 150 gives 255 and not the
    // remainder of 300.
    u.ammo = static_cast<uint8_t>(std::min(255, 2 * e->maxAmmo));
    u.facing = static_cast<uint16_t>(p % 2 ? 6 : 2);
    bool leader = false;
    for (size_t i = 0; i < opts.size(); ++i) {
        const std::string& k = opts[i];
        // Takes the word after the option and moves i past it. If that word is missing it returns
        // false, the comparison falls through to the last branch, and the option is reported as
        // unknown.
        auto num = [&](int& out) {
            if (i + 1 >= opts.size()) return false;
            out = std::atoi(opts[++i].c_str());
            return true;
        };
        int v = 0;
        if (k == "transport" && num(v)) u.organicTransport = static_cast<uint16_t>(v);
        else if (k == "exp" && num(v)) {
            u.experience = static_cast<int16_t>(v);
            // One level for each full hundred points, at most five: 250 gives level 2 and 730
            // gives level 5.
            u.level = static_cast<uint8_t>(std::min(5, v / 100));
        } else if (k == "arrive" && num(v)) {
            // A unit that arrives later keeps its hex, so the placement checks below still apply
            // to it. A unit given "reserve" is moved off the map and skips them.
            u.arrivalTurn = static_cast<uint8_t>(v);
            u.state = kUnitStateReserve;
        } else if (k == "reserve") {
            u.state = kUnitStateReserve;
            u.x = kOffMapX;
            u.y = kOffMapY;
        } else if (k == "leader") {
            leader = true;
        } else if (k == "name") {
            // A name may contain blanks and takes the rest of the line, so it has to be the last
            // option.
            int s = AddScenarioString(Rest(opts, i + 1));
            if (s < 0) return Fail(b.where, "no room for a unit name");
            u.flags |= kUnitScenarioName;
            u.nameIndex = static_cast<uint16_t>(s);
            break;
        } else {
            return Fail(b.where, "unknown unit option " + k);
        }
    }
    if (u.organicTransport && !GetEquipRecord(u.organicTransport)) return Fail(b.where, "no transport");
    if (u.x != kOffMapX) {
        if (x < 0 || y < 0 || x >= gGameMap.width || y >= gGameMap.height) return Fail(b.where, "a unit lies off the map");
        // A reference into the proper layer, so that setting it below marks the hex for the units
        // that follow.
        bool& taken = e->medium == kMediumAir ? b.occ.air[y][x] : b.occ.surface[y][x];
        if (check && (taken || !SuitsHex(*e, gGameMap.hexes[y][x].terrain)))
            return Fail(b.where, "unit " + std::to_string(equip) + " cannot stand at " + std::to_string(x) + "," +
                                     std::to_string(y));
        taken = true;
    }
    u.displayObject = -1;
    SetUpUnit(p, slot, false);
    // Applied after SetUpUnit, so the set-up cannot overwrite it.
    if (leader) u.leader = 1;
    return true;
}

// A group of units of one type, spread over the free suitable hexes of a rectangle.
bool AddUnitGroup(ScenarioBuild& b, int p, int equip, int count, int x0, int y0, int x1, int y1,
                  const std::vector<std::string>& opts) {
    const EquipRecord* e = GetEquipRecord(static_cast<uint16_t>(equip));
    if (!e) return Fail(b.where, "no equipment " + std::to_string(equip));
    // The rectangle is clipped to the map here, so the hexes tried below can be used as indexes
    // without another test.
    std::vector<std::pair<int, int>> hexes;
    for (int y = std::max(0, y0); y <= std::min<int>(y1, gGameMap.height - 1); ++y)
        for (int x = std::max(0, x0); x <= std::min<int>(x1, gGameMap.width - 1); ++x) hexes.push_back({x, y});
    // A fixed shuffle, so the data set is the same on every build.
    uint32_t seed = static_cast<uint32_t>(equip * 7919 + p * 104729 + x0 * 31 + y0);
    // A Fisher-Yates shuffle driven by a linear congruential generator that wraps at 32 bits. The
    // low eight bits are dropped because in such a generator they repeat after short cycles.
    for (size_t i = hexes.size(); i > 1; --i) {
        seed = seed * 1103515245u + 12345u;
        std::swap(hexes[i - 1], hexes[(seed >> 8) % i]);
    }
    int placed = 0;
    for (auto [x, y] : hexes) {
        if (placed == count) break;
        // The same tests as in AddScenarioUnit, made beforehand because there an unsuitable hex is
        // an error, while here it just means trying the next one.
        bool taken = e->medium == kMediumAir ? b.occ.air[y][x] : b.occ.surface[y][x];
        if (taken || !SuitsHex(*e, gGameMap.hexes[y][x].terrain)) continue;
        if (!AddScenarioUnit(b, p, equip, x, y, opts, true)) return false;
        ++placed;
    }
    // Too few free hexes fail the scenario instead of quietly giving a smaller group.
    if (placed < count) return Fail(b.where, "no room for " + std::to_string(count) + " units of " + std::to_string(equip));
    return true;
}

// Reads two corners, the smaller coordinates first. The corners are not swapped, so with the order
// reversed the loops that use them cover nothing.
bool ReadRect(ScenarioBuild& b, const std::vector<std::string>& w, size_t at, int& x0, int& y0, int& x1, int& y1) {
    if (w.size() < at + 2 || !ParseHex(w[at], x0, y0) || !ParseHex(w[at + 1], x1, y1)) return Fail(b.where, "bad rectangle");
    return true;
}

ScenarioHex& HexAt(ScenarioBuild& b, int x, int y, bool& ok) {
    ok = x >= 0 && y >= 0 && x < gGameMap.width && y < gGameMap.height;
    if (!ok) Fail(b.where, "hex " + std::to_string(x) + "," + std::to_string(y) + " lies off the map");
    return *GetScenarioHex(x, y);
}

// Handles one line of a scenario source, and the order of lines matters. The map must come before
// whatever names a hex, a player before the hexes it owns, and the title before any other text.
bool ScenarioLine(ScenarioBuild& b, const std::vector<std::string>& w) {
    const std::string& k = w[0];
    // A missing or unreadable number counts as 0, so optional values at the end of a line may be
    // left out.
    auto n = [&](size_t i) { return i < w.size() ? std::atoi(w[i].c_str()) : 0; };
    ScenarioHeader& h = gScenario;
    bool ok = true;
    if (k == "file") b.file = w.at(1);
    else if (k == "folder") b.userFolder = w.at(1) == "user";
    else if (k == "map") {
        b.mapFile = w.at(1);
        std::snprintf(h.mapFile, sizeof h.mapFile, "%s", b.mapFile.c_str());
        char path[kPathSize];
        MakeScenarioPath(h.mapFile, path);
        // Loads the map file that MakeMaps wrote. The size and terrain it leaves in gGameMap are
        // what the later lines are checked against.
        if (!LoadMap(path, false)) return Fail(b.where, "the map " + b.mapFile + " does not load");
    } else if (k == "title") {
        // The title must land in slot 0. Any name added earlier would have taken that slot, which
        // is how a wrong order is noticed.
        if (AddScenarioString(Rest(w, 1)) != 0) return Fail(b.where, "the title must come first");
        h.title = 0;
    } else if (k == "description") {
        std::snprintf(h.descriptionFile, sizeof h.descriptionFile, "%s", w.at(1).c_str());
    } else if (k == "ply") h.descriptionIsPly = 1;
    else if (k == "text") b.description += (b.description.empty() ? "" : "\r\n") + Rest(w, 1);
    else if (k == "dontshow") h.dontShow = static_cast<uint8_t>(n(1));
    else if (k == "date") {
        h.day = static_cast<int16_t>(n(1));
        h.month = static_cast<int16_t>(n(2));
        h.year = static_cast<int16_t>(n(3));
    } else if (k == "weather") h.weather = static_cast<uint8_t>(n(1));
    else if (k == "latitude") h.latitude = static_cast<uint8_t>(n(1));
    else if (k == "turnsperday") h.turnsPerDay = static_cast<uint8_t>(n(1));
    else if (k == "ground") h.groundCondition = static_cast<uint8_t>(n(1));
    else if (k == "turnlimits") {
        for (int i = 0; i < 3; ++i) h.turnLimits[i] = static_cast<uint8_t>(n(1 + i));
        for (int i = 0; i < 3; ++i) h.victoryCounts[i] = h.turnLimits[i];
    } else if (k == "player") {
        // player P country N [country N ...] side S stance T air A sea S prestige FIRST EACH: up to five
        // countries, the first the player's own
        int p = n(1);
        if (p < 0 || p > 3) return Fail(b.where, "bad player");
        ScenarioPlayer& sp = h.players[p];
        // Fields come in pairs of a word and a value, hence the step of two.
        for (size_t i = 2; i + 1 < w.size(); i += 2) {
            int v = n(i + 1);
            if (w[i] == "country") {
                int c = 0;
                while (c < 5 && sp.countries[c] != 0) ++c;
                // A zero marks a free place among the five countries, so nation 0 cannot be given.
                if (c == 5 || v < 1 || v >= kNumNations) return Fail(b.where, "bad country");
                sp.countries[c] = static_cast<uint8_t>(v);
            }
            else if (w[i] == "side") sp.side = static_cast<uint8_t>(v);
            else if (w[i] == "stance") sp.stance = static_cast<uint8_t>(v);
            else if (w[i] == "air") sp.airTransports = static_cast<uint8_t>(v);
            else if (w[i] == "sea") sp.seaTransports = static_cast<uint8_t>(v);
            else if (w[i] == "prestige") {
                // Prestige takes two values, the first turn's and the one for each of the other 29
                // entries. "prestige 500 40" stores 500 once and then 40 throughout. The extra
                // step of i passes over the second value.
                sp.prestige[0] = static_cast<int16_t>(v);
                for (int t = 1; t < 30; ++t) sp.prestige[t] = static_cast<int16_t>(n(i + 2));
                ++i;
            } else return Fail(b.where, "unknown player field " + w[i]);
        }
        InitPlayerState(p, sp.side, sp.stance);
    } else if (k == "owner") {
        // owner P x,y ...: the hexes are the player's, under its flag
        int p = n(1);
        for (size_t i = 2; i < w.size() && ok; ++i) {
            int x, y;
            if (!ParseHex(w[i], x, y)) return Fail(b.where, "bad hex " + w[i]);
            ScenarioHex& hex = HexAt(b, x, y, ok);
            // The old owner and nation are cleared first, since OR alone would mix them with the
            // new ones. The player is stored plus one, so player 0 differs from an empty field.
            // The flag is the player's first country, which must already be known.
            hex.bits = (hex.bits & ~(kHexOwnerMask | kHexNationMask)) | (static_cast<uint32_t>(p + 1) << kHexOwnerShift) |
                       h.players[p].countries[0];
        }
    } else if (k == "supply") {
        int p = n(1);
        for (size_t i = 2; i < w.size() && ok; ++i) {
            int x, y;
            if (!ParseHex(w[i], x, y)) return Fail(b.where, "bad hex " + w[i]);
            HexAt(b, x, y, ok).bits |= 1u << (kHexSupplyBit + p);
        }
    } else if (k == "victory") {
        int side = n(1);
        for (size_t i = 2; i < w.size() && ok; ++i) {
            int x, y;
            if (!ParseHex(w[i], x, y)) return Fail(b.where, "bad hex " + w[i]);
            // Sets all three bits of the field for that side; 0 selects the Axis field and any
            // other number the Allied one.
            HexAt(b, x, y, ok).bits |= 0x7u << (side == 0 ? kHexVictoryAxisShift : kHexVictoryAlliedShift);
        }
    } else if (k == "deploy") {
        int p = n(1), x0, y0, x1, y1;
        if (!ReadRect(b, w, 2, x0, y0, x1, y1)) return false;
        // Ocean hexes and those beyond the right or bottom edge are passed over without an error,
        // so a rectangle may be drawn generously along a coast.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (x < gGameMap.width && y < gGameMap.height && gGameMap.hexes[y][x].terrain != kTerrainOcean)
                    GetScenarioHex(x, y)->bits |= 1u << (kHexDeployBit + p);
    } else if (k == "name") {
        int x, y;
        if (w.size() < 3 || !ParseHex(w[1], x, y)) return Fail(b.where, "bad name line");
        ScenarioHex& hex = HexAt(b, x, y, ok);
        int s = AddScenarioString(Rest(w, 2));
        if (s < 0) return Fail(b.where, "no room for a hex name");
        // Stored plus one, so 0 can stand for a hex without a name. Unit names store the slot
        // itself and are marked by a flag instead.
        hex.name = static_cast<int16_t>(s + 1);
    } else if (k == "unit") {
        int x, y;
        if (w.size() < 4 || !ParseHex(w[3], x, y)) return Fail(b.where, "bad unit line");
        return AddScenarioUnit(b, n(1), n(2), x, y, std::vector<std::string>(w.begin() + 4, w.end()), true);
    } else if (k == "units") {
        int x0, y0, x1, y1;
        if (!ReadRect(b, w, 4, x0, y0, x1, y1)) return false;
        // ReadRect has made sure of six words, so the options can start at the seventh, or be
        // empty.
        return AddUnitGroup(b, n(1), n(2), n(3), x0, y0, x1, y1, std::vector<std::string>(w.begin() + 6, w.end()));
    } else {
        return Fail(b.where, "unknown line: " + k);
    }
    return ok;
}

bool MakeScenario(MkdataContext& ctx, const std::string& src) {
    std::vector<std::string> lines;
    if (!ReadLines(src, lines)) return Fail(src, "cannot read");
    // The tables are globals and still hold the scenario made before, so they are emptied before
    // the first line is read.
    ClearScenario();
    ClearPlayerTable();
    ClearUnitTable();
    ClearDisplayObjects();
    ClearOccupancyMap();
    std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
    ScenarioBuild b;
    b.where = src;
    // Stays negative unless a title line is read, and the check after the loop refuses the
    // scenario in that case.
    gScenario.title = -1;
    gScenario.turnsPerDay = 1;
    gScenario.latitude = 2;
    for (const std::string& line : lines) {
        if (IsComment(line)) continue;
        if (!ScenarioLine(b, Words(line))) return false;
    }
    if (b.file.empty() || b.mapFile.empty() || gScenario.title != 0) return Fail(src, "needs a file, a map and a title");
    std::string folder = b.userFolder ? "userscen/" : "scenario/";
    std::string path = ctx.outDir + folder + b.file;
    bool ply = gScenario.descriptionIsPly != 0;
    if (ply) {
        // The size must stay below the buffer's, because the closing zero is not copied but left
        // over from the clearing above.
        if (b.description.size() >= sizeof gScenarioDescription) return Fail(src, "the description is too long");
        std::memcpy(gScenarioDescription, b.description.c_str(), b.description.size());
    } else if (gScenario.descriptionFile[0]) {
        // A description in the scenario folder is a plain language text file.
        std::string text = b.description + "\r\n";
        // A copy, because the call below changes the name in place while the header must keep the
        // name as it was given.
        char name[32];
        std::snprintf(name, sizeof name, "%s", gScenario.descriptionFile);
        StripExtensionAndLocalize(name);
        if (!WriteOutFile(ctx, "scenario/" + std::string(name), std::vector<uint8_t>(text.begin(), text.end())))
            return false;
    }
    if (!SaveScenario(path.c_str(), ply)) return Fail(path, "cannot write");
    // Every scenario must load as the game loads it.
    if (!LoadScenario(path.c_str(), false, true)) return Fail(path, "does not load");
    return true;
}

// Stops at the first scenario that fails; files written before it stay.
bool MakeScenarios(MkdataContext& ctx) {
    for (const PlatFindEntry& f : PlatListFolder(ctx.sourceDir + "/scenarios", "*.txt"))
        if (!MakeScenario(ctx, ctx.sourceDir + "/scenarios/" + f.name)) return false;
    return true;
}

}  // namespace

bool MakeRecords(MkdataContext& ctx) {
    // The game's writers put scenarios and descriptions into the program folder's own folders.
    PlatSetProgramFolder(ctx.outDir);
    if (!SetupDataFolders()) return Fail(ctx.outDir, "the output folder's path is too long");
    // The order is needed: scenarios look up equipment records and load the map files, so both
    // must be finished first. A failure skips the steps after it.
    return MakeEquipment(ctx) && MakeMaps(ctx) && MakeScenarios(ctx);
}
