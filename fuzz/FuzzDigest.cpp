#include "FuzzDigest.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "platform/ByteIO.h"
#include "platform/Platform.h"
#include "records/Campaign.h"
#include "records/CampaignScript.h"
#include "records/SavedGame.h"
#include "records/Replay.h"
#include "rules/Equip.h"
#include "rules/GameDigest.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/Weather.h"

#include <algorithm>
#include <cstring>

namespace {

// A fast hash of bytes, 32 at a time in four lanes that do not wait on each other, then eight at a time; left out
// of the sanitizers' checks, since it runs over every table after every input.
#if defined(__clang__)
#define TARVEK2_UNCHECKED __attribute__((no_sanitize("address", "undefined")))
#else
#define TARVEK2_UNCHECKED
#endif
TARVEK2_UNCHECKED uint64_t HashBytes(uint64_t h, const uint8_t* p, size_t n) {
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    if (n >= 32) {
        uint64_t lane[4] = {h, h ^ 0x5851F42D4C957F2Dull, h ^ 0x14057B7EF767814Full, h ^ 0xD6E8FEB86659FD93ull};
        for (; i + 32 <= n; i += 32) {
            for (int k = 0; k < 4; ++k) {
                uint64_t v;
                std::memcpy(&v, p + i + 8 * k, 8);
                lane[k] = (lane[k] ^ v) * kMul;
                lane[k] ^= lane[k] >> 29;
            }
        }
        h = lane[0];
        for (int k = 1; k < 4; ++k) {
            h = (h ^ lane[k]) * kMul;
            h ^= h >> 32;
        }
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        h = (h ^ v) * kMul;
        h ^= h >> 32;
    }
    for (; i < n; ++i)
        h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// Whether two runs of bytes are equal, compared as the hash reads them (the library's compare would be checked
// and traced by the fuzzer as if the reader had compared them).
TARVEK2_UNCHECKED bool SameBytes(const void* a, const void* b, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(a);
    const uint8_t* q = static_cast<const uint8_t*>(b);
    uint64_t diff = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v, w;
        std::memcpy(&v, p + i, 8);
        std::memcpy(&w, q + i, 8);
        diff |= v ^ w;
    }
    for (; i < n; ++i)
        diff |= static_cast<uint64_t>(p[i] ^ q[i]);
    return diff == 0;
}

// One part: its bytes go through a buffer kept from part to part and end as a hash and a length.
class Part {
  public:
    explicit Part(const char* name) : name_(name) { Buffer().clear(); }
    Part& U8(uint8_t v) {
        Buffer().push_back(v);
        return *this;
    }
    Part& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
    Part& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
    Part& Raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        Buffer().insert(Buffer().end(), b, b + n);
        return *this;
    }
    Part& Text(const char* s) {
        if (!s) return U8(0xFF);
        return Raw(s, std::strlen(s) + 1);
    }
    Part& Hash(uint64_t h) { return Raw(&h, sizeof h); }
    GameDigestPart Done() {
        const std::vector<uint8_t>& b = Buffer();
        return GameDigestPart{name_, HashBytes(0xCBF29CE484222325ull, b.data(), b.size()), b.size()};
    }

  private:
    static std::vector<uint8_t>& Buffer() {
        static std::vector<uint8_t> buffer; // keeps its capacity from part to part
        return buffer;
    }
    const char* name_;
};

// The map picture: the assembled picture's part of the map surface (the rest is never shown, and a smaller
// picture leaves the surface's old pixels there), hashed row by row where it lies, then its width and height.
uint64_t MapPictureHash() {
    uint8_t* px = nullptr;
    int32_t pitch = 0;
    if (!gMapSurface || PlatLockSurface(gMapSurface, &px, &pitch) != DD_OK) return 0;
    int32_t width = std::clamp<int32_t>(gMapPixelWidth, 0, PlatSurfaceWidth(gMapSurface));
    int32_t height = std::clamp<int32_t>(gMapPixelHeight, 0, PlatSurfaceHeight(gMapSurface));
    uint64_t h = 0x84222325CBF29CE4ull;
    for (int32_t y = 0; y < height; ++y)
        h = HashBytes(h, px + static_cast<size_t>(y) * pitch, static_cast<size_t>(width));
    PlatUnlockSurface(gMapSurface);
    uint8_t size[8];
    PutU32LE(size, static_cast<uint32_t>(width));
    PutU32LE(size + 4, static_cast<uint32_t>(height));
    return HashBytes(h, size, sizeof size);
}

// A loaded shape file by its directory and frame headers, which its loader checked to lie inside the file.
uint64_t HashShapes(const ShapeTable& t) {
    if (!t.image) return 0;
    uint64_t h = HashBytes(0xCBF29CE484222325ull, t.image, 8 + 8 * static_cast<size_t>(t.frameCount));
    for (int32_t f = 0; f < t.frameCount; ++f)
        h = HashBytes(h, t.image + GetU32LE(t.image + 8 + 8 * static_cast<size_t>(f)), 24);
    return h;
}

void AddTable(Part& part, int32_t table) {
    for (int32_t i = 0; i < kTextTableSlots; ++i)
        part.Text(gTextTables[table].slots[i]);
}

// The equipment tables, each record by the hash of what its writer makes of it. The hash is kept with a copy of
// the record's bytes it was worked out from: a record byte for byte as it was then is not written out again (equal
// bytes write the same, whatever their padding holds).
GameDigestPart EquipmentPart() {
    struct Written {
        bool valid = false;
        EquipRecord raw{};
        uint64_t hash = 0;
    };
    static Written written[2][kMaxEquip];
    static uint64_t hashes[2][kMaxEquip];
    const EquipRecord* tables[2] = {gEquipTable, gEquipTableCopy};
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < kMaxEquip; ++i) {
            const EquipRecord& r = tables[t][i];
            Written& w = written[t][i];
            if (!w.valid || !SameBytes(&w.raw, &r, sizeof r)) {
                uint8_t b[kEquipRecordSize];
                WriteEquipRecord(r, b);
                w.valid = true;
                std::memcpy(&w.raw, &r, sizeof r);
                w.hash = HashBytes(0xCBF29CE484222325ull, b, sizeof b);
            }
            hashes[t][i] = w.hash;
        }
    }
    Part p("equipment");
    p.Raw(hashes, sizeof hashes).U16(gNumEquip).U8(gEquipDirty);
    for (int16_t v : gAirTransportByNation)
        p.U16(static_cast<uint16_t>(v));
    for (int16_t v : gSeaTransportByNation)
        p.U16(static_cast<uint16_t>(v));
    return p.Done();
}

} // namespace

const GameDigestPart* GameDigest::Find(const std::string& name) const {
    for (const GameDigestPart& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

GameDigest TakeGameDigest(DigestScope scope) {
    GameDigest d;
    {
        Part p("scenario strings");
        AddTable(p, kTextScenario);
        d.parts.push_back(p.Done());
    }
    {
        Part p("unit names");
        AddTable(p, kTextUnitNames);
        d.parts.push_back(p.Done());
    }
    {
        Part p("interface texts");
        AddTable(p, kTextGui);
        AddTable(p, kTextNames);
        AddTable(p, kTextMisc);
        p.Raw(gScenarioDescription, sizeof gScenarioDescription);
        d.parts.push_back(p.Done());
    }
    {
        Part p("equipment names");
        p.U16(static_cast<uint16_t>(gNumEquipNames));
        for (const char* name : gEquipNames)
            p.Text(name);
        d.parts.push_back(p.Done());
    }
    {
        Part p("unit shapes");
        p.U32(static_cast<uint32_t>(gNumShapeNames));
        for (int32_t i = 0; i < gNumShapeNames; ++i)
            p.Text(gShapeNames[i])
                .Hash(HashShapes(gUnitShapes[i]))
                .U32(static_cast<uint32_t>(gUnitShapes[i].frameCount));
        p.U16(static_cast<uint16_t>(gBridgeShapeSlot)).U16(static_cast<uint16_t>(gDefaultShapeTbd));
        p.U16(static_cast<uint16_t>(gDefaultShapeGp20)).U16(static_cast<uint16_t>(gDefaultShapeI30));
        p.U16(static_cast<uint16_t>(gDefaultShapeGen20));
        d.parts.push_back(p.Done());
    }
    {
        Part p("interface shapes");
        for (const ShapeTable& t : gInterfaceShapes)
            p.Hash(HashShapes(t)).U32(static_cast<uint32_t>(t.frameCount));
        d.parts.push_back(p.Done());
    }
    {
        Part p("font");
        if (gFont.data) p.Raw(gFont.data, gFont.size);
        p.U32(static_cast<uint32_t>(gFont.height)).U32(static_cast<uint32_t>(gFont.glyphCount));
        d.parts.push_back(p.Done());
    }
    {
        Part p("palette");
        p.Raw(gNormalPalette, sizeof gNormalPalette).Raw(gDarkPalette, sizeof gDarkPalette).U8(gPaletteLoaded);
        d.parts.push_back(p.Done());
    }
    {
        Part p("settings");
        uint8_t b[kSettingsSize];
        EncodeInterfaceSettings(b);
        p.Raw(b, sizeof b);
        d.parts.push_back(p.Done());
    }
    if (scope == DigestScope::kResources) return d;
    {
        // The game itself, part by part as the rules write it, nothing of it left out.
        const std::vector<uint8_t> image = TakeGameImage(kMaskNothing);
        for (int i = 0; i < kNumGameParts; ++i) {
            const GamePartLayout& l = GamePartInfo(static_cast<GamePart>(i));
            const size_t size = l.count * l.elementSize;
            d.parts.push_back(
                GameDigestPart{l.name, HashBytes(0xCBF29CE484222325ull, image.data() + l.offset, size), size});
        }
    }
    {
        Part p("scenario");
        std::vector<uint8_t> b(kScenarioHeaderSize);
        WriteScenarioHeader(gScenario, b.data());
        p.Raw(b.data(), b.size()).Text(gScenarioPath).U8(gScenarioLoadedFlag);
        d.parts.push_back(p.Done());
    }
    {
        Part p("map");
        std::vector<uint8_t> b(kGameMapSize);
        WriteGameMap(gGameMap, b.data());
        p.Raw(b.data(), b.size()).U16(static_cast<uint16_t>(gCurrentMap)).U16(static_cast<uint16_t>(gMapRow));
        d.parts.push_back(p.Done());
    }
    {
        Part p("bridges");
        p.Raw(gBridgeDemolished, sizeof gBridgeDemolished);
        for (const BridgeSite& s : gBridgeSites[gMapRow >= 0 && gMapRow < kNumBridgeRows ? gMapRow : 0])
            p.U16(static_cast<uint16_t>(s.hexX)).U16(static_cast<uint16_t>(s.hexY));
        p.U32(static_cast<uint32_t>(gBridgeShapes.frameCount)).Hash(HashShapes(gBridgeShapes));
        d.parts.push_back(p.Done());
    }
    {
        Part p("session");
        p.U16(static_cast<uint16_t>(gActiveUnit));
        p.U8(gViewSide).U8(static_cast<uint8_t>(gLocalPlayer)).U8(gPreparationPhase).U8(gFirstTurn);
        p.U8(gForcedWinner).U8(gForcedResult);
        p.U8(gNetworkGame).U8(gMaxPlayers).U16(gTimeLimit).U8(gEmailGame).U8(gFogOfWar);
        d.parts.push_back(p.Done());
    }
    {
        Part p("campaign");
        uint8_t b[kDossierRecordSize];
        for (const DossierRecord& r : gDossier) {
            WriteDossierRecord(r, b);
            p.Raw(b, sizeof b);
        }
        std::vector<uint8_t> state(kCampaignStateSize);
        WriteCampaignStateRecord(gCampaignState, state.data());
        p.Raw(state.data(), state.size()).U8(gInCampaign).U16(static_cast<uint16_t>(gCampaignIx));
        std::vector<uint8_t> record(kCampaignRecordSize);
        WriteCampaignRecord(gCampaign, record.data());
        p.Raw(record.data(), record.size());
        d.parts.push_back(p.Done());
    }
    {
        Part p("e-mail addresses");
        p.Raw(gEmailAddresses, sizeof gEmailAddresses);
        d.parts.push_back(p.Done());
    }
    {
        Part p("victory hexes and airfields");
        for (int side = 0; side < 2; ++side) {
            p.U16(gNumVictoryHexes[side]);
            for (int i = 0; i < gNumVictoryHexes[side] && i < kMaxVictoryHexes; ++i) {
                const VictoryHex& v = gVictoryHexes[side][i];
                p.U16(static_cast<uint16_t>(v.x)).U16(static_cast<uint16_t>(v.y)).U8(v.levels);
            }
        }
        p.U16(gNumAirfields);
        for (int i = 0; i < gNumAirfields && i < kMaxAirfields; ++i) {
            const Airfield& a = gAirfields[i];
            p.U16(static_cast<uint16_t>(a.x)).U16(static_cast<uint16_t>(a.y));
            p.U16(static_cast<uint16_t>(a.servingX)).U16(static_cast<uint16_t>(a.servingY));
        }
        d.parts.push_back(p.Done());
    }
    {
        Part p("move undo");
        uint8_t b[kMoveUndoSize];
        WriteMoveUndo(gMoveUndo, b);
        p.Raw(b, sizeof b);
        d.parts.push_back(p.Done());
    }
    {
        Part p("display objects");
        // A free object keeps what its last user left in it.
        for (const DisplayObject& o : gObjects) {
            if (!(o.flags & kObjectInUse)) {
                p.U8(0);
                continue;
            }
            // Whether the map's pixels under an object are kept is the drawing's own cache, which follows where the
            // view has been.
            p.U32(o.flags & ~kObjectBackgroundSaved)
                .U16(static_cast<uint16_t>(o.centreX))
                .U16(static_cast<uint16_t>(o.centreY));
            p.U16(static_cast<uint16_t>(o.shapeSlot)).U16(static_cast<uint16_t>(o.frame));
            p.U16(static_cast<uint16_t>(o.player)).U16(static_cast<uint16_t>(o.unitSlot));
        }
        for (int16_t m : gMovingObjects)
            p.U16(static_cast<uint16_t>(m));
        d.parts.push_back(p.Done());
    }
    d.parts.push_back(EquipmentPart());
    {
        Part p("replay");
        p.U8(gRecording).Text(gReplayFileName).U8(gReplayHFile != nullptr).U8(gReplayRunning);
        p.U16(static_cast<uint16_t>(gReplayBufferIx)).U16(static_cast<uint16_t>(gReplayTurn));
        p.Raw(gSaveDescription, sizeof gSaveDescription);
        d.parts.push_back(p.Done());
    }
    {
        Part p("map view");
        p.U16(static_cast<uint16_t>(gViewX)).U16(static_cast<uint16_t>(gViewY));
        d.parts.push_back(p.Done());
    }
    {
        Part p("map picture");
        p.Hash(MapPictureHash());
        d.parts.push_back(p.Done());
    }
    return d;
}

std::string DescribeDigestDifference(const GameDigest& before, const GameDigest& after) {
    std::string out;
    for (const GameDigestPart& a : before.parts) {
        const GameDigestPart* b = after.Find(a.name);
        if (b && a == *b) continue;
        out += (out.empty() ? "" : ", ") + a.name;
    }
    return out;
}
