// The view the rules and the records show the game through; until the screens register theirs, nothing shows.
#include "rules/View.h"

#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "platform/Platform.h"
#include "rules/Move.h"
#include "rules/Unit.h"
#include "sound/Sound.h"

void PlayMoveTracksOnTheClock(const UnitSlot* unit, int32_t sound) {
    bool soundPlayed = false;
    if (IsUnitVisible(unit)) {
        PlaySoundEffect(sound);
        soundPlayed = true;
    }
    gStopMoveRequest = 0;
    // The steps are timed from now: a frame time left from an earlier pass (or an earlier game) would move the
    // first step early or late.
    gFrameTime = PlatTimeMs();
    for (;;) {
        gTankIsMoving = StepMovementTracks();
        if (gTankIsMoving == 0 || gStopMoveRequest) break;
        PumpMessagesOnce();
        gFrameTime = PlatTimeMs();
        if (!soundPlayed && IsUnitVisible(unit)) {
            PlaySoundEffect(sound);
            soundPlayed = true;
        }
    }
}

void PlayDirectMoveTracksOnTheClock() {
    gFrameTime = PlatTimeMs();
    while (StepMovementTracks()) {
        WaitMilliseconds(15, true);
        gFrameTime = PlatTimeMs();
    }
}

namespace {

void NoDrawAll(int32_t, int32_t) {}
void Nothing() {}
bool NoObject(int32_t) { return false; }
bool NoObjects(int32_t, int32_t) { return false; }
void NoHex(int32_t, int32_t) {}
void NoLayer(bool) {}
void NoNumber(int32_t) {}
void NoUnitInfo(const UnitSlot*, int32_t, int32_t) {}
void NoRedraw(bool) {}

const GameView kNoView = {
    .drawAllObjects = NoDrawAll,
    .restoreAllObjectBackgrounds = Nothing,
    .drawActiveObjects = Nothing,
    .keepObjectInView = NoObject,
    .showBothObjects = NoObjects,
    .centerViewOnHex = NoHex,
    .showUnitLayer = NoLayer,
    .drawHexOverlay = NoHex,
    .loadMapPicture = NoNumber,
    .drawDemolishedBridges = Nothing,
    .demolishBridge = NoNumber,
    .refreshHover = Nothing,
    .screenChanged = Nothing,
    .redrawScreen = NoRedraw,
    .playMoveTracks = PlayMoveTracksOnTheClock,
    .playDirectMoveTracks = PlayDirectMoveTracksOnTheClock,
    .playFiringAnimation = NoObject,
    .playHitAnimation = NoObject,
    .showTurnBriefing = NoNumber,
    .showScenarioEndBanner = NoNumber,
    .showArmyRoster = Nothing,
    .slideStatusPanel = Nothing,
    .closeUnitPanel = Nothing,
    .refreshDeployRows = Nothing,
    .updateMapButtons = Nothing,
    .updateMapButtonsOnMap = Nothing,
    .showCombatUnitInfo = NoUnitInfo,
};

const GameView* gView = &kNoView;

}  // namespace

void SetGameView(const GameView* view) { gView = view ? view : &kNoView; }
const GameView& View() { return *gView; }
