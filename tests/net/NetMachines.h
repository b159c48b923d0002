// Several game machines in one test process, over the loopback session provider. Each machine keeps its own copy
// of what the game holds (the game state, the network tables, the envelope, its session object, the side it views); the
// harness swaps one machine's copy in at a time. While a machine waits for a receipt, the others take their messages.
#pragma once

#include "support/TwoState.h"

#include "net/NetSession.h"
#include "net/Envelope.h"
#include "rules/Move.h"
#include "rules/Unit.h"
#include "screens/MapScreen.h"

#include <functional>
#include <memory>
#include <vector>

struct NetMachineState;

class NetMachines {
  public:
    // Machines that start from the current game state; machine 0 is swapped in.
    explicit NetMachines(int count);
    ~NetMachines();
    int Current() const { return current_; }
    // Swaps machine i in (the current one's state is kept).
    void SwitchTo(int i);
    // Runs fn on machine i and swaps back.
    void On(int i, const std::function<void()>& fn);
    // Every machine but the current one takes its waiting messages, once.
    void LetOthersRun();
    // Machine 0 hosts a session of the given player count, the others join it in turn; all are in the room
    // tables afterwards (slot i = machine i), with the envelope's receipts.
    bool Connect(uint8_t players);
    // The machine vanishes: its links break, the harness no longer runs it.
    void Cut(int i);
    int Count() const { return static_cast<int>(machines_.size()); }

  private:
    std::vector<std::unique_ptr<NetMachineState>> machines_;
    std::vector<bool> alive_;
    int current_ = 0;
    int depth_ = 0;
    static void Idle(void* context, PlatSession* session);
};
