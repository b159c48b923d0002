#include "support/MessageCapture.h"

#include "rules/Outbox.h"

#include <cstddef>

namespace {
std::vector<CapturedMessage> gSentNetMessages;
constexpr size_t kMaxCaptured = 100000;
int32_t gClosings = 0;
void CountClosing() { ++gClosings; }
// Every test starts with the capture as the outbox's network end.
const bool gCaptureRegistered = (CaptureSentMessages(), true);
}  // namespace

std::vector<CapturedMessage>& SentNetMessages() { return gSentNetMessages; }
void ClearSentNetMessages() { gSentNetMessages.clear(); }
void CaptureSentMessages() { SetNetworkOutbox(NetworkOutbox{CaptureSentMessage, CountClosing}); }
int32_t NetworkGameClosings() { return gClosings; }

void CaptureSentMessage(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload) {
    if (gSentNetMessages.size() >= kMaxCaptured) return;
    CapturedMessage m{type, destination, {}, false};
    if (payload && length > 0) m.payload.assign(payload, payload + length);
    gSentNetMessages.push_back(std::move(m));
}
