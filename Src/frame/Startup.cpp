// Start-up and the connections between the layers: every seam a lower layer calls through is filled here with
// the routines of the layer above that owns it.
#include "frame/Frame.h"

#include "editors/ScenarioEditor.h"
#include "engine/Dialog.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Hotspot.h"
#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Pointer.h"
#include "engine/Random.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "engine/Ticks.h"
#include "frame/Keys.h"
#include "net/Dispatch.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "net/ClubSession.h"
#include "platform/Platform.h"
#include "records/HighScore.h"
#include "records/Replay.h"
#include "rules/Equip.h"
#include "rules/Move.h"
#include "rules/Outbox.h"
#include "rules/Phase.h"
#include "rules/ScenarioList.h"
#include "rules/Unit.h"
#include "screens/GameView.h"
#include "screens/SaveList.h"
#include "screens/MapScreen.h"
#include "sound/Sound.h"
#include "svl/Src/Svl.h"

#include <cstdio>
#include <cstring>

// Brings the game up in a fixed order: DoInit first fills the hooks that lower layers call
// through, then makes the window, finds the data folders, opens the resource pack and loads what
// the screens need. Early failures return false, which WinMain turns into exit code 1; from the
// display surfaces on, fatal ones go to AbortInit with a code. The accelerator table and its count
// are globals because the main loop passes them to PlatTranslateAccelerator.
const PlatAccel* gAccelTable = nullptr;
int32_t gAccelCount = 0;

namespace {

constexpr const char* kPackFile = "tarvek2.dat";
constexpr const char* kBuildTime = "Fri Jan  9 13:41:06 1998";

// Ending the game: the replay written out, then the network and the sound closed.
void CloseModules() {
    FlushReplayBuffer();
    CloseNetwork();
    ShutdownSoundSystem();
}

}  // namespace

// Runs before the window is created, so a message that reaches MainWndProc during creation already
// finds the mode table and GameWndProc registered.
void ConnectLayers() {
    FillModeTable();
    SetGameWindowProc(GameWndProc);
    ConnectScreens();
    // The save and load lists write and read the scenario while the editor runs.
    SetScenarioFileHandlers({SaveScenarioFromList, LoadScenarioFromList, ConfirmScenarioDiscard});
    ConnectReplayOutbox();
    ConnectNetworkExecutors();
    // The main loop and the dialog duty set in WinMain both run the Network and Music ticks, so
    // messages and music go on while a dialog is open.
    SetTick(Tick::Network, ReceiveMessages);
    SetTick(Tick::Music, UpdateMusic);
    SetTick(Tick::Club, PumpClubSocketEvents);
    SetButtonClickSound([] { PlaySoundEffect(kClickSound); });
    SetLocalTurnProbe(IsLocalPlayersTurn);
    SetModuleShutdown(ModuleShutdown{CloseModules, FreeScenarioList});
}

bool DoInit() {
    ConnectLayers();
    if (!PlatCreateWindow("Tarvek2", MainWndProc)) {
        std::fprintf(stderr, "tarvek2: the game window could not be created: %s\n", PlatWindowError());
        Logf("DoInit : the game window could not be created: %s\n", PlatWindowError());
        return false;
    }
    SetApplicationGuid();
    // From here on a failed step has a window to take down before it returns false.
    if (!SetupDataFolders()) {
        std::fprintf(stderr, "tarvek2: the program folder's path is too long\n");
        PlatDestroyWindow();
        return false;
    }
    RemoveLeftoverTemporaryFiles();
    std::memset(gBuildStamp, 0, sizeof gBuildStamp);
    // The first 12 characters are kept, the zero at index 12 ends the text and index 13 holds a 1
    // behind it, so gBuildStamp needs at least 14 bytes.
    std::memcpy(gBuildStamp, kBuildTime, 12);
    gBuildStamp[12] = 0;
    gBuildStamp[13] = 1;
    Logf("------------------------------------------\n%s\n------------------------------------------\n",
         kBuildTime);
    NetLogf("------------------------------------------\n%s\n------------------------------------------\n",
            kBuildTime);
    ClearDisplayObjects();
    ClearOccupancyMap();

    char path[kPathSize];
    MakeProgramPath(kPackFile, path);
    if (!OpenPack(path, 10)) {
        Logf("DoInit : unable to init fast file \n");
        std::fprintf(stderr, "tarvek2: the resource pack %s is missing or damaged\n", path);
        PlatDestroyWindow();
        return false;
    }
    // The id equals kKeyTableId; for any other the table would be null with a count of 0.
    gAccelTable = LoadAcceleratorTable(138, &gAccelCount);
    HideSystemCursor();

    if (int32_t r = CreateDisplaySurfaces(); r != DD_OK) AbortInit(r);
    for (auto& m : gMovingObjects) m = -1;

    InitSoundSystem();
    // A sound bank that fails to load is only logged and start-up goes on, while the equipment,
    // palette, font and shapes below are required.
    if (!LoadBank(1)) Logf("ERROR FAILED TO LOAD BANK 1 \n");

    MakeProgramPath("equip97.eqp", path);
    if (!LoadEquipmentFile(path)) AbortInit(15);
    if (!InitVFX()) AbortInit(12);
    if (!InitPalette()) AbortInit(13);
    if (!LoadFont()) AbortInit(14);
    if (!LoadInterfaceShapes()) AbortInit(6);
    InitDialogs();
    gWorkBuffer = static_cast<uint8_t*>(MallocLogged(640 * 480, __LINE__, __FILE__));
    if (!gWorkBuffer) AbortInit(0);
    std::memset(gWorkBuffer, 255, 640 * 480);
    if (!InitMemoryPool(1600000)) AbortInit(10);
    InitGlobalText();
    ClearPlayerTable();
    ClearUnitTable();

    // The mode table names PlayIntroMovie as this mode's entry, so ConnectLayers must have run by
    // now.
    SetGameMode(kModeIntro, true);

    SeedRandomFromTime();
    LoadHighScores();
    LoadInterfaceSettings();
    gForcedWinner = 255;
    return true;
}
