#include "net/ClubRecord.h"

#include "net/ClubTransport.h"
#include "net/MultiplayerSetup.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "net/ClubSession.h"
#include "platform/Platform.h"
#include "rules/Phase.h"
#include "rules/ScenarioList.h"
#include "sound/Sound.h"

#include <cstring>

uint8_t gClubCreatedGame = 0;
uint8_t gClubJoinedGame = 0;
uint8_t gClubJoiningGame = 0;
uint8_t gClubCreateDialogOpen = 0;
uint8_t gClubJoinDialogOpen = 0;
int32_t gRememberedCreatorId = -1;
int32_t ZeraZoreve_CommChat_Done = -6;
uint32_t gClubJoinGuardTime = 0;
int32_t gClubSessionPlayers = 0;
char gLocalAddressText[20] = {};

int32_t gClubSlotCount = 0;
ClubSlot gClubSlots[4] = {};

char gClubListName[264] = {};
char gClubGameName[30] = {};
char gClubScenarioTitle[80] = {};
int32_t gClubScenarioIndex = 0;
int32_t gClubPercent[4] = {100, 100, 100, 100};

namespace {

constexpr const char kAllSlotsFilled[] = "All slots are filled now!  You cannot join this game!\n";

bool ValidSlot(int32_t slot) { return slot >= 0 && slot <= 3; }

uint32_t SlotBit(int32_t slot) { return 1u << (28 + slot); }

void TakeSlot(int32_t slot, const char* name, int32_t userId) {
    if (!ValidSlot(slot)) return;
    gClubSlots[slot].taken = 1;
    gPlayerSlots[slot].inUse = 1;
    CopyClubText(gPlayerSlots[slot].name, sizeof gPlayerSlots[slot].name, name);
    if (ClubGameRecord* mine = MyClubRecord()) {
        mine->slotTakenBits |= SlotBit(slot);
        mine->slotUserId[slot] = userId;
    }
}

// A slot beyond the game's players: taken by nobody, so nobody can choose it.
void HoldSlot(int32_t slot) {
    TakeSlot(slot, "", -1);
    gPlayerSlots[slot].inUse = 0;
}

}  // namespace

ClubGameRecord* MyClubRecord() {
    ClubUserRecord* me = MyClubUser();
    return me ? &me->game : nullptr;
}

const char* ClubSlotHolder(int32_t slot, int32_t scenarioIndex) {
    const ClubGameRecord* r = MyClubRecord();
    if (!r || r->creatorId <= 0 || r->scenarioIndex != scenarioIndex || slot < 0 || slot >= 4) return "";
    if (r->slotUserId[slot] <= 0) return "";
    return r->slotName[slot][sizeof r->slotName[slot] - 1] == 0 ? r->slotName[slot] : "";
}

int32_t MyClubUserId() {
    ClubUserRecord* me = MyClubUser();
    return me ? me->userId : 0;
}

bool HoldsClubSlot(const ClubGameRecord& record, int32_t userId) {
    if (userId <= 0) return false;
    for (int32_t s = 0; s < ClubPlayerCount(record); ++s)
        if (record.slotUserId[s] == userId) return true;
    return false;
}

void ClearSlotNames() {
    for (NetPlayerSlot& s : gPlayerSlots)
        s.name[0] = 0;
}

int32_t ClubPlayerCount(const ClubGameRecord& record) {
    return record.humanPlayers >= 0 && record.humanPlayers <= 4 ? record.humanPlayers : 0;
}

void FreeClubSlot(int32_t slot) {
    if (!ValidSlot(slot)) return;
    gClubSlots[slot].taken = 0;
    gClubSlots[slot].reserved = 0;
    gPlayerSlots[slot].inUse = 0;
    gPlayerSlots[slot].name[0] = 0;
    if (ClubGameRecord* mine = MyClubRecord()) {
        mine->slotTakenBits &= ~SlotBit(slot);
        mine->slotUserId[slot] = -1;
    }
}

int32_t CountHumanSides() {
    if (gChosenScenario < 0 || gChosenScenario >= gNumScenarios) return 0;
    const ScenarioListEntry& e = gScenarioList[gChosenScenario];
    int32_t n = 0;
    for (const ScenarioPlayer& p : e.players)
        if (p.countries[0] != 0) ++n;
    return n;
}

void ResetSlots() {
    if (ClubGameRecord* mine = MyClubRecord()) mine->slotTakenBits = 0;
    for (int32_t s = 0; s < 4; ++s) {
        if (s < gClubSlotCount)
            FreeClubSlot(s);
        else
            HoldSlot(s);
    }
}

void RebuildSlotsFromRecord(const ClubGameRecord& record) {
    gClubSlotCount = ClubPlayerCount(record);
    if (ClubGameRecord* mine = MyClubRecord()) mine->slotTakenBits = 0;
    for (int32_t s = 0; s < 4; ++s) {
        if (s >= gClubSlotCount) {
            HoldSlot(s);
            gClubSlots[s].reserved = 1;
        } else if (record.slotUserId[s] >= 1) {
            TakeSlot(s, record.slotName[s], record.slotUserId[s]);
            gClubSlots[s].reserved = 1;
        } else {
            FreeClubSlot(s);
        }
    }
}

bool TakeFirstFreeSlot(const ClubGameRecord& record) {
    RebuildSlotsFromRecord(record);
    ClubUserRecord* me = MyClubUser();
    for (int32_t s = 0; s < gClubSlotCount && me; ++s) {
        if (!gClubSlots[s].taken) {
            gLocalPlayer = static_cast<int8_t>(s);
            TakeSlot(s, me->name, me->userId);
            return true;
        }
    }
    ShowClubMessage(kAllSlotsFilled);
    gLocalPlayer = -1;
    return false;
}

void ChooseMySlot(int32_t slot) {
    ClubUserRecord* me = MyClubUser();
    if (gClubSlotCount <= 0 || !me || slot < 0 || slot >= gClubSlotCount) return;
    gLocalPlayer = static_cast<int8_t>(slot);
    TakeSlot(slot, me->name, me->userId);
}

int32_t IsClubSlotReserved(int32_t slot) { return ValidSlot(slot) ? gClubSlots[slot].reserved : 1; }

int32_t IsClubSlotFree(int32_t slot) { return ValidSlot(slot) && !gClubSlots[slot].taken ? 1 : 0; }

void ResetMyGameRecord() {
    ClubUserRecord* me = MyClubUser();
    if (!me || gClubCreatedGame || gClubJoinedGame || gClubCreateDialogOpen) return;
    ClubSuperoverride hold;
    ClubGameRecord& r = me->game;
    gClubSlotCount = 0;
    ResetSlots();
    r.creatorId = 0;
    r.notCreator = 1;
    r.ownSlot = -1;
    gLocalPlayer = -1;
    gMaxPlayers = 4;
    for (int32_t& p : gClubPercent)
        p = 100;
    for (int32_t& p : r.slotPercent)
        p = 100;
    gTimeLimit = 0;
    r.timeLimit = 0;
    r.listName[0] = r.scenarioTitle[0] = r.gameName[0] = 0;
    r.scenarioIndex = 0;
    r.launched = r.resendMark = r.withdrawnMark = r.infoRequestMark = 0;
    r.launchPassTarget = r.launchAnswer = r.refusedId = r.launchFailedTarget = 0;
    for (int32_t s = 0; s < 4; ++s) {
        r.slotUserId[s] = 0;
        r.slotName[s][0] = 0;
        r.slotAddress[s][0] = 0;
    }
    me->rewritten = 1;
    me->status = 0;
}

bool CopyGameRecord(const ClubGameRecord& record) {
    ClubGameRecord* mine = MyClubRecord();
    if (!mine || !IsClubGameRecordSane(record)) return false;
    ClubSuperoverride hold;
    int32_t ownSlot = mine->ownSlot, notCreator = mine->notCreator;
    ClubMessageDescriptor message = mine->message;
    *mine = record;
    mine->ownSlot = ownSlot;
    mine->notCreator = notCreator;
    mine->message = message;  // my own outgoing game message stays mine
    RebuildSlotsFromRecord(record);
    for (int32_t s = 0; s < 4; ++s)
        gClubPercent[s] = ClampClubPercent(record.slotPercent[s]);
    gTimeLimit = ClampClubTimeLimit(static_cast<uint16_t>(record.timeLimit));
    CopyClubText(gClubListName, sizeof gClubListName, record.listName);
    CopyClubText(gClubGameName, sizeof gClubGameName, record.gameName);
    CopyClubText(gClubScenarioTitle, sizeof gClubScenarioTitle, record.scenarioTitle);
    gClubScenarioIndex = record.scenarioIndex;
    gClubSlotCount = ClubPlayerCount(record);
    return true;
}

void FillMyGameRecord(bool creating) {
    ClubUserRecord* me = MyClubUser();
    if (!me) return;
    ClubSuperoverride hold;
    ClubGameRecord& r = me->game;
    if (gLocalPlayer > 3) gLocalPlayer = static_cast<int8_t>(gClubSlotCount - 1);
    if (gLocalPlayer < -1) gLocalPlayer = -1;
    if (creating) {
        r.creatorId = me->userId;
        r.creatorSlot = gLocalPlayer;
        r.humanPlayers = gClubSlotCount;
        for (int32_t s = 0; s < 4; ++s)
            r.slotPercent[s] = gClubPercent[s];
        r.timeLimit = gTimeLimit;
        r.notCreator = 0;
        r.createStamp = static_cast<uint32_t>(PlatCalendarSeconds());
    } else {
        r.ownSlot = gLocalPlayer;
        gClubSlotCount = ClubPlayerCount(r);
        r.notCreator = 1;
    }
    for (int32_t s = 0; s < 4; ++s) {
        r.slotAddress[s][0] = 0;
        r.slotName[s][0] = 0;
        r.slotUserId[s] = -1;
    }
    r.ownSlot = gLocalPlayer;
    ClearSlotNames();
    CopyClubText(r.listName, sizeof r.listName, gClubListName);
    CopyClubText(r.scenarioTitle, sizeof r.scenarioTitle, gClubScenarioTitle);
    CopyClubText(r.gameName, sizeof r.gameName, gClubGameName);
    r.scenarioIndex = gClubScenarioIndex;
    r.launched = r.resendMark = r.withdrawnMark = r.infoRequestMark = 0;
    r.launchPassTarget = r.launchAnswer = r.refusedId = r.launchFailedTarget = 0;
    if (ValidSlot(gLocalPlayer)) {
        CopyClubText(r.slotAddress[gLocalPlayer], sizeof r.slotAddress[gLocalPlayer], gLocalAddressText);
        CopyClubText(r.slotName[gLocalPlayer], sizeof r.slotName[gLocalPlayer], me->name);
        TakeSlot(gLocalPlayer, me->name, me->userId);
    }
    for (int32_t s = 0; s < 4; ++s)
        gPlayerSlots[s].inUse = r.slotUserId[s] > 0 || s == gLocalPlayer ? 1 : 0;
    me->rewritten = 1;
    me->status = 1;
}

bool AcceptJoiner(int32_t slot, const ClubGameRecord& record) {
    ClubGameRecord* mine = MyClubRecord();
    if (!mine || !ValidSlot(slot) || record.ownSlot != slot || !IsFromSlotOwner(record)) return false;
    PlaySoundEffect(1);
    CopyClubText(mine->slotAddress[slot], sizeof mine->slotAddress[slot], record.slotAddress[slot]);
    CopyClubText(mine->slotName[slot], sizeof mine->slotName[slot], record.slotName[slot]);
    TakeSlot(slot, record.slotName[slot], record.slotUserId[slot]);
    return true;
}

void ClearSlotOf(ClubGameRecord& record) {
    ClubGameRecord* mine = MyClubRecord();
    int32_t slot = record.ownSlot;
    if (!mine || !ValidSlot(slot)) return;
    PlaySoundEffect(1);
    for (ClubGameRecord* r : {&record, mine}) {
        r->slotAddress[slot][0] = 0;
        r->slotName[slot][0] = 0;
        r->slotUserId[slot] = -1;
    }
    FreeClubSlot(slot);
}

bool IsMeInGame(const ClubGameRecord& record) {
    ClubUserRecord* me = MyClubUser();
    return me && me->game.creatorId == record.creatorId && HoldsClubSlot(record, me->userId);
}

bool IsClubGameRecordSane(const ClubGameRecord& record) {
    if (record.humanPlayers < 0 || record.humanPlayers > 4) return false;
    if (!ValidSlot(record.creatorSlot)) return false;
    if (record.ownSlot < -1 || record.ownSlot > 3) return false;
    if (record.creatorId == 0) return true;  // no game offered: nothing indexes the scenario list
    if (record.scenarioIndex < 0 || record.scenarioIndex >= gNumScenarios) return false;
    const char* title = gScenarioList[record.scenarioIndex].title;
    return title && std::strncmp(title, record.scenarioTitle, sizeof record.scenarioTitle - 1) == 0;
}

bool IsFromCreator(const ClubGameRecord& record) {
    return record.creatorId > 0 && record.publisherId == record.creatorId;
}

bool IsFromSlotOwner(const ClubGameRecord& record) {
    return ValidSlot(record.ownSlot) && record.publisherId > 0 &&
           record.slotUserId[record.ownSlot] == record.publisherId;
}

int32_t ClampClubPercent(int32_t percent) { return percent > 300 ? 300 : percent < 1 ? 1 : percent; }

uint16_t ClampClubTimeLimit(uint16_t minutes) {
    if (minutes >= 32767) return 0;
    return minutes >= 60 ? 59 : minutes;
}

void SetClubLobbyStatus(int32_t status) {
    ZeraZoreve_CommChat_Done = status;
    gClubGameLaunched = status == 0 ? 1 : 0;
}

void ResetClubRecords() {
    gClubCreatedGame = gClubJoinedGame = gClubJoiningGame = gClubCreateDialogOpen = gClubJoinDialogOpen = 0;
    gRememberedCreatorId = -1;
    SetClubLobbyStatus(-6);
    gClubJoinGuardTime = 0;
    gClubSessionPlayers = 0;
    gLocalAddressText[0] = 0;
    gClubSlotCount = 0;
    std::memset(gClubSlots, 0, sizeof gClubSlots);
    gClubListName[0] = gClubGameName[0] = gClubScenarioTitle[0] = 0;
    gClubScenarioIndex = 0;
    for (int32_t& p : gClubPercent)
        p = 100;
}
