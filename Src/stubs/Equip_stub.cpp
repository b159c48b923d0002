/*
 * Reports an equipment file as loaded once the platform layer finds it; no records are read.
 */
#include "rules/Equip.h"

#include "platform/Platform.h"

bool LoadEquipmentFile(const char* path) { return PlatFileExists(path); }
