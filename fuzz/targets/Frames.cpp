// The session service's frames, as a joining machine's bytes reach a host over TCP/IP on 127.0.0.1: a session is
// hosted once per process on a port the system chooses, and each input is what one guest's connection carries,
// after the greeting a guest sends (its hello with the session's ids, and its player's creation) unless the
// options leave it out. The host takes the frames, answers, routes the messages and announces the players; the
// messages it then holds for this machine are taken.
//
// Options (the first byte): bit 0 leaves out the greeting.
#include "FuzzTarget.h"

#include "net/NetSession.h"
#include "platform/PlatSockets.h"
#include "platform/SessionService.h"

#include <algorithm>
#include <cstring>

namespace {

struct Host {
    PlatSession* session = nullptr;
    uint16_t port = 0;
    PlatSessionDesc desc{};
};

Host& TheHost() {
    static Host host;
    if (host.session) return host;
    PlatNetSettings settings = PlatGetNetSettings();
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    settings.findAddresses = {"127.0.0.1"};
    settings.portFile.clear();
    settings.digestFile.clear();
    PlatSetNetSettings(settings);
    host.session = PlatSessionCreate(kPlatProviderTcp, "127.0.0.1");
    uint32_t id = 0;
    if (!host.session || PlatSessionHost(host.session, GetApplicationGuid(), "Fuzz", 4) != DP_OK ||
        PlatSessionCreatePlayer(host.session, "Host", &id) != DP_OK ||
        PlatSessionGetDesc(host.session, &host.desc) != DP_OK) {
        std::fprintf(stderr, "fuzz: no session on 127.0.0.1\n");
        std::abort();
    }
    host.port = PlatSessionPort(host.session);
    return host;
}

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    Host& host = TheHost();
    uint8_t options = size ? data[0] : 0;
    std::vector<uint8_t> out;
    if (!(options & 1)) {
        std::vector<uint8_t> hello(2 * kPlatGuidSize);
        std::copy_n(host.desc.application, kPlatGuidSize, hello.begin());
        std::copy_n(host.desc.instance, kPlatGuidSize, hello.begin() + kPlatGuidSize);
        out = MakeSessionFrame(kFrameHello, hello);
        std::vector<uint8_t> create = MakeSessionFrame(kFrameCreatePlayer, {5, 'G', 'u', 'e', 's', 't'});
        out.insert(out.end(), create.begin(), create.end());
    }
    if (size > 1) out.insert(out.end(), data + 1, data + size);
    sockaddr_in address{};
    if (!platnet::ParseAddress("127.0.0.1", host.port, &address)) return FuzzOutcome::kRefused;
    int fd = platnet::ConnectTo(address, "127.0.0.1", 1000);
    if (fd < 0) return FuzzOutcome::kRefused;
    std::vector<uint8_t> answers;
    bool open = true;
    // Over the loopback what one side writes is there for the other at once: the exchange ends once everything is
    // written and a round brings no answer, and a wait is only for a write the socket could not take whole.
    for (int round = 0; round < 40 && open; ++round) {
        if (!out.empty() && !platnet::WriteSome(fd, out)) open = false;
        PlatSessionPoll(host.session);
        DrainFuzzSession(host.session);
        size_t had = answers.size();
        if (open && !platnet::ReadAvailable(fd, answers)) open = false;
        if (out.empty() && round > 1 && answers.size() == had) break;
        if (!out.empty()) platnet::WaitReadable({fd}, 1);
    }
    platnet::CloseSocket(fd);
    // The host notices the guest is gone and says so.
    for (int round = 0; round < 3; ++round) {
        PlatSessionPoll(host.session);
        DrainFuzzSession(host.session);
    }
    return FuzzOutcome::kAccepted;
}

void WriteSeeds(FuzzSeedSink& sink) {
    // A guest's messages to the host and to everybody, a ping, its leaving; and a hello of another session.
    std::vector<uint8_t> talk = {0};
    for (uint32_t to : {0u, 1u}) {
        std::vector<uint8_t> body = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            body.push_back(static_cast<uint8_t>(to >> (8 * i)));
        body.insert(body.end(), {18, 0, 5, 0, 1, 2, 3, 4, 5});
        std::vector<uint8_t> f = MakeSessionFrame(kFrameData, body);
        talk.insert(talk.end(), f.begin(), f.end());
    }
    for (uint8_t kind : {kFramePing, kFrameDestroyPlayer, kFrameLeave}) {
        std::vector<uint8_t> f = MakeSessionFrame(kind, kind == kFrameDestroyPlayer ? std::vector<uint8_t>{2, 0, 0, 0} : std::vector<uint8_t>{});
        talk.insert(talk.end(), f.begin(), f.end());
    }
    sink.Add("talk", talk);
    std::vector<uint8_t> stranger = {1};
    std::vector<uint8_t> f = MakeSessionFrame(kFrameHello, std::vector<uint8_t>(2 * kPlatGuidSize, 7));
    stranger.insert(stranger.end(), f.begin(), f.end());
    sink.Add("stranger", stranger);
}

} // namespace

TARVEK2_FUZZ_TARGET(frames, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
