// Text tables: the numbered strings of the interface, names, miscellaneous texts, the scenario and the
// players' unit names; the one text-file reader and the writers.
#include "engine/Text.h"

#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

TextTable gTextTables[kNumTextTables];
char* gEquipNames[kMaxEquipNames];
int16_t gNumEquipNames = 0;
char gScenarioDescription[kScenarioDescriptionSize];
char* gCampaignTitle = nullptr;
char* gCampaignText = nullptr;
int32_t gLanguage = 9;

namespace {

// Text files may be large; the reader's position is a size_t and it stops at the table's size.
constexpr size_t kMaxTextFileSize = 16u << 20;
const char kReadFailure[] = "InitGlobalText : failed to load generic text \n";

// Letters, digits, punctuation and blanks; bytes 0xA0 and up are the Latin-1 letters and signs the fonts draw.
bool IsTextChar(uint8_t c) {
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c >= 0xA0;
}

bool ValidTable(int32_t table) {
    return table >= 0 && table < kNumTextTables;
}

void FreeSlots(char** slots, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        std::free(slots[i]);
        slots[i] = nullptr;
    }
}

char* Duplicate(const char* s, size_t n) {
    char* p = static_cast<char*>(std::malloc(n + 1));
    if (!p) return nullptr;
    std::memcpy(p, s, n);
    p[n] = 0;
    return p;
}

// The name without its extension (a dot after the last separator) followed by the language extension.
void LocalizeName(const char* name, char* out, size_t outSize) {
    std::string base = name ? name : "";
    size_t sep = base.find_last_of("/\\");
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) base.resize(dot);
    MakeLanguageFileName(base.c_str(), out, outSize);
}

// Reads a file by full path (or a program-folder name) into slots; the count, or -1 when it cannot be loaded
// or an allocation fails.
int32_t LoadTextFile(const char* name, int folder, char** slots, int32_t capacity) {
    int32_t size = 0;
    uint8_t* data = LoadWholeFile(name, folder, &size, nullptr, kMaxTextFileSize);
    if (!data) return -1;
    int32_t n = ReadTextStrings(data, static_cast<size_t>(size), slots, capacity);
    std::free(data);
    return n;
}

// One line of a written text file: non-text characters become blanks and a line that would read back as
// nothing, or as more than one string, is kept to one string.
void AppendLine(std::string& out, const char* s) {
    std::string line = s ? s : "";
    if (line.size() > static_cast<size_t>(kMaxTextLine)) line.resize(kMaxTextLine);
    for (char& c : line)
        if (!IsTextChar(static_cast<uint8_t>(c))) c = ' ';
    if (line.empty()) line = kFreeTextSlot;
    out += line;
    out += "\r\n";
}

} // namespace

const char* GetText(int32_t table, int32_t index) {
    if (!ValidTable(table) || index < 0 || index >= kTextTableSlots) return "";
    const char* s = gTextTables[table].slots[index];
    return s ? s : "";
}

int32_t ReadTextStrings(const uint8_t* data, size_t size, char** slots, int32_t capacity) {
    if (!data || !slots) return 0;
    int32_t count = 0;
    size_t pos = 0;
    while (pos < size && count < capacity) {
        size_t start = pos, n = 0;
        while (pos < size && n < static_cast<size_t>(kMaxTextLine) && IsTextChar(data[pos])) {
            ++pos;
            ++n;
        }
        if (n == 0) {
            ++pos;
            continue;
        }
        char* s = Duplicate(reinterpret_cast<const char*>(data + start), n);
        if (!s) {
            Logf("%s", kReadFailure);
            return -1;
        }
        slots[count++] = s;
    }
    return count;
}

const char* LanguageExtension() {
    if (gLanguage == 7) return ".deu";
    if (gLanguage == 12) return ".fra";
    return ".txt";
}

void MakeLanguageFileName(const char* base, char* out, size_t outSize) {
    if (!out || outSize == 0) return;
    std::snprintf(out, outSize, "%s%s", base ? base : "", LanguageExtension());
}

void MakeLanguageFileName(char* name) {
    if (!name) return;
    size_t len = strnlen(name, kPathSize);
    if (len >= kPathSize) return;
    std::snprintf(name + len, kPathSize - len, "%s", LanguageExtension());
}

bool InitGlobalText() {
    FreeAllTextTables();
    static const struct {
        int32_t table;
        const char* base;
    } kFiles[] = {{kTextGui, "gui97"}, {kTextNames, "names"}, {kTextMisc, "misc"}};
    for (const auto& f : kFiles) {
        char name[kPathSize];
        MakeLanguageFileName(f.base, name, sizeof name);
        int32_t size = 0;
        uint8_t* data = LoadWholeFile(name, kFolderProgram, &size, nullptr, kMaxTextFileSize);
        if (!data) {
            Logf("failure to load %s \n", name);
            return false;
        }
        int32_t n = ReadTextStrings(data, static_cast<size_t>(size), gTextTables[f.table].slots, kTextTableSlots);
        std::free(data);
        if (n < 0) return false;
    }
    return true;
}

// ---- Equipment names ----

void FreeEquipmentNames() {
    FreeSlots(gEquipNames, kMaxEquipNames);
    gNumEquipNames = 0;
}

bool LoadEquipmentText(const char* path) {
    FreeEquipmentNames();
    if (!path) return false;
    int32_t n = LoadTextFile(path, 0, gEquipNames, kMaxEquipNames);
    if (n < 0) {
        // Names read before an allocation failure stay, as with the other tables.
        int32_t kept = 0;
        while (kept < kMaxEquipNames && gEquipNames[kept])
            ++kept;
        gNumEquipNames = static_cast<int16_t>(kept);
        return false;
    }
    gNumEquipNames = static_cast<int16_t>(n);
    return true;
}

bool SaveEquipmentText(const char* path) {
    if (!path) return false;
    // Every slot up to the highest used one, so that each name keeps its index when read back.
    int32_t last = std::min<int32_t>(std::max<int32_t>(gNumEquipNames, 0), kMaxEquipNames);
    for (int32_t i = kMaxEquipNames - 1; i >= last; --i) {
        if (gEquipNames[i]) {
            last = i + 1;
            break;
        }
    }
    std::string out;
    for (int32_t i = 0; i < last; ++i)
        AppendLine(out, gEquipNames[i] ? gEquipNames[i] : kFreeTextSlot);
    return PlatWriteFileAtomic(path, out.data(), out.size());
}

// ---- Scenario strings and description ----

bool LoadScenarioStrings(const char* path) {
    FreeTextTable(kTextScenario);
    if (!path) return false;
    return LoadTextFile(path, 0, gTextTables[kTextScenario].slots, kTextTableSlots) >= 0;
}

bool ReadScenarioStrings(const char* path, char** slots) {
    if (!path || !slots) return false;
    if (LoadTextFile(path, 0, slots, kTextTableSlots) >= 0) return true;
    FreeSlots(slots, kTextTableSlots);
    return false;
}

void SetScenarioStrings(char** slots) {
    FreeTextTable(kTextScenario);
    for (int32_t i = 0; i < kTextTableSlots; ++i) {
        gTextTables[kTextScenario].slots[i] = slots[i];
        slots[i] = nullptr;
    }
}

bool SaveScenarioStrings(const char* path) {
    // Every slot up to the highest used one: tombstones as they are, and a tombstone for an empty slot so
    // that no later string moves when the file is read back.
    int32_t last = 0;
    for (int32_t i = 0; i < kTextTableSlots; ++i)
        if (gTextTables[kTextScenario].slots[i]) last = i + 1;
    std::string out;
    for (int32_t i = 0; i < last; ++i) {
        const char* s = gTextTables[kTextScenario].slots[i];
        AppendLine(out, s ? s : kFreeTextSlot);
    }
    if (!path || !PlatWriteFileAtomic(path, out.data(), out.size())) {
        Logf("SaveScenario : Unable to save scenario strings.\n");
        return false;
    }
    return true;
}

bool SaveScenarioDescription(const char* path) {
    if (!path) return false;
    return PlatWriteFileAtomic(path, gScenarioDescription, sizeof gScenarioDescription);
}

// ---- Campaign description and first lines ----

bool LoadTitleAndText(const char* name) {
    std::free(gCampaignTitle);
    std::free(gCampaignText);
    gCampaignTitle = gCampaignText = nullptr;
    if (!name) return false;
    char path[kPathSize];
    LocalizeName(name, path, sizeof path);
    int32_t size = 0;
    uint8_t* data = LoadWholeFile(path, 0, &size, nullptr, kMaxTextFileSize);
    if (!data) return false;
    size_t n = 0, total = static_cast<size_t>(size);
    while (n < total && n < static_cast<size_t>(kMaxTextLine) && IsTextChar(data[n]))
        ++n;
    gCampaignTitle = Duplicate(reinterpret_cast<const char*>(data), n);
    if (!gCampaignTitle) {
        std::free(data);
        return false;
    }
    gCampaignText = Duplicate(reinterpret_cast<const char*>(data + n), total - n);
    std::free(data);
    return true;
}

bool ReadFirstTextLine(const char* name, char* out, size_t outSize) {
    if (!name || !out || outSize == 0) return false;
    char path[kPathSize];
    LocalizeName(name, path, sizeof path);
    int32_t size = 0;
    uint8_t* data = LoadWholeFile(path, 0, &size, nullptr, kMaxTextFileSize);
    if (!data) return false;
    size_t pos = 0, total = static_cast<size_t>(size);
    while (pos < total && !IsTextChar(data[pos]))
        ++pos;
    size_t n = 0;
    while (pos + n < total && n < static_cast<size_t>(kMaxTextLine) && IsTextChar(data[pos + n]))
        ++n;
    n = std::min(n, outSize - 1);
    std::memcpy(out, data + pos, n);
    out[n] = 0;
    std::free(data);
    return true;
}

// ---- Slots ----

int32_t AllocTextSlot(int32_t table, int32_t size) {
    if (!ValidTable(table) || size <= 0) return -1;
    char** slots = gTextTables[table].slots;
    int32_t chosen = -1, firstEmpty = -1;
    for (int32_t i = 0; i < kTextTableSlots; ++i) {
        if (!slots[i]) {
            if (firstEmpty < 0) firstEmpty = i;
        } else if (std::strcmp(slots[i], kFreeTextSlot) == 0) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) chosen = firstEmpty;
    if (chosen < 0) return -1;
    char* p = static_cast<char*>(std::calloc(static_cast<size_t>(size), 1));
    if (!p) return -1;
    std::free(slots[chosen]);
    slots[chosen] = p;
    return chosen;
}

int32_t ReplaceTextSlot(int32_t table, int32_t index, int32_t size) {
    if (!ValidTable(table) || size <= 0) return -1;
    if (index < 0 || index >= kTextTableSlots || !gTextTables[table].slots[index]) return AllocTextSlot(table, size);
    char* fresh = static_cast<char*>(std::calloc(static_cast<size_t>(size), 1));
    if (!fresh) return -1;
    std::free(gTextTables[table].slots[index]);
    gTextTables[table].slots[index] = fresh;
    return index;
}

void FreeTextSlot(int32_t table, int32_t index) {
    if (!ValidTable(table) || index < 0 || index >= kTextTableSlots) return;
    char*& slot = gTextTables[table].slots[index];
    if (!slot) return;
    std::free(slot);
    slot = static_cast<char*>(std::calloc(7, 1));
    if (slot) std::memcpy(slot, kFreeTextSlot, sizeof kFreeTextSlot);
}

int32_t CountTextSlots(int32_t table) {
    if (!ValidTable(table)) return 0;
    int32_t n = 0;
    for (char* s : gTextTables[table].slots)
        if (s) ++n;
    return n;
}

void FreeTextTable(int32_t table) {
    if (ValidTable(table)) FreeSlots(gTextTables[table].slots, kTextTableSlots);
}

void FreeAllTextTables() {
    for (int32_t t = 0; t < kNumTextTables; ++t)
        FreeTextTable(t);
}

void ResetText() {
    FreeAllTextTables();
    FreeEquipmentNames();
    std::free(gCampaignTitle);
    std::free(gCampaignText);
    gCampaignTitle = gCampaignText = nullptr;
    std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
    gLanguage = 9;
}
