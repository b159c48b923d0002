// Victory conditions, victory hexes and the airfield table.
#pragma once

void BuildVictoryHexLists();
void BuildAirfieldTable();
void MarkPortSupplySources();
