// The save and load lists and the game menu on the small demo scenario: the lists' entries, a save under a typed
// name with its description, renaming and overwriting, writes that fail, names that are refused, double clicks,
// the play-by-mail load, the scenario editor's list, and the menu's choices by kind of game.
#include "screens/PlayScreenFixture.h"

#include "editors/Editors.h"
#include "records/SavedGame.h"
#include "rules/Message.h"
#include "screens/SaveList.h"
#include "support/MessageCapture.h"
#include "support/TestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class SaveScreens : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        LoadCrossingTurn2();
        SetGameMode(kModeMap, false);
        save = std::string(gSaveFolder);
        CapturePrints();
    }
    void TearDown() override {
        ConnectLayers(); // the editor's way to its files back, as start-up registers it
        gEditorMode = 0;
        FreeSaveList();
        PlayScreenFixture::TearDown();
    }

    static void Script(const std::string& lines) { PlatLoadScriptText(lines + "\nwait 3600000\n"); }
    static std::string ClickLine(const Hotspot& h) {
        return "click " + std::to_string((h.left + h.right) / 2) + " " + std::to_string((h.top + h.bottom) / 2);
    }
    static Hotspot& Row(int row) { return GetSaveListRows()[row]; }
    // A list opened from a screen, as the keys and the game menu open it.
    static void Open(int mode, int from = kModeMap) {
        SetGameMode(from, false);
        gMenuReturnMode = from;
        SetGameMode(mode, true);
    }
    static std::string Names() {
        std::string out;
        for (int i = 0; i < gNumSaveEntries; ++i)
            out += std::string(gSaveList[i].name) + ((gSaveList[i].attributes & kFileAttributeFolder) ? "/ " : " ");
        return out;
    }
    static int EntryNamed(const char* name) {
        for (int i = 0; i < gNumSaveEntries; ++i)
            if (std::strcmp(gSaveList[i].name, name) == 0) return i;
        return -1;
    }
    // A saved game of the position as it stands, with a description.
    void WriteSave(const std::string& name, const char* description, bool email = false) {
        std::memset(gSaveDescription, 0, sizeof gSaveDescription);
        std::strcpy(gSaveDescription, description);
        ASSERT_TRUE(SaveGameToFile((save + name).c_str(), gInCampaign != 0, email, true));
    }
    static void Touch(const std::string& path) { ASSERT_TRUE(WriteFileBytes(path, {1, 2, 3})); }
    static std::string DescriptionIn(const std::string& path) {
        char* d = ReadSavedGameDescription(path.c_str());
        std::string out = d ? d : "(none)";
        std::free(d);
        return out;
    }
    static size_t Boxes() { return PlatShownMessageBoxes().size(); }

    std::string save;
};

TEST_F(SaveScreens, TheListsShowTheirKindOfFileSortedWithoutRegardToCaseAndTheNewFileFirst) {
    for (const char* name : {"charlie.sav", "Alpha.sav", "bravo.csv", "Delta.CSV", "echo.eml", "notes.txt"})
        Touch(save + name);
    ASSERT_TRUE(PlatMakeFolder(save + "folder.sav"));
    const struct {
        const char* what;
        int mode;
        uint8_t campaign, email;
        const char* names;
        int title;
    } cases[] = {
        {"load", kModeLoadList, 0, 0, "Alpha.sav bravo.csv charlie.sav Delta.CSV folder.sav/ ", 228},
        {"load in a campaign", kModeLoadList, 1, 0, "Alpha.sav bravo.csv charlie.sav Delta.CSV folder.sav/ ", 228},
        {"save", kModeSaveList, 0, 0, "[New file] Alpha.sav charlie.sav folder.sav/ ", 227},
        {"save in a campaign", kModeSaveList, 1, 0, "[New file] bravo.csv Delta.CSV ", 227},
        {"load a play-by-mail turn", kModeLoadList, 0, 1, "echo.eml ", 228},
        {"save a play-by-mail turn", kModeSaveList, 0, 1, "[New file] echo.eml ", 227},
    };
    for (const auto& c : cases) {
        gInCampaign = c.campaign;
        gEmailGame = c.email;
        Prints().clear();
        Open(c.mode);
        EXPECT_EQ(Names(), c.names) << c.what;
        EXPECT_TRUE(Printed("181:" + std::string(GetText(kTextGui, c.title)))) << c.what;
        // Rows past the last entry are hidden and take no click; OK waits for a choice.
        for (int row = 0; row < kSaveListRows; ++row)
            EXPECT_EQ(Enabled(Row(row)) && Visible(Row(row)), row < gNumSaveEntries) << c.what << " row " << row;
        EXPECT_FALSE(Enabled(Row(kSaveOkRow))) << c.what;
        CancelSaveLoadScreen();
        EXPECT_EQ(gGameMode, kModeMap) << c.what;
    }
    gInCampaign = gEmailGame = 0;
}

TEST_F(SaveScreens, AFolderOfMoreThan500SavedGamesListsTheFirst500) {
    auto make = [this](const char* format, int from, int to) {
        char name[32];
        for (int i = from; i < to; ++i) {
            std::snprintf(name, sizeof name, format, i);
            Touch(save + name);
        }
    };
    make("g%03d.sav", 0, 300);
    make("C%03d.csv", 0, 300);
    Open(kModeLoadList);
    ASSERT_EQ(gNumSaveEntries, kMaxSaveEntries);
    // Every saved game is found before the campaign games that fill the rest, and all of it is in one order.
    EXPECT_GE(EntryNamed("g299.sav"), 0);
    EXPECT_GE(EntryNamed("C199.csv"), 0);
    EXPECT_LT(EntryNamed("C200.csv"), 0);
    for (int i = 1; i < gNumSaveEntries; ++i)
        EXPECT_LT(strcasecmp(gSaveList[i - 1].name, gSaveList[i].name), 0) << i;
    // The list scrolls to its last five rows and no further.
    for (int i = 0; i < kMaxSaveEntries; ++i)
        ScrollSaveListDown();
    EXPECT_EQ(gFirstSaveRow, kMaxSaveEntries - kSaveListRows);
    ScrollSaveListUp();
    EXPECT_EQ(gFirstSaveRow, kMaxSaveEntries - kSaveListRows - 1);
    CancelSaveLoadScreen();
    // A save list holds the new-file entry and the first 499 games.
    make("g%03d.sav", 300, 520);
    Open(kModeSaveList);
    ASSERT_EQ(gNumSaveEntries, kMaxSaveEntries);
    EXPECT_TRUE(IsNewFileEntry(0));
    EXPECT_STREQ(gSaveList[1].name, "g000.sav");
    EXPECT_STREQ(gSaveList[kMaxSaveEntries - 1].name, "g498.sav");
}

TEST_F(SaveScreens, AnEntryShowsItsOwnDescription) {
    WriteSave("river.sav", "Before the river");
    WriteSave("blank.sav", "");
    ASSERT_TRUE(WriteFileBytes(save + "short.sav", std::vector<uint8_t>(100, 'x')));
    Open(kModeLoadList);
    const struct {
        const char* entry;
        const char* shown;
    } cases[] = {
        {"river.sav", "Before the river"},
        {"blank.sav", "No description."},
        {"short.sav", "No description."}, // too short to hold one
    };
    for (const auto& c : cases) {
        Prints().clear();
        const int entry = EntryNamed(c.entry);
        ASSERT_GE(entry, 0);
        ClickOn(Row(entry - gFirstSaveRow));
        EXPECT_EQ(gSelectedSave, entry);
        EXPECT_TRUE(Enabled(Row(kSaveOkRow)));
        EXPECT_TRUE(Printed(std::string("184:") + c.shown)) << c.entry;
        PlatAdvanceVirtualClock(1000);
    }
    // The descriptions read for the list leave the one of the running game as it was.
    EXPECT_STREQ(gSaveDescription, "");
    // Above the description nothing prints, and the panel shows no empty fields there: as dark as between them.
    FlipSurface();
    const TextBox &left = gTextBoxes[182], &right = gTextBoxes[183];
    const int between = MeanLuminance(left.right + 3, left.top, right.left - 3, left.bottom);
    for (const TextBox* b : {&left, &right})
        EXPECT_LT(MeanLuminance(b->left, b->top, b->right, b->bottom) * 100, between * 115);

    // The scenario editor's list: a scenario's own description, not the bytes at offset 14 of its record.
    char from[kPathSize];
    MakeScenarioPath("crossing.scn", from);
    ASSERT_TRUE(WriteFileBytes(std::string(gUserScenarioFolder) + "crossing.scn", ReadFileBytes(from)));
    uint8_t ply = 0;
    char* own = ReadScenarioDescription(from, ply);
    ASSERT_NE(own, nullptr);
    std::vector<uint8_t> header = ReadFileBytes(from);
    std::string atOffset14(reinterpret_cast<const char*>(header.data() + 14),
                           strnlen(reinterpret_cast<const char*>(header.data() + 14), 250));
    CancelSaveLoadScreen();
    gEditorMode = 1;
    Open(kModeEditorFiles, kModeScenarioEditorMap);
    EXPECT_EQ(GetSaveListKind(), kSaveKindScenario);
    const int entry = EntryNamed("crossing.scn");
    ASSERT_GE(entry, 0);
    ASSERT_NE(gSaveList[entry].text, nullptr);
    EXPECT_STREQ(gSaveList[entry].text, own);
    EXPECT_NE(std::string(gSaveList[entry].text), atOffset14);
    std::free(own);
}

TEST_F(SaveScreens, ASaveUnderANewNameWritesTheGameAndItsDescription) {
    gTurn = 5;
    Open(kModeSaveList);
    Script("type Bridge Held\nkey enter\ntype Held the bridge on turn 5\nkey enter\nclick 320 300");
    ClickOn(Row(0));
    EXPECT_EQ(gGameMode, kModeMap); // back where the list was opened from, after the notice
    EXPECT_STREQ(gYesNoText, "Bridge Held.sav has been saved.");
    EXPECT_EQ(DescriptionIn(save + "Bridge Held.sav"), "Held the bridge on turn 5");
    // The file holds the game: loading it brings turn 5 back.
    gTurn = 9;
    ASSERT_TRUE(LoadGameFromFile((save + "Bridge Held.sav").c_str(), false, true));
    EXPECT_EQ(gTurn, 5);
}

TEST_F(SaveScreens, NamesThatAreNotPlainFileNamesAreRefused) {
    const struct {
        const char* name;
        bool taken;
    } cases[] = {
        {"Bridge Held", true}, {"v1.2", true},     {"caf\xE9", true}, {"../up", false}, {"a/b", false},
        {"a\\b", false},       {"/abs", false},    {"..", false},     {"x..y", false},  {"c:x", false},
        {"tab\there", false},  {"del\x7F", false}, {".sav", false},   {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAcceptableSaveName(c.name), c.taken) << c.name;

    // Typed on the screen: a message, and nothing written here or above the save folder.
    Open(kModeSaveList);
    const size_t boxes = Boxes();
    Script("type ../escape\nkey enter");
    PlatQueueMessageBoxAnswer(IDOK);
    ClickOn(Row(0));
    EXPECT_EQ(Boxes(), boxes + 1);
    EXPECT_NE(PlatShownMessageBoxes().back().find("cannot be used"), std::string::npos);
    EXPECT_EQ(gGameMode, kModeSaveList);
    EXPECT_FALSE(PlatFileExists(save + "../escape.sav"));
    EXPECT_FALSE(PlatFileExists(save + "escape.sav"));
    EXPECT_FALSE(PlatFileExists(save + "..escape.sav"));
}

TEST_F(SaveScreens, ARenamedSaveLosesItsOldFileOnlyOnceTheNewOneIsWritten) {
    const struct {
        const char* what;
        const char* typed;
        bool blocked;           // a folder stands where the new file would go
        const char* afterwards; // the files of the save folder
    } cases[] = {
        {"a new name", "new", false, "new.sav "},
        {"the same name in other letters", "OLD", false, "old.sav "},
        {"a new name that cannot be written", "new", true, "new.sav/ old.sav "},
    };
    for (const auto& c : cases) {
        RemoveTree(save);
        ASSERT_TRUE(PlatMakeFolder(save));
        gTurn = 2;
        WriteSave("old.sav", "The old one");
        const std::vector<uint8_t> old = ReadFileBytes(save + "old.sav");
        if (c.blocked) {
            ASSERT_TRUE(PlatMakeFolder(save + "new.sav"));
        }
        gTurn = 7;
        Open(kModeSaveList);
        const int entry = EntryNamed("old.sav");
        ASSERT_GE(entry, 0);
        const size_t boxes = Boxes();
        // The name starts as the entry's; the description as its own, kept with Enter.
        Script(std::string("key backspace\nkey backspace\nkey backspace\ntype ") + c.typed +
               "\nkey enter\nkey enter\nclick 320 300");
        if (c.blocked) PlatQueueMessageBoxAnswer(IDOK);
        ClickOn(Row(entry));
        std::string files;
        for (const PlatFindEntry& f : PlatListFolder(save, "*.sav"))
            files += f.name + (f.isFolder ? "/ " : " ");
        EXPECT_EQ(files, c.afterwards) << c.what;
        if (c.blocked) {
            EXPECT_EQ(ReadFileBytes(save + "old.sav"), old) << c.what;
            EXPECT_EQ(Boxes(), boxes + 1) << c.what; // the player is told
            EXPECT_NE(PlatShownMessageBoxes().back().find("unable to create"), std::string::npos);
            EXPECT_EQ(gGameMode, kModeSaveList) << c.what; // the list stays up
            CancelSaveLoadScreen();
        } else {
            const std::string file = save + c.afterwards;
            EXPECT_EQ(DescriptionIn(file.substr(0, file.size() - 1)), "The old one") << c.what;
            EXPECT_EQ(gGameMode, kModeMap) << c.what;
        }
    }
}

TEST_F(SaveScreens, ClickingASavesRowTwiceWritesItOverWithItsDescription) {
    WriteSave("alpha.sav", "First of two");
    WriteSave("bravo.sav", "Second of two");
    gTurn = 8;
    Open(kModeSaveList);
    const int alpha = EntryNamed("alpha.sav"), bravo = EntryNamed("bravo.sav");
    // The first click opens the name on its row; a click on the same row takes the name as it is, and the save
    // keeps its description without asking for one.
    Script(ClickLine(Row(alpha)) + "\nclick 320 300");
    ClickOn(Row(alpha));
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_EQ(DescriptionIn(save + "alpha.sav"), "First of two");
    gTurn = 2;
    ASSERT_TRUE(LoadGameFromFile((save + "alpha.sav").c_str(), false, true));
    EXPECT_EQ(gTurn, 8);

    // A click on another row leaves the name unfinished and the entry chosen: a click on it then saves at once.
    gTurn = 11;
    Open(kModeSaveList);
    Script(ClickLine(Row(alpha)));
    ClickOn(Row(bravo));
    EXPECT_EQ(gSelectedSave, bravo);
    EXPECT_EQ(gGameMode, kModeSaveList);
    Script("click 320 300");
    ClickOn(Row(bravo));
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_EQ(DescriptionIn(save + "bravo.sav"), "Second of two");
    ASSERT_TRUE(LoadGameFromFile((save + "bravo.sav").c_str(), false, true));
    EXPECT_EQ(gTurn, 11);

    // A folder listed as a save cannot be written over: the player is told and the folder stays.
    ASSERT_TRUE(PlatMakeFolder(save + "folder.sav"));
    Open(kModeSaveList);
    const int folder = EntryNamed("folder.sav");
    ASSERT_GE(folder, 0);
    Script(ClickLine(Row(folder)));
    PlatQueueMessageBoxAnswer(IDOK);
    ClickOn(Row(folder));
    EXPECT_EQ(gGameMode, kModeSaveList);
    EXPECT_TRUE(PlatFolderExists(save + "folder.sav"));
    EXPECT_NE(PlatShownMessageBoxes().back().find("unable to create"), std::string::npos);
}

TEST_F(SaveScreens, EscapeAndCancelLeaveTheNameUnsaved) {
    const struct {
        const char* what;
        std::string input;
        int mode; // where the screen is afterwards
    } cases[] = {
        {"Escape in the name", "type gone\nkey esc", kModeSaveList},
        {"Escape in the description", "type gone\nkey enter\ntype words\nkey esc", kModeSaveList},
        {"Cancel while typing the name", "type gone\n" + ClickLine(Row(kSaveCancelRow)), kModeMap},
        {"Cancel while typing the description", "type gone\nkey enter\n" + ClickLine(Row(kSaveCancelRow)), kModeMap},
    };
    for (const auto& c : cases) {
        Open(kModeSaveList);
        Script(c.input);
        ClickOn(Row(0));
        EXPECT_EQ(gGameMode, c.mode) << c.what;
        EXPECT_FALSE(PlatFileExists(save + "gone.sav")) << c.what;
        if (gGameMode == kModeSaveList) {
            EXPECT_EQ(gSelectedSave, -1) << c.what;
            CancelSaveLoadScreen();
        }
    }
}

TEST_F(SaveScreens, ASecondClickWithin500msLoadsTheEntry) {
    gTurn = 3;
    WriteSave("game.sav", "");
    const struct {
        uint32_t gap;
        bool loads;
    } cases[] = {{499, true}, {500, true}, {501, false}, {2000, false}};
    for (const auto& c : cases) {
        gTurn = 9;
        Open(kModeLoadList);
        ClickOn(Row(0));
        PlatAdvanceVirtualClock(c.gap);
        ClickOn(Row(0));
        EXPECT_EQ(gGameMode, c.loads ? kModeMap : kModeLoadList) << c.gap;
        EXPECT_EQ(gTurn, c.loads ? 3 : 9) << c.gap;
        if (!c.loads) {
            // OK loads the chosen entry whatever the time.
            ClickOn(Row(kSaveOkRow));
            EXPECT_EQ(gTurn, 3);
        }
        PlatAdvanceVirtualClock(1000);
    }
    // A damaged save is refused with a message, and the game and the list stay as they were.
    ASSERT_TRUE(WriteFileBytes(save + "game.sav", std::vector<uint8_t>(30000, 0xEE)));
    gTurn = 9;
    Open(kModeLoadList);
    Script("");
    PlatQueueMessageBoxAnswer(IDOK);
    const size_t boxes = Boxes();
    ClickOn(Row(0));
    ClickOn(Row(0));
    EXPECT_EQ(Boxes(), boxes + 1);
    EXPECT_EQ(gGameMode, kModeLoadList);
    EXPECT_EQ(gTurn, 9);
}

TEST_F(SaveScreens, APlayByMailTurnIsSavedAndItsLoadAsksTheAddresseeBeforeTheTurnPasses) {
    gPlayerState[1].computer = 0;
    std::strcpy(gEmailAddresses[0], "anna@front");
    std::strcpy(gEmailAddresses[1], "boris@front");
    // Player 0 ends his turn: the save list for his turn's file, then the start screen.
    gEmailGame = 1;
    gMenuReturnMode = kModeMap;
    ClickOn(GetMainScreenRows()[kRowEndTurn]);
    ASSERT_EQ(gGameMode, kModeSaveList);
    EXPECT_EQ(GetSaveListKind(), kSaveKindEmail);
    Script("type turn\nkey enter\ntype Anna's turn 2\nkey enter\nclick 320 300");
    ClickOn(Row(0));
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_EQ(gEmailGame, 0);
    ASSERT_TRUE(PlatFileExists(save + "turn.eml"));
    const struct {
        const char* typed;
        bool passes;
    } cases[] = {{"boris@front", true}, {"anna@front", false}, {"mallory", false}};
    for (const auto& c : cases) {
        std::memset(gEmailAddresses, 0, sizeof gEmailAddresses);
        gActivePlayer = 0;
        SetGameMode(kModeStart, false);
        gEmailGame = 1; // the start screen's e-mail panel, continuing a game
        gMenuReturnMode = kModeStart;
        SetGameMode(kModeLoadList, true);
        ASSERT_EQ(Names(), "turn.eml ");
        Script(std::string("type ") + c.typed + "\nkey enter" + (c.passes ? "" : "\nclick 320 300"));
        ClickOn(Row(0));
        ClickOn(Row(0));
        EXPECT_STREQ(gEmailAddresses[1], "boris@front") << c.typed; // read from the turn's file
        if (c.passes) {
            EXPECT_EQ(gActivePlayer, 1) << c.typed;
            EXPECT_EQ(gEmailGame, 1) << c.typed;
            EXPECT_EQ(gGameMode, kModeBriefing) << c.typed;
        } else {
            EXPECT_EQ(gActivePlayer, 0) << c.typed; // the turn did not pass
            EXPECT_EQ(gPlayerState[1].finished, 0) << c.typed;
            EXPECT_EQ(gEmailGame, 0) << c.typed;
            EXPECT_EQ(gGameMode, kModeStart) << c.typed;
        }
    }
}

std::vector<std::string> gScenarioCalls;
bool RecordScenarioSave(const char* path) {
    gScenarioCalls.push_back(std::string("save ") + path);
    return true;
}
bool RecordScenarioLoad(const char* path) {
    gScenarioCalls.push_back(std::string("load ") + path);
    return true;
}

TEST_F(SaveScreens, TheScenarioEditorsListWritesAndReadsThroughTheEditor) {
    gScenarioCalls.clear();
    const std::string users = gUserScenarioFolder;
    RemoveTree(users);
    ASSERT_TRUE(PlatMakeFolder(users));
    Touch(users + "ridge.scn");
    Touch(save + "game.sav");
    gEditorMode = 1;
    // Without the editor's handlers nothing is written.
    SetScenarioFileHandlers({nullptr, nullptr});
    Open(kModeEditorFiles, kModeScenarioEditorMap);
    Script("type plain\nkey enter\nkey enter");
    ClickOn(Row(0));
    EXPECT_EQ(gGameMode, kModeEditorFiles);
    EXPECT_FALSE(PlatFileExists(users + "plain.scn"));
    CancelSaveLoadScreen();
    EXPECT_EQ(gGameMode, kModeScenarioEditorMap);

    SetScenarioFileHandlers({RecordScenarioSave, RecordScenarioLoad});
    Prints().clear();
    Open(kModeEditorFiles, kModeScenarioEditorMap);
    EXPECT_EQ(Names(), "[New file] ridge.scn ");
    EXPECT_TRUE(Printed("181:" + std::string(GetText(kTextGui, 115))));
    // The name is all it asks for: a scenario's description is its settings screen's.
    Script("type valley\nkey enter\nclick 320 300");
    ClickOn(Row(0));
    EXPECT_EQ(gGameMode, kModeScenarioEditorMap);
    EXPECT_FALSE(Printed("181:" + std::string(GetText(kTextGui, 412))));
    // The game menu's load while the editor runs lists the scenarios too.
    Prints().clear();
    SetGameMode(kModeGameMenu, false);
    gMenuReturnMode = kModeScenarioEditorMap;
    SetGameMode(kModeLoadList, true);
    EXPECT_TRUE(Printed("181:" + std::string(GetText(kTextGui, 424))));
    ClickOn(Row(0));
    ClickOn(Row(0));
    EXPECT_EQ(gGameMode, kModeScenarioEditorMap);
    EXPECT_EQ(gScenarioCalls,
              (std::vector<std::string>{"save " + users + "valley.scn", "load " + users + "ridge.scn"}));
}

TEST_F(SaveScreens, TheGameMenuOffersWhatTheKindOfGameAllows) {
    const struct {
        const char* what;
        uint8_t network, email;
        bool quit, load, save, leave;
    } cases[] = {
        {"a game at one machine", 0, 0, true, true, true, true},
        {"a network game", 1, 0, true, false, false, true},
        {"a play-by-mail game", 0, 1, true, true, false, true},
    };
    Hotspot* menu = GetGameMenuRows();
    for (const auto& c : cases) {
        gNetworkGame = c.network;
        gEmailGame = c.email;
        Open(kModeGameMenu);
        EXPECT_EQ(Enabled(menu[kMenuQuitRow]), c.quit) << c.what;
        EXPECT_EQ(Enabled(menu[kMenuLoadRow]), c.load) << c.what;
        EXPECT_EQ(Enabled(menu[kMenuSaveRow]), c.save) << c.what;
        EXPECT_EQ(Enabled(menu[kMenuLeaveRow]), c.leave) << c.what;
        EXPECT_FALSE(Enabled(menu[kMenuOkRow])) << c.what;
        EXPECT_TRUE(Enabled(menu[kMenuCancelRow])) << c.what;
        CancelGameMenu();
        EXPECT_EQ(gGameMode, kModeMap) << c.what;
    }
    gNetworkGame = gEmailGame = 0;
}

TEST_F(SaveScreens, TheGameMenusChoicesLeadWhereTheySay) {
    Hotspot* menu = GetGameMenuRows();
    // A choice is chosen alone and OK acts on it; a second click within 500 ms acts at once.
    Open(kModeGameMenu);
    ClickOn(menu[kMenuLoadRow]);
    PlatAdvanceVirtualClock(600);
    ClickOn(menu[kMenuSaveRow]);
    EXPECT_EQ(menu[kMenuLoadRow].flags & kHotSelected, 0);
    EXPECT_NE(menu[kMenuSaveRow].flags & kHotSelected, 0);
    ClickOn(menu[kMenuOkRow]);
    EXPECT_EQ(gGameMode, kModeSaveList);
    EXPECT_EQ(GetSaveListReturnMode(), kModeMap);
    CancelSaveLoadScreen();
    Open(kModeGameMenu);
    ClickOn(menu[kMenuLoadRow]);
    PlatAdvanceVirtualClock(300);
    ClickOn(menu[kMenuLoadRow]);
    EXPECT_EQ(gGameMode, kModeLoadList);
    CancelSaveLoadScreen();
    // The roster's menu comes back to the roster.
    Open(kModeGameMenu, kModeRoster);
    ClickOn(menu[kMenuLoadRow]);
    ClickOn(menu[kMenuOkRow]);
    CancelSaveLoadScreen();
    EXPECT_EQ(gGameMode, kModeRoster);

    // Quitting a network game tells the others which slot left, closes the session, then shows the start screen.
    ClearSentNetMessages();
    const int32_t closings = NetworkGameClosings();
    gNetworkGame = 1;
    gLocalPlayer = 1;
    Open(kModeGameMenu);
    PlatAdvanceVirtualClock(1000);
    ClickOn(menu[kMenuQuitRow]);
    ClickOn(menu[kMenuOkRow]);
    EXPECT_EQ(gGameMode, kModeStart);
    ASSERT_EQ(SentNetMessages().size(), 1u);
    EXPECT_EQ(SentNetMessages()[0].type, kMsgPlayerQuit);
    EXPECT_EQ(SentNetMessages()[0].payload, std::vector<uint8_t>{1});
    EXPECT_EQ(NetworkGameClosings(), closings + 1);
    EXPECT_EQ(gNetworkGame, 0);
    gLocalPlayer = -1;

    // Leaving the program asks first: No stays on the menu, Yes ends the program.
    Open(kModeGameMenu);
    PlatAdvanceVirtualClock(1000);
    Script(ClickLine(gYesNoRows[1]));
    ClickOn(menu[kMenuLeaveRow]);
    ClickOn(menu[kMenuOkRow]);
    EXPECT_EQ(gGameMode, kModeGameMenu);
    EXPECT_STREQ(gYesNoText, GetText(kTextGui, 257));
    Script(ClickLine(gYesNoRows[0]));
    EXPECT_THROW(ClickOn(menu[kMenuOkRow]), ProcessExit);
}

} // namespace
