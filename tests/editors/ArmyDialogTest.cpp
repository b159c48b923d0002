// The scenario editor's "Create Army" and "Choose Transport" dialogs through the real main loop.
#include "EditorGameFixture.h"

#include "editors/EquipEditor.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "screens/UnitPanel.h"

#include <cstring>

namespace {

class ArmyDialogTest : public EditorGameFixture {
  protected:
    void SetUp() override {
        EditorGameFixture::SetUp();
        OpenFromMenu(kEditRowScenarioEditor, kModeScenarioEditor);
        // Player 2 (Germany) without units, so that its lists hold what the script adds.
        for (UnitSlot& u : gUnits[1])
            if (u.state != kUnitStateFree) RemoveUnit(&u, false);
    }
    static std::string Pick(int id, int row) {
        return "control " + std::to_string(id) + "\ncontrol " + std::to_string(id) + " " + std::to_string(row) + "\n";
    }
    // The dialog for player 2 with German equipment of a class chosen, the lines of the script, then QUIT.
    static void Army(int cls, const std::string& lines) {
        Run(ClickOn(GetScenarioEditorRows()[kScenEdRowArmy]) + "dialog 116\ncontrol 3001\n" +
                Pick(kArmyNationFilter, 8) + Pick(kArmyClassFilter, cls) + Pick(kArmyEquip, 0) + lines +
                "control 1056\ndialog 0",
            3000);
    }
    static std::vector<int> Slots(int player) {
        std::vector<int> out;
        for (const UnitSlot& u : gUnits[player])
            if (u.state != kUnitStateFree) out.push_back(u.slot);
        return out;
    }
    static ArmyEntry* EntryOf(int player, int slot) {
        for (ArmyEntry& e : gArmyTable[player])
            if (e.slot == slot) return &e;
        return nullptr;
    }
};

TEST_F(ArmyDialogTest, AddAndDeleteKeepTheListPositionsInStep) {
    Army(kClassInfantry, "dblcontrol 1143\ntype 7\ndblcontrol 1145\ntype 3\ncontrol 1104\ncontrol 1104\ncontrol 1104\n"
                         "control 1102 1\ncontrol 1105\n");
    std::vector<int> slots = Slots(1);
    ASSERT_EQ(slots.size(), 2u);
    // The units made: core ones of the chosen type, the fields' strength and level, experience from the level.
    for (int s : slots) {
        const UnitSlot& u = gUnits[1][s];
        EXPECT_EQ(u.ownEquip, 1); // Grenadiers 39, the first German infantry
        EXPECT_EQ(u.maxStrength, 7);
        EXPECT_EQ(u.strength, 10);
        EXPECT_EQ(u.level, 3);
        EXPECT_EQ(u.experience, 300);
        EXPECT_FALSE(u.flags & kUnitAuxiliary);
    }
    // The middle one went; the one after it moved up to its position.
    EXPECT_EQ(EntryOf(1, slots[0])->listPos, 0);
    EXPECT_EQ(EntryOf(1, slots[1])->listPos, 1);
    // Delete Army: both lists empty, the player without units.
    Army(kClassInfantry, "control 1109\ncontrol 1104\ncontrol 1111\n");
    EXPECT_TRUE(Slots(1).empty());
}

TEST_F(ArmyDialogTest, TransportsGoToUnitsOnFootOrGunsOnly) {
    // A tank cannot have a truck: the message, nothing changed.
    Army(kClassTank, "control 1104\ncontrol 1102 0\nanswer ok\ncontrol 1112\n");
    ASSERT_EQ(Slots(1).size(), 1u);
    const UnitSlot& tank = gUnits[1][Slots(1)[0]];
    EXPECT_EQ(tank.organicTransport, 0);
    EXPECT_NE(LastBox().find("can not have an organic unit"), std::string::npos);
    // No unit chosen: its own message.
    Army(kClassTank, "answer ok\ncontrol 1112\n");
    EXPECT_NE(LastBox().find("You must select a unit"), std::string::npos);
    // Infantry on foot gets the German truck; the list shows it beside the unit.
    Army(kClassInfantry, "control 1104\ncontrol 1102 1\ncontrol 1112\ndialog 121\n" + Pick(kEqNationFilter, 8) +
                             "control 1056\ndialog 116\n");
    ASSERT_EQ(Slots(1).size(), 2u);
    UnitSlot& foot = gUnits[1][Slots(1)[1]];
    EXPECT_EQ(foot.organicTransport, 14); // Opel Blitz
    // Cancel in the transport dialog takes it away again.
    Army(kClassInfantry, "control 1102 1\ncontrol 1112\ndialog 121\ncontrol 1136\ndialog 116\n");
    EXPECT_EQ(foot.organicTransport, 0);
    // The filters of the equipment combo are as they were before the transport dialog.
    EXPECT_EQ(gEquipClassFilter, kClassInfantry);
}

TEST_F(ArmyDialogTest, RenameReplaceAndArrival) {
    Army(kClassInfantry, "control 1104\ncontrol 1102 0\ncontrol 1113\ndialog 122\ntype Kampfgruppe Ost\n"
                         "control 1\ndialog 116\n");
    ASSERT_EQ(Slots(1).size(), 1u);
    UnitSlot& u = gUnits[1][Slots(1)[0]];
    EXPECT_TRUE(u.flags & kUnitScenarioName);
    EXPECT_FALSE(u.flags & kUnitCustomName);
    EXPECT_STREQ(GetUnitName(&u), "Kampfgruppe Ost");
    // Replace gives it the combo's type and keeps its scenario name; the arrival typed for it is kept at QUIT,
    // within the map and the levels the game knows.
    Army(kClassTank, "control 1102 0\ncontrol 1115\ndblcontrol 1140\ntype 3\ndblcontrol 1144\ntype 90\n"
                     "dblcontrol 1142\ntype 4\ndblcontrol 1145\ntype 9\n");
    EXPECT_EQ(u.ownEquip, 6); // Panzer IIIE
    EXPECT_EQ(u.equipInUse, 6);
    EXPECT_STREQ(GetUnitName(&u), "Kampfgruppe Ost");
    EXPECT_EQ(u.arrivalTurn, 3);
    EXPECT_EQ(u.x, gGameMap.width - 1);
    EXPECT_EQ(u.y, 4);
    EXPECT_EQ(u.level, 5);
}

TEST_F(ArmyDialogTest, AFullArmyMakesNoUnitAndNoRow) {
    for (int n = 0; n < kUnitsPerPlayer; ++n)
        ASSERT_GE(AddUnit(1, 1, -1, false), 0);
    Army(kClassInfantry, "answer ok\ncontrol 1104\n");
    EXPECT_EQ(Slots(1).size(), static_cast<size_t>(kUnitsPerPlayer));
    int rows = 0;
    for (const ArmyEntry& e : gArmyTable[1])
        rows += e.slot >= 0;
    EXPECT_EQ(rows, kUnitsPerPlayer);
}

TEST_F(ArmyDialogTest, ADoubleClickOpensTheUnitPanelOnceTheDialogHasClosed) {
    Army(kClassInfantry, "control 1104\n");
    ASSERT_EQ(Slots(1).size(), 1u);
    Run(ClickOn(GetScenarioEditorRows()[kScenEdRowArmy]) + "dialog 116\ncontrol 3001\ndblcontrol 1102 0\ndialog 0",
        2000);
    EXPECT_EQ(GetTopDialog(), nullptr);
    EXPECT_EQ(gGameMode, kModeUnitPanel);
    EXPECT_EQ(gPanelUnit, &gUnits[1][Slots(1)[0]]);
    // Closing the panel goes back to the scenario editor.
    Run("key esc\nwait 100", 300);
    EXPECT_EQ(gGameMode, kModeScenarioEditor);
}

} // namespace
