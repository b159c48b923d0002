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
#include <initializer_list>

namespace {

// A fast hash of bytes, eight at a time; left out of the sanitizers' checks, since it runs over every table
// after every input.
#if defined(__clang__)
#define TARVEK2_UNCHECKED __attribute__((no_sanitize("address", "undefined")))
#else
#define TARVEK2_UNCHECKED
#endif
TARVEK2_UNCHECKED uint64_t HashBlock(uint64_t h, const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
}
TARVEK2_UNCHECKED uint64_t HashTail(uint64_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}
TARVEK2_UNCHECKED uint64_t HashBytes(uint64_t h, const uint8_t* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        h = HashBlock(h, p + i);
    return HashTail(h, p + i, n - i);
}

// A long run of bytes (a row of the map picture) in four lanes side by side, so that the multiplications do not
// wait for one another; the lanes and the tail end in one hash.
TARVEK2_UNCHECKED uint64_t HashWide(uint64_t h, const uint8_t* p, size_t n) {
    uint64_t lane[4] = {h, h ^ 0x9E3779B97F4A7C15ull, h ^ 0xC2B2AE3D27D4EB4Full, h ^ 0x165667B19E3779F9ull};
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        for (int k = 0; k < 4; ++k)
            lane[k] = HashBlock(lane[k], p + i + 8 * k);
    for (uint64_t l : lane)
        h = HashBlock(h, reinterpret_cast<const uint8_t*>(&l));
    return HashBytes(h, p + i, n - i);
}

// One part: its bytes are hashed as they come, as one run of them would be, and end as a hash and a length (out of
// the sanitizers' checks like the hash: the tables it reads are the game's own, not what a reader was given).
class Part {
  public:
    explicit Part(const char* name) : name_(name) {}
    TARVEK2_UNCHECKED Part& U8(uint8_t v) {
        ++size_;
        AddToCarry(v);
        return *this;
    }
    Part& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
    Part& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
    TARVEK2_UNCHECKED Part& Raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        size_ += n;
        for (; pending_ > 0 && n > 0; --n)
            AddToCarry(*b++);
        size_t whole = n & ~size_t{7};
        hash_ = HashBytes(hash_, b, whole);
        for (size_t i = whole; i < n; ++i)
            AddToCarry(b[i]);
        return *this;
    }
    TARVEK2_UNCHECKED Part& Text(const char* s) {
        if (!s) return U8(0xFF);
        size_t n = 0;
        while (s[n])
            ++n;
        return Raw(s, n + 1);
    }
    Part& Hash(uint64_t h) { return Raw(&h, sizeof h); }
    // Every record of a table as its writer puts it, Size bytes each.
    template <size_t Size, typename Record, size_t N, typename Write>
    Part& Records(const Record (&table)[N], Write write) {
        uint8_t b[Size];
        for (const Record& r : table) {
            write(r, b);
            Raw(b, Size);
        }
        return *this;
    }
    GameDigestPart Done() const { return GameDigestPart{name_, HashTail(hash_, carry_, pending_), size_}; }

  private:
    TARVEK2_UNCHECKED void AddToCarry(uint8_t v) {
        carry_[pending_++] = v;
        if (pending_ == 8) {
            hash_ = HashBlock(hash_, carry_);
            pending_ = 0;
        }
    }
    const char* name_;
    uint64_t hash_ = 0xCBF29CE484222325ull;
    uint8_t carry_[8] = {};
    size_t pending_ = 0, size_ = 0;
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
        h = HashWide(h, px + static_cast<size_t>(y) * pitch, static_cast<size_t>(width));
    PlatUnlockSurface(gMapSurface);
    uint8_t size[8];
    PutU32LE(size, static_cast<uint32_t>(width));
    PutU32LE(size + 4, static_cast<uint32_t>(height));
    return HashBytes(h, size, sizeof size);
}

// A loaded shape file by its directory and frame headers, which its loader checked to lie inside the file.
TARVEK2_UNCHECKED uint64_t HashShapes(const ShapeTable& t) {
    if (!t.image) return 0;
    uint64_t h = HashBytes(0xCBF29CE484222325ull, t.image, 8 + 8 * static_cast<size_t>(t.frameCount));
    for (int32_t f = 0; f < t.frameCount; ++f) {
        const uint8_t* at = t.image + 8 + 8 * static_cast<size_t>(f);
        uint32_t offset = at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
        h = HashBytes(h, t.image + offset, 24);
    }
    return h;
}

// A part worked out from fixed tables alone (no pointer in them is followed), kept with the tables' bytes it was
// worked out from: while they are the same byte for byte, the part is the same, and is not worked out again.
struct Source {
    const void* data;
    size_t size;
};
template <typename T> Source Of(const T& table) {
    return Source{&table, sizeof table};
}

class KeptPart {
  public:
    template <typename Work> GameDigestPart Get(std::initializer_list<Source> sources, Work work) {
        if (!Same(sources)) {
            bytes_.clear();
            for (const Source& s : sources) {
                const uint8_t* b = static_cast<const uint8_t*>(s.data);
                bytes_.insert(bytes_.end(), b, b + s.size);
            }
            part_ = work();
            valid_ = true;
        }
        return part_;
    }

  private:
    bool Same(std::initializer_list<Source> sources) const {
        if (!valid_) return false;
        size_t at = 0;
        for (const Source& s : sources) {
            if (at + s.size > bytes_.size() ||
                !FuzzSameBytes(bytes_.data() + at, static_cast<const uint8_t*>(s.data), s.size))
                return false;
            at += s.size;
        }
        return at == bytes_.size();
    }
    bool valid_ = false;
    std::vector<uint8_t> bytes_;
    GameDigestPart part_;
};

GameDigestPart CampaignPart() {
    Part p("campaign");
    p.Records<kDossierRecordSize>(gDossier, WriteDossierRecord);
    std::vector<uint8_t> state(kCampaignStateSize);
    WriteCampaignStateRecord(gCampaignState, state.data());
    p.Raw(state.data(), state.size()).U8(gInCampaign).U16(static_cast<uint16_t>(gCampaignIx));
    std::vector<uint8_t> record(kCampaignRecordSize);
    WriteCampaignRecord(gCampaign, record.data());
    p.Raw(record.data(), record.size());
    return p.Done();
}

// The equipment tables, each record by the hash of what its writer makes of it. The hash is kept with a copy of the
// record's bytes it was worked out from: a record byte for byte as it was then is not written out again (equal
// bytes write the same, whatever their padding holds), so that a table loaded and put back costs the records that
// changed, not all of them twice.
GameDigestPart EquipmentPart() {
    struct Written {
        bool valid = false;
        EquipRecord raw{};
        uint64_t hash = 0;
    };
    static Written written[2][kMaxEquip];
    const EquipRecord* tables[2] = {gEquipTable, gEquipTableCopy};
    Part p("equipment");
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < kMaxEquip; ++i) {
            const EquipRecord& r = tables[t][i];
            Written& w = written[t][i];
            if (!w.valid || !FuzzSameBytes(reinterpret_cast<const uint8_t*>(&w.raw),
                                           reinterpret_cast<const uint8_t*>(&r), sizeof r)) {
                uint8_t b[kEquipRecordSize];
                WriteEquipRecord(r, b);
                w.valid = true;
                std::memcpy(&w.raw, &r, sizeof r);
                w.hash = HashBytes(0xCBF29CE484222325ull, b, sizeof b);
            }
            p.Hash(w.hash);
        }
    }
    p.U16(gNumEquip).U8(gEquipDirty);
    for (int16_t v : gAirTransportByNation)
        p.U16(static_cast<uint16_t>(v));
    for (int16_t v : gSeaTransportByNation)
        p.U16(static_cast<uint16_t>(v));
    return p.Done();
}

TARVEK2_UNCHECKED void AddTable(Part& part, int32_t table) {
    for (const char* slot : gTextTables[table].slots)
        part.Text(slot);
}

} // namespace

// Sixty-four bytes at a time with no branch inside, so that the compare runs as fast as the memory gives the bytes,
// and stops at the first block that differs; the rest eight at a time.
TARVEK2_UNCHECKED bool FuzzSameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        uint64_t diff = 0;
        for (size_t k = 0; k < 64; k += 8) {
            uint64_t x, y;
            std::memcpy(&x, a + i + k, 8);
            std::memcpy(&y, b + i + k, 8);
            diff |= x ^ y;
        }
        if (diff) return false;
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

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
        static KeptPart kept;
        d.parts.push_back(kept.Get({Of(gScenario), Of(gScenarioPath), Of(gScenarioLoadedFlag)}, [] {
            Part p("scenario");
            std::vector<uint8_t> b(kScenarioHeaderSize);
            WriteScenarioHeader(gScenario, b.data());
            p.Raw(b.data(), b.size()).Text(gScenarioPath).U8(gScenarioLoadedFlag);
            return p.Done();
        }));
    }
    {
        static KeptPart kept;
        d.parts.push_back(kept.Get({Of(gGameMap), Of(gCurrentMap), Of(gMapRow)}, [] {
            Part p("map");
            std::vector<uint8_t> b(kGameMapSize);
            WriteGameMap(gGameMap, b.data());
            p.Raw(b.data(), b.size()).U16(static_cast<uint16_t>(gCurrentMap)).U16(static_cast<uint16_t>(gMapRow));
            return p.Done();
        }));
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
        static KeptPart kept;
        d.parts.push_back(kept.Get({Of(gDossier), Of(gCampaignState), Of(gInCampaign), Of(gCampaignIx), Of(gCampaign)},
                                   CampaignPart));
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
    {
        // Most inputs leave the tables as they were: then their bytes alone are compared, not each record's.
        static KeptPart kept;
        d.parts.push_back(kept.Get({Of(gEquipTable), Of(gEquipTableCopy), Of(gNumEquip), Of(gEquipDirty),
                                    Of(gAirTransportByNation), Of(gSeaTransportByNation)},
                                   EquipmentPart));
    }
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
