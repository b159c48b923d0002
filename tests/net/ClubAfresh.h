// The club's side of the game as a fresh start finds it, for the tests that log in to a club.
#pragma once

#include "engine/ScreenState.h"
#include "net/ClubFront.h"
#include "net/ClubRecord.h"
#include "net/ClubTransport.h"
#include "platform/Credentials.h"

// No command line naming another settings file, passwords kept in memory alone (none yet), and the front end,
// the transport and the records holding nothing of an earlier test.
inline void StartClubAfresh() {
    gCommandLine[0] = 0;
    PlatUseCredentialStore(PlatCredentialStore::Memory);
    PlatResetMemoryCredentials();
    ResetClubFront();
    ResetClubTransport();
    ResetClubRecords();
}
