// Weather and calendar.
#pragma once

#include <cstdint>

extern int32_t gWeather;          // 0 Fair, 1 Cloudy, 2 Rain, 3 Snow
extern uint8_t gGroundCondition;  // column of the movement costs
extern uint8_t gWeatherRules;     // 1 = weather limits spotting and combat

void InitWeather();
void UpdateWeather();
void AdvanceDate();
