#include "engine/Text.h"

#include <cstring>

bool InitGlobalText() { return true; }
void FreeAllTextTables() {}
void MakeLanguageFileName(char* name) { std::strcat(name, ".txt"); }
