// A full map redraw on the large demo scenario: every sprite taken off and painted again with the movement-range
// rule of a selected unit, then the view copied to the screen; and the two cheaper paths, a scroll and the
// strategic map.
#include "engine/Draw.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Shapes.h"
#include "platform/Platform.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "screens/GameView.h"
#include "screens/MapDraw.h"

#include "BigBattle.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Every object taken off and painted again, the shading rule run, and the view copied to the screen: the
// surface is said drawn on first, so that no redraw finds what the last one left.
void RedrawAndCopy() {
    NoteMapSurfaceDrawn();
    DrawAllObjectsOnMap(0, 1);
    gDirty = 1;
    benchmark::DoNotOptimize(CopyMapViewToScreen());
}

// The redraw as the screen asks for it (only what changed since the last one), and the view copied to the screen.
void RedrawDueAndCopy() {
    DrawAllObjectsOnMap(0, 1);
    gDirty = 1;
    benchmark::DoNotOptimize(CopyMapViewToScreen());
}

void BM_FullMapRedraw(benchmark::State& state) {
    if (!SetUpBigBattle()) {
        state.SkipWithError("the large scenario does not load");
        return;
    }
    for (auto _ : state)
        RedrawAndCopy();
    state.SetLabel("limit: a view copy, BM_FullMapRedrawVsViewCopy");
}
BENCHMARK(BM_FullMapRedraw)->Unit(benchmark::kMillisecond);

// One scroll step to the side and back at the edge of the map: the view moved by the player's step, the objects
// drawn again when it has left the window they were drawn for, then copied.
void ScrollStep(int& direction) {
    int16_t before = gViewX;
    gViewX = static_cast<int16_t>(gViewX + direction * gScrollStep);
    ClampViewOrigin();
    if (gViewX == before) {
        direction = -direction;
        gViewX = static_cast<int16_t>(gViewX + direction * gScrollStep);
        ClampViewOrigin();
    }
    benchmark::DoNotOptimize(CopyMapViewToScreen());
}

void BM_ScrollOneStep(benchmark::State& state) {
    if (!SetUpBigBattle()) {
        state.SkipWithError("the large scenario does not load");
        return;
    }
    DrawAllObjectsOnMap(0, 1);
    gDirty = 0;
    int direction = 1;
    for (auto _ : state)
        ScrollStep(direction);
    state.SetLabel("limit: a view copy, BM_ScrollStepVsViewCopy");
}
BENCHMARK(BM_ScrollOneStep)->Unit(benchmark::kMicrosecond);

// The view's pixels copied from the map surface into a page of the screen's size that is not the screen's, so that
// the copy, which stands for the limit, does not draw over what the redraw left on the screen page.
void CopyViewAside(PlatSurface* aside) {
    int32_t w = gViewRect[2] - gViewRect[0] + 1, h = gViewRect[3] - gViewRect[1] + 1;
    PlatRect src{gViewX, gViewY, gViewX + w, gViewY + h};
    benchmark::DoNotOptimize(PlatBltFast(aside, gViewRect[0], gViewRect[1], gMapSurface, &src, false));
}

// The full redraw, and the redraw with nothing changed, each beside a plain copy of the view's pixels in the same
// run (the limit each is held to: under 1.2x for the unchanged one).
void BM_FullMapRedrawVsViewCopy(benchmark::State& state) {
    if (!SetUpBigBattle()) {
        state.SkipWithError("the large scenario does not load");
        return;
    }
    int32_t made = DD_OK;
    PlatSurface* aside = PlatCreateSurface(kScreenWidth, kScreenHeight, &made);
    if (!aside) {
        state.SkipWithError("no surface for the copy");
        return;
    }
    bool unchanged = state.range(0) == 1;
    if (unchanged) RedrawDueAndCopy();
    RunSideBySide(
        state, "redraw", [&] { unchanged ? RedrawDueAndCopy() : RedrawAndCopy(); }, "copy",
        [&] { CopyViewAside(aside); });
    PlatReleaseSurface(aside);
    state.SetLabel(unchanged ? "nothing changed; limit: 1.2x a view copy" : "every sprite; limit: a view copy");
}
BENCHMARK(BM_FullMapRedrawVsViewCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same redraw after a change: 0 one unit in the view losing and gaining a strength point (its plate), 1 the
// map surface drawn on in a small rectangle at the active unit (the sprites and the range's outline redrawn
// there), 2 the surface said drawn on anywhere (every sprite in the view's window taken off, the range shaded and
// outlined again, the sprites saved and painted again), 3 a shape drawn on the surface beside the active unit as
// the map's own drawings draw (a flag; demolished bridges and the marks of hits the same way), its rectangle said
// drawn (the limit: 3x the view copy).
void BM_ChangedMapRedrawVsViewCopy(benchmark::State& state) {
    if (!SetUpBigBattle()) {
        state.SkipWithError("the large scenario does not load");
        return;
    }
    UnitSlot* active = GetUnit(0, gActiveUnit);
    bool picture = state.range(0) == 1, picture2 = state.range(0) == 2, shape = state.range(0) == 3;
    RunSideBySide(
        state, "redraw",
        [&] {
            if (picture) {
                // A flag's worth of the surface beside the active unit.
                const DisplayObject* o = active ? &gObjects[active->displayObject] : nullptr;
                int32_t x = o ? o->centreX : gViewX + 100, y = o ? o->centreY : gViewY + 100;
                NoteMapSurfaceDrawn(x - 16, y - 24, x + 16, y + 8);
            } else if (picture2) {
                NoteMapSurfaceDrawn();
            } else if (shape) {
                const DisplayObject* o = active ? &gObjects[active->displayObject] : nullptr;
                int32_t x = o ? o->centreX : gViewX + 100, y = o ? o->centreY : gViewY + 100;
                DrawOnMapSurface(&gInterfaceShapes[kShapeFlags], 0, x - 10, y + 12);
            } else if (active) {
                active->strength = static_cast<int16_t>(active->strength ^ 1);
            }
            RedrawDueAndCopy();
        },
        "copy", [] { BltMapView(gViewX, gViewY); });
}
BENCHMARK(BM_ChangedMapRedrawVsViewCopy)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_ScrollStepVsViewCopy(benchmark::State& state) {
    if (!SetUpBigBattle()) {
        state.SkipWithError("the large scenario does not load");
        return;
    }
    DrawAllObjectsOnMap(0, 1);
    gDirty = 0;
    int direction = 1;
    RunSideBySide(
        state, "scroll", [&] { ScrollStep(direction); }, "copy", [] { BltMapView(gViewX, gViewY); });
    state.SetLabel("limit: a view copy");
}
BENCHMARK(BM_ScrollStepVsViewCopy)->Unit(benchmark::kMicrosecond);

void BM_StrategicMap(benchmark::State& state) {
    if (!SetUpBigBattle()) {
        state.SkipWithError("the large scenario does not load");
        return;
    }
    for (auto _ : state)
        DrawStrategicMap();
    DrawAllObjectsOnMap(0, 1);
}
BENCHMARK(BM_StrategicMap)->Unit(benchmark::kMillisecond);

} // namespace
