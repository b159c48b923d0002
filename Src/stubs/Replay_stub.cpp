#include "records/Replay.h"

#include "stubs/MessageCapture.h"
#include "stubs/StubCalls.h"

// Collects the records instead of writing a replay file.
uint8_t gRecording = 0;

namespace {
std::vector<CapturedMessage> gReplayRecords;
std::vector<CapturedMessage> gSentNetMessages;
constexpr size_t kMaxCaptured = 100000;
}  // namespace

std::vector<CapturedMessage>& ReplayRecords() { return gReplayRecords; }
std::vector<CapturedMessage>& SentNetMessages() { return gSentNetMessages; }
void ClearCapturedMessages() {
    gReplayRecords.clear();
    gSentNetMessages.clear();
}

void ResetReplay() {
    gRecording = 0;
    ClearCapturedMessages();
}
bool FlushReplayBuffer() { return gRecording != 0; }
void NewReplay() {
    NoteStubCall("NewReplay");
    gRecording = 1;
    AppendReplaySnapshot(0);
}
void RecordReplayMessage(int32_t type, int32_t length, const uint8_t* payload) {
    if (!gRecording || gReplayRecords.size() >= kMaxCaptured) return;
    CapturedMessage m{type, 0, {}, false};
    if (payload && length > 0) m.payload.assign(payload, payload + length);
    gReplayRecords.push_back(std::move(m));
}
void AppendReplaySnapshot(int32_t type) {
    if (!gRecording || gReplayRecords.size() >= kMaxCaptured) return;
    gReplayRecords.push_back(CapturedMessage{type, 0, {}, true});
}

// The envelope stand-in's collection lives here too so that one clear empties both.
void CaptureSentMessage(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload) {
    if (gSentNetMessages.size() >= kMaxCaptured) return;
    CapturedMessage m{type, destination, {}, false};
    if (payload && length > 0) m.payload.assign(payload, payload + length);
    gSentNetMessages.push_back(std::move(m));
}
