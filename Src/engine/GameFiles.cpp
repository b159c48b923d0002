// Folders, whole-file loading, file listings and the resource pack.
#include "engine/GameFiles.h"

#include "platform/ByteIO.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

// Builds paths from folder codes and names, loads whole files, fills file listings and serves
// named entries from the one resource pack held in gPack. SetupDataFolders has to run first,
// because the path makers simply put a name behind these folder strings. A pack comes from a
// mapped file or a memory image, and both ways end in FinishOpen, which validates the directory
// before lookups are allowed. Readers then borrow a handle from a fixed pool and give it back with
// ClosePackEntry. MakePackImage and ReadPackImage work on byte vectors alone and leave gPack
// untouched.
char gProgramFolder[kPathSize];
char gSaveFolder[kPathSize];
char gUserScenarioFolder[kPathSize];
char gScenarioFolder[kPathSize];
char gSfxFolder[kPathSize];
char gSoundFolder[kPathSize];
char gMovieFolder[kPathSize];
char gMapFolder[kPathSize];

namespace {

// Counts only entries loaded into memory that LoadPackedFile allocated itself; loads into a
// caller's buffer are left out.
uint64_t gPackBytesLoaded = 0;

// data points into either file or image, so it is valid only as long as that owner is. The handles
// vector is sized once on opening and does not grow, which keeps the PackHandle pointers given to
// callers stable.
struct PackState {
    bool open = false;
    PlatMappedFile file;
    std::vector<uint8_t> image;  // a pack given in memory
    const uint8_t* data = nullptr;
    size_t size = 0;
    int32_t count = 0;  // directory entries, the end entry included
    std::vector<PackHandle> handles;
};
PackState gPack;

// No separator is added, so folder must already end in one. A null name yields the folder alone,
// and out must hold kPathSize bytes.
void JoinPath(const char* folder, const char* name, char* out) {
    std::snprintf(out, kPathSize, "%s%s", folder, name ? name : "");
}

void SetFolder(char* dst, const std::string& value) { std::snprintf(dst, kPathSize, "%s", value.c_str()); }

// Ignores case, and a name sorts before any longer name that starts with it. Validation and lookup
// share this function, so the order that was checked is the order the search relies on.
int CompareNames(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = std::tolower(static_cast<unsigned char>(*a)), cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

// A directory entry is 17 bytes, a 4-byte offset and a 13-byte name, after the 4-byte count. Entry
// 2 thus starts at 4 + 34 = 38 and its name at 42. The index is not checked here and must be below
// gPack.count.
uint32_t EntryOffset(int32_t i) { return GetU32LE(gPack.data + 4 + 17 * static_cast<size_t>(i)); }
const char* EntryName(int32_t i) { return reinterpret_cast<const char*>(gPack.data + 4 + 17 * static_cast<size_t>(i) + 4); }

}  // namespace

bool SetupDataFolders() {
    std::string program = PlatProgramFolder();
    // The 16 spare bytes cover the longest subfolder, "userscen/" with 9 characters, and the
    // terminator, so none of the folders below is cut short.
    if (program.size() >= kPathSize - 16) return false;
    SetFolder(gProgramFolder, program);
    SetFolder(gSaveFolder, program + "save/");
    SetFolder(gUserScenarioFolder, program + "userscen/");
    SetFolder(gScenarioFolder, program + "scenario/");
    // There is no CD to fall back to: the sound effects and the map pictures are always in the program folder.
    SetFolder(gSfxFolder, program + "sfx/");
    SetFolder(gSoundFolder, program + "sound/");
    SetFolder(gMovieFolder, program + "smack/");
    SetFolder(gMapFolder, program + "map/");
    PlatMakeFolder(gSaveFolder);
    Logf("program folder %s \n", gProgramFolder);
    Logf("save folder %s \n", gSaveFolder);
    Logf("user scenario folder %s \n", gUserScenarioFolder);
    Logf("scenario folder %s \n", gScenarioFolder);
    Logf("sound effect folder %s \n", gSfxFolder);
    Logf("map folder %s \n", gMapFolder);
    return true;
}

void RemoveLeftoverTemporaryFiles() {
    for (const char* folder : {gProgramFolder, gSaveFolder, gUserScenarioFolder, gScenarioFolder, gMapFolder}) {
        // A folder string is empty until SetupDataFolders has filled it.
        if (!folder[0]) continue;
        for (const std::string& name : PlatRemoveLeftoverTemporaries(folder))
            Logf("removed the leftover %s%s \n", folder, name.c_str());
    }
}

void MakeProgramPath(const char* name, char* out) { JoinPath(gProgramFolder, name, out); }
void MakeMapPath(const char* name, char* out) { JoinPath(gMapFolder, name, out); }
void MakeScenarioPath(const char* name, char* out) { JoinPath(gScenarioFolder, name, out); }
void MakeSmackPath(const char* name, char* out) { JoinPath(gMovieFolder, name, out); }
void MakeSavePath(const char* name, char* out) { JoinPath(gSaveFolder, name, out); }
void MakeUserScenarioPath(const char* name, char* out) { JoinPath(gUserScenarioFolder, name, out); }

// fieldSize is the full size of the array that holds the name, so a name that fills it without a
// terminator is refused.
bool IsPlainFileName(const char* name, size_t fieldSize) {
    if (!name || fieldSize == 0) return false;
    size_t n = 0;
    while (n < fieldSize && name[n]) ++n;
    if (n == 0 || n == fieldSize) return false;  // empty, or not terminated inside its field
    // strstr needs a terminated string, so this must stay behind the length check. It also refuses
    // names such as "a..b".
    if (std::strstr(name, "..")) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\' || c == ':' || c < 32) return false;
    }
    return true;
}

FILE* OpenFileForRead(const char* path) { return path ? PlatOpenRead(path) : nullptr; }

FILE* OpenFileForAppend(const char* path) {
    FILE* f = path ? PlatOpenReadWrite(path) : nullptr;
    // Moves to the end so that the first write lands after the existing contents.
    if (f) std::fseek(f, 0, SEEK_END);
    return f;
}

// The user is told about a failure here, but the result is still null and the caller has to handle
// it.
FILE* CreateFileForWrite(const char* path) {
    FILE* f = path ? PlatOpenCreate(path) : nullptr;
    if (!f) {
        char text[kPathSize + 32];
        std::snprintf(text, sizeof text, "unable to create %s \n", path ? path : "");
        PlatMessageBox(text, "ERROR", MB_OK);
    }
    return f;
}

bool ReplaceFileContents(const char* path, const void* data, size_t size) {
    if (!path) return false;
    if (PlatWriteFileAtomic(path, data, size)) return true;
    char text[kPathSize + 32];
    std::snprintf(text, sizeof text, "unable to create %s \n", path);
    PlatMessageBox(text, "ERROR", MB_OK);
    return false;
}

namespace {
// An unknown folder code uses the name itself as the path. The name must not be null, which both
// callers check beforehand.
void MakeFolderPath(const char* name, int folderCode, char* path) {
    switch (folderCode) {
    case kFolderMap: MakeMapPath(name, path); break;
    case kFolderProgram: MakeProgramPath(name, path); break;
    case kFolderScenario: MakeScenarioPath(name, path); break;
    case kFolderSave: MakeSavePath(name, path); break;
    case kFolderUserScenario: MakeUserScenarioPath(name, path); break;
    default: std::snprintf(path, kPathSize, "%s", name); break;
    }
}
} // namespace

bool GetFileStamp(const char* name, int folderCode, PlatFileStamp* out) {
    if (!name) return false;
    char path[kPathSize];
    MakeFolderPath(name, folderCode, path);
    return PlatGetFileStamp(path, out);
}

// With a null buffer the result is allocated here and the caller must free it; otherwise the
// caller's buffer is filled and returned. capacity limits both cases. outSize is set before the
// read, so it has meaning only when the result is not null.
uint8_t* LoadWholeFile(const char* name, int folderCode, int32_t* outSize, uint8_t* buffer, size_t capacity) {
    if (!name) return nullptr;
    char path[kPathSize];
    MakeFolderPath(name, folderCode, path);
    FILE* f = OpenFileForRead(path);
    if (!f) return nullptr;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // Covers a failed ftell (-1) and an empty file as well as one that is too large; only the last
    // is logged.
    if (size <= 0 || static_cast<unsigned long>(size) > capacity || size > 0x7FFFFFFF) {
        if (size > 0) Logf("LoadWholeFile : %s is %ld bytes, more than the %zu allowed \n", path, size, capacity);
        std::fclose(f);
        return nullptr;
    }
    if (outSize) *outSize = static_cast<int32_t>(size);
    uint8_t* out = buffer;
    // Allocates one byte more than the file holds. A caller's buffer receives the file's bytes and
    // nothing after them.
    if (!out) out = static_cast<uint8_t*>(CallocLogged(static_cast<size_t>(size) + 1, 1, __LINE__, __FILE__));
    if (!out) {
        std::fclose(f);
        return nullptr;
    }
    bool ok = std::fread(out, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    std::fclose(f);
    if (!ok) {
        if (!buffer) std::free(out);
        return nullptr;
    }
    return out;
}

// Follows the buffer rules of LoadWholeFile, but allocates exactly the entry's size with no extra
// byte. Every way out after the lookup closes the handle, since a leaked one would stay taken
// until the pack is closed.
uint8_t* LoadPackedFile(const char* name, int32_t* outSize, uint8_t* buffer, size_t capacity) {
    PackHandle* h = OpenPackEntry(name);
    if (!h) return nullptr;
    uint32_t size = h->size;
    if (size == 0 || size > capacity) {
        if (size) Logf("LoadPackedFile : %s is %u bytes, more than the %zu allowed \n", name, size, capacity);
        ClosePackEntry(h);
        return nullptr;
    }
    if (outSize) *outSize = static_cast<int32_t>(size);
    uint8_t* out = buffer;
    if (!out) {
        out = static_cast<uint8_t*>(MallocLogged(size, __LINE__, __FILE__));
        if (!out) {
            ClosePackEntry(h);
            return nullptr;
        }
        gPackBytesLoaded += size;
    }
    if (!ReadPackEntry(h, out, static_cast<int32_t>(size))) {
        // Only memory allocated here is freed and taken off the total; a caller's buffer was never
        // counted.
        if (!buffer) {
            gPackBytesLoaded -= size;
            std::free(out);
        }
        ClosePackEntry(h);
        return nullptr;
    }
    ClosePackEntry(h);
    return out;
}

uint64_t GetPackBytesLoaded() { return gPackBytesLoaded; }

bool PackFileHolds(const char* name, const uint8_t* bytes, size_t size) {
    PackHandle* h = OpenPackEntry(name);
    if (!h) return false;
    // Compares directly with the pack's memory, without a copy. The handle has just been opened,
    // so position is still the start of the entry.
    bool same = bytes && h->size == size && std::memcmp(gPack.data + h->position, bytes, size) == 0;
    ClosePackEntry(h);
    return same;
}

// Cuts at the last dot only, so "one.two.map" becomes "one.two".
void StripExtension(char* name) {
    if (!name) return;
    if (char* dot = std::strrchr(name, '.')) *dot = 0;
}

void GetFileNamePart(const char* path, char* out) {
    if (!path || !out) return;
    const char* a = std::strrchr(path, '/');
    const char* b = std::strrchr(path, '\\');
    // The later separator wins, so both kinds may be mixed: "a/b\c.map" gives "c.map". out needs
    // room for the whole path when there is no separator.
    const char* cut = a > b ? a : b;
    std::strcpy(out, cut ? cut + 1 : path);
}

int32_t ListFiles(FileListEntry* entries, int32_t capacity, const char* folder, const char* pattern,
                  bool foldersOnly) {
    if (!entries || capacity <= 0 || !folder || !pattern) return 0;
    std::vector<PlatFindEntry> found = PlatListFolder(folder, pattern);
    if (found.empty()) {
        Logf("No %s files \n", pattern);
        return 0;
    }
    int32_t n = 0;
    for (const PlatFindEntry& f : found) {
        if (n >= capacity) break;
        if (foldersOnly && !f.isFolder) continue;
        if (f.name == "." || f.name == "..") continue;
        FileListEntry& e = entries[n];
        // Frees the name left by an earlier listing, so the array can be reused. A fresh array
        // must therefore start with null names.
        std::free(e.name);
        e.name = static_cast<char*>(MallocLogged(f.name.size() + 1, __LINE__, __FILE__));
        // Out of memory ends the list early; the entries filled so far are still counted and
        // valid.
        if (!e.name) break;
        std::memcpy(e.name, f.name.c_str(), f.name.size() + 1);
        e.attributes = f.isFolder ? kFileAttributeFolder : 0;
        e.sizeHigh = static_cast<uint32_t>(f.size >> 32);
        e.sizeLow = static_cast<uint32_t>(f.size);
        if (f.timeValid) {
            e.year = f.year;
            e.month = f.month;
            e.day = f.day;
            e.hour = f.hour;
            e.minute = f.minute;
        }
        ++n;
    }
    return n;
}

// Clearing the pointers allows the array to be freed again or handed back to ListFiles. The array
// itself stays with the caller.
void FreeFileList(FileListEntry* entries, int32_t count) {
    if (!entries) return;
    for (int32_t i = 0; i < count; ++i) {
        std::free(entries[i].name);
        std::free(entries[i].text);
        entries[i].name = nullptr;
        entries[i].text = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The resource pack

namespace {

// The directory must hold at least the end entry, terminated names of at most 12 characters in rising order,
// and offsets that rise from the end of the directory to the end of the file.
bool ValidatePack(const uint8_t* data, size_t size, int32_t* countOut) {
    if (size < 4) return false;
    int32_t count = GetI32LE(data);
    // The 64-bit product keeps a huge count from wrapping past the size check. The smallest valid
    // pack has a count of 1 and 21 bytes, the end entry alone.
    if (count < 1 || static_cast<uint64_t>(count) * 17 + 4 > size) return false;
    size_t dirEnd = 4 + 17 * static_cast<size_t>(count);
    uint32_t prev = static_cast<uint32_t>(dirEnd);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 4 + 17 * static_cast<size_t>(i);
        uint32_t offset = GetU32LE(e);
        // Equal offsets are allowed and mean an empty file. The loop includes the end entry, so
        // the end of the last file is checked too.
        if (offset < prev || offset > size) return false;
        prev = offset;
        const char* name = reinterpret_cast<const char*>(e + 4);
        // Must come before strlen and CompareNames, which would otherwise run past the 13-byte
        // field.
        if (memchr(name, 0, 13) == nullptr) return false;
        if (i < count - 1) {
            if (std::strlen(name) == 0) return false;
            // Requiring a strict rise also rejects names that differ only in case, and the binary
            // search in OpenPackEntry depends on this order.
            if (i > 0 && CompareNames(reinterpret_cast<const char*>(e + 4 - 17), name) >= 0) return false;
        }
    }
    *countOut = count;
    return true;
}

// Expects gPack.data and gPack.size to be set already. On failure ClosePack releases the mapping
// or image, so no half-open pack remains.
bool FinishOpen(int32_t handleCount) {
    int32_t count = 0;
    if (handleCount <= 0 || !ValidatePack(gPack.data, gPack.size, &count)) {
        ClosePack();
        return false;
    }
    gPack.count = count;
    gPack.handles.assign(static_cast<size_t>(handleCount), PackHandle{});
    gPack.open = true;
    return true;
}

}  // namespace

bool OpenPack(const char* path, int32_t handleCount) {
    // The previous pack goes first, so a failed call leaves no pack open at all.
    ClosePack();
    if (!path || !PlatMapFile(path, &gPack.file)) return false;
    gPack.data = gPack.file.data;
    gPack.size = gPack.file.size;
    return FinishOpen(handleCount);
}

bool OpenPackImage(const uint8_t* data, size_t size, int32_t handleCount) {
    ClosePack();
    if (!data) return false;
    // The pack keeps its own copy, so the caller may release data afterwards.
    gPack.image.assign(data, data + size);
    gPack.data = gPack.image.data();
    gPack.size = gPack.image.size();
    return FinishOpen(handleCount);
}

bool IsPackOpen() { return gPack.open; }

// Null means either that the name is not in the pack or that all handles are in use.
PackHandle* OpenPackEntry(const char* name) {
    if (!gPack.open || !name || !*name || std::strlen(name) > 12) return nullptr;
    // The end entry carries no file and is never found.
    int32_t lo = 0, hi = gPack.count - 2, found = -1;
    // With a count of 5 there are four files, so the search starts with lo 0 and hi 3 and tries
    // entry 1 first. With only the end entry hi is -1 and the loop does not run.
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        int c = CompareNames(name, EntryName(mid));
        if (c == 0) {
            found = mid;
            break;
        }
        if (c < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    if (found < 0) return nullptr;
    for (PackHandle& h : gPack.handles) {
        if (h.inUse) continue;
        h.inUse = 1;
        h.entry = found;
        h.position = EntryOffset(found);
        // Sizes are not stored; the next entry's offset marks the end, and for the last file that
        // is the end entry.
        h.size = EntryOffset(found + 1) - EntryOffset(found);
        return &h;
    }
    return nullptr;
}

// Reads onward from the last position. A length that passes the end of the entry copies nothing
// and leaves the position where it was.
bool ReadPackEntry(PackHandle* h, void* buffer, int32_t length) {
    if (!gPack.open || !h || !h->inUse || length < 0) return false;
    uint32_t end = EntryOffset(h->entry + 1);
    if (static_cast<uint64_t>(h->position) + static_cast<uint64_t>(length) > end) return false;
    if (length) std::memcpy(buffer, gPack.data + h->position, static_cast<size_t>(length));
    h->position += static_cast<uint32_t>(length);
    return true;
}

bool ClosePackEntry(PackHandle* h) {
    // Closing a handle twice is harmless until OpenPackEntry has given the slot out again.
    if (!h || !h->inUse) return false;
    *h = PackHandle{};
    return true;
}

void ClosePack() {
    // Has to come before the reset, which would lose the mapping. The reset also destroys the
    // handle pool, so PackHandle pointers from this pack must not be used afterwards.
    PlatUnmapFile(&gPack.file);
    gPack = PackState{};
}

std::vector<uint8_t> MakePackImage(std::vector<PackEntry> entries) {
    // The reader looks names up in the order the game's packs keep them.
    std::sort(entries.begin(), entries.end(),
              [](const PackEntry& a, const PackEntry& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
    ByteWriter w;
    const int32_t count = static_cast<int32_t>(entries.size()) + 1;
    w.I32(count);
    // Two files of 5 and 7 bytes give a count of 3, so the directory ends at 4 + 51 = 55. The
    // files start at 55 and 60, and the end entry holds 67, the size of the whole image.
    uint32_t offset = 4 + 17 * static_cast<uint32_t>(count);
    for (const PackEntry& e : entries) {
        w.U32(offset);
        w.FixedString(e.name.c_str(), 13);
        offset += static_cast<uint32_t>(e.data.size());
    }
    w.U32(offset);
    w.Zeros(13);
    // Must follow the same sorted order as the directory loop, or the offsets would point at the
    // wrong data.
    for (const PackEntry& e : entries)
        w.Bytes(e.data.data(), e.data.size());
    return w.Data();
}

// Looser than ValidatePack: name order, duplicates and empty names are not checked. One bad range
// discards everything, and the empty result looks the same as that of a pack without files.
std::vector<PackEntry> ReadPackImage(const std::vector<uint8_t>& pack) {
    std::vector<PackEntry> out;
    if (pack.size() < 4) return {};
    const int32_t count = GetI32LE(pack.data());
    if (count < 1 || 4u + 17u * static_cast<size_t>(count) > pack.size()) return {};
    for (int32_t i = 0; i + 1 < count; ++i) {
        const uint8_t* e = pack.data() + 4 + 17 * i;
        const uint32_t from = GetU32LE(e), to = GetU32LE(e + 17);
        if (from > to || to > pack.size()) return {};
        const char* name = reinterpret_cast<const char*>(e + 4);
        // strnlen stops at the field's 13 bytes, so a name without a terminator does not run into
        // the next entry.
        out.push_back(
            {std::string(name, strnlen(name, 13)), std::vector<uint8_t>(pack.begin() + from, pack.begin() + to)});
    }
    return out;
}

void StripExtensionAndLocalize(char* name) {
    // The extension goes first, so MakeLanguageFileName works on the bare name.
    StripExtension(name);
    MakeLanguageFileName(name);
}
