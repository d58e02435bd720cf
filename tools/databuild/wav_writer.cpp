// The single WAVE files: the event scenes' sounds "edata\ewave00.wav" .. "edata\ewave04.wav",
// the prologue's narration "prologue.wav", and the CD's music as "music\trackNN.wav" for
// tracks 1 .. 20 (the CD service plays track N from that folder).
#include <algorithm>
#include <string>
#include <vector>

#include "databuild/registry.h"
#include "databuild/wave_synth.h"

namespace {

using databuild::Note;
using databuild::note_frequency;

constexpr int CD_TRACKS = 20;

// Scale steps of a minor pentatonic scale, in semitones.
int scale_step(int degree) {
  static const int steps[] = {0, 3, 5, 7, 10};
  int octave = degree >= 0 ? degree / 5 : (degree - 4) / 5;
  return octave * 12 + steps[degree - octave * 5];
}

// A deterministic walk over the scale for tune `seed`.
std::vector<Note> tune(int seed, int notes, double beat, int root) {
  std::vector<Note> out;
  uint32_t state = static_cast<uint32_t>(seed) * 2246822519u + 374761393u;
  int degree = 5;
  for (int i = 0; i < notes; ++i) {
    state = state * 1664525u + 1013904223u;
    int move = static_cast<int>((state >> 24) % 5) - 2;
    degree = std::max(0, std::min(12, degree + move));
    double length = ((state >> 20) & 3) == 0 ? beat * 2 : beat;
    if (((state >> 16) & 15) == 0) {
      out.push_back(Note{0, beat});
    } else {
      out.push_back(Note{note_frequency(root + scale_step(degree)), length});
    }
  }
  return out;
}

// CD track t: a melody over a bass line, 8 to 16 seconds, with its own key, tempo and tune.
std::vector<uint8_t> cd_track(int t) {
  databuild::Synth synth(22050);
  const double beat = 0.18 + 0.02 * (t % 6);
  const int root = (t * 5) % 12 - 12;
  const double seconds = 8.0 + 2.0 * (t % 5);
  double at = 0;
  int phrase = 0;
  while (at < seconds - 0.5) {
    std::vector<Note> melody = tune(t * 31 + phrase, 8, beat, root + 12);
    double end = synth.melody(at, melody, 0.35);
    for (double b = at; b + beat * 4 <= end + 1e-9; b += beat * 4) {
      int bass = root - 12 + scale_step((phrase + static_cast<int>((b - at) / (beat * 4))) % 3 * 2);
      synth.tone(b, beat * 4, note_frequency(bass), note_frequency(bass), 0.25, 0.5);
    }
    at = end;
    ++phrase;
  }
  return databuild::wave_file(synth, 16);
}

// Event sound n: a short signal of its own.
std::vector<uint8_t> event_sound(int n) {
  databuild::Synth synth(22050);
  switch (n) {
    case 0:  // a bell
      synth.tone(0, 1.5, 880, 880, 0.5, 0.6);
      break;
    case 1:  // a crash
      synth.noise(0, 1.0, 0.7, 11);
      synth.tone(0, 0.6, 120, 60, 0.5);
      break;
    case 2:  // waves
      for (int i = 0; i < 3; ++i) synth.noise(0.5 * i, 0.8, 0.35, 20 + static_cast<uint32_t>(i));
      break;
    case 3:  // a horn
      synth.melody(0, {{note_frequency(0), 0.4}, {note_frequency(7), 0.4}, {note_frequency(12), 0.8}}, 0.5);
      break;
    default:  // thunder
      synth.noise(0, 1.8, 0.8, 44);
      synth.tone(0, 1.8, 70, 40, 0.6);
      break;
  }
  return databuild::wave_file(synth, 8);
}

// The narration of the prologue: a slow, low tune of half a minute.
std::vector<uint8_t> prologue() {
  databuild::Synth synth(11025);
  double at = 0;
  for (int phrase = 0; at < 30; ++phrase) at = synth.melody(at, tune(900 + phrase, 8, 0.45, -12), 0.45);
  return databuild::wave_file(synth, 8);
}

}  // namespace

DATASET_WRITER(wave_files) {
  for (int n = 0; n < 5; ++n) {
    databuild::write_file(context, "edata/ewave0" + std::to_string(n) + ".wav", event_sound(n));
  }
  databuild::write_file(context, "prologue.wav", prologue());
  for (int t = 1; t <= CD_TRACKS; ++t) {
    std::string name = (t < 10 ? "music/track0" : "music/track") + std::to_string(t) + ".wav";
    databuild::write_file(context, name, cd_track(t));
  }
}
