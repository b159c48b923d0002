// Non-blocking POSIX sockets for the session service: addresses, the host's listener, links, datagrams.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platnet {

// The monotonic clock of the machine in milliseconds (links live in real time, whatever the game's clock).
uint64_t MonotonicMs();

// "host" or "host:port" (a dotted address or a name) into an IPv4 address; a missing port is defaultPort.
bool ParseAddress(const std::string& text, uint16_t defaultPort, sockaddr_in* out);
std::string AddressText(const sockaddr_in& address);

// A listening stream socket on bind:port (port 0: the system's choice, put in *actualPort).
int OpenListener(const std::string& bind, uint16_t port, uint16_t* actualPort);
// A datagram socket on bind:port; broadcast allows sending to the local network's broadcast address.
int OpenDatagram(const std::string& bind, uint16_t port, bool broadcast);
// A connection waiting on a listener, made non-blocking; -1 when none waits.
int AcceptOne(int listener);
// Connects from bind (any when empty) to the address within waitMs; the socket is non-blocking. -1 on failure.
int ConnectTo(const sockaddr_in& address, const std::string& bind, uint32_t waitMs);
// Appends what has arrived; false when the link is broken (closed by the peer, or an error).
bool ReadAvailable(int fd, std::vector<uint8_t>& in);
// Writes as much of out as the socket takes and removes it; false when the link is broken.
bool WriteSome(int fd, std::vector<uint8_t>& out);
void CloseSocket(int fd);
// Ends what this end sends (the other end reads the end after what was sent) and goes on reading.
void EndWriting(int fd);
// Sleeps until one of the sockets can be read, or ms passed.
void WaitReadable(const std::vector<int>& fds, uint32_t ms);

bool SendDatagram(int fd, const sockaddr_in& to, const uint8_t* data, size_t size);
// One waiting datagram (at most capacity bytes) and where it came from; -1 when none waits.
long ReceiveDatagram(int fd, uint8_t* buffer, size_t capacity, sockaddr_in* from);

// Random bytes for session instances and player ids.
void RandomBytes(uint8_t* out, size_t n);

} // namespace platnet
