#include "screens/Start.h"

uint8_t gEmailGame = 0;
