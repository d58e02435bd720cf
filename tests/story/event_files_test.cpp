// The event timeline file, its decoder and the fixed tables the timeline player moves by.
#include "story/event/event_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../../tools/databuild/scene_formats.h"
#include "data/bags.h"
#include "data/items.h"
#include "data/johab.h"
#include "edition.h"
#include "engine/map_geometry.h"
#include "story/event/event_script.h"
#include "support/temp_dir.h"

namespace {

// Checks the event timeline code from file bytes up to the running state. Most decoder tests take
// the valid timeline built here, two actors and three steps, spoil it in one place, encode it with
// the build tool's encoder and hand the bytes to the game's decoder. Later tests cover the
// movement and camera tables, then gifts, loading, reset, drawing order and animation. Gifts and
// loading work on global bags, money and event arrays, so those tests must put the globals back
// for whatever runs next.
std::unique_ptr<EventTimeline> small_timeline() {
  auto t = std::make_unique<EventTimeline>();
  t->actor_count = 2;
  t->step_count = 3;
  t->starts[0] = {40, 40, 6};
  t->starts[1] = {42, 41, 54};
  // Fills step 3 too, one past the last counted step, because the decoder also checks the
  // base_frame of the step after the last.
  for (int s = 0; s < 4; ++s) {
    t->commands[0][s] = {3, 6, EVENT_KIND_NONE, 0, 0, 0, EVENT_MODE_WALK_FOLLOWED};
    t->commands[1][s] = {7, 90, EVENT_KIND_NONE, 0, 0, 0, EVENT_MODE_STAND};
  }
  // Four different bytes in the amount make a swapped byte order or a wrong offset visible.
  t->commands[1][1] = {5, 48, EVENT_KIND_GIFT, EVENT_GIFT_MONEY, 0, 0x01020304, EVENT_MODE_STAND};
  return t;
}

// Joins two bytes low first, so it works at any offset and on any host. The caller must make sure
// that at + 1 lies inside the vector.
uint16_t u16_at(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(EventFiles, TheEncodedLayoutPutsEachCommandAtItsActorAndStep) {
  const auto t = small_timeline();
  const std::vector<uint8_t> bytes = databuild::encode_event_timeline(*t);
  // 1 actor count + 30 starts of 6 bytes + 1 step count + 30 * 256 commands of 12 bytes + 26
  // trailing bytes = 92368. The size doesn't depend on how many actors or steps are in use.
  ASSERT_EQ(bytes.size(), 92368u);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(u16_at(bytes, 1 + 6), 42);         // actor 1's start x
  EXPECT_EQ(u16_at(bytes, 1 + 6 + 4), 54);     // its first frame
  EXPECT_EQ(bytes[181], 3);                    // step count
  // Each actor owns a full run of 256 commands, so actor 1, step 1 is command 257 and begins at
  // 182 + 3084 = 3266.
  const size_t at = 182 + (256 * 1 + 1) * 12;  // actor 1, step 1
  EXPECT_EQ(u16_at(bytes, at), 5);
  EXPECT_EQ(u16_at(bytes, at + 2), 48);
  EXPECT_EQ(bytes[at + 4], EVENT_KIND_GIFT);
  EXPECT_EQ(bytes[at + 5], EVENT_GIFT_MONEY);
  EXPECT_EQ(bytes[at + 7], 0x04);  // the amount, unaligned at 7
  EXPECT_EQ(bytes[at + 10], 0x01);
  EXPECT_EQ(bytes[at + 11], EVENT_MODE_STAND);
}

TEST(EventFiles, AGoodTimelineDecodesAsWritten) {
  const auto t = small_timeline();
  // Index 25 is the last trailing byte, so this shows that the block is carried through to its
  // very end.
  t->trailing[25] = 0xAB;
  std::vector<uint8_t> bytes = databuild::encode_event_timeline(*t);
  bytes.push_back(0x77);  // bytes past the fixed size are ignored
  auto out = std::make_unique<EventTimeline>();
  // The decoder returns null for success and a non-null pointer when it refuses the data.
  ASSERT_EQ(decode_event_timeline(bytes, out.get()), nullptr);
  EXPECT_EQ(out->actor_count, 2);
  EXPECT_EQ(out->step_count, 3);
  EXPECT_EQ(out->starts[1].tile_x, 42);
  EXPECT_EQ(out->commands[1][1].amount, 0x01020304u);
  EXPECT_EQ(out->commands[0][2].mode, EVENT_MODE_WALK_FOLLOWED);
  EXPECT_EQ(out->trailing[25], 0xAB);
}

TEST(EventFiles, BadTimelinesAreRefusedAndLeaveTheRecord) {
  struct Case {
    const char* what;
    void (*spoil)(EventTimeline&);
  };
  // Each case breaks a single rule. A start y of 15 or a start x of 2 is still a cell of the grid,
  // but by the offsets event_camera_cell applies it puts the camera at -1.
  const Case cases[] = {
      {"no actors", [](EventTimeline& t) { t.actor_count = 0; }},
      {"31 actors", [](EventTimeline& t) { t.actor_count = 31; }},
      {"no steps", [](EventTimeline& t) { t.step_count = 0; }},
      {"start off the grid", [](EventTimeline& t) { t.starts[1].tile_x = 150; }},
      {"start whose camera point is off the grid", [](EventTimeline& t) { t.starts[0].tile_y = 15; }},
      {"start too near the left edge", [](EventTimeline& t) { t.starts[1].tile_x = 2; }},
      {"first frame past the slots", [](EventTimeline& t) { t.starts[0].frame = EVENT_FRAME_MAX + 1; }},
      {"command frame past the slots", [](EventTimeline& t) { t.commands[1][2].base_frame = 3000; }},
      {"frame of the step after the last", [](EventTimeline& t) { t.commands[0][3].base_frame = 2600; }},
      {"item gift out of the table",
       [](EventTimeline& t) { t.commands[1][0] = {5, 0, EVENT_KIND_GIFT, EVENT_GIFT_ITEM, 200, 1, 0}; }},
      {"equipment gift out of the table",
       [](EventTimeline& t) { t.commands[1][0] = {5, 0, EVENT_KIND_GIFT, EVENT_GIFT_EQUIPMENT, 255, 1, 0}; }},
      {"a walk off the grid",
       [](EventTimeline& t) {
         t.starts[0] = {3, 40, 0};  // direction 7 would be x + 1; direction 3 is x - 1
         // Actor 0 already walks in step 0, so turning it is enough: the start at x = 3 is
         // allowed, and the first step leads to x = 2.
         t.commands[0][0].direction = 3;
       }},
  };
  for (const Case& c : cases) {
    const auto t = small_timeline();
    c.spoil(*t);
    auto out = std::make_unique<EventTimeline>();
    // A marker that no valid file can hold. It must survive the refusal, so the decoder may not
    // write to the record before all its checks have passed.
    out->actor_count = 99;
    EXPECT_NE(decode_event_timeline(databuild::encode_event_timeline(*t), out.get()), nullptr) << c.what;
    EXPECT_EQ(out->actor_count, 99) << c.what;
  }
}

// Guards against checks that are too strict: values that playback doesn't use may hold anything,
// and a file must not be refused for them.
TEST(EventFiles, WhatIsNotReadIsNotChecked) {
  const auto t = small_timeline();
  t->starts[5] = {999, 999, 65535};                           // an unused actor
  t->commands[0][200].base_frame = 65535;                     // a step past the count
  // The id is compared with a table only for item and equipment gifts, so 250 passes under kind 7.
  t->commands[1][2] = {3, 0, EVENT_KIND_GIFT, 7, 250, 1, 0};  // a gift kind that gives nothing
  t->commands[0][1].kind = EVENT_KIND_DIALOGUE;               // a dialogue does not move its figure
  t->commands[0][1].direction = 1;
  auto out = std::make_unique<EventTimeline>();
  EXPECT_EQ(decode_event_timeline(databuild::encode_event_timeline(*t), out.get()), nullptr);
}

TEST(EventFiles, TruncatedTimelinesAreRefused) {
  const std::vector<uint8_t> bytes = databuild::encode_event_timeline(*small_timeline());
  auto out = std::make_unique<EventTimeline>();
  // The sizes sit on the borders of the layout: 181 ends before the step count, 182 right after
  // it, 92342 lacks the whole trailing block and 92367 is one byte short. Even the unused tail has
  // to be present.
  for (size_t size : {size_t{0}, size_t{1}, size_t{181}, size_t{182}, size_t{92342}, size_t{92367}}) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
    EXPECT_NE(decode_event_timeline(cut, out.get()), nullptr) << size;
  }
}

TEST(EventFiles, WalkingAndRunningStepsMatchTheDirectionTable) {
  struct Row {
    PixelStep walk, run;
  };
  // Row 0 is a filler so that the index equals the direction, which runs from 1 to 8.
  const Row expected[9] = {{{0, 0}, {0, 0}},   {{-2, -1}, {-4, -2}}, {{0, -2}, {0, -4}},
                           {{2, -1}, {4, -2}}, {{4, 0}, {8, 0}},     {{2, 1}, {4, 2}},
                           {{0, 2}, {0, 4}},   {{-2, 1}, {-4, 2}},   {{-4, 0}, {-8, 0}}};
  for (int d = 1; d <= 8; ++d) {
    EXPECT_EQ(event_walk_step[d].x, expected[d].walk.x) << d;
    EXPECT_EQ(event_walk_step[d].y, expected[d].walk.y) << d;
    EXPECT_EQ(event_run_step[d].x, expected[d].run.x) << d;
    EXPECT_EQ(event_run_step[d].y, expected[d].run.y) << d;
    // A whole step covers one cell step.
    const CellStep cell = step_pixel_offset(direction_step(d));
    // A walk takes 12 frames and a run 6, and both must end exactly on the next cell. Direction 4:
    // 12 * 4 = 48 and 6 * 8 = 48. Any other product would leave a figure beside its cell.
    EXPECT_EQ(12 * event_walk_step[d].x, cell.dx);
    EXPECT_EQ(12 * event_walk_step[d].y, cell.dy);
    EXPECT_EQ(6 * event_run_step[d].x, cell.dx);
  }
  // A followed run moves as fast as a plain one. A direction beyond 8 gives no motion instead of
  // reading past the table.
  EXPECT_EQ(event_frame_motion(EVENT_MODE_RUN_FOLLOWED, 4).x, 8);
  EXPECT_EQ(event_frame_motion(EVENT_MODE_WALK, 9).x, 0);
  EXPECT_EQ(event_frame_motion(EVENT_MODE_ACTION, 4).x, 0);
  // The cell changes on the last frame of the step, counted from 0: frame 11 of 12 or frame 5 of
  // 6. The value -1 means that it doesn't change.
  EXPECT_EQ(event_cell_change_frame(EVENT_MODE_WALK), 11);
  EXPECT_EQ(event_cell_change_frame(EVENT_MODE_RUN), 5);
  EXPECT_EQ(event_cell_change_frame(EVENT_MODE_STAND), -1);
}

TEST(EventFiles, AStepLastsAsTheLastMoverInActorOrderAsks) {
  auto t = std::make_unique<EventTimeline>();
  t->actor_count = 3;
  // Sets only the modes; the kinds keep the zero that make_unique gave them.
  const auto set = [&](int step, uint8_t m0, uint8_t m1, uint8_t m2) {
    t->commands[0][step].mode = m0;
    t->commands[1][step].mode = m1;
    t->commands[2][step].mode = m2;
  };
  set(0, EVENT_MODE_RUN, EVENT_MODE_WALK, EVENT_MODE_STAND);      // a walker after a runner
  set(1, EVENT_MODE_WALK_FOLLOWED, EVENT_MODE_RUN_FOLLOWED, 0);   // a runner after a walker
  set(2, EVENT_MODE_STAND, EVENT_MODE_ACTION, EVENT_MODE_STAND);  // nobody moves
  set(3, EVENT_MODE_RUN, 9, EVENT_MODE_STAND);                    // an unknown mode
  // The last argument is the length in force before the step. Here actor 0 asks for 6 frames, then
  // actor 1 for 12, and the later actor wins.
  EXPECT_EQ(event_step_length(*t, 0, 6), 12);
  EXPECT_EQ(event_step_length(*t, 1, 12), 6);
  // With no mover the previous length is handed back, whichever it was.
  EXPECT_EQ(event_step_length(*t, 2, 6), 6);
  EXPECT_EQ(event_step_length(*t, 2, 12), 12);
  // A dialogue, gift or fade never moves its figure, whatever its mode.
  t->commands[1][0].kind = EVENT_KIND_GIFT;
  // Actor 1 no longer counts as a walker, which leaves the runner's 6 frames.
  EXPECT_EQ(event_step_length(*t, 0, 12), 6);
  EXPECT_FALSE(event_step_is_still(*t, 0));
  EXPECT_TRUE(event_step_is_still(*t, 2));
  EXPECT_FALSE(event_step_is_still(*t, 3));  // mode 9 is neither 0 nor 5
}

TEST(EventFiles, TheCameraWalksByTheSignsOfItsDistance) {
  struct Case {
    int dx, dy, direction;
  };
  // Only the signs matter, not the sizes. The distance is the camera's position minus its
  // target's: at -5, -5 the camera is left of and above the target, and direction 5 moves it right
  // and down.
  const Case cases[] = {{-5, -5, 5}, {-5, 0, 4}, {-5, 5, 3}, {0, -5, 6}, {0, 0, 0},
                        {0, 5, 2},   {5, -5, 7}, {5, 0, 8},  {5, 5, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(camera_walk_direction(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
  // Both limits are inclusive and apply to either sign: 320 across and 240 down.
  EXPECT_TRUE(event_camera_near(320, -240));
  EXPECT_FALSE(event_camera_near(321, 0));
  EXPECT_FALSE(event_camera_near(0, -241));
}

TEST(EventFiles, CameraStepsStayWithinTheirConditions) {
  struct Case {
    int direction;
    int16_t x, y;
    bool moves;
    int16_t to_x, to_y;
  };
  const int right = 1760, bottom = 1320;
  // The limit is tested before the step, not after, so a camera just inside may overshoot: x =
  // 1759 goes to 1783, while 1760 stays put. A diagonal needs room on both axes; with x = 0,
  // direction 1 leaves y alone as well. Direction 9 is unknown and moves nothing.
  const Case cases[] = {
      {1, 100, 100, true, 76, 88},   {1, 0, 100, false, 0, 100},   {2, 10, 10, true, 10, -14},
      {3, 1759, 5, true, 1783, -7},  {3, 1760, 5, false, 1760, 5}, {4, 1700, 0, true, 1748, 0},
      {5, 24, 1319, true, 48, 1331}, {6, 0, 1320, false, 0, 1320}, {7, 24, 12, true, 0, 24},
      {8, 0, 50, false, 0, 50},      {8, 48, 50, true, 0, 50},     {9, 48, 50, false, 48, 50},
  };
  for (const Case& c : cases) {
    int16_t x = c.x, y = c.y;
    EXPECT_EQ(step_event_camera(c.direction, right, bottom, &x, &y), c.moves) << c.direction;
    EXPECT_EQ(x, c.to_x) << c.direction;
    EXPECT_EQ(y, c.to_y) << c.direction;
  }
  int cx, cy;
  // The camera cell lies 3 columns left and 16 rows above the given one: 75 - 3 = 72 and 75 - 16 =
  // 59. For column 2 that gives -1, hence the refusal.
  EXPECT_TRUE(event_camera_cell(75, 75, &cx, &cy));
  EXPECT_EQ(cx, 72);
  EXPECT_EQ(cy, 59);
  EXPECT_FALSE(event_camera_cell(2, 75, &cx, &cy));
}

// Gifts change global bags and money, so every test here starts from empty ones and hands back the
// starting bags afterwards.
class EventGifts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The entries and their count are separate globals and have to be emptied together to agree.
    item_bag.fill(EMPTY_BAG_ENTRY);
    equipment_bag.fill(EMPTY_BAG_ENTRY);
    item_bag_count = equipment_bag_count = 0;
    money = 0;
  }
  void TearDown() override {
    item_bag = initial_item_bag;
    item_bag_count = initial_item_bag_count;
    equipment_bag = initial_equipment_bag;
    equipment_bag_count = initial_equipment_bag_count;
    money = 0;
  }
  static EventCommand gift(uint8_t kind, uint8_t id, uint32_t amount) {
    return {5, 0, EVENT_KIND_GIFT, kind, id, amount, EVENT_MODE_STAND};
  }
};

TEST_F(EventGifts, ItemsJoinTheBagInIdOrderAndAddToTheirEntry) {
  EXPECT_EQ(apply_event_gift(gift(EVENT_GIFT_ITEM, 9, 2)), EVENT_GIFT_ITEM);
  EXPECT_EQ(apply_event_gift(gift(EVENT_GIFT_ITEM, 3, 0x105)), EVENT_GIFT_ITEM);  // the low byte counts
  // Adds to the existing entry, 2 + 1 = 3, even though id 3 was inserted ahead of it and moved it
  // to index 1.
  apply_event_gift(gift(EVENT_GIFT_ITEM, 9, 1));
  EXPECT_EQ(item_bag_count, 2);
  EXPECT_EQ(item_bag[0].id, 3);
  EXPECT_EQ(item_bag[0].count, 5);
  EXPECT_EQ(item_bag[1].id, 9);
  EXPECT_EQ(item_bag[1].count, 3);
  apply_event_gift(gift(EVENT_GIFT_EQUIPMENT, 66, 1));
  EXPECT_EQ(equipment_bag_count, 1);
  EXPECT_EQ(equipment_bag[0].id, 66);
}

TEST_F(EventGifts, MoneyAddsTheWholeAmountAndOtherKindsGiveNothing) {
  // 70000 doesn't fit in 16 bits, so a narrower addition would show up here.
  EXPECT_EQ(apply_event_gift(gift(EVENT_GIFT_MONEY, 0, 70000)), EVENT_GIFT_MONEY);
  EXPECT_EQ(money, 70000u);
  EXPECT_EQ(apply_event_gift(gift(4, 1, 5)), 0);
  EXPECT_EQ(apply_event_gift(gift(0, 1, 5)), 0);
  EXPECT_EQ(money, 70000u);
  EXPECT_EQ(item_bag_count, 0);
}

TEST_F(EventGifts, MoneyNeverWrapsRound) {
  // The sum would be exactly 2^32 and wrap to 0; it must stop at the largest value instead.
  money = 0xFFFFFF00u;
  apply_event_gift(gift(EVENT_GIFT_MONEY, 0, 0x100));
  EXPECT_EQ(money, 0xFFFFFFFFu);
  apply_event_gift(gift(EVENT_GIFT_MONEY, 0, 0x200));
  EXPECT_EQ(money, 0xFFFFFFFFu) << "not 0x1FF";
}

TEST_F(EventGifts, AFullBagDropsANewId) {
  // Even ids only, from 0 upwards, so id 1 is certain to be new and entry 2 holds id 4.
  for (int i = 0; i < BAG_ENTRIES; ++i)
    apply_event_gift(gift(EVENT_GIFT_ITEM, static_cast<uint8_t>(i * 2), 1));
  ASSERT_EQ(item_bag_count, BAG_ENTRIES);
  apply_event_gift(gift(EVENT_GIFT_ITEM, 1, 1));
  EXPECT_EQ(item_bag_count, BAG_ENTRIES);
  EXPECT_FALSE(bag_holds(item_bag, 1));
  apply_event_gift(gift(EVENT_GIFT_ITEM, 4, 1));  // an id it holds still adds up
  EXPECT_EQ(item_bag[2].count, 2);
}

TEST_F(EventGifts, TheMessageShowsTheWholeAmountInTheEditionsWords) {
  const std::string powder = item_table[0].name;
  const std::string piece = equipment_table[22].name;
  // Outside a template the branch not taken is still compiled, so both must stay valid in either
  // edition. The Korean texts append converted words to the table's names, which are already in
  // Johab.
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(event_gift_text(gift(EVENT_GIFT_ITEM, 0, 3)),
              powder + johab::to_johab("를(을) 3개 얻었습니다"));
    EXPECT_EQ(event_gift_text(gift(EVENT_GIFT_EQUIPMENT, 22, 1)),
              piece + johab::to_johab("를(을) 1개 얻었습니다"));
    EXPECT_EQ(event_gift_text(gift(EVENT_GIFT_MONEY, 0, 1500)), johab::to_johab("1500디나를 얻었습니다"));
  } else {
    EXPECT_EQ(event_gift_text(gift(EVENT_GIFT_ITEM, 0, 3)), "You got " + powder + " 3s.");
    // The text shows 300 although the bag counts only the low byte, 300 - 256 = 44.
    EXPECT_EQ(event_gift_text(gift(EVENT_GIFT_ITEM, 0, 300)), "You got " + powder + " 300s.");
    EXPECT_EQ(event_gift_text(gift(EVENT_GIFT_EQUIPMENT, 22, 1)), "");
    EXPECT_EQ(event_gift_text(gift(EVENT_GIFT_MONEY, 0, 1500)), "You got 1500dinas.");
  }
  EXPECT_EQ(event_gift_text(gift(5, 0, 1)), "");
}

TEST(EventScript, LoadingReadsTheTimelineOrReportsWhy) {
  test::TempDir dir;
  const auto t = small_timeline();
  // The loader receives just a number, so event 5 must be stored under its two-digit name.
  dir.write("edata/event05.evt", databuild::encode_event_timeline(*t));
  t->actor_count = 40;
  dir.write("edata/event06.evt", databuild::encode_event_timeline(*t));

  EXPECT_EQ(load_event_script(5), EventScriptResult::loaded);
  EXPECT_EQ(event_actor_count, 2);
  EXPECT_EQ(event_step_count, 3);
  EXPECT_EQ(event_actor_starts[1].frame, 54);
  EXPECT_EQ(event_commands[1][1].amount, 0x01020304u);
  EXPECT_EQ(frames_per_event_step, 12);

  // This follows a successful load on purpose: a refused file must clear the earlier timeline, or
  // the old scene could play under the new number.
  EXPECT_EQ(load_event_script(6), EventScriptResult::rejected);
  EXPECT_EQ(event_actor_count, 0);
  EXPECT_EQ(event_commands[1][1].amount, 0u);
  EXPECT_EQ(load_event_script(7), EventScriptResult::missing);
  // Events run from 0 to 50, so 51 and -1 fall just outside and must be turned away before they
  // index anything.
  EXPECT_EQ(load_event_script(51), EventScriptResult::missing);
  EXPECT_EQ(load_event_script(-1), EventScriptResult::missing);
  reset_event_state();
}

TEST(EventScript, ResetClearsEverythingAndRestoresTheStepLength) {
  event_actor_count = 4;
  frames_per_event_step = 6;
  event_fade_state = 2;
  // The last actor and last step, to show that the whole array is cleared and not just the part in
  // use.
  event_commands[29][255].mode = 3;
  event_draw_actors[29].x = 5;
  event_sprite_count = 100;
  reset_event_state();
  EXPECT_EQ(event_actor_count, 0);
  // 12 is the length of a walking step, not zero like the other fields.
  EXPECT_EQ(frames_per_event_step, 12);
  EXPECT_EQ(event_fade_state, 0);
  EXPECT_EQ(event_commands[29][255].mode, 0);
  EXPECT_EQ(event_draw_actors[29].x, 0);
  EXPECT_EQ(event_sprite_count, 0);
}

}  // namespace

namespace {

TEST(EventScript, FiguresAreSortedByTheirCellRowOnly) {
  reset_event_state();
  event_actor_count = 4;
  // Comparing each place with those after it gives 3 7 7 1, then 1 7 7 3, then 1 3 7 7. The last
  // exchange carries the first figure of row 7 behind the second. Row 0 would come first if the
  // count were ignored.
  const int16_t rows[5] = {7, 3, 7, 1, 0};  // the fifth lies past the count
  for (int a = 0; a < 5; ++a)
    event_draw_actors[a] = {static_cast<int16_t>(a), rows[a], 0, static_cast<int16_t>(100 - a), 0};
  sort_event_actors_by_y();
  const int16_t order_y[5] = {1, 3, 7, 7, 0};
  for (int a = 0; a < 5; ++a) EXPECT_EQ(event_draw_actors[a].tile_y, order_y[a]) << a;
  // The exchange sort is not stable: the two figures of row 7 swap places.
  EXPECT_EQ(event_draw_actors[2].tile_x, 2);
  EXPECT_EQ(event_draw_actors[3].tile_x, 0);
  reset_event_state();
}

TEST(EventScript, AMovingFigureCyclesThroughSixPictures) {
  // Slot 430 plus base frame 48 is the first of six pictures, 478 to 483. The counter rises before
  // it is used, so the first advance shows 479 and the sixth returns to 478. Eight advances leave
  // it at 8 - 6 = 2.
  EventAnimation a{430 + 48, 0};
  const int16_t expected[8] = {479, 480, 481, 482, 483, 478, 479, 480};
  for (int i = 0; i < 8; ++i) {
    a = advance_event_animation(a, 48);
    EXPECT_EQ(a.image_slot, expected[i]) << i;
  }
  EXPECT_EQ(a.counter, 2);
  // The picture, 40 wide and 64 high, is centred on x and stands on y. Taking off the camera and
  // adding 24 to both gives 204, 160.
  const EventScreenPoint p = event_figure_screen_point(1000, 600, 40, 64, 800, 400);
  EXPECT_EQ(p.x, 1000 - 20 - 800 + 24);
  EXPECT_EQ(p.y, 600 - 64 - 400 + 24);
}

}  // namespace
