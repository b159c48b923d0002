// recordcheck FILE...: reads map (".map"), scenario (".scn", with its strings file beside it) and compiled
// campaign (".cam") files through the game's own record readers, prints what each holds field by field, and
// writes each record back with the game's writers to check that the file is the records' exact image, byte for
// byte. It exits with status 1 when a file does not read or does not write back the same.
//
// The map's terrain is printed with the letters of data/README.md, one row per line; a scenario prints its
// header, every hex that holds scenario data, and its units; a campaign prints its blocks with their scenarios,
// results and branches.
#include "engine/Text.h"
#include "platform/Platform.h"
#include "records/CampaignScript.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace {

const char kTerrainLetters[] = ".CAfbhmsw~dXP:erg?"; // terrain 0..17 as the demo's map sources write them

bool EndsWith(const std::string& s, const char* end) {
    const size_t n = std::strlen(end);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, end) == 0;
}

bool Same(const char* what, const std::vector<uint8_t>& file, const std::vector<uint8_t>& written) {
    if (file == written) {
        std::printf("  %s: the file is the record's image, %zu bytes\n", what, file.size());
        return true;
    }
    size_t at = 0;
    while (at < file.size() && at < written.size() && file[at] == written[at])
        ++at;
    std::printf("  %s: written back it differs at byte %zu (%zu bytes read, %zu written)\n", what, at, file.size(),
                written.size());
    return false;
}

bool CheckMap(const std::vector<uint8_t>& file) {
    if (file.size() != kGameMapSize) {
        std::printf("  not a map: %zu bytes, not %zu\n", file.size(), kGameMapSize);
        return false;
    }
    static GameMap map;
    ReadGameMap(file.data(), map);
    std::printf("  picture %d, %u x %u hexes\n", map.number, map.width, map.height);
    int roads = 0, beyond = 0;
    for (int y = 0; y < kMaxMapHeight; ++y) {
        std::string row;
        for (int x = 0; x < kMaxMapWidth; ++x) {
            const MapHex& h = map.hexes[y][x];
            const bool inside = x < map.width && y < map.height;
            if (!inside && (h.terrain || h.roads)) ++beyond;
            if (inside) row += h.terrain < sizeof kTerrainLetters - 1 ? kTerrainLetters[h.terrain] : '!';
        }
        if (!row.empty()) std::printf("  %s\n", row.c_str());
    }
    for (int y = 0; y < map.height && y < kMaxMapHeight; ++y)
        for (int x = 0; x < map.width && x < kMaxMapWidth; ++x)
            if (map.hexes[y][x].roads) {
                std::printf("%s(%d,%d) %02x", roads++ % 8 ? "  " : "\n  roads: ", x, y, map.hexes[y][x].roads);
            }
    std::printf("\n  hexes beyond the width and height holding terrain or roads: %d\n", beyond);
    std::vector<uint8_t> written(kGameMapSize);
    WriteGameMap(map, written.data());
    return Same("map", file, written);
}

// The scenario's strings file, one string a line, as the game reads it.
void PrintStrings(const std::string& scenario) {
    char path[kPathSize];
    MakeScenarioStringsPath(scenario.c_str(), path);
    static char* slots[kTextTableSlots];
    if (!ReadScenarioStrings(path, slots)) {
        std::printf("  strings %s: cannot be read\n", path);
        return;
    }
    std::printf("  strings %s:\n", path);
    for (int i = 0; i < kTextTableSlots; ++i) {
        if (slots[i]) std::printf("    %d: \"%s\"\n", i, slots[i]);
        std::free(slots[i]);
        slots[i] = nullptr;
    }
}

bool CheckScenario(const std::string& path, const std::vector<uint8_t>& file) {
    if (file.size() < kScenarioHeaderSize) {
        std::printf("  not a scenario: %zu bytes, shorter than its header\n", file.size());
        return false;
    }
    static ScenarioHeader h;
    ReadScenarioHeader(file.data(), h);
    std::printf("  title string %d, map \"%.20s\", description \"%.20s\"%s, don't show %d\n", h.title, h.mapFile,
                h.descriptionFile, h.descriptionIsPly ? " (ply)" : "", h.dontShow);
    std::printf("  %d/%d/%d, %d turns a day, turns %d/%d/%d, victory hexes %d/%d/%d, weather %d, latitude %d, "
                "ground %d\n",
                h.day, h.month, h.year, h.turnsPerDay, h.turnLimits[0], h.turnLimits[1], h.turnLimits[2],
                h.victoryCounts[0], h.victoryCounts[1], h.victoryCounts[2], h.weather, h.latitude, h.groundCondition);
    size_t units = 0;
    for (int p = 0; p < kNumPlayers; ++p) {
        const ScenarioPlayer& sp = h.players[p];
        units += static_cast<size_t>(std::max<int>(0, sp.coreCount) + std::max<int>(0, sp.auxCount));
        if (!sp.countries[0]) continue;
        std::printf("  player %d: countries %d %d %d %d %d, %s, %s, %d core and %d auxiliary units, air %d sea %d, "
                    "prestige of turn 1 %d\n",
                    p, sp.countries[0], sp.countries[1], sp.countries[2], sp.countries[3], sp.countries[4],
                    sp.side ? "allied" : "axis", sp.stance ? "offensive" : "defensive", sp.coreCount, sp.auxCount,
                    sp.airTransports, sp.seaTransports, sp.prestige[0]);
    }
    for (int y = 0; y < kMaxMapHeight; ++y)
        for (int x = 0; x < kMaxMapWidth; ++x) {
            const ScenarioHex& hex = h.hexes[y][x];
            if (!hex.bits && !hex.name) continue;
            std::string what;
            if (HexNation(hex.bits)) what += " nation " + std::to_string(HexNation(hex.bits));
            if (HexOwner(hex.bits)) what += " owner " + std::to_string(HexOwner(hex.bits) - 1);
            for (int p = 0; p < kNumPlayers; ++p) {
                if (hex.bits >> (kHexSupplyBit + p) & 1u) what += " supply " + std::to_string(p);
                if (hex.bits >> (kHexDeployBit + p) & 1u) what += " deploy " + std::to_string(p);
            }
            if (hex.bits & kHexAirfieldMark) what += " airfield";
            const char* levels[3] = {"brilliant", "victory", "minor"};
            for (int i = 0; i < 3; ++i) {
                if (hex.bits >> (kHexVictoryAxisShift + i) & 1u) what += std::string(" axis-") + levels[i];
                if (hex.bits >> (kHexVictoryAlliedShift + i) & 1u) what += std::string(" allied-") + levels[i];
            }
            if (hex.name) what += " name string " + std::to_string(hex.name - 1);
            const uint32_t known = kHexNationMask | kHexOwnerMask | kHexSupplyBits | (0xFu << kHexDeployBit) |
                                   kHexAirfieldMark | kHexVictoryBits;
            if (hex.bits & (3u << kHexSpottedBit)) what += " seen by side mask " +
                                                            std::to_string(hex.bits >> kHexSpottedBit & 3u);
            if (const uint32_t other = hex.bits & ~known & ~(3u << kHexSpottedBit)) {
                char bits[16];
                std::snprintf(bits, sizeof bits, " bits %08x", other);
                what += bits;
            }
            std::printf("  hex (%d,%d):%s\n", x, y, what.c_str());
        }
    if (file.size() != kScenarioHeaderSize + units * kUnitSlotSize) {
        std::printf("  the file holds %zu bytes, the header's counts %zu units\n", file.size(), units);
        return false;
    }
    std::vector<uint8_t> written(file.size());
    WriteScenarioHeader(h, written.data());
    for (size_t i = 0; i < units; ++i) {
        UnitSlot u;
        ReadUnitSlot(file.data() + kScenarioHeaderSize + i * kUnitSlotSize, u);
        std::printf("  unit %zu: equipment %u, %s at (%d,%d), state %d, strength %d, experience %d, nation %d\n", i,
                    u.ownEquip, (u.flags & kUnitAuxiliary) ? "auxiliary" : "core", u.x, u.y, u.state, u.strength,
                    u.experience, u.nation);
        WriteUnitSlot(u, written.data() + kScenarioHeaderSize + i * kUnitSlotSize);
    }
    PrintStrings(path);
    return Same("scenario", file, written);
}

bool CheckCampaign(const std::vector<uint8_t>& file) {
    auto r = std::make_unique<CampaignRecord>();
    if (!ReadCampaignRecord(file.data(), file.size(), *r)) {
        std::printf("  not a campaign the game reads\n");
        return false;
    }
    std::printf("  %u blocks, start prestige %d, won movie \"%s\", lost movie \"%s\", description \"%s\"\n",
                r->numBlocks, r->startPrestige, r->genericWinCine, r->genericLossCine, r->campaignDescFName);
    const char* results[kCampaignResults] = {"brilliant", "victory", "minor", "lost"};
    for (int b = 0; b < r->numBlocks; ++b) {
        const CampaignBlock& block = r->blocks[b];
        std::printf("  block %d: scenario \"%s\", opening movie \"%s\" text \"%s\" voice \"%s\", cap %d\n", b,
                    block.scenarioName, block.openCine, block.openText, block.openVoice, block.prestigeCap);
        for (int res = 0; res < kCampaignResults; ++res) {
            const CampaignResult& out = block.results[res];
            std::string branches;
            for (const CampaignBranchEntry& e : block.branches[res])
                if (e.target) branches += " " + std::to_string(e.target);
            std::printf("    %s: reward %d, movie \"%s\", text \"%s\", end movie \"%s\", to block%s\n", results[res],
                        out.reward, out.victoryCineFName, out.victoryTextFName, out.gameOverCine,
                        branches.empty() ? " 0" : branches.c_str());
        }
    }
    std::vector<uint8_t> written(kCampaignRecordSize);
    WriteCampaignRecord(*r, written.data());
    return Same("campaign", file, written);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: recordcheck FILE.map|FILE.scn|FILE.cam ...\n");
        return 2;
    }
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        std::vector<uint8_t> file;
        std::printf("%s\n", path.c_str());
        if (!PlatReadFile(path, file, 1u << 20)) {
            std::printf("  cannot be read\n");
            ok = false;
        } else if (EndsWith(path, ".map")) {
            ok = CheckMap(file) && ok;
        } else if (EndsWith(path, ".scn")) {
            ok = CheckScenario(path, file) && ok;
        } else if (EndsWith(path, ".cam")) {
            ok = CheckCampaign(file) && ok;
        } else {
            std::printf("  not a map, scenario or campaign\n");
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
