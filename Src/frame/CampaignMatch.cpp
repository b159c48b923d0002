// Headless campaigns for the skirmish runner and the tests. Each runs on a fresh null back-end, and the game starts
// up as the program does (its window, pages, shapes, fonts and texts), so that the flow's movies, boxes and screens
// run as they run for a player. The campaign keeps player 0's core army only while player 0 is human, so the
// runner hands player 0 to the computer once a scenario is loaded and back to the human when it has ended. Every
// scenario starts on its own seed and at its own moment of the virtual clock.
#include "frame/CampaignMatch.h"

#include "engine/Draw.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "frame/Frame.h"
#include "platform/ByteIO.h"
#include "platform/Platform.h"
#include "records/Campaign.h"
#include "records/CampaignScript.h"
#include "records/HighScore.h"
#include "records/SavedGame.h"
#include "records/Replay.h"
#include "rules/ServiceRecord.h"
#include "rules/GameDigest.h"
#include "rules/Hex.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Purchase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/Weather.h"
#include "screens/Banner.h"
#include "screens/CampaignFlow.h"
#include "screens/CampaignScreen.h"
#include "screens/DossierScreen.h"
#include "screens/UnitStats.h"
#include "screens/MapDraw.h"
#include "screens/NewEquip.h"
#include "screens/PlacePanel.h"
#include "screens/PurchaseScreen.h"
#include "screens/Roster.h"
#include "screens/ScenarioScreen.h"
#include "screens/Screens.h"
#include "screens/Start.h"
#include "screens/UnitPanel.h"
#include "screens/MapScreen.h"
#include "sound/Movie.h"
#include "sound/Sound.h"
#include "svl/Src/Svl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kMaxScenariosPlayed = 200; // a campaign whose branches go round for ever is cut off
constexpr int32_t kMaxScreensBetween = 10;
constexpr uint32_t kScenarioClockStep = 100000000; // virtual milliseconds between the starts of two scenarios

std::vector<std::string>* gFlowLog = nullptr;
// The campaign save of the position at the start of player 0's latest turn (saveFolder only).
std::vector<uint8_t> gTurnSave;

// The position saved as the game saves a campaign, with player 0 the human the campaign keeps him.
void SaveAtPlayerZerosTurn(int32_t player) {
    if (player != 0) return;
    // Saved as his own turn: a human player 0, seen from his side.
    const uint8_t computer = gPlayerState[0].computer, view = gViewSide;
    gPlayerState[0].computer = 0;
    gViewSide = gPlayerState[0].side;
    std::vector<uint8_t> bytes;
    if (BuildSavedGame(true, false, true, bytes)) gTurnSave = std::move(bytes);
    gPlayerState[0].computer = computer;
    gViewSide = view;
}

void NoteFlow(const char* what, const char* name) {
    if (gFlowLog) gFlowLog->push_back(name && name[0] ? std::string(what) + " " + name : std::string(what));
}

// Everything of the program's screens and modules that a game leaves behind, as a fresh start finds it.
void ResetCampaignGame() {
    ResetMain();
    ResetDraw();
    ResetHotspots();
    ResetGui();
    ResetPointer();
    ResetText();
    ResetMapDraw();
    ResetMapShade();
    ResetStart();
    ResetScenarioScreen();
    ResetCampaignScreen();
    ResetMainScreen();
    ResetPlacePanel();
    ResetBanner();
    ResetUnitPanel();
    ResetPurchaseScreen();
    ResetRoster();
    ResetInspect();
    ResetDossierScreen();
    ResetNewEquipmentNotice();
    ResetCampaign();
    ResetCampaignScript();
    ResetCampaignFlow();
    ResetDossiers();
    ResetHighScores();
    ResetReplay();
    ResetMovie();
    ResetModal();
    ResetModes();
}

bool Ended(int32_t block) {
    return block == kCampaignWon || block == kCampaignLost;
}

// The screens between the opening text and the first turn, passed as a player would: the click on the text, the
// gift's panel closed, the notice done, the army roster left as it is, the first turn's briefing read.
void PassScreensBetween(const MatchSettings& settings) {
    for (int32_t i = 0; i < kMaxScreensBetween; ++i) {
        switch (gGameMode) {
        case kModeHelpBox:
            if (gHotspotList && gHotspotList[0].click) {
                gHotspotList[0].click();
                continue;
            }
            CloseHelpBox();
            continue;
        case kModeUnitPanel:
            CloseUnitPanel();
            continue;
        case kModeNewEquipment:
            NoteFlow("notice", (std::to_string(gEquipmentListCount) + " new types").c_str());
            FinishNewEquipmentNotice();
            SetMatchControl(settings); // the notice hands player 1 to the computer
            continue;
        case kModeBriefing:
            // The first turn's briefing read, the map comes up.
            CloseBanner();
            continue;
        case kModeRoster:
            if (gPreparationPhase) {
                SetMatchControl(settings);
                CancelRosterScreen();
                continue;
            }
            return;
        default:
            return;
        }
    }
}

int32_t CountCore(int32_t& experience) {
    int32_t n = 0;
    experience = 0;
    for (const UnitSlot& u : gUnits[0])
        if (u.state != kUnitStateFree && !(u.flags & kUnitAuxiliary)) {
            ++n;
            experience += u.experience;
        }
    return n;
}

// Every scenario from the same moment and dice, whatever came before it.
void StartScenarioClockAndDice(const CampaignMatchSettings& s, int32_t step) {
    PlatSetVirtualTimeMs(static_cast<uint64_t>(step + 1) * kScenarioClockStep);
    SetRandomSeed(s.match.seed * 1000 + step + 1, __LINE__, __FILE__);
}

bool PlayCampaign(const CampaignMatchSettings& s, CampaignMatchResult& result);

// A copy of the data folder in a new temporary folder (its path ends in '/'), or "" when it cannot be made.
std::string CopyDataFolder(const std::string& from) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "tarvek2-campaign-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) return {};
    fs::copy(from.empty() ? "." : from, pattern, fs::copy_options::recursive, ec);
    if (ec) {
        fs::remove_all(pattern, ec);
        return {};
    }
    return pattern + "/";
}

uint64_t CampaignDigest() {
    uint64_t h = DigestGame(kMaskNothing);
    uint8_t record[kDossierRecordSize];
    WriteDossierRecord(gDossier[0], record);
    uint8_t prestige[2];
    PutU16LE(prestige, gPrestige[0]);
    return Fnv1a(Fnv1a(h, record, sizeof record), prestige, sizeof prestige);
}

} // namespace

bool RunCampaignMatch(const CampaignMatchSettings& s, CampaignMatchResult& result) {
    result = CampaignMatchResult{};
    // A platform of its own: no message, timer or sound of an earlier game may move this one's clock.
    ResetSoundLibrary();
    ResetSound();
    PlatShutdown();
    if (!PlatInitBackend(PlatBackend::Null)) return false;
    PlatSetVirtualClock(true);
    PlatSetWindowProc(MainWndProc);
    ResetCampaignGame();
    // The campaign writes its replay and, once won, the high scores into the program folder: it plays on a
    // scratch copy, so that the data it was given stays as it was.
    CampaignMatchSettings scratch = s;
    scratch.match.dataFolder = CopyDataFolder(s.match.dataFolder);
    if (scratch.match.dataFolder.empty()) return false;
    PlatSetProgramFolder(scratch.match.dataFolder);
    bool played = DoInit() && PlayCampaign(scratch, result);
    FreeGameResources();
    std::error_code ec;
    fs::remove_all(scratch.match.dataFolder, ec);
    return played;
}

namespace {
bool PlayCampaign(const CampaignMatchSettings& s, CampaignMatchResult& result) {
    if (!PrepareMatchGame(s.match)) return false;
    char path[kPathSize];
    if (!IsPlainFileName(s.campaign.c_str(), sizeof gCampaignState.fileName)) return false;
    MakeScenarioPath(s.campaign.c_str(), path);
    if (!LoadCampaignFile(path)) return false;
    // What the flow shows is told to the step that ended last, up to the next scenario's first turn.
    std::vector<std::string> flow;
    gFlowLog = &flow;
    SetCampaignFlowObserver(NoteFlow);
    std::snprintf(gCampaignState.fileName, sizeof gCampaignState.fileName, "%s", s.campaign.c_str());
    // As the campaign selection starts it.
    gPlayerState[0].computer = 0;
    gPlayerState[1].computer = 1;
    for (int32_t& percent : gPrestigePercent)
        percent = 100;
    gPrestigePercent[0] = s.prestigePercent;
    StartScenarioClockAndDice(s, -1);
    StartCampaign();
    result.failure = GetCampaignLoadFailure();
    if (!gInCampaign) {
        gFlowLog = nullptr;
        SetCampaignFlowObserver(nullptr);
        return false;
    }
    result.loaded = true;

    for (int32_t step = 0; step < kMaxScenariosPlayed; ++step) {
        CampaignMatchStep st;
        st.block = gCampaignIx;
        st.scenario = gCampaign.blocks[gCampaignIx].scenarioName;
        // The scenario is loaded and its opening text waits: the computer takes player 0 over and the scenario
        // starts.
        SetMatchControl(s.match);
        DeployWaitingUnits();
        PassScreensBetween(s.match);
        DeployWaitingUnits(); // a gift arrives after the first deployment
        (result.steps.empty() ? result.opening : result.steps.back().flow) = flow;
        flow.clear();
        StartScenarioClockAndDice(s, step);
        st.coreUnits = CountCore(st.coreExperience);
        st.prestigeStart = gPrestige[0];
        MatchSettings match = s.match;
        gTurnSave.clear();
        if (!s.saveFolder.empty()) match.beforeTurn = SaveAtPlayerZerosTurn;
        PlayMatchTurns(match, st.match);
        if (!gTurnSave.empty()) {
            const std::string path = s.saveFolder + "/battle" + std::to_string(step + 1) + ".csv";
            if (!PlatWriteFileAtomic(path, gTurnSave.data(), gTurnSave.size()))
                std::fprintf(stderr, "could not write %s\n", path.c_str());
        }
        st.prestigeEnd = gPrestige[0];
        st.result = st.match.decided ? ScenarioResultForCampaign() : kCampaignLoss;
        // The campaign carries player 0's core army over only for a human player.
        gPlayerState[0].computer = 0;
        const bool loaded = CampaignBranch(gCampaignIx, st.result);
        st.next = gCampaignIx;
        st.prestigeNext = gPrestige[0];
        result.steps.push_back(st);
        if (Ended(gCampaignIx)) result.end = gCampaignIx;
        if (!loaded) result.failure = GetCampaignLoadFailure();
        if (Ended(gCampaignIx) || !loaded) {
            result.steps.back().flow = flow;
            break;
        }
    }
    gFlowLog = nullptr;
    SetCampaignFlowObserver(nullptr);
    result.digest = CampaignDigest();
    ReplayClose();
    gGameMode = 0;
    return true;
}
} // namespace

std::string DescribeCampaignMatch(const CampaignMatchSettings& s, const CampaignMatchResult& r) {
    std::string out;
    char line[512];
    auto add = [&](const std::string& text) { out += text; };
    auto list = [&](const std::vector<std::string>& items) {
        std::string text;
        for (const std::string& item : items)
            text += (text.empty() ? "" : ", ") + item;
        return text;
    };
    std::snprintf(line, sizeof line, "campaign %s, seed %d\n", s.campaign.c_str(), s.match.seed);
    add(line);
    if (!r.loaded) {
        add("the campaign could not be started" + (r.failure.empty() ? std::string() : ": " + r.failure) + "\n");
        return out;
    }
    if (!r.opening.empty()) add("  before the first scenario: " + list(r.opening) + "\n");
    for (const CampaignMatchStep& st : r.steps) {
        const char* next = st.next == kCampaignWon ? "campaign won" : st.next == kCampaignLost ? "campaign lost" : "";
        char nextBlock[32];
        std::snprintf(nextBlock, sizeof nextBlock, "block %d", st.next);
        std::snprintf(line, sizeof line,
                      "block %d (%s): %d turns, %s for player 0 -> %s; %d core units (experience %d), prestige %u at "
                      "the start, %u at the end, %u after the reward\n",
                      st.block, st.scenario.c_str(), st.match.turns, VictoryLevelName(static_cast<uint8_t>(st.result)),
                      next[0] ? next : nextBlock, st.coreUnits, st.coreExperience, st.prestigeStart, st.prestigeEnd,
                      st.prestigeNext);
        add(line);
        std::snprintf(line, sizeof line, "  position at the end %016llx\n",
                      static_cast<unsigned long long>(st.match.stateDigest));
        add(line);
        if (!st.flow.empty()) add("  then: " + list(st.flow) + "\n");
    }
    add(r.end == kCampaignWon    ? "the campaign was won\n"
        : r.end == kCampaignLost ? "the campaign was lost\n"
        : r.failure.empty()      ? "the campaign stopped\n"
                                 : "the campaign stopped: " + r.failure + "\n");
    std::snprintf(line, sizeof line, "campaign digest %016llx\n", static_cast<unsigned long long>(r.digest));
    add(line);
    return out;
}
