// Weather and calendar.
#pragma once

#include <cstdint>

constexpr int32_t kWeatherFair = 0, kWeatherCloudy = 1, kWeatherRain = 2, kWeatherSnow = 3;
constexpr int kNumLatitudeZones = 4;

// One month of a latitude zone: mean lengths of fair and bad spells, snow and precipitation chances.
struct WeatherEntry {
    uint8_t fairMean, badMean, snowChance, precipitationChance;
};
extern const WeatherEntry kWeatherTable[kNumLatitudeZones][12];

extern int32_t gWeather;             // 0 Fair, 1 Cloudy, 2 Rain, 3 Snow
extern int32_t gPrecipitationKind;   // Rain or Snow during a bad spell, 0 during a fair one
extern int16_t gWeatherTurnsLeft;    // turns until the spell changes
extern uint8_t gGroundCondition;     // column of the movement costs
extern uint8_t gWeatherRules;        // 1 = weather limits spotting and combat

void ResetWeather();

void InitWeather();
void UpdateWeather();
void AdvanceDate();
int32_t DaysInMonth(int32_t month, int32_t year);
// A spell's length in turns for a mean length.
int16_t RollSpellLength(int32_t mean);
