// Text tables and the language text files.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kNumTextTables = 7;
constexpr int32_t kTextTableSlots = 1000;
constexpr int32_t kMaxTextLine = 255; // longest string the reader makes of one run of text characters
enum TextTableId : int32_t {
    kTextUnitNames = 1, // names players give their units (slots of 20 bytes)
    kTextGui = 2,       // "gui97"
    kTextNames = 3,     // "names"
    kTextMisc = 4,      // "misc"
    kTextScenario = 5,  // strings of the current scenario
};
constexpr int32_t kUnitNameSlotSize = 20;

struct TextTable {
    char* slots[kTextTableSlots];
};
extern TextTable gTextTables[kNumTextTables];

// The tombstone of a slot that was given up.
constexpr const char kFreeTextSlot[] = "FREE";

constexpr int32_t kMaxEquipNames = 1000;
extern char* gEquipNames[kMaxEquipNames];
extern int16_t gNumEquipNames;

constexpr int32_t kScenarioDescriptionSize = 501;
extern char gScenarioDescription[kScenarioDescriptionSize];

extern char* gCampaignTitle; // first line of the campaign description file
extern char* gCampaignText;  // the rest of it

// Windows primary language number: 7 German, 12 French, 9 (and any other) English.
extern int32_t gLanguage;

// The string in a slot, or "" when the table, index or slot is empty.
const char* GetText(int32_t table, int32_t index);

// The reader every loader shares: each maximal run of text characters (at most kMaxTextLine of them) becomes
// one allocated string in slots[0..]; reading stops when capacity strings are read. Returns the count, or -1
// after an allocation failure (the strings read so far stay).
int32_t ReadTextStrings(const uint8_t* data, size_t size, char** slots, int32_t capacity);

bool InitGlobalText();
// out = base followed by the language's extension (".txt", ".deu" or ".fra").
void MakeLanguageFileName(const char* base, char* out, size_t outSize);
// In place: appends the extension to a name in a buffer of kPathSize bytes.
void MakeLanguageFileName(char* name);
const char* LanguageExtension();

bool LoadEquipmentText(const char* path);
// Writes every equipment name up to the highest used slot, "FREE" in empty slots, lines ending in CR LF.
bool SaveEquipmentText(const char* path);
void FreeEquipmentNames();
bool LoadScenarioStrings(const char* path);
// Reads a scenario's strings file into slots of the caller's (kTextTableSlots of them, empty on entry); false when
// it cannot be loaded or an allocation fails, with every slot emptied again.
bool ReadScenarioStrings(const char* path, char** slots);
// Frees the scenario strings and hands the read slots over in their place; the caller's slots are left empty.
void SetScenarioStrings(char** slots);
bool SaveScenarioStrings(const char* path);
bool SaveScenarioDescription(const char* path);
bool LoadTitleAndText(const char* name);
bool ReadFirstTextLine(const char* name, char* out, size_t outSize);

int32_t AllocTextSlot(int32_t table, int32_t size);
// Room for a new text of size bytes (zeroed) in the slot index when it holds one (its old text goes), otherwise
// in a slot of its own; the slot taken, or -1 when there is no room (a held slot then keeps its text).
int32_t ReplaceTextSlot(int32_t table, int32_t index, int32_t size);
void FreeTextSlot(int32_t table, int32_t index);
int32_t CountTextSlots(int32_t table);
void FreeTextTable(int32_t table);
void FreeAllTextTables();
void ResetText();
