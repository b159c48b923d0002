// Weather spells and the scenario calendar.
#include "RulesFixture.h"

#include "engine/GameKind.h"

#include <set>
#include <string>

namespace {
constexpr const char kWeatherLetters[] = "FCRS";

std::string DateText() {
    return std::to_string(gScenario.day) + "/" + std::to_string(gScenario.month) + "/" +
           std::to_string(gScenario.year);
}
}  // namespace

TEST_F(RulesFixture, CalendarDaysMonthsYearsAndTurnsPerDay) {
    struct Case {
        const char* name;
        int16_t day, month, year;
        uint8_t turnsPerDay;
        uint16_t turn;
        int16_t wantDay, wantMonth, wantYear;
    } cases[] = {
        {"28 February of a leap year", 28, 2, 40, 1, 5, 29, 2, 40},
        {"29 February", 29, 2, 40, 1, 5, 1, 3, 40},
        {"28 February of another year", 28, 2, 41, 1, 5, 1, 3, 41},
        {"year 0 is a leap year too", 28, 2, 0, 1, 5, 29, 2, 0},
        {"the end of a 30-day month", 30, 4, 42, 1, 5, 1, 5, 42},
        {"the end of a 31-day month", 30, 5, 42, 1, 5, 31, 5, 42},
        {"the end of the year", 31, 12, 41, 1, 5, 1, 1, 42},
        {"two turns a day: turn 2 keeps the date", 15, 6, 44, 2, 1, 15, 6, 44},
        {"two turns a day: turn 3 moves on", 15, 6, 44, 2, 2, 16, 6, 44},
        {"three turns a day: turn 4 moves on", 15, 6, 44, 3, 3, 16, 6, 44},
        {"three turns a day: turn 5 keeps it", 15, 6, 44, 3, 4, 15, 6, 44},
        {"0 turns a day counts as 1", 15, 6, 44, 0, 4, 16, 6, 44},
    };
    for (const Case& c : cases) {
        gScenario.day = c.day;
        gScenario.month = c.month;
        gScenario.year = c.year;
        gScenario.turnsPerDay = c.turnsPerDay;
        gTurn = c.turn;
        AdvanceDate();
        EXPECT_EQ(gTurn, c.turn + 1) << c.name;
        EXPECT_EQ(gScenario.day, c.wantDay) << c.name;
        EXPECT_EQ(gScenario.month, c.wantMonth) << c.name;
        EXPECT_EQ(gScenario.year, c.wantYear) << c.name;
    }
    EXPECT_EQ(DaysInMonth(2, 44), 29);
    EXPECT_EQ(DaysInMonth(2, 43), 28);
    EXPECT_EQ(DaysInMonth(9, 43), 30);
    EXPECT_EQ(DaysInMonth(12, 43), 31);
}

TEST_F(RulesFixture, SpellLengthsStayWithinTheirBounds) {
    for (int mean : {1, 2, 3, 4, 5, 6, 7, 10, 12, 14, 30}) {
        std::set<int> seen;
        for (int seed = 1; seed <= 400; ++seed) {
            Reseed(seed);
            int length = RollSpellLength(mean);
            EXPECT_GE(length, mean / 2) << "mean " << mean;
            EXPECT_LE(length, 2 * mean - mean / 2) << "mean " << mean;
            seen.insert(length);
        }
        if (mean == 1) EXPECT_EQ(seen, std::set<int>{1});  // raised to 2 only at the start of a game
        else EXPECT_GT(seen.size(), 1u) << "mean " << mean;
    }
}

TEST_F(RulesFixture, TheFirstSpellAndItsPrecipitation) {
    struct Case {
        const char* name;
        uint8_t zone;
        int16_t month;
        uint8_t weather;
        int32_t wantKind;
        int wantMin, wantMax;
    } cases[] = {
        {"fair: a fair spell of at least 2", 1, 6, kWeatherFair, 0, 6, 18},
        {"cloudy where it always snows", 3, 1, kWeatherCloudy, kWeatherSnow, 2, 8},
        {"cloudy where it never snows", 0, 1, kWeatherCloudy, kWeatherRain, 2, 3},
        {"rain keeps its kind", 2, 6, kWeatherRain, kWeatherRain, 2, 5},
        {"snow keeps its kind", 2, 12, kWeatherSnow, kWeatherSnow, 7, 21},
        {"a mean of 2 is raised to 2 turns", 0, 3, kWeatherRain, kWeatherRain, 2, 3},
    };
    for (const Case& c : cases)
        for (int seed = 1; seed <= 50; ++seed) {
            Reseed(seed);
            gScenario.latitude = c.zone;
            gScenario.month = c.month;
            gScenario.weather = c.weather;
            InitWeather();
            EXPECT_EQ(gWeather, c.weather) << c.name;
            EXPECT_EQ(gPrecipitationKind, c.wantKind) << c.name;
            EXPECT_GE(gWeatherTurnsLeft, c.wantMin) << c.name;
            EXPECT_LE(gWeatherTurnsLeft, c.wantMax) << c.name;
        }
}

TEST_F(RulesFixture, InAfricaTheWeatherAlwaysTurnsFair) {
    for (int seed = 1; seed <= 20; ++seed) {
        Reseed(seed);
        gScenario.latitude = 0;
        gScenario.month = 7;
        gScenario.weather = kWeatherRain;
        gTurn = 1;
        InitWeather();
        bool fair = false;
        for (int turn = 2; turn <= 200; ++turn) {
            gTurn = static_cast<uint16_t>(turn);
            int16_t before = gWeatherTurnsLeft;
            UpdateWeather();
            if (gWeatherTurnsLeft > before) {
                // Every spell that starts is a fair one of 15..45 turns.
                EXPECT_GE(gWeatherTurnsLeft, 15);
                EXPECT_LE(gWeatherTurnsLeft, 45);
                fair = true;
            }
            if (fair) EXPECT_EQ(gWeather, kWeatherFair) << "seed " << seed << " turn " << turn;
            else EXPECT_EQ(gWeather, kWeatherCloudy) << "no rain falls there";
        }
        EXPECT_TRUE(fair);
    }
}

TEST_F(RulesFixture, EveryMachineRollsTheSameWeatherFromTheSeed) {
    // In a network game each step seeds the dice again, so dice drawn elsewhere do not change the weather.
    gNetworkGame = 1;
    gScenario.latitude = 2;
    gScenario.month = 12;
    gScenario.weather = kWeatherCloudy;
    gTurn = 2;
    std::string plain, disturbed;
    for (std::string* trace : {&plain, &disturbed}) {
        Reseed(777);
        InitWeather();
        for (int turn = 0; turn < 30; ++turn) {
            if (trace == &disturbed) RollDice(3, 6, __LINE__, __FILE__);
            UpdateWeather();
            *trace += kWeatherLetters[gWeather];
        }
    }
    gNetworkGame = 0;
    EXPECT_EQ(plain, disturbed);
    EXPECT_NE(plain.find_first_not_of(plain[0]), std::string::npos) << plain;
}

TEST_F(RulesFixture, SixtyTurnsOfWeatherAndDatesForAFixedSeed) {
    // North Europe from the end of November, two turns a day, as a new turn drives it.
    Reseed(4242);
    gScenario.latitude = 2;
    gScenario.day = 20;
    gScenario.month = 11;
    gScenario.year = 44;
    gScenario.turnsPerDay = 2;
    gScenario.weather = kWeatherFair;
    gTurn = 1;
    InitWeather();
    std::string trace = DateText() + kWeatherLetters[gWeather];
    for (int turn = 2; turn <= 60; ++turn) {
        AdvanceDate();
        UpdateWeather();
        trace += " " + DateText() + kWeatherLetters[gWeather];
    }
    EXPECT_EQ(gTurn, 60);
    // Spells of 5 fair, 5 bad, 2 fair, 7 bad (rain in November), 5 fair, then December's snow.
    EXPECT_EQ(trace,
              "20/11/44F 20/11/44F 21/11/44F 21/11/44F 22/11/44F 22/11/44C 23/11/44C 23/11/44C 24/11/44C "
              "24/11/44C 25/11/44F 25/11/44F 26/11/44C 26/11/44C 27/11/44C 27/11/44C 28/11/44R 28/11/44C "
              "29/11/44C 29/11/44F 30/11/44F 30/11/44F 1/12/44F 1/12/44F 2/12/44S 2/12/44C 3/12/44S 3/12/44S "
              "4/12/44S 4/12/44S 5/12/44S 5/12/44S 6/12/44S 6/12/44S 7/12/44F 7/12/44F 8/12/44F 8/12/44F "
              "9/12/44C 9/12/44C 10/12/44C 10/12/44S 11/12/44C 11/12/44S 12/12/44S 12/12/44C 13/12/44S "
              "13/12/44S 14/12/44S 14/12/44C 15/12/44F 15/12/44F 16/12/44F 16/12/44F 17/12/44F 17/12/44F "
              "18/12/44S 18/12/44S 19/12/44S 19/12/44S");
}
