// The pictures and palettes of the event scenes and towns: portraits ("face.spr" for the
// scenes, "tdata\face.spr" for the towns), the dialogue window, the ring menu's icons, the leader, the
// standing and walking people, the door pictures, the scenes' figures (the message box "mass.spr" and the
// cell pick picture "tile3.pcc" are the map view's), and the palettes the scenes and towns name (but
// "inside.pal", which shop_writer.cpp writes with the shops). Every sprite file here is read by the
// short-form loader (load_rle_image_file).
#include <algorithm>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "data/town_table.h"
#include "databuild/battle_menu_pictures.h"
#include "databuild/picture_formats.h"
#include "databuild/registry.h"
#include "databuild/scene_maps.h"
#include "databuild/story_cast.h"
#include "story/event/event_table.h"
#include "story/town/ring_menu_layout.h"

namespace {

using databuild::Picture;
namespace colours = databuild::colours;
using databuild::shade;

std::string data_path(const char* game_name) {
  std::string s(game_name);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// The dialogue window: the four text rows start 11 pixels below its top, 21 apart.
Picture dialogue_window() {
  Picture p(420, 96, shade(colours::BLUE, 2));
  p.frame_rect(0, 0, 420, 96, colours::WHITE, 2);
  p.frame_rect(3, 3, 414, 90, shade(colours::BLUE, 8), 1);
  return p;
}

// Ring icon k in animation frame f: a disc filling the icon's click box (offset 4, 8 from the
// icon's place, 31 x 31) with its letter and a mark that goes round.
Picture ring_icon(int k, int f) {
  static const char* letters[RING_ICONS] = {"I", "E", "L", "S", "O", "Q"};
  static const uint8_t ramps[RING_ICONS] = {colours::GREEN, colours::RED,  colours::BLUE,
                                            colours::GOLD,  colours::CYAN, colours::DARK_RED};
  Picture p(40, 40, 0);
  p.fill_ellipse(3, 7, 33, 33, 3);
  p.fill_ellipse(4, 8, 31, 31, shade(ramps[k], 8 + (f % 3)));
  p.draw_text(16, 16, letters[k], colours::WHITE);
  static const int mx[15] = {0, 5, 9, 12, 13, 12, 9, 5, 0, -5, -9, -12, -13, -12, -9};
  static const int my[15] = {-13, -12, -9, -5, 0, 5, 9, 12, 13, 12, 9, 5, 0, -5, -9};
  p.fill_rect(18 + mx[f], 22 + my[f], 3, 3, shade(colours::YELLOW, 15));
  return p;
}

// The leader (hero 0): walking frames 6 per direction, then standing frames 7 per facing.
std::vector<Picture> leader_frames() {
  const uint8_t ramp = databuild::cast_member(0).colour;
  std::vector<Picture> frames;
  for (int d = 1; d <= 8; ++d)
    for (int phase = 0; phase < 6; ++phase)
      frames.push_back(databuild::figure_picture(ramp, 'A', d, phase + 1));
  for (int f = 1; f <= 8; ++f)
    for (int i = 0; i < 7; ++i) {
      Picture p = databuild::figure_picture(ramp, 'A', f, 0);
      p.fill_rect(2, 2 + i, 3, 3, shade(colours::YELLOW, 12));  // a breathing mark
      frames.push_back(p);
    }
  return frames;
}

// Walking people: person n's 56 frames, per direction its standing frame and six walking ones.
std::vector<Picture> people_frames(int people) {
  std::vector<Picture> frames;
  for (int n = 1; n <= people; ++n) {
    const int cast = databuild::CAST_VILLAGER + (n + 6) % 7;
    const uint8_t ramp = databuild::cast_member(cast).colour;
    const char letter = static_cast<char>('0' + n);
    for (int d = 1; d <= 8; ++d) {
      frames.push_back(databuild::figure_picture(ramp, letter, d, 0));
      for (int phase = 1; phase <= 6; ++phase)
        frames.push_back(databuild::figure_picture(ramp, letter, d, phase));
    }
  }
  return frames;
}

// Standing people: the k-th (from 1) uses frames 7k .. 7k + 6; frames 0 .. 6 are never shown.
std::vector<Picture> standing_frames(int count) {
  std::vector<Picture> frames;
  for (int k = 0; k <= count; ++k)
    for (int i = 0; i < 7; ++i) {
      Picture p = databuild::figure_picture(shade(colours::SKIN, 0), static_cast<char>('a' + k), 5, 0);
      p.fill_rect(34, 2 + 2 * i, 4, 4, shade(colours::YELLOW, 14));
      frames.push_back(p);
    }
  return frames;
}

std::vector<Picture> event_figures() {
  std::vector<Picture> frames;
  for (int cast = 0; cast < databuild::CAST_SIZE; ++cast) {
    const uint8_t ramp = databuild::cast_member(cast).colour;
    for (int d = 1; d <= 8; ++d)
      for (int phase = 0; phase < 6; ++phase)
        frames.push_back(databuild::figure_picture(ramp, databuild::cast_letter(cast), d, phase));
  }
  // Nobody: the picture of a figure before it appears and after it vanished.
  for (int k = 0; k < 6; ++k) frames.emplace_back(1, 1);
  return frames;
}

// A palette of the standard colours with every component moved toward a tint.
databuild::Palette6 tinted_palette(int dr, int dg, int db) {
  databuild::Palette6 p = databuild::standard_palette();
  for (int i = 4; i < 256; ++i) {
    const int add[3] = {dr, dg, db};
    for (int c = 0; c < 3; ++c)
      p[static_cast<size_t>(i)][c] = static_cast<uint8_t>(std::clamp(p[i][c] + add[c], 0, 63));
  }
  return p;
}

}  // namespace

DATASET_WRITER(story_pictures) {
  using databuild::write_file;
  // The colour cubes take a while: they are made beside the pictures.
  const auto palette_file = [](int dr, int dg, int db) {
    return std::async(std::launch::async,
                      [=] { return databuild::encode_palette_file(tinted_palette(dr, dg, db)); });
  };
  auto standard = palette_file(0, 0, 0), tower = palette_file(-4, -2, 6), oldsin = palette_file(6, -3, 2),
       dungeon = palette_file(-6, -6, -4);
  std::vector<Picture> faces;
  for (int id = 0; id < databuild::CAST_SIZE; ++id) faces.push_back(databuild::portrait_picture(id));
  const std::vector<uint8_t> face_file = databuild::encode_sprite_file_short(faces);
  write_file(context, "tdata/face.spr", face_file);
  // The battles' speeches also show the bosses' faces, after the cast's.
  for (int frame = databuild::CAST_SIZE; frame < BATTLE_FACE_FRAMES; ++frame)
    faces.push_back(databuild::boss_face_picture(frame));
  write_file(context, "face.spr", databuild::encode_sprite_file_short(faces));
  write_file(context, "window.spr", databuild::encode_sprite_file_short({dialogue_window()}));

  std::vector<Picture> icons;
  for (int k = 0; k < RING_ICONS; ++k)
    for (int f = 0; f < RING_ICON_FRAMES; ++f) icons.push_back(ring_icon(k, f));
  write_file(context, "tdata/icon.spr", databuild::encode_sprite_file_short(icons));
  write_file(context, "tdata/draous.spr", databuild::encode_sprite_file_short(leader_frames()));

  // People, standing people and doors: the same pictures in every town.
  const std::vector<uint8_t> people = databuild::encode_sprite_file_short(people_frames(7));
  const std::vector<uint8_t> standing = databuild::encode_sprite_file_short(standing_frames(7));
  std::vector<Picture> door_pictures;
  for (int kind = 0; kind < 7; ++kind) door_pictures.push_back(databuild::building_picture(kind, true));
  const std::vector<uint8_t> doors = databuild::encode_sprite_file_short(door_pictures);
  std::set<std::string> written;
  for (const TownRecord& r : town_table) {
    for (int i = 0; i < r.sprite_file_count; ++i) {
      const std::string name = data_path(r.sprite_files[i].file);
      if (!written.insert(name).second) continue;
      if (r.sprite_files[i].first_slot == TOWN_PEOPLE_SLOT) write_file(context, name, people);
      if (r.sprite_files[i].first_slot == TOWN_STANDING_SLOT) write_file(context, name, standing);
      if (r.sprite_files[i].first_slot == TOWN_DOOR_SLOT) write_file(context, name, doors);
    }
  }

  const std::vector<uint8_t> figures = databuild::encode_sprite_file_short(event_figures());
  for (const EventRecord& r : event_table) {
    const std::string name = data_path(r.sprite_file);
    if (written.insert(name).second) write_file(context, name, figures);
  }

  const std::vector<uint8_t> standard_file = standard.get();
  write_file(context, "town.pal", standard_file);
  write_file(context, "tower.pal", tower.get());
  write_file(context, "oldsin.col", oldsin.get());
  write_file(context, "dun1.pal", dungeon.get());
}
