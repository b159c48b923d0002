// The desktop's credential store (the Secret Service through libsecret), where the club password is kept
// when the player asks for it: never in a settings file. Tests use a store in memory instead.
#pragma once

#include <string>
#include <vector>

enum class PlatCredentialStore { None, Memory, Secret };

// Chooses the store: the game uses the Secret Service (when the desktop offers one); tests the memory store.
void PlatUseCredentialStore(PlatCredentialStore store);
PlatCredentialStore PlatCurrentCredentialStore();
// Whether passwords can be kept now (for the Secret Service: a session bus and a service answer).
bool PlatCredentialStoreAvailable();
// A password is kept per club server and login name. Texts are in the game's 8-bit set.
bool PlatStoreCredential(const std::string& server, const std::string& login, const std::string& password);
bool PlatLookupCredential(const std::string& server, const std::string& login, std::string& password);
bool PlatForgetCredential(const std::string& server, const std::string& login);
// Empties the memory store (tests).
void PlatResetMemoryCredentials();
// The keyring's shared libraries (glib, gobject and libsecret, in that order), opened when the Secret Service is
// next asked for; empty: the versions the game was built against. For tests of a machine without them.
void PlatSetCredentialLibraries(const std::vector<std::string>& names);
