// The club's accounts in SQLite: a name, its Argon2id password hash (libsodium's string form) and when it
// was last used. Names are unique without regard to the case of any letter of the game's set; user IDs are never given out twice.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

struct ClubAccounts {
    sqlite3* db = nullptr;
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* setHash = nullptr;
    sqlite3_stmt* noteLogin = nullptr;
    sqlite3_stmt* count = nullptr;
};

struct ClubAccount {
    int32_t id = 0;
    std::string name;  // as the account spells it
    std::string hash;
};

bool OpenClubAccounts(ClubAccounts& accounts, const std::string& path, std::string* error);
void CloseClubAccounts(ClubAccounts& accounts);
// 1 found, 0 no such name, -1 the database failed.
int FindClubAccount(ClubAccounts& accounts, const std::string& name, ClubAccount& out);
// The new account's ID; 0 when the name is taken; -1 when the database failed.
int32_t CreateClubAccount(ClubAccounts& accounts, const std::string& name, const std::string& hash);
bool SetClubAccountHash(ClubAccounts& accounts, int32_t id, const std::string& hash);
void NoteClubLogin(ClubAccounts& accounts, int32_t id, const std::string& address);
int64_t CountClubAccounts(ClubAccounts& accounts);
