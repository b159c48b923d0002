// The campaign's flow on screen. Every name it plays or shows comes from the campaign file, which let only plain
// file names in: movies are found in the movie folder, speech in the sound folder, texts and scenarios in the
// scenario folder.
#include "screens/CampaignFlow.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "records/Campaign.h"
#include "records/CampaignScript.h"
#include "records/HighScore.h"
#include "rules/Equip.h"
#include "rules/Leader.h"
#include "rules/Phase.h"
#include "rules/Purchase.h"
#include "rules/Scenario.h"
#include "rules/Supply.h"
#include "rules/Unit.h"
#include "screens/MapDraw.h"
#include "screens/Screens.h"
#include "screens/Start.h"
#include "screens/UnitPanel.h"
#include "sound/Movie.h"
#include "sound/Sound.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The text boxes between scenarios are as wide as this view and as high as the text wrapped into it.
constexpr int32_t kTextViewLeft = 210, kTextViewTop = 110, kTextViewRight = 470, kTextViewBottom = 370;
constexpr int32_t kTextBoxLeft = 200, kTextBoxRight = 480, kTextBoxMiddle = 240, kTextLineHeight = 10;
constexpr int32_t kTextCampaignScenarioFailed = 440;

CampaignFlowObserver gObserver = nullptr;
// While the opening text is up the whole screen is one control: the click that starts the scenario.
Hotspot gOpeningRows[2];
// Which scenario of the campaign could not be loaded, and why; empty while none failed.
char gCampaignLoadFailure[200];

void Tell(const char* what, const char* name) {
    if (gObserver) gObserver(what, name);
}

const CampaignBlock* CurrentBlock() {
    return IsCampaignBlock(gCampaignIx) ? &gCampaign.blocks[gCampaignIx] : nullptr;
}

// The music stops for every movie, also for one the campaign leaves unnamed.
void PlayCampaignMovie(const char* name, bool returnToPrevious) {
    StopMusicTrack();
    if (!name || !name[0]) return;
    Tell("movie", name);
    char path[kPathSize];
    MakeSmackPath(name, path);
    PlayMovie(path, returnToPrevious);
}

void PlayCampaignVoice(const char* name) {
    if (!name[0]) return;
    Tell("voice", name);
    PlayVoice(name);
}

// The view over player 0's first unit, or the map's corner.
void ViewCoreArmy() {
    const UnitSlot* u = GetUnit(0, 0);
    if (u && u->state != kUnitStateFree && u->displayObject >= 0) {
        KeepObjectInView(u->displayObject);
    } else {
        gViewX = 0;
        gViewY = 0;
    }
}

// The loaded text page in a help box as high as its wrapped lines, in the middle of the screen.
void OpenTextBox() {
    ShapeView view{&MainBuffer, kTextViewLeft, kTextViewTop, kTextViewRight, kTextViewBottom};
    const int32_t half = kTextLineHeight * CountWrappedLines(gTextPage, &view) / 2;
    SetHelpBox(gTextPage, kTextBoxLeft, kTextBoxMiddle - half, kTextBoxRight, kTextBoxMiddle + half);
}

bool QuitPending() {
    PlatMsg msg;
    return PlatPeekMessage(&msg, false) && msg.message == WM_QUIT;
}

// The rest of the start: the commander's name after the nation's leader, and the starting army, which never
// counts in the army value that the prestige cap weighs.
void MarkStartingArmy() {
    std::memset(gDossier[0].name, 0, sizeof gDossier[0].name);
    if (const char* name = GetLeaderName(gScenario.players[0].countries[0]))
        std::memcpy(gDossier[0].name, name, strnlen(name, kDossierNameSize));
    for (UnitSlot& u : gUnits[0])
        if (u.state != kUnitStateFree && !(u.flags & kUnitAuxiliary)) u.flags |= kUnitCampaignGift;
}

bool LoadCampaignScenario(bool start) {
    const CampaignBlock* block = CurrentBlock();
    char path[kPathSize];
    if (block && block->scenarioName[0]) MakeScenarioPath(block->scenarioName, path);
    if (!block || !block->scenarioName[0] || !LoadScenario(path, true, true)) {
        Logf("failed to load campaign scenario %s\n", block ? block->scenarioName : "");
        if (!block || !block->scenarioName[0])
            std::snprintf(gCampaignLoadFailure, sizeof gCampaignLoadFailure,
                          "Block %d of the campaign names no scenario.", gCampaignIx);
        else
            std::snprintf(gCampaignLoadFailure, sizeof gCampaignLoadFailure,
                          "The campaign's scenario %s could not be loaded from the scenario folder: %s.",
                          block->scenarioName, GetScenarioLoadError());
        return false;
    }
    gCampaignLoadFailure[0] = 0;
    Tell("scenario", block->scenarioName);
    if (gScenario.title != -1) {
        char* title = gCampaignState.blockTitles[gCampaignIx];
        std::snprintf(title, sizeof gCampaignState.blockTitles[0], "%s", GetText(kTextScenario, gScenario.title));
    }
    if (start) {
        MarkStartingArmy();
    } else {
        gNewScenarioYear = gScenario.year;
        gNewScenarioMonth = gScenario.month;
    }
    // The campaign's player opens the scenario (and its army roster).
    gActivePlayer = 0;
    return true;
}

// The gift after a brilliant victory: a unit of the type, a gun with the latest truck of the nation.
bool GiveCampaignUnit(uint16_t id) {
    const EquipRecord* type = GetEquipRecord(id);
    const int32_t nation = gScenario.players[0].countries[0];
    if (!type) return false;
    uint16_t transport = 0;
    if (type->moveType == kMoveGun) {
        BuildTransportList(nation, gScenario.year, gScenario.month);
        if (gTransportListCount > 0) transport = gTransportList[gTransportListCount - 1];
    }
    Logf("transIx = %d \n", transport);
    // A full army gets nothing, and no word of it.
    if (FindFreeUnitSlot(0) < 0) return false;
    const int32_t slot = AddUnit(0, id, -1, false);
    UnitSlot* unit = slot >= 0 ? GetUnit(0, slot) : nullptr;
    if (!unit) return false;
    const EquipRecord* truck = transport ? GetEquipRecord(transport) : nullptr;
    if (truck) unit->organicTransport = transport;
    unit->fuel = type->maxFuel;
    if (unit->fuel == 0 && truck) unit->fuel = truck->maxFuel;
    unit->nation = static_cast<uint8_t>(nation);
    unit->flags |= kUnitCampaignGift;
    Tell("gift", GetEquipNameText(type->nameIndex));
    gPanelForNotice = 1;
    OpenUnitPanel(unit);
    return true;
}

} // namespace

void SetCampaignFlowObserver(CampaignFlowObserver observer) {
    gObserver = observer;
}

const char* GetCampaignLoadFailure() {
    return gCampaignLoadFailure;
}

void ResetCampaignFlow() {
    gObserver = nullptr;
    gCampaignLoadFailure[0] = 0;
    std::memset(gOpeningRows, 0, sizeof gOpeningRows);
}

const char* MedalMovieName(int32_t nation) {
    switch (nation) {
    case 8:
        return "medalgem.smk";
    case 10:
        return "medalusm.smk";
    case 20:
        return "medalrum.smk";
    case 23:
        return "medalukm.smk";
    default:
        return gCampaign.genericWinCine;
    }
}

void StartCampaign() {
    gLocalPlayer = 0;
    gInCampaign = 1;
    if (!CampaignBranch(0, -1)) gInCampaign = 0;
}

bool CampaignBranch(int32_t block, int32_t result) {
    gGameMode = kModeMap;
    gLastCampaignResult = static_cast<int16_t>(result);
    const bool start = result < 0;
    if (start) {
        BeginCampaignState();
    } else {
        if (!IsCampaignBlock(block) || result > kCampaignLoss) {
            Logf("CampaignBranch : block %d result %d is not in the campaign \n", block, result);
            SetGameMode(kModeStart, true);
            return false;
        }
        gPrevScenarioYear = gScenario.year;
        gPrevScenarioMonth = gScenario.month;
        CarryCoreUnitsOver();
        RecordCampaignResult(block, result);
        const CampaignResult& outcome = gCampaign.blocks[block].results[result];
        PlayCampaignMovie(outcome.victoryCineFName, true);
        ShowCampaignResultText(result);
        if (result == kCampaignBrilliant) PlayMedalMovie(result);
        gCampaignIx = static_cast<int16_t>(ChooseNextCampaignBlock(block, result));
        if (gCampaignIx != kCampaignWon && gCampaignIx != kCampaignLost)
            ApplyCampaignReward(block, result, gCampaignIx);
    }

    if (gCampaignIx == kCampaignWon || gCampaignIx == kCampaignLost) {
        const bool won = gCampaignIx == kCampaignWon;
        PlayCampaignMovie(gCampaign.blocks[block].results[result].gameOverCine, true);
        Tell(won ? "won" : "lost", gCampaignState.fileName);
        if (won) AddHighScore();
        SetGameMode(won ? kModeHighScores : kModeStart, true);
        return true;
    }

    if (!LoadCampaignScenario(start)) {
        // The player learns why the campaign stops, and the start screen follows.
        SetMouseShape(0);
        const char* text = GetText(kTextGui, kTextCampaignScenarioFailed);
        const std::string why = std::string(text) + (text[0] ? "\n" : "") + gCampaignLoadFailure;
        PlatMessageBox(why.c_str(), "ERROR", MB_OK);
        SetGameMode(kModeStart, true);
        return false;
    }
    SetMouseShape(0);
    PlayCampaignMovie(gCampaign.blocks[gCampaignIx].openCine, false);
    ShowCampaignOpeningText();
    return true;
}

void ShowCampaignOpeningText() {
    const CampaignBlock* block = CurrentBlock();
    ViewCoreArmy();
    const bool loaded = block && block->openText[0] && LoadTextFile(block->openText);
    FadePaletteIn();
    NormalPalette();
    gGameMode = kModeMap;
    if (!loaded) {
        BeginCampaignScenario();
        return;
    }
    Tell("text", block->openText);
    OpenTextBox();
    gOpeningRows[0] =
        Hotspot{kHotEnabled,           0,      0, 639, 479, -1, -1, 0, nullptr, nullptr, BeginCampaignScenario,
                BeginCampaignScenario, nullptr};
    gOpeningRows[1] = Hotspot{kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
    SetHotspotList(gOpeningRows);
    DrawHelpBox();
    // The briefing is read out until the scenario's music takes its place.
    PlayCampaignVoice(block->openVoice);
    FreeTextPage();
}

void ShowCampaignResultText(int32_t result) {
    const CampaignBlock* block = CurrentBlock();
    if (!block || result < kCampaignBrilliant || result > kCampaignLoss) return;
    const CampaignResult& outcome = block->results[result];
    ViewCoreArmy();
    if (!outcome.victoryTextFName[0] || !LoadTextFile(outcome.victoryTextFName)) return;
    Tell("text", outcome.victoryTextFName);
    PlayCampaignVoice(outcome.victoryVoiceFName);
    OpenTextBox();
    DrawHelpBox();
    // Closing the box (a click) also ends the voice. A program that is closing, or a headless game that has no
    // more input to give, takes the box down itself.
    while (gGameMode == kModeHelpBox) {
        PumpMessagesOnce();
        if (gGameMode == kModeHelpBox && (QuitPending() || PlatNoMoreInput())) CloseHelpBox();
        else if (gGameMode == kModeHelpBox) WaitWhileIdle();
    }
    FreeTextPage();
}

void BeginCampaignScenario() {
    // Off the text's box, back onto the map.
    CloseHelpBox();
    GrantCampaignReward();
    StartScenarioMusic();
}

void GrantCampaignReward() {
    if (gLastCampaignResult == kCampaignBrilliant) {
        const uint16_t id = PickNewEquipment();
        if (id != 0 && gCampaignIx != 0 && GiveCampaignUnit(id)) return;
    }
    ShowNewEquipmentNotice(gScenario.players[0].countries[0], gPrevScenarioYear, gPrevScenarioMonth, gNewScenarioYear,
                           gNewScenarioMonth);
}

void PlayMedalMovie(int32_t result) {
    if (result < kCampaignBrilliant || result >= kCampaignLoss) return;
    PlayCampaignMovie(MedalMovieName(gScenario.players[0].countries[0]), true);
}
