// The session search over UDP and the guest's side of a session over TCP/IP, on 127.0.0.1: four parts in one
// input (see SplitFuzzInput), an options byte, the queries a host answers, the answers a searching guest reads,
// and the frames a host sends a guest. A hosted session takes the queries (one a line of up to 255 bytes, each
// led by its length) and answers them; then a guest searches, and a stand-in host of the harness answers its
// query with the answers (led by their lengths too, their port always the stand-in's) and, when the guest joins
// a session it found, sends it the frames after its hello and its player's creation, while the guest takes them
// as the game does (the join's welcome, its player's id, messages and system messages), and leaves.
//
// Options: bit 0 has the guest create its player; bit 1 has it send a message to the host.
#include "FuzzTarget.h"

#include "net/NetSession.h"
#include "platform/PlatInternal.h"
#include "platform/PlatSockets.h"
#include "platform/SessionService.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

std::vector<std::vector<uint8_t>> Lines(const std::vector<uint8_t>& bytes, size_t most) {
    std::vector<std::vector<uint8_t>> out;
    for (size_t at = 0; at < bytes.size() && out.size() < most;) {
        size_t n = std::min<size_t>(bytes[at], bytes.size() - at - 1);
        out.emplace_back(bytes.begin() + static_cast<long>(at + 1), bytes.begin() + static_cast<long>(at + 1 + n));
        at += 1 + n;
    }
    return out;
}

// A hosted session, once per process, whose search port takes the queries.
struct Host {
    PlatSession* session = nullptr;
    uint16_t port = 0;
};
Host& TheHost() {
    static Host host;
    if (host.session) return host;
    host.session = PlatSessionCreate(kPlatProviderTcp, "127.0.0.1");
    uint32_t id = 0;
    if (!host.session || PlatSessionHost(host.session, GetApplicationGuid(), "Fuzz", 4) != DP_OK ||
        PlatSessionCreatePlayer(host.session, "Host", &id) != DP_OK) {
        std::fprintf(stderr, "fuzz: no session on 127.0.0.1\n");
        std::abort();
    }
    host.port = PlatSessionPort(host.session);
    return host;
}

// The clock the session service reads: the machine's, moved on by the stand-in once it has answered a search, so
// that the searching guest stops waiting for more answers as soon as it has read the stand-in's (a search that
// hears no valid answer waits out its time).
std::atomic<uint64_t> gClockSkip{0};
uint64_t SearchClock() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + gClockSkip;
}

// The stand-in host: a datagram socket that answers one query, and a listener that takes one guest.
struct StandIn {
    int datagram = -1, listener = -1;
    uint16_t port = 0;
};
StandIn& TheStandIn() {
    static StandIn s;
    if (s.listener >= 0) return s;
    s.listener = platnet::OpenListener("127.0.0.1", 0, &s.port);
    s.datagram = s.listener >= 0 ? platnet::OpenDatagram("127.0.0.1", s.port, false) : -1;
    if (s.datagram < 0) {
        std::fprintf(stderr, "fuzz: no stand-in host on 127.0.0.1\n");
        std::abort();
    }
    return s;
}

// What the stand-in does while the guest searches and joins, on a thread of its own; it ends when told to. Having
// answered the search, it moves the clock on past the search's time and wakes the guest with a datagram too short
// to be an answer; having written its frames to the guest, it ends its side of the link, so that a guest waiting
// for a frame that never came sees the host hang up rather than waiting out its time.
void Serve(StandIn& s, const std::vector<std::vector<uint8_t>>& answers, const std::vector<uint8_t>& frames,
           uint32_t searchMs, const std::atomic<bool>& done) {
    bool answered = false, ended = false;
    int guest = -1;
    std::vector<uint8_t> out, in;
    while (!done) {
        if (!answered) {
            uint8_t q[64];
            sockaddr_in from{};
            if (platnet::ReceiveDatagram(s.datagram, q, sizeof q, &from) >= 0) {
                for (std::vector<uint8_t> a : answers) {
                    constexpr size_t kPortAt = 4 + 2 * kPlatGuidSize;
                    if (a.size() >= kPortAt + 2) {
                        a[kPortAt] = static_cast<uint8_t>(s.port);
                        a[kPortAt + 1] = static_cast<uint8_t>(s.port >> 8);
                    }
                    platnet::SendDatagram(s.datagram, from, a.data(), a.size());
                }
                answered = true;
                gClockSkip += searchMs;
                const uint8_t wake = 0;
                platnet::SendDatagram(s.datagram, from, &wake, 1);
            }
        }
        if (guest < 0 && (guest = platnet::AcceptOne(s.listener)) >= 0) out = frames;
        if (guest >= 0) {
            platnet::ReadAvailable(guest, in);
            if (!out.empty()) platnet::WriteSome(guest, out);
            if (out.empty() && !ended) {
                platnet::EndWriting(guest);
                ended = true;
            }
        }
        platnet::WaitReadable(guest >= 0 ? std::vector<int>{s.datagram, guest} : std::vector<int>{s.datagram, s.listener},
                              1);
    }
    if (guest >= 0) platnet::CloseSocket(guest);
    uint8_t q[64];
    sockaddr_in from{};
    while (platnet::ReceiveDatagram(s.datagram, q, sizeof q, &from) >= 0) {
    }
    for (int fd; (fd = platnet::AcceptOne(s.listener)) >= 0;)
        platnet::CloseSocket(fd);
}

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> parts = SplitFuzzInput(data, size, 4);
    uint8_t options = parts[0].empty() ? 0 : parts[0][0];
    const PlatNetSettings kept = PlatGetNetSettings();
    PlatNetSettings settings = kept;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    settings.findAddresses = {"127.0.0.1"};
    // Bounds only: the stand-in ends the search and the waits for its frames at once. A join's wait is longer than
    // the search's, so that the clock moved on for a search that ended early leaves it time enough.
    settings.findWaitMs = 40;
    settings.connectWaitMs = 200;
    settings.portFile.clear();
    settings.digestFile.clear();
    PlatSetNetSettings(settings);

    // The queries a host answers.
    Host& host = TheHost();
    PlatSetNetClock(SearchClock);
    int asker = platnet::OpenDatagram("127.0.0.1", 0, false);
    sockaddr_in hostAddress{};
    bool answered = false;
    if (asker >= 0 && platnet::ParseAddress("127.0.0.1", host.port, &hostAddress)) {
        for (const std::vector<uint8_t>& q : Lines(parts[1], 16))
            platnet::SendDatagram(asker, hostAddress, q.data(), q.size());
        PlatSessionPoll(host.session);
        DrainFuzzSession(host.session);
        uint8_t r[512];
        sockaddr_in from{};
        while (platnet::ReceiveDatagram(asker, r, sizeof r, &from) >= 0)
            answered = true;
    }
    if (asker >= 0) platnet::CloseSocket(asker);

    // The answers a searching guest reads, and the frames it takes from the session it joins.
    StandIn& standIn = TheStandIn();
    settings.findAddresses = {"127.0.0.1:" + std::to_string(standIn.port)};
    PlatSetNetSettings(settings);
    std::atomic<bool> done{false};
    std::thread server(Serve, std::ref(standIn), Lines(parts[2], 12), parts[3], settings.findWaitMs, std::cref(done));
    std::vector<int> hostFds; // what the guest's session adds to the sockets is its link to the stand-in
    PlatSessionWaitFds(&hostFds);
    PlatSession* guest = PlatSessionCreate(kPlatProviderTcp, "");
    std::vector<PlatSessionDesc> found;
    bool joined = false;
    if (guest && PlatSessionEnum(guest, GetApplicationGuid(), &found) == DP_OK && !found.empty()) {
        joined = PlatSessionJoin(guest, GetApplicationGuid(), found[0].instance) == DP_OK;
        uint32_t id = 0;
        if (joined && (options & 1) && PlatSessionCreatePlayer(guest, "Guest", &id) == DP_OK && (options & 2)) {
            const uint8_t hello[] = {1, 2, 3};
            PlatSessionSend(guest, id, 0, hello, sizeof hello);
        }
        // What is still on the way, until the stand-in's end of the link is read.
        for (int round = 0; round < 4; ++round) {
            PlatSessionPoll(guest);
            DrainFuzzSession(guest);
            std::vector<int> link;
            PlatSessionWaitFds(&link);
            std::erase_if(link, [&](int fd) { return std::find(hostFds.begin(), hostFds.end(), fd) != hostFds.end(); });
            if (link.empty()) break;
            platnet::WaitReadable(link, 1);
        }
        PlatSessionDesc desc{};
        PlatSessionGetDesc(guest, &desc);
    }
    if (guest) PlatSessionRelease(guest);
    done = true;
    server.join();
    PlatSetNetSettings(kept);
    return answered || !found.empty() || joined ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

std::vector<uint8_t> Line(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out = {static_cast<uint8_t>(std::min<size_t>(bytes.size(), 255))};
    out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<long>(out[0]));
    return out;
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }

std::vector<uint8_t> U32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

void WriteSeeds(FuzzSeedSink& sink) {
    const uint8_t* app = GetApplicationGuid();
    std::vector<uint8_t> query = {'T', 'V', '2', 'Q'};
    query.insert(query.end(), app, app + kPlatGuidSize);
    std::vector<uint8_t> answer = {'T', 'V', '2', 'R'};
    answer.insert(answer.end(), app, app + kPlatGuidSize);
    for (uint8_t i = 0; i < kPlatGuidSize; ++i)
        answer.push_back(static_cast<uint8_t>(0xA0 + i));
    Append(answer, {0, 0, 4, 1, 5, 'T', 'r', 'i', 'o', '!'});
    // The host's welcome, the player's id, a message to the player and a system message.
    std::vector<uint8_t> frames = MakeSessionFrame(kFrameWelcome, {4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 'T', 'r', 'i', 'o'});
    Append(frames, MakeSessionFrame(kFramePlayerId, U32(7)));
    std::vector<uint8_t> message = U32(1);
    Append(message, U32(7));
    Append(message, {18, 0, 2, 0, 9, 9});
    Append(frames, MakeSessionFrame(kFrameData, message));
    std::vector<uint8_t> system(kSysMsgSize, 0);
    system[0] = 5; // a player destroyed
    Append(frames, MakeSessionFrame(kFrameSystem, system));

    std::vector<uint8_t> queries = Line(query);
    Append(queries, Line({'T', 'V', '2', 'Q'}));
    std::vector<uint8_t> answers = Line(answer);
    Append(answers, Line(answer)); // the same session twice
    for (uint8_t options : {0, 1, 3})
        sink.Add("join" + std::to_string(options), JoinFuzzInput({{options}, queries, answers, frames}));
    sink.Add("refused", JoinFuzzInput({{1}, queries, answers, MakeSessionFrame(kFrameRefuse, {1})}));
    sink.Add("nobody", JoinFuzzInput({{0}, Line(query), {}, {}}));
}

} // namespace

TARVEK2_FUZZ_TARGET(search, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
