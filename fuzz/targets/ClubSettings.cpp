// The club settings file ("CVLM.INI", or the file a command line "-NAME" names) and the certificate it names:
// three parts in one input (see SplitFuzzInput), an options byte, the settings file and the certificate file
// ("fuzzclub.pem" in the program folder, which a "certificate=fuzzclub.pem" line names). The multiplayer screen
// asks whether a club is named, the login reads the last login name, the launch its wait, and the library is
// configured from the file and, when the file names a certificate or a pin, connects: to a listener of the
// harness on 127.0.0.1 (whatever server the file names), so that the certificate is read into the connection's
// trust and the handshake begins, and is given up after 5 ms (nobody answers).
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

namespace {

// Where the connections go: a listener nobody answers on, emptied after every input.
int Listener(uint16_t* port) {
    static int fd = -1;
    static uint16_t actual = 0;
    if (fd < 0) {
        fd = platnet::OpenListener("127.0.0.1", 0, &actual);
        if (fd < 0) {
            std::fprintf(stderr, "fuzz: no listener on 127.0.0.1\n");
            std::abort();
        }
    }
    *port = actual;
    return fd;
}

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
    uint16_t port = 0;
    const int listener = Listener(&port);
    s.host = "127.0.0.1";
    s.port = port;
    s.bindAddress = "127.0.0.1";
    s.timeoutMs = 5;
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
    for (int fd; (fd = platnet::AcceptOne(listener)) >= 0;)
        platnet::CloseSocket(fd);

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
