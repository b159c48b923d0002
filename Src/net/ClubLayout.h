// Where everything stands in the club's dialogs, and the frames of the club's shape file "Zerazoreve.shp" that
// draw them. The dialogs place their controls here and the demo data's generator draws each background to
// match (its labels are part of the picture), so the two never drift apart. Rectangles are in pixels from
// the dialog's top-left corner; every club dialog is drawn without a frame of the toolkit's own.
#pragma once

#include <cstdint>

struct ClubRect {
    int16_t x, y, w, h;
};

// The frames of "Zerazoreve.shp": backgrounds, then each button's normal and pressed look.
enum ClubShapeFrame : int32_t {
    kClubFrameLogin = 0,
    kClubFrameJoin = 1,
    kClubFrameMessage = 2,
    kClubFrameCreate = 3,
    kClubFrameLobby = 4,
    kClubFramePicture = 5,
    kClubFrameCancel = 6,
    kClubFrameClose = 8,
    kClubFrameBlank = 10, // "Abort Game", "Abort Join" and "Locked": the caption is written on it
    kClubFrameConnect = 12,
    kClubFrameCreateGame = 14,
    kClubFrameSend = 16,
    kClubFrameSpare = 18,
    kClubFrameOk = 20,
    kClubFrameJoinGame = 22,
    kClubFrameLaunchGame = 24,
    kClubFrameLaunchPicture = 26,
    kClubFrameCount = 27,
};

// Every club button has one size, so that a button's frames serve every dialog.
constexpr int16_t kClubButtonW = 100, kClubButtonH = 22;

// ---- The lobby (dialog 6005): the whole screen ----
constexpr int16_t kLobbyW = 640, kLobbyH = 480;
namespace lobby_layout {
constexpr ClubRect kTitle = {0, 0, 640, 27};
constexpr ClubRect kClose = {532, 3, kClubButtonW, kClubButtonH};
constexpr ClubRect kChannelsLabel = {8, 30, 196, 10}, kChannels = {8, 42, 196, 68};
constexpr ClubRect kUsersLabel = {8, 114, 196, 10}, kUsers = {8, 126, 196, 112};
constexpr ClubRect kHideShouts = {8, 243, 196, 12};
constexpr ClubRect kChatLabel = {212, 30, 420, 10}, kChat = {212, 42, 420, 167};
constexpr ClubRect kChatInput = {212, 215, 312, 34};
constexpr ClubRect kSend = {532, 216, kClubButtonW, kClubButtonH};
constexpr ClubRect kScenariosLabel = {8, 262, 196, 10}, kScenarios = {8, 274, 196, 189};
constexpr ClubRect kDescriptionLabel = {212, 262, 190, 10}, kDescription = {212, 274, 190, 189};
constexpr ClubRect kGamesLabel = {410, 262, 222, 10}, kGames = {410, 274, 222, 35};
constexpr ClubRect kSidesLabel = {410, 314, 124, 10}, kPercentLabel = {540, 314, 44, 10},
                   kTimeLabel = {590, 314, 42, 10};
// The side preview of the multiplayer screen shows through here, side by side with each side's percentage.
constexpr ClubRect kSides[4] = {{410, 328, 125, 25}, {410, 358, 125, 25}, {410, 387, 125, 25}, {410, 416, 125, 25}};
constexpr ClubRect kPercent[4] = {{542, 333, 40, 14}, {542, 363, 40, 14}, {542, 392, 40, 14}, {542, 421, 40, 14}};
constexpr ClubRect kTimeLimit = {590, 333, 40, 14};
constexpr ClubRect kCreate = {410, 450, kClubButtonW, kClubButtonH}, kJoin = {532, 450, kClubButtonW, kClubButtonH};
} // namespace lobby_layout

// ---- The login (dialog 6004) ----
constexpr int16_t kLoginW = 300, kLoginH = 150;
namespace login_layout {
constexpr ClubRect kTitle = {0, 0, 300, 24};
constexpr ClubRect kNameLabel = {16, 40, 88, 10}, kName = {110, 37, 174, 14};
constexpr ClubRect kPasswordLabel = {16, 62, 88, 10}, kPassword = {110, 59, 174, 14};
constexpr ClubRect kSave = {110, 82, 174, 12};
constexpr ClubRect kConnect = {40, 112, kClubButtonW, kClubButtonH}, kCancel = {160, 112, kClubButtonW, kClubButtonH};
} // namespace login_layout

// ---- Creating a game (dialog 6006) ----
constexpr int16_t kCreateW = 320, kCreateH = 214;
namespace create_layout {
constexpr ClubRect kTitle = {0, 0, 320, 24};
constexpr ClubRect kNameLabel = {16, 37, 80, 10}, kName = {104, 34, 200, 14};
constexpr ClubRect kPlayerLabel = {16, 58, 80, 10}, kPercentLabel = {150, 58, 80, 10};
constexpr ClubRect kSlot[4] = {{16, 72, 110, 12}, {16, 90, 110, 12}, {16, 108, 110, 12}, {16, 126, 110, 12}};
constexpr ClubRect kPercent[4] = {{150, 71, 50, 14}, {150, 89, 50, 14}, {150, 107, 50, 14}, {150, 125, 50, 14}};
constexpr ClubRect kTimeLabel = {16, 153, 150, 10}, kTimeLimit = {150, 150, 50, 14};
constexpr ClubRect kCreate = {50, 180, kClubButtonW, kClubButtonH}, kCancel = {170, 180, kClubButtonW, kClubButtonH};
} // namespace create_layout

// ---- Joining a game (dialog 6007) ----
constexpr int16_t kJoinW = 320, kJoinH = 184;
namespace join_layout {
constexpr ClubRect kTitle = {0, 0, 320, 24};
constexpr ClubRect kNameLabel = {16, 37, 80, 10}, kName = {104, 34, 200, 14};
constexpr ClubRect kPlaceLabel = {16, 58, 120, 10};
constexpr ClubRect kSlot[4] = {{16, 72, 110, 12}, {16, 90, 110, 12}, {16, 108, 110, 12}, {16, 126, 110, 12}};
constexpr ClubRect kJoin = {50, 150, kClubButtonW, kClubButtonH}, kCancel = {170, 150, kClubButtonW, kClubButtonH};
} // namespace join_layout

// ---- The club's message box (dialog 6048), its notice (6050) and its picture box (6048 with frame 5) ----
constexpr int16_t kClubBoxW = 360, kClubBoxH = 164;
namespace box_layout {
constexpr ClubRect kTitle = {0, 0, 360, 24};
constexpr ClubRect kText = {16, 32, 328, 90};
constexpr ClubRect kOk = {130, 132, kClubButtonW, kClubButtonH};
} // namespace box_layout
