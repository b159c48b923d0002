// The campaign script compiler and the ".cam" file: what small scripts compile to, the scripts that do not fit
// the record, the file's exact image, and the loader's refusals that leave the campaign as it was.
#include "records/CampaignScript.h"
#include "platform/ByteIO.h"
#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

class CampaignScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartHeadlessPlatform();
        ResetCampaignScript();
        dir = MakeTempFolder("campaign-script");
        record = std::make_unique<CampaignRecord>();
    }
    void TearDown() override { RemoveTree(dir); }

    bool Compile(const std::string& script) { return CompileCampaignText(script.data(), script.size(), *record); }

    std::vector<uint8_t> Image(const CampaignRecord& r) {
        std::vector<uint8_t> image(kCampaignRecordSize);
        WriteCampaignRecord(r, image.data());
        return image;
    }

    std::string dir;
    std::unique_ptr<CampaignRecord> record;
};

// Two blocks: the first branches forward to the second by its label; keywords in any letter case.
const char kTwoBlocks[] = "Start_Prestige 250\r\n"
                          "GENERIC_WIN_CINE won.smk\r\n"
                          "generic_loss_cine Lost.smk\r\n"
                          "Description camp.txt\r\n"
                          "begin_campaign first\r\n"
                          "  scenario one.scn\r\n"
                          "  OPEN_CINE brief.smk\r\n"
                          "  open_voice brief.tlk\r\n"
                          "  open_text open.txt\r\n"
                          "  prestige_cap 900\r\n"
                          "  prestige_mod 120\r\n"
                          "  Brilliant_Victory\r\n"
                          "    reward 150\r\n"
                          "    victory_cine win.smk\r\n"
                          "    victory_voice win.tlk\r\n"
                          "    victory_text win.txt\r\n"
                          "    branch SECOND\r\n"
                          "  end\r\n"
                          "  lost\r\n"
                          "    game_over_lost over.smk\r\n"
                          "  END\r\n"
                          "end_campaign\r\n"
                          "begin_campaign second\r\n"
                          "  scenario two.scn\r\n"
                          "  victory\r\n"
                          "    game_over_won done.smk\r\n"
                          "  end\r\n"
                          "end_campaign\r\n";

TEST_F(CampaignScriptTest, SmallScriptsGiveTheirFields) {
    struct Case {
        const char* name;
        std::string script;
        std::function<void(const CampaignRecord&)> check;
    };
    const Case cases[] = {
        {"every field of two blocks, keywords in any case, names upper-cased", kTwoBlocks,
         [](const CampaignRecord& r) {
             EXPECT_EQ(r.numBlocks, 2);
             EXPECT_EQ(r.startPrestige, 250);
             EXPECT_STREQ(r.genericWinCine, "WON.SMK");
             EXPECT_STREQ(r.genericLossCine, "LOST.SMK");
             EXPECT_STREQ(r.campaignDescFName, "CAMP.TXT");
             const CampaignBlock& b = r.blocks[0];
             EXPECT_STREQ(b.scenarioName, "ONE.SCN");
             EXPECT_STREQ(b.openCine, "BRIEF.SMK");
             EXPECT_STREQ(b.openVoice, "BRIEF.TLK");
             EXPECT_STREQ(b.openText, "OPEN.TXT");
             EXPECT_EQ(b.prestigeCap, 900);
             EXPECT_EQ(b.prestigeMod, 120);
             EXPECT_EQ(b.results[0].reward, 150);
             EXPECT_STREQ(b.results[0].victoryCineFName, "WIN.SMK");
             EXPECT_STREQ(b.results[0].victoryVoiceFName, "WIN.TLK");
             EXPECT_STREQ(b.results[0].victoryTextFName, "WIN.TXT");
             EXPECT_EQ(b.branches[0][0].target, 1); // a label further down
             EXPECT_EQ(b.branches[3][0].target, kCampaignLost);
             EXPECT_STREQ(b.results[3].gameOverCine, "OVER.SMK");
             EXPECT_EQ(r.blocks[1].branches[1][0].target, kCampaignWon);
             EXPECT_STREQ(r.blocks[1].results[1].gameOverCine, "DONE.SMK");
         }},
        {"blocks take the order of their labels, whatever order the branches name them",
         "begin_campaign A\nvictory\nbranch C\nbranch B\nend\nend_campaign\n"
         "begin_campaign B\nscenario b.scn\nend_campaign\nbegin_campaign C\nscenario c.scn\nend_campaign\n",
         [](const CampaignRecord& r) {
             EXPECT_EQ(r.numBlocks, 3);
             EXPECT_EQ(r.blocks[0].branches[1][0].target, 2);
             EXPECT_EQ(r.blocks[0].branches[1][1].target, 1);
             EXPECT_STREQ(r.blocks[2].scenarioName, "C.SCN");
         }},
        {"if and else fill the last branch entry; an unknown else label leaves block 0",
         "begin_campaign A\nminor_victory\nbranch C if B else B\nbranch B if C else NOWHERE\nend\nend_campaign\n"
         "begin_campaign B\nend_campaign\nbegin_campaign C\nend_campaign\n",
         [](const CampaignRecord& r) {
             const CampaignBranchEntry* e = r.blocks[0].branches[2];
             EXPECT_EQ(e[0].target, 2);
             EXPECT_EQ(e[0].ifLabel, 1);
             EXPECT_EQ(e[0].elseLabel, 1);
             EXPECT_EQ(e[1].target, 1);
             EXPECT_EQ(e[1].ifLabel, 2);
             EXPECT_EQ(e[1].elseLabel, 0);
         }},
        {"game_over_won takes the first entry even after branches filled it and the next",
         "begin_campaign A\nvictory\nbranch B\nbranch C\ngame_over_won fin.smk\nend\nend_campaign\nbegin_campaign "
         "B\nend_campaign\nbegin_campaign C\nend_campaign\n",
         [](const CampaignRecord& r) {
             EXPECT_EQ(r.blocks[0].branches[1][0].target, kCampaignWon);
             EXPECT_EQ(r.blocks[0].branches[1][1].target, 2); // the entry the last branch wrote stays
             EXPECT_STREQ(r.blocks[0].results[1].gameOverCine, "FIN.SMK");
         }},
        {"result keywords outside a result, an unknown branch label and block keywords at the top are passed over",
         "reward 5\nscenario top.scn\nbegin_campaign A\nreward 40\nvictory_cine x.smk\nvictory\nbranch NOWHERE\n"
         "if A\nend\nend_campaign\n",
         [](const CampaignRecord& r) {
             const CampaignBlock& b = r.blocks[0];
             EXPECT_STREQ(b.scenarioName, "");
             for (const CampaignResult& res : b.results) {
                 EXPECT_EQ(res.reward, 0);
                 EXPECT_STREQ(res.victoryCineFName, "");
             }
             EXPECT_EQ(b.branches[1][0].target, 0);
             EXPECT_EQ(b.branches[1][0].ifLabel, 0);
         }},
        {"a result opened inside another ends the block; the next block is read",
         "begin_campaign A\nvictory\nlost\nscenario late.scn\nend_campaign\nbegin_campaign B\nscenario b.scn\n"
         "end_campaign\n",
         [](const CampaignRecord& r) {
             EXPECT_STREQ(r.blocks[0].scenarioName, "");
             EXPECT_STREQ(r.blocks[1].scenarioName, "B.SCN");
         }},
        {"a block left open ends at the next begin_campaign, which is read",
         "begin_campaign A\nscenario a.scn\nbegin_campaign B\nscenario b.scn\nend_campaign\n",
         [](const CampaignRecord& r) {
             EXPECT_STREQ(r.blocks[0].scenarioName, "A.SCN");
             EXPECT_STREQ(r.blocks[1].scenarioName, "B.SCN");
         }},
        {"a begin_campaign that is not the first word of its line names no block",
         "begin_campaign A\nend_campaign\nnote begin_campaign B\nscenario b.scn\n",
         [](const CampaignRecord& r) {
             EXPECT_EQ(r.numBlocks, 1);
             EXPECT_STREQ(r.blocks[1].scenarioName, "");
         }},
        {"an empty script is a campaign of no blocks", "", [](const CampaignRecord& r) { EXPECT_EQ(r.numBlocks, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Compile(c.script)) << GetCampaignCompileError();
        c.check(*record);
    }
}

TEST_F(CampaignScriptTest, AMinusSignIsDroppedWithAWarning) {
    ASSERT_TRUE(Compile("begin_campaign A\nvictory\nreward 7\nend\nlost\nreward -75\n"));
    EXPECT_EQ(record->blocks[0].results[1].reward, 7);
    EXPECT_EQ(record->blocks[0].results[3].reward, 75);
    EXPECT_NE(LastLogLine().find("line 6"), std::string::npos) << LastLogLine();
    EXPECT_NE(LastLogLine().find("minus sign of -75"), std::string::npos) << LastLogLine();
}

TEST_F(CampaignScriptTest, ScriptsThatDoNotFitTheRecordAreRefusedNamingTheLine) {
    std::string manyBlocks;
    for (int i = 0; i <= kMaxCampaignBlocks; ++i)
        manyBlocks += "begin_campaign B" + std::to_string(i) + "\nend_campaign\n";
    std::string sixBranches = "begin_campaign A\nvictory\n";
    for (int i = 0; i < 6; ++i)
        sixBranches += "branch A\n";
    struct Case {
        const char* name;
        std::string script;
        const char* message; // what the shown message says
    };
    const Case cases[] = {
        {"51 blocks", manyBlocks, "line 101: more than 50 blocks"},
        {"six branches in one result", sixBranches, "line 8: more than 5 branches in one result"},
        {"a name of 20 characters", "begin_campaign A\n\nscenario abcdefghijklmnop.scn\n",
         "line 3: the name ABCDEFGHIJKLMNOP.SCN is longer than 19 characters"},
        {"a label of 20 characters", "begin_campaign ABCDEFGHIJKLMNOPQRST\n",
         "line 1: the label ABCDEFGHIJKLMNOPQRST is longer than 19 characters"},
        {"a name with a folder in it", "begin_campaign A\nopen_text up/../../x.txt\n",
         "line 2: UP/../../X.TXT is not a plain"},
        {"a reward past 16 bits", "begin_campaign A\nvictory\nreward 40000\n",
         "line 3: 40000 is more than the record holds"},
        {"a start prestige past 16 bits", "start_prestige 32768\n", "line 1: 32768 is more than the record holds"},
        {"a label written twice", "begin_campaign A\nend_campaign\nbegin_campaign a\n",
         "Fatal Error in Script token A[0] = token A[1]"},
        {"a begin_campaign without its label", "begin_campaign", ""},
    };
    ASSERT_TRUE(Compile(kTwoBlocks));
    const std::vector<uint8_t> before = Image(*record);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t boxes = PlatShownMessageBoxes().size();
        EXPECT_FALSE(Compile(c.script));
        EXPECT_TRUE(Image(*record) == before); // the record is as it was
        if (c.message[0]) {
            ASSERT_EQ(PlatShownMessageBoxes().size(), boxes + 1);
            EXPECT_NE(PlatShownMessageBoxes().back().find(c.message), std::string::npos)
                << PlatShownMessageBoxes().back();
            EXPECT_NE(std::string(GetCampaignCompileError()).find(c.message), std::string::npos);
        }
    }
    EXPECT_FALSE(CompileCampaignScriptFile((dir + "missing.txt").c_str(), *record));
    EXPECT_STREQ(GetCampaignCompileError(), "failed to load campaign script \n");
}

TEST_F(CampaignScriptTest, TheFileIsTheRecordsExactImage) {
    ASSERT_TRUE(Compile(kTwoBlocks));
    const std::string path = dir + "two.cam";
    ASSERT_TRUE(SaveCampaignFile(path.c_str(), *record));
    const std::vector<uint8_t> b = ReadFileBytes(path);
    ASSERT_EQ(b.size(), 31944u);
    EXPECT_EQ(GetU16LE(b.data()), 2);
    EXPECT_EQ(GetI16LE(b.data() + 2), 250);
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 4), "WON.SMK");
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 24), "LOST.SMK");
    const uint8_t* block0 = b.data() + 44;
    EXPECT_EQ(GetI32LE(block0), 900);
    EXPECT_EQ(GetI32LE(block0 + 4), 120);
    EXPECT_STREQ(reinterpret_cast<const char*>(block0 + 8), "ONE.SCN");
    EXPECT_STREQ(reinterpret_cast<const char*>(block0 + 68), "OPEN.TXT");
    EXPECT_EQ(GetI16LE(block0 + 88), 150);                                              // brilliant reward
    EXPECT_STREQ(reinterpret_cast<const char*>(block0 + 88 + 3 * 82 + 62), "OVER.SMK"); // loss end movie
    EXPECT_EQ(GetI16LE(block0 + 416), 1);                                               // brilliant branch 0
    EXPECT_EQ(GetI16LE(block0 + 416 + 3 * 30), kCampaignLost);                          // loss branch 0
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 44 + 636 + 8), "TWO.SCN");
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 31844), "CAMP.TXT");
    for (size_t i = 31864; i < b.size(); ++i)
        ASSERT_EQ(b[i], 0) << i;

    // Loaded back, it writes the same bytes; an empty campaign is as long.
    ASSERT_TRUE(LoadCampaignFile(path.c_str()));
    EXPECT_TRUE(Image(gCampaign) == b);
    ASSERT_TRUE(Compile(""));
    ASSERT_TRUE(SaveCampaignFile(path.c_str(), *record));
    EXPECT_EQ(ReadFileBytes(path).size(), 31944u);
}

TEST_F(CampaignScriptTest, ABadFileIsRefusedAndTheCampaignStaysAsItWas) {
    ASSERT_TRUE(Compile(kTwoBlocks));
    const std::vector<uint8_t> good = Image(*record);
    const std::string path = dir + "bad.cam";
    ASSERT_TRUE(WriteFileBytes(path, good));
    ASSERT_TRUE(LoadCampaignFile(path.c_str()));
    const std::vector<uint8_t> loaded = Image(gCampaign);

    auto branchAt = [](int block, int result, int entry) { return 44 + block * 636 + 416 + (result * 5 + entry) * 6; };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    const Case cases[] = {
        {"cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"too long", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"51 blocks", [](std::vector<uint8_t>& b) { PutU16LE(b.data(), 51); }},
        {"a target past the blocks", [&](std::vector<uint8_t>& b) { PutU16LE(b.data() + branchAt(0, 0, 0), 2); }},
        {"a target of 253", [&](std::vector<uint8_t>& b) { PutU16LE(b.data() + branchAt(1, 2, 4), 253); }},
        {"a negative target", [&](std::vector<uint8_t>& b) { PutU16LE(b.data() + branchAt(0, 1, 0), 0xFFFF); }},
        {"an if-label past the blocks",
         [&](std::vector<uint8_t>& b) { PutU16LE(b.data() + branchAt(0, 0, 0) + 2, 2); }},
        {"an if-label of 254", [&](std::vector<uint8_t>& b) { PutU16LE(b.data() + branchAt(0, 0, 0) + 2, 254); }},
        {"an else-label of -1", [&](std::vector<uint8_t>& b) { PutU16LE(b.data() + branchAt(1, 3, 0) + 4, 0xFFFF); }},
        {"an unterminated scenario name",
         [](std::vector<uint8_t>& b) { std::memset(b.data() + 44 + 636 + 8, 'A', 20); }},
        {"an unterminated description", [](std::vector<uint8_t>& b) { std::memset(b.data() + 31844, 'A', 20); }},
        {"a scenario in another folder",
         [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 44 + 8, "../x.scn", 9); }},
        {"a result text with a separator",
         [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 44 + 88 + 42, "a/b.txt", 8); }},
        {"a won movie with a control character", [](std::vector<uint8_t>& b) { b[5] = '\n'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        ASSERT_TRUE(WriteFileBytes(path, bad));
        EXPECT_FALSE(LoadCampaignFile(path.c_str()));
        EXPECT_TRUE(Image(gCampaign) == loaded);
    }
    EXPECT_FALSE(LoadCampaignFile((dir + "missing.cam").c_str()));
    EXPECT_EQ(LastLogLine(), "could not load " + dir + "missing.cam scenario file \n");
    EXPECT_TRUE(Image(gCampaign) == loaded);

    // What the compiler never writes but the format allows still loads: an end of campaign in a later entry,
    // and blocks past the count, which come back cleared.
    std::vector<uint8_t> odd = good;
    PutU16LE(odd.data() + branchAt(1, 0, 4), kCampaignWon);
    std::memset(odd.data() + 44 + 5 * 636 + 8, 'Z', 20);
    ASSERT_TRUE(WriteFileBytes(path, odd));
    ASSERT_TRUE(LoadCampaignFile(path.c_str()));
    EXPECT_EQ(gCampaign.blocks[1].branches[0][4].target, kCampaignWon);
    EXPECT_STREQ(gCampaign.blocks[5].scenarioName, "");
}

} // namespace
