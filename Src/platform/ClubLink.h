// One TLS link of the club protocol over a non-blocking socket, shared by the client library and the lobby
// server: the handshake, the frames in and out, and the bounds on both.
#pragma once

#include "platform/ClubProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct x509_st X509;

// A link's buffers keep at most this much room once emptied.
constexpr size_t kClubIdleBufferBytes = 4096;

struct ClubLink {
    int fd = -1;
    SSL* ssl = nullptr;
    bool handshaken = false;
    bool over = false;         // closed by the peer, broken, or ended for a fault
    std::string why;           // why it is over
    std::vector<uint8_t> in;   // received bytes not yet taken as frames
    std::vector<uint8_t> out;  // frames not yet written
    size_t outPos = 0;
    size_t maxOut = 4u << 20;  // a peer that lets more pile up is dropped
    bool wantsWrite = false;   // TLS needs the socket writable to go on
    size_t retryLength = 0;    // a write TLS asked to repeat, with the same length
    bool corked = false;       // frames wait for ClubLinkFlush, so that many go out in one write
    uint64_t bytesIn = 0, bytesOut = 0;
};

// Takes over a connected socket (made non-blocking here) for a TLS server or client link. False when TLS
// could not be set up; the socket is then closed.
bool ClubLinkStart(ClubLink& link, SSL_CTX* ctx, int fd, bool server);
// Moves the link on without waiting: the handshake, reading what has arrived, writing what is queued.
void ClubLinkPump(ClubLink& link);
// Takes the next whole frame: 1 taken, 0 none complete yet, -1 a frame over the bound (the link is over).
int ClubLinkTakeFrame(ClubLink& link, uint16_t& type, std::vector<uint8_t>& payload);
// Whether a whole frame (or one over the bound) waits to be taken.
bool ClubLinkHasFrame(const ClubLink& link);
// Queues a frame and tries to write it.
void ClubLinkSend(ClubLink& link, uint16_t type, const std::vector<uint8_t>& payload);
// Queues bytes as they are, whatever they hold (for tests that send broken frames).
void ClubLinkSendRaw(ClubLink& link, const void* data, size_t size);
// Writes what is queued, as far as the socket takes it.
void ClubLinkFlush(ClubLink& link);
// The poll events the link waits for.
short ClubLinkPollEvents(const ClubLink& link);
bool ClubLinkHasOutput(const ClubLink& link);
// Received data that a pump has not taken in yet (TLS holds it, or the link stopped reading ahead).
bool ClubLinkHasBufferedInput(const ClubLink& link);
// Ends the link with a reason (kept when it already ended).
void ClubLinkEnd(ClubLink& link, const std::string& why);
// Sends the TLS close notice when it can, then frees everything.
void ClubLinkClose(ClubLink& link);

// A steady millisecond clock for network time limits (never the game's virtual clock).
uint64_t ClubNowMs();
// Waits until the socket is ready for the events or the deadline passes; false when the time is up.
bool ClubWaitFor(int fd, short events, uint64_t deadline);
// Connects a non-blocking socket to host:port, from the local address when one is given; -1 on failure.
int ClubOpenSocket(const std::string& host, uint16_t port, const std::string& localAddress, uint64_t deadline);

// The dotted address of a socket's peer or of its own end ("" when unknown).
std::string ClubPeerAddress(int fd);
std::string ClubLocalAddress(int fd);
// The first address of this machine's host name ("" when it has none).
std::string ClubHostAddress();
// A certificate's pin: "sha256:" and the lowercase hex SHA-256 of its DER form; "" for none.
std::string ClubCertificatePin(X509* certificate);
// The pin of the first certificate in a PEM file; "" when it cannot be read.
std::string ClubCertificateFilePin(const std::string& path);
// The last OpenSSL error as text.
std::string ClubTlsError();
