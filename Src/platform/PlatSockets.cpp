// Non-blocking POSIX sockets for the session service.
#include "platform/PlatSockets.h"

#include "platform/PlatInternal.h"
#include "platform/SessionService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <netdb.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platnet {

namespace {

// Gives its callers IPv4 stream and datagram sockets as plain descriptors that are already
// non-blocking, with -1 for failure; the caller owns each one and ends it with CloseSocket. A
// stream link starts either from ParseAddress and ConnectTo or from OpenListener and AcceptOne.
// From then on ReadAvailable and WriteSome move bytes between the socket and vectors the caller
// keeps, so unparsed input and unsent output survive from one pass to the next. Looking up a name,
// connecting and WaitReadable are the steps that may hold the caller up. The one shared state is
// the replaceable clock behind MonotonicMs.
bool MakeNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool BindTo(int fd, const std::string& bind, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    // inet_pton takes dotted addresses only, so a host name as bind fails here; an empty bind
    // keeps INADDR_ANY.
    if (!bind.empty() && ::inet_pton(AF_INET, bind.c_str(), &a.sin_addr) != 1) return false;
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
}

} // namespace

namespace {
// While this is set it replaces the system clock for MonotonicMs, and so also for the fallback in
// RandomBytes.
PlatNetClock gNetClock = nullptr;
}

uint64_t MonotonicMs() {
    if (gNetClock) return gNetClock();
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // 12 s and 345,678,901 ns give 12,000 + 345 = 12,345; the part below a millisecond is dropped.
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

bool ParseAddress(const std::string& text, uint16_t defaultPort, sockaddr_in* out) {
    if (text.empty() || text.size() > 255) return false;
    std::string host = text;
    uint16_t port = defaultPort;
    size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        std::string digits = text.substr(colon + 1);
        // Five digits at most keep strtol far from overflow; 99999 still gets through here and
        // fails the range check below.
        if (digits.empty() || digits.size() > 5) return false;
        for (char c : digits)
            if (c < '0' || c > '9') return false;
        long p = std::strtol(digits.c_str(), nullptr, 10);
        if (p < 1 || p > 65535) return false;
        port = static_cast<uint16_t>(p);
    }
    // The port can be 0 here only when the text named none and defaultPort is 0.
    if (host.empty() || port == 0) return false;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    // Text that is not a dotted address goes to the resolver, which can block; the first IPv4
    // result is taken. *out is written only on success.
    if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
        a.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    *out = a;
    return true;
}

std::string AddressText(const sockaddr_in& address) {
    char ip[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(ntohs(address.sin_port));
}

int OpenListener(const std::string& bind, uint16_t port, uint16_t* actualPort) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // SO_REUSEADDR has to be set before the bind, or a restarted host could be refused its port
    // while old connections linger.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (!BindTo(fd, bind, port) || ::listen(fd, 8) != 0 || !MakeNonBlocking(fd)) {
        ::close(fd);
        return -1;
    }
    // The port is read back from the socket because with port 0 the system picks it during the
    // bind.
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    if (actualPort) *actualPort = ntohs(a.sin_port);
    return fd;
}

int OpenDatagram(const std::string& bind, uint16_t port, bool broadcast) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    if (broadcast) ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (!BindTo(fd, bind, port) || !MakeNonBlocking(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {
// The session's frames are small and each is wanted at once: no holding them back to fill a segment.
void SendAtOnce(int fd) {
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}
} // namespace

int AcceptOne(int listener) {
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flag
    // is given again.
    int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) SendAtOnce(fd);
    return fd;
}

int ConnectTo(const sockaddr_in& address, const std::string& bind, uint32_t waitMs) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Port 0 fixes only the local address and leaves the local port to the system.
    if ((!bind.empty() && !BindTo(fd, bind, 0)) || !MakeNonBlocking(fd)) {
        ::close(fd);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
        // A non-blocking connect goes on in the background, and the socket turns writable when it
        // ends, whether it succeeded or not. SO_ERROR tells the two apart; a timeout (ready is 0)
        // counts as failure.
        pollfd p{fd, POLLOUT, 0};
        int ready = ::poll(&p, 1, static_cast<int>(waitMs));
        int error = 0;
        socklen_t n = sizeof error;
        if (ready != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &n) != 0 || error != 0) {
            ::close(fd);
            return -1;
        }
    }
    SendAtOnce(fd);
    return fd;
}

bool ReadAvailable(int fd, std::vector<uint8_t>& in) {
    uint8_t buffer[4096];
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            // The limit counts bytes already waiting in the vector: one holding 65,536 still takes
            // another read and can reach 69,632.
            in.insert(in.end(), buffer, buffer + n);
            // Enough for this pass; the caller parses and comes back.
            if (in.size() > 64 * 1024) return true;
            continue;
        }
        // Bytes appended earlier in this call stay in the vector, so a false result can come with
        // last data still to parse.
        if (n == 0) return false;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        if (errno == EINTR) continue;
        return false;
    }
}

bool WriteSome(int fd, std::vector<uint8_t>& out) {
    size_t done = 0;
    while (done < out.size()) {
        // MSG_NOSIGNAL turns a write to a closed link into an error return; otherwise SIGPIPE
        // would end the process by default.
        ssize_t n = ::send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return false;
    }
    // Of 1,000 bytes with 600 taken before the socket fills, the first 600 go and 400 wait for the
    // next call, in order.
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(done));
    return true;
}

void CloseSocket(int fd) {
    if (fd >= 0) ::close(fd);
}

void EndWriting(int fd) {
    // This leaves the descriptor open, so CloseSocket is still needed afterwards.
    if (fd >= 0) ::shutdown(fd, SHUT_WR);
}

void WaitReadable(const std::vector<int>& fds, uint32_t ms) {
    PlatWaitReadable(fds.data(), fds.size(), static_cast<int>(ms));
}

bool SendDatagram(int fd, const sockaddr_in& to, const uint8_t* data, size_t size) {
    return ::sendto(fd, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(size);
}

long ReceiveDatagram(int fd, uint8_t* buffer, size_t capacity, sockaddr_in* from) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    // MSG_TRUNC makes the result the datagram's full length: 700 bytes into a capacity of 512
    // return 700 with 512 stored. A result above capacity therefore marks a cut datagram, and an
    // empty one returns 0, not -1.
    ssize_t got = ::recvfrom(fd, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&a), &n);
    if (got < 0) return -1;
    if (from) *from = a;
    return static_cast<long>(got);
}

void RandomBytes(uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::getrandom(out + done, n - done, 0);
        // A short count goes round again for the rest; after a failure the bytes already obtained
        // are kept and only the remainder comes from the clock.
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    // Without the kernel's source the clock still makes ids differ between runs.
    for (; done < n; ++done)
        out[done] = static_cast<uint8_t>(MonotonicMs() >> (done % 8));
}

} // namespace platnet

// Passing null brings the system's monotonic clock back.
void PlatSetNetClock(PlatNetClock clock) {
    platnet::gNetClock = clock;
}
