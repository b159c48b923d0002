// High scores.
#pragma once

bool LoadHighScores();
void CancelHighScoreScreen();
