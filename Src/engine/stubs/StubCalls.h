// A record of the calls made into stand-ins for modules not written yet, so that tests can check the order in
// which the game calls them (each stand-in that matters for that order adds its name and arguments).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void NoteStubCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::vector<std::string>& StubCalls();
void ClearStubCalls();
