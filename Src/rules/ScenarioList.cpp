// The scenario list.
#include "rules/ScenarioList.h"

#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "engine/Text.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Scans scenario folders into a fixed array whose first gNumScenarios slots are the current list.
// A rebuild resets the count but leaves the old strings in their slots, and ListFolder releases
// them as it fills a slot again. Sorting moves whole entries, so the strings stay with their
// owner.
ScenarioListEntry gScenarioList[kMaxScenarioList];
int16_t gNumScenarios = 0;

namespace {

char* CopyText(const char* s) {
    size_t n = std::strlen(s);
    char* p = static_cast<char*>(std::malloc(n + 1));
    if (p) std::memcpy(p, s, n + 1);
    return p;
}

// Appends to the list, so the caller resets the count. The folder text must already end in its
// separator, because the file name is joined directly to it.
void ListFolder(const char* folder, bool userFolder, int32_t playersWanted) {
    std::vector<PlatFindEntry> files = PlatListFolder(folder, "*.scn");
    if (files.empty()) {
        Logf("No *.scn files in current directory!\n");
        return;
    }
    for (const PlatFindEntry& f : files) {
        if (gNumScenarios >= kMaxScenarioList) break;
        if (f.isFolder) continue;
        char path[kPathSize];
        std::snprintf(path, sizeof path, "%s%s", folder, f.name.c_str());
        uint8_t info[kScenarioInfoSize];
        if (!ReadScenarioInfo(path, info)) {
            Logf("failed to load scenario description for %s \n", path);
            continue;
        }
        ScenarioPlayer players[4];
        int32_t count = 0;
        for (int p = 0; p < 4; ++p) {
            // The player records follow the first 22 bytes: player 3 starts at 22 + 3 * 97 = 313
            // and ends at 410, the size of the buffer.
            ReadScenarioPlayer(info + 22 + p * kScenarioPlayerSize, players[p]);
            if (players[p].countries[0] != 0) ++count;
        }
        if (playersWanted != 0) {
            // A club session waives the player count but not the "Don't Show" mark tested next.
            if (count != playersWanted && !IsClubSessionActive()) continue;
            if (info[0] == 1) {
                Logf("dont show %s = %d \n", f.name.c_str(), info[0]);
                continue;
            }
        }
        ScenarioListEntry& e = gScenarioList[gNumScenarios];
        std::memcpy(e.players, players, sizeof players);
        char title[256];
        // On failure the count has not advanced, so the slot already given new players stays
        // outside the list.
        if (!ReadFirstTextLine(path, title, sizeof title)) continue;
        char* newTitle = CopyText(title);
        char* newFile = CopyText(f.name.c_str());
        if (!newTitle || !newFile) {
            std::free(newTitle);
            std::free(newFile);
            continue;
        }
        // Released only once both copies exist, so a failed allocation leaves the slot's strings
        // intact.
        std::free(e.title);
        std::free(e.file);
        std::free(e.description);
        e.title = newTitle;
        e.file = newFile;
        e.description = ReadScenarioDescription(path, e.fromPly);
        e.userFolder = userFolder ? 1 : 0;
        ++gNumScenarios;
    }
}

}  // namespace

void BuildScenarioList(int32_t playersWanted) {
    gNumScenarios = 0;
    if (gGameMode != kModeUserScenarios) {
        ListFolder(gScenarioFolder, false, playersWanted);
        SortScenarioList();
    }
    ListFolder(gUserScenarioFolder, true, playersWanted);
    SortScenarioList();
}

void SortScenarioList() {
    // Stable, so scenarios with equal titles, ignoring case, keep their order and those from the
    // scenario folder stay ahead of the user's.
    std::stable_sort(gScenarioList, gScenarioList + gNumScenarios,
                     [](const ScenarioListEntry& a, const ScenarioListEntry& b) {
                         return strcasecmp(a.title ? a.title : "", b.title ? b.title : "") < 0;
                     });
}

void FreeScenarioList() {
    // Covers slots past the count too, since a longer earlier list may have left strings there.
    for (ScenarioListEntry& e : gScenarioList) {
        std::free(e.title);
        std::free(e.file);
        std::free(e.description);
        e.title = e.file = e.description = nullptr;
    }
    gNumScenarios = 0;
}
