// The unit inspection (mode 19): everything about one unit (gInspectUnitPtr, Screens.h): its picture and name,
// which its owner may change, its equipment's and its truck's statistics, experience, strength, entrenchment and
// kills, its leader with the two abilities, its nation's flag and, for player 0's core units in a campaign, the
// medals of its promotions by campaign scenario.
#pragma once

#include <cstdint>

struct Hotspot;
struct UnitSlot;

// Rows of the inspection's list.
constexpr int32_t kInspectRowPicture = 0, kInspectRowName = 1, kInspectRowLeader = 2, kInspectRowTypeIcon = 3,
                  kInspectRowClass = 9, kInspectRowTransportPicture = 21, kInspectRowTransportIcon = 22,
                  kInspectRowLastTransport = 29, kInspectRowClassAbility = 30, kInspectRowSpecialAbility = 31,
                  kInspectRowFirstMedal = 32, kInspectRowLastMedal = 56, kInspectRowNext = 65, kInspectRowDone = 66,
                  kInspectRowHint = 67;
constexpr int32_t kNumInspectRows = 68;
constexpr int32_t kMedalLines = 5, kMedalCells = 5;

Hotspot* GetInspectRows();
void ResetInspect();

void EnterInspectScreen();
void DrawInspectScreen();
void LeaveInspectScreen();
void ShowInspectEquipment();
void ShowInspectTransport();
// The medal cells: for player 0's core units in a campaign, one medal per promotion, a new line whenever the
// campaign scenario of the promotion changes.
void RefreshInspectMarks();
void ShowInspectHelp();
// The next own unit on the map (or a campaign unit in reserve) after the shown one, round from the last slot.
void InspectNextUnit();
void RenameInspectedUnit();
// The leader portrait (a button graphic of "inspect.shp") of a unit: by its nation, else by its owner's first
// country, else the German one.
int16_t GetLeaderPortraitShape(const UnitSlot* unit);
void DrawInspectRow(int32_t row);
void EraseInspectRow(int32_t row);
