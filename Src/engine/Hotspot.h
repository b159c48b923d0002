// The hotspot engine: every screen is a list of hotspot rows.
#pragma once

#include "platform/Platform.h"

#include <cstdint>

extern int16_t gActiveButton;
extern int16_t gLitButton;

bool ScanButtons(uint32_t message, int32_t x, int32_t y);
bool ScanButtonKeys(uint32_t message, WPARAM key);
void SetLitButton(int32_t row);
void ClearMouseButtons();
