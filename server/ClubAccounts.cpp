#include "server/ClubAccounts.h"

#include "platform/ClubProtocol.h"

#include <sqlite3.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

bool Fail(ClubAccounts& accounts, std::string* error, const char* what) {
    if (error) *error = std::string(what) + ": " + (accounts.db ? sqlite3_errmsg(accounts.db) : "out of memory");
    CloseClubAccounts(accounts);
    return false;
}

bool Prepare(ClubAccounts& accounts, sqlite3_stmt** statement, const char* sql) {
    return sqlite3_prepare_v3(accounts.db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK;
}

// Makes a prepared statement ready for its next use.
void Done(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A new database file is made owner-only before SQLite opens it, whatever the umask; SQLite gives its -wal
// and -shm files the database's mode.
bool MakeOwnerOnly(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST;
    bool ok = fchmod(fd, 0600) == 0;
    close(fd);
    return ok;
}

// Names are unique by their folded form, which rows of older databases are given here; a row whose folded
// name another already holds keeps none and is found by its own spelling only (a login spelt as an account
// is spelt finds that account first).
bool FoldOlderNames(ClubAccounts& accounts) {
    sqlite3_exec(accounts.db, "ALTER TABLE accounts ADD COLUMN folded TEXT", nullptr, nullptr, nullptr);
    if (sqlite3_exec(accounts.db, "CREATE UNIQUE INDEX IF NOT EXISTS accounts_folded ON accounts (folded)", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* update = nullptr;
    std::vector<std::pair<int64_t, std::string>> rows;
    bool ok = sqlite3_prepare_v2(accounts.db, "SELECT id, name FROM accounts WHERE folded IS NULL ORDER BY id", -1,
                                 &select, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(accounts.db, "UPDATE accounts SET folded = ?2 WHERE id = ?1", -1, &update,
                                 nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(select) == SQLITE_ROW) {
        const unsigned char* n = sqlite3_column_text(select, 1);
        rows.emplace_back(sqlite3_column_int64(select, 0), n ? reinterpret_cast<const char*>(n) : "");
    }
    for (const auto& [id, name] : rows) {
        sqlite3_bind_int64(update, 1, id);
        BindText(update, 2, FoldClubName(name));
        sqlite3_step(update);  // a clash leaves the row unfolded
        Done(update);
    }
    sqlite3_finalize(select);
    sqlite3_finalize(update);
    return ok;
}

}  // namespace

bool OpenClubAccounts(ClubAccounts& accounts, const std::string& path, std::string* error) {
    accounts = ClubAccounts{};
    if (!MakeOwnerOnly(path)) {
        if (error) *error = "the account database cannot be made: " + path;
        return false;
    }
    if (sqlite3_open_v2(path.c_str(), &accounts.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return Fail(accounts, error, "the account database cannot be opened");
    sqlite3_busy_timeout(accounts.db, 5000);
    // Every account written is on the disk before its user is told; WAL lets a backup read meanwhile.
    const char* setup = "PRAGMA journal_mode=WAL;"
                        "PRAGMA synchronous=FULL;"
                        "CREATE TABLE IF NOT EXISTS accounts ("
                        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                        " name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                        " hash TEXT NOT NULL,"
                        " created INTEGER NOT NULL,"
                        " last_login INTEGER,"
                        " last_address TEXT);";
    if (sqlite3_exec(accounts.db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(accounts, error, "the account table cannot be made");
    if (!FoldOlderNames(accounts)) return Fail(accounts, error, "the account names cannot be folded");
    if (!Prepare(accounts, &accounts.find,
                 "SELECT id, name, hash FROM accounts WHERE folded = ?1 OR (folded IS NULL AND name = ?2)"
                 " ORDER BY name = ?2 DESC, folded IS NULL LIMIT 1") ||
        !Prepare(accounts, &accounts.insert,
                 "INSERT INTO accounts (name, hash, created, folded) VALUES (?1, ?2, ?3, ?4)") ||
        !Prepare(accounts, &accounts.setHash, "UPDATE accounts SET hash = ?2 WHERE id = ?1") ||
        !Prepare(accounts, &accounts.noteLogin,
                 "UPDATE accounts SET last_login = ?2, last_address = ?3 WHERE id = ?1") ||
        !Prepare(accounts, &accounts.count, "SELECT COUNT(*) FROM accounts"))
        return Fail(accounts, error, "the account queries cannot be prepared");
    return true;
}

void CloseClubAccounts(ClubAccounts& accounts) {
    sqlite3_stmt* statements[] = {accounts.find, accounts.insert, accounts.setHash, accounts.noteLogin, accounts.count};
    for (sqlite3_stmt* s : statements)
        sqlite3_finalize(s);
    if (accounts.db) sqlite3_close(accounts.db);
    accounts = ClubAccounts{};
}

int FindClubAccount(ClubAccounts& accounts, const std::string& name, ClubAccount& out) {
    if (!accounts.find) return -1;
    BindText(accounts.find, 1, FoldClubName(name));
    BindText(accounts.find, 2, name);
    int r = sqlite3_step(accounts.find);
    int result = -1;
    if (r == SQLITE_ROW) {
        out.id = sqlite3_column_int(accounts.find, 0);
        const unsigned char* n = sqlite3_column_text(accounts.find, 1);
        const unsigned char* h = sqlite3_column_text(accounts.find, 2);
        out.name = n ? reinterpret_cast<const char*>(n) : "";
        out.hash = h ? reinterpret_cast<const char*>(h) : "";
        result = 1;
    } else if (r == SQLITE_DONE) {
        result = 0;
    }
    Done(accounts.find);
    return result;
}

int32_t CreateClubAccount(ClubAccounts& accounts, const std::string& name, const std::string& hash) {
    if (!accounts.insert) return -1;
    BindText(accounts.insert, 1, name);
    BindText(accounts.insert, 2, hash);
    sqlite3_bind_int64(accounts.insert, 3, static_cast<sqlite3_int64>(std::time(nullptr)));
    BindText(accounts.insert, 4, FoldClubName(name));
    int r = sqlite3_step(accounts.insert);
    Done(accounts.insert);
    if (r == SQLITE_DONE) return static_cast<int32_t>(sqlite3_last_insert_rowid(accounts.db));
    return sqlite3_extended_errcode(accounts.db) == SQLITE_CONSTRAINT_UNIQUE ? 0 : -1;
}

bool SetClubAccountHash(ClubAccounts& accounts, int32_t id, const std::string& hash) {
    if (!accounts.setHash) return false;
    sqlite3_bind_int(accounts.setHash, 1, id);
    BindText(accounts.setHash, 2, hash);
    int r = sqlite3_step(accounts.setHash);
    Done(accounts.setHash);
    return r == SQLITE_DONE;
}

void NoteClubLogin(ClubAccounts& accounts, int32_t id, const std::string& address) {
    if (!accounts.noteLogin) return;
    sqlite3_bind_int(accounts.noteLogin, 1, id);
    sqlite3_bind_int64(accounts.noteLogin, 2, static_cast<sqlite3_int64>(std::time(nullptr)));
    BindText(accounts.noteLogin, 3, address);
    sqlite3_step(accounts.noteLogin);
    Done(accounts.noteLogin);
}

int64_t CountClubAccounts(ClubAccounts& accounts) {
    if (!accounts.count) return -1;
    int64_t n = sqlite3_step(accounts.count) == SQLITE_ROW ? sqlite3_column_int64(accounts.count, 0) : -1;
    Done(accounts.count);
    return n;
}
