#include "rules/Leader.h"

// No leaders are handed out yet.
void TryPromoteLeader(UnitSlot*) {}
