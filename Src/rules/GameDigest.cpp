/*
 * Flattens the live game globals into one byte image, then hashes it or compares two of them.
 * TakeGameImage writes each part at an offset worked out at compile time from kShapes, and zeroes
 * what the masks leave out; DigestGame hashes the result. DescribeGameDifference goes the other
 * way, from a differing byte back to part and element. The row order of kShapes, the GamePart
 * values and the sizes written in TakeGameImage must therefore agree. Masks are applied to copies
 * or to the image, never to the game itself.
 */
#include "rules/GameDigest.h"

#include "platform/ByteIO.h"
#include "engine/Random.h"
#include "rules/Leader.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/Weather.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

// Four bytes of bits and two of name, matching the two Put calls in TakeGameImage.
constexpr size_t kHexRecordSize = 6; // the hex's bits, then its name

constexpr size_t kUnitsCount = static_cast<size_t>(kNumPlayers) * kUnitsPerPlayer;
constexpr size_t kHexesCount = static_cast<size_t>(kMaxMapHeight) * kMaxMapWidth;
constexpr size_t kLeadersCount = static_cast<size_t>(kNumPlayers) * kLeadersPerPlayer;

// Name, elements and element size of each part, in the order of GamePart; the offsets follow from them.
struct PartShape {
    const char* name;
    size_t count, elementSize;
};
// Each element size must equal what TakeGameImage writes for that part: the turn's 2 + 2 + 3 * 2 =
// 10 bytes are five 16-bit values, and the weather's 11 end with p[10]. Too small a size would let
// a part spill into the next. A forgotten row would leave the last one zero, which the
// static_assert below catches.
constexpr PartShape kShapes[kNumGameParts] = {
    {"units", kUnitsCount, kUnitSlotSize},
    {"hexes", kHexesCount, kHexRecordSize},
    {"prestige", kNumPlayers, 2 + 4},  // the points, then the percentage of the scenario's income
    {"players", kNumPlayers, kPlayerStateSize},
    {"leaders", kLeadersCount, kLeaderSize},
    {"turn", 1, 2 + 2 + 3 * 2},        // the turn, the player to move, the day, month and year
    {"result", 1, 1 + 1},              // the level, then the side it is of
    {"weather", 1, 4 + 4 + 2 + 1},     // the weather, the spell's kind, its turns left, the ground
    {"dice", 1, 4 + 4},                // the generator's state, then its seed
};

// Each part starts where the one before ends, with no gaps: the weather lies 2 bytes after the
// start of the result, and the dice 11 bytes after the start of the weather. Changing a size moves
// all the parts behind it.
constexpr std::array<GamePartLayout, kNumGameParts> MakeLayouts() {
    std::array<GamePartLayout, kNumGameParts> out{};
    size_t offset = 0;
    for (int i = 0; i < kNumGameParts; ++i) {
        out[i] = GamePartLayout{kShapes[i].name, offset, kShapes[i].count, kShapes[i].elementSize};
        offset += kShapes[i].count * kShapes[i].elementSize;
    }
    return out;
}
constexpr std::array<GamePartLayout, kNumGameParts> kLayouts = MakeLayouts();
constexpr size_t kImageSize = kLayouts[kNumGameParts - 1].offset + kLayouts[kNumGameParts - 1].count *
                                                                       kLayouts[kNumGameParts - 1].elementSize;
// Guards code that cuts the last eight bytes off to drop the dice; a new part has to go before
// them.
static_assert(kLayouts[kNumGameParts - 1].count == 1 && kLayouts[kNumGameParts - 1].elementSize == 8,
              "the dice are the image's last eight bytes");

// Expects p to point at zeroed memory, because a free slot is skipped rather than written.
void WriteUnitPart(uint32_t masks, uint8_t* p) {
    for (const auto& row : gUnits)
        for (const UnitSlot& unit : row) {
            if (unit.state != kUnitStateFree) {
                // The masked fields are cleared in a copy, so that taking a digest does not
                // disturb the live unit.
                UnitSlot u = unit;
                if (masks & kMaskDeployList) u.flags &= ~kUnitDeployListed;
                if (masks & kMaskComputerPlan) {
                    u.aiByte44 = 0;
                    u.aiWord45 = u.aiWord47 = 0;
                }
                if (masks & kMaskSprite) u.displayObject = 0;
                if (masks & kMaskFacing) u.facing = 0;
                WriteUnitSlot(u, p);
            }
            // Advances for free slots too, so a unit's place in the image depends only on its
            // player and slot.
            p += kUnitSlotSize;
        }
}

// The element of a part and the byte within it, as a difference names them.
std::string NameElement(GamePart part, size_t element) {
    auto pair = [](size_t a, size_t b) { return std::to_string(a) + "," + std::to_string(b); };
    switch (part) {
    case GamePart::kUnits:
        return "unit " + pair(element / kUnitsPerPlayer, element % kUnitsPerPlayer);
    case GamePart::kHexes:
        // Hexes are stored row by row, so the remainder is the column and the quotient the row;
        // the column is printed first.
        return "hex " + pair(element % kMaxMapWidth, element / kMaxMapWidth);
    case GamePart::kPrestige:
        return "prestige of player " + std::to_string(element);
    case GamePart::kPlayers:
        return "player " + std::to_string(element);
    case GamePart::kLeaders:
        return "leader " + pair(element / kLeadersPerPlayer, element % kLeadersPerPlayer);
    // The parts with a single element need no number, only their name.
    default:
        return kShapes[static_cast<int>(part)].name;
    }
}

} // namespace

const GamePartLayout& GamePartInfo(GamePart part) {
    return kLayouts[static_cast<size_t>(part)];
}

size_t GameImageSize() {
    return kImageSize;
}

std::vector<uint8_t> TakeGameImage(uint32_t masks) {
    // The zero fill matters: free unit slots are never written and must read the same on both
    // sides.
    std::vector<uint8_t> image(kImageSize, 0);
    auto at = [&](GamePart part) { return image.data() + GamePartInfo(part).offset; };
    WriteUnitPart(masks, at(GamePart::kUnits));
    uint8_t* p = at(GamePart::kHexes);
    // The whole hex array goes in, whatever size the current map has, which keeps the offsets of
    // later parts fixed.
    for (const auto& row : gScenario.hexes)
        for (const ScenarioHex& hex : row) {
            PutU32LE(p, hex.bits);
            PutU16LE(p + 4, static_cast<uint16_t>(hex.name));
            p += kHexRecordSize;
        }
    p = at(GamePart::kPrestige);
    for (int32_t i = 0; i < kNumPlayers; ++i, p += 6) {
        PutU16LE(p, gPrestige[i]);
        PutU32LE(p + 2, static_cast<uint32_t>(gPrestigePercent[i]));
    }
    p = at(GamePart::kPlayers);
    for (const PlayerState& s : gPlayerState) {
        WritePlayerState(s, p);
        p += kPlayerStateSize;
    }
    p = at(GamePart::kLeaders);
    for (const auto& row : gLeaders)
        for (const Leader& l : row) {
            WriteLeader(l, p);
            p += kLeaderSize;
        }
    p = at(GamePart::kTurn);
    PutU16LE(p, gTurn);
    PutU16LE(p + 2, static_cast<uint16_t>(gActivePlayer));
    PutU16LE(p + 4, static_cast<uint16_t>(gScenario.day));
    PutU16LE(p + 6, static_cast<uint16_t>(gScenario.month));
    PutU16LE(p + 8, static_cast<uint16_t>(gScenario.year));
    p = at(GamePart::kResult);
    p[0] = gVictoryResult;
    p[1] = gWinnerSide;
    p = at(GamePart::kWeather);
    PutU32LE(p, static_cast<uint32_t>(gWeather));
    PutU32LE(p + 4, static_cast<uint32_t>(gPrecipitationKind));
    PutU16LE(p + 8, static_cast<uint16_t>(gWeatherTurnsLeft));
    p[10] = gGroundCondition;
    p = at(GamePart::kDice);
    RandomState dice = SaveRandomState();
    PutU32LE(p, dice.state);
    PutU32LE(p + 4, static_cast<uint32_t>(dice.seed));
    // These two parts are written first and then wiped whole. The image keeps its size, so masked
    // images still line up, but two images or digests compare meaningfully only when taken with
    // the same masks.
    for (auto [mask, part] : {std::pair{kMaskWeather, GamePart::kWeather}, std::pair{kMaskDice, GamePart::kDice}})
        if (masks & mask) {
            const GamePartLayout& l = GamePartInfo(part);
            std::memset(image.data() + l.offset, 0, l.count * l.elementSize);
        }
    return image;
}

uint64_t DigestGameImage(const std::vector<uint8_t>& image) {
    return Fnv1a(kFnv1aStart, image.data(), image.size());
}

uint64_t DigestGame(uint32_t masks) {
    return DigestGameImage(TakeGameImage(masks));
}

std::string DescribeGameDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        std::string values = " (" + std::to_string(a[i]) + " vs " + std::to_string(b[i]) + ")";
        // Searching from the last part back, the first one that starts at or before i is the one
        // that holds it. If i is 10 bytes past the start of the weather, within is 10 and the text
        // reads "weather byte 10" with the two values.
        for (int k = kNumGameParts - 1; k >= 0; --k) {
            const GamePartLayout& l = kLayouts[static_cast<size_t>(k)];
            if (i < l.offset) continue;
            size_t within = i - l.offset;
            if (within >= l.count * l.elementSize) break; // past the image's parts: an image cut short
            return NameElement(static_cast<GamePart>(k), within / l.elementSize) + " byte " +
                   std::to_string(within % l.elementSize) + values;
        }
        // Reached for a byte beyond the last part, which has no element to name.
        return "byte " + std::to_string(i) + values;
    }
    return "";
}
