#include "support/TestSupport.h"

#include "engine/Draw.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Main.h"
#include "engine/Modal.h"
#include "engine/Modes.h"
#include "engine/Pointer.h"
#include "platform/Platform.h"
#include "sound/Sound.h"
#include "svl/Src/Svl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
[[noreturn]] void ThrowExit(int status) { throw ProcessExit{status}; }
}  // namespace

void StartHeadlessPlatform() {
    ResetSoundLibrary();  // a library left started by an earlier test would hold voices of the old platform
    ResetSound();
    PlatShutdown();
    PlatInitBackend(PlatBackend::Null);
    PlatSetVirtualClock(true);
    PlatSetVirtualTimeMs(0);  // as a new process starts it: the dice are seeded from the clock
    PlatSetExitHook(ThrowExit);
    PlatSetWindowProc(ModeWindowProc);  // messages reach the current mode's window procedure, as in the game
}

void ResetScreenEngine() {
    ResetMain();
    ResetModes();
    ResetDraw();
    ResetHotspots();
    ResetGui();
    ResetPointer();
    ResetModal();
}

std::string MakeTempFolder(const std::string& tag) {
    std::string base = (fs::temp_directory_path() / ("tarvek2-" + tag + "-XXXXXX")).string();
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back(0);
    char* made = ::mkdtemp(buf.data());
    if (!made) return {};
    return std::string(made) + "/";
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
}

std::string CopyDemoData(const std::string& tag) {
    std::string dst = MakeTempFolder(tag);
    std::error_code ec;
    fs::copy(TARVEK2_TEST_DATA, dst, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return dst;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

RunResult RunCommand(const std::string& command) {
    RunResult r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    return r;
}

RunResult RunGame(const std::string& dataFolder, const std::string& script, const std::string& extraEnv) {
    std::string scriptPath = dataFolder + "test-script.txt";
    WriteFileBytes(scriptPath, std::vector<uint8_t>(script.begin(), script.end()));
    std::string cmd = "cd '" + dataFolder + "' && env TARVEK2_HEADLESS=1 TARVEK2_LOG=1 TARVEK2_DATA='" +
                      dataFolder + "' TARVEK2_SCRIPT='" + scriptPath + "' XDG_STATE_HOME='" + dataFolder +
                      "state' " + extraEnv + " '" + TARVEK2_GAME_BINARY + "'";
    return RunCommand(cmd);
}
