// Writes the game's sound effects and its music loop as 16-bit mono WAV files (22050 Hz) from
// code:
//
//   synth_sounds [output folder, default assets/Audio]
//
// Each sound is a few voices made of oscillators and noise, shaped by envelopes and simple
// filters, mixed and normalised to the same peak. The noise comes from a fixed-seed generator,
// so every run writes exactly the same files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/WavFile.h"

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

using Signal = std::vector<double>;

// --- sources --------------------------------------------------------------------------------

enum class Wave { Sine, Square, Saw, Triangle };

// An oscillator whose frequency (Hz) may change over time (seconds).
Signal Tone(double seconds, Wave wave, const std::function<double(double)>& frequency) {
  Signal out(static_cast<size_t>(seconds * Rate));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / Rate;
    phase += frequency(t) / Rate;
    double p = phase - std::floor(phase);
    switch (wave) {
      case Wave::Sine:
        out[i] = std::sin(2 * Pi * p);
        break;
      case Wave::Square:
        out[i] = p < 0.5 ? 1 : -1;
        break;
      case Wave::Saw:
        out[i] = 2 * p - 1;
        break;
      case Wave::Triangle:
        out[i] = 4 * std::abs(p - 0.5) - 1;
        break;
    }
  }
  return out;
}

Signal Tone(double seconds, Wave wave, double hz) {
  return Tone(seconds, wave, [hz](double) { return hz; });
}

// A frequency gliding exponentially from a to b over seconds.
std::function<double(double)> Glide(double a, double b, double seconds) {
  return [=](double t) { return a * std::pow(b / a, std::min(t / seconds, 1.0)); };
}

std::uint32_t noiseState = 0x2545F491u;

Signal Noise(double seconds) {
  Signal out(static_cast<size_t>(seconds * Rate));
  for (double& s : out) {
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    s = static_cast<double>(noiseState) / 2147483648.0 - 1;
  }
  return out;
}

// --- shaping --------------------------------------------------------------------------------

// Attack (linear), then exponential decay to about -60 dB at the end of the signal.
Signal& Envelope(Signal& s, double attack, double decayPower = 1) {
  double seconds = static_cast<double>(s.size()) / Rate;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / Rate;
    double a = attack > 0 ? std::min(t / attack, 1.0) : 1;
    double d = std::exp(-6.9 * std::pow(std::max(0.0, t - attack) / std::max(seconds - attack, 1e-6), decayPower));
    s[i] *= a * d;
  }
  return s;
}

// Attack, hold at full level, then release to silence over the last release seconds.
Signal& Hold(Signal& s, double attack, double release) {
  double seconds = static_cast<double>(s.size()) / Rate;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / Rate;
    double a = attack > 0 ? std::min(t / attack, 1.0) : 1;
    double r = release > 0 ? std::clamp((seconds - t) / release, 0.0, 1.0) : 1;
    s[i] *= a * r;
  }
  return s;
}

// One-pole low-pass with a cutoff (Hz) that may move over time.
Signal& LowPass(Signal& s, const std::function<double(double)>& cutoff) {
  double y = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double k = 1 - std::exp(-2 * Pi * cutoff(static_cast<double>(i) / Rate) / Rate);
    y += k * (s[i] - y);
    s[i] = y;
  }
  return s;
}

Signal& LowPass(Signal& s, double hz) {
  return LowPass(s, [hz](double) { return hz; });
}

Signal& HighPass(Signal& s, double hz) {
  Signal low = s;
  LowPass(low, hz);
  for (size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
  return s;
}

// A resonant band around centre Hz (state-variable filter), for vowel-like colour.
Signal& BandPass(Signal& s, double centre, double q) {
  double low = 0, band = 0;
  double f = 2 * std::sin(Pi * centre / Rate);
  for (double& x : s) {
    double high = x - low - band / q;
    band += f * high;
    low += f * band;
    x = band;
  }
  return s;
}

Signal Gain(Signal s, double g) {
  for (double& x : s) x *= g;
  return s;
}

// Adds b into a starting at offset seconds, growing a as needed.
void MixInto(Signal& a, const Signal& b, double offset = 0) {
  auto start = static_cast<size_t>(offset * Rate);
  if (a.size() < start + b.size()) a.resize(start + b.size(), 0);
  for (size_t i = 0; i < b.size(); ++i) a[start + i] += b[i];
}

double Note(int semitonesFromA4) { return 440 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A short plucked note: a square and a sine an octave up, decaying.
Signal Pluck(double hz, double seconds, double brightness = 0.3) {
  Signal s = Tone(seconds, Wave::Square, hz);
  Gain(s, brightness);
  MixInto(s, Tone(seconds, Wave::Sine, hz * 2));
  LowPass(s, hz * 6);
  return Envelope(s, 0.004, 0.7);
}

// --- the sounds -----------------------------------------------------------------------------

Signal GunShot() {
  Signal crack = Noise(0.28);
  LowPass(crack, [](double t) { return 6000 * std::exp(-t * 18) + 400; });
  Envelope(crack, 0.001, 0.5);
  Signal thump = Tone(0.18, Wave::Sine, Glide(140, 45, 0.18));
  MixInto(crack, Envelope(thump, 0.002), 0);
  return crack;
}

Signal MeleeBlow() {
  Signal body = Tone(0.2, Wave::Sine, Glide(160, 55, 0.2));
  Envelope(body, 0.002, 0.8);
  Signal slap = Noise(0.06);
  LowPass(slap, 2500);
  MixInto(body, Gain(Envelope(slap, 0.001), 0.8));
  return body;
}

Signal ZombieGroan() {
  Signal voice =
      Tone(0.9, Wave::Saw, [](double t) { return 82 + 10 * std::sin(2 * Pi * 1.3 * t) + 4 * std::sin(2 * Pi * 7 * t) - 18 * t; });
  Signal a = voice, b = voice;
  BandPass(a, 600, 4);
  BandPass(b, 1100, 5);
  Signal mix = Gain(a, 1.0);
  MixInto(mix, Gain(b, 0.6));
  Signal breath = Noise(0.9);
  MixInto(mix, Gain(BandPass(breath, 900, 2), 0.25));
  return Hold(mix, 0.15, 0.35);
}

Signal BrainPickUp() {
  Signal s = Tone(0.22, Wave::Sine, [](double t) { return 260 + 1800 * t + 60 * std::sin(2 * Pi * 30 * t); });
  MixInto(s, Gain(Tone(0.22, Wave::Triangle, [](double t) { return 520 + 2400 * t; }), 0.3));
  return Envelope(s, 0.01, 1.2);
}

Signal CoinPickUp() {
  Signal s = Pluck(Note(14), 0.09, 0.5);         // B5
  MixInto(s, Pluck(Note(19), 0.22, 0.5), 0.07);  // E6
  return s;
}

Signal Arpeggio(const std::vector<int>& notes, double step, double last, double brightness) {
  Signal s;
  for (size_t i = 0; i < notes.size(); ++i) {
    bool final = i + 1 == notes.size();
    MixInto(s, Pluck(Note(notes[i]), final ? last : step * 2, brightness), step * static_cast<double>(i));
  }
  return s;
}

Signal LevelUp() { return Arpeggio({3, 7, 10, 15}, 0.08, 0.4, 0.35); }  // C5 E5 G5 C6

Signal Lab() {
  Signal s;
  const double pitches[] = {700, 1050, 880, 1320, 990, 1480};
  for (int i = 0; i < 6; ++i) {
    Signal blip = Tone(0.06, Wave::Square, Glide(pitches[i], pitches[i] * 1.3, 0.06));
    LowPass(blip, 3000);
    MixInto(s, Gain(Envelope(blip, 0.002), 0.5), 0.07 * i);
  }
  Signal hum = Tone(0.5, Wave::Saw, 110);
  LowPass(hum, 500);
  MixInto(s, Gain(Hold(hum, 0.05, 0.2), 0.35));
  return s;
}

Signal Horn(const std::vector<int>& notes, double seconds) {
  Signal s;
  for (int n : notes) {
    Signal v = Tone(seconds, Wave::Saw, [hz = Note(n)](double t) { return hz * (1 + 0.004 * std::sin(2 * Pi * 5 * t)); });
    LowPass(v, [](double t) { return 400 + 2600 * std::min(t * 12, 1.0); });
    MixInto(s, Hold(v, 0.04, seconds * 0.5));
  }
  return s;
}

Signal FightStart() {
  Signal s = Horn({-14, -7, -2}, 0.7);  // G3 D4 G4
  Signal drum = Tone(0.25, Wave::Sine, Glide(120, 50, 0.25));
  MixInto(s, Gain(Envelope(drum, 0.002), 1.5));
  return s;
}

Signal FightEnd() {
  Signal s;
  const int notes[] = {-2, -4, -6, -9};  // G4 F4 D#4 C4: falling
  for (int i = 0; i < 4; ++i) {
    Signal v = Tone(i == 3 ? 0.5 : 0.2, Wave::Triangle, Note(notes[i]));
    MixInto(s, Hold(v, 0.01, 0.08), 0.18 * i);
  }
  return s;
}

Signal ItemAppear() {
  Signal sweep = Tone(0.6, Wave::Triangle, Glide(400, 1600, 0.5));
  Hold(sweep, 0.05, 0.25);
  Signal sparkle = Noise(0.6);
  HighPass(sparkle, 5000);
  for (size_t i = 0; i < sparkle.size(); ++i) sparkle[i] *= 0.5 + 0.5 * std::sin(2 * Pi * 18 * static_cast<double>(i) / Rate);
  MixInto(sweep, Gain(Envelope(sparkle, 0.2), 0.6));
  MixInto(sweep, Gain(Pluck(Note(27), 0.3), 0.6), 0.3);  // C7
  return sweep;
}

Signal EmptyAppear() {
  Signal s = Tone(0.4, Wave::Square, Glide(220, 110, 0.35));
  LowPass(s, 700);
  return Hold(s, 0.01, 0.2);
}

Signal Victory() {
  Signal s = Arpeggio({-2, 3, 7}, 0.12, 0.2, 0.4);  // G4 C5 E5
  Signal chord = Horn({3, 7, 10}, 0.65);            // C5 E5 G5 held
  MixInto(s, Gain(chord, 0.7), 0.36);
  return s;
}

Signal Death(double seconds, double from, double to) {
  Signal s = Tone(seconds, Wave::Saw, Glide(from, to, seconds));
  LowPass(s, [seconds](double t) { return 2500 * (1 - t / seconds) + 200; });
  Signal rasp = Noise(seconds);
  LowPass(rasp, 1200);
  MixInto(s, Gain(rasp, 0.3));
  return Hold(s, 0.02, seconds * 0.6);
}

Signal PlayerDeath() { return Death(0.9, 330, 70); }
Signal FriendDeath() { return Death(0.5, 440, 140); }

Signal FriendSpawn() {
  Signal pop = Noise(0.03);
  LowPass(pop, 3000);
  Envelope(pop, 0.001);
  Signal rise = Tone(0.28, Wave::Sine, Glide(300, 900, 0.2));
  MixInto(pop, Envelope(rise, 0.01, 1.5), 0.02);
  return pop;
}

Signal FightButton() {
  Signal click = Tone(0.08, Wave::Sine, Glide(1200, 600, 0.08));
  Envelope(click, 0.001, 0.8);
  Signal tick = Noise(0.01);
  MixInto(click, Gain(HighPass(tick, 3000), 0.4));
  return click;
}

// --- music ----------------------------------------------------------------------------------

// What sounds past the end of a loop of seconds (the last notes' tails) is folded back onto its
// start, so the track joins itself without a gap or a click when it repeats.
Signal& Loop(Signal& s, double seconds) {
  auto length = static_cast<size_t>(seconds * Rate);
  if (s.size() < length) s.resize(length, 0);
  for (size_t i = length; i < s.size(); ++i) s[i % length] += s[i];
  s.resize(length);
  return s;
}

// Four bars at 120 beats a minute (8 s): bass and arpeggio over A minor, F, C and G, a soft
// kick on the beats and a hat between them.
Signal Music() {
  constexpr double Beat = 0.5;
  const std::vector<int> roots = {-24, -28, -21, -26};  // A2 F2 C3 G2
  const std::vector<std::vector<int>> chords = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};
  const int arpeggio[] = {0, 1, 2, 1, 0, 1, 2, 1};
  Signal s;
  for (size_t bar = 0; bar < roots.size(); ++bar) {
    double barStart = 4 * Beat * static_cast<double>(bar);
    for (int eighth = 0; eighth < 8; ++eighth) {
      double at = barStart + eighth * Beat / 2;
      MixInto(s, Gain(Pluck(Note(roots[bar] + (eighth % 4 == 3 ? 12 : 0)), 0.24, 0.5), 0.7), at);
      MixInto(s, Gain(Pluck(Note(chords[bar][static_cast<size_t>(arpeggio[eighth])]), 0.35, 0.2), 0.3), at);
      if (eighth % 2 == 1) {
        Signal hat = Noise(0.04);
        MixInto(s, Gain(Envelope(HighPass(hat, 6000), 0.001), 0.12), at);
      }
    }
    for (int beat = 0; beat < 4; ++beat) {
      Signal kick = Tone(0.2, Wave::Sine, Glide(110, 45, 0.2));
      MixInto(s, Gain(Envelope(kick, 0.002), 0.8), barStart + beat * Beat);
    }
  }
  return Loop(s, 4 * Beat * static_cast<double>(roots.size()));
}

// Normalises to a common peak and writes the file.
void Write(const std::filesystem::path& folder, const std::string& name, Signal s) {
  double peak = 0;
  for (double x : s) peak = std::max(peak, std::abs(x));
  engine::WavFile wav;
  wav.sampleRate = Rate;
  wav.channels = 1;
  wav.samples.reserve(s.size());
  double scale = peak > 0 ? 0.8 / peak : 0;
  for (double x : s) wav.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(x * scale, -1.0, 1.0) * 32767)));
  wav.Write(folder / (name + ".wav"));
  std::printf("%-14s %.2f s\n", name.c_str(), wav.seconds());
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder = argc > 1 ? argv[1] : "assets/Audio";
  try {
    std::filesystem::create_directories(folder);
    const std::pair<const char*, Signal (*)()> sounds[] = {
        {"GunShot", GunShot},
        {"MeleeBlow", MeleeBlow},
        {"ZombieGroan", ZombieGroan},
        {"BrainPickUp", BrainPickUp},
        {"CoinPickUp", CoinPickUp},
        {"LevelUp", LevelUp},
        {"Lab", Lab},
        {"FightStart", FightStart},
        {"FightEnd", FightEnd},
        {"ItemAppear", ItemAppear},
        {"EmptyAppear", EmptyAppear},
        {"Victory", Victory},
        {"PlayerDeath", PlayerDeath},
        {"FriendDeath", FriendDeath},
        {"FriendSpawn", FriendSpawn},
        {"FightButton", FightButton},
        {"Music", Music},
    };
    for (const auto& [name, make] : sounds) Write(folder, name, make());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "synth_sounds: %s\n", e.what());
    return 1;
  }
  return 0;
}
