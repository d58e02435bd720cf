// The map view's frame loop on the headless display with the data set's battle: the sample
// stage's figures walk a path and the frames show them, the clicks a call reports, the status
// bar, the camera walk, the cell picker, the message box, the function keys and the reset
// before a stage.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "battle/map_view/actor_motion.h"
#include "battle/map_view/function_keys.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/map_view_fixture.h"
#include "battle/stage_files.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "data/options.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/cursor_glide.h"
#include "engine/palette.h"
#include "platform/display.h"

namespace {

using namespace map_view_test;

constexpr uint8_t HERO_COLOUR = 100 + 8;  // the data set's hero body (blue ramp)

// Each test starts from a freshly loaded stage. Actor 0 is the camera actor, 1 the hero and 2 the
// goblin, and the tests use these indexes directly.
class MapViewLoop : public SampleBattleTest {};

// The middle of the pixels of one colour in a frame; false when there are none.
bool centre_of(const platform::CapturedFrame& frame, uint8_t colour, double* x, double* y) {
  // The mean of the matching positions stands for the figure's place, so a few pixels changed by
  // its walking pictures hardly move it. That is why the walk test allows 3 pixels either way.
  double sx = 0, sy = 0;
  int n = 0;
  for (int py = 0; py < 480; ++py)
    for (int px = 0; px < 640; ++px)
      if (frame.pixels[static_cast<size_t>(py * 640 + px)] == colour) {
        sx += px;
        sy += py;
        ++n;
      }
  // Without a match there is nothing to divide by, and x and y keep what the caller put in them.
  if (n == 0) return false;
  *x = sx / n;
  *y = sy / n;
  return true;
}

TEST_F(MapViewLoop, TheSampleHeroWalksItsPathAndTheFramesShowIt) {
  ASSERT_GE(actor_count, 2);
  ASSERT_EQ(battle_status_table[1].side, SIDE_PARTY);
  center_camera_on_actor(1, 0);
  const int x0 = actor_table[1].cell_x;
  const int y0 = actor_table[1].cell_y;
  ASSERT_EQ(find_path(x0, y0, x0, y0 + 3, 1, 12), 0);
  // As the battle walk walks it: the walker sets the steps and copies the view; the camera
  // actor stands aside. The camera holds still while the walker is off its follow point.
  resume_base_animation(1);
  camera_follow_enabled = 0;
  // Once the camera is centred, the follow offset equals the figure's x less camera_x. At -1000
  // the follow point lies far left of the view, so the walker never reaches it and the camera
  // stays where it is.
  follow_offset_x = -1000;
  platform::display_keep_frames(true);
  run_frames(RUN_FIXED, 0, 1, CURSOR_NONE);
  // Together with the single frame before it this makes 39 frames, twelve for each of the three
  // steps and three over, which is the count checked below.
  run_frames(RUN_FIXED, 0, 3 * 12 + 2, CURSOR_NONE);
  EXPECT_EQ(actor_table[1].state, 255);
  EXPECT_EQ(actor_table[1].cell_x, x0);
  EXPECT_EQ(actor_table[1].cell_y, y0 + 3);
  EXPECT_EQ(actor_table[1].facing, 5);
  // The walker takes its occupancy entry along: its index is in the cell it reached and the cell
  // it left is 0 again.
  EXPECT_EQ(occupancy_grid[cell_index(x0, y0 + 3)], 1);
  EXPECT_EQ(occupancy_grid[cell_index(x0, y0)], 0);

  // The camera held still, so a distance between two frames is also the distance walked on the
  // map.
  const auto& frames = platform::display_kept_frames();
  ASSERT_GE(frames.size(), 3u * 12 + 3);
  double ax = 0, ay = 0, bx = 0, by = 0, mx = 0, my = 0;
  ASSERT_TRUE(centre_of(frames.front(), HERO_COLOUR, &ax, &ay));
  ASSERT_TRUE(centre_of(frames[frames.size() / 2], HERO_COLOUR, &mx, &my));
  ASSERT_TRUE(centre_of(frames.back(), HERO_COLOUR, &bx, &by));
  // Three steps of direction 5: 72 pixels right and 36 down, through the middle of the way.
  EXPECT_NEAR(bx - ax, 72, 3);
  EXPECT_NEAR(by - ay, 36, 3);
  // The middle frame should find the hero about 36 pixels along. A margin of 20 at both ends
  // catches a figure that jumps to its goal instead of walking there.
  EXPECT_GT(mx, ax + 20);
  EXPECT_LT(mx, bx - 20);
}

TEST_F(MapViewLoop, ACallOfNoFramesOnlyClearsTheClick) {
  mouse_button = 1;
  const uint64_t presents = platform::display_present_count();
  // The 255 is the answer for no figure. The old click is dropped even though no frame is drawn.
  EXPECT_EQ(run_frames(RUN_FIXED, 0, 0, CURSOR_HOVER), 255);
  EXPECT_EQ(mouse_button, 0);
  EXPECT_EQ(platform::display_present_count(), presents);
}

TEST_F(MapViewLoop, TheFirstClickOfTheCallIsReportedAndTheHoveredFigureFound) {
  center_camera_on_actor(1, 0);
  // The mouse over the hero's picture.
  const ActorRecord& hero = actor_table[1];
  const SpriteKindRecord& live = actor_sprite_table[1];
  // Map position plus draw offset is the picture's corner on the map, and taking off the camera
  // gives the screen. The 20 and 30 then move the point inside the picture, away from its edge.
  const int sx = hero.x + live.draw_offset_x - camera_x + 20;
  const int sy = hero.y + live.draw_offset_y - camera_y + 30;
  ASSERT_TRUE(sx > 0 && sx < 640 && sy > 0 && sy < 480);
  test::run_script("0 move " + std::to_string(sx) + " " + std::to_string(sy) + "\n2 click " +
                   std::to_string(sx) + " " + std::to_string(sy) + "\n4 rclick 300 300\n");
  EXPECT_EQ(run_frames(RUN_FIXED, 0, 8, CURSOR_HOVER), 1);
  EXPECT_EQ(mouse_button, 1);
  // The right click came after the hover had moved off it: the first hit stays reported.
  EXPECT_EQ(hovered_actor, 255);
}

// A click made during a glide is held back, not lost: it is missing after the first three frames
// and reported once the glide has ended.
TEST_F(MapViewLoop, NoClickIsSeenWhileTheCursorGlides) {
  test::run_script("1 click 100 100\n");
  mouse_x = 10;
  mouse_y = 10;
  cursor_glide_active = 1;
  glide_target_x = 400;
  glide_target_y = 300;
  run_frames(RUN_FIXED, 0, 3, CURSOR_HOVER);
  EXPECT_EQ(mouse_button, 0);
  EXPECT_EQ(cursor_glide_active, 1);
  EXPECT_GT(mouse_x, 10);
  // The limit of 200 keeps a glide that never arrives from hanging the test; the position checks
  // then fail instead.
  int guard = 0;
  while (cursor_glide_active == 1 && guard++ < 200) run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
  EXPECT_EQ(mouse_x, 400);
  EXPECT_EQ(mouse_y, 300);
  run_frames(RUN_FIXED, 0, 2, CURSOR_HOVER);
  EXPECT_EQ(mouse_button, 1);
}

TEST_F(MapViewLoop, TheStatusBarShowsTheFiguresNameAndBars) {
  status_bar_shown = 1;
  status_bar_actor = 1;
  CharacterRecord& hero = character_table[battle_status_table[1].ref];
  // Half the hit points make the bar end inside its frame, so both its last pixel and the one
  // after it can be tested.
  hero.hp = static_cast<int16_t>(hero.max_hp / 2);
  run_frames(RUN_FIXED, 0, 1, CURSOR_NONE);
  const platform::CapturedFrame& shown = platform::display_last_frame();
  const uint8_t hp = lookup_colour_cube(63, 0, 0);
  const CharacterRecord& c = character_table[battle_status_table[1].ref];
  ASSERT_GT(c.max_hp, 0);
  // The full bar is 174 pixels wide and the division rounds down. With 50 of 100 points it is 87
  // wide, filling columns 80 to 166 of row 430, and column 167 must have another colour.
  const int hp_width = c.hp * 174 / c.max_hp;
  EXPECT_EQ(shown.pixels[430 * 640 + 80], hp);
  EXPECT_EQ(shown.pixels[430 * 640 + 80 + hp_width - 1], hp);
  EXPECT_NE(shown.pixels[430 * 640 + 80 + hp_width], hp);
  // Hidden while the camera walks (the Korean edition shows it all the same).
  status_bar_hidden = 1;
  run_frames(RUN_FIXED, 0, 1, CURSOR_NONE);
  const bool bar = platform::display_last_frame().pixels[430 * 640 + 80] == hp;
  EXPECT_EQ(bar, kKoreanEdition);
}

TEST_F(MapViewLoop, TheCameraWalkBringsTheFigureUnderTheViewsMiddle) {
  // The goblin is put in the middle of the map, where the camera has room all round.
  ActorRecord& goblin = actor_table[2];
  // The goblin is moved by hand, so its old cell has to be freed by hand too, or the grid would
  // still show it there.
  occupancy_grid[cell_index(goblin.cell_x, goblin.cell_y)] = 0;
  goblin.cell_x = goblin.prev_cell_x = 75;
  goblin.cell_y = goblin.prev_cell_y = 75;
  goblin.x = cell_positions[cell_index(75, 75)].x;
  goblin.y = cell_positions[cell_index(75, 75)].y;
  center_camera_on_actor(2, 0);
  EXPECT_EQ(status_bar_hidden, 0);
  EXPECT_EQ(actor_table[0].cell_x, actor_table[2].cell_x);
  EXPECT_EQ(actor_table[0].cell_y, actor_table[2].cell_y);
  // The camera counts as centred when its actor stands exactly at the follow offset within the
  // view.
  EXPECT_EQ(actor_table[0].x - camera_x, follow_offset_x);
  EXPECT_EQ(actor_table[0].y - camera_y, follow_offset_y);
  // Already there: no walk, no frame.
  const uint64_t presents = platform::display_present_count();
  center_camera_on_actor(2, 1);
  EXPECT_EQ(platform::display_present_count(), presents);
  EXPECT_EQ(status_bar_hidden, 0);
  EXPECT_EQ(actor_table[0].state, 1);
}

TEST_F(MapViewLoop, PickingACellFindsTheDiamondUnderTheMapPixel) {
  const CellPosition a = cell_positions[cell_index(70, 66)];
  // Both are cleared first, so a pick that changes nothing cannot pass on an old value.
  camera_cell_x = camera_cell_y = 0;
  // Neighbouring cells lie 24 pixels across and 12 down from each other, so a diamond is 48 by 24
  // and this is its middle. The pixel (3, 1) tried next is close to the middle of cell (70, 65),
  // whose anchor is 24 left and 12 up.
  pick_cell_at(a.x + 24, a.y + 12);
  EXPECT_EQ(camera_cell_x, 70);
  EXPECT_EQ(camera_cell_y, 66);
  pick_cell_at(a.x + 3, a.y + 1);  // the corner outside the diamond belongs to a neighbour
  EXPECT_FALSE(camera_cell_x == 70 && camera_cell_y == 66);
  camera_cell_x = 5;
  // A pixel off the map hits no diamond and must leave the camera cell alone, which the 5 shows.
  pick_cell_at(-500, -500);
  EXPECT_EQ(camera_cell_x, 5);
}

TEST_F(MapViewLoop, TheMessageBoxWaitsTwoHundredFramesOrAClick) {
  // The present count runs on through the whole test, so only differences say how long a box
  // stayed.
  uint64_t presents = platform::display_present_count();
  show_message_box("HERO is down.", colour_white);
  EXPECT_EQ(platform::display_present_count() - presents, 200u);
  const platform::CapturedFrame& shown = platform::display_last_frame();
  EXPECT_EQ(shown.pixels[(224 + 17) * 640 + 171 + 250], 132 + 3);  // the box's face
  test::run_script("5 click 300 300\n");
  presents = platform::display_present_count();
  show_message_box("HERO is down.", colour_white);
  EXPECT_LT(platform::display_present_count() - presents, 20u);
  // The click that closes the box is used up and must not reach the map afterwards.
  EXPECT_EQ(mouse_button, 0);
}

TEST_F(MapViewLoop, FunctionKeysActOncePerPressWithinTheirLimits) {
  brightness = 50;
  test::run_script("0 key F1 down\n+3 key F1 up\n");
  handle_function_keys();
  EXPECT_EQ(brightness, 50);
  EXPECT_EQ(options_file(), encode_options()) << "written at the limit too";
  brightness = -45;
  for (int i = 0; i < 2; ++i) {
    test::run_script("0 key F2 down\n+3 key F2 up\n");
    handle_function_keys();
  }
  // The second press shows that the lower limit holds.
  EXPECT_EQ(brightness, -50);

  // F6 twice hands the party to the computer and back; allies stay as they are.
  battle_status_table[3].side = SIDE_COMPUTER;
  // The control kind belongs to the sprite kind, not to the figure, so the ally gets kind 4 and
  // its own value of 2. Switching back must restore the hero's old value without touching this
  // one.
  actor_table[3].kind = 4;
  sprite_kind_table[4].control_kind = 2;
  const uint16_t hero_control = sprite_kind_table[actor_table[1].kind].control_kind;
  test::run_script("0 key F6 down\n+3 key F6 up\n");
  handle_function_keys();
  // The unary plus makes a plain int, so the check binds no reference to the record's field.
  EXPECT_EQ(+sprite_kind_table[actor_table[1].kind].control_kind, 2);
  EXPECT_EQ(party_auto_control, 1);
  test::run_script("0 key F6 down\n+3 key F6 up\n");
  handle_function_keys();
  EXPECT_EQ(+sprite_kind_table[actor_table[1].kind].control_kind, hero_control);
  EXPECT_EQ(+sprite_kind_table[4].control_kind, 2);
  EXPECT_EQ(party_auto_control, 0);

  const int16_t walk = unit_walk_animation;
  const uint8_t effects = effects_off;
  // F3 is tested before F5: each waits for its own release, so a key let go meanwhile is missed.
  test::run_script("0 key F5 down\n0 key F3 down\n3 key F3 up\n6 key F5 up\n");
  handle_function_keys();
  // F5 is still down when F3 is let go, so one call handles both keys.
  EXPECT_EQ(unit_walk_animation, 1 - walk);
  EXPECT_EQ(effects_off, 1 - effects);
  unit_walk_animation = walk;
  effects_off = effects;
  brightness = 0;
}

TEST_F(MapViewLoop, F4SwitchesTheMusicButInTheEnglishEditionNotWithAlt) {
  const uint8_t music = music_off;
  test::run_script("0 key ALT down\n0 key F4 down\n3 key F4 up\n3 key ALT up\n");
  handle_function_keys();
  EXPECT_EQ(music_off != music, kKoreanEdition);
  // Alt has to be up before the next script, or the second F4 would count as pressed with it.
  wait_key_release(platform::KEY_MENU);
  music_off = music;
  test::run_script("0 key F4 down\n+3 key F4 up\n");
  handle_function_keys();
  EXPECT_EQ(music_off, 1 - music);
  // The file is compared before music_off is put back, while the options in memory still match
  // what was written.
  EXPECT_EQ(options_file(), encode_options());
  music_off = music;
}

TEST_F(MapViewLoop, F7ShowsAndHidesTheMovementGridInTheEnglishEditionOnly) {
  const std::vector<uint8_t> before(map_surface->bytes().begin(), map_surface->bytes().end());
  test::run_script("0 key F7 down\n3 key F7 up\n");
  handle_movement_grid_key();
  EXPECT_EQ(movement_grid_shown, kKoreanEdition ? 0 : 1);
  EXPECT_EQ(grid_cell_count > 0, !kKoreanEdition);
  // The key must be up again before the second script, so that the next press is a new one.
  wait_key_release(platform::KEY_F7);
  test::run_script("0 key F7 down\n3 key F7 up\n");
  handle_movement_grid_key();
  wait_key_release(platform::KEY_F7);
  EXPECT_EQ(movement_grid_shown, 0);
  EXPECT_EQ(grid_cell_count, 0);
  EXPECT_EQ(std::vector<uint8_t>(map_surface->bytes().begin(), map_surface->bytes().end()), before);
}

TEST_F(MapViewLoop, TheResetBeforeAStageFreesTheCloneRowsUnlessKept) {
  std::strcpy(character_table[22].name, "CLONE");
  occupancy_grid[5] = 3;
  reset_stage_state(1);
  EXPECT_EQ(occupancy_grid[5], 0);
  EXPECT_EQ(next_unit_image_slot, FIRST_UNIT_IMAGE_SLOT);
  EXPECT_EQ(actor_speed[99], 6);
  EXPECT_STREQ(character_table[22].name, kKoreanEdition ? "empty" : "CLONE");
  // The argument 1 kept the row in the English edition; 0 frees it in both.
  reset_stage_state(0);
  EXPECT_STREQ(character_table[22].name, "empty");
  EXPECT_EQ(image_pixels[CURSOR_SLOT], nullptr);
}

TEST_F(MapViewLoop, ThePaletteFlashFadesBackToTheBase) {
  flash_palette(10, 0, 0);
  // The flash adds four times its argument, here 40, and stops at 255: a base of 230 gives 255,
  // not 270. A zero argument leaves its channel alone.
  EXPECT_EQ(work_palette[5][0], std::min(255, base_palette[5][0] + 40));
  EXPECT_EQ(work_palette[5][1], base_palette[5][1]);
  for (int i = 0; i < 6; ++i) fade_palette_flash();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(work_palette[i][0], base_palette[i][0]);
}

}  // namespace

namespace {

using namespace map_view_test;

class FloatingNumbers : public SampleBattleTest {};

TEST_F(FloatingNumbers, ANumberIsCentredOverItsFigureEightyPixelsUp) {
  const ActorRecord& hero = actor_table[1];
  const int centre = hero.x + image_width[hero.first_slot] / 2 + sprite_kind_table[hero.kind].draw_offset_x;
  struct Case {
    int value, characters;
  };
  // Numbers are stored in the actor table behind the last figure, so the nth one queued is at base
  // + n.
  const int base = actor_count;
  int n = 0;
  // A character is 8 pixels wide, so the text starts 4 pixels left of the centre for each one. The
  // minus sign counts, so -15 starts 12 pixels left, and 0 takes four characters instead of one.
  for (const Case c : {Case{5, 1}, {0, 4}, {-15, 3}, {1234, 4}}) {
    queue_floating_number(c.value, 1);
    const ActorRecord& number = actor_table[base + n];
    // A number's record carries its value in the facing field.
    EXPECT_EQ(number.facing, c.value);
    EXPECT_EQ(number.x, centre - 4 * c.characters) << c.value;
    EXPECT_EQ(number.y, hero.y - 80);
    ++n;
  }
  EXPECT_EQ(floating_number_count, 4);
  const uint64_t presents = platform::display_present_count();
  show_floating_numbers(colour_red);
  EXPECT_EQ(platform::display_present_count() - presents, 2u + 26u + 2u);
  EXPECT_EQ(floating_number_count, 0);
}

TEST_F(FloatingNumbers, NumbersNeverTakeTheFixedSlotsOrGoPastTheTable) {
  struct Case {
    uint16_t actors;
    int queued;
  };
  // Slots 99 and 199 are the fixed ones, and queueing stops there instead of skipping over. From
  // 97 only 97 and 98 are free, from 150 the 49 slots up to 198, and from 99, 199 or 200 none.
  for (const Case c : {Case{97, 2}, {99, 0}, {150, 49}, {199, 0}, {200, 0}}) {
    actor_count = c.actors;
    floating_number_count = 0;
    // Sixty tries are more than the largest room of 49, so it is the table that ends the queueing.
    for (int i = 0; i < 60; ++i) queue_floating_number(7, 1);
    EXPECT_EQ(floating_number_count, c.queued) << c.actors;
  }
  floating_number_count = 0;
}

}  // namespace
