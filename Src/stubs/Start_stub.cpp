#include "screens/Start.h"

uint8_t gEmailGame = 0;
char gEmailAddresses[4][kEmailAddressSize];
