// The prestige-per-turn screen (mode 34) of the scenario editor: the prestige the active player receives at the
// start of each of the scenario's first 30 turns, raised and lowered by 10 within 0..9990, one turn at a time
// or all at once.
#pragma once

#include "engine/Hotspot.h"
#include "rules/Phase.h"

#include <cstdint>

constexpr int32_t kPrestigeAllRow = 30, kPrestigeRaiseRow = 31, kPrestigeRaiseAllRow = 61, kPrestigeLowerRow = 62,
                  kPrestigeLowerAllRow = 92, kPrestigeDoneRow = 93, kNumPrestigeRows = 94;
constexpr int16_t kMaxTurnPrestige = 9990, kTurnPrestigeStep = 10;

extern int16_t gAllTurnsPrestige; // the value every turn takes from the all-turns buttons; 0 on entry

Hotspot* GetPrestigeRows();
// The active player's 30 values, turn 1 first (player 0's while no player is active).
int16_t* ActivePlayerPrestige();
void EnterPrestigeScreen();
void DrawPrestigeScreen();
void ErasePrestigeRow(int32_t row);
void DrawPrestigeValue(int32_t row);
void RaiseTurnPrestige();
void LowerTurnPrestige();
void RaiseAllTurnsPrestige();
void LowerAllTurnsPrestige();
void ResetPrestigeScreen();
