// Fonts, text drawing and the text boxes.
#pragma once

#include <cstdint>

bool LoadFont();
void FreeFont();
void HideFloatingText();
void RedrawBoxBackground(int32_t box);
