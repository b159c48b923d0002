// The network session layer: the wrappers around the session service (or the club transport), choosing a
// connection, hosting, listing and joining sessions, closing, and the table of the network players.
#include "net/NetSession.h"

#include "engine/Draw.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Text.h"
#include "net/Envelope.h"
#include "net/ClubSession.h"
#include "rules/Phase.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

// Each DPlay wrapper first asks whether a club session is active: if so it reports success without
// touching gSession or hands the call to the club transport, otherwise it works on the one
// platform session in gSession. For a network game, GetServiceProvider or DPlayCreate must make
// gSession first. Hosting then opens a session and creates the local player, while joining fills
// gEnumList by a search and opens an entry by its index. Both paths leave the player's id in
// gPlayerID, which SetNetPlayerSlot compares with incoming ids to find gLocalPlayer. CloseNetwork
// undoes this in reverse order: player, session, then gSession itself.
uint32_t gPlayerID = 0;
char gNetPlayerName[kNetPlayerNameSize] = "HV2 Player";
char gNetSessionName[kNetPlayerNameSize] = "HV2 Session";
EnumEntry gEnumList[kEnumListSize];
int32_t gEnumCount = 0;
PlatSession* gSession = nullptr;
int32_t gConnectionProvider = kPlatProviderTcp;

namespace {

// The program's own application identifier: every session it hosts or looks for carries it.
constexpr uint8_t kTarvek2Application[kPlatGuidSize] = {0x5b, 0x1e, 0x9d, 0x42, 0xc7, 0x30, 0x4e, 0x86,
                                                        0xa1, 0x7f, 0x22, 0xd9, 0x0b, 0x6c, 0xe4, 0x13};
const uint8_t* gApplicationGuid = kTarvek2Application;

constexpr int32_t kTextJoinFailed = 437;
constexpr uint32_t kJoinByNameMs = 10000;
// A search word must lie wholly within this many leading characters of a connection's name: "TCP"
// starting at index 13 is found, at index 14 it is cut and missed.
constexpr size_t kConnectionNameCompared = 16;

// A bounded copy into a field of kNetPlayerNameSize bytes.
void CopyName(char* out, const char* name) {
    // The field is cleared before the copy, so the rest is zeros and the last byte ends the string
    // even for an overlong name. A null name gives an empty field. The source must not be the
    // field itself, as it would be wiped before it is read.
    std::memset(out, 0, kNetPlayerNameSize);
    if (name) std::memcpy(out, name, strnlen(name, kNetPlayerNameSize - 1));
}

// The bound is the size of the table, not gMaxPlayers. The -1 of a guest still waiting for his
// slot fails here.
bool ValidSlot(int32_t slot) {
    return slot >= 0 && slot < 4;
}

// The local player's slot: the slot whose id is this machine's.
void FindLocalSlot() {
    // Without an id, or when no used slot carries it, gLocalPlayer keeps its old value.
    if (!gPlayerID) return;
    for (int32_t s = 0; s < 4; ++s)
        if (gPlayerSlots[s].inUse && gPlayerSlots[s].playerId == gPlayerID) {
            gLocalPlayer = static_cast<int8_t>(s);
            return;
        }
}

void RedrawScreenUnlessClub() {
    if (!IsClubSessionActive()) RedrawAll(true);
}

} // namespace

void ResetRemote() {
    // Released directly and not through DPlayRelease, which would leave gSession alone while a
    // club session is active.
    if (gSession) PlatSessionRelease(gSession);
    gSession = nullptr;
    gConnectionProvider = kPlatProviderTcp;
    std::memset(gPlayerSlots, 0, sizeof gPlayerSlots);
    gPlayerID = 0;
    CopyName(gNetPlayerName, "HV2 Player");
    CopyName(gNetSessionName, "HV2 Session");
    std::memset(gEnumList, 0, sizeof gEnumList);
    gEnumCount = 0;
    gApplicationGuid = kTarvek2Application;
}

void SetApplicationGuid() {
    gApplicationGuid = kTarvek2Application;
}
const uint8_t* GetApplicationGuid() {
    return gApplicationGuid;
}

// ---------------------------------------------------------------------------------------------------------------
// Wrappers

int32_t DPlayCreate(int32_t provider, const char* address) {
    if (IsClubSessionActive()) return DP_OK;
    // The old session goes first, as gSession is the only pointer to it and is overwritten next.
    DPlayRelease();
    gSession = PlatSessionCreate(provider, address);
    gConnectionProvider = provider;
    return gSession ? DP_OK : DPERR_UNAVAILABLE;
}

int32_t DPlayHostSession(const char* name) {
    if (IsClubSessionActive()) return DP_OK;
    if (!gSession) return DPERR_GENERIC;
    // gMaxPlayers is the size the session is opened with, so it must be set before hosting.
    return PlatSessionHost(gSession, gApplicationGuid, name, gMaxPlayers);
}

int32_t DPlayOpenSession(const uint8_t instance[kPlatGuidSize]) {
    if (IsClubSessionActive()) return DP_OK;
    if (!gSession) return DPERR_GENERIC;
    Logf("trying to open the session \n");
    return PlatSessionJoin(gSession, gApplicationGuid, instance);
}

// Found sessions are appended after gEnumCount and nothing is cleared here; EnumSessionsSorted
// empties the list first. With open set it runs the continuing search that DPlayEndSearch ends,
// otherwise a plain enumeration.
int32_t DPlayEnumSessions(bool open) {
    if (IsClubSessionActive()) return DP_OK;
    if (!gSession) return DPERR_GENERIC;
    std::vector<PlatSessionDesc> found;
    int32_t r = open ? PlatSessionSearch(gSession, gApplicationGuid, &found)
                     : PlatSessionEnum(gSession, gApplicationGuid, &found);
    // The list holds 10; a search that answers more is cut there.
    for (const PlatSessionDesc& d : found) {
        if (gEnumCount >= kEnumListSize) break;
        EnumEntry& e = gEnumList[gEnumCount++];
        e = EnumEntry{};
        std::memcpy(e.name, d.name, strnlen(d.name, kPlatMaxName));
        std::memcpy(e.instance, d.instance, kPlatGuidSize);
    }
    return r;
}

int32_t DPlayGetSessionDesc(PlatSessionDesc* desc) {
    if (IsClubSessionActive()) return DP_OK;
    if (!gSession) return DPERR_GENERIC;
    return PlatSessionGetDesc(gSession, desc);
}

int32_t DPlayCreatePlayer(uint32_t* id, const char* name) {
    if (IsClubSessionActive()) return ZeraZoreve_DPlayCreatePlayer(id, name, nullptr, 0);
    if (!gSession) return DPERR_GENERIC;
    return PlatSessionCreatePlayer(gSession, name, id);
}

int32_t DPlayDestroyPlayer(uint32_t id) {
    if (IsClubSessionActive()) return DP_OK;
    if (!gSession) return DPERR_GENERIC;
    return PlatSessionDestroyPlayer(gSession, id);
}

int32_t DPlayRemovePlayer(uint32_t id) {
    if (IsClubSessionActive()) return DP_OK;
    if (!gSession) return DPERR_GENERIC;
    return PlatSessionRemovePlayer(gSession, id);
}

int32_t DPlaySend(uint32_t from, uint32_t to, uint32_t flags, const void* data, size_t size) {
    // The flags reach only the club transport; the platform session's send takes none.
    if (IsClubSessionActive()) return ClubDPlaySend(from, to, flags, data, size);
    if (!gSession) return DPERR_GENERIC;
    NetLogf("###***--->DPlaySend (From #%u to #%u (Address= %p, Length=%zu)\r\n", from, to, data, size);
    return PlatSessionSend(gSession, from, to, data, size);
}

int32_t DPlayReceive(uint32_t* from, uint32_t* to, uint32_t flags, void* buffer, size_t* size) {
    if (IsClubSessionActive()) return ClubDPlayReceive(from, to, &flags, buffer, size);
    if (!gSession) return DPERR_GENERIC;
    return PlatSessionReceive(gSession, from, to, buffer, size);
}

int32_t DPlayClose() {
    if (IsClubSessionActive()) return DP_OK;
    if (!gSession) return DPERR_GENERIC;
    return PlatSessionClose(gSession);
}

void DPlayRelease() {
    if (IsClubSessionActive()) return;
    if (gSession) PlatSessionRelease(gSession);
    gSession = nullptr;
}

bool DPlayIsOpen() {
    return IsClubSessionActive() || gSession != nullptr;
}

uint32_t DPlayHostPlayer() {
    // A club game's host is its creator.
    if (IsClubSessionActive()) return static_cast<uint32_t>(GetGameCreatorUserID());
    if (!gSession) return 0;
    return PlatSessionHostPlayer(gSession);
}

bool DPlayGuaranteed() {
    return IsClubSessionActive() || PlatSessionGuaranteed(gSession);
}

void DPlayIdle(uint32_t ms) {
    if (!IsClubSessionActive() && gSession) PlatSessionIdle(gSession, ms);
}

uint32_t DPlayTimeMs() {
    // The session may run on a clock of its own, so an interval is only meaningful when both
    // readings are taken with the same session open.
    return gSession && !IsClubSessionActive() ? PlatSessionTimeMs(gSession) : PlatTimeMs();
}

void DPlayPoll() {
    if (!IsClubSessionActive() && gSession) PlatSessionPoll(gSession);
}

// ---------------------------------------------------------------------------------------------------------------
// Session operations

bool GetServiceProvider(int32_t kind) {
    // The kind indexes kNeedles: 0 looks for "TCP", 1 for "IPX", 2 for "Modem". The first
    // connection whose name matches decides the result; when it can't be created, later matches
    // are not tried. The previous session is released even if nothing matches.
    if (kind < 0 || kind > 2) return false;
    if (IsClubSessionActive()) return true;
    DPlayRelease();
    static const char* const kNeedles[3] = {"TCP", "IPX", "Modem"};
    // The listed sessions were found through the connection just released.
    gEnumCount = 0;
    for (const PlatConnection& c : PlatEnumConnections()) {
        char shortName[kConnectionNameCompared + 1] = {};
        std::memcpy(shortName, c.name, strnlen(c.name, kConnectionNameCompared));
        if (!std::strstr(shortName, kNeedles[kind])) continue;
        bool ok = DPlayCreate(c.provider, "") == DP_OK;
        Logf(ok ? "Success in GetServiceProvider \n" : "Failure in GetServiceProvider \n");
        return ok;
    }
    Logf("Failure in GetServiceProvider \n");
    return false;
}

bool CreateTcpAddress(const char* host, char* address, size_t size) {
    if (IsClubSessionActive()) return true;
    // The null checks stand before strlen. A length equal to size is refused because the ending
    // zero needs a byte too: a host of 15 characters needs a buffer of 16.
    if (!host || !address || size == 0 || std::strlen(host) >= size || !PlatCheckSessionAddress(host)) {
        Logf("create address failed \n");
        return false;
    }
    std::memcpy(address, host, std::strlen(host) + 1);
    return true;
}

bool CreateNewSession() {
    FlipToGdiSurface();
    // The counters start afresh before the player exists, so that no message of the new session is
    // counted on from an earlier one.
    ResetMessageCounters();
    if (DPlayHostSession(gNetSessionName) != DP_OK) return false;
    if (DPlayCreatePlayer(&gPlayerID, gNetPlayerName) != DP_OK) {
        // A session without its host's player is of no use to anybody.
        DPlayClose();
        gPlayerID = 0;
        return false;
    }
    gLocalPlayer = 0;
    gIsHost = 1;
    // The host takes slot 0; passing false for fromNetwork makes this announce the slot as well as
    // fill it.
    SetNetPlayerSlot(0, gPlayerID, gNetPlayerName, false);
    return true;
}

void DPlayEndSearch() {
    if (!IsClubSessionActive() && gSession) PlatSessionSearchEnd(gSession);
}

// The result tells whether anything is listed, not whether the search call succeeded. Sorting
// changes the positions, so an index for JoinSessionIx holds only until the next call.
bool EnumSessionsSorted(bool open) {
    std::memset(gEnumList, 0, sizeof gEnumList);
    gEnumCount = 0;
    DPlayEnumSessions(open);
    // A bubble sort, enough for so short a list. Each pass settles the last open place: with 3
    // entries the first pass compares 0-1 and 1-2, the second 0-1. Equal names are not swapped and
    // keep the order they were found in.
    for (int32_t pass = 0; pass < gEnumCount; ++pass)
        for (int32_t i = 0; i + 1 < gEnumCount - pass; ++i)
            if (strcasecmp(gEnumList[i].name, gEnumList[i + 1].name) > 0) std::swap(gEnumList[i], gEnumList[i + 1]);
    return gEnumCount > 0;
}

bool JoinSessionIx(int32_t index) {
    if (IsClubSessionActive()) return true;
    if (index < 0 || index >= gEnumCount) return false;
    ResetMessageCounters();
    if (DPlayOpenSession(gEnumList[index].instance) != DP_OK) {
        RunYesNoBox(GetText(kTextGui, kTextJoinFailed), kYesNoMessage);
        RedrawAll(true);
        return false;
    }
    PlatSessionDesc desc{};
    // The range is checked before the count is narrowed to a byte, where 258 would pass as 2. It
    // also keeps gMaxPlayers within the four slots of the table.
    if (DPlayGetSessionDesc(&desc) != DP_OK || desc.maxPlayers < 2 || desc.maxPlayers > 4) {
        Logf("Join Session Ix failed \n");
        DPlayClose();
        return false;
    }
    gMaxPlayers = static_cast<uint8_t>(desc.maxPlayers);
    if (DPlayCreatePlayer(&gPlayerID, gNetPlayerName) != DP_OK) {
        // Closed before the box: nothing of the session may run while it is open.
        DPlayClose();
        gPlayerID = 0;
        DebugMessageBox("DPlayCreatePlayer failed \n");
        return false;
    }
    gIsHost = 0;
    // With -1 the guest owns no slot until SetNetPlayerSlot is called with his own id.
    gLocalPlayer = -1; // the host hands out the slot
    return true;
}

bool joinSessionString(const char* name) {
    if (!name) return false;
    uint32_t start = DPlayTimeMs();
    // The open search goes on (a far host answers late) and keeps what the session list found.
    while (DPlayTimeMs() - start < kJoinByNameMs) {
        EnumSessionsSorted(true);
        for (int32_t i = 0; i < gEnumCount; ++i)
            if (std::strcmp(gEnumList[i].name, name) == 0) {
                // Ending the search leaves gEnumList as it is, so i still names the entry to join.
                DPlayEndSearch();
                return JoinSessionIx(i);
            }
        // A wait of the game's own between two looks, so that the time runs out on any clock.
        DPlayIdle(50);
    }
    DPlayEndSearch();
    return false;
}

void CloseNetwork() {
    // The slot's id is used when there is one; the other branch serves a guest who left before he
    // was given a slot. Clearing both ids makes a second call destroy no player.
    if (ValidSlot(gLocalPlayer) && gPlayerSlots[gLocalPlayer].playerId) {
        DPlayDestroyPlayer(gPlayerSlots[gLocalPlayer].playerId);
        gPlayerSlots[gLocalPlayer].playerId = 0;
    } else if (gPlayerID) {
        DPlayDestroyPlayer(gPlayerID);
    }
    DPlayClose();
    DPlayRelease();
    gPlayerID = 0;
    gIsHost = 0;
}

bool HostClubSession(const char* playerName, const char* sessionName, int32_t players) {
    if (!playerName || !sessionName || !*playerName || !*sessionName) return false;
    CopyName(gNetPlayerName, playerName);
    CopyName(gNetSessionName, sessionName);
    // Out-of-range counts are pulled in, not refused: 1 becomes 2 and 7 becomes 4.
    gMaxPlayers = static_cast<uint8_t>(std::clamp(players, 2, 4));
    FlipToGdiSurface();
    gIsHost = 1;
    ResetMessageCounters();
    if (DPlayCreatePlayer(&gPlayerID, gNetPlayerName) != DP_OK || !gPlayerID) return false;
    // Unlike CreateNewSession, this does not choose the slot: gLocalPlayer must already hold a
    // valid one, or the table stays unfilled.
    SetNetPlayerSlot(gLocalPlayer, gPlayerID, gNetPlayerName, false);
    return true;
}

bool JoinClubSession(const char* playerName, const char* sessionName, const char* hostName) {
    if (!playerName || !sessionName || !hostName) return false;
    CopyName(gNetPlayerName, playerName);
    CopyName(gNetSessionName, sessionName);
    gIsHost = 0;
    ResetMessageCounters();
    // An id of 0 counts as failure even when the call succeeds, since 0 means "no player"
    // throughout the table.
    return DPlayCreatePlayer(&gPlayerID, gNetPlayerName) == DP_OK && gPlayerID != 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The network player table

void SetNetPlayerSlot(int32_t slot, uint32_t id, const char* name, bool fromNetwork) {
    if (!ValidSlot(slot) || !name) return;
    NetPlayerSlot& s = gPlayerSlots[slot];
    // A player new to the slot: nothing of his has been accepted there yet.
    if (!s.inUse || s.playerId != id) ForgetSlotSequence(slot);
    s.inUse = 1;
    CopyName(s.name, name);
    s.playerId = id;
    if (id == gPlayerID && id != 0) gLocalPlayer = static_cast<int8_t>(slot);
    // Only a change made here is sent out; one that came from the network would otherwise be
    // echoed back. The name sent is the shortened copy in the slot.
    if (!fromNetwork) MessageSetPlayer(slot, id, s.name);
    RedrawScreenUnlessClub();
}

void SwapNetPlayerSlots(int32_t a, int32_t b, bool fromNetwork) {
    if (!ValidSlot(a) || !ValidSlot(b) || a == b || !gPlayerSlots[a].inUse || !gPlayerSlots[b].inUse) return;
    std::swap(gPlayerSlots[a], gPlayerSlots[b]);
    // The sequences move with their players, or each player's next messages would be judged by the
    // other's count.
    SwapSlotSequences(a, b);
    // If the local player sat in slot 1 and 1 and 3 are swapped, gLocalPlayer becomes 3.
    FindLocalSlot();
    if (!fromNetwork) SendSwapPlayer(a, b);
    RedrawAll(true);
}

int32_t FindFreeNetPlayerSlot() {
    // Slots beyond the game's size don't count as free: with gMaxPlayers 2 and slots 0 and 1
    // taken, the answer is kNoFreeSlot though 2 and 3 are empty.
    for (int32_t s = 0; s < gMaxPlayers && s < 4; ++s)
        if (!gPlayerSlots[s].inUse) return s;
    return kNoFreeSlot;
}

bool AllPlayerSlotsFilled() {
    // A guest gets false however full the table is, as only the host may start the game.
    if (!gIsHost) return false;
    for (int32_t s = 0; s < gMaxPlayers && s < 4; ++s)
        if (!gPlayerSlots[s].inUse) return false;
    return true;
}

int32_t FindNetPlayerSlot(uint32_t id) {
    // CloseNetwork leaves a used slot with id 0, which a search for 0 would wrongly find.
    if (id == 0) return -1;
    for (int32_t s = 0; s < 4; ++s)
        if (gPlayerSlots[s].inUse && gPlayerSlots[s].playerId == id) return s;
    return -1;
}

const char* GetNetPlayerName(int32_t slot) {
    // The result is never null. It points into the table, so its text changes when the slot is set
    // or swapped.
    return ValidSlot(slot) && gPlayerSlots[slot].inUse ? gPlayerSlots[slot].name : "";
}
