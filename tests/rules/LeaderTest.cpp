// Leaders: promotion, the special abilities a class may draw, the per-player tables and names.
#include "RulesFixture.h"

#include <set>

using namespace rules_fixture;

// Checks leader records from their stored bytes up to their effect on a unit. The promotion tests
// deploy a unit, set its leaderChance, call TryPromoteLeader and then read the unit's leader
// number and the entry it points to. That number counts from 1 while the table counts from 0, so
// leader 1 of player 0 is gLeaders[0][0]. Units, tables and the random seed are shared globals, so
// loops that repeat a promotion reseed, reset the leaders and remove the unit each time round.
TEST(LeaderBytes, TwelveBytesWithNameAbilitiesAndReservedKept) {
    // Little-endian: 0x2C, 0x01 at offset 8 is 0x012C, or 300. Bytes 2 to 7 are checked through no
    // field, so only the final memcmp shows that they survive.
    const uint8_t in[kLeaderSize] = {1, 0, 9, 8, 7, 6, 5, 4, 0x2C, 0x01, 31, 2};
    Leader l{};
    ReadLeader(in, l);
    EXPECT_EQ(l.flags, kLeaderInUse);
    EXPECT_EQ(l.name, 300);
    EXPECT_EQ(l.special, 31);
    EXPECT_EQ(l.classAbility, 2);
    uint8_t out[kLeaderSize] = {};
    WriteLeader(l, out);
    EXPECT_EQ(0, std::memcmp(in, out, sizeof in));
    EXPECT_EQ(kLeaderTablesSize, 720u);
}

TEST_F(RulesFixture, SpecialAbilitiesAreAlwaysAllowedForTheClass) {
    struct Case {
        const char* name;
        uint16_t equip;
        uint32_t extraFlags;
        uint8_t classAbility;
        // An ability in never fails on a single draw; one in sometimes must turn up at least once
        // in the 600 seeds. Numbers in neither set only have to lie within 9 to 34.
        std::set<int> never, sometimes;
    } cases[] = {
        {"tank", kTank, 0, 2, {17, 18, 19, 25, 29, 30}, {11, 12, 31}},
        {"infantry that fights rough ground as clear", kInfantry, kEquipRoughAsClear, 1, {17, 18, 19, 25, 26, 29, 31},
         {16, 28, 30}},
        {"engineers", kInfantry, kEquipEngineer, 1, {18, 19, 21, 25, 26, 29, 31}, {17, 30}},
        {"recon", kRecon, 0, 3, {17, 18, 19, 24, 25, 29, 30, 31}, {16, 26, 27}},
        {"artillery", kHeavyGun, 0, 5, {11, 12, 16, 17, 18, 19, 25, 28, 29, 30, 31}, {21, 24, 27}},
        {"air defence", kAirDefense, 0, 6, {11, 12, 16, 17, 18, 19, 25, 27, 28, 29, 31}, {30, 33}},
        {"fighter", kFighter, 0, 7, {16, 17, 19, 21, 26, 27, 28, 29, 30, 31, 33}, {18, 25, 11}},
        {"tac bomber", kTacBomber, 0, 8, {11, 12, 16, 17, 19, 21, 26, 27, 28, 29, 30, 31, 33, 34}, {18, 25}},
        {"antitank", kAntitank, 0, 4, {17, 18, 19, 25, 29, 31}, {16, 28, 30}},
    };
    for (const Case& c : cases) {
        gEquipTable[c.equip].flags |= c.extraFlags;
        std::set<int> drawn;
        for (int seed = 1; seed <= 600; ++seed) {
            Reseed(seed);
            // With an empty table and no other unit the promotion takes entry 0, which the checks
            // below read directly.
            ResetLeaders();
            UnitSlot* u = Deploy(0, c.equip, 4, 4);
            ASSERT_NE(u, nullptr);
            u->leaderChance = 90;  // a chance of 90 always promotes
            TryPromoteLeader(u);
            ASSERT_EQ(u->leader, 1) << c.name << " seed " << seed;
            const Leader& l = gLeaders[0][0];
            EXPECT_EQ(l.classAbility, c.classAbility) << c.name;
            EXPECT_GE(l.special, 9) << c.name;
            EXPECT_LE(l.special, 34) << c.name;
            EXPECT_EQ(c.never.count(l.special), 0u) << c.name << " drew " << int(l.special);
            EXPECT_TRUE(HasLeaderAbility(u, l.special));
            EXPECT_TRUE(HasLeaderAbility(u, c.classAbility));
            drawn.insert(l.special);
            // A unit left behind would keep its leader number, and the next seed's leader would no
            // longer be number 1.
            RemoveUnit(u, false);
        }
        for (int a : c.sometimes) EXPECT_EQ(drawn.count(a), 1u) << c.name << " never drew " << a;
        // Two cases share kInfantry, so the engineers would otherwise also run with
        // kEquipRoughAsClear.
        gEquipTable[c.equip].flags &= ~c.extraFlags;
    }
}

TEST_F(RulesFixture, PromotionByChance) {
    // A low chance: either promoted by the roll, or the chance grows by 1..10 and nothing else happens.
    int promoted = 0;
    for (int seed = 1; seed <= 300; ++seed) {
        Reseed(seed);
        ResetLeaders();
        UnitSlot* u = Deploy(0, kTank, 4, 4);
        u->leaderChance = 5;
        TryPromoteLeader(u);
        if (u->leader) {
            ++promoted;
            EXPECT_EQ(u->leaderChance, 5);
        } else {
            // The growth of 1 to 10 on a chance of 5 gives 6 to 15.
            EXPECT_GE(u->leaderChance, 6);
            EXPECT_LE(u->leaderChance, 15);
        }
        RemoveUnit(u, false);
    }
    EXPECT_GT(promoted, 0);
    // Fifteen in 100 over 300 seeds is about 45, so the limit of 150 leaves wide room for chance.
    EXPECT_LT(promoted, 150);  // about 15 in 100

    // No leader for units that already have one, forts, ships and classes without a class ability.
    for (uint16_t equip : {kFort, kBattleship, kSubmarine, kTruck, kLevelBomber, kSeaTransport}) {
        UnitSlot* u = Deploy(0, equip, 4, 4);
        // At 90 the roll cannot fail, so only the unit's type can stand in the way.
        u->leaderChance = 90;
        TryPromoteLeader(u);
        EXPECT_EQ(u->leader, 0) << equip;
        EXPECT_EQ(u->leaderChance, 90) << equip;
        RemoveUnit(u, false);
    }
    UnitSlot* led = Deploy(0, kTank, 4, 4);
    led->leader = 7;
    led->leaderChance = 90;
    TryPromoteLeader(led);
    EXPECT_EQ(led->leader, 7);
}

TEST_F(RulesFixture, AFullLeaderTableGivesNone) {
    for (int i = 0; i < kLeadersPerPlayer; ++i) {
        // Eight units to a row: i = 7 stands at (8, 1), i = 8 at (1, 2).
        UnitSlot* u = Deploy(0, kInfantry, 1 + i % 8, 1 + i / 8);
        u->leader = static_cast<uint8_t>(i + 1);
    }
    EXPECT_EQ(AllocateLeader(0), -1);
    UnitSlot* hopeful = Deploy(0, kTank, 5, 5);
    hopeful->leaderChance = 90;
    TryPromoteLeader(hopeful);
    EXPECT_EQ(hopeful->leader, 0);
    EXPECT_EQ(hopeful->leaderChance, 90);  // the roll came good, so the chance does not grow

    // The table is rebuilt from the units: an entry whose unit is gone is free again, whatever its mark.
    gUnits[0][4].state = kUnitStateFree;
    gLeaders[0][4].flags = kLeaderInUse;
    Reseed(3);
    ASSERT_EQ(AllocateLeader(0), 4);
    EXPECT_TRUE(gLeaders[0][4].flags & kLeaderInUse);
    // Entry 4 is leader number 5. Until a unit carries that number the entry counts as free, so
    // this assignment is what fills the table again.
    hopeful->leader = 5;
    EXPECT_EQ(AllocateLeader(0), -1);
    EXPECT_EQ(AllocateLeader(4), -1);
    EXPECT_EQ(AllocateLeader(-1), -1);

    // Takes the unit's number, not the index: 3 clears entry 2.
    FreeLeader(0, 3);
    EXPECT_EQ(gLeaders[0][2].flags & kLeaderInUse, 0);
    for (uint8_t bad : {0, 16, 255}) FreeLeader(0, bad);  // ignored
    FreeLeader(9, 1);
}

TEST_F(RulesFixture, LeaderNamesFallInTheNationsRange) {
    struct Case {
        uint8_t country;
        int low;
    } cases[] = {{8, 0}, {20, 100}, {23, 200}, {10, 300}, {13, 0}, {0, 0}};
    for (const Case& c : cases) {
        // AllocateLeader is given only the player, so the nation for its name has to come from
        // here.
        gScenario.players[1].countries[0] = c.country;
        std::set<int> names;
        for (int i = 0; i < 400; ++i) {
            // Starts below every range, so a call that wrote nothing would fail the lower bound.
            int16_t name = -1;
            GetLeaderNameIndex(name, c.country);
            EXPECT_GE(name, c.low) << int(c.country);
            EXPECT_LE(name, c.low + 99) << int(c.country);
            names.insert(name);
        }
        EXPECT_GT(names.size(), 50u);
        ResetLeaders();
        int entry = AllocateLeader(1);
        ASSERT_EQ(entry, 0);
        EXPECT_GE(gLeaders[1][0].name, c.low);
        EXPECT_LE(gLeaders[1][0].name, c.low + 99);
    }
    EXPECT_STREQ(GetLeaderName(10), "");  // no names table loaded
}

TEST_F(RulesFixture, GunRangeWithTheArtilleryAbility) {
    UnitSlot* gun = Deploy(0, kHeavyGun, 4, 4);
    gEquipTable[kHeavyGun].gunRange = 3;
    EXPECT_EQ(GetUnitRange(gun), 3);
    GiveLeader(gun, 9, kAbilityArtillery);
    EXPECT_EQ(GetUnitRange(gun), 4);
    // The ability adds 1 to a range of 3, but a range of 0 stays 0.
    gEquipTable[kHeavyGun].gunRange = 0;
    EXPECT_EQ(GetUnitRange(gun), 0);
    EXPECT_FALSE(HasLeaderAbility(gun, 0));
    EXPECT_FALSE(HasLeaderAbility(nullptr, 5));
    gun->leader = 0;
    EXPECT_FALSE(HasLeaderAbility(gun, kAbilityArtillery));
}
