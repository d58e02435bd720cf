#pragma once
// The fifty-one event scenes of the story: the files each loads and the music it plays. The
// table is the same in both editions. A scene's timeline and dialogue files are named after its
// number ("edata\event07.evt", ".hed", ".dat"); the rest is per scene.

#include <cstdint>

inline constexpr int EVENT_COUNT = 51;
inline constexpr int EVENT_WAVES_MAX = 5;

struct EventRecord {
  uint16_t cd_track;                    // the scene repeats CD track cd_track + 1
  char map[12];                         // under "map\" of the data root
  char timeline_file[20];               // the ".evt" timeline
  char sprite_file[20];                 // the figures' pictures, loaded from image slot 430
  uint8_t wave_count;                   // 0 .. 5: event sounds in sound slots 1 .. wave_count
  char wave_file[EVENT_WAVES_MAX][20];  // only the first wave_count are read
  char dialogue_index_file[20];         // ".hed"
  char dialogue_text_file[20];          // ".dat"
  char palette_file[12];                // the scene's own palette, with its colour cube
};

// Indexed by the event number the scenario names (0 .. 50).
extern const EventRecord event_table[EVENT_COUNT];
