#pragma once
// Synthesised sounds for the data set and the WAVE files that carry them. Every WAVE written
// here has the 18-byte "fmt " chunk (extra size 0) that the game reads.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace databuild {

struct Note {
  double frequency;  // Hz; 0 is a rest
  double seconds;
};

// Mono samples in -1 .. 1 at `rate` samples a second.
class Synth {
 public:
  explicit Synth(uint32_t rate) : rate_(rate) {}
  uint32_t rate() const { return rate_; }
  const std::vector<float>& samples() const { return samples_; }

  // A tone from `start` seconds on whose pitch slides from `from` to `to` Hz, with a short
  // attack and a decay to silence; harmonics add an octave and a fifth above.
  void tone(double start, double seconds, double from, double to, double volume, double harmonics = 0.3);
  // Noise (a fixed sequence per seed) that decays over `seconds`.
  void noise(double start, double seconds, double volume, uint32_t seed);
  // Notes one after the other from `start`; returns where the last ends.
  double melody(double start, const std::vector<Note>& notes, double volume);

 private:
  void reach(size_t count);
  uint32_t rate_;
  std::vector<float> samples_;
};

// A RIFF WAVE file of the samples: 8 bits unsigned or 16 bits signed, mono.
std::vector<uint8_t> wave_file(const Synth& synth, int bits);
std::vector<uint8_t> wave_file(const std::vector<float>& samples, uint32_t rate, int bits);

// Frequency of a note `semitones` above A 220 Hz.
double note_frequency(int semitones);

}  // namespace databuild
