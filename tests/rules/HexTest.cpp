/*
 * Tests the hex geometry and the lookups built on it: steps, distances, directions, pixel
 * conversion, hex records and the units standing on a hex. Much of it is checked by comparing one
 * function with another over the whole map, so a step, a distance and a direction must agree with
 * each other; tables of fixed cases cover edges and ties. The functions work on global state such
 * as the map size, the view and the selected unit, which the two fixtures set before each test and
 * single tests then alter.
 */
#include "engine/ScreenState.h"
#include "engine/Object.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Scenario.h"
#include "rules/UnitFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <vector>

namespace {

// The six sides clockwise from north. East and west are directions too, but they change the column
// alone and are not sides of a hex, so the neighbour tests leave them out.
constexpr uint8_t kSides[6] = {kDirNorth, kDirNorthEast, kDirSouthEast, kDirSouth, kDirSouthWest, kDirNorthWest};

class HexTest : public ::testing::Test {
protected:
    // The map is opened to the full record, 45 by 40 hexes, because steps are bounded by the
    // loaded size. Tests that need a smaller map narrow it themselves.
    void SetUp() override {
        ResetScenario();
        ResetHex();
        gGameMap.width = kMaxMapWidth;
        gGameMap.height = kMaxMapHeight;
    }
};

// Distances by breadth-first search over the six full neighbour steps.
std::vector<int> StepDistances(int sx, int sy) {
    // Hexes are stored row by row, and -1 marks one not reached yet.
    std::vector<int> dist(kMaxMapWidth * kMaxMapHeight, -1);
    std::deque<std::pair<int, int>> open{{sx, sy}};
    dist[sy * kMaxMapWidth + sx] = 0;
    while (!open.empty()) {
        auto [x, y] = open.front();
        open.pop_front();
        for (uint8_t d : kSides) {
            // Fresh copies for each direction, since a refused step may already have changed the
            // column.
            int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
            if (!StepToNeighbourHex(d, nx, ny)) continue;
            int& nd = dist[ny * kMaxMapWidth + nx];
            // The queue hands out hexes in order of distance, so the first visit has found the
            // shortest way and later ones are ignored.
            if (nd >= 0) continue;
            nd = dist[y * kMaxMapWidth + x] + 1;
            open.push_back({nx, ny});
        }
    }
    return dist;
}

TEST_F(HexTest, DistanceMatchesStepsOnTheLargestMap) {
    // The four corners plus inner hexes in both odd and even columns, whose neighbours lie on
    // different rows.
    const std::pair<int, int> sources[] = {{0, 0}, {44, 0}, {0, 39}, {44, 39}, {22, 20}, {1, 1}, {13, 7}, {30, 33}};
    for (auto [sx, sy] : sources) {
        std::vector<int> dist = StepDistances(sx, sy);
        for (int y = 0; y < kMaxMapHeight; ++y)
            for (int x = 0; x < kMaxMapWidth; ++x)
                ASSERT_EQ(GetHexDistance(sx, sy, x, y), dist[y * kMaxMapWidth + x])
                    << "from " << sx << "," << sy << " to " << x << "," << y;
    }
}

TEST_F(HexTest, EveryFullStepHasItsOppositeBack) {
    for (int y = 0; y < kMaxMapHeight; ++y) {
        for (int x = 0; x < kMaxMapWidth; ++x) {
            for (uint8_t d : kSides) {
                int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
                if (!StepToNeighbourHex(d, nx, ny)) continue;
                EXPECT_EQ(GetHexDistance(x, y, nx, ny), 1);
                // Directions run from 0 to 7 around the compass, so adding 4 modulo 8 gives the
                // opposite one. The call moves nx and ny back, and the two checks below need that.
                ASSERT_TRUE(StepToNeighbourHex(static_cast<uint8_t>((d + 4) % 8), nx, ny));
                ASSERT_EQ(nx, x);
                ASSERT_EQ(ny, y);
            }
        }
    }
}

TEST_F(HexTest, StepsAtTheEdgesKeepWhatIsAllowed) {
    struct Case {
        uint8_t dir;
        int16_t x, y;
        bool ok;
        int16_t ex, ey;
    };
    // Odd columns sit half a hex lower than even ones. South-east from (0, 39) therefore stays on
    // row 39 and is allowed, while from (1, 39) it needs row 40 and fails with the column already
    // moved to 2. Values past the eight directions succeed without moving.
    const Case cases[] = {
        {kDirNorthEast, 0, 0, false, 1, 0},  // the column step is taken, the row step to -1 refused
        {kDirNorth, 5, 0, false, 5, 0},       {kDirWest, 0, 5, false, 0, 5},     {kDirEast, 44, 5, false, 44, 5},
        {kDirSouth, 3, 39, false, 3, 39},     {kDirSouthEast, 1, 39, false, 2, 39},
        {kDirSouthEast, 0, 39, true, 1, 39},  {kDirEast, 3, 3, true, 4, 3},      {kDirNorthWest, 3, 3, true, 2, 3},
        {kDirNorthWest, 2, 3, true, 1, 2},    {8, 7, 7, true, 7, 7},             {200, 7, 7, true, 7, 7},
    };
    for (const Case& c : cases) {
        int16_t x = c.x, y = c.y;
        EXPECT_EQ(StepToNeighbourHex(c.dir, x, y), c.ok) << int(c.dir) << " from " << c.x << "," << c.y;
        EXPECT_EQ(x, c.ex) << int(c.dir) << " from " << c.x << "," << c.y;
        EXPECT_EQ(y, c.ey) << int(c.dir) << " from " << c.x << "," << c.y;
    }
    // The loaded map bounds the steps, not the record size.
    gGameMap.width = 10;
    // With a width of 10 the last column is 9, although the record itself has room up to column
    // 44.
    int16_t x = 9, y = 4;
    EXPECT_FALSE(StepToNeighbourHex(kDirEast, x, y));
    EXPECT_EQ(x, 9);
}

TEST_F(HexTest, PixelOfEveryHexCentreGivesTheHexBack) {
    for (int y = 0; y < kMaxMapHeight; ++y) {
        for (int x = 0; x < kMaxMapWidth; ++x) {
            int32_t px, py;
            HexToPixel(x, y, px, py);
            int16_t hx = -1, hy = -1;
            ASSERT_TRUE(PixelToHex(px, py, hx, hy)) << x << "," << y;
            ASSERT_EQ(hx, x);
            ASSERT_EQ(hy, y);
        }
    }
    // Column 0 has its centre left of pixel 0. Rows are 50 pixels apart and odd columns are
    // lowered by 25, so hex (2, 3) is at 3 * 50 = 150 and hex (1, 0) at 25.
    EXPECT_EQ(HexToPixelX(0), -15);
    EXPECT_EQ(HexToPixelY(1, 0), 25);
    EXPECT_EQ(HexToPixelY(2, 3), 150);
}

TEST_F(HexTest, PixelGoesToTheNearestCentreAndTiesToTheLeft) {
    for (int py = 0; py < 400; ++py) {
        for (int px = 0; px < 400; ++px) {
            int16_t hx, hy;
            ASSERT_TRUE(PixelToHex(px, py, hx, hy));
            // Squared distance keeps the comparison in whole numbers, so ties are exact.
            auto d2 = [&](int x, int y) {
                int32_t cx, cy;
                HexToPixel(x, y, cx, cy);
                return (px - cx) * (px - cx) + (py - cy) * (py - cy);
            };
            int best = INT_MAX;
            // Twelve columns and rows reach past pixel 400 both ways, so the nearest centre is
            // among those searched.
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x) best = std::min(best, d2(x, y));
            // Distances are compared, not hexes, so either hex of a tie passes here; the fixed
            // point below settles which one is chosen.
            ASSERT_EQ(d2(hx, hy), best) << px << "," << py;
        }
    }
    // (50, 8) lies exactly as far from the centre of (1, 0) as from that of (2, 0).
    int16_t hx, hy;
    // The centres are (30, 25) and (75, 0): 20 * 20 + 17 * 17 and 25 * 25 + 8 * 8 both give 689.
    ASSERT_TRUE(PixelToHex(50, 8, hx, hy));
    EXPECT_EQ(hx, 1);
    EXPECT_EQ(hy, 0);
    EXPECT_FALSE(PixelToHex(-60, 10, hx, hy));
}

TEST_F(HexTest, DirectionsAndTheirTieMasks) {
    struct Case {
        int x1, y1, x2, y2;
        uint8_t dir, mask;
    };
    // Builds a mask with one bit for each of two directions: bits(1, 3) is 2 + 8 = 10, north-east
    // and south-east.
    auto bits = [](int a, int b) { return static_cast<uint8_t>((1 << a) | (1 << b)); };
    const Case cases[] = {
        {0, 0, 0, 0, kDirNorth, 0},
        {0, 0, 2, 0, kDirEast, bits(1, 3)},
        {2, 0, 0, 0, kDirWest, bits(5, 7)},
        {0, 0, 1, 1, kDirSouthEast, bits(3, 4)},  // exactly between two sides
        {1, 1, 0, 0, kDirNorthWest, bits(0, 7)},
        {0, 2, 1, 0, kDirNorthEast, bits(0, 1)},
        {1, 0, 0, 2, kDirSouthWest, bits(4, 5)},
        {0, 0, 0, 5, kDirSouth, 0},
        {4, 9, 4, 2, kDirNorth, 0},
        {0, 0, 10, 5, kDirSouthEast, 0},
        {10, 10, 11, 10, kDirSouthEast, 0},
        {10, 10, 9, 9, kDirNorthWest, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetHexDirection(c.x1, c.y1, c.x2, c.y2), c.dir) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        // The mask is a global left by the GetHexDirection call just above, so it must be read
        // before another such call. It is 0 when there is no tie, and also when both hexes are the
        // same.
        EXPECT_EQ(gHexSideMask, c.mask) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(HexTest, EveryDirectionGivenLeadsOneStepCloser) {
    // The start hexes span columns 4 to 39 and rows 5 to 33, so a single step from them stays on
    // the map and its result need not be tested.
    for (int sy = 5; sy < 35; sy += 7) {
        for (int sx = 4; sx < 40; sx += 5) {
            for (int y = 0; y < kMaxMapHeight; ++y) {
                for (int x = 0; x < kMaxMapWidth; ++x) {
                    if (x == sx && y == sy) continue;
                    uint8_t d = GetHexDirection(sx, sy, x, y);
                    uint8_t mask = gHexSideMask;
                    int dist = GetHexDistance(sx, sy, x, y);
                    std::vector<uint8_t> ways;
                    // East and west are no sides and cannot be stepped as one; for them the mask
                    // has to supply the ways, which is why an empty list fails.
                    if (IsHexSideDirection(d)) ways.push_back(d);
                    for (uint8_t s : kSides)
                        if (mask >> s & 1) ways.push_back(s);
                    ASSERT_FALSE(ways.empty());
                    for (uint8_t w : ways) {
                        int16_t nx = static_cast<int16_t>(sx), ny = static_cast<int16_t>(sy);
                        StepToNeighbourHex(w, nx, ny);
                        ASSERT_EQ(GetHexDistance(nx, ny, x, y), dist - 1)
                            << "from " << sx << "," << sy << " to " << x << "," << y << " by " << int(w);
                    }
                }
            }
        }
    }
}

TEST_F(HexTest, ApproximateDistanceUsesTheLowBytes) {
    // The results fit the larger difference plus half the smaller, rounded down: 4 + 1 = 5 here,
    // and 6 + 0 = 6 for differences of 1 and 6.
    EXPECT_EQ(ApproxDistance(0, 0, 4, 2), 5);
    EXPECT_EQ(ApproxDistance(4, 2, 0, 0), 5);
    EXPECT_EQ(ApproxDistance(3, 3, 4, 9), 6);
    // 259 has the low byte 3, so the distance is 3 and not 259.
    EXPECT_EQ(ApproxDistance(0, 0, 256 + 3, 0), 3);
}

TEST_F(HexTest, ScreenPointsOutsideTheViewHaveNoHex) {
    // Left, top, right and bottom of the view in screen pixels, the right and bottom edges
    // included.
    gViewRect[0] = 40;
    gViewRect[1] = 35;
    gViewRect[2] = 599;
    gViewRect[3] = 438;
    gViewX = 100;
    gViewY = 50;
    int16_t x, y, ex, ey;
    EXPECT_FALSE(ScreenToHex(39, 100, x, y));
    EXPECT_FALSE(ScreenToHex(100, 439, x, y));
    ASSERT_TRUE(ScreenToHex(599, 438, x, y));
    // A screen point becomes a map pixel by adding the scroll position and taking off the view's
    // corner: 659 across and 453 down.
    ASSERT_TRUE(PixelToHex(599 + 100 - 40, 438 + 50 - 35, ex, ey));
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
}

TEST_F(HexTest, RecordAccessorsFallBackToTheFirstHexAndTerrainToClear) {
    gGameMap.width = 10;
    gGameMap.height = 8;
    gGameMap.hexes[2][3].terrain = kTerrainForest;
    gGameMap.hexes[2][3].roads = 0x11;
    gGameMap.hexes[0][20].terrain = kTerrainCity;  // in the record, outside the loaded map
    EXPECT_EQ(GetHexTerrain(3, 2), kTerrainForest);
    EXPECT_TRUE(GetHexTerrainFlag(3, 2));
    EXPECT_EQ(GetHexTerrain(20, 0), kTerrainClear);
    EXPECT_FALSE(GetHexTerrainFlag(20, 0));
    // The record accessor checks against the full 45 by 40 record, so it returns this hex, while
    // the terrain lookups above stop at the loaded width of 10.
    EXPECT_EQ(GetMapHex(20, 0), &gGameMap.hexes[0][20]);
    const std::pair<int, int> outside[] = {{45, 0}, {0, 40}, {-1, 3}, {3, -1}, {-32768, -32768}};
    for (auto [x, y] : outside) {
        EXPECT_EQ(GetScenarioHex(x, y), &gScenario.hexes[0][0]) << x << "," << y;
        EXPECT_EQ(GetMapHex(x, y), &gGameMap.hexes[0][0]) << x << "," << y;
        EXPECT_EQ(GetHexTerrain(x, y), kTerrainClear);
    }
    EXPECT_EQ(GetScenarioHex(44, 39), &gScenario.hexes[39][44]);
}

TEST_F(HexTest, VictorySupplyAndMarkBits) {
    ScenarioHex& h = gScenario.hexes[4][5];
    // Bit 18 makes the hex a victory hex for player 0, and bit 22, added below, does so for player
    // 1. The 0x25 in the low bits is there to show that marking leaves other bits alone.
    h.bits = (1u << 18) | (1u << (kHexSupplyBit + 2)) | 0x25;
    EXPECT_TRUE(IsVictoryHex(5, 4, 0));
    EXPECT_FALSE(IsVictoryHex(5, 4, 1));
    h.bits |= 1u << 22;
    EXPECT_TRUE(IsVictoryHex(5, 4, 1));
    EXPECT_TRUE(IsSupplySourceHex(5, 4, 2));
    EXPECT_FALSE(IsSupplySourceHex(5, 4, 1));
    EXPECT_FALSE(IsSupplySourceHex(5, 4, 4));
    uint32_t before = h.bits;
    SetHexMarkBit(5, 4, 1);
    // Mark 1 is bit 13, added to what the hex already had.
    EXPECT_EQ(h.bits, before | (1u << 13));
    // A hex off the record is not read or marked in place of hex (0, 0).
    gScenario.hexes[0][0].bits = 0x7u << 17;
    // Bits 17 to 19 include the one that counted for player 0 above, so falling back to hex (0, 0)
    // would wrongly answer yes.
    EXPECT_FALSE(IsVictoryHex(-1, 0, 0));
    SetHexMarkBit(45, 0, 0);
    // The hex is valid but mark 2 is out of range, so nothing is set.
    SetHexMarkBit(3, 3, 2);
    EXPECT_EQ(gScenario.hexes[0][0].bits, 0x7u << 17);
    EXPECT_EQ(gScenario.hexes[3][3].bits, 0u);
}

class HexOccupantTest : public UnitFixture {
protected:
    // Starts with an empty grid, fog on, side 0 looking and no unit selected, since each of these
    // changes which occupant is reported.
    void SetUp() override {
        UnitFixture::SetUp();
        ClearOccupancyMap();
        gAirLayer = 0;
        gFogOfWar = 1;
        gViewSide = 0;
        gActivePlayer = -1;
        gActiveUnit = -1;
    }
    void TearDown() override {
        gAirLayer = 0;
        gAppActive = 0;
        UnitFixture::TearDown();
    }
    // Writes the unit straight into the occupancy cell. Air and surface units have separate
    // fields, so a tank and a plane can share a hex; a unit without equipment counts as a surface
    // unit.
    static void Stand(UnitSlot* u, int x, int y) {
        MoveLayer& cell = gMoveGrid[y][x].layer[0];
        bool air = u->equip && u->equip->medium == kMediumAir;
        (air ? cell.airPlayer : cell.surfacePlayer) = u->player;
        (air ? cell.airSlot : cell.surfaceSlot) = static_cast<uint8_t>(u->slot);
    }
};

TEST_F(HexOccupantTest, FogHidesUnspottedEnemiesButStillNamesThem) {
    using namespace unit_fixture;
    UnitSlot* enemy = Deploy(1, kTank, 4, 4);
    ASSERT_NE(enemy, nullptr);
    Stand(enemy, 4, 4);
    enemy->flags &= ~kUnitSpotted;
    int16_t p = -1, s = -1;
    // The return value says whether the occupant may be seen, but player, slot and unit pointer
    // are filled in even when it is false. A caller must not take false to mean an empty hex;
    // there the player is -1.
    EXPECT_FALSE(GetHexOccupants(4, 4, false, false, p, s));
    EXPECT_EQ(p, 1);
    EXPECT_EQ(s, enemy->slot);
    EXPECT_EQ(gHexGroundUnit, enemy);
    EXPECT_EQ(gHexAirUnit, nullptr);
    // The fourth argument set to true reports the occupant in spite of the fog.
    EXPECT_TRUE(GetHexOccupants(4, 4, false, true, p, s));
    enemy->flags |= kUnitSpotted;
    EXPECT_TRUE(GetHexOccupants(4, 4, false, false, p, s));
    enemy->flags &= ~kUnitSpotted;
    gFogOfWar = 0;
    EXPECT_TRUE(GetHexOccupants(4, 4, false, false, p, s));

    EXPECT_FALSE(GetHexOccupants(5, 5, false, true, p, s));
    EXPECT_EQ(p, -1);
    EXPECT_FALSE(GetHexOccupants(50, 0, false, true, p, s));
    EXPECT_FALSE(GetHexOccupants(-1, 0, false, true, p, s));
    // A lookup off the map also clears the unit pointer, so the enemy found earlier does not
    // linger.
    EXPECT_EQ(gHexGroundUnit, nullptr);
}

TEST_F(HexOccupantTest, LayersFollowTheAirSwitchAndTheSelectedUnit) {
    using namespace unit_fixture;
    UnitSlot* tank = Deploy(0, kTank, 2, 2);
    UnitSlot* plane = Deploy(0, kFighter, 2, 2);
    ASSERT_TRUE(tank && plane);
    Stand(tank, 2, 2);
    Stand(plane, 2, 2);
    int16_t p, s;
    ASSERT_TRUE(GetHexOccupants(2, 2, false, false, p, s));
    EXPECT_EQ(s, tank->slot);
    gAirLayer = 1;
    ASSERT_TRUE(GetHexOccupants(2, 2, false, false, p, s));
    EXPECT_EQ(s, plane->slot);
    gAirLayer = 0;
    // A click on the selected unit's own hex means the unit in the other layer.
    gActivePlayer = 0;
    gActiveUnit = tank->slot;
    // The third argument turns on the rule for the selected unit. It works in both directions:
    // with the tank selected the plane is found, and with the plane selected the tank.
    ASSERT_TRUE(GetHexOccupants(2, 2, true, false, p, s));
    EXPECT_EQ(s, plane->slot);
    gActiveUnit = plane->slot;
    ASSERT_TRUE(GetHexOccupants(2, 2, true, false, p, s));
    EXPECT_EQ(s, tank->slot);
}

TEST_F(HexOccupantTest, SpritesAreHiddenAndShownOnlyWhileTheGameIsActive) {
    using namespace unit_fixture;
    UnitSlot* tank = Deploy(0, kTank, 3, 3);
    ASSERT_NE(tank, nullptr);
    // The number is used as an index into gObjects below, so a negative one must stop the test
    // here.
    ASSERT_GE(tank->displayObject, 0);
    Stand(tank, 3, 3);
    DisplayObject& o = gObjects[tank->displayObject];
    // Both flags start cleared, so whatever is seen later was set by the calls under test.
    o.flags &= ~(kObjectHidden | kObjectDrawNow);
    gAppActive = 0;
    HideHexOccupant(3, 3, 0);
    EXPECT_FALSE(o.flags & kObjectHidden);
    gAppActive = 1;
    HideHexOccupant(3, 3, 1);  // nothing in the air layer
    EXPECT_FALSE(o.flags & kObjectHidden);
    HideHexOccupant(3, 3, 0);
    EXPECT_TRUE(o.flags & kObjectHidden);
    // Layer 2 is neither surface nor air, so the sprite stays hidden.
    ShowHexOccupant(3, 3, 2);
    EXPECT_TRUE(o.flags & kObjectHidden);
    ShowHexOccupant(3, 3, 0);
    EXPECT_FALSE(o.flags & kObjectHidden);
    // Showing does more than clear the hidden flag: it also asks for the sprite to be drawn.
    EXPECT_TRUE(o.flags & kObjectDrawNow);
}

}  // namespace
