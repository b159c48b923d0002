// The input scripts of club games between game processes: the login from the multiplayer screen, offering a game
// in the lobby, choosing and joining the first one offered, a player's turn.
#pragma once

#include "support/MPlayControls.h"

#include <string>
#include <utility>
#include <vector>

namespace club_scripts {

using namespace mplay_controls;

const ScreenPoint kClubChoice = OnMPlayPage(0, 20, 115, 200, 127);
// The map screen's chat: its button, the input line and the panel's close button (every recipient starts chosen).
const ScreenPoint kChatButton = {621, 283}, kMapChatInput = {326, 418}, kChatClose = {580, 419};
constexpr int kThreeAtVarnel = 4, kCrossingAtVarnel = 1;  // rows of the lobby's Scenarios list

inline std::string Login(const std::string& name) {
    return "idle\nwait 300\n" + ClickAt(kStartNetwork) + ClickAt(kClubChoice) + ClickAt(kConnectionOk) +
           "dialog 6004\ndblcontrol 6002\ntype " + name + "\nkey tab\ntype pass-" + name +
           "\ncontrol 1\ndialog 6048\ncontrol 1\ndialog 6005\n";
}

inline std::string Offer(int scenarioRow, const std::string& game) {
    return "control 6024 " + std::to_string(scenarioRow) + "\nwait 300\ncontrol 6027\ndialog 6006\ncontrol 6046\ntype " +
           game + "\ncontrol 1\nwait 300\n";
}

// Chooses the first game offered and, once its creator has told what it holds, asks to join it.
inline std::string ChooseFirstGame() { return "until games 1 within 60000\ncontrol 6013 0\nuntil chosen 1 within 60000\n"; }
inline std::string JoinFirstGame() { return ChooseFirstGame() + "control 6026\n"; }

// A player's turn: anything else first, then its clicks on map hexes.
inline std::string Turn(const std::vector<std::pair<int, int>>& hexes, const std::string& first = "") {
    return HexTurn(hexes, first);
}

} // namespace club_scripts
