// The network's own game messages and the dispatch of what the envelope receives.
#include "net/Dispatch.h"

#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "engine/Text.h"
#include "net/MultiplayerSetup.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "records/Play.h"
#include "rules/Message.h"
#include "rules/Phase.h"
#include "rules/Supply.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "screens/MapScreen.h"

#include <cstdio>

// Takes a slot assignment and the game's player count. The slot counts from 0 and the count must
// lie between 2 and kNumPlayers; the payload is copied out and checked whole before the slot table
// changes. gMaxPlayers matters beyond the set-up: GetReceiptIndex expects no receipt for a
// broadcast from slots at or above it.
bool PlaySetPlayer(size_t size, const uint8_t* payload, bool) {
    SetPlayerPayload p{};
    if (!TakePayload<kMsgSetPlayer>(size, payload, p)) return false;
    if (p.slot >= kNumPlayers || p.numPlayers < 2 || p.numPlayers > kNumPlayers)
        return RefusePayload(kMsgSetPlayer, "bad slot or player count");
    // The name lies at byte 6 of the payload. It must end within its field, because it is used as
    // a C string from here on.
    if (!IsTerminatedField(payload + 6, sizeof p.name)) return RefusePayload(kMsgSetPlayer, "name not terminated");
    SetNetPlayerSlot(p.slot, p.netId, p.name, true);
    gMaxPlayers = p.numPlayers;
    return true;
}

bool PlaySetScenario(size_t size, const uint8_t* payload, bool) {
    SetScenarioPayload p{};
    if (!TakePayload<kMsgSetScenario>(size, payload, p)) return false;
    // The name is the whole payload, so the terminator is looked for over the message's full size.
    if (!IsTerminatedField(payload, kMessageTypes[kMsgSetScenario].size)) return RefusePayload(kMsgSetScenario, "name not terminated");
    // The name comes from another machine and selects a file here, so an empty one or one that is
    // not a plain file name is refused.
    if (!p.name[0] || !IsPlainFileName(p.name, sizeof p.name)) return RefusePayload(kMsgSetScenario, "name not plain");
    SelectMPlayScenarioByName(p.name);
    return true;
}

namespace {

// A CHAT from the machine of a network player slot; -1 when the envelope does not say which, and the sender byte
// is taken as it stands. Lines for the map screen go to its chat, which takes them only from their sender's slot.
bool PlayChatFrom(size_t size, const uint8_t* payload, int32_t senderSlot) {
    ChatPayload p{};
    if (!TakePayload<kMsgChat>(size, payload, p)) return false;
    if (!IsTerminatedField(payload, sizeof p.text)) return RefusePayload(kMsgChat, "text not terminated");
    if (p.sender >= kNumPlayers) return RefusePayload(kMsgChat, "bad sender");
    // The map chat gets the raw payload with the slot the message really came from; the sender
    // byte stands in only when that slot is unknown.
    if (p.screen == kChatScreenMap)
        return TakeMapChatMessage(static_cast<int32_t>(size), payload, senderSlot < 0 ? p.sender : senderSlot);
    // In the set-up room the sender byte must match the sending machine: a line marked 2 that came
    // from slot 1 is refused.
    if (p.screen == kModeMultiplayer) {
        if (senderSlot >= 0 && p.sender != senderSlot) return RefusePayload(kMsgChat, "sender is not the sending machine");
        gGotChatMessage = 0;
        AddRoomChatLine(p.text, p.sender);
        return true;
    }
    // A line for another screen is not shown; it only raises the flag, and the result is false.
    gGotChatMessage = 1;
    return false;
}

} // namespace

bool PlayChat(size_t size, const uint8_t* payload, bool) {
    return PlayChatFrom(size, payload, -1);
}

bool PlayIncCounter(size_t size, const uint8_t* payload, bool) {
    if (!IsSizedPayload(kMsgIncCounter, size, payload, kMessageTypes[kMsgIncCounter].size)) return false;
    return false;
}

bool PlayResend(size_t size, const uint8_t* payload, bool) {
    ResendPayload p{};
    if (!TakePayload<kMsgResendMessage>(size, payload, p)) return false;
    return p.sender < kNumPlayers;
}

// The receipt has already gone out when this runs. AcknowledgingSlot works out the new slot
// beforehand: a machine in slot 1 that receives a swap of 1 and 3 acknowledges as 3.
bool PlaySwapPlayer(size_t size, const uint8_t* payload, bool) {
    SwapPlayersPayload p{};
    if (!TakePayload<kMsgSwapPlayers>(size, payload, p)) return false;
    if (p.a >= kNumPlayers || p.b >= kNumPlayers) return RefusePayload(kMsgSwapPlayers, "bad slot");
    SwapNetPlayerSlots(p.a, p.b, true);
    return true;
}

bool PlaySetPrestige(size_t size, const uint8_t* payload, bool) {
    SetPrestigePayload p{};
    if (!TakePayload<kMsgSetPrestige>(size, payload, p)) return false;
    // Both ends are allowed: 50 and 300 pass, 49 and 301 are refused.
    if (p.slot >= kNumPlayers || p.percent < 50 || p.percent > 300) return RefusePayload(kMsgSetPrestige, "bad field");
    gPrestigePercent[p.slot] = p.percent;
    RedrawAll(true);
    return true;
}

namespace {
constexpr uint32_t kPlayerLeftNoticeMs = 8000;
} // namespace

bool PlayPlayerQuit(size_t size, const uint8_t* payload, bool) {
    PlayerQuitPayload p{};
    if (!TakePayload<kMsgPlayerQuit>(size, payload, p)) return false;
    if (p.slot >= kNumPlayers) return RefusePayload(kMsgPlayerQuit, "bad slot");
    // The name is copied into the text before the network closes, so the notice needs nothing from
    // the slot table afterwards.
    char text[128];
    std::snprintf(text, sizeof text, "%s %s ", GetNetPlayerName(p.slot), GetText(kTextGui, 422));
    NetLogf("%s\n", text);
    CloseNetwork();
    // The players left behind read who went before the start screen or the scenario's end covers the screen.
    RunTimedMessageBox(text, kPlayerLeftNoticeMs);
    // Still in the set-up room there is no scenario to decide, so the game just returns to the
    // start screen.
    if (gGameMode == kModeMultiplayer) {
        SetGameMode(kModeStart, true);
        return true;
    }
    // The side opposite the quitter's wins: side 0 gives winner 1, side 1 gives winner 0. The
    // value holds only while EndScenario runs and is then put back to 255, so that it does not
    // decide a later scenario.
    gForcedWinner = static_cast<uint8_t>(1 - (gPlayerState[p.slot].side & 1));
    EndScenario();
    gForcedWinner = 255;
    return true;
}

bool PlayTimeLimit(size_t size, const uint8_t* payload, bool) {
    TimeLimitPayload p{};
    if (!TakePayload<kMsgTimeLimit>(size, payload, p)) return false;
    gTimeLimit = p.minutes;
    return true;
}

bool PlayReceipt(size_t size, const uint8_t* payload, bool) {
    LogPlayedMessage(kMsgReceipt);
    if (!payload || !IsPayloadSize(size, kMessageTypes[kMsgReceipt].size)) {
        Logf("Receipt Message size is bad \n");
        return false;
    }
    ReceiptPayload p{};
    ReadPayload(payload, size, p);
    if (p.slot >= kNumPlayers) {
        Logf("player is greater than max players \n");
        return false;
    }
    // This is what ends WaitForReceipt, whose loop keeps receiving until every awaited slot is
    // marked. A receipt for a number nobody waits for any more changes nothing and still returns
    // true.
    MarkMessageReceipt(p.slot, p.sequence);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Dispatch

namespace {

// Unlike PlayChat, this passes on the slot the envelope found for the sender, so the sender byte
// can be compared with it.
bool PlayChatOfPeer(const PlayedMessage& m) { return PlayChatFrom(m.size, m.payload, m.senderSlot); }
// In a club game the club's own link carries the receipts.
bool PlayReceiptOfPeer(const PlayedMessage& m) { return !IsClubSessionActive() && PlayReceipt(m.size, m.payload, m.display); }

// RESEND_MESSAGE has no executor: no machine of this game sends it.
const MessageExecutorRow kNetworkExecutors[] = {
    {kMsgSetPlayer, PlayPayload<PlaySetPlayer>},
    {kMsgSetScenario, PlayPayload<PlaySetScenario>},
    {kMsgChat, PlayChatOfPeer},
    {kMsgIncCounter, PlayPayload<PlayIncCounter>},
    {kMsgSwapPlayers, PlayPayload<PlaySwapPlayer>},
    {kMsgSetPrestige, PlayPayload<PlaySetPrestige>},
    {kMsgPlayerQuit, PlayPayload<PlayPlayerQuit>},
    {kMsgTimeLimit, PlayPayload<PlayTimeLimit>},
    {kMsgReceipt, PlayReceiptOfPeer},
};

} // namespace

// The chat and receipt rows use the wrappers above instead of PlayChat and PlayReceipt, since
// those two need the sender's slot or the kind of session.
void ConnectNetworkExecutors() {
    ConnectPlayExecutors();
    ConnectMessageExecutors(kNetworkExecutors);
}

bool DispatchGameMessage(int32_t type, size_t size, const uint8_t* payload, int32_t senderSlot, bool fromHost) {
    bool ran = false;
    bool result = PlayPeerMessage(PlayedMessage{type, size, payload, true, true, senderSlot}, fromHost, ran);
    // The redraw depends on whether an executor ran, not on its result, since one may return false
    // after doing its work.
    if (ran) gDirty = 1;
    return result;
}
