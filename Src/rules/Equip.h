// The equipment record and the equipment file.
#pragma once

bool LoadEquipmentFile(const char* path);
