// The club front end of this game against a lobby server on 127.0.0.1: a program folder of its own with the
// language module and a settings file naming the server, a credential store in memory, and other club users
// (of the client library alone) on further addresses.
#pragma once

#include "net/ClubAfresh.h"
#include "engine/ScreenState.h"
#include "frame/Frame.h"
#include "net/ClubFront.h"
#include "net/ClubLobby.h"
#include "net/ClubRecord.h"
#include "net/ClubTransport.h"
#include "net/ClubSession.h"
#include "platform/Credentials.h"
#include "support/StubCalls.h"
#include "support/ClubHarness.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

class ClubNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadlessPlatform();
        PlatSetWindowProc(MainWndProc);  // the club's socket messages reach the club, as in the game
        folder = MakeTempFolder("clubnet");
        std::vector<uint8_t> module = ReadFileBytes(std::string(TARVEK2_TEST_DATA) + "/english.str");
        ASSERT_FALSE(module.empty());
        WriteFileBytes(folder + "english.str", module);
        oldProgramFolder = PlatProgramFolder();
        PlatSetProgramFolder(folder);
        StartClubAfresh();
        ClearStubCalls();
        gClubAfterMessages = [] { PumpClubSocketEvents(); };
    }
    void TearDown() override {
        ShutdownClubFrontEnd();
        ResetClubTransport();
        gClubAfterMessages = nullptr;
        PlatSetProgramFolder(oldProgramFolder);
        RemoveTree(folder);
    }
    std::string Settings() const { return folder + "CVLM.INI"; }
    // Names the running server (and its certificate) in the settings file; this machine is 127.0.0.2.
    void NameServer() {
        server.NameIn(Settings());
    }
    // Starts the front end as the login dialog would after Connect with these fields.
    int32_t StartLoggedIn(const std::string& login, const std::string& password) {
        NameServer();
        ClubHandlerBlock& b = gClubHandlerBlock;
        if (ConnectClubLogin(login, password, false, b.login, b.password) != 0) return -100;
        GXODLL_Init(&b, WM_CLUB_SOCKET, b.login, b.password);
        return StartClubFrontEnd();
    }
    std::string SettingsText() const {
        std::vector<uint8_t> b = ReadFileBytes(Settings());
        return std::string(b.begin(), b.end());
    }
    ClubUserRecord* Me() { return GXODLL_GetUserData(); }
    // A club message box as the platform keeps it: the caption, then the text.
    static std::string ClubBox(const std::string& text) { return "ZeraZoreve: " + text; }

    std::string folder, oldProgramFolder;
    ClubTestServer server;
};
