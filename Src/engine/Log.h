// Logging, failure reporting and the logged allocators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The general log and the network log (network, replay, dice and movement traces). They write to
// "tarvek2.log" in the user's folder, or to stderr when TARVEK2_LOG=1.
void Logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NetLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CloseLogs();
// A log file grows to this size; then it is kept as "tarvek2.log.1" (replacing the one before) and a new one is
// begun. The log on stderr is not cut.
constexpr uint64_t kLogFileLimit = 8u << 20;
void SetLogFileLimit(uint64_t bytes); // tests use a smaller one
// The text that OutputError logs for a result code: "DDERR_<name>\n" or "Confused = <code> \n".
std::string DisplayErrorName(int32_t code);
void OutputError(int32_t code, int line, const char* file);
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugMessageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ShowDebugMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

void* MallocLogged(size_t size, int line, const char* file);
void* CallocLogged(size_t count, size_t size, int line, const char* file);
uint64_t GetAllocatedTotal();

// Tests read the last lines the logs were given.
const std::string& LastLogLine();
