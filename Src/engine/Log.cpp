#include "engine/Log.h"

#include "engine/Draw.h"
#include "platform/Platform.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

FILE* gLogFile = nullptr;
bool gLogOpened = false;
std::string gLogPath; // the log file's path; empty when the log goes to stderr or nowhere
uint64_t gLogBytes = 0;
uint64_t gLogFileLimit = kLogFileLimit;
uint64_t gAllocated = 0;
std::string gLastLine;
char gDebugText[1024];

FILE* LogTarget() {
    if (!gLogOpened) {
        gLogOpened = true;
        const char* env = std::getenv("TARVEK2_LOG");
        if (env && std::strcmp(env, "1") == 0) {
            gLogFile = stderr;
        } else if (!env || std::strcmp(env, "0") != 0) {
            gLogPath = PlatUserFolder() + "tarvek2.log";
            gLogFile = std::fopen(gLogPath.c_str(), "w");
            gLogBytes = 0;
        }
    }
    return gLogFile;
}

// A log file that has reached its limit becomes "tarvek2.log.1" (in place of the one before) and the log starts a
// new file, so that a long game keeps at most two files' worth of log.
void RotateLogIfFull(size_t more) {
    if (!gLogFile || gLogFile == stderr || gLogPath.empty() || gLogBytes + more <= gLogFileLimit) return;
    std::fclose(gLogFile);
    std::string older = gLogPath + ".1";
    std::rename(gLogPath.c_str(), older.c_str());
    gLogFile = std::fopen(gLogPath.c_str(), "w");
    gLogBytes = 0;
}

void WriteLog(const char* tag, const char* format, va_list args) {
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, format, args);
    gLastLine = buf;
    if (LogTarget()) {
        size_t length = std::strlen(tag) + std::strlen(buf);
        RotateLogIfFull(length);
        if (FILE* f = gLogFile) {
            std::fputs(tag, f);
            std::fputs(buf, f);
            gLogBytes += length;
            if (f == stderr) std::fflush(f);
        }
    }
}

}  // namespace

void Logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteLog("", format, args);
    va_end(args);
}

void NetLogf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteLog("net: ", format, args);
    va_end(args);
}

void CloseLogs() {
    if (gLogFile && gLogFile != stderr) std::fclose(gLogFile);
    gLogFile = nullptr;
    gLogOpened = false;
    gLogPath.clear();
    gLogBytes = 0;
}

void SetLogFileLimit(uint64_t bytes) {
    gLogFileLimit = bytes;
}

const std::string& LastLogLine() { return gLastLine; }

std::string DisplayErrorName(int32_t code) {
    if (const char* name = PlatDderrName(code)) return std::string("DDERR_") + name + "\n";
    char buf[48];
    std::snprintf(buf, sizeof buf, "Confused = %i \n", code);
    return buf;
}

void OutputError(int32_t code, int line, const char* file) {
    Logf("OutputError : %s at %d from %s\n", DisplayErrorName(code).c_str(), line, file ? file : "");
}

void DebugPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(gDebugText, sizeof gDebugText, format, args);
    va_end(args);
    Logf("%s", gDebugText);
}

void DebugMessageBox(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(gDebugText, sizeof gDebugText, format, args);
    va_end(args);
    FlipToGdiSurface();
    PlatShowSystemCursor(true);
    PlatMessageBox(gDebugText, "Debug Message", MB_OK);
    PlatShowSystemCursor(false);
}

int ShowDebugMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(gDebugText, sizeof gDebugText, format, args);
    va_end(args);
    FlipToGdiSurface();
    PlatShowSystemCursor(true);
    int r = PlatMessageBox(gDebugText, "Debug Message", MB_YESNO);
    PlatShowSystemCursor(false);
    return r;
}

void* MallocLogged(size_t size, int, const char*) {
    if (size == 0) return nullptr;
    void* p = PlatRefusesAllocation(size) ? nullptr : std::malloc(size);
    if (!p) {
        Logf("we could not malloc %d \n", static_cast<int>(size));
        return nullptr;
    }
    gAllocated += size;
    return p;
}

void* CallocLogged(size_t count, size_t size, int, const char*) {
    if (count == 0 || size == 0) return nullptr;
    void* p = PlatRefusesAllocation(count * size) ? nullptr : std::calloc(count, size);
    if (!p) {
        Logf("we could not Calloc %d \n", static_cast<int>(count * size));
        return nullptr;
    }
    gAllocated += count * size;
    return p;
}

uint64_t GetAllocatedTotal() { return gAllocated; }
