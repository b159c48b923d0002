// What the player sees, picture by picture, through the real main loop on the demo data: the start screen, the
// first turn's briefing, the deployment panel, the map screen, a chosen unit's range with and without the hex
// grid, frames in the middle of a move and of a unit firing, the unit panel, the strategic map and the view one
// scroll step on. Each picture is compared with the digest kept in golden-screens.txt beside this file.
//
// The digests change only when what is drawn changes on purpose (new demo data, a screen drawn differently):
// then run the test with TARVEK2_UPDATE_GOLDEN=1 to write the file anew, and look at the pictures, which
// TARVEK2_GOLDEN_DIR=FOLDER keeps.
#include "platform/ByteIO.h"
#include "rules/Hex.h"
#include "support/GameFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kGoldenFile = std::string(TARVEK2_SOURCE_DIR) + "/tests/screens/golden-screens.txt";

std::string Click(int x, int y, int waitMs = 200) {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 100\nclick " + std::to_string(x) + " " +
           std::to_string(y) + "\nwait " + std::to_string(waitMs) + "\n";
}
// A hex's centre on the screen while the view stands at the map's top left.
std::string ClickHex(int column, int row, int waitMs = 200) {
    int32_t px = 0, py = 0;
    HexToPixel(column, row, px, py);
    return Click(px + 40, py + 35, waitMs);
}

std::map<std::string, std::string> ReadGolden() {
    std::map<std::string, std::string> golden;
    std::ifstream in(kGoldenFile);
    std::string name, digest;
    while (in >> name >> digest)
        golden[name] = digest;
    return golden;
}

std::string Digest(const std::vector<uint8_t>& bytes) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(Fnv1a(kFnv1aStart, bytes.data(), bytes.size())));
    return text;
}

class GoldenScreens : public GameFixture {};

TEST_F(GoldenScreens, EveryScreenOfTheFirstTurnLooksAsItDid) {
    std::vector<std::string> names;
    auto shot = [&](const std::string& name) {
        names.push_back(name);
        return "shot " + data + name + ".png\n";
    };
    // The newcomer's road of the small scenario: the allied jeep patrol (7,4) drives over the river beside the
    // enemy grenadiers at (11,5) and attacks them.
    std::string script = "idle\nmove 320 240\nwait 300\n";
    script += shot("start") + Click(303, 442, 300) + Click(170, 255, 100) + Click(591, 443, 300) + "idle\n";
    script += shot("briefing") + Click(320, 240, 300) + "idle\n";
    script += shot("deploy") + ClickHex(4, 4) + ClickHex(5, 5) + Click(621, 432, 300) + "idle\n";
    script += shot("map") + ClickHex(5, 5) + ClickHex(7, 4) + "idle\n";
    script += shot("range") + "key 7\nwait 200\nidle\n";
    script += shot("grid") + "key 7\nwait 200\nidle\n" + ClickHex(11, 6, 0) + "wait 120\n";
    script += shot("moving") + "idle\nwait 300\n" + ClickHex(11, 5, 0) + "wait 160\n";
    script += shot("firing") + "idle\nwait 300\nkey v\nwait 300\nidle\n";
    script += shot("unitpanel") + "key esc\nwait 300\nidle\nkey s\nwait 300\nidle\n";
    script += shot("strategic") + "key s\nwait 300\nidle\nmove 639 240\nwait 30\nmove 320 240\nwait 300\nidle\n";
    script += shot("scrolled");
    Run(script, 120000);

    std::map<std::string, std::string> golden = ReadGolden(), now;
    const char* keep = std::getenv("TARVEK2_GOLDEN_DIR");
    for (const std::string& name : names) {
        std::string path = data + name + ".png";
        std::vector<uint8_t> bytes = ReadFileBytes(path);
        ASSERT_FALSE(bytes.empty()) << "no picture of " << name;
        now[name] = Digest(bytes);
        if (keep && *keep) {
            std::error_code ec;
            std::filesystem::create_directories(keep, ec);
            std::filesystem::copy_file(path, std::string(keep) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
    }
    if (const char* update = std::getenv("TARVEK2_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream out(kGoldenFile, std::ios::trunc);
        for (const std::string& name : names)
            out << name << " " << now[name] << "\n";
        GTEST_SKIP() << "wrote " << kGoldenFile;
    }
    for (const std::string& name : names)
        EXPECT_EQ(now[name], golden[name]) << "the picture " << name << " changed";
}

// A game left for the start screen leaves nothing of itself on the next one: its briefing looks as the first's.
TEST_F(GoldenScreens, TheSecondGameOfASessionOpensAsTheFirstDid) {
    std::string script = "idle\nmove 320 240\nwait 300\n";
    for (int pass = 0; pass < 2; ++pass) {
        const std::string n = std::to_string(pass);
        script += Click(303, 442, 300) + Click(170, 255, 100) + Click(591, 443, 300) + "idle\n";
        script += "shot " + data + "briefing" + n + ".png\n" + Click(320, 240, 300) + "idle\n";
        script += ClickHex(4, 4) + ClickHex(5, 5) + Click(621, 432, 300) + "idle\n" + ClickHex(5, 5) + ClickHex(7, 4);
        // The game menu's New Game, and yes to leaving this one.
        script += "idle\nkey esc\nwait 300\nidle\n" + Click(158, 92) + "answer yes\n" + Click(434, 156, 500) + "idle\n";
    }
    Run(script, 120000);
    EXPECT_EQ(gGameMode, kModeStart);
    std::vector<uint8_t> first = ReadFileBytes(data + "briefing0.png"), second = ReadFileBytes(data + "briefing1.png");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second);
}

} // namespace
