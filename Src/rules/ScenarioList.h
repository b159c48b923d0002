// The scenario list: the scenarios found in the scenario and user-scenario folders, with their titles,
// descriptions and players.
#pragma once

#include "rules/Scenario.h"

#include <cstdint>

constexpr int kMaxScenarioList = 200;

struct ScenarioListEntry {
    char* title;        // first line of the scenario's strings file
    char* file;         // the scenario file's name without its folder
    char* description;  // null when none
    ScenarioPlayer players[4];
    uint8_t fromPly;     // the description came from a ".ply" file
    uint8_t userFolder;  // the file lies in the user-scenario folder
};

extern ScenarioListEntry gScenarioList[kMaxScenarioList];
extern int16_t gNumScenarios;

// Lists the scenarios; with playersWanted not 0 only those with that many players that are not marked
// "Don't Show".
void BuildScenarioList(int32_t playersWanted);
void SortScenarioList();
void FreeScenarioList();
