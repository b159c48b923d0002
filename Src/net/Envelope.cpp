// The game message envelope: sending with receipts and resends, receiving with checks, acknowledgement,
// duplicate filtering and dispatch, the session's system messages, and the turn digests of a network game.
#include "net/Envelope.h"

#include "platform/ByteIO.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Text.h"
#include "net/ClubRecord.h"
#include "net/Dispatch.h"
#include "net/MultiplayerSetup.h"
#include "net/NetSession.h"
#include "net/ClubSession.h"
#include "records/Play.h"
#include "rules/GameDigest.h"
#include "rules/Outbox.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

uint8_t gIsHost = 0;
ReceiptSlot gReceiptSlots[kNumReceiptSlots];
int32_t gMessageCounter = 0;
int32_t gLastSequence[4] = {-1, -1, -1, -1};
int32_t gHostSequenceBeforeSlot = -1;

namespace {

uint8_t gSendBuffer[kSendBufferSize];
uint8_t gReceiptBuffer[kSendBufferSize]; // receipts only, so that one sent during a resend spoils nothing
bool gCapabilitiesLogged = false;

// What a peer sends that is refused can come without end: the first few of each kind are logged, then one
// line at each tenfold count.
enum RefusedKind { kRefusedSize, kRefusedLength, kRefusedType, kRefusedStranger, kRefusedChecksum, kRefusedDuplicate };
constexpr int kRefusedKinds = 6;
constexpr uint64_t kRefusalsLogged = 5;
const char* const kRefusedKindNames[kRefusedKinds] = {"of a size no message has", "of another length than announced",
                                                      "of no known type", "from outside the game",
                                                      "with a wrong checksum", "repeated"};
uint64_t gRefusals[kRefusedKinds] = {};

// A received END_OF_TURN whose digest is still to be written.
bool gTurnDigestDue = false;
void WriteDueTurnDigest() {
    if (!gTurnDigestDue) return;
    gTurnDigestDue = false;
    WriteTurnDigest();
}

bool LogsRefusal(RefusedKind kind) {
    uint64_t n = ++gRefusals[kind];
    if (n <= kRefusalsLogged) return true;
    uint64_t tens = 10;
    while (tens < n)
        tens *= 10;
    if (tens == n) NetLogf("%llu messages %s refused so far \n", static_cast<unsigned long long>(n), kRefusedKindNames[kind]);
    return false;
}
int32_t gReceiptWaits = 0;
int32_t gWaitLoopDepth = 0; // the modal loops that ran when the innermost wait for receipts began
uint32_t gJoiningPlayer = 0; // the host's: the player whose SET_PLAYER is out, until he acknowledges it

constexpr int32_t kJoinResends = 5; // how often a joining player's SET_PLAYER is sent again before he is let go

constexpr int32_t kTextPlayerLeft = 307, kTextSessionLost = 308;
constexpr int32_t kMaxMessagesPerPass = 256;
constexpr uint32_t kWaitStepMs = 1;

bool AllAcknowledged(const ReceiptSlot& r) {
    for (int32_t a : r.acknowledged)
        if (!a) return false;
    return true;
}

void Acknowledge(ReceiptSlot& r, int32_t slot) {
    r.acknowledged[slot] = 1;
    if (AllAcknowledged(r)) r.complete = 1;
}

void FreeReceiptSlot(int32_t sequence) {
    for (ReceiptSlot& r : gReceiptSlots)
        if (r.inUse && r.sequence == sequence) r = ReceiptSlot{};
}

// The slot this machine acknowledges with: its slot once the message has run, as the sender's table already
// has it. A joining machine learns its slot from the SET_PLAYER that names its own id; a swap moves it.
int32_t AcknowledgingSlot(const MessageHeader& h, const uint8_t* payload) {
    int32_t slot = gLocalPlayer;
    if (h.type == kMsgSetPlayer && h.length == static_cast<int16_t>(kMessageTypes[kMsgSetPlayer].size)) {
        SetPlayerPayload p{};
        ReadPayload(payload, kMessageTypes[kMsgSetPlayer].size, p);
        if (gPlayerID && p.netId == gPlayerID && p.slot < 4) slot = p.slot;
    } else if (h.type == kMsgSwapPlayers && h.length == static_cast<int16_t>(kMessageTypes[kMsgSwapPlayers].size)) {
        if (payload[0] == slot && payload[1] < 4)
            slot = payload[1];
        else if (payload[1] == slot && payload[0] < 4)
            slot = payload[0];
    }
    return slot;
}

// The host's answers to a player who joined, then his slot.
void WelcomeNewPlayer(uint32_t id, const char* name) {
    bool club = IsClubSessionActive();
    for (int32_t s = 0; s < 4; ++s) {
        if (!gPlayerSlots[s].inUse) continue;
        MessageSetPlayer(s, gPlayerSlots[s].playerId, gPlayerSlots[s].name);
        SendSetPrestige(s, gPrestigePercent[s]);
    }
    if (const char* scenario = ChosenMPlayScenarioFile()) {
        SendSetScenario(scenario);
        SendTimeLimitQuit(gTimeLimit);
    }
    int32_t slot = kNoFreeSlot;
    if (club) {
        slot = 0;
        for (int32_t s = 0; s < 4; ++s)
            if (strcasecmp(gPlayerSlots[s].name, name) == 0) {
                slot = s;
                ++gClubSessionPlayers;
                break;
            }
    } else {
        slot = FindFreeNetPlayerSlot();
    }
    if (slot >= kNoFreeSlot) {
        NetLogf("no free slot for player %u \n", id);
        return;
    }
    gJoiningPlayer = club ? 0 : id;
    SetNetPlayerSlot(slot, id, name, false);
    gJoiningPlayer = 0;
    if (!club) {
        UpdateMPlayStartButton();
        RedrawAll(true);
    }
}

// A player of the room who is gone: his slot is free again, and nothing waits for his receipts.
void FreeRoomSlot(uint32_t id) {
    int32_t slot = FindNetPlayerSlot(id);
    if (slot < 0) return;
    gPlayerSlots[slot] = NetPlayerSlot{};
    ForgetSlotSequence(slot);
    for (ReceiptSlot& r : gReceiptSlots)
        if (r.inUse) Acknowledge(r, slot);
    UpdateMPlayStartButton();
    RedrawAll(true);
}

// The host lets a joining player go who has not acknowledged his slot in time; true when it did.
bool LetJoiningPlayerGo(uint32_t destination, int32_t sequence) {
    int32_t slot = FindNetPlayerSlot(gJoiningPlayer);
    int32_t ix = GetReceiptIndex(destination, sequence);
    if (!gJoiningPlayer || slot < 0 || ix < 0 || gReceiptSlots[ix].acknowledged[slot]) return false;
    uint32_t id = gJoiningPlayer;
    NetLogf("player %u did not finish joining \n", id);
    gJoiningPlayer = 0;
    FreeReceiptSlot(sequence);
    FreeRoomSlot(id);
    DPlayRemovePlayer(id);
    return true;
}

} // namespace

void ResetComm() {
    gNetworkGame = 0;
    gMaxPlayers = 2;
    gTimeLimit = 0;
    gIsHost = 0;
    gMessageCounter = 0;
    ResetMessageCounters();
    gCapabilitiesLogged = false;
    gReceiptWaits = 0;
    gWaitLoopDepth = 0;
    for (uint64_t& n : gRefusals)
        n = 0;
    gJoiningPlayer = 0;
}

void ResetMessageCounters() {
    for (ReceiptSlot& r : gReceiptSlots)
        r = ReceiptSlot{};
    for (int32_t& s : gLastSequence)
        s = -1;
    gHostSequenceBeforeSlot = -1;
    gMessageCounter = 0;
}

void ForgetSlotSequence(int32_t slot) {
    if (slot >= 0 && slot < 4) gLastSequence[slot] = -1;
}

void SwapSlotSequences(int32_t a, int32_t b) {
    if (a < 0 || a >= 4 || b < 0 || b >= 4) return;
    std::swap(gLastSequence[a], gLastSequence[b]);
}

void WriteMessageHeader(const MessageHeader& h, uint8_t* out) {
    PutU16LE(out + 0, static_cast<uint16_t>(h.type));
    PutU16LE(out + 2, static_cast<uint16_t>(h.length));
    PutU32LE(out + 4, static_cast<uint32_t>(h.checksum));
    PutU32LE(out + 8, static_cast<uint32_t>(h.sequence));
    out[12] = static_cast<uint8_t>(h.sender);
}

void ReadMessageHeader(const uint8_t* in, MessageHeader& h) {
    h.type = GetI16LE(in + 0);
    h.length = GetI16LE(in + 2);
    h.checksum = GetI32LE(in + 4);
    h.sequence = GetI32LE(in + 8);
    h.sender = static_cast<int8_t>(in[12]);
}
static_assert(kMessageHeaderSize == 2 + 2 + 4 + 4 + 1, "the header is 13 packed bytes");
static_assert(kMessageHeaderSize + kMaxPayloadSize <= kSendBufferSize, "every message fits the send buffer");

int32_t ComputeChecksum(int32_t length, const uint8_t* payload) {
    int32_t sum = 0;
    for (int32_t i = 0; i < length && payload; ++i)
        sum += static_cast<int8_t>(payload[i]);
    return sum;
}

// ---------------------------------------------------------------------------------------------------------------
// Sending

bool SendRawGameMessage(uint32_t destination, size_t size, const uint8_t* buffer) {
    if (!DPlayIsOpen()) return false;
    int32_t r = DPlaySend(gPlayerID, destination, 0, buffer, size);
    if (r != DP_OK) {
        Logf("******* SEND FAILED ******* msg ID = %d \n", size >= 2 ? GetI16LE(buffer) : -1);
        return false;
    }
    return true;
}

int32_t GetReceiptIndex(uint32_t destination, int32_t sequence) {
    for (int32_t i = 0; i < kNumReceiptSlots; ++i)
        if (gReceiptSlots[i].inUse && gReceiptSlots[i].sequence == sequence) return i;
    for (int32_t i = 0; i < kNumReceiptSlots; ++i) {
        ReceiptSlot& r = gReceiptSlots[i];
        if (r.inUse) continue;
        r = ReceiptSlot{};
        r.inUse = 1;
        r.sequence = sequence;
        for (int32_t s = 0; s < 4; ++s) {
            const NetPlayerSlot& p = gPlayerSlots[s];
            if (destination == 0)
                r.acknowledged[s] = (s == gLocalPlayer || s >= gMaxPlayers || !p.inUse) ? 1 : 0;
            else
                r.acknowledged[s] = (p.inUse && p.playerId == destination) ? 0 : 1;
        }
        r.complete = AllAcknowledged(r) ? 1 : 0;
        return i;
    }
    return -1;
}

bool WaitForReceipt(uint32_t destination, int32_t sequence) {
    int32_t ix = GetReceiptIndex(destination, sequence);
    if (ix < 0) return false;
    // The session's clock: over TCP/IP the peers answer in real time, however fast a headless game's clock runs.
    uint32_t deadline = DPlayTimeMs() + kReceiptWaitMs;
    ++gReceiptWaits;
    const int32_t outerLoopDepth = gWaitLoopDepth;
    gWaitLoopDepth = ModalLoopDepth();
    HoldPlayerInput(true);
    while (!gReceiptSlots[ix].complete && static_cast<int32_t>(deadline - DPlayTimeMs()) > 0 && DPlayIsOpen()) {
        // The player's input waits: a click now would start an action in the middle of this one.
        PumpMessagesHoldingInput();
        ReceiveMessages();
        if (!gReceiptSlots[ix].complete) DPlayIdle(kWaitStepMs);
    }
    HoldPlayerInput(false);
    gWaitLoopDepth = outerLoopDepth;
    --gReceiptWaits;
    if (gReceiptSlots[ix].inUse && gReceiptSlots[ix].complete && gReceiptSlots[ix].sequence == sequence) {
        gReceiptSlots[ix] = ReceiptSlot{};
        NetLogf("Got Receipt for %d\n", sequence);
        return true;
    }
    NetLogf("Did Not Get Receipt for %d \n", sequence);
    return false;
}

bool IsWaitingForReceipt() {
    // A box that a message run in the wait opened (who left, say) waits for the player above it.
    return gReceiptWaits > 0 && ModalLoopDepth() <= gWaitLoopDepth;
}

void SendGameMessage(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload) {
    if (type < 0 || type >= kNumMessageTypes || length < 0 ||
        static_cast<size_t>(length) + kMessageHeaderSize > kSendBufferSize || (length > 0 && !payload)) {
        Logf("SendGameMessage : message %d of %d bytes refused \n", type, length);
        return;
    }
    if (!DPlayIsOpen()) return;
    bool club = IsClubSessionActive();
    bool receipt = type == kMsgReceipt;
    uint8_t* buffer = receipt ? gReceiptBuffer : gSendBuffer;
    // The number is taken at once: messages that executors send while this one waits get numbers of their own.
    int32_t sequence = gMessageCounter;
    if (!club && !receipt && type != kMsgIncCounter) ++gMessageCounter;
    // The turn's digest is of the position the turn is handed over in, before anything of the next turn comes.
    if (type == kMsgEndOfTurn && gNetworkGame) WriteTurnDigest();
    for (int32_t resends = 0;; ++resends) {
        std::memset(buffer, 0, kSendBufferSize);
        MessageHeader h{static_cast<int16_t>(type), static_cast<int16_t>(length), ComputeChecksum(length, payload),
                        sequence, gLocalPlayer};
        WriteMessageHeader(h, buffer);
        if (length > 0) std::memcpy(buffer + kMessageHeaderSize, payload, static_cast<size_t>(length));
        SendRawGameMessage(destination, kMessageHeaderSize + static_cast<size_t>(length), buffer);
        if (club || receipt) return;
        if (WaitForReceipt(destination, sequence)) break;
        if (type == kMsgSetPlayer && resends + 1 >= kJoinResends && LetJoiningPlayerGo(destination, sequence)) return;
        if (!DPlayIsOpen()) {
            // The session ended while the message waited (a player left, the host was lost).
            FreeReceiptSlot(sequence);
            return;
        }
        if (resends >= kMaxResends) {
            Logf("ERROR We could not communicate with user \n");
            FreeReceiptSlot(sequence);
            EndNetworkGame(GetText(kTextGui, kTextSessionLost));
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Receiving

void MarkMessageReceipt(int32_t slot, int32_t sequence) {
    if (slot < 0 || slot >= 4) return;
    for (ReceiptSlot& r : gReceiptSlots)
        if (r.inUse && r.sequence == sequence) Acknowledge(r, slot);
}

void ReceiveMessages() {
    // While a move is animated the messages wait in the session's queue; the links are kept going meanwhile.
    if (gTankIsMoving == 1) {
        DPlayPoll();
        return;
    }
    bool club = IsClubSessionActive();
    if (club) PumpClubSocketEvents();
    if (!DPlayIsOpen()) return;
    if (!club && !gCapabilitiesLogged) {
        gCapabilitiesLogged = true;
        Logf(DPlayGuaranteed() ? "Guaranteed delivery is supported \n" : "Guaranteed delivery is NOT supported \n");
    }
    for (int32_t n = 0; n < kMaxMessagesPerPass && DPlayIsOpen(); ++n) {
        // Each message has a buffer of its own: its handling may receive the next ones while it waits.
        uint8_t buffer[kReceiveBufferSize];
        size_t size = sizeof buffer;
        uint32_t from = 0, to = 0;
        int32_t r = DPlayReceive(&from, &to, 0, buffer, &size);
        if (r == DP_OK) {
            if (club && from == gPlayerID) break;
            if (from == kPlatSystemPlayer)
                EvaluateSystemMessage(buffer, size, from, to);
            else
                EvaluateGameMessage(buffer, size, from, to);
            continue;
        }
        if (r == DPERR_NOMESSAGES) break;
        if (r == DPERR_BUFFERTOOSMALL) {
            // The session has dropped it; the messages behind it come on.
            Logf("buffer is too small \n");
            continue;
        }
        if (r == DPERR_GENERIC)
            Logf("generic error \n");
        else if (r == DPERR_INVALIDOBJECT)
            Logf("invalid object \n");
        else if (r == DPERR_INVALIDPARAMS)
            Logf("invalid params \n");
        else if (r == DPERR_INVALIDPLAYER)
            Logf("invalid player \n");
        else
            Logf("REMOTE.C is confused \n");
        break;
    }
    if (!club) SendHeldRoomChat();
}

void EvaluateGameMessage(const uint8_t* message, size_t size, uint32_t from, uint32_t) {
    if (!message || size < kMessageHeaderSize || size > kReceiveBufferSize) {
        if (LogsRefusal(kRefusedSize)) NetLogf("a message of %zu bytes is dropped \n", size);
        return;
    }
    MessageHeader h{};
    ReadMessageHeader(message, h);
    if (h.length < 0 || kMessageHeaderSize + static_cast<size_t>(h.length) != size) {
        if (LogsRefusal(kRefusedLength)) NetLogf("a message announcing %d bytes in %zu is dropped \n", h.length, size);
        return;
    }
    // A type this game does not know (a newer peer's) is acknowledged, so that its sender stops resending it,
    // and runs nothing.
    const bool known = h.type >= 0 && h.type < kNumMessageTypes;
    const char* name = MessageName(h.type);
    if (!known && LogsRefusal(kRefusedType)) Logf("we got a confusing message %d \n", h.type);
    bool club = IsClubSessionActive();
    const uint8_t* payload = message + kMessageHeaderSize;
    // Only the players of the game are heard, and the host (who tells a joining machine who is in the game).
    int32_t slot = FindNetPlayerSlot(from);
    bool fromHost = from != 0 && from == DPlayHostPlayer();
    if (slot < 0 && !fromHost) {
        if (LogsRefusal(kRefusedStranger)) NetLogf("%s from %u, who is not in the game, is dropped \n", name, from);
        return;
    }
    if (!club) {
        int32_t sum = ComputeChecksum(h.length, payload);
        if (sum != h.checksum) {
            if (LogsRefusal(kRefusedChecksum))
                Logf("***** ERROR recieve message checksum fails %d %d vs %d \n", h.type, sum, h.checksum);
            return;
        }
        // A guest who has no slot yet awaits his own SET_PLAYER: nothing sent before it waited for him.
        int32_t acknowledging = AcknowledgingSlot(h, payload);
        if (h.type != kMsgReceipt && acknowledging >= 0) SendReceipt(acknowledging, h.sequence, from);
        // A receipt and INC_COUNTER carry no number of their own (the sender's next message has the same one).
        if (h.type != kMsgReceipt && h.type != kMsgIncCounter) {
            int32_t& last = slot >= 0 ? gLastSequence[slot] : gHostSequenceBeforeSlot;
            if (h.sequence <= last) {
                if (LogsRefusal(kRefusedDuplicate)) NetLogf("%s %d from %u is a duplicate \n", name, h.sequence, from);
                return;
            }
            last = h.sequence;
        }
    }
    if (!known) return;
    if (club && h.type == kMsgReceipt) return;
    if (club && h.type == kMsgStart && gIsHost) return; // the creator started the game itself
    // A received END_OF_TURN's digest is of the position at the point of the turn change where its sender took
    // its own: what the turn change does after that (the new turn's weather) comes after both.
    gTurnDigestDue = h.type == kMsgEndOfTurn && gNetworkGame;
    if (gTurnDigestDue) SetTurnHandoverWatch(WriteDueTurnDigest);
    DispatchGameMessage(h.type, static_cast<size_t>(h.length), payload, slot, fromHost);
    SetTurnHandoverWatch(nullptr);
    // The host's first messages reached a machine that had it in no slot yet; now that it has one, the numbers
    // accepted so far go with it.
    if (!club && slot < 0) {
        int32_t now = FindNetPlayerSlot(from);
        if (now >= 0 && gLastSequence[now] < gHostSequenceBeforeSlot) gLastSequence[now] = gHostSequenceBeforeSlot;
    }
    // An end of turn that changed no hands here.
    if (gTurnDigestDue && gNetworkGame) WriteDueTurnDigest();
}

void EvaluateSystemMessage(const uint8_t* message, size_t size, uint32_t, uint32_t) {
    if (!message || size < 4) return;
    uint32_t type = GetU32LE(message);
    uint32_t player = size >= kSysMsgPlayerOffset + 4 ? GetU32LE(message + kSysMsgPlayerOffset) : 0;
    switch (type) {
    case DPSYS_CREATEPLAYER: {
        if (!gIsHost || player == 0) return;
        char name[kNetPlayerNameSize] = {};
        if (size > kSysMsgNameOffset) {
            size_t n = strnlen(reinterpret_cast<const char*>(message + kSysMsgNameOffset), size - kSysMsgNameOffset);
            std::memcpy(name, message + kSysMsgNameOffset, std::min(n, kNetPlayerNameSize - 1));
        }
        WelcomeNewPlayer(player, name);
        return;
    }
    case DPSYS_DESTROYPLAYER: {
        // While the club lobby still runs, its launch notices a player who goes (he stops answering).
        if (IsClubSessionActive() && !DidClubLobbyLaunchGame()) return;
        // After the network game (its end banner, or a game of another kind begun since), the session just closes.
        if (!gNetworkGame) {
            CloseNetwork();
            return;
        }
        int32_t slot = FindNetPlayerSlot(player);
        // Before the start nothing is lost with him: the room goes on with his slot free (a join that could not
        // be finished ends so on every machine).
        if (!IsClubSessionActive() && IsMPlayRoomOpen()) {
            NetLogf("player %u left the room \n", player);
            if (player == gJoiningPlayer) gJoiningPlayer = 0;
            FreeRoomSlot(player);
            return;
        }
        // The box names the player who went; a player of no slot or without a name is told by his slot's number.
        const char* name = slot >= 0 ? GetNetPlayerName(slot) : "";
        char text[160];
        if (name[0])
            std::snprintf(text, sizeof text, "%s %s", GetText(kTextGui, kTextPlayerLeft), name);
        else
            std::snprintf(text, sizeof text, "%s %d ", GetText(kTextGui, kTextPlayerLeft), slot >= 0 ? slot + 1 : 5);
        EndNetworkGame(text);
        return;
    }
    case DPSYS_HOST:
        gIsHost = 1;
        return;
    case DPSYS_SESSIONLOST:
        if (!gNetworkGame) {
            CloseNetwork();
            return;
        }
        EndNetworkGame(GetText(kTextGui, kTextSessionLost));
        return;
    default:
        return;
    }
}

void EndNetworkGame(const char* text) {
    NetLogf("the network game ends: %s \n", text ? text : "");
    SetGameMode(kModeStart, true);
    ShowCenteredTextBox(text);
    CloseNetwork();
    gNetworkGame = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Turn digests

void WriteTurnDigest() {
    const std::string& path = PlatGetNetSettings().digestFile;
    if (path.empty()) return;
    FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return;
    std::fprintf(f, "turn %d player %d digest %016llx\n", gTurn, gActivePlayer,
                 static_cast<unsigned long long>(DigestGame(kMaskNetworkTurn)));
    std::fclose(f);
}
