#include "engine/Text.h"

#include <cstdio>
#include <cstring>

bool InitGlobalText() { return true; }
void FreeAllTextTables() {}
void MakeLanguageFileName(char* name) { std::strcat(name, ".txt"); }
void MakeLanguageFileName(const char* base, char* out, size_t outSize) { std::snprintf(out, outSize, "%s.txt", base); }
