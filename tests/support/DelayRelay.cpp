#include "support/DelayRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Chunk {
    Clock::time_point due;
    std::vector<uint8_t> bytes;
    sockaddr_in to{}; // datagrams only
};

sockaddr_in SocketAddress(const std::string& ip, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    return a;
}

void NonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// One TCP link: what each side sent, held until its time.
struct Pipe {
    int guest = -1, host = -1;
    std::deque<Chunk> toHost, toGuest;
};

} // namespace

struct DelayRelay::State {
    std::string ip;
    uint16_t port = 0;
    std::chrono::milliseconds hold{0};
    int listener = -1, datagram = -1;
    sockaddr_in host{};
    std::atomic<bool> stop{false};
    std::thread thread;
    std::vector<Pipe> pipes;
    std::deque<Chunk> datagrams;

    void Run();
};

DelayRelay::DelayRelay(const std::string& address, uint16_t port, int holdMs) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.ip = address;
    s.port = port;
    s.hold = std::chrono::milliseconds(holdMs);
    s.host = SocketAddress("127.0.0.1", port);
    sockaddr_in here = SocketAddress(address, port);
    s.listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(s.listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(s.listener, reinterpret_cast<sockaddr*>(&here), sizeof here) != 0 || ::listen(s.listener, 8) != 0) {
        ::close(s.listener);
        s.listener = -1;
        return;
    }
    NonBlocking(s.listener);
    s.datagram = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (::bind(s.datagram, reinterpret_cast<sockaddr*>(&here), sizeof here) != 0) {
        ::close(s.datagram);
        s.datagram = -1;
        return;
    }
    NonBlocking(s.datagram);
    s.thread = std::thread([&s] { s.Run(); });
}

DelayRelay::~DelayRelay() {
    State& s = *state_;
    s.stop = true;
    if (s.thread.joinable()) s.thread.join();
    for (Pipe& p : s.pipes) {
        if (p.guest >= 0) ::close(p.guest);
        if (p.host >= 0) ::close(p.host);
    }
    if (s.listener >= 0) ::close(s.listener);
    if (s.datagram >= 0) ::close(s.datagram);
}

bool DelayRelay::Ok() const {
    return state_->listener >= 0 && state_->datagram >= 0;
}

std::string DelayRelay::Address() const {
    return state_->ip + ":" + std::to_string(state_->port);
}

void DelayRelay::State::Run() {
    sockaddr_in lastGuest{};
    while (!stop) {
        auto now = Clock::now();
        // New links: each gets its own connection to the host.
        for (int fd = ::accept(listener, nullptr, nullptr); fd >= 0; fd = ::accept(listener, nullptr, nullptr)) {
            int h = ::socket(AF_INET, SOCK_STREAM, 0);
            if (::connect(h, reinterpret_cast<const sockaddr*>(&host), sizeof host) != 0) {
                ::close(h);
                ::close(fd);
                continue;
            }
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ::setsockopt(h, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            NonBlocking(fd);
            NonBlocking(h);
            pipes.push_back(Pipe{fd, h, {}, {}});
        }
        uint8_t b[4096];
        sockaddr_in from{};
        socklen_t n = sizeof from;
        for (ssize_t got; (got = ::recvfrom(datagram, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&from), &n)) > 0;
             n = sizeof from) {
            bool fromHost = from.sin_addr.s_addr == host.sin_addr.s_addr && from.sin_port == host.sin_port;
            if (!fromHost) lastGuest = from;
            datagrams.push_back(Chunk{now + hold, std::vector<uint8_t>(b, b + got), fromHost ? lastGuest : host});
        }
        while (!datagrams.empty() && datagrams.front().due <= now) {
            const Chunk& c = datagrams.front();
            ::sendto(datagram, c.bytes.data(), c.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&c.to), sizeof c.to);
            datagrams.pop_front();
        }
        std::vector<pollfd> fds = {{listener, POLLIN, 0}, {datagram, POLLIN, 0}};
        for (Pipe& p : pipes) {
            bool closed = false;
            for (auto [from, queue] : {std::pair{p.guest, &p.toHost}, std::pair{p.host, &p.toGuest}}) {
                ssize_t got = ::read(from, b, sizeof b);
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) closed = true;
                if (got > 0) queue->push_back(Chunk{now + hold, std::vector<uint8_t>(b, b + got), {}});
            }
            for (auto [to, queue] : {std::pair{p.host, &p.toHost}, std::pair{p.guest, &p.toGuest}})
                while (!queue->empty() && queue->front().due <= now) {
                    // A write to an end that has gone away fails (no SIGPIPE): what it was to get is dropped, and
                    // the link closes.
                    ssize_t put = ::send(to, queue->front().bytes.data(), queue->front().bytes.size(), MSG_NOSIGNAL);
                    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                        queue->clear();
                        closed = true;
                    }
                    if (put <= 0) break;
                    queue->front().bytes.erase(queue->front().bytes.begin(), queue->front().bytes.begin() + put);
                    if (queue->front().bytes.empty()) queue->pop_front();
                }
            if (closed && p.toHost.empty() && p.toGuest.empty()) {
                ::close(p.guest);
                ::close(p.host);
                p.guest = p.host = -1;
            } else if (p.toHost.empty() && p.toGuest.empty()) {
                // A closed end's held bytes go first: its close is read again, and followed, once they have gone.
                fds.push_back({p.guest, POLLIN, 0});
                fds.push_back({p.host, POLLIN, 0});
            }
        }
        std::erase_if(pipes, [](const Pipe& p) { return p.guest < 0; });
        ::poll(fds.data(), fds.size(), 1);
    }
}
