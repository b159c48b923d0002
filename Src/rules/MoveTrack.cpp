// Movement tracks: the precomputed pixel steps of moving sprites, their facings, and turning units to face.
#include "rules/Move.h"

#include "engine/ScreenState.h"
#include "engine/Object.h"
#include "engine/Shapes.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Unit.h"
#include "rules/View.h"

#include <cstdlib>
#include <cstring>

// A track's length counts its filled steps and gTrackStep is the next one to play, so a track is
// finished once gTrackStep has reached length.
MovementTrack gTracks[kNumTracks];
int16_t gTrackStep[kNumTracks];

namespace {

bool ValidObject(int32_t object) { return object >= 0 && object < kNumDisplayObjects; }

// Just objects of kind 0 stand for units; for the others player and unitSlot are not looked up.
UnitSlot* ObjectUnit(const DisplayObject& obj) {
    if (obj.kind != 0) return nullptr;
    return GetUnit(obj.player, obj.unitSlot);
}

// The hot spot of an object is the middle of the frame it shows.
void SetObjectFrame(int32_t object, int32_t frame) {
    DisplayObject& obj = gObjects[object];
    obj.frame = static_cast<int16_t>(frame);
    const ShapeTable* shape = GetUnitShape(obj.shapeSlot);
    int32_t shown = GetShownFrame(frame);
    if (shape && shape->image && shown < shape->frameCount) {
        // The box size carries the width in its upper 16 bits and the height in its lower 16.
        uint32_t box = GetShapeFrameBoxSize(shape->image, shown);
        obj.hotX = static_cast<int16_t>((box >> 16) / 2);
        obj.hotY = static_cast<int16_t>((box & 0xFFFF) / 2);
    }
    // The unit's facing follows its sprite's frame, so every turn made through this function is
    // also kept in the unit record.
    if (UnitSlot* unit = ObjectUnit(obj)) unit->facing = static_cast<uint16_t>(frame);
}

bool IsMarkedMoving(int32_t object) {
    for (int16_t m : gMovingObjects)
        if (m == object) return true;
    return false;
}

// Keeps the view on a sprite that walks toward its edge.
void FollowObject(const DisplayObject& obj, int32_t dx, int32_t dy) {
    if (!(obj.flags & kObjectVisible)) return;
    // The view rectangle's corners are inclusive, hence the added 1.
    int32_t viewWidth = gViewRect[2] - gViewRect[0] + 1, viewHeight = gViewRect[3] - gViewRect[1] + 1;
    int32_t rx = obj.centreX - gViewX, ry = obj.centreY - gViewY;
    // Just the edge the sprite walks toward counts, within about 60 pixels sideways or 40 up and
    // down; a sprite near the left edge walking right does not scroll the view.
    bool near = (dx < 0 && rx < 60) || (dx > 0 && rx > viewWidth - 59) || (dy < 0 && ry < 40) ||
                (dy > 0 && ry > viewHeight - 39);
    if (!near) return;
    int32_t vx = gViewX + dx, vy = gViewY + dy;
    int32_t maxX = gMapPixelWidth - viewWidth - 1, maxY = gMapPixelHeight - viewHeight - 1;
    // The upper bounds come first and zero last, so on a map smaller than the view, where maxX or
    // maxY is negative, the view settles at 0.
    if (vx > maxX) vx = maxX;
    if (vy > maxY) vy = maxY;
    if (vx < 0) vx = 0;
    if (vy < 0) vy = 0;
    gViewX = static_cast<int16_t>(vx);
    gViewY = static_cast<int16_t>(vy);
}

}  // namespace

void ClearTrack(int32_t track) {
    if (track < 0 || track >= kNumTracks) return;
    std::memset(&gTracks[track], 0, sizeof gTracks[track]);
    gTrackStep[track] = 0;
}

// Returns kNumTracks, an invalid index, when every track is still running. ClearTrack,
// AddTrackSegment and BuildUnitTrack refuse that index.
uint16_t FindFreeTrack() {
    for (uint16_t t = 0; t < kNumTracks; ++t)
        if (gTracks[t].length == 0 || gTrackStep[t] >= gTracks[t].length) return t;
    return kNumTracks;
}

// Facings count counterclockwise on the screen, where y grows downward: 0 is right, 4 up, 8 left,
// 12 down. The steepness gives 0 to 4 for the upper right quarter, and the two mirrorings carry it
// to the others. From (0,0) to (-10,5): 4 * 5 / 10 = 2, then 8 - 2 = 6, then 16 - 6 = 10.
uint8_t GetLineFacing(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t ax = std::abs(x2 - x1), ay = std::abs(y2 - y1);
    if (ax == 0 && ay == 0) return 0;
    int32_t f = ax < ay ? 4 - (2 * ax) / ay : (4 * ay) / ax;
    if (x2 < x1) f = 8 - f;
    if (y2 > y1) f = 16 - f;
    // A nearly level line that drops slightly to the right has f = 0 before the mirroring and 16
    // after it, which is facing 0 again.
    return static_cast<uint8_t>(f == 16 ? 0 : f);
}

// Appends to the steps already in the track, so segments must be added in the order they are
// walked. A segment shorter than one step on both axes adds nothing.
void AddTrackSegment(int32_t track, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (track < 0 || track >= kNumTracks) return;
    uint8_t facing = GetLineFacing(x1, y1, x2, y2);
    if (facing >= kNumFacings) return;
    // Frames are a quarter turn ahead of facings: moving down, facing 12, uses frame 0, and moving
    // right, facing 0, uses frame 4.
    uint8_t frame = static_cast<uint8_t>((facing + 4) % kNumFacings);
    constexpr int32_t s = kTrackPixelsPerStep;
    int32_t nx = (x2 - x1) / s, ny = (y2 - y1) / s;
    if (nx == 0 && ny == 0) return;
    int32_t ax = std::abs(nx), ay = std::abs(ny);
    int32_t sx = nx >= 0 ? s : -s, sy = ny >= 0 ? s : -s;
    MovementTrack& t = gTracks[track];
    int32_t start = t.length;
    int32_t steps = ay < ax ? ax : ay;
    // A segment that does not fit is dropped whole, which leaves the track as it was.
    if (start < 0 || start > kTrackSteps - 1 || start + steps > kTrackSteps - 1) return;

    // The major axis moves s pixels a step; the minor axis catches up whenever its share passes a step.
    int32_t major = ay < ax ? ax : ay, minor = ay < ax ? ay : ax;
    int32_t majorStep = ay < ax ? sx : sy, minorStep = ay < ax ? sy : sx;
    int32_t accumulator = 0, reachedX = x1, reachedY = y1;
    for (int32_t i = 0; i < steps; ++i) {
        int32_t m = majorStep, n = 0;
        accumulator += minor * 256;
        // s * accumulator / (major * 256) is the number of pixels the minor axis owes. It moves
        // once more than one is owed, and the fraction is dropped with the reset. Were s 4, major
        // 4 and minor 1, the first step would owe exactly 1 and wait, and the second would owe 2
        // and move 2 pixels.
        if (s * accumulator > major * 256) {
            n = (minorStep * accumulator) / (major * 256);
            accumulator = 0;
        }
        int32_t dx = ay < ax ? m : n, dy = ay < ax ? n : m;
        t.dx[start + i] = static_cast<int8_t>(dx);
        t.dy[start + i] = static_cast<int8_t>(dy);
        t.frame[start + i] = frame;
        reachedX += dx;
        reachedY += dy;
    }
    t.length = static_cast<int16_t>(start + steps);

    // What the whole steps left over is spread over the track, so that it ends exactly on the point.
    int32_t rx = x2 - reachedX, ry = y2 - reachedY;
    int32_t length = t.length;
    for (int32_t i = 0; i < std::abs(rx); ++i) {
        // Spaces single-pixel corrections over the whole track, earlier segments included. With
        // length 20 and rx = 3 the spacing is 6 and steps 0, 5 and 11 take a pixel each. If rx
        // exceeds the length the spacing is 0 and step 0 takes them all.
        int32_t at = i * (length / std::abs(rx)) - 1;
        if (at < 0) at = 0;
        t.dx[at] = static_cast<int8_t>(t.dx[at] + (rx > 0 ? 1 : -1));
    }
    for (int32_t i = 0; i < std::abs(ry); ++i) {
        int32_t at = i * (length / std::abs(ry)) - 1;
        if (at < 0) at = 0;
        t.dy[at] = static_cast<int8_t>(t.dy[at] + (ry > 0 ? 1 : -1));
    }
}

void AddHexTrackSegment(int32_t track, int32_t hx1, int32_t hy1, int32_t hx2, int32_t hy2) {
    int32_t x1, y1, x2, y2;
    HexToPixel(hx1, hy1, x1, y1);
    HexToPixel(hx2, hy2, x2, y2);
    if (x1 != x2 || y1 != y2) AddTrackSegment(track, x1, y1, x2, y2);
}

// Expects gPath to run from the destination at index 0 to the start at index gPathLength, and
// walks it backward. Returns false if the arguments do not allow a track or no step came out of
// it, for instance on a path that stays in one hex.
bool BuildUnitTrack(UnitSlot* unit, int32_t track) {
    if (!unit || unit->state < kUnitStateOnMap || track < 0 || track >= kNumTracks) return false;
    if (!ValidObject(unit->displayObject) || !unit->equip) return false;
    ClearTrack(track);
    gTracks[track].object = static_cast<uint16_t>(unit->displayObject);
    int32_t other = 1 - unit->equip->medium;
    int32_t last = gPathLength;
    HideHexOccupant(gPath[0].x, gPath[0].y, other);
    ShowHexOccupant(gPath[last].x, gPath[last].y, other);

    int32_t prevX = gPath[last].x, prevY = gPath[last].y;
    for (int32_t j = last; j >= 0;) {
        // The first round joins the start hex to itself, which AddHexTrackSegment skips, so it
        // merely sets prevX and prevY.
        AddHexTrackSegment(track, prevX, prevY, gPath[j].x, gPath[j].y);
        prevX = gPath[j].x;
        prevY = gPath[j].y;
        // A zigzag whose ends lie exactly between two directions is cut straight.
        if (j >= 2) {
            // Called for its side effect on gHexSideMask; the direction itself is not used. When
            // the mask is set, j drops by two, the hex between is never added, and the next
            // segment runs straight from j to j - 2.
            GetHexDirection(gPath[j].x, gPath[j].y, gPath[j - 2].x, gPath[j - 2].y);
            if (gHexSideMask) {
                j -= 2;
                continue;
            }
        }
        --j;
    }
    return gTracks[track].length > 0;
}

// Plays at most one step or one turn for each running track. Returns 0 when no track is running;
// otherwise the last running one decides, with 2 if it moved and 1 if it waited or turned.
uint8_t StepMovementTracks() {
    uint8_t result = 0;
    for (int32_t t = 0; t < kNumTracks; ++t) {
        MovementTrack& track = gTracks[t];
        if (gTrackStep[t] >= track.length || !ValidObject(track.object)) continue;
        DisplayObject& obj = gObjects[track.object];
        if (obj.kind != 0) continue;
        bool stepped = false;
        int64_t elapsed = static_cast<int64_t>(gFrameTime) - static_cast<int64_t>(obj.lastStepTime);
        // The 64-bit difference is taken without its sign, so a frame time that has jumped
        // backward does not hold the sprite until the clock catches up.
        if (std::llabs(elapsed) >= kTrackStepMs) {
            obj.lastStepTime = gFrameTime;
            int32_t s = gTrackStep[t];
            // A step is played once the sprite shows that step's frame. Until then each tick turns
            // it by one facing and leaves gTrackStep alone: from frame 4 to a step with frame 6,
            // two ticks pass before it moves.
            if (obj.frame == track.frame[s]) {
                obj.centreX = static_cast<int16_t>(obj.centreX + track.dx[s]);
                obj.centreY = static_cast<int16_t>(obj.centreY + track.dy[s]);
                UpdateUnitObjectVisibility(track.object);
                ++gTrackStep[t];
                stepped = true;
                FollowObject(obj, track.dx[s], track.dy[s]);
            } else {
                int32_t shown = 0;
                TurnObjectOneStep(track.object, track.frame[s], shown);
            }
        }
        result = stepped ? 2 : 1;
    }
    return result;
}

// gMovingObjects[0] belongs to the active object, and the later entries to others moving or
// turning beside it.
void MarkObjectMoving(int32_t object, bool active) {
    if (!ValidObject(object)) return;
    DisplayObject& obj = gObjects[object];
    if (active) {
        // The former holder loses its flag before the new one gets it; the other way round,
        // marking the same object again would leave it unflagged.
        if (ValidObject(gMovingObjects[0])) gObjects[gMovingObjects[0]].flags &= ~kObjectMoving;
        obj.flags |= kObjectMoving;
        gMovingObjects[0] = static_cast<int16_t>(object);
    } else {
        // Takes the first free entry from 1 to 9. With none free the object stays unmarked, though
        // it is still updated and drawn below.
        for (int32_t i = 1; i < 10; ++i) {
            if (gMovingObjects[i] != -1) continue;
            gMovingObjects[i] = static_cast<int16_t>(object);
            obj.flags |= kObjectMoving;
            obj.flags &= ~kObjectHidden;
            break;
        }
    }
    UpdateUnitObjectVisibility(object);
    if (obj.flags & kObjectVisible) View().keepObjectInView(object);
    View().drawAllObjects(0, 1);
}

void UnmarkObjectMoving(int32_t object) {
    if (!ValidObject(object)) return;
    for (int16_t& m : gMovingObjects)
        if (m == object) m = -1;
    gObjects[object].flags &= ~(kObjectMoving | kObjectBackgroundSaved);
    View().drawAllObjects(0, 1);
}

// Frames above 8 reuse the images of the opposite side: frame 12 shows image 4 and frame 15 image
// 1, and IsFrameMirrored is true for them.
int32_t GetShownFrame(int32_t frame) { return frame < 9 ? frame : 16 - frame; }
bool IsFrameMirrored(int32_t frame) { return frame >= 9 && frame < kNumFacings; }

uint8_t GetFacingFrameToward(const UnitSlot* unit, const UnitSlot* target) {
    if (!unit || !target) return 0;
    int32_t x1, y1, x2, y2;
    HexToPixel(unit->x, unit->y, x1, y1);
    HexToPixel(target->x, target->y, x2, y2);
    return static_cast<uint8_t>((GetLineFacing(x1, y1, x2, y2) + 4) % kNumFacings);
}

// Turns by the shorter way round the 16 facings, one per call. From 1 toward 14 the gap exceeds 8,
// so it goes down: 0, 15, 14. The modulo handles the wrap in both directions. shown is left
// untouched for an invalid object.
void TurnObjectOneStep(int32_t object, int32_t frame, int32_t& shown) {
    if (!ValidObject(object)) return;
    int32_t f = gObjects[object].frame, g = frame;
    if (g < f) f = g < f - 8 ? f + 1 : f - 1;
    else if (g > f) f = g > f + 8 ? f - 1 : f + 1;
    f = (f % kNumFacings + kNumFacings) % kNumFacings;  // a sprite's frame may come from any facing word a record held
    SetObjectFrame(object, f);
    shown = GetShownFrame(f);
}

void SetObjectFacing(int32_t object, int32_t frame) {
    if (!ValidObject(object)) return;
    // A frame outside the 16 facings becomes 0.
    SetObjectFrame(object, frame >= kNumFacings || frame < 0 ? 0 : frame);
}

void TurnUnitToward(UnitSlot* unit, const UnitSlot* target) {
    if (!unit || !target || !ValidObject(unit->displayObject)) return;
    int32_t object = unit->displayObject;
    if (View().keepObjectInView(object)) View().screenChanged();
    // Two units in one hex have no direction between them.
    if (unit->x == target->x && unit->y == target->y) return;
    // Marks the object just when it was not marked already, so that the end of the turn does not
    // take away a mark set by someone else.
    bool marked = !IsMarkedMoving(object);
    if (marked) MarkObjectMoving(object, false);
    int32_t goal = GetFacingFrameToward(unit, target);
    // Facing indexes are compared, and a turn is at most a full circle.
    for (int32_t i = 0; i < kNumFacings && gObjects[object].frame != goal; ++i) {
        View().drawActiveObjects();
        int32_t shown = 0;
        TurnObjectOneStep(object, goal, shown);
    }
    if (marked) UnmarkObjectMoving(object);
}

// Both units turn within the same loop, one facing each per drawn frame, so the turns are seen
// together; the one that arrives first waits for the other.
void FaceUnitsToEachOther(UnitSlot* a, UnitSlot* b) {
    if (!a || !b || !ValidObject(a->displayObject) || !ValidObject(b->displayObject)) return;
    if (a->x == b->x && a->y == b->y) return;
    int32_t oa = a->displayObject, ob = b->displayObject;
    if (View().keepObjectInView(oa)) View().screenChanged();
    bool markedA = !IsMarkedMoving(oa), markedB = !IsMarkedMoving(ob);
    if (markedA) MarkObjectMoving(oa, false);
    if (markedB) MarkObjectMoving(ob, false);
    int32_t goalA = GetFacingFrameToward(a, b), goalB = GetFacingFrameToward(b, a);
    for (int32_t i = 0; i < kNumFacings && (gObjects[oa].frame != goalA || gObjects[ob].frame != goalB); ++i) {
        View().drawActiveObjects();
        int32_t shown = 0;
        if (gObjects[oa].frame != goalA) TurnObjectOneStep(oa, goalA, shown);
        if (gObjects[ob].frame != goalB) TurnObjectOneStep(ob, goalB, shown);
    }
    if (markedA) UnmarkObjectMoving(oa);
    if (markedB) UnmarkObjectMoving(ob);
}
