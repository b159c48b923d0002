// The club's dialogs in a headless game window: the program folder holds the club's language module, the
// command line names no other settings file, and passwords are remembered in memory.
#pragma once

#include "net/ClubAfresh.h"
#include "engine/DialogFixture.h"
#include "engine/ScreenState.h"
#include "net/ClubFront.h"
#include "net/ClubTransport.h"
#include "net/ClubSession.h"
#include "platform/Credentials.h"
#include "platform/Profile.h"

class ClubDialogFixture : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        WriteFileBytes(folder + "english.str", ReadFileBytes(std::string(TARVEK2_TEST_DATA) + "/english.str"));
        StartClubAfresh();
    }
    void TearDown() override {
        ShutdownClubFrontEnd();
        ResetClubTransport();
        DialogFixture::TearDown();
    }
    std::string Settings() const { return folder + "CVLM.INI"; }
};
