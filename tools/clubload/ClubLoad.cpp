// clubload: how much one lobby server holds. Starts a server on 127.0.0.1 (or uses one given), logs in a
// number of clients from 127.0.0.2 and up, then lets pairs of them chat back and forth for a while and
// counts the lines that arrive. Bounded in clients and time; prints the figures.
//
//   ./build/clubload [--clients N] [--seconds S] [--in-flight K] [--interactive-hash]
//                    [--server HOST:PORT --pin sha256:...]   (a running server that makes accounts)
//                    [--spawn PATH [--rest S]]              (starts that server program as a process of its
//                                                            own, with its own hashing cost, and measures it)
//
// In-process the server runs with the send limits lifted, so that the chat figure is what it can relay;
// a spawned server keeps its own limits unless --unlimited is given. A spawned server's memory (its resident
// size) is read before the logins, with everybody in after a rest, and after everybody left; its CPU at
// rest is read over the second half of --rest seconds (20 unless given) with every client logged in and silent.
#include "platform/ClubLink.h"
#include "platform/ClubProtocol.h"
#include "server/ClubServer.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

double Now() { return ClubNowMs() / 1000.0; }

// A spawned server goes with clubload, however it ends.
pid_t gChild = -1;
std::string gChildFolder;
void StopChild() {
    if (gChild <= 0) return;
    kill(gChild, SIGTERM);
    waitpid(gChild, nullptr, 0);
    gChild = -1;
    std::error_code ignored;
    std::filesystem::remove_all(gChildFolder, ignored);
}

// A process's resident size in KiB and its CPU time in seconds, from /proc.
long ResidentKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct LoadClient {
    ClubLink link;
    bool loginSent = false;
    int32_t id = 0;
    uint64_t received = 0;
};

int Dial(const std::string& host, uint16_t port, int n) {
    std::string from = "127.0." + std::to_string(n / 250) + "." + std::to_string(2 + n % 250);
    return ClubOpenSocket(host, port, from, ClubNowMs() + 10000);
}

void Tell(LoadClient& c, int32_t to) {
    ClubWriter w;
    w.U8(kClubChatTell);
    w.U16(1);
    w.I32(to);
    w.Text("the quick brown fox jumps over the lazy dog, once more");
    ClubLinkSend(c.link, kClubChat, w.Data());
}

// One round of the loop: waits for the sockets, moves every link on and hands each frame to the callback.
template <typename OnFrame> void Turn(std::vector<LoadClient>& clients, int timeoutMs, OnFrame onFrame) {
    std::vector<pollfd> fds(clients.size());
    for (size_t i = 0; i < clients.size(); ++i)
        fds[i] = {clients[i].link.fd, ClubLinkPollEvents(clients[i].link), 0};
    poll(fds.data(), fds.size(), timeoutMs);
    for (size_t i = 0; i < clients.size(); ++i) {
        LoadClient& c = clients[i];
        if (!fds[i].revents && !ClubLinkHasBufferedInput(c.link)) continue;
        ClubLinkPump(c.link);
        uint16_t type;
        std::vector<uint8_t> payload;
        while (ClubLinkTakeFrame(c.link, type, payload) == 1)
            onFrame(i, type, payload);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int clientsWanted = 500, inFlight = 4;
    double seconds = 3;
    bool interactiveHash = false, unlimited = false;
    double restSeconds = 20;
    std::string serverArg, pin, spawn;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--clients")
            clientsWanted = std::atoi(next().c_str());
        else if (a == "--seconds")
            seconds = std::atof(next().c_str());
        else if (a == "--in-flight")
            inFlight = std::atoi(next().c_str());
        else if (a == "--interactive-hash")
            interactiveHash = true;
        else if (a == "--server")
            serverArg = next();
        else if (a == "--pin")
            pin = next();
        else if (a == "--spawn")
            spawn = next();
        else if (a == "--rest")
            restSeconds = std::atof(next().c_str());
        else if (a == "--unlimited")
            unlimited = true;
        else {
            std::fprintf(stderr, "usage: clubload [--clients N] [--seconds S] [--in-flight K] [--interactive-hash] "
                                 "[--server HOST:PORT --pin PIN] [--spawn PATH [--rest S] [--unlimited]]\n");
            return 2;
        }
    }
    if (clientsWanted < 2 || clientsWanted > 20000 || seconds <= 0 || seconds > 120 || inFlight < 1) {
        std::fprintf(stderr, "clubload: 2 to 20000 clients, up to 120 seconds\n");
        return 2;
    }
    clientsWanted &= ~1;  // in pairs
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    std::string folder, host = "127.0.0.1", hashing = "the running server's own password hashing";
    uint16_t port = 0;
    ClubServer* server = nullptr;
    pid_t child = -1;
    std::thread serving;
    if (!spawn.empty()) {
        // The server program as it runs in public, in a folder of its own: with --interactive-hash at
        // libsodium's interactive Argon2id cost, otherwise at the least.
        folder = (std::filesystem::temp_directory_path() / ("clubload-" + std::to_string(getpid()))).string() + "/";
        std::filesystem::create_directories(folder);
        std::string error;
        if (!MakeClubCertificate(folder + "c.pem", folder + "c.key", {"127.0.0.1"}, 1, &error)) {
            std::fprintf(stderr, "clubload: %s\n", error.c_str());
            return 1;
        }
        std::ofstream config(folder + "club.conf");
        config << "listen = 127.0.0.1\nport = 0\ncertificate = " << folder << "c.pem\nkey = " << folder
               << "c.key\ndatabase = " << folder << "a.db\nlog = " << folder << "club.log\ncreate-accounts = yes\n"
               << "max-users = " << clientsWanted + 16 << "\nmax-waiting = " << clientsWanted + 16 << "\n";
        if (!interactiveHash) config << "hash-ops = 1\nhash-memory = 1\n";
        if (unlimited) config << "chat-rate = 1000\nchat-burst = 10000\nsend-rate = 1073741824\nsend-burst = 1073741824\n";
        config.close();
        hashing = interactiveHash ? "the spawned server's interactive (full-cost) Argon2id hashing"
                                  : "the spawned server's least Argon2id hashing (1 pass, 1 MiB)";
        child = fork();
        if (child == 0) {
            execl(spawn.c_str(), spawn.c_str(), "--config", (folder + "club.conf").c_str(), "--port-file",
                  (folder + "port").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        gChild = child;
        gChildFolder = folder;
        std::atexit(StopChild);
        for (int signal : {SIGINT, SIGTERM})
            std::signal(signal, [](int) {
                kill(gChild, SIGTERM);
                _exit(1);
            });
        for (int i = 0; i < 500 && port == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream in(folder + "port");
            int p = 0;
            if (in >> p) port = static_cast<uint16_t>(p);
        }
        if (port == 0) {
            std::fprintf(stderr, "clubload: %s did not start\n", spawn.c_str());
            return 1;
        }
        pin = ClubCertificateFilePin(folder + "c.pem");
    } else if (serverArg.empty()) {
        folder = (std::filesystem::temp_directory_path() / ("clubload-" + std::to_string(getpid()))).string() + "/";
        std::filesystem::create_directories(folder);
        ClubServerConfig config;
        config.port = 0;
        config.certificateFile = folder + "c.pem";
        config.keyFile = folder + "c.key";
        config.databaseFile = folder + "a.db";
        config.logFile = folder + "club.log";
        config.createAccounts = true;
        config.maxUsers = clientsWanted + 16;
        config.maxWaiting = clientsWanted + 16;
        config.chatPerSecond = 1000;  // the relay's capacity is measured, not the send limits
        config.chatBurst = 10000;
        config.bytesPerSecond = config.bytesBurst = 1u << 30;
        if (!interactiveHash) {
            config.hashOps = 1;
            config.hashMemory = 64 * 1024;
        }
        hashing = interactiveHash ? "in-process interactive (full-cost) Argon2id hashing"
                                  : "in-process least Argon2id hashing (1 pass, 64 KiB)";
        config.hashThreads = 4;
        std::string error;
        if (!MakeClubCertificate(config.certificateFile, config.keyFile, {"127.0.0.1"}, 1, &error) ||
            !(server = ClubServerOpen(config, &error))) {
            std::fprintf(stderr, "clubload: %s\n", error.c_str());
            return 1;
        }
        port = ClubServerPort(server);
        pin = ClubCertificateFilePin(config.certificateFile);
        serving = std::thread([server] { ClubServerRun(server); });
    } else {
        size_t colon = serverArg.rfind(':');
        host = serverArg.substr(0, colon);
        port = static_cast<uint16_t>(std::atoi(serverArg.substr(colon + 1).c_str()));
    }

    long restingKiB = child > 0 ? ResidentKiB(child) : -1;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);  // the pin is checked once the first link is up
    std::vector<LoadClient> clients(static_cast<size_t>(clientsWanted));
    double t0 = Now();
    for (size_t i = 0; i < clients.size(); ++i) {
        int fd = Dial(host, port, static_cast<int>(i));
        if (fd < 0 || !ClubLinkStart(clients[i].link, ctx, fd, false)) {
            std::fprintf(stderr, "clubload: client %zu cannot connect\n", i);
            return 1;
        }
    }
    size_t loggedIn = 0, handshaken = 0;
    double handshakeSeconds = 0;
    bool pinChecked = false;
    uint64_t framesSeen = 0;
    while (loggedIn < clients.size() && Now() - t0 < 120) {
        for (size_t i = 0; i < clients.size(); ++i) {
            LoadClient& c = clients[i];
            if (!c.link.handshaken || c.loginSent) continue;
            if (!pinChecked) {
                X509* peer = SSL_get1_peer_certificate(c.link.ssl);
                bool ok = ClubCertificatePin(peer) == pin;
                X509_free(peer);
                if (!ok) {
                    std::fprintf(stderr, "clubload: the server's certificate is not the pinned one\n");
                    return 1;
                }
                pinChecked = true;
            }
            ClubWriter w;
            w.U16(kClubProtocolVersion);
            w.Text("load" + std::to_string(i));
            w.Text("load password " + std::to_string(i));
            ClubLinkSend(c.link, kClubLogin, w.Data());
            c.loginSent = true;
            if (++handshaken == clients.size()) handshakeSeconds = Now() - t0;
        }
        Turn(clients, 50, [&](size_t i, uint16_t type, const std::vector<uint8_t>& payload) {
            ++framesSeen;
            if (type == kClubLoginOk) {
                ClubReader r(payload);
                clients[i].id = r.I32();
                ++loggedIn;
            } else if (type == kClubLoginRefused) {
                std::fprintf(stderr, "clubload: client %zu refused\n", i);
                std::exit(1);
            }
        });
        for (LoadClient& c : clients) {
            if (c.link.over) {
                std::fprintf(stderr, "clubload: a link ended while logging in: %s\n", c.link.why.c_str());
                return 1;
            }
            if (!c.link.handshaken) ClubLinkPump(c.link);
        }
    }
    double loginSeconds = Now() - t0;
    // Let the news of every newcomer reach everybody before the chat starts.
    double quiet = Now();
    while (Now() - quiet < 0.3) {
        uint64_t before = framesSeen;
        Turn(clients, 50, [&](size_t, uint16_t, const std::vector<uint8_t>&) { ++framesSeen; });
        if (framesSeen != before) quiet = Now();
    }
    double settledSeconds = Now() - t0;
    long fullKiB = -1;
    double restCpu = -1;
    if (child > 0) {
        // Everybody in and silent: the server's CPU over the rest, then its memory (the clients answer
        // nothing meanwhile, and a rest over the idle time limit would drop them).
        // The first half of the rest lets the server settle after the logins; the second is measured.
        double rest0 = Now();
        while (Now() - rest0 < restSeconds / 2)
            Turn(clients, 100, [&](size_t, uint16_t, const std::vector<uint8_t>&) {});
        double cpu0 = CpuSeconds(child), rest1 = Now();
        while (Now() - rest0 < restSeconds)
            Turn(clients, 100, [&](size_t, uint16_t, const std::vector<uint8_t>&) {});
        restCpu = (CpuSeconds(child) - cpu0) / (Now() - rest1);
        fullKiB = ResidentKiB(child);
    }

    // Pairs chat back and forth, each keeping a few lines under way.
    for (size_t i = 0; i < clients.size(); ++i)
        for (int k = 0; k < inFlight; ++k)
            Tell(clients[i], clients[i ^ 1].id);
    uint64_t lines = 0;
    double start = Now();
    while (Now() - start < seconds) {
        Turn(clients, 20, [&](size_t i, uint16_t type, const std::vector<uint8_t>&) {
            if (type != kClubChatLine) return;
            ++lines;
            ++clients[i].received;
            Tell(clients[i], clients[i ^ 1].id);
        });
    }
    double chatSeconds = Now() - start;
    size_t stillIn = 0;
    for (LoadClient& c : clients)
        stillIn += c.link.over ? 0 : 1;

    std::printf("clubload: %zu clients logged in in %.2f s (%.0f logins/s, %s; TLS handshakes "
                "done after %.2f s); everybody had heard of everybody after %.2f s (%llu frames, %.1f a login)\n",
                loggedIn, loginSeconds, loggedIn / loginSeconds, hashing.c_str(), handshakeSeconds, settledSeconds,
                static_cast<unsigned long long>(framesSeen), static_cast<double>(framesSeen) / loggedIn);
    std::printf("clubload: chat: %llu lines arrived in %.2f s = %.0f lines/s relayed, %zu pairs with %d lines "
                "under way each; %zu of %zu clients still logged in\n",
                static_cast<unsigned long long>(lines), chatSeconds, lines / chatSeconds, clients.size() / 2, inFlight,
                stillIn, clients.size());
    for (LoadClient& c : clients)
        ClubLinkClose(c.link);
    SSL_CTX_free(ctx);
    if (child > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));  // every link noticed as ended
        long afterKiB = ResidentKiB(child);
        std::printf("clubload: spawned server: %ld KiB resident before the logins, %ld KiB with %zu clients in "
                    "(%.1f KiB a client), %ld KiB once they left; CPU at rest with them in: %.3f %% of a core "
                    "over the last %.1f s of a rest\n",
                    restingKiB, fullKiB, loggedIn, static_cast<double>(fullKiB - restingKiB) / loggedIn, afterKiB,
                    restCpu * 100, restSeconds / 2);
        StopChild();
    }
    if (server) {
        ClubServerStats s = ClubServerGetStats(server);
        std::printf("clubload: server: %llu logins, %llu chat lines relayed, %llu frames in\n",
                    static_cast<unsigned long long>(s.logins), static_cast<unsigned long long>(s.chatsRelayed),
                    static_cast<unsigned long long>(s.framesIn));
        ClubServerStop(server);
        serving.join();
        ClubServerClose(server);
        std::filesystem::remove_all(folder);
    }
    return stillIn == clients.size() ? 0 : 1;
}
