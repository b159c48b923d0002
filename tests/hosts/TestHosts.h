// Machines on a network of their own: each host is a network namespace with one link to a bridge in a namespace
// of the network, on 10.231.0.0/24 (host i is 10.231.0.(i + 1)). A host's link may be delayed with jitter (a
// vde hub and a wirefilter between two taps), lose packets or be cut (nftables in the host). Everything made is
// named after this process and taken down by Down() or the destructor; the daemons die with this process.
#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <string>
#include <vector>

class TestHosts {
public:
    ~TestHosts() { Down(); }
    // Makes the network and count hosts; false (with Why()) where this machine cannot.
    bool Up(int count);
    void Down();
    const std::string& Why() const { return why; }

    static std::string Address(int host) { return "10.231.0." + std::to_string(host + 1); }
    // Delays host's link both ways by ms, give or take jitter ms.
    bool Delay(int host, int ms, int jitter);
    // Drops this percentage of the packets the host sends and of those it receives.
    bool Lose(int host, int percent);
    // Cuts the host off the network, or joins it again.
    bool Cut(int host, bool cut);
    // The median of five round trips of a datagram from one host to another, in ms; -1 when none came back.
    double RoundTripMs(int from, int to);
    // Starts a program in host's namespace, its output to log; it is killed by Down() or with this process.
    pid_t Start(int host, const std::vector<std::string>& argv, const std::string& log);
    // The percentage of count datagrams sent from one host to another that arrived.
    double DeliveredPercent(int from, int to, int count);
    // Runs f (which may fork) in host's namespace.
    template <typename F> bool In(int host, F f) {
        if (!Enter(hosts[static_cast<size_t>(host)])) return false;
        f();
        return Leave();
    }

private:
    bool Run(const std::string& command);
    bool Enter(const std::string& ns);
    bool Leave();
    bool Nft(int host, const std::string& rules);
    // A datagram socket on each of two hosts, the one on to bound where echoAt says.
    bool Sockets(int from, int to, int& probe, int& echo, sockaddr_in& echoAt);
    pid_t Daemon(const std::vector<std::string>& argv, const std::string& log);

    std::string why, tag, net, folder;
    std::vector<std::string> hosts;
    std::vector<pid_t> daemons;
    std::vector<int> holds;  // the write ends of the daemons' input, kept open while they run
    int home = -1;           // this process's own network namespace
};
