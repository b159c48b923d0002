// The scenario list.
#pragma once

void FreeScenarioList();
