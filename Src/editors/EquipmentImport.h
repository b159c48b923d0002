// The equipment text import.
#pragma once

#include "engine/Token.h"

#include <cstddef>
#include <cstdint>

// Asks for a text file and imports it.
bool ImportEquipmentText();
// Replaces the equipment table with the lines of a tab-separated text file and writes the equipment file and
// its names file. Nothing changes unless at least one line was read whole.
bool ImportEquipmentTextFile(const char* path);
// Why the last ImportEquipmentTextFile changed nothing or wrote nothing; empty after one that succeeded.
const char* GetEquipmentImportError();
