#include "support/ViewCalls.h"

#include "engine/GameModes.h"
#include "rules/View.h"

#include <algorithm>
#include <string>

namespace {
std::vector<std::string> gCalls;

void Note(const char* name, std::initializer_list<int> args = {}) {
    std::string call = name;
    for (int a : args) call += " " + std::to_string(a);
    gCalls.push_back(call);
}

const GameView kNotingView = {
    .drawAllObjects = [](int32_t skip, int32_t shade) { Note("drawAllObjects", {skip, shade}); },
    .restoreAllObjectBackgrounds = [] { Note("restoreAllObjectBackgrounds"); },
    .drawActiveObjects = [] { Note("drawActiveObjects"); },
    .keepObjectInView = [](int32_t object) { return Note("keepObjectInView", {object}), false; },
    .showBothObjects = [](int32_t a, int32_t b) { return Note("showBothObjects", {a, b}), false; },
    .centerViewOnHex = [](int32_t x, int32_t y) { Note("centerViewOnHex", {x, y}); },
    .showUnitLayer = [](bool air) { Note("showUnitLayer", {air ? 1 : 0}); },
    .drawHexOverlay = [](int32_t x, int32_t y) { Note("drawHexOverlay", {x, y}); },
    .loadMapPicture = [](int32_t map) { Note("loadMapPicture", {map}); },
    .drawDemolishedBridges = [] { Note("drawDemolishedBridges"); },
    .demolishBridge = [](int32_t site) { Note("demolishBridge", {site}); },
    .refreshHover = [] { Note("refreshHover"); },
    .screenChanged = [] { Note("screenChanged"); },
    .redrawScreen = [](bool now) { Note("redrawScreen", {now ? 1 : 0}); },
    // The tracks are played on the clock as without the screens, so that the sprites end where they go.
    .playMoveTracks =
        [](const UnitSlot* unit, int32_t sound) {
            Note("playMoveTracks", {sound});
            PlayMoveTracksOnTheClock(unit, sound);
        },
    .playDirectMoveTracks =
        [] {
            Note("playDirectMoveTracks");
            PlayDirectMoveTracksOnTheClock();
        },
    .playFiringAnimation = [](int32_t object) { return Note("playFiringAnimation", {object}), false; },
    .playHitAnimation = [](int32_t object) { return Note("playHitAnimation", {object}), false; },
    .showTurnBriefing = [](int32_t kind) { Note("showTurnBriefing", {kind}); },
    .showScenarioEndBanner = [](int32_t kind) { Note("showScenarioEndBanner", {kind}); },
    // The roster's mode is entered as the screens' view enters it.
    .showArmyRoster =
        [] {
            Note("showArmyRoster");
            SetGameMode(kModeRoster, true);
        },
    .slideStatusPanel = [] { Note("slideStatusPanel"); },
    .closeUnitPanel =
        [] {
            if (gGameMode == kModeUnitPanel) Note("closeUnitPanel");
        },
    .refreshDeployRows = [] { Note("refreshDeployRows"); },
    .updateMapButtons = [] { Note("updateMapButtons"); },
    // Noted as the screens' view shows them: while the map (or the unit panel) is the screen.
    .updateMapButtonsOnMap =
        [] {
            if (gGameMode == kModeMap) Note("updateMapButtons");
        },
    .showCombatUnitInfo = [](const UnitSlot*, int32_t attack, int32_t defence) {
        Note("showCombatUnitInfo", {attack, defence});
    },
};
}  // namespace

void WatchViewCalls() {
    gCalls.clear();
    SetGameView(&kNotingView);
}

const std::vector<std::string>& ViewCalls() { return gCalls; }

bool ViewCalled(const std::string& call) { return std::find(gCalls.begin(), gCalls.end(), call) != gCalls.end(); }
