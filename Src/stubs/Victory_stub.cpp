#include "rules/Victory.h"

void BuildVictoryHexLists() {}
void BuildAirfieldTable() {}
void MarkPortSupplySources() {}
