// What the stand-in of the envelope collected, so that tests can read the messages a game sent.
#pragma once

#include <cstdint>
#include <vector>

struct CapturedMessage {
    int32_t type;
    uint32_t destination;          // envelope only
    std::vector<uint8_t> payload;  // replay records: the payload after the 13-byte header
    bool snapshot;                 // replay only: a saved game followed the header
};

std::vector<CapturedMessage>& SentNetMessages();
void ClearSentNetMessages();
// Called by the envelope stand-in for every message handed to it.
void CaptureSentMessage(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload);
