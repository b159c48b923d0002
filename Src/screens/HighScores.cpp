// The high-score screen.
#include "screens/HighScores.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "records/Campaign.h"
#include "records/HighScore.h"

#include <cstring>

namespace {

constexpr uint8_t kShadow = 15;
constexpr int32_t kHelpBox = 231, kFirstNameBox = 232, kFirstScoreBox = 237, kFirstTitleBox = 242;
constexpr int16_t kTextLieutenant = 352, kTextColonel = 353, kTextFieldMarshal = 354;
constexpr int16_t kDossierButton = 34, kLinePlate = 290, kDoneButton = 63, kDossierHelp = 48, kDoneHelp = 104;

#define DOSSIER_ROW(k)                                                                                                 \
    Hotspot {                                                                                                          \
        0x1005, 78, static_cast<int16_t>(237 + 34 * (k)), 102, static_cast<int16_t>(261 + 34 * (k)), kDossierButton,   \
            kDossierHelp, 0, EraseHighScoreRow, nullptr, OpenHighScoreDossier, nullptr, ShowHighScoreHelp              \
    }
#define LINE_ROW(k)                                                                                                    \
    Hotspot {                                                                                                          \
        0x0880, 114, static_cast<int16_t>(236 + 34 * (k)), 543, static_cast<int16_t>(262 + 34 * (k)), kLinePlate, -1,  \
            0, nullptr, ShowHighScoreRow, nullptr, nullptr, nullptr                                                    \
    }

const Hotspot kRowsAtStart[kNumHighScoreRows + 1] = {
    DOSSIER_ROW(0),
    DOSSIER_ROW(1),
    DOSSIER_ROW(2),
    DOSSIER_ROW(3),
    DOSSIER_ROW(4),
    LINE_ROW(0),
    LINE_ROW(1),
    LINE_ROW(2),
    LINE_ROW(3),
    LINE_ROW(4),
    {0x1005, 521, 413, 545, 437, kDoneButton, kDoneHelp, 0, EraseHighScoreRow, nullptr, CancelHighScoreScreen, nullptr,
     ShowHighScoreHelp},
    // The rest of the screen: the pointer there clears the help line.
    {0x0020, 0, 0, 640, 480, kDoneButton, -1, 0, nullptr, nullptr, nullptr, nullptr, ShowHighScoreHelp},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef DOSSIER_ROW
#undef LINE_ROW

Hotspot gHighScoreRows[kNumHighScoreRows + 1];

[[maybe_unused]] const bool kRowsReady = (ResetHighScoreScreen(), true);

const ShapeTable* Backdrop() {
    return &gInterfaceShapes[kShapeCareer];
}

} // namespace

void ResetHighScoreScreen() {
    std::memcpy(gHighScoreRows, kRowsAtStart, sizeof gHighScoreRows);
}

Hotspot* GetHighScoreRows() {
    return gHighScoreRows;
}

void HighScoreScreenInit() {
    SetHotspotList(gHighScoreRows);
    SetLitButton(-1);
    for (int32_t i = 0; i < kNumHighScores; ++i) {
        const bool used = gHighScores[i].used != 0;
        EnableButton(kHighScoreFirstDossierRow + i, used);
        EnableButton(kHighScoreFirstLineRow + i, used);
    }
}

void DrawHighScoreScreen() {
    if (!gRedrawBackground || !DrawShape(&gMainView, Backdrop(), 0, 0, 0)) return;
    gRedrawBackground = 0;
    DrawButtons(gHighScoreRows);
}

int32_t HighScoreTitleText(int32_t score) {
    if (score > 225) return kTextFieldMarshal;
    if (score > 175) return kTextColonel;
    return kTextLieutenant;
}

void ShowHighScoreRow(int32_t row) {
    const int32_t i = row - kHighScoreFirstLineRow;
    if (i < 0 || i >= kNumHighScores || !gHighScores[i].used) return;
    const HighScoreEntry& e = gHighScores[i];
    char name[kDossierNameSize + 1];
    CopyDossierName(e.dossier, name);
    PrintInBox(kFirstNameBox + i, kShadow, kDefaultTextColour, "%s", name);
    PrintInBox(kFirstScoreBox + i, kShadow, kDefaultTextColour, "%d", e.score);
    PrintInBox(kFirstTitleBox + i, kShadow, kDefaultTextColour, "%s", GetText(kTextGui, HighScoreTitleText(e.score)));
}

void OpenHighScoreDossier() {
    const int32_t i = gActiveButton - kHighScoreFirstDossierRow;
    if (i < 0 || i >= kNumHighScores || !gHighScores[i].used) return;
    gHighScoreShown = static_cast<uint8_t>(i);
    // A stored campaign shows its result counts and medals.
    gInCampaign = 1;
    SetGameMode(kModeDossier, true);
}

void ShowHighScoreHelp() {
    if (gActiveButton == gLitButton || gActiveButton < 0 || gActiveButton >= gNumHotspots) return;
    const int16_t text = gHighScoreRows[gActiveButton].text;
    PrintInBox(kHelpBox, kShadow, kDefaultTextColour, "%s", text >= 0 ? GetText(kTextGui, text) : "");
    gLitButton = gActiveButton;
}

void EraseHighScoreRow(int32_t row) {
    if (row < 0 || row >= kHighScoreBackdropRow) return;
    const Hotspot& h = gHighScoreRows[row];
    DrawPictureInRect(h.left, h.top, h.right, h.bottom, 0, Backdrop());
}

void CancelHighScoreScreen() {
    SetGameMode(kModeStart, true);
}
