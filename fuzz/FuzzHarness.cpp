// The harness every fuzz target runs in: the registry of targets, the base game they run over, putting it back
// after each input, and the helpers the entry functions and seed writers share.
#include "FuzzDigest.h"
#include "FuzzTarget.h"

#include "ai/Ai.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Hotspot.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Pointer.h"
#include "engine/Prim.h"
#include "engine/Random.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "engine/Ticks.h"
#include "net/Dispatch.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "net/ClubSession.h"
#include "platform/ByteIO.h"
#include "platform/Platform.h"
#include "platform/SessionService.h"
#include "records/Campaign.h"
#include "records/CampaignScript.h"
#include "records/SavedGame.h"
#include "records/Replay.h"
#include "rules/Combat.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Outbox.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/ScenarioList.h"
#include "rules/Spotting.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/View.h"
#include "screens/GameView.h"
#include "screens/MapDraw.h"
#include "screens/Screens.h"
#include "screens/Start.h"
#include "screens/MapScreen.h"
#include "sound/Movie.h"
#include "sound/Sound.h"
#include "svl/Src/Svl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <unistd.h>

#ifndef TARVEK2_FUZZ_DATA
#define TARVEK2_FUZZ_DATA ""
#endif

namespace fs = std::filesystem;

namespace {

std::vector<FuzzTarget>& Registry() {
    static std::vector<FuzzTarget> targets;
    return targets;
}

const char* const kMemoryFolder = "/dev/shm";

// The scenario the base game plays, and the seed of its dice.
constexpr const char* kBaseScenario = "crossing.scn";
constexpr int32_t kBaseSeed = 1944;
// Player turns of the recorded game the seeds are made from.
constexpr int kRecordedPlayerTurns = 4;

using TextCopy = std::vector<std::pair<int32_t, std::string>>;

struct BaseGame {
    bool started = false;
    std::string demo, data;
    std::vector<uint8_t> save;     // the base game's saved game, no replay tail
    std::vector<uint8_t> replay;   // its live replay
    std::vector<uint8_t> settings; // its "tv2.int"
    RandomState dice{};
    char scenarioPath[kPathSize] = {};
    uint8_t scenarioLoadedFlag = 0;
    GameDigest digest;                                           // the whole game
    GameDigest resources;                                        // its resources alone
    // The texts as start-up and the base game's load read them, slot by slot, put back in place of reading their
    // files again (empty until the base game has started).
    TextCopy tables[kNumTextTables];
    TextCopy equipNames;
    int16_t numEquipNames = 0;
    // What a saved game does not hold.
    uint8_t firstTurn = 0, victoryResult = 0, winnerSide = 0, forcedWinner = 0, forcedResult = 0, maxPlayers = 0;
    uint16_t timeLimit = 0;
    int16_t viewRect[4] = {};
    char email[kNumEmailAddresses][kEmailAddressSize] = {};
    CampaignState campaignState{};
    CampaignRecord campaign{};
    int16_t campaignIx = 0;
    // The session's values as the base game's saved game gives them back (the digest's "session" part).
    struct Session {
        int16_t activeUnit = 0;
        uint8_t viewSide = 0, preparationPhase = 0, firstTurn = 0, forcedWinner = 0, forcedResult = 0;
        uint8_t networkGame = 0, maxPlayers = 0, emailGame = 0, fogOfWar = 0;
        int8_t localPlayer = 0;
        uint16_t timeLimit = 0;
    } session;
};
BaseGame gBase;
bool gFuzzPackOpen = false;
bool gWholeDigestAlways = false;
std::string gPendingStateChange;
// The game is the base game as the last restore or input left it and checked it; and it was when this input began.
bool gAtBase = false, gInputBeganAtBase = false;

[[noreturn]] void ExitHook(int status) {
    std::fprintf(stderr, "fuzz: the game ended the process with status %d\n", status);
    std::abort();
}

void RemoveDataCopy() {
    std::error_code ec;
    if (!gBase.data.empty()) fs::remove_all(gBase.data, ec);
}

std::string Slash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

[[noreturn]] void HarnessFailure(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

std::string ProgramFile(const char* name) {
    return gBase.data + name;
}

// The window the game's window procedure serves below the frame: the club's socket events, then the current
// mode's procedure, and for the modes without one the movie's painting (the frame's own keys and menus are not
// fuzzed).
LRESULT FuzzWindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLUB_SOCKET && gClubLibraryLoaded) {
        QueueClubSocketEvent(wParam, lParam);
        return 0;
    }
    return ModeWindowProc(message, wParam, lParam);
}
LRESULT FuzzGameWindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintMovieWindow();
        return 0;
    }
    return PlatDefWindowProc(message, wParam, lParam);
}

// A movie has no screen to enter.
void EnterNothing() {}

// The seams start-up connects, filled as the frame fills them from the layers below it. Of the mode table only
// the screens a reader can switch to: the map screen (the default), the start screen after a lost network game,
// the army roster of a campaign save and the movie's own window procedure.
GameView gFuzzView; // the screens' view, with the map picture as LoadMapPictureForFuzzing draws it
void LoadMapPictureForFuzzing(int32_t mapNumber);

void ConnectFuzzLayers() {
    SetDefaultScreen(EnterMainScreen, DrawMainScreen);
    SetModeRoutines(kModeStart, {EnterStartScreen, DrawStartScreen});
    SetModeRoutines(kModeRoster, {RosterScreenInit, DrawRosterScreen});
    SetModeRoutines(kModeMovie, {EnterNothing, nullptr, nullptr, MovieWndProc});
    SetGameWindowProc(FuzzGameWindowProc);
    ConnectScreens();
    gFuzzView = View();
    gFuzzView.loadMapPicture = LoadMapPictureForFuzzing;
    SetGameView(&gFuzzView);
    ConnectReplayOutbox();
    ConnectNetworkExecutors();
    SetNetworkOutbox(NetworkOutbox{SendGameMessage, CloseNetwork});
    SetTick(Tick::Network, ReceiveMessages);
    SetTick(Tick::Music, UpdateMusic);
    SetTick(Tick::Club, PumpClubSocketEvents);
    SetButtonClickSound([] { PlaySoundEffect(kClickSound); });
    SetLocalTurnProbe(IsLocalPlayersTurn);
}

// Start-up's steps for what the game runs on, as the program's start-up makes them.
void StartUp() {
    if (CreateDisplaySurfaces() != DD_OK) HarnessFailure("no display surfaces");
    for (auto& m : gMovingObjects)
        m = -1;
    if (!InitSoundSystem() || !LoadBank(1)) HarnessFailure("no sound library or no bank 1");
    if (!LoadEquipmentFile(ProgramFile("equip97.eqp").c_str())) HarnessFailure("no equipment file");
    if (!InitVFX() || !InitPalette() || !LoadFont() || !LoadInterfaceShapes()) HarnessFailure("no interface");
    gWorkBuffer = static_cast<uint8_t*>(std::malloc(640 * 480));
    if (!gWorkBuffer) HarnessFailure("no work buffer");
    std::memset(gWorkBuffer, 255, 640 * 480);
    if (!InitMemoryPool(kMemoryPoolSize)) HarnessFailure("no memory pool");
    InitGlobalText();
    ClearPlayerTable();
    ClearUnitTable();
    LoadInterfaceSettings();
    BuildScenarioList(0);
}

TextCopy CopySlots(char* const* slots, int32_t count) {
    TextCopy out;
    for (int32_t i = 0; i < count; ++i)
        if (const char* t = slots[i]) out.emplace_back(i, t);
    return out;
}

// Slots (freed already) as the copy holds them, each at least minSize bytes.
void InstallSlots(char** slots, const TextCopy& copy, size_t minSize) {
    for (const auto& [slot, text] : copy) {
        size_t size = std::max(text.size() + 1, minSize);
        char* p = static_cast<char*>(std::calloc(size, 1));
        if (!p) HarnessFailure("no memory for a text");
        std::memcpy(p, text.data(), text.size());
        slots[slot] = p;
    }
}

// A table as the copy holds it; the unit names keep their 21-byte slots.
void InstallTable(int32_t table, const TextCopy& copy) {
    FreeTextTable(table);
    InstallSlots(gTextTables[table].slots, copy, table == kTextUnitNames ? size_t{kUnitNameSlotSize + 1} : 0);
}

// The base game's map picture as LoadMapPicture draws it from its pieces (with the flags and markers of the base
// scenario), kept from the first restore: drawing it afresh is most of what a restore costs. A restore copies it
// back and sets what LoadMapPicture sets; the check after every restore compares the whole game, map picture
// included, with the base game.
struct BasePicture {
    bool kept = false;
    int32_t map = -1;
    int16_t pixelWidth = 0, pixelHeight = 0;
    uint16_t width = 0, height = 0;
    int32_t pitch = 0;
    std::vector<uint8_t> pixels;
};
BasePicture gPicture;

// Puts the kept pixels back in the tiles where the surface differs from them, and notes those writes: the tiles
// left alone still hold what they held, so the map picture's own kept copy of its pieces (which copies back only
// the tiles written since it matched the surface) stays true.
void PutBackPixels(uint8_t* surface, const uint8_t* kept, size_t pitch, size_t rows) {
    const size_t side = kWriteTileSide, tiles = (pitch + side - 1) / side;
    std::vector<uint8_t> written(tiles); // the tiles of this row of tiles written
    for (size_t top = 0; top < rows; top += side) {
        const size_t bottom = std::min(rows, top + side);
        std::fill(written.begin(), written.end(), 0);
        bool any = false;
        for (size_t y = top; y < bottom; ++y) {
            uint8_t* to = surface + y * pitch;
            const uint8_t* from = kept + y * pitch;
            if (FuzzSameBytes(to, from, pitch)) continue;
            // The runs of tiles along the row that differ, each copied whole.
            for (size_t t = 0; t < tiles;) {
                auto differs = [&](size_t tile) {
                    const size_t left = tile * side;
                    return !FuzzSameBytes(to + left, from + left, std::min(side, pitch - left));
                };
                if (!differs(t)) {
                    ++t;
                    continue;
                }
                size_t end = t + 1;
                while (end < tiles && differs(end))
                    ++end;
                std::memcpy(to + t * side, from + t * side, std::min(end * side, pitch) - t * side);
                std::fill(written.begin() + static_cast<long>(t), written.begin() + static_cast<long>(end), 1);
                any = true;
                t = end;
            }
        }
        for (size_t t = 0; any && t < tiles;) {
            if (!written[t]) {
                ++t;
                continue;
            }
            size_t end = t + 1;
            while (end < tiles && written[end])
                ++end;
            NoteBitmapWritten(gMapView.bitmap, static_cast<int64_t>(t * side), static_cast<int64_t>(top),
                              static_cast<int64_t>(std::min(end * side, pitch)), static_cast<int64_t>(bottom));
            t = end;
        }
    }
}

bool CopyMapSurface(bool keep) {
    uint8_t* px = nullptr;
    int32_t pitch = 0;
    if (!gMapSurface || PlatLockSurface(gMapSurface, &px, &pitch) != DD_OK) return false;
    size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(PlatSurfaceHeight(gMapSurface));
    bool ok = true;
    if (keep) {
        gPicture.pitch = pitch;
        gPicture.pixels.assign(px, px + bytes);
    } else if (pitch == gPicture.pitch && bytes == gPicture.pixels.size()) {
        PutBackPixels(px, gPicture.pixels.data(), static_cast<size_t>(pitch), bytes / static_cast<size_t>(pitch));
    } else {
        ok = false;
    }
    PlatUnlockSurface(gMapSurface);
    return ok;
}

// Without pixels, the picture counts as drawn but its pixels are left for a later call to copy (the restore copies
// them once the saved game is in, and nothing kept from the surface in between outlives that copy).
void DrawBaseMapPicture(bool pixels = true) {
    const int32_t map = gGameMap.number;
    if (gPicture.kept && gPicture.map == map) {
        gCurrentMap = -1;
        ForgetDrawnWindow();
        ResetMapShade();
        NoteMapSurfaceDrawn();
        if (!pixels || CopyMapSurface(false)) {
            gMapPixelWidth = gPicture.pixelWidth;
            gMapPixelHeight = gPicture.pixelHeight;
            gCurrentMap = static_cast<int16_t>(map);
            gGameMap.width = gPicture.width;
            gGameMap.height = gPicture.height;
            LowerViewOrigin();
            return;
        }
    }
    if (!LoadMapPicture(map)) HarnessFailure("the base game's map picture cannot be loaded again");
    gPicture.kept = CopyMapSurface(true);
    gPicture.map = map;
    gPicture.pixelWidth = gMapPixelWidth;
    gPicture.pixelHeight = gMapPixelHeight;
    gPicture.width = gGameMap.width;
    gPicture.height = gGameMap.height;
}

// While the harness restores the base game, its saved game's map comes from the kept picture too; a reader's own
// loads draw the picture from its pieces.
bool gRestoring = false;

void LoadMapPictureForFuzzing(int32_t mapNumber) {
    if (gRestoring && gPicture.kept && mapNumber == gPicture.map && gGameMap.number == mapNumber) {
        DrawBaseMapPicture(false);
    } else if (!LoadMapPicture(mapNumber)) {
        return;
    }
    DrawHexGridIfOn();
}

void ReopenGamePack() {
    if (!OpenPack(ProgramFile("tarvek2.dat").c_str(), 10)) HarnessFailure("the game's pack cannot be opened again");
    gFuzzPackOpen = false;
}

// Puts the base game back, part by part as the digest shows them changed (a part the digest does not hold counts
// as unchanged); all of it for an empty digest.
void RestoreBaseGame(const GameDigest& now) {
    auto changed = [&](const char* part) {
        if (now.parts.empty()) return true;
        const GameDigestPart* a = now.Find(part);
        const GameDigestPart* b = gBase.digest.Find(part);
        return a && (!b || !(*a == *b));
    };
    const bool kept = !now.parts.empty() && gBase.digest.parts.size() > 0;
    gAtBase = false; // until a caller has checked it
    if (gFuzzPackOpen) ReopenGamePack();
    // Replays still open are closed without giving the game back: the saved game below does that.
    if (gReplayHFile) {
        std::fclose(gReplayHFile);
        gReplayHFile = nullptr;
    }
    gReplayRunning = 0;
    bool reloadEquipment = changed("equipment") || changed("unit shapes");
    if (changed("palette")) {
        gPaletteLoaded = 0;
        if (!InitPalette()) HarnessFailure("the palette cannot be loaded again");
    }
    if (changed("font") && !LoadFont()) HarnessFailure("the font cannot be loaded again");
    if (changed("interface shapes")) {
        FreeShapes(); // the equipment names go with them
        if (!LoadInterfaceShapes()) HarnessFailure("the interface shapes cannot be loaded again");
        reloadEquipment = true;
    }
    if (reloadEquipment) {
        if (!LoadEquipmentFile(ProgramFile("equip97.eqp").c_str()))
            HarnessFailure("the equipment cannot be loaded again");
        LoadUnitShapes();
    } else if (changed("equipment names") && kept) {
        FreeEquipmentNames();
        InstallSlots(gEquipNames, gBase.equipNames, 0);
        gNumEquipNames = gBase.numEquipNames;
    } else if (changed("equipment names")) {
        LoadEquipmentText(ProgramFile("equip97.txt").c_str());
    }
    bool strings = changed("scenario strings"), names = changed("unit names");
    if (changed("interface texts")) {
        if (kept)
            for (int32_t t = 0; t < kNumTextTables; ++t)
                InstallTable(t, gBase.tables[t]);
        else
            InitGlobalText(); // all tables
        std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
        strings = names = !kept;
    }
    if (changed("settings")) {
        WriteFuzzFile(ProgramFile("tv2.int"), gBase.settings);
        LoadInterfaceSettings();
    }
    // The rest of the game comes back with its saved game.
    // The session alone is put back only while what a full restore also sets and the digest does not hold (the
    // mode, the map's viewport) is as the base game has it.
    bool gameChanged = now.parts.empty(),
         sessionAlone = !gameChanged && gGameMode == kModeMap &&
                        std::memcmp(gViewRect, gBase.viewRect, sizeof gViewRect) == 0;
    for (const GameDigestPart& part : now.parts) {
        if (gBase.resources.Find(part.name) != nullptr || !changed(part.name.c_str())) continue;
        gameChanged = true;
        sessionAlone = sessionAlone && part.name == "session";
    }
    if (!gameChanged || sessionAlone) {
        if (strings) InstallTable(kTextScenario, gBase.tables[kTextScenario]);
        if (names) InstallTable(kTextUnitNames, gBase.tables[kTextUnitNames]);
    }
    if (!gameChanged) return;
    if (sessionAlone) {
        // A network game set up and its messages refused one and all: the session's values go back, and what a
        // full restore also puts back that the digest does not hold (the live replay's file, the messages
        // waiting), while the saved game, the map and its objects stay as they are.
        const BaseGame::Session& s = gBase.session;
        gActiveUnit = s.activeUnit;
        gViewSide = s.viewSide;
        gLocalPlayer = s.localPlayer;
        gPreparationPhase = s.preparationPhase;
        gFirstTurn = s.firstTurn;
        gForcedWinner = s.forcedWinner;
        gForcedResult = s.forcedResult;
        gNetworkGame = s.networkGame;
        gMaxPlayers = s.maxPlayers;
        gTimeLimit = s.timeLimit;
        gEmailGame = s.emailGame;
        gFogOfWar = s.fogOfWar;
        WriteFuzzFile(gReplayFileName, gBase.replay);
        PlatClearMessages();
        return;
    }
    gNetworkGame = 0;
    gEmailGame = 0;
    gFirstTurn = gBase.firstTurn;
    gVictoryResult = gBase.victoryResult;
    gWinnerSide = gBase.winnerSide;
    gForcedWinner = gBase.forcedWinner;
    gForcedResult = gBase.forcedResult;
    gMaxPlayers = gBase.maxPlayers;
    gTimeLimit = gBase.timeLimit;
    std::memcpy(gEmailAddresses, gBase.email, sizeof gEmailAddresses);
    gCampaignState = gBase.campaignState;
    gCampaign = gBase.campaign;
    gCampaignIx = gBase.campaignIx;
    gFogOfWar = 1;
    gRestoring = true;
    bool loaded = LoadGameBytes(gBase.save.data(), gBase.save.size(), false, false, nullptr);
    gRestoring = false;
    if (!loaded) HarnessFailure("the base game's saved game cannot be loaded again");
    // As the game goes on after loading a game, on the map's picture drawn afresh with the objects around the view:
    // what the surface shows must not depend on where the view was or what was drawn on it before.
    if (gActivePlayer >= 0) InitSpotting(gActivePlayer);
    RestoreAllObjectBackgrounds();
    DrawBaseMapPicture();
    SetMapViewport(gBase.viewRect[0], gBase.viewRect[1], gBase.viewRect[2], gBase.viewRect[3], false);
    ForgetDrawnWindow();
    DrawAllObjectsOnMap(1, 0);
    RestoreRandomState(gBase.dice);
    std::memcpy(gScenarioPath, gBase.scenarioPath, sizeof gScenarioPath);
    gScenarioLoadedFlag = gBase.scenarioLoadedFlag;
    ResetReplay(); // the live replay, named as NewReplay names it
    gRecording = 1;
    gGameMode = kModeMap;
    WriteFuzzFile(gReplayFileName, gBase.replay);
    PlatClearMessages();
}

} // namespace

bool RegisterFuzzTarget(const FuzzTarget& target) {
    Registry().push_back(target);
    return true;
}

const std::vector<FuzzTarget>& FuzzTargets() {
    return Registry();
}

const FuzzTarget* FindFuzzTarget(const std::string& name) {
    for (const FuzzTarget& t : Registry())
        if (name == t.name) return &t;
    return nullptr;
}

void StartFuzzGame() {
    if (gBase.started) return;
    gBase.started = true;
    setenv("TARVEK2_LOG", "0", 0); // a million inputs must not fill the player's log

    const char* env = std::getenv("TARVEK2_FUZZ_DATA");
    gBase.demo = Slash(env && *env ? env : TARVEK2_FUZZ_DATA);
    if (gBase.demo == "/" || !fs::exists(gBase.demo + "tarvek2.dat"))
        HarnessFailure("no demo data in '" + gBase.demo + "' (TARVEK2_FUZZ_DATA names the folder)");
    std::error_code ec;
    // The private copy goes on the memory file system where the machine has one: the readers write and replace
    // files of it with every input, which costs a disk's file system far more than the reading does.
    const bool inMemory = fs::is_directory(kMemoryFolder, ec) && ::access(kMemoryFolder, W_OK) == 0;
    const fs::path root = inMemory ? fs::path(kMemoryFolder) : fs::temp_directory_path();
    std::string tmp = (root / "tarvek2-fuzz-XXXXXX").string();
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back(0);
    if (!::mkdtemp(name.data())) HarnessFailure("no temporary folder");
    gBase.data = Slash(name.data());
    fs::copy(gBase.demo, gBase.data, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) HarnessFailure("the demo data cannot be copied: " + ec.message());
    std::atexit(RemoveDataCopy);

    PlatInitBackend(PlatBackend::Null);
    PlatSetVirtualClock(true);
    PlatSetExitHook(ExitHook);
    // The game's window: the waits of animations end through its messages, and a movie plays while it is in front.
    ConnectFuzzLayers();
    if (!PlatCreateWindow("Tarvek2", FuzzWindowProc)) HarnessFailure("no window");
    PlatSetProgramFolder(gBase.data);
    if (!SetupDataFolders()) HarnessFailure("no data folders");
    ReopenGamePack();
    StartUp();
    // The base game's player has switched the music off: a track streamed and mixed through every wait of every
    // input is no part of any reader (the streams target plays its own).
    gSettings.musicOn = 0;
    if (!SaveInterfaceSettings()) HarnessFailure("the base game's settings cannot be written");

    // The game in progress: the small scenario, the computer on its second side, the first turn begun.
    SetRandomSeed(kBaseSeed, __LINE__, __FILE__);
    char path[kPathSize];
    MakeScenarioPath(kBaseScenario, path);
    if (!LoadScenario(path, false, true)) HarnessFailure("the base scenario cannot be loaded");
    for (int32_t p = 1; p < kNumPlayers; ++p)
        gPlayerState[p].computer = gPlayerState[p].inGame;
    gGameMode = kModeMap;
    gAiShowActions = 0;
    StartGame(1);
    NewReplay();
    if (!gRecording) HarnessFailure("the base game records no replay");
    if (!BuildSavedGame(false, false, false, gBase.save)) HarnessFailure("the base game cannot be saved");
    gBase.replay = ReadFuzzFile(gReplayFileName);
    gBase.settings = ReadFuzzFile(ProgramFile("tv2.int"));
    gBase.dice = SaveRandomState();
    std::memcpy(gBase.scenarioPath, gScenarioPath, sizeof gBase.scenarioPath);
    gBase.scenarioLoadedFlag = gScenarioLoadedFlag;
    gBase.firstTurn = gFirstTurn;
    gBase.victoryResult = gVictoryResult;
    gBase.winnerSide = gWinnerSide;
    gBase.forcedWinner = gForcedWinner;
    gBase.forcedResult = gForcedResult;
    gBase.maxPlayers = gMaxPlayers;
    gBase.timeLimit = gTimeLimit;
    std::memcpy(gBase.viewRect, gViewRect, sizeof gBase.viewRect);
    std::memcpy(gBase.email, gEmailAddresses, sizeof gBase.email);
    gBase.campaignState = gCampaignState;
    gBase.campaign = gCampaign;
    gBase.campaignIx = gCampaignIx;
    // The base is the game as its saved game gives it back, so that every restore reaches it exactly.
    RestoreBaseGame(GameDigest{});
    for (int32_t t = 0; t < kNumTextTables; ++t)
        gBase.tables[t] = CopySlots(gTextTables[t].slots, kTextTableSlots);
    gBase.equipNames = CopySlots(gEquipNames, kMaxEquipNames);
    gBase.numEquipNames = gNumEquipNames;
    gBase.session = BaseGame::Session{gActiveUnit,   gViewSide,  gPreparationPhase, gFirstTurn, gForcedWinner,
                                      gForcedResult, gNetworkGame, gMaxPlayers,     gEmailGame, gFogOfWar,
                                      gLocalPlayer,  gTimeLimit};
    gBase.digest = TakeGameDigest();
    gBase.resources = TakeGameDigest(DigestScope::kResources);
    RestoreBaseGame(GameDigest{});
    GameDigest again = TakeGameDigest();
    if (again != gBase.digest)
        HarnessFailure("the base game does not come back the same: " + DescribeDigestDifference(gBase.digest, again));
    gAtBase = true;
}

const std::string& FuzzDataFolder() {
    StartFuzzGame();
    return gBase.data;
}

const std::string& FuzzDemoFolder() {
    StartFuzzGame();
    return gBase.demo;
}

void ReportFuzzStateChange(const std::string& what) {
    if (gPendingStateChange.empty()) gPendingStateChange = what;
}

void CheckWholeGameAfterEveryInput(bool on) {
    gWholeDigestAlways = on;
}

void RestoreFuzzGame() {
    StartFuzzGame();
    RestoreBaseGame(TakeGameDigest());
    gAtBase = TakeGameDigest() == gBase.digest;
}

bool FuzzInputBeganOnTheBaseGame() {
    return gInputBeganAtBase;
}

FuzzResult RunFuzzInput(const FuzzTarget& target, const uint8_t* data, size_t size) {
    StartFuzzGame();
    gPendingStateChange.clear();
    gInputBeganAtBase = gAtBase;
    gAtBase = false;
    FuzzResult r;
    r.outcome = target.entry(data, size);
    gInputBeganAtBase = false;
    // A reader of start-up's resources changes only them; the whole game is looked at for the others.
    DigestScope scope = target.rule == FuzzStateRule::kLeavesTheGame && !gWholeDigestAlways ? DigestScope::kResources
                                                                                            : DigestScope::kWholeGame;
    const GameDigest& base = scope == DigestScope::kResources ? gBase.resources : gBase.digest;
    GameDigest after = TakeGameDigest(scope);
    bool applies = target.rule == FuzzStateRule::kAlwaysKeepsState ||
                   (target.rule == FuzzStateRule::kRefusalKeepsState && r.outcome == FuzzOutcome::kRefused);
    r.stateChange = gPendingStateChange;
    if (applies && r.stateChange.empty() && after != base) {
        // A playback gives the game back with its sprites drawn over the map as the playback left it, not on the
        // map's picture drawn afresh as the harness gives the base game: the map's pixels are not compared there.
        GameDigest compared = after;
        if (target.rule == FuzzStateRule::kAlwaysKeepsState)
            for (GameDigestPart& part : compared.parts)
                if (part.name == "map picture")
                    if (const GameDigestPart* b = base.Find(part.name)) part = *b;
        if (compared != base) r.stateChange = DescribeDigestDifference(base, compared);
    }
    if (gFuzzPackOpen || after != base) {
        RestoreBaseGame(after);
        GameDigest restored = TakeGameDigest(scope);
        if (restored != base)
            HarnessFailure("the base game was not put back: " + DescribeDigestDifference(base, restored));
    }
    // Only the whole game's digest tells that the base game is back.
    gAtBase = scope == DigestScope::kWholeGame;
    // The boxes the input showed go with it: kept, they would grow without end over a long run, and libFuzzer takes
    // an input that leaves more blocks allocated than it freed for a leak, runs it again and searches the heap.
    PlatForgetShownMessageBoxes();
    return r;
}

void UseLoadedGame() {
    for (int32_t p = 0; p < kNumPlayers; ++p)
        if (IsPlayerInGame(p)) InitSpotting(p);
    int32_t player = gActivePlayer >= 0 && gActivePlayer < kNumPlayers ? gActivePlayer : 0;
    bool forecast = false;
    for (UnitSlot& u : gUnits[player]) {
        if (u.state != kUnitStateOnMap) continue;
        ComputeMoveRange(&u, 255, 255);
        for (int32_t e = 0; e < kNumPlayers && !forecast; ++e) {
            if (e == player || !IsPlayerInGame(e) || gPlayerState[e].side == gPlayerState[player].side) continue;
            for (UnitSlot& t : gUnits[e]) {
                if (t.state != kUnitStateOnMap) continue;
                int32_t range = GetHexDistance(u.x, u.y, t.x, t.y);
                if (!CanUnitEngage(&u, &t, range, true, false, false)) continue;
                AttackUnit(&u, &t, range, false, true, false, false);
                forecast = true;
                break;
            }
        }
    }
    DrawAllObjectsOnMap(0, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Inputs of several files

std::vector<std::vector<uint8_t>> SplitFuzzInput(const uint8_t* data, size_t size, size_t parts) {
    std::vector<std::vector<uint8_t>> out;
    ByteReader r(data, size);
    for (size_t i = 0; i + 1 < parts; ++i) {
        size_t n = r.U32();
        n = std::min(n, r.Remaining());
        out.emplace_back(r.Ok() ? r.Current() : nullptr, r.Ok() ? r.Current() + n : nullptr);
        r.Skip(n);
    }
    size_t rest = r.Remaining();
    out.emplace_back(r.Ok() ? r.Current() : nullptr, r.Ok() ? r.Current() + rest : nullptr);
    return out;
}

std::vector<uint8_t> JoinFuzzInput(const std::vector<std::vector<uint8_t>>& parts) {
    ByteWriter w;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i + 1 < parts.size()) w.U32(static_cast<uint32_t>(parts[i].size()));
        w.Bytes(parts[i].data(), parts[i].size());
    }
    return std::move(w.Data());
}

// ---------------------------------------------------------------------------------------------------------------
// Packs

bool OpenFuzzPackImage(const uint8_t* data, size_t size) {
    StartFuzzGame();
    gFuzzPackOpen = true;
    return OpenPackImage(data, size, 10);
}

bool OpenFuzzPack(const std::vector<PackEntry>& files) {
    std::vector<uint8_t> image = MakePackImage(files);
    return OpenFuzzPackImage(image.data(), image.size());
}

namespace {
// The files of the demo data's pack, read once.
const std::vector<PackEntry>& DemoPack() {
    static const std::vector<PackEntry> pack = ReadPackImage(ReadFuzzFile(FuzzDemoFolder() + "tarvek2.dat"));
    return pack;
}
} // namespace

std::vector<uint8_t> DemoPackFile(const std::string& name) {
    for (const PackEntry& e : DemoPack())
        if (strcasecmp(e.name.c_str(), name.c_str()) == 0) return e.data;
    return {};
}

std::vector<std::string> DemoPackNames() {
    std::vector<std::string> names;
    for (const PackEntry& e : DemoPack())
        names.push_back(e.name);
    return names;
}

// ---------------------------------------------------------------------------------------------------------------
// Files

void DrainFuzzSession(PlatSession* session) {
    uint8_t buffer[kPlatMaxMessage];
    for (int n = 0; n < 256; ++n) {
        uint32_t from = 0, to = 0;
        size_t size = sizeof buffer;
        if (PlatSessionReceive(session, &from, &to, buffer, &size) == DPERR_NOMESSAGES) return;
    }
}

bool WriteFuzzFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> ReadFuzzFile(const std::string& path) {
    std::vector<uint8_t> out;
    if (!PlatReadFile(path, out, SIZE_MAX)) out.clear();
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// A recorded game

const RecordedFuzzGame& RecordFuzzGame() {
    static RecordedFuzzGame rec;
    static bool recorded = false;
    if (recorded) return rec;
    recorded = true;
    StartFuzzGame();
    // The computer plays the human player's turns too.
    for (int turn = 0; turn < kRecordedPlayerTurns && gVictoryResult == kResultUndecided; ++turn) {
        PlayComputerTurn(gActivePlayer);
        if (gVictoryResult != kResultUndecided) break;
        if (NextPlayer(0) == -1 && !NewTurn(1, 0)) break;
        FlushReplayBuffer();
        std::vector<uint8_t> save;
        if (BuildSavedGame(false, false, true, save)) rec.saves.push_back(std::move(save));
    }
    FlushReplayBuffer();
    rec.replay = ReadFuzzFile(gReplayFileName);
    // The records between the snapshots.
    for (ReplayRecordView& r : SplitReplayRecords(rec.replay.data(), rec.replay.size(), false))
        if (r.type != kMsgStart || !r.snapshot)
            rec.messages.push_back(RecordedFuzzMessage{r.type, std::move(r.payload)});
    RestoreBaseGame(GameDigest{});
    return rec;
}
