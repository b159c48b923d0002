// The play executors of the game's actions, connected to the message table, and the replay's dispatch.
#include "records/Play.h"

#include "platform/ByteIO.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Random.h"
#include "engine/GameKind.h"
#include "engine/Text.h"
#include "records/Replay.h"
#include "rules/Combat.h"
#include "rules/Demolition.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Purchase.h"
#include "rules/Scenario.h"
#include "rules/ScenarioList.h"
#include "rules/Spotting.h"
#include "rules/Supply.h"
#include "rules/Transport.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/View.h"
#include "sound/Sound.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// A unit named by a payload: the player and slot in range and the slot in use.
UnitSlot* PayloadUnit(int32_t player, int32_t slot) {
    // The range test comes before GetUnit, because both numbers come straight from a message.
    // Callers get null for a bad number and for a free slot alike.
    if (player < 0 || player >= kNumPlayers || slot < 0 || slot >= kUnitsPerPlayer) return nullptr;
    UnitSlot* u = GetUnit(player, slot);
    return u && u->state != kUnitStateFree ? u : nullptr;
}

// The visibility test keeps the view from jumping to a unit the viewer cannot see and so giving
// away its position.
void Centre(const UnitSlot* unit, bool display) {
    if (display && unit && IsUnitVisible(unit)) View().centerViewOnHex(unit->x, unit->y);
}

// Id 0 means no equipment and fails here. The id must lie below both the number of loaded entries
// and the table's capacity.
bool IsEquipment(int32_t id) {
    return id > 0 && id < gNumEquip && id < kMaxEquip;
}

// Returns a reference, so an assignment changes the unit itself. Any position other than own or
// organic selects the carrier word, so callers must check the range of the position first.
uint16_t& EquipWord(UnitSlot& u, int32_t position) {
    return position == kSlotOwn ? u.ownEquip : position == kSlotOrganic ? u.organicTransport : u.carrierTransport;
}

// Compares names without regard to case and returns the first match; list entries without a file
// name are skipped.
const ScenarioListEntry* FindListedScenario(const char* name) {
    for (int32_t i = 0; i < gNumScenarios && i < kMaxScenarioList; ++i)
        if (gScenarioList[i].file && strcasecmp(gScenarioList[i].file, name) == 0) return &gScenarioList[i];
    return nullptr;
}

// Checks an undo record from a message before it may replace gMoveUndo. The hexes must be on the
// loaded map, the frame must be a facing, and the equipment must fit the unit.
bool ValidUndoRecord(const UnitSlot& unit, const MoveUndo& undo) {
    if (!InLoadedMap(undo.x, undo.y) || undo.captured > 1 || undo.objectFrame < 0 || undo.objectFrame >= kNumFacings)
        return false;
    // The captured hex matters only when the move captured something, so its coordinates are not
    // checked otherwise.
    if (undo.captured && !InLoadedMap(undo.capturedX, undo.capturedY)) return false;
    // The own equipment must still be the unit's present one, so a record made for different
    // equipment is refused. The two transport words may differ from the unit's, but must be 0 or a
    // valid id.
    if (undo.equip[0] != unit.ownEquip) return false;
    for (uint16_t id : undo.equip)
        if (id != 0 && !IsEquipment(id)) return false;
    // The equipment in use must be one of the three words and not 0. With words 12, 0, 40, the
    // value 40 passes, while 0 is refused although it matches the empty middle word.
    return undo.equipInUse != 0 &&
           (undo.equipInUse == undo.equip[0] || undo.equipInUse == undo.equip[1] || undo.equipInUse == undo.equip[2]);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Set-up and turns

bool PlayStartMsg(size_t size, const uint8_t* payload, bool display) {
    LogPlayedMessage(kMsgStart);
    StartPayload p{};
    // The size must exceed the fixed part, so a START without at least one name byte is refused.
    if (!payload || size <= kStartPayloadFixedSize || !ReadPayload(payload, size, p))
        return RefusePayload(kMsgStart, "bad size");
    // The payload has no length field for the name: whatever follows the fixed part is the name.
    size_t nameLength = size - kStartPayloadFixedSize;
    // A zero inside would end the string early, and the checks below would then see just a part of
    // what was sent.
    if (memchr(payload + kStartPayloadFixedSize, 0, nameLength)) return RefusePayload(kMsgStart, "name holds a zero");
    char name[kStartNameMax + 1] = {};
    std::memcpy(name, p.name, nameLength);
    if (!IsPlainFileName(name, sizeof name)) return RefusePayload(kMsgStart, "name is not plain");
    // Everything in the message is checked before LoadScenario, so a refused START leaves the
    // running game as it was.
    for (const PlayerState& s : p.players)
        if (s.inGame > 1 || s.finished > 1 || s.computer > 1 || s.side > 1 || s.stance > 1)
            return RefusePayload(kMsgStart, "bad player state");
    // The path below is built from the list entry's own file name and folder flag, so a message
    // can only start a scenario this machine has listed.
    const ScenarioListEntry* entry = FindListedScenario(name);
    if (!entry) return RefusePayload(kMsgStart, "scenario not in the list");
    char path[kPathSize];
    if (entry->userFolder)
        MakeUserScenarioPath(entry->file, path);
    else
        MakeScenarioPath(entry->file, path);
    if (!LoadScenario(path, false, true)) return false;
    StartScenarioMusic();
    // As on the host, the game starts with no prestige left from an earlier one.
    std::memset(gPrestige, 0, sizeof gPrestige);
    // The sender's player states go in after the scenario is loaded and before StartGame, so the
    // game starts with the host's choice of players, sides and computer control.
    std::memcpy(gPlayerState, p.players, sizeof gPlayerState);
    StartGame(display ? 1 : 0);
    return true;
}

bool PlayReplayStart(size_t size, const uint8_t* payload, bool) {
    LogPlayedMessage(kMsgStart);
    (void)payload;
    if (size != 0) return RefusePayload(kMsgStart, "a replay START has no payload");
    return LoadReplayStartSnapshot();
}

bool PlayEndTurn(bool network, bool display) {
    LogPlayedMessage(kMsgEndOfTurn);
    if (network) {
        if (gGameMode == kModeBriefing || gGameMode == kModeScenarioEnd) View().slideStatusPanel();
        // A result of -1 means no further player moves in this turn, and the next turn begins.
        if (NextPlayer(1) == -1) NewTurn(display ? 1 : 0, 1);
        return false;
    }
    // While the replay plays nothing is recorded: the turn change below writes nothing into the file being read.
    if (NextPlayer(1) == -1) NewTurn(display ? 1 : 0, 1);
    // The snapshot is loaded after the turn change, so the recorded state replaces what the change
    // produced here. The replay goes on only if that load succeeds.
    return LoadReplayTurnSnapshot();
}

// ---------------------------------------------------------------------------------------------------------------
// Actions

bool PlayMoveUnit(size_t size, const uint8_t* payload, bool display) {
    MoveUnitPayload p{};
    if (!TakePayload<kMsgMoveUnit>(size, payload, p)) return false;
    UnitSlot* unit = PayloadUnit(p.player, p.slot);
    if (!unit) {
        Logf("ERROR ERROR ERROR Could not replay move unit msg \n");
        return false;
    }
    if (!InLoadedMap(p.x, p.y)) return RefusePayload(kMsgMoveUnit, "hex off the map");
    // The unit is made active before it moves, as it would be for a player who selects it and then
    // gives the order.
    SetUnitActive(p.player, p.slot, 1);
    // Both branches make the same move, with or without showing it. A move that fails is logged,
    // and the message still counts as played.
    if (display) {
        if (!MoveUnitComplete(unit, p.x, p.y, true)) Logf("MoveUnitComplete Failed \n");
    } else if (!MoveUnitCompleteNoShow(unit, p.x, p.y, true)) {
        Logf("MoveUnitCompleteNoShow Failed \n");
    }
    return true;
}

bool PlayAttack(size_t size, const uint8_t* payload, bool display) {
    AttackPayload p{};
    if (!TakePayload<kMsgAttackUnit>(size, payload, p)) return false;
    UnitSlot* attacker = PayloadUnit(p.attackerPlayer, p.attackerSlot);
    UnitSlot* defender = PayloadUnit(p.defenderPlayer, p.defenderSlot);
    if (!attacker || !defender) return RefusePayload(kMsgAttackUnit, "no unit");
    // The flags must be 0 or 1 and the range within the move grid; this is settled before the dice
    // are reseeded, so a refused attack leaves the random sequence alone.
    if (p.reactionFire > 1 || p.show > 1 || p.range > kMoveGridSize) return RefusePayload(kMsgAttackUnit, "bad field");
    // The attack always restarts the dice at its own seed, as it did on the machine that attacked.
    ForceRandomSeed(p.seed);
    // The attack is shown only when the message asks for it and this machine is displaying.
    AttackUnit(attacker, defender, p.range, p.reactionFire != 0, false, p.show && display, true);
    // The fight may have changed what the active unit can reach, and that unit need not be the
    // attacker, so its move range is computed again.
    if (gActiveUnit != -1) {
        UnitSlot* active = GetUnit(gActivePlayer, gActiveUnit);
        if (active) ComputeMoveRange(active, 255, 255);
    }
    if (display) View().showUnitLayer(gAirLayer);
    FinishUnitMove(attacker, false, true);
    return true;
}

bool PlaySetSeed(size_t size, const uint8_t* payload, bool) {
    SeedPayload p{};
    if (!TakePayload<kMsgSetSeed>(size, payload, p)) return false;
    SetRandomSeed(p.seed, __LINE__, __FILE__);
    return true;
}

bool PlayChangeMount(size_t size, const uint8_t* payload, bool display) {
    ChangeMountPayload p{};
    if (!TakePayload<kMsgChangeMount>(size, payload, p)) return false;
    UnitSlot* unit = PayloadUnit(p.player, p.slot);
    if (!unit) return RefusePayload(kMsgChangeMount, "no unit");
    // This must come before EquipWord, which would take a larger position for the carrier.
    if (p.position > kSlotCarrier) return RefusePayload(kMsgChangeMount, "bad position");
    // The own equipment and the organic transport are the unit's already. The air or sea transport is given to the
    // unit by the sender just before it boards (set down at sea, or arriving there), so it is checked by what it
    // may be: a transport of the unit's nation, or of the leading power of its side.
    bool mayHold = false;
    if (p.position == kSlotOwn)
        mayHold = p.equipId == unit->ownEquip;
    else if (p.position == kSlotOrganic)
        mayHold = p.equipId == unit->organicTransport;
    else
        mayHold = p.equipId == unit->carrierTransport || IsTransportOfUnitsNation(*unit, p.equipId);
    // The match alone is not enough: a unit without organic transport holds 0 there, and a payload
    // with id 0 would equal it. IsEquipment turns that case away.
    if (!IsEquipment(p.equipId) || !mayHold) return RefusePayload(kMsgChangeMount, "equipment the unit may not hold there");
    // The view follows the change for the viewer's own side, or for everyone when fog of war is
    // off.
    bool shown = unit->side == gViewSide || !gFogOfWar;
    if (display && shown) View().centerViewOnHex(unit->x, unit->y);
    // The word is written before the slot is selected, because a carrier just given to the unit is
    // not in its record yet. The move range follows last, since it depends on the equipment now in
    // use.
    EquipWord(*unit, p.position) = p.equipId;
    SetUnitEquipmentSlot(unit, p.position, 0);
    ComputeMoveRange(unit, 255, 255);
    if (display && shown) View().drawAllObjects(0, 1);
    return true;
}

bool PlayDisembark(size_t size, const uint8_t* payload, bool display) {
    DisembarkPayload p{};
    if (!TakePayload<kMsgDisembark>(size, payload, p)) return false;
    UnitSlot* unit = PayloadUnit(p.player, p.slot);
    if (!unit) return RefusePayload(kMsgDisembark, "no unit");
    if (!InLoadedMap(p.x, p.y)) return RefusePayload(kMsgDisembark, "hex off the map");
    // Centres on the hex the unit still occupies, before it leaves for the target hex.
    Centre(unit, display);
    DisembarkUnit(unit, p.x, p.y, 1);
    return true;
}

namespace {
// EMBARK, SUPPLY, PICKUP_UNIT and SET_ACTIVE_UNIT name one unit.
template <int16_t Type>
UnitSlot* UnitOfPayload(size_t size, const uint8_t* payload) {
    // Null stands for a bad payload as well as for a missing unit. The refusal has been reported
    // by then, so callers simply return false.
    UnitPayload p{};
    if (!TakePayload<Type>(size, payload, p)) return nullptr;
    UnitSlot* unit = PayloadUnit(p.player, p.slot);
    if (!unit) RefusePayload(Type, "no unit");
    return unit;
}
} // namespace

bool PlayEmbark(size_t size, const uint8_t* payload, bool display) {
    UnitSlot* unit = UnitOfPayload<kMsgEmbark>(size, payload);
    if (!unit) return false;
    Centre(unit, display);
    EmbarkUnit(unit, 1);
    return true;
}

bool PlaySupply(size_t size, const uint8_t* payload, bool display) {
    UnitSlot* unit = UnitOfPayload<kMsgSupply>(size, payload);
    if (!unit) return false;
    Centre(unit, display);
    ResupplyUnit(unit, 1);
    return true;
}

bool PlayPurchase(size_t size, const uint8_t* payload, bool) {
    PurchasePayload p{};
    if (!TakePayload<kMsgPurchase>(size, payload, p)) return false;
    // Checked first because the player number indexes gPrestige below.
    if (p.player >= kNumPlayers) return RefusePayload(kMsgPurchase, "bad player");
    if (!IsEquipmentInUse(p.equipId)) return RefusePayload(kMsgPurchase, "bad equipment");
    // Transport 0 means the unit is bought without one, so it skips the truck test.
    if (p.transportId != 0 && !IsTruckInUse(p.transportId)) return RefusePayload(kMsgPurchase, "bad transport");
    if (p.auxiliary > 1) return RefusePayload(kMsgPurchase, "bad auxiliary flag");
    // Nation 0 names no nation and is passed on as it is; another value must be one the equipment
    // belongs to.
    if (p.nation != 0 && !EquipHasNation(gEquipTable[p.equipId], p.nation)) return RefusePayload(kMsgPurchase, "bad nation");
    // The buyer paid for it at his machine: a purchase his prestige does not cover here is not his.
    if (gPrestige[p.player] < GetPurchaseCost(p.equipId, p.transportId, p.auxiliary))
        return RefusePayload(kMsgPurchase, "more than the prestige");
    if (FindFreeUnitSlot(p.player) < 0) return RefusePayload(kMsgPurchase, "no free slot");
    // PurchaseUnit reports failure with a negative number.
    return PurchaseUnit(p.equipId, p.transportId, p.player, p.auxiliary, 1, p.nation) >= 0;
}

bool PlayUpgradeUnit(size_t size, const uint8_t* payload, bool display) {
    UpgradeUnitPayload p{};
    if (!TakePayload<kMsgUpgradeUnit>(size, payload, p)) return false;
    UnitSlot* unit = PayloadUnit(p.player, p.slot);
    if (!unit) return RefusePayload(kMsgUpgradeUnit, "no unit");
    if (!IsEquipmentInUse(p.equipId)) return RefusePayload(kMsgUpgradeUnit, "bad equipment");
    if (p.transportId != 0 && !IsTruckInUse(p.transportId)) return RefusePayload(kMsgUpgradeUnit, "bad transport");
    // The cost is worked out here from the unit's present equipment and compared with the prestige
    // on this machine; a cost equal to the prestige is accepted.
    if (GetUpgradeCost(unit, p.equipId, p.transportId) > gPrestige[p.player])
        return RefusePayload(kMsgUpgradeUnit, "more than the prestige");
    if (!UpgradeUnitEquipment(unit, p.equipId, p.transportId, true)) return false;
    // A unit without a display object is not on the screen, so nothing needs redrawing.
    if (display && unit->displayObject >= 0) View().drawAllObjects(0, 1);
    return true;
}

bool PlayPlaceUnit(size_t size, const uint8_t* payload, bool display) {
    PlaceUnitPayload p{};
    if (!TakePayload<kMsgPlaceUnit>(size, payload, p)) return false;
    UnitSlot* unit = PayloadUnit(p.player, p.slot);
    if (!unit) return RefusePayload(kMsgPlaceUnit, "no unit");
    if (!InLoadedMap(p.x, p.y) || p.skipCheck > 1) return RefusePayload(kMsgPlaceUnit, "bad field");
    if (display) {
        View().centerViewOnHex(p.x, p.y);
        RedrawAll(true);
    }
    // A placed unit starts fresh: the marks of an earlier attack or move are cleared and it gets
    // its full movement. A unit without equipment data gets 0 points.
    unit->flags &= ~(kUnitAttacked | kUnitMoveOver | kUnitFinished);
    unit->flags |= kUnitMayAttack | kUnitMayMove;
    unit->movePoints = unit->equip ? unit->equip->maxMove : 0;
    // When PlaceUnit refuses the hex, the occupancy map is left as it is and the message still
    // counts as played.
    if (PlaceUnit(p.x, p.y, unit, 1, 0, 1)) {
        RebuildOccupancyMap();
        if (display) View().drawAllObjects(0, 1);
    }
    return true;
}

bool PlayPickUpUnit(size_t size, const uint8_t* payload, bool display) {
    UnitSlot* unit = UnitOfPayload<kMsgPickUpUnit>(size, payload);
    if (!unit) return false;
    UnplaceUnit(unit, 1);
    // The map is rebuilt after the unit is taken off, so its old hex no longer counts as occupied.
    RebuildOccupancyMap();
    if (display) View().drawAllObjects(0, 1);
    return true;
}

bool PlayReplacement(size_t size, const uint8_t* payload, bool display) {
    ReplacementsPayload p{};
    if (!TakePayload<kMsgReplacements>(size, payload, p)) return false;
    UnitSlot* unit = PayloadUnit(p.player, p.slot);
    if (!unit) {
        Logf("BAD UNIT \n");
        return false;
    }
    // Strength is stored in one byte: 250 + 10 would wrap to 4, so the message is refused before
    // anything changes.
    if (unit->strength + p.strength > 255) return RefusePayload(kMsgReplacements, "strength out of range");
    Centre(unit, display);
    unit->strength = static_cast<uint8_t>(unit->strength + p.strength);
    uint16_t& prestige = gPrestige[unit->player];
    // Prestige is unsigned, so a price above what is left gives 0 instead of wrapping: 30 - 50
    // would become 65,516.
    prestige = p.prestige >= prestige ? 0 : static_cast<uint16_t>(prestige - p.prestige);
    // Taking replacements ends the unit's turn: it is marked finished and may neither attack nor
    // move.
    unit->flags |= kUnitFinished;
    unit->flags &= ~(kUnitMayAttack | kUnitMayMove);
    ResupplyUnit(unit, 1);
    return true;
}

bool PlayDestroyUnit(size_t size, const uint8_t* payload, bool) {
    DestroyUnitPayload p{};
    if (!TakePayload<kMsgDestroyUnit>(size, payload, p)) return false;
    UnitSlot* unit = PayloadUnit(p.player, p.slot);
    if (!unit) return RefusePayload(kMsgDestroyUnit, "no unit");
    if (p.show > 1) return RefusePayload(kMsgDestroyUnit, "bad show flag");
    RemoveUnit(unit, false);
    return true;
}

bool PlaySetActive(size_t size, const uint8_t* payload, bool) {
    UnitSlot* unit = UnitOfPayload<kMsgSetActiveUnit>(size, payload);
    if (!unit) return false;
    SetUnitActive(unit->player, unit->slot, 1);
    return true;
}

bool PlayAbortMove(size_t size, const uint8_t* payload, bool) {
    AbortMovePayload p{};
    if (!TakePayload<kMsgAbortMove>(size, payload, p)) return false;
    UnitSlot* unit = PayloadUnit(p.player, p.slot);
    if (!unit) return RefusePayload(kMsgAbortMove, "no unit");
    if (!ValidUndoRecord(*unit, p.undo)) return RefusePayload(kMsgAbortMove, "bad undo record");
    // AbortUnitMove works from the global gMoveUndo, so the message's record is put there for the
    // call. If the abort fails, the former record is put back and a later undo on this machine
    // still has its own data.
    MoveUndo before = gMoveUndo;
    gMoveUndo = p.undo;
    if (AbortUnitMove(unit, true)) return true;
    gMoveUndo = before;
    return false;
}

bool PlaySellUnit(size_t size, const uint8_t* payload, bool) {
    SellUnitPayload p{};
    if (!TakePayload<kMsgSellUnit>(size, payload, p)) return false;
    UnitSlot* unit = PayloadUnit(p.player, p.slot);
    if (!unit) return false;
    // A negative refund would turn the sale into a charge; 0 is accepted.
    if (p.refund < 0) return RefusePayload(kMsgSellUnit, "negative refund");
    SellUnit(unit, p.refund);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The bridge demolition

// The bridge demolition's executor lives with the demolition; its payload is checked there field by field.
bool PlayDemolition(size_t size, const uint8_t* payload, bool display) {
    LogPlayedMessage(kMsgDemolishBridge);
    // The executor checks the size with the rest of the message.
    int32_t bytes = size > kMessageTypes[kMsgDemolishBridge].size ? -1 : static_cast<int32_t>(size);
    return PlayDemolishBridge(bytes, payload, display);
}

// ---------------------------------------------------------------------------------------------------------------
// Dispatch

namespace {

// START and END_OF_TURN: a peer's starts the game it names and changes the turn; a replay's loads the snapshot
// that follows it.
bool PlayStart(const PlayedMessage& m) {
    return m.network ? PlayStartMsg(m.size, m.payload, m.display) : PlayReplayStart(m.size, m.payload, m.display);
}
// The size test comes first, so an END_OF_TURN that carries a payload fails without changing the
// turn.
bool PlayEnd(const PlayedMessage& m) { return m.size == 0 && PlayEndTurn(m.network, m.display); }

// PlayPayload adapts the executors that need just size, payload and display. START and END_OF_TURN
// take the whole PlayedMessage, because they also depend on whether it came over the network.
const MessageExecutorRow kPlayExecutors[] = {
    {kMsgStart, PlayStart},
    {kMsgMoveUnit, PlayPayload<PlayMoveUnit>},
    {kMsgEndOfTurn, PlayEnd},
    {kMsgAttackUnit, PlayPayload<PlayAttack>},
    {kMsgSetSeed, PlayPayload<PlaySetSeed>},
    {kMsgChangeMount, PlayPayload<PlayChangeMount>},
    {kMsgDisembark, PlayPayload<PlayDisembark>},
    {kMsgEmbark, PlayPayload<PlayEmbark>},
    {kMsgSupply, PlayPayload<PlaySupply>},
    {kMsgPurchase, PlayPayload<PlayPurchase>},
    {kMsgPlaceUnit, PlayPayload<PlayPlaceUnit>},
    {kMsgPickUpUnit, PlayPayload<PlayPickUpUnit>},
    {kMsgReplacements, PlayPayload<PlayReplacement>},
    {kMsgDestroyUnit, PlayPayload<PlayDestroyUnit>},
    {kMsgSetActiveUnit, PlayPayload<PlaySetActive>},
    {kMsgAbortMove, PlayPayload<PlayAbortMove>},
    {kMsgSellUnit, PlayPayload<PlaySellUnit>},
    {kMsgDemolishBridge, PlayPayload<PlayDemolition>},
    {kMsgUpgradeUnit, PlayPayload<PlayUpgradeUnit>},
};

} // namespace

// Until this has run, the message table has none of the executors above.
void ConnectPlayExecutors() { ConnectMessageExecutors(kPlayExecutors); }

// The network flag is false here, which sends START and END_OF_TURN to the snapshot loaders
// instead of the paths for a peer's message.
bool ExecuteReplayRecord(int32_t type, size_t size, const uint8_t* payload, bool display) {
    return PlayReplayRecord(PlayedMessage{type, size, payload, display, false, -1});
}
