// The built data set holds everything the story's event scenes and town visits read, and it
// all decodes: for every event and town step of the scenario its map, palette, timeline or
// people and doors, dialogue, sounds and pictures, with what the scene or town needs of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/data_root.h"
#include "data/town_rules.h"
#include "data/town_state.h"
#include "data/town_table.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "story/dialogue_files.h"
#include "story/event/event_files.h"
#include "story/event/event_table.h"
#include "story/scenario.h"
#include "story/shops/shop_state.h"
#include "story/town/town_files.h"
#include "support/data_set.h"

namespace {

namespace fs = std::filesystem;

// The data set's file of a game name ("tdata\\face.spr").
fs::path data_file(const std::string& game_name) {
  std::string s = game_name;
  // Game names separate folders with backslashes, which a POSIX file system takes as ordinary
  // characters of a name.
  std::replace(s.begin(), s.end(), '\\', '/');
  return fs::path(test::data_set_dir()) / s;
}

// A file that cannot be opened gives an empty vector and no error, so the caller's own check has
// to report it.
std::vector<uint8_t> read_data_file(const std::string& game_name) {
  std::ifstream in(data_file(game_name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Frames of a short-form RLE sprite file, decoded into slots from `first` and freed again; -1
// when it does not decode.
int sprite_frames(const std::string& game_name, int first) {
  const std::vector<uint8_t> bytes = read_data_file(game_name);
  int count = 0;
  // The decoder returns null for success. The slots are released below so that the next file can
  // be decoded from the same first slot.
  if (decode_sprite_file(bytes, first, ALL_FRAMES, false, false, &count) != nullptr) return -1;
  for (int slot = first; slot < first + count; ++slot) free_image_block(slot);
  return count;
}

// Returns the page count and leaves the decoded message in the shared dialogue arrays, where
// highest_speaker reads it before another message is decoded.
int dialogue_pages(const std::string& index_file, const std::string& text_file, int message) {
  const std::vector<uint8_t> index = read_data_file(index_file), lines = read_data_file(text_file);
  return decode_dialogue_message(index, lines, message, {true, false});
}

// The highest speaker id of a message.
int highest_speaker(const std::string& index_file, const std::string& text_file, int message) {
  const int pages = dialogue_pages(index_file, text_file, message);
  // A message without lines gives -1, which passes an upper bound on speakers; the separate check
  // for a page count above zero catches that case.
  int highest = -1;
  for (int p = 0; p < pages; ++p)
    for (int l = 0; l < dialogue_page_lines[p]; ++l)
      highest = std::max(highest, static_cast<int>(dialogue_speakers[p][l] & 0xFFFF));
  return highest;
}

// Works inside the data set's folder, so that the loaders can open files by their bare game names,
// and puts the previous working directory back afterwards. Without that, later tests in the same
// process would start from the wrong folder.
class SceneDataSet : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(test::data_set_dir());
    std::memset(data_root, 0, sizeof data_root);
    create_map_surface_and_masks();
  }
  void TearDown() override { fs::current_path(previous_); }

  // Loads a map (each distinct map once per test) and keeps its cells.
  const std::vector<CellAttributes>& load_map(const std::string& name) {
    auto it = maps_.find(name);
    if (it != maps_.end()) {
      // A map read earlier is copied back into the global cells, so they hold the requested map
      // whether or not its file was read again.
      std::memcpy(cell_attributes, it->second.data(), sizeof cell_attributes);
      return it->second;
    }
    std::string message;
    // The function returns a value, so the fatal ASSERT form cannot be used here; a failed read is
    // reported and the test goes on. The returned reference stays valid, because a std::map does
    // not move its entries when others are added.
    EXPECT_EQ(read_map_file(name.c_str(), &message), MapLoadResult::loaded) << name << ": " << message;
    return maps_[name] = std::vector<CellAttributes>(std::begin(cell_attributes), std::end(cell_attributes));
  }

  static bool palette_ok(const std::string& name) {
    // The size must be exactly 262912 bytes. For a missing file file_size throws, so the test then
    // fails by exception and not through a false result.
    return fs::file_size(data_file(name)) == 768 + 64 * 64 * 64;
  }

  fs::path previous_;
  std::map<std::string, std::vector<CellAttributes>> maps_;
};

TEST_F(SceneDataSet, EveryEventOfTheStoryHasItsFilesAndTheyDecode) {
  std::set<int> events;
  for (int s = 0; s < SCENARIO_STEPS; ++s)
    if (scenario_steps[s].kind == STEP_EVENT) events.insert(scenario_steps[s].index);
  ASSERT_EQ(events.size(), 51u);
  // The number of portraits is kept as the upper bound for speaker ids: with 40 portraits the ids
  // 0 to 39 would be accepted.
  const int portraits = sprite_frames("face.spr", 20);
  EXPECT_GT(portraits, 0);
  EXPECT_EQ(sprite_frames("window.spr", 2), 1);
  EXPECT_EQ(sprite_frames("mass.spr", 3), 1);
  EXPECT_TRUE(palette_ok("town.pal"));
  std::map<std::string, int> figures;

  for (int e : events) {
    const EventRecord& r = event_table[e];
    SCOPED_TRACE("event " + std::to_string(e));
    auto timeline = std::make_unique<EventTimeline>();
    ASSERT_EQ(decode_event_timeline(read_data_file(r.timeline_file), timeline.get()), nullptr);
    EXPECT_TRUE(palette_ok(r.palette_file)) << r.palette_file;
    for (int w = 0; w < r.wave_count; ++w)
      EXPECT_TRUE(fs::exists(data_file(r.wave_file[w]))) << r.wave_file[w];
    // Events may share a sprite file, so its frame count is remembered by name and the file is
    // decoded once per test.
    if (!figures.count(r.sprite_file)) figures[r.sprite_file] = sprite_frames(r.sprite_file, 430);
    const int frames = figures[r.sprite_file];
    ASSERT_GT(frames, 0) << r.sprite_file;

    const std::vector<CellAttributes>& cells = load_map(r.map);
    (void)cells;
    // Gathered over all actors of the event; it is enough that one of them speaks, moves or is
    // followed.
    bool speaks = false, moves = false, follows = false;
    for (int a = 0; a < timeline->actor_count; ++a) {
      EXPECT_LT(timeline->starts[a].frame, frames);
      // The actor's walk is replayed from its starting tile, and x and y hold the tile it stands
      // on before the command of step s.
      int x = timeline->starts[a].tile_x, y = timeline->starts[a].tile_y;
      for (int s = 0; s <= timeline->step_count; ++s) {
        const EventCommand& c = timeline->commands[a][s];
        // Six frames from the base must exist: with 60 frames a base of 54 is the highest that
        // passes, as 54 + 5 is 59.
        EXPECT_LT(c.base_frame + 5, frames) << "actor " << a << " step " << s;
        // The entry after the last step has its base frame checked as well, but it is not carried
        // out as a command.
        if (s == timeline->step_count) break;
        const CellPosition& p = cell_positions[y * MAP_CELLS + x];
        // The margin of 48 keeps the tile's position that far from the right and bottom edges of
        // the map picture.
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < MAP_PICTURE_WIDTH - 48 && p.y < MAP_PICTURE_HEIGHT - 48)
            << "actor " << a << " off the picture at step " << s;
        if (c.kind == EVENT_KIND_DIALOGUE) {
          speaks = true;
          EXPECT_GT(dialogue_pages(r.dialogue_index_file, r.dialogue_text_file, c.arg), 0)
              << "message " << int(c.arg);
          EXPECT_LT(highest_speaker(r.dialogue_index_file, r.dialogue_text_file, c.arg), portraits);
        } else if (c.kind != EVENT_KIND_GIFT && c.kind != EVENT_KIND_FADE_IN && event_mode_moves(c.mode)) {
          // Dialogue, gifts and fade-ins leave the actor on its tile whatever their mode says, so
          // they are sorted out before the mode is asked.
          moves = true;
          follows = follows || c.mode == EVENT_MODE_WALK_FOLLOWED || c.mode == EVENT_MODE_RUN_FOLLOWED;
          x += direction_step(c.direction).dx;
          y += direction_step(c.direction).dy;
        }
        if (c.kind == EVENT_KIND_SOUND && c.mode == EVENT_MODE_ACTION) {
          EXPECT_GE(r.wave_count, 1);
        }
      }
    }
    EXPECT_TRUE(speaks);
    EXPECT_TRUE(moves);
    EXPECT_TRUE(follows);
  }
}

TEST_F(SceneDataSet, EveryTownOfTheStoryHasItsFilesAndCanBeLeft) {
  std::set<int> towns;
  for (int s = 0; s < SCENARIO_STEPS; ++s)
    if (scenario_steps[s].kind == STEP_TOWN) towns.insert(scenario_steps[s].index);
  ASSERT_EQ(towns.size(), 19u);
  for (const char* name : {"cursor.spr", "window.spr"}) EXPECT_GT(sprite_frames(name, 2), 0) << name;
  EXPECT_TRUE(fs::exists(data_file("tile3.pcc")));
  EXPECT_TRUE(fs::exists(data_file("talvsndt.snf")));
  for (const char* name : {"town.pal", "inside.pal"}) EXPECT_TRUE(palette_ok(name)) << name;

  for (int t : towns) {
    const TownRecord& r = town_table[t];
    const TownState& state = initial_town_state[static_cast<size_t>(t)];
    SCOPED_TRACE("town " + std::to_string(t));
    const std::vector<CellAttributes>& cells = load_map(r.map_file);
    // Cells lie row after row, so the cell at x 3, y 2 is number 2 * MAP_CELLS + 3.
    const auto cell = [&](int x, int y) -> const CellAttributes& {
      return cells[static_cast<size_t>(y * MAP_CELLS + x)];
    };
    EXPECT_EQ(cell(r.start_x, r.start_y).blocked, 0);
    EXPECT_EQ(cell(r.start_x, r.start_y).exit_code, 0);

    WalkerRoute routes[TOWN_PEOPLE_MAX];
    ASSERT_EQ(decode_people_file(read_data_file(r.walker_file), r.walkers - 1, routes), nullptr);
    int standing = 0;
    // The walker count is one higher than the number of people in the file. Person n counts from 1
    // and has its route at n - 1, so 10 walkers mean persons 1 to 9 in routes 0 to 8.
    for (int n = 1; n < r.walkers; ++n) {
      const WalkerRoute& route = routes[n - 1];
      standing += walker_stands(route) ? 1 : 0;
      EXPECT_EQ(cell(route.start_x, route.start_y).blocked, 0) << "person " << n;
    }
    DoorRecord doors[TOWN_DOORS_MAX];
    ASSERT_EQ(decode_door_file(read_data_file(r.door_file), r.doors, doors), nullptr);
    // A door's target cell has to be open ground, as the start cell and the people's cells are.
    for (int i = 0; i < r.doors; ++i)
      EXPECT_EQ(cell(doors[i].target_x, doors[i].target_y).blocked, 0) << "door " << i;

    // The sprite files and what the town takes from each.
    const int needed[6] = {24, r.doors, 90, 104, 7 * (standing + 1), 56 * (r.walkers - 1)};
    // The minimum is picked by the file's place in the town's list. With 10 walkers of whom 3
    // stand, the fifth file needs 7 * 4 = 28 frames and the sixth 56 * 9 = 504; more frames are
    // accepted.
    for (int i = 0; i < r.sprite_file_count; ++i)
      EXPECT_GE(sprite_frames(r.sprite_files[i].file, r.sprite_files[i].first_slot), needed[i])
          << r.sprite_files[i].file;

    // Conversations: everybody who talks, and the entry conversation.
    for (int n = 1; n < r.walkers; ++n) {
      // In conversation mode 1 the last person is not required to have a message under their own
      // number.
      if (r.conversation_mode == 1 && n == r.walkers - 1) continue;
      EXPECT_GT(dialogue_pages(r.dialogue_index_file, r.dialogue_text_file, n), 0) << "person " << n;
    }
    if (r.entry_conversation_on) {
      EXPECT_GT(dialogue_pages(r.dialogue_index_file, r.dialogue_text_file, r.entry_conversation), 0);
    }

    // The town's exit rule can be met.
    bool exit2 = false, exit3 = false;
    // One open cell with the right code anywhere on the map is enough; a blocked exit cell does
    // not count.
    for (const CellAttributes& c : cells) {
      exit2 = exit2 || (c.exit_code == EXIT_TOWN && c.blocked == 0);
      exit3 = exit3 || (c.exit_code == EXIT_TOWN_OTHER && c.blocked == 0);
    }
    // Each rule is checked against the thing it depends on. Building numbers serve as door indices
    // from zero, so door i exists when the door count is greater than i.
    switch (state.rule) {
      case RULE_EXIT_CELL:
        EXPECT_TRUE(exit2);
        break;
      case RULE_DOOR_AFTER_INN:
        EXPECT_GT(r.doors, BUILDING_EXIT_AFTER_INN);
        break;
      case RULE_CELL_OR_DOOR:
        EXPECT_TRUE(exit2 && r.doors > BUILDING_EXIT_DOOR);
        break;
      case RULE_OTHER_EXIT_CELL:
        EXPECT_TRUE(exit3);
        break;
      case RULE_INN_STAY:
        EXPECT_GT(r.doors, BUILDING_INN);
        break;
      case RULE_TALK_IN_ORDER:
        EXPECT_GE(r.walkers - 1, 4);
        break;
      default:
        // Reports an unknown rule without ending the test, so the remaining towns are still looked
        // at.
        ADD_FAILURE() << "rule " << int(state.rule);
    }
  }
}

}  // namespace
