// The game started on a copy of the demo data with a small equipment table of its own: eight records over two
// nations and four classes, with a gap at id 5, saved as the program folder's equipment file. The editors run
// on input scripts.
#pragma once

#include "editors/EquipEditor.h"
#include "engine/Dialog.h"
#include "engine/FileDialog.h"
#include "engine/Shapes.h"
#include "rules/Equip.h"
#include "support/GameFixture.h"

#include <cstring>
#include <string>
#include <vector>

class EditorFixture : public GameFixture {
  protected:
    static constexpr int kGermany = 8, kUsa = 10;
    std::string equipPath, namesPath;

    struct Fixture {
        int id;
        const char* name;
        const char* stem;
        uint8_t cls;
        std::vector<int> nations;
    };

    void SetUp() override {
        GameFixture::SetUp();
        ResetEquipmentEditor();
        equipPath = data + "equip97.eqp";
        namesPath = data + "equip97.txt";
        const Fixture records[] = {
            {1, "Leg Infantry", "INF", kClassInfantry, {kGermany}}, {2, "Panzer", "TANK", kClassTank, {kGermany}},
            {3, "Rifles", "INF", kClassInfantry, {kUsa}},           {4, "Sherman", "TANK", kClassTank, {kUsa}},
            {6, "Scout Car", "RCN", kClassRecon, {kGermany, kUsa}}, {7, "Flak", "FLAK", kClassFlak, {kGermany}},
        };
        std::memset(gEquipTable, 0, sizeof gEquipTable);
        FreeEquipmentNames();
        for (const Fixture& f : records) {
            EquipRecord& r = gEquipTable[f.id];
            r.nameIndex = static_cast<uint16_t>(f.id);
            r.equipClass = f.cls;
            r.flags = kEquipInUse;
            r.gunRange = 1;
            r.maxMove = static_cast<uint8_t>(3 + f.id);
            r.cost = static_cast<uint8_t>(10 * f.id);
            r.yearAvailable = 39;
            std::memcpy(r.shapeName, f.stem, std::strlen(f.stem));
            for (int n : f.nations)
                SetEquipNation(r, n);
            std::free(gEquipNames[f.id]);
            gEquipNames[f.id] = strdup(f.name);
        }
        gNumEquipNames = 8;
        gNumEquip = 8;
        ASSERT_TRUE(SaveEquipmentFile(gNumEquip, equipPath.c_str()));
        ASSERT_TRUE(LoadEquipmentFile(equipPath.c_str()));
        LoadUnitShapes();
        // The file on the disk holds the shape slots the game found, as a save from the game would.
        ASSERT_TRUE(SaveEquipmentFile(gNumEquip, equipPath.c_str()));
        gEquipFileName.clear();
    }

    // Runs the equipment editor on a script; the script's end (or its Quit) closes it.
    static void Edit(const std::string& script) {
        PlatClearMessages();
        PlatLoadScriptText(script);
        RunEquipmentEditor();
        PlatClearMessages();
    }
    // A shape slot whose picture is loaded, other than the one given.
    static int32_t OtherShape(int32_t not_) {
        for (int32_t s = 0; s < gNumShapeNames; ++s)
            if (s != not_ && GetUnitShape(s) && GetUnitShape(s)->frameCount > 4) return s;
        return -1;
    }
    static std::vector<uint8_t> Bytes(const EquipRecord& r) {
        std::vector<uint8_t> b(kEquipRecordSize);
        WriteEquipRecord(r, b.data());
        return b;
    }
    size_t Boxes() const { return PlatShownMessageBoxes().size(); }
};
