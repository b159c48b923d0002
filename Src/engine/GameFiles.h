// Folders, small file routines, whole-file loading, file listings and the resource pack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PlatFileStamp;

constexpr int kFolderMap = 1, kFolderProgram = 2, kFolderScenario = 3, kFolderSave = 4, kFolderUserScenario = 5;
constexpr int kPathSize = 260;

extern char gProgramFolder[kPathSize];
extern char gSaveFolder[kPathSize];
extern char gUserScenarioFolder[kPathSize];
extern char gScenarioFolder[kPathSize];
extern char gSfxFolder[kPathSize];
extern char gSoundFolder[kPathSize];
extern char gMovieFolder[kPathSize];
extern char gMapFolder[kPathSize];

bool SetupDataFolders();
// Removes what writes cut short (a crash, a killed process) left beside the files of every folder the game
// writes: its own temporary files, never another name.
void RemoveLeftoverTemporaryFiles();
void MakeProgramPath(const char* name, char* out);
void MakeMapPath(const char* name, char* out);
void MakeScenarioPath(const char* name, char* out);
void MakeSmackPath(const char* name, char* out);
void MakeSavePath(const char* name, char* out);
void MakeUserScenarioPath(const char* name, char* out);
// True when a name from a file, a save or a peer is a plain file name: no separators, no "..", terminated
// within its field.
bool IsPlainFileName(const char* name, size_t fieldSize);

FILE* OpenFileForRead(const char* path);
FILE* OpenFileForAppend(const char* path);
FILE* CreateFileForWrite(const char* path);
// Writes the whole buffer to a temporary file beside the path and renames it over the path.
bool ReplaceFileContents(const char* path, const void* data, size_t size);

// Reads a whole file. With a buffer, the file must fit in capacity bytes; without one, a zeroed buffer of
// size + 1 is allocated (at most capacity bytes of file) and must be freed with free().
uint8_t* LoadWholeFile(const char* name, int folderCode, int32_t* outSize, uint8_t* buffer, size_t capacity);
// The stamp of the file LoadWholeFile would read with the same name and folder; false when there is none.
bool GetFileStamp(const char* name, int folderCode, PlatFileStamp* out);
uint8_t* LoadPackedFile(const char* name, int32_t* outSize, uint8_t* buffer, size_t capacity);
uint64_t GetPackBytesLoaded();
// Whether the open pack's file of that name holds exactly these bytes.
bool PackFileHolds(const char* name, const uint8_t* bytes, size_t size);

void StripExtension(char* name);
void StripExtensionAndLocalize(char* name);
void GetFileNamePart(const char* path, char* out);

struct FileListEntry {
    char* name;
    char* text;
    uint8_t callerByte;
    uint32_t attributes;
    uint32_t sizeHigh, sizeLow;
    int16_t year, month, day, hour, minute;
};
constexpr uint32_t kFileAttributeFolder = 0x10;
int32_t ListFiles(FileListEntry* entries, int32_t capacity, const char* folder, const char* pattern,
                  bool foldersOnly);
void FreeFileList(FileListEntry* entries, int32_t count);

struct PackHandle {
    uint8_t inUse;
    uint32_t position;
    uint32_t size;
    int32_t entry;
};
bool OpenPack(const char* path, int32_t handleCount);
bool OpenPackImage(const uint8_t* data, size_t size, int32_t handleCount);  // a pack held in memory
PackHandle* OpenPackEntry(const char* name);
bool ReadPackEntry(PackHandle* handle, void* buffer, int32_t length);
bool ClosePackEntry(PackHandle* handle);
void ClosePack();
bool IsPackOpen();

// A resource pack image: a count, entries of an offset and a 13-byte name ending in an entry that marks the
// end, then the files' bytes; and its files read back (none from an image that does not hold together).
struct PackEntry {
    std::string name;  // at most 12 characters
    std::vector<uint8_t> data;
};
std::vector<uint8_t> MakePackImage(std::vector<PackEntry> entries);  // in the order the game's packs keep
std::vector<PackEntry> ReadPackImage(const std::vector<uint8_t>& pack);
