// The network's own game messages and the dispatch of what the envelope receives.
#include "net/Dispatch.h"

#include "engine/Gamefile.h"
#include "engine/Gui.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/Modes.h"
#include "engine/Session.h"
#include "engine/Text.h"
#include "net/Mplay.h"
#include "net/Remote.h"
#include "net/comm.h"
#include "records/Play.h"
#include "rules/Message.h"
#include "rules/Phase.h"
#include "rules/Supply.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "screens/mainmenu.h"

#include <cstdio>

bool PlaySetPlayer(size_t size, const uint8_t* payload, bool) {
    if (!IsSizedPayload(kMsgSetPlayer, size, payload, kSetPlayerPayloadSize)) return false;
    SetPlayerPayload p{};
    ReadSetPlayerPayload(payload, p);
    if (p.slot >= kNumPlayers || p.numPlayers < 2 || p.numPlayers > kNumPlayers)
        return RefusePayload(kMsgSetPlayer, "bad slot or player count");
    if (!IsTerminatedField(payload + 6, sizeof p.name)) return RefusePayload(kMsgSetPlayer, "name not terminated");
    SetNetPlayerSlot(p.slot, p.netId, p.name, true);
    gMaxPlayers = p.numPlayers;
    return true;
}

bool PlaySetScenario(size_t size, const uint8_t* payload, bool) {
    if (!IsSizedPayload(kMsgSetScenario, size, payload, kSetScenarioPayloadSize)) return false;
    if (!IsTerminatedField(payload, kSetScenarioPayloadSize)) return RefusePayload(kMsgSetScenario, "name not terminated");
    SetScenarioPayload p{};
    ReadSetScenarioPayload(payload, p);
    if (!p.name[0] || !IsPlainFileName(p.name, sizeof p.name)) return RefusePayload(kMsgSetScenario, "name not plain");
    SelectMPlayScenarioByName(p.name);
    return true;
}

namespace {

// A CHAT from the machine of a network player slot; -1 when the envelope does not say which, and the sender byte
// is taken as it stands. Lines for the map screen go to its chat, which takes them only from their sender's slot.
bool PlayChatFrom(size_t size, const uint8_t* payload, int32_t senderSlot) {
    if (!IsSizedPayload(kMsgChat, size, payload, kChatPayloadSize)) return false;
    if (!IsTerminatedField(payload, 100)) return RefusePayload(kMsgChat, "text not terminated");
    ChatPayload p{};
    ReadChatPayload(payload, p);
    if (p.sender >= kNumPlayers) return RefusePayload(kMsgChat, "bad sender");
    if (p.screen == kChatScreenMap)
        return TakeMapChatMessage(static_cast<int32_t>(size), payload, senderSlot < 0 ? p.sender : senderSlot);
    if (p.screen == kModeMultiplayer) {
        if (senderSlot >= 0 && p.sender != senderSlot) return RefusePayload(kMsgChat, "sender is not the sending machine");
        gGotChatMessage = 0;
        AddRoomChatLine(p.text, p.sender);
        return true;
    }
    gGotChatMessage = 1;
    return false;
}

} // namespace

bool PlayChat(size_t size, const uint8_t* payload, bool) {
    return PlayChatFrom(size, payload, -1);
}

bool PlayIncCounter(size_t size, const uint8_t* payload, bool) {
    if (!IsSizedPayload(kMsgIncCounter, size, payload, kIncCounterPayloadSize)) return false;
    return false;
}

bool PlayResend(size_t size, const uint8_t* payload, bool) {
    if (!IsSizedPayload(kMsgResendMessage, size, payload, kResendPayloadSize)) return false;
    ResendPayload p{};
    ReadResendPayload(payload, p);
    return p.sender < kNumPlayers;
}

bool PlaySwapPlayer(size_t size, const uint8_t* payload, bool) {
    if (!IsSizedPayload(kMsgSwapPlayers, size, payload, kSwapPlayersPayloadSize)) return false;
    SwapPlayersPayload p{};
    ReadSwapPlayersPayload(payload, p);
    if (p.a >= kNumPlayers || p.b >= kNumPlayers) return RefusePayload(kMsgSwapPlayers, "bad slot");
    SwapNetPlayerSlots(p.a, p.b, true);
    return true;
}

bool PlaySetPrestige(size_t size, const uint8_t* payload, bool) {
    if (!IsSizedPayload(kMsgSetPrestige, size, payload, kSetPrestigePayloadSize)) return false;
    SetPrestigePayload p{};
    ReadSetPrestigePayload(payload, p);
    if (p.slot >= kNumPlayers || p.percent < 50 || p.percent > 300) return RefusePayload(kMsgSetPrestige, "bad field");
    gPrestigePercent[p.slot] = p.percent;
    RedrawAll(true);
    return true;
}

namespace {
constexpr uint32_t kPlayerLeftNoticeMs = 8000;
} // namespace

bool PlayPlayerQuit(size_t size, const uint8_t* payload, bool) {
    if (!IsSizedPayload(kMsgPlayerQuit, size, payload, kPlayerQuitPayloadSize)) return false;
    PlayerQuitPayload p{};
    ReadPlayerQuitPayload(payload, p);
    if (p.slot >= kNumPlayers) return RefusePayload(kMsgPlayerQuit, "bad slot");
    char text[128];
    std::snprintf(text, sizeof text, "%s %s ", GetNetPlayerName(p.slot), GetText(kTextGui, 422));
    NetLogf("%s\n", text);
    CloseNetwork();
    // The players left behind read who went before the start screen or the scenario's end covers the screen.
    RunTimedMessageBox(text, kPlayerLeftNoticeMs);
    if (gGameMode == kModeMultiplayer) {
        SetGameMode(kModeStart, true);
        return true;
    }
    gForcedWinner = static_cast<uint8_t>(1 - (gPlayerState[p.slot].side & 1));
    EndScenario();
    gForcedWinner = 255;
    return true;
}

bool PlayTimeLimit(size_t size, const uint8_t* payload, bool) {
    if (!IsSizedPayload(kMsgTimeLimit, size, payload, kTimeLimitPayloadSize)) return false;
    TimeLimitPayload p{};
    ReadTimeLimitPayload(payload, p);
    gTimeLimit = p.minutes;
    return true;
}

bool PlayReceipt(size_t size, const uint8_t* payload, bool) {
    LogPlayedMessage(kMsgReceipt);
    if (!payload || !IsPayloadSize(size, kReceiptPayloadSize)) {
        Logf("Receipt Message size is bad \n");
        return false;
    }
    ReceiptPayload p{};
    ReadReceiptPayload(payload, p);
    if (p.slot >= kNumPlayers) {
        Logf("player is greater than max players \n");
        return false;
    }
    MarkMessageReceipt(p.slot, p.sequence);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Dispatch

bool IsSetUpMessage(int32_t type) {
    return type == kMsgStart || type == kMsgSetSeed || type == kMsgSetPlayer || type == kMsgSetScenario ||
           type == kMsgSwapPlayers || type == kMsgSetPrestige || type == kMsgTimeLimit;
}

bool MaySendGameMessage(int32_t type, int32_t senderSlot, bool fromHost, const uint8_t* payload, size_t size) {
    // The set-up of the game is the host's alone, whether or not the table names his slot yet.
    if (IsSetUpMessage(type)) return fromHost;
    if (senderSlot < 0 || senderSlot >= kNumPlayers) return false;
    if (type == kMsgPurchase || type == kMsgUpgradeUnit || type == kMsgSellUnit) {
        // A player buys, upgrades and sells for his own army, in his own turn.
        int32_t buyer = !payload ? -1 : type == kMsgPurchase ? (size > 4 ? payload[4] : -1) : (size > 0 ? payload[0] : -1);
        return senderSlot == gActivePlayer && buyer == senderSlot;
    }
    if ((type >= kMsgMoveUnit && type <= kMsgAbortMove) || type == kMsgDemolishBridge)
        return senderSlot == gActivePlayer;
    // A machine quits, and acknowledges, only for its own slot.
    if (type == kMsgPlayerQuit) return payload && size == kPlayerQuitPayloadSize && payload[0] == senderSlot;
    if (type == kMsgReceipt) return payload && size == kReceiptPayloadSize && payload[0] == senderSlot;
    return true;
}

bool DispatchGameMessage(int32_t type, size_t size, const uint8_t* payload, int32_t senderSlot, bool fromHost) {
    if (type < 0 || type >= kNumMessageTypes) return false;
    if (!MaySendGameMessage(type, senderSlot, fromHost, payload, size)) {
        NetLogf("%s : refused from slot %d \n", kMessageEventNames[type], senderSlot);
        return false;
    }
    bool result = false;
    switch (type) {
    case kMsgStart:
        result = PlayStartMsg(size, payload, true);
        break;
    case kMsgMoveUnit:
        result = PlayMoveUnit(size, payload, true);
        break;
    case kMsgEndOfTurn:
        result = size == 0 && PlayEndTurn(true, true);
        break;
    case kMsgAttackUnit:
        result = PlayAttack(size, payload, true);
        break;
    case kMsgSetSeed:
        result = PlaySetSeed(size, payload, true);
        break;
    case kMsgChangeMount:
        result = PlayChangeMount(size, payload, true);
        break;
    case kMsgDisembark:
        result = PlayDisembark(size, payload, true);
        break;
    case kMsgEmbark:
        result = PlayEmbark(size, payload, true);
        break;
    case kMsgSupply:
        result = PlaySupply(size, payload, true);
        break;
    case kMsgPurchase:
        result = PlayPurchase(size, payload, true);
        break;
    case kMsgPlaceUnit:
        result = PlayPlaceUnit(size, payload, true);
        break;
    case kMsgPickUpUnit:
        result = PlayPickUpUnit(size, payload, true);
        break;
    case kMsgReplacements:
        result = PlayReplacement(size, payload, true);
        break;
    case kMsgDestroyUnit:
        result = PlayDestroyUnit(size, payload, true);
        break;
    case kMsgSetActiveUnit:
        result = PlaySetActive(size, payload, true);
        break;
    case kMsgAbortMove:
        result = PlayAbortMove(size, payload, true);
        break;
    case kMsgSetPlayer:
        result = PlaySetPlayer(size, payload, true);
        break;
    case kMsgSetScenario:
        result = PlaySetScenario(size, payload, true);
        break;
    case kMsgChat:
        result = PlayChatFrom(size, payload, senderSlot);
        break;
    case kMsgIncCounter:
        result = PlayIncCounter(size, payload, true);
        break;
    case kMsgResendMessage:
        break;
    case kMsgSellUnit:
        result = PlaySellUnit(size, payload, true);
        break;
    case kMsgSwapPlayers:
        result = PlaySwapPlayer(size, payload, true);
        break;
    case kMsgSetPrestige:
        result = PlaySetPrestige(size, payload, true);
        break;
    case kMsgPlayerQuit:
        result = PlayPlayerQuit(size, payload, true);
        break;
    case kMsgTimeLimit:
        result = PlayTimeLimit(size, payload, true);
        break;
    case kMsgReceipt:
        if (!IsClubSessionActive()) result = PlayReceipt(size, payload, true);
        break;
    case kMsgDemolishBridge:
        result = PlayDemolition(size, payload, true);
        break;
    case kMsgUpgradeUnit:
        result = PlayUpgradeUnit(size, payload, true);
        break;
    default:
        break;
    }
    gDirty = 1;
    return result;
}
