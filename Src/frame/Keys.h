// Keyboard commands: the accelerator table and the command handler.
#pragma once

#include "platform/Platform.h"

#include <cstdint>

// Command numbers of the accelerator table.
enum KeyCommand : int32_t {
    kCmdNextUnit = 40008,        // N
    kCmdUndo = 40009,            // X
    kCmdPurchase = 40010,        // R
    kCmdDeploy = 40011,          // D
    kCmdRoster = 40012,          // F
    kCmdInspect = 40013,         // I
    kCmdUnitPanel = 40014,       // V
    kCmdLayer = 40015,           // A
    kCmdStrategic = 40016,       // S
    kCmdReplay = 40017,          // Shift+R
    kCmdEndTurn = 40018,         // Shift+E
    kCmdChat = 40019,            // C
    kCmdOption = 40020,          // T
    kCmdSetAside = 40021,        // O
    kCmdPreviousUnit = 40022,    // P
    kCmdBriefing = 40023,        // 1
    kCmdInformation = 40024,     // 2
    kCmdEffects = 40025,         // 3
    kCmdMusic = 40026,           // 4
    kCmdNothing = 40027,         // 5
    kCmdHideUnits = 40028,       // 6
    kCmdHexGrid = 40029,         // 7
    kCmdMount = 40030,           // Alt+M
    kCmdEmbark = 40031,          // Alt+E
    kCmdResupply = 40032,        // Alt+S
    kCmdReinforce = 40033,       // Alt+R
    kCmdUnitPlates = 40034,      // 8
    kCmdCentreUnit = 40035,      // Space
    kCmdSave = 40036,            // Ctrl+S
    kCmdLoad = 40037,            // Ctrl+L
    kCmdQuit = 40038,            // Ctrl+Q
    kCmdQuickSave = 40039,       // Ctrl+A
    kCmdUp = 40042,              // Up
    kCmdDown = 40043,            // Down
    kCmdLeft = 40044,            // Left
    kCmdRight = 40045,           // Right
    kCmdEscape = 40046,          // Escape
    kCmdToggleInterface = 40047, // Shift+F
    kCmdTurnClockwise = 40048,   // numeric +
    kCmdTurnBack = 40049,        // numeric -
    kCmdAltA = 40050,            // Alt+A
    kCmdDossier = 40051,         // G
    kCmdWeatherRules = 40052,    // W
    kCmdSupplyRules = 40053,     // L
    kCmdEditorMenu = 40054,      // Ctrl+E: the editor menu, from the map screen
};

constexpr int32_t kKeyTableId = 138;
constexpr int32_t kNumKeyCommands = 45;

// The accelerator table of an id (138 is the only one the game has); null and a count of 0 for any other.
const PlatAccel* LoadAcceleratorTable(int32_t id, int32_t* count);
void HandleMenuCommand(int32_t command);
// Whether the program may end from this mode: the scenario editor's unsaved work is asked about first.
bool MayEndProgram(int32_t mode);
