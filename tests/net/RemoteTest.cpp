// The session layer over the loopback: the connection by name, the sorted and bounded session list, joining by
// name, the failures that close what they opened, and the network player table.
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "platform/Platform.h"
#include "platform/SessionService.h"
#include "rules/Phase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class RemoteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartHeadlessPlatform();
        PlatLoopbackReset();
        PlatLoopbackListAsTcp(true);
        ResetRemote();
        ResetComm();
        gLocalPlayer = -1;
    }
    void TearDown() override {
        for (PlatSession* s : hosts)
            PlatSessionRelease(s);
        ResetRemote();
        ResetComm();
        PlatLoopbackReset();
    }
    PlatSession* Host(const char* name, uint32_t players = 2) {
        PlatSession* s = PlatSessionCreate(kPlatProviderLoopback, "");
        EXPECT_EQ(PlatSessionHost(s, GetApplicationGuid(), name, players), DP_OK);
        uint32_t id = 0;
        EXPECT_EQ(PlatSessionCreatePlayer(s, "Hostess", &id), DP_OK);
        hosts.push_back(s);
        return s;
    }
    std::vector<PlatSession*> hosts;
};

TEST_F(RemoteTest, TheConnectionIsChosenByWhatItsNameHolds) {
    EXPECT_TRUE(GetServiceProvider(kProviderTcp));
    EXPECT_TRUE(DPlayIsOpen());
    EXPECT_EQ(gConnectionProvider, kPlatProviderLoopback); // listed first, as a TCP/IP connection
    PlatLoopbackListAsTcp(false);
    EXPECT_TRUE(GetServiceProvider(kProviderTcp));
    EXPECT_EQ(gConnectionProvider, kPlatProviderTcp);
    for (int32_t kind : {kProviderIpx, kProviderModem, 3, -1}) {
        EXPECT_FALSE(GetServiceProvider(kind)) << kind;
    }
    EXPECT_FALSE(DPlayIsOpen()); // the failed choices let the last object go
}

TEST_F(RemoteTest, SessionsAreSortedWithoutRegardToCaseAndTenAtMost) {
    // "Charlie" sorts before "alpha2" and "beta" by character codes, after them by letters.
    for (const char* name : {"beta", "Charlie", "Alpha", "alpha2"})
        Host(name);
    ASSERT_TRUE(GetServiceProvider(kProviderTcp));
    ASSERT_TRUE(EnumSessionsSorted());
    ASSERT_EQ(gEnumCount, 4);
    EXPECT_STREQ(gEnumList[0].name, "Alpha");
    EXPECT_STREQ(gEnumList[1].name, "alpha2");
    EXPECT_STREQ(gEnumList[2].name, "beta");
    EXPECT_STREQ(gEnumList[3].name, "Charlie");
    for (int i = 0; i < 8; ++i)
        Host(("room " + std::to_string(i)).c_str());
    EXPECT_TRUE(EnumSessionsSorted());
    EXPECT_EQ(gEnumCount, kEnumListSize);
}

TEST_F(RemoteTest, JoiningByNameComparesExactlyAndGivesUpAfterTenSeconds) {
    Host("Alpha");
    ASSERT_TRUE(GetServiceProvider(kProviderTcp));
    uint32_t start = PlatTimeMs();
    EXPECT_FALSE(joinSessionString("alpha"));
    EXPECT_GE(PlatTimeMs() - start, 10000u);
    EXPECT_LT(PlatTimeMs() - start, 11000u);
    EXPECT_TRUE(joinSessionString("Alpha"));
    EXPECT_EQ(gMaxPlayers, 2);
    EXPECT_NE(gPlayerID, 0u);
    EXPECT_EQ(gIsHost, 0);
}

TEST_F(RemoteTest, AJoinThatCannotBeFinishedClosesWhatItOpened) {
    // A session claiming five players: no game has that many.
    Host("Crowded", 5);
    ASSERT_TRUE(GetServiceProvider(kProviderTcp));
    ASSERT_TRUE(EnumSessionsSorted());
    EXPECT_FALSE(JoinSessionIx(0));
    PlatSessionDesc d{};
    EXPECT_NE(DPlayGetSessionDesc(&d), DP_OK);
    // A host that vanishes between the join and the player's creation: the player cannot be made.
    ResetRemote();
    for (PlatSession* s : hosts)
        PlatSessionRelease(s);
    hosts.clear();
    PlatSession* host = Host("Vanishing");
    ASSERT_TRUE(GetServiceProvider(kProviderTcp));
    ASSERT_TRUE(EnumSessionsSorted());
    ASSERT_EQ(DPlayOpenSession(gEnumList[0].instance), DP_OK);
    PlatLoopbackCutLinks(host);
    uint32_t id = 0;
    EXPECT_NE(DPlayCreatePlayer(&id, "Late"), DP_OK);
}

TEST_F(RemoteTest, HostingMakesTheLocalPlayerTheFirstSlot) {
    ASSERT_TRUE(GetServiceProvider(kProviderTcp));
    gMaxPlayers = 3;
    std::strcpy(gNetSessionName, "Evening");
    ASSERT_TRUE(CreateNewSession());
    EXPECT_EQ(gIsHost, 1);
    EXPECT_EQ(gLocalPlayer, 0);
    EXPECT_EQ(gPlayerSlots[0].playerId, gPlayerID);
    EXPECT_STREQ(gPlayerSlots[0].name, "HV2 Player");
    EXPECT_EQ(FindFreeNetPlayerSlot(), 1);
    EXPECT_FALSE(AllPlayerSlotsFilled());
    // Without a session object nothing can be hosted.
    CloseNetwork();
    EXPECT_FALSE(DPlayIsOpen());
    EXPECT_FALSE(CreateNewSession());
}

TEST_F(RemoteTest, ThePlayerTableKeepsItsBounds) {
    gMaxPlayers = 2;
    gIsHost = 1;
    const std::string longName(40, 'n');
    SetNetPlayerSlot(0, 11, longName.c_str(), true);
    EXPECT_EQ(std::strlen(gPlayerSlots[0].name), kNetPlayerNameSize - 1);
    SetNetPlayerSlot(4, 12, "nobody", true); // no such slot
    SetNetPlayerSlot(1, 12, nullptr, true);  // no name
    EXPECT_EQ(gPlayerSlots[1].inUse, 0);
    EXPECT_FALSE(AllPlayerSlotsFilled());
    // A swap needs two slots in use.
    SwapNetPlayerSlots(0, 1, true);
    EXPECT_EQ(gPlayerSlots[0].playerId, 11u);
    SetNetPlayerSlot(1, 12, "Bea", true);
    EXPECT_EQ(FindFreeNetPlayerSlot(), kNoFreeSlot);
    EXPECT_TRUE(AllPlayerSlotsFilled());
    gLastSequence[0] = 5;
    gLastSequence[1] = 9;
    gPlayerID = 12;
    SwapNetPlayerSlots(0, 1, true);
    EXPECT_EQ(gPlayerSlots[0].playerId, 12u);
    EXPECT_EQ(gLocalPlayer, 0);
    EXPECT_EQ(gLastSequence[0], 9); // the numbers go with their players
    EXPECT_EQ(FindNetPlayerSlot(11), 1);
    EXPECT_EQ(FindNetPlayerSlot(0), -1);
    // A new player in a slot has sent it nothing yet.
    SetNetPlayerSlot(1, 13, "Cyd", true);
    EXPECT_EQ(gLastSequence[1], -1);
    gIsHost = 0;
    EXPECT_FALSE(AllPlayerSlotsFilled()); // a guest never starts the game
}

} // namespace
