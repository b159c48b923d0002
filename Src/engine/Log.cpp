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
            std::string path = PlatUserFolder() + "tarvek2.log";
            gLogFile = std::fopen(path.c_str(), "w");
        }
    }
    return gLogFile;
}

void WriteLog(const char* tag, const char* format, va_list args) {
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, format, args);
    gLastLine = buf;
    if (FILE* f = LogTarget()) {
        std::fputs(tag, f);
        std::fputs(buf, f);
        if (f == stderr) std::fflush(f);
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
