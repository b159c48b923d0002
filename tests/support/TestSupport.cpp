#include "support/TestSupport.h"

#include "engine/Draw.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"
#include "engine/Prim.h"
#include "engine/Random.h"
#include "platform/Platform.h"
#include "sound/Sound.h"
#include "svl/Src/Svl.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
[[noreturn]] void ThrowExit(int status) { throw ProcessExit{status}; }
}  // namespace

void StartHeadlessPlatform() {
    // A test process starts the game again and again: the allocator keeps the memory a game gave back for the next
    // one (its surfaces, pool and files, a few megabytes each) instead of returning it and taking it afresh, with
    // every page of it to be faulted in again.
    static const bool keepFreedMemory = mallopt(M_MMAP_THRESHOLD, 32 << 20) && mallopt(M_TRIM_THRESHOLD, 256 << 20);
    (void)keepFreedMemory;
    ResetSoundLibrary();  // a library left started by an earlier test would hold voices of the old platform
    ResetSound();
    PlatShutdown();
    PlatInitBackend(PlatBackend::Null);
    PlatSetVirtualClock(true);
    PlatSetVirtualTimeMs(0);  // as a new process starts it: the dice are seeded from the clock
    ResetRandom();            // and the dice stand where a new process has them, whatever earlier tests rolled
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

namespace {
const char* const kMemoryFolder = "/dev/shm";

// Where the tests' folders go: the memory file system where the machine has one (making and removing files there
// costs little), else the temporary folder.
const std::string& TestFoldersRoot() {
    static const std::string root = [] {
        std::error_code ec;
        return fs::is_directory(kMemoryFolder, ec) && ::access(kMemoryFolder, W_OK) == 0
                   ? std::string(kMemoryFolder)
                   : fs::temp_directory_path().string();
    }();
    return root;
}
} // namespace

std::string MakeTempFolder(const std::string& tag) {
    std::string base = TestFoldersRoot() + "/tarvek2-" + tag + "-XXXXXX";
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

namespace {

// Nearly every test makes a copy of the demo data and drops it. The copies share every file with a stock copy
// through hard links. The game only reads them and replaces the files it writes whole (a temporary file renamed;
// the one file it adds to, the live replay, it makes so first); a test's write replaces a shared file rather than
// writing into it (WriteFileBytes). The stock is made once for the demo data as it stands (its files' names, sizes
// and times) and kept for every test process after: the one before goes when the data changes.

// Copies the tree from into to: every file, or a link to it where link is set (a copy where no link can be made).
void CopyTree(const fs::path& from, const fs::path& to, bool link) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        fs::path target = to / it->path().lexically_relative(from);
        std::error_code each;
        if (it->is_directory(each)) {
            fs::create_directory(target, each);
            continue;
        }
        if (link) {
            fs::create_hard_link(it->path(), target, each);
            if (!each) continue;
            each.clear();
        }
        fs::copy_file(it->path(), target, each);
    }
}

// The files of a tree and their sizes (and, with times, their last writes), a line each in the order of names.
std::string Listing(const fs::path& tree, bool times) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(tree, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code each;
        if (!it->is_regular_file(each)) continue;
        std::string line = it->path().lexically_relative(tree).string() + " " + std::to_string(it->file_size(each));
        if (times) line += " " + std::to_string(fs::last_write_time(it->path(), each).time_since_epoch().count());
        lines.push_back(line + "\n");
    }
    std::sort(lines.begin(), lines.end());
    std::string listing;
    for (const std::string& line : lines)
        listing += line;
    return listing;
}

// The demo data's stock copy: made once for the data as it stands, by the first test process to need it, and
// made again where its files no longer have the data's sizes.
std::string MakeStock() {
    const fs::path data = TARVEK2_TEST_DATA;
    const std::string prefix = "tarvek2-stock-" + std::to_string(std::hash<std::string>{}(data.string())) + "-";
    const std::string name = prefix + std::to_string(std::hash<std::string>{}(Listing(data, true)));
    const fs::path root = TestFoldersRoot(), stock = root / name;
    const std::string sizes = Listing(data, false);
    std::error_code ec;
    if (fs::is_directory(stock, ec) && Listing(stock, false) == sizes) return stock.string() + "/";
    // Made beside it and renamed into place whole: another process making it at the same time keeps its own.
    std::string made = MakeTempFolder(name + ".new");
    if (made.empty()) return {};
    CopyTree(data, made, false);
    if (fs::is_directory(stock, ec) && Listing(stock, false) != sizes) RemoveTree(stock.string());
    fs::rename(made, stock, ec);
    if (ec) RemoveTree(made);
    if (!fs::is_directory(stock, ec)) return {};
    // The stocks of this data folder as it stood before, and the half-made ones of processes that were killed.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
        std::string other = e.path().filename().string();
        if (other.rfind(prefix, 0) != 0 || other == name) continue;
        std::error_code each;
        bool half = other.find(".new") != std::string::npos;
        if (!half || fs::last_write_time(e.path(), each) < old) RemoveTree(e.path().string());
    }
    return stock.string() + "/";
}

const std::string& TheStock() {
    static const std::string stock = MakeStock();
    return stock;
}

} // namespace

std::string CopyDemoData(const std::string& tag) {
    const std::string& stock = TheStock();
    std::string dst = MakeTempFolder(tag);
    if (!dst.empty()) CopyTree(stock.empty() ? fs::path(TARVEK2_TEST_DATA) : fs::path(stock), dst, !stock.empty());
    return dst;
}

std::vector<uint8_t> PatternShapeFile(int count, int w, int h, const std::function<uint8_t(int, int, int)>& pattern) {
    std::vector<ShapeFrameImage> frames(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        ShapeFrameImage& f = frames[static_cast<size_t>(k)];
        f.width = w;
        f.height = h;
        f.pixels.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                f.pixels[static_cast<size_t>(y) * w + x] = pattern(k, x, y);
    }
    return EncodeShapeFile(frames);
}

uint8_t* MallocCopy(const std::vector<uint8_t>& bytes) {
    auto* copy = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (copy && !bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::streamoff size = in.tellg();
    if (size <= 0) {
        // No size to be had (a pipe, a file of the system's): read to the end.
        in.clear();
        in.seekg(0);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& data) {
    std::error_code ec;
    if (fs::hard_link_count(path, ec) > 1) fs::remove(path, ec); // a file a copy shares with the stock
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

namespace {
int FrontLuminance(int x, int y) {
    int32_t pitch = 0;
    const uint8_t* px = PlatGetFrontPixels(&pitch);
    const uint8_t* pal = PlatGetPalette();
    if (!px || !pal || x < 0 || y < 0 || x >= 640 || y >= 480) return 0;
    const uint8_t* e = pal + 4 * px[y * pitch + x];
    return (299 * e[0] + 587 * e[1] + 114 * e[2]) / 1000;
}
} // namespace

std::string TitleAgainstAnEdge(int left, int top, int right, int bottom) {
    int lightest = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            lightest = std::max(lightest, FrontLuminance(x, y));
    const int inkBelow = lightest / 2;
    int inkTop = -1, inkLeft = right + 1, inkRight = left - 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (FrontLuminance(x, y) < inkBelow) {
                if (inkTop < 0) inkTop = y;
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    if (inkTop < 0) return "no text in the rectangle";
    // The ground: the light pixels among the letters' top rows.
    std::vector<int> ground;
    for (int y = inkTop; y <= std::min(bottom, inkTop + 6); ++y)
        for (int x = inkLeft; x <= inkRight; ++x)
            if (FrontLuminance(x, y) >= inkBelow) ground.push_back(FrontLuminance(x, y));
    if (ground.empty()) return "no ground between the letters";
    std::sort(ground.begin(), ground.end());
    const int median = ground[ground.size() / 2];
    for (int y = inkTop - 2; y < inkTop; ++y)
        for (int x = inkLeft; x <= inkRight; ++x)
            if (FrontLuminance(x, y) * 100 < median * 85)
                return "row " + std::to_string(y) + " above the letters at " + std::to_string(x) + " is dark (" +
                       std::to_string(FrontLuminance(x, y)) + " against " + std::to_string(median) + ")";
    return "";
}

int MeanLuminance(int left, int top, int right, int bottom) {
    long sum = 0, n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x, ++n)
            sum += FrontLuminance(x, y);
    return n ? static_cast<int>(sum / n) : 0;
}
