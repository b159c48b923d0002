// The saved-game file: the blocks at their offsets, a load that gives back the same bytes, cut and corrupted
// files that fail with their block's code and leave the running game as it was, and the tails.
#include "../play/DemoGameFixture.h"

#include "platform/ByteIO.h"
#include "engine/ScreenState.h"
#include "records/CampaignScript.h"

#include <cstring>
#include <memory>

namespace {

// Where the fixed blocks of a saved game stand in the file.
namespace at {
// The offsets follow from the sizes of the fields before them: four player states of 6 bytes run
// from 268 to 292, four prestige values of 2 bytes from 11660 to 11668, four percentages of 4
// bytes from 11668 to 11684. A field that changes size moves everything after it, up to kStrings,
// where the blocks of variable length begin and fixed offsets end.
constexpr size_t kDescription = 14, kActivePlayer = 264, kActiveUnit = 266, kPlayerStates = 268, kScenario = 292,
                 kViewX = 11642, kViewY = 11644, kViewSide = 11646, kInCampaign = 11647, kTurn = 11648,
                 kWeather = 11650, kPrecipitation = 11654, kWeatherTurnsLeft = 11658, kPrestige = 11660,
                 kPrestigePercent = 11668, kBridges = 11684, kLeaders = 11728, kDossier = 12448,
                 kPreparationPhase = 13304, kReserved = 13305, kStrings = 23304;
} // namespace at

// Builds saves from a running demo game and finds its way through their bytes. Save() makes the
// image, Walk() computes where the variable blocks start, and Body() makes two images comparable
// by blanking the tag. The tests use a second Save() after a load, or after a refused one, as the
// measure of what the game state has become.
class SavedGame : public DemoGame {
  protected:
    void SetUp() override {
        DemoGame::SetUp();
        // A scripted turn is played before each test, so the saves describe a game under way
        // rather than a fresh start.
        StartGame(1);
        PlayScriptedTurn();
    }

    static std::vector<uint8_t> Save(bool email = false, bool replay = false) {
        std::vector<uint8_t> b;
        // The campaign choice comes from gInCampaign at the moment of the call, so a test picks
        // the campaign tail by setting that global first. The e-mail and replay tails are picked
        // by the arguments.
        EXPECT_TRUE(BuildSavedGame(gInCampaign != 0, email, replay, b));
        return b;
    }
    // The bytes without the build tag.
    static std::vector<uint8_t> Body(std::vector<uint8_t> b) {
        // The vector is taken by value, so blanking the tag leaves the caller's bytes as they
        // were, and they can still be loaded.
        std::memset(b.data(), 0, kSaveTagSize);
        return b;
    }
    // Where the variable blocks start: scenario strings, custom names, units, tail.
    struct Layout {
        // In each pair the first offset is that of the 2-byte count and the second that of the
        // first record, two bytes later. The tail starts right after the last unit, so in a save
        // without a tail it equals the file's size.
        size_t strings, firstString, names, firstName, units, firstUnit, tail;
    };
    // Follows the counts and lengths stored in the bytes themselves without checking them against
    // the size, so it needs a complete, undamaged save. Tests that spoil or cut a save take the
    // layout from the good bytes beforehand.
    static Layout Walk(const std::vector<uint8_t>& b) {
        Layout l{};
        size_t pos = at::kStrings;
        // Steps over one text block and moves the shared pos to its end. A record is a 2-byte slot
        // index, a 2-byte length and the characters without a terminator: "Iron Fist" takes 4 + 9
        // = 13 bytes.
        auto block = [&](size_t& start, size_t& first) {
            start = pos;
            first = pos + 2;
            uint16_t n = GetU16LE(b.data() + pos);
            pos += 2;
            for (uint16_t i = 0; i < n; ++i)
                pos += 4 + GetU16LE(b.data() + pos + 2);
        };
        // The order of these calls is the order of the blocks in the file, since each one starts
        // where the previous one left pos.
        block(l.strings, l.firstString);
        block(l.names, l.firstName);
        l.units = pos;
        l.firstUnit = pos + 2;
        // Unit records have a fixed size, so the end of the block is computed instead of walked.
        l.tail = pos + 2 + GetU16LE(b.data() + pos) * kUnitSlotSize;
        return l;
    }
    // Gives the first unit on the map of player 0 a custom name.
    static UnitSlot* NameAUnit(const char* name) {
        UnitSlot* u = OnMap(kAllied)[0];
        // 21 bytes leave room for 20 characters and the terminating zero, which is why the copy
        // below stops at 20.
        int32_t slot = AllocTextSlot(kTextUnitNames, 21);
        EXPECT_GE(slot, 0);
        std::strncpy(gTextTables[kTextUnitNames].slots[slot], name, 20);
        // The flags and nameIndex change together: the index is now a slot of kTextUnitNames, so
        // the mark for a scenario name has to go.
        u->flags = (u->flags & ~kUnitScenarioName) | kUnitCustomName;
        u->nameIndex = static_cast<uint16_t>(slot);
        return u;
    }
};

// Distinct values go into the globals first, mostly at an index above 0, so that a wrong element
// size shows up as well as a wrong start. The expected offsets are written out here rather than
// taken from the code that saves.
TEST_F(SavedGame, TheBlocksStandAtTheirOffsets) {
    using namespace at;
    std::snprintf(gSaveDescription, sizeof gSaveDescription, "Before the bridge");
    gViewX = 123;
    gViewY = 45;
    gPrestige[1] = 777;
    gPrestigePercent[1] = 150;
    gBridgeDemolished[3] = 1;
    gDossier[2].kills[5] = 9;
    gWeatherTurnsLeft = 4;
    NameAUnit("Iron Fist");
    const std::vector<uint8_t> b = Save();

    EXPECT_EQ(b[12], 0);
    EXPECT_EQ(b[13], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + kDescription), "Before the bridge");
    EXPECT_EQ(GetI16LE(b.data() + kActivePlayer), gActivePlayer);
    EXPECT_EQ(GetI16LE(b.data() + kActiveUnit), gActiveUnit);
    for (int p = 0; p < 4; ++p) {
        // The state is written by WritePlayerState into a buffer of its own, so this comparison
        // checks where the block stands, not how its fields are laid out. The scenario header and
        // the leader below are compared in the same way.
        uint8_t s[kPlayerStateSize];
        WritePlayerState(gPlayerState[p], s);
        EXPECT_EQ(0, std::memcmp(b.data() + kPlayerStates + p * 6, s, sizeof s)) << p;
    }
    std::vector<uint8_t> header(kScenarioHeaderSize);
    WriteScenarioHeader(gScenario, header.data());
    EXPECT_EQ(0, std::memcmp(b.data() + kScenario, header.data(), header.size()));
    EXPECT_EQ(GetI16LE(b.data() + kViewX), 123);
    EXPECT_EQ(GetI16LE(b.data() + kViewY), 45);
    EXPECT_EQ(b[kViewSide], gViewSide);
    EXPECT_EQ(b[kInCampaign], 0);
    EXPECT_EQ(GetU16LE(b.data() + kTurn), gTurn);
    EXPECT_EQ(GetI32LE(b.data() + kWeather), gWeather);
    EXPECT_EQ(GetI32LE(b.data() + kPrecipitation), gPrecipitationKind);
    EXPECT_EQ(GetI16LE(b.data() + kWeatherTurnsLeft), 4);
    // Player 1's prestige stands 2 bytes in, and the percentage below 4 bytes in, because the
    // first is stored in 16 bits and the second in 32.
    EXPECT_EQ(GetU16LE(b.data() + kPrestige + 2), 777);
    EXPECT_EQ(GetI32LE(b.data() + kPrestigePercent + 4), 150);
    EXPECT_EQ(b[kBridges + 3], 1);
    uint8_t leader[kLeaderSize];
    WriteLeader(gLeaders[0][1], leader);
    // A leader takes 12 bytes, so the second leader of player 0 is at 11728 + 12 = 11740.
    EXPECT_EQ(0, std::memcmp(b.data() + kLeaders + 12, leader, sizeof leader));
    // Dossier 2 starts after two records of 214 bytes, its kills 124 bytes in, at 4 bytes a
    // category: 12448 + 428 + 124 + 20 = 13020. The value 9 fits in the low byte, which comes
    // first.
    EXPECT_EQ(b[kDossier + 2 * 214 + 124 + 4 * 5], 9);  // the kills, by target category
    EXPECT_EQ(b[kPreparationPhase], gPreparationPhase);
    // 9,999 bytes lie between the preparation phase and the strings. The assertion ends the test
    // at the first one that is not zero instead of reporting thousands.
    for (size_t i = kReserved; i < kStrings; ++i)
        ASSERT_EQ(b[i], 0) << i;

    const Layout l = Walk(b);
    EXPECT_EQ(GetU16LE(b.data() + l.strings), CountTextSlots(kTextScenario));
    // NameAUnit() gave out the one custom name, so the count is 1; its length of 9 leaves out the
    // terminating zero.
    EXPECT_EQ(GetU16LE(b.data() + l.names), 1);
    EXPECT_EQ(GetU16LE(b.data() + l.firstName + 2), 9);
    EXPECT_EQ(0, std::memcmp(b.data() + l.firstName + 4, "Iron Fist", 9));
    EXPECT_EQ(GetU16LE(b.data() + l.units), CountAllUnits());
    for (uint16_t i = 0; i < GetU16LE(b.data() + l.units); ++i) {
        const uint8_t* u = b.data() + l.firstUnit + i * kUnitSlotSize;
        // Free slots are not written, so no record may have state 0. The equipment pointer and the
        // display object belong to the running program and go out as 0 and -1; a load has to find
        // the equipment again from the record.
        EXPECT_NE(u[unitslot_offsets::kState], 0);
        EXPECT_EQ(GetU32LE(u + unitslot_offsets::kEquipPtr), 0u);
        EXPECT_EQ(GetI16LE(u + unitslot_offsets::kDisplayObject), -1);
    }
    EXPECT_EQ(l.tail, b.size()) << "a plain save has no tail";
}

TEST_F(SavedGame, WriteLoadWriteGivesTheSameBytes) {
    NameAUnit("Iron Fist");
    // A unit bought for a nation that is not its equipment's first, and a gun riding its truck, come back as they
    // were saved.
    OnMap(kAllied)[1]->nation = 23;
    // Switches the first gun that has its own transport over to it, so that equipInUse differs
    // from the gun itself and the save must carry which of the two is in use.
    for (UnitSlot* u : OnMap(kAllied))
        if (u->organicTransport && u->equip && u->equip->moveType == kMoveGun) {
            SetUnitEquipmentSlot(u, kSlotOrganic, 0);
            ASSERT_EQ(u->equipInUse, u->organicTransport);
            break;
        }
    // The three cases cover the plain save, which has no tail, and the two tails that hold no
    // replay.
    struct Case {
        const char* name;
        bool campaign, email;
    } cases[] = {{"game", false, false}, {"e-mail game", false, true}, {"campaign", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gInCampaign = c.campaign;
        gCampaignIx = c.campaign ? 3 : 0;
        std::snprintf(gCampaignState.fileName, sizeof gCampaignState.fileName, "%s", c.campaign ? "varnel.cam" : "");
        std::snprintf(gEmailAddresses[1], kEmailAddressSize, "%s", c.email ? "axis@example.org" : "");
        const std::vector<uint8_t> first = Save(c.email);
        const size_t base = Walk(first).tail;
        // The tail's size tells which one was written: a 2-byte campaign index with the campaign
        // state, four e-mail addresses, or nothing.
        EXPECT_EQ(first.size(), base + (c.campaign ? 2 + kCampaignStateSize : c.email ? 4 * kEmailAddressSize : 0));
        // The running game moves on, then the save brings it back.
        PlayScriptedTurn();
        // Cleared so that the values checked after the load must have come from the file and
        // cannot be left over from before the save.
        gCampaignIx = 0;
        std::memset(gEmailAddresses, 0, sizeof gEmailAddresses);
        // The loader is told by its arguments which tail to expect, so the e-mail flag must be the
        // one the save was made with.
        ASSERT_TRUE(LoadGameBytes(first.data(), first.size(), c.email, false, nullptr));
        EXPECT_EQ(gCampaignIx, c.campaign ? 3 : 0);
        if (c.email) {
            EXPECT_STREQ(gEmailAddresses[1], "axis@example.org");
        }
        // Saving again and comparing the whole image covers every field that is saved, not just
        // the ones checked by name above.
        EXPECT_EQ(Body(Save(c.email)), Body(first));
    }
    // The last case is the campaign, which leaves the flag at 1.
    gInCampaign = 0;
}

// Loads ever longer beginnings of one good save. Each must fail with the code of the block where
// the bytes run out, and the running game, which has moved on a turn since that save, must not
// take over anything from the blocks that could be read.
TEST_F(SavedGame, ACutFileFailsWithItsBlocksCodeAndLeavesTheGameAsItWas) {
    using namespace at;
    NameAUnit("Iron Fist");
    // Recording starts before the turn so that the replay tail has content; its first 4 bytes are
    // the replay's length, hence the tail + 4 below.
    NewReplay();
    PlayScriptedTurn();
    const std::vector<uint8_t> whole = Save(false, true);
    const Layout l = Walk(whole);
    ASSERT_GT(whole.size(), l.tail + 4) << "the replay tail holds the turn";
    // Moves the running game away from the saved one. Were they equal, a refused load that had
    // already changed the game could go unnoticed.
    PlayScriptedTurn();
    const std::vector<uint8_t> running = Body(Save());
    const std::vector<uint8_t> position = Position();
    // A cut keeps the bytes before the given offset, so one at a block's start lacks that block's
    // first byte. Cutting at 266 leaves the active player whole and the active unit missing, which
    // gives code 2.
    const struct {
        size_t at;
        // The text blocks have a code for each part: 6 to 9 stand for the scenario strings' count,
        // index, length and characters, 11 to 14 for the same parts of the custom names. Code 16
        // is the unit count and 17 a unit record that ends early. A code of -1 is expected for the
        // description, the view and weather fields and the replay tail.
        int32_t code;
    } cuts[] = {{0, -1},
                {kDescription, -1},
                {kActivePlayer, 1},
                {kActiveUnit, 2},
                {kPlayerStates, 3},
                {kPlayerStates + 7, 3},
                {kScenario, 4},
                {kViewX - 1, 4},
                {kViewX, -1},
                {kViewSide, -1},
                {kInCampaign, -1},
                {kTurn, -1},
                {kWeather, -1},
                {kPrecipitation, -1},
                {kWeatherTurnsLeft, -1},
                {kPrestige, 5},
                {kPrestigePercent, 5},
                {kBridges, 5},
                {kLeaders, 5},
                {kDossier, 5},
                {kPreparationPhase, 5},
                {kReserved, 5},
                {kStrings - 1, 5},
                {l.strings, 6},
                {l.firstString, 7},
                {l.firstString + 2, 8},
                {l.firstString + 4, 9},
                {l.names, 11},
                {l.firstName, 12},
                {l.firstName + 2, 13},
                {l.firstName + 4, 14},
                {l.units, 16},
                {l.firstUnit, 17},
                {l.firstUnit + kUnitSlotSize + 30, 17},
                {l.tail, -1},
                {l.tail + 4, -1},
                {whole.size() - 1, -1}};
    char path[kPathSize];
    MakeSavePath("cut.sav", path);
    for (const auto& c : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(c.at));
        // The full buffer is passed with a smaller size, so the loader has to go by the size it is
        // given.
        EXPECT_FALSE(LoadGameBytes(whole.data(), c.at, false, true, nullptr));
        EXPECT_EQ(gLoadGameError, c.code);
        EXPECT_EQ(Body(Save()), running);
        // Position() is compared besides the saved image because a difference in it is described
        // in words, which makes a failure easier to trace.
        EXPECT_EQ(DescribeStateDifference(Position(), position), "");
    }
    // From a file: the same, and a file that is missing says so.
    ASSERT_TRUE(WriteFileBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + l.firstUnit)));
    // The file ends where the first unit record should begin, the same cut as the table's entry
    // for l.firstUnit, so the code is again 17.
    EXPECT_FALSE(LoadGameFromFile(path, false, true));
    EXPECT_EQ(gLoadGameError, 17);
    MakeSavePath("missing.sav", path);
    EXPECT_FALSE(LoadGameFromFile(path, false, true));
    EXPECT_EQ(Body(Save()), running);
    // The uncut bytes load with the same arguments, which shows that the refusals above came from
    // the cuts.
    EXPECT_TRUE(LoadGameBytes(whole.data(), whole.size(), false, true, nullptr));
}

// Here the length of the file is right, or fits the change made, and one value in it is out of
// range. The code names the block as for a cut file, but a complete unit record with a bad player
// gives 18, where one that ends early gives 17.
TEST_F(SavedGame, CorruptFieldsAreRefusedAndLeaveTheGameAsItWas) {
    using namespace at;
    NameAUnit("Iron Fist");
    const std::vector<uint8_t> good = Save(false, true);
    const Layout l = Walk(good);
    const std::vector<uint8_t> running = Body(Save());
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can capture nothing and get the offsets through
        // the Layout argument.
        void (*spoil)(std::vector<uint8_t>&, const Layout&);
        int32_t code;
    } cases[] = {
        {"active player 4", [](std::vector<uint8_t>& b, const Layout&) { PutU16LE(&b[kActivePlayer], 4); }, 1},
        {"active unit 100", [](std::vector<uint8_t>& b, const Layout&) { PutU16LE(&b[kActiveUnit], 100); }, 2},
        {"side 2", [](std::vector<uint8_t>& b, const Layout&) { b[kPlayerStates + 4] = 2; }, 3},
        {"map name with a folder",
         [](std::vector<uint8_t>& b, const Layout&) { std::memcpy(&b[kScenario + 11210], "../x.map", 9); }, 4},
        {"map name not terminated",
         [](std::vector<uint8_t>& b, const Layout&) { std::memset(&b[kScenario + 11210], 'm', 20); }, 4},
        {"weather 7", [](std::vector<uint8_t>& b, const Layout&) { PutU32LE(&b[kWeather], 7); }, -1},
        {"in campaign 2", [](std::vector<uint8_t>& b, const Layout&) { b[kInCampaign] = 2; }, -1},
        {"prestige percent 40", [](std::vector<uint8_t>& b, const Layout&) { PutU32LE(&b[kPrestigePercent], 40); }, 5},
        {"bridge 2", [](std::vector<uint8_t>& b, const Layout&) { b[kBridges] = 2; }, 5},
        {"leader name 1000", [](std::vector<uint8_t>& b, const Layout&) { PutU16LE(&b[kLeaders + 8], 1000); }, 5},
        {"string index 1000", [](std::vector<uint8_t>& b, const Layout& l) { PutU16LE(&b[l.firstString], 1000); }, 7},
        {"string holding a zero", [](std::vector<uint8_t>& b, const Layout& l) { b[l.firstString + 4] = 0; }, 9},
        {"string count 1001", [](std::vector<uint8_t>& b, const Layout& l) { PutU16LE(&b[l.strings], 1001); }, 6},
        {"name index 1000", [](std::vector<uint8_t>& b, const Layout& l) { PutU16LE(&b[l.firstName], 1000); }, 12},
        {"name of 21 characters",
         [](std::vector<uint8_t>& b, const Layout& l) {
             // Twelve letters put in front of "Iron Fist" make 9 + 12 = 21 characters, so the
             // stored length matches the text and the blocks after it can still be found. What is
             // refused is the length itself, one more than the 20 characters a name may have.
             PutU16LE(&b[l.firstName + 2], 21);
             b.insert(b.begin() + static_cast<long>(l.firstName + 4), 12, 'x');
         },
         13},
        {"unit count 401", [](std::vector<uint8_t>& b, const Layout& l) { PutU16LE(&b[l.units], 401); }, 16},
        {"unit of player 4",
         [](std::vector<uint8_t>& b, const Layout& l) { b[l.firstUnit + unitslot_offsets::kPlayer] = 4; }, 18},
        {"replay longer than the file",
         [](std::vector<uint8_t>& b, const Layout& l) { PutU32LE(&b[l.tail], 1u << 30); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from the good bytes, so the damage does not add up.
        std::vector<uint8_t> bad = good;
        c.spoil(bad, l);
        EXPECT_FALSE(LoadGameBytes(bad.data(), bad.size(), false, true, nullptr));
        EXPECT_EQ(gLoadGameError, c.code);
        EXPECT_EQ(Body(Save()), running);
    }
}

// A campaign save goes on with the campaign file its state names, at one of that file's blocks; anything else is
// refused before the running game or the running campaign changes.
TEST_F(SavedGame, ACampaignSaveLoadsOnlyWithItsCampaignAtOneOfItsBlocks) {
    gInCampaign = 1;
    gCampaignIx = 2;
    std::snprintf(gCampaignState.fileName, sizeof gCampaignState.fileName, "%s", "varnel.cam");
    const std::vector<uint8_t> good = Save();
    // The campaign tail begins with the 2-byte block index; the state after it begins with the
    // campaign's file name.
    const size_t tail = Walk(good).tail;
    // A second campaign file that is no campaign, and the running campaign the refusals must leave alone.
    char path[kPathSize];
    MakeScenarioPath("broken.cam", path);
    // One byte short of a campaign record, so the file is there but cannot be loaded as a
    // campaign.
    ASSERT_TRUE(WriteFileBytes(path, std::vector<uint8_t>(kCampaignRecordSize - 1, 0)));
    auto running = std::make_unique<CampaignRecord>();
    running->numBlocks = 1;
    // This name marks the running campaign. If a refused load had already read another campaign
    // over gCampaign, the check of the first block's name would show it.
    std::snprintf(running->blocks[0].scenarioName, kCampaignNameSize, "%s", "running.scn");
    gCampaign = *running;
    gCampaignIx = 0;
    const std::vector<uint8_t> before = Body(Save());
    auto name = [](std::vector<uint8_t>& b, size_t at, const char* file) {
        // The old name is wiped before the new one is copied, so a shorter name does not keep the
        // end of "varnel.cam", and the empty name really is empty.
        std::memset(&b[at + 2], 0, 25);
        std::memcpy(&b[at + 2], file, std::strlen(file));
    };
    const struct Case {
        const char* what;
        int16_t block;
        const char* file;
    } cases[] = {
        {"a block past the campaign's four", 4, "varnel.cam"},
        {"the won campaign", kCampaignWon, "varnel.cam"},
        {"a block before the first", -1, "varnel.cam"},
        {"no campaign file named", 1, ""},
        {"a campaign file that is gone", 1, "gone.cam"},
        {"a campaign file that does not load", 1, "broken.cam"},
        {"a name that is not a plain file name", 1, "../varnel.cam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        // The cast keeps the bit pattern, so block -1 is stored as 0xFFFF.
        PutU16LE(&bad[tail], static_cast<uint16_t>(c.block));
        name(bad, tail, c.file);
        EXPECT_FALSE(LoadGameBytes(bad.data(), bad.size(), false, false, nullptr));
        EXPECT_EQ(Body(Save()), before);
        EXPECT_STREQ(gCampaign.blocks[0].scenarioName, "running.scn");
    }
    // The good one brings its campaign with it.
    ASSERT_TRUE(LoadGameBytes(good.data(), good.size(), false, false, nullptr));
    EXPECT_EQ(gCampaignIx, 2);
    // varnel.cam has four blocks, numbered 0 to 3, which is why block 4 was refused above. The
    // count also shows that the marker campaign with its single block has been replaced.
    EXPECT_EQ(gCampaign.numBlocks, 4);
    gInCampaign = 0;
}

// A unit record that clashes or names unknown equipment does not fail the load: the first kind is
// moved to another slot and the second is left out.
TEST_F(SavedGame, UnitRecordsAreCheckedAndASlotTakenTwiceFindsTheNextFree) {
    const std::vector<uint8_t> good = Save();
    const Layout l = Walk(good);
    uint8_t* first = const_cast<uint8_t*>(good.data()) + l.firstUnit;
    ASSERT_EQ(first[unitslot_offsets::kPlayer], 0);
    // The records are changed in a copy, so first still points at the untouched bytes in good. The
    // pointers into b stay valid because b is not resized.
    std::vector<uint8_t> b = good;
    // The second record claims the first one's slot; the third names equipment that does not exist.
    uint8_t* second = b.data() + l.firstUnit + kUnitSlotSize;
    uint8_t* third = second + kUnitSlotSize;
    ASSERT_EQ(second[unitslot_offsets::kPlayer], 0);
    const int16_t firstSlot = GetI16LE(first + unitslot_offsets::kSlot);
    const int16_t thirdSlot = GetI16LE(third + unitslot_offsets::kSlot);
    PutU16LE(second + unitslot_offsets::kSlot, static_cast<uint16_t>(firstSlot));
    PutU16LE(third + unitslot_offsets::kOwnEquip, 9999);
    const int before = CountAllUnits();
    ASSERT_TRUE(LoadGameBytes(b.data(), b.size(), false, false, nullptr));
    EXPECT_EQ(CountAllUnits(), before - 1) << "the record without equipment is dropped";
    // The second record lands in the lowest slot the first one left free.
    const int32_t expected = firstSlot == 0 ? 1 : 0;
    EXPECT_NE(gUnits[0][firstSlot].state, kUnitStateFree);
    EXPECT_EQ(gUnits[0][expected].ownEquip, GetU16LE(second + unitslot_offsets::kOwnEquip));
    EXPECT_EQ(gUnits[0][expected].x, GetI16LE(second + unitslot_offsets::kX));
    EXPECT_EQ(gUnits[0][expected].y, GetI16LE(second + unitslot_offsets::kY));
    EXPECT_EQ(gUnits[0][thirdSlot].state, kUnitStateFree);
    for (const auto& row : gUnits)
        for (const UnitSlot& u : row)
            if (u.state != kUnitStateFree) {
                // The pointer was saved as 0, so a value here means the load looked the equipment
                // up again.
                EXPECT_NE(u.equip, nullptr);
            }
}

TEST_F(SavedGame, ActiveUnitHumansAndEmptyTables) {
    // No active unit: both fields -1, and the occupancy grid is rebuilt instead of a movement range.
    gActivePlayer = -1;
    gActiveUnit = -1;
    // Empties the table of custom names, to check that the block is still written with its count
    // when it has no records.
    FreeTextTable(kTextUnitNames);
    std::vector<uint8_t> b = Save();
    EXPECT_EQ(GetI16LE(b.data() + at::kActivePlayer), -1);
    EXPECT_EQ(GetI16LE(b.data() + at::kActiveUnit), -1);
    EXPECT_EQ(GetU16LE(b.data() + Walk(b).names), 0) << "an empty name table writes a count of 0";
    // The grid is wiped before the load, so the entries checked below must have been put there by
    // it. The grid is indexed by row first, [y][x].
    ClearOccupancyMap();
    ASSERT_TRUE(LoadGameBytes(b.data(), b.size(), false, false, nullptr));
    EXPECT_EQ(gActivePlayer, -1);
    EXPECT_EQ(gActiveUnit, -1);
    const UnitSlot* u = OnMap(kAllied)[0];
    EXPECT_EQ(gMoveGrid[u->y][u->x].layer[0].surfacePlayer, u->player);
    EXPECT_EQ(gMoveGrid[u->y][u->x].layer[0].surfaceSlot, u->slot);

    // One human: that player is the local one; two humans at one machine: none.
    EXPECT_EQ(gLocalPlayer, kAllied);
    // Turns the computer side into a second human. The local player is worked out from these flags
    // during the load, so the change shows after the next save and load.
    gPlayerState[kAxis].computer = 0;
    b = Save();
    ASSERT_TRUE(LoadGameBytes(b.data(), b.size(), false, false, nullptr));
    EXPECT_EQ(gLocalPlayer, -1);

    // With an active unit its range is computed and its undo record kept.
    gActivePlayer = kAllied;
    UnitSlot* mover = OnMap(kAllied)[1];
    gActiveUnit = mover->slot;
    b = Save();
    ASSERT_TRUE(LoadGameBytes(b.data(), b.size(), false, false, nullptr));
    EXPECT_EQ(gActiveUnit, mover->slot);
    EXPECT_EQ(gMoveUndo.x, mover->x);
    EXPECT_EQ(gMoveUndo.y, mover->y);
    EXPECT_NE(GetMovePointsLeftAt(GetUnitMoveLayer(mover), mover->x, mover->y), 255);
}

TEST_F(SavedGame, SavesReplaceTheFileAndCarryTheReplay) {
    char path[kPathSize];
    MakeSavePath("game.sav", path);
    // An old file of three bytes stands in the way, so the save must replace it and not add to it
    // or refuse.
    ASSERT_TRUE(WriteFileBytes(path, {1, 2, 3}));
    // Nothing recorded yet: the replay tail is empty rather than a failed save.
    ASSERT_TRUE(SaveGameToFile(path, false, false, true));
    std::vector<uint8_t> file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), Walk(file).tail + 4);
    EXPECT_EQ(GetU32LE(file.data() + Walk(file).tail), 0u);
    // The save goes through a neighbouring file with this ending, which must be gone once it has
    // succeeded.
    EXPECT_FALSE(PlatFileExists(std::string(path) + ".tmp~"));
    ASSERT_TRUE(LoadGameFromFile(path, false, true));
    char last[kPathSize];
    MakeReplayPath(kLastTurnReplayName, last);
    EXPECT_EQ(ReadFileBytes(last).size(), 0u);

    // With a replay the tail holds the live replay's bytes, and a load writes them to the last-turn replay.
    NewReplay();
    PlayScriptedTurn();
    ASSERT_TRUE(SaveGameToFile(path, false, false, true));
    char live[kPathSize];
    MakeReplayPath(kLiveReplayName, live);
    const std::vector<uint8_t> replay = ReadFileBytes(live);
    file = ReadFileBytes(path);
    const size_t tail = Walk(file).tail;
    ASSERT_EQ(GetU32LE(file.data() + tail), replay.size());
    // The replay follows its 4-byte length and runs to the end of the file.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + static_cast<long>(tail + 4), file.end()), replay);
    ASSERT_TRUE(LoadGameFromFile(path, false, true));
    EXPECT_EQ(ReadFileBytes(last), replay);
    // The load also makes the last-turn replay the current replay file.
    EXPECT_STREQ(gReplayFileName, last);

    // A save that cannot be written leaves the old file whole.
    const std::vector<uint8_t> old = ReadFileBytes(path);
    // A folder under the temporary file's name keeps that file from being created, so the save
    // fails before it touches the old one.
    ASSERT_TRUE(PlatMakeFolder(std::string(path) + ".tmp~"));
    EXPECT_FALSE(SaveGameToFile(path, false, false, true));
    EXPECT_EQ(ReadFileBytes(path), old);

    // Changed after the save, so the text returned must come from the file and not from the
    // global. It stands at byte 14, the offset kDescription.
    std::snprintf(gSaveDescription, sizeof gSaveDescription, "x");
    char* description = ReadSavedGameDescription(path);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(std::string(description), std::string(reinterpret_cast<const char*>(old.data() + 14)));
    // The description is handed over as allocated memory that the caller must free; for a missing
    // file the result is null.
    std::free(description);
    MakeSavePath("none.sav", path);
    EXPECT_EQ(ReadSavedGameDescription(path), nullptr);
}

} // namespace
