// Where a player clicks the multiplayer set-up screen's controls: a wizard page's rows are relative to the page,
// and the pages cascade from (40, 47) by 13 pixels for each page under them; the game room is the screen's.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ScreenPoint {
    int x, y;
};
inline ScreenPoint OnMPlayPage(int stackPosition, int left, int top, int right, int bottom) {
    int ox = 40 + 13 * stackPosition, oy = 47 + 13 * stackPosition;
    return {ox + (left + right) / 2, oy + (top + bottom) / 2};
}
inline std::string ClickAt(ScreenPoint p) {
    return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nwait 100\n";
}

namespace mplay_controls {
const ScreenPoint kStartNetwork = {367, 442}; // the start screen's network game
// Page 0, the first on the stack: the connections and OK, Cancel.
const ScreenPoint kIpx = OnMPlayPage(0, 20, 55, 200, 67), kTcp = OnMPlayPage(0, 20, 85, 200, 97),
                  kConnectionOk = OnMPlayPage(0, 147, 148, 171, 172),
                  kConnectionCancel = OnMPlayPage(0, 181, 148, 205, 172);
// Page 5, second: join or host.
const ScreenPoint kJoinChoice = OnMPlayPage(1, 24, 58, 204, 70), kHostChoice = OnMPlayPage(1, 24, 83, 204, 95),
                  kJoinHostOk = OnMPlayPage(1, 176, 110, 200, 134),
                  kJoinHostCancel = OnMPlayPage(1, 208, 110, 232, 134);
// Pages 1 to 3 at a stack position: the field, OK and Cancel.
inline ScreenPoint EntryOk(int at) {
    return OnMPlayPage(at, 183, 104, 207, 128);
}
inline ScreenPoint EntryCancel(int at) {
    return OnMPlayPage(at, 215, 104, 239, 128);
}
// Page 4, fifth when hosting: the player counts, OK, Cancel.
const ScreenPoint kPlayerCount[3] = {OnMPlayPage(4, 46, 43, 90, 83), OnMPlayPage(4, 110, 43, 154, 83),
                                     OnMPlayPage(4, 174, 43, 218, 83)};
const ScreenPoint kPlayerCountOk = OnMPlayPage(4, 162, 103, 186, 127),
                  kPlayerCountCancel = OnMPlayPage(4, 194, 103, 218, 127);
// Page 6, fifth when joining over TCP/IP: the first session row, OK, Cancel.
const ScreenPoint kFirstSession = OnMPlayPage(4, 13, 41, 226, 53), kSessionListOk = OnMPlayPage(4, 224, 191, 248, 215),
                  kSessionListCancel = OnMPlayPage(4, 255, 191, 279, 215);
// The game room.
const ScreenPoint kChatInput = {461, 209}, kStart = {613, 387}, kLeave = {613, 430}, kTimeOpen = {613, 344},
                  kTimeMore = {406, 307}, kTimeLess = {406, 341}, kTimeClose = {559, 409};
inline ScreenPoint ScenarioTitle(int row) {
    return {162, 244 + 23 * row};
}
inline ScreenPoint PrestigeMore(int slot) {
    return {510, 237 + 52 * slot};
}
inline ScreenPoint PrestigeLess(int slot) {
    return {510, 271 + 52 * slot};
}
inline ScreenPoint Slot(int slot) {
    return {363, 259 + 52 * slot};
}

// The map screen: the turn's briefing's close, End Turn.
const ScreenPoint kCloseBanner = {320, 240}, kEndTurn = {621, 372};
// A player's turn in a game between processes: its briefing closed, anything else first, then pairs of clicks on
// map hexes (a unit, then where it goes or whom it attacks), then End Turn.
inline std::string HexTurn(const std::vector<std::pair<int, int>>& hexes, const std::string& first) {
    std::string s = "until myturn\n" + ClickAt(kCloseBanner) + "wait 300\n" + first;
    for (size_t i = 0; i < hexes.size(); ++i) {
        s += "clickhex " + std::to_string(hexes[i].first) + " " + std::to_string(hexes[i].second) + "\n";
        if (i % 2 == 1) s += "idle\n";
    }
    return s + "idle\n" + ClickAt(kEndTurn) + "idle\n";
}
} // namespace mplay_controls
