// Shared test helpers: a headless platform, temporary folders and running the game as a separate process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Thrown in place of ending the process while a test runs the game's code in-process.
struct ProcessExit {
    int status;
};

// Starts the null back-end with the virtual clock and an exit hook that throws ProcessExit, with the sound
// library back at its defaults.
void StartHeadlessPlatform();
// The engine's screen state as start-up finds it: the main loop, the modes, drawing, the hotspots, the buttons,
// the pointer and the modal pieces.
void ResetScreenEngine();

// Whether a line of dark text printed in a screen rectangle (inclusive) of the front page stands clear of the
// edges around it: the two rows above its letters, across them, are as light as the ground between the letters
// (a strip's inside), not a strip's edge or the panel beside it. An empty text when it does, else what was
// found. The letters are the pixels of the rectangle much darker than its lightest ones.
std::string TitleAgainstAnEdge(int left, int top, int right, int bottom);
// The mean brightness (0..255) of a screen rectangle (inclusive) of the front page.
int MeanLuminance(int left, int top, int right, int bottom);

// A fresh empty folder under the system's temporary folder, ending in '/'; removed by RemoveTree.
std::string MakeTempFolder(const std::string& tag);
void RemoveTree(const std::string& path);
// A copy of the generated demo data in a fresh folder, so a test may change and break it.
std::string CopyDemoData(const std::string& tag);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// A shape file as the game's are encoded: count frames of w x h, each pixel the pattern's colour at (frame, x, y).
std::vector<uint8_t> PatternShapeFile(int count, int w, int h, const std::function<uint8_t(int, int, int)>& pattern);
// The bytes copied into memory from malloc, for a shape table that the game's code frees.
uint8_t* MallocCopy(const std::vector<uint8_t>& bytes);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& data);

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};
// Runs the game headless on a data folder with a script.
RunResult RunGame(const std::string& dataFolder, const std::string& script, const std::string& extraEnv = "");
RunResult RunCommand(const std::string& command);
