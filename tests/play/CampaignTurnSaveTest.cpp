// A position the campaign runner saved at the start of player 0's last turn of a battle, loaded from the load
// list in the game: player 0's own army shows, and his units are chosen and moved as in any of his turns.
#include "frame/CampaignMatch.h"
#include "records/Campaign.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "screens/MapDraw.h"
#include "screens/SaveList.h"
#include "support/GameFixture.h"

#include <cstring>
#include <vector>

namespace {

class CampaignTurnSave : public GameFixture {
  protected:
    // A click on the centre of a map hex in view.
    static std::string ClickHex(int x, int y) {
        int32_t sx = 0, sy = 0;
        EXPECT_TRUE(ScriptHexToScreen(x, y, &sx, &sy)) << x << "," << y << " is out of view";
        return "click " + std::to_string(sx) + " " + std::to_string(sy) + "\n";
    }

    // A ground unit of his that may move is chosen by a click and moved by another to a hex it reaches.
    static void ChooseAndMoveAUnitOfPlayerZero() {
        UnitSlot* unit = nullptr;
        int toX = -1, toY = -1;
        for (UnitSlot& u : gUnits[0]) {
            if (unit || u.state != kUnitStateOnMap || !(u.flags & kUnitMayMove) || u.equip->medium != 0) continue;
            ASSERT_TRUE(SetUnitActive(0, u.slot, 0));
            const int layer = GetUnitMoveLayer(&u);
            for (int y = 0; y < gGameMap.height && toX < 0; ++y)
                for (int x = 0; x < gGameMap.width && toX < 0; ++x)
                    if ((x != u.x || y != u.y) && GetMovePointsLeftAt(layer, x, y) != 255) toX = x, toY = y;
            if (toX >= 0) unit = &u;
        }
        ASSERT_NE(unit, nullptr);
        gActiveUnit = -1;
        Run(ClickHex(unit->x, unit->y) + "wait 300\n", 1000);
        EXPECT_EQ(gActivePlayer, 0);
        ASSERT_EQ(gActiveUnit, unit->slot) << "his unit could not be chosen";
        Run(ClickHex(toX, toY) + "wait 500\nidle\n", 3000);
        EXPECT_EQ(unit->x, toX);
        EXPECT_EQ(unit->y, toY);
    }

    // The runner plays the demo campaign and writes its turns into the data copy's save folder.
    void PrepareData() override {
        CampaignMatchSettings settings;
        settings.match.dataFolder = data;
        settings.match.seed = 4;
        settings.campaign = "varnel.cam";
        settings.saveFolder = data + "save";
        ASSERT_TRUE(PlatMakeFolder(settings.saveFolder));
        CampaignMatchResult result;
        ASSERT_TRUE(RunCampaignMatch(settings, result));
        ASSERT_TRUE(PlatFileExists(settings.saveFolder + "/battle1.csv"));
        StartHeadlessPlatform();
    }
};

TEST_F(CampaignTurnSave, APlayerZeroPositionLoadsWithHisUnitsShownAndMovable) {
    // As the runner writes it, and as it wrote it before, with no side to see from: either way the side of the
    // human whose turn it is.
    std::vector<uint8_t> bytes = ReadFileBytes(data + "save/battle1.csv");
    ASSERT_GT(bytes.size(), savegame_offsets::kViewSide);
    EXPECT_NE(bytes[savegame_offsets::kViewSide], kNoViewSide);
    bytes[savegame_offsets::kViewSide] = kNoViewSide;
    ASSERT_TRUE(WriteFileBytes(data + "save/noside.csv", bytes));
    for (const char* name : {"battle1.csv", "noside.csv"}) {
        SCOPED_TRACE(name);
        SetGameMode(kModeLoadList, true);
        int32_t entry = -1;
        for (int32_t i = 0; i < gNumSaveEntries; ++i)
            if (std::strcmp(gSaveList[i].name, name) == 0) entry = i;
        ASSERT_GE(entry, 0);
        ASSERT_TRUE(LoadSaveListEntry(entry));
        ASSERT_TRUE(gInCampaign);
        ASSERT_EQ(gActivePlayer, 0);
        EXPECT_EQ(gViewSide, gPlayerState[0].side);
        Run("wait 300\n", 500);
        ASSERT_EQ(gGameMode, kModeMap);
        ChooseAndMoveAUnitOfPlayerZero();
    }
}

// The map surface's picture, row by row over the picture's size.
std::vector<uint8_t> MapPicture() {
    std::vector<uint8_t> out;
    uint8_t* px = nullptr;
    int32_t pitch = 0;
    if (PlatLockSurface(gMapSurface, &px, &pitch) != DD_OK) return out;
    for (int32_t y = 0; y < gMapPixelHeight; ++y)
        out.insert(out.end(), px + static_cast<size_t>(y) * pitch, px + static_cast<size_t>(y) * pitch + gMapPixelWidth);
    PlatUnlockSurface(gMapSurface);
    return out;
}

TEST_F(CampaignTurnSave, EveryRowOfABattlesPictureDownToItsBottomBelongsToAHexAndTakesItsShade) {
    // The second battle's picture ends in a half hex; recoloured whole (as it is while the computer moves), no
    // band of its last rows keeps the picture's own colours, on the map or scaled on the strategic map.
    SetGameMode(kModeLoadList, true);
    int32_t entry = -1;
    for (int32_t i = 0; i < gNumSaveEntries; ++i)
        if (std::strcmp(gSaveList[i].name, "battle2.csv") == 0) entry = i;
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(LoadSaveListEntry(entry));
    Run("wait 300\nidle\n", 1000);
    ASSERT_GT(gMapPixelHeight, 0);
    RestoreAllObjectBackgrounds();
    for (int32_t row = 0; row < gGameMap.height; ++row)
        for (int32_t column = 0; column < gGameMap.width; ++column)
            SetHexShade(column, row, kShadePicture);
    const std::vector<uint8_t> picture = MapPicture();
    for (int32_t row = 0; row < gGameMap.height; ++row)
        for (int32_t column = 0; column < gGameMap.width; ++column)
            SetHexShade(column, row, kShadeRecoloured);
    const std::vector<uint8_t> shaded = MapPicture();
    ASSERT_EQ(shaded.size(), picture.size());
    // Of each row, the pixels that the recolouring changes and that kept their colour: at most a flag's few.
    for (int32_t y = std::max(0, gMapPixelHeight - 150); y < gMapPixelHeight; ++y) {
        int32_t changing = 0, kept = 0;
        for (int32_t x = 0; x < gMapPixelWidth; ++x) {
            uint8_t was = picture[static_cast<size_t>(y) * gMapPixelWidth + x];
            if (gShadeRemap[kShadeRecoloured][was] == was) continue;
            ++changing;
            if (shaded[static_cast<size_t>(y) * gMapPixelWidth + x] == was) ++kept;
        }
        ASSERT_GT(changing, 0) << "row " << y;
        EXPECT_LT(kept * 10, changing) << "row " << y << " of " << gMapPixelHeight << " kept its colours";
    }
}

} // namespace
