#include "support/TwoState.h"

#include "platform/ByteIO.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "records/Play.h"
#include "rules/Combat.h"
#include "rules/GameDigest.h"
#include "rules/Leader.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/Weather.h"

#include <cstring>

struct SavedGameState {
    UnitSlot units[kNumPlayers][kUnitsPerPlayer];
    ScenarioHeader scenario;
    uint16_t prestige[4];
    int32_t prestigePercent[4];
    PlayerState players[4];
    Leader leaders[4][kLeadersPerPlayer];
    RandomState dice;
    int16_t activePlayer, activeUnit;
    uint16_t turn;
    MoveUndo undo;
    uint8_t newEnemySeen;
    DisplayObject objects[kNumDisplayObjects];
    int16_t moving[10];
    int32_t weather, precipitation;
    int16_t weatherTurnsLeft;
    uint8_t ground, victoryResult, winnerSide;
};

GameStateHandle SaveGameState() {
    auto s = std::make_shared<SavedGameState>();
    std::memcpy(s->units, gUnits, sizeof s->units);
    s->scenario = gScenario;
    std::memcpy(s->prestige, gPrestige, sizeof s->prestige);
    std::memcpy(s->prestigePercent, gPrestigePercent, sizeof s->prestigePercent);
    std::memcpy(s->players, gPlayerState, sizeof s->players);
    std::memcpy(s->leaders, gLeaders, sizeof s->leaders);
    s->dice = SaveRandomState();
    s->activePlayer = gActivePlayer;
    s->activeUnit = gActiveUnit;
    s->turn = gTurn;
    s->undo = gMoveUndo;
    s->newEnemySeen = gNewEnemySeen;
    std::memcpy(s->objects, gObjects, sizeof s->objects);
    std::memcpy(s->moving, gMovingObjects, sizeof s->moving);
    s->weather = gWeather;
    s->precipitation = gPrecipitationKind;
    s->weatherTurnsLeft = gWeatherTurnsLeft;
    s->ground = gGroundCondition;
    s->victoryResult = gVictoryResult;
    s->winnerSide = gWinnerSide;
    return GameStateHandle{s};
}

void LoadGameState(const GameStateHandle& saved) {
    const SavedGameState& s = *saved.state;
    std::memcpy(gUnits, s.units, sizeof s.units);
    gScenario = s.scenario;
    std::memcpy(gPrestige, s.prestige, sizeof s.prestige);
    std::memcpy(gPrestigePercent, s.prestigePercent, sizeof s.prestigePercent);
    std::memcpy(gPlayerState, s.players, sizeof s.players);
    std::memcpy(gLeaders, s.leaders, sizeof s.leaders);
    RestoreRandomState(s.dice);
    gActivePlayer = s.activePlayer;
    gActiveUnit = s.activeUnit;
    gTurn = s.turn;
    gMoveUndo = s.undo;
    gNewEnemySeen = s.newEnemySeen;
    std::memcpy(gObjects, s.objects, sizeof s.objects);
    std::memcpy(gMovingObjects, s.moving, sizeof s.moving);
    gWeather = s.weather;
    gPrecipitationKind = s.precipitation;
    gWeatherTurnsLeft = s.weatherTurnsLeft;
    gGroundCondition = s.ground;
    gVictoryResult = s.victoryResult;
    gWinnerSide = s.winnerSide;
    for (int t = 0; t < kNumTracks; ++t) ClearTrack(t);
    ClearOccupancyMap();
}

std::vector<uint8_t> GameStateBytes() {
    return TakeGameImage(kMaskReplay);
}

std::string DescribeStateDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return DescribeGameDifference(a, b);
}

bool RunGameMessage(const CapturedMessage& m, bool display, std::string* failure) {
    std::string name = m.type >= 0 && m.type < kNumMessageTypes ? kMessageTypes[m.type].name : "type ?";
    bool ok;
    if (m.type == kMsgEndOfTurn) {
        // A peer's end of turn: its result is ignored, and no snapshot follows it here.
        PlayEndTurn(true, display);
        ok = m.payload.empty();
    } else if (m.type == kMsgStart || m.type < 0 || m.type >= kNumMessageTypes) {
        ok = false;
    } else {
        ok = ExecuteReplayRecord(m.type, m.payload.size(), m.payload.data(), display);
    }
    if (!ok && failure) *failure = name + ": refused";
    return ok;
}

bool RunGameMessages(const std::vector<CapturedMessage>& messages, bool display, std::string* failure) {
    for (const CapturedMessage& m : messages)
        if (!RunGameMessage(m, display, failure)) return false;
    return true;
}
