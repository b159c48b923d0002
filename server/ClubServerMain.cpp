// tarvek2-club: the online club's lobby server. "tarvek2-club --help" lists the options.
#include "server/ClubServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

ClubServer* gServer = nullptr;

void OnSignal(int) { ClubServerStop(gServer); }

const char kUsage[] =
    "usage: tarvek2-club [--config FILE] [--OPTION VALUE ...]\n"
    "       tarvek2-club [--config FILE] --database FILE --set-password NAME   (the password is read from stdin)\n"
    "       tarvek2-club --make-certificate CERT.pem KEY.pem NAME...            (a self-signed certificate)\n"
    "options (also as \"name = value\" lines of the config file):\n"
    "  --listen ADDRESS         where to listen (127.0.0.1; 0.0.0.0 or :: for every interface)\n"
    "  --port N                 the port (7425; 0 lets the system choose)\n"
    "  --certificate FILE       the server's certificate chain (PEM)\n"
    "  --key FILE               its private key (PEM)\n"
    "  --database FILE          the accounts (SQLite), made when missing\n"
    "  --log FILE               append the log there (stderr when not given)\n"
    "  --create-accounts yes|no a login with an unknown name makes its account (no)\n"
    "  --max-users N            users logged in at once (512)\n"
    "  --max-waiting-per-address N  connections not logged in yet from one address (8) ...\n"
    "  --max-waiting N          ... and from all addresses, apart from the users (256)\n"
    "  --lockout-failures N     failed logins from one address ... (5)\n"
    "  --lockout-window S       ... within S seconds (600) ...\n"
    "  --lockout-seconds S      ... refuse it for S seconds (300); as many failures of a name hold its\n"
    "                           next tries from failing addresses back, 1 s and twice as long each time\n"
    "  --min-password N         characters of a new account's password, at the least (8)\n"
    "  --accounts-per-hour N    accounts made from one address in an hour (3)\n"
    "  --chat-rate N, --chat-burst N    chat lines a user may send a second, after a burst (2, 20)\n"
    "  --send-rate B, --send-burst B    bytes a user may send a second, after a burst (65536, 524288)\n"
    "  --login-timeout S        time to log in after connecting (15)\n"
    "  --idle-timeout S         a silent user is dropped after S seconds (180)\n"
    "  --hash-ops N, --hash-memory MIB, --hash-threads N   Argon2id cost and workers\n"
    "  --port-file FILE         write the port listened on into FILE once listening\n";

std::string ReadPassword() {
    termios old{};
    bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        std::fprintf(stderr, "password: ");
    }
    std::string password;
    std::getline(std::cin, password);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fprintf(stderr, "\n");
    }
    return password;
}

}  // namespace

int main(int argc, char** argv) {
    ClubServerConfig config;
    std::string portFile, setPasswordFor, error;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--make-certificate") {
        if (args.size() < 4) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        std::vector<std::string> names(args.begin() + 3, args.end());
        if (!MakeClubCertificate(args[1], args[2], names, 825, &error)) {
            std::fprintf(stderr, "tarvek2-club: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a.rfind("--", 0) != 0 || i + 1 >= args.size()) {
            std::fprintf(stderr, "tarvek2-club: %s needs a value\n%s", a.c_str(), kUsage);
            return 2;
        }
        const std::string name = a.substr(2), value = args[++i];
        bool ok = true;
        if (name == "config")
            ok = ReadClubServerConfig(value, config, &error);
        else if (name == "port-file")
            portFile = value;
        else if (name == "set-password")
            setPasswordFor = value;
        else
            ok = SetClubServerOption(config, name, value, &error);
        if (!ok) {
            std::fprintf(stderr, "tarvek2-club: %s\n", error.c_str());
            return 2;
        }
    }
    if (!setPasswordFor.empty()) {
        std::string password = ReadPassword();
        int r = ClubServerSetPassword(config, setPasswordFor, password, &error);
        std::fill(password.begin(), password.end(), '\0');
        if (r != 0) std::fprintf(stderr, "tarvek2-club: %s\n", error.c_str());
        return r;
    }
    std::signal(SIGPIPE, SIG_IGN);
    gServer = ClubServerOpen(config, &error);
    if (!gServer) {
        std::fprintf(stderr, "tarvek2-club: %s\n", error.c_str());
        return 1;
    }
    if (!portFile.empty()) {
        // Written whole and then renamed, so whoever waits for the file never reads half of it.
        std::string part = portFile + ".part";
        FILE* f = std::fopen(part.c_str(), "w");
        bool written = f && std::fprintf(f, "%u\n", ClubServerPort(gServer)) > 0;
        if (f && std::fclose(f) != 0) written = false;
        if (!written || std::rename(part.c_str(), portFile.c_str()) != 0) {
            std::fprintf(stderr, "tarvek2-club: cannot write %s\n", portFile.c_str());
            ClubServerClose(gServer);
            return 1;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    ClubServerRun(gServer);
    ClubServerClose(gServer);
    return 0;
}
