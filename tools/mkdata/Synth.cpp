// The synthesiser: each instrument is a handful of partials or a plucked string with its own envelope; the mix
// goes through a small room (combs and all-passes, a little longer on the right) and is scaled to its peak.
// The composer builds a melody over the chords by steps, with chord tones on the strong beats and each pair of
// phrases ending first on the fifth, then on the tonic.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>

namespace {

constexpr double kPi = 3.14159265358979323846;

class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }
    uint32_t Bits() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    uint32_t state_;
};

double Frequency(double pitch) { return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0); }

// Attack, decay to the sustain level, hold, release after `held` seconds.
double Envelope(double t, double held, double a, double d, double s, double r) {
    double level;
    if (t < a) level = t / a;
    else if (t < a + d) level = 1.0 - (1.0 - s) * (t - a) / d;
    else level = s;
    if (t > held) {
        double end = held < a ? held / a : held < a + d ? 1.0 - (1.0 - s) * (held - a) / d : s;
        level = std::min(level, end) * std::max(0.0, 1.0 - (t - held) / r);
    }
    return level;
}

struct Partial {
    double ratio, amp, decay;  // decay: seconds to fall to 1/e, 0 for none
};

// A note from its partials: the frequency wobbles a little (vibrato after onset), the envelope shapes it.
void AddPartials(std::vector<double>& mono, const Note& n, const std::vector<Partial>& partials, double a, double d,
                 double s, double r, double vibrato, double detune) {
    double f0 = Frequency(n.pitch) * detune;
    size_t first = static_cast<size_t>(n.start * kSynthRate);
    size_t count = static_cast<size_t>((n.length + r) * kSynthRate);
    std::vector<double> phase(partials.size(), 0.0);
    for (size_t i = 0; i < count && first + i < mono.size(); ++i) {
        double t = static_cast<double>(i) / kSynthRate;
        double env = Envelope(t, n.length, a, d, s, r);
        if (env <= 0 && t > n.length) break;
        double wob = 1.0 + vibrato * std::min(1.0, t / 0.3) * std::sin(2 * kPi * 5.2 * t);
        double v = 0;
        for (size_t p = 0; p < partials.size(); ++p) {
            double f = f0 * partials[p].ratio * wob;
            if (f >= kSynthRate * 0.45) continue;
            phase[p] += 2 * kPi * f / kSynthRate;
            double amp = partials[p].amp;
            if (partials[p].decay > 0) amp *= std::exp(-t / partials[p].decay);
            v += amp * std::sin(phase[p]);
        }
        mono[first + i] += v * env * n.velocity;
    }
}

std::vector<Partial> Harmonics(int count, double rolloff, double oddOnly = 0) {
    std::vector<Partial> out;
    for (int h = 1; h <= count; ++h) {
        double amp = 1.0 / std::pow(h, rolloff);
        if (h % 2 == 0) amp *= 1.0 - oddOnly;
        out.push_back({static_cast<double>(h), amp, 0});
    }
    return out;
}

// A plucked string: a delay line of noise, averaged as it goes round.
void AddPluck(std::vector<double>& mono, const Note& n, uint32_t seed) {
    int period = std::max(2, static_cast<int>(std::lround(kSynthRate / Frequency(n.pitch))));
    std::vector<double> line(static_cast<size_t>(period));
    Noise noise(seed);
    for (double& v : line) v = noise.Next() * 0.5;
    size_t first = static_cast<size_t>(n.start * kSynthRate);
    size_t count = static_cast<size_t>((n.length + 0.3) * kSynthRate);
    double damp = 0.996;
    for (size_t i = 0; i < count && first + i < mono.size(); ++i) {
        size_t at = i % line.size(), next = (i + 1) % line.size();
        double out = line[at];
        line[at] = damp * 0.5 * (line[at] + line[next]);
        double t = static_cast<double>(i) / kSynthRate;
        double gate = t < n.length ? 1.0 : std::max(0.0, 1.0 - (t - n.length) / 0.3);
        mono[first + i] += out * gate * n.velocity * 1.6;
    }
}

void AddDrum(std::vector<double>& mono, const Note& n, uint32_t seed) {
    Noise noise(seed);
    size_t first = static_cast<size_t>(n.start * kSynthRate);
    double length = n.instrument == Instrument::Cymbal ? 2.5 : n.instrument == Instrument::Timpani ? 2.0 : 0.6;
    size_t count = static_cast<size_t>(length * kSynthRate);
    double phase = 0, last = 0, low = 0;
    double f0 = Frequency(n.pitch);
    for (size_t i = 0; i < count && first + i < mono.size(); ++i) {
        double t = static_cast<double>(i) / kSynthRate;
        double white = noise.Next();
        double high = white - last;  // a rough high-pass
        last = white;
        low += 0.2 * (white - low);  // a rough low-pass
        double v = 0;
        switch (n.instrument) {
        case Instrument::Kick:
            phase += 2 * kPi * (45 + 70 * std::exp(-t / 0.04)) / kSynthRate;
            v = std::sin(phase) * std::exp(-t / 0.18) + 0.3 * low * std::exp(-t / 0.005);
            break;
        case Instrument::Snare:
            phase += 2 * kPi * 190 / kSynthRate;
            v = 0.7 * (0.6 * high + 0.4 * white) * std::exp(-t / 0.09) + 0.4 * std::sin(phase) * std::exp(-t / 0.05);
            break;
        case Instrument::Timpani:
            phase += 2 * kPi * f0 / kSynthRate;
            v = (std::sin(phase) + 0.5 * std::sin(1.5 * phase) + 0.25 * std::sin(1.99 * phase)) * std::exp(-t / 0.9) *
                    0.6 +
                0.5 * low * std::exp(-t / 0.03);
            break;
        case Instrument::HiHat: v = 0.5 * high * std::exp(-t / 0.03); break;
        case Instrument::Cymbal: v = 0.35 * high * std::exp(-t / 0.9) * std::min(1.0, t / 0.004); break;
        default: break;
        }
        mono[first + i] += v * n.velocity;
    }
}

void AddNote(std::vector<double>& mono, const Note& n, uint32_t seed) {
    switch (n.instrument) {
    case Instrument::Brass:
        AddPartials(mono, n, Harmonics(10, 1.7 - 0.6 * n.velocity), 0.05, 0.12, 0.8, 0.15, 0.003, 1.0);
        break;
    case Instrument::Strings:
        AddPartials(mono, n, Harmonics(10, 1.1), 0.25, 0.2, 0.9, 0.45, 0.004, 1.0023);
        AddPartials(mono, n, Harmonics(10, 1.1), 0.3, 0.2, 0.9, 0.45, 0.004, 0.9977);
        break;
    case Instrument::Organ:
        AddPartials(mono, n, {{1, 1, 0}, {2, 0.6, 0}, {3, 0.4, 0}, {4, 0.25, 0}, {6, 0.15, 0}, {8, 0.1, 0}}, 0.015,
                    0.05, 0.9, 0.1, 0.0, 1.0);
        break;
    case Instrument::Pluck: AddPluck(mono, n, seed); break;
    case Instrument::Marimba:
        AddPartials(mono, n, {{1, 1, 0.5}, {3.93, 0.35, 0.15}, {9.2, 0.1, 0.05}}, 0.002, 0.01, 1.0, 0.4, 0, 1.0);
        break;
    case Instrument::Bell:
        AddPartials(mono, n, {{1, 1, 2.5}, {2.0, 0.6, 1.8}, {2.76, 0.4, 1.2}, {5.4, 0.25, 0.7}, {8.93, 0.15, 0.4}},
                    0.002, 0.01, 1.0, 1.5, 0, 1.0);
        break;
    case Instrument::Piano: {
        std::vector<Partial> p;
        for (int h = 1; h <= 10; ++h)
            p.push_back({h * (1 + 0.0004 * h * h), 1.0 / std::pow(h, 1.3), 1.6 / (1 + 0.4 * h)});
        AddPartials(mono, n, p, 0.003, 0.05, 1.0, 0.25, 0, 1.0);
        AddPartials(mono, n, p, 0.003, 0.05, 1.0, 0.25, 0, 1.0012);
        break;
    }
    case Instrument::Flute:
        AddPartials(mono, n, {{1, 1, 0}, {2, 0.2, 0}, {3, 0.08, 0}}, 0.08, 0.1, 0.85, 0.12, 0.006, 1.0);
        break;
    case Instrument::Reed:
        AddPartials(mono, n, Harmonics(9, 1.0, 0.7), 0.04, 0.1, 0.85, 0.1, 0.0, 1.0035);
        AddPartials(mono, n, Harmonics(9, 1.0, 0.7), 0.04, 0.1, 0.85, 0.1, 0.0, 0.9965);
        break;
    default: AddDrum(mono, n, seed); break;
    }
}

// A little room: four damped combs and two all-passes per side.
struct Room {
    struct Comb {
        std::vector<double> line;
        size_t at = 0;
        double store = 0;
        double Run(double in) {
            double out = line[at];
            store = out * 0.8 + store * 0.2;
            line[at] = in + store * 0.78;
            at = (at + 1) % line.size();
            return out;
        }
    };
    struct AllPass {
        std::vector<double> line;
        size_t at = 0;
        double Run(double in) {
            double held = line[at];
            double out = held - in;
            line[at] = in + held * 0.5;
            at = (at + 1) % line.size();
            return out;
        }
    };
    Comb combs[4];
    AllPass passes[2];
    explicit Room(int spread) {
        const int combLength[4] = {558, 594, 638, 678}, passLength[2] = {278, 220};
        for (int i = 0; i < 4; ++i) combs[i].line.assign(static_cast<size_t>(combLength[i] + spread), 0.0);
        for (int i = 0; i < 2; ++i) passes[i].line.assign(static_cast<size_t>(passLength[i] + spread), 0.0);
    }
    double Run(double in) {
        double out = 0;
        for (Comb& c : combs) out += c.Run(in * 0.25);
        for (AllPass& p : passes) out = p.Run(out);
        return out;
    }
};

}  // namespace

std::vector<int16_t> RenderSong(const Song& song, double peak, double fadeIn, double fadeOut) {
    size_t frames = static_cast<size_t>(song.seconds * kSynthRate);
    std::vector<double> left(frames, 0.0), right(frames, 0.0), one(frames);
    uint32_t seed = 1;
    // A note of partials played again as it was (the instrument, pitch, length and loudness) sounds the same
    // wherever it starts: it is made once and copied after. Noise-driven notes draw on a seed of their own.
    std::map<std::tuple<Instrument, int, double, double>, std::vector<double>> made;
    for (const Note& n : song.notes) {
        // A note sounds from its start to at most its length and the longest ring after it.
        size_t a = std::min(frames, static_cast<size_t>(std::max(0.0, n.start) * kSynthRate));
        size_t b = std::min(frames, static_cast<size_t>((std::max(0.0, n.start) + n.length + 2.6) * kSynthRate));
        std::fill(one.begin() + static_cast<ptrdiff_t>(a), one.begin() + static_cast<ptrdiff_t>(b), 0.0);
        if (n.start >= 0 && n.instrument <= Instrument::Reed && n.instrument != Instrument::Pluck) {
            auto [sound, fresh] = made.try_emplace({n.instrument, n.pitch, n.length, n.velocity});
            if (fresh) {
                Note at = n;
                at.start = 0;
                sound->second.assign(static_cast<size_t>((n.length + 2.6) * kSynthRate), 0.0);
                AddNote(sound->second, at, seed);
            }
            std::copy_n(sound->second.begin(), std::min(sound->second.size(), b - a),
                        one.begin() + static_cast<ptrdiff_t>(a));
            ++seed;
        } else {
            AddNote(one, n, seed++);
        }
        double l = std::sqrt(0.5 * (1 - n.pan)), r = std::sqrt(0.5 * (1 + n.pan));
        for (size_t i = a; i < b; ++i) {
            if (one[i] == 0) continue;
            left[i] += one[i] * l;
            right[i] += one[i] * r;
        }
    }
    Room roomL(0), roomR(23);
    for (size_t i = 0; i < frames; ++i) {
        double mid = 0.5 * (left[i] + right[i]);
        left[i] = left[i] * (1 - song.reverb) + roomL.Run(mid) * song.reverb * 2.5;
        right[i] = right[i] * (1 - song.reverb) + roomR.Run(mid) * song.reverb * 2.5;
    }
    double top = 1e-9;
    for (size_t i = 0; i < frames; ++i) top = std::max({top, std::abs(left[i]), std::abs(right[i])});
    std::vector<int16_t> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / kSynthRate, rest = song.seconds - t;
        double gain = peak / top * std::min({1.0, fadeIn > 0 ? t / fadeIn : 1.0, fadeOut > 0 ? rest / fadeOut : 1.0});
        out[2 * i] = static_cast<int16_t>(std::lround(std::clamp(left[i] * gain, -1.0, 1.0) * 32767));
        out[2 * i + 1] = static_cast<int16_t>(std::lround(std::clamp(right[i] * gain, -1.0, 1.0) * 32767));
    }
    return out;
}

std::vector<int16_t> ToMono(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>((stereo[2 * i] + stereo[2 * i + 1]) / 2);
    return out;
}

int ScalePitch(int root, bool minor, int degree) {
    static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11}, kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    int step = degree - octave * 7;
    return root + 12 * octave + (minor ? kMinor[step] : kMajor[step]);
}

namespace {

// The pitch of a chord tone: in a minor key the dominant chord takes the raised seventh.
int ChordPitch(const TuneStyle& s, int chord, int degree) {
    int p = ScalePitch(s.root, s.minor, degree);
    if (s.minor && (chord % 7) == 4 && ((degree % 7) + 7) % 7 == 6) ++p;
    return p;
}

bool IsChordTone(int chord, int degree) {
    int d = ((degree - chord) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

}  // namespace

Song ComposeTune(const TuneStyle& s) {
    Song song;
    double beat = 60.0 / s.bpm, bar = beat * s.beatsPerBar;
    int bars = std::max(4, static_cast<int>(std::lround(s.seconds / bar / 4)) * 4);
    song.seconds = bars * bar + 2.0;  // the last chord rings out
    song.reverb = 0.22;
    Noise rng(s.seed);

    // Rhythms of a bar's melody, in beats; one is drawn for each bar of the first phrase and kept after.
    std::vector<std::vector<double>> rhythms =
        s.beatsPerBar == 3 ? std::vector<std::vector<double>>{{1, 1, 1}, {2, 1}, {1, 0.5, 0.5, 1}, {1.5, 0.5, 1}}
                           : std::vector<std::vector<double>>{{1, 1, 1, 1},
                                                              {1.5, 0.5, 1, 1},
                                                              {2, 1, 1},
                                                              {1, 0.5, 0.5, 2},
                                                              {0.5, 0.5, 1, 0.5, 0.5, 1}};
    std::vector<int> phraseRhythm(4);
    for (int& r : phraseRhythm) r = static_cast<int>(rng.Bits() % rhythms.size());

    int melody = 7 + 2;  // degree near the middle of the melody's range
    std::vector<int> voicing;  // the last chord's pitches, for smooth movement
    for (int b = 0; b < bars; ++b) {
        double t0 = b * bar;
        int chord = s.chords[static_cast<size_t>(b) % s.chords.size()];
        bool lastBar = b == bars - 1;
        if (lastBar) chord = 0;
        int inPhrase = b % 4;
        bool cadence = inPhrase == 3;
        bool closing = (b / 4) % 2 == 1 || lastBar;  // every second phrase comes home

        // The chord, voiced nearest to the one before.
        std::vector<int> tones;
        int bestCost = 1 << 30;
        for (int inv = 0; inv < 3; ++inv) {
            std::vector<int> v;
            for (int k = 0; k < 3; ++k) {
                int d = chord + 2 * ((k + inv) % 3);
                int p = ChordPitch(s, chord, d);
                while (p < s.root - 5) p += 12;
                while (p > s.root + 8) p -= 12;
                v.push_back(p);
            }
            std::sort(v.begin(), v.end());
            int cost = 0;
            for (size_t k = 0; k < v.size() && k < voicing.size(); ++k) cost += std::abs(v[k] - voicing[k]);
            if (cost < bestCost) {
                bestCost = cost;
                tones = v;
            }
        }
        voicing = tones;
        double harmonyVel = 0.32;
        if (s.chordStyle == ChordStyle::Held || lastBar) {
            for (size_t k = 0; k < tones.size(); ++k)
                song.notes.push_back({t0, bar * (lastBar ? 1.6 : 0.98), tones[k], harmonyVel, s.harmony,
                                      -0.3 + 0.3 * static_cast<double>(k)});
        } else if (s.chordStyle == ChordStyle::Broken) {
            const int order[4] = {0, 1, 2, 1};
            for (int e = 0; e < s.beatsPerBar * 2; ++e)
                song.notes.push_back({t0 + e * beat / 2, beat * 0.9, tones[static_cast<size_t>(order[e % 4])] + 12,
                                      harmonyVel * 0.9, s.harmony, 0.35});
        } else {
            for (int k = 1; k < s.beatsPerBar; ++k)
                for (int tone : tones)
                    song.notes.push_back({t0 + k * beat, beat * 0.45, tone, harmonyVel, s.harmony, 0.25});
        }

        // The bass: the root on the first beat, the fifth or the root again half way.
        int bassRoot = ChordPitch(s, chord, chord) - 24;
        while (bassRoot < s.root - 26) bassRoot += 12;
        song.notes.push_back({t0, s.beatsPerBar == 3 ? beat * 0.9 : beat * 1.8, bassRoot, 0.6, s.bass, -0.1});
        if (s.beatsPerBar == 4 && !lastBar)
            song.notes.push_back({t0 + 2 * beat, beat * 1.8, (b % 2) ? bassRoot + 7 : bassRoot, 0.5, s.bass, -0.1});

        // The melody.
        const std::vector<double>& rhythm = rhythms[static_cast<size_t>(phraseRhythm[inPhrase])];
        double at = 0;
        for (size_t k = 0; k < rhythm.size(); ++k) {
            bool strong = std::fmod(at, 2.0) < 1e-9 || at < 1e-9;
            bool last = k + 1 == rhythm.size();
            if (cadence && last) {
                // A phrase ends on the fifth (opening) or the tonic (closing), held.
                int target = closing ? 7 : 4;
                int best = target;
                for (int o = -7; o <= 7; o += 7)
                    if (std::abs(target + o - melody) < std::abs(best - melody)) best = target + o;
                melody = best;
            } else {
                int step = static_cast<int>(rng.Bits() % 5) - 2;  // -2 .. 2 degrees
                if (step == 0) step = (rng.Bits() & 1) ? 1 : -1;
                int next = melody + step;
                if (strong && !IsChordTone(chord, next)) next += (IsChordTone(chord, next + 1) ? 1 : -1);
                if (next < 5) next += 2;
                if (next > 13) next -= 2;
                melody = next;
            }
            double length = rhythm[k] * beat;
            if (lastBar && last) length = bar * 1.5;
            double vel = strong ? 0.75 : 0.6;
            song.notes.push_back({t0 + at * beat, length * 0.92, ChordPitch(s, chord, melody), vel, s.lead, 0.1});
            at += rhythm[k];
        }

        // The drums.
        auto hit = [&](double beatAt, Instrument i, double vel, int pitch = 60) {
            song.notes.push_back({t0 + beatAt * beat, 0.1, pitch, vel, i, 0.0});
        };
        switch (s.drums) {
        case DrumStyle::March:
            for (int k = 0; k < s.beatsPerBar; ++k) {
                hit(k, k % 2 ? Instrument::Snare : Instrument::Kick, k % 2 ? 0.35 : 0.55);
                hit(k + 0.5, Instrument::HiHat, 0.15);
            }
            if (cadence) {
                for (int k = 0; k < 4; ++k) hit(3 + 0.25 * k, Instrument::Snare, 0.2 + 0.05 * k);
            }
            break;
        case DrumStyle::Waltz:
            hit(0, Instrument::Kick, 0.5);
            hit(1, Instrument::HiHat, 0.2);
            hit(2, Instrument::HiHat, 0.2);
            break;
        case DrumStyle::Soft:
            hit(0, Instrument::Kick, 0.35);
            hit(2, Instrument::HiHat, 0.12);
            hit(3, Instrument::HiHat, 0.12);
            break;
        case DrumStyle::Timpani:
            hit(0, Instrument::Timpani, 0.5, bassRoot + 12);
            if (cadence) {
                for (int k = 0; k < 6; ++k)
                    hit(s.beatsPerBar - 1.5 + 0.25 * k, Instrument::Timpani, 0.2 + 0.04 * k, s.root - 17);
            }
            break;
        case DrumStyle::None: break;
        }
        if (b == 0 && s.drums != DrumStyle::None) hit(0, Instrument::Cymbal, 0.25);
    }
    return song;
}
