/*
 * Carries length-prefixed frames over a non-blocking TCP socket wrapped in OpenSSL, for either
 * side of the connection. ClubLinkStart takes the descriptor, and ClubLinkPump then drives the
 * handshake, the queued output and the arriving bytes each time the socket is ready. Received
 * plaintext gathers in link.in, from which ClubLinkTakeFrame cuts whole frames; sent frames wait
 * in link.out, where outPos marks what TLS has already accepted. A failure only marks the link
 * over and records a reason, and ClubLinkClose releases the socket and TLS state. The remaining
 * functions open sockets against a deadline, print addresses and compute certificate pins.
 */
#include "platform/ClubLink.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A socket BIO that writes with MSG_NOSIGNAL, so a peer that has gone away makes a write fail instead of
// ending the program with SIGPIPE.
int SocketWrite(BIO* bio, const char* data, int size) {
    // The descriptor is stored in the BIO's data pointer itself, so there is nothing to allocate
    // or free for it.
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    BIO_clear_retry_flags(bio);
    ssize_t n = send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    // The retry flag is what lets SSL_get_error report "want write"; without it a full socket
    // buffer would look like a lost connection.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_write(bio);
    return static_cast<int>(n);
}

int SocketRead(BIO* bio, char* data, int size) {
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    BIO_clear_retry_flags(bio);
    ssize_t n = recv(fd, data, static_cast<size_t>(size), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_read(bio);
    return static_cast<int>(n);
}

int SocketPuts(BIO* bio, const char* text) { return SocketWrite(bio, text, static_cast<int>(std::strlen(text))); }

// TLS flushes its BIO during the handshake and takes 0 as failure, so flush must answer 1 although
// nothing is buffered here. Other requests are answered 0, as unsupported.
long SocketCtrl(BIO*, int cmd, long, void*) { return cmd == BIO_CTRL_FLUSH ? 1 : 0; }

// OpenSSL refuses to read or write through a BIO that is not marked initialised.
int SocketCreate(BIO* bio) {
    BIO_set_init(bio, 1);
    return 1;
}

// Built once on first use and shared by every link; it has no destroy callback, so freeing a BIO
// leaves the socket open for ClubLinkClose to close.
BIO_METHOD* SocketMethod() {
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "club socket");
        BIO_meth_set_write(m, SocketWrite);
        BIO_meth_set_read(m, SocketRead);
        BIO_meth_set_puts(m, SocketPuts);
        BIO_meth_set_ctrl(m, SocketCtrl);
        BIO_meth_set_create(m, SocketCreate);
        return m;
    }();
    return method;
}

// What an SSL call's answer means for the link: true to go on later, false when the link is over.
bool Settle(ClubLink& link, int result, const char* what) {
    int err = SSL_get_error(link.ssl, result);
    switch (err) {
    // No flag is needed here, because ClubLinkPollEvents asks for POLLIN in any case.
    case SSL_ERROR_WANT_READ: return true;
    case SSL_ERROR_WANT_WRITE: link.wantsWrite = true; return true;
    case SSL_ERROR_ZERO_RETURN: ClubLinkEnd(link, "closed by the other end"); return false;
    case SSL_ERROR_SYSCALL:
        ClubLinkEnd(link, errno ? std::string(what) + ": " + std::strerror(errno) : "connection lost");
        return false;
    default: ClubLinkEnd(link, std::string(what) + ": " + ClubTlsError()); return false;
    }
}

// Reads what has arrived, but no more than a few frames' worth ahead of the taker.
void ReadSome(ClubLink& link) {
    uint8_t buf[16384];
    // The bound is tested before each read, so link.in can pass it by at most one buffer, 16384
    // bytes. What is left unread stays in the socket and slows the sender until frames are taken.
    while (!link.over && link.in.size() < 4 * (kClubMaxFramePayload + kClubFrameHeaderSize)) {
        // SSL_get_error also looks at the thread's error queue, so an entry left by another link
        // would turn a plain "try again" into a fatal error.
        ERR_clear_error();
        int n = SSL_read(link.ssl, buf, sizeof buf);
        if (n <= 0) {
            Settle(link, n, "read");
            return;
        }
        link.in.insert(link.in.end(), buf, buf + n);
        link.bytesIn += static_cast<uint64_t>(n);
    }
}

void WriteSome(ClubLink& link) {
    while (!link.over && link.outPos < link.out.size()) {
        ERR_clear_error();
        size_t left = link.out.size() - link.outPos;
        // OpenSSL wants a refused write repeated with the same length, even if more has been
        // queued since. If 100 bytes are refused and 50 are then added, the next call offers 100
        // again, and the 50 go in a later one.
        size_t length = link.retryLength ? link.retryLength : (left > 65536 ? 65536 : left);
        int n = SSL_write(link.ssl, link.out.data() + link.outPos, static_cast<int>(length));
        if (n <= 0) {
            link.retryLength = length;
            Settle(link, n, "write");
            return;
        }
        link.retryLength = 0;
        link.outPos += static_cast<size_t>(n);
        link.bytesOut += static_cast<uint64_t>(n);
    }
    if (link.outPos == link.out.size()) {
        // A burst (a roster, a flood of lines) leaves no big buffer behind it on a link at rest.
        if (link.out.capacity() > kClubIdleBufferBytes)
            std::vector<uint8_t>().swap(link.out);
        else
            link.out.clear();
        link.outPos = 0;
    } else if (link.outPos > 65536) {
        // The sent part is cut off only once it exceeds 65536 bytes, so a long queue is not
        // shifted in memory after every small write.
        link.out.erase(link.out.begin(), link.out.begin() + static_cast<std::ptrdiff_t>(link.outPos));
        link.outPos = 0;
    }
}

std::string AddressText(const sockaddr_storage& ss) {
    char text[INET6_ADDRSTRLEN] = {};
    if (ss.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(ss).sin_addr, text, sizeof text);
    } else if (ss.ss_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(ss).sin6_addr;
        // An IPv4 peer on an IPv6 socket appears as a mapped address; its last four bytes, from
        // offset 12, are printed in the usual dotted form so that one host reads the same either
        // way.
        if (IN6_IS_ADDR_V4MAPPED(&a))
            inet_ntop(AF_INET, a.s6_addr + 12, text, sizeof text);
        else
            inet_ntop(AF_INET6, &a, text, sizeof text);
    }
    return text;
}

}  // namespace

// Takes ownership of fd at once: on failure it is closed here, and link.why still holds the
// reason. The link is overwritten without being released, so one in use must go through
// ClubLinkClose first.
bool ClubLinkStart(ClubLink& link, SSL_CTX* ctx, int fd, bool server) {
    link = ClubLink{};
    link.fd = fd;
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        ClubLinkEnd(link, "the socket cannot be made non-blocking");
        ClubLinkClose(link);
        return false;
    }
    link.ssl = ctx ? SSL_new(ctx) : nullptr;
    BIO* bio = link.ssl ? BIO_new(SocketMethod()) : nullptr;
    if (!bio) {
        ClubLinkEnd(link, "TLS cannot be set up: " + ClubTlsError());
        ClubLinkClose(link);
        return false;
    }
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(fd)));
    // The queue of frames may move in memory between a refused write and its repeat.
    // TLS's own buffers are let go while a link is at rest.
    SSL_set_mode(link.ssl, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_RELEASE_BUFFERS);
    // The SSL object owns the BIO from here on, and SSL_free releases it. Passing the same BIO for
    // both directions hands over a single reference.
    SSL_set_bio(link.ssl, bio, bio);
    if (server)
        SSL_set_accept_state(link.ssl);
    else
        SSL_set_connect_state(link.ssl);
    return true;
}

// Call it when the socket is ready or there is output to move; it never blocks. Once the handshake
// completes it goes straight on to write, which sends the frames queued while the handshake was
// running.
void ClubLinkPump(ClubLink& link) {
    if (link.over || !link.ssl) return;
    link.wantsWrite = false;
    if (!link.handshaken) {
        ERR_clear_error();
        int r = SSL_do_handshake(link.ssl);
        if (r != 1) {
            Settle(link, r, "handshake");
            return;
        }
        link.handshaken = true;
    }
    WriteSome(link);
    ReadSome(link);
    WriteSome(link);  // a read may have answered something TLS itself needed to send
}

// Returns 1 with a frame, 0 when more bytes are needed and -1 when the announced length is over
// the bound. It does not look at link.over, so whole frames that arrived before the link ended can
// still be taken until ClubLinkClose empties the buffer.
int ClubLinkTakeFrame(ClubLink& link, uint16_t& type, std::vector<uint8_t>& payload) {
    if (link.in.size() < kClubFrameHeaderSize) return 0;
    uint32_t length = GetU32LE(link.in.data());
    // Checked on the header alone, before waiting for the payload, so a huge length cannot make
    // the buffer grow towards it. The stream has no other frame marks, so nothing after such a
    // header could be read reliably.
    if (length > kClubMaxFramePayload) {
        ClubLinkEnd(link, "a frame of " + std::to_string(length) + " bytes is over the bound");
        link.in.clear();
        return -1;
    }
    if (link.in.size() < kClubFrameHeaderSize + length) return 0;
    type = GetU16LE(link.in.data() + 4);
    payload.assign(link.in.begin() + kClubFrameHeaderSize, link.in.begin() + kClubFrameHeaderSize + length);
    link.in.erase(link.in.begin(), link.in.begin() + static_cast<std::ptrdiff_t>(kClubFrameHeaderSize + length));
    if (link.in.empty() && link.in.capacity() > kClubIdleBufferBytes) std::vector<uint8_t>().swap(link.in);
    return 1;
}

bool ClubLinkHasFrame(const ClubLink& link) {
    if (link.in.size() < kClubFrameHeaderSize) return false;
    uint32_t length = GetU32LE(link.in.data());
    // An oversized length counts as a frame, so that the caller goes on to ClubLinkTakeFrame,
    // which ends the link, instead of waiting for bytes that will not be accepted.
    return length > kClubMaxFramePayload || link.in.size() >= kClubFrameHeaderSize + length;
}

void ClubLinkSend(ClubLink& link, uint16_t type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame = MakeClubFrame(type, payload);
    ClubLinkSendRaw(link, frame.data(), frame.size());
}

void ClubLinkSendRaw(ClubLink& link, const void* data, size_t size) {
    if (link.over) return;
    // Only unsent bytes count towards maxOut. Going over it ends the link rather than dropping one
    // frame, so the other end never sees a stream with a gap.
    if (link.out.size() - link.outPos + size > link.maxOut) {
        ClubLinkEnd(link, "the other end does not take what is sent to it");
        return;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    link.out.insert(link.out.end(), p, p + size);
    // Before the handshake, or while corked, the bytes are only queued; ClubLinkPump or
    // ClubLinkFlush sends them later, and neither looks at corked.
    if (link.handshaken && !link.corked) WriteSome(link);
}

void ClubLinkFlush(ClubLink& link) {
    if (link.handshaken && !link.over) WriteSome(link);
}

short ClubLinkPollEvents(const ClubLink& link) {
    short events = POLLIN;
    if (link.wantsWrite || ClubLinkHasOutput(link)) events |= POLLOUT;
    return events;
}

bool ClubLinkHasOutput(const ClubLink& link) { return link.outPos < link.out.size(); }

// SSL_pending counts plaintext already taken off the socket. Poll will not report those bytes, so
// a caller that only waits on the descriptor could leave them lying.
bool ClubLinkHasBufferedInput(const ClubLink& link) {
    return !link.over && link.ssl && link.handshaken && SSL_pending(link.ssl) > 0;
}

void ClubLinkEnd(ClubLink& link, const std::string& why) {
    // The first reason wins; later failures are mostly consequences of it.
    if (link.over) return;
    link.over = true;
    link.why = why;
}

void ClubLinkClose(ClubLink& link) {
    if (link.ssl) {
        if (link.handshaken) {
            ERR_clear_error();
            // Sends TLS's closing notice while the socket is still open, without waiting for the
            // peer's. This has to come before SSL_free and close.
            SSL_shutdown(link.ssl);
        }
        SSL_free(link.ssl);
        link.ssl = nullptr;
    }
    if (link.fd >= 0) close(link.fd);
    link.fd = -1;
    link.over = true;
    link.in.clear();
    link.out.clear();
    link.outPos = 0;
}

// A steady clock, so changing the system time does not stretch or cut short a deadline.
uint64_t ClubNowMs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// The deadline is a point on ClubNowMs's clock, not a duration: with 12000 given at 4500, it waits
// at most 7500 ms.
bool ClubWaitFor(int fd, short events, uint64_t deadline) {
    uint64_t now = ClubNowMs();
    if (now >= deadline) return false;
    pollfd p{fd, events, 0};
    int r = poll(&p, 1, static_cast<int>(deadline - now));
    return r > 0 || (r < 0 && errno == EINTR);
}

// Tries the host's addresses in the order the resolver gives, all against the same deadline.
// Returns a non-blocking descriptor the caller owns, or -1.
int ClubOpenSocket(const std::string& host, uint16_t port, const std::string& localAddress, uint64_t deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (host.empty() || getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        bool ok = true;
        if (!localAddress.empty()) {
            addrinfo bindHints{};
            // The local address is resolved in the candidate's own family, so an IPv4 one makes
            // IPv6 candidates fail and the loop moves on. Service "0" lets the system pick the
            // port.
            bindHints.ai_family = a->ai_family;
            bindHints.ai_socktype = SOCK_STREAM;
            bindHints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
            addrinfo* local = nullptr;
            ok = getaddrinfo(localAddress.c_str(), "0", &bindHints, &local) == 0 && local &&
                 bind(fd, local->ai_addr, local->ai_addrlen) == 0;
            if (local) freeaddrinfo(local);
        }
        if (ok && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ok = errno == EINPROGRESS && ClubWaitFor(fd, POLLOUT, deadline);
            int err = 0;
            socklen_t len = sizeof err;
            // A socket also turns writable when its connect has failed, so the outcome has to be
            // read from SO_ERROR.
            if (ok) ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
        if (!ok) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd >= 0) {
        int one = 1;
        // Small frames go out at once instead of being held back to be joined with later ones.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

std::string ClubPeerAddress(int fd) {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (fd < 0 || getpeername(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return std::string();
    return AddressText(ss);
}

std::string ClubLocalAddress(int fd) {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return std::string();
    return AddressText(ss);
}

// Looks up this machine's own name and gives the first IPv4 address found, or an empty string.
// Unlike ClubLocalAddress it needs no connection.
std::string ClubHostAddress() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return std::string();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return std::string();
    sockaddr_storage ss{};
    std::memcpy(&ss, found->ai_addr, std::min<size_t>(found->ai_addrlen, sizeof ss));
    freeaddrinfo(found);
    return AddressText(ss);
}

// Hashes the whole encoded certificate, so a renewed one has a new pin even if its key is
// unchanged. The text is "sha256:" and 64 lower-case hex digits; a byte 0xAF becomes "af". Null
// gives an empty string.
std::string ClubCertificatePin(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!certificate || X509_digest(certificate, EVP_sha256(), digest, &size) != 1) return std::string();
    static const char hex[] = "0123456789abcdef";
    std::string pin = "sha256:";
    for (unsigned int i = 0; i < size; ++i) {
        pin.push_back(hex[digest[i] >> 4]);
        pin.push_back(hex[digest[i] & 15]);
    }
    return pin;
}

std::string ClubCertificateFilePin(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::string();
    X509* certificate = PEM_read_X509(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    // A file without a readable PEM certificate yields null here, which becomes an empty pin;
    // X509_free accepts null too.
    std::string pin = ClubCertificatePin(certificate);
    X509_free(certificate);
    return pin;
}

std::string ClubTlsError() {
    unsigned long e = ERR_get_error();
    if (!e) return "no detail";
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    // Only the oldest queued error is reported; the rest are dropped so they cannot be blamed on a
    // later call.
    ERR_clear_error();
    return text;
}
