#include "support/NetLab.h"

#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <array>
#include <cerrno>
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

namespace {

std::atomic<int> gLabs{0}; // the labs this process made, for their names

// A host's hardware address, set when its link is made, so that every host can be told every other's at once.
std::string Mac(int host) {
    char b[18];
    std::snprintf(b, sizeof b, "02:4c:00:00:%02x:%02x", (host >> 8) & 0xff, host & 0xff);
    return b;
}

// This thread goes into a namespace (its network only).
bool EnterNamespace(const std::string& ns) {
    int nsFd = ::open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    if (nsFd < 0) return false;
    int entered = ::setns(nsFd, CLONE_NEWNET);
    ::close(nsFd);
    return entered == 0;
}

// A connection to an address's port 9 begun (a non-blocking socket); -1 when none could be, -2 when it was
// answered at once (refused or accepted).
int BeginConnection(const std::string& address) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 || errno == ECONNREFUSED) {
        ::close(fd);
        return -2;
    }
    if (errno == EINPROGRESS) return fd;
    ::close(fd);
    return -1;
}

// Whether a connection begun has its answer (refused or accepted, it is one round trip).
bool Answered(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && (err == 0 || err == ECONNREFUSED);
}

// One TCP connection's set-up from inside a namespace to an address's port 9, in ms; -1 when nothing answered
// within the time.
double ConnectMs(const std::string& ns, const std::string& address, int timeoutMs) {
    if (!EnterNamespace(ns)) return -1;
    auto t = std::chrono::steady_clock::now();
    int fd = BeginConnection(address);
    auto since = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count(); };
    if (fd == -2) return since();
    if (fd < 0) return -1;
    double ms = -1;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, timeoutMs) == 1 && Answered(fd)) ms = since();
    ::close(fd);
    return ms;
}

// Whether a namespace reaches an address within the time. A new connection is begun every 20 ms, so that one
// whose first packet was lost while the link was still coming up is overtaken by a later one, not waited for
// until its own resend a second on.
bool Reaches(const std::string& ns, const std::string& address, int timeoutMs) {
    if (!EnterNamespace(ns)) return false;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<pollfd> tries;
    bool reached = false;
    while (!reached && std::chrono::steady_clock::now() < end) {
        int fd = BeginConnection(address);
        if (fd == -2) reached = true;
        if (fd >= 0) tries.push_back(pollfd{fd, POLLOUT, 0});
        if (reached || ::poll(tries.data(), tries.size(), 20) <= 0) continue;
        for (pollfd& p : tries)
            if (p.fd >= 0 && p.revents) {
                reached = reached || Answered(p.fd);
                ::close(p.fd);
                p.fd = -1; // poll passes it by
            }
    }
    for (const pollfd& p : tries)
        if (p.fd >= 0) ::close(p.fd);
    return reached;
}

// Runs each of count jobs on a thread of its own, all at once.
template <typename Job>
void AllAtOnce(int count, Job job) {
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(job, i);
    for (std::thread& t : threads)
        t.join();
}

} // namespace

bool NetLab::Batch(const std::string& ns, const std::string& name, const std::string& lines) {
    std::string file = dir_ + name;
    WriteFileBytes(file, std::vector<uint8_t>(lines.begin(), lines.end()));
    return Run("ip " + (ns.empty() ? std::string() : "-n " + ns + " ") + "-batch " + file);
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
    tag_ = "tv2l" + std::to_string(::getpid()) + "x" + std::to_string(gLabs++);
    core_ = tag_ + "c";
    std::string out;
    if (!Run("ip netns add " + core_, &out)) {
        *why = "no network namespace can be made here: " + out;
        tag_.clear();
        return false;
    }
    dir_ = MakeTempFolder("netlab");
    // Each host's link: its end (eth0) on a bridge of its own with the first tap of its switch; the second tap,
    // which the filter feeds, on the bridge every host meets at. Made in a few batches of commands.
    std::string hosts, core = "link add br0 type bridge\nlink set br0 up\nlink set lo up\n";
    const int count = static_cast<int>(delays.size());
    for (int i = 0; i < count; ++i) {
        std::string n = std::to_string(i);
        hosts += "netns add " + Ns(i) + "\n";
        core += "link add v" + n + " type veth peer name eth0 address " + Mac(i) + " netns " + Ns(i) + "\n" +
                "link add b" + n + " type bridge\ntuntap add ta" + n + " mode tap\ntuntap add tb" + n +
                " mode tap\nlink set v" + n + " master b" + n + "\nlink set ta" + n + " master b" + n +
                "\nlink set tb" + n + " master br0\n";
        for (const char* d : {"b", "v", "ta", "tb"})
            core += "link set " + std::string(d) + n + " up\n";
    }
    hosts_ = count;
    bool ok = Batch("", "hosts", hosts) && Batch(core_, "core", core);
    // Every host knows every other's hardware address: no address lookups lost or delayed.
    for (int i = 0; ok && i < count; ++i) {
        std::string own = "addr add " + Address(i) + "/24 dev eth0\nlink set eth0 up\nlink set lo up\n";
        for (int j = 0; j < count; ++j)
            if (i != j) own += "neigh replace " + Address(j) + " lladdr " + Mac(j) + " dev eth0 nud permanent\n";
        ok = Batch(Ns(i), "host" + std::to_string(i), own);
    }
    // The switches, then each switch's filter once the switch is listening.
    std::string switches;
    for (int i = 0; i < count; ++i) {
        std::string sock = dir_ + "sw" + std::to_string(i);
        switches += "ip netns exec " + core_ + " vde_switch --daemon --hub --tap ta" + std::to_string(i) +
                    " --sock " + sock + " </dev/null >" + sock + ".log 2>&1 || exit 1\n";
    }
    ok = ok && Run(switches);
    if (!ok) {
        *why = "the lab's links could not be made";
        return false;
    }
    std::string filters;
    for (int i = 0; i < count; ++i) {
        std::string n = std::to_string(i), sock = dir_ + "sw" + n;
        for (int tries = 0; tries < 100 && ::access((sock + "/ctl").c_str(), F_OK) != 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::string filter = "wirefilter -v " + sock + ":tap://tb" + n;
        const auto& [delay, jitter] = delays[static_cast<size_t>(i)];
        if (delay > 0) filter += " -d " + std::to_string(delay) + "+" + std::to_string(jitter);
        filters += "ip netns exec " + core_ + " setsid -f sh -c 'sleep infinity | " + filter + "' </dev/null >" +
                   sock + "-wf.log 2>&1\n";
    }
    Run(filters);
    // The filters are up once every host can reach the first (all hosts at once).
    std::vector<char> reached(static_cast<size_t>(count), 1);
    AllAtOnce(count - 1, [&](int i) { reached[static_cast<size_t>(i + 1)] = Reaches(Ns(i + 1), Address(0), 9000) ? 1 : 0; });
    if (std::find(reached.begin(), reached.end(), 0) != reached.end()) {
        *why = "the lab's hosts cannot reach each other";
        return false;
    }
    return true;
}

std::vector<std::string> NetLab::Prefix(int host) const {
    return {"/usr/sbin/ip", "netns", "exec", Ns(host)};
}

bool NetLab::Nft(int host, const std::string& table, const std::string& inRule, const std::string& outRule) {
    std::string h = Ns(host);
    std::string rules = "table inet " + table + " {\n chain in { type filter hook input priority 0; iifname eth0 " +
                        inRule + ";\n }\n chain out { type filter hook output priority 0; oifname eth0 " + outRule +
                        ";\n }\n}\n";
    std::string file = dir_ + table + std::to_string(host) + ".nft";
    WriteFileBytes(file, std::vector<uint8_t>(rules.begin(), rules.end()));
    return Run("ip netns exec " + h + " nft -f " + file);
}

bool NetLab::Loss(int host, int percent) {
    bool had = lossy_.erase(host) > 0;
    if (had && !Run("ip netns exec " + Ns(host) + " nft delete table inet tv2loss")) return false;
    if (percent <= 0) return true;
    lossy_.insert(host);
    std::string rule = "numgen random mod 100 < " + std::to_string(percent) + " counter drop";
    return Nft(host, "tv2loss", rule, rule);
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
    if (!cut) return Run("ip netns exec " + Ns(host) + " nft delete table inet tv2cut");
    return Nft(host, "tv2cut", "drop", "drop");
}

double NetLab::RoundTripMs(int from, int to) {
    // A TCP connection's set-up is one round trip; the best of three, made at once, each bounded.
    std::array<double, 3> ms{};
    AllAtOnce(3, [&](int i) { ms[static_cast<size_t>(i)] = ConnectMs(Ns(from), Address(to), 3000); });
    double best = -1;
    for (double m : ms)
        if (m >= 0 && (best < 0 || m < best)) best = m;
    return best;
}

NetLab::~NetLab() {
    if (tag_.empty()) return;
    // The switches and filters live in the lab's namespace: each of its processes by its id; what still runs in a
    // host's namespace the same way; then every namespace.
    std::string pids;
    Run("ip netns pids " + core_, &pids);
    std::istringstream in(pids);
    for (long pid; in >> pid;)
        if (pid > 1) ::kill(static_cast<pid_t>(pid), SIGTERM);
    std::string list, gone;
    for (int i = 0; i < hosts_; ++i) {
        list += " " + Ns(i);
        gone += "netns del " + Ns(i) + "\n";
    }
    Run("for n in" + list + "; do ip netns pids $n; done", &pids);
    std::istringstream hin(pids);
    for (long pid; hin >> pid;)
        if (pid > 1) ::kill(static_cast<pid_t>(pid), SIGKILL);
    gone += "netns del " + core_ + "\n";
    Batch("", "gone", gone);
    if (!dir_.empty()) RemoveTree(dir_);
}
