// Text tables and the language text files.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kNumTextTables = 7;
constexpr int kTextTableSlots = 1000;
constexpr int kTableCustomNames = 1, kTableGui = 2, kTableNames = 3, kTableMisc = 4, kTableScenario = 5;
constexpr int kMaxEquipNames = 1000;
constexpr int kScenarioDescriptionSize = 501;

// A table of numbered strings, each of its own allocation; a given-up slot holds the tombstone "FREE".
struct TextTable {
    char* slots[kTextTableSlots];
};

extern TextTable gTextTables[kNumTextTables];
extern char* gEquipNames[kMaxEquipNames];
extern int16_t gNumEquipNames;
extern char gScenarioDescription[kScenarioDescriptionSize];

bool InitGlobalText();
void FreeAllTextTables();
// Appends the language's text extension (".txt" in English) to a name without one.
void MakeLanguageFileName(char* name);

bool LoadEquipmentText(const char* path);
bool SaveEquipmentText(const char* path);
bool LoadScenarioStrings(const char* path);
bool SaveScenarioStrings(const char* path);
bool SaveScenarioDescription(const char* path);
bool ReadFirstTextLine(const char* name, char* out, size_t size);
int32_t AllocTextSlot(int32_t table, int32_t size);
void FreeTextSlot(int32_t table, int32_t index);
int32_t CountTextSlots(int32_t table);
