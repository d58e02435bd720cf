// The two sound packs: "talvsnd.snf" (battle sounds, ids 0 .. 77) and "talvsndt.snf" (title,
// town and menu sounds, ids 0 .. 12). Layout: a u16 the game does not read (the count), the
// u32 offset of sound i at byte 2 + 4 i, then the WAVE files one after the other.
#include <cstdint>
#include <vector>

#include "databuild/registry.h"
#include "databuild/wave_format.h"
#include "databuild/wave_synth.h"

namespace {

constexpr int BATTLE_SOUNDS = 78;
constexpr int UI_SOUNDS = 13;
constexpr uint32_t EFFECT_RATE = 11025;

// Battle sound `id`: one of six kinds of effect, each id with its own pitch and length, so
// that every action sounds different.
std::vector<uint8_t> battle_sound(int id) {
  databuild::Synth synth(EFFECT_RATE);
  const double base = databuild::note_frequency(id % 24);
  const double length = 0.15 + 0.05 * (id % 7);
  switch (id % 6) {
    case 0:  // a blow: noise over a falling thud
      synth.noise(0, length, 0.6, static_cast<uint32_t>(id));
      synth.tone(0, length, base, base / 2, 0.5);
      break;
    case 1:  // a rising spell
      synth.tone(0, length * 2, base, base * 3, 0.6);
      break;
    case 2:  // a falling spell
      synth.tone(0, length * 2, base * 4, base, 0.6);
      break;
    case 3:  // a chord
      synth.tone(0, length * 2, base, base, 0.3);
      synth.tone(0, length * 2, base * 1.26, base * 1.26, 0.3);
      synth.tone(0, length * 2, base * 1.5, base * 1.5, 0.3);
      break;
    case 4:  // a hiss
      synth.noise(0, length * 1.5, 0.7, static_cast<uint32_t>(id) * 7);
      break;
    default:  // a double ring
      synth.tone(0, length, base * 2, base * 2, 0.5);
      synth.tone(length, length, base * 3, base * 3, 0.5);
      break;
  }
  return databuild::wave_file(synth, 8);
}

// Title, town and menu sound `id`. 0 is the click of every button.
std::vector<uint8_t> ui_sound(int id) {
  databuild::Synth synth(EFFECT_RATE);
  if (id == 0) {
    synth.tone(0, 0.05, 1500, 1200, 0.6, 0);
  } else if (id == 1) {
    synth.tone(0, 0.08, 700, 1000, 0.5);
    synth.tone(0.08, 0.1, 1000, 1000, 0.5);
  } else if (id == 2) {  // a door
    synth.noise(0, 0.25, 0.4, 2);
    synth.tone(0, 0.3, 180, 120, 0.5);
  } else if (id == 3) {  // coins
    for (int i = 0; i < 3; ++i) synth.tone(0.06 * i, 0.12, 2000 + 300 * i, 2000 + 300 * i, 0.4, 0.1);
  } else {
    const double base = databuild::note_frequency(12 + id * 2);
    synth.melody(0, {{base, 0.1}, {base * 1.5, 0.1}, {base * (id % 2 ? 2.0 : 1.26), 0.15}}, 0.5);
  }
  return databuild::wave_file(synth, 8);
}

}  // namespace

DATASET_WRITER(sound_packs) {
  std::vector<std::vector<uint8_t>> battle, ui;
  for (int id = 0; id < BATTLE_SOUNDS; ++id) battle.push_back(battle_sound(id));
  for (int id = 0; id < UI_SOUNDS; ++id) ui.push_back(ui_sound(id));
  databuild::write_file(context, "talvsnd.snf", databuild::encode_sound_pack(battle));
  databuild::write_file(context, "talvsndt.snf", databuild::encode_sound_pack(ui));
}
