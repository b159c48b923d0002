/*
 * Keeps several networked players in one process by copying a single set of game globals in and
 * out. The running machine lives in the globals, so its own snapshot is stale until the next swap
 * writes it back. Work for a given machine goes through On, which nests, and the loopback idle
 * hook takes the same path to let live machines receive while one waits. Connect opens the
 * sessions that Cut and the destructor later act on.
 */
#include "net/NetMachines.h"

#include "engine/Gui.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "platform/SessionService.h"
#include "rules/Phase.h"

#include <cstring>

// One machine's snapshot. A global left out of it is shared by all machines, so a new field needs
// a line in both Save and Load.
struct NetMachineState {
    GameStateHandle game;
    MoveCell grid[kMoveGridSize][kMoveGridSize];
    MovementTrack tracks[kNumTracks];
    int16_t trackStep[kNumTracks];
    PathStep path[kPathEntries];
    uint16_t pathLength;
    uint8_t finishPending, tankMoving;
    int8_t localPlayer;
    uint8_t viewSide;
    ChatLine chat[kChatLines];
    int16_t chatIx, chatOffset;
    uint8_t gotChat;
    int32_t mode, previousMode;
    // Only the pointer is kept; the session object itself is not copied.
    PlatSession* session;
    NetPlayerSlot slots[4];
    uint32_t playerId;
    char playerName[kNetPlayerNameSize], sessionName[kNetPlayerNameSize];
    EnumEntry enumList[kEnumListSize];
    int32_t enumCount;
    uint8_t networkGame, maxPlayers, isHost;
    uint16_t timeLimit;
    ReceiptSlot receipts[kNumReceiptSlots];
    int32_t counter, last[4], hostBefore;
};

namespace {

void Save(NetMachineState& m) {
    m.game = SaveGameState();
    // The sizes come from the snapshot's arrays, so each must match its global in type and length.
    std::memcpy(m.grid, gMoveGrid, sizeof m.grid);
    std::memcpy(m.tracks, gTracks, sizeof m.tracks);
    std::memcpy(m.trackStep, gTrackStep, sizeof m.trackStep);
    std::memcpy(m.path, gPath, sizeof m.path);
    m.pathLength = gPathLength;
    m.finishPending = gMoveFinishPending;
    m.tankMoving = gTankIsMoving;
    m.localPlayer = gLocalPlayer;
    m.viewSide = gViewSide;
    std::memcpy(m.chat, gChat, sizeof m.chat);
    m.chatIx = gChatIx;
    m.chatOffset = gChatOffset;
    m.gotChat = gGotChatMessage;
    m.mode = gGameMode;
    m.previousMode = gPreviousMode;
    m.session = gSession;
    std::memcpy(m.slots, gPlayerSlots, sizeof m.slots);
    m.playerId = gPlayerID;
    std::memcpy(m.playerName, gNetPlayerName, sizeof m.playerName);
    std::memcpy(m.sessionName, gNetSessionName, sizeof m.sessionName);
    std::memcpy(m.enumList, gEnumList, sizeof m.enumList);
    m.enumCount = gEnumCount;
    m.networkGame = gNetworkGame;
    m.maxPlayers = gMaxPlayers;
    m.isHost = gIsHost;
    m.timeLimit = gTimeLimit;
    std::memcpy(m.receipts, gReceiptSlots, sizeof m.receipts);
    m.counter = gMessageCounter;
    std::memcpy(m.last, gLastSequence, sizeof m.last);
    m.hostBefore = gHostSequenceBeforeSlot;
}

// Leaves the snapshot untouched, and overwrites the globals without keeping them, so SwitchTo
// calls Save first.
void Load(const NetMachineState& m) {
    LoadGameState(m.game);
    std::memcpy(gMoveGrid, m.grid, sizeof m.grid);
    std::memcpy(gTracks, m.tracks, sizeof m.tracks);
    std::memcpy(gTrackStep, m.trackStep, sizeof m.trackStep);
    std::memcpy(gPath, m.path, sizeof m.path);
    gPathLength = m.pathLength;
    gMoveFinishPending = m.finishPending;
    gTankIsMoving = m.tankMoving;
    gLocalPlayer = m.localPlayer;
    gViewSide = m.viewSide;
    std::memcpy(gChat, m.chat, sizeof m.chat);
    gChatIx = m.chatIx;
    gChatOffset = m.chatOffset;
    gGotChatMessage = m.gotChat;
    gGameMode = m.mode;
    gPreviousMode = m.previousMode;
    gSession = m.session;
    std::memcpy(gPlayerSlots, m.slots, sizeof m.slots);
    gPlayerID = m.playerId;
    std::memcpy(gNetPlayerName, m.playerName, sizeof m.playerName);
    std::memcpy(gNetSessionName, m.sessionName, sizeof m.sessionName);
    std::memcpy(gEnumList, m.enumList, sizeof m.enumList);
    gEnumCount = m.enumCount;
    gNetworkGame = m.networkGame;
    gMaxPlayers = m.maxPlayers;
    gIsHost = m.isHost;
    gTimeLimit = m.timeLimit;
    std::memcpy(gReceiptSlots, m.receipts, sizeof m.receipts);
    gMessageCounter = m.counter;
    std::memcpy(gLastSequence, m.last, sizeof m.last);
    gHostSequenceBeforeSlot = m.hostBefore;
}

} // namespace

NetMachines::NetMachines(int count) {
    // Cleared before the snapshots are taken, so no two machines start out sharing a session.
    gSession = nullptr;
    for (int i = 0; i < count; ++i) {
        auto m = std::make_unique<NetMachineState>();
        Save(*m);
        machines_.push_back(std::move(m));
        alive_.push_back(true);
    }
    PlatLoopbackSetIdleHook(Idle, this);
}

NetMachines::~NetMachines() {
    // Unhooked first, so that no wait calls back into an object being destroyed.
    PlatLoopbackSetIdleHook(nullptr, nullptr);
    // Writes the running machine back, so the session pointers read below are current. Machine 0's
    // session stays in gSession and is not released here.
    SwitchTo(0);
    for (int i = 1; i < Count(); ++i)
        if (machines_[static_cast<size_t>(i)]->session) PlatSessionRelease(machines_[static_cast<size_t>(i)]->session);
}

void NetMachines::SwitchTo(int i) {
    if (i == current_) return;
    Save(*machines_[static_cast<size_t>(current_)]);
    Load(*machines_[static_cast<size_t>(i)]);
    current_ = i;
}

// The previous machine is held in a local, so calls can nest: On(2) inside On(1) returns to 1,
// then to the machine before it.
void NetMachines::On(int i, const std::function<void()>& fn) {
    int was = current_;
    SwitchTo(i);
    fn();
    SwitchTo(was);
}

void NetMachines::LetOthersRun() {
    // Fixed before the loop; On restores this machine after each pass. With three machines and 1
    // running, 0 and then 2 receive.
    int self = current_;
    for (int i = 0; i < Count(); ++i)
        if (i != self && alive_[static_cast<size_t>(i)]) On(i, [] { ReceiveMessages(); });
}

void NetMachines::Idle(void* context, PlatSession*) {
    auto* ms = static_cast<NetMachines*>(context);
    // A machine waiting inside another's wait may let the first one run once more, no deeper.
    if (ms->depth_ >= 3) return;
    // Counts nested waits: calls arriving at depth 0, 1 and 2 go on, a fourth returns at once.
    ++ms->depth_;
    ms->LetOthersRun();
    --ms->depth_;
}

bool NetMachines::Connect(uint8_t players) {
    bool ok = true;
    On(0, [&] {
        gMaxPlayers = players;
        std::strcpy(gNetPlayerName, "Host");
        ok = DPlayCreate(kPlatProviderLoopback, "") == DP_OK && CreateNewSession();
        gNetworkGame = 1;
    });
    for (int i = 1; i < Count() && ok; ++i) {
        On(i, [&] {
            std::snprintf(gNetPlayerName, sizeof gNetPlayerName, "Guest%d", i);
            // Joins the first entry of the sorted list, so the host's session has to be the one
            // listed there.
            ok = DPlayCreate(kPlatProviderLoopback, "") == DP_OK && EnumSessionsSorted() && JoinSessionIx(0);
            gNetworkGame = 1;
        });
        // The host hears of the new player and hands out its slot; the machines acknowledge as they go.
        On(0, [] { ReceiveMessages(); });
        // Earlier guests receive too, not just the newcomer: when machine 2 joins, 1 and 2 both
        // run.
        for (int j = 1; j <= i; ++j)
            On(j, [] { ReceiveMessages(); });
    }
    // Slot numbers must equal machine numbers, and the last slot in use shows that each machine
    // has heard of the final guest. The first mismatch ends the loop.
    for (int i = 0; i < Count() && ok; ++i)
        On(i, [&] { ok = gLocalPlayer == i && gPlayerSlots[Count() - 1].inUse; });
    return ok;
}

void NetMachines::Cut(int i) {
    // Stops LetOthersRun from choosing this machine; On can still swap it in, as the next line
    // does to reach its gSession.
    alive_[static_cast<size_t>(i)] = false;
    On(i, [] { PlatLoopbackCutLinks(gSession); });
}
