// The start and information screens, the play-by-mail panels, the e-mail address check and the language text
// pages.
#pragma once

#include "engine/Hotspot.h"
#include "engine/Prim.h"
#include "engine/GameKind.h"
#include "records/SavedGame.h"

#include <cstdint>

extern ShapeTable gStartPicture; // "startscr.shp", loaded on first use


// The start screen's rows: 0..9 the menu, 10..14 the e-mail panel, 15..18 the address panel.
constexpr int kStartMenuRows = 10;
constexpr int kEmailPanelRow = 10, kNewEmailGameRow = 11, kContinueEmailGameRow = 12, kEmailOkRow = 13,
              kEmailCancelRow = 14;
constexpr int kAddressPanelRow = 15, kAddressFieldRow = 16, kAddressOkRow = 17, kAddressCancelRow = 18;
constexpr int kNumStartRows = 19;
extern Hotspot gStartRows[kNumStartRows + 1];
extern Hotspot gInfoRows[2];

// The text page LoadTextFile loaded (zero-terminated), or null when none is loaded.
extern char* gTextPage;

void PlayIntroMovie();
void EnterStartScreen();
void DrawStartScreen();
// The command box shows its hint again (the pointer has left the buttons).
void ShowStartHint();
bool LoadStartPicture();
void StartScreenCommand();

void EraseStartScreenRow(int32_t row);
void DrawEmailPanelTitle(int32_t row);
void OpenEmailPanel();
void SelectNewEmailGame();
void SelectContinueEmailGame();
void ConfirmEmailPanel();
void CancelEmailPanel();
bool OpenAddressPanel();
bool RunAddressEntry();
void DrawAddressField(const char* text);
void EditEmailAddress();
void ConfirmAddressPanel();
void CancelAddressPanel();
void ResetEmailPanel();

// Asks for the player's address at the start of an e-mail turn; true when it matches, or when the player had
// none yet (the typed one is kept).
bool CheckEmailAddress(int32_t player);

// Loads the language version of a text page of the scenario folder. The name must be a plain file name; its
// extension is replaced by the language's. With null the page last named is loaded again.
bool LoadTextFile(const char* name);
void FreeTextPage();

void EnterInfoScreen();
void DrawInfoScreen();
void PrintInfoTexts();
void CloseInfoScreen();
void EraseInfoScreenRow(int32_t row);

void ResetStart();
void StartScreenCommand();
