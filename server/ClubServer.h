// The lobby server "tarvek2-club": accounts, channels, chat and the published game records of the online
// club, over the club protocol (platform/ClubProtocol.h) in TLS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ClubServerConfig {
    std::string address = "127.0.0.1";  // where to listen; "0.0.0.0" or "::" for every interface
    uint16_t port = 7425;               // 0: the system chooses
    std::string certificateFile;        // PEM: the server's certificate (and its chain)
    std::string keyFile;                // PEM: its private key
    std::string databaseFile;           // SQLite file of the accounts, made when missing
    std::string logFile;                // "" for stderr
    bool createAccounts = false;        // a login with an unknown name makes that account
    int maxUsers = 512;                 // logged-in users at once
    int maxWaitingPerAddress = 8;       // connections not logged in yet from one address ...
    int maxWaiting = 256;               // ... and from all of them, apart from the users
    int failuresBeforeLockout = 5;      // failed logins from one address within this time lock that
    uint32_t failureWindowMs = 600000;  // address out for lockoutMs; a name with as many failures has its
    uint32_t lockoutMs = 300000;        // next tries from failing addresses held back, longer each time
    int minPasswordChars = 8;           // a new account's password, at the least
    int accountsPerAddressPerHour = 3;  // accounts made from one address
    int chatPerSecond = 2;              // chat lines a user may send, after a burst of ...
    int chatBurst = 20;
    uint32_t bytesPerSecond = 65536;    // bytes of frames a user may send, after a burst of ...
    uint32_t bytesBurst = 524288;
    uint32_t loginTimeoutMs = 15000;    // from the connection to the login
    uint32_t idleTimeoutMs = 180000;    // a logged-in user who sends nothing for this long is dropped
    uint64_t hashOps = 0;               // Argon2id limits (0: libsodium's interactive ones)
    size_t hashMemory = 0;
    int hashThreads = 2;
};

struct ClubServer;

// Reads "name = value" lines ('#' starts a comment) with the names of the command-line options
// (listen, port, certificate, key, database, log, create-accounts, max-users, max-waiting-per-address,
// max-waiting, lockout-failures, lockout-window, lockout-seconds, min-password, accounts-per-hour, chat-rate,
// chat-burst, send-rate, send-burst, login-timeout, idle-timeout, hash-ops, hash-memory, hash-threads).
bool ReadClubServerConfig(const std::string& path, ClubServerConfig& config, std::string* error);
bool SetClubServerOption(ClubServerConfig& config, const std::string& name, const std::string& value,
                         std::string* error);

// Opens the database, loads the certificate and starts listening; null with the reason on failure.
ClubServer* ClubServerOpen(const ClubServerConfig& config, std::string* error);
uint16_t ClubServerPort(const ClubServer* server);
// Serves until ClubServerStop is called (from any thread or a signal handler).
void ClubServerRun(ClubServer* server);
void ClubServerStop(ClubServer* server);
void ClubServerClose(ClubServer* server);
// The millisecond clock the server's time limits, lockouts and send limits go by (a steady clock unless a
// test sets another before ClubServerRun).
void ClubServerSetClock(ClubServer* server, uint64_t (*nowMs)());

struct ClubServerStats {
    int usersOnline = 0;
    uint64_t logins = 0, loginsRefused = 0, accountsCreated = 0;
    uint64_t framesIn = 0, framesRefused = 0, linksDropped = 0;
    uint64_t chatsRelayed = 0, recordsRelayed = 0;
};
ClubServerStats ClubServerGetStats(const ClubServer* server);

// A server without a network, for fuzzing what clients send: connections 0 to kClubTrafficLinks - 2 are users
// already logged in (ids 1 and up, from 127.0.0.2 and up, in the general channel), the last has not logged in
// yet. The bytes are cut into frames as a link cuts them; frame k comes from connection k % kClubTrafficLinks
// and is taken as the server takes it. What the server would send is dropped; with no account database every
// login is refused.
constexpr int kClubTrafficLinks = 4;
ClubServerStats ClubServerTakeTraffic(const uint8_t* data, size_t size);

// Adds an account (or sets the password of one) without a running server. 0 on success.
int ClubServerSetPassword(const ClubServerConfig& config, const std::string& name, const std::string& password,
                          std::string* error);

// A self-signed certificate and its key for the given names (IP addresses or host names), for a test or a
// first server.
bool MakeClubCertificate(const std::string& certificateFile, const std::string& keyFile,
                         const std::vector<std::string>& names, int days, std::string* error);
