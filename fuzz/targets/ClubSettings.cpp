// The club settings file ("CVLM.INI", or the file a command line "-NAME" names) and the certificate it names:
// three parts in one input (see SplitFuzzInput), an options byte, the settings file and the certificate file
// ("fuzzclub.pem" in the program folder, which a "certificate=fuzzclub.pem" line names). The multiplayer screen
// asks whether a club is named, the login reads the last login name, the launch its wait, and the library is
// configured from the file and, when the file names a certificate or a pin, connects: to a stand-in server of the
// harness on 127.0.0.1 (whatever server the file names), so that the certificate is read into the connection's
// trust and the handshake begins; the stand-in takes the client's greeting and hangs up, which ends the handshake.
//
// Options: bit 0 names the file with a command line ("-fuzzclub.ini") instead of the default name.
#include "FuzzTarget.h"

#include "engine/ScreenState.h"
#include "net/ClubFront.h"
#include "platform/ClubLibrary.h"
#include "platform/PlatSockets.h"
#include "server/ClubServer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

// Where the connections go: a server on a thread of its own that takes each connection, reads the client's
// greeting (one TLS record) and closes it, so that the client's handshake ends at once on the closed link rather
// than at its time-out. It allocates nothing once it runs, so that an input's allocations are its own.
class StandIn {
  public:
    static uint16_t Port() {
        static StandIn* s = new StandIn; // runs as long as the process
        return s->port_;
    }

  private:
    StandIn() {
        listener_[0] = platnet::OpenListener("127.0.0.1", 0, &port_);
        if (listener_[0] < 0) {
            std::fprintf(stderr, "fuzz: no listener on 127.0.0.1\n");
            std::abort();
        }
        in_.reserve(kMaxGreeting + 8192);
        std::thread([this] { Serve(); }).detach();
    }
    static bool Greeted(const std::vector<uint8_t>& in) {
        return in.size() >= 5 && in.size() >= 5 + (static_cast<size_t>(in[3]) << 8 | in[4]);
    }
    void Serve() {
        for (;;) {
            platnet::WaitReadable(listener_, 1000);
            link_[0] = platnet::AcceptOne(listener_[0]);
            if (link_[0] < 0) continue;
            in_.clear();
            // A client that gave up before its greeting closes the link, and one that waits is waited for a while.
            for (int waits = 0; waits < 200 && in_.size() < kMaxGreeting && !Greeted(in_); ++waits) {
                if (!platnet::ReadAvailable(link_[0], in_)) break;
                if (!Greeted(in_)) platnet::WaitReadable(link_, 5);
            }
            platnet::CloseSocket(link_[0]);
        }
    }
    static constexpr size_t kMaxGreeting = 5 + 65535;
    std::vector<int> listener_ = std::vector<int>(1, -1), link_ = std::vector<int>(1, -1);
    std::vector<uint8_t> in_;
    uint16_t port_ = 0;
};

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> parts = SplitFuzzInput(data, size, 3);
    uint8_t options = parts[0].empty() ? 0 : parts[0][0];
    char commandLine[sizeof gCommandLine];
    std::memcpy(commandLine, gCommandLine, sizeof commandLine);
    std::snprintf(gCommandLine, sizeof gCommandLine, "%s", options & 1 ? "-fuzzclub.ini" : "");
    const std::string settings = ClubSettingsPath(), certificate = FuzzDataFolder() + "fuzzclub.pem";
    std::error_code ec;
    const bool hadSettings = std::filesystem::exists(settings, ec);
    const std::vector<uint8_t> kept = hadSettings ? ReadFuzzFile(settings) : std::vector<uint8_t>();
    WriteFuzzFile(settings, parts[1]);
    WriteFuzzFile(certificate, parts[2]);

    const bool named = IsClubServerConfigured();
    ClubLibrarySettings s = ReadClubLibrarySettings();
    (void)ClubLaunchPassWaitMs();
    (void)ReadLastClubLogin();
    s.host = "127.0.0.1";
    s.port = StandIn::Port();
    s.bindAddress.clear(); // the system picks the port on connecting: a bind to port 0 searches the busy ports
    s.timeoutMs = 500; // a bound only: the stand-in ends the handshake at once
    ClubClient* was = ClubClientCurrent();
    ClubClient* client = ClubClientCreate();
    ClubClientMakeCurrent(client);
    ClubLibraryConfigure(s);
    ClubHandlerBlock block{};
    int32_t connected = -1;
    // Without a certificate or a pin the connection trusts the system's authorities: nothing of the file is read.
    const bool trusts = !s.certificateFile.empty() || !s.pin.empty();
    if (trusts && GXODLL_Init(&block, 1525, "Fuzzer", "secret") == 0) connected = GXOPROTO_Connect();
    ClubClientDestroy(client);
    ClubClientMakeCurrent(was);

    if (hadSettings)
        WriteFuzzFile(settings, kept);
    else
        std::filesystem::remove(settings, ec);
    std::filesystem::remove(certificate, ec);
    std::memcpy(gCommandLine, commandLine, sizeof commandLine);
    return named && connected != -1 ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

void WriteSeeds(FuzzSeedSink& sink) {
    // A certificate of the lobby server's own making (the demo data holds none), for a name and an address.
    const std::string cert = FuzzDataFolder() + "seedclub.pem", key = FuzzDataFolder() + "seedclub.key";
    std::vector<uint8_t> pem;
    if (MakeClubCertificate(cert, key, {"club.example.org", "127.0.0.1"}, 30, nullptr)) pem = ReadFuzzFile(cert);
    std::error_code ec;
    std::filesystem::remove(cert, ec);
    std::filesystem::remove(key, ec);
    const std::string lines[] = {
        "[gxonline]\nserver=club.example.org:7425\ncertificate=fuzzclub.pem\n",
        "[gxonline]\r\nserver=[::1]:7000\r\npin=sha256:00ff\r\nbind=127.0.0.1\r\nlaunch_wait=4000\r\n",
        "[language]\ndll=english.dll\n[gxonline]\nserver = 192.0.2.10\nlogin_name=Hans\nscramble_key=5ac317\n"
        "[gxonline_user_Hans]\nsave_password=1\npassword=0a1b2c\n",
        "[gxonline]\nserver=club.example.org\ncertificate=/fuzzclub.pem\nlaunch_wait=12x\n",
        "[gxonline]\nserver=:\n",
    };
    int n = 0;
    for (const std::string& text : lines) {
        sink.Add("settings" + std::to_string(n), JoinFuzzInput({{static_cast<uint8_t>(n & 1)}, Bytes(text), pem}));
        ++n;
    }
}

} // namespace

TARVEK2_FUZZ_TARGET(clubsettings, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
