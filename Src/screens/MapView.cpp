// The map picture on the map surface, the hex flags and markers painted into it, demolished bridges, and the
// view origin: its clamps, the centring operations and the rule for copying the view to the screen.
#include "screens/MapDraw.h"

#include "engine/Draw.h"
#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "platform/Platform.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Place.h"
#include "rules/Scenario.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

uint8_t gEditorPaintMode = 0;

namespace {

// The rectangle a frame drawn at (x, y) covers said drawn on the map surface; the whole surface when it has none.
void NoteFrameDrawn(const uint8_t* image, int32_t frame, int32_t x, int32_t y) {
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (image && GetShapeFrameRect(image, frame, &l, &t, &r, &b))
        NoteMapSurfaceDrawn(x + l, y + t, x + r + 1, y + b + 1);
    else
        NoteMapSurfaceDrawn();
}

} // namespace

void DrawOnMapSurface(const ShapeTable* table, int32_t frame, int32_t x, int32_t y) {
    NoteFrameDrawn(table->image, frame, x, y);
    DrawShape(&gMapView, table, frame, x, y);
}

namespace {

constexpr int32_t kFlagBaseOffset = 25;   // a hex flag stands on the hex's lower edge
constexpr int32_t kMarkerBaseOffset = 29; // and its marker just below it
constexpr int32_t kMarkerSupply = 10, kMarkerVictory = 11, kMarkerBoth = 12;
constexpr int32_t kKeepMarginX = 80, kKeepMarginY = 40;
constexpr int32_t kBridgeStepMs = 100;

int32_t ViewWidth() {
    return gViewRect[2] - gViewRect[0] + 1;
}
int32_t ViewHeight() {
    return gViewRect[3] - gViewRect[1] + 1;
}

bool IsPlayerPresent(int32_t p) {
    return gScenario.players[p].countries[0] != 0;
}

// The nation whose flag a hex shows: its own, or what the scenario editor's paint mode asks to see.
int32_t FlagNation(int32_t column, int32_t row, uint32_t bits) {
    if (gGameMode != kModeScenarioEditorMap) return HexNation(bits);
    switch (gEditorPaintMode) {
    case 1:
        for (int32_t p = 0; p < 4; ++p)
            if (IsPlayerPresent(p) && IsSupplySourceHex(column, row, p)) return gScenario.players[p].countries[0];
        return 0;
    case 2:
        for (int32_t p = 0; p < 4; ++p)
            if (IsPlayerPresent(p) && IsVictoryHex(column, row, gScenario.players[p].side))
                return gScenario.players[p].countries[0];
        return 0;
    case 4:
        for (int32_t p = 3; p >= 0; --p)
            if (IsPlayerPresent(p) && (bits >> (kHexDeployBit + p) & 1u)) return gScenario.players[p].countries[0];
        return 0;
    default:
        return HexNation(bits);
    }
}

// A loaded map piece, checked before it is drawn; same when its bytes are those it had when last checked (then
// the image may be the kept copy of them, not its own).
struct Piece {
    uint8_t* image = nullptr;
    bool ownsImage = true;
    int32_t width = 0, height = 0;
    bool same = false;
    ~Piece() {
        if (ownsImage) std::free(image);
    }
};

// The bytes of each piece of the picture last loaded, as they were when they passed the shape file check, and
// whether its picture covers every pixel of its rectangle; the count changes whenever one of them does.
std::vector<uint8_t> gCheckedPieces[kMapPieceRows][kMapPieceColumns];
bool gSolidPiece[kMapPieceRows][kMapPieceColumns];
uint32_t gCheckedChanges = 0;
// The file's stamp, taken before the checked bytes were read, and whether it was settled: while a settled stamp
// stays the same the file still holds those bytes and is not read again.
PlatFileStamp gCheckedStamps[kMapPieceRows][kMapPieceColumns];
bool gTrustedStamps[kMapPieceRows][kMapPieceColumns];

// The map surface as the pieces left it, kept where they cover it: when the same solid pieces are drawn in the
// same places again, their pixels are copied back instead of decoded anew, which leaves the surface as drawing
// them would, and everything outside them as it is.
// A rectangle of the map surface, right and bottom exclusive.
struct SurfaceArea {
    int32_t left, top, right, bottom;
};
struct PictureCopy {
    bool valid = false;
    uint32_t checkedChanges = 0;
    int32_t lastColumn = -1, lastRow = -1; // the surface's size then
    std::vector<int32_t> slots; // row * kMapPieceColumns + column, in drawing order
    std::vector<SurfaceArea> areas;
    std::vector<uint8_t> pixels;
};
PictureCopy gPictureCopy;

// What is kept above of one map's picture (its checked pieces, their stamps and its kept copy), for the map it
// belongs to; and the same kept aside for the map loaded before another, so that a game going back and forth
// between two maps neither checks nor decodes their pieces again.
struct KeptPicture {
    int32_t map = -1;
    std::vector<uint8_t> pieces[kMapPieceRows][kMapPieceColumns];
    bool solid[kMapPieceRows][kMapPieceColumns] = {};
    uint32_t changes = 0;
    PlatFileStamp stamps[kMapPieceRows][kMapPieceColumns] = {};
    bool trusted[kMapPieceRows][kMapPieceColumns] = {};
    PictureCopy copy;
};
int32_t gKeptMap = -1;
KeptPicture gAsidePicture;

void SwapKeptPicture(KeptPicture& other) {
    std::swap(gKeptMap, other.map);
    std::swap(gCheckedPieces, other.pieces);
    std::swap(gSolidPiece, other.solid);
    std::swap(gCheckedChanges, other.changes);
    std::swap(gCheckedStamps, other.stamps);
    std::swap(gTrustedStamps, other.trusted);
    std::swap(gPictureCopy, other.copy);
}

// Makes what is kept the map's own: the one set aside when it is that map's, else nothing (the other map's goes
// aside). The surface's written tiles were counted against the other map's copy: against this one every tile
// counts as written.
void KeepPictureOf(int32_t mapNumber) {
    if (mapNumber == gKeptMap) return;
    SwapKeptPicture(gAsidePicture);
    if (gKeptMap != mapNumber) {
        KeptPicture fresh;
        fresh.map = mapNumber;
        SwapKeptPicture(fresh);
    }
    if (gMapView.bitmap) NoteBitmapReplaced(gMapView.bitmap);
}

// Where a piece's picture lies on the map surface, cut to the surface; false when it lies outside.
bool PieceArea(const Piece& piece, int32_t column, int32_t row, SurfaceArea* out) {
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (!GetShapeFrameRect(piece.image, 0, &l, &t, &r, &b)) return false;
    int32_t x = kMapPieceWidth * column, y = kMapPieceHeight * row;
    *out = SurfaceArea{std::max(x + l, 0), std::max(y + t, 0), std::min(x + r + 1, gMapView.bitmap->lastColumn + 1),
                    std::min(y + b + 1, gMapView.bitmap->lastRow + 1)};
    return out->left < out->right && out->top < out->bottom;
}

// Copies the pixels of the areas between the surface and the kept copy; to the surface, only those of the tiles
// written since the copy matched it.
void CopyAreas(const std::vector<SurfaceArea>& areas, uint8_t* kept, bool toSurface) {
    size_t pitch = static_cast<size_t>(gMapView.bitmap->lastColumn) + 1;
    struct Run {
        int32_t left, right;
    };
    std::vector<Run> runs;
    for (const SurfaceArea& a : areas) {
        size_t n = static_cast<size_t>(a.right - a.left);
        uint8_t* surface = gMapView.bitmap->pixels;
        if (!toSurface) {
            for (int32_t y = a.top; y < a.bottom; ++y, kept += n)
                std::memcpy(kept, surface + static_cast<size_t>(y) * pitch + a.left, n);
            continue;
        }
        for (int32_t top = a.top; top < a.bottom;) {
            int32_t tileRow = top / kWriteTileSide;
            int32_t bottom = std::min(a.bottom, (tileRow + 1) * kWriteTileSide);
            // The runs of written tiles along this row of tiles, cut to the area.
            runs.clear();
            for (int32_t x = a.left; x < a.right;) {
                int32_t end = std::min(a.right, (x / kWriteTileSide + 1) * kWriteTileSide);
                if (BitmapTileWritten(gMapView.bitmap, x / kWriteTileSide, tileRow)) {
                    if (!runs.empty() && runs.back().right == x) runs.back().right = end;
                    else runs.push_back(Run{x, end});
                }
                x = end;
            }
            for (int32_t y = top; y < bottom && !runs.empty(); ++y) {
                const uint8_t* from = kept + static_cast<size_t>(y - a.top) * n;
                uint8_t* to = surface + static_cast<size_t>(y) * pitch;
                for (const Run& r : runs)
                    std::memcpy(to + r.left, from + (r.left - a.left), static_cast<size_t>(r.right - r.left));
            }
            top = bottom;
        }
        kept += n * static_cast<size_t>(a.bottom - a.top);
    }
}

bool MapViewIsWholeSurface() {
    return gMapView.bitmap && gMapView.bitmap->pixels && gMapView.left == 0 && gMapView.top == 0 &&
           gMapView.right == gMapView.bitmap->lastColumn && gMapView.bottom == gMapView.bitmap->lastRow;
}

bool LoadPiece(int32_t mapNumber, int32_t column, int32_t row, Piece* piece) {
    char name[16];
    if (!MakeMapPieceName(mapNumber, column, row, name, sizeof name)) return false;
    std::vector<uint8_t>& checked = gCheckedPieces[row][column];
    PlatFileStamp stamp;
    bool stamped = GetFileStamp(name, kFolderMap, &stamp);
    bool same = stamped && gTrustedStamps[row][column] && !checked.empty() && stamp == gCheckedStamps[row][column];
    if (same) {
        // Unchanged since its bytes were checked: those bytes stand for it, unread.
        piece->image = checked.data();
        piece->ownsImage = false;
    } else {
        int32_t size = 0;
        piece->image = LoadWholeFile(name, kFolderMap, &size, nullptr, kMaxMapPieceSize);
        if (!piece->image) return false;
        // A piece read with the very bytes it had when it was last checked is not walked again.
        same = checked.size() == static_cast<size_t>(size) && size > 0 &&
               std::memcmp(checked.data(), piece->image, checked.size()) == 0;
        if (!same && (!ValidateShapeFile(piece->image, static_cast<size_t>(size), name) ||
                      GetShapeFrameCount(piece->image) < 1)) {
            Logf("LoadMapPicture : %s is damaged \n", name);
            checked.clear();
            gTrustedStamps[row][column] = false;
            ++gCheckedChanges;
            std::free(piece->image);
            piece->image = nullptr;
            return false;
        }
        if (!same) {
            checked.assign(piece->image, piece->image + size);
            gSolidPiece[row][column] = ShapeFrameIsSolid(piece->image, static_cast<size_t>(size), 0);
            ++gCheckedChanges;
        }
        gCheckedStamps[row][column] = stamp;
        gTrustedStamps[row][column] = stamped && stamp.settled;
    }
    piece->same = same;
    ShapeTable table{piece->image, GetShapeFrameCount(piece->image)};
    GetShapeFrameSize(0, &table, &piece->width, &piece->height);
    return true;
}

void DrawPiece(const Piece& piece, int32_t column, int32_t row) {
    ShapeTable table{piece.image, GetShapeFrameCount(piece.image)};
    DrawOnMapSurface(&table, 0, kMapPieceWidth * column, kMapPieceHeight * row);
}

// The box of an object on the map surface: its centre less its hot spot, with its buffer's size.
struct Box {
    int32_t left, top, width, height;
};
Box ObjectBox(const DisplayObject& o) {
    return Box{o.centreX - o.hotX, o.centreY - o.hotY, o.width, o.height};
}

void SetViewOrigin(int32_t x, int32_t y) {
    gViewX = static_cast<int16_t>(std::clamp<int32_t>(x, INT16_MIN, INT16_MAX));
    gViewY = static_cast<int16_t>(std::clamp<int32_t>(y, INT16_MIN, INT16_MAX));
    ClampViewOrigin();
    gDirty = 1;
}

} // namespace

bool MakeMapPieceName(int32_t mapNumber, int32_t column, int32_t row, char* out, size_t size) {
    if (!out || size == 0) return false;
    out[0] = 0;
    if (mapNumber < 0 || mapNumber > kMaxMapPictureNumber || column < 0 || column >= kMapPieceColumns || row < 0 ||
        row >= kMapPieceRows)
        return false;
    int n = std::snprintf(out, size, "map%02d%d%d.shp", static_cast<int>(mapNumber), static_cast<int>(column),
                          static_cast<int>(row));
    return n > 0 && static_cast<size_t>(n) < size;
}

bool LoadMapPicture(int32_t mapNumber) {
    Logf("the map number is %d \n", mapNumber);
    gCurrentMap = -1;
    ForgetDrawnWindow();
    if (mapNumber != -1) {
        KeepPictureOf(mapNumber);
        // The first piece decides: without it nothing of the picture changes.
        Piece first;
        if (!LoadPiece(mapNumber, 0, 0, &first)) return false;
        ResetMapShade();
        int32_t width = 0, height = 0;
        Piece others[kMapPieceRows][kMapPieceColumns];
        std::vector<int32_t> slots;
        bool allSame = true, allSolid = true;
        for (int32_t row = 0; row < kMapPieceRows; ++row) {
            for (int32_t column = 0; column < kMapPieceColumns; ++column) {
                Piece* piece = &first;
                if (row != 0 || column != 0) {
                    if (!LoadPiece(mapNumber, column, row, &others[row][column])) break;
                    piece = &others[row][column];
                }
                slots.push_back(row * kMapPieceColumns + column);
                allSame = allSame && piece->same;
                allSolid = allSolid && gSolidPiece[row][column];
                if (row == 0) width += piece->width;
                if (column == 0) height += piece->height;
            }
        }
        auto pieceAt = [&](int32_t slot) -> const Piece& {
            return slot == 0 ? first : others[slot / kMapPieceColumns][slot % kMapPieceColumns];
        };
        const PictureCopy& kept = gPictureCopy;
        if (allSame && kept.valid && kept.checkedChanges == gCheckedChanges && kept.slots == slots &&
            MapViewIsWholeSurface() && kept.lastColumn == gMapView.bitmap->lastColumn &&
            kept.lastRow == gMapView.bitmap->lastRow) {
            // Said drawn piece by piece as drawing them says it, then their pixels put back.
            for (int32_t slot : slots)
                NoteFrameDrawn(pieceAt(slot).image, 0, kMapPieceWidth * (slot % kMapPieceColumns),
                               kMapPieceHeight * (slot / kMapPieceColumns));
            CopyAreas(kept.areas, gPictureCopy.pixels.data(), true);
            ClearBitmapWrites(gMapView.bitmap);
        } else {
            for (int32_t slot : slots)
                DrawPiece(pieceAt(slot), slot % kMapPieceColumns, slot / kMapPieceColumns);
            // Kept for the next time the same pieces are drawn, when they cover their rectangles whole.
            gPictureCopy = PictureCopy{};
            if (allSolid && MapViewIsWholeSurface()) {
                PictureCopy copy;
                size_t total = 0;
                bool placed = true;
                for (int32_t slot : slots) {
                    SurfaceArea a{};
                    if (!PieceArea(pieceAt(slot), slot % kMapPieceColumns, slot / kMapPieceColumns, &a)) {
                        placed = false;
                        break;
                    }
                    copy.areas.push_back(a);
                    total += static_cast<size_t>(a.right - a.left) * static_cast<size_t>(a.bottom - a.top);
                }
                if (placed) {
                    copy.pixels.resize(total);
                    CopyAreas(copy.areas, copy.pixels.data(), false);
                    copy.slots = slots;
                    copy.lastColumn = gMapView.bitmap->lastColumn;
                    copy.lastRow = gMapView.bitmap->lastRow;
                    copy.checkedChanges = gCheckedChanges;
                    copy.valid = true;
                    gPictureCopy = std::move(copy);
                    // From now on the surface differs from the copy only where it is written.
                    WatchBitmapWrites(gMapView.bitmap);
                    ClearBitmapWrites(gMapView.bitmap);
                }
            }
        }
        gMapPixelWidth = static_cast<int16_t>(std::min<int32_t>(width, INT16_MAX));
        gMapPixelHeight = static_cast<int16_t>(std::min<int32_t>(height, INT16_MAX));
    }
    gCurrentMap = static_cast<int16_t>(mapNumber);
    int16_t columns = 0, rows = 0;
    PixelToHex(gMapPixelWidth, gMapPixelHeight, columns, rows);
    gGameMap.width = static_cast<uint16_t>(std::clamp<int32_t>(columns + 1, 0, kMaxMapWidth));
    gGameMap.height = static_cast<uint16_t>(std::clamp<int32_t>(rows + 1, 0, kMaxMapHeight));
    LowerViewOrigin();
    DrawAllHexOverlays();
    return true;
}


void DrawHexOverlay(int32_t column, int32_t row) {
    if (column < 0 || column >= kMaxMapWidth || row < 0 || row >= kMaxMapHeight) return;
    // The scenario's flags and markers belong to its map's picture: over another one (the map editor's newly
    // chosen picture, before the map is saved on it) they stand nowhere.
    if (gCurrentMap >= 0 && gGameMap.number >= 0 && gGameMap.number != gCurrentMap) return;
    uint32_t bits = GetScenarioHex(column, row)->bits;
    int32_t nation = FlagNation(column, row, bits);
    if (nation <= 0) return;
    int32_t cx = 0, cy = 0;
    HexToPixel(column, row, cx, cy);
    const ShapeTable* flags = &gInterfaceShapes[kShapeFlags];
    int32_t w = 0, h = 0;
    if (nation - 1 < flags->frameCount) {
        GetShapeFrameSize(nation - 1, flags, &w, &h);
        DrawOnMapSurface(flags, nation - 1, cx - w / 2, cy - h + kFlagBaseOffset);
    }
    if (gEditorPaintMode == 4) return;
    bool victory = (bits & kHexVictoryBits) != 0;
    bool supply = (bits & kHexSupplyBits) != 0;
    if (!victory && !supply) return;
    int32_t marker = victory && supply ? kMarkerBoth : victory ? kMarkerVictory : kMarkerSupply;
    const ShapeTable* buttons = &gInterfaceShapes[kShapeMainButtons];
    if (marker >= buttons->frameCount) return;
    GetShapeFrameSize(marker, buttons, &w, &h);
    DrawOnMapSurface(buttons, marker, cx - w / 2, cy - h + kMarkerBaseOffset);
}

void DrawAllHexOverlays() {
    for (int32_t column = 0; column < gGameMap.width; ++column)
        for (int32_t row = 0; row < gGameMap.height; ++row)
            DrawHexOverlay(column, row);
}

void DrawDemolishedBridges() {
    if (gMapRow < 0 || gMapRow >= kNumBridgeRows) return;
    for (int32_t s = 0; s < kBridgeSitesPerMap; ++s) {
        const BridgeSite& site = gBridgeSites[gMapRow][s];
        if (gBridgeDemolished[s] && site.x >= 0) DrawOnMapSurface(&gBridgeShapes, s, site.x, site.y);
    }
}

void BeginPictureChange() {
    RestoreAllObjectBackgrounds();
    EraseOutlines();
    ShadeWholeMap();
    if (gHexGrid) EraseHexGrid();
}

void EndPictureChange() {
    DrawAllHexOverlays();
    if (gHexGrid) DrawHexGrid(false);
    DrawAllObjectsOnMap(1, 1);
}

void DemolishBridge(int32_t s) {
    if (s < 0 || s >= kBridgeSitesPerMap || gMapRow < 0 || gMapRow >= kNumBridgeRows) return;
    const BridgeSite& site = gBridgeSites[gMapRow][s];
    if (site.x < 0) return; // the map has no bridge there
    gBridgeDemolished[s] = 1;
    int32_t anim = PickExplosionAnimation(nullptr, site.kind, kTerrainOcean);
    const ShapeTable* shapes = &gInterfaceShapes[kShapeExplode];
    if (anim >= 0 && anim < kNumExplosionAnims) {
        const ExplosionAnim& a = kExplosionAnims[anim];
        int32_t w = 0, h = 0;
        GetShapeFrameSize(a.firstFrame, shapes, &w, &h);
        int32_t ix = NewObject(w, h);
        if (ix < 0) {
            Logf("ran out of objects for firing, this is bad \n");
            return;
        }
        DisplayObject& o = gObjects[ix];
        o.kind = kObjectKindEffect;
        o.centreX = site.animX;
        o.centreY = site.animY;
        o.hotX = o.hotY = 0;
        o.effectShapes = shapes;
        o.shapeSlot = a.firstFrame;
        MarkObjectMoving(ix, false);
        for (int32_t i = 0; i < a.frameCount; ++i) {
            DrawActiveObjects();
            if (i + 1 < a.frameCount) {
                ++o.shapeSlot;
                WaitMilliseconds(kBridgeStepMs, false);
            }
        }
        o.shapeSlot = kNoEffectFrame;
        UnmarkObjectMoving(ix);
        FreeObject(ix);
        RedrawAll(true);
    } else {
        Logf("DemolishBridge : no explosion %d for site %d \n", anim, s);
    }
    // The picture changes under the sprites and the shading: everything comes off first and goes back after.
    BeginPictureChange();
    DrawOnMapSurface(&gBridgeShapes, s, site.x, site.y);
    EndPictureChange();
    RedrawAll(true);
}

void ClampViewOrigin() {
    LowerViewOrigin();
    if (gViewX < 0) gViewX = 0;
    if (gViewY < 0) gViewY = 0;
}

void LowerViewOrigin() {
    int32_t maxX = std::max(0, gMapPixelWidth - ViewWidth() - 1);
    int32_t maxY = std::max(0, gMapPixelHeight - ViewHeight() - 1);
    if (gViewX > maxX) gViewX = static_cast<int16_t>(maxX);
    if (gViewY > maxY) gViewY = static_cast<int16_t>(maxY);
}

void SetMapViewport(int32_t left, int32_t top, int32_t right, int32_t bottom, bool redraw) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left < 0 || top < 0 || right >= kScreenWidth || bottom >= kScreenHeight) return;
    gViewRect[0] = static_cast<int16_t>(left);
    gViewRect[1] = static_cast<int16_t>(top);
    gViewRect[2] = static_cast<int16_t>(right);
    gViewRect[3] = static_cast<int16_t>(bottom);
    InitScreenView(&gMapViewView, left, top, right, bottom);
    LowerViewOrigin();
    if (redraw) {
        gFullScreenPresent = 1;
        RedrawAll(true);
    }
}

void CenterViewOnPixel(int32_t x, int32_t y) {
    SetViewOrigin(x - ViewWidth() / 2, y - ViewHeight() / 2);
}

void CenterViewOnHex(int32_t column, int32_t row) {
    int32_t x = 0, y = 0;
    HexToPixel(column, row, x, y);
    CenterViewOnPixel(x, y);
}

void CenterViewOnMatchingHex(const UnitSlot* unit) {
    if (!unit) return;
    for (int32_t row = 0; row < gGameMap.height; ++row)
        for (int32_t column = 0; column < gGameMap.width; ++column)
            if (CanPlaceUnitAt(column, row, unit)) {
                CenterViewOnHex(column, row);
                return;
            }
}

bool KeepObjectInView(int32_t object) {
    if (object < 0 || object >= kNumDisplayObjects) return false;
    Box b = ObjectBox(gObjects[object]);
    int32_t vw = ViewWidth(), vh = ViewHeight();
    bool inX = b.left < gViewX + vw - kKeepMarginX && gViewX + kKeepMarginX < b.left + b.width;
    bool inY = b.top < gViewY + vh - kKeepMarginY && gViewY + kKeepMarginY < b.top + b.height;
    if (inX && inY) return false;
    SetViewOrigin(b.left + b.width / 2 - vw / 2, b.top + b.height / 2 - vh / 2);
    return true;
}

bool GetObjectsMidpoint(int32_t a, int32_t b) {
    if (a < 0 || a >= kNumDisplayObjects || b < 0 || b >= kNumDisplayObjects) return false;
    Box p = ObjectBox(gObjects[a]), q = ObjectBox(gObjects[b]);
    int32_t ax = p.left + p.width / 2, ay = p.top + p.height / 2;
    int32_t bx = q.left + q.width / 2, by = q.top + q.height / 2;
    int32_t vw = ViewWidth(), vh = ViewHeight();
    bool inX = std::min(ax, bx) < gViewX + vw - kKeepMarginX && gViewX + kKeepMarginX < std::max(ax, bx);
    bool inY = std::min(ay, by) < gViewY + vh - kKeepMarginY && gViewY + kKeepMarginY < std::max(ay, by);
    if (inX && inY) return false;
    SetViewOrigin((ax + bx) / 2 - vw / 2, (ay + by) / 2 - vh / 2);
    return true;
}

namespace {
// What the last copy of the view left on its page: the page's write stamp just after it, and what it copied from.
struct ViewCopy {
    bool valid = false;
    uint64_t pageStamp = 0, mapStamp = 0, mapChanges = 0;
    int16_t x = 0, y = 0;
    int16_t rect[4] = {};
};
ViewCopy gLastViewCopy;

ViewCopy CurrentViewCopy() {
    ViewCopy c;
    c.valid = true;
    c.pageStamp = PlatSurfaceWriteStamp(gBackBuffer);
    c.mapStamp = PlatSurfaceWriteStamp(gMapSurface);
    c.mapChanges = MapSurfaceChangeCount();
    c.x = gViewX;
    c.y = gViewY;
    std::copy(std::begin(gViewRect), std::end(gViewRect), std::begin(c.rect));
    return c;
}

bool PageHoldsCopy(const ViewCopy& now) {
    const ViewCopy& was = gLastViewCopy;
    return was.valid && LastRedrawFoundNothing() && gBackBuffer && gMapSurface && was.pageStamp == now.pageStamp &&
           was.mapStamp == now.mapStamp && was.mapChanges == now.mapChanges && was.x == now.x && was.y == now.y &&
           std::equal(std::begin(was.rect), std::end(was.rect), std::begin(now.rect));
}
} // namespace

bool CopyMapViewToScreen() {
    int32_t b = gBackBufferIndex == 1 ? 1 : 0;
    if (!gDirty && gDrawnOrigin[b] == gViewX && gDrawnOrigin[2 + b] == gViewY) return false;
    gDrawnOrigin[b] = gViewX;
    gDrawnOrigin[2 + b] = gViewY;
    DrawViewObjectsWhenDue();
    if (PageHoldsCopy(CurrentViewCopy())) return false;
    BltMapView(gViewX, gViewY);
    gLastViewCopy = CurrentViewCopy();
    return true;
}
