// The program's entry, its main loop and the window procedures.
#include "frame/Frame.h"

#include "ai/Ai.h"
#include "engine/Dialog.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"
#include "engine/GameKind.h"
#include "engine/Ticks.h"
#include "frame/Keys.h"
#include "net/MultiplayerSetup.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "net/ClubSession.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Outbox.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "screens/MapDraw.h"
#include "screens/Start.h"
#include "screens/MapScreen.h"
#include "sound/Movie.h"
#include "sound/Sound.h"

#include <cstdlib>
#include <cstdio>
#include <string>

bool IsGameIdle() {
    if (gTankIsMoving || IsModalWaitRunning() || IsComputerTurnRunning() || IsWaitingForReceipt()) return false;
    if (gGameMode == kModeMap && !gNetworkGame && IsComputerPlayer(gActivePlayer) && gVictoryResult == 255)
        return false;
    return true;
}

// In a network game's session, nothing of the game's own running: whatever comes next comes from the peers.
bool IsWaitingOnlyForPeers() {
    if (!DPlayIsOpen() || IsClubSessionActive()) return false;
    return !gTankIsMoving && !IsModalWaitRunning() && !IsComputerTurnRunning();
}

bool ScriptCondition(const char* name, const char* argument, bool* known) {
    std::string n = name ? name : "";
    long value = argument && *argument ? std::strtol(argument, nullptr, 10) : 0;
    *known = true;
    // Every condition waits for the game to wait for the player as well, so that the input after it is not taken
    // in the middle of something (a message waiting for its receipts, a move).
    bool idle = IsGameIdle();
    if (n == "mode") return idle && gGameMode == value;
    if (n == "network") return idle && gNetworkGame == value;
    if (n == "players") {
        long used = 0;
        for (const NetPlayerSlot& s : gPlayerSlots) used += s.inUse;
        return idle && used >= value;
    }
    if (n == "sessions") return idle && gEnumCount >= value;
    if (n == "chat") return idle && gChatIx >= value;
    if (n == "turn") return idle && gTurn >= value;
    if (n == "myturn")
        return idle && gNetworkGame && gLocalPlayer >= 0 && gLocalPlayer == gActivePlayer && gVictoryResult == 255;
    bool holds = ClubScriptCondition(name, value, known);
    return holds && idle;
}

bool ScriptHexToScreen(int32_t column, int32_t row, int32_t* x, int32_t* y) {
    if (column < 0 || row < 0 || column >= gGameMap.width || row >= gGameMap.height) return false;
    auto place = [&] {
        int32_t px = 0, py = 0;
        HexToPixel(column, row, px, py);
        *x = px - gViewX + gViewRect[0];
        *y = py - gViewY + gViewRect[1];
        return *x >= gViewRect[0] + 5 && *x <= gViewRect[2] - 5 && *y >= gViewRect[1] + 5 && *y <= gViewRect[3] - 5;
    };
    if (place()) return true;
    // Out of sight: the view moves to the hex first, as a player scrolls there.
    CenterViewOnHex(column, row);
    RedrawAll(true);
    return place();
}

int WinMain(const char* commandLine) {
    std::snprintf(gCommandLine, sizeof gCommandLine, "%s", commandLine ? commandLine : "");
    if (!ActivateRunningInstance()) {
        std::fprintf(stderr, "tarvek2: the game is already running from %s\n", PlatProgramFolder().c_str());
        return 0;
    }
    PlatSetIdleProbe(IsGameIdle);
    PlatSetPeerWaitProbe(IsWaitingOnlyForPeers);
    PlatSetScriptProbes(ScriptCondition, ScriptHexToScreen);
    // A dialog's loop keeps the music going and the network's messages coming, as the other modal loops do.
    SetDialogBackgroundDuty([] {
        RunTick(Tick::Music);
        RunTick(Tick::Network);
    });
    // The game messages the rules and screens build leave through the envelope (tests that start the game
    // in-process keep their capture).
    SetNetworkOutbox(NetworkOutbox{SendGameMessage, CloseNetwork});
    if (!DoInit()) return 1;
    bool running = gAppActive != 0;
    StartBackgroundThread();
    PlayMusic(0);
    if (!running) return 0;
    int exitCode = 0;
    while (MainLoopPass(&exitCode)) {
        // A script's end closed the window, and what it asked was cancelled: no one is left to answer, so the
        // game ends rather than waiting for input that cannot come.
        if (PlatNoMoreInput() && PlatWindowExists()) endgame(__LINE__, __FILE__);
    }
    return exitCode;
}

bool MainLoopPass(int* exitCode) {
    // 1. An expired turn clock ends the turn as End Turn would.
    if (gTimeExpired) {
        gTimeExpired = 0;
        SetGameMode(kModeMap, true);
        gActiveButton = 12;
        MainScreenButtonClick();
    }
    // 2. Music.
    if (gGameMode != kModeMovie) RunTick(Tick::Music);
    // 3. A computer side plays its whole turn.
    if (gActivePlayer >= 0 && gActivePlayer <= 3 && !gNetworkGame && IsComputerPlayer(gActivePlayer) &&
        gGameMode == kModeMap) {
        PlayComputerTurn(gActivePlayer);
        if (gVictoryResult == 255 && NextPlayer(0) == -1) NewTurn(1, 0);
    }
    // 4. Frame time.
    gFrameTime = PlatTimeMs();
    // 5. Movement tracks.
    uint8_t wasMoving = gTankIsMoving;
    gTankIsMoving = StepMovementTracks();
    if (gTankIsMoving == 0 && wasMoving != 0) {
        gTankIsMoving = 0;
        // A move that its own loop already completed (every local move, a stop-click, a move not shown) is
        // not completed again here.
        if (gMoveFinishPending) FinishUnitMove(GetUnit(gActivePlayer, gActiveUnit), true, false);
    }
    // 6, 7. Buttons, and the multiplayer sessions.
    AnimateButtons();
    if (gGameMode == kModeMultiplayer) PollMPlaySessions();
    // 8. At most one window message.
    PlatMsg msg;
    bool tookMessage = PlatPeekMessage(&msg, false);
    if (tookMessage) {
        PlatPeekMessage(&msg, true);
        if (msg.message == WM_QUIT) {
            if (exitCode) *exitCode = static_cast<int>(msg.wParam);
            return false;
        }
        if (!PlatTranslateAccelerator(gAccelTable, gAccelCount, msg)) {
            PlatTranslateMessage(msg);
            PlatDispatchMessage(msg);
        }
    }
    // 9. Network messages, then the background duties (they may ask for an auto-repeat below).
    RunTick(Tick::Network);
    RunBackgroundTick();
    // 10. Auto-repeat of a held button.
    if (gButtonRepeat) {
        gButtonRepeat = 0;
        ScanButtons(1, gMouseX, gMouseY);
    }
    // 11. Output.
    bool scrolled = UpdateScroll();
    if (scrolled) {
        if (gDirty) {
            gDrawnOrigin[0] = -1;
            gDrawnOrigin[1] = -1;
        }
        RedrawScreen();
    } else if (!ClubHoldsScreen()) {
        FrameHook();
        DrawMouseCursor();
        PresentDirtyRects(false);
    }
    // 12. With nothing due (no input taken, no scroll, nothing moving or playing, the player to act), the loop
    // sleeps until the next input or timer instead of going round again at once; what it drew is shown first.
    if (!tookMessage && !scrolled && gGameMode != kModeMovie && IsGameIdle()) WaitWhileIdle();
    return true;
}

LRESULT MainWndProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLUB_SOCKET && gClubLibraryLoaded) {
        QueueClubSocketEvent(wParam, lParam);
        return 0;
    }
    return ModeWindowProc(message, wParam, lParam);
}

LRESULT GameWndProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
    case WM_QUIT: return 0;
    case WM_DESTROY:
        ShutdownClubFrontEnd();
        endgame(__LINE__, __FILE__);
        return 0;
    case WM_CLOSE:
        // Closing the window ends the program as the quit key does, asking first about unsaved editor work.
        if (MayEndProgram(gGameMode)) PlatDestroyWindow();
        return 0;
    case WM_PAINT: PaintMovieWindow(); return 0;
    case WM_ACTIVATEAPP:
        gAppActive = static_cast<uint8_t>(wParam);
        if (IsClubSessionActive()) gAppActive = 0;
        return 0;
    case WM_KEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_F11)) TakeScreenshot();
        return 0;
    case WM_SYSKEYUP: ScanButtonKeys(message, wParam); return 0;
    case WM_COMMAND: HandleMenuCommand(LowWord(wParam)); return 0;
    case WM_MOUSEMOVE:
        gMouseX = LParamX(lParam);
        gMouseY = LParamY(lParam);
        if (!ScanButtons(message, gMouseX, gMouseY)) {
            SetMouseShape(0);
            if (gLitButton != -1) {
                HideFloatingText();
                SetLitButton(-1);
                gLitButton = -1;
                if (gGameMode == kModeLanding || gGameMode == kModeMap) RedrawBoxBackground(2);
                else if (gGameMode >= kModeBuy && gGameMode <= kModeEditorBuy) RedrawBoxBackground(9);
                else if (gGameMode == kModeInspect) RedrawBoxBackground(84);
                else if (gGameMode == kModeRoster) RedrawBoxBackground(129);
                else if (gGameMode == kModeStart) ShowStartHint();
            }
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        gLeftButtonDown = message == WM_LBUTTONDOWN ? 1 : 0;
        ScanButtons(message, gMouseX, gMouseY);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        gRightButtonDown = message == WM_RBUTTONDOWN ? 1 : 0;
        ScanButtons(message, gMouseX, gMouseY);
        return 0;
    default: return PlatDefWindowProc(message, wParam, lParam);
    }
}
