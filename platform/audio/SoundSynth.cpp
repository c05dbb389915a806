#include "platform/audio/SoundSynth.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <span>

namespace isle {

namespace {

constexpr double kRate = AudioClip::SampleRate;
constexpr double kTwoPi = 6.283185307179586;

int SamplesFor(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

double MidiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Samples being written. A looping buffer wraps what is written past its end onto its start,
// so notes still ringing when the loop ends carry on into the next pass.
struct Buffer {
    std::vector<float> s;
    bool wrap = false;

    explicit Buffer(double seconds, bool loops = false)
        : s(static_cast<size_t>(SamplesFor(seconds)), 0.0f), wrap(loops) {}
    void Add(int64_t i, double v) {
        auto n = static_cast<int64_t>(s.size());
        if (wrap && i >= n) i %= n;
        if (i < 0 || i >= n) return;
        s[static_cast<size_t>(i)] += static_cast<float>(v);
    }
};

// Deterministic white noise in [-1, 1] (xorshift32), so clips are the same on every run.
struct Noise {
    uint32_t state = 0x9e3779b9u;
    double Next() {
        state ^= state << 13u;
        state ^= state >> 17u;
        state ^= state << 5u;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
};

// The shape shared by every partial of a note: a smooth rise over `attack` seconds and a
// raised-cosine fade to exactly zero over the last `release` seconds of `length`. Zero at 0.
double Shape(double t, double length, double attack, double release) {
    if (t < 0 || t >= length) return 0;
    double rise = t < attack ? 0.5 - 0.5 * std::cos(kTwoPi * 0.5 * t / attack) : 1.0;
    double left = length - t;
    double tail = left < release ? 0.5 - 0.5 * std::cos(kTwoPi * 0.5 * left / release) : 1.0;
    return rise * tail;
}

// Per-sample factor of an exponential fall with time constant `tau` (0: no fall).
double DecayPerSample(double tau) {
    return tau > 0 ? std::exp(-1.0 / (tau * kRate)) : 1.0;
}

struct Partial {
    double ratio;     // of the note's frequency
    double gain;      // relative to the fundamental
    double tauScale;  // higher partials die away faster, as in struck or plucked things
};

constexpr std::array<Partial, 1> kSine = {{{1, 1, 1}}};
constexpr std::array<Partial, 4> kBell = {
    {{1, 1, 1}, {2, 0.35, 0.5}, {3, 0.12, 0.35}, {4.2, 0.08, 0.25}}};
constexpr std::array<Partial, 3> kMarimba = {{{1, 1, 1}, {4, 0.22, 0.2}, {10, 0.04, 0.08}}};
constexpr std::array<Partial, 3> kPluck = {{{1, 1, 1}, {2, 0.3, 0.5}, {3, 0.12, 0.3}}};
constexpr std::array<Partial, 3> kBass = {{{1, 1, 1}, {2, 0.55, 0.7}, {3, 0.15, 0.5}}};
constexpr std::array<Partial, 4> kCoin = {
    {{1, 1, 1}, {2, 0.2, 0.6}, {3, 0.25, 0.8}, {5, 0.08, 0.5}}};
constexpr std::array<Partial, 6> kBrass = {
    {{1, 1, 1}, {2, 0.5, 1}, {3, 0.33, 1}, {4, 0.2, 0.8}, {5, 0.12, 0.7}, {6, 0.06, 0.6}}};

struct Note {
    double start = 0;     // seconds into the clip
    double length = 0.2;  // seconds, release included
    double freq = 440;    // Hz at the start
    double freqEnd = 0;   // Hz reached after `glide` seconds (0: no glide)
    double glide = 0;     // seconds
    double attack = 0.003, tau = 0.1, release = 0.02;
    double gain = 1;
    std::span<const Partial> partials = kSine;
    double vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the frequency
};

void AddNote(Buffer& b, const Note& n) {
    // Start-up time matters here: the falls are running products, and each partial is a
    // phasor turned by a fixed angle per sample; glides and vibrato retune the angles every
    // few samples (a control rate far above anything audible as steps).
    constexpr size_t kMaxPartials = 8;
    constexpr int kControlSamples = 16;
    const size_t partials = std::min(n.partials.size(), kMaxPartials);
    const bool glides = n.freqEnd > 0 && n.glide > 0;
    std::array<double, kMaxPartials> amp{}, decay{}, re{}, im{}, turnRe{}, turnIm{};
    for (size_t p = 0; p < partials; ++p) {
        amp[p] = n.partials[p].gain * n.gain;
        decay[p] = DecayPerSample(n.tau * n.partials[p].tauScale);
        re[p] = 1;
    }
    const int64_t first = SamplesFor(n.start);
    const int count = SamplesFor(n.length);
    for (int i = 0; i < count; ++i) {
        double t = i / kRate;
        if (i % kControlSamples == 0 && (i == 0 || glides || n.vibratoDepth > 0)) {
            double f = n.freq;
            if (glides) f *= std::pow(n.freqEnd / n.freq, std::min(t / n.glide, 1.0));
            if (n.vibratoDepth > 0) f *= 1.0 + n.vibratoDepth * std::sin(kTwoPi * n.vibratoHz * t);
            for (size_t p = 0; p < partials; ++p) {
                double step = kTwoPi * f * n.partials[p].ratio / kRate;
                turnRe[p] = std::cos(step);
                turnIm[p] = std::sin(step);
                double norm = 1.0 / std::sqrt(re[p] * re[p] + im[p] * im[p]);  // undo drift
                re[p] *= norm;
                im[p] *= norm;
            }
        }
        double v = 0;
        for (size_t p = 0; p < partials; ++p) {
            v += amp[p] * im[p];
            amp[p] *= decay[p];
            double r = re[p] * turnRe[p] - im[p] * turnIm[p];
            im[p] = re[p] * turnIm[p] + im[p] * turnRe[p];
            re[p] = r;
        }
        b.Add(first + i, v * Shape(t, n.length, n.attack, n.release));
    }
}

// Noise through a band-pass (Chamberlin state-variable filter); centre in Hz over time.
template <class Centre>
void AddNoise(Buffer& b, Noise& noise, double start, double length, double attack, double tau,
              double release, double gain, double q, Centre centre) {
    const int64_t first = SamplesFor(start);
    const int count = SamplesFor(length);
    const double decay = DecayPerSample(tau);
    const double damping = 1.0 / q;
    double low = 0, band = 0, amp = gain, f = 0;
    for (int i = 0; i < count; ++i) {
        double t = i / kRate;
        if (i % 32 == 0)  // the band moves slowly: refresh its coefficient every 32 samples
            f = 2.0 * std::sin(kTwoPi * 0.5 * std::min(centre(t), 6000.0) / kRate);
        double high = noise.Next() - low - damping * band;
        band += f * high;
        low += f * band;
        b.Add(first + i, band * amp * Shape(t, length, attack, release));
        amp *= decay;
    }
}

// Scales to the given peak and forces exact silence at the ends of a one-shot.
// Clip lengths in seconds, known without building the clips (silent clips use them).
constexpr double kButtonSeconds = 0.08;
constexpr double kBoxSeconds = 0.3;
constexpr double kBubbleSeconds = 0.2;
constexpr double kMoneySeconds = 0.5;
constexpr double kUpgradeSeconds = 1.0;
constexpr double kStarSeconds = 0.7;
constexpr double kWhooshSeconds = 0.45;
constexpr double kMissionCompletedSeconds = 1.5;
constexpr double kMusicSeconds = 16.0;

std::shared_ptr<const AudioClip> Finish(std::string_view name, Buffer b, float peak) {
    float top = 0;
    for (float v : b.s)
        top = std::max(top, std::fabs(v));
    if (top > 0)
        for (float& v : b.s)
            v *= peak / top;
    if (!b.wrap && !b.s.empty()) {
        b.s.front() = 0;
        b.s.back() = 0;
    }
    return std::make_shared<const AudioClip>(std::string(name), std::move(b.s));
}

std::shared_ptr<const AudioClip> MakeButton() {
    Buffer b(kButtonSeconds);
    Noise noise;
    // A short wooden "tock": a falling sine with a touch of filtered noise for the contact.
    AddNote(b, {.length = 0.08,
                .freq = 1400,
                .freqEnd = 800,
                .glide = 0.03,
                .attack = 0.0015,
                .tau = 0.014,
                .release = 0.02,
                .gain = 1.0});
    AddNoise(b, noise, 0, 0.03, 0.001, 0.004, 0.01, 0.25, 1.5, [](double) { return 3000.0; });
    return Finish(SoundSynth::Button, std::move(b), 0.9f);
}

std::shared_ptr<const AudioClip> MakeBox() {
    Buffer b(kBoxSeconds);
    Noise noise;
    // The lid's pop: a fast upward sweep, a puff of air, then a bright ring.
    AddNote(b, {.length = 0.25,
                .freq = 220,
                .freqEnd = 660,
                .glide = 0.04,
                .attack = 0.002,
                .tau = 0.06,
                .release = 0.06,
                .gain = 1.0});
    AddNoise(b, noise, 0, 0.08, 0.001, 0.015, 0.03, 0.5, 1.2, [](double) { return 1500.0; });
    AddNote(b, {.start = 0.03,
                .length = 0.27,
                .freq = 1320,
                .attack = 0.003,
                .tau = 0.05,
                .release = 0.08,
                .gain = 0.3,
                .partials = kBell});
    return Finish(SoundSynth::Box, std::move(b), 0.9f);
}

std::shared_ptr<const AudioClip> MakeBubble() {
    Buffer b(kBubbleSeconds);
    // Two "bloops": sines whose pitch rises as a bubble's does when it closes.
    AddNote(b, {.length = 0.14,
                .freq = 350,
                .freqEnd = 1400,
                .glide = 0.12,
                .attack = 0.005,
                .tau = 0.06,
                .release = 0.04,
                .gain = 1.0});
    AddNote(b, {.start = 0.07,
                .length = 0.13,
                .freq = 600,
                .freqEnd = 2000,
                .glide = 0.1,
                .attack = 0.004,
                .tau = 0.04,
                .release = 0.04,
                .gain = 0.45});
    return Finish(SoundSynth::Bubble, std::move(b), 0.9f);
}

std::shared_ptr<const AudioClip> MakeMoney() {
    Buffer b(kMoneySeconds);
    // The classic two-note coin: B5, then a ringing E6.
    AddNote(b, {.length = 0.09,
                .freq = MidiToHz(83),
                .attack = 0.002,
                .tau = 0.2,
                .release = 0.02,
                .gain = 0.7,
                .partials = kCoin});
    AddNote(b, {.start = 0.07,
                .length = 0.43,
                .freq = MidiToHz(88),
                .attack = 0.002,
                .tau = 0.13,
                .release = 0.12,
                .gain = 0.8,
                .partials = kCoin});
    return Finish(SoundSynth::Money, std::move(b), 0.9f);
}

std::shared_ptr<const AudioClip> MakeUpgrade() {
    Buffer b(kUpgradeSeconds);
    // A rising C major arpeggio on bells; the top note rings longest.
    constexpr std::array<int, 4> kNotes = {72, 76, 79, 84};
    for (size_t i = 0; i < kNotes.size(); ++i) {
        bool last = i + 1 == kNotes.size();
        double start = 0.07 * static_cast<double>(i);
        AddNote(b, {.start = start,
                    .length = 1.0 - start,
                    .freq = MidiToHz(kNotes[i]),
                    .attack = 0.003,
                    .tau = last ? 0.35 : 0.2,
                    .release = 0.15,
                    .gain = 0.6,
                    .partials = kBell});
    }
    return Finish(SoundSynth::Upgrade, std::move(b), 0.9f);
}

std::shared_ptr<const AudioClip> MakeStar() {
    Buffer b(kStarSeconds);
    Noise noise;
    // Quick high bell notes climbing, over a faint airy shimmer.
    constexpr std::array<int, 5> kNotes = {88, 91, 95, 98, 100};
    for (size_t i = 0; i < kNotes.size(); ++i) {
        double start = 0.045 * static_cast<double>(i);
        AddNote(b, {.start = start,
                    .length = 0.7 - start,
                    .freq = MidiToHz(kNotes[i]),
                    .attack = 0.002,
                    .tau = 0.09,
                    .release = 0.1,
                    .gain = 0.5,
                    .partials = kBell,
                    .vibratoHz = 7,
                    .vibratoDepth = 0.004});
    }
    AddNoise(b, noise, 0, 0.6, 0.05, 0.2, 0.2, 0.08, 3.0, [](double) { return 5500.0; });
    return Finish(SoundSynth::Star, std::move(b), 0.85f);
}

std::shared_ptr<const AudioClip> MakeWhoosh() {
    constexpr double kLength = kWhooshSeconds;
    Buffer b(kLength);
    Noise noise;
    // Air rushing past: noise whose band rises and falls as the object passes.
    AddNoise(b, noise, 0, kLength, 0.18, 0, 0.25, 1.0, 2.0, [](double t) {
        double x = t / kLength;
        return 400.0 + 2200.0 * std::sin(x * kTwoPi * 0.5) * (1.0 - 0.4 * x);
    });
    return Finish(SoundSynth::Whoosh, std::move(b), 0.8f);
}

std::shared_ptr<const AudioClip> MakeMissionCompleted() {
    Buffer b(kMissionCompletedSeconds);
    // A short fanfare: three pick-up notes, then a held C major chord with a little vibrato.
    constexpr std::array<int, 3> kPickup = {67, 72, 76};
    for (size_t i = 0; i < kPickup.size(); ++i)
        AddNote(b, {.start = 0.11 * static_cast<double>(i),
                    .length = 0.14,
                    .freq = MidiToHz(kPickup[i]),
                    .attack = 0.01,
                    .tau = 0.3,
                    .release = 0.04,
                    .gain = 0.5,
                    .partials = kBrass});
    for (int note : {72, 76, 79, 84})
        AddNote(b, {.start = 0.33,
                    .length = 1.17,
                    .freq = MidiToHz(note),
                    .attack = 0.02,
                    .tau = 0.8,
                    .release = 0.35,
                    .gain = 0.3,
                    .partials = kBrass,
                    .vibratoHz = 5.5,
                    .vibratoDepth = 0.003});
    return Finish(SoundSynth::MissionCompleted, std::move(b), 0.9f);
}

std::shared_ptr<const AudioClip> MakeMusic() {
    // 120 beats a minute, eight bars of 4/4: 16 s, and an eighth note is exactly 11 025 samples.
    constexpr double kEighth = 0.25;
    constexpr int kBars = 8;
    static_assert(kBars * 8 * kEighth == kMusicSeconds);
    Buffer b(kMusicSeconds, /*loops=*/true);
    Noise noise;

    // I - vi - IV - V, twice.
    struct Chord {
        int bass;
        std::array<int, 3> notes;
    };
    constexpr std::array<Chord, 4> kChords = {{
        {48, {64, 67, 72}},  // C
        {45, {64, 69, 72}},  // Am
        {41, {65, 69, 72}},  // F
        {43, {62, 67, 71}},  // G
    }};
    // Melody on eighths: a MIDI note, 0 for a rest, -1 to hold the previous note.
    constexpr std::array<std::array<int, 8>, kBars> kMelody = {{
        {76, -1, 79, -1, 81, 79, 76, -1},
        {72, -1, 74, 76, -1, -1, 0, 0},
        {77, -1, 76, 74, 72, -1, 74, -1},
        {79, -1, -1, -1, 74, -1, 71, -1},
        {76, -1, 79, -1, 84, -1, 81, 79},
        {76, -1, 72, -1, 76, 79, -1, -1},
        {81, -1, 79, 77, 76, -1, 74, -1},
        {74, -1, 71, -1, 74, -1, 79, -1},
    }};

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kChords[static_cast<size_t>(bar % 4)];
        double barStart = bar * 8 * kEighth;
        for (int e = 0; e < 8; ++e) {
            double t = barStart + e * kEighth;
            // Bouncing bass: root, fifth, octave, fifth.
            if (e == 0 || e == 3 || e == 4 || e == 6) {
                int note = chord.bass + (e == 3 || e == 6 ? 7 : e == 4 ? 12 : 0);
                AddNote(b, {.start = t,
                            .length = 0.24,
                            .freq = MidiToHz(note),
                            .attack = 0.006,
                            .tau = 0.25,
                            .release = 0.06,
                            .gain = 0.32,
                            .partials = kBass});
            }
            // Plucked chords on the off-beats.
            if (e % 2 == 1)
                for (int note : chord.notes)
                    AddNote(b, {.start = t,
                                .length = 0.22,
                                .freq = MidiToHz(note),
                                .attack = 0.004,
                                .tau = 0.1,
                                .release = 0.06,
                                .gain = 0.09,
                                .partials = kPluck});
            // Soft kick on beats one and three, a light snare on two and four, hats between.
            if (e == 0 || e == 4)
                AddNote(b, {.start = t,
                            .length = 0.22,
                            .freq = 150,
                            .freqEnd = 50,
                            .glide = 0.07,
                            .attack = 0.002,
                            .tau = 0.08,
                            .release = 0.05,
                            .gain = 0.45});
            if (e == 2 || e == 6)
                AddNoise(b, noise, t, 0.15, 0.002, 0.05, 0.05, 0.5, 0.8,
                         [](double) { return 1800.0; });
            AddNoise(b, noise, t, 0.05, 0.001, 0.012, 0.02, e % 2 == 1 ? 0.22 : 0.12, 1.0,
                     [](double) { return 6000.0; });
        }
        // The melody: each note lasts as long as its holds.
        for (int e = 0; e < 8; ++e) {
            int note = kMelody[static_cast<size_t>(bar)][static_cast<size_t>(e)];
            if (note <= 0) continue;
            int held = 1;
            while (e + held < 8 &&
                   kMelody[static_cast<size_t>(bar)][static_cast<size_t>(e + held)] == -1)
                ++held;
            AddNote(b, {.start = barStart + e * kEighth,
                        .length = held * kEighth + 0.15,
                        .freq = MidiToHz(note),
                        .attack = 0.004,
                        .tau = 0.35,
                        .release = 0.12,
                        .gain = 0.34,
                        .partials = kMarimba});
        }
    }
    return Finish(SoundSynth::Music, std::move(b), 0.7f);
}

}  // namespace

namespace {

struct Entry {
    std::string_view name;
    double seconds;  // the clip's length, as its maker's buffer has it
    std::shared_ptr<const AudioClip> (*make)();
};
constexpr std::array<Entry, 9> kEntries = {{
    {SoundSynth::Button, kButtonSeconds, MakeButton},
    {SoundSynth::Box, kBoxSeconds, MakeBox},
    {SoundSynth::Bubble, kBubbleSeconds, MakeBubble},
    {SoundSynth::Money, kMoneySeconds, MakeMoney},
    {SoundSynth::Upgrade, kUpgradeSeconds, MakeUpgrade},
    {SoundSynth::Star, kStarSeconds, MakeStar},
    {SoundSynth::Whoosh, kWhooshSeconds, MakeWhoosh},
    {SoundSynth::MissionCompleted, kMissionCompletedSeconds, MakeMissionCompleted},
    {SoundSynth::Music, kMusicSeconds, MakeMusic},
}};

// Each clip is built once, under its own lock, so a short effect asked for on the frame loop
// never waits for the music being built on another thread.
std::shared_ptr<const AudioClip> Built(size_t index) {
    struct Slot {
        std::once_flag once;
        std::shared_ptr<const AudioClip> clip;
    };
    static std::array<Slot, kEntries.size()> cache;
    Slot& slot = cache[index];
    std::call_once(slot.once, [&] { slot.clip = kEntries[index].make(); });
    return slot.clip;
}

}  // namespace

std::vector<std::string_view> SoundSynth::Names() {
    std::vector<std::string_view> names;
    for (const Entry& e : kEntries)
        names.push_back(e.name);
    return names;
}

std::vector<std::shared_ptr<const AudioClip>> SoundSynth::All() {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (size_t i = 0; i < kEntries.size(); ++i)
        clips.push_back(Built(i));
    return clips;
}

std::shared_ptr<const AudioClip> SoundSynth::Find(std::string_view name) {
    for (size_t i = 0; i < kEntries.size(); ++i)
        if (kEntries[i].name == name) return Built(i);
    return nullptr;
}

std::shared_ptr<const AudioClip> SoundSynth::Silent(std::string_view name) {
    for (const Entry& e : kEntries)
        if (e.name == name)
            return std::make_shared<const AudioClip>(std::string(name), SamplesFor(e.seconds));
    return nullptr;
}

}  // namespace isle
