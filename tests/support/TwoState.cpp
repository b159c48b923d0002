#include "support/TwoState.h"

#include "engine/ByteIO.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "records/Play.h"
#include "rules/Combat.h"
#include "rules/Leader.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"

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
    for (int t = 0; t < kNumTracks; ++t) ClearTrack(t);
    ClearOccupancyMap();
}

namespace {
constexpr size_t kUnitsBytes = kNumPlayers * kUnitsPerPlayer * kUnitSlotSize;
constexpr size_t kHexesBytes = kMaxMapHeight * kMaxMapWidth * 6;
}  // namespace

std::vector<uint8_t> GameStateBytes() {
    std::vector<uint8_t> out(kUnitsBytes + kHexesBytes);
    uint8_t* p = out.data();
    for (int pl = 0; pl < kNumPlayers; ++pl) {
        for (int s = 0; s < kUnitsPerPlayer; ++s, p += kUnitSlotSize) {
            // A free slot keeps whatever its last unit left in it; no saved game holds that, so it counts as empty.
            if (gUnits[pl][s].state == kUnitStateFree) continue;
            // The deployment panel's mark of the units it listed, like the sprite and the facing, belongs to the
            // acting machine's screen, and the computer's plan for a unit to the machine that plays it (a replay
            // has it from the turn's snapshot).
            UnitSlot u = gUnits[pl][s];
            u.flags &= ~kUnitDeployListed;
            u.aiByte44 = 0;
            u.aiWord45 = u.aiWord47 = 0;
            WriteUnitSlot(u, p);
            std::memset(p + unitslot_offsets::kDisplayObject, 0, 2);
            std::memset(p + unitslot_offsets::kFacing, 0, 2);
        }
    }
    for (int y = 0; y < kMaxMapHeight; ++y) {
        for (int x = 0; x < kMaxMapWidth; ++x, p += 6) {
            PutU32LE(p, gScenario.hexes[y][x].bits);
            PutU16LE(p + 4, static_cast<uint16_t>(gScenario.hexes[y][x].name));
        }
    }
    ByteWriter w;
    for (uint16_t v : gPrestige) w.U16(v);
    for (const PlayerState& st : gPlayerState) {
        uint8_t b[kPlayerStateSize];
        WritePlayerState(st, b);
        w.Bytes(b, sizeof b);
    }
    for (const auto& row : gLeaders) {
        for (const Leader& l : row) {
            w.U16(l.flags);
            w.Bytes(l.reserved, sizeof l.reserved);
            w.I16(l.name);
            w.U8(l.special);
            w.U8(l.classAbility);
        }
    }
    RandomState dice = SaveRandomState();
    w.U32(dice.state);
    w.I32(dice.seed);
    out.insert(out.end(), w.Data().begin(), w.Data().end());
    return out;
}

std::string DescribeStateDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        std::string values = " (" + std::to_string(a[i]) + " vs " + std::to_string(b[i]) + ")";
        if (i < kUnitsBytes) {
            size_t unit = i / kUnitSlotSize;
            return "unit " + std::to_string(unit / kUnitsPerPlayer) + "," + std::to_string(unit % kUnitsPerPlayer) +
                   " byte " + std::to_string(i % kUnitSlotSize) + values;
        }
        if (i < kUnitsBytes + kHexesBytes) {
            size_t hex = (i - kUnitsBytes) / 6;
            return "hex " + std::to_string(hex % kMaxMapWidth) + "," + std::to_string(hex / kMaxMapWidth) + " byte " +
                   std::to_string((i - kUnitsBytes) % 6) + values;
        }
        return "prestige, players, leaders or dice byte " + std::to_string(i - kUnitsBytes - kHexesBytes) + values;
    }
    return "";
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
