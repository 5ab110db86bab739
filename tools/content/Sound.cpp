// Synthesised sound effects, music loops and the map's ambient loops, written as mono 44.1 kHz Ogg Vorbis (quality 4) with a
// serial number derived from the file name, so the same sources give the same bytes.
// Usage: make_content_sound RESOURCES_DIR
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
using Buf = std::vector<float>;

// Xorshift generator whose sequence depends on the seed alone, which is what makes every sound
// repeatable. The seed must not be 0, because shifts and XORs of zero stay zero.
struct Rng {
  uint32_t s;
  float Next() {  // [-1, 1)
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// Fractions of a sample are cut off, so 0.01 s is 441 samples and 0.0001 s is 4.
size_t Len(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Note 69 is A4 at 440 Hz and 12 notes make an octave, so 60 gives about 261.6 Hz. Fractional
// notes are allowed.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Adds src into dst at `at` seconds; with `wrap` the overflow continues at the start (seamless loops).
void Mix(Buf& dst, const Buf& src, double at, float gain = 1, bool wrap = false) {
  // The destination never grows. Without `wrap`, whatever runs past its end is dropped; with
  // `wrap`, it must not be empty because the index is taken modulo its size. Sums are not clipped
  // here, so levels above 1 can build up until Normalize scales them.
  const size_t o = Len(at);
  for (size_t i = 0; i < src.size(); ++i) {
    size_t k = o + i;
    if (k >= dst.size()) {
      if (!wrap) break;
      k %= dst.size();
    }
    dst[k] += src[i] * gain;
  }
}

// Soft attack and exponential decay.
void Envelope(Buf& b, double attack, double decay) {
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    b[i] *= static_cast<float>(a * std::exp(-t / decay));
  }
}

void FadeOut(Buf& b, double seconds) {
  // Limiting the fade to the buffer's length keeps the index valid for very short sounds, and an
  // empty buffer skips the loop. Counting from the end, the last sample is multiplied by 0.
  const size_t n = std::min(b.size(), Len(seconds));
  for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

// Plucked string (Karplus-Strong) with a little brightness control.
Buf Pluck(double freq, double seconds, uint32_t seed, double bright = 0.5) {
  Buf out(Len(seconds));
  // The delay line holds one cycle, so its length sets the pitch in whole samples: 659.3 Hz gives
  // 66.9, cut to 66. At least two slots are kept so that averaging has two different neighbours.
  const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / freq));
  Buf line(period);
  // The multiplication spreads neighbouring seeds far apart, so consecutive notes of an arpeggio
  // start from unrelated noise; the 1 gives seed 0 a usable state.
  Rng rng{seed * 2654435761u + 1};
  for (auto& v : line) v = rng.Next() * 0.5f;
  // Smooth the excitation for a softer, rounder attack.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 1; i < period; ++i) line[i] = 0.5f * (line[i] + line[i - 1]);
  // Must stay at or just below 0.5, since it multiplies a sum of two samples. Brightness 0.8 gives
  // 0.4994 and 0.2 gives 0.4976; the small gap matters because it applies again on each trip round
  // the line.
  const float k = static_cast<float>(0.5 - 0.003 * (1 - bright));  // darker strings die faster
  for (size_t i = 0; i < out.size(); ++i) {
    // Each slot is read for output first and then overwritten with its filtered value for the next
    // cycle. The last slot pairs with slot 0, which this cycle has already updated.
    const size_t j = i % period;
    const float v = line[j];
    out[i] = v;
    line[j] = k * (v + line[(j + 1) % period]) * 0.998f;  // averaging low-pass, slight loss per pass
  }
  // The time constant is half the length, so a pluck still has about 14 percent of its envelope at
  // the end. One-shot effects rely on FadeOut in main to close that gap.
  Envelope(out, 0.002, seconds * 0.5);
  return out;
}

// Bell: inharmonic partials decaying at different speeds.
Buf Bell(double freq, double seconds, double decay = 0.35) {
  Buf out(Len(seconds));
  // Each row is frequency ratio, level and a factor on `decay`. With the default 0.35 the top
  // partial has a time constant of 0.0875 s, so the bright ring dies first and the fundamental
  // lasts longest.
  const double parts[][3] = {{1, 1, 1}, {2.0, 0.45, 0.6}, {2.76, 0.3, 0.4}, {5.4, 0.12, 0.25}};
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (const auto& p : parts) v += p[1] * std::sin(2 * M_PI * freq * p[0] * t) * std::exp(-t / (decay * p[2]));
    // A 3 ms ramp softens the strike.
    out[i] = static_cast<float>(v * std::min(1.0, t / 0.003));
  }
  return out;
}

// Sine sweep from f0 to f1.
Buf Sweep(double f0, double f1, double seconds, double decay) {
  Buf out(Len(seconds));
  double ph = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(out.size());
    // Phase is summed sample by sample instead of computed as frequency times time, which keeps
    // the wave continuous and the pitch on target while the frequency moves.
    ph += 2 * M_PI * (f0 + (f1 - f0) * t) / kRate;
    out[i] = static_cast<float>(std::sin(ph) + 0.2 * std::sin(2 * ph));
  }
  Envelope(out, 0.004, decay);
  return out;
}

// Noise through a one-pole low-pass (`tone` 0 dark .. 1 bright).
Buf Noise(double seconds, double tone, double decay, uint32_t seed) {
  Buf out(Len(seconds));
  // Setting the lowest bit keeps the generator's state away from zero.
  Rng rng{seed | 1u};
  float y = 0;
  // The filter's step towards each new sample: tone 0.25 gives 0.245, tone 0.95 gives 0.875.
  // Larger steps follow the noise more closely and sound brighter.
  const float a = static_cast<float>(0.02 + 0.9 * tone);
  for (auto& v : out) {
    y += a * (rng.Next() - y);
    v = y;
  }
  Envelope(out, 0.001, decay);
  return out;
}

// Wooden tap: a damped low tone under a short dark click.
Buf Tap(double freq, double seconds, uint32_t seed) {
  // The click sets the buffer length and the body is made equally long, so Mix cuts nothing. The
  // click's 12 ms decay is about half the body's 25 ms, which leaves the tone audible after it.
  Buf out = Noise(seconds, 0.25, 0.012, seed);
  Buf body = Sweep(freq * 1.3, freq, seconds, 0.025);
  Mix(out, body, 0, 0.8f);
  return out;
}

// Notes are MIDI numbers, and `tail` is both the length of each note and the room left after the
// last step. With a tail longer than `step`, the notes overlap. `seed` affects only the plucked
// variant, as Bell uses no noise.
Buf Arpeggio(const std::vector<double>& notes, double step, double tail, bool bell, uint32_t seed) {
  Buf out(Len(step * static_cast<double>(notes.size()) + tail));
  for (size_t i = 0; i < notes.size(); ++i) {
    const Buf n = bell ? Bell(Midi(notes[i]), tail, 0.3) : Pluck(Midi(notes[i]), tail, seed + static_cast<uint32_t>(i));
    // Each note is 5 percent quieter than the first one's level per step, so the fourth plays at
    // 0.85.
    Mix(out, n, step * static_cast<double>(i), 1.0f - 0.05f * static_cast<float>(i));
  }
  return out;
}

// Scales the buffer so its peak is `peak` (0.707 is -3 dBFS).
void Normalize(Buf& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::fabs(v));
  // Silence stays as it is, which avoids dividing by zero.
  if (m <= 0) return;
  for (auto& v : b) v *= peak / m;
}

// Encodes the buffer as one logical stream. False means the file could not be opened, the encoder
// refused the settings, or closing failed; create_directories reports its own errors by throwing.
bool WriteOgg(const std::filesystem::path& file, const Buf& pcm) {
  std::filesystem::create_directories(file.parent_path());
  FILE* f = std::fopen(file.string().c_str(), "wb");
  if (!f) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.4f) != 0) {
    std::fclose(f);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  uint32_t serial = 2166136261u;
  // FNV-1a hash of the file name without its directory. The mask on the next line clears the top
  // bit so the serial is a non-negative int.
  for (char c : file.filename().string()) serial = (serial ^ static_cast<uint8_t>(c)) * 16777619u;
  ogg_stream_init(&os, static_cast<int>(serial & 0x7FFFFFFF));
  ogg_packet h, hc, hcode;
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  ogg_page og;
  // Flushing pushes the three header packets out on pages of their own, because Vorbis requires
  // audio data to begin on a fresh page.
  while (ogg_stream_flush(&os, &og)) {
    std::fwrite(og.header, 1, static_cast<size_t>(og.header_len), f);
    std::fwrite(og.body, 1, static_cast<size_t>(og.body_len), f);
  }
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    // Feeds at most 4096 samples per round. Once the input is used up n is 0, and an empty buffer
    // gets there in the first round.
    const size_t n = std::min<size_t>(4096, pcm.size() - pos);
    if (n == 0) {
      // Writing zero samples tells the encoder that the input has ended, so it releases its
      // remaining blocks and marks the last packet as end of stream.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      std::copy(pcm.begin() + static_cast<long>(pos), pcm.begin() + static_cast<long>(pos + n), buf[0]);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      // The packet argument is null because finished packets come from the bitrate manager,
      // through addblock and flushpacket.
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &og)) {
          std::fwrite(og.header, 1, static_cast<size_t>(og.header_len), f);
          std::fwrite(og.body, 1, static_cast<size_t>(og.body_len), f);
          // The outer loop ends only on the page that carries the end-of-stream mark, not when the
          // samples run out, so audio still held in the encoder reaches the file.
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Block and DSP state are cleared before the vorbis_info, which the DSP state refers to.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // Closing flushes the buffered output, so a failure in that last step is reported too.
  return std::fclose(f) == 0;
}

// A calm loop of `bars` 4/4 bars: pad chords, a soft bass and a pentatonic pluck line. Every note is
// mixed with wrap-around, so the tail of the last bar rings into the first and the loop is seamless.
Buf Music(double bpm, int root, const std::vector<std::vector<int>>& chords, int bars, uint32_t seed) {
  // At 90 bpm a beat is 0.667 s and a bar 2.667 s, so twelve bars last 32 s. `chords` and each
  // chord in it must not be empty; chord values are semitones above `root`.
  const double beat = 60.0 / bpm, bar = beat * 4;
  Buf out(Len(bar * bars));
  Rng rng{seed};
  static const int kPenta[] = {0, 2, 4, 7, 9};
  for (int b = 0; b < bars; ++b) {
    // Chords repeat in turn when there are more bars than chords: bar 5 of a four-chord list takes
    // the first again.
    const auto& ch = chords[static_cast<size_t>(b) % chords.size()];
    // Pad: detuned sines with slow attack and release over the bar.
    Buf pad(Len(bar * 1.5));
    for (size_t i = 0; i < pad.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      double v = 0;
      for (int n : ch) {
        const double f = Midi(root + n);
        // The second sine is 0.3 percent sharp, so it drifts against the first and beats slowly,
        // about 0.8 times a second at 261.6 Hz. The third adds a faint octave.
        v += std::sin(2 * M_PI * f * t) + 0.5 * std::sin(2 * M_PI * f * 1.003 * t + 1.0) + 0.15 * std::sin(4 * M_PI * f * t);
      }
      // Rises over the first 35 percent of the bar, holds until the bar ends, then falls over
      // another half bar. That release lies under the next chord's attack, which hides the change.
      const double env = std::min(1.0, t / (bar * 0.35)) * (t < bar ? 1.0 : std::max(0.0, 1 - (t - bar) / (bar * 0.5)));
      pad[i] = static_cast<float>(v * env * 0.06);
    }
    Mix(out, pad, bar * b, 1, true);
    // The chord's first note, one octave down. The same two-beat pluck is used on beats one and
    // three, slightly softer the second time.
    Buf bass = Pluck(Midi(root - 12 + ch[0]), beat * 2, seed + static_cast<uint32_t>(b), 0.2);
    Mix(out, bass, bar * b, 0.5f, true);
    Mix(out, bass, bar * b + beat * 2, 0.4f, true);
    // Melody: eighth notes, some rests, on the major pentatonic near the chord.
    for (int e = 0; e < 8; ++e) {
      // Next exceeds 0.35 about a third of the time. Even eighths sound only then and odd ones
      // only otherwise, so the off-beats carry roughly twice as many notes. A rest uses up one
      // random number and a note three, so changing this test alters the whole tune after it.
      if ((rng.Next() > 0.35f) == (e % 2 == 1)) continue;
      // Maps the random range onto degrees 0 to 4; the modulo keeps the index inside the table
      // should rounding reach 5.
      const int deg = static_cast<int>((rng.Next() + 1) * 2.5f) % 5;
      // About a quarter of the notes play one octave above the root and the rest two.
      const int oct = (rng.Next() > 0.5f) ? 12 : 24;
      Buf n = Pluck(Midi(root + kPenta[deg] + oct), beat * 1.5, seed * 31 + static_cast<uint32_t>(b * 8 + e), 0.8);
      Mix(out, n, bar * b + beat * 0.5 * e, 0.32f, true);
    }
  }
  // Done last, when the wrapped tails have been added, so the peak counts them too.
  Normalize(out, 0.5f);
  return out;
}

// ------------------------------------------------------------------------------ ambient area loops
// Every layer of a loop is periodic over the loop's length: filters run over the buffer twice so their
// state at the start is the state at the end, modulations make whole cycles, and events wrap around.
// So the last sample leads into the first as any two neighbours do, and the loop has no click.

constexpr double kLoopSeconds = 20;

// Noise through a circular one-pole low-pass (cutoff in Hz), with an optional high-pass above `lowCut`.
Buf LoopNoise(size_t n, double cutoff, double lowCut, uint32_t seed) {
  Buf white(n);
  // Scrambles small seeds so that layers numbered 1, 2, 3 start from unrelated states.
  Rng rng{seed * 747796405u + 2891336453u};
  for (auto& v : white) v = rng.Next();
  // Turns a cutoff in Hz into a filter step: 900 Hz gives about 0.12. A `lowCut` of 0 gives a step
  // of 0, and the high-pass is then bypassed below.
  const float a = static_cast<float>(1 - std::exp(-2 * M_PI * cutoff / kRate));
  const float h = static_cast<float>(1 - std::exp(-2 * M_PI * lowCut / kRate));
  Buf out(n);
  float lp = 0, lp2 = 0, hp = 0;
  // The first pass only settles the filters, and the second overwrites its output starting from
  // the state left at the buffer's end. Even a 20 Hz filter forgets its past within about 8 ms, so
  // the state is fully settled after one pass of a long loop.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < n; ++i) {
      lp += a * (white[i] - lp);
      lp2 += a * (lp - lp2);
      // Two low-passes in a row give a steeper slope than one. Subtracting a slower low-pass of
      // the result removes the rumble below `lowCut`.
      hp += h * (lp2 - hp);
      out[i] = lowCut > 0 ? lp2 - hp : lp2;
    }
  // Scaled to a peak of 1, so the gains used by the callers compare directly whatever the cutoff.
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  if (peak > 0)
    for (auto& v : out) v /= peak;
  return out;
}

// Multiplies by 1 - depth/2 + depth/2 * sin, in whole `cycles` over the buffer (two summed rates).
void LoopSwell(Buf& b, int cycles, int cycles2, double depth, double phase) {
  const double n = static_cast<double>(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / n;
    // The weights add up to 1, so the gain stays between 1 - depth and 1: depth 0.8 never falls
    // below 0.2. Both cycle counts must be whole numbers or the ends would not meet; the phase may
    // be anything.
    const double m = 0.6 * std::sin(2 * M_PI * cycles * t + phase) + 0.4 * std::sin(2 * M_PI * cycles2 * t + 2 * phase);
    b[i] *= static_cast<float>(1 - depth * 0.5 + depth * 0.5 * m);
  }
}

// A bird call: a few quick up-and-down whistles.
Buf Chirp(double f, int notes, uint32_t seed) {
  Rng rng{seed};
  // One whistle lasts 0.07 to 0.13 s, the same for the whole call. Each takes 1.4 times its
  // length, which leaves a short gap after it.
  const double note = 0.07 + 0.03 * (rng.Next() + 1);
  Buf out(Len(note * notes * 1.4));
  for (int k = 0; k < notes; ++k) {
    const double base = f * (1 + 0.12 * rng.Next());
    Buf c(Len(note));
    double ph = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      const double t = static_cast<double>(i) / c.size();
      // Pitch rises 35 percent to the middle and comes back, with a light flutter of 30 cycles per
      // whistle. The half-sine level on the next line starts and ends at zero, so no whistle
      // clicks.
      ph += 2 * M_PI * base * (1 + 0.35 * std::sin(M_PI * t) + 0.05 * std::sin(2 * M_PI * 30 * t)) / kRate;
      c[i] = static_cast<float>(std::sin(ph) * std::sin(M_PI * t));
    }
    Mix(out, c, k * note * 1.4);
  }
  return out;
}

// A crackle: a tiny burst of bright noise.
Buf Crack(uint32_t seed, double len = 0.012) {
  // The decay follows the length, leaving under 4 percent of the level at the end.
  Buf b = Noise(len, 0.9, len * 0.3, seed);
  return b;
}

// A drip: a short rising sine blip.
Buf Drip(double f, uint32_t seed) {
  (void)seed;
  Buf b(Len(0.12));
  double ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Over its 0.12 s the pitch climbs by 30 percent, though most of the drip is gone after the
    // first 25 ms time constants.
    ph += 2 * M_PI * f * (1 + 2.5 * t) / kRate;
    b[i] = static_cast<float>(std::sin(ph) * std::exp(-t / 0.025));
  }
  return b;
}

// A gull: a falling, wavering cry.
Buf Gull(double f) {
  Buf b(Len(0.45));
  double ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Glides from 1.25 f down to 0.75 f, with a 3 percent waver 18 times a second.
    const double fr = f * (1.25 - 0.5 * t / 0.45) * (1 + 0.03 * std::sin(2 * M_PI * 18 * t));
    ph += 2 * M_PI * fr / kRate;
    const double env = std::min(1.0, t / 0.03) * std::exp(-t / 0.25);
    b[i] = static_cast<float>((std::sin(ph) + 0.3 * std::sin(2 * ph) + 0.15 * std::sin(3 * ph)) * env);
  }
  return b;
}

// A buzz (bees, insects): a detuned pulse at `f`, amplitude pulsing at `rate` Hz, whole cycles.
Buf LoopBuzz(size_t n, double f, double rate, double vibrato) {
  Buf b(n);
  const double len = static_cast<double>(n) / kRate;
  // Each rate is moved to the nearest one that completes whole cycles in the loop. In 20 s, 0.7 Hz
  // is exactly 14 cycles; in 7 s it would be 4.9 and become 5, or 0.714 Hz.
  const double fr = std::round(f * len) / len, rr = std::round(rate * len) / len, vr = std::round(0.7 * len) / len;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Vibrato is a phase swing of about four times `vibrato` radians. For 6 that is 24 radians at
    // 0.7 Hz, or roughly 17 Hz of pitch movement either way.
    const double ph = 2 * M_PI * fr * t + vibrato * std::sin(2 * M_PI * vr * t) * fr / std::max(1.0, f) * 4;
    const double v = std::sin(ph) + 0.5 * std::sin(2 * ph + 0.3) + 0.3 * std::sin(3 * ph + 0.7);
    b[i] = static_cast<float>(v * (0.6 + 0.4 * std::sin(2 * M_PI * rr * t)));
  }
  return b;
}

// Scatters `count` copies of what `make(k)` returns over the loop, wrapping at the end.
void Scatter(Buf& out, int count, float gain, uint32_t seed, const std::function<Buf(int)>& make) {
  Rng rng{seed};
  const double len = static_cast<double>(out.size()) / kRate;
  for (int k = 0; k < count; ++k) {
    // Each copy gets its own slot of len / count and moves up to 45 percent of a slot from the
    // middle. Four copies in 20 s have 5 s slots, so the first starts between 0.25 and 4.75 s.
    // This avoids bunching without an audible rhythm.
    const double at = (k + 0.5 + 0.45 * rng.Next()) * len / count;
    Mix(out, make(k), at, gain * (0.6f + 0.4f * std::abs(rng.Next())), true);
  }
}

// Builds one loop by adding layers to a silent buffer; kinds that share a branch differ only where
// `kind` is tested again. A name that matches no branch stays silent, since Normalize leaves
// silence alone.
Buf Ambient(const std::string& kind) {
  const size_t n = Len(kLoopSeconds);
  Buf out(n, 0.0f);
  // A bed has exactly the loop's length, so it is mixed at 0 without wrapping. The seed also sets
  // the swell's phase, so beds with equal cycle counts do not rise and fall together.
  auto bed = [&](double cutoff, double lowCut, float gain, int cycles, int cycles2, double depth, uint32_t seed) {
    Buf b = LoopNoise(n, cutoff, lowCut, seed);
    LoopSwell(b, cycles, cycles2, depth, seed * 0.37);
    Mix(out, b, 0, gain);
  };
  // Calls rotate through three pitches (f, 1.25 f, 1.5 f) and two to five whistles.
  auto birds = [&](int count, double f, uint32_t seed) {
    Scatter(out, count, 0.35f, seed, [&](int k) { return Chirp(f * (1 + 0.25 * (k % 3)), 2 + k % 4, seed + k); });
  };
  if (kind == "Forest") {
    bed(900, 80, 0.5f, 3, 7, 0.6, 1);
    birds(6, 2600, 2);
  } else if (kind == "Birds") {
    bed(1400, 200, 0.2f, 2, 5, 0.5, 3);
    birds(16, 3000, 4);
  } else if (kind == "Stream" || kind == "Fountain") {
    bed(2400, 300, 0.55f, 5, 11, 0.3, 5);
    Scatter(out, kind == "Stream" ? 40 : 25, 0.25f, 6, [](int k) { return Drip(900 + 90 * (k % 7), k); });
  } else if (kind == "Waterfall") {
    bed(5000, 150, 0.8f, 2, 3, 0.15, 7);
    bed(400, 40, 0.5f, 3, 5, 0.2, 8);
  } else if (kind == "DesertWind" || kind == "SnowWind") {
    bed(kind == "SnowWind" ? 700 : 450, 60, 0.8f, 2, 5, 0.8, 9);
    // A band of noise between the two cutoffs, heard as a whistle over the wind. Depth 1 lets it
    // fade almost away between gusts.
    Buf whistle = LoopNoise(n, kind == "SnowWind" ? 1800 : 1200, kind == "SnowWind" ? 1300 : 800, 10);
    LoopSwell(whistle, 3, 4, 1.0, 1.3);
    Mix(out, whistle, 0, 0.3f);
  } else if (kind == "Fire" || kind == "FireCrackle" || kind == "Hearth") {
    bed(300, 40, 0.6f, 4, 9, 0.4, 11);
    Scatter(out, kind == "FireCrackle" ? 120 : 70, 0.5f, 12, [](int k) { return Crack(100 + k, 0.006 + 0.002 * (k % 4)); });
  } else if (kind == "Waves" || kind == "Harbour") {
    // Four cycles in 20 s bring a wave every five seconds.
    bed(800, 50, 0.9f, 4, 8, 0.9, 13);
    bed(3000, 600, 0.25f, 4, 8, 1.0, 14);
    if (kind == "Harbour") {
      Scatter(out, 4, 0.3f, 15, [](int k) { return Sweep(180 + 20 * k, 140 + 15 * k, 0.5, 0.3); });
      // A single bell at 9 s, placed once per loop.
      Mix(out, Bell(Midi(76), 1.5, 0.6), 9.0, 0.25f, true);
    }
  } else if (kind == "Gulls") {
    bed(800, 50, 0.45f, 3, 7, 0.8, 16);
    Scatter(out, 7, 0.4f, 17, [](int k) { return Gull(1100 + 80 * (k % 3)); });
  } else if (kind == "Market" || kind == "Village" || kind == "Courtyard") {
    // A murmur of voices: band-limited noise with a quick, irregular swell, and the odd clink or bell.
    Buf m = LoopNoise(n, 700, 180, 18);
    // Over 20 s these are 3 and 4.85 swells a second, close to the pace of syllables.
    LoopSwell(m, 60, 97, 0.7, 0.5);
    Mix(out, m, 0, 0.55f);
    bed(1200, 200, 0.2f, 3, 5, 0.3, 19);
    if (kind == "Village") birds(6, 2800, 20);
    Scatter(out, kind == "Market" ? 10 : 4, 0.22f, 21, [](int k) { return Bell(Midi(84 + (k % 3) * 3), 0.4, 0.12); });
  } else if (kind == "Cave" || kind == "Pickaxe") {
    bed(160, 25, 0.7f, 2, 3, 0.3, 22);
    // Each drip is followed by two echoes 0.18 s apart, each at about a third of the one before.
    // The last ends at 0.48 s, inside the 0.5 s buffer.
    Scatter(out, 14, 0.3f, 23, [](int k) {
      Buf d = Drip(1500 + 150 * (k % 5), k);
      Buf e(Len(0.5));
      Mix(e, d, 0);
      Mix(e, d, 0.18, 0.35f);
      Mix(e, d, 0.36, 0.12f);
      return e;
    });
    if (kind == "Pickaxe")
      Scatter(out, 16, 0.35f, 24, [](int k) {
        Buf t = Tap(900 + 40 * (k % 3), 0.08, 300 + k);
        Mix(t, Bell(2400, 0.1, 0.03), 0, 0.4f);
        return t;
      });
  } else if (kind == "Jungle" || kind == "Insects") {
    bed(1800, 300, 0.35f, 4, 9, 0.5, 25);
    Buf buzz = LoopBuzz(n, 4200, 38, 1);
    LoopSwell(buzz, 6, 11, 1.0, 0.2);
    Mix(out, buzz, 0, kind == "Insects" ? 0.18f : 0.08f);
    birds(kind == "Jungle" ? 10 : 3, 2200, 26);
  } else if (kind == "Lava") {
    bed(120, 20, 0.9f, 3, 5, 0.4, 27);
    Scatter(out, 18, 0.4f, 28, [](int k) { return Drip(140 + 20 * (k % 4), k); });
  } else if (kind == "Bees") {
    bed(1200, 200, 0.15f, 2, 5, 0.3, 29);
    // Two buzzes with different pitch, pulse and swell, so one comes forward as the other recedes.
    Buf b = LoopBuzz(n, 215, 5, 6);
    LoopSwell(b, 5, 8, 1.0, 0.7);
    Mix(out, b, 0, 0.25f);
    Buf b2 = LoopBuzz(n, 240, 7, 5);
    LoopSwell(b2, 3, 7, 1.0, 2.1);
    Mix(out, b2, 0, 0.18f);
  }
  Normalize(out, 0.4f);  // quiet beds under the music, about -8 dBFS peak
  return out;
}

// `path` is relative to the resources folder and has no extension. `music` marks loops whose level
// is already set and whose ends must stay untouched.
struct Job {
  std::string path;
  std::function<Buf()> make;
  bool music = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RESOURCES_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path res = argv[1];
  std::vector<Job> jobs;
  // Only stores the recipe; the sound is made in the loop at the end of main, so one buffer at a
  // time is held. Recipes run after their surroundings have moved on and therefore capture by
  // value.
  auto fx = [&](const std::string& path, std::function<Buf()> f) { jobs.push_back({path, std::move(f)}); };
  const double C5 = 72;
  // Common
  fx("Audio/Common/Coins", [] { return Arpeggio({88, 93}, 0.05, 0.25, true, 1); });
  fx("Audio/Common/Coins2", [] { return Arpeggio({86, 91, 95}, 0.04, 0.25, true, 2); });
  fx("Audio/Common/Coins3", [] { return Arpeggio({91, 95, 98}, 0.035, 0.22, true, 3); });
  fx("Audio/Common/Coins4", [] { return Arpeggio({84, 88, 91, 96}, 0.04, 0.28, true, 4); });
  fx("Audio/Common/CoinsAppear", [] { return Arpeggio({96, 91}, 0.03, 0.2, true, 5); });
  fx("Audio/Common/Bank", [] { return Arpeggio({81, 88, 93, 100}, 0.05, 0.3, true, 6); });
  fx("Audio/Common/Purpl", [] { Buf b = Sweep(600, 1100, 0.2, 0.08); return b; });
  fx("Audio/Common/LC_Firework", [] {
    Buf b = Noise(0.4, 0.7, 0.09, 7);
    Mix(b, Sweep(300, 120, 0.2, 0.05), 0, 0.6f);
    return b;
  });
  fx("Audio/Common/LC_Done", [=] { return Arpeggio({C5 + 7, C5 + 12, C5 + 16}, 0.07, 0.3, false, 8); });
  fx("Audio/Common/LC_LevelComplete", [=] { return Arpeggio({C5, C5 + 4, C5 + 7, C5 + 12}, 0.08, 0.4, false, 9); });
  fx("Audio/Common/LC_Bonus", [=] { return Arpeggio({C5 + 12, C5 + 16}, 0.06, 0.3, true, 10); });
  fx("Audio/Common/ButtonHover", [] { return Bell(Midi(96), 0.05, 0.02); });
  fx("Audio/Common/ButtonClick", [] { return Tap(900, 0.06, 11); });
  fx("Audio/Common/Window", [] { return Sweep(440, 660, 0.2, 0.08); });
  fx("Audio/Common/WindowOpen", [] {
    Buf b = Sweep(380, 760, 0.22, 0.09);
    Mix(b, Noise(0.22, 0.6, 0.05, 12), 0, 0.3f);
    return b;
  });
  fx("Audio/Common/WindowClose", [] {
    Buf b = Sweep(700, 350, 0.16, 0.06);
    Mix(b, Noise(0.16, 0.6, 0.04, 13), 0, 0.3f);
    return b;
  });
  fx("Audio/Common/Drop", [] { return Sweep(620, 280, 0.2, 0.07); });
  fx("Audio/Common/PigInput", [] { return Pluck(Midi(76), 0.2, 14); });
  fx("Audio/Common/NoNo", [] {
    // The second pluck starts at 0.14 s and lasts 0.18 s, which fills the 0.32 s exactly.
    Buf b(Len(0.32));
    Mix(b, Pluck(Midi(62), 0.16, 15, 0.3), 0);
    Mix(b, Pluck(Midi(58), 0.18, 16, 0.3), 0.14);
    return b;
  });
  fx("Audio/Common/ChestOpen", [=] {
    Buf b = Tap(180, 0.1, 17);
    Buf a = Arpeggio({C5, C5 + 7, C5 + 12, C5 + 16}, 0.05, 0.3, true, 18);
    // Lengthened by the arpeggio's delay so that its tail is not cut by Mix.
    Buf out(a.size() + Len(0.08));
    Mix(out, b, 0);
    Mix(out, a, 0.08, 0.8f);
    return out;
  });
  fx("Audio/Common/ChestDrop", [] { return Tap(120, 0.2, 19); });
  fx("Audio/Common/ComboPlace", [] { return Pluck(Midi(81), 0.2, 20); });
  fx("Audio/Common/GetRes", [=] { return Arpeggio({C5 + 9, C5 + 14}, 0.05, 0.22, true, 21); });
  // Cards
  fx("Audio/Cards/BonusCombo", [=] { return Arpeggio({C5, C5 + 4, C5 + 7, C5 + 12, C5 + 16}, 0.06, 0.35, false, 22); });
  fx("Audio/Cards/CardStart", [] { return Noise(0.12, 0.45, 0.03, 23); });
  fx("Audio/Cards/CardOpen", [] {
    Buf b = Noise(0.1, 0.6, 0.02, 24);
    Mix(b, Sweep(500, 800, 0.06, 0.02), 0, 0.3f);
    return b;
  });
  fx("Audio/Cards/PileOpen", [] { return Noise(0.1, 0.5, 0.025, 25); });
  fx("Audio/Cards/PileOpen1", [] { return Noise(0.12, 0.4, 0.03, 26); });
  fx("Audio/Cards/Undo", [] { return Sweep(800, 450, 0.18, 0.07); });
  fx("Audio/Cards/Wild", [=] { return Arpeggio({C5 + 12, C5 + 16, C5 + 19, C5 + 24}, 0.04, 0.3, true, 27); });
  fx("Audio/Cards/Plus5", [=] { return Arpeggio({C5 + 7, C5 + 12}, 0.06, 0.25, false, 28); });
  fx("Audio/Cards/Plus5_1", [=] { return Arpeggio({C5 + 12, C5 + 7}, 0.06, 0.25, false, 29); });
  fx("Audio/Cards/CardFinal", [=] { return Arpeggio({C5 + 4, C5 + 7, C5 + 12}, 0.05, 0.3, true, 30); });
  fx("Audio/Cards/LevelLose", [=] {
    Buf b(Len(0.7));
    Mix(b, Pluck(Midi(C5 - 5), 0.4, 31, 0.3), 0);
    Mix(b, Pluck(Midi(C5 - 10), 0.45, 32, 0.3), 0.22);
    return b;
  });
  fx("Audio/Cards/LevelWin", [=] { return Arpeggio({C5, C5 + 4, C5 + 7, C5 + 12, C5 + 16, C5 + 19}, 0.07, 0.45, false, 33); });
  fx("Audio/Cards/LevelWin2", [=] { return Arpeggio({C5 + 7, C5 + 12, C5 + 16, C5 + 19, C5 + 24}, 0.06, 0.45, true, 34); });
  fx("Audio/Cards/CardCoins", [] { return Arpeggio({91, 96}, 0.04, 0.2, true, 35); });
  fx("Audio/Cards/JackpotAppear", [=] { return Arpeggio({C5, C5 + 7, C5 + 12, C5 + 19, C5 + 24}, 0.05, 0.4, true, 36); });
  fx("Audio/Cards/JackpotGet", [=] { return Arpeggio({C5 + 24, C5 + 19, C5 + 16, C5 + 12, C5 + 24}, 0.05, 0.4, true, 37); });
  fx("Audio/Cards/IceCardFly", [] {
    Buf b = Noise(0.3, 0.8, 0.12, 38);
    Mix(b, Sweep(1800, 2600, 0.3, 0.1), 0, 0.15f);
    return b;
  });
  fx("Audio/Cards/IceBreak", [] {
    Buf b = Noise(0.3, 0.95, 0.05, 39);
    Mix(b, Bell(2600, 0.3, 0.06), 0, 0.5f);
    Mix(b, Bell(3700, 0.25, 0.04), 0.015, 0.4f);
    return b;
  });
  fx("Audio/Cards/Pair1", [] { return Arpeggio({84, 91}, 0.05, 0.2, false, 40); });
  fx("Audio/Cards/Pair1happy", [] { return Arpeggio({84, 88, 91, 96}, 0.05, 0.25, false, 41); });
  fx("Audio/Cards/WildButtonPress", [] {
    Buf b = Sweep(500, 1500, 0.25, 0.12);
    // The bell starts 0.05 s late in a buffer of its own length, so its last 50 ms are dropped and
    // the final fade smooths the cut.
    Mix(b, Bell(Midi(96), 0.25, 0.1), 0.05, 0.4f);
    return b;
  });
  fx("Audio/Cards/Cloth", [] { return Noise(0.25, 0.35, 0.08, 42); });
  fx("Audio/Cards/BombExplode", [] {
    Buf b = Noise(0.4, 0.1, 0.12, 43);
    Mix(b, Sweep(110, 40, 0.4, 0.12), 0, 1.0f);
    return b;
  });
  fx("Audio/Cards/CardPlace1", [] { return Tap(210, 0.08, 44); });
  fx("Audio/Cards/CardPlace2", [] { return Tap(250, 0.09, 45); });
  fx("Audio/Cards/CardPlace3", [] { return Tap(180, 0.07, 46); });
  fx("Audio/Cards/ChallengeStreakComplete", [=] { return Arpeggio({C5 + 4, C5 + 7, C5 + 11, C5 + 16}, 0.06, 0.35, true, 47); });
  // 33 match notes climbing the major pentatonic from C4 to E6 (about two and a half octaves, 13 pitches):
  // each pitch holds for two or three steps, each repeat a little brighter, so a long combo rises.
  static const int kPenta[] = {0, 2, 4, 7, 9};
  for (int i = 0; i < 33; ++i) {
    // Spreads 33 steps over pitches 0 to 12: i = 0, 1 and 2 give 0, i = 3 gives 1 and i = 32 gives
    // 12, which is note 60 + 24 + 4 = 88.
    const int step = i * 13 / 33;
    const double note = 60 + 12 * (step / 5) + kPenta[step % 5];
    const float shine = 0.15f + 0.02f * static_cast<float>(i);
    fx("Audio/Cards/CardMatch/CardMatch_" + std::to_string(i + 1), [note, i, shine] {
      Buf b = Pluck(Midi(note), 0.32, 100 + static_cast<uint32_t>(i), 0.8);
      Mix(b, Bell(Midi(note + 12), 0.32, 0.12), 0, shine);
      return b;
    });
  }
  // Chords I, V, vi and IV on C. Twelve bars go through them three times, so the loop returns to
  // the first chord after the last.
  jobs.push_back({"Audio/Music/Loc01_loc", [] { return Music(90, 60, {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}}, 12, 5); }, true});
  jobs.push_back({"Audio/Music/Loc01_gp", [] { return Music(96, 55, {{0, 4, 7}, {5, 9, 12}, {9, 12, 16}, {7, 11, 14}}, 14, 9); }, true});

  // Ambient loops of the map's sound areas ("Audio/Loop/{0}.ogg").
  for (const char* kind : {"Forest", "Birds", "Stream", "Fountain", "Waterfall", "DesertWind", "SnowWind", "Fire",
                           "FireCrackle", "Hearth", "Waves", "Harbour", "Gulls", "Market", "Village", "Courtyard",
                           "Cave", "Pickaxe", "Jungle", "Insects", "Lava", "Bees"})
    jobs.push_back({std::string("Audio/Loop/") + kind, [kind] { return Ambient(kind); }, true});

  bool ok = true;
  // A failed write is reported and the remaining jobs still run; the exit code is then 1, while
  // wrong usage returns 2.
  for (auto& j : jobs) {
    Buf b = j.make();
    if (!j.music) {
      // The fade comes first so that the peak is measured on the sound as it will be written.
      // Loops skip both steps, since a fade would leave a gap at the seam.
      FadeOut(b, 0.01);
      Normalize(b, 0.707f);  // -3 dBFS
    }
    if (!WriteOgg(res / (j.path + ".ogg"), b)) {
      std::fprintf(stderr, "cannot write %s\n", j.path.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
