// The event player on the headless display with the built data set: a scene of the story with
// its frames, dialogue pages and gift; the Esc skip; the length of still, walking and running
// steps; figures kept on the grid; the starting camera and the figure effects kept on the
// screen.
#include "story/event/event_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/map_view/view_state.h"
#include "data/bags.h"
#include "data/data_root.h"
#include "data/game_flow.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/bitmap_text.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "story/dialogue_files.h"
#include "story/dialogue_pages.h"
#include "story/event/event_script.h"
#include "story/event/event_table.h"
#include "story/town/town_view.h"
#include "support/data_set.h"
#include "support/frame_text.h"
#include "support/headless_platform.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What the scene showed, gathered by the frame observer.
struct Watch {
  std::map<int, int> presents_per_step;  // timeline frames presented in each step
  int frames_after_skip = 0;
  int most_colours = 0;  // the most distinct colours of one frame
  bool camera_left_view_limits = false;
  std::vector<std::vector<size_t>> wanted_ink;  // the ink of each text the scene should show
  std::vector<bool> seen;
  uint64_t last_present = 0;
};
Watch watch;
// Extra work of a test in the observer (null: none).
void (*on_frame)() = nullptr;

void observe() {
  const platform::CapturedFrame& frame = platform::display_last_frame();
  const uint64_t presents = platform::display_present_count();
  if (presents != watch.last_present) {
    watch.presents_per_step[event_current_step] += static_cast<int>(presents - watch.last_present);
    watch.last_present = presents;
  }
  if (event_skipped != 0) ++watch.frames_after_skip;
  if (camera_x < 0 || camera_y < 0 || camera_x > event_camera_limits.right ||
      camera_y > event_camera_limits.bottom)
    watch.camera_left_view_limits = true;
  if (frame.pixels.size() == 640 * 480) {
    bool used[256] = {};
    int colours = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 7)
      colours += !std::exchange(used[frame.pixels[i]], true);
    watch.most_colours = std::max(watch.most_colours, colours);
    for (size_t k = 0; k < watch.wanted_ink.size(); ++k) {
      if (watch.seen[k] || watch.wanted_ink[k].empty()) continue;
      watch.seen[k] = std::ranges::all_of(watch.wanted_ink[k],
                                          [&](size_t i) { return frame.pixels[i] == ui_text_colour; });
    }
  }
  if (on_frame != nullptr) on_frame();
}

// Left clicks every `every` frames for `frames` frames after the script's previous line, at a
// point no box reads.
std::string clicks(int every = 30, int frames = 6000) {
  std::string script;
  for (int f = every; f < frames; f += every) script += "+" + std::to_string(every) + " click 430 300\n";
  return script;
}

class EventPlayer : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    app->create_cd_player();
    app->create_sound_bank();
    previous_ = fs::current_path();
    fs::current_path(test::data_set_dir());
    std::memset(data_root, 0, sizeof data_root);
    create_map_surface_and_masks();
    load_fonts("hangul.fnt", "english.fnt");
    reset_bags_state();
    reset_event_player_state();
    opening_skipped = 0;
    party_size = 2;
    watch = Watch{};
    on_frame = nullptr;
    event_frame_observer = observe;
  }
  void TearDown() override {
    reset_event_player_state();
    reset_event_state();
    reset_map_state();
    release_sounds_from(0);
    delete app->sound_bank;
    app->sound_bank = nullptr;
    fs::current_path(previous_);
    test::GameDisplayTest::TearDown();
  }

  // The texts of a message of the event's dialogue files, at their rows: the ink each must show.
  static void want_message(int event, int message) {
    char index_file[20], text_file[20];
    event_dialogue_file_names(event, index_file, text_file);
    ASSERT_TRUE(read_dialogue_files(index_file, text_file, message, {true, kKoreanEdition}));
    ASSERT_GT(dialogue_page_count, 0);
    for (int p = 0; p < dialogue_page_count; ++p)
      for (int l = 0; l < dialogue_page_lines[p]; ++l) {
        const int top = dialogue_speakers[p][l] < party_size ? 83 : 353;
        watch.wanted_ink.push_back(test::text_ink(219, top + 21 * (l % 4), dialogue_texts[p][l]));
      }
    watch.seen.assign(watch.wanted_ink.size(), false);
  }

  // Plays a timeline of our own on the map, figures and palettes of event `event`, as
  // run_event_step does after it has read the scene's timeline.
  static void play_timeline(const EventTimeline& timeline, int event) {
    watch.last_present = platform::display_present_count();
    reset_map_state();
    load_map_file(event_table[event].map);
    init_town_view();
    load_rle_image_file("face.spr", DIALOGUE_PORTRAIT_SLOT);
    load_rle_image_file("window.spr", DIALOGUE_WINDOW_SLOT);
    load_palette("town.pal");
    reset_event_state();
    apply_event_timeline(timeline);
    run_event_timeline(event);
  }

  fs::path previous_;
};

// The timeline of a scene as the data set holds it.
std::unique_ptr<EventTimeline> data_set_timeline(int event) {
  std::string name = event_table[event].timeline_file;
  std::replace(name.begin(), name.end(), '\\', '/');
  std::ifstream in(name, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto t = std::make_unique<EventTimeline>();
  EXPECT_EQ(decode_event_timeline(bytes, t.get()), nullptr);
  return t;
}

int count_of(const Bag& bag, uint8_t id) {
  for (const BagEntry& e : bag)
    if (e.id == id) return e.count;
  return 0;
}

// A timeline of one figure on a cell of the map's middle, every step standing.
std::unique_ptr<EventTimeline> one_figure(int steps) {
  auto t = std::make_unique<EventTimeline>();
  t->actor_count = 1;
  t->step_count = static_cast<uint8_t>(steps);
  t->starts[0] = {60, 60, 0};
  for (int s = 0; s <= steps; ++s) t->commands[0][s] = {5, 0, EVENT_KIND_NONE, 0, 0, 0, EVENT_MODE_STAND};
  return t;
}

TEST_F(EventPlayer, TheSecondOpeningSceneWalksTalksGivesItsGiftAndEnds) {
  want_message(2, 0);
  want_message(2, 1);
  const auto timeline = data_set_timeline(2);
  // The item gift: its message's text must show too.
  std::string gift_text;
  for (int s = 0; s < timeline->step_count; ++s)
    if (timeline->commands[2][s].kind == EVENT_KIND_GIFT)
      gift_text = event_gift_text(timeline->commands[2][s]);
  ASSERT_FALSE(gift_text.empty());
  std::vector<std::vector<size_t>> wanted = watch.wanted_ink;
  wanted.push_back(test::text_ink(183, 230, gift_text.c_str()));
  watch.wanted_ink = wanted;
  watch.seen.assign(wanted.size(), false);
  const int powder = count_of(item_bag, ITEM_POWDER);

  watch.last_present = platform::display_present_count();
  test::run_script(clicks());
  run_event_step(2);

  for (size_t k = 0; k < watch.seen.size(); ++k) EXPECT_TRUE(watch.seen[k]) << "text " << k << " never shown";
  EXPECT_EQ(count_of(item_bag, ITEM_POWDER), powder + 3) << "the gift, once";
  EXPECT_GE(watch.most_colours, 8) << "the map and figures show";
  // Step 0 stands still: 12 frames, each presented twice; step 2 walks (12), step 3 runs (6).
  EXPECT_EQ(watch.presents_per_step[0], 24);
  EXPECT_EQ(watch.presents_per_step[2], 12);
  EXPECT_EQ(watch.presents_per_step[3], 6);
  EXPECT_EQ(cd_track_pair[0], event_table[2].cd_track + 1);
  EXPECT_EQ(cd_track_pair[1], event_table[2].cd_track + 1);
  EXPECT_EQ(opening_skipped, 0);
  EXPECT_EQ(image_pixels[EVENT_FIRST_FIGURE_SLOT], nullptr) << "the figures are freed";
  EXPECT_EQ(image_width[EVENT_FIRST_FIGURE_SLOT], 50);
  EXPECT_EQ(image_pixels[EVENT_MESSAGE_BOX_SLOT], nullptr);
  EXPECT_EQ(image_pixels[DIALOGUE_WINDOW_SLOT], nullptr);
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(map_buffer, nullptr) << "the scene's map picture is freed";
  }
  EXPECT_FALSE(watch.camera_left_view_limits);
}

class EveryScene : public EventPlayer, public ::testing::WithParamInterface<int> {};

TEST_P(EveryScene, PlaysToItsEndOnTheMapWithItsGifts) {
  const int event = GetParam();
  reset_bags_state();
  watch = Watch{};
  watch.last_present = platform::display_present_count();
  const auto timeline = data_set_timeline(event);
  uint32_t money_given = 0;
  std::map<int, int> items, pieces;
  for (int a = 0; a < timeline->actor_count; ++a)
    for (int s = 0; s < timeline->step_count; ++s) {
      const EventCommand& c = timeline->commands[a][s];
      if (c.kind != EVENT_KIND_GIFT) continue;
      if (c.arg == EVENT_GIFT_MONEY) money_given += c.amount;
      if (c.arg == EVENT_GIFT_ITEM) items[c.id] += c.amount & 0xFF;
      if (c.arg == EVENT_GIFT_EQUIPMENT) pieces[c.id] += c.amount & 0xFF;
    }
  std::map<int, int> items_before, pieces_before;
  for (const auto& [id, n] : items) items_before[id] = count_of(item_bag, static_cast<uint8_t>(id));
  for (const auto& [id, n] : pieces) pieces_before[id] = count_of(equipment_bag, static_cast<uint8_t>(id));

  test::run_script(clicks());
  run_event_step(event);

  EXPECT_EQ(event_current_step, timeline->step_count - 1) << "played to its last step";
  EXPECT_EQ(event_skipped, 0);
  EXPECT_FALSE(watch.camera_left_view_limits);
  EXPECT_GE(watch.most_colours, 8);
  EXPECT_EQ(money, money_given);
  for (const auto& [id, n] : items)
    EXPECT_EQ(count_of(item_bag, static_cast<uint8_t>(id)), items_before[id] + n);
  for (const auto& [id, n] : pieces)
    EXPECT_EQ(count_of(equipment_bag, static_cast<uint8_t>(id)), pieces_before[id] + n);
  for (int a = 0; a < event_actor_count; ++a) {
    const EventActor& e = event_actors[a];
    EXPECT_TRUE(e.x >= 0 && e.y >= 0 && e.x < map_width && e.y < map_height) << "actor " << a;
  }
}

INSTANTIATE_TEST_SUITE_P(OfTheDataSet, EveryScene, ::testing::Range(0, EVENT_COUNT));

// A timeline that is there but is no timeline: the scene cannot be played. The music stops and
// the program ends with code 1, naming the file.
TEST_F(EventPlayer, AnUnreadableTimelineStopsTheMusicAndEndsTheProgramWithCodeOne) {
  test::TempDir dir;
  const fs::path data = test::data_set_dir();
  for (const auto& e : fs::directory_iterator(data))
    if (e.path().filename() != "edata") fs::create_symlink(e.path(), dir.path() / e.path().filename());
  fs::create_directories(dir.path() / "edata");
  for (const auto& e : fs::directory_iterator(data / "edata"))
    if (e.path().filename() != "event03.evt")
      fs::create_symlink(e.path(), dir.path() / "edata" / e.path().filename());
  dir.write("edata/event03.evt", std::vector<unsigned char>(100, 7));
  fs::current_path(dir.path());
  app->cd_player->read_own_track_lengths();  // the data set's tracks
  play_cd_track_pair(5, 5);
  ASSERT_EQ(app->cd_player->current_track, 5);
  test::LogCapture log;
  platform::set_exit_throws(true);
  try {
    run_event_step(3);
    ADD_FAILURE() << "the scene went on";
  } catch (const platform::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  platform::set_exit_throws(false);
  EXPECT_NE(log.text().find("edata\\event03.evt"), std::string::npos) << log.text();
  EXPECT_EQ(app->cd_player->current_track, 0) << "the music stopped";
  fs::current_path(test::data_set_dir());
}

// Esc at different moments of the scene of event 2 (its gift is in step 5): the gift is given
// exactly once whenever Esc comes, and in the English edition nothing is drawn afterwards.
TEST_F(EventPlayer, EscSkipsTheRestOfTheSceneAndGivesEachRemainingGiftOnce) {
  struct Case {
    const char* when;
    int step;         // Esc goes down once the scene shows this step (-1: at once)
    bool at_message;  // ... and only once its gift message shows
    int held;         // frames the key stays down
  };
  static Case current;
  for (const Case& c : {Case{"in the first step", -1, false, 3}, Case{"held for long", -1, false, 400},
                        Case{"in a dialogue", 4, false, 3}, Case{"at the gift's message", 5, true, 3},
                        Case{"after the gift", 6, false, 3}}) {
    SCOPED_TRACE(c.when);
    reset_bags_state();
    reset_event_player_state();
    event_frame_observer = observe;
    opening_skipped = 0;
    watch = Watch{};
    current = c;
    static bool pressed;
    pressed = false;
    on_frame = [] {
      if (pressed || event_current_step < current.step) return;
      if (current.at_message && event_gift_given[2][current.step] == 0) return;
      pressed = true;
      test::run_script("+0 key ESC down\n+" + std::to_string(current.held) + " key ESC up\n" + clicks());
    };
    if (c.step < 0) {
      pressed = true;
      // After the palette's fade-in (40 frames) and within the still first step (64).
      test::run_script("50 key ESC down\n+" + std::to_string(c.held) + " key ESC up\n" + clicks());
    } else {
      test::run_script(clicks());
    }
    run_event_step(2);

    EXPECT_EQ(count_of(item_bag, ITEM_POWDER), 5 + 3);
    if constexpr (kKoreanEdition) {
      EXPECT_EQ(opening_skipped, 0) << "the Korean scenes cannot be skipped";
      EXPECT_EQ(event_skipped, 0);
    } else {
      EXPECT_EQ(opening_skipped, 1);
      EXPECT_EQ(event_skipped, 1);
      EXPECT_EQ(watch.frames_after_skip, 0);
      EXPECT_LE(event_current_step, std::max(c.step, 0));
    }
    EXPECT_EQ(image_pixels[EVENT_FIRST_FIGURE_SLOT], nullptr);
  }
}

TEST_F(EventPlayer, GiftsOfLaterStepsAreGivenByTheSkipAndNotAgain) {
  auto t = one_figure(9);
  t->commands[0][3] = {5, 0, EVENT_KIND_GIFT, EVENT_GIFT_MONEY, 0, 700, EVENT_MODE_STAND};
  t->commands[0][7] = {5, 0, EVENT_KIND_GIFT, EVENT_GIFT_ITEM, ITEM_LEMON, 2, EVENT_MODE_STAND};
  test::run_script("50 key ESC down\n+30 key ESC up\n" + clicks());
  play_timeline(*t, 3);
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(event_current_step, 8) << "played to the end";
  } else {
    EXPECT_EQ(event_current_step, 0);
  }
  EXPECT_EQ(money, 700u);
  EXPECT_EQ(count_of(item_bag, ITEM_LEMON), 3 + 2);
  // Once more by hand: nothing is given twice.
  give_remaining_event_gifts(0);
  EXPECT_EQ(money, 700u);
  EXPECT_EQ(count_of(item_bag, ITEM_LEMON), 3 + 2);
}

TEST_F(EventPlayer, StillStepsArePresentedTwiceWalkingStepsLast12FramesAndRunningSteps6) {
  auto t = one_figure(5);
  t->commands[0][1].mode = EVENT_MODE_WALK;
  t->commands[0][2].mode = EVENT_MODE_RUN;
  t->commands[0][4] = {5, 0, EVENT_KIND_NONE, 0, 0, 0, EVENT_MODE_ACTION};  // idle: still
  test::run_script(clicks());
  play_timeline(*t, 3);
  // Step 3 stands: it keeps the running step's 6 frames, each presented twice.
  const std::map<int, int> expected = {{0, 24}, {1, 12}, {2, 6}, {3, 12}, {4, 12}};
  EXPECT_EQ(watch.presents_per_step, expected);
  EXPECT_EQ(event_actors[0].tile_y, 60 + 2) << "a cell walked and a cell run";
}

TEST_F(EventPlayer, NobodyWalksOffTheGridOrOntoItsEdge) {
  // The first cell whose camera point is on the grid is (3, 16); a walk beyond it is refused.
  auto t = one_figure(6);
  t->starts[0] = {4, 17, 0};
  for (int s = 0; s < 6; ++s)
    t->commands[0][s] = {2, 0, EVENT_KIND_NONE, 0, 0, 0, EVENT_MODE_WALK};  // (-1, -1)
  test::run_script(clicks());
  play_timeline(*t, 3);
  EXPECT_EQ(event_actors[0].tile_x, 3);
  EXPECT_EQ(event_actors[0].tile_y, 16);
}

TEST_F(EventPlayer, TheStartingCameraStaysOnTheMap) {
  for (const EventActorStart start : {EventActorStart{3, 16, 0}, EventActorStart{149, 149, 0},
                                      EventActorStart{3, 149, 0}, EventActorStart{149, 16, 0}}) {
    SCOPED_TRACE(std::to_string(start.tile_x) + ", " + std::to_string(start.tile_y));
    watch = Watch{};
    auto t = one_figure(1);
    t->starts[0] = start;
    test::run_script(clicks());
    play_timeline(*t, 3);
    EXPECT_FALSE(watch.camera_left_view_limits);
    EXPECT_GT(watch.presents_per_step[0], 0);
  }
}

TEST_F(EventPlayer, ACameraWalkToAPointOffTheStepsEnds) {
  load_map_file(event_table[3].map);
  init_town_view();
  // Five pixels off the lattice of the camera's steps, and far: the walk stops next to it.
  camera_x = 5;
  camera_y = 7;
  scroll_camera_to_tile(60, 60);
  int cx, cy;
  ASSERT_TRUE(event_camera_cell(60, 60, &cx, &cy));
  const int x = cell_positions[cy * 150 + cx].x, y = cell_positions[cy * 150 + cx].y;
  EXPECT_LE(std::abs(camera_x - x), 48);
  EXPECT_LE(std::abs(camera_y - y), 24);
}

// The appearing and vanishing figure is clipped at the screen's edges: nothing of it wraps to the
// other side of the screen.
TEST_F(EventPlayer, TheFigureEffectsAreClippedToTheScreen) {
  load_map_file(event_table[3].map);
  init_town_view();
  load_palette("town.pal");
  build_shade_tables();
  const int slot = 430;
  load_rle_image_file(event_table[3].sprite_file, slot);
  const int w = image_width[slot], h = image_height[slot];
  ASSERT_GT(w, 8);
  struct Case {
    int x, y;
  };
  for (const Case& c :
       {Case{-w / 2, 100}, Case{640 - w / 2, 100}, Case{300, -h / 2}, Case{300, 480 - h / 2}}) {
    for (bool appear : {true, false}) {
      SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + (appear ? " appear" : " vanish"));
      camera_x = 600;
      camera_y = 600;
      // The map window alone, as each effect frame starts.
      copy_town_view();
      present_frame();
      const std::vector<uint8_t> plain = platform::display_last_frame().pixels;
      if (appear) {
        play_actor_appear_effect(c.x, c.y, slot);
      } else {
        play_actor_vanish_effect(c.x, c.y, slot);
      }
      const std::vector<uint8_t>& shown = platform::display_last_frame().pixels;
      ASSERT_EQ(shown.size(), plain.size());
      int changed_inside = 0, changed_outside = 0;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          const size_t i = static_cast<size_t>(y) * 640 + x;
          const bool inside = x >= c.x && x < c.x + w && y >= c.y && y < c.y + h;
          if (shown[i] != plain[i]) ++(inside ? changed_inside : changed_outside);
        }
      EXPECT_GT(changed_inside, 0) << "the visible half is drawn";
      EXPECT_EQ(changed_outside, 0);
    }
  }
  free_image_block(slot);
}

}  // namespace
