// A far link between game processes on one machine: a relay on a 127.0.0.x address that passes a host's session
// traffic (its search datagrams and its TCP links, on the host's port) on to the host on 127.0.0.1, holding every
// byte for a while each way. A guest that types the relay's address plays over a link of that delay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class DelayRelay {
  public:
    // Listens on address:port (the host's port) and passes on to 127.0.0.1:port after holdMs each way.
    DelayRelay(const std::string& address, uint16_t port, int holdMs);
    ~DelayRelay();
    bool Ok() const;
    std::string Address() const; // "address:port", for the guest to type

  private:
    struct State;
    std::unique_ptr<State> state_;
};
