/*
 * Builds a small network of namespaces with the ip tool, then spoils single links on request and
 * measures what gets through. Up has to succeed first: it opens the way back to the process's own
 * namespace and fills the host list that the other calls index. Work inside a namespace goes
 * through Enter and Leave, and a child or socket made between the two stays there after the caller
 * has left. Failing commands leave their text in why. Down undoes everything from the recorded
 * lists, so it also cleans up after an Up that stopped halfway.
 */
#include "hosts/TestHosts.h"

#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// SweepStale finds leftovers by this prefix and reads the process id right behind it, so names
// must keep the form prefix, pid, dash, rest.
constexpr const char* kPrefix = "tv2h-";

// The last four bytes spell the host's IPv4 address: host 1 gets 02:00:0a:e7:00:02, matching
// 10.231.0.2. Being predictable, it can be written into the other hosts' neighbour tables. The
// leading 02 marks a locally administered address.
std::string Mac(int host) {
    char text[32];
    std::snprintf(text, sizeof text, "02:00:0a:e7:00:%02x", host + 1);
    return text;
}

bool Found(const char* program) {
    return RunCommand(std::string("command -v ") + program + " >/dev/null 2>&1").status == 0;
}

// Namespaces left by a run of this program that was killed: their process is gone.
void SweepStale() {
    DIR* d = ::opendir("/run/netns");
    if (!d) return;
    // Names are gathered first and deleted after the directory is closed, so the listing does not
    // change while it is being read.
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.rfind(kPrefix, 0) != 0) continue;
        // atoi stops at the dash, so "tv2h-1234-0" gives 1234. Only ESRCH counts as gone; a
        // process that exists but may not be signalled gives EPERM, and its namespaces stay.
        pid_t pid = static_cast<pid_t>(std::atoi(name.c_str() + std::char_traits<char>::length(kPrefix)));
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) stale.push_back(name);
    }
    ::closedir(d);
    for (const std::string& name : stale)
        RunCommand("ip netns del " + name + " 2>/dev/null");
}

sockaddr_in At(const std::string& address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    return a;
}

// True when something is waiting within ms milliseconds; 0 only looks and returns at once.
bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
}

}  // namespace

// The command's error output is merged in so that Why() can show it along with the command itself.
bool TestHosts::Run(const std::string& command) {
    RunResult r = RunCommand(command + " 2>&1");
    if (r.status == 0) return true;
    why = command + ": " + r.output;
    return false;
}

bool TestHosts::Up(int count) {
    if (::geteuid() != 0) {
        why = "network namespaces need root";
        return false;
    }
    // All the tools are asked for here, though only Delay needs vde_switch and wirefilter, so that
    // a machine lacking one is found out before anything is made.
    for (const char* program : {"ip", "nft", "vde_switch", "wirefilter"})
        if (!Found(program)) {
            why = std::string(program) + " is not installed";
            return false;
        }
    // Opened before any namespace is entered, since this descriptor is what Leave returns to.
    home = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (home < 0) {
        why = "no network namespace of this process to come back to";
        return false;
    }
    SweepStale();
    tag = kPrefix + std::to_string(::getpid());
    net = tag + "-net";
    folder = MakeTempFolder("hosts");
    if (!Run("ip netns add " + net)) {
        why = "cannot make a network namespace: " + why;
        return false;
    }
    if (!Run("ip -n " + net + " link set lo up") || !Run("ip -n " + net + " link add br0 type bridge") ||
        !Run("ip -n " + net + " link set br0 up"))
        return false;
    for (int i = 0; i < count; ++i) {
        std::string h = tag + "-" + std::to_string(i), e = "e" + std::to_string(i);
        if (!Run("ip netns add " + h)) return false;
        // Recorded as soon as it exists, so that Down deletes it even if a later step fails.
        hosts.push_back(h);
        if (!Run("ip -n " + net + " link add " + e + " type veth peer name eth0 netns " + h) ||
            !Run("ip -n " + h + " link set eth0 address " + Mac(i)) ||
            !Run("ip -n " + h + " addr add " + Address(i) + "/24 dev eth0") ||
            !Run("ip -n " + h + " link set eth0 up") || !Run("ip -n " + h + " link set lo up") ||
            !Run("ip -n " + net + " link set " + e + " master br0 up"))
            return false;
    }
    // Static neighbours: no ARP to lose or to wait for behind a delay.
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j)
            if (i != j && !Run("ip -n " + hosts[static_cast<size_t>(i)] + " neigh replace " + Address(j) +
                               " lladdr " + Mac(j) + " dev eth0 nud permanent"))
                return false;
    return true;
}

// Forks a program that inherits the caller's current namespace. A pid returned means only that the
// fork worked: a program that cannot be executed exits with 127 afterwards.
pid_t TestHosts::Daemon(const std::vector<std::string>& argv, const std::string& log) {
    // The pipe becomes the daemon's standard input. While the write end in holds stays open, the
    // daemon's reads wait instead of meeting end of file. Close-on-exec keeps later daemons from
    // inheriting that end.
    int input[2];
    if (::pipe2(input, O_CLOEXEC) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // dup2 clears close-on-exec on the copies, so descriptors 0, 1 and 2 survive the exec
        // while the originals close.
        if (out < 0 || ::dup2(input[0], 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) ::_exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(input[0]);
    if (pid < 0) {
        ::close(input[1]);
        return -1;
    }
    daemons.push_back(pid);
    holds.push_back(input[1]);
    return pid;
}

pid_t TestHosts::Start(int host, const std::vector<std::string>& argv, const std::string& log) {
    pid_t pid = -1;
    if (!In(host, [&] { pid = Daemon(argv, log); })) return -1;
    return pid;
}

// Takes the host's link e out of br0 and puts it with tap ta on a bridge of its own; tap tb joins
// br0 instead. Frames can then cross only through the hub on ta and the wirefilter between hub and
// tb. The delay applies each way: 100 give or take 30 makes a round trip of about 140 to 260 ms.
bool TestHosts::Delay(int host, int ms, int jitter) {
    const std::string i = std::to_string(host), n = "ip -n " + net + " ";
    const std::string sock = folder + "vde" + i;
    if (!Run(n + "link add b" + i + " type bridge") || !Run(n + "tuntap add ta" + i + " mode tap") ||
        !Run(n + "tuntap add tb" + i + " mode tap") || !Run(n + "link set e" + i + " nomaster") ||
        !Run(n + "link set e" + i + " master b" + i) || !Run(n + "link set ta" + i + " master b" + i) ||
        !Run(n + "link set tb" + i + " master br0") || !Run(n + "link set b" + i + " up") ||
        !Run(n + "link set ta" + i + " up") || !Run(n + "link set tb" + i + " up"))
        return false;
    // The taps live in the network's namespace, so both daemons must be started from inside it.
    if (!Enter(net)) return false;
    pid_t hub = Daemon({"vde_switch", "--hub", "--tap", "ta" + i, "--sock", sock}, folder + "vde" + i + ".log");
    bool ready = false;
    // The filter plugs into the hub's socket, so it has to wait for that to appear: 250 tries of
    // 20 ms, about 5 s at most.
    for (int tries = 0; hub > 0 && tries < 250 && !ready; ++tries) {
        ready = ::access((sock + "/ctl").c_str(), F_OK) == 0;
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_t filter = ready ? Daemon({"wirefilter", "-v", sock + ":tap://tb" + i, "-d",
                                   std::to_string(ms) + "+" + std::to_string(jitter)},
                                  folder + "wirefilter" + i + ".log")
                         : -1;
    if (!Leave()) return false;
    if (filter < 0) {
        why = "the delay of host " + i + " did not start";
        return false;
    }
    // The link carries once the filter has plugged into the hub.
    for (int tries = 0; tries < 20; ++tries)
        if (RoundTripMs(host, host == 0 ? 1 : 0) > 0) return true;
    why = "host " + i + "'s delayed link carries nothing";
    return false;
}

// The rules go through a file that nft loads as one transaction, so both chains take effect or
// neither does.
bool TestHosts::Nft(int host, const std::string& rules) {
    std::string file = folder + "rules" + std::to_string(host) + ".nft";
    WriteFileBytes(file, std::vector<uint8_t>(rules.begin(), rules.end()));
    return Run("ip netns exec " + hosts[static_cast<size_t>(host)] + " nft -f " + file);
}

// The random number runs from 0 to 99, so 10 drops the values 0 to 9. Each direction draws for
// itself: at 10 percent a datagram and its answer both get through about 81 times in 100. Matching
// eth0 leaves loopback alone.
bool TestHosts::Lose(int host, int percent) {
    const std::string p = std::to_string(percent);
    return Nft(host, "table inet tv2loss {\n"
                     "  chain in { type filter hook input priority 0; iifname \"eth0\" numgen random mod 100 < " +
                         p + " drop; }\n"
                             "  chain out { type filter hook output priority 0; oifname \"eth0\" numgen random mod "
                             "100 < " +
                         p + " drop; }\n}\n");
}

// The cut has a table of its own, so lifting it leaves any loss rules in place. Lifting fails when
// no cut is in force, as there is no table to delete.
bool TestHosts::Cut(int host, bool cut) {
    if (!cut)
        return Run("ip netns exec " + hosts[static_cast<size_t>(host)] + " nft delete table inet tv2cut");
    return Nft(host, "table inet tv2cut {\n"
                     "  chain in { type filter hook input priority -10; iifname \"eth0\" drop; }\n"
                     "  chain out { type filter hook output priority -10; oifname \"eth0\" drop; }\n}\n");
}

bool TestHosts::Sockets(int from, int to, int& probe, int& echo, sockaddr_in& echoAt) {
    echo = probe = -1;
    // A socket belongs to the namespace it was created in, so both can be bound and used after
    // Leave.
    if (Enter(hosts[static_cast<size_t>(to)])) echo = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (Enter(hosts[static_cast<size_t>(from)])) probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    Leave();
    // Port 0 lets the system choose; getsockname below puts the chosen port into echoAt for the
    // sender.
    echoAt = At(Address(to), 0);
    sockaddr_in probeAt = At(Address(from), 0);
    socklen_t size = sizeof echoAt;
    return echo >= 0 && probe >= 0 && ::bind(echo, reinterpret_cast<sockaddr*>(&echoAt), sizeof echoAt) == 0 &&
           ::bind(probe, reinterpret_cast<sockaddr*>(&probeAt), sizeof probeAt) == 0 &&
           ::getsockname(echo, reinterpret_cast<sockaddr*>(&echoAt), &size) == 0;
}

// Plays both ends in one thread: sends a byte from probe, reads it at echo, returns it and times
// the whole way. Lost rounds are left out, and -1 also comes back when the sockets could not be
// set up.
double TestHosts::RoundTripMs(int from, int to) {
    int echo, probe;
    sockaddr_in echoAt;
    std::vector<double> times;
    if (Sockets(from, to, probe, echo, echoAt)) {
        for (int i = 0; i < 5; ++i) {
            // Each round sends its own number, so a late answer from an earlier round does not
            // match and is not timed.
            char byte = static_cast<char>(i), got = 0;
            auto start = std::chrono::steady_clock::now();
            ::sendto(probe, &byte, 1, 0, reinterpret_cast<sockaddr*>(&echoAt), sizeof echoAt);
            sockaddr_in back{};
            socklen_t backSize = sizeof back;
            if (!Readable(echo, 2000) ||
                ::recvfrom(echo, &got, 1, 0, reinterpret_cast<sockaddr*>(&back), &backSize) != 1)
                continue;
            ::sendto(echo, &got, 1, 0, reinterpret_cast<sockaddr*>(&back), backSize);
            if (Readable(probe, 2000) && ::recv(probe, &got, 1, 0) == 1 && got == byte)
                times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                                    .count());
        }
    }
    if (echo >= 0) ::close(echo);
    if (probe >= 0) ::close(probe);
    if (times.empty()) return -1;
    std::sort(times.begin(), times.end());
    // With four times left this is the third smallest, the upper of the middle two.
    return times[times.size() / 2];
}

double TestHosts::DeliveredPercent(int from, int to, int count) {
    int echo, probe;
    sockaddr_in echoAt;
    int arrived = 0;
    if (Sockets(from, to, probe, echo, echoAt)) {
        // Read as they come, so that the socket's queue never overflows.
        char byte = 0;
        for (int i = 0; i < count; ++i) {
            ::sendto(probe, &byte, 1, 0, reinterpret_cast<sockaddr*>(&echoAt), sizeof echoAt);
            while (Readable(echo, 0) && ::recv(echo, &byte, 1, 0) == 1)
                ++arrived;
        }
        // Collects what is still under way, until 500 ms pass with nothing arriving; a delay
        // longer than that would count as loss.
        while (Readable(echo, 500) && ::recv(echo, &byte, 1, 0) == 1)
            ++arrived;
    }
    if (echo >= 0) ::close(echo);
    if (probe >= 0) ::close(probe);
    return 100.0 * arrived / count;
}

// setns moves only the calling thread. The descriptor can be closed at once, because the thread
// itself then keeps the namespace in use.
bool TestHosts::Enter(const std::string& ns) {
    int fd = ::open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) why = "cannot enter " + ns;
    return ok;
}

bool TestHosts::Leave() {
    return home >= 0 && ::setns(home, CLONE_NEWNET) == 0;
}

// May run repeatedly, and does when a test calls it before the destructor: each list, name and
// descriptor is emptied once dealt with. Daemons are killed and reaped first, so none still holds
// a namespace or writes to the folder when those are removed.
void TestHosts::Down() {
    for (pid_t pid : daemons) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    daemons.clear();
    for (int fd : holds)
        ::close(fd);
    holds.clear();
    if (home >= 0) Leave();
    for (const std::string& h : hosts)
        RunCommand("ip netns del " + h + " 2>/dev/null");
    hosts.clear();
    if (!net.empty()) RunCommand("ip netns del " + net + " 2>/dev/null");
    net.clear();
    if (!folder.empty()) RemoveTree(folder);
    folder.clear();
    if (home >= 0) ::close(home);
    home = -1;
}
