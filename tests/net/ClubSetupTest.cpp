// The online club from the multiplayer set-up screen of the running game: offered once the club settings file
// names a server, and reached through the login.
#include "net/ClubAfresh.h"
#include "support/ClubHarness.h"
#include "support/GameFixture.h"
#include "support/MPlayControls.h"

#include "net/ClubFront.h"
#include "net/ClubTransport.h"
#include "net/MultiplayerSetup.h"
#include "net/ClubSession.h"
#include "platform/Credentials.h"
#include "platform/Profile.h"

namespace {

const ScreenPoint kClubChoice = OnMPlayPage(0, 20, 115, 200, 127);
constexpr int32_t kClubRow = 4;

class ClubSetupTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartClubAfresh();
    }
    void TearDown() override {
        PlatSetLogicalDpi(96);
        ShutdownClubFrontEnd();
        ResetClubTransport();
        GameFixture::TearDown();
    }
    std::string Settings() const { return data + "CVLM.INI"; }
    ClubTestServer server;
};

TEST_F(ClubSetupTest, WithoutAClubServerTheChoiceIsOff) {
    Run(ClickAt(mplay_controls::kStartNetwork));
    ASSERT_EQ(MPlayTopPage(), 0);
    EXPECT_FALSE(Enabled(gHotspotList[kClubRow]));
    EXPECT_TRUE(Enabled(gHotspotList[kClubRow - 1]));
}

TEST_F(ClubSetupTest, ANamedServerIsOfferedAndReachedThroughTheLogin) {
    ASSERT_TRUE(server.Start());
    server.NameIn(Settings());
    Run(ClickAt(mplay_controls::kStartNetwork));
    ASSERT_EQ(MPlayTopPage(), 0);
    EXPECT_TRUE(Enabled(gHotspotList[kClubRow]));
    Run(ClickAt(kClubChoice) + ClickAt(mplay_controls::kConnectionOk) +
        "dialog 6004\ndblcontrol 6002\ntype Hans\nkey tab\ntype geheim\ncontrol 1\ndialog 6048\ncontrol 1\n" +
        "dialog 6005\ncontrol 2\nwait 300\n");
    EXPECT_EQ(ClubServerGetStats(server.server).logins, 1u);
    EXPECT_EQ(PlatGetProfileString(Settings(), "gxonline", "login_name", ""), "Hans");
    EXPECT_EQ(gClubLibraryLoaded, 0);  // the lobby closed, and out again, back on the connection page
    EXPECT_EQ(gGameMode, kModeMultiplayer);
    EXPECT_EQ(MPlayTopPage(), 0);
}

// On a display of another font size the player is asked whether to go on; No leaves before the login.
TEST_F(ClubSetupTest, OnADisplayOfAnotherFontSizeThePlayerIsAskedAndNoLeavesBeforeTheLogin) {
    ASSERT_TRUE(server.Start());
    server.NameIn(Settings());
    PlatSetLogicalDpi(120);
    const size_t boxes = PlatShownMessageBoxes().size();
    Run(ClickAt(mplay_controls::kStartNetwork) + ClickAt(kClubChoice) + "answer no\n" +
        ClickAt(mplay_controls::kConnectionOk) + "wait 300\n");
    ASSERT_EQ(PlatShownMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(PlatShownMessageBoxes()[boxes].find("Harvok II: Your computer's Display Setting has been set to a "
                                                  "Font Size other than the standard \"Small Fonts\" (96 DPI) size."),
              0u);
    EXPECT_EQ(ClubServerGetStats(server.server).logins, 0u);
    EXPECT_EQ(gClubLibraryLoaded, 0);
    EXPECT_EQ(gGameMode, kModeMultiplayer);
    EXPECT_EQ(MPlayTopPage(), 0);
}

}  // namespace
