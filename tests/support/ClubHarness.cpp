#include "support/ClubHarness.h"

#include "support/TestSupport.h"

#include "platform/Profile.h"

#include <chrono>
#include <map>

namespace {

std::map<ClubClient*, ClubTestUser*> gUsers;

ClubTestUser* Hearer() {
    auto it = gUsers.find(ClubClientCurrent());
    return it == gUsers.end() ? nullptr : it->second;
}

void Note(ClubHeard h) {
    if (ClubTestUser* u = Hearer()) u->heard.push_back(std::move(h));
}

ClubHeard Of(int handler) {
    ClubHeard h;
    h.handler = handler;
    return h;
}

void OnMessage(const char* text) {
    ClubHeard h = Of(0);
    h.text = text;
    Note(h);
}
void OnRecord(int handler, const ClubGameRecord* record) {
    ClubHeard h = Of(handler);
    h.record = *record;
    h.publisher = record->publisherId;
    Note(h);
}
void OnUser(int handler, const char* channel, const char* name, int32_t id) {
    ClubHeard h = Of(handler);
    h.text = channel ? channel : "";
    h.name = name;
    h.id = id;
    Note(h);
}
void OnChannel(int handler, const char* name) {
    ClubHeard h = Of(handler);
    h.text = name;
    Note(h);
}

ClubHandlers RecordingHandlers() {
    ClubHandlers h;
    h.showMessage = OnMessage;
    h.gameRecordChanged = [](const ClubGameRecord* r) { OnRecord(2, r); };
    h.gameStarted = [](int32_t, const ClubGameRecord* r) { OnRecord(3, r); };
    h.gameGone = [](const ClubGameRecord* r) { OnRecord(4, r); };
    h.userEnteredChannel = [](const char* c, const char* n, int32_t id) { OnUser(5, c, n, id); };
    h.userStartedPlaying = [](int32_t, const char* n, int32_t id) { OnUser(6, nullptr, n, id); };
    h.userLeftChannel = [](const char* c, const char* n, int32_t id) { OnUser(7, c, n, id); };
    h.channelAdded = [](const char* n) { OnChannel(8, n); };
    h.channelClosed = [](const char* n) { OnChannel(9, n); };
    h.chatReceived = [](const char* text, int32_t sender, int32_t kind) {
        ClubHeard heard = Of(10);
        heard.text = text;
        heard.sender = sender;
        heard.kind = kind;
        Note(heard);
    };
    h.gameLaunched = [](const ClubGameRecord* r) { OnRecord(13, r); };
    h.storeGameMessage = [](uint16_t kind, int32_t sender, int32_t addressee, int32_t flags, const uint8_t* data,
                            int32_t length, int32_t publisher) {
        ClubHeard heard = Of(18);
        heard.kind = kind;
        heard.sender = sender;
        heard.addressee = addressee;
        heard.flags = flags;
        heard.publisher = publisher;
        heard.data.assign(data, data + length);
        Note(heard);
    };
    return h;
}

}  // namespace

ClubTestServer::ClubTestServer() {
    folder = MakeTempFolder("club");
    std::string error;
    MakeClubCertificate(CertificateFile(), folder + "club.key", {"127.0.0.1", "localhost"}, 2, &error);
    config.address = "127.0.0.1";
    config.port = 0;
    config.certificateFile = CertificateFile();
    config.keyFile = folder + "club.key";
    config.databaseFile = folder + "accounts.db";
    config.logFile = folder + "club.log";
    config.createAccounts = true;
    config.hashOps = 1;  // the least Argon2id work, so tests log in at once
    config.hashMemory = 64 * 1024;
    // The tests' users make their accounts with short passwords, several from one address; the tests of
    // those rules put the server's own bounds back.
    config.minPasswordChars = 1;
    config.accountsPerAddressPerHour = 1000;
}

ClubTestServer::~ClubTestServer() {
    Stop();
    RemoveTree(folder);
}

bool ClubTestServer::Start() {
    std::string error;
    server = ClubServerOpen(config, &error);
    if (!server) return false;
    if (clock) ClubServerSetClock(server, clock);
    thread = std::thread([s = server] { ClubServerRun(s); });
    return true;
}

void ClubTestServer::Stop() {
    if (!server) return;
    ClubServerStop(server);
    thread.join();
    ClubServerClose(server);
    server = nullptr;
}

void ClubTestServer::NameIn(const std::string& settingsFile, int from) const {
    PlatWriteProfileString(settingsFile, "gxonline", "server", "127.0.0.1:" + std::to_string(Port()));
    PlatWriteProfileString(settingsFile, "gxonline", "certificate", CertificateFile());
    PlatWriteProfileString(settingsFile, "gxonline", "bind", "127.0.0." + std::to_string(from));
}

std::string ClubTestServer::Log() const {
    std::vector<uint8_t> bytes = ReadFileBytes(config.logFile);
    return std::string(bytes.begin(), bytes.end());
}

ClubTestUser::ClubTestUser(int n) : address(n) {
    client = ClubClientCreate();
    block.handlers = RecordingHandlers();
    gUsers[client] = this;
}

ClubTestUser::~ClubTestUser() {
    gUsers.erase(client);
    ClubClientDestroy(client);
}

int32_t ClubTestUser::Connect(const ClubTestServer& server, const std::string& login, const std::string& password) {
    return With([&] {
        ClubLibrarySettings s;
        s.host = "127.0.0.1";
        s.port = server.Port();
        s.certificateFile = server.CertificateFile();
        s.bindAddress = "127.0.0." + std::to_string(address);
        s.timeoutMs = 5000;
        ClubLibraryConfigure(s);
        if (GXODLL_Init(&block, WM_CLUB_SOCKET, login.c_str(), password.c_str()) != 0) return -100;
        return GXOPROTO_Connect();
    });
}

void ClubTestUser::Close() {
    With([] {
        GXODLL_Close();
        return 0;
    });
}

std::vector<ClubHeard> ClubTestUser::Heard(int handler) const {
    std::vector<ClubHeard> out;
    for (const ClubHeard& h : heard)
        if (h.handler == handler) out.push_back(h);
    return out;
}

std::function<void()> gClubAfterMessages;

bool PumpClub(const std::function<bool()>& until, uint32_t timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    ClubClient* was = ClubClientCurrent();
    bool met = false;
    for (;;) {
        PlatMsg m;
        while (PlatPeekMessage(&m, true)) {
            ClubClient* c = m.message == WM_CLUB_SOCKET ? ClubClientForEvent(m.wParam) : nullptr;
            if (c && gUsers.count(c)) {
                ClubClientMakeCurrent(c);
                GXOPROTO_ReceiveMessage(m.wParam, m.lParam);
                ClubClientMakeCurrent(was);
            } else if (m.message == WM_CLUB_SOCKET || m.message == WM_TIMER) {
                PlatDispatchMessage(m);
            }
        }
        if (gClubAfterMessages) gClubAfterMessages();
        if (until && until()) {
            met = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ClubClientMakeCurrent(was);
    return met;
}

void SettleClub(uint32_t ms) { PumpClub(nullptr, ms); }
