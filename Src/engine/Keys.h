// Keyboard commands: the accelerator table and the command handler.
#pragma once

#include "platform/Platform.h"

#include <cstdint>

const PlatAccel* LoadAcceleratorTable(int32_t id, int32_t* count);
void HandleMenuCommand(int32_t command);
