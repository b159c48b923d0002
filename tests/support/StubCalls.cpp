#include "support/StubCalls.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::vector<std::string> gStubCalls;
constexpr size_t kMaxStubCalls = 100000;
}  // namespace

void NoteStubCall(const char* format, ...) {
    if (gStubCalls.size() >= kMaxStubCalls) return;
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gStubCalls.emplace_back(text);
}
std::vector<std::string>& StubCalls() { return gStubCalls; }
void ClearStubCalls() { gStubCalls.clear(); }
