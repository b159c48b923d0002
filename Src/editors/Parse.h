// The equipment text import and the tokenizer it shares with the campaign compiler.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kTokenBufferSize = 1500;

// Set when the last token ended at a carriage return or a line feed.
extern uint8_t gTokenEndedLine;

// The text being read: a whole file in memory and a cursor into it.
bool ReadImportFile(const char* path);
void SetImportText(const char* text, size_t size);
void FreeImportBuffer();
bool AtImportEnd();

// Skips everything that is not a letter or a digit, then collects up to a tab, a line end or the delimiter
// (upper-cased when asked) and moves past the character that ended it. Null when nothing was collected.
const char* NextToken(bool upperCase, char delimiter);
// The next token as a decimal number; false when there is none or it does not start with a digit.
bool NextIntToken(int32_t& value, char delimiter);
// Moves past the next line end (LF, CR LF or CR); false at the end of the text.
bool SkipToNextLine();

// Asks for a text file and imports it.
bool ImportEquipmentText();
// Replaces the equipment table with the lines of a tab-separated text file and writes the equipment file and
// its names file. Nothing changes unless at least one line was read whole.
bool ImportEquipmentTextFile(const char* path);
