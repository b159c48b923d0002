// skirmish: plays a scenario headless with the computer on chosen sides and prints the result.
//
//   skirmish [--data DIR] [--scenario FILE] [--seed N] [--games N] [--turns N]
//            [--player P=computer|passive|random]... [--invert-airfields P,...] [--turn-times] [--drawn]
//   skirmish --campaign FILE [--percent N] [--save-turns DIR] [--data DIR] [--seed N] [--games N] [--turns N]
//            [--player ...]
//
// Every player is the computer unless told otherwise. --games N plays seeds N in a row from --seed and ends with a
// tally of the wins by side. --invert-airfields lets the named computer players pick airfields by the lowest score
// instead of the highest. --drawn draws the map on the null display as the game does, with every move and fight shown
// and animated on the virtual clock. --campaign plays a campaign of the scenario folder from its start to its end,
// every scenario by the same players, with player 0's prestige percentage --percent (100), and prints each
// scenario's result, the block it led to and what the campaign showed and played in between; --save-turns writes the
// position at the start of player 0's last turn of each battle into DIR as a campaign save (battle1.csv, ...). The
// same arguments give the same games byte for byte, drawn or not.
#include "ai/Match.h"
#include "engine/GameModes.h"
#include "frame/CampaignMatch.h"
#include "records/CampaignScript.h"
#include "frame/Frame.h"
#include "platform/Platform.h"
#include "rules/Scenario.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
void Usage() {
    std::fprintf(
        stderr, "usage: skirmish [--data DIR] [--scenario FILE] [--seed N] [--games N] [--turns N]\n"
                "                [--player P=computer|passive|random]... [--invert-airfields P,...] [--turn-times]\n"
                "                [--drawn]\n"
                "       skirmish --campaign FILE [--percent N] [--save-turns DIR] [--data DIR] [--seed N] [--games N]\n"
                "                [--turns N] [--player P=computer|passive|random]...\n");
}

bool ParseInt(const char* text, int32_t& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < -2147483647L || v > 2147483647L) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ParsePlayer(const char* text, MatchSettings& s) {
    if (text[0] < '0' || text[0] > '3' || text[1] != '=') return false;
    int p = text[0] - '0';
    std::string what = text + 2;
    if (what == "computer")
        s.control[p] = MatchControl::Computer;
    else if (what == "passive")
        s.control[p] = MatchControl::Passive;
    else if (what == "random")
        s.control[p] = MatchControl::Random;
    else
        return false;
    return true;
}

// "0,2": the bits of players 0 and 2.
bool ParsePlayerList(const char* text, uint8_t& bits) {
    bits = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == ',') continue;
        if (*p < '0' || *p > '3') return false;
        bits = static_cast<uint8_t>(bits | 1u << (*p - '0'));
    }
    return bits != 0;
}

std::string DefaultDataFolder(const char* argv0) {
    if (const char* env = std::getenv("TARVEK2_DATA"); env && *env) return env;
    std::string program = argv0 ? argv0 : "";
    size_t slash = program.rfind('/');
    return (slash == std::string::npos ? std::string(".") : program.substr(0, slash)) + "/data/";
}
} // namespace

int main(int argc, char** argv) {
    MatchSettings settings;
    settings.dataFolder = DefaultDataFolder(argv[0]);
    settings.scenario = "crossing.scn";
    int32_t games = 1;
    bool turnTimes = false;
    std::string campaign;
    int32_t percent = 100;
    std::string saveFolder;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        bool ok = true;
        if (a == "--data" && hasValue)
            settings.dataFolder = argv[++i];
        else if (a == "--scenario" && hasValue)
            settings.scenario = argv[++i];
        else if (a == "--seed" && hasValue)
            ok = ParseInt(argv[++i], settings.seed);
        else if (a == "--games" && hasValue)
            ok = ParseInt(argv[++i], games) && games >= 1;
        else if (a == "--turns" && hasValue)
            ok = ParseInt(argv[++i], settings.maxTurns) && settings.maxTurns >= 0;
        else if (a == "--player" && hasValue)
            ok = ParsePlayer(argv[++i], settings);
        else if (a == "--invert-airfields" && hasValue)
            ok = ParsePlayerList(argv[++i], settings.invertAirfieldScores);
        else if (a == "--turn-times")
            turnTimes = true;
        else if (a == "--campaign" && hasValue)
            campaign = argv[++i];
        else if (a == "--save-turns" && hasValue)
            saveFolder = argv[++i];
        else if (a == "--percent" && hasValue)
            ok = ParseInt(argv[++i], percent) && percent >= 50 && percent <= 300;
        else if (a == "--drawn")
            settings.drawn = true;
        else
            ok = false;
        if (!ok) {
            Usage();
            return 2;
        }
    }
    if (!PlatInitBackend(PlatBackend::Null)) {
        std::fprintf(stderr, "skirmish: the headless back-end could not start\n");
        return 1;
    }
    PlatSetVirtualClock(true);
    // A drawn match shows its moves and fights through the screens, connected as start-up connects them.
    if (settings.drawn) ConnectLayers();
    // Waits end by the game's own timer messages, which reach the game's window procedure.
    PlatSetWindowProc(ModeWindowProc);
    int32_t wins[3] = {0, 0, 0}; // side 0, side 1, undecided
    int32_t firstSeed = settings.seed;
    if (!campaign.empty()) {
        CampaignMatchSettings cs;
        cs.match = settings;
        cs.campaign = campaign;
        cs.prestigePercent = percent;
        cs.saveFolder = saveFolder;
        int32_t won = 0;
        for (int32_t g = 0; g < games; ++g) {
            cs.match.seed = firstSeed + g;
            CampaignMatchResult result;
            if (!RunCampaignMatch(cs, result)) {
                std::fprintf(stderr, "skirmish: the campaign %s could not be started from %s\n", campaign.c_str(),
                             settings.dataFolder.c_str());
                return 1;
            }
            std::fputs(DescribeCampaignMatch(cs, result).c_str(), stdout);
            if (result.end == kCampaignWon) ++won;
        }
        if (games > 1) std::printf("tally over %d campaigns: won %d, lost %d\n", games, won, games - won);
        PlatShutdown();
        return 0;
    }
    for (int32_t g = 0; g < games; ++g) {
        settings.seed = firstSeed + g;
        MatchResult result;
        if (!RunMatch(settings, result)) {
            const char* why = GetScenarioLoadError();
            std::fprintf(stderr, "skirmish: %s could not be loaded from %s%s%s\n", settings.scenario.c_str(),
                         settings.dataFolder.c_str(), why[0] ? ": " : "", why);
            return 1;
        }
        std::fputs(DescribeMatch(settings, result).c_str(), stdout);
        if (turnTimes) {
            std::printf("computer turn times (ms):");
            for (double ms : result.computerTurnMs)
                std::printf(" %.1f", ms);
            std::printf("\n");
        }
        ++wins[result.winnerSide == 0 ? 0 : result.winnerSide == 1 ? 1 : 2];
    }
    if (games > 1)
        std::printf("tally over %d games: side 0 won %d, side 1 won %d, undecided %d\n", games, wins[0], wins[1],
                    wins[2]);
    PlatShutdown();
    return 0;
}
