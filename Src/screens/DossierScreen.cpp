// The dossier screen: a commander's service record.
#include "screens/DossierScreen.h"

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
#include "rules/ServiceRecord.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "screens/Screens.h"

#include <cstring>

namespace {

// Shows one commander's record, the active player's own or a high score's stored one, chosen
// afresh from gHighScoreShown whenever it is needed. Entering the screen must come before drawing,
// because it writes the portrait, the medals and the name row's state into the shared row table
// that the drawing then paints. The figures are printed straight from the record over the
// background. Editing the name changes only the active player's record and ends with a full
// redraw.
constexpr uint8_t kShadow = 15;
constexpr int16_t kTextCommander = 430, kTextKills = 196, kTextLosses = 197, kFirstResultText = 28;
// The "First" boxes begin runs of consecutive numbers: result 2 has its name in box 60 and its
// count in box 64. The kills run has eight boxes before the losses begin.
constexpr int32_t kTitleBox = 57, kFirstResultNameBox = 58, kFirstResultCountBox = 62, kKillsTitleBox = 66,
                  kLossesTitleBox = 67, kFirstKillsBox = 68, kFirstLossesBox = 76;
constexpr int32_t kNameLength = 20; // characters the player types; the record keeps up to 50
// Results 0 to 2 earn a medal; this value and anything above it do not.
constexpr uint8_t kNotWon = 3;

void DrawNameRow(int32_t row) {
    DrawDossierName(row);
}

// A row that shows no control: a medal's place (visible with a medal) or a zone that is never shown.
constexpr Hotspot Place(int16_t l, int16_t t, int16_t w, int16_t h) {
    // The edges are inclusive, hence the -1: a medal at 189, 203 of 65 by 98 ends at 253, 300.
    int16_t r = static_cast<int16_t>(l + w - 1), b = static_cast<int16_t>(t + h - 1);
    return {0x0020, l, t, r, b, -1, -1, 0, nullptr, DrawNameRow, nullptr, nullptr, nullptr};
}
constexpr Hotspot Medal(int16_t l, int16_t t) {
    return Place(l, t, 65, 98);
}
constexpr Hotspot Hidden(int16_t l, int16_t t) {
    return Place(l, t, 38, 44);
}

// The index is the row number used by the header's constants. The order of the medal places is
// also the order in which they fill: eight in the bottom line, starting right of the left margin
// and ending with the two leftmost, then six above and four at the top, leaving out the columns
// where the portrait stands.
const Hotspot kRowsAtStart[kNumDossierRows + 1] = {
    {0x0004, 189, 13, 334, 183, 149, -1, 0, nullptr, DrawNameRow, nullptr, nullptr, nullptr},
    {0x1805, 183, 177, 321, 184, -1, -1, 0, EraseDossierRow, DrawNameRow, EditDossierName, nullptr, nullptr},
    Medal(189, 203),
    Medal(257, 203),
    Medal(325, 203),
    Medal(393, 203),
    Medal(461, 203),
    Medal(529, 203),
    Medal(121, 203),
    Medal(53, 203),
    Medal(325, 107),
    Medal(393, 107),
    Medal(461, 107),
    Medal(529, 107),
    Medal(121, 107),
    Medal(53, 107),
    Medal(325, 11),
    Medal(393, 11),
    Medal(461, 11),
    Medal(529, 11),
    Hidden(328, 209),
    Hidden(379, 209),
    Hidden(328, 254),
    Hidden(379, 254),
    Hidden(328, 299),
    Hidden(379, 299),
    Hidden(328, 344),
    Hidden(379, 344),
    Hidden(328, 209),
    Hidden(379, 209),
    Hidden(328, 254),
    Hidden(379, 254),
    Hidden(328, 299),
    Hidden(379, 299),
    Hidden(328, 344),
    Hidden(379, 344),
    {0x1005, 608, 420, 632, 444, 63, 104, 0, nullptr, DrawNameRow, LeaveDossierScreen, nullptr, ShowButtonHelp},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

Hotspot gDossierRows[kNumDossierRows + 1];

// Fills the rows before the screen is first entered. It must stay below both tables, since objects
// in a file are initialised in the order of their definition.
[[maybe_unused]] const bool kRowsReady = (ResetDossierScreen(), true);

// Falls back to player 0 when the active player is not a valid index, so the result can index
// gDossier directly.
int32_t DossierPlayer() {
    return gActivePlayer >= 0 && gActivePlayer < kNumPlayers ? gActivePlayer : 0;
}

int16_t PortraitOf(int32_t nation) {
    switch (nation) {
    case 10:
        return 148;
    case 20:
        return 150;
    case 23:
        return 151;
    default:
        return 149; // German, and every other nation
    }
}

// The first of three consecutive medal shapes for the nation; nation 20, for example, uses 158 to
// 160.
int16_t MedalBaseOf(int32_t nation) {
    switch (nation) {
    case 10:
        return 155;
    case 20:
        return 158;
    case 23:
        return 152;
    default:
        return 161;
    }
}

// The name being typed, in the name row.
void DrawDossierNameField(const char* text) {
    const Hotspot& h = gDossierRows[kDossierRowName];
    // The row is erased at each change, otherwise a shortened name would leave old letters behind.
    EraseDossierRow(kDossierRowName);
    int32_t w = GetTextWidth(text);
    // Centres the text in the row: the row is 139 pixels wide from 183, so a text of 39 starts at
    // 233. A text wider than the row would start left of it and is held at the row's edge below.
    int32_t left = h.left + (h.right - h.left + 1 - w) / 2;
    ShapeView field{&MainBuffer, left < h.left ? h.left : left, h.top, h.right, h.bottom};
    SetFontColor(kDefaultTextColour);
    DrawWrappedEditText(0, gFontColorTable, text, &field);
    AddDirtyRect(h.left, h.top, h.right + 1, h.bottom + 1);
}

} // namespace

void ResetDossierScreen() {
    std::memcpy(gDossierRows, kRowsAtStart, sizeof gDossierRows);
}

Hotspot* GetDossierRows() {
    return gDossierRows;
}

// An index past the high-score table stands for the player's own dossier, so the table is not read
// with it.
bool IsOwnDossierShown() {
    return gHighScoreShown >= kNumHighScores;
}

const DossierRecord* GetShownDossier() {
    return IsOwnDossierShown() ? &gDossier[DossierPlayer()] : &gHighScores[gHighScoreShown].dossier;
}

// The player's own nation comes from the running scenario, a stored entry's from the record
// itself.
int32_t GetShownDossierNation() {
    return IsOwnDossierShown() ? gScenario.players[DossierPlayer()].countries[0] : GetShownDossier()->nation;
}

void EnterDossierScreen() {
    SetHotspotList(gDossierRows);
    SetupDossierScreen();
}

void SetupDossierScreen() {
    const DossierRecord* record = GetShownDossier();
    int32_t nation = GetShownDossierNation();
    gDossierRows[kDossierRowPortrait].shape = PortraitOf(nation);
    // A stored entry's name is history: only the commander playing may rename himself.
    EnableButtonInTable(gDossierRows, kDossierRowName, IsOwnDossierShown());
    // The rows keep their state between visits, so medals of the record shown before are cleared
    // first, even outside a campaign.
    for (int32_t row = kDossierRowFirstMedal; row <= kDossierRowLastMedal; ++row) {
        Hotspot& h = gDossierRows[row];
        h.flags = static_cast<uint16_t>(h.flags & ~kHotPicture);
        h.shape = -1;
    }
    if (!gInCampaign) return;
    int16_t base = MedalBaseOf(nation);
    int32_t row = kDossierRowFirstMedal;
    // Blocks not won leave no gap: results 0, 3, 1 give two medals, in rows 2 and 3.
    for (uint8_t result : record->blockResults) {
        if (result >= kNotWon) continue;
        // Stops before the medals would run into the hidden rows that follow.
        if (row > kDossierRowLastMedal) break;
        Hotspot& h = gDossierRows[row++];
        // The better the result, the higher the shape: for nation 10, result 0 gives 157 and
        // result 2 gives 155.
        h.shape = static_cast<int16_t>(base + (2 - result));
        h.flags = static_cast<uint16_t>(h.flags | kHotPicture);
    }
}

void DrawDossierScreen() {
    // The flag is cleared only once the background is drawn, so a failed attempt is repeated at
    // the next call.
    if (!gRedrawBackground || !DrawShape(&gMainView, &gInterfaceShapes[kShapeDossier], 0, 0, 0)) return;
    DrawButtons(gDossierRows);
    gRedrawBackground = 0;
    const DossierRecord* record = GetShownDossier();
    PrintInBox(kTitleBox, kShadow, kDefaultTextColour, "%s", GetText(kTextGui, kTextCommander));
    PrintInBox(kKillsTitleBox, kShadow, kDefaultTextColour, "%s", GetText(kTextGui, kTextKills));
    PrintInBox(kLossesTitleBox, kShadow, kDefaultTextColour, "%s", GetText(kTextGui, kTextLosses));
    // Outside a campaign the result boxes stay empty, while kills and losses are printed either
    // way.
    if (gInCampaign) {
        for (int32_t r = 0; r < kCampaignResults; ++r) {
            PrintInBox(kFirstResultNameBox + r, kShadow, kDefaultTextColour, "%s",
                       GetText(kTextGui, kFirstResultText + r));
            PrintInBox(kFirstResultCountBox + r, kShadow, kDefaultTextColour, "%d", record->resultCounts[r]);
        }
    }
    for (int32_t c = 0; c < kTargetCategories; ++c) {
        PrintInBox(kFirstKillsBox + c, kShadow, kDefaultTextColour, "%d", record->kills[c]);
        PrintInBox(kFirstLossesBox + c, kShadow, kDefaultTextColour, "%d", record->losses[c]);
    }
}

void LeaveDossierScreen() {
    ReturnToPreviousMode();
    RedrawAll(true);
}

void EditDossierName() {
    // Repeats the check made when the row was enabled, so a stored entry keeps its name however
    // this is called.
    if (!IsOwnDossierShown()) return;
    if (!EditTextField(kNameLength, false, "", DrawDossierNameField)) return;
    // Cancelling or entering nothing keeps the old name.
    if (!gLineEdit.cancelled && gLineBuffer[0]) {
        DossierRecord& record = gDossier[DossierPlayer()];
        // The whole field is cleared first, so the end of a longer old name cannot show after a
        // shorter new one.
        std::memset(record.name, 0, sizeof record.name);
        std::memcpy(record.name, gLineBuffer, strnlen(gLineBuffer, kDossierNameSize - 1));
    }
    // A click held back during the edit is dropped after a cancel and otherwise passed on, once
    // the name has been stored.
    if (gLineEdit.cancelled)
        ForgetDeferredClick();
    else
        DeliverDeferredClick();
    RedrawAll(true);
}

// Every row's drawing leads here, and all but the name row are ignored.
void DrawDossierName(int32_t row) {
    if (row != kDossierRowName) return;
    const Hotspot& h = gDossierRows[row];
    const DossierRecord* record = GetShownDossier();
    // One character more than the name size leaves room for a terminator after a name of full
    // length.
    char name[kDossierNameSize + 1];
    CopyDossierName(*record, name);
    SetFontColor(kDefaultTextColour);
    DrawTextInStrip(h.left, h.top, h.right, h.bottom, name);
}

void EraseDossierRow(int32_t row) {
    if (row < 0 || row >= kNumDossierRows) return;
    const Hotspot& h = gDossierRows[row];
    // The area reaches beyond the row, since text may overlap its edges: the name row 183, 177 to
    // 321, 184 is restored from 181, 175 to 327, 184.
    DrawPictureInRect(h.left - 2, h.top - 2, h.right + 6, h.bottom, 0, &gInterfaceShapes[kShapeDossier]);
}
