#pragma once
// The cast of the built event scenes and towns: who speaks (a speaker id is a portrait of
// "face.spr" and a figure of the event sprite files), their names in both editions, and the
// placeholder pictures of figures and portraits. Shared by the event, town and picture
// writers, so that a speaker id means one person everywhere.

#include <cstdint>
#include <string>

#include "data/character_table.h"
#include "data/johab.h"
#include "edition.h"
#include "picture_formats.h"

namespace databuild {

// Speaker ids 0 .. 9 are the heroes of the character table; the others follow.
inline constexpr int CAST_SIZE = 24;
inline constexpr uint16_t CAST_VILLAGER = 10;
inline constexpr uint16_t CAST_GUARD = 11;
inline constexpr uint16_t CAST_ELDER = 12;
inline constexpr uint16_t CAST_KING = 13;
inline constexpr uint16_t CAST_PRIEST = 14;
inline constexpr uint16_t CAST_MERCHANT = 15;
inline constexpr uint16_t CAST_SOLDIER = 16;
inline constexpr uint16_t CAST_STRANGER = 17;
inline constexpr uint16_t CAST_SAGE = 18;
inline constexpr uint16_t CAST_CAPTAIN = 19;
inline constexpr uint16_t CAST_KNIGHT = 20;
inline constexpr uint16_t CAST_WITCH = 21;
inline constexpr uint16_t CAST_CHILD = 22;
inline constexpr uint16_t CAST_DARK_LORD = 23;

struct CastMember {
  const char* english;
  const char* korean;  // UTF-8
  uint8_t colour;      // a ramp of the standard palette
};

inline const CastMember& cast_member(int id) {
  static const CastMember others[CAST_SIZE - HERO_ROWS] = {
      {"Villager", "마을 사람", colours::PALE_GREEN},
      {"Guard", "경비병", colours::GREY},
      {"Elder", "촌장", colours::BROWN},
      {"King", "국왕", colours::GOLD},
      {"Priest", "사제", colours::PALE_BLUE},
      {"Merchant", "상인", colours::ORANGE},
      {"Soldier", "병사", colours::DARK_RED},
      {"Stranger", "나그네", colours::VIOLET},
      {"Sage", "현자", colours::CYAN},
      {"Captain", "대장", colours::BLUE},
      {"Knight", "기사", colours::TEAL},
      {"Witch", "마녀", colours::VIOLET},
      {"Child", "아이", colours::YELLOW},
      {"Dark Lord", "마왕", colours::RED},
  };
  static const CastMember heroes[HERO_ROWS] = {
      {"", "", colours::BLUE},      {"", "", colours::RED},  {"", "", colours::GREEN},
      {"", "", colours::GOLD},      {"", "", colours::CYAN}, {"", "", colours::VIOLET},
      {"", "", colours::ORANGE},    {"", "", colours::TEAL}, {"", "", colours::SKIN},
      {"", "", colours::PALE_BLUE},
  };
  if (id >= 0 && id < HERO_ROWS) return heroes[id];
  return others[(id < HERO_ROWS ? 0 : id - HERO_ROWS) % (CAST_SIZE - HERO_ROWS)];
}

// The name a speaker shows, in the edition's character set (at most 10 bytes).
inline std::string cast_name(int id) {
  if (id >= 0 && id < HERO_ROWS) return initial_character_table[id].name;
  const CastMember& m = cast_member(id);
  return kKoreanEdition ? johab::to_johab(m.korean) : m.english;
}

// The letter drawn on a speaker's figure and portrait (ASCII in both editions).
inline char cast_letter(int id) {
  if (id >= 0 && id < HERO_ROWS) {
    static const char letters[HERO_ROWS + 1] = "ABCDEFGHIJ";
    return letters[id];
  }
  return cast_member(id).english[0];
}

inline uint8_t shade(uint8_t ramp, int k) { return static_cast<uint8_t>(ramp + k); }

// A figure of 40 x 64 facing direction 1 .. 8, in walking phase 0 .. 5 (0 the standing pose):
// a shadow (code 2) under its feet, an outline (code 3), its colour and letter, a yellow dot on
// the side it faces and legs that swing with the phase. Its feet stand 12 pixels above the
// picture's bottom, on the middle of the cell it is drawn on.
inline Picture figure_picture(uint8_t ramp, char letter, int direction, int phase) {
  Picture p(40, 64);
  p.fill_ellipse(6, 46, 28, 10, 2);
  const int swing = phase == 0 ? 0 : ((phase % 2) ? 3 : -3);
  p.fill_rect(13 + swing, 40, 5, 12, 3);
  p.fill_rect(22 - swing, 40, 5, 12, 3);
  p.fill_rect(14 + swing, 41, 3, 10, shade(colours::BROWN, 4));
  p.fill_rect(23 - swing, 41, 3, 10, shade(colours::BROWN, 4));
  p.fill_ellipse(11, 2, 18, 18, 3);
  p.fill_ellipse(12, 3, 16, 16, shade(colours::SKIN, 10));
  p.fill_rect(8, 18, 24, 24, 3);
  p.fill_rect(9, 19, 22, 22, shade(ramp, 9));
  p.draw_text(16, 22, std::string(1, letter), colours::WHITE);
  static const int dx[8] = {0, 8, 11, 8, 0, -8, -11, -8};
  static const int dy[8] = {-10, -7, 0, 7, 10, 7, 0, -7};
  const int d = (direction >= 1 && direction <= 8) ? direction - 1 : 4;
  p.fill_rect(18 + dx[d], 28 + dy[d], 4, 4, shade(colours::YELLOW, 15));
  return p;
}

// The event sprite files ("edata\event00.spr" and the others): 48 pictures a cast member, six
// per direction 1 .. 8 (the standing pose, then the walk). The frame of a cast member facing d:
inline constexpr int EVENT_FIGURE_FRAMES = 48;
inline uint16_t event_figure_frame(int cast, int direction) {
  return static_cast<uint16_t>(EVENT_FIGURE_FRAMES * cast + 6 * (direction - 1));
}
// After the cast, six empty pictures: a figure that is not there yet or any more.
inline constexpr uint16_t EVENT_NOBODY_FRAME = EVENT_FIGURE_FRAMES * CAST_SIZE;

// A portrait of 96 x 96: a framed panel in the speaker's colour with its letter and name.
inline Picture portrait_picture(int id) {
  const CastMember& m = cast_member(id);
  Picture p(96, 96, shade(m.colour, 4));
  p.frame_rect(0, 0, 96, 96, colours::WHITE, 2);
  p.fill_ellipse(28, 10, 40, 44, shade(colours::SKIN, 10));
  p.fill_rect(20, 54, 56, 30, shade(m.colour, 10));
  p.draw_text_scaled(40, 24, std::string(1, cast_letter(id)), shade(m.colour, 2), 2);
  const std::string label = id < HERO_ROWS ? "HERO " + std::to_string(id) : std::string(m.english);
  p.draw_text_centred(0, 78, 96, 16, label, colours::WHITE);
  return p;
}

}  // namespace databuild
