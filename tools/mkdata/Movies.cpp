// The movies in the movie folder, written by the Smacker writer: the intro, the credits, and the short movies
// the campaign plays (briefings, results, the campaign's end and the medals). Each fades in and out through its
// palette, so its last frame is black, and carries a little music of its own.
#include "Art.h"
#include "Mkdata.h"
#include "Synth.h"
#include "media/SmackerWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <vector>

namespace {

// Builds the movie files for the smack folder by painting each one frame by frame in memory. Each
// Make function paints its unchanging scenery once, copies it for every frame, draws the moving
// parts on the copy and hands it to a MovieMaker with a brightness from Fade. The maker turns
// brightness into palettes, and its Write, called once after the last frame, renders the song,
// encodes the lot and stores the file. MakeMovies runs these functions on threads of their own,
// and they share nothing but the context. Positions, timings and seeds are fixed by arithmetic,
// not drawn at random.
constexpr int kFps = 15;
constexpr int kFrameTime = 6667;  // 10-microsecond units: 15 frames a second
constexpr int kRampSky = kRampViolet;  // the movies' palette puts an evening sky in place of the violet ramp
constexpr double kPi = 3.14159265358979323846;

// The game's palette with the sky ramp: night blue at the top of the sky, orange at the horizon.
void MoviePalette(uint8_t rgb[256][3]) {
    GetPaletteRgb(rgb);
    // Each row is a shade number followed by its red, green and blue. The shades between two rows
    // are blended: shade 7 lies halfway between rows 5 and 9, so its red is 42 + (122 - 42) * 0.5
    // = 82.
    const double anchors[5][4] = {
        {0, 8, 10, 34}, {5, 42, 36, 92}, {9, 122, 62, 112}, {12, 212, 104, 82}, {15, 252, 176, 96}};
    for (int level = 0; level < 16; ++level) {
        // k ends as the row that starts the stretch holding this shade. The bound of 3 keeps k + 1
        // inside the five rows, so shade 15 uses the last stretch with t = 1.
        int k = 0;
        while (k < 3 && level > anchors[k + 1][0]) ++k;
        double t = (level - anchors[k][0]) / (anchors[k + 1][0] - anchors[k][0]);
        for (int c = 0; c < 3; ++c)
            rgb[kRampSky * 16 + level][c] =
                static_cast<uint8_t>(std::lround(anchors[k][c + 1] + (anchors[k + 1][c + 1] - anchors[k][c + 1]) * t));
    }
}

// Collects frames; a frame whose brightness differs from the one before carries the palette at its brightness.
class MovieMaker {
public:
    // The size given here is what the encoder is told. Add does not compare it with the canvas, so
    // each canvas passed in must have this width and height.
    MovieMaker(int w, int h) {
        movie_.width = w;
        movie_.height = h;
        movie_.frameTime = kFrameTime;
        MoviePalette(base_);
    }
    // Takes a copy of the canvas, so the caller may go on painting. The pixels stay as they are
    // whatever the brightness: a fade costs a new palette, not a redrawn picture.
    void Add(const Canvas& c, double brightness) {
        SmackerFrame f;
        f.pixels = c.px;
        // An exact comparison is enough because Fade returns exactly 1.0 between the two ramps, so
        // those frames need no palette of their own. The first frame always carries one, as there
        // is nothing earlier to inherit from.
        f.newPalette = movie_.frames.empty() || brightness != last_;
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k)
                f.palette[i][k] = static_cast<uint8_t>(std::lround(base_[i][k] * std::clamp(brightness, 0.0, 1.0)));
        last_ = brightness;
        movie_.frames.push_back(std::move(f));
    }
    // Call this after the last Add. The song's own length is not checked against the frames, so
    // callers set song.seconds to the frame count divided by kFps to make sound and picture end
    // together.
    bool Write(MkdataContext& ctx, const char* name, const Song& song) {
        movie_.audioRate = kSynthRate;
        movie_.audio = ToMono(RenderSong(song, 0.7, 0.02, 0.4));
        std::vector<uint8_t> bytes = EncodeSmacker(movie_);
        // The encoder signals failure by returning no bytes. Stopping here keeps an empty file
        // from being written and names the movie that failed.
        if (bytes.empty()) {
            std::fprintf(stderr, "mkdata: the movie %s cannot be written\n", name);
            return false;
        }
        return WriteOutFile(ctx, std::string("smack/") + name, bytes);
    }

private:
    SmackerMovie movie_;
    uint8_t base_[256][3];
    // Brightness of the previous frame. It starts at a value that Fade does not return.
    double last_ = -1;
};

// Brightness of frame f of n: up from black over `in` frames, down to black over `out` frames (the last is black).
double Fade(int f, int n, int in, int out) {
    // Both lengths must be above zero, since they divide. With n = 105, in = 12 and out = 13,
    // frame 0 has 1/12, frames 11 to 91 have full brightness, frame 92 has 12/13 and frame 104 has
    // 0. The start is therefore dim rather than black, while the end is fully black.
    double up = std::min(1.0, (f + 1.0) / in), down = std::min(1.0, (n - 1.0 - f) / out);
    return std::min(up, down);
}

// Large letters: the game's glyphs doubled and smoothed, then scaled up by `scale`, with a dark rim.
Canvas TitleText(const std::string& text, int scale, uint8_t colour, uint8_t rim) {
    // The text is drawn at 1, 1 on a canvas two pixels larger each way, which leaves a clear
    // border of one pixel around it. MakeIntro counts on this border when it works out where the
    // letters begin.
    Canvas small(BigTextWidth(text) + 2, 2 * kArtGlyphHeight + 2, kClear);
    DrawBigText(small, 1, 1, text, colour);
    // Four extra pixels, two on each side, give the rim room outside the enlarged letters.
    Canvas big(small.w * scale + 4, small.h * scale + 4, kClear);
    // Each small pixel becomes a block of scale by scale pixels. The division cannot leave the
    // small canvas, because x stays below small.w * scale and y below small.h * scale.
    for (int y = 0; y < big.h - 4; ++y)
        for (int x = 0; x < big.w - 4; ++x) big.Set(x + 2, y + 2, small.Get(x / scale, y / scale));
    // The rim is added after the enlargement, so it is not scaled up with the letters.
    Outline(big, rim);
    return big;
}

void BlitCentred(Canvas& dst, const Canvas& src, int cx, int y) { Blit(dst, src, cx - src.w / 2, y); }

// A tank seen from the side, facing right, `len` pixels long, standing on y.
void DrawTank(Canvas& c, float x, float y, float len, uint8_t body, uint8_t wheels, int frame) {
    // The tank is designed 100 units long, and s converts units to pixels.
    float s = len / 100.0f;
    // Design heights count downward with the ground at 30, so a point at height 30 lands exactly
    // on y. For len = 110 the hull corner (9, 9) falls 9.9 pixels right of x and 23.1 above y.
    auto P = [&](float px, float py) { return std::pair<float, float>(x + px * s, y + (py - 30) * s); };
    FillPolygon(c, {P(0, 19), P(9, 9), P(92, 9), P(100, 19), P(92, 30), P(8, 30)}, body);
    FillPolygon(c, {P(28, 9), P(35, -3), P(66, -3), P(72, 9)}, body);
    // The barrel reaches 122 units, so the drawing is longer than len by more than a fifth;
    // callers that test whether a tank is in view must allow for it. The minimum width of two
    // pixels keeps the barrel visible on small tanks.
    ThickLine(c, x + 64 * s, y - 28 * s, x + 122 * s, y - 29 * s, std::max(2.0f, 3 * s), body);
    for (int k = 0; k < 6; ++k) {
        float wx = x + (17 + 13.2f * k) * s, wy = y - 5 * s;
        FillCircle(c, wx, wy, 4.6f * s, wheels);
        // The spokes turn as the tank rolls.
        float a = static_cast<float>(frame) * 0.6f + k;
        // One spoke per wheel, drawn from the hub. Adding k to the angle sets neighbouring wheels
        // out of step, and since y grows downward a rising angle turns clockwise, which suits a
        // tank rolling to the right.
        Line(c, static_cast<int>(wx), static_cast<int>(wy), static_cast<int>(wx + std::cos(a) * 3.5f * s),
             static_cast<int>(wy + std::sin(a) * 3.5f * s), body);
    }
}

// ---- The intro ----

bool MakeIntro(MkdataContext& ctx) {
    // 105 frames at 15 a second make seven seconds, the length the notes further down are laid out
    // for.
    constexpr int W = 640, H = 480, kFrames = 105, kHorizon = 330;
    MovieMaker maker(W, H);
    // The still parts: sky, stars, sun, far hills, the ridge and the ground.
    Canvas still(W, H, 0);
    Gradient(still, 0, 0, W - 1, kHorizon, kRampSky, 0, 15);
    FillRect(still, 0, kHorizon + 1, W - 1, 400, Col(kRampSky, 15));  // the sky goes on behind the hills
    // The order of painting gives the depth. The sun's centre lies six pixels below the horizon,
    // and the hills, painted afterwards, hide its lower part. The smaller disc one shade darker
    // leaves a bright edge six pixels wide.
    FillCircle(still, 470, kHorizon + 6, 46, Col(kRampGold, 15));
    FillCircle(still, 470, kHorizon + 6, 40, Col(kRampGold, 14));
    // The outline starts and ends at the foot of the hills, so the filled shape closes below the
    // wavy top. The step of 20 divides 640 evenly, which makes the last point fall exactly on the
    // right edge; the ridge does the same with 16.
    ArtPoints far = {{0, 390}};
    for (int x = 0; x <= W; x += 20)
        far.push_back({static_cast<float>(x),
                       static_cast<float>(316 + 14 * std::sin(x * 0.013) + 7 * std::sin(x * 0.041 + 1.3))});
    far.push_back({W, 390});
    FillPolygon(still, far, Col(kRampSky, 3));
    ArtPoints ridge = {{0, H}};
    for (int x = 0; x <= W; x += 16)
        ridge.push_back({static_cast<float>(x), static_cast<float>(352 + 10 * std::sin(x * 0.009 + 2) +
                                                                    4 * std::sin(x * 0.05))});
    ridge.push_back({W, H});
    FillPolygon(still, ridge, Col(kRampForest, 1));
    Texture(still, 0, 412, W - 1, H - 1, kRampEarth, 2, 1, 77);
    HLine(still, 0, W - 1, 412, Col(kRampEarth, 4));
    std::vector<std::pair<int, int>> stars;
    // Multiplying by fixed numbers and taking remainders scatters the stars in the same way on
    // every run. The remainder of 170 keeps them in the upper sky, above the hills.
    for (int i = 0; i < 60; ++i) stars.push_back({(i * 157 + 31) % W, (i * 89 + 7) % 170});

    Canvas title = TitleText("TARVEK2", 4, Col(kRampGold, 13), Col(kRampGold, 2));
    const std::string subtitle = "OPERATIONAL WARFARE ON THE HEX MAP";
    // Seven letters at three frames each, starting at frame 40, leave the title complete at frame
    // 61. The gleam from frame 62 depends on that, so these numbers must move together.
    const int kTitleY = 70, kLetterFrames = 3, kTitleStart = 40;
    // Where each letter of the title begins in its picture (the glyphs, doubled and scaled by 4).
    std::vector<int> letterEdges = {0};
    // Starts at 1 for the clear column that TitleText leaves at the left of the small picture.
    int across = 1;
    for (unsigned char ch : std::string("TARVEK2")) {
        across += 2 * (ch < gArtGlyphs.size() ? gArtGlyphs[ch].width : 0);
        // Times 4 for the scale and plus 2 for the room left for the rim, the same sums TitleText
        // uses. Changing the title's scale or border there means changing this line too.
        letterEdges.push_back(across * 4 + 2 - 1);  // a letter's rim starts a column before it
    }
    // The last edge is moved to the picture's end so that the final letter keeps its right-hand
    // rim.
    letterEdges.back() = title.w;
    // Each row is the frame in which a flash starts, then its x and y.
    const int flashes[][3] = {{20, 140, 322}, {33, 300, 318}, {52, 60, 326}, {70, 560, 316}, {84, 220, 320}};

    for (int f = 0; f < kFrames; ++f) {
        Canvas c = still;
        for (size_t i = 0; i < stars.size(); ++i)
            if ((i + static_cast<size_t>(f / 3)) % 7 != 0)
                c.Set(stars[i].first, stars[i].second, Col(kRampGrey, 12 + static_cast<int>(i % 4)));
        // Clouds drift to the right.
        for (int k = 0; k < 3; ++k)
            FillEllipse(c, static_cast<float>(std::fmod(80 + 230 * k + f * (1.0 + 0.4 * k), W + 200) - 100),
                        static_cast<float>(120 + 45 * k), 90.0f - 15 * k, 7.0f, Col(kRampSky, 7 + k));
        // Gunfire far away lights the hills for a moment.
        for (const auto& fl : flashes) {
            // A flash lasts five frames, ages 0 to 4, shrinking by a pixel and darkening by a
            // shade each frame. The ring around it is drawn for the first two.
            int age = f - fl[0];
            if (age < 0 || age > 4) continue;
            FillCircle(c, static_cast<float>(fl[1]), static_cast<float>(fl[2]), 9.0f - age, Col(kRampOrange, 15 - age));
            if (age < 2)
                Ring(c, static_cast<float>(fl[1]), static_cast<float>(fl[2]), 14.0f + 6 * age, 2, Col(kRampGold, 12));
        }
        // A column of tanks rolls across, raising dust.
        for (int k = 0; k < 4; ++k) {
            // The tanks follow each other 190 pixels apart and move 6.5 pixels a frame. The second
            // starts at -320 and is skipped until frame 25, when it reaches -157.5; its barrel tip
            // is then still left of the screen, so it does not pop into view.
            float x = -130.0f - 190.0f * k + 6.5f * f;
            if (x < -160 || x > W + 10) continue;
            // Two frames low, two frames high. Adding k keeps the tanks from bobbing in step.
            float bob = (f + k) % 4 < 2 ? 0.0f : 1.0f;
            for (int d = 1; d <= 4; ++d)
                FillCircle(c, x - 6.0f * d - (f % 3), 404.0f - 2.0f * d, 2.0f + 1.6f * d, Col(kRampEarth, 6 - d));
            // The low sun catches the tops of the hulls.
            DrawTank(c, x, 407 + bob, 110, Col(kRampOrange, 9), Col(kRampOrange, 9), f);
            // The same tank one pixel lower covers the orange one except for a thin line along its
            // upper edges.
            DrawTank(c, x, 408 + bob, 110, Col(kRampOlive, 4), Col(kRampOlive, 2), f);
        }
        // The title drops in letter by letter, then a gleam runs across it.
        int tx = W / 2 - title.w / 2;
        if (f >= kTitleStart) {
            int elapsed = f - kTitleStart;
            // The letters that have begun to appear, the falling one included. At frame 47,
            // elapsed is 7: letters is 3, two letters are done, and the third hangs 12 pixels
            // above its place.
            int letters = std::min(7, elapsed / kLetterFrames + 1);
            bool settled = elapsed >= 7 * kLetterFrames;
            int done = settled ? 7 : letters - 1;
            // Crop takes its last column as included, hence the 1 taken off each edge. Without it
            // the first column of the next letter would show early.
            if (done > 0) Blit(c, Crop(title, 0, 0, letterEdges[done] - 1, title.h - 1), tx, kTitleY);
            if (!settled) {
                Canvas letter = Crop(title, letterEdges[letters - 1], 0, letterEdges[letters] - 1, title.h - 1);
                // Within its three frames a letter stands 24, 12 and then 0 pixels too high, so it
                // has landed before the next one starts.
                int lift = (kLetterFrames - 1 - elapsed % kLetterFrames) * 12;
                Blit(c, letter, tx + letterEdges[letters - 1], kTitleY - lift);
            }
            // The gleam is a diagonal band where x + y lies between gleam and gleam + 18, moving
            // 24 pixels a frame. Testing for the face colour keeps the rim and the clear pixels
            // untouched.
            int gleam = (f - 62) * 24;
            if (f >= 62 && f <= 80) {
                for (int y = 0; y < title.h; ++y)
                    for (int x = 0; x < title.w; ++x) {
                        int d = x + y - gleam;
                        if (d < 0 || d > 18 || title.Get(x, y) != Col(kRampGold, 13)) continue;
                        c.Set(tx + x, kTitleY + y, Col(kRampGold, 15));
                    }
            }
        }
        if (f >= 60) {
            // One character at frame 60 and two more each frame. The 34 characters are complete at
            // frame 77, well before the fade out begins at frame 92.
            size_t chars = std::min(subtitle.size(), static_cast<size_t>((f - 60) * 2 + 1));
            std::string typed = subtitle.substr(0, chars);
            // The position comes from the full text, not from the typed part, so the line does not
            // slide while it grows.
            int x = W / 2 - BigTextWidth(subtitle) / 2;
            DrawBigText(c, x + 2, kTitleY + title.h + 22, typed, Col(kRampGrey, 0));
            DrawBigText(c, x, kTitleY + title.h + 20, typed, Col(kRampParchment, 14));
        }
        maker.Add(c, Fade(f, kFrames, 12, 13));
    }

    // A fanfare: a drum roll, the call of the brass, a crash as the title lands, and the closing chord.
    Song song;
    song.seconds = kFrames / static_cast<double>(kFps);
    song.reverb = 0.25;
    auto add = [&song](double t, double len, int pitch, double vel, Instrument i, double pan) {
        song.notes.push_back({t, len, pitch, vel, i, pan});
    };
    // Sixteen strokes from 0.1 to 0.85 seconds, growing from 0.15 to 0.6 in strength, end just
    // before the brass enters at 0.9.
    for (int k = 0; k < 16; ++k) add(0.05 * k + 0.1, 0.1, 43, 0.15 + 0.03 * k, Instrument::Timpani, 0);
    add(0.1, 2.6, 36, 0.4, Instrument::Strings, -0.2);
    add(0.1, 2.6, 43, 0.35, Instrument::Strings, 0.2);
    // Each row is a start, a length and a pitch.
    const double call[][3] = {{0.9, 0.18, 67}, {1.1, 0.18, 67}, {1.3, 0.35, 72}, {1.7, 0.18, 67},
                              {1.9, 0.18, 72}, {2.1, 0.7, 76}, {2.85, 0.3, 79}};
    for (const auto& n : call) add(n[0], n[1], static_cast<int>(n[2]), 0.8, Instrument::Brass, 0.1);
    add(3.0, 0.1, 60, 0.6, Instrument::Cymbal, 0);
    add(3.0, 0.1, 36, 0.7, Instrument::Timpani, 0);
    const int chords[3][4] = {{60, 64, 67, 72}, {65, 69, 72, 77}, {67, 71, 74, 79}};
    const double at[3] = {3.0, 4.2, 5.0};
    // Three major chords on C, F and G, their four notes spread from left to right. The last is
    // shortened to 0.75 so that it ends at 5.75, clear of the closing C chord at 5.8, which itself
    // ends at the seventh second.
    for (int k = 0; k < 3; ++k)
        for (int n = 0; n < 4; ++n)
            add(at[k], k == 2 ? 0.75 : 1.1, chords[k][n], 0.55, Instrument::Brass, -0.3 + 0.2 * n);
    for (int n : {48, 60, 64, 67, 72}) add(5.8, 1.2, n, 0.6, Instrument::Brass, 0);
    add(5.8, 1.2, 36, 0.5, Instrument::Strings, 0);
    add(5.8, 0.1, 36, 0.8, Instrument::Timpani, 0);
    add(5.8, 0.1, 60, 0.4, Instrument::Cymbal, 0);
    return maker.Write(ctx, "introfnl.smk", song);
}

// ---- The credits: cards that fade in and out over a night sky ----

bool MakeCredits(MkdataContext& ctx) {
    // A card lasts 45 frames, three seconds, so the six cards make 270 frames and 18 seconds. The
    // length follows the card list, and a new card needs no other change.
    constexpr int W = 640, H = 480, kCardFrames = 45;
    const std::vector<std::vector<std::string>> cards = {
        {"TARVEK2", "an operational wargame on the hex map"},
        {"DESIGN AND PROGRAMMING", "the Tarvek2 developers"},
        {"MAPS, SCENARIOS AND PICTURES", "drawn by the demo data generator"},
        {"MUSIC AND SOUND", "synthesised note by note", "voices by eSpeak NG"},
        {"BUILT WITH", "SDL2   FFmpeg   GoogleTest"},
        {"THANK YOU FOR PLAYING", ""},
    };
    MovieMaker maker(W, H);
    Canvas sky(W, H, 0);
    Gradient(sky, 0, 0, W - 1, H - 1, kRampSteel, 0, 3);
    for (int i = 0; i < 90; ++i) sky.Set((i * 211 + 17) % W, (i * 137 + 11) % H, Col(kRampGrey, 9 + i % 5));
    int frames = static_cast<int>(cards.size()) * kCardFrames;
    for (size_t k = 0; k < cards.size(); ++k) {
        Canvas card = sky;
        const auto& lines = cards[k];
        // The first card's title is twice as large as the other headings, and it starts higher to
        // make room.
        Canvas head = TitleText(lines[0], k == 0 ? 4 : 2, Col(kRampGold, 13), Col(kRampGold, 2));
        BlitCentred(card, head, W / 2, k == 0 ? 150 : 180);
        for (size_t i = 1; i < lines.size(); ++i)
            DrawBigTextCentred(card, W / 2, (k == 0 ? 150 : 180) + head.h + 24 + 28 * static_cast<int>(i - 1),
                               lines[i], Col(kRampParchment, 14), Col(kRampGrey, 0));
        // Each card fades by itself and ends in black, so the change to the next card is not seen.
        for (int f = 0; f < kCardFrames; ++f) {
            Canvas c = card;
            // A few stars twinkle.
            for (int i = 0; i < 12; ++i)
                if ((i + f / 4) % 3 == 0) c.Set((i * 263 + 40) % W, (i * 71 + 20) % 140, Col(kRampGrey, 15));
            maker.Add(c, Fade(f, kCardFrames, 7, 7));
        }
    }
    TuneStyle calm;
    calm.root = 65;
    calm.bpm = 70;
    calm.chords = {0, 5, 3, 4};
    calm.lead = Instrument::Piano;
    calm.harmony = Instrument::Strings;
    calm.bass = Instrument::Strings;
    calm.seed = 97;
    // The tune is composed two seconds shorter than the movie, and the song is then set to the
    // full length, leaving time at the end for the last notes to die away.
    calm.seconds = frames / static_cast<double>(kFps) - 2;
    Song song = ComposeTune(calm);
    song.seconds = frames / static_cast<double>(kFps);
    return maker.Write(ctx, "credits.smk", song);
}

// ---- The campaign's movies: 320 x 200, three seconds ----

constexpr int kSmallW = 320, kSmallH = 200, kSmallFrames = 45;

// Gives the short movies a song of exactly their own length, 45 frames or three seconds, so notes
// should be placed within that time.
Song Jingle(const std::vector<Note>& notes) {
    Song s;
    s.seconds = kSmallFrames / static_cast<double>(kFps);
    s.notes = notes;
    s.reverb = 0.25;
    return s;
}

using I = Instrument;

bool MakeBriefing(MkdataContext& ctx, int n) {
    MovieMaker maker(kSmallW, kSmallH);
    Canvas map(kSmallW, kSmallH, 0);
    // The number of the briefing is part of the seed, which gives each map its own grain. It also
    // moves the river, the arrow and one note below.
    Texture(map, 0, 0, kSmallW - 1, kSmallH - 1, kRampParchment, 12, 1, 300 + static_cast<uint32_t>(n));
    for (int col = 0; col * 18 < kSmallW + 18; ++col)
        for (int row = 0; row * 20 < kSmallH + 20; ++row) {
            // Odd columns are shifted down by half a row, which interlocks the hexes. The loops
            // run one column and one row past the edges so that the grid is not cut short there.
            float cx = col * 18.0f, cy = row * 20.0f + (col % 2 ? 10.0f : 0.0f);
            for (int e = 0; e < 6; ++e) {
                float a0 = static_cast<float>(kPi / 3 * e), a1 = static_cast<float>(kPi / 3 * (e + 1));
                Line(map, static_cast<int>(cx + 12 * std::cos(a0)), static_cast<int>(cy + 11 * std::sin(a0)),
                     static_cast<int>(cx + 12 * std::cos(a1)), static_cast<int>(cy + 11 * std::sin(a1)),
                     Col(kRampParchment, 9));
            }
        }
    float riverX = 90.0f + 40 * n;
    for (int y = 0; y < kSmallH; ++y)
        FillCircle(map, riverX + 14 * static_cast<float>(std::sin(y * 0.05 + n)), static_cast<float>(y), 5,
                   Col(kRampWater, 8));
    Canvas head = TitleText("OPERATION " + std::to_string(n), 1, Col(kRampRed, 5), Col(kRampParchment, 14));
    Blit(map, head, 10, 8);
    DrawText(map, 10, 40, "ORDERS FOR THE COMMANDER", Col(kRampParchment, 3));
    // The arrow of the attack grows across the map.
    const float y0 = 140.0f - 12 * n, y1 = 70.0f + 10 * n;
    for (int f = 0; f < kSmallFrames; ++f) {
        Canvas c = map;
        // The arrow waits until frame 8 and is complete at frame 34. At frame 21, t is 0.5 and its
        // head is at x = 155.
        float t = std::clamp((f - 8) / 26.0f, 0.0f, 1.0f);
        float xe = 30 + 250 * t, ye = y0 + (y1 - y0) * t;
        if (t > 0) {
            for (float s = 0; s <= t; s += 0.01f)
                FillCircle(c, 30 + 250 * s, y0 + (y1 - y0) * s + 8 * std::sin(s * 6.0f), 3.5f, Col(kRampRed, 8));
            // The head uses the same sine bend as the shaft, so it stays on the end of the curve.
            float yend = ye + 8 * std::sin(t * 6.0f);
            FillPolygon(c, {{xe + 14, yend}, {xe - 2, yend - 10}, {xe - 2, yend + 10}}, Col(kRampRed, 8));
        }
        maker.Add(c, Fade(f, kSmallFrames, 6, 6));
    }
    std::vector<Note> notes;
    for (int k = 0; k < 12; ++k) notes.push_back({0.05 + 0.06 * k, 0.1, 60, 0.2 + 0.03 * k, I::Snare, 0});
    // The last note varies with the briefing: 61, 62, 60 and 61 for numbers 1 to 4.
    const int motif[] = {55, 58, 62, 60 + n % 3};
    for (int k = 0; k < 4; ++k) notes.push_back({0.8 + 0.35 * k, k == 3 ? 1.2 : 0.3, motif[k], 0.7, I::Brass, 0});
    notes.push_back({0.8, 2.0, 43, 0.4, I::Strings, -0.2});
    char name[16];
    std::snprintf(name, sizeof name, "brief%d.smk", n);
    return maker.Write(ctx, name, Jingle(notes));
}

bool MakeResult(MkdataContext& ctx, bool won) {
    MovieMaker maker(kSmallW, kSmallH);
    Canvas back(kSmallW, kSmallH, 0);
    if (won) Gradient(back, 0, 0, kSmallW - 1, 150, kRampWater, 5, 12);
    else Gradient(back, 0, 0, kSmallW - 1, 150, kRampGrey, 3, 7);
    Texture(back, 0, 150, kSmallW - 1, kSmallH - 1, won ? kRampGrass : kRampEarth, won ? 6 : 3, 1, won ? 11 : 12);
    Canvas word = TitleText(won ? "VICTORY" : "DEFEAT", 2, won ? Col(kRampGold, 13) : Col(kRampRed, 9),
                            Col(kRampGrey, 0));
    for (int f = 0; f < kSmallFrames; ++f) {
        Canvas c = back;
        if (won) {
            // A flag climbs its pole and flies.
            FillRect(c, 200, 40, 202, 170, Col(kRampGrey, 12));
            float top = 150 - std::min(1.0f, f / 24.0f) * 105;
            // The flag is set pixel by pixel in three bands of 12 rows. The wave is multiplied by
            // x / 60, so the edge at the pole is still and the free end swings by about three
            // pixels. The flag's top climbs from 150 to 45 during the first 24 frames.
            for (int x = 0; x < 60; ++x)
                for (int y = 0; y < 36; ++y) {
                    float wave = 3 * std::sin(x * 0.15f - f * 0.5f) * x / 60.0f;
                    int colour = y < 12 ? Col(kRampGold, 12) : y < 24 ? Col(kRampGrass, 8) : Col(kRampGold, 12);
                    c.Set(203 + x, static_cast<int>(top + y + wave), static_cast<uint8_t>(colour));
                }
        } else {
            // Smoke rises from the field.
            for (int k = 0; k < 4; ++k)
                for (int p = 0; p < 6; ++p) {
                    // Six puffs spaced 4 apart fill the cycle of 24 evenly, so as one puff ends
                    // high up another starts at the ground and the column has no gap. With age a
                    // puff rises, drifts right, swells and turns lighter.
                    float age = std::fmod(f * 0.5f + p * 4 + k * 3, 24.0f);
                    FillCircle(c, 50 + 70 * k + age * 1.5f, 160 - age * 5, 4 + age * 0.6f,
                               Col(kRampGrey, 2 + static_cast<int>(age / 5)));
                }
        }
        BlitCentred(c, word, 110, 60);
        maker.Add(c, Fade(f, kSmallFrames, 6, 6));
    }
    std::vector<Note> notes;
    if (won) {
        static const int kArpeggio[4] = {0, 4, 7, 12};
        for (int k = 0; k < 4; ++k)
            notes.push_back({0.2 + 0.2 * k, k == 3 ? 1.6 : 0.18, 60 + kArpeggio[k], 0.8, I::Brass, 0});
        for (int p : {48, 55, 64}) notes.push_back({0.8, 1.8, p, 0.4, I::Strings, 0});
        notes.push_back({0.8, 0.1, 60, 0.5, I::Cymbal, 0});
    } else {
        // A falling line over a held D and A. The chord has no third of its own.
        const int line[] = {62, 60, 58, 57};
        for (int k = 0; k < 4; ++k) notes.push_back({0.2 + 0.5 * k, 0.5, line[k], 0.6, I::Strings, 0});
        for (int p : {38, 45, 50}) notes.push_back({0.2, 2.4, p, 0.35, I::Strings, 0});
    }
    return maker.Write(ctx, won ? "victory.smk" : "defeat.smk", Jingle(notes));
}

bool MakeCampaignEnd(MkdataContext& ctx, bool won) {
    MovieMaker maker(kSmallW, kSmallH);
    Canvas back(kSmallW, kSmallH, 0);
    Gradient(back, 0, 0, kSmallW - 1, kSmallH - 1, won ? kRampSteel : kRampGrey, 0, 3);
    Canvas word = TitleText(won ? "CAMPAIGN WON" : "CAMPAIGN LOST", 1, won ? Col(kRampGold, 13) : Col(kRampGrey, 11),
                            Col(kRampGrey, 0));
    for (int f = 0; f < kSmallFrames; ++f) {
        Canvas c = back;
        if (won) {
            // Fireworks burst one after another.
            for (int k = 0; k < 4; ++k) {
                // The bursts start at frames 4, 13, 22 and 31 and last up to 17 frames, so
                // neighbours overlap. The last one is still burning when the movie fades.
                int age = f - 4 - 9 * k;
                if (age < 0 || age > 16) continue;
                float cx = 60.0f + 70 * k, cy = 60.0f + 15 * (k % 2);
                static const int kRamps[4] = {kRampGold, kRampRed, kRampWater, kRampGrass};
                int ramp = kRamps[k];
                // Fourteen sparks fly out 2.5 pixels a frame. The term with age squared lets them
                // sink, by 12.8 pixels at age 16, while their shade drops from 15 to 7.
                for (int r = 0; r < 14; ++r) {
                    float a = static_cast<float>(2 * kPi * r / 14);
                    FillCircle(c, cx + std::cos(a) * age * 2.5f, cy + std::sin(a) * age * 2.5f + age * age * 0.05f,
                               1.5f, Col(ramp, 15 - age / 2));
                }
            }
        } else {
            // Rain.
            for (int k = 0; k < 70; ++k) {
                // The remainders bring a drop back at the opposite edge, so the 70 drops are
                // enough for the whole movie.
                int x = (k * 53 + f * 3) % kSmallW, y = (k * 37 + f * 11) % kSmallH;
                Line(c, x, y, x - 2, y + 7, Col(kRampSteel, 7));
            }
        }
        BlitCentred(c, word, kSmallW / 2, 150);
        maker.Add(c, Fade(f, kSmallFrames, 6, 6));
    }
    std::vector<Note> notes;
    if (won) {
        const int tune[] = {67, 72, 76, 79, 84};
        for (int k = 0; k < 5; ++k) notes.push_back({0.2 + 0.25 * k, k == 4 ? 1.4 : 0.22, tune[k], 0.8, I::Brass, 0});
        for (int k = 0; k < 4; ++k) notes.push_back({0.3 + 0.6 * k, 0.2, 84 + 3 * k, 0.4, I::Bell, 0.4});
        notes.push_back({1.2, 0.1, 60, 0.5, I::Cymbal, 0});
    } else {
        // A minor, then F minor, each held until the next begins or the tune ends.
        const int chords[2][3] = {{45, 52, 60}, {41, 48, 56}};
        for (int k = 0; k < 2; ++k)
            for (int p : chords[k]) notes.push_back({0.2 + 1.2 * k, 1.2, p, 0.5, I::Piano, 0});
    }
    return maker.Write(ctx, won ? "campwon.smk" : "camplost.smk", Jingle(notes));
}

bool MakeMedal(MkdataContext& ctx, int nation, const char* name) {
    MovieMaker maker(kSmallW, kSmallH);
    Canvas back(kSmallW, kSmallH, 0);
    Texture(back, 0, 0, kSmallW - 1, kSmallH - 1, kRampRed, 2, 1, 500 + static_cast<uint32_t>(nation));
    DrawNationFlag(back, nation, 140, 20, 40, 60);
    FillPolygon(back, {{140, 80}, {180, 80}, {168, 98}, {152, 98}}, Col(kRampGold, 9));
    Canvas word = TitleText("FOR GALLANTRY", 1, Col(kRampGold, 13), Col(kRampGrey, 0));
    BlitCentred(back, word, kSmallW / 2, 170);
    for (int f = 0; f < kSmallFrames; ++f) {
        Canvas c = back;
        FillCircle(c, 160, 124, 28, Col(kRampGold, 8));
        FillCircle(c, 160, 124, 24, Col(kRampGold, 12));
        ArtPoints star;
        for (int k = 0; k < 10; ++k) {
            // Ten points alternate between radius 17 and radius 7, starting straight up, which
            // gives a star with five tips.
            float a = static_cast<float>(-kPi / 2 + kPi * k / 5), r = k % 2 ? 7.0f : 17.0f;
            star.push_back({160 + r * std::cos(a), 124 + r * std::sin(a)});
        }
        FillPolygon(c, star, Col(kRampGold, 6));
        // A glint crosses the medal.
        int glint = (f - 10) * 4;
        for (int y = 96; y < 152; ++y)
            for (int x = 132; x < 188; ++x) {
                // The glint is a diagonal band six pixels wide that starts at frame 10 and has
                // left the square by frame 38, before the fade out. The ramp test keeps the red
                // background from lighting up.
                int d = (x - 132) + (y - 96) - glint;
                uint8_t p = c.Get(x, y);
                if (d >= 0 && d < 6 && RampOf(p) == kRampGold) c.Set(x, y, Lighter(p, 3));
            }
        maker.Add(c, Fade(f, kSmallFrames, 6, 6));
    }
    std::vector<Note> notes;
    static const int kChime[3] = {0, 5, 9};
    for (int k = 0; k < 3; ++k) notes.push_back({0.3 + 0.4 * k, 0.3, 79 + kChime[k], 0.5, I::Bell, 0.3});
    for (int p : {60, 64, 67, 72}) notes.push_back({1.4, 1.2, p, 0.55, I::Brass, 0});
    return maker.Write(ctx, name, Jingle(notes));
}

}  // namespace

bool MakeMovies(MkdataContext& ctx) {
    // Each movie is made from pictures and a tune of its own: all of them side by side.
    std::vector<std::future<bool>> made;
    // Each call starts a thread at once. The loops below capture n, won and m by value, because
    // those variables change or vanish while the threads still run; ctx may be held by reference,
    // as the function waits for the threads before it returns.
    auto make = [&made](std::function<bool()> movie) { made.push_back(std::async(std::launch::async, movie)); };
    make([&ctx] { return MakeIntro(ctx); });
    make([&ctx] { return MakeCredits(ctx); });
    for (int n = 1; n <= 4; ++n)
        make([&ctx, n] { return MakeBriefing(ctx, n); });
    for (bool won : {true, false}) {
        make([&ctx, won] { return MakeResult(ctx, won); });
        make([&ctx, won] { return MakeCampaignEnd(ctx, won); });
    }
    const struct {
        int nation;
        const char* name;
    } medals[] = {{8, "medalgem.smk"}, {10, "medalusm.smk"}, {20, "medalrum.smk"}, {23, "medalukm.smk"}};
    for (const auto& m : medals)
        make([&ctx, m] { return MakeMedal(ctx, m.nation, m.name); });
    bool ok = true;
    // get() stands before ok in the test, so each movie is waited for and its result collected
    // even after another has failed.
    for (std::future<bool>& f : made)
        ok = f.get() && ok;
    return ok;
}
