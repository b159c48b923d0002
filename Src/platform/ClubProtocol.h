// The club protocol: what the club client library and the lobby server "tarvek2-club" say to each other.
//
// Every frame travels inside TLS as a 6-byte header, u32 payload length and u16 frame type (both
// little-endian), followed by the payload. A frame longer than kClubMaxFramePayload ends the link. Texts are
// UTF-8 with a u16 byte count in front; the game record is its packed 614-byte image. Numbers are
// little-endian; counts are bounded below and checked before anything is read.
//
// Client to server:
//   Login    u16 protocol version, text login name, text password          (first frame, once)
//   Channel  text channel name                                             (move me to that channel)
//   Chat     u8 kind, u16 count, i32 user IDs[count], text                 (kind 1 tell, 2 say, 3 shout,
//                                                                           255 heartbeat: never relayed)
//   Publish  u32 mask, u16 status, u16 count, i32 user IDs[count], game record[614], u16 length, data[length]
//            (count 0: every user online; the data are the game message of mask 0x8000)
// Server to client:
//   LoginOk       i32 my user ID, text my name as the club spells it, text my address as the server sees it
//   LoginRefused  u16 reason, text why                                     (the link ends after it)
//   ChannelAdded  text name;  ChannelClosed  text name
//   UserEntered   text channel, text name, i32 user ID, u16 status
//   Roster        u16 count, then count times: text channel, text name, i32 user ID, u16 status
//                 (the users online, as many as a frame holds, sent to a newcomer of protocol 2 and up in
//                 place of one UserEntered each)
//   UserLeft      text channel, text name, i32 user ID, u8 1 when the user left the club
//   UserStatus    i32 user ID, u16 status
//   Chat          i32 sender ID, u8 kind, text
//   Record        u32 mask, u8 delivery flags, i32 publisher ID, text publisher's address, u16 publisher's
//                 status, game record[614], u16 length, data[length]
//   Refused       u16 reason, text why                                     (one frame was refused)
//
// The server stamps what it relays: a chat line carries its sender's ID; a record carries its publisher's
// ID and address beside it, at record +2, and in the publisher's own slot (ID, name and address); a game
// message's sender is its publisher or 0 (a session system message), and its length the data's.
#pragma once

#include "platform/ByteIO.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t kClubProtocolVersion = 2;
constexpr uint16_t kClubOldestProtocolVersion = 1;  // the oldest a server still serves (1: no Roster frames)

constexpr size_t kClubFrameHeaderSize = 6;
constexpr size_t kClubMaxFramePayload = 8192;
constexpr size_t kClubMaxNameBytes = 29;     // a login name in the game's 8-bit set
constexpr size_t kClubMaxChannelBytes = 59;  // a channel name in the game's 8-bit set
constexpr size_t kClubMaxPasswordBytes = 63;  // a password in the game's 8-bit set (UTF-8 on the wire: twice)
constexpr size_t kClubMinPasswordChars = 8;   // a new account's password, at the least
constexpr size_t kClubMaxChatBytes = 501;    // a chat line in the game's 8-bit set (UTF-8 on the wire: twice)
constexpr size_t kClubMaxAddressBytes = 19;  // dotted decimal
constexpr size_t kClubMaxRecipients = 512;
constexpr size_t kClubMaxGameData = 2048;   // the data of one game message
constexpr size_t kClubMaxTextBytes = 1024;  // any text on the wire, in UTF-8

enum ClubFrameType : uint16_t {
    kClubLogin = 1,
    kClubChannel = 2,
    kClubChat = 3,
    kClubPublish = 4,

    kClubLoginOk = 101,
    kClubLoginRefused = 102,
    kClubChannelAdded = 103,
    kClubChannelClosed = 104,
    kClubUserEntered = 105,
    kClubUserLeft = 106,
    kClubUserStatus = 107,
    kClubChatLine = 108,
    kClubRecord = 109,
    kClubRefused = 110,
    kClubRoster = 111,
};

// The least bytes of one user in a Roster frame (two empty texts, the ID, the status).
constexpr size_t kClubRosterEntryLeast = 2 + 2 + 4 + 2;

// Why a login or a frame was refused.
enum ClubRefusal : uint16_t {
    kClubRefusedBadLogin = 1,     // unknown name or wrong password
    kClubRefusedLockedOut = 2,    // too many failures: try again later
    kClubRefusedBadName = 3,      // a name the club does not take
    kClubRefusedVersion = 4,      // another protocol version
    kClubRefusedFull = 5,         // the server holds as many users as it may
    kClubRefusedMalformed = 6,    // a frame that does not read
    kClubRefusedUnknownUser = 7,  // a recipient that is not online
    kClubRefusedServerError = 8,  // the server could not do it
    kClubRefusedPassword = 9,     // a password the club does not take (too short, too long, the name)
    kClubRefusedTooFast = 10,     // more than a user may send in a while
    kClubRefusedNoAccounts = 11,  // as many accounts made from that address as it may make for now
};

// Delivery flags of a relayed record.
constexpr uint8_t kClubDeliveredToMe = 1;    // I was among the recipients (or the publisher)
constexpr uint8_t kClubDeliveredEcho = 2;    // my own publish coming back
constexpr uint8_t kClubDeliveredRoster = 4;  // a record held by the server, sent when I logged in

constexpr uint32_t kClubMaskGameGone = 2;
constexpr uint32_t kClubMaskLaunched = 0x4000;
constexpr uint32_t kClubMaskGameMessage = 0x8000;
constexpr uint16_t kClubMessageKind = 0x8000;

constexpr int32_t kClubChatTell = 1, kClubChatSay = 2, kClubChatShout = 3, kClubChatHeartbeat = 255;
constexpr const char* kClubGeneralChannel = "General";

// ---------------------------------------------------------------------------------------------------------------
// The game record every club user publishes (614 bytes, packed, little-endian).
// ---------------------------------------------------------------------------------------------------------------

constexpr size_t kClubGameRecordSize = 614;
constexpr size_t kClubDescriptorSize = 30;

// The game message that a publish of mask 0x8000 carries. On the wire the data address is 0; the data
// travel after the record.
struct ClubMessageDescriptor {
    uint16_t kind = 0;
    int32_t sender = 0;
    int32_t addressee = 0;
    int32_t flags = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t length = 0;
    const uint8_t* data = nullptr;  // the sender's data, read at publish time
};

struct ClubGameRecord {
    uint8_t unused0[2] = {};
    int32_t publisherId = 0;         // +2   stamped by the server
    char listName[120] = {};         // +6   "%s's %s (%s)"
    int32_t creatorId = 0;           // +126
    int32_t creatorSlot = 0;         // +130
    int32_t scenarioIndex = 0;       // +134
    char gameName[30] = {};          // +138
    char scenarioTitle[80] = {};     // +168
    char slotAddress[4][20] = {};    // +248
    char slotName[4][30] = {};       // +328
    int32_t slotUserId[4] = {};      // +448 (0 or -1 free)
    int32_t slotPercent[4] = {};     // +464
    int32_t unused480 = 0;           // +480
    int32_t humanPlayers = 0;        // +484
    uint32_t createStamp = 0;        // +488
    uint32_t slotTakenBits = 0;      // +492 bit 28 + slot
    int32_t ownSlot = 0;             // +496 the publisher's own slot, -1 none
    int32_t notCreator = 0;          // +500 0 for the game's creator, 1 otherwise
    int32_t launched = 0;            // +504
    int32_t resendMark = 0;          // +508
    int32_t withdrawnMark = 0;       // +512
    int32_t infoRequestMark = 0;     // +516
    int32_t launchPassTarget = 0;    // +520
    int32_t reserved524 = 0;         // +524
    int32_t launchAnswer = 0;        // +528 1 ready, 2 failed
    int32_t refusedId = 0;           // +532
    int32_t launchFailedTarget = 0;  // +536
    int32_t timeLimit = 0;           // +540 minutes per turn
    ClubMessageDescriptor message;   // +544
    uint8_t unused574[40] = {};      // +574
};

// Reads a record image; every text comes out terminated within its field. False for a short image.
bool ReadClubGameRecord(const uint8_t* data, size_t size, ClubGameRecord& out);
// Writes the 614-byte image (the data address as 0).
void WriteClubGameRecord(const ClubGameRecord& record, uint8_t out[kClubGameRecordSize]);

// ---------------------------------------------------------------------------------------------------------------
// Texts: UTF-8 on the wire, the game's 8-bit set (Latin-1) in the game.
// ---------------------------------------------------------------------------------------------------------------

bool IsValidUtf8(const std::string& text);
std::string Latin1ToUtf8(const std::string& text);
// Characters beyond Latin-1 become '?'; the text must be valid UTF-8.
std::string Utf8ToLatin1(const std::string& text);
// A login or channel name, in UTF-8: 1 to maxBytes characters of Latin-1 once converted, no control
// characters, no ']' (names become settings sections), no leading or trailing blank.
bool IsValidClubName(const std::string& utf8, size_t maxBytes);
// A login name as names are compared: every letter of the game's set (Latin-1) in lower case, so that
// "\xC3\x84lice" and "\xC3\xA4lice" are one name. UTF-8 in and out.
std::string FoldClubName(const std::string& utf8);
// Why a password cannot be used, or "" when it can: more than kClubMaxPasswordBytes characters, a
// character beyond the game's set, and for a new account (leastChars above 0) fewer characters than that or
// the login name itself in any case. UTF-8 in.
std::string ClubPasswordFault(const std::string& nameUtf8, const std::string& passwordUtf8, size_t leastChars);
// The text without its leading and trailing blanks (space, tab, line ends).
std::string TrimClubText(const std::string& text);
// Copies a text into a fixed field, cut to fit with its terminator.
void CopyClubText(char* field, size_t width, const char* text);

// ---------------------------------------------------------------------------------------------------------------
// Frame payloads
// ---------------------------------------------------------------------------------------------------------------

// Builds a payload. Texts longer than kClubMaxTextBytes are cut.
class ClubWriter {
public:
    void U8(uint8_t v) { w_.U8(v); }
    void U16(uint16_t v) { w_.U16(v); }
    void U32(uint32_t v) { w_.U32(v); }
    void I32(int32_t v) { w_.I32(v); }
    void Text(const std::string& text);
    void Bytes(const void* data, size_t size) { w_.Bytes(data, size); }
    void Record(const ClubGameRecord& record);
    const std::vector<uint8_t>& Data() const { return w_.Data(); }

private:
    ByteWriter w_;
};

// Reads a payload. Fails (and stays failed) on a short read, a text over its bound or not UTF-8, and a
// count over its bound; Done() also asks that nothing is left over.
class ClubReader {
public:
    ClubReader(const uint8_t* data, size_t size) : r_(data, size) {}
    explicit ClubReader(const std::vector<uint8_t>& v) : r_(v) {}
    bool Ok() const { return ok_ && r_.Ok(); }
    bool Done() const { return Ok() && r_.Remaining() == 0; }
    uint8_t U8() { return r_.U8(); }
    uint16_t U16() { return r_.U16(); }
    uint32_t U32() { return r_.U32(); }
    int32_t I32() { return r_.I32(); }
    std::string Text(size_t maxBytes = kClubMaxTextBytes);
    // A count of at most maxCount items, each itemSize bytes, that must all be there.
    size_t Count(size_t maxCount, size_t itemSize);
    bool Bytes(std::vector<uint8_t>& out, size_t size);
    bool Record(ClubGameRecord& out);

private:
    ByteReader r_;
    bool ok_ = true;
};

// A whole frame: header and payload.
std::vector<uint8_t> MakeClubFrame(uint16_t type, const std::vector<uint8_t>& payload);
