// Two game states side by side: actions run on state A, the game messages they sent are captured, state B
// (the same starting position) runs those messages through the play executors, and the two are compared byte
// for byte.
#pragma once

#include "support/ReplayCapture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Everything the rules change, as the games keep it in memory.
struct SavedGameState;
struct GameStateHandle {
    std::shared_ptr<SavedGameState> state;
};
GameStateHandle SaveGameState();
void LoadGameState(const GameStateHandle& saved);

// What two machines and a replay must agree on: the game's image without what a replay may hold differently
// (the sprite, the facing, the deployment panel's mark and the computer's plan of a unit, and the weather).
std::vector<uint8_t> GameStateBytes();
// The first difference of two GameStateBytes results, named ("unit 1,3 byte 38 (10 vs 9)"), or "" when equal.
std::string DescribeStateDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// Runs one message through its play executor, as a peer or a replay does; false, with the reason, when the
// executor refused it.
bool RunGameMessage(const CapturedMessage& message, bool display, std::string* failure);
// Runs them all in order; stops at the first refusal.
bool RunGameMessages(const std::vector<CapturedMessage>& messages, bool display, std::string* failure);
