#include "engine/Text.h"

#include <cstdio>
#include <cstring>

bool InitGlobalText() { return true; }
void FreeAllTextTables() {}
void MakeLanguageFileName(char* name) { std::strcat(name, ".txt"); }
void MakeLanguageFileName(const char* base, char* out, size_t outSize) { std::snprintf(out, outSize, "%s.txt", base); }

TextTable gTextTables[kNumTextTables];
const char* GetText(int32_t table, int32_t index) {
    if (table < 0 || table >= kNumTextTables || index < 0 || index >= kTextTableSlots) return "";
    const char* s = gTextTables[table].slots[index];
    return s ? s : "";
}
