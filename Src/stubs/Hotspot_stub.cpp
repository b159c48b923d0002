/*
 * Keeps the active and lit button rows, both -1 at the start, while the two scans never report a
 * hit.
 */
#include "engine/Hotspot.h"

#include "engine/Main.h"

int16_t gActiveButton = -1;
int16_t gLitButton = -1;

bool ScanButtons(uint32_t, int32_t, int32_t) { return false; }
bool ScanButtonKeys(uint32_t, WPARAM) { return false; }
void SetLitButton(int32_t row) { gLitButton = static_cast<int16_t>(row); }
void ClearMouseButtons() { gLeftButtonDown = gRightButtonDown = 0; }
