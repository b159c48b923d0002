/*
 * Supplies no accelerators, setting the count to 0 along with the null table, and lets menu
 * commands do nothing.
 */
#include "engine/Keys.h"

const PlatAccel* LoadAcceleratorTable(int32_t, int32_t* count) {
    *count = 0;
    return nullptr;
}
void HandleMenuCommand(int32_t) {}
