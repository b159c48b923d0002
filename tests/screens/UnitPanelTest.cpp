// The unit panel: which commands it offers, what it shows, renaming, and where its commands lead.
#include "screens/PlayScreenFixture.h"

#include "records/Replay.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Supply.h"
#include "rules/Transport.h"
#include "screens/Screens.h"
#include "support/ReplayCapture.h"

#include <cstdlib>
#include <cstring>

namespace {

class UnitPanelTest : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        LoadCrossingTurn2();
        SetGameMode(kModeMap, false);
        unit = FirstOnMap(0);
        ASSERT_NE(unit, nullptr);
        Script("");
        // The game messages the commands send are read back from the replay.
        gRecording = 1;
        ClearCapturedMessages();
    }
    void TearDown() override {
        gRecording = 0;
        gReplayBufferIx = 0;
        PlayScreenFixture::TearDown();
    }
    // Loads an input script; the long wait after it keeps the script from closing the window.
    static void Script(const std::string& lines) { PlatLoadScriptText(lines + "\nwait 3600000\n"); }

    // Key presses that empty the name field.
    static std::string Erase() {
        std::string s;
        for (int i = 0; i < 25; ++i)
            s += "key backspace\n";
        return s;
    }
    static bool RowEnabled(int row) { return (GetUnitPanelRows()[row].flags & kHotEnabled) != 0; }
    static std::string Name(const UnitSlot* u) { return GetUnitName(u) ? GetUnitName(u) : "(none)"; }

    // A unit of player 0 on the map with a truck of its own.
    UnitSlot* Motorised() {
        unit->organicTransport = TruckId();
        unit->carrierTransport = 0;
        unit->equipInUse = unit->ownEquip;
        RelinkUnitEquipment(*unit);
        return unit;
    }
    // The unit stands in Port Amsel, where its player has a transport ship waiting.
    void AtThePort() {
        unit->x = 5;
        unit->y = 1;
        unit->flags &= ~(kUnitMoveOver | kUnitFinished);
        gScenario.players[0].seaTransports = 1;
        RebuildOccupancyMap();
        ASSERT_EQ(GetHexTerrain(5, 1), kTerrainPort);
    }
    static uint16_t TruckId() {
        for (uint16_t id = 1; id < gNumEquip; ++id)
            if (gEquipTable[id].equipClass == kClassTruck && gEquipTable[id].maxFuel > 0) return id;
        return 0;
    }

    // The game messages recorded since the last clear, as type and payload.
    static std::vector<std::pair<int32_t, std::vector<uint8_t>>> Sent() {
        std::vector<std::pair<int32_t, std::vector<uint8_t>>> out;
        for (const CapturedMessage& m : ReplayRecords())
            out.emplace_back(m.type, m.payload);
        return out;
    }
    // Little-endian bytes of a message payload: the player and slot first, then 16-bit and 8-bit fields.
    std::vector<uint8_t> UnitBytes() const {
        return {unit->player, static_cast<uint8_t>(unit->slot & 0xFF), static_cast<uint8_t>(unit->slot >> 8)};
    }
    // The payloads of the recorded messages of a type.
    static std::vector<std::vector<uint8_t>> Sent(int32_t type) {
        std::vector<std::vector<uint8_t>> out;
        for (const CapturedMessage& m : ReplayRecords())
            if (m.type == type) out.push_back(m.payload);
        return out;
    }
    static void Add16(std::vector<uint8_t>& b, int32_t v) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }

    UnitSlot* unit = nullptr;
};

TEST_F(UnitPanelTest, MountingNeedsAnOwnTransportTheActivePlayerAndMovementLeft) {
    struct Case {
        const char* what;
        bool transport, onCarrier, moved;
        int16_t active;
        bool allowed;
    };
    const Case cases[] = {
        {"ready", true, false, false, 0, true},
        {"no transport", false, false, false, 0, false},
        {"on a ship", true, true, false, 0, false},
        {"movement over", true, false, true, 0, false},
        {"another player's unit", true, false, false, 1, false},
    };
    for (const Case& c : cases) {
        Motorised();
        if (!c.transport) unit->organicTransport = 0;
        unit->carrierTransport = c.onCarrier ? TruckId() : 0;
        unit->flags = c.moved ? (unit->flags | kUnitMoveOver) : (unit->flags & ~kUnitMoveOver);
        gActivePlayer = c.active;
        EXPECT_EQ(CanUnitMount(unit), c.allowed) << c.what;
    }
    EXPECT_FALSE(CanUnitMount(nullptr));
    EXPECT_FALSE(CanUnitEmbark(nullptr));
    EXPECT_FALSE(CanUnitResupply(nullptr));
    EXPECT_FALSE(CanUnitReinforce(nullptr));
}

TEST_F(UnitPanelTest, EmbarkingAsksForTheShipWhenAshoreAndForTheOwnEquipmentAboard) {
    // Ashore the panel offers a ship where the unit may board one: in the port, not in the open.
    EXPECT_FALSE(CanUnitEmbark(unit));
    AtThePort();
    EXPECT_TRUE(CanUnitEmbark(unit));
    // Aboard it offers the unit's own equipment where it may land, as the landing rule finds hexes for it.
    ASSERT_TRUE(EmbarkUnit(unit, 1));
    EXPECT_EQ(CanUnitEmbark(unit), FindLandingHexes(unit));
    EXPECT_TRUE(CanUnitEmbark(unit));
    unit->flags |= kUnitMoveOver; // a unit whose move is over stays on board
    EXPECT_FALSE(CanUnitEmbark(unit));
    unit->flags &= ~kUnitMoveOver;
    // Another player's unit is refused whatever the rules say.
    gActivePlayer = 1;
    EXPECT_TRUE(CanUseEquipmentSlot(unit, kSlotOwn));
    EXPECT_FALSE(CanUnitEmbark(unit));
}

TEST_F(UnitPanelTest, ResupplyAndReinforceOnlyForTheActivePlayersUnits) {
    unit->strength = 5;
    unit->fuel = 0;
    unit->ammo = 0;
    EXPECT_EQ(CanUnitResupply(unit), CanResupply(unit));
    EXPECT_EQ(CanUnitReinforce(unit), CanReinforce(unit));
    gActivePlayer = 1;
    EXPECT_FALSE(CanUnitResupply(unit));
    EXPECT_FALSE(CanUnitReinforce(unit));
}

TEST_F(UnitPanelTest, EnteringEnablesTheCommandsByTurnAndPurpose) {
    struct Case {
        const char* what;
        int8_t local;
        uint8_t network, notice;
        int16_t active;
        bool mount, rename, card;
    };
    const Case cases[] = {
        {"own turn", -1, 0, 0, 0, true, true, true}, // the game is played at one machine by two people
        {"another player's unit", -1, 0, 0, 1, false, false, true},
        {"another player's network turn", 1, 1, 0, 0, false, false, false},
        {"the new-equipment notice", -1, 0, 1, 0, false, false, true},
    };
    gPlayerState[1].computer = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Motorised();
        gLocalPlayer = c.local;
        gNetworkGame = c.network;
        gPanelForNotice = c.notice;
        gActivePlayer = c.active;
        SetGameMode(kModeMap, false);
        OpenUnitPanel(unit);
        ASSERT_EQ(gGameMode, kModeUnitPanel);
        EXPECT_EQ(gHotspotList, GetUnitPanelRows());
        EXPECT_EQ(RowEnabled(kPanelRowMount), c.mount);
        EXPECT_EQ(RowEnabled(kPanelRowRename), c.rename);
        EXPECT_EQ(RowEnabled(kPanelRowCard), c.card);
        EXPECT_TRUE(RowEnabled(kPanelRowClose));
        if (!c.rename) {
            for (int row = kPanelRowMount; row <= kPanelRowRename; ++row)
                EXPECT_FALSE(RowEnabled(row)) << row;
        }
        gPanelForNotice = 0;
        CloseUnitPanel();
    }
    gNetworkGame = 0;
    gLocalPlayer = -1;
}

TEST_F(UnitPanelTest, MarkHelpOnlyForTheMarksTheUnitHas) {
    Hotspot* rows = GetUnitPanelRows();
    Motorised();
    unit->level = 2;
    unit->leader = 1;
    unit->flags |= kUnitMoveOver;
    OpenUnitPanel(unit);
    EXPECT_EQ(rows[kPanelRowExperience].text, 186);
    EXPECT_EQ(rows[kPanelRowLeader].text, 187);
    EXPECT_EQ(rows[kPanelRowMoved].text, 189);
    EXPECT_EQ(rows[kPanelRowTransport].text, 188);
    CloseUnitPanel();
    unit->level = 0;
    unit->leader = 0;
    unit->flags &= ~kUnitMoveOver;
    unit->organicTransport = 0;
    OpenUnitPanel(unit);
    for (int row = kPanelRowExperience; row <= kPanelRowTransport; ++row)
        EXPECT_EQ(rows[row].text, -1) << row;
}

TEST_F(UnitPanelTest, FuelShowsTheHighestFuelOfTheEquipmentOrItsTransport) {
    uint16_t truck = TruckId();
    ASSERT_NE(truck, 0);
    const int truckFuel = gEquipTable[truck].maxFuel;
    ASSERT_EQ(unit->equip->maxFuel, 0); // the infantry walks
    struct Case {
        bool transport;
        uint8_t fuel;
        int maxFuel;
        bool low;
    };
    const Case cases[] = {
        {false, 0, 0, false},
        {true, static_cast<uint8_t>(truckFuel / 2), truckFuel, true}, // exactly half is low
        {true, static_cast<uint8_t>(truckFuel / 2 + 1), truckFuel, false},
        {true, 0, truckFuel, true},
        {true, static_cast<uint8_t>(truckFuel), truckFuel, false},
    };
    // The fuel field on the screen.
    const int l = 234, t = 219, r = 281, b = 227;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fuel) + (c.transport ? " with a truck" : " on foot"));
        unit->organicTransport = c.transport ? truck : 0;
        unit->fuel = c.fuel;
        EXPECT_EQ(GetPanelMaxFuel(unit), c.maxFuel);
        EXPECT_EQ(IsPanelFuelLow(unit), c.low);
        SetGameMode(kModeMap, false);
        OpenUnitPanel(unit);
        std::vector<uint8_t> panel = FramePicture(kShapeViewUnit, 0, 212, 48);
        EXPECT_EQ(InkOver(panel, l, t, r, b, 122) > 0, c.low);
        EXPECT_EQ(InkOver(panel, l, t, r, b, kDefaultTextColour) > 0, !c.low);
        CloseUnitPanel();
    }
    // A unit that uses fuel of its own shows that.
    UnitSlot* tank = nullptr;
    for (UnitSlot& u : gUnits[0])
        if (u.state == kUnitStateOnMap && u.equip && u.equip->maxFuel > 0) tank = &u;
    ASSERT_NE(tank, nullptr);
    tank->organicTransport = truck;
    EXPECT_EQ(GetPanelMaxFuel(tank), tank->equip->maxFuel);
}

TEST_F(UnitPanelTest, TheValuesStandInTheirFields) {
    unit->strength = 7;
    unit->maxStrength = 10;
    unit->ammo = 9;
    OpenUnitPanel(unit);
    std::vector<uint8_t> panel = FramePicture(kShapeViewUnit, 0, 212, 48);
    std::vector<uint8_t> card = FramePicture(kShapeViewUnit, 20, 243, 82, panel);
    // Each field shows exactly its value, centred in it, as the font draws it on the bare panel.
    const EquipRecord& e = *unit->equip;
    auto n = [](int v) { return std::to_string(v); };
    const struct {
        const char* what;
        int l, t, r, b;
        std::string text;
    } fields[] = {
        {"ammunition (half the store)", 375, 219, 389, 227, "4"},
        {"range", 249, 258, 269, 266, n(e.gunRange)},
        {"initiative", 291, 258, 311, 266, n(e.initiative)},
        {"spotting", 333, 258, 353, 266, n(e.spotRange)},
        {"strength", 375, 258, 395, 266, "7/10"},
        {"hard attack", 249, 313, 269, 321, n(e.attack[kTargetHard])},
        {"soft attack", 291, 313, 311, 321, n(e.attack[kTargetSoft])},
        {"air attack", 333, 313, 353, 321, n(e.attack[kTargetAir])},
        {"naval attack", 375, 313, 395, 321, n(e.attack[kTargetSea])},
        {"ground defence", 249, 365, 269, 373, n(e.groundDefence)},
        {"air defence", 291, 365, 311, 373, n(e.airDefence)},
        {"close defence", 333, 365, 353, 373, n(e.closeDefence)},
        {"range defence", 375, 365, 395, 373, n(e.rangeDefenceMod)},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.what);
        std::vector<uint8_t> want = card;
        ViewBitmap bitmap{want.data(), kScreenWidth - 1, kScreenHeight - 1};
        ShapeView view{&bitmap, 0, 0, kScreenWidth - 1, kScreenHeight - 1};
        SetFontColor(kDefaultTextColour);
        DrawTextCentered(f.l, f.t, f.r, f.b, &view, "%s", f.text.c_str());
        int differ = 0;
        for (int y = f.t; y <= f.b; ++y)
            for (int x = f.l; x <= f.r; ++x)
                differ += FrontPixel(x, y) != want[y * kScreenWidth + x];
        EXPECT_EQ(differ, 0) << f.text;
        EXPECT_GT(InkOver(panel, f.l, f.t, f.r, f.b, kDefaultTextColour), 0) << f.text;
    }
    // The name row and, in colour 0, the equipment's name inside the card.
    EXPECT_GT(InkOver(panel, 248, 168, 390, 178, kDefaultTextColour), 0);
    EXPECT_GT(InkOver(card, 253, 139, 387, 150, 0), 10);
    // The map view shows around the panel, the frame around the view.
    EXPECT_EQ(FrontPixel(100, 100), kMapColour);
    EXPECT_NE(FrontPixel(300, 60), kMapColour);
    EXPECT_NE(FrontPixel(620, 100), kMapColour);
}

TEST_F(UnitPanelTest, RenamingGivesTheUnitANameOfItsOwn) {
    const std::string before = Name(unit);
    ASSERT_FALSE(unit->flags & kUnitCustomName);
    OpenUnitPanel(unit);
    Script(Erase() + "type Bravo Company\nkey enter");
    RenameUnit();
    EXPECT_EQ(Name(unit), "Bravo Company");
    EXPECT_TRUE(unit->flags & kUnitCustomName);
    EXPECT_EQ(gGameMode, kModeUnitPanel);
    uint16_t slot = unit->nameIndex;

    // A second name reuses the slot; the field holds at most 20 characters.
    Script("key backspace\nkey backspace\ntype xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\nkey enter");
    RenameUnit();
    EXPECT_EQ(unit->nameIndex, slot);
    EXPECT_EQ(Name(unit), "Bravo Compaxxxxxxxxx");

    // Escape and an empty text keep the name.
    Script("type zzz\nkey esc");
    RenameUnit();
    EXPECT_EQ(Name(unit), "Bravo Compaxxxxxxxxx");
    Script(Erase() + "key enter");
    RenameUnit();
    EXPECT_EQ(Name(unit), "Bravo Compaxxxxxxxxx");
    EXPECT_NE(Name(unit), before);

    // A click elsewhere ends the edit, keeps the name and still reaches its button: here the panel's close.
    Script(Erase() + "type Charlie\nclick 400 395");
    RenameUnit();
    EXPECT_EQ(Name(unit), "Charlie");
    EXPECT_EQ(gGameMode, kModeMap);
}

TEST_F(UnitPanelTest, ANameFromASavedGameGetsRoomForAWholeName) {
    // A custom name as a saved game leaves it: a slot only as long as its text.
    int32_t slot = AllocTextSlot(kTextUnitNames, 3);
    ASSERT_GE(slot, 0);
    std::strcpy(gTextTables[kTextUnitNames].slots[slot], "Ab");
    unit->nameIndex = static_cast<uint16_t>(slot);
    unit->flags |= kUnitCustomName;
    OpenUnitPanel(unit);
    Script("key backspace\nkey backspace\ntype Twenty characters ok\nkey enter");
    RenameUnit();
    EXPECT_EQ(unit->nameIndex, slot);
    EXPECT_EQ(Name(unit), "Twenty characters ok");
}

TEST_F(UnitPanelTest, WithoutAFreeNameSlotTheRenameIsDropped) {
    std::vector<int32_t> taken;
    for (int32_t s; (s = AllocTextSlot(kTextUnitNames, 4)) >= 0;)
        taken.push_back(s);
    ASSERT_EQ(CountTextSlots(kTextUnitNames), kTextTableSlots);
    const std::string before = Name(unit);
    OpenUnitPanel(unit);
    Script("type New Name\nkey enter");
    RenameUnit();
    EXPECT_EQ(Name(unit), before);
    EXPECT_FALSE(unit->flags & kUnitCustomName);
}

TEST_F(UnitPanelTest, CommandsActAndReturnToTheMap) {
    Motorised();
    OpenUnitPanel(unit);
    ClearCapturedMessages();
    ToggleUnitMount();
    std::vector<uint8_t> mount = UnitBytes(); // the unit rides its own transport (slot 1)
    mount.push_back(1);
    Add16(mount, TruckId());
    EXPECT_EQ(Sent(kMsgChangeMount), std::vector<std::vector<uint8_t>>{mount});
    EXPECT_EQ(unit->equipInUse, unit->organicTransport);
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_EQ(gActiveUnit, unit->slot);
    EXPECT_TRUE(gDirty);

    // Mounted, the same command dismounts.
    OpenUnitPanel(unit);
    ToggleUnitMount();
    EXPECT_EQ(unit->equipInUse, unit->ownEquip);

    // Resupply and reinforcement act on the unit, tell the other players (not quietly) and finish the move.
    struct Case {
        void (*command)();
        int32_t sent;
    };
    gPrestige[0] = 500; // replacements cost prestige
    const Case cases[] = {
        {ResupplyActiveUnit, kMsgSupply},
        {ReinforceActiveUnit, kMsgReplacements},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        unit->flags &= ~(kUnitFinished | kUnitAttacked);
        unit->flags |= kUnitMayMove | kUnitMayAttack;
        unit->ammo = 1;
        unit->strength = 5;
        OpenUnitPanel(unit);
        ClearCapturedMessages();
        c.command();
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u); // one message, and the finished move sends none
        EXPECT_EQ(sent[0].first, c.sent);
        if (c.sent == kMsgSupply) {
            EXPECT_EQ(sent[0].second, UnitBytes());
        } else { // player, strength added, slot, prestige paid
            ASSERT_EQ(sent[0].second.size(), kMessageTypes[kMsgReplacements].size);
            EXPECT_EQ(sent[0].second[0], unit->player);
            EXPECT_EQ(sent[0].second[1], unit->strength - 5);
            EXPECT_EQ(sent[0].second[2] | sent[0].second[3] << 8, unit->slot);
        }
        EXPECT_GT(c.command == ResupplyActiveUnit ? unit->ammo : unit->strength,
                  c.command == ResupplyActiveUnit ? 1 : 5);
        // The unit's turn is over.
        EXPECT_TRUE(unit->flags & kUnitFinished);
        EXPECT_FALSE(unit->flags & (kUnitMayMove | kUnitMayAttack));
        EXPECT_EQ(gGameMode, kModeMap);
    }
    // Not aboard: the unit boards, then the panel closes.
    AtThePort();
    OpenUnitPanel(unit);
    ClearCapturedMessages();
    ToggleUnitEmbark();
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().front(), std::make_pair(int32_t{kMsgEmbark}, UnitBytes()));
    EXPECT_EQ(unit->equipInUse, unit->carrierTransport);
    EXPECT_NE(unit->carrierTransport, 0);
    EXPECT_EQ(gGameMode, kModeMap);
}

TEST_F(UnitPanelTest, AUnitWithOneLandingHexLeavesItsTransportAtOnce) {
    // Flown in to the airfield, troops that are not airborne can land on the airfield only.
    uint16_t plane = static_cast<uint16_t>(gAirTransportByNation[unit->nation]);
    ASSERT_NE(plane, 0);
    unit->x = 2;
    unit->y = 3;
    unit->carrierTransport = plane;
    SetUnitEquipmentSlot(unit, kSlotCarrier, 0);
    RebuildOccupancyMap();
    OpenUnitPanel(unit);
    ClearCapturedMessages();
    ToggleUnitEmbark();
    ASSERT_EQ(gNumLandingHexes, 1);
    std::vector<uint8_t> landing = UnitBytes();
    Add16(landing, 2);
    Add16(landing, 3);
    EXPECT_EQ(Sent(kMsgDisembark), std::vector<std::vector<uint8_t>>{landing});
    EXPECT_EQ(unit->x, 2);
    EXPECT_EQ(unit->y, 3);
    EXPECT_EQ(unit->carrierTransport, 0);
    EXPECT_EQ(unit->equipInUse, unit->ownEquip);
    EXPECT_EQ(gGameMode, kModeMap);
}

TEST_F(UnitPanelTest, TheLandingClickLandsOnlyOnAListedHex) {
    AtThePort();
    ASSERT_TRUE(EmbarkUnit(unit, 1));
    ASSERT_TRUE(FindLandingHexes(unit));
    const LandingHex listed = gLandingHexes[0];
    ClearCapturedMessages();
    const int16_t x = unit->x, y = unit->y;
    EXPECT_FALSE(DisembarkAtHex(unit, 9, 9));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(unit->x, x);
    EXPECT_EQ(unit->y, y);
    EXPECT_NE(unit->carrierTransport, 0);
    EXPECT_TRUE(DisembarkAtHex(unit, listed.x, listed.y));
    std::vector<uint8_t> landing = UnitBytes();
    Add16(landing, listed.x);
    Add16(landing, listed.y);
    EXPECT_EQ(Sent(kMsgDisembark), std::vector<std::vector<uint8_t>>{landing});
    EXPECT_EQ(unit->x, listed.x);
    EXPECT_EQ(unit->y, listed.y);
    EXPECT_EQ(unit->carrierTransport, 0);
}

TEST_F(UnitPanelTest, ClosingReturnsWhereThePanelWasOpened) {
    OpenUnitPanel(unit);
    gDirty = 0;
    CloseUnitPanel();
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_TRUE(gDirty);

    // From the purchase screen, which had come from the map screen.
    SetGameMode(kModeBuy, false);
    gPanelFromPurchase = 1;
    OpenUnitPanel(unit);
    EXPECT_EQ(gPanelReturnMode, kModeMap);
    CloseUnitPanel();
    EXPECT_EQ(gGameMode, kModeBuy);
    EXPECT_EQ(gPreviousMode, kModeMap);
    EXPECT_FALSE(gPanelFromPurchase);

    // For the new-equipment notice closing goes on with the notice.
    gScenario.players[0].countries[0] = 10;
    gPrevScenarioYear = 43;
    gPrevScenarioMonth = 5;
    gNewScenarioYear = 44;
    gNewScenarioMonth = 6;
    gPanelForNotice = 1;
    SetGameMode(kModeMap, false);
    OpenUnitPanel(unit);
    ClearStubCalls();
    CloseUnitPanel();
    // The notice opens on the types the nation gained after May 1943, up to June 1944.
    EXPECT_EQ(gGameMode, kModeNewEquipment);
    ASSERT_GT(gEquipmentListCount, 0);
    for (int i = 0; i < gEquipmentListCount; ++i) {
        const EquipRecord& e = gEquipTable[gEquipmentList[i]];
        EXPECT_TRUE(EquipHasNation(e, 10));
        int date = e.yearAvailable * 12 + e.monthAvailable;
        EXPECT_GT(date, 43 * 12 + 5);
        EXPECT_LE(date, 44 * 12 + 6);
    }
    EXPECT_FALSE(gPanelForNotice);

    // No unit: nothing opens.
    SetGameMode(kModeMap, false);
    OpenUnitPanel(nullptr);
    EXPECT_EQ(gGameMode, kModeMap);
}

// A campaign's gift opens the panel as the first page of the new-equipment notice; beside it the map screen's
// side column keeps its buttons, as beside the notice.
TEST_F(UnitPanelTest, TheGiftLeavesTheMapScreensSideColumnWithItsButtons) {
    SetGameMode(kModeMap, true);
    gRedrawBackground = 1;
    DrawMainScreen();
    FlipSurface();
    const std::vector<uint8_t> column = SideColumnPixels();
    gPanelForNotice = 1;
    OpenUnitPanel(unit);
    ASSERT_EQ(gGameMode, kModeUnitPanel);
    DrawUnitPanel();
    FlipSurface();
    EXPECT_TRUE(SideColumnPixels() == column);
    gPanelForNotice = 0;
}

TEST_F(UnitPanelTest, TheCardOpensTheInspectionWhichReturnsToTheMap) {
    OpenUnitPanel(unit);
    ScanButtons(WM_LBUTTONDOWN, 300, 100);
    ScanButtons(WM_LBUTTONUP, 300, 100);
    EXPECT_EQ(gGameMode, kModeInspect);
    EXPECT_EQ(gInspectUnitPtr, unit);
    EXPECT_EQ(gPreviousMode, kModeMap);
    // For the notice the inspection comes back to the panel.
    SetGameMode(kModeMap, false);
    gPanelForNotice = 1;
    OpenUnitPanel(unit);
    InspectPanelUnit();
    EXPECT_EQ(gPreviousMode, kModeUnitPanel);
    gPanelForNotice = 0;
}

} // namespace
