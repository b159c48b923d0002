// The game started on a copy of the demo data and taken to the editor menu as a player reaches it: a new game
// of the small demo scenario, then Ctrl+E on its map screen. The editors' screens run from there on scripts.
#pragma once

#include "editors/Editors.h"
#include "editors/MapList.h"
#include "editors/PrestigePerTurn.h"
#include "editors/EditorMenu.h"
#include "engine/Font.h"
#include "rules/Hex.h"
#include "screens/MapDraw.h"
#include "support/GameFixture.h"

#include <string>
#include <vector>

class EditorGameFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ResetEditorMenu();
        ResetPrestigeScreen();
        ResetLoadMapScreen();
        ResetMapEditor();
        ResetScenarioEditor();
        ResetEditorMap();
        ResetSettings();
        ResetArmyEditor();
        ResetArmyTable();
    }
    void ToEditorMenu() {
        Run("wait 300\nclick 303 442\nwait 300\nclick 170 255\nwait 100\nclick 591 443\nwait 300\n"
            "click 320 240\nwait 200\nkey esc\nwait 200\n",
            3000);
        ASSERT_EQ(gGameMode, kModeMap);
        gFogOfWar = 1;
        Run("key ctrl+e\nwait 100", 300);
        ASSERT_EQ(gGameMode, kModeEditorMenu);
    }
    // The editor menu, then one of its buttons, which opens the mode given.
    void OpenFromMenu(int32_t row, int32_t mode) {
        ToEditorMenu();
        Run(ClickOn(GetEditorMenuRows()[row]), 300);
        ASSERT_EQ(gGameMode, mode);
    }
    // The screen point of a hex's centre in the map view, the view moved to show it first.
    static std::string At(int32_t x, int32_t y) {
        int32_t px = 0, py = 0;
        HexToPixel(x, y, px, py);
        int32_t sx = px - gViewX + gViewRect[0], sy = py - gViewY + gViewRect[1];
        if (sx < gViewRect[0] + 30 || sx > gViewRect[2] - 30 || sy < gViewRect[1] + 25 || sy > gViewRect[3] - 25) {
            CenterViewOnHex(x, y);
            sx = px - gViewX + gViewRect[0];
            sy = py - gViewY + gViewRect[1];
        }
        return std::to_string(sx) + " " + std::to_string(sy);
    }
    static std::string ClickHex(int32_t x, int32_t y) { return "click " + At(x, y) + "\nwait 50\n"; }
    static std::string RightClickHex(int32_t x, int32_t y) { return "rclick " + At(x, y) + "\nwait 50\n"; }
    static size_t Boxes() { return PlatShownMessageBoxes().size(); }
    static std::string LastBox() {
        const auto& boxes = PlatShownMessageBoxes();
        return boxes.empty() ? std::string() : boxes.back();
    }
    std::vector<uint8_t> MapFileImage() const {
        GameMap copy = gGameMap;
        if (gCurrentMap >= 0) copy.number = gCurrentMap;
        std::vector<uint8_t> out(kGameMapSize);
        WriteGameMap(copy, out.data());
        return out;
    }
};
