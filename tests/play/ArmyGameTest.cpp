// A recorded game of the small scenario in which the human buys units of both his countries on the purchase
// screen, deploys them (one at sea), upgrades one unit and disbands another, and the computer buys in its own turn: the
// messages run on a copy of the starting position reach the same game byte for byte, and the replay of the game
// ends at the same units, their nations included.
#include "screens/PlayScreenFixture.h"

#include "ai/Ai.h"
#include "engine/Random.h"
#include "records/Replay.h"
#include "rules/Message.h"
#include "rules/Purchase.h"
#include "rules/Transport.h"
#include "screens/MapDraw.h"
#include "screens/PurchaseScreen.h"
#include "support/ReplayCapture.h"
#include "support/TwoState.h"

#include <algorithm>

namespace {

constexpr int kHuman = 0, kComputer = 1;

class ArmyGame : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        LoadCrossing();
        gTurn = 1;
        gActivePlayer = kHuman;
        gLocalPlayer = kHuman;
        gPrestige[kHuman] = 3000;
        gPrestige[kComputer] = 2000; // the computer buys in its turn
        ForceRandomSeed(4711);
        // The unit in slot 0 belongs to the core army, which alone is upgraded.
        GetUnit(kHuman, 0)->flags &= ~kUnitAuxiliary;
        // The scenario starts as its selection starts it: the first turn opens, then the replay begins.
        StartGame(1);
        SetGameMode(kModeMap, false);
        ClearCapturedMessages();
        NewReplay();
        ASSERT_TRUE(gRecording);
    }
    void TearDown() override {
        ReplayClose();
        gReplayRunning = 0;
        gRecording = 0;
        gReplayBufferIx = 0;
        PlayScreenFixture::TearDown();
    }
    static Hotspot& Row(int row) { return GetPurchaseScreenRows()[row]; }
    static void Press(int row) {
        gActiveButton = static_cast<int16_t>(row);
        Row(row).click();
    }
    static uint16_t IdNamed(const char* name) {
        for (uint16_t id = 1; id < gNumEquip; ++id)
            if (std::string(GetEquipNameText(gEquipTable[id].nameIndex)) == name) return id;
        return 0;
    }
    static int RowOf(uint16_t id) {
        for (int row = kBuyRowFirstEquipment; row <= kBuyRowLastEquipment; ++row) {
            int entry = gFirstEquipmentEntry + row - kBuyRowFirstEquipment;
            if (entry < gEquipmentListCount && gEquipmentList[entry] == id) return row;
        }
        return -1;
    }
    // On the purchase screen: the class button, the type, the buy button; the unit bought.
    static UnitSlot* Buy(int classRow, const char* name) {
        Press(classRow);
        int row = RowOf(IdNamed(name));
        EXPECT_GE(row, 0) << name;
        if (row < 0) return nullptr;
        Press(row);
        int before = gNumPlace;
        Press(kBuyRowBuy);
        EXPECT_EQ(gNumPlace, before + 1) << name;
        return gNumPlace == before + 1 ? GetUnit(gActivePlayer, gPlaceTable[gNumPlace - 1].slot) : nullptr;
    }
    // Disbands the unit of the purchase screen's list, answering yes.
    static void Disband(const UnitSlot* unit) {
        int at = -1;
        for (int i = 0; i < gNumPlace; ++i)
            if (gPlaceTable[i].slot == unit->slot) at = i;
        ASSERT_GE(at, 0) << "not in the list";
        while (at >= gFirstPurchaseUnitEntry + kVisiblePurchaseUnits)
            Press(kBuyRowUnitsDown);
        int row = kBuyRowFirstUnit + at - gFirstPurchaseUnitEntry;
        if (!(Row(row).flags & kHotSelected)) Press(row);
        PlatLoadScriptText("click 430 120\nwait 1000000000\n");
        Press(kBuyRowDisband);
    }
    // A click on the centre of the hex, scrolled into the map view first.
    static void ClickDeployHex(int x, int y) {
        CenterViewOnHex(x, y);
        int32_t px = 0, py = 0;
        HexToPixel(x, y, px, py);
        gMouseX = static_cast<int16_t>(px + gViewRect[0] - gViewX);
        gMouseY = static_cast<int16_t>(py + gViewRect[1] - gViewY);
        OnDeployMapClick();
    }
    // On the deployment panel (told to place): each unit the list offers is set down by a click on the first hex of
    // the zone it may stand on; with atSea, the first unit that may go to sea is set down on the first sea hex that
    // takes it (going by ship when asked); then done.
    static void DeployAll(bool place, bool atSea = false) {
        ASSERT_EQ(gGameMode, kModeDeploy);
        bool sent = false;
        while (place && gNumPlace > 0) {
            UnitSlot* u = GetUnit(gActivePlayer, gPlaceSelected);
            ASSERT_NE(u, nullptr);
            const bool shipped = atSea && !sent && gEquipTable[u->ownEquip].transportable != kTransportNone;
            bool clicked = false;
            for (int y = 0; y < gGameMap.height && !clicked; ++y)
                for (int x = 0; x < gGameMap.width && !clicked; ++x) {
                    if ((GetHexTerrain(x, y) == kTerrainOcean) != shipped || !CanPlaceUnitAt(x, y, u)) continue;
                    if (shipped) PlatLoadScriptText("click 470 125\nwait 1000000000\n"); // no parachutes
                    const int before = gNumPlace;
                    ClickDeployHex(x, y);
                    clicked = gNumPlace == before - 1;
                }
            ASSERT_TRUE(clicked) << "no hex for unit " << u->slot;
            if (shipped) {
                ASSERT_TRUE(u->carrierTransport != 0 && u->equipInUse == u->carrierTransport);
                EXPECT_EQ(gEquipTable[u->carrierTransport].equipClass, kClassSeaTransport);
                sent = true;
            }
        }
        EXPECT_EQ(sent, atSea);
        LeaveDeployment();
    }
    static int Count(const std::vector<CapturedMessage>& messages, int type, int player) {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const CapturedMessage& m) {
            if (m.type != type) return false;
            if (type == kMsgPurchase || type == kMsgPlaceUnit) return m.payload[4] == player;
            return m.payload[0] == player;
        }));
    }
    // The units in use with their nations, as "player/slot equipment nation".
    static std::vector<std::string> Army() {
        std::vector<std::string> out;
        for (const auto& row : gUnits)
            for (const UnitSlot& u : row)
                if (u.state != kUnitStateFree)
                    out.push_back(std::to_string(u.player) + "/" + std::to_string(u.slot) + " " +
                                  std::to_string(u.ownEquip) + " " + std::to_string(u.nation));
        return out;
    }
    // The human's turn on the purchase screen: a tank and a towed gun of the first country, an antitank gun and an
    // American tank in British service, a unit bought and disbanded again; then the deployment (or the units
    // left waiting, or one of them set down at sea), and an upgrade.
    static void HumansTurn(const char* tank, bool deploy, bool atSea = false) {
        SetGameMode(kModeBuy, true);
        ASSERT_NE(Buy(kBuyRowTankClass, tank), nullptr);
        UnitSlot* gun = Buy(kBuyRowFirstClass + 2, "155mm Long Tom");
        ASSERT_NE(gun, nullptr);
        EXPECT_NE(gun->organicTransport, 0);
        Press(kBuyRowNextNation);
        UnitSlot* british = Buy(kBuyRowFirstClass + 1, "17-Pounder");
        ASSERT_NE(british, nullptr);
        EXPECT_EQ(british->nation, 23);
        // An American type in British service: its nation is the one chosen, not its equipment's first.
        UnitSlot* lent = Buy(kBuyRowTankClass, "M4 Sherman");
        ASSERT_NE(lent, nullptr);
        ASSERT_EQ(FirstEquipNation(gEquipTable[lent->ownEquip]), 10);
        EXPECT_EQ(lent->nation, 23);
        UnitSlot* spare = Buy(kBuyRowFirstClass + 3, "Infantry Section");
        ASSERT_NE(spare, nullptr);
        Disband(spare);
        EXPECT_EQ(spare->state, kUnitStateFree);
        Press(kBuyRowDone);
        DeployAll(deploy, atSea);
        ASSERT_EQ(gGameMode, kModeMap);
        // The core unit in slot 0 trained up to the next rifles.
        UnitSlot* rifles = GetUnit(kHuman, 0);
        OpenUpgradeForUnit(rifles->slot);
        ASSERT_EQ(gPurchaseSelectedUnit, rifles->slot);
        int row = RowOf(IdNamed("Ranger Battalion"));
        ASSERT_GE(row, 0);
        Press(row);
        Press(kBuyRowBuy);
        EXPECT_EQ(rifles->ownEquip, IdNamed("Ranger Battalion"));
        Press(kBuyRowDone);
        SetGameMode(kModeMap, true);
    }
};

TEST_F(ArmyGame, PeersAndTheReplayReachTheSameArmyFromTheMessages) {
    GameStateHandle start = SaveGameState();
    const std::vector<uint8_t> startBytes = GameStateBytes();

    HumansTurn("M3 Lee", true, true); // the airborne unit waiting since the start goes to sea
    ASSERT_EQ(NextPlayer(0), kComputer);
    PlayComputerTurn(kComputer);
    if (NextPlayer(0) == -1) NewTurn(1, 0);
    ASSERT_EQ(gActivePlayer, kHuman);
    // The map screen tells of the reinforcement that arrived; a click closes the message.
    PlatLoadScriptText("click 320 240\nwait 1000000000\n");
    SetGameMode(kModeMap, true);
    HumansTurn("M3 Stuart", false); // the last turn, which no snapshot follows: the units bought wait

    ASSERT_TRUE(FlushReplayBuffer());
    const std::vector<uint8_t> end = GameStateBytes();
    const std::vector<std::string> army = Army();
    const uint16_t prestige[2] = {gPrestige[kHuman], gPrestige[kComputer]};
    std::vector<CapturedMessage> messages(ReplayRecords().begin() + 1, ReplayRecords().end()); // past START
    EXPECT_EQ(Count(messages, kMsgPurchase, kHuman), 10);
    EXPECT_GE(Count(messages, kMsgPurchase, kComputer), 1);
    EXPECT_EQ(Count(messages, kMsgUpgradeUnit, kHuman), 2);
    EXPECT_EQ(Count(messages, kMsgSellUnit, kHuman), 2);
    EXPECT_GE(Count(messages, kMsgPlaceUnit, kHuman), 6);

    // Units of both of the human's countries.
    EXPECT_EQ(
        std::count_if(army.begin(), army.end(), [](const std::string& u) { return u.rfind(" 23") == u.size() - 3; }),
        4);

    // A peer: the same start, the messages through the executors.
    for (bool display : {true, false}) {
        SCOPED_TRACE(display ? "shown" : "not shown");
        LoadGameState(start);
        ASSERT_EQ(GameStateBytes(), startBytes);
        std::string failure;
        ASSERT_TRUE(RunGameMessages(messages, display, &failure)) << failure;
        EXPECT_EQ(DescribeStateDifference(end, GameStateBytes()), "");
        EXPECT_EQ(Army(), army);
    }

    // The replay, from its own starting position to its last record, each one carried out.
    char live[kPathSize];
    MakeReplayPath(kLiveReplayName, live);
    ASSERT_TRUE(StartReplayPlayback(live));
    size_t played = 0;
    while (PlayNextReplayRecord(false, nullptr))
        ++played;
    EXPECT_EQ(played, messages.size() + 1);
    EXPECT_EQ(Army(), army);
    // The human's army byte for byte, and the prestige. (A computer unit mounted on its truck when a turn's
    // snapshot was saved comes back from it under the truck's name, as every loaded game gives it.)
    const size_t army0 = kUnitsPerPlayer * kUnitSlotSize;
    std::vector<uint8_t> replayed = GameStateBytes();
    EXPECT_TRUE(std::equal(end.begin(), end.begin() + army0, replayed.begin()));
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(gPrestige[p], prestige[p]) << p;
}

} // namespace
