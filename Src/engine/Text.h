// Text tables and the language text files.
#pragma once

bool InitGlobalText();
void FreeAllTextTables();
// Appends the language's text extension (".txt" in English) to a name without one.
void MakeLanguageFileName(char* name);
