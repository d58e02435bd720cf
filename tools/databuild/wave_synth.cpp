/*
 * Builds sounds in memory and turns them into the bytes of WAVE files. Tones and noise are added
 * onto one float buffer that grows as needed, so sounds that overlap in time mix. Melodies are
 * made of tones, and the sum is limited to -1 .. 1 only when the buffer is encoded.
 */
#include "databuild/wave_synth.h"

#include <algorithm>
#include <cmath>

#include "databuild/wave_format.h"
#include "platform/byte_writer.h"

namespace databuild {
namespace {

constexpr double PI = 3.14159265358979323846;

}  // namespace

void Synth::reach(size_t count) {
  if (samples_.size() < count) samples_.resize(count, 0.0f);
}

void Synth::tone(double start, double seconds, double from, double to, double volume, double harmonics) {
  size_t first = static_cast<size_t>(start * rate_);
  size_t count = static_cast<size_t>(seconds * rate_);
  reach(first + count);
  double phase = 0;
  const double attack = std::min(0.01, seconds / 4);
  for (size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / rate_;
    double f = from + (to - from) * t / seconds;
    // Summing the phase step by step keeps the wave continuous while the pitch slides.
    phase += 2 * PI * f / rate_;
    double envelope = t < attack ? t / attack : std::pow(1 - (t - attack) / (seconds - attack + 1e-9), 1.5);
    double v = std::sin(phase) + harmonics * std::sin(2 * phase) + harmonics * 0.5 * std::sin(3 * phase);
    // The divisor is the sum of the three partials' weights (1.45 for harmonics of 0.3), so a
    // single tone stays within its volume.
    samples_[first + i] += static_cast<float>(volume * envelope * v / (1 + 1.5 * harmonics));
  }
}

void Synth::noise(double start, double seconds, double volume, uint32_t seed) {
  size_t first = static_cast<size_t>(start * rate_);
  size_t count = static_cast<size_t>(seconds * rate_);
  reach(first + count);
  uint32_t state = seed * 2654435761u + 12345u;
  for (size_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    double v = static_cast<double>((state >> 16) & 0x7FFF) / 16383.5 - 1.0;
    double envelope = 1.0 - static_cast<double>(i) / static_cast<double>(count);
    samples_[first + i] += static_cast<float>(volume * envelope * envelope * v);
  }
}

double Synth::melody(double start, const std::vector<Note>& notes, double volume) {
  double at = start;
  for (const Note& n : notes) {
    // A note sounds for 95% of its time, which leaves a gap before the next: 0.4 s sounds for 0.38
    // s. A rest only moves the time on.
    if (n.frequency > 0) tone(at, n.seconds * 0.95, n.frequency, n.frequency, volume);
    at += n.seconds;
  }
  return at;
}

std::vector<uint8_t> wave_file(const Synth& synth, int bits) {
  return wave_file(synth.samples(), synth.rate(), bits);
}

std::vector<uint8_t> wave_file(const std::vector<float>& samples, uint32_t rate, int bits) {
  const size_t block = static_cast<size_t>(bits / 8);
  platform::ByteWriter data(samples.size() * block);
  for (float s : samples) {
    double v = std::clamp(static_cast<double>(s), -1.0, 1.0);
    // In 8 bits silence is 128 and the extremes are 1 and 255; 16 bits reach 32000 either way. Any
    // value but 8 takes the 16-bit branch, so callers must pass 8 or 16.
    if (bits == 8)
      data.put_u8(static_cast<uint8_t>(std::lround(128 + v * 127)));
    else
      data.put_i16(static_cast<int16_t>(std::lround(v * 32000)));
  }
  WaveShape shape;
  shape.rate = rate;
  shape.bits = static_cast<uint16_t>(bits);
  return encode_wave(data.take(), shape);
}

double note_frequency(int semitones) { return 220.0 * std::pow(2.0, semitones / 12.0); }

}  // namespace databuild
