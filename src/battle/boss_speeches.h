#pragma once
// The speeches that open the boss battles: the text table (rows of the talk box, in the
// edition's language) and, per battle, the speeches in the order they are shown. A speech is a
// run of consecutive rows in one talk box beside a portrait of "face.spr", while the camera
// rests on the figure that speaks.

#include <array>
#include <cstdint>
#include <span>

inline constexpr int BATTLE_DIALOGUE_ROWS = 43;
inline constexpr int BATTLE_DIALOGUE_ROW_BYTES = 64;
// The highest face frame a speech names, plus one: "face.spr" must hold this many frames.
inline constexpr int BATTLE_FACE_FRAMES = 34;

struct DialogueRow {
  char bytes[BATTLE_DIALOGUE_ROW_BYTES];  // zero-terminated; Johab in the Korean edition
};
// The rows of the edition (the English table keeps a few empty rows that no speech shows).
extern const std::array<DialogueRow, BATTLE_DIALOGUE_ROWS> battle_dialogue_lines;

struct BossSpeech {
  uint8_t battle;     // 1 .. 28
  int16_t box_y;      // 32 (top) or 307 (bottom); the box is at x 68
  uint8_t face;       // frame of "face.spr"
  uint8_t first_row;  // into battle_dialogue_lines
  uint8_t row_count;
  uint8_t speaker;  // figure number of the stage
};
inline constexpr int TALK_BOX_X = 68;

// The edition's speeches of every battle, in the order shown.
std::span<const BossSpeech> boss_speeches();
// Those of one battle (empty for a battle without a boss dialogue).
std::span<const BossSpeech> boss_speeches_of(int battle);
