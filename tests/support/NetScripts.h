// The input scripts of network games between game processes: the host's way to its room, a guest's way in, a chat
// line, a player's turn of clicks on map hexes.
#pragma once

#include "support/MPlayControls.h"

#include <string>
#include <utility>
#include <vector>

namespace net_scripts {

using namespace mplay_controls;
using Point = ScreenPoint;
inline std::string Click(Point p) {
    return ClickAt(p);
}

// The game room and the map screen.
const Point kScenarioTitle[2] = {ScenarioTitle(0), ScenarioTitle(1)};
const Point kDeployDone = {621, 432};

inline std::string Backspaces(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "key backspace\n";
    return s;
}

// The host's way to its room: a network game over TCP/IP, host, the session name as it stands, its own name, the
// player count. Each time another player joins, the host takes a picture the harness waits for.
inline std::string HostToRoom(const std::string& dir, int players) {
    std::string s = "idle\nwait 300\n" + Click(kStartNetwork) + Click(kTcp) + Click(kConnectionOk) +
                    Click(kHostChoice) + Click(kJoinHostOk) + "key enter\nwait 100\n" + Backspaces(6) +
                    "type Hostess\nkey enter\nwait 100\n" + Click(kPlayerCount[players - 2]) + Click(kPlayerCountOk) +
                    "wait 300\n";
    for (int n = 2; n <= players; ++n)
        s += "until players " + std::to_string(n) + "\nshot " + dir + "joined" + std::to_string(n - 1) + ".png\n";
    return s;
}

// A guest's way to the room: join, its name, the host's address from the host's file, the first session found.
inline std::string GuestToRoom(const std::string& portFile, const std::string& name) {
    return "idle\nwait 300\n" + Click(kStartNetwork) + Click(kTcp) + Click(kConnectionOk) + Click(kJoinChoice) +
           Click(kJoinHostOk) + Backspaces(6) + "type " + name + "\nkey enter\nwait 100\ntypefile " + portFile +
           "\nkey enter\nwait 300\nuntil sessions 1\n" + Click(kFirstSession) + Click(kSessionListOk) + "wait 300\n";
}

inline std::string Chat(const std::string& text) {
    return Click(kChatInput) + "type " + text + "\nkey enter\nkey esc\nwait 100\n";
}

// A player's turn: its clicks on map hexes (a click on another player's unit does nothing), with a second banner
// closed first where a message comes too.
inline std::string Turn(const std::vector<std::pair<int, int>>& hexes, bool messageToo = false) {
    return HexTurn(hexes, messageToo ? Click(kCloseBanner) + "wait 300\n" : "");
}

// The guests' scripts try the moves of every guest player; only the player whose turn it is has units there.
inline std::string GuestTurns(int turns, const std::vector<std::pair<int, int>>& hexes) {
    std::string s = "until mode 13\n" + Click(kCloseBanner);
    for (int t = 0; t < turns; ++t)
        s += Turn(hexes);
    return s + "until network 0\n";
}


} // namespace net_scripts
