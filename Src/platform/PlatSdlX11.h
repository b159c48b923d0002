// The X11 side of an SDL window: its connection's socket, and puts of the window's pixels from shared memory.
#pragma once

#include <cstdint>

struct SDL_Window;

// The X11 connection's socket under an SDL window; -1 on another video driver.
int SdlX11ConnectionFd(SDL_Window* window);

// The size the X server gives an X11 window, which is not SDL's where no window manager made it full screen (SDL
// then tells the desktop's size while the window keeps the one it was made with); false on another video driver.
bool SdlX11WindowSize(SDL_Window* window, int* w, int* h);

// Puts of the window's pixels that never wait for the X server unless they must: true when the window is an X11
// window on a server that shares memory with us and shows 32-bit pixels laid out as 0x00RRGGBB.
bool SdlX11PutOpen(SDL_Window* window);
void SdlX11PutClose();
// Room for w x h pixels in rows of w, to be written and then put; null when there is none to be had (the puts
// are closed then).
uint32_t* SdlX11PutBegin(int w, int h);
// Puts the pixels of the last begin at x, y of the window and hands the request to the server.
void SdlX11PutEnd(int x, int y);
// What the window shows in a rectangle (0x00RRGGBB, w x h in rows), read back from the server; false when it
// cannot be read.
bool SdlX11ReadWindow(int x, int y, int w, int h, uint32_t* out);
