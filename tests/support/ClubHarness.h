// A lobby server on 127.0.0.1 (a port the system chooses, a throwaway certificate, a fresh database) and
// club users of the client library, each connecting from its own 127.0.0.N, with what their handlers heard.
#pragma once

#include "platform/ClubLibrary.h"
#include "server/ClubServer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct ClubTestServer {
    std::string folder;
    ClubServerConfig config;
    ClubServer* server = nullptr;
    std::thread thread;
    uint64_t (*clock)() = nullptr;  // the server's clock when set before Start

    // Makes the certificate and the folder; the config can be changed before Start.
    ClubTestServer();
    ~ClubTestServer();
    bool Start();
    void Stop();
    uint16_t Port() const { return ClubServerPort(server); }
    std::string CertificateFile() const { return folder + "club.pem"; }
    // Names this server and its certificate in a game's club settings file; the game connects from 127.0.0.FROM.
    void NameIn(const std::string& settingsFile, int from = 2) const;
    std::string Log() const;
};

// One thing a handler heard.
struct ClubHeard {
    int handler = -1;
    std::string text, name;  // text: the message, channel or chat line
    int32_t id = 0, kind = 0;
    ClubGameRecord record;
    std::vector<uint8_t> data;
    int32_t sender = 0, addressee = 0, flags = 0, publisher = 0;
};

struct ClubTestUser {
    ClubClient* client = nullptr;
    ClubHandlerBlock block;
    std::vector<ClubHeard> heard;
    int address = 2;  // connects from 127.0.0.N

    explicit ClubTestUser(int n);
    ~ClubTestUser();
    // Configures the library for the server and logs in; the result of GXOPROTO_Connect.
    int32_t Connect(const ClubTestServer& server, const std::string& login, const std::string& password);
    void Close();
    // Runs a library call with this user's client as the current one.
    template <typename F> auto With(F f) {
        struct Back {
            ClubClient* was;
            ~Back() { ClubClientMakeCurrent(was); }
        } back{ClubClientCurrent()};
        ClubClientMakeCurrent(client);
        return f();
    }
    std::vector<ClubHeard> Heard(int handler) const;
    int Count(int handler) const { return static_cast<int>(Heard(handler).size()); }
    ClubUserRecord* Me() {
        return With([] { return GXODLL_GetUserData(); });
    }
};

// Runs the message loop (the platform queue, as the game's does) and hands every club socket message to the
// client it belongs to, until the condition holds or the time (real milliseconds) is up. The game's own
// client (no test user's) gets its socket messages and timers through the window procedure, as in the game;
// the afterwards hook then runs (the game's pump of the club's socket events).
bool PumpClub(const std::function<bool()>& until, uint32_t timeoutMs = 5000);
extern std::function<void()> gClubAfterMessages;
// Runs the loop for a while, so that anything in flight arrives.
void SettleClub(uint32_t ms = 150);
