// The map screen (modes 3, 4 and 15): its control lists and command buttons, the clicks, right clicks and hover
// of the map area, the frame with its sliding side panels, the sound options and the chat panel, and the bridge
// demolition an engineer carries out from the map.
#pragma once

#include "engine/Prim.h"
#include "rules/Message.h"

#include <cstddef>
#include <cstdint>

struct Hotspot;
struct UnitSlot;

// ---- Screen state ----
extern uint8_t gStrategicMap;     // the whole map is shown scaled
extern uint8_t gUnitsHidden;      // every sprite is off the map so that the terrain shows
extern uint8_t gFloatingUnitInfo; // unit information floats by the pointer instead of in the status line
extern uint16_t gSidePanels;      // the open panels (kPanel... bits)
constexpr uint16_t kPanelInfo = 0x1, kPanelSound = 0x2, kPanelChat = 0x8;

// Rows of the map screen's list.
constexpr int32_t kRowMap = 0, kRowNextUnit = 1, kRowUndo = 2, kRowPurchase = 3, kRowDeploy = 4, kRowRoster = 5,
                  kRowLayer = 6, kRowStrategic = 7, kRowReplay = 8, kRowChat = 9, kRowPanel = 10,
                  kRowHideInterface = 11, kRowEndTurn = 12, kRowGameMenu = 13;
constexpr int32_t kRowBriefing = 14, kRowInformation = 15, kRowOpenSound = 16, kRowHideUnits = 17, kRowHexGrid = 18,
                  kRowPanelClose = 19;
constexpr int32_t kRowMusic = 20, kRowMusicThumb = 21, kRowMusicTrack = 22, kRowEffects = 23, kRowEffectsThumb = 24,
                  kRowEffectsTrack = 25, kRowSoundClose = 26;
constexpr int32_t kRowChatUp = 27, kRowChatDown = 28, kRowRecipient = 29, kRowChatLines = 32, kRowChatInput = 33,
                  kRowChatClose = 34, kRowClearHelp = 35;
constexpr int32_t kNumMapRows = 36;
// A command number of the keyboard only: it flips gFloatingUnitInfo.
constexpr int32_t kRowFloatingInfo = 43;
// The three rows while the interface is hidden.
constexpr int32_t kHiddenRowStrategic = 0, kHiddenRowInterface = 1, kHiddenRowMap = 2, kNumHiddenRows = 3;

// Where the map view ends on the screen with the interface shown.
constexpr int32_t kMapViewLeft = 40, kMapViewTop = 35, kMapViewRight = 599, kMapViewBottomEdge = 438;
constexpr int32_t kPanelLeft = 565;    // a side panel's left edge when it is open
constexpr int32_t kChatPanelTop = 334; // the map view's bottom edge with the chat panel open

// The lists, for the screens and tests that look at their rows.
Hotspot* GetMainScreenRows();
Hotspot* GetHiddenInterfaceRows();

void EnterMainScreen();
void DrawMainScreen();
void MainScreenButtonClick();
void UpdateMainScreenButtons();
// The undo button (and its key) works while a unit is selected and its move can be undone.
bool CanUseUnitButton();
void ContinueAfterScenarioEnd();
void ToggleInterface();
void RefreshHover();

// ---- Map click, right click and hover ----
extern uint8_t gDemolitionArmed;                  // a right click armed a bridge demolition on the hovered hex
extern uint8_t gHoverInfoShown;                   // unit information is on screen
extern uint8_t gHoverPredictionShown;             // an attack forecast is on the pointer
extern int16_t gHoverX, gHoverY;                  // the hex last hovered, -1 none
extern uint16_t gHoverUnitPlayer, gHoverUnitSlot; // the unit whose information is shown, 0xFFFF none

// Pointer shapes the map area sets.
constexpr int32_t kPointerPlain = 0, kPointerAttack = 1, kPointerMountSide1 = 11, kPointerMountSide0 = 12,
                  kPointerDemolish = 29, kPointerDemolishing = 30;

void MapClick();
void MapRightClick();
void MapHover();
// Forgets the hovered hex and runs the hover again (after a move).
void RefreshMapHover();
// With the strategic map shown: centres the view on the map pixel the screen point stands for.
bool StrategicMapToView(int32_t x, int32_t y);
bool StrategicPointToHex(int32_t x, int32_t y, int16_t& column, int16_t& row);
// The hex description line (text box 2) for a hex.
void FormatHexLine(int32_t column, int32_t row, char* out, size_t size);

// ---- The frame, the side panels, sound and chat ----
bool DrawSidePanels();
// Draws the frame and the open panels when the background is due, with the interface shown.
void RefreshSidePanels();
// The map screen's own buttons, for a box over the map that holds the current list (the game menu, the file
// lists): the map's draw shows the current list's.
void DrawMapButtonsUnderBox();
void DrawPanelBackground(int32_t row);
void SlideSidePanel(int32_t panel);
void ToggleChatPanel();
// Ends a running chat input and closes the chat panel.
void RefreshChatPanel();
void ToggleMusic();
void ToggleSoundEffects();
void VolumeSliderClick();
void VolumeSliderDrag();
// Places the slider thumbs from the settings.
void SetVolumeSliders();
// Reads "tv2.int" and gives its volumes to the sound and the sliders; false when the file is missing or short.
bool LoadInterfaceSettings();
// The level 0..10 a slider's thumb top stands for.
int32_t MusicLevelFromThumb(int32_t top);
int32_t EffectsLevelFromThumb(int32_t top);
extern int16_t gMusicLevel, gEffectsLevel;

// The chat lines of the map screen: a list of the last 25, with the sender of each.
constexpr int32_t kChatLines = 25;
constexpr size_t kChatTextSize = 100; // 99 characters and the terminator
struct ChatLine {
    char text[kChatTextSize];
    uint8_t sender;
};
extern ChatLine gChat[kChatLines];
extern int16_t gChatIx;     // lines stored
extern int16_t gChatOffset; // first line shown
extern ShapeView gChatView; // where the chat lines are printed
void AddChatLine(const char* text, int32_t sender, bool redraw);
// Prints the stored lines from the first one shown (at most 13 lines) word-wrapped into a text box over its
// background, each in the colour of its sender's player slot.
void DrawChatLines(int32_t box);
uint8_t ChatSenderColour(int32_t slot);
void ScrollChatUp();
void ScrollChatDown();
void MainMenuGetChat();
void DrawChatRecipientFlag(int32_t row);
// A CHAT message for the map screen from the peer in player slot fromSlot: taken only when its sender byte names
// that slot (0..3); its text is cut at 99 characters. The executor of CHAT hands map-screen lines here.
constexpr uint8_t kChatScreenMap = 4;
bool TakeMapChatMessage(int32_t size, const uint8_t* payload, int32_t fromSlot);

// Each part's own state; ResetMainScreen resets all three.
void ResetMapClick();
void ResetSidePanels();
void ResetMainScreen();
