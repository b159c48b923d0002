// The scenario editor's settings screen (mode 33), its first screen: the scenario's title and description, its
// date, turn limit, turns per day, ground condition and starting weather, the number of players, and each
// player's side, up to five countries and stance. From it the designer goes to the map list, to a scenario to
// load, back to the start screen, or on to the editor's map screen. Entered from the start screen it begins a
// new scenario.
#pragma once

#include "engine/Hotspot.h"

#include <cstdint>

constexpr int32_t kSetRowTitle = 0, kSetRowMonth = 1, kSetRowDay = 2, kSetRowYear = 3, kSetRowMonthUp = 4,
                  kSetRowMonthDown = 5, kSetRowDayUp = 6, kSetRowDayDown = 7, kSetRowYearUp = 8, kSetRowYearDown = 9,
                  kSetRowTurns = 10, kSetRowTurnsUp = 11, kSetRowTurnsDown = 12, kSetRowTurnsPerDay = 13,
                  kSetRowPerDayUp = 14, kSetRowPerDayDown = 15, kSetRowDryGround = 16, kSetRowFrozenGround = 17,
                  kSetRowWeather = 18, kSetRowDescription = 22, kSetRowTextUp = 23, kSetRowTextDown = 24,
                  kSetRowTextThumb = 25, kSetRowTextTrack = 26, kSetRowPlayers = 27, kSetRowMapList = 67,
                  kSetRowLoad = 68, kSetRowLeave = 69, kSetRowContinue = 70, kSetRowCountryPage = 71, kSetRowFlags = 72,
                  kSetRowClosePage = 86, kSetRowBackdrop = 87, kNumSettingsRows = 88;
// Rows of player p: count 27 + 10p, sides 28 + 10p (axis) and 29 + 10p (allied), country slots 30 + 10p ..
// 34 + 10p, stances 35 + 10p (offensive) and 36 + 10p (defensive).
constexpr int32_t PlayerRow(int32_t player, int32_t offset) {
    return kSetRowPlayers + 10 * player + offset;
}
constexpr int32_t kMaxDescriptionLength = 499, kMaxSettingsTitle = 30;
constexpr int32_t kDescriptionLines = 16;
constexpr int32_t kFirstYear = 38, kLastYear = 46, kMaxTurnLimit = 30;
// The countries of the flag rows 72..85, in order.
extern const uint8_t kFlagCountries[14];

extern int16_t gSettingsFirstLine;
extern int16_t gSettingsPlayer, gSettingsSlot; // the slot the country page gives a country to
extern uint8_t gCountryPageShown;

Hotspot* GetSettingsRows();
void EnterScenarioSettings();
void DrawScenarioSettings();
void DrawSettingsRow(int32_t row);
void EraseSettingsRow(int32_t row);
void EditScenarioDescription();
void SelectCountrySlot();
void AssignCountry();
void RemoveCountryFromPlayer(int32_t player, int32_t country);
void SetPlayerRowsEnabled(int32_t count);
void ShowCountryPage();
void ShowDescriptionPage();
bool CheckScenarioReady();

// The arrows' steps, as the rows apply them to the scenario.
void StepMonth(int32_t step);
void StepDay(int32_t step);
void StepYear(int32_t step);
void StepTurnLimit(int32_t step);
void StepTurnsPerDay(int32_t step);

void ResetSettings();
