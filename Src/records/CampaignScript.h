// The compiled campaign: its record, the ".cam" file that is the record's exact image, and the compiler that
// makes it from a campaign script. The editor menu's commands (CompileCampaignScript, SaveCompiledCampaign)
// and LoadCampaignFile are declared with the campaign flow in records/Campaign.h.
#pragma once

#include "records/Campaign.h"

#include <cstddef>
#include <cstdint>

constexpr int kCampaignNameSize = 20;   // every name field: at most 19 characters and the terminator
constexpr int kMaxCampaignBranches = 5; // branch entries per result
constexpr int16_t kCampaignWon = 254;   // branch targets that end the campaign
constexpr int16_t kCampaignLost = 255;

// A branch entry: the next block, taken when ifLabel is 0 or its block has been played, else elseLabel. A
// zeroed entry means block 0.
struct CampaignBranchEntry {
    int16_t target; // a block index, kCampaignWon, kCampaignLost, or 0 when not set
    int16_t ifLabel;
    int16_t elseLabel;
};

// What one result of a block (0 brilliant victory, 1 victory, 2 minor victory, 3 loss) brings.
struct CampaignResult {
    int16_t reward; // prestige
    char victoryCineFName[kCampaignNameSize];
    char victoryVoiceFName[kCampaignNameSize];
    char victoryTextFName[kCampaignNameSize];
    char gameOverCine[kCampaignNameSize]; // the movie of the campaign's end, won or lost
};

struct CampaignBlock {
    int32_t prestigeCap;
    int32_t prestigeMod; // kept from the script; nothing reads it
    char scenarioName[kCampaignNameSize];
    char openCine[kCampaignNameSize];
    char openVoice[kCampaignNameSize];
    char openText[kCampaignNameSize];
    CampaignResult results[kCampaignResults];
    CampaignBranchEntry branches[kCampaignResults][kMaxCampaignBranches];
};

struct CampaignRecord {
    uint16_t numBlocks;
    int16_t startPrestige;
    char genericWinCine[kCampaignNameSize];
    char genericLossCine[kCampaignNameSize];
    CampaignBlock blocks[kMaxCampaignBlocks]; // in the order of their labels in the script
    char campaignDescFName[kCampaignNameSize];
};

// On disk: the count +0, start prestige +2, movies +4 and +24, the blocks +44, the description +31,844, then 80
// zero bytes. A block: cap +0, mod +4, names +8, +28, +48, +68, results +88, branch tables +416, 100 zero bytes.
constexpr size_t kCampaignBranchSize = 6;
constexpr size_t kCampaignResultSize = 2 + 4 * kCampaignNameSize;
constexpr size_t kCampaignBlockSize = 8 + 4 * kCampaignNameSize + kCampaignResults * kCampaignResultSize +
                                      kCampaignResults * kMaxCampaignBranches * kCampaignBranchSize + 100;
constexpr size_t kCampaignRecordSize =
    4 + 2 * kCampaignNameSize + kMaxCampaignBlocks * kCampaignBlockSize + kCampaignNameSize + 80;
static_assert(kCampaignResultSize == 82, "a campaign result is 82 bytes on disk");
static_assert(kCampaignBlockSize == 636, "a campaign block is 636 bytes on disk");
static_assert(kCampaignRecordSize == 31944, "a campaign file is 31,944 bytes");

// The campaign that is played or was compiled last.
extern CampaignRecord gCampaign;

// The record's file image: kCampaignRecordSize bytes, reserved bytes zero.
void WriteCampaignRecord(const CampaignRecord& record, uint8_t* out);
// Reads a file image, checking everything the campaign flow uses: the size, the block count (0..50), every
// used block's branch targets (a block, won or lost) and labels (a block), and every name (terminated inside
// its field, empty or a plain file name). Blocks past the count come back cleared. False, with the reason
// logged, when anything is wrong; the record is then unchanged.
bool ReadCampaignRecord(const uint8_t* data, size_t size, CampaignRecord& record);
// Reads a ".cam" file into the record as LoadCampaignFile reads it into gCampaign.
bool ReadCampaignFile(const char* path, CampaignRecord& record);
// Writes the record to a ".cam" file through a temporary file; false (after the creation error box) on failure.
bool SaveCampaignFile(const char* path, const CampaignRecord& record);

// Compiles a campaign script into the record (cleared first). False when the script cannot be read, repeats a
// label, or does not fit the record (more than 50 blocks, more than five branches in one result, a name of 20
// characters or more or one that is not a plain file name, a number too large for its field); the message,
// which names the line, is shown and kept in GetCampaignCompileError, and the record is unchanged.
bool CompileCampaignText(const char* text, size_t size, CampaignRecord& record);
bool CompileCampaignScriptFile(const char* path, CampaignRecord& record);
const char* GetCampaignCompileError();
// The warnings of the last compile, one line each naming its script line: the scenarios the campaign flow and
// the description the campaign screen will not find in the scenario folder, or no description at all. The
// compiler's menu command shows them before the save.
const char* GetCampaignCompileWarnings();

void ResetCampaignScript();
