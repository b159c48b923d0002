// Button drawing and hover help.
#pragma once

void AnimateButtons();
