// Weather spells by latitude zone and month, and the scenario calendar.
#include "rules/Weather.h"

#include "engine/Random.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"

// Keeps one weather spell at a time in these globals and moves the scenario's calendar.
// InitWeather starts the first spell from the scenario's own weather; UpdateWeather then counts it
// down, swaps fair and bad spells, and on a bad turn rolls what is seen. Both seed the dice first
// and read the table entry for the scenario's zone and month, so the date that AdvanceDate moves
// decides which odds apply.
int32_t gWeather = kWeatherFair;
int32_t gPrecipitationKind = 0;
int16_t gWeatherTurnsLeft = 0;
uint8_t gGroundCondition = 0;
uint8_t gWeatherRules = 1;

// Indexed by zone and then by month less one, so each zone needs its twelve entries from January
// on.
const WeatherEntry kWeatherTable[kNumLatitudeZones][12] = {
    // 0 africa
    {{30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0},
     {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}, {30, 2, 0, 0}},
    // 1 south europe
    {{5, 5, 1, 60}, {5, 5, 1, 50}, {10, 5, 1, 40}, {10, 5, 0, 30}, {12, 5, 0, 20}, {12, 4, 0, 20},
     {12, 4, 0, 20}, {12, 4, 0, 20}, {12, 5, 1, 20}, {10, 5, 1, 35}, {8, 5, 1, 50}, {5, 5, 1, 60}},
    // 2 north europe
    {{5, 7, 75, 20}, {5, 5, 60, 30}, {5, 5, 15, 50}, {5, 5, 5, 60}, {10, 5, 0, 50}, {12, 3, 0, 20},
     {12, 3, 0, 20}, {12, 3, 0, 20}, {10, 5, 0, 20}, {5, 5, 10, 20}, {5, 5, 25, 20}, {5, 14, 100, 75}},
    // 3 east europe
    {{5, 5, 100, 60}, {3, 6, 90, 60}, {5, 5, 80, 50}, {5, 5, 50, 40}, {10, 5, 1, 20}, {12, 4, 0, 20},
     {12, 4, 0, 20}, {12, 4, 0, 20}, {10, 5, 0, 20}, {5, 5, 80, 40}, {5, 5, 95, 50}, {5, 5, 100, 60}},
};

namespace {
constexpr int32_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// A zone or month outside the table counts as the nearest one in it.
int32_t Zone() { return gScenario.latitude < kNumLatitudeZones ? gScenario.latitude : kNumLatitudeZones - 1; }

// Month 0 reads January and month 13 reads December, so a bad date cannot index outside the table.
const WeatherEntry& CurrentEntry() {
    int32_t month = gScenario.month < 1 ? 1 : gScenario.month > 12 ? 12 : gScenario.month;
    return kWeatherTable[Zone()][month - 1];
}

int32_t Roll(int32_t sides) { return RollDice(1, sides, __LINE__, __FILE__); }

// On a roll of 1 to 100, a snow chance of 0 gives rain each time and 100 gives snow each time.
int32_t RollPrecipitationKind(const WeatherEntry& e) {
    return Roll(100) > e.snowChance ? kWeatherRain : kWeatherSnow;
}

// Every machine of a network game and every replay rolls the weather from the same seed.
void SeedWeatherDice() { SetRandomSeed(gRandomSeed, __LINE__, __FILE__); }
}  // namespace

void ResetWeather() {
    gWeather = kWeatherFair;
    gPrecipitationKind = 0;
    gWeatherTurnsLeft = 0;
    gGroundCondition = 0;
    gWeatherRules = 1;
}

// Four dice of m sides average 2m + 2, so taking off 2 and halving centres the length on the mean.
// For a mean of 5 the sum runs from 4 to 20 and the length from 1 to 9, which the limits cut to
// 2..8.
int16_t RollSpellLength(int32_t mean) {
    int32_t m = mean < 1 ? 1 : mean;
    int32_t sum = 0;
    for (int i = 0; i < 4; ++i) sum += Roll(m);
    int32_t length = (sum - 2) / 2;
    int32_t low = m / 2, high = 2 * m - m / 2;
    if (length < low) length = low;
    if (length > high) length = high;
    return static_cast<int16_t>(length);
}

void InitWeather() {
    SeedWeatherDice();
    const WeatherEntry& e = CurrentEntry();
    gWeather = gScenario.weather <= kWeatherSnow ? gScenario.weather : kWeatherFair;
    // A cloudy start still needs a kind for its wet turns; otherwise the kind is the weather
    // itself.
    gPrecipitationKind = gWeather == kWeatherCloudy ? RollPrecipitationKind(e) : gWeather;
    int16_t length = RollSpellLength(gWeather == kWeatherFair ? e.fairMean : e.badMean);
    // With at least 2 turns, the first countdown cannot end the opening spell.
    gWeatherTurnsLeft = length < 2 ? 2 : length;
}

void UpdateWeather() {
    // The first turn keeps the weather the game started with.
    if (gTurn <= 1) return;
    SeedWeatherDice();
    --gWeatherTurnsLeft;
    const WeatherEntry& e = CurrentEntry();
    if (gWeatherTurnsLeft <= 0) {
        // Africa has no bad spells of its own: every spell that ends is followed by a fair one.
        bool bad = gWeather != kWeatherFair || Zone() == 0;
        if (bad) {
            gWeatherTurnsLeft = RollSpellLength(e.fairMean);
            gWeather = kWeatherFair;
            gPrecipitationKind = 0;
        } else {
            gWeather = kWeatherCloudy;
            // The order of the rolls is part of the result: with the same seed, swapping them
            // gives other weather.
            gPrecipitationKind = RollPrecipitationKind(e);
            gWeatherTurnsLeft = RollSpellLength(e.badMean);
        }
    }
    // Rolled on every turn of a bad spell, its first included, so clouds and the spell's one kind
    // of precipitation can alternate.
    if (gWeather != kWeatherFair)
        gWeather = Roll(100) > e.precipitationChance ? kWeatherCloudy : gPrecipitationKind;
}

int32_t DaysInMonth(int32_t month, int32_t year) {
    if (month < 1 || month > 12) return 31;
    return kDaysInMonth[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
}

void AdvanceDate() {
    gTurn = static_cast<uint16_t>(gTurn + 1);
    // With 2 turns per day, turn 2 keeps the date and turn 3 moves it on. A value of 0 or 1 gives
    // a new day each turn and never reaches the division.
    if (gScenario.turnsPerDay > 1 && (gTurn - 1) % gScenario.turnsPerDay != 0) return;
    ++gScenario.day;
    if (gScenario.day <= DaysInMonth(gScenario.month, gScenario.year)) return;
    gScenario.day = 1;
    ++gScenario.month;
    if (gScenario.month <= 12) return;
    gScenario.month = 1;
    ++gScenario.year;
}
