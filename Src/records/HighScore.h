// High scores.
#pragma once

bool LoadHighScores();
