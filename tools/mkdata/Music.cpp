// The eight music tracks in the sound folder: raw 16-bit stereo samples at 22,050 Hz. The tracks come in pairs
// that follow one another; each has its own key, tempo, metre and band, so no two sound alike.
#include "Mkdata.h"
#include "Synth.h"

#include <cstdio>
#include <future>
#include <iterator>
#include <vector>

namespace {

struct Track {
    const char* file;
    TuneStyle style;
};

TuneStyle Style(int root, bool minor, double bpm, int beats, std::vector<int> chords, Instrument lead,
                Instrument harmony, Instrument bass, ChordStyle chordStyle, DrumStyle drums, uint32_t seed) {
    TuneStyle s;
    s.root = root;
    s.minor = minor;
    s.bpm = bpm;
    s.beatsPerBar = beats;
    s.chords = std::move(chords);
    s.lead = lead;
    s.harmony = harmony;
    s.bass = bass;
    s.chordStyle = chordStyle;
    s.drums = drums;
    s.seed = seed;
    return s;
}

using I = Instrument;
using C = ChordStyle;
using D = DrumStyle;

const Track kTracks[8] = {
    // A march in C major for brass over strings.
    {"gplay1.mus", Style(60, false, 108, 4, {0, 3, 4, 0, 5, 3, 4, 0}, I::Brass, I::Strings, I::Pluck, C::Held,
                         D::March, 11)},
    // A slow hymn in A minor on the organ, with a string melody and kettle drums.
    {"gplay2.mus", Style(57, true, 72, 4, {0, 5, 2, 6}, I::Strings, I::Organ, I::Strings, C::Held, D::Timpani, 23)},
    // A quick fife tune in G major with reed chords on the off-beats.
    {"usplay1.mus", Style(67, false, 126, 4, {0, 4, 5, 3}, I::Flute, I::Reed, I::Pluck, C::Stabs, D::March, 37)},
    // A calm marimba piece in E minor over broken piano chords.
    {"usplay2.mus", Style(64, true, 88, 4, {0, 3, 6, 2}, I::Marimba, I::Piano, I::Pluck, C::Broken, D::Soft, 41)},
    // A sombre D minor theme for low strings, brass chords and kettle drums.
    {"rplay1.mus", Style(62, true, 96, 4, {0, 0, 5, 4, 0, 3, 4, 0}, I::Strings, I::Brass, I::Strings, C::Stabs,
                         D::Timpani, 53)},
    // A waltz in F major on two accordion reeds.
    {"rplay2.mus", Style(65, false, 138, 3, {0, 4, 4, 0, 3, 0, 4, 0}, I::Reed, I::Reed, I::Pluck, C::Stabs,
                         D::Waltz, 67)},
    // A stately horn tune in B flat major over the organ.
    {"bplay1.mus", Style(58, false, 92, 4, {0, 3, 0, 4, 5, 3, 4, 0}, I::Brass, I::Organ, I::Strings, C::Held,
                         D::Timpani, 71)},
    // A quiet piano nocturne in C minor over held strings.
    {"bplay2.mus", Style(60, true, 66, 4, {0, 5, 3, 4}, I::Piano, I::Strings, I::Piano, C::Held, D::None, 83)},
};

}  // namespace

bool MakeMusic(MkdataContext& ctx) {
    // The tracks are rendered side by side (each on its own, from its own seed) and written in order.
    std::vector<std::future<std::vector<int16_t>>> rendered;
    for (const Track& t : kTracks)
        rendered.push_back(std::async(std::launch::async, [&t] { return RenderSong(ComposeTune(t.style), 0.7, 0.1, 1.5); }));
    for (size_t k = 0; k < std::size(kTracks); ++k) {
        const Track& t = kTracks[k];
        std::vector<int16_t> samples = rendered[k].get();
        std::vector<uint8_t> bytes(samples.size() * 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            bytes[2 * i] = static_cast<uint8_t>(samples[i]);
            bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8);
        }
        if (!WriteOutFile(ctx, std::string("sound/") + t.file, bytes)) return false;
    }
    return true;
}
