#include "server/ClubServer.h"

#include "platform/ClubLink.h"
#include "platform/ClubProtocol.h"
#include "server/ClubAccounts.h"
#include "server/ClubHasher.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <queue>
#include <set>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

struct Failures {
    int count = 0;
    uint64_t first = 0;
    uint64_t lockedUntil = 0;  // an address: refused until then
    uint64_t nextTry = 0;      // a name: tries from failing addresses held until then
};

// Login held back (a name that failed often, tried from an address that failed too), being checked, or
// logged in.
enum class ClientState { AwaitLogin, Held, Hashing, In };

// What a user may send: tokens that come back at a steady rate up to a burst.
struct Bucket {
    double tokens = 0;
    bool Take(double cost, double rate, double burst, double seconds) {
        tokens = std::min(burst, tokens + rate * seconds);
        if (tokens < cost) return false;
        tokens -= cost;
        return true;
    }
};

// A kind of log line that is written a few times a minute and then only counted.
struct LogBudget {
    uint64_t windowStart = 0;
    int lines = 0;
    uint64_t quiet = 0;
};

struct Client {
    uint64_t serial = 0;
    ClubLink link;
    std::string address;
    ClientState state = ClientState::AwaitLogin;
    uint64_t since = 0, lastHeard = 0;
    int refusals = 0;
    uint16_t version = kClubProtocolVersion;  // the protocol the login spoke
    bool waiting = true;
    // The loop's bookkeeping: noted for the end of this turn, the events it waits for, its next time check.
    std::vector<Client*>* turn = nullptr;
    bool touched = false;
    uint32_t events = 0;
    uint64_t scheduled = 0;  // counted among the connections not logged in
    bool closing = false;  // sent its last frame; closed once that has gone out
    uint64_t closeBy = 0;
    // The login under way.
    std::string loginName;
    ClubAccount account;
    bool creating = false;
    std::unique_ptr<ClubHashJob> held;  // the check of a held login, queued once heldUntil has come
    uint64_t heldUntil = 0;
    // Once logged in.
    int32_t id = 0;
    std::string name, nameLatin1, channel;
    uint16_t status = 0;
    bool hasRecord = false;
    ClubGameRecord record;
    // What the user sends, against the server's limits.
    Bucket chat, bytes;
    uint64_t sentAt = 0;
    int tooFast = 0;  // frames refused in a row for coming too fast
};

struct Counters {
    std::atomic<int> usersOnline{0};
    std::atomic<uint64_t> logins{0}, loginsRefused{0}, accountsCreated{0};
    std::atomic<uint64_t> framesIn{0}, framesRefused{0}, linksDropped{0};
    std::atomic<uint64_t> chatsRelayed{0}, recordsRelayed{0};
};

constexpr int kMaxChannels = 64;
constexpr int kMaxRefusalsPerLink = 16;
constexpr int kFramesPerTurn = 256;  // frames taken from one link before the others get their turn
constexpr size_t kMaxFailureEntries = 20000;
constexpr int kTooFastBeforeDrop = 256;      // refused frames in a row before a user who keeps on is dropped
constexpr int kLogLinesPerMinute = 10;       // of each kind of refusal
constexpr uint64_t kLogWindowMs = 60000;
constexpr uint64_t kLongestNameDelayMs = 60000;
constexpr uint64_t kAccountWindowMs = 3600000;
constexpr int kLongestWaitMs = 500;  // the loop looks at its clock at least this often
constexpr uint64_t kTrimEveryMs = 1000;
constexpr uint64_t kTagListen = ~uint64_t{0}, kTagWake = kTagListen - 1, kTagHasher = kTagListen - 2;

}  // namespace

struct ClubServer {
    ClubServerConfig config;
    SSL_CTX* ctx = nullptr;
    int listenFd = -1;
    uint16_t port = 0;
    int wakeRead = -1, wakeWrite = -1;
    std::atomic<bool> stop{false};
    ClubAccounts accounts;
    ClubHasher hasher;
    bool hasherStarted = false;
    std::map<uint64_t, std::unique_ptr<Client>> clients;
    uint64_t nextSerial = 1;
    std::unordered_map<int32_t, Client*> online;
    std::map<std::string, int> channels;  // name and users in it; "General" stays when empty
    std::unordered_map<std::string, Failures> nameFailures, addressFailures;
    std::unordered_map<std::string, int> waitingByAddress;  // connections not logged in, by address
    int waiting = 0;
    // The accounts made in the last hour, oldest first: when and from which address (kept in one run of
    // memory, not a block for each address).
    std::deque<std::pair<uint64_t, std::string>> accountsMade;
    LogBudget connectionsRefused, tooFast, framesRefusedLog, linksEnded;
    uint64_t (*clock)() = ClubNowMs;
    uint64_t lastTrim = 0;
    bool trimWanted = false;  // links went, or a roster was sent, since memory was last given back
    int epollFd = -1;
    std::vector<Client*> touched;  // clients to flush, to wait for anew or to remove at the end of the turn
    std::vector<Client*> again;    // clients with frames taken in already, to serve without waiting
    // Each client's next time check, soonest first; an entry whose time is not the client's latest is stale.
    std::priority_queue<std::pair<uint64_t, uint64_t>, std::vector<std::pair<uint64_t, uint64_t>>,
                        std::greater<std::pair<uint64_t, uint64_t>>>
        timers;
    std::string dummyHash;  // checked against when a name is unknown, so both cases take the same time
    FILE* log = nullptr;
    bool ownLog = false;
    Counters counters;
};

namespace {

void Log(ClubServer& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log(ClubServer& s, const char* format, ...) {
    if (!s.log) return;
    char stamp[32];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::fprintf(s.log, "%s ", stamp);
    va_list args;
    va_start(args, format);
    std::vfprintf(s.log, format, args);
    va_end(args);
    std::fputc('\n', s.log);
    std::fflush(s.log);
}

// A name as the log shows it: printable, quoted, never able to start a line of its own.
std::string Shown(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text.substr(0, 64)) {
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            out += esc;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out + "\"";
}

// Whether a refusal of this kind gets a line of its own; the refusals past the budget are counted in a line
// once the minute is over (FlushLogBudget).
bool WithinLogBudget(LogBudget& budget, uint64_t now) {
    if (budget.lines < kLogLinesPerMinute) {
        if (budget.lines++ == 0) budget.windowStart = now;
        return true;
    }
    ++budget.quiet;
    return false;
}

void FlushLogBudget(ClubServer& s, LogBudget& budget, uint64_t now, const char* what) {
    if (budget.lines == 0 || now - budget.windowStart < kLogWindowMs) return;
    if (budget.quiet)
        Log(s, "%llu more %s in the last minute", static_cast<unsigned long long>(budget.quiet), what);
    budget = LogBudget{};
}

void StopWaiting(ClubServer& s, Client& c) {
    if (!c.waiting) return;
    c.waiting = false;
    --s.waiting;
    auto it = s.waitingByAddress.find(c.address);
    if (it != s.waitingByAddress.end() && --it->second <= 0) s.waitingByAddress.erase(it);
}

// Notes a client for the end of the turn: what was queued for it goes out, and a link that ended goes.
void Touch(Client& c) {
    if (c.touched || !c.turn) return;
    c.touched = true;
    c.turn->push_back(&c);
}

void Send(Client& c, uint16_t type, const ClubWriter& w) {
    ClubLinkSend(c.link, type, w.Data());
    Touch(c);
}

void End(Client& c, const std::string& why) {
    ClubLinkEnd(c.link, why);
    Touch(c);
}

void SendToAll(ClubServer& s, uint16_t type, const ClubWriter& w, const Client* except = nullptr) {
    for (auto& [id, c] : s.online)
        if (c != except) Send(*c, type, w);
}

// Ends a link once what is queued for it has gone out (or after two seconds).
void CloseAfterSending(ClubServer& s, Client& c) {
    c.closing = true;
    c.closeBy = s.clock() + 2000;
}

void RefuseLogin(ClubServer& s, Client& c, uint16_t reason, const std::string& why) {
    ClubWriter w;
    w.U16(reason);
    w.Text(why);
    Send(c, kClubLoginRefused, w);
    CloseAfterSending(s, c);
    ++s.counters.loginsRefused;
}

void RefuseFrame(ClubServer& s, Client& c, uint16_t reason, const std::string& why) {
    ++s.counters.framesRefused;
    if (WithinLogBudget(s.framesRefusedLog, s.clock()))
        Log(s, "refused a frame of #%d from %s: %s", c.id, c.address.c_str(), why.c_str());
    ClubWriter w;
    w.U16(reason);
    w.Text(why);
    Send(c, kClubRefused, w);
    if (++c.refusals > kMaxRefusalsPerLink) End(c, "too many refused frames");
}

bool IsLockedOut(std::unordered_map<std::string, Failures>& table, const std::string& key, uint64_t now,
                 uint64_t* until) {
    auto it = table.find(key);
    if (it == table.end() || it->second.lockedUntil <= now) return false;
    if (until) *until = std::max(*until, it->second.lockedUntil);
    return true;
}

void Prune(std::unordered_map<std::string, Failures>& table, uint64_t now, uint64_t window) {
    if (table.size() < kMaxFailureEntries) return;
    for (auto it = table.begin(); it != table.end();) {
        if (it->second.lockedUntil <= now && now - it->second.first > window)
            it = table.erase(it);
        else
            ++it;
    }
    if (table.size() >= kMaxFailureEntries) table.clear();  // a flood of names: start over rather than grow
}

Failures& CountFailure(ClubServer& s, std::unordered_map<std::string, Failures>& table, const std::string& key,
                       uint64_t now) {
    Prune(table, now, s.config.failureWindowMs);
    Failures& f = table[key];
    if (f.count == 0 || now - f.first > s.config.failureWindowMs) {
        f.count = 0;
        f.first = now;
    }
    ++f.count;
    return f;
}

// Whether an address failed a login lately (or is locked out).
bool HasFailed(const ClubServer& s, const std::string& address, uint64_t now) {
    auto it = s.addressFailures.find(address);
    return it != s.addressFailures.end() &&
           (it->second.lockedUntil > now || (it->second.count > 0 && now - it->second.first <= s.config.failureWindowMs));
}

// An address is locked out after its failures; a name never is, so that a stranger cannot lock its owner
// out: from the lockout's count of failures on, each failure holds the name's next try from a failing address
// back twice as long as the last (a second first).
void LoginFailed(ClubServer& s, Client& c, const std::string& why) {
    uint64_t now = s.clock();
    Failures& name = CountFailure(s, s.nameFailures, FoldClubName(c.loginName), now);
    int over = name.count - s.config.failuresBeforeLockout;
    if (over >= 0) name.nextTry = now + std::min<uint64_t>(kLongestNameDelayMs, uint64_t{1000} << std::min(over, 16));
    Failures& address = CountFailure(s, s.addressFailures, c.address, now);
    if (address.count >= s.config.failuresBeforeLockout) {
        address.lockedUntil = now + s.config.lockoutMs;
        address.count = 0;
    }
    Log(s, "login refused for %s from %s: %s", Shown(c.loginName).c_str(), c.address.c_str(), why.c_str());
    RefuseLogin(s, c, kClubRefusedBadLogin, "The login name or the password is wrong.");
}

void WriteUserEntered(ClubWriter& w, const std::string& channel, const Client& c) {
    w.Text(channel);
    w.Text(c.name);
    w.I32(c.id);
    w.U16(c.status);
}

bool OffersGame(const Client& c) {
    return c.hasRecord && c.status == 1 && c.record.notCreator == 0 && c.record.creatorId == c.id &&
           c.record.launched == 0;
}

void WriteRecordFrame(ClubWriter& w, uint32_t mask, uint8_t flags, const Client& publisher,
                      const ClubGameRecord& record, const std::vector<uint8_t>& data) {
    w.U32(mask);
    w.U8(flags);
    w.I32(publisher.id);
    w.Text(publisher.address);
    w.U16(publisher.status);
    w.Record(record);
    w.U16(static_cast<uint16_t>(data.size()));
    w.Bytes(data.data(), data.size());
}

// What a newcomer needs to see the club as the others do.
void SendRoster(ClubServer& s, Client& c) {
    s.trimWanted = true;
    for (auto& [name, users] : s.channels) {
        ClubWriter w;
        w.Text(name);
        Send(c, kClubChannelAdded, w);
    }
    if (c.version < 2) {
        for (auto& [id, other] : s.online) {
            ClubWriter w;
            WriteUserEntered(w, other->channel, *other);
            Send(c, kClubUserEntered, w);
        }
    } else {
        // As many users to a frame as the frame bound allows.
        std::vector<uint8_t> entries;
        uint16_t count = 0;
        auto flush = [&] {
            if (count == 0) return;
            ClubWriter w;
            w.U16(count);
            w.Bytes(entries.data(), entries.size());
            Send(c, kClubRoster, w);
            entries.clear();
            count = 0;
        };
        for (auto& [id, other] : s.online) {
            ClubWriter one;
            WriteUserEntered(one, other->channel, *other);
            if (entries.size() + one.Data().size() + 2 > kClubMaxFramePayload) flush();
            entries.insert(entries.end(), one.Data().begin(), one.Data().end());
            ++count;
        }
        flush();
    }
    for (auto& [id, other] : s.online) {
        if (!OffersGame(*other)) continue;
        ClubWriter w;
        WriteRecordFrame(w, 1, kClubDeliveredRoster, *other, other->record, {});
        Send(c, kClubRecord, w);
    }
}

void LeaveChannel(ClubServer& s, Client& c, bool leavingClub) {
    ClubWriter w;
    w.Text(c.channel);
    w.Text(c.name);
    w.I32(c.id);
    w.U8(leavingClub ? 1 : 0);
    SendToAll(s, kClubUserLeft, w, leavingClub ? &c : nullptr);
    auto it = s.channels.find(c.channel);
    if (it != s.channels.end() && --it->second <= 0 && c.channel != kClubGeneralChannel) {
        ClubWriter closed;
        closed.Text(c.channel);
        s.channels.erase(it);
        SendToAll(s, kClubChannelClosed, closed, leavingClub ? &c : nullptr);
    }
}

void EnterChannel(ClubServer& s, Client& c, const std::string& channel) {
    if (s.channels.find(channel) == s.channels.end()) {
        s.channels[channel] = 0;
        ClubWriter added;
        added.Text(channel);
        SendToAll(s, kClubChannelAdded, added);
    }
    ++s.channels[channel];
    c.channel = channel;
    ClubWriter w;
    WriteUserEntered(w, channel, c);
    SendToAll(s, kClubUserEntered, w);
}

void RemoveUser(ClubServer& s, Client& c, const std::string& why) {
    if (c.state != ClientState::In) return;
    auto it = s.online.find(c.id);
    if (it != s.online.end() && it->second == &c) {
        s.online.erase(it);
        --s.counters.usersOnline;
        LeaveChannel(s, c, true);
    }
    c.state = ClientState::AwaitLogin;
    Log(s, "logout %s #%d from %s: %s", Shown(c.name).c_str(), c.id, c.address.c_str(), why.c_str());
}

void CompleteLogin(ClubServer& s, Client& c, const ClubAccount& account) {
    auto old = s.online.find(account.id);
    if (old != s.online.end()) {
        Client& previous = *old->second;
        RemoveUser(s, previous, "logged in again from " + c.address);
        End(previous, "logged in again elsewhere");
    }
    c.state = ClientState::In;
    c.id = account.id;
    c.name = account.name;
    c.nameLatin1 = Utf8ToLatin1(account.name);
    c.status = 0;
    c.hasRecord = false;
    c.lastHeard = c.sentAt = s.clock();
    c.chat.tokens = s.config.chatBurst;
    c.bytes.tokens = s.config.bytesBurst;
    StopWaiting(s, c);
    s.nameFailures.erase(FoldClubName(account.name));
    NoteClubLogin(s.accounts, account.id, c.address);
    ClubWriter ok;
    ok.I32(c.id);
    ok.Text(c.name);
    ok.Text(c.address);
    Send(c, kClubLoginOk, ok);
    SendRoster(s, c);
    s.online[c.id] = &c;
    ++s.counters.usersOnline;
    ++s.counters.logins;
    EnterChannel(s, c, kClubGeneralChannel);
    Log(s, "login %s #%d from %s", Shown(c.name).c_str(), c.id, c.address.c_str());
}

void HandleLogin(ClubServer& s, Client& c, std::vector<uint8_t>& payload) {
    ClubReader r(payload);
    uint16_t version = r.U16();
    std::string name = r.Text(4 * kClubMaxNameBytes);
    std::string password = r.Text(4 * kClubMaxPasswordBytes);
    bool done = r.Done();
    sodium_memzero(payload.data(), payload.size());
    c.loginName = name;
    if (!done) {
        WipeClubSecret(password);
        if (WithinLogBudget(s.linksEnded, s.clock())) Log(s, "a login from %s does not read", c.address.c_str());
        RefuseLogin(s, c, kClubRefusedMalformed, "The login could not be read.");
        return;
    }
    if (version < kClubOldestProtocolVersion || version > kClubProtocolVersion) {
        WipeClubSecret(password);
        RefuseLogin(s, c, kClubRefusedVersion,
                    "This club speaks protocol " + std::to_string(kClubProtocolVersion) + "; the game speaks " +
                        std::to_string(version) + ".");
        return;
    }
    c.version = version;
    if (!IsValidClubName(name, kClubMaxNameBytes)) {
        WipeClubSecret(password);
        if (WithinLogBudget(s.linksEnded, s.clock()))
            Log(s, "login refused for %s from %s: not a valid name", Shown(name).c_str(), c.address.c_str());
        RefuseLogin(s, c, kClubRefusedBadName,
                    "A login name has 1 to 29 letters, digits or signs, no ']' and no blank at either end.");
        return;
    }
    uint64_t now = s.clock(), until = 0;
    if (IsLockedOut(s.addressFailures, c.address, now, &until)) {
        WipeClubSecret(password);
        uint64_t seconds = (until - now + 999) / 1000;
        Log(s, "login refused for %s from %s: locked out for %llu s", Shown(name).c_str(), c.address.c_str(),
            static_cast<unsigned long long>(seconds));
        RefuseLogin(s, c, kClubRefusedLockedOut,
                    "Too many failed logins. Try again in " + std::to_string(seconds) + " seconds.");
        return;
    }
    if (static_cast<int>(s.online.size()) >= s.config.maxUsers) {
        WipeClubSecret(password);
        RefuseLogin(s, c, kClubRefusedFull, "The club is full. Try again later.");
        return;
    }
    if (password.empty()) {
        LoginFailed(s, c, "no password");
        return;
    }
    auto job = std::make_unique<ClubHashJob>();
    job->client = c.serial;
    job->password = std::move(password);
    int found = FindClubAccount(s.accounts, name, c.account);
    if (found < 0) {
        WipeClubSecret(job->password);
        Log(s, "the account database failed: %s", "lookup");
        RefuseLogin(s, c, kClubRefusedServerError, "The club cannot check logins just now.");
        return;
    }
    c.creating = found == 0 && s.config.createAccounts;
    std::string fault =
        ClubPasswordFault(name, job->password, c.creating ? static_cast<size_t>(s.config.minPasswordChars) : 0);
    if (!fault.empty()) {
        WipeClubSecret(job->password);
        Log(s, "login refused for %s from %s: %s", Shown(name).c_str(), c.address.c_str(), fault.c_str());
        RefuseLogin(s, c, kClubRefusedPassword, fault);
        return;
    }
    if (c.creating) {
        while (!s.accountsMade.empty() && now - s.accountsMade.front().first >= kAccountWindowMs)
            s.accountsMade.pop_front();
        long made = std::count_if(s.accountsMade.begin(), s.accountsMade.end(),
                                  [&](const auto& entry) { return entry.second == c.address; });
        if (made >= s.config.accountsPerAddressPerHour) {
            WipeClubSecret(job->password);
            Log(s, "login refused for %s from %s: %ld accounts made from there this hour", Shown(name).c_str(),
                c.address.c_str(), made);
            RefuseLogin(s, c, kClubRefusedNoAccounts,
                        "No more accounts can be made from your address for now. Try again in an hour.");
            return;
        }
    }
    if (found == 1)
        job->storedHash = c.account.hash;
    else if (!c.creating)
        job->storedHash = s.dummyHash;  // refused below whatever the answer
    auto name_ = s.nameFailures.find(FoldClubName(name));
    if (name_ != s.nameFailures.end() && name_->second.nextTry > now && HasFailed(s, c.address, now)) {
        Log(s, "login for %s from %s held back for %llu ms", Shown(name).c_str(), c.address.c_str(),
            static_cast<unsigned long long>(name_->second.nextTry - now));
        c.state = ClientState::Held;
        c.heldUntil = name_->second.nextTry;
        c.held = std::move(job);
        return;
    }
    c.state = ClientState::Hashing;
    QueueClubHashJob(s.hasher, std::move(*job));
}

// A held login goes on to its check once its time has come.
void ReleaseHeld(ClubServer& s, Client& c) {
    c.state = ClientState::Hashing;
    QueueClubHashJob(s.hasher, std::move(*c.held));
    c.held.reset();
}

// What a user sends beyond the limits is refused (with one notice until something gets through again),
// and a user who keeps on is dropped.
bool WithinSendLimits(ClubServer& s, Client& c, uint16_t type, const std::vector<uint8_t>& payload) {
    uint64_t now = s.clock();
    double seconds = static_cast<double>(now - c.sentAt) / 1000.0;
    c.sentAt = now;
    bool line = type == kClubChat && !(payload.size() > 0 && payload[0] == kClubChatHeartbeat);
    const ClubServerConfig& k = s.config;
    bool ok = c.bytes.Take(static_cast<double>(payload.size() + kClubFrameHeaderSize), k.bytesPerSecond,
                           k.bytesBurst, seconds);
    ok = c.chat.Take(line && ok ? 1 : 0, k.chatPerSecond, k.chatBurst, seconds) && ok;
    if (ok) {
        c.tooFast = 0;
        return true;
    }
    ++s.counters.framesRefused;
    if (c.tooFast++ == 0) {
        if (WithinLogBudget(s.tooFast, now))
            Log(s, "%s #%d from %s sends too fast", Shown(c.name).c_str(), c.id, c.address.c_str());
        ClubWriter w;
        w.U16(kClubRefusedTooFast);
        w.Text("You are sending too fast: what you sent was not passed on. Wait a moment.");
        Send(c, kClubRefused, w);
    }
    if (c.tooFast > kTooFastBeforeDrop) End(c, "sent too fast for too long");
    return false;
}

void FinishLogin(ClubServer& s, Client& c, ClubHashJob& job) {
    c.state = ClientState::AwaitLogin;
    if (c.creating) {
        if (!job.ok) {
            RefuseLogin(s, c, kClubRefusedServerError, "The club cannot make accounts just now.");
            return;
        }
        int32_t id = CreateClubAccount(s.accounts, c.loginName, job.newHash);
        if (id <= 0) {
            if (id == 0)
                LoginFailed(s, c, "the name was taken meanwhile");
            else
                RefuseLogin(s, c, kClubRefusedServerError, "The club cannot make accounts just now.");
            return;
        }
        c.account.id = id;
        c.account.name = c.loginName;
        c.account.hash = job.newHash;
        ++s.counters.accountsCreated;
        s.accountsMade.emplace_back(s.clock(), c.address);
        if (s.accountsMade.size() > kMaxFailureEntries) s.accountsMade.pop_front();
        Log(s, "account %s #%d made for %s", Shown(c.loginName).c_str(), id, c.address.c_str());
        CompleteLogin(s, c, c.account);
        return;
    }
    if (!job.ok || c.account.id <= 0) {
        LoginFailed(s, c, c.account.id <= 0 ? "no such account" : "wrong password");
        return;
    }
    if (!job.newHash.empty()) SetClubAccountHash(s.accounts, c.account.id, job.newHash);
    CompleteLogin(s, c, c.account);
}

void HandleChannel(ClubServer& s, Client& c, const std::vector<uint8_t>& payload) {
    ClubReader r(payload);
    std::string channel = r.Text(4 * kClubMaxChannelBytes);
    if (!r.Done() || !IsValidClubName(channel, kClubMaxChannelBytes)) {
        RefuseFrame(s, c, kClubRefusedBadName, "That is not a channel name.");
        return;
    }
    if (channel == c.channel) return;
    if (s.channels.find(channel) == s.channels.end() && static_cast<int>(s.channels.size()) >= kMaxChannels) {
        RefuseFrame(s, c, kClubRefusedFull, "The club holds as many channels as it may.");
        return;
    }
    LeaveChannel(s, c, false);
    EnterChannel(s, c, channel);
}

// The users a frame names, online, each once.
std::vector<Client*> Recipients(ClubServer& s, const std::vector<int32_t>& ids) {
    std::vector<Client*> to;
    std::set<int32_t> seen;
    for (int32_t id : ids) {
        auto it = s.online.find(id);
        if (it != s.online.end() && seen.insert(id).second) to.push_back(it->second);
    }
    return to;
}

void HandleChat(ClubServer& s, Client& c, const std::vector<uint8_t>& payload) {
    ClubReader r(payload);
    uint8_t kind = r.U8();
    size_t count = r.Count(kClubMaxRecipients, 4);
    std::vector<int32_t> ids(count);
    for (int32_t& id : ids)
        id = r.I32();
    std::string text = r.Text(2 * kClubMaxChatBytes);
    if (!r.Done()) {
        RefuseFrame(s, c, kClubRefusedMalformed, "The chat line could not be read.");
        return;
    }
    if (kind == kClubChatHeartbeat) return;  // keeps the link alive; nobody is told
    std::string latin1 = Utf8ToLatin1(text);
    bool plain =
        !latin1.empty() && latin1.size() <= kClubMaxChatBytes &&
        std::none_of(latin1.begin(), latin1.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
    if ((kind != kClubChatTell && kind != kClubChatSay && kind != kClubChatShout) || !plain) {
        RefuseFrame(s, c, kClubRefusedMalformed, "That is not a chat line the club relays.");
        return;
    }
    std::vector<Client*> to;
    if (ids.empty()) {
        for (auto& [id, other] : s.online)
            if (other->channel == c.channel) to.push_back(other);
    } else {
        to = Recipients(s, ids);
    }
    to.erase(std::remove(to.begin(), to.end(), &c), to.end());
    if (to.empty()) {
        if (!ids.empty()) RefuseFrame(s, c, kClubRefusedUnknownUser, "Nobody of those is in the club now.");
        return;
    }
    ClubWriter w;
    w.I32(c.id);
    w.U8(kind);
    w.Text(text);
    for (Client* other : to)
        Send(*other, kClubChatLine, w);
    s.counters.chatsRelayed += to.size();
}

// Puts the publisher's true identity into what it publishes.
void Stamp(const Client& c, ClubGameRecord& record, size_t dataLength) {
    record.publisherId = c.id;
    if (record.ownSlot >= 0 && record.ownSlot <= 3) {
        int slot = record.ownSlot;
        if (record.slotUserId[slot] != 0 && record.slotUserId[slot] != -1) {
            record.slotUserId[slot] = c.id;
            CopyClubText(record.slotName[slot], sizeof record.slotName[slot], c.nameLatin1.c_str());
            CopyClubText(record.slotAddress[slot], sizeof record.slotAddress[slot], c.address.c_str());
        }
    }
    if (record.message.sender != 0) record.message.sender = c.id;
    record.message.length = static_cast<int32_t>(dataLength);
}

void HandlePublish(ClubServer& s, Client& c, const std::vector<uint8_t>& payload) {
    ClubReader r(payload);
    uint32_t mask = r.U32();
    uint16_t status = r.U16();
    size_t count = r.Count(kClubMaxRecipients, 4);
    std::vector<int32_t> ids(count);
    for (int32_t& id : ids)
        id = r.I32();
    ClubGameRecord record;
    r.Record(record);
    uint16_t length = r.U16();
    std::vector<uint8_t> data;
    if (length <= kClubMaxGameData) r.Bytes(data, length);
    if (!r.Done() || length > kClubMaxGameData) {
        RefuseFrame(s, c, kClubRefusedMalformed, "The publish could not be read.");
        return;
    }
    bool gameMessage = (mask & kClubMaskGameMessage) != 0;
    if (mask == 0 || status > 1 || (!data.empty() && !gameMessage)) {
        RefuseFrame(s, c, kClubRefusedMalformed, "That is not a publish the club relays.");
        return;
    }
    bool offeredBefore = OffersGame(c);
    Stamp(c, record, data.size());
    if (status != c.status) {
        c.status = status;
        ClubWriter w;
        w.I32(c.id);
        w.U16(status);
        SendToAll(s, kClubUserStatus, w, &c);
    }
    if (!gameMessage) {
        c.record = record;
        c.hasRecord = true;
    }
    std::vector<Client*> to;
    if (ids.empty()) {
        for (auto& [id, other] : s.online)
            to.push_back(other);
    } else {
        to = Recipients(s, ids);
    }
    if (!offeredBefore && OffersGame(c)) {
        // A new offer is for everybody not in a game, as the roster shows it to whoever logs in later: the
        // publisher named those it had heard of, and a user who came in meanwhile would never see the game.
        for (auto& [id, other] : s.online)
            if (!(other->hasRecord && other->record.launched) && std::find(to.begin(), to.end(), other) == to.end())
                to.push_back(other);
    }
    auto self = std::find(to.begin(), to.end(), &c);
    if (gameMessage && self != to.end()) to.erase(self);
    if (!gameMessage && self == to.end()) to.push_back(&c);  // the publisher sees its own change too
    std::set<Client*> addressed(to.begin(), to.end());
    std::vector<Client*> all = to;
    if (mask & kClubMaskLaunched) {
        // Everybody hears of a launched game; its players are told it is theirs.
        for (auto& [id, other] : s.online)
            if (!addressed.count(other)) all.push_back(other);
    }
    ClubWriter toOthers, toSelf, toBystanders;
    WriteRecordFrame(toOthers, mask, kClubDeliveredToMe, c, record, data);
    WriteRecordFrame(toSelf, mask, kClubDeliveredToMe | kClubDeliveredEcho, c, record, data);
    WriteRecordFrame(toBystanders, mask, 0, c, record, data);
    for (Client* other : all) {
        const ClubWriter& w = other == &c ? toSelf : addressed.count(other) ? toOthers : toBystanders;
        Send(*other, kClubRecord, w);
    }
    s.counters.recordsRelayed += all.size();
}

void HandleFrame(ClubServer& s, Client& c, uint16_t type, std::vector<uint8_t>& payload) {
    ++s.counters.framesIn;
    if (c.state == ClientState::AwaitLogin) {
        if (type != kClubLogin) {
            if (WithinLogBudget(s.linksEnded, s.clock())) Log(s, "%s spoke before logging in", c.address.c_str());
            RefuseLogin(s, c, kClubRefusedMalformed, "Log in first.");
            return;
        }
        HandleLogin(s, c, payload);
        return;
    }
    c.lastHeard = s.clock();
    if (!WithinSendLimits(s, c, type, payload)) return;
    switch (type) {
    case kClubChannel: HandleChannel(s, c, payload); break;
    case kClubChat: HandleChat(s, c, payload); break;
    case kClubPublish: HandlePublish(s, c, payload); break;
    default: RefuseFrame(s, c, kClubRefusedMalformed, "Unknown frame type " + std::to_string(type) + "."); break;
    }
}

// When a client's time limits next need a look (never while its password is being checked).
uint64_t DueAt(const ClubServer& s, const Client& c) {
    if (c.link.over) return 0;
    if (c.closing) return c.closeBy;
    switch (c.state) {
    case ClientState::AwaitLogin: return c.since + s.config.loginTimeoutMs;
    case ClientState::Held: return std::min(c.heldUntil, c.since + s.config.loginTimeoutMs + kLongestNameDelayMs);
    case ClientState::Hashing: return 0;
    case ClientState::In: return c.lastHeard + s.config.idleTimeoutMs;
    }
    return 0;
}

void Schedule(ClubServer& s, Client& c) {
    uint64_t due = DueAt(s, c);
    if (due == 0 || (c.scheduled != 0 && c.scheduled <= due)) return;
    c.scheduled = due;
    s.timers.emplace(due, c.serial);
}

// A link that is over, closing or checking a password takes no frame now.
bool TakesFrames(const Client& c) {
    return !c.link.over && !c.closing && c.state != ClientState::Hashing && c.state != ClientState::Held;
}

void Serve(ClubServer& s, Client& c) {
    for (int taken = 0; taken < kFramesPerTurn && !c.link.over;) {
        ClubLinkPump(c.link);
        bool progressed = false;
        while (TakesFrames(c) && taken < kFramesPerTurn) {
            uint16_t type = 0;
            std::vector<uint8_t> payload;
            int got = ClubLinkTakeFrame(c.link, type, payload);
            if (got < 0) Log(s, "%s #%d: %s", c.address.c_str(), c.id, c.link.why.c_str());
            if (got <= 0) break;
            HandleFrame(s, c, type, payload);
            ++taken;
            progressed = true;
        }
        if (!progressed || !ClubLinkHasBufferedInput(c.link)) break;
    }
}

// Makes room among the connections not logged in for one from another address: the oldest waiting one of
// the address that holds the most goes, when that address holds more than the newcomer's.
bool MakeRoomFor(ClubServer& s, const std::string& address) {
    const std::string* most = nullptr;
    int held = 0;
    for (auto& [from, n] : s.waitingByAddress)
        if (n > held) {
            held = n;
            most = &from;
        }
    auto mine = s.waitingByAddress.find(address);
    if (!most || held <= (mine == s.waitingByAddress.end() ? 0 : mine->second) + 1) return false;
    for (auto& [serial, c] : s.clients) {  // oldest first
        if (c->waiting && c->address == *most && c->state == ClientState::AwaitLogin && !c->link.over) {
            End(*c, "made room for another address");
            StopWaiting(s, *c);
            return true;
        }
    }
    return false;
}

void Accept(ClubServer& s) {
    for (;;) {
        int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        std::string address = ClubPeerAddress(fd);
        auto from = s.waitingByAddress.find(address);
        int fromThere = from == s.waitingByAddress.end() ? 0 : from->second;
        const char* refused = nullptr;
        if (fromThere >= s.config.maxWaitingPerAddress)
            refused = "as many connections from there wait for their login as may";
        else if (s.waiting >= s.config.maxWaiting && !MakeRoomFor(s, address))
            refused = "as many connections wait for their login as may";
        if (refused) {
            close(fd);
            if (WithinLogBudget(s.connectionsRefused, s.clock()))
                Log(s, "a connection from %s refused: %s", address.c_str(), refused);
            continue;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Client>();
        c->serial = s.nextSerial++;
        c->address = address;
        c->since = s.clock();
        ++s.waiting;
        ++s.waitingByAddress[address];
        if (!ClubLinkStart(c->link, s.ctx, fd, true)) {
            Log(s, "a connection from %s could not start TLS", c->address.c_str());
            StopWaiting(s, *c);
            continue;
        }
        c->link.corked = true;  // what one turn of the loop sends a link goes out together
        c->turn = &s.touched;
        c->events = EPOLLIN;
        epoll_event e{};
        e.events = c->events;
        e.data.u64 = c->serial;
        if (epoll_ctl(s.epollFd, EPOLL_CTL_ADD, fd, &e) != 0) {
            Log(s, "a connection from %s cannot be waited on: %s", c->address.c_str(), std::strerror(errno));
            StopWaiting(s, *c);
            ClubLinkClose(c->link);
            continue;
        }
        Client& added = *c;
        s.clients[c->serial] = std::move(c);
        Touch(added);  // its handshake may have begun already
    }
}

void FinishHashJobs(ClubServer& s) {
    for (ClubHashJob& job : TakeFinishedClubHashJobs(s.hasher)) {
        auto it = s.clients.find(job.client);
        if (it == s.clients.end() || it->second->state != ClientState::Hashing) continue;  // gone meanwhile
        FinishLogin(s, *it->second, job);
        Touch(*it->second);
    }
}

void CheckTimes(ClubServer& s, Client& c, uint64_t now) {
    if (c.link.over) return;
    if (c.state == ClientState::Held && now >= c.heldUntil) ReleaseHeld(s, c);
    if (c.closing) {
        if (!ClubLinkHasOutput(c.link) || now > c.closeBy) End(c, "refused");
    } else if ((c.state == ClientState::AwaitLogin || c.state == ClientState::Held) &&
               now - c.since > s.config.loginTimeoutMs + (c.state == ClientState::Held ? kLongestNameDelayMs : 0)) {
        End(c, "no login in time");
    } else if (c.state == ClientState::In && now - c.lastHeard > s.config.idleTimeoutMs) {
        End(c, "silent for too long");
    }
}

// The time checks that are due, and the log lines that waited for their minute to end.
void RunTimers(ClubServer& s, uint64_t now) {
    FlushLogBudget(s, s.connectionsRefused, now, "connections refused");
    FlushLogBudget(s, s.tooFast, now, "users sent too fast");
    FlushLogBudget(s, s.framesRefusedLog, now, "frames refused");
    FlushLogBudget(s, s.linksEnded, now, "connections refused or ended before a login");
    while (!s.timers.empty() && s.timers.top().first <= now) {
        auto [due, serial] = s.timers.top();
        s.timers.pop();
        auto it = s.clients.find(serial);
        if (it == s.clients.end() || it->second->scheduled != due) continue;  // gone, or checked at another time
        Client& c = *it->second;
        c.scheduled = 0;
        CheckTimes(s, c, now);
        Touch(c);
    }
}

// Milliseconds until the loop has to look at its clock.
int TimeToWait(const ClubServer& s, uint64_t now) {
    if (!s.again.empty()) return 0;
    uint64_t wait = kLongestWaitMs;
    if (!s.timers.empty()) wait = std::min(wait, s.timers.top().first > now ? s.timers.top().first - now : 0);
    return static_cast<int>(wait);
}

void Remove(ClubServer& s, Client& c) {
    if (c.state == ClientState::In)
        RemoveUser(s, c, c.link.why);
    else if (c.link.why != "refused" && WithinLogBudget(s.linksEnded, s.clock()))
        Log(s, "connection from %s ended: %s", c.address.c_str(), c.link.why.c_str());
    StopWaiting(s, c);
    if (c.held) WipeClubSecret(c.held->password);
    ++s.counters.linksDropped;
}

// The end of a turn for every client noted in it: what was queued goes out, the events it waits for follow
// what it may do now, one with frames taken in already is served again at once, and a link that is over goes.
void EndTurn(ClubServer& s) {
    s.again.clear();
    std::vector<uint64_t> gone;
    for (size_t i = 0; i < s.touched.size(); ++i) {  // removing a user notes the others
        Client& c = *s.touched[i];
        c.touched = false;
        if (!c.link.over && ClubLinkHasOutput(c.link)) ClubLinkFlush(c.link);
        // A refused link goes as soon as its last words are out, not when its time to send them runs out.
        if (!c.link.over && c.closing && !ClubLinkHasOutput(c.link)) ClubLinkEnd(c.link, "refused");
        if (c.link.over) {
            if (c.link.fd >= 0) {
                Remove(s, c);
                gone.push_back(c.serial);
                epoll_ctl(s.epollFd, EPOLL_CTL_DEL, c.link.fd, nullptr);
                ClubLinkClose(c.link);
            }
            continue;
        }
        uint32_t events = (TakesFrames(c) ? uint32_t{EPOLLIN} : 0u) |
                          (c.link.wantsWrite || ClubLinkHasOutput(c.link) ? uint32_t{EPOLLOUT} : 0u);
        if (events != c.events) {
            epoll_event e{};
            e.events = events;
            e.data.u64 = c.serial;
            epoll_ctl(s.epollFd, EPOLL_CTL_MOD, c.link.fd, &e);
            c.events = events;
        }
        if (TakesFrames(c) && (ClubLinkHasFrame(c.link) || ClubLinkHasBufferedInput(c.link))) s.again.push_back(&c);
        Schedule(s, c);
    }
    s.touched.clear();
    for (uint64_t serial : gone)
        s.clients.erase(serial);
    if (!gone.empty()) s.trimWanted = true;
}

bool Listen(ClubServer& s, std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    std::string port = std::to_string(s.config.port);
    if (getaddrinfo(s.config.address.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        if (error) *error = "cannot listen on " + s.config.address + ": not an address";
        return false;
    }
    int fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    bool ok = fd >= 0 && bind(fd, found->ai_addr, found->ai_addrlen) == 0 && listen(fd, 128) == 0;
    freeaddrinfo(found);
    if (!ok) {
        if (error) *error = "cannot listen on " + s.config.address + ":" + port + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
    s.port = ntohs(ss.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(ss).sin6_port
                                            : reinterpret_cast<sockaddr_in&>(ss).sin_port);
    s.listenFd = fd;
    return true;
}

bool LoadCertificate(ClubServer& s, std::string* error) {
    s.ctx = SSL_CTX_new(TLS_server_method());
    if (!s.ctx) {
        if (error) *error = "TLS cannot be set up: " + ClubTlsError();
        return false;
    }
    SSL_CTX_set_min_proto_version(s.ctx, TLS1_2_VERSION);
    // The game makes a fresh TLS session on every connection: the server keeps no session of any link and
    // sends no tickets, which would only take memory and time.
    SSL_CTX_set_session_cache_mode(s.ctx, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_num_tickets(s.ctx, 0);
    if (SSL_CTX_use_certificate_chain_file(s.ctx, s.config.certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(s.ctx, s.config.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(s.ctx) != 1) {
        if (error) *error = "the certificate or its key cannot be used: " + ClubTlsError();
        return false;
    }
    return true;
}

// The log is appended to; made owner-only when it is new, whatever the umask.
FILE* OpenOwnerOnlyLog(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (fchmod(fd, 0600) != 0) {
            close(fd);
            return nullptr;
        }
    } else if (errno == EEXIST) {
        fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "a");
    if (!f) close(fd);
    return f;
}

bool ParseNumber(const std::string& text, uint64_t limit, uint64_t& out) {
    if (text.empty() || text.size() > 19) return false;
    uint64_t v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + static_cast<uint64_t>(ch - '0');
    }
    if (v > limit) return false;
    out = v;
    return true;
}

}  // namespace

bool SetClubServerOption(ClubServerConfig& config, const std::string& name, const std::string& value,
                         std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "option " + name + ": " + why;
        return false;
    };
    std::string* const texts[] = {&config.address, &config.certificateFile, &config.keyFile, &config.databaseFile,
                                  &config.logFile};
    const char* const textNames[] = {"listen", "certificate", "key", "database", "log"};
    for (size_t i = 0; i < 5; ++i) {
        if (name != textNames[i]) continue;
        *texts[i] = value;
        return true;
    }
    if (name == "create-accounts") {
        if (value != "yes" && value != "no") return fail("yes or no");
        config.createAccounts = value == "yes";
        return true;
    }
    // The numbers: each with its largest value and what the setting keeps of it (seconds become
    // milliseconds, MiB bytes).
    struct Number {
        const char* name;
        uint64_t least, most;
        void (*set)(ClubServerConfig&, uint64_t);
    };
    static const Number numbers[] = {
        {"port", 0, 65535, [](ClubServerConfig& c, uint64_t v) { c.port = static_cast<uint16_t>(v); }},
        {"max-users", 1, 100000, [](ClubServerConfig& c, uint64_t v) { c.maxUsers = static_cast<int>(v); }},
        {"max-waiting-per-address", 1, 10000,
         [](ClubServerConfig& c, uint64_t v) { c.maxWaitingPerAddress = static_cast<int>(v); }},
        {"max-waiting", 1, 100000, [](ClubServerConfig& c, uint64_t v) { c.maxWaiting = static_cast<int>(v); }},
        {"min-password", 1, kClubMaxPasswordBytes,
         [](ClubServerConfig& c, uint64_t v) { c.minPasswordChars = static_cast<int>(v); }},
        {"accounts-per-hour", 0, 100000,
         [](ClubServerConfig& c, uint64_t v) { c.accountsPerAddressPerHour = static_cast<int>(v); }},
        {"chat-rate", 1, 1000, [](ClubServerConfig& c, uint64_t v) { c.chatPerSecond = static_cast<int>(v); }},
        {"chat-burst", 1, 10000, [](ClubServerConfig& c, uint64_t v) { c.chatBurst = static_cast<int>(v); }},
        {"send-rate", 1024, 1u << 30,
         [](ClubServerConfig& c, uint64_t v) { c.bytesPerSecond = static_cast<uint32_t>(v); }},
        {"send-burst", kClubMaxFramePayload + kClubFrameHeaderSize, 1u << 30,
         [](ClubServerConfig& c, uint64_t v) { c.bytesBurst = static_cast<uint32_t>(v); }},
        {"lockout-failures", 1, 1000,
         [](ClubServerConfig& c, uint64_t v) { c.failuresBeforeLockout = static_cast<int>(v); }},
        {"lockout-window", 0, 86400,
         [](ClubServerConfig& c, uint64_t v) { c.failureWindowMs = static_cast<uint32_t>(v * 1000); }},
        {"lockout-seconds", 0, 86400,
         [](ClubServerConfig& c, uint64_t v) { c.lockoutMs = static_cast<uint32_t>(v * 1000); }},
        {"login-timeout", 1, 3600,
         [](ClubServerConfig& c, uint64_t v) { c.loginTimeoutMs = static_cast<uint32_t>(v * 1000); }},
        {"idle-timeout", 1, 86400,
         [](ClubServerConfig& c, uint64_t v) { c.idleTimeoutMs = static_cast<uint32_t>(v * 1000); }},
        {"hash-ops", 1, 1000, [](ClubServerConfig& c, uint64_t v) { c.hashOps = v; }},
        {"hash-memory", 1, 4096, [](ClubServerConfig& c, uint64_t v) { c.hashMemory = static_cast<size_t>(v) << 20; }},
        {"hash-threads", 1, 64, [](ClubServerConfig& c, uint64_t v) { c.hashThreads = static_cast<int>(v); }},
    };
    for (const Number& n : numbers) {
        if (name != n.name) continue;
        uint64_t v = 0;
        if (!ParseNumber(value, n.most, v) || v < n.least)
            return fail("a whole number from " + std::to_string(n.least) + " to " + std::to_string(n.most));
        n.set(config, v);
        return true;
    }
    if (error) *error = "unknown option " + name;
    return false;
}

bool ReadClubServerConfig(const std::string& path, ClubServerConfig& config, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    char line[1024];
    int number = 0;
    bool ok = true;
    while (ok && std::fgets(line, sizeof line, f)) {
        ++number;
        std::string text = line;
        size_t hash = text.find('#');
        if (hash != std::string::npos) text.erase(hash);
        text = TrimClubText(text);
        if (text.empty()) continue;
        size_t eq = text.find('=');
        std::string why;
        ok = eq != std::string::npos &&
             SetClubServerOption(config, TrimClubText(text.substr(0, eq)), TrimClubText(text.substr(eq + 1)), &why);
        if (!ok && error)
            *error = path + ":" + std::to_string(number) + ": " + (why.empty() ? "not name = value" : why);
    }
    std::fclose(f);
    return ok;
}

ClubServer* ClubServerOpen(const ClubServerConfig& config, std::string* error) {
    if (sodium_init() < 0) {
        if (error) *error = "libsodium cannot start";
        return nullptr;
    }
    auto s = std::make_unique<ClubServer>();
    s->config = config;
    if (config.logFile.empty()) {
        s->log = stderr;
    } else {
        s->log = OpenOwnerOnlyLog(config.logFile);
        s->ownLog = s->log != nullptr;
        if (!s->log) {
            if (error) *error = "cannot write the log " + config.logFile;
            return nullptr;
        }
    }
    auto fail = [&](ClubServer* open) {
        ClubServerClose(open);
        return nullptr;
    };
    if (config.databaseFile.empty()) {
        if (error) *error = "no account database named";
        return fail(s.release());
    }
    if (!OpenClubAccounts(s->accounts, config.databaseFile, error)) return fail(s.release());
    if (!LoadCertificate(*s, error)) return fail(s.release());
    if (!StartClubHasher(s->hasher, config.hashThreads, config.hashOps, config.hashMemory, error))
        return fail(s.release());
    s->hasherStarted = true;
    char dummy[crypto_pwhash_STRBYTES];
    const char probe[] = "no account has this password";
    if (crypto_pwhash_str_alg(dummy, probe, sizeof probe - 1, s->hasher.ops, s->hasher.memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        if (error) *error = "the password hash limits are more than this machine can give";
        return fail(s.release());
    }
    s->dummyHash = dummy;
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        if (error) *error = "no pipe to stop the server with";
        return fail(s.release());
    }
    s->wakeRead = fds[0];
    s->wakeWrite = fds[1];
    if (!Listen(*s, error)) return fail(s.release());
    s->epollFd = epoll_create1(EPOLL_CLOEXEC);
    bool waiting = s->epollFd >= 0;
    for (auto [fd, tag] : {std::pair{s->listenFd, kTagListen}, std::pair{s->wakeRead, kTagWake},
                           std::pair{s->hasher.pipeRead, kTagHasher}}) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u64 = tag;
        waiting = waiting && epoll_ctl(s->epollFd, EPOLL_CTL_ADD, fd, &e) == 0;
    }
    if (!waiting) {
        if (error) *error = std::string("the server cannot wait on its sockets: ") + std::strerror(errno);
        return fail(s.release());
    }
    s->channels[kClubGeneralChannel] = 0;
    Log(*s, "listening on %s port %u; %lld accounts; accounts %s on first login; certificate %s",
        config.address.c_str(), s->port, static_cast<long long>(CountClubAccounts(s->accounts)),
        config.createAccounts ? "are made" : "are not made", ClubCertificateFilePin(config.certificateFile).c_str());
    return s.release();
}

uint16_t ClubServerPort(const ClubServer* server) { return server ? server->port : 0; }

void ClubServerSetClock(ClubServer* server, uint64_t (*nowMs)()) {
    if (server) server->clock = nowMs ? nowMs : ClubNowMs;
}

void ClubServerRun(ClubServer* server) {
    if (!server) return;
    ClubServer& s = *server;
    // The loop waits on readiness: the idle clients cost nothing, and the clock is looked at when a time
    // check is due (or every half second, for the log's counts).
    epoll_event events[256];
    while (!s.stop.load()) {
        int n = epoll_wait(s.epollFd, events, 256, TimeToWait(s, s.clock()));
        if (n < 0 && errno != EINTR) {
            Log(s, "waiting failed: %s", std::strerror(errno));
            break;
        }
        if (s.stop.load()) break;
        std::vector<Client*> ready = std::move(s.again);
        s.again.clear();
        bool accept = false;
        for (int i = 0; i < n; ++i) {
            uint64_t tag = events[i].data.u64;
            if (tag == kTagWake) {
                char drain[64];
                while (read(s.wakeRead, drain, sizeof drain) > 0) {
                }
            } else if (tag == kTagHasher) {
                FinishHashJobs(s);
            } else if (tag == kTagListen) {
                accept = true;
            } else {
                auto it = s.clients.find(tag);
                if (it != s.clients.end()) ready.push_back(it->second.get());
            }
        }
        for (Client* c : ready) {
            if (c->touched && c->link.over) continue;
            Serve(s, *c);
            Touch(*c);
        }
        if (accept) Accept(s);
        RunTimers(s, s.clock());
        EndTurn(s);
        // The first quiet moment after links went or a roster went out (at most once a second) gives the
        // memory they left free back to the system; chat alone or a server at rest does not.
        uint64_t now = s.clock();
        if (n == 0 && s.trimWanted && now - s.lastTrim >= kTrimEveryMs) {
            s.lastTrim = now;
            s.trimWanted = false;
            malloc_trim(0);
        }
    }
}

void ClubServerStop(ClubServer* server) {
    if (!server) return;
    server->stop.store(true);
    char one = 1;
    ssize_t written = write(server->wakeWrite, &one, 1);
    (void)written;
}

void ClubServerClose(ClubServer* server) {
    if (!server) return;
    ClubServer& s = *server;
    for (auto& [serial, c] : s.clients)
        ClubLinkClose(c->link);
    s.clients.clear();
    s.online.clear();
    if (s.hasherStarted) StopClubHasher(s.hasher);
    CloseClubAccounts(s.accounts);
    if (s.listenFd >= 0) close(s.listenFd);
    if (s.epollFd >= 0) close(s.epollFd);
    if (s.wakeRead >= 0) close(s.wakeRead);
    if (s.wakeWrite >= 0) close(s.wakeWrite);
    if (s.ctx) SSL_CTX_free(s.ctx);
    if (s.log) Log(s, "stopped");
    if (s.ownLog) std::fclose(s.log);
    delete server;
}

ClubServerStats ClubServerGetStats(const ClubServer* server) {
    ClubServerStats out;
    if (!server) return out;
    const Counters& c = server->counters;
    out.usersOnline = c.usersOnline.load();
    out.logins = c.logins.load();
    out.loginsRefused = c.loginsRefused.load();
    out.accountsCreated = c.accountsCreated.load();
    out.framesIn = c.framesIn.load();
    out.framesRefused = c.framesRefused.load();
    out.linksDropped = c.linksDropped.load();
    out.chatsRelayed = c.chatsRelayed.load();
    out.recordsRelayed = c.recordsRelayed.load();
    return out;
}

int ClubServerSetPassword(const ClubServerConfig& config, const std::string& name, const std::string& password,
                          std::string* error) {
    if (sodium_init() < 0) {
        if (error) *error = "libsodium cannot start";
        return 1;
    }
    if (!IsValidClubName(name, kClubMaxNameBytes)) {
        if (error) *error = "not a valid login name";
        return 1;
    }
    std::string fault = ClubPasswordFault(name, password, static_cast<size_t>(config.minPasswordChars));
    if (!fault.empty()) {
        if (error) *error = fault;
        return 1;
    }
    ClubAccounts accounts;
    if (!OpenClubAccounts(accounts, config.databaseFile, error)) return 1;
    char hash[crypto_pwhash_STRBYTES];
    uint64_t ops = config.hashOps ? config.hashOps : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t memory = config.hashMemory ? config.hashMemory : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    int result = 1;
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), ops, memory, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        if (error) *error = "the password could not be hashed";
    } else {
        ClubAccount account;
        int found = FindClubAccount(accounts, name, account);
        bool ok = found == 1 ? SetClubAccountHash(accounts, account.id, hash)
                             : found == 0 && CreateClubAccount(accounts, name, hash) > 0;
        if (ok)
            result = 0;
        else if (error)
            *error = "the account could not be written";
    }
    CloseClubAccounts(accounts);
    return result;
}

ClubServerStats ClubServerTakeTraffic(const uint8_t* data, size_t size) {
    ClubServer s;  // no socket, no TLS, no account database, no log
    s.channels[kClubGeneralChannel] = 0;
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < kClubTrafficLinks; ++i) {
        auto c = std::make_unique<Client>();
        c->serial = s.nextSerial++;
        c->waiting = false;
        c->address = "127.0.0." + std::to_string(i + 2);
        c->since = s.clock();
        if (i + 1 < kClubTrafficLinks) {
            ClubAccount account;
            account.id = i + 1;
            account.name = std::string("User") + static_cast<char>('A' + i);
            CompleteLogin(s, *c, account);
        }
        clients.push_back(std::move(c));
    }
    auto dropOutput = [&] {
        for (auto& c : clients) {
            c->link.out.clear();
            c->link.outPos = 0;
        }
    };
    dropOutput();
    ClubLink feed;
    feed.in.assign(data, data + size);
    for (size_t k = 0;; ++k) {
        uint16_t type = 0;
        std::vector<uint8_t> payload;
        if (ClubLinkTakeFrame(feed, type, payload) <= 0) break;
        Client& c = *clients[k % clients.size()];
        if (TakesFrames(c)) HandleFrame(s, c, type, payload);
        for (auto& other : clients)
            if (other->link.over) RemoveUser(s, *other, other->link.why);
        dropOutput();
    }
    for (auto& c : clients)
        RemoveUser(s, *c, "the traffic ended");
    return ClubServerGetStats(&s);
}
