// The credential store that keeps a remembered club password: in memory for tests, and once the desktop's
// Secret Service under its own session bus and keyring (tests/platform/with-keyring.sh).
#include "platform/Credentials.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void ExpectKeepsPasswordsApart() {
    ASSERT_TRUE(PlatCredentialStoreAvailable());
    const std::string latin1 = "p\xE4ssw\xF6rter";  // the game's 8-bit letters
    ASSERT_TRUE(PlatStoreCredential("club.example:7425", "Hans", latin1));
    ASSERT_TRUE(PlatStoreCredential("other.example:7425", "Hans", "elsewhere"));
    ASSERT_TRUE(PlatStoreCredential("club.example:7425", "Eva", "hers"));
    std::string got;
    ASSERT_TRUE(PlatLookupCredential("club.example:7425", "Hans", got));
    EXPECT_EQ(got, latin1);
    ASSERT_TRUE(PlatLookupCredential("other.example:7425", "Hans", got));
    EXPECT_EQ(got, "elsewhere");
    ASSERT_TRUE(PlatStoreCredential("club.example:7425", "Hans", "changed"));
    ASSERT_TRUE(PlatLookupCredential("club.example:7425", "Hans", got));
    EXPECT_EQ(got, "changed");
    EXPECT_TRUE(PlatForgetCredential("club.example:7425", "Hans"));
    EXPECT_FALSE(PlatLookupCredential("club.example:7425", "Hans", got));
    EXPECT_EQ(got, "");
    ASSERT_TRUE(PlatLookupCredential("club.example:7425", "Eva", got));
    EXPECT_EQ(got, "hers");
    PlatForgetCredential("other.example:7425", "Hans");
    PlatForgetCredential("club.example:7425", "Eva");
}

// A store that is not available keeps nothing and finds nothing.
void ExpectKeepsNothing() {
    EXPECT_FALSE(PlatCredentialStoreAvailable());
    EXPECT_FALSE(PlatStoreCredential("club.example:7425", "Hans", "secret"));
    std::string got = "x";
    EXPECT_FALSE(PlatLookupCredential("club.example:7425", "Hans", got));
    EXPECT_EQ(got, "");
    EXPECT_FALSE(PlatForgetCredential("club.example:7425", "Hans"));
}

TEST(CredentialStore, TheMemoryStoreKeepsOnePasswordPerServerAndLogin) {
    PlatUseCredentialStore(PlatCredentialStore::Memory);
    PlatResetMemoryCredentials();
    ExpectKeepsPasswordsApart();
}

TEST(CredentialStore, WithoutAStoreNothingIsKept) {
    PlatUseCredentialStore(PlatCredentialStore::None);
    ExpectKeepsNothing();
    PlatUseCredentialStore(PlatCredentialStore::Memory);
}

// The keyring's libraries are opened when it is first asked for: on a machine without them the keyring is not
// available and keeps nothing, as when no keyring service answers; once they are there it keeps passwords again.
TEST(CredentialSecret, WithoutTheKeyringsLibrariesNothingIsKept) {
    if (!std::getenv("TARVEK2_KEYRING_TEST")) GTEST_SKIP() << "runs under tests/platform/with-keyring.sh";
    PlatSetCredentialLibraries({"libtarvek2-absent-glib.so.0", "libtarvek2-absent-gobject.so.0",
                                "libtarvek2-absent-secret.so.0"});
    PlatUseCredentialStore(PlatCredentialStore::Secret);
    ExpectKeepsNothing();
    PlatSetCredentialLibraries({});
    ExpectKeepsPasswordsApart();
    PlatUseCredentialStore(PlatCredentialStore::Memory);
}

TEST(CredentialSecret, TheDesktopKeyringKeepsOnePasswordPerServerAndLogin) {
    if (!std::getenv("TARVEK2_KEYRING_TEST")) GTEST_SKIP() << "runs under tests/platform/with-keyring.sh";
    PlatUseCredentialStore(PlatCredentialStore::Secret);
    ExpectKeepsPasswordsApart();
    PlatUseCredentialStore(PlatCredentialStore::Memory);
}

}  // namespace
