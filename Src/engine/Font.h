// Fonts, text drawing and the text boxes.
#pragma once

#include <cstdint>

bool LoadFont();
void FreeFont();
void HideFloatingText();
void RedrawBoxBackground(int32_t box);
int32_t PrintInBox(int32_t box, uint8_t shadowColour, uint8_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
