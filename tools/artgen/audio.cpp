// Sounds: a music-box waltz that loops seamlessly and three short effects, synthesised here
// and encoded with LAME (44.1 kHz mono, with the LAME tag so decoders trim the encoder delay).
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "artgen.h"

#include "AssetNames.h"

namespace artgen {

namespace A = glimmer::assets;

namespace {

constexpr int kRate = 44100;

double midiHz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }

// Turns mono samples into a whole MP3 in memory at a constant bit rate. A failing setup, encode or
// flush step becomes an exception.
std::vector<uint8_t> encodeMp3(const std::vector<float>& pcm, int kbps) {
    lame_t l = lame_init();
    if (!l) throw std::runtime_error("lame_init");
    lame_set_in_samplerate(l, kRate);
    lame_set_out_samplerate(l, kRate);
    lame_set_num_channels(l, 1);
    lame_set_mode(l, MONO);
    lame_set_VBR(l, vbr_off);
    lame_set_brate(l, kbps);
    lame_set_quality(l, 2);
    lame_set_bWriteVbrTag(l, 1);  // Info tag with encoder delay and padding (gapless decoding)
    if (lame_init_params(l) < 0) throw std::runtime_error("lame_init_params");
    std::vector<short> s(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        s[i] = short(std::lround(std::clamp(pcm[i], -1.0f, 1.0f) * 32767.0f));
    // LAME's worst case for one encode call is 1.25 bytes a sample plus 7200; the larger allowance
    // leaves room for the flush, which writes behind the first k bytes.
    std::vector<uint8_t> out(size_t(1.25 * double(s.size())) + 7200 * 4);
    int k = lame_encode_buffer(l, s.data(), s.data(), int(s.size()), out.data(), int(out.size()));
    if (k < 0) throw std::runtime_error("lame_encode_buffer");
    int f = lame_encode_flush(l, out.data() + k, int(out.size()) - k);
    if (f < 0) throw std::runtime_error("lame_encode_flush");
    out.resize(size_t(k + f));
    unsigned char tag[4096];
    // The tag is complete only after the flush. It overwrites the placeholder frame LAME put at
    // the start of the stream, so out doesn't grow.
    size_t t = lame_get_lametag_frame(l, tag, sizeof tag);
    if (t > 0 && t <= out.size()) std::memcpy(out.data(), tag, t);
    lame_close(l);
    return out;
}

// Adds a voice into a circular buffer of n samples (the loop), starting at sample `at`.
template <class Voice>
void addCircular(std::vector<double>& buf, long at, long len, Voice v) {
    // A tail running past the end lands on the loop's start. The last bar's pad begins at 529200
    // and lasts 141750 samples, so in a loop of 604800 its final 66150 sound over the opening.
    // `at` must not be negative, since % would keep the sign.
    long n = long(buf.size());
    for (long i = 0; i < len; ++i) buf[size_t((at + i) % n)] += v(double(i) / kRate);
}

// Unlike addCircular, this drops whatever would pass the end of buf, so a caller may give a length
// that overshoots, as click does for its later notes.
template <class Voice>
void addLinear(std::vector<double>& buf, long at, long len, Voice v) {
    for (long i = 0; i < len && at + i < long(buf.size()); ++i) buf[size_t(at + i)] += v(double(i) / kRate);
}

auto musicBox(double hz, double amp) {
    // Higher notes die away sooner: the time constant is 0.9 s up to 500 Hz, about 0.75 s at 880
    // Hz and 0.35 s from 1875 Hz up.
    double tau = std::clamp(0.9 - (hz - 500) / 2500.0, 0.35, 0.9);
    return [=](double t) {
        double env = (t < 0.004 ? t / 0.004 : 1.0) * std::exp(-t / tau);
        double w = 2 * M_PI * hz * t;
        return amp * env *
               (std::sin(w) + 0.32 * std::sin(2 * w) * std::exp(-t * 3) + 0.12 * std::sin(3 * w) * std::exp(-t * 5) +
                0.05 * std::sin(4.2 * w) * std::exp(-t * 8));
    };
}

// Fades in over 0.35 s, stays level until `hold`, then decays. The second sine is 0.3% sharp, so
// it drifts against the first and the tone slowly beats. The length given to addCircular must
// reach well past `hold`, or the release is cut off.
auto pad(double hz, double amp, double hold) {
    return [=](double t) {
        double a = std::min(1.0, t / 0.35);
        double r = t > hold ? std::exp(-(t - hold) / 0.25) : 1.0;
        double w = 2 * M_PI * hz * t;
        return amp * a * r * (std::sin(w) + 0.6 * std::sin(w * 1.003 + 1.0) + 0.15 * std::sin(2 * w));
    };
}

auto pluck(double hz, double amp, double tau) {
    return [=](double t) {
        double env = (t < 0.006 ? t / 0.006 : 1.0) * std::exp(-t / tau);
        double w = 2 * M_PI * hz * t;
        return amp * env * (std::sin(w) + 0.25 * std::sin(2 * w) * std::exp(-t * 6));
    };
}

std::vector<float> normalise(const std::vector<double>& b, double peak) {
    // The tiny floor keeps a silent buffer from dividing by zero; it comes out as zeros.
    double m = 1e-9;
    for (double v : b) m = std::max(m, std::fabs(v));
    std::vector<float> o(b.size());
    for (size_t i = 0; i < b.size(); ++i) o[i] = float(b[i] / m * peak);
    return o;
}

std::vector<float> music() {
    // 3/4 at 105 BPM: one beat is exactly 25200 samples; 8 bars = 24 beats = 13.71 s.
    const long beat = 25200, eighth = beat / 2;
    const int bars = 8;
    const long N = beat * 3 * bars;
    std::vector<double> buf(size_t(N), 0.0);
    // chords: F, Dm, Bb, C, F, Am, Gm, C (root midi in octave 3, minor flags)
    struct Ch {
        int root;
        bool minor;
    };
    const Ch chords[bars] = {{53, false}, {50, true}, {46, false}, {48, false},
                             {53, false}, {57, true}, {55, true}, {48, false}};
    for (int b = 0; b < bars; ++b) {
        long t0 = b * 3 * beat;
        // An F bar gives 53, 57 and 60; a minor chord's third is one semitone lower.
        int r = chords[b].root, third = r + (chords[b].minor ? 3 : 4), fifth = r + 7;
        // pad: chord tones one octave up, held for the bar
        for (int m : {r + 12, third + 12, fifth + 12})
            addCircular(buf, t0, long(3 * beat + kRate * 1.5), pad(midiHz(m), 0.035, 3.0 * beat / kRate));
        // waltz: bass on 1, soft chord plucks on 2 and 3
        addCircular(buf, t0, kRate * 3, pluck(midiHz(r - 12), 0.22, 0.7));
        for (int k = 1; k <= 2; ++k)
            for (int m : {third + 12, fifth + 12})
                addCircular(buf, t0 + k * beat, kRate, pluck(midiHz(m), 0.06, 0.22));
    }
    // melody in eighths: (bar, eighth position, midi)
    struct N3 {
        int bar, pos, note;
    };
    const N3 mel[] = {
        {0, 0, 81}, {0, 2, 79}, {0, 3, 77}, {0, 4, 72},  // F
        {1, 0, 74}, {1, 2, 77}, {1, 4, 81},              // Dm
        {2, 0, 74}, {2, 2, 77}, {2, 3, 74}, {2, 4, 70},  // Bb
        {3, 0, 72}, {3, 2, 76}, {3, 4, 79},              // C
        {4, 0, 77}, {4, 2, 81}, {4, 3, 79}, {4, 4, 77},  // F
        {5, 0, 76}, {5, 2, 72}, {5, 4, 69},              // Am
        {6, 0, 70}, {6, 2, 74}, {6, 4, 79}, {6, 5, 77},  // Gm
        {7, 0, 76}, {7, 2, 72}, {7, 3, 74}, {7, 4, 76},  // C
    };
    for (auto& n : mel) {
        // pos counts eighths, six to a bar: {6, 5, 77} starts at 453600 + 63000 = 516600.
        long at = n.bar * 3 * beat + n.pos * eighth;
        addCircular(buf, at, kRate * 3, musicBox(midiHz(n.note), 0.16));
        // a soft octave sparkle on the downbeats
        if (n.pos == 0) addCircular(buf, at, kRate * 2, musicBox(midiHz(n.note + 12), 0.03));
    }
    // circular echo taps keep the seam continuous
    std::vector<double> out(buf.size());
    const long d1 = long(0.19 * kRate), d2 = long(0.38 * kRate);
    // Adding N before the modulo keeps the index from going negative in the first samples, which
    // take their echo from the loop's end. Both taps read buf, not out, so an echo is not echoed
    // again.
    for (long i = 0; i < N; ++i)
        out[size_t(i)] = buf[size_t(i)] + 0.22 * buf[size_t((i - d1 + N) % N)] + 0.1 * buf[size_t((i - d2 + N) % N)];
    return normalise(out, 0.7);
}

std::vector<float> click(bool main) {
    std::vector<double> b(size_t(main ? kRate * 0.55 : kRate * 0.14), 0.0);
    if (!main) {
        addLinear(b, 0, long(b.size()), [](double t) {
            double f = 900 + 700 * std::exp(-t * 60);
            double env = (t < 0.002 ? t / 0.002 : 1.0) * std::exp(-t / 0.028);
            return 0.8 * env * std::sin(2 * M_PI * f * t) + 0.2 * env * std::sin(4 * M_PI * f * t);
        });
    } else {
        // Three rising notes start 80 ms apart and still ring when the buffer ends, hence the fade
        // below.
        addLinear(b, 0, long(b.size()), musicBox(midiHz(84), 0.5));
        addLinear(b, long(kRate * 0.08), long(b.size()), musicBox(midiHz(91), 0.5));
        addLinear(b, long(kRate * 0.16), long(b.size()), musicBox(midiHz(96), 0.35));
    }
    // short fade at the very end
    long f = long(kRate * 0.01);
    // i counts back from the end: the last sample is multiplied by 0 and the one 440 before it by
    // 440/441, so the sound ends without a step.
    for (long i = 0; i < f; ++i) b[b.size() - 1 - size_t(i)] *= double(i) / f;
    return normalise(b, 0.8);
}

std::vector<float> particleSound() {
    std::vector<double> b(size_t(kRate * 0.9), 0.0);
    // The fixed seed gives the same tones on each run. Start and pitch are drawn in turn, so an
    // added or reordered draw changes the tones after it.
    Rng r(4242);
    for (int i = 0; i < 14; ++i) {
        long at = long(r.range(0, 0.5) * kRate);
        double hz = r.range(1800, 4200);
        addLinear(b, at, long(kRate * 0.4), [=](double t) {
            double env = (t < 0.002 ? t / 0.002 : 1.0) * std::exp(-t / 0.12);
            return 0.3 * env * (std::sin(2 * M_PI * hz * t) + 0.3 * std::sin(2 * M_PI * hz * 2.76 * t));
        });
    }
    // a soft rising shimmer underneath
    addLinear(b, 0, long(b.size()), [](double t) {
        double env = std::sin(std::min(1.0, t / 0.8) * M_PI) * 0.25;
        // The phase is the integral of the pitch: 900t + 600t² means 900 + 1200t Hz, a glide from
        // 900 to 1980 Hz over the 0.9 s.
        return env * std::sin(2 * M_PI * (900 * t + 600 * t * t));
    });
    long f = long(kRate * 0.02);
    for (long i = 0; i < f; ++i) b[b.size() - 1 - size_t(i)] *= double(i) / f;
    return normalise(b, 0.75);
}

}  // namespace

// Jobs may run in parallel, so each builds its own buffers and random numbers and shares only the
// Output. The music has a job to itself; the three short effects share the other.
void registerAudio(std::vector<Job>& jobs) {
    addJob(jobs, [](Output& o) { o.raw(A::kMusic, encodeMp3(music(), 128)); });
    addJob(jobs, [](Output& o) {
        o.raw(A::kSoundClick, encodeMp3(click(false), 96));
        o.raw(A::kSoundClickMain, encodeMp3(click(true), 96));
        o.raw(A::kSoundParticle, encodeMp3(particleSound(), 96));
    });
}

}  // namespace artgen
