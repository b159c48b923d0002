// The saved-game file: a raw image of the game's tables, block by block, written to a temporary file and renamed
// over the old save; read into a staging image that replaces the running game only once all of it has been read
// and checked.
#include "records/SavedGame.h"

#include "platform/ByteIO.h"
#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/GameKind.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "records/Campaign.h"
#include "records/CampaignScript.h"
#include "records/Replay.h"
#include "rules/Demolition.h"
#include "rules/Equip.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Spotting.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/View.h"
#include "rules/Weather.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

// Indexed by the save-kind constants, as MakeQuickSavePath does, so a row may move only together
// with its constant. A row holds at most nine characters and the terminator.
const char kSaveExtensions[kNumSaveKinds][10] = {".sav", ".csv", ".msv", ".eml", ".rpy", ".scn"};
// Goes into the next save as its description. Loading a game replaces it, and so does
// ReadSavedGameDescription, so merely reading the description of another file changes what the
// next save will carry.
char gSaveDescription[kSaveDescriptionSize];
char gEmailAddresses[kNumEmailAddresses][kEmailAddressSize];
// The code of the last failed load. LoadGameBytes sets it to 0 before it parses, and Fail is what
// sets it afterwards.
int32_t gLoadGameError = 0;

namespace {

// BuildSavedGame appends its blocks one after another without looking at any offset, while
// MeasureSavedGame and ReadSavedGameDescription jump by offset. These checks stop the build when a
// record size changes and the offsets after it were not moved along.
static_assert(savegame_offsets::kScenario + kScenarioHeaderSize == savegame_offsets::kViewX, "scenario block");
static_assert(savegame_offsets::kLeaders + kLeaderTablesSize == savegame_offsets::kDossier, "leader block");
static_assert(savegame_offsets::kDossier + 4 * kDossierRecordSize == savegame_offsets::kPreparationPhase,
              "dossier block");
static_assert(savegame_offsets::kReserved + kSaveReservedSize == savegame_offsets::kStrings, "reserved block");
static_assert(savegame_offsets::kPlayerStates + 4 * kPlayerStateSize == savegame_offsets::kScenario, "player states");

// These codes tell which block stopped the load. kErrOther covers the rest: file trouble, the tag
// and description, the view and weather fields, the campaign, e-mail and replay tails, and a map
// that cannot be loaded.
constexpr int32_t kErrOther = -1, kErrActivePlayer = 1, kErrActiveUnit = 2, kErrPlayers = 3, kErrScenario = 4,
                  kErrTables = 5;
// Codes of the two text blocks: count, index, length, text, buffer.
constexpr int32_t kStringCodes[5] = {6, 7, 8, 9, 10};
constexpr int32_t kNameCodes[5] = {11, 12, 13, 14, 15};
// kErrUnitRecord means that the bytes ended inside a record. kErrUnitSlot stands for two cases: a
// player number out of range, and a player with no free slot left.
constexpr int32_t kErrUnitCount = 16, kErrUnitRecord = 17, kErrUnitSlot = 18;

// Everything a saved game holds, read and checked before any of it reaches the game.
struct SavedGameImage {
    char description[kSaveDescriptionSize];
    int16_t activePlayer, activeUnit;
    PlayerState players[4];
    ScenarioHeader scenario;
    int16_t viewX, viewY;
    uint8_t viewSide, inCampaign;
    uint16_t turn;
    int32_t weather, precipitation;
    int16_t weatherTurnsLeft;
    uint16_t prestige[4];
    int32_t prestigePercent[4];
    uint8_t bridges[kBridgeSitesPerMap];
    Leader leaders[4][kLeadersPerPlayer];
    DossierRecord dossier[4];
    uint8_t preparationPhase;
    std::string strings[kTextTableSlots];
    // Tells an absent text from an empty one, which the string alone cannot. ParseSavedGame also
    // uses it to check the name index of a unit.
    bool hasString[kTextTableSlots];
    std::string names[kTextTableSlots];
    bool hasName[kTextTableSlots];
    UnitSlot units[kNumPlayers][kUnitsPerPlayer];
    // Says which entries of units belong to this load. The others may still hold records of an
    // earlier load and must not be read.
    bool used[kNumPlayers][kUnitsPerPlayer];
    // The three campaign fields are filled only when inCampaign is 1, and the e-mail addresses
    // only for an e-mail game outside a campaign. ApplySavedGame reads them under the same
    // conditions.
    int16_t campaignIx;
    CampaignState campaign;
    CampaignRecord campaignFile; // the campaign the save continues, read from the file its state names
    char email[4][kEmailAddressSize];
    bool hasReplay;
    // Points into the bytes given to LoadGameBytes and owns nothing, so it may be used only until
    // that call returns.
    const uint8_t* replay;
    uint32_t replayLength;
};

// "Fri Jan  9 13:41:06 1998" of this build, cut to its first 12 characters.
void MakeBuildTag(uint8_t* out) {
    std::memset(out, 0, kSaveTagSize);
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__; // "Mmm dd yyyy"
    std::tm t{};
    // The offset of the month in the joined names, divided by 3, is its number from 0: "Mar" is
    // found at 6, which gives 2.
    const char* m = std::strstr(kMonths, std::string(date, 3).c_str());
    t.tm_mon = m ? static_cast<int>((m - kMonths) / 3) : 0;
    // A day below 10 is padded with a space in the date, which atoi skips: "Jan  9 1998" gives 9.
    t.tm_mday = std::atoi(date + 4);
    t.tm_year = std::atoi(date + 7) - 1900;
    const char* time = __TIME__; // "hh:mm:ss"
    t.tm_hour = std::atoi(time);
    t.tm_min = std::atoi(time + 3);
    t.tm_sec = std::atoi(time + 6);
    t.tm_isdst = -1;
    // Called for its side effect: it works out the weekday from the date, and the %a below prints
    // it.
    std::mktime(&t);
    char text[32];
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &t);
    // Twelve characters reach just into the hour: "Fri Jan  9 1" for the example above.
    // ParseSavedGame skips the tag without comparing it, so a save of another build is not refused
    // for its tag.
    std::memcpy(out, text, 12);
    out[12] = 0;
    out[13] = 1;
}

// Writes the number of texts, then for each its slot index, its length and its bytes without a
// terminator. An empty unit name is kept, an empty scenario text is left out. Both loops must pick
// the same slots, or the count no longer matches what follows and the reader loses its place.
void WriteTextBlock(ByteWriter& w, int32_t table, bool names) {
    char** slots = gTextTables[table].slots;
    uint16_t count = 0;
    for (int32_t i = 0; i < kTextTableSlots; ++i)
        if (slots[i] && (names || slots[i][0])) ++count;
    w.U16(count);
    for (int32_t i = 0; i < kTextTableSlots; ++i) {
        if (!slots[i] || (!names && !slots[i][0])) continue;
        // The limits are those ReadTextBlock is given for the same block. A longer text is cut
        // here, because the reader would refuse the whole save for it; 0xFFFF is also the most
        // that the 16-bit length can hold.
        size_t length = strnlen(slots[i], names ? kMaxCustomNameLength : 0xFFFF);
        w.U16(static_cast<uint16_t>(i));
        w.U16(static_cast<uint16_t>(length));
        w.Bytes(slots[i], length);
    }
}

// Returns false so that a caller can record the code and leave in one statement.
bool Fail(int32_t code) {
    gLoadGameError = code;
    Logf("error in LoadGame at %d \n", code);
    return false;
}

// Reads what WriteTextBlock wrote. Only the slots named in the block are touched, so the caller
// clears both arrays first. If an index comes twice, the later text replaces the earlier one. The
// codes are used in the order count, index, length, text; the fifth belongs to InstallTextBlock.
bool ReadTextBlock(ByteReader& r, std::string* texts, bool* present, const int32_t codes[5], size_t maxLength) {
    uint16_t count = r.U16();
    if (!r.Ok() || count > kTextTableSlots) return Fail(codes[0]);
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t index = r.U16();
        if (!r.Ok() || index >= kTextTableSlots) return Fail(codes[1]);
        uint16_t length = r.U16();
        if (!r.Ok() || length > maxLength) return Fail(codes[2]);
        if (!r.Has(length)) return Fail(codes[3]);
        const char* text = reinterpret_cast<const char*>(r.Current());
        if (memchr(text, 0, length)) return Fail(codes[3]); // a text never holds its terminator
        texts[index].assign(text, length);
        present[index] = true;
        r.Skip(length);
    }
    return true;
}

// These bytes are stored as flags, and a value of 2 or more in one of them refuses the whole save.
bool ValidPlayerState(const PlayerState& s) {
    return s.inGame <= 1 && s.finished <= 1 && s.computer <= 1 && s.side <= 1 && s.stance <= 1;
}

// The name must be -1 or a text table slot even in a record that is not in use. The abilities are
// checked only for a leader in use, so leftovers in a free record do not refuse the save.
bool ValidLeader(const Leader& l) {
    if (l.name < -1 || l.name >= kTextTableSlots) return false;
    if (!(l.flags & kLeaderInUse)) return true;
    return (l.special == 0 || (l.special >= kFirstSpecialAbility && l.special <= kLastSpecialAbility)) &&
           l.classAbility <= 8;
}

// A field without a zero byte inside its width would let string functions run on into whatever
// follows it.
bool IsTerminated(const char* field, size_t width) {
    return memchr(field, 0, width) != nullptr;
}

// Reads and checks a whole saved game into the image.
bool ParseSavedGame(ByteReader& r, bool email, bool replay, SavedGameImage& g) {
    using namespace savegame_offsets;
    if (!r.Skip(kSaveTagSize)) return Fail(kErrOther);
    if (!r.Bytes(g.description, kSaveDescriptionSize)) return Fail(kErrOther);
    g.description[kSaveDescriptionSize - 1] = 0;
    // -1 stands for no active player, and likewise below for no active unit. Whether the active
    // unit really exists is settled in ApplySavedGame, once the units are in place.
    g.activePlayer = r.I16();
    if (!r.Ok() || g.activePlayer < -1 || g.activePlayer >= kNumPlayers) return Fail(kErrActivePlayer);
    g.activeUnit = r.I16();
    if (!r.Ok() || g.activeUnit < -1 || g.activeUnit >= kUnitsPerPlayer) return Fail(kErrActiveUnit);
    if (!r.Has(4 * kPlayerStateSize)) return Fail(kErrPlayers);
    for (PlayerState& s : g.players) {
        ReadPlayerState(r.Current(), s);
        r.Skip(kPlayerStateSize);
        if (!ValidPlayerState(s)) return Fail(kErrPlayers);
    }
    if (!r.Has(kScenarioHeaderSize)) return Fail(kErrScenario);
    ReadScenarioHeader(r.Current(), g.scenario);
    r.Skip(kScenarioHeaderSize);
    CleanScenarioHeader(g.scenario);
    // ApplySavedGame opens the map by this name, so an empty name, or one that CleanFileName does
    // not accept, ends the load here.
    if (!g.scenario.mapFile[0] || !CleanFileName(g.scenario.mapFile, sizeof g.scenario.mapFile))
        return Fail(kErrScenario);

    g.viewX = r.I16();
    g.viewY = r.I16();
    g.viewSide = r.U8();
    g.inCampaign = r.U8();
    g.turn = r.U16();
    g.weather = r.I32();
    g.precipitation = r.I32();
    g.weatherTurnsLeft = r.I16();
    // One check serves all the reads above it: if any of them ran past the end, Ok is false and
    // none of the values counts. A view side equal to kNoViewSide is allowed, and ApplySavedGame
    // may then choose a side.
    if (!r.Ok() || g.viewSide > kNoViewSide || g.inCampaign > 1 || g.weather < kWeatherFair ||
        g.weather > kWeatherSnow ||
        (g.precipitation != 0 && g.precipitation != kWeatherRain && g.precipitation != kWeatherSnow))
        return Fail(kErrOther);

    for (uint16_t& p : g.prestige)
        p = r.U16();
    for (int32_t& p : g.prestigePercent) {
        p = r.I32();
        // Both ends are allowed: 50 and 300 pass, 49 and 301 refuse the save.
        if (p < 50 || p > 300) return Fail(kErrTables);
    }
    if (!r.Bytes(g.bridges, sizeof g.bridges)) return Fail(kErrTables);
    for (uint8_t b : g.bridges)
        if (b > 1) return Fail(kErrTables);
    if (!r.Has(kLeaderTablesSize)) return Fail(kErrTables);
    for (auto& row : g.leaders) {
        for (Leader& l : row) {
            ReadLeader(r.Current(), l);
            r.Skip(kLeaderSize);
            if (!ValidLeader(l)) return Fail(kErrTables);
        }
    }
    for (DossierRecord& d : g.dossier) {
        if (!r.Has(kDossierRecordSize)) return Fail(kErrTables);
        ReadDossierRecord(r.Current(), d);
        r.Skip(kDossierRecordSize);
    }
    g.preparationPhase = r.U8();
    if (!r.Ok() || g.preparationPhase > 1 || !r.Skip(kSaveReservedSize)) return Fail(kErrTables);

    // The image is reused from load to load and ReadTextBlock sets only the slots it meets, so
    // texts of the previous load would otherwise turn up in this game.
    for (bool& b : g.hasString)
        b = false;
    for (bool& b : g.hasName)
        b = false;
    for (std::string& s : g.strings)
        s.clear();
    for (std::string& s : g.names)
        s.clear();
    if (!ReadTextBlock(r, g.strings, g.hasString, kStringCodes, 0xFFFF)) return false;
    if (!ReadTextBlock(r, g.names, g.hasName, kNameCodes, kMaxCustomNameLength)) return false;

    std::memset(g.used, 0, sizeof g.used);
    uint16_t count = r.U16();
    if (!r.Ok() || count > kNumPlayers * kUnitsPerPlayer) return Fail(kErrUnitCount);
    for (uint16_t i = 0; i < count; ++i) {
        if (!r.Has(kUnitSlotSize)) return Fail(kErrUnitRecord);
        UnitSlot rec;
        ReadUnitSlot(r.Current(), rec);
        r.Skip(kUnitSlotSize);
        // A player out of range refuses the whole save, whereas a record with unusable contents or
        // unknown equipment, just below, costs only that one unit.
        if (rec.player >= kNumPlayers) return Fail(kErrUnitSlot);
        if (!CleanUnitRecord(rec, true) || !GetEquipRecord(rec.ownEquip) || !GetEquipRecord(rec.equipInUse)) {
            Logf("dropped saved unit record %d \n", i);
            continue;
        }
        // A unit whose name text is not in the save loses the flag and stays in the game. This
        // works because both text blocks come before the units in the file.
        if ((rec.flags & kUnitCustomName) && !g.hasName[rec.nameIndex]) rec.flags &= ~kUnitCustomName;
        if ((rec.flags & kUnitScenarioName) && !g.hasString[rec.nameIndex]) rec.flags &= ~kUnitScenarioName;
        if (rec.leader > kLeadersPerPlayer) rec.leader = 0;
        // The unit gets the slot it was saved in if that is valid and still free, otherwise the
        // player's first free one. If two records of a player both ask for slot 5, the first gets
        // 5 and the second goes to slot 0, or to the next free slot if 0 is taken.
        int32_t slot = -1;
        if (rec.slot >= 0 && rec.slot < kUnitsPerPlayer && !g.used[rec.player][rec.slot]) {
            slot = rec.slot;
        } else {
            for (int32_t s = 0; s < kUnitsPerPlayer && slot < 0; ++s)
                if (!g.used[rec.player][s]) slot = s;
        }
        if (slot < 0) return Fail(kErrUnitSlot);
        // The sprite index means nothing in this run, and SetUpUnit is called for the unit later.
        // The slot is rewritten because the unit may have been moved, and the record must name the
        // place it stands in.
        rec.displayObject = -1;
        rec.slot = static_cast<int16_t>(slot);
        g.units[rec.player][slot] = rec;
        g.used[rec.player][slot] = true;
    }

    // The tail: the reader decides from the in-campaign byte it read and the file's kind, as the writer did.
    if (g.inCampaign) {
        g.campaignIx = r.I16();
        if (!r.Ok() || !r.Has(kCampaignStateSize)) return Fail(kErrOther);
        // The record is read over a copy of the current state, so a field that
        // ReadCampaignStateRecord does not set keeps its current value. The copy stays in the
        // image, and a later failure leaves the running campaign as it was.
        g.campaign = gCampaignState;
        ReadCampaignStateRecord(r.Current(), g.campaign);
        r.Skip(kCampaignStateSize);
        // The campaign goes on from the save: its file must load, and the save's block must be one of its blocks.
        char path[kPathSize];
        if (!g.campaign.fileName[0]) {
            Logf("LoadGame : the campaign save names no campaign file \n");
            return Fail(kErrOther);
        }
        MakeScenarioPath(g.campaign.fileName, path);
        if (!ReadCampaignFile(path, g.campaignFile)) return Fail(kErrOther);
        if (g.campaignIx < 0 || g.campaignIx >= g.campaignFile.numBlocks) {
            Logf("LoadGame : the campaign save is at block %d of %d \n", g.campaignIx, g.campaignFile.numBlocks);
            return Fail(kErrOther);
        }
    } else if (email) {
        // The four addresses are read only outside a campaign, as BuildSavedGame writes them. The
        // caller's email argument must match the one used for saving, because nothing in the file
        // tells that this tail is there.
        for (auto& address : g.email)
            if (!r.Bytes(address, kEmailAddressSize) || !IsTerminated(address, kEmailAddressSize))
                return Fail(kErrOther);
    }
    // Set on every load that gets this far, so that the replay pointer of an earlier load is not
    // taken up again.
    g.hasReplay = replay;
    if (replay) {
        g.replayLength = r.U32();
        // The length comes from the file, so it is held against the bytes that are left before the
        // pointer and length are kept for ExtractReplayFromSave.
        if (!r.Ok() || g.replayLength > r.Remaining()) return Fail(kErrOther);
        g.replay = r.Current();
        r.Skip(g.replayLength);
    }
    // Bytes after the tail are no error: in a replay file the next records follow the saved game,
    // and the caller learns from the reader's position where they begin.
    return true;
}

// Gives each present text a heap copy of its own. A unit name gets room for the longest name
// allowed, so a longer one can later be written in place; a scenario text gets exactly its size.
// The zeroed allocation supplies the terminator. If memory runs out, that text is skipped and the
// load goes on.
void InstallTextBlock(int32_t table, const std::string* texts, const bool* present, bool names) {
    for (int32_t i = 0; i < kTextTableSlots; ++i) {
        if (!present[i] || (!names && texts[i].empty())) continue;
        size_t size = names ? kMaxCustomNameLength + 1 : texts[i].size() + 1;
        char* p = static_cast<char*>(std::calloc(size, 1));
        if (!p) {
            Logf("error in LoadGame at %d \n", names ? kNameCodes[4] : kStringCodes[4]);
            continue;
        }
        std::memcpy(p, texts[i].data(), texts[i].size());
        std::free(gTextTables[table].slots[i]);
        gTextTables[table].slots[i] = p;
    }
}

// The local player is set only when exactly one human is in the game. With humans at 0 and 2, the
// loop first picks 0, then the count of 2 turns it back to -1; with computers alone it stays -1.
void SetLocalPlayer() {
    gLocalPlayer = -1;
    int32_t humans = 0;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!gPlayerState[p].inGame || gPlayerState[p].computer) continue;
        if (humans++ == 0) gLocalPlayer = static_cast<int8_t>(p);
    }
    if (humans > 1) gLocalPlayer = -1;
}

// Replaces the running game by the image.
bool ApplySavedGame(SavedGameImage& g, bool email) {
    // This comes first because it is the one step here that can fail the load. Everything after it
    // overwrites the running game and has no way back, so later trouble is only logged.
    if (g.hasReplay && !ExtractReplayFromSave(g.replay, g.replayLength)) return Fail(kLoadErrorReplayNotWritten);
    ClearUnitsForLoad(false);
    ClearOccupancyMap();
    FreeTextTable(kTextScenario);
    FreeTextTable(kTextUnitNames);

    std::memcpy(gSaveDescription, g.description, sizeof gSaveDescription);
    std::memcpy(gPlayerState, g.players, sizeof gPlayerState);
    gScenario = g.scenario;
    // The image has no separate ground condition; it is taken from the scenario header.
    gGroundCondition = gScenario.groundCondition;
    gViewX = g.viewX;
    gViewY = g.viewY;
    gViewSide = g.viewSide;
    gInCampaign = g.inCampaign;
    gTurn = g.turn;
    gWeather = g.weather;
    gPrecipitationKind = g.precipitation;
    gWeatherTurnsLeft = g.weatherTurnsLeft;
    std::memcpy(gPrestige, g.prestige, sizeof gPrestige);
    std::memcpy(gPrestigePercent, g.prestigePercent, sizeof gPrestigePercent);
    std::memcpy(gBridgeDemolished, g.bridges, sizeof gBridgeDemolished);
    std::memcpy(gLeaders, g.leaders, sizeof gLeaders);
    std::memcpy(gDossier, g.dossier, sizeof gDossier);
    gPreparationPhase = g.preparationPhase;
    InstallTextBlock(kTextScenario, g.strings, g.hasString, false);
    InstallTextBlock(kTextUnitNames, g.names, g.hasName, true);

    // The map was checked while reading; it comes before the units so that they stand on its hexes.
    if (!LoadMap(gScenario.mapFile, true)) Logf("error in LoadGame at %d \n", kErrOther);
    // The map file has every bridge's roads; those demolished in the game are cut again before units stand.
    ReapplyDemolishedBridgeRoads();
    {
        // The units, all free now, take their sprites one after another.
        ObjectAllocationRun sprites;
        for (int32_t p = 0; p < kNumPlayers; ++p) {
            for (int32_t s = 0; s < kUnitsPerPlayer; ++s) {
                if (!g.used[p][s]) continue;
                gUnits[p][s] = g.units[p][s];
                if (!SetUpUnit(p, s, true)) Logf("saved unit %d,%d could not be set up \n", p, s);
            }
        }
    }
    gActivePlayer = g.activePlayer;
    gActiveUnit = g.activeUnit;
    // The active unit may have been dropped or moved while parsing. An empty slot must not stay
    // selected, so it becomes -1. The tests on the two indexes come first because the last one
    // uses them to reach into gUnits.
    if (gActivePlayer < 0 || gActiveUnit < 0 || !GetUnit(gActivePlayer, gActiveUnit) ||
        gUnits[gActivePlayer][gActiveUnit].state == kUnitStateFree)
        gActiveUnit = -1;

    if (gInCampaign) {
        gCampaignIx = g.campaignIx;
        gCampaignState = g.campaign;
        gCampaign = g.campaignFile;
    } else if (email) {
        std::memcpy(gEmailAddresses, g.email, sizeof gEmailAddresses);
    }
    View().drawDemolishedBridges();

    SetLocalPlayer();
    // A position saved with no side to see from (the computer played the human, as the campaign runner does) is
    // seen from the side of the human whose turn it is, so that he sees and moves his own units.
    if (gViewSide == kNoViewSide && gActivePlayer >= 0 && gActivePlayer < kNumPlayers &&
        gPlayerState[gActivePlayer].inGame && !gPlayerState[gActivePlayer].computer)
        gViewSide = gPlayerState[gActivePlayer].side;
    // The move range and the undo state are not in the save, so for a selected unit they are made
    // anew from its loaded position.
    if (gActivePlayer != -1 && gActiveUnit != -1) {
        UnitSlot* unit = GetUnit(gActivePlayer, gActiveUnit);
        ComputeMoveRange(unit, 255, 255);
        SaveUndoState(unit);
    } else {
        RebuildOccupancyMap();
    }
    // The victory hex lists and the airfield table are not saved either. They are built last, when
    // the map, the scenario and the units are in place.
    BuildVictoryHexLists();
    BuildAirfieldTable();
    StartScenarioMusic();
    return true;
}

std::unique_ptr<SavedGameImage> gStaging;

// Makes the image at the first load and hands out the same one ever after. ParseSavedGame must
// therefore set or clear whatever ApplySavedGame is going to read, or data of the previous load
// gets through.
SavedGameImage& Staging() {
    if (!gStaging) gStaging = std::make_unique<SavedGameImage>();
    return *gStaging;
}

} // namespace

void ResetLoadsave() {
    std::memset(gSaveDescription, 0, sizeof gSaveDescription);
    gLoadGameError = 0;
}

// Builds the whole save in memory and writes no file. The order and widths of the writes must stay
// the same as the reads in ParseSavedGame, and the fixed part must agree with savegame_offsets.
// The campaign argument only causes a log line when it differs from gInCampaign; the flag alone
// decides the tail.
bool BuildSavedGame(bool campaign, bool email, bool replay, std::vector<uint8_t>& out) {
    if (campaign != (gInCampaign != 0)) Logf("save game : campaign tail follows the in-campaign flag \n");
    ByteWriter w;
    uint8_t tag[kSaveTagSize];
    MakeBuildTag(tag);
    w.Bytes(tag, sizeof tag);
    gSaveDescription[kSaveDescriptionSize - 1] = 0;
    w.Bytes(gSaveDescription, kSaveDescriptionSize);
    w.I16(gActivePlayer);
    w.I16(gActiveUnit);
    for (const PlayerState& s : gPlayerState) {
        uint8_t b[kPlayerStateSize];
        WritePlayerState(s, b);
        w.Bytes(b, sizeof b);
    }
    {
        std::vector<uint8_t> header(kScenarioHeaderSize);
        WriteScenarioHeader(gScenario, header.data());
        w.Bytes(header.data(), header.size());
    }
    w.I16(gViewX);
    w.I16(gViewY);
    w.U8(gViewSide);
    // Any nonzero flag is written as 1, since ParseSavedGame refuses a larger value.
    w.U8(gInCampaign ? 1 : 0);
    w.U16(gTurn);
    w.I32(gWeather);
    w.I32(gPrecipitationKind);
    w.I16(gWeatherTurnsLeft);
    for (uint16_t p : gPrestige)
        w.U16(p);
    for (int32_t p : gPrestigePercent)
        w.I32(p);
    w.Bytes(gBridgeDemolished, sizeof gBridgeDemolished);
    for (const auto& row : gLeaders) {
        for (const Leader& l : row) {
            uint8_t b[kLeaderSize];
            WriteLeader(l, b);
            w.Bytes(b, sizeof b);
        }
    }
    for (const DossierRecord& d : gDossier) {
        uint8_t b[kDossierRecordSize];
        WriteDossierRecord(d, b);
        w.Bytes(b, sizeof b);
    }
    w.U8(gPreparationPhase);
    w.Zeros(kSaveReservedSize);
    WriteTextBlock(w, kTextScenario, false);
    WriteTextBlock(w, kTextUnitNames, true);

    // The count stands before the records, so the units are gone through twice. Both passes must
    // use the same test for a free slot.
    uint16_t count = 0;
    for (const auto& row : gUnits)
        for (const UnitSlot& u : row)
            if (u.state != kUnitStateFree) ++count;
    w.U16(count);
    for (const auto& row : gUnits) {
        for (const UnitSlot& u : row) {
            if (u.state == kUnitStateFree) continue;
            uint8_t b[kUnitSlotSize];
            WriteUnitSlot(u, b);
            // The sprite index belongs to this run; a load gives every unit a new one.
            PutU16LE(b + unitslot_offsets::kDisplayObject, 0xFFFF);
            w.Bytes(b, sizeof b);
        }
    }
    if (gInCampaign) {
        w.I16(gCampaignIx);
        std::vector<uint8_t> state(kCampaignStateSize);
        WriteCampaignStateRecord(gCampaignState, state.data());
        w.Bytes(state.data(), state.size());
    } else if (email) {
        for (auto& address : gEmailAddresses) {
            // The last byte is cleared in the game's own table, because the reader refuses a save
            // with an unterminated address.
            address[kEmailAddressSize - 1] = 0;
            w.Bytes(address, kEmailAddressSize);
        }
    }
    // Replaces whatever out held; the replay tail is then appended to it. When that fails, out
    // holds a save without its tail, and the false result tells the caller not to use it.
    out = std::move(w.Data());
    if (replay && !StoreReplayInSave(out)) {
        Logf("error in save game \n");
        return false;
    }
    return true;
}

// Writes at the file's current position and leaves the file open. A failed write may already have
// put part of the save there.
bool WriteSavedGame(FILE* file, bool campaign, bool email, bool replay) {
    std::vector<uint8_t> bytes;
    if (!file || !BuildSavedGame(campaign, email, replay, bytes)) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        Logf("error in save game \n");
        return false;
    }
    return true;
}

bool SaveGameToFile(const char* path, bool campaign, bool email, bool replay) {
    std::vector<uint8_t> bytes;
    if (!path) return false;
    if (!BuildSavedGame(campaign, email, replay, bytes)) {
        // Nothing was written: the player hears of it as of a file that cannot be created.
        char text[kPathSize + 32];
        std::snprintf(text, sizeof text, "unable to save %s \n", path);
        PlatMessageBox(text, "ERROR", MB_OK);
        return false;
    }
    if (!ReplaceFileContents(path, bytes.data(), bytes.size())) {
        Logf("error in save game \n");
        return false;
    }
    return true;
}

// Finds the length of the saved game at the start of the data without loading it, so that
// SplitReplayRecords can step over snapshots. Only counts and lengths are followed and contents
// are not checked, so a nonzero result does not mean that the game would load. 0 means that the
// data ends too early.
size_t MeasureSavedGame(const uint8_t* data, size_t size, bool email, bool replay) {
    ByteReader r(data, size);
    if (!r.Seek(savegame_offsets::kStrings)) return 0;
    for (int block = 0; block < 2; ++block) {
        uint16_t count = r.U16();
        for (uint16_t i = 0; i < count && r.Ok(); ++i) {
            r.U16();
            // The inner read takes the length and the skip passes over that many bytes of text;
            // the index was read just above and is not needed.
            r.Skip(r.U16());
        }
    }
    r.Skip(static_cast<size_t>(r.U16()) * kUnitSlotSize);
    if (size > savegame_offsets::kInCampaign && data[savegame_offsets::kInCampaign])
        r.Skip(2 + kCampaignStateSize);
    else if (email)
        r.Skip(4 * kEmailAddressSize);
    if (replay) r.Skip(r.U32());
    return r.Ok() ? r.Pos() : 0;
}

// Parses everything, then checks the map, and only then touches the game, so a save refused in
// either of the first two steps leaves the running game as it was. consumed is set before the
// image is applied and so does not by itself mean success.
bool LoadGameBytes(const uint8_t* data, size_t size, bool email, bool replay, size_t* consumed) {
    gLoadGameError = 0;
    ByteReader r(data, size);
    SavedGameImage& g = Staging();
    if (!ParseSavedGame(r, email, replay, g)) return false;
    // ApplySavedGame clears the units before it loads the map and could not bring them back, so a
    // map that cannot be loaded has to be found here.
    if (!CanLoadMap(g.scenario.mapFile)) return Fail(kErrOther);
    if (consumed) *consumed = r.Pos();
    return ApplySavedGame(g, email);
}

// Loads the saved game that begins at the file's current position. On success the position is left
// just after it, and playback reads the next replay record from there; when the load itself fails
// it goes back to where it began.
bool LoadGame(FILE* file, bool email, bool replay) {
    if (!file) return Fail(kErrOther);
    long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return Fail(kErrOther);
    long end = std::ftell(file);
    if (end < start || static_cast<unsigned long>(end - start) > kMaxSavedGameSize ||
        std::fseek(file, start, SEEK_SET) != 0)
        return Fail(kErrOther);
    std::vector<uint8_t> data(static_cast<size_t>(end - start));
    if (!data.empty() && std::fread(data.data(), 1, data.size(), file) != data.size()) return Fail(kErrOther);
    size_t used = 0;
    bool ok = LoadGameBytes(data.data(), data.size(), email, replay, &used);
    std::fseek(file, start + static_cast<long>(ok ? used : 0), SEEK_SET);
    return ok;
}

bool LoadGameFromFile(const char* path, bool email, bool replay) {
    std::vector<uint8_t> data;
    if (!path || !PlatReadFile(path, data, kMaxSavedGameSize)) {
        Logf("could not open file %s \n", path ? path : "");
        return Fail(kErrOther);
    }
    // No consumed length is asked for, so bytes after the saved game are ignored.
    return LoadGameBytes(data.data(), data.size(), email, replay, nullptr);
}

// Returns a buffer that the caller must release with std::free, or null on failure. Only the
// description is read, so a result does not show that the rest of the file can be loaded.
// gSaveDescription changes only on success.
char* ReadSavedGameDescription(const char* path) {
    FILE* f = path ? OpenFileForRead(path) : nullptr;
    if (!f) {
        Logf("could not open file %s \n", path ? path : "");
        return nullptr;
    }
    char* out = static_cast<char*>(std::calloc(kSaveDescriptionSize, 1));
    bool ok = out && std::fseek(f, static_cast<long>(savegame_offsets::kDescription), SEEK_SET) == 0 &&
              std::fread(out, 1, kSaveDescriptionSize, f) == kSaveDescriptionSize;
    std::fclose(f);
    if (!ok) {
        Logf("could not open file %s \n", path);
        std::free(out);
        return nullptr;
    }
    out[kSaveDescriptionSize - 1] = 0;
    std::memcpy(gSaveDescription, out, kSaveDescriptionSize);
    return out;
}

// out must have room for a whole path of kPathSize. The stem is a text of the game, with a
// built-in one taking its place when that text is empty or no plain file name. Campaign and single
// games use different names, so one quick save does not replace the other.
void MakeQuickSavePath(char* out) {
    bool campaign = gInCampaign != 0;
    const char* stem = GetText(kTextGui, campaign ? 426 : 425);
    if (!stem[0] || !IsPlainFileName(stem, 21)) stem = campaign ? "campsave" : "quicksave";
    char name[80];
    // At most 20 characters of stem, 9 of extension and the terminator make 30 bytes, well within
    // the 80.
    std::snprintf(name, sizeof name, "%.20s%s", stem, kSaveExtensions[campaign ? kSaveKindCampaign : kSaveKindGame]);
    MakeSavePath(name, out);
}

bool QuickSaveGame() {
    if (gNetworkGame || gEmailGame) return false;
    char path[kPathSize];
    MakeQuickSavePath(path);
    // The file gets a replay tail and no e-mail tail. QuickLoadGame must pass the same two flags,
    // or it would misread the end of the file.
    return SaveGameToFile(path, gInCampaign != 0, false, true);
}

bool QuickLoadGame() {
    if (gNetworkGame || gEmailGame) return false;
    char path[kPathSize];
    MakeQuickSavePath(path);
    if (!LoadGameFromFile(path, false, true)) return false;
    // Loading does not work out what the active player sees, so this is done before the objects
    // are drawn. A save without an active player has no one to do it for.
    if (gActivePlayer >= 0) InitSpotting(gActivePlayer);
    View().drawAllObjects(1, 0);
    SetGameMode(gPreparationPhase ? kModeRoster : kModeMap, true);
    return true;
}
