// Shared between the platform's common code and its back-ends.
#pragma once

#include "platform/Platform.h"

struct PlatBackendOps {
    bool (*open)();                     // window and presentation
    void (*close)();
    void (*pump)(bool wait);            // turn pending input into queued messages
    void (*present)(bool flip);         // show the front page
    int (*messageBox)(const char* text, const char* caption, uint32_t type);
    void (*showCursor)(bool show);
};

const PlatBackendOps* PlatNullBackend();
// Forgets the null back-end's input script: a fresh back-end has none and lets its virtual clock run.
void PlatNullForgetScript();
#ifdef TARVEK2_HAVE_SDL
const PlatBackendOps* PlatSdlBackend();
#endif

// Queue access for the back-ends.
void PlatQueueInput(uint32_t message, WPARAM wParam, LPARAM lParam);
void PlatSetKeyState(int vk, bool down);
size_t PlatQueuedCount();
void PlatNoteFrontChanged();
bool PlatTakeFrontChanged();
void PlatPresentNow(bool flip);
PlatIdleProbe PlatGetIdleProbe();
