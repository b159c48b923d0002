#include "platform/Credentials.h"

#include "platform/ClubProtocol.h"

#include <libsecret/secret.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <unistd.h>
#include <utility>
#include <vector>

// libsecret (and the glib and gobject it stands on) is opened when the keyring is first asked for, not when the
// program starts: most games never store or read a club password. Each function used is looked up once by name;
// without the libraries the keyring is not available, as when no keyring service answers.
#define TV2_SECRET_FUNCTIONS(X)                                                                                 \
    X(glib, g_error_free) X(gobject, g_object_unref) X(secret, secret_service_get_sync)                        \
    X(secret, secret_password_store_sync) X(secret, secret_password_lookup_sync)                               \
    X(secret, secret_password_clear_sync) X(secret, secret_password_free)

namespace sec {
#define TV2_SECRET_DECLARE(library, name) decltype(&::name) name = nullptr;
TV2_SECRET_FUNCTIONS(TV2_SECRET_DECLARE)
#undef TV2_SECRET_DECLARE
}  // namespace sec

namespace {

PlatCredentialStore gStore = PlatCredentialStore::Secret;
std::map<std::pair<std::string, std::string>, std::string> gMemory;
int gSecretAvailable = -1;  // not asked yet

std::vector<std::string> gSecretLibraries;  // empty: the sonames below
int gSecretOpened = -1;                     // not tried yet

bool ResolveSecretFunctions() {
    std::vector<std::string> names = gSecretLibraries;
    if (names.empty()) names = {"libglib-2.0.so.0", "libgobject-2.0.so.0", "libsecret-1.so.0"};
    if (names.size() != 3) return false;
    void* library[3];
    for (size_t i = 0; i < 3; ++i)
        if (!(library[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL))) return false;
    void* const glib = library[0];
    void* const gobject = library[1];
    void* const secret = library[2];
    bool ok = true;
#define TV2_SECRET_RESOLVE(library, name) \
    ok = (sec::name = reinterpret_cast<decltype(sec::name)>(dlsym(library, #name))) != nullptr && ok;
    TV2_SECRET_FUNCTIONS(TV2_SECRET_RESOLVE)
#undef TV2_SECRET_RESOLVE
    return ok;
}

bool OpenSecretLibraries() {
    if (gSecretOpened >= 0) return gSecretOpened == 1;
    gSecretOpened = ResolveSecretFunctions() ? 1 : 0;
    if (gSecretOpened == 0) {
        // None is used unless all are there.
#define TV2_SECRET_FORGET(library, name) sec::name = nullptr;
        TV2_SECRET_FUNCTIONS(TV2_SECRET_FORGET)
#undef TV2_SECRET_FORGET
    }
    return gSecretOpened == 1;
}

const SecretSchema* ClubSchema() {
    static const SecretSchema schema = [] {
        SecretSchema made;
        std::memset(&made, 0, sizeof made);
        made.name = "org.tarvek2.Club";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"server", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"login", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

bool SecretServiceAnswers() {
    if (gSecretAvailable >= 0) return gSecretAvailable == 1;
    gSecretAvailable = 0;
    // Without a session bus libsecret would try to start one; there is no desktop to keep a password then.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string socketPath = runtime ? std::string(runtime) + "/bus" : std::string();
    if ((!bus || !*bus) && (socketPath.empty() || access(socketPath.c_str(), F_OK) != 0)) return false;
    if (!OpenSecretLibraries()) return false;
    GError* error = nullptr;
    SecretService* service = sec::secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (error) sec::g_error_free(error);
    if (service) {
        gSecretAvailable = 1;
        sec::g_object_unref(service);
    }
    return gSecretAvailable == 1;
}

bool Done(GError* error) {
    if (!error) return true;
    sec::g_error_free(error);
    return false;
}

}  // namespace

void PlatUseCredentialStore(PlatCredentialStore store) {
    gStore = store;
    gSecretAvailable = -1;
}

void PlatSetCredentialLibraries(const std::vector<std::string>& names) {
    gSecretLibraries = names;
    gSecretOpened = -1;
    gSecretAvailable = -1;
}

PlatCredentialStore PlatCurrentCredentialStore() { return gStore; }

bool PlatCredentialStoreAvailable() {
    switch (gStore) {
    case PlatCredentialStore::Memory: return true;
    case PlatCredentialStore::Secret: return SecretServiceAnswers();
    default: return false;
    }
}

bool PlatStoreCredential(const std::string& server, const std::string& login, const std::string& password) {
    if (!PlatCredentialStoreAvailable() || login.empty()) return false;
    if (gStore == PlatCredentialStore::Memory) {
        gMemory[{server, login}] = password;
        return true;
    }
    std::string label = "Tarvek2 club password for " + Latin1ToUtf8(login);
    std::string secret = Latin1ToUtf8(password);
    GError* error = nullptr;
    gboolean ok =
        sec::secret_password_store_sync(ClubSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                   &error, "server", server.c_str(), "login", Latin1ToUtf8(login).c_str(), nullptr);
    std::memset(secret.data(), 0, secret.size());
    return Done(error) && ok;
}

bool PlatLookupCredential(const std::string& server, const std::string& login, std::string& password) {
    password.clear();
    if (!PlatCredentialStoreAvailable() || login.empty()) return false;
    if (gStore == PlatCredentialStore::Memory) {
        auto it = gMemory.find({server, login});
        if (it == gMemory.end()) return false;
        password = it->second;
        return true;
    }
    GError* error = nullptr;
    gchar* found = sec::secret_password_lookup_sync(ClubSchema(), nullptr, &error, "server", server.c_str(),
                                                    "login", Latin1ToUtf8(login).c_str(), nullptr);
    bool ok = Done(error) && found;
    if (found) {
        std::string text = found;
        if (IsValidUtf8(text))
            password = Utf8ToLatin1(text);
        else
            ok = false;
        std::memset(text.data(), 0, text.size());
        sec::secret_password_free(found);
    }
    return ok;
}

bool PlatForgetCredential(const std::string& server, const std::string& login) {
    if (!PlatCredentialStoreAvailable()) return false;
    if (gStore == PlatCredentialStore::Memory) return gMemory.erase({server, login}) > 0;
    GError* error = nullptr;
    gboolean removed = sec::secret_password_clear_sync(ClubSchema(), nullptr, &error, "server", server.c_str(),
                                                       "login", Latin1ToUtf8(login).c_str(), nullptr);
    return Done(error) && removed;
}

void PlatResetMemoryCredentials() {
    for (auto& [key, password] : gMemory)
        std::memset(password.data(), 0, password.size());
    gMemory.clear();
}
