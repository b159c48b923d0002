// The game written out part by part, as two machines of a network game, a game and its replay, or two runs from
// the same seed must agree on it: the units, the scenario hexes, prestige, the player states, the leaders, the
// turn and the player to move, the result, the weather and the dice. Each part is a run of equal elements at a
// fixed place of one image, so that two images compare part by part and a difference names its part and element
// ("unit 1,12 byte 38 (10 vs 9)", "hex 3,4 byte 0 (64 vs 65)"). The digest of the game is the FNV-1a of the
// image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class GamePart : uint8_t { kUnits, kHexes, kPrestige, kPlayers, kLeaders, kTurn, kResult, kWeather, kDice };
constexpr int kNumGameParts = 9;

struct GamePartLayout {
    const char* name;
    size_t offset;      // in the image
    size_t count;       // elements
    size_t elementSize; // bytes of one element
};
const GamePartLayout& GamePartInfo(GamePart part);
// The size of the whole image; the dice come last, so the image without its last GamePartInfo(kDice).elementSize
// bytes is the position a saved game holds.
size_t GameImageSize();

// What may differ between machines, or between a game and its replay, that play the same game, each left out of
// the image (written as zeros) when its bit is given. A free unit slot is all zeros in any case: it keeps
// whatever its last unit left in it, and no saved game or message holds that.
enum GameDigestMask : uint32_t {
    // The unit's display object: an index into the sprite pool of the machine that draws it, given out in the
    // order that machine's screen made its sprites.
    kMaskSprite = 1u << 0,
    // The way the unit's sprite faces: turned by the acting machine's screen as it shows a move or a fight.
    kMaskFacing = 1u << 1,
    // The deployment panel's mark of the units it listed: kept by the deploying machine's own panel.
    kMaskDeployList = 1u << 2,
    // The computer's plan for the unit: made only by the machine that plays the computer player; a replay has it
    // only from the snapshot of each turn.
    kMaskComputerPlan = 1u << 3,
    // The weather: a replay's turn snapshot is taken before the new turn's weather is rolled, and the playback
    // keeps the snapshot's; a peer that runs the turn change without showing it rolls none; and the machine that
    // sent a new turn rolls its weather only when its own turn change goes on, which can come after the next
    // player's messages if it waits for a receipt in between.
    kMaskWeather = 1u << 4,
    // The dice, which that late weather roll seeds afresh.
    kMaskDice = 1u << 5,
};
// What each machine's own screen holds for itself.
constexpr uint32_t kMaskScreenOwn = kMaskSprite | kMaskFacing | kMaskDeployList;
// What the network's turn digests leave out.
constexpr uint32_t kMaskNetworkTurn = kMaskScreenOwn | kMaskWeather | kMaskDice;
// What a replay's playback, or a peer that runs the recorded messages, may hold differently from the game
// recorded.
constexpr uint32_t kMaskReplay = kMaskScreenOwn | kMaskComputerPlan | kMaskWeather;
// Nothing left out: the game as this machine holds it.
constexpr uint32_t kMaskNothing = 0;

std::vector<uint8_t> TakeGameImage(uint32_t masks);
uint64_t DigestGameImage(const std::vector<uint8_t>& image);
uint64_t DigestGame(uint32_t masks);

// The first difference of two images, named by its part, element and byte ("unit 0,3 byte 38 (10 vs 9)"), or ""
// when they are equal; "sizes N and M" for images of different sizes.
std::string DescribeGameDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
