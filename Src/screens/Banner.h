// The turn briefing (mode 13) and the scenario-end banner (mode 14): the status panel that slides up over the
// lower part of the map view, its texts, and where closing it leads.
#pragma once

#include <cstddef>
#include <cstdint>

extern uint8_t gStatusPanelUp;     // the panel is fully slid in; its texts are drawn only then
extern uint8_t gTurnStartBriefing; // the briefing was shown at the start of a turn (1) or on request (0)

// Where the panel ("turnplt.shp" frame 0) stands when it is up, and the map view's normal bottom edge.
constexpr int32_t kStatusPanelX = 40, kStatusPanelY = 303, kStatusPanelHeight = 136;
constexpr int32_t kStatusPanelClipRight = 599, kMapViewBottom = 438;

// At the start of a turn (kind has no effect).
void ShowTurnBriefing(int32_t kind);
// The map screen's briefing button.
void ReshowTurnBriefing();
void ShowScenarioEndBanner(int32_t kind);

// Mode entries and draw routines.
void SetBannerHotspots();
void EnterScenarioEndBanner();
void DrawTurnBriefing();
void DrawScenarioEndScreen();

// Slides the panel in when it is out and out when it is in.
void SlideInStatusPanel();
// A click on either banner (also Escape): the panel slides out and the game moves on.
void CloseBanner();
// The end banner's button: the map after the end (mode 15).
void ViewMapAfterEnd();
// During a replay: one second, then CloseBanner.
void CloseBannerAfterDelay();

// The result a finished scenario hands to the campaign, whichever way the player leaves it (the end banner or
// End Turn after the end): the victory level when player 0's side won, otherwise a loss (3).
int32_t ScenarioResultForCampaign();

// ---- Texts ----
// Day of the week of a date of the Gregorian calendar, 0 Sunday .. 6 Saturday.
int32_t DayOfWeek(int32_t day, int32_t month, int32_t year);
// "Tuesday, June 6, 1944". A month outside 1..12 or a day outside the month is brought into range first.
void FormatLongDate(int32_t day, int32_t month, int32_t year, char* out, size_t size);
// The scenario's date (its two-digit year in the 1900s) as a long date.
void FormatScenarioDate(char* out, size_t size);
// The turns left for victory level 0..2 at the current turn, as the briefing prints them.
void FormatTurnsLeft(int32_t level, char* out, size_t size);
// The end banner's line: the winning side and its result, or the text of a battle without a victor.
void FormatEndText(char* out, size_t size);

void ResetBanner();
