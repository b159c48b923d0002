// The view the rules and the records show the game through: the map view with its objects and animations, the
// banners and the panels of the play screens. The screens implement it and register it at start-up; until then
// (and in a run without screens) every call does nothing, and a call that answers answers false, but for a move's
// tracks: they are played on the clock all the same (PlayMoveTracksOnTheClock, PlayDirectMoveTracksOnTheClock), so
// that the unit's sprite ends on its hex after the time the move takes.
#pragma once

#include <cstdint>

struct UnitSlot;

struct GameView {
    // ---- The map and its objects ----
    // Repaints every standing object into the map surface (the sprites come off first unless skipRestore; the
    // current shading rule runs when runShading).
    void (*drawAllObjects)(int32_t skipRestore, int32_t runShading);
    void (*restoreAllObjectBackgrounds)();
    // Draws the moving objects onto the screen over fresh map pixels and presents what changed (a frame of a
    // unit turning to face another).
    void (*drawActiveObjects)();
    // Moves the view when the object is too near its edges; true when the origin moved.
    bool (*keepObjectInView)(int32_t object);
    // Moves the view so that both objects show; true when it moved.
    bool (*showBothObjects)(int32_t a, int32_t b);
    void (*centerViewOnHex)(int32_t column, int32_t row);
    // Shows the occupants of the air (or ground) layer and hides the other layer's.
    void (*showUnitLayer)(bool airOnTop);
    // The flag and marker of one hex painted again.
    void (*drawHexOverlay)(int32_t column, int32_t row);
    // The map's picture of a map number built, with the hex grid when it is shown.
    void (*loadMapPicture)(int32_t mapNumber);
    // The broken bridges of a loaded game painted into the picture.
    void (*drawDemolishedBridges)();
    // A bridge site demolished: marked, its explosion played and the broken bridge painted.
    void (*demolishBridge)(int32_t site);
    // The map screen's hover shown again for the hex under the pointer (after a move).
    void (*refreshHover)();
    // The whole screen is drawn again at the next frame (the view moved, a move ended).
    void (*screenChanged)();
    // The whole screen drawn again, now or at the next frame (after a fight).
    void (*redrawScreen)(bool now);

    // ---- Animations ----
    // The tracks of a move played to their end, the unit's movement sound starting once the unit can be seen.
    void (*playMoveTracks)(const UnitSlot* unit, int32_t sound);
    // The tracks of a direct move (a retreat) played to their end, without a sound.
    void (*playDirectMoveTracks)();
    bool (*playFiringAnimation)(int32_t object);
    bool (*playHitAnimation)(int32_t object);

    // ---- Banners and panels ----
    void (*showTurnBriefing)(int32_t kind);
    void (*showScenarioEndBanner)(int32_t kind);
    // The army roster shown before a campaign's next scenario begins.
    void (*showArmyRoster)();
    // The status panel slides in when it is out and out when it is in.
    void (*slideStatusPanel)();
    // The unit panel closed when it is open (a fight begins).
    void (*closeUnitPanel)();
    // The deployment panel's list rows follow the waiting units.
    void (*refreshDeployRows)();
    // The map screen's command buttons follow the selected unit and the turn.
    void (*updateMapButtons)();
    // The same while the map screen is the screen shown (a reaction fire during a move).
    void (*updateMapButtonsOnMap)();
    // The status line's unit information during a fight: its attack and defence values.
    void (*showCombatUnitInfo)(const UnitSlot* unit, int32_t attack, int32_t defence);
};

// A move's tracks stepped on the clock until they end, one message pump between steps, with the unit's movement
// sound once it can be seen: how the screens play them, and what a run without them does.
void PlayMoveTracksOnTheClock(const UnitSlot* unit, int32_t sound);
// A direct move's tracks stepped on the clock, the screen presented between steps.
void PlayDirectMoveTracksOnTheClock();

// Registers the screens' view; null goes back to the view that shows nothing.
void SetGameView(const GameView* view);
const GameView& View();
