// A record of the calls a test's own stand-ins note (a view that records what it is asked to print, say), so that
// the test can check the order in which the game calls them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void NoteStubCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::vector<std::string>& StubCalls();
void ClearStubCalls();
