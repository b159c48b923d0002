// Test hosts of their own on one machine: a network namespace per host, joined through a bridge in a namespace of
// the lab's own; each host's link runs through a vde switch and a wirefilter there (a delay with jitter, both
// ways), and nftables in the host's namespace drops a share of its packets or all of them (a partition). Every
// namespace, switch and filter the lab made goes with it. Needs root, iproute2, nftables and vde2.
#pragma once

#include <set>
#include <string>
#include <vector>

class NetLab {
  public:
    NetLab() = default;
    NetLab(const NetLab&) = delete;
    NetLab& operator=(const NetLab&) = delete;
    ~NetLab();
    // Makes the hosts, one per entry: its link's delay and jitter in ms each way. False, with the reason, where
    // the machine cannot (not root, no namespaces, a tool missing).
    bool Make(const std::vector<std::pair<int, int>>& delays, std::string* why);
    // Host i's address (10.77.0.i+1) and the prefix that runs a program inside its namespace.
    static std::string Address(int host) { return "10.77.0." + std::to_string(host + 1); }
    std::vector<std::string> Prefix(int host) const;
    std::string Namespace(int host) const { return Ns(host); }
    // Host i drops this share of its packets in each direction (0: none).
    bool Loss(int host, int percent);
    // The packets host i's loss has dropped so far.
    long Dropped(int host);
    // Host i is cut off from every other host, or joined again.
    bool Cut(int host, bool cut);
    // The round trip between two hosts over TCP, in ms (-1 when none answered).
    double RoundTripMs(int from, int to);

  private:
    bool Run(const std::string& command, std::string* output = nullptr);
    // Runs lines of ip commands in one go (in a namespace, or none).
    bool Batch(const std::string& ns, const std::string& name, const std::string& lines);
    // Puts a table of nftables on host i's eth0: a rule for what comes in, one for what goes out.
    bool Nft(int host, const std::string& table, const std::string& inRule, const std::string& outRule);
    std::string Ns(int host) const { return tag_ + "h" + std::to_string(host); }
    std::string tag_, core_, dir_;
    int hosts_ = 0;
    std::set<int> lossy_; // the hosts with a loss in force
};
