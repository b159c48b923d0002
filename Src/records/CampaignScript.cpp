// The campaign script compiler and the ".cam" file.
//
// A script is a list of keywords and their arguments. The top level sets the start prestige, the campaign's
// won and lost movies and its description file; each block runs from "begin_campaign LABEL" to
// "end_campaign" and names its scenario, its opening movie, voice and text, its prestige cap and, inside
// "brilliant_victory", "victory", "minor_victory" or "lost" ... "end", each result's reward, movie, voice,
// text and branches ("branch LABEL [if LABEL else LABEL]", "game_over_won MOVIE", "game_over_lost MOVIE").
// Labels are collected from the first word of every line before the blocks are read, so a branch may name a
// block further down.
#include "records/CampaignScript.h"

#include "platform/ByteIO.h"
#include "engine/Draw.h"
#include "engine/FileDialog.h"
#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "engine/GameModes.h"
#include "engine/Token.h"
#include "platform/Platform.h"
#include "sound/Sound.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

CampaignRecord gCampaign;

namespace {

// ---------------------------------------------------------------------------------------------------------------
// The file image

constexpr size_t kBlocksAt = 44, kDescriptionAt = 31844;
constexpr size_t kResultsAt = 88, kBranchesAt = 416;

void PutName(uint8_t* out, const char* name) {
    std::memset(out, 0, kCampaignNameSize);
    size_t n = strnlen(name, kCampaignNameSize - 1);
    std::memcpy(out, name, n);
}

// A name field from a file: terminated inside its field, and empty or a plain file name.
bool GetName(const uint8_t* in, char* out, const char* what, int block) {
    std::memcpy(out, in, kCampaignNameSize);
    if (!std::memchr(out, 0, kCampaignNameSize)) {
        Logf("campaign file: the %s of block %d is not terminated \n", what, block);
        return false;
    }
    if (out[0] && !IsPlainFileName(out, kCampaignNameSize)) {
        Logf("campaign file: the %s of block %d is not a plain file name \n", what, block);
        return false;
    }
    return true;
}

bool IsBlockIndex(int32_t v, int32_t count) {
    return v >= 0 && (v < count || v == 0);
}

// ---------------------------------------------------------------------------------------------------------------
// The compiler

constexpr int kNumKeywords = 26;
// clang-format off
enum Keyword {
    kStartPrestige, kGenericWinCine, kGenericLossCine, kDescription, kBeginCampaign, kEndCampaign, kScenario,
    kBrilliantVictory, kVictory, kMinorVictory, kLost, kEnd, kBranch, kReward, kIf, kElse, kGameOverWon,
    kGameOverLost, kOpenCine, kOpenText, kOpenVoice, kVictoryCine, kVictoryText, kVictoryVoice, kPrestigeMod,
    kPrestigeCap
};
const char kKeywords[kNumKeywords][20] = {
    "start_prestige", "generic_win_cine", "generic_loss_cine", "description",  "begin_campaign",
    "end_campaign",   "scenario",         "brilliant_victory", "victory",      "minor_victory",
    "lost",           "end",              "branch",            "reward",       "if",
    "else",           "game_over_won",    "game_over_lost",    "open_cine",    "open_text",
    "open_voice",     "victory_cine",     "victory_text",      "victory_voice", "prestige_mod",
    "prestige_cap"};
// clang-format on

constexpr char kBlank = ' ';

char gCompileError[160];
// What the campaign flow will not find, one line each; the compile goes on.
std::string gCompileWarnings;
char gLabels[kMaxCampaignBlocks][kCampaignNameSize];
int32_t gNumLabels = 0;

// Set when the script breaks a rule of the record: the compile stops at once.
bool gRejected = false;

void Reject(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Reject(const char* format, ...) {
    if (gRejected) return;
    gRejected = true;
    char what[120];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    std::snprintf(gCompileError, sizeof gCompileError, "campaign script line %d: %s \n", GetLastTokenLine(), what);
    Logf("%s", gCompileError);
    DebugMessageBox("%s", gCompileError);
}

const char* Token() {
    gTokenEndedLine = 0;
    return NextToken(true, kBlank);
}

int FindKeyword(const char* token) {
    if (!token) return -1;
    for (int k = 0; k < kNumKeywords; ++k)
        if (strcasecmp(token, kKeywords[k]) == 0) return k;
    return -1;
}

int FindLabel(const char* token) {
    if (!token) return -1;
    for (int i = 0; i < gNumLabels; ++i)
        if (strcasecmp(token, gLabels[i]) == 0) return i;
    return -1;
}

// A name or label argument; null when the text ends or the name is too long.
const char* NameArgument() {
    const char* t = Token();
    if (t && std::strlen(t) >= static_cast<size_t>(kCampaignNameSize)) {
        Reject("the name %s is longer than %d characters", t, kCampaignNameSize - 1);
        return nullptr;
    }
    return t;
}

// A file name argument stored into a field.
void StoreName(char* field) {
    const char* t = NameArgument();
    if (!t) return;
    if (!IsPlainFileName(t, kCampaignNameSize)) return Reject("%s is not a plain file name", t);
    std::memcpy(field, t, std::strlen(t) + 1);
}

// The campaign flow loads its scenarios, and the campaign screen its description, from the scenario folder alone:
// a file that is not there is worth a word, naming the script's line.
void WarnOfMissingFile(const char* name, const char* what, const char* consequence) {
    char path[kPathSize], user[kPathSize];
    if (!name[0] || gRejected) return;
    MakeScenarioPath(name, path);
    if (PlatFileExists(path)) return;
    MakeUserScenarioPath(name, user);
    char line[300];
    std::snprintf(line, sizeof line, "campaign script line %d: the %s %s is not in the scenario folder%s: %s\n",
                  GetLastTokenLine(), what, name,
                  PlatFileExists(user) ? " (only in the user-scenario folder)" : "", consequence);
    Logf("warning: %s", line);
    gCompileWarnings += line;
}

void WarnOfMissingScenario(const char* name) {
    WarnOfMissingFile(name, "scenario", "the campaign cannot load it");
}

// A number argument; the tokenizer reads digits only, so a minus sign before them is lost.
bool NumberArgument(int32_t& value, int32_t most) {
    gTokenEndedLine = 0;
    if (!NextIntToken(value, kBlank)) return false;
    if (GetCharBeforeLastToken() == '-')
        Logf("warning: campaign script line %d: the minus sign of -%d is dropped, %d is read \n", GetLastTokenLine(),
             value, value);
    if (value <= most) return true;
    Reject("%d is more than the record holds (%d)", value, most);
    return false;
}

// Pass 1: the labels, from the first word of each line.
bool CollectLabels() {
    gNumLabels = 0;
    while (!AtImportEnd()) {
        const char* t = Token();
        if (!t) break;
        if (FindKeyword(t) == kBeginCampaign) {
            const char* label = Token();
            if (!label) {
                Logf("did not get block \n");
                return false;
            }
            if (gNumLabels == kMaxCampaignBlocks) {
                Reject("more than %d blocks", kMaxCampaignBlocks);
                return false;
            }
            if (std::strlen(label) >= static_cast<size_t>(kCampaignNameSize)) {
                Reject("the label %s is longer than %d characters", label, kCampaignNameSize - 1);
                return false;
            }
            std::memcpy(gLabels[gNumLabels++], label, std::strlen(label) + 1);
        }
        if (!gTokenEndedLine && !SkipToNextLine()) break;
    }
    for (int i = 0; i < gNumLabels; ++i) {
        for (int j = i + 1; j < gNumLabels; ++j) {
            if (strcasecmp(gLabels[i], gLabels[j]) == 0) {
                std::snprintf(gCompileError, sizeof gCompileError,
                              "Fatal Error in Script token %.19s[%d] = token %.19s[%d] \n", gLabels[i], i, gLabels[j],
                              j);
                Logf("%s", gCompileError);
                DebugMessageBox("%s", gCompileError);
                return false;
            }
        }
    }
    return true;
}

enum class BlockEnd { kDone, kAnotherBegin };

BlockEnd ParseCampaignBlock(CampaignRecord& record) {
    const int index = FindLabel(Token());
    if (index < 0) return BlockEnd::kDone;
    CampaignBlock& block = record.blocks[index];
    int result = -1, entry = -1;
    bool branchRead = false, ifRead = false;
    while (!gRejected) {
        const char* t = Token();
        if (!t) break;
        const int k = FindKeyword(t);
        CampaignResult* open = result >= 0 ? &block.results[result] : nullptr;
        CampaignBranchEntry* branches = result >= 0 ? block.branches[result] : nullptr;
        int32_t v = 0;
        switch (k) {
        case kEndCampaign:
            return BlockEnd::kDone;
        case kBeginCampaign:
            Logf("*** ERROR : GOT ANOTHER BEGIN_CAMPAIGN *** \n");
            return BlockEnd::kAnotherBegin;
        case kBrilliantVictory:
        case kVictory:
        case kMinorVictory:
        case kLost:
            if (open) {
                Logf("*** ERROR : GOT A VICTORY CONDITION BEFORE ENDING PREVIOUS CONDITION \n");
                return BlockEnd::kDone;
            }
            result = k - kBrilliantVictory;
            entry = -1;
            branchRead = ifRead = false;
            break;
        case kEnd:
            if (!open) {
                Logf("*** ERROR : WE GOT AN UNEXPECTED END \n");
                return BlockEnd::kDone;
            }
            result = -1;
            branchRead = ifRead = false;
            break;
        case kBranch: {
            const char* label = NameArgument();
            if (!open || gRejected) break;
            const int target = FindLabel(label);
            branchRead = ifRead = false;
            if (target < 0) {
                Logf("cannot find label in branch \n");
                break;
            }
            if (entry + 1 >= kMaxCampaignBranches) {
                Reject("more than %d branches in one result", kMaxCampaignBranches);
                break;
            }
            branches[++entry].target = static_cast<int16_t>(target);
            branchRead = true;
            break;
        }
        case kIf: {
            const char* label = NameArgument();
            if (!branchRead || gRejected) break;
            const int to = FindLabel(label);
            if (to >= 0)
                branches[entry].ifLabel = static_cast<int16_t>(to);
            else
                Logf("cannot find label in if \n");
            ifRead = true;
            break;
        }
        case kElse: {
            const char* label = NameArgument();
            if (gRejected) break;
            const int to = FindLabel(label);
            if (!ifRead || to < 0) Logf("cannot find label in else \n");
            if (!ifRead) break;
            // An unknown label leaves the entry's else-label at block 0, which the branch walk reads as none.
            branches[entry].elseLabel = static_cast<int16_t>(to < 0 ? 0 : to);
            branchRead = ifRead = false;
            break;
        }
        case kReward:
            if (NumberArgument(v, INT16_MAX) && open) open->reward = static_cast<int16_t>(v);
            break;
        case kVictoryCine:
        case kVictoryText:
        case kVictoryVoice:
        case kGameOverWon:
        case kGameOverLost: {
            char name[kCampaignNameSize] = {};
            StoreName(name);
            if (!open) break;
            char* field = k == kVictoryCine    ? open->victoryCineFName
                          : k == kVictoryText  ? open->victoryTextFName
                          : k == kVictoryVoice ? open->victoryVoiceFName
                                               : open->gameOverCine;
            std::memcpy(field, name, sizeof name);
            if (k == kGameOverWon) branches[0].target = kCampaignWon;
            if (k == kGameOverLost) branches[0].target = kCampaignLost;
            break;
        }
        case kScenario:
            StoreName(block.scenarioName);
            WarnOfMissingScenario(block.scenarioName);
            break;
        case kOpenCine:
            StoreName(block.openCine);
            break;
        case kOpenText:
            StoreName(block.openText);
            break;
        case kOpenVoice:
            StoreName(block.openVoice);
            break;
        case kPrestigeMod:
            if (NumberArgument(v, INT32_MAX)) block.prestigeMod = v;
            break;
        case kPrestigeCap:
            if (NumberArgument(v, INT32_MAX)) block.prestigeCap = v;
            break;
        default:
            break; // words that are no keywords, and the top-level keywords
        }
    }
    return BlockEnd::kDone;
}

// Pass 2: the top level and the blocks.
void ParseAllCampaignBlocks(CampaignRecord& record) {
    record.numBlocks = static_cast<uint16_t>(gNumLabels);
    bool blockBegins = false;
    while (!gRejected) {
        int k = kBeginCampaign;
        if (!blockBegins) {
            const char* t = Token();
            if (!t) break;
            k = FindKeyword(t);
            if (k < 0) continue;
            if (k > kBeginCampaign) {
                Logf("error we parsed token %s \n", t);
                continue;
            }
        }
        blockBegins = false;
        int32_t v = 0;
        switch (k) {
        case kStartPrestige:
            if (NumberArgument(v, INT16_MAX)) record.startPrestige = static_cast<int16_t>(v);
            break;
        case kGenericWinCine:
            StoreName(record.genericWinCine);
            break;
        case kGenericLossCine:
            StoreName(record.genericLossCine);
            break;
        case kDescription:
            StoreName(record.campaignDescFName);
            WarnOfMissingFile(record.campaignDescFName, "description", "the campaign screen will not list the campaign");
            break;
        default:
            blockBegins = ParseCampaignBlock(record) == BlockEnd::kAnotherBegin;
            break;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

void WriteCampaignRecord(const CampaignRecord& r, uint8_t* out) {
    std::memset(out, 0, kCampaignRecordSize);
    PutU16LE(out, r.numBlocks);
    PutU16LE(out + 2, static_cast<uint16_t>(r.startPrestige));
    PutName(out + 4, r.genericWinCine);
    PutName(out + 24, r.genericLossCine);
    for (int b = 0; b < kMaxCampaignBlocks; ++b) {
        const CampaignBlock& block = r.blocks[b];
        uint8_t* p = out + kBlocksAt + b * kCampaignBlockSize;
        PutU32LE(p, static_cast<uint32_t>(block.prestigeCap));
        PutU32LE(p + 4, static_cast<uint32_t>(block.prestigeMod));
        PutName(p + 8, block.scenarioName);
        PutName(p + 28, block.openCine);
        PutName(p + 48, block.openVoice);
        PutName(p + 68, block.openText);
        for (int res = 0; res < kCampaignResults; ++res) {
            const CampaignResult& result = block.results[res];
            uint8_t* q = p + kResultsAt + res * kCampaignResultSize;
            PutU16LE(q, static_cast<uint16_t>(result.reward));
            PutName(q + 2, result.victoryCineFName);
            PutName(q + 22, result.victoryVoiceFName);
            PutName(q + 42, result.victoryTextFName);
            PutName(q + 62, result.gameOverCine);
            for (int e = 0; e < kMaxCampaignBranches; ++e) {
                const CampaignBranchEntry& entry = block.branches[res][e];
                uint8_t* s = p + kBranchesAt + (res * kMaxCampaignBranches + e) * kCampaignBranchSize;
                PutU16LE(s, static_cast<uint16_t>(entry.target));
                PutU16LE(s + 2, static_cast<uint16_t>(entry.ifLabel));
                PutU16LE(s + 4, static_cast<uint16_t>(entry.elseLabel));
            }
        }
    }
    PutName(out + kDescriptionAt, r.campaignDescFName);
}

bool ReadCampaignRecord(const uint8_t* in, size_t size, CampaignRecord& record) {
    if (!in || size != kCampaignRecordSize) {
        Logf("campaign file: %zu bytes, not %zu \n", in ? size : 0, kCampaignRecordSize);
        return false;
    }
    auto r = std::make_unique<CampaignRecord>();
    r->numBlocks = GetU16LE(in);
    if (r->numBlocks > kMaxCampaignBlocks) {
        Logf("campaign file: %u blocks, more than %d \n", r->numBlocks, kMaxCampaignBlocks);
        return false;
    }
    const int32_t count = r->numBlocks;
    r->startPrestige = GetI16LE(in + 2);
    if (!GetName(in + 4, r->genericWinCine, "won movie", -1) ||
        !GetName(in + 24, r->genericLossCine, "lost movie", -1) ||
        !GetName(in + kDescriptionAt, r->campaignDescFName, "description", -1))
        return false;
    for (int b = 0; b < count; ++b) {
        CampaignBlock& block = r->blocks[b];
        const uint8_t* p = in + kBlocksAt + b * kCampaignBlockSize;
        block.prestigeCap = GetI32LE(p);
        block.prestigeMod = GetI32LE(p + 4);
        if (!GetName(p + 8, block.scenarioName, "scenario", b) ||
            !GetName(p + 28, block.openCine, "opening movie", b) ||
            !GetName(p + 48, block.openVoice, "opening voice", b) ||
            !GetName(p + 68, block.openText, "opening text", b))
            return false;
        for (int res = 0; res < kCampaignResults; ++res) {
            CampaignResult& result = block.results[res];
            const uint8_t* q = p + kResultsAt + res * kCampaignResultSize;
            result.reward = GetI16LE(q);
            if (!GetName(q + 2, result.victoryCineFName, "result movie", b) ||
                !GetName(q + 22, result.victoryVoiceFName, "result voice", b) ||
                !GetName(q + 42, result.victoryTextFName, "result text", b) ||
                !GetName(q + 62, result.gameOverCine, "end movie", b))
                return false;
            for (int e = 0; e < kMaxCampaignBranches; ++e) {
                CampaignBranchEntry& entry = block.branches[res][e];
                const uint8_t* s = p + kBranchesAt + (res * kMaxCampaignBranches + e) * kCampaignBranchSize;
                entry.target = GetI16LE(s);
                entry.ifLabel = GetI16LE(s + 2);
                entry.elseLabel = GetI16LE(s + 4);
                const bool ends = entry.target == kCampaignWon || entry.target == kCampaignLost;
                if ((!ends && !IsBlockIndex(entry.target, count)) || !IsBlockIndex(entry.ifLabel, count) ||
                    !IsBlockIndex(entry.elseLabel, count)) {
                    Logf("campaign file: block %d result %d branch %d leads to %d (if %d, else %d), outside the %d "
                         "blocks \n",
                         b, res, e, entry.target, entry.ifLabel, entry.elseLabel, count);
                    return false;
                }
            }
        }
    }
    record = *r;
    return true;
}

bool SaveCampaignFile(const char* path, const CampaignRecord& record) {
    std::vector<uint8_t> image(kCampaignRecordSize);
    WriteCampaignRecord(record, image.data());
    return ReplaceFileContents(path, image.data(), image.size());
}

bool ReadCampaignFile(const char* path, CampaignRecord& record) {
    int32_t size = 0;
    uint8_t* data = path ? LoadWholeFile(path, 0, &size, nullptr, kCampaignRecordSize + 1) : nullptr;
    if (!data) {
        Logf("could not load %s scenario file \n", path ? path : "");
        return false;
    }
    bool ok = ReadCampaignRecord(data, static_cast<size_t>(size), record);
    std::free(data);
    if (!ok) Logf("could not load %s scenario file \n", path);
    return ok;
}

bool LoadCampaignFile(const char* path) {
    return ReadCampaignFile(path, gCampaign);
}

namespace {

// Compiles the text the tokenizer holds, then frees it.
bool CompileImportText(CampaignRecord& record) {
    auto compiled = std::make_unique<CampaignRecord>();
    gRejected = false;
    bool ok = CollectLabels();
    if (ok) {
        RewindImportText();
        ParseAllCampaignBlocks(*compiled);
        ok = !gRejected;
    }
    FreeImportBuffer();
    if (ok && !compiled->campaignDescFName[0])
        gCompileWarnings += "the script names no description: the campaign screen lists only campaigns with one\n";
    if (ok) record = *compiled;
    return ok;
}

} // namespace

bool CompileCampaignText(const char* text, size_t size, CampaignRecord& record) {
    gCompileError[0] = 0;
    gCompileWarnings.clear();
    SetImportText(text, size);
    return CompileImportText(record);
}

bool CompileCampaignScriptFile(const char* path, CampaignRecord& record) {
    gCompileError[0] = 0;
    gCompileWarnings.clear();
    if (!ReadImportFile(path)) {
        FreeImportBuffer();
        std::snprintf(gCompileError, sizeof gCompileError, "failed to load campaign script \n");
        Logf("%s", gCompileError);
        return false;
    }
    return CompileImportText(record);
}

bool CompileCampaignScript() {
    StopMusicTrack();
    FlipToGdiSurface();
    std::string path;
    auto compiled = std::make_unique<CampaignRecord>();
    if (!ChooseOpenFile(nullptr, path, kFileKindText) || !CompileCampaignScriptFile(path.c_str(), *compiled)) {
        RedrawAll(true);
        return false;
    }
    gCampaign = *compiled;
    if (!gCompileWarnings.empty()) PlatMessageBox(gCompileWarnings.c_str(), "Campaign Script", MB_OK);
    return SaveCompiledCampaign();
}

bool SaveCompiledCampaign() {
    FlipToGdiSurface();
    std::string path;
    // The campaign screen lists the campaigns of the scenario folder.
    const bool saved =
        ChooseSaveFileIn(gScenarioFolder, path, kFileKindCampaign) && SaveCampaignFile(path.c_str(), gCampaign);
    RedrawAll(true);
    return saved;
}

const char* GetCampaignCompileError() {
    return gCompileError;
}

const char* GetCampaignCompileWarnings() {
    return gCompileWarnings.c_str();
}

void ResetCampaignScript() {
    std::memset(&gCampaign, 0, sizeof gCampaign);
    gCompileError[0] = 0;
    gCompileWarnings.clear();
    gNumLabels = 0;
    std::memset(gLabels, 0, sizeof gLabels);
}
