// The input scripts of club players in game processes: logging in from the multiplayer screen, offering a game
// in the lobby and joining the first one offered.
#pragma once

#include "support/MPlayControls.h"

#include <string>

namespace club_scripts {

inline const ScreenPoint kClubChoice = OnMPlayPage(0, 20, 115, 200, 127);
inline constexpr int kThreeAtVarnel = 4, kCrossingAtVarnel = 1;  // rows of the lobby's Scenarios list

// Logs in as name with the password "pass-name".
inline std::string Login(const std::string& name) {
    using namespace mplay_controls;
    return "idle\nwait 300\n" + ClickAt(kStartNetwork) + ClickAt(kClubChoice) + ClickAt(kConnectionOk) +
           "dialog 6004\ndblcontrol 6002\ntype " + name + "\nkey tab\ntype pass-" + name +
           "\ncontrol 1\ndialog 6048\ncontrol 1\ndialog 6005\n";
}

inline std::string Offer(int scenarioRow, const std::string& game) {
    return "control 6024 " + std::to_string(scenarioRow) + "\nwait 300\ncontrol 6027\ndialog 6006\ncontrol 6046\ntype " +
           game + "\ncontrol 1\nwait 300\n";
}

// Chooses the first game offered and, once its creator has told what it holds, asks to join it.
inline std::string ChooseFirstGame() {
    return "until games 1 within 60000\ncontrol 6013 0\nuntil chosen 1 within 60000\n";
}
inline std::string JoinFirstGame() {
    return ChooseFirstGame() + "control 6026\n";
}

}  // namespace club_scripts
