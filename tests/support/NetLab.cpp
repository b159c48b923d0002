#include "support/NetLab.h"

#include "support/TestSupport.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

bool NetLab::Run(const std::string& command, std::string* output) {
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return false;
    std::string out;
    std::array<char, 512> b{};
    while (std::fgets(b.data(), static_cast<int>(b.size()), p))
        out += b.data();
    int status = ::pclose(p);
    if (output) *output = out;
    return status == 0;
}

bool NetLab::Make(const std::vector<std::pair<int, int>>& delays, std::string* why) {
    if (::geteuid() != 0) {
        *why = "network namespaces need root";
        return false;
    }
    for (const char* tool : {"/usr/sbin/ip", "/usr/sbin/nft", "/usr/bin/vde_switch", "/usr/bin/wirefilter"})
        if (::access(tool, X_OK) != 0) {
            *why = std::string(tool) + " is missing (Debian: iproute2, nftables, vde-switch, vde-wirefilter)";
            return false;
        }
    tag_ = "tv2l" + std::to_string(::getpid()) + "x" + std::to_string(reinterpret_cast<uintptr_t>(this) % 997);
    core_ = tag_ + "c";
    std::string out;
    if (!Run("ip netns add " + core_, &out)) {
        *why = "no network namespace can be made here: " + out;
        tag_.clear();
        return false;
    }
    dir_ = MakeTempFolder("netlab");
    Run("ip -n " + core_ + " link add br0 type bridge && ip -n " + core_ + " link set br0 up && ip -n " + core_ +
        " link set lo up");
    for (size_t i = 0; i < delays.size(); ++i) {
        std::string h = Ns(static_cast<int>(i)), n = std::to_string(i), sock = dir_ + "sw" + n;
        ++hosts_;
        bool ok = Run("ip netns add " + h) &&
                  Run("ip -n " + core_ + " link add v" + n + " type veth peer name eth0 netns " + h) &&
                  Run("ip -n " + h + " addr add " + Address(static_cast<int>(i)) + "/24 dev eth0") &&
                  Run("ip -n " + h + " link set eth0 up && ip -n " + h + " link set lo up") &&
                  Run("ip -n " + core_ + " link add b" + n + " type bridge") &&
                  Run("ip -n " + core_ + " tuntap add ta" + n + " mode tap && ip -n " + core_ + " tuntap add tb" +
                      n + " mode tap") &&
                  Run("ip -n " + core_ + " link set v" + n + " master b" + n + " && ip -n " + core_ + " link set ta" +
                      n + " master b" + n + " && ip -n " + core_ + " link set tb" + n + " master br0") &&
                  Run("for d in b" + n + " v" + n + " ta" + n + " tb" + n + "; do ip -n " + core_ +
                      " link set $d up; done") &&
                  Run("ip netns exec " + core_ + " vde_switch --daemon --hub --tap ta" + n + " --sock " + sock +
                      " </dev/null >" + sock + ".log 2>&1");
        if (!ok) {
            *why = "the lab's links could not be made";
            return false;
        }
        for (int tries = 0; tries < 100 && ::access((sock + "/ctl").c_str(), F_OK) != 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::string filter = "wirefilter -v " + sock + ":tap://tb" + n;
        if (delays[i].first > 0)
            filter += " -d " + std::to_string(delays[i].first) + "+" + std::to_string(delays[i].second);
        Run("ip netns exec " + core_ + " setsid -f sh -c 'sleep infinity | " + filter + "' </dev/null >" + sock +
            "-wf.log 2>&1");
    }
    // Every host knows every other's hardware address: no address lookups lost or delayed.
    std::vector<std::string> macs;
    for (int i = 0; i < hosts_; ++i) {
        std::string mac;
        Run("ip netns exec " + Ns(i) + " cat /sys/class/net/eth0/address", &mac);
        macs.push_back(mac.substr(0, 17));
    }
    for (int i = 0; i < hosts_; ++i) {
        std::string batch;
        for (int j = 0; j < hosts_; ++j)
            if (i != j)
                batch += "neigh replace " + Address(j) + " lladdr " + macs[static_cast<size_t>(j)] +
                         " dev eth0 nud permanent\n";
        std::string file = dir_ + "neigh" + std::to_string(i);
        WriteFileBytes(file, std::vector<uint8_t>(batch.begin(), batch.end()));
        Run("ip -n " + Ns(i) + " -batch " + file);
    }
    // The filters are up once a host can reach the first.
    for (int i = 1; i < hosts_; ++i)
        if (RoundTripMs(i, 0) < 0) {
            *why = "the lab's hosts cannot reach each other";
            return false;
        }
    return true;
}

std::vector<std::string> NetLab::Prefix(int host) const {
    return {"/usr/sbin/ip", "netns", "exec", Ns(host)};
}

bool NetLab::Loss(int host, int percent) {
    std::string h = Ns(host);
    Run("ip netns exec " + h + " nft delete table inet tv2loss");
    if (percent <= 0) return true;
    std::string p = std::to_string(percent);
    return Run("ip netns exec " + h + " nft add table inet tv2loss") &&
           Run("ip netns exec " + h + " nft add chain inet tv2loss in '{ type filter hook input priority 0; }'") &&
           Run("ip netns exec " + h + " nft add chain inet tv2loss out '{ type filter hook output priority 0; }'") &&
           Run("ip netns exec " + h + " nft add rule inet tv2loss in iifname eth0 numgen random mod 100 '<' " + p +
               " counter drop") &&
           Run("ip netns exec " + h + " nft add rule inet tv2loss out oifname eth0 numgen random mod 100 '<' " + p +
               " counter drop");
}

long NetLab::Dropped(int host) {
    std::string out;
    if (!Run("ip netns exec " + Ns(host) + " nft list table inet tv2loss", &out)) return 0;
    long total = 0;
    for (size_t at = out.find("packets "); at != std::string::npos; at = out.find("packets ", at + 1))
        total += std::strtol(out.c_str() + at + 8, nullptr, 10);
    return total;
}

bool NetLab::Cut(int host, bool cut) {
    std::string h = Ns(host);
    if (!cut) return Run("ip netns exec " + h + " nft delete table inet tv2cut");
    return Run("ip netns exec " + h + " nft add table inet tv2cut") &&
           Run("ip netns exec " + h + " nft add chain inet tv2cut in '{ type filter hook input priority 0; }'") &&
           Run("ip netns exec " + h + " nft add chain inet tv2cut out '{ type filter hook output priority 0; }'") &&
           Run("ip netns exec " + h + " nft add rule inet tv2cut in iifname eth0 drop") &&
           Run("ip netns exec " + h + " nft add rule inet tv2cut out oifname eth0 drop");
}

double NetLab::RoundTripMs(int from, int to) {
    // A TCP connection's set-up is one round trip; the best of three, each bounded.
    std::string out;
    std::string probe = "ip netns exec " + Ns(from) + " timeout 10 python3 -c \"import socket,time\nbest=-1\n"
                        "for i in range(3):\n t=time.time()\n try:\n  s=socket.create_connection(('" +
                        Address(to) + "',9),timeout=3)\n except ConnectionRefusedError: pass\n except OSError: "
                        "continue\n d=(time.time()-t)*1000\n best=d if best<0 or d<best else best\nprint(best)\"";
    if (!Run(probe, &out)) return -1;
    return std::strtod(out.c_str(), nullptr);
}

NetLab::~NetLab() {
    if (tag_.empty()) return;
    // The switches and filters live in the lab's namespace: each of its processes by its id, then every namespace.
    std::string pids;
    Run("ip netns pids " + core_, &pids);
    std::istringstream in(pids);
    for (long pid; in >> pid;)
        if (pid > 1) ::kill(static_cast<pid_t>(pid), SIGTERM);
    for (int i = 0; i < hosts_; ++i) {
        std::string more;
        Run("ip netns pids " + Ns(i), &more);
        std::istringstream hin(more);
        for (long pid; hin >> pid;)
            if (pid > 1) ::kill(static_cast<pid_t>(pid), SIGKILL);
        Run("ip netns del " + Ns(i));
    }
    Run("ip netns del " + core_);
    if (!dir_.empty()) RemoveTree(dir_);
}
