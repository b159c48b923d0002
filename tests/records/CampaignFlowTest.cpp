// The campaign's bookkeeping between two scenarios: where a result leads by the branch table, the prestige
// reward under the next block's cap, the core army carried over, and the start of a campaign after another.
#include "../play/DemoGameFixture.h"

#include "records/CampaignScript.h"

#include <memory>
#include <string>

namespace {

// Four blocks A..D. A's results show the branch walk: a plain branch, an if on a block played or not, a first
// entry that ends the walk at once, two entries (the first is taken) and the won campaign.
const char kScript[] = "start_prestige 400\n"
                       "begin_campaign A\n"
                       "scenario a.scn\n"
                       "prestige_cap 1000\n"
                       "brilliant_victory\n"
                       "reward 300\n"
                       "branch C\n"
                       "end\n"
                       "victory\n"
                       "reward 200\n"
                       "branch D if B else C\n"
                       "end\n"
                       "minor_victory\n"
                       "branch A\n"
                       "branch D\n"
                       "end\n"
                       "lost\n"
                       "branch B\n"
                       "branch D\n"
                       "end\n"
                       "end_campaign\n"
                       "begin_campaign B\n"
                       "scenario b.scn\n"
                       "prestige_cap 600\n"
                       "victory\n"
                       "game_over_won won.smk\n"
                       "end\n"
                       "end_campaign\n"
                       "begin_campaign C\n"
                       "scenario c.scn\n"
                       "prestige_cap 1200\n"
                       "end_campaign\n"
                       "begin_campaign D\n"
                       "scenario d.scn\n"
                       "end_campaign\n";

class CampaignBookkeeping : public DemoGame {
  protected:
    void SetUp() override {
        DemoGame::SetUp();
        ResetCampaign();
        auto record = std::make_unique<CampaignRecord>();
        ASSERT_TRUE(CompileCampaignText(kScript, sizeof kScript - 1, *record)) << GetCampaignCompileError();
        gCampaign = *record;
        gInCampaign = 1;
    }
    void TearDown() override {
        ResetCampaign();
        ResetCampaignScript();
        DemoGame::TearDown();
    }
    // Player 0's used units, by kind.
    static std::vector<UnitSlot*> Units(bool core) {
        std::vector<UnitSlot*> out;
        for (UnitSlot& u : gUnits[0])
            if (u.state != kUnitStateFree && ((u.flags & kUnitAuxiliary) == 0) == core) out.push_back(&u);
        return out;
    }
};

TEST_F(CampaignBookkeeping, AResultLeadsWhereTheBranchTableSays) {
    constexpr int A = 0, B = 1, C = 2, D = 3;
    const struct Case {
        const char* what;
        int block, result;
        bool bPlayed;
        int next;
    } cases[] = {
        {"a plain branch", A, kCampaignBrilliant, false, C},
        {"the if block played", A, kCampaignVictory, true, D},
        {"the if block not played: the else block", A, kCampaignVictory, false, C},
        {"a first entry of block 0 ends the walk", A, kCampaignMinor, false, A},
        {"of two blocks offered the first", A, kCampaignLoss, false, B},
        {"the won campaign", B, kCampaignVictory, false, kCampaignWon},
        {"a result without branches: block 0", B, kCampaignLoss, false, A},
        {"a block without results: block 0", C, kCampaignBrilliant, false, A},
        {"a block outside the campaign", 7, kCampaignVictory, true, A},
        {"no result", A, -1, true, A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gCampaignState.played[B] = c.bPlayed;
        EXPECT_EQ(ChooseNextCampaignBlock(c.block, c.result), c.next);
    }
}

TEST_F(CampaignBookkeeping, TheRewardStaysUnderTheNextBlocksCap) {
    for (UnitSlot* u : Units(true))
        u->flags |= kUnitAuxiliary; // no core army to start with
    // A unit bought during the campaign counts in the army; the starting army and the gifts (0x1000) and the
    // auxiliaries do not.
    const int32_t bought = AddUnit(0, gUnits[0][0].ownEquip, -1, false);
    const int32_t gift = AddUnit(0, gUnits[0][0].ownEquip, -1, false);
    ASSERT_GE(bought, 0);
    ASSERT_GE(gift, 0);
    GetUnit(0, gift)->flags |= kUnitCampaignGift;
    const int32_t army = GetArmyValue(0);
    ASSERT_GT(army, 0);
    ASSERT_EQ(army, GetUnitValue(GetUnit(0, bought)));
    // Block A's victory gives 200; block C's cap is 1200, block B's 600.
    const struct Case {
        const char* what;
        int32_t prestige, next, expected;
    } cases[] = {
        {"well under the cap: the whole reward", 100, 2, 300},
        {"the reward cut to reach the cap", 1100 - army, 2, 1200 - army},
        {"exactly at the cap: nothing", 1200 - army, 2, 1200 - army},
        {"over the cap: the excess stays", 1500, 2, 1500},
        {"the next block's cap counts", 500 - army, 1, 600 - army},
        {"no next block: nothing", 100, kCampaignWon, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gPrestige[0] = static_cast<uint16_t>(c.prestige);
        ApplyCampaignReward(0, kCampaignVictory, c.next);
        EXPECT_EQ(gPrestige[0], c.expected);
    }
}

TEST_F(CampaignBookkeeping, TheCoreArmyGoesOnWholeAndTheAuxiliariesAsTheyAre) {
    // The scenario's units are auxiliaries: all but one join the core.
    std::vector<UnitSlot*> all = Units(false);
    ASSERT_GE(all.size(), 3u);
    for (size_t i = 1; i < all.size(); ++i)
        all[i]->flags &= ~kUnitAuxiliary;
    std::vector<UnitSlot*> core = Units(true), auxiliary = Units(false);
    ASSERT_FALSE(auxiliary.empty());
    // A worn core unit, dug in and riding its truck; another whose ammunition the grant would take past 255.
    UnitSlot* worn = nullptr;
    for (UnitSlot* u : core)
        if (u->organicTransport) worn = u;
    if (!worn) worn = core[0];
    worn->strength = 3;
    worn->entrenchLevel = 4;
    worn->entrenchProgress = 2;
    worn->fuel = 1;
    worn->ammo = 0;
    if (worn->organicTransport) SetUnitEquipmentSlot(worn, kSlotOrganic, 0);
    UnitSlot* full = core[0] == worn ? core[1] : core[0];
    gEquipTable[full->ownEquip].maxAmmo = 127; // 254 half-shots: the grant twice over would pass 255
    full->ammo = 200;
    auxiliary[0]->strength = 2;
    auxiliary[0]->entrenchLevel = 3;

    CarryCoreUnitsOver();
    EXPECT_EQ(worn->strength, worn->maxStrength);
    EXPECT_EQ(worn->entrenchLevel, 0);
    EXPECT_EQ(worn->entrenchProgress, 0);
    EXPECT_EQ(worn->equipInUse, worn->ownEquip);
    EXPECT_GT(worn->fuel, 1);
    EXPECT_GT(worn->ammo, 0);
    EXPECT_EQ(full->ammo, 255); // held there, never wrapped round
    EXPECT_EQ(auxiliary[0]->strength, 2);
    EXPECT_EQ(auxiliary[0]->entrenchLevel, 3);
}

TEST_F(CampaignBookkeeping, ANewCampaignForgetsTheOneBefore) {
    // What an earlier campaign left: blocks played with their results, medals, titles, prestige, records.
    gCampaignState.played[1] = 1;
    gCampaignState.result[1] = kCampaignVictory;
    gCampaignState.promotionMarks[7] = 2;
    std::snprintf(gCampaignState.blockTitles[1], 200, "%s", "Old Battle");
    std::snprintf(gCampaignState.fileName, sizeof gCampaignState.fileName, "%s", "varnel.cam");
    gPrestige[0] = 9000;
    gPrestige[1] = 700;
    gDossier[0].resultCounts[1] = 3;
    gDossier[2].kills[0] = 5;
    gNewEquipmentChance = 0;

    BeginCampaignState();
    EXPECT_EQ(gCampaignIx, 0);
    EXPECT_EQ(gPrevScenarioYear, 99);
    EXPECT_STREQ(gCampaignState.fileName, "varnel.cam");
    EXPECT_EQ(gCampaignState.played[1], 0);
    EXPECT_EQ(gCampaignState.promotionMarks[7], 0);
    EXPECT_EQ(gCampaignState.blockTitles[1][0], 0);
    EXPECT_EQ(gPrestige[0], 400);
    EXPECT_EQ(gPrestige[1], 0);
    EXPECT_EQ(gDossier[0].resultCounts[1], 0);
    EXPECT_EQ(gDossier[2].kills[0], 0);
    for (uint8_t r : gDossier[0].blockResults)
        EXPECT_EQ(r, kCampaignLoss);
    EXPECT_EQ(gNewEquipmentChance, 100);
    // The gift's chance is the campaign state's: a campaign save keeps it.
    EXPECT_EQ(gCampaignState.newEquipmentChance, 100);

    RecordCampaignResult(2, kCampaignMinor);
    EXPECT_EQ(gCampaignState.played[2], 1);
    EXPECT_EQ(gCampaignState.result[2], kCampaignMinor);
    EXPECT_EQ(gDossier[0].blockResults[2], kCampaignMinor);
    EXPECT_EQ(gDossier[0].resultCounts[kCampaignMinor], 1);
}

} // namespace
