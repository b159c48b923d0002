#include "engine/Text.h"

#include "engine/Gamefile.h"
#include "platform/Platform.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

TextTable gTextTables[kNumTextTables];
char* gEquipNames[kMaxEquipNames];
int16_t gNumEquipNames = 0;
char gScenarioDescription[kScenarioDescriptionSize];

namespace {

const char kTombstone[] = "FREE";

char* CopyString(const char* s, size_t n) {
    char* p = static_cast<char*>(std::malloc(n + 1));
    if (!p) return nullptr;
    std::memcpy(p, s, n);
    p[n] = 0;
    return p;
}

void FreeSlots(char** slots, int n) {
    for (int i = 0; i < n; ++i) {
        std::free(slots[i]);
        slots[i] = nullptr;
    }
}

bool IsTextChar(unsigned char c) { return c >= 0x80 || std::isprint(c); }

// Every run of text characters (at most 255) becomes one string.
int ReadTextFile(const char* path, char** slots, int capacity) {
    std::vector<uint8_t> data;
    if (!path || !PlatReadFile(path, data, 1u << 20)) return -1;
    int count = 0;
    size_t pos = 0;
    while (pos < data.size() && count < capacity) {
        size_t start = pos;
        while (pos < data.size() && pos - start < 255 && IsTextChar(data[pos])) ++pos;
        if (pos == start) {
            ++pos;
            continue;
        }
        slots[count] = CopyString(reinterpret_cast<const char*>(data.data() + start), pos - start);
        if (!slots[count]) return -1;
        ++count;
    }
    return count;
}

bool WriteLines(const char* path, char* const* slots, int n, bool freeForEmpty) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (slots[i]) out += slots[i];
        else if (freeForEmpty) out += kTombstone;
        else continue;
        out += "\r\n";
    }
    return PlatWriteFileAtomic(path, out.data(), out.size());
}

void LocalizedName(const char* name, char* out, size_t size) {
    char buf[kPathSize];
    std::snprintf(buf, sizeof buf, "%s", name);
    StripExtensionAndLocalize(buf);
    std::snprintf(out, size, "%s", buf);
}

}  // namespace

bool InitGlobalText() { return true; }
void FreeAllTextTables() {
    for (TextTable& t : gTextTables) FreeSlots(t.slots, kTextTableSlots);
}
void MakeLanguageFileName(char* name) { std::strcat(name, ".txt"); }

bool LoadEquipmentText(const char* path) {
    FreeSlots(gEquipNames, kMaxEquipNames);
    gNumEquipNames = 0;
    int n = ReadTextFile(path, gEquipNames, kMaxEquipNames);
    if (n < 0) return false;
    gNumEquipNames = static_cast<int16_t>(n);
    return true;
}

bool SaveEquipmentText(const char* path) {
    int n = gNumEquipNames;
    for (int i = n; i < kMaxEquipNames; ++i)
        if (gEquipNames[i]) n = i + 1;
    return WriteLines(path, gEquipNames, n, true);
}

bool LoadScenarioStrings(const char* path) {
    FreeSlots(gTextTables[kTableScenario].slots, kTextTableSlots);
    return ReadTextFile(path, gTextTables[kTableScenario].slots, kTextTableSlots) >= 0;
}

bool SaveScenarioStrings(const char* path) {
    WriteLines(path, gTextTables[kTableScenario].slots, kTextTableSlots, false);
    return true;
}

bool SaveScenarioDescription(const char* path) {
    return PlatWriteFileAtomic(path, gScenarioDescription, sizeof gScenarioDescription);
}

bool ReadFirstTextLine(const char* name, char* out, size_t size) {
    if (!name || !out || size == 0) return false;
    char path[kPathSize];
    LocalizedName(name, path, sizeof path);
    char* lines[1] = {};
    int n = ReadTextFile(path, lines, 1);
    if (n <= 0) return false;
    std::snprintf(out, size, "%s", lines[0]);
    std::free(lines[0]);
    return true;
}

int32_t AllocTextSlot(int32_t table, int32_t size) {
    if (table < 0 || table >= kNumTextTables || size <= 0) return -1;
    char** slots = gTextTables[table].slots;
    int32_t empty = -1;
    for (int32_t i = 0; i < kTextTableSlots; ++i) {
        if (slots[i] && std::strcmp(slots[i], kTombstone) == 0) {
            empty = i;
            break;
        }
        if (!slots[i] && empty < 0) empty = i;
    }
    if (empty < 0) return -1;
    std::free(slots[empty]);
    slots[empty] = static_cast<char*>(std::calloc(static_cast<size_t>(size), 1));
    return slots[empty] ? empty : -1;
}

void FreeTextSlot(int32_t table, int32_t index) {
    if (table < 0 || table >= kNumTextTables || index < 0 || index >= kTextTableSlots) return;
    char*& s = gTextTables[table].slots[index];
    if (!s) return;
    std::free(s);
    s = CopyString(kTombstone, 4);
}

int32_t CountTextSlots(int32_t table) {
    if (table < 0 || table >= kNumTextTables) return 0;
    int32_t n = 0;
    for (char* s : gTextTables[table].slots) n += s != nullptr;
    return n;
}
