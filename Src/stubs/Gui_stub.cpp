/*
 * Gives the button animation call an empty body, so it changes nothing.
 */
#include "engine/Gui.h"

void AnimateButtons() {}
