#include "rules/Weather.h"

int32_t gWeather = 0;
uint8_t gGroundCondition = 0;
