#include "support/ReplayCapture.h"

#include "platform/Platform.h"
#include "records/Play.h"
#include "records/Replay.h"
#include "rules/Message.h"
#include "screens/Start.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <string>

namespace {
std::vector<CapturedMessage> gRecords;

// A folder of this test process for the replay, removed when the process ends.
struct CaptureFolder {
    std::string path = MakeTempFolder("replay-capture");
    ~CaptureFolder() { RemoveTree(path); }
};

std::string CaptureFile() {
    static const CaptureFolder folder;
    return folder.path + "capture.rpy";
}
} // namespace

std::vector<CapturedMessage>& ReplayRecords() {
    gRecords.clear();
    std::vector<uint8_t> bytes;
    if (PlatFileExists(gReplayFileName)) ReadFileBytes(gReplayFileName).swap(bytes);
    bytes.insert(bytes.end(), gReplayBuffer, gReplayBuffer + gReplayBufferIx);
    for (ReplayRecordView& r : SplitReplayRecords(bytes.data(), bytes.size(), gEmailGame != 0))
        gRecords.push_back(CapturedMessage{r.type, 0, std::move(r.payload), r.snapshot});
    return gRecords;
}

void ClearCapturedMessages() {
    ClearSentNetMessages();
    ConnectReplayOutbox();
    ConnectPlayExecutors();
    gRecords.clear();
    if (IsReplayPlaying()) return;
    WriteFileBytes(CaptureFile(), {});
    std::snprintf(gReplayFileName, sizeof gReplayFileName, "%s", CaptureFile().c_str());
    gReplayBufferIx = 0;
}

bool ReplayStarted() {
    for (const CapturedMessage& m : ReplayRecords())
        if (m.type == kMsgStart) return true;
    return false;
}
