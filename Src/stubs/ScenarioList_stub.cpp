#include "rules/ScenarioList.h"

void FreeScenarioList() {}
