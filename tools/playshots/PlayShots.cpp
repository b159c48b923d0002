// playshots DATA_DIR OUT_PREFIX [SCENARIO]: starts the game headless on a data set, loads a scenario (the small
// demo scenario "crossing.scn" unless named), loads its map picture, and writes what the
// player sees as PNG pictures OUT_PREFIX-<name>.png: the turn briefing of the first turn, the unit panel of a
// unit the player has just named, the chat panel of a network game with a few lines, the new-equipment notice of
// the first player's nation for the half year before the scenario, and the scenario-end banner.
#include "engine/Draw.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Prim.h"
#include "engine/Shapes.h"
#include "frame/Frame.h"
#include "net/Envelope.h"
#include "platform/Platform.h"
#include "rules/Equip.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "screens/Banner.h"
#include "screens/MapDraw.h"
#include "screens/NewEquip.h"
#include "screens/UnitPanel.h"
#include "screens/MapScreen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Shot(const std::string& prefix, const char* name) {
    int32_t pitch = 0;
    const uint8_t* pixels = PlatGetFrontPixels(&pitch);
    std::string path = prefix + "-" + name + ".png";
    bool ok = pixels && PlatWritePng(path.c_str(), pixels, kScreenWidth, kScreenHeight, pitch, PlatGetPalette());
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: playshots DATA_DIR OUT_PREFIX [SCENARIO]\n");
        return 2;
    }
    std::string data = argv[1], prefix = argv[2], scenario = argc > 3 ? argv[3] : "crossing.scn";
    if (data.back() != '/') data += '/';
    if (!PlatInitBackend(PlatBackend::Null)) return 1;
    PlatSetVirtualClock(true);
    PlatSetProgramFolder(data);
    if (!DoInit()) return 1;
    gAppActive = 1;
    LoadUnitShapes();

    char path[kPathSize];
    MakeScenarioPath(scenario.c_str(), path);
    if (!LoadScenario(path, false, true)) {
        std::fprintf(stderr, "playshots: %s could not be loaded\n", path);
        return 1;
    }
    if (!LoadMapPicture(gGameMap.number)) std::fprintf(stderr, "playshots: no picture for map %d\n", gGameMap.number);
    for (int32_t p = 1; p < kNumPlayers; ++p)
        gPlayerState[p].computer = 1;
    gMouseX = 620;
    gMouseY = 460;
    SetMapViewport(40, 35, 599, 438, false);
    gViewX = 40;
    gViewY = 60;

    bool ok = true;
    // The first turn starts with its briefing.
    StartGame(1);
    ok = Shot(prefix, "briefing") && ok;
    CloseBanner();

    // The unit panel of a unit with a transport of its own, over the map.
    SetGameMode(kModeMap, true);
    UnitSlot* shown = nullptr;
    for (UnitSlot& u : gUnits[0]) {
        bool pictured = u.equip && u.equip->shape != gDefaultShapeTbd;
        if (u.state == kUnitStateOnMap && pictured && (!shown || (u.organicTransport && !shown->organicTransport)))
            shown = &u;
    }
    if (shown) {
        shown->fuel = static_cast<uint8_t>(GetPanelMaxFuel(shown) * 3 / 4);
        OpenUnitPanel(shown);
        // The player names the unit: the name field is emptied and the new name typed.
        std::string script;
        for (int i = 0; i < kUnitNameLength; ++i)
            script += "key backspace\n";
        PlatLoadScriptText(script + "type Able Battery\nkey enter\nwait 3600000\n");
        RenameUnit();
        ok = Shot(prefix, "unitpanel") && ok;
        CloseUnitPanel();
    }

    // The chat panel of a network game between the two players, with the other player's lines and our own.
    SetGameMode(kModeMap, true);
    gNetworkGame = 1;
    gLocalPlayer = 0;
    AddChatLine("Your armour is late again, Commander.", 1, false);
    AddChatLine("It will be at the bridge before the rain.", 0, false);
    AddChatLine("We shall see. Ostrand holds.", 1, false);
    UpdateMainScreenButtons();
    ToggleChatPanel();
    ok = Shot(prefix, "chat") && ok;
    RefreshChatPanel();
    gNetworkGame = 0;
    gLocalPlayer = -1;

    // The new equipment of the last half year, as a campaign shows it between two scenarios.
    SetGameMode(kModeMap, true);
    int32_t toYear = gScenario.year, toMonth = gScenario.month, fromYear = toYear, fromMonth = toMonth - 6;
    if (fromMonth < 1) {
        fromMonth += 12;
        --fromYear;
    }
    ShowNewEquipmentNotice(gScenario.players[0].countries[0], fromYear, fromMonth, toYear, toMonth);
    if (gGameMode == kModeNewEquipment) {
        RedrawAll(true);
        ok = Shot(prefix, "notice") && ok;
    }

    // A won scenario's end banner.
    SetGameMode(kModeMap, true);
    gVictoryResult = kResultNormal;
    gWinnerSide = gPlayerState[0].side;
    ShowScenarioEndBanner(0);
    ok = Shot(prefix, "scenarioend") && ok;
    return ok ? 0 : 1;
}
