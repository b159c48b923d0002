// The X11 connection's socket under an SDL window; -1 on another video driver.
#pragma once

struct SDL_Window;
int SdlX11ConnectionFd(SDL_Window* window);
