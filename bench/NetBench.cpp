// The network over TCP/IP on 127.0.0.x, each figure beside raw TCP of the same bytes: messages per second from a
// guest to the host, the envelope's message with its receipt, and the time from a move on the host to its
// execution on a guest, a separate process.
#include "ai/Match.h"
#include "platform/ByteIO.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "net/Dispatch.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "platform/Platform.h"
#include "platform/SessionService.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Outbox.h"
#include "rules/Phase.h"
#include "rules/Unit.h"

#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

const uint8_t kApp[kPlatGuidSize] = {7, 7, 7};

void StartPlatform() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    PlatInitBackend(PlatBackend::Null);
    PlatSetVirtualClock(true);
    PlatSetWindowProc(ModeWindowProc);
    // The messages a peer sends run here as they run in the game, joining ones among them.
    ConnectNetworkExecutors();
}

uint64_t NowNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// ---------------------------------------------------------------------------------------------------------------
// Raw TCP/IP between two threads on 127.0.0.x: the limit the session's messages are compared with

// A connected pair of TCP sockets, from 127.0.0.2 to 127.0.0.1, without the small-write delay.
struct RawPair {
    int a = -1, b = -1;
    RawPair() {
        int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &at.sin_addr);
        socklen_t n = sizeof at;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &n) != 0) {
            ::close(listener);
            return;
        }
        a = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
        ::bind(a, reinterpret_cast<sockaddr*>(&from), sizeof from);
        if (::connect(a, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            ::close(a);
            a = -1;
        } else {
            b = ::accept(listener, nullptr, nullptr);
        }
        ::close(listener);
        int one = 1;
        for (int fd : {a, b})
            if (fd >= 0) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RawPair() {
        for (int fd : {a, b})
            if (fd >= 0) ::close(fd);
    }
    bool Ok() const { return a >= 0 && b >= 0; }
};

// Moves all n bytes through read or write, which may take them a part at a time.
template <typename Call, typename Byte>
bool Whole(Call call, int fd, Byte* p, size_t n) {
    while (n > 0) {
        ssize_t moved = call(fd, p, n);
        if (moved <= 0) return false;
        p += moved;
        n -= static_cast<size_t>(moved);
    }
    return true;
}
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    return Whole(::write, fd, p, n);
}
bool ReadAll(int fd, uint8_t* p, size_t n) {
    return Whole(::read, fd, p, n);
}

// What the session puts on the wire for a message: its frame head, the two player ids, the message.
constexpr size_t kChatMessage = kMessageHeaderSize + kMessageTypes[kMsgChat].size, kChatFrame = kFrameHead + 8 + kChatMessage;
constexpr size_t kReceiptFrame = kFrameHead + 8 + kMessageHeaderSize + kMessageTypes[kMsgReceipt].size;

// A host and a guest session joined over TCP/IP on 127.0.0.1, each for its own thread.
struct TcpSessions {
    PlatSession* host = nullptr;
    PlatSession* guest = nullptr;
    uint32_t hostId = 0, guestId = 0;
    bool Open(const uint8_t app[kPlatGuidSize]) {
        PlatNetSettings net;
        net.bindAddress = "127.0.0.1";
        net.port = 0;
        PlatSetNetSettings(net);
        host = PlatSessionCreate(kPlatProviderTcp, "");
        if (PlatSessionHost(host, app, "bench", 2) != DP_OK || PlatSessionCreatePlayer(host, "h", &hostId) != DP_OK)
            return false;
        guest = PlatSessionCreate(kPlatProviderTcp, ("127.0.0.1:" + std::to_string(PlatSessionPort(host))).c_str());
        std::atomic<bool> joined{false};
        std::thread answering([&] {
            while (!joined) PlatSessionIdle(host, 1);
        });
        std::vector<PlatSessionDesc> found;
        bool ok = PlatSessionEnum(guest, app, &found) == DP_OK && !found.empty() &&
                  PlatSessionJoin(guest, app, found[0].instance) == DP_OK &&
                  PlatSessionCreatePlayer(guest, "g", &guestId) == DP_OK;
        joined = true;
        answering.join();
        return ok;
    }
    ~TcpSessions() {
        PlatSessionRelease(guest);
        PlatSessionRelease(host);
        PlatResetNetSettings();
    }
};

// Messages a second from a guest to the host over TCP/IP, each of a chat line's size, a batch of 256 at a time
// sent by the guest's thread and taken by the host's; beside them the same bytes through a raw TCP connection
// between two threads. The limit: session_per_s / raw_per_s at least 0.6.
void BM_SessionMessagesOverTcp(benchmark::State& state) {
    StartPlatform();
    TcpSessions net;
    RawPair raw;
    if (!net.Open(kApp) || !raw.Ok()) {
        state.SkipWithError("no TCP/IP on 127.0.0.1");
        return;
    }
    constexpr int kBatch = 256;
    double sessionSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        uint64_t t0 = NowNs();
        std::thread sender([&] {
            uint8_t message[kChatMessage] = {};
            for (int i = 0; i < kBatch; ++i)
                PlatSessionSend(net.guest, net.guestId, net.hostId, message, sizeof message);
        });
        for (int got = 0; got < kBatch;) {
            uint8_t in[256];
            size_t n = sizeof in;
            uint32_t from = 0, to = 0;
            int32_t r = PlatSessionReceive(net.host, &from, &to, in, &n);
            if (r == DP_OK && from != kPlatSystemPlayer)
                ++got;
            else if (r == DPERR_NOMESSAGES)
                PlatSessionIdle(net.host, 1);
        }
        sender.join();
        uint64_t t1 = NowNs();
        std::thread rawSender([&] {
            uint8_t frame[kChatFrame] = {};
            for (int i = 0; i < kBatch; ++i) WriteAll(raw.a, frame, sizeof frame);
        });
        static uint8_t all[kBatch * kChatFrame];
        ReadAll(raw.b, all, sizeof all);
        rawSender.join();
        uint64_t t2 = NowNs();
        sessionSeconds += static_cast<double>(t1 - t0) / 1e9;
        rawSeconds += static_cast<double>(t2 - t1) / 1e9;
    }
    double n = static_cast<double>(state.iterations()) * kBatch;
    state.counters["session_per_s"] = n / sessionSeconds;
    state.counters["raw_per_s"] = n / rawSeconds;
    state.counters["session/raw"] = rawSeconds / sessionSeconds;
    state.SetItemsProcessed(static_cast<int64_t>(n));
}
BENCHMARK(BM_SessionMessagesOverTcp)->Unit(benchmark::kMillisecond);

// The other machine of the envelope benchmark: a thread that acknowledges every message, as an envelope does.
void AcknowledgeAll(PlatSession* peer, uint32_t peerId, const std::atomic<bool>& stop) {
    while (!stop) {
        uint8_t b[256];
        size_t n = sizeof b;
        uint32_t from = 0, to = 0;
        int32_t r = PlatSessionReceive(peer, &from, &to, b, &n);
        if (r == DPERR_NOMESSAGES) {
            PlatSessionIdle(peer, 1);
            continue;
        }
        if (r != DP_OK || from == kPlatSystemPlayer || n < kMessageHeaderSize) continue;
        MessageHeader h{};
        ReadMessageHeader(b, h);
        if (h.type == kMsgReceipt) continue;
        uint8_t receipt[kMessageHeaderSize + kMessageTypes[kMsgReceipt].size];
        WritePayload(ReceiptPayload{1, h.sequence}, receipt + kMessageHeaderSize);
        MessageHeader rh{kMsgReceipt, kMessageTypes[kMsgReceipt].size,
                         ComputeChecksum(kMessageTypes[kMsgReceipt].size, receipt + kMessageHeaderSize), 0, 1};
        WriteMessageHeader(rh, receipt);
        PlatSessionSend(peer, peerId, from, receipt, sizeof receipt);
    }
}

// The envelope's sends over TCP/IP to a guest in another thread: each waits for the guest's receipt. Beside each
// one the same exchange on a raw TCP connection: the message's bytes out, a receipt's bytes back. The limit:
// envelope/raw, the time of one message against the raw exchange's.
void BM_EnvelopeMessagesOverTcp(benchmark::State& state) {
    StartPlatform();
    ResetRemote();
    ResetComm();
    gMaxPlayers = 2;
    gNetworkGame = 1;
    PlatNetSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    PlatSetNetSettings(settings);
    RawPair raw;
    if (DPlayCreate(kPlatProviderTcp, "") != DP_OK || !CreateNewSession() || !raw.Ok()) {
        state.SkipWithError("no TCP/IP on 127.0.0.1");
        return;
    }
    PlatSession* peer =
        PlatSessionCreate(kPlatProviderTcp, ("127.0.0.1:" + std::to_string(PlatSessionPort(gSession))).c_str());
    uint32_t peerId = 0;
    std::atomic<bool> joined{false}, stop{false};
    std::thread answering([&] {
        while (!joined) DPlayIdle(1);
    });
    std::vector<PlatSessionDesc> found;
    bool ok = PlatSessionEnum(peer, GetApplicationGuid(), &found) == DP_OK && !found.empty() &&
              PlatSessionJoin(peer, GetApplicationGuid(), found[0].instance) == DP_OK &&
              PlatSessionCreatePlayer(peer, "peer", &peerId) == DP_OK;
    joined = true;
    answering.join();
    if (!ok) {
        state.SkipWithError("the peer could not join");
        PlatSessionRelease(peer);
        return;
    }
    SetNetPlayerSlot(1, peerId, "peer", true);
    std::thread acknowledging([&] { AcknowledgeAll(peer, peerId, stop); });
    for (int i = 0; i < 100; ++i) ReceiveMessages(); // the peer's creation
    std::thread echoing([&] {
        uint8_t in[kChatFrame], out[kReceiptFrame] = {};
        while (ReadAll(raw.b, in, sizeof in) && WriteAll(raw.b, out, sizeof out)) {
        }
    });
    uint8_t chat[kMessageTypes[kMsgChat].size] = {'h', 'i'};
    int32_t before = gMessageCounter;
    RunSideBySide(
        state, "envelope", [&] { SendGameMessage(0, kMsgChat, kMessageTypes[kMsgChat].size, chat); }, "raw",
        [&] {
            uint8_t out[kChatFrame] = {}, in[kReceiptFrame];
            WriteAll(raw.a, out, sizeof out);
            ReadAll(raw.a, in, sizeof in);
        });
    if (gMessageCounter - before != static_cast<int32_t>(state.iterations()) || !DPlayIsOpen())
        state.SkipWithError("a message went unacknowledged");
    state.SetItemsProcessed(state.iterations());
    stop = true;
    acknowledging.join();
    ::shutdown(raw.a, SHUT_RDWR);
    echoing.join();
    PlatSessionRelease(peer);
    ResetRemote();
    ResetComm();
    PlatResetNetSettings();
}
BENCHMARK(BM_EnvelopeMessagesOverTcp)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------------------------
// A move over TCP/IP to a guest process

std::string DataFolder() {
    std::string folder =
        std::getenv("TARVEK2_DATA") && *std::getenv("TARVEK2_DATA") ? std::getenv("TARVEK2_DATA") : TARVEK2_TEST_DATA;
    if (folder.back() != '/') folder += '/';
    return folder;
}

// The guest: joins, then takes messages; each time the watched unit stands on the hex a move sent it to, it
// writes the time to the pipe. The limit: move/raw, a move's time from its click on the host to its execution on
// the guest against the same bytes' way through a raw TCP connection to another process, at most 3.
[[noreturn]] void RunGuest(uint16_t port, int pipeOut, int32_t player, int32_t slot, int32_t x, int32_t y) {
    gSession = nullptr; // the host's object stays the host's
    ResetComm();
    std::memset(gPlayerSlots, 0, sizeof gPlayerSlots);
    std::string where = "127.0.0.1:" + std::to_string(port);
    if (DPlayCreate(kPlatProviderTcp, where.c_str()) != DP_OK || !EnumSessionsSorted() || !JoinSessionIx(0)) ::_exit(2);
    gNetworkGame = 1;
    const UnitSlot* unit = GetUnit(player, slot);
    bool there = false;
    // One message at a time: the abort and the next move can come in one pass of ReceiveMessages.
    for (;;) {
        uint8_t buffer[kReceiveBufferSize];
        size_t size = sizeof buffer;
        uint32_t from = 0, to = 0;
        int32_t r = DPlayReceive(&from, &to, 0, buffer, &size);
        if (!DPlayIsOpen()) ::_exit(0);
        if (r == DPERR_NOMESSAGES) {
            DPlayIdle(1);
            continue;
        }
        if (r != DP_OK) continue;
        if (from == kPlatSystemPlayer)
            EvaluateSystemMessage(buffer, size, from, to);
        else
            EvaluateGameMessage(buffer, size, from, to);
        bool now = unit->x == x && unit->y == y;
        if (now && !there) {
            uint64_t t = NowNs();
            if (::write(pipeOut, &t, sizeof t) != sizeof t) ::_exit(3);
        }
        there = now;
    }
}

void BM_MoveFromHostToGuestOverTcp(benchmark::State& state) {
    StartPlatform();
    MatchSettings settings;
    settings.dataFolder = DataFolder();
    settings.scenario = "crossing.scn";
    settings.control[0] = settings.control[1] = MatchControl::Passive;
    if (!StartMatch(settings)) {
        state.SkipWithError("no demo data");
        return;
    }
    // The jeep patrol of the allies, back and forth between its hex and one beside it.
    UnitSlot* jeep = GetUnit(0, 4);
    if (!jeep || jeep->state != kUnitStateOnMap) {
        state.SkipWithError("no jeep");
        return;
    }
    const int32_t fromX = jeep->x, fromY = jeep->y, toX = fromX, toY = fromY + 1;
    PlatNetSettings net;
    net.bindAddress = "127.0.0.1";
    net.port = 0;
    PlatSetNetSettings(net);
    ResetRemote();
    ResetComm();
    SetNetworkOutbox(NetworkOutbox{SendGameMessage, CloseNetwork});
    gMaxPlayers = 2;
    if (DPlayCreate(kPlatProviderTcp, "") != DP_OK || !CreateNewSession()) {
        state.SkipWithError("no TCP/IP session");
        return;
    }
    int pipes[2];
    if (::pipe(pipes) != 0) return;
    pid_t guest = ::fork();
    if (guest == 0) {
        ::close(pipes[0]);
        RunGuest(PlatSessionPort(gSession), pipes[1], 0, 4, toX, toY);
    }
    ::close(pipes[1]);
    // Beside the guest, a raw receiver in a process of its own: it writes the time each move's bytes arrived.
    RawPair raw;
    int rawPipes[2];
    if (!raw.Ok() || ::pipe(rawPipes) != 0) {
        state.SkipWithError("no raw TCP/IP on 127.0.0.1");
        return;
    }
    constexpr size_t kMoveFrame = kFrameHead + 8 + kMessageHeaderSize + kMessageTypes[kMsgMoveUnit].size;
    pid_t rawGuest = ::fork();
    if (rawGuest == 0) {
        ::close(rawPipes[0]);
        uint8_t in[kMoveFrame];
        while (ReadAll(raw.b, in, sizeof in)) {
            uint64_t t = NowNs();
            if (::write(rawPipes[1], &t, sizeof t) != sizeof t) break;
        }
        ::_exit(0);
    }
    ::close(rawPipes[1]);
    double rawSeconds = 0, moveSeconds = 0;
    gNetworkGame = 1;
    gActivePlayer = 0;
    // The guest joins: the host tells it the table.
    for (int i = 0; i < 5000 && !gPlayerSlots[1].inUse; ++i) {
        ReceiveMessages();
        DPlayIdle(1);
    }
    for (auto _ : state) {
        // The unit is chosen by a click of its own before the move's click; the move is timed from its click.
        if (!SetUnitActive(0, 4, 0)) {
            state.SkipWithError("the unit could not be chosen");
            break;
        }
        uint64_t start = NowNs();
        if (!MoveUnitComplete(jeep, toX, toY, false)) {
            state.SkipWithError("the move failed");
            break;
        }
        uint64_t arrived = 0;
        if (::read(pipes[0], &arrived, sizeof arrived) != sizeof arrived) {
            state.SkipWithError("the guest went away");
            break;
        }
        state.SetIterationTime(static_cast<double>(arrived - start) / 1e9);
        moveSeconds += static_cast<double>(arrived - start) / 1e9;
        // Back where it started, on both machines, so that it can move again.
        AbortUnitMove(jeep, false);
        uint8_t frame[kMoveFrame] = {};
        uint64_t rawStart = NowNs();
        if (!WriteAll(raw.a, frame, sizeof frame) || ::read(rawPipes[0], &arrived, sizeof arrived) != sizeof arrived) {
            state.SkipWithError("the raw receiver went away");
            break;
        }
        rawSeconds += static_cast<double>(arrived - rawStart) / 1e9;
    }
    if (rawSeconds > 0) {
        double n = static_cast<double>(state.iterations());
        state.counters["move_us"] = moveSeconds / n * 1e6;
        state.counters["raw_us"] = rawSeconds / n * 1e6;
        state.counters["move/raw"] = moveSeconds / rawSeconds;
    }
    ::kill(guest, SIGKILL);
    ::waitpid(guest, nullptr, 0);
    ::kill(rawGuest, SIGKILL);
    ::waitpid(rawGuest, nullptr, 0);
    ::close(pipes[0]);
    ::close(rawPipes[0]);
    CloseNetwork();
    ResetRemote();
    ResetComm();
    PlatResetNetSettings();
    (void)fromX;
    (void)fromY;
}
BENCHMARK(BM_MoveFromHostToGuestOverTcp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
