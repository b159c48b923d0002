// The scenario editor (mode 41): the loaded map with the hex grid and the map screen's side panel, over which
// the scenario record is edited through the game's dialogs: the scenario properties (114) with the prestige per
// turn (124), and the hex data (120). A left click opens the hex data dialog for a hex until its first OK; from
// then on a left click stamps the data last set onto the clicked hex, and a right click opens the dialog. Other
// buttons save the scenario, show the hex labels, open the army dialog and the deployment panel, clear the
// victory hexes or all hex data, and start the scenario.
//
// Hex names are scenario strings (text table 5): a hex's name word is its string + 1, 0 for none. The stamp
// copies the word, so hexes may share one string; a shared string is never changed or freed for one of them.
#pragma once

#include "engine/Dialog.h"
#include "engine/Hotspot.h"
#include "engine/Text.h"
#include "rules/Scenario.h"

#include <cstdint>

constexpr int32_t kScenEdRowMap = 0, kScenEdRowProperties = 1, kScenEdRowSave = 2, kScenEdRowLabels = 3,
                  kScenEdRowArmy = 4, kScenEdRowDeploy = 5, kScenEdRowClearVictory = 6, kScenEdRowClearAll = 7,
                  kScenEdRowStart = 14, kNumScenarioEditorRows = 15;

// The hex data dialog and its controls.
constexpr int16_t kHexDataDialog = 120;
constexpr int16_t kHexNationFirst = 5000, kHexNoNation = 8000, kHexOwnerFirst = 100, kHexNoOwner = 104,
                  kHexSupplyFirst = 200, kHexVictoryFirst = 204, kHexDeployFirst = 2000, kHexAirfield = 7050,
                  kHexClearVictory = 1165, kHexName = 1146, kHexOk = 1056;
// A hex name is one line of the scenario's strings file, which reads lines of at most kMaxTextLine characters.
constexpr int32_t kMaxHexNameLength = kMaxTextLine;

// The scenario properties dialog and its controls (p = player 0..3, i = country 0..4).
constexpr int16_t kPropertiesDialog = 114, kPrestigeDialog = 124;
constexpr int16_t kPropTitle = 1125, kPropMapFile = 1126, kPropDescFile = 1128, kPropDontShow = 1166,
                  kPropLatitude = 1095, kPropSky = 1090, kPropGround = 1064, kPropDay = 1119, kPropMonth = 1120,
                  kPropYear = 1121, kPropTurnsPerDay = 1123, kPropTurnsFirst = 600, kPropVictoryFirst = 1200,
                  kPropCountryFirst = 2000, kPropAlliedFirst = 7000, kPropStanceFirst = 400, kPropAirFirst = 500,
                  kPropSeaFirst = 550, kPropAiArrivalFirst = 700, kPropAiBucketFirst = 750, kPropPrestigeFirst = 100,
                  kPropLoadScenario = 3, kPropSaveScenario = 4, kPropClearScenario = 5, kPropLoadMap = 6,
                  kPropLoadDesc = 7, kPropQuit = 1056;
constexpr int16_t kPrestigeEditFirst = 1145, kPrestigeOk = 1056, kPrestigeCancel = 1136;
constexpr int32_t kMaxTitleLength = 40;

extern ScenarioHex gStampTemplate;
extern uint8_t gStampArmed; // the first OK of the hex data dialog arms the stamp for the rest of the run
extern int16_t gEditHexX, gEditHexY;

Hotspot* GetScenarioEditorRows();
// The editor menu's button, the mode's entry and its screen routine.
void EnterScenarioEditor();
void UpdateScenarioEditorScreen();
void ScenarioEditorMapClick();
void ScenarioEditorMapRightClick();
void ScenarioEditorHover();

void RunScenarioSettingsDialog();
void EditHexData();
// Opens the hex data dialog for a hex (the one a click chose).
void EditHexDataAt(int32_t x, int32_t y);
// Stamps the template onto a hex as a left click does once the stamp is armed.
void StampHex(int32_t x, int32_t y);

// The hex setters: each changes the hex and the stamp template alike.
void SetHexNation(int32_t x, int32_t y, int32_t nation);
void SetHexVictoryBits(int32_t x, int32_t y, uint32_t sixBits);
void SetHexSupplySource(int32_t x, int32_t y, int32_t player);
void ClearHexSupplySource(int32_t x, int32_t y, int32_t player);
void SetHexDeployZone(int32_t x, int32_t y, int32_t player);
void ClearHexDeployZone(int32_t x, int32_t y, int32_t player);
void SetHexOwner(int32_t x, int32_t y, int32_t owner);
void SetHexAirfield(int32_t x, int32_t y);
void ClearHexAirfield(int32_t x, int32_t y);
void SetHexName(int32_t x, int32_t y, const char* text);
// The scenario's title in its string slot (a title not yet in one gets one); an empty text changes nothing, and
// without room the old title stays.
void SetScenarioTitle(const std::string& text);
void ClearHexName(int32_t x, int32_t y);
// The hex's name, or null.
const char* GetHexName(int32_t x, int32_t y);
// Another hex than (x, y) holds the same name word.
bool IsHexNameShared(int32_t x, int32_t y);

// With nationCleared the picture is rebuilt (a flag came off); otherwise the objects come off and go on again.
void RefreshAfterHexEdit(bool nationCleared);
void ToggleHexLabels();
// The labels of the hexes that are deployment zones, as the labels show them (" 0 1" for players 0 and 1).
std::string DeployLabelText(int32_t x, int32_t y);
// The flags of one hex as its label shows them ("p1 s1 axis").
std::string HexFlagsText(int32_t x, int32_t y);
void ShowHexFlags(int32_t x, int32_t y);
void ClearVictoryHexes();
void ClearAllHexData();
void SaveScenarioFromEditor();
void StartScenarioFromEditor();

// The save and load lists' way to the scenario while the editor runs: a full path in the user-scenario folder.
// The save writes the description beside it as a ".ply" file; a refusal or a failure is told in a message box.
bool SaveScenarioFromList(const char* path);
bool LoadScenarioFromList(const char* path);

// Asks whether unsaved work of the scenario may go (true at once when there is none); what names what would
// happen to it ("Leave the scenario editor").
bool ConfirmScenarioDiscard(const char* what);

void ResetScenarioEditor();
