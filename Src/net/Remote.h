// The network session layer.
#pragma once

#include <cstdint>

// The network players: which network player id and name sits in each of the game's player slots.
struct NetPlayerSlot {
    uint8_t inUse;
    uint32_t playerId;
    char name[30];
};
extern NetPlayerSlot gPlayerSlots[4];

void SetApplicationGuid();
void CloseNetwork();
