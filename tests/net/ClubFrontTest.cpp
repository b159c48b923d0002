// The club front end: its settings file, the login fields, the remembered password and the start.
#include "net/ClubNetFixture.h"

#include "net/ClubLobby.h"
#include "platform/Profile.h"
#include "platform/SessionService.h"

namespace {

using ClubFrontTest = ClubNetTest;

// Both fields are trimmed before they are judged, so blanks alone count as empty: 3010 stands for
// the login, 3011 for the password. The valid login at the end shows that the trimmed forms are
// what reach the caller's buffers and the settings file.
TEST_F(ClubFrontTest, TheLoginFieldsAreCheckedBeforeAnythingIsSaved) {
    struct Case {
        const char *login, *password;
        int32_t result;
    };
    const Case cases[] = {
        {"  \t ", "secret", 3010},
        {"Hans", " \t  ", 3011},
        {"Han]s", "secret", -1},  // would end the settings section of its name
        {"Ha\nns", "secret", -1},
    };
    char login[64], password[64];
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectClubLogin(c.login, c.password, true, login, password), c.result) << c.login;
        // The cases share one folder, so a file written by one refused login would also fail the
        // cases after it.
        EXPECT_FALSE(PlatFileExists(Settings())) << c.login;
    }
    ASSERT_EQ(ConnectClubLogin("  Hans ", " geheim\t", false, login, password), 0);
    EXPECT_STREQ(login, "Hans");
    EXPECT_STREQ(password, "geheim");
    EXPECT_EQ(PlatGetProfileString(Settings(), "gxonline", "login_name", ""), "Hans");
    EXPECT_EQ(PlatGetProfileString(Settings(), "gxonline_user_Hans", "save_password", ""), "0");
    // The default "missing" tells an absent key from an empty one: the login must write the key
    // with nothing in it.
    EXPECT_EQ(PlatGetProfileString(Settings(), "gxonline_user_Hans", "password", "missing"), "");
    EXPECT_EQ(gClubNoticeText, "\r\n\r\n\r\n\r\nConnecting to ZeraZoreve...");
}

// Hans ticks the box and Eva, who logs in after him, does not. His stored password must survive
// her login, while the last login name becomes hers. Each login keeps its choice in a settings
// section of its own.
TEST_F(ClubFrontTest, ARememberedPasswordLivesInTheCredentialStoreNeverInTheFile) {
    char login[64], password[64];
    ASSERT_EQ(ConnectClubLogin("Hans", "geheim", true, login, password), 0);
    ASSERT_EQ(ConnectClubLogin("Eva", "hers", false, login, password), 0);
    EXPECT_EQ(SettingsText().find("geheim"), std::string::npos);
    std::string kept;
    EXPECT_TRUE(PlatLookupCredential("", "Hans", kept));
    EXPECT_EQ(kept, "geheim");
    // Leaving the login field loads that login's own state.
    EXPECT_EQ(ReadLastClubLogin(), "Eva");
    // The blanks around the name must be trimmed, or the lookup would miss both Hans's section and
    // his stored password.
    ClubLoginState hans = LoadClubLoginState(" Hans ");
    EXPECT_TRUE(hans.savePassword);
    EXPECT_EQ(hans.password, "geheim");
    ClubLoginState eva = LoadClubLoginState("Eva");
    EXPECT_FALSE(eva.savePassword);
    EXPECT_EQ(eva.password, "");
    // Unticked, the password is forgotten.
    ASSERT_EQ(ConnectClubLogin("Hans", "geheim", false, login, password), 0);
    EXPECT_FALSE(PlatLookupCredential("", "Hans", kept));
    // With no store on the desktop the player is told and nothing is kept anywhere.
    PlatUseCredentialStore(PlatCredentialStore::None);
    // A password that cannot be kept does not stop the login: the result is still 0, and the
    // notice comes as a message box.
    ASSERT_EQ(ConnectClubLogin("Hans", "geheim", true, login, password), 0);
    // Stops the test on an empty list, since calling back() on an empty vector is undefined.
    ASSERT_FALSE(PlatShownMessageBoxes().empty());
    EXPECT_EQ(PlatShownMessageBoxes().back(), ClubBox(kClubPasswordNotKept));
    EXPECT_EQ(SettingsText().find("geheim"), std::string::npos);
}

TEST_F(ClubFrontTest, AnOldScrambledPasswordIsReadOnceAndMovedIntoTheStore) {
    char scrambled[128];
    EncodeSavedPassword("alt geheim", scrambled, sizeof scrambled);
    // Each character becomes two hex digits, so the ten characters of "alt geheim" give 20.
    EXPECT_EQ(std::strlen(scrambled), 20u);
    char decoded[128];
    // Decoding overwrites its buffer, so it works on a copy; the scrambled text is needed again
    // for the file and for the last search.
    std::strcpy(decoded, scrambled);
    DecodeSavedPassword(decoded, sizeof decoded);
    EXPECT_STREQ(decoded, "alt geheim");
    // Both sections hold the same scrambled text and differ only in save_password, so that setting
    // alone decides whether loading moves the password into the store or drops it.
    std::string file = "[gxonline]\r\nlogin_name=Hans\r\n[gxonline_user_Hans]\r\nsave_password=1\r\npassword=" +
                       std::string(scrambled) +
                       "\r\n[gxonline_user_Eva]\r\nsave_password=0\r\npassword=" + std::string(scrambled) + "\r\n";
    WriteFileBytes(Settings(), std::vector<uint8_t>(file.begin(), file.end()));

    ClubLoginState hans = LoadClubLoginState("Hans");
    EXPECT_EQ(hans.password, "alt geheim");
    // An empty result instead of "missing" means that the key stays in the file and only its value
    // is cleared.
    EXPECT_EQ(PlatGetProfileString(Settings(), "gxonline_user_Hans", "password", "missing"), "");
    std::string kept;
    ASSERT_TRUE(PlatLookupCredential("", "Hans", kept));
    EXPECT_EQ(kept, "alt geheim");
    // The file's value is empty by now, so this second load can only get the password from the
    // store.
    EXPECT_EQ(LoadClubLoginState("Hans").password, "alt geheim");  // from the store from now on
    // A login that did not ask to remember it loses the scrambled copy without keeping it.
    EXPECT_EQ(LoadClubLoginState("Eva").password, "");
    EXPECT_FALSE(PlatLookupCredential("", "Eva", kept));
    // One search covers both sections: loading Hans and loading Eva must each have cleared their
    // own copy.
    EXPECT_EQ(SettingsText().find(scrambled), std::string::npos);
}

TEST_F(ClubFrontTest, TheScrambledFormDecodesAsEarlierVersionsWroteIt) {
    struct Case {
        const char *text, *expected;
    };
    // With the default key 5a c3 17: "ab" is 3b a1; a last single digit counts alone; non-hex is no password.
    const Case cases[] = {{"3ba1", "ab"}, {"  3ba1  ", "ab"}, {"3ba1763", "abaY"}, {"3bzz", ""}, {"", ""}};
    // The three key bytes repeat. In "3ba1763" the third byte, 76 xor 17, is 61 or "a"; the lone
    // digit 3 meets the first key byte again, and 03 xor 5a is 59 or "Y". In "3bzz" the bad digits
    // discard the whole result, including the "a" already readable.
    for (const Case& c : cases) {
        char text[128];
        std::strcpy(text, c.text);
        DecodeSavedPassword(text, sizeof text);
        EXPECT_STREQ(text, c.expected) << c.text;
    }
    // The key is read from the settings file, so it has to be written before the encoding call.
    PlatWriteProfileString(Settings(), "gxonline", "scramble_key", "000000");
    char text[128];
    EncodeSavedPassword("ab", text, sizeof text);
    EXPECT_STREQ(text, "6162");
}

TEST_F(ClubFrontTest, ACommandLineOfAMinusAndANameNamesTheSettingsFile) {
    std::strcpy(gCommandLine, "-other.ini");
    EXPECT_EQ(ClubSettingsPath(), folder + "other.ini");
    char login[64], password[64];
    ASSERT_EQ(ConnectClubLogin("Hans", "geheim", false, login, password), 0);
    EXPECT_TRUE(PlatFileExists(folder + "other.ini"));
    EXPECT_FALSE(PlatFileExists(folder + "CVLM.INI"));
    // A name that leads out of the folder, or no name after the minus, falls back to the default
    // file.
    for (const char* outside : {"-../escape.ini", "-/etc/passwd", "-"}) {
        std::strcpy(gCommandLine, outside);
        EXPECT_EQ(ClubSettingsPath(), folder + "CVLM.INI") << outside;
    }
}

TEST_F(ClubFrontTest, TheServerSettingsNameTheClubAndTheLanguageTextsComeFromTheModule) {
    EXPECT_FALSE(IsClubServerConfigured());
    PlatWriteProfileString(Settings(), "gxonline", "server", "club.example.org:9000");
    PlatWriteProfileString(Settings(), "gxonline", "certificate", "club.pem");
    PlatWriteProfileString(Settings(), "gxonline", "pin", "sha256:00ff");
    EXPECT_TRUE(IsClubServerConfigured());
    ClubLibrarySettings s = ReadClubLibrarySettings();
    EXPECT_EQ(s.host, "club.example.org");
    EXPECT_EQ(s.port, 9000);
    // The file gives a bare name, which is resolved against the settings folder.
    EXPECT_EQ(s.certificateFile, folder + "club.pem");
    EXPECT_EQ(s.pin, "sha256:00ff");
    // The brackets keep the colons of an IPv6 address apart from the one before the port; they are
    // not part of the host.
    PlatWriteProfileString(Settings(), "gxonline", "server", "[::1]:7000");
    s = ReadClubLibrarySettings();
    EXPECT_EQ(s.host, "::1");
    EXPECT_EQ(s.port, 7000);

    // The club connects from the file's bind= address unless TARVEK2_NET_BIND names the game's own.
    PlatWriteProfileString(Settings(), "gxonline", "bind", "127.0.0.3");
    PlatNetSettings net = PlatGetNetSettings();
    // Cleared first, because an address set for the game would hide the one in the file.
    net.bindAddress.clear();
    PlatSetNetSettings(net);
    EXPECT_EQ(ReadClubLibrarySettings().bindAddress, "127.0.0.3");
    net.bindAddress = "127.0.0.9";
    PlatSetNetSettings(net);
    EXPECT_EQ(ReadClubLibrarySettings().bindAddress, "127.0.0.9");
    // The starts below must not inherit the bind address set above.
    PlatResetNetSettings();

    // No language module: nothing starts.
    PlatWriteProfileString(Settings(), "language", "dll", "klingon.dll");
    EXPECT_EQ(StartClubFrontEnd(), -3);
    EXPECT_EQ(PlatShownMessageBoxes().back(), ClubBox("Cannot Load Language .DLL!  Aborting Program!"));
    EXPECT_EQ(gClubLibraryLoaded, 0);
    PlatWriteProfileString(Settings(), "language", "dll", "english.dll");
    // Nobody logged in and the dialog cancelled: the library gives up.
    EXPECT_EQ(StartClubFrontEnd(), -5);
    // Finding the text at position 0 makes this a check of how it begins, leaving the rest of the
    // wording free.
    EXPECT_EQ(std::string(LoadLanguageText(3008)).find("The connection to the club failed.\r\nCheck"), 0u);
    // A null pointer would fail this comparison, so the lookup must return a real empty string
    // here.
    EXPECT_STREQ(LoadLanguageText(3009), "");
}

// Surrounding blanks are allowed, but a value that is too small, negative, too large or followed
// by other text gives the default. It is not clamped: 999 becomes kLaunchPassWaitMs, not 1000.
TEST_F(ClubFrontTest, TheLaunchPassesWaitAsLongAsTheSettingsSayOrTwentySeconds) {
    EXPECT_EQ(ClubLaunchPassWaitMs(), kLaunchPassWaitMs);
    const struct {
        const char* text;
        uint32_t ms;
    } cases[] = {{"4000", 4000},  {" 1000 ", 1000}, {"600000", 600000},       {"999", kLaunchPassWaitMs},
                 {"4 s", kLaunchPassWaitMs}, {"-5000", kLaunchPassWaitMs}, {"99999999999999", kLaunchPassWaitMs}};
    for (const auto& c : cases) {
        PlatWriteProfileString(Settings(), "gxonline", "launch_wait", c.text);
        EXPECT_EQ(ClubLaunchPassWaitMs(), c.ms) << c.text;
    }
}

// The other user connects first and stays connected throughout, so the test can see from outside
// what Hans's client sends to others and that its shutdown reaches the club.
TEST_F(ClubFrontTest, TheFrontEndLogsInKeepsTheLinkAliveAndShutsDownInOrder) {
    ASSERT_TRUE(server.Start());
    ClubTestUser other(3);
    ASSERT_EQ(other.Connect(server, "other", "o"), 0);
    ASSERT_EQ(StartLoggedIn("Hans", "geheim"), 0);
    EXPECT_EQ(gClubLibraryLoaded, 1);
    ASSERT_NE(Me(), nullptr);
    EXPECT_STREQ(Me()->name, "Hans");
    EXPECT_STREQ(GXOLOBBY_GetUserIPAddress(""), "127.0.0.2");
    // A second start while the library is loaded is refused with -8.
    EXPECT_EQ(StartClubLibrary(), -8);
    ASSERT_TRUE(PumpClub([&] { return other.Count(5) == 2; }));

    // The heartbeat: once a minute a line to myself alone, which keeps the server's link and is shown to nobody.
    uint64_t before = ClubServerGetStats(server.server).framesIn;
    // The guard ends 8 seconds from now, well inside the 60 seconds skipped next, so the same
    // pumping that sends the heartbeat must also reset it to 0.
    gClubJoinGuardTime = PlatTimeMs() + 8000;
    PlatAdvanceVirtualClock(60000);
    ASSERT_TRUE(PumpClub([&] { return ClubServerGetStats(server.server).framesIn > before; }));
    EXPECT_EQ(gClubJoinGuardTime, 0u);
    // Anything still on its way has to arrive first; otherwise the count of 0 below could pass too
    // early.
    SettleClub();
    EXPECT_EQ(other.Count(10), 0);

    ShutdownClubFrontEnd();
    EXPECT_EQ(gClubLibraryLoaded, 0);
    EXPECT_EQ(GXODLL_IsInitialized(), 0);
    EXPECT_EQ(Me(), nullptr);
    ASSERT_TRUE(PumpClub([&] { return other.Count(7) == 1; }));
}

// The refusal comes from the server, so the password must be set there before the login. The start
// then fails with -5, the same result as a cancelled login dialog.
TEST_F(ClubFrontTest, AWrongPasswordShowsTheClubsReasonAndTheFailure) {
    ASSERT_TRUE(server.Start());
    ASSERT_EQ(ClubServerSetPassword(server.config, "Hans", "right", nullptr), 0);
    EXPECT_EQ(StartLoggedIn("Hans", "wrong"), -5);
    const std::vector<std::string>& boxes = PlatShownMessageBoxes();
    // Needed before the indexing below: with fewer than two boxes, size() - 2 would wrap around to
    // a huge index.
    ASSERT_GE(boxes.size(), 2u);
    // The club's own reason is shown first and the general failure text last, hence the last box
    // but one.
    EXPECT_NE(boxes[boxes.size() - 2].find("password is wrong"), std::string::npos);
    EXPECT_EQ(boxes.back(), ClubBox(LoadLanguageText(3008)));
    EXPECT_EQ(Me(), nullptr);
}

}  // namespace
