// The club game records and the player slots: the record every club user publishes (inside the user record
// the club library keeps), the table of this machine's slots that mirrors it into the network player table,
// and the lobby-side state the hand-shake and the transport share.
#pragma once

#include "platform/ClubLibrary.h"

#include <cstdint>

// The lobby's state of the create, join and launch hand-shake.
extern uint8_t gClubCreatedGame;  // I offer a game
extern uint8_t gClubJoinedGame;   // I hold a slot in someone's game
extern uint8_t gClubJoiningGame;  // a join is being prepared
extern uint8_t gClubCreateDialogOpen;
extern uint8_t gClubJoinDialogOpen;
extern int32_t gRememberedCreatorId;      // -1 none
extern int32_t ZeraZoreve_CommChat_Done;  // the lobby status: -100 running, -6 closed, 0 launched
// Sets the lobby status; the session's launched flag follows it.
void SetClubLobbyStatus(int32_t status);
extern uint32_t gClubJoinGuardTime;       // 0 none
extern int32_t gClubSessionPlayers;       // players that joined the game session
extern char gLocalAddressText[20];        // this machine's address as the lobby shows and compares it

// The slot table of this machine.
struct ClubSlot {
    uint8_t taken;
    uint8_t reserved;
};
extern int32_t gClubSlotCount;  // human players of the game, 0..4
extern ClubSlot gClubSlots[4];

// The lobby's working values that feed the record.
extern char gClubListName[264];
extern char gClubGameName[30];
extern char gClubScenarioTitle[80];
extern int32_t gClubScenarioIndex;
extern int32_t gClubPercent[4];

// My own user record in the club, the game record in it and my user ID: null and 0 while the club holds none.
inline ClubUserRecord* MyClubUser() {
    return GXODLL_GetUserData();
}
ClubGameRecord* MyClubRecord();
// The name of the user who holds a slot of the game my record holds (one I offered or chose) when that game is of
// the scenario at this index of the scenario list; "" for a free slot or another scenario.
const char* ClubSlotHolder(int32_t slot, int32_t scenarioIndex);
int32_t MyClubUserId();
// Whether a user (never the empty IDs 0 and -1 of a free slot) holds one of a record's player slots.
bool HoldsClubSlot(const ClubGameRecord& record, int32_t userId);

// The number of sides of the chosen scenario that have a country.
int32_t CountHumanSides();

void ResetSlots();
// Empties the names of the network player table's entries.
void ClearSlotNames();
// The number of players a game record is for (0 when its count is out of range).
int32_t ClubPlayerCount(const ClubGameRecord& record);
// Frees a slot: nobody holds it, nobody is in its entry of the network player table.
void FreeClubSlot(int32_t slot);
void RebuildSlotsFromRecord(const ClubGameRecord& record);
bool TakeFirstFreeSlot(const ClubGameRecord& record);
void ChooseMySlot(int32_t slot);
// Handlers 14 and 17 of the club library.
int32_t IsClubSlotReserved(int32_t slot);
int32_t IsClubSlotFree(int32_t slot);

void ResetMyGameRecord();
// False, changing nothing, for a record that fails the checks below.
bool CopyGameRecord(const ClubGameRecord& record);
void FillMyGameRecord(bool creating);
// False, changing nothing, unless the record comes from the user who holds that slot in it.
bool AcceptJoiner(int32_t slot, const ClubGameRecord& record);
void ClearSlotOf(ClubGameRecord& record);
bool IsMeInGame(const ClubGameRecord& record);

// A received record is outside input: its counts and indexes in range, its scenario one this machine lists
// under the same title.
bool IsClubGameRecordSane(const ClubGameRecord& record);
// Whether the user the server stamped as the publisher is the game's creator, or the user of the slot the
// record names as its publisher's own.
bool IsFromCreator(const ClubGameRecord& record);
bool IsFromSlotOwner(const ClubGameRecord& record);

// The create-game and join dialogs: their resource numbers and control ids. Both take the scenario from
// gChosenScenario (the lobby's Scenarios list); the join dialog shows gClubGameName and keeps gClubListName.
constexpr int16_t kCreateGameDialog = 6006, kJoinGameDialog = 6007;
constexpr int16_t kClubGameNameEdit = 6046, kClubSlotRadio = 6029, kClubPercentEdit = 6038, kClubTimeLimitEdit = 6042;
// 1 Create (the working values hold the game), 0 Cancel.
int32_t RunCreateGameDialog();
// 1 Join (my slot is gLocalPlayer), 0 Cancel.
int32_t RunJoinDialog();
// Ends the create or join dialog that runs, as cancelled (the game it was about has gone).
void CloseClubGameDialogs();
struct DlgWindow;
// Marks and enables the slot buttons (and, when asked, the percentage fields) of a create or join dialog.
void UpdateSlotButtons(DlgWindow* dlg, bool withPercentages);

// The create-game dialog's rules for its fields: a percentage 1..300; a time limit in minutes per turn,
// read as an unsigned 16-bit number: 60 to 32,766 become 59, 32,767 and above 0.
int32_t ClampClubPercent(int32_t percent);
uint16_t ClampClubTimeLimit(uint16_t minutes);

void ResetClubRecords();
