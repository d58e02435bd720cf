// The character rules that play on the battle map: the down and death animations with their
// fades, the level-up flash and effects with their sounds, and the stat-point window.
#include <algorithm>
#include <span>
#include <string>

#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/effect_library.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/function_keys.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "data/character_table.h"
#include "data/johab.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/bitmap_text.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"

namespace {

constexpr int LEVEL_UP_SOUND = 22;
constexpr int PROMOTION_SOUND = 7;
constexpr int SOUND_SLOT_FIGURE = 3;
constexpr int SOUND_SLOT_PROMOTION = 4;
// A down animation that never shows its last image is cut off after this many frames.
constexpr int DOWN_ANIMATION_FRAME_CAP = 600;

constexpr int STAT_WINDOW_SLOT = 10;  // slots 11 .. 16: the pressed buttons
constexpr int STAT_PORTRAIT_SLOT = 31;
// Frame 6 is the window itself; frames 7 to 12 are the pressed buttons in StatPointButton order.
constexpr int STAT_WINDOW_FRAME = 6;  // of "menubox.spr"

void one_frame() { run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER); }

// Frees the action and effect frames loaded from slot 1200 up.
void release_effect_frames() {
  // Frees everything from the first effect slot up, whichever effect loaded it, so no effect still
  // being drawn may depend on these slots.
  for (int slot = FIRST_EFFECT_IMAGE_SLOT; slot < next_effect_image_slot && slot < IMAGE_SLOT_COUNT; ++slot)
    free_image_block(slot);
  next_effect_image_slot = FIRST_EFFECT_IMAGE_SLOT;
}

// The last animation word of a kind holds its sound number, and 0xFFFF means none, returned as -1.
// The modulo keeps a kind number outside the table from reading past it.
int kind_sound(int kind) {
  const uint16_t word =
      sprite_kind_table[static_cast<uint16_t>(kind) % SPRITE_KIND_MAX].animation[ANIMATION_WORDS - 1];
  return word == 0xFFFF ? -1 : word;
}

// A figure's blend value, stepped without ever wrapping.
void set_blend(int figure, int value) {
  // Without the clamp, the cast would turn 256 into 0 and make the figure jump from one end of the
  // blend to the other.
  actor_blend[figure] = static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// The level-up or promotion effect: set `set` of "others.lfs" drawn image by image over the
// map view at the figure's cell, three frames each, then its first image once more.
void play_others_effect(int figure, int set) {
  // The loaded set is expected as a new sprite kind at this index. If the count has not grown,
  // there is nothing to draw and the effect is skipped.
  const uint16_t noted = sprite_kind_count;
  load_lfs_set16("others.lfs", &next_effect_image_slot, set);
  if (sprite_kind_count == noted) return;
  const SpriteKindRecord& kind = sprite_kind_table[noted];
  const ActorRecord& a = actor_table[figure];
  // The figure's own position serves only when it is off the grid; otherwise the effect is
  // anchored to its cell.
  CellPosition anchor{a.x, a.y};
  if (is_on_grid(a.cell_x, a.cell_y)) anchor = cell_positions[cell_index(a.cell_x, a.cell_y)];
  const int x = anchor.x - camera_x + kind.draw_offset_x;
  const int y = anchor.y - camera_y + kind.draw_offset_y;
  const int images = std::max(1, static_cast<int>(kind.frames_per_direction));
  // Builds a whole frame itself, since the effect is no figure of the map: the map view first, the
  // effect image over it, the cursor on top.
  const auto show = [&](int image) {
    handle_function_keys();
    pump_messages();
    hovered_actor = NO_ACTOR;
    update_actors(0);
    draw_sprite_list();
    draw_sprite_plain(x, y, first_sprite_slot[noted] + image);
    blit_image_clipped(mouse_x, mouse_y, CURSOR_SLOT);
    present_frame();
  };
  // A set of 8 images takes 24 frames, plus the one that repeats the first image.
  for (int image = 0; image < images; ++image)
    for (int hold = 0; hold < 3; ++hold) show(image);
  show(0);
  release_effect_frames();
  // Forgets the temporary kind, whose frames have just been freed, so the next set loaded can take
  // its index.
  sprite_kind_count = noted;
}

}  // namespace

// Plays the end of a figure in one of two ways: a party or computer figure runs its down animation
// and fades on the last image, any other figure just fades. Only the look changes here; HP,
// counters and the grid cell are left to kill_actor.
void play_death(uint16_t figure) {
  if (figure >= ACTOR_COUNT_MAX) return;
  ActorRecord& f = actor_table[figure];
  f.hidden = 0;
  f.motion = MOTION_FADING;
  f.state = 255;
  blend_tint_red = 20;
  blend_tint_green = -5;
  blend_tint_blue = -5;
  const uint16_t side = battle_status_table[figure].side;
  bool sound_loaded = false;
  if (side != SIDE_ENEMY) {
    const int sound = kind_sound(f.kind);
    if (sound >= 0) {
      load_effect_sound(SOUND_SLOT_FIGURE, sound);
      play_sound_effect(SOUND_SLOT_FIGURE, 0);
      sound_loaded = true;
    }
  }
  // Set once the down animation has done the fade, so the plain fade further down does not play a
  // second time.
  bool faded = false;
  if (side == SIDE_PARTY || side == SIDE_COMPUTER) {
    const uint16_t noted = sprite_kind_count;
    int sets = 0;
    uint16_t code = 0;
    load_action_script(ACTION_DOWN_REACTION, &sets, &code, figure, 0);
    // Both the script and a new sprite kind are needed; if either is absent, the figure falls back
    // to the plain fade.
    if (sets > 0 && sprite_kind_count > noted) {
      start_actor_animation(figure, noted);
      f.motion = MOTION_FADING;
      actor_blend[figure] = 128;
      const int last = std::max(0, sprite_kind_table[noted].frames_per_direction - 1);
      bool holding = false;
      int blend = 130;
      // The fade from 130 to 0 in steps of 2 takes 66 frames. The 66 on top of the cap therefore
      // leaves room for a full fade even when the animation is cut off at frame 600.
      for (int frame = 0; frame < DOWN_ANIMATION_FRAME_CAP + 66; ++frame) {
        SpriteKindRecord& live = actor_sprite_table[figure];
        const bool at_end = live.anim_position >= last || live.anim_state == 255;
        // Entered once: the flag keeps later frames from setting the blend back to 130.
        if (!holding && (at_end || frame >= DOWN_ANIMATION_FRAME_CAP)) {
          holding = true;
          live.anim_state = 2;
          f.motion = MOTION_FADING;
          blend = 130;
        }
        if (holding) {
          if (blend < 0) break;
          set_blend(figure, blend);
          blend -= 2;
        }
        one_frame();
      }
      // The animation is stopped before its frames are freed, so the figure is not left drawing
      // from released slots.
      stop_actor_animation(figure, noted);
      release_effect_frames();
      faded = true;
    } else {
      // Drops whatever was partly loaded, so the failed attempt leaves no kind or frames behind.
      sprite_kind_count = noted;
      release_effect_frames();
    }
  }
  if (!faded) {
    f.motion = MOTION_FADING;
    // 64 frames, from 128 down to 2.
    for (int blend = 128; blend >= 2; blend -= 2) {
      set_blend(figure, blend);
      one_frame();
    }
  }
  // The figure ends hidden with its motion back to normal, whichever fade has run.
  f.motion = MOTION_NORMAL;
  f.state = 1;
  f.hidden = 1;
  actor_blend[figure] = 0;
  if (sound_loaded) release_sounds_from(SOUND_SLOT_FIGURE);
}

// Keeps control until the player presses OK with at least one point placed, running its own frame
// loop meanwhile. The new stats are in the character row on return, but the derived values are not
// yet recomputed.
void run_stat_point_window(int points) {
  // A damaged battle save can name any figure or row; none of them reaches past the tables.
  if (current_actor >= ACTOR_COUNT_MAX) return;
  const int figure = current_actor;
  const int row = battle_status_table[figure].ref;
  if (row >= CHARACTER_ROWS) return;
  CharacterRecord& c = character_table[row];
  const SpriteKindRecord& kind =
      sprite_kind_table[static_cast<uint16_t>(actor_table[figure].kind) % SPRITE_KIND_MAX];
  // Both conditions must hold. The window is then skipped and the fixed share is given, whatever
  // `points` says.
  if (kind.control_kind == 2 && battle_status_table[figure].side == SIDE_COMPUTER) {
    grant_computer_stat_points(c);
    return;
  }
  // Portraits lie six frames apart: row 3 uses frame 18.
  load_sprite_file16("boxman.spr", STAT_PORTRAIT_SLOT, static_cast<uint16_t>(6 * row));
  for (int i = 0; i < 7; ++i)
    load_sprite_file16("menubox.spr", STAT_WINDOW_SLOT + i, static_cast<uint16_t>(STAT_WINDOW_FRAME + i));

  hovered_actor = NO_ACTOR;
  update_actors(0);
  draw_sprite_list();
  blit_image(0, 0, STAT_WINDOW_SLOT);
  blit_image(213, 152, STAT_PORTRAIT_SLOT);
  const uint8_t shadow = nearest_palette_index(35 * 4, 35 * 4, 10 * 4);
  const std::string name_label = kKoreanEdition ? johab::to_johab("이 름 :") : std::string("NAME  :");
  const char* labels[3] = {name_label.c_str(), "LEVEL :", "CLASS :"};
  const int rows[3] = {149, 175, 201};
  for (int i = 0; i < 3; ++i) {
    // The shadow goes one pixel right and down, and first, so that the yellow text covers it.
    print_text(282, rows[i] + 1, shadow, "%s", labels[i]);
    print_text(281, rows[i], colour_yellow, "%s", labels[i]);
  }
  print_text(345, rows[0], colour_white, "%s", c.name);
  print_text(345, rows[1], colour_white, "%d", c.lv);
  // The minimum keeps a rank beyond the last title from reading past the titles.
  print_text(345, rows[2], colour_white, "%s", c.class_titles[std::min<int>(c.class_rank, CLASS_RANKS - 1)]);
  // Everything drawn so far stays the same while the window is open. The loop copies this picture
  // back each frame, so old numbers, pressed buttons and cursor positions leave no traces.
  snapshot_screen();

  StatPointSpread spread = start_stat_points(points);
  int16_t previous = mouse_button;
  for (;;) {
    if (screen_buffer != nullptr)
      copy_buffer_to_back_buffer(std::span<const uint8_t>(screen_buffer, 640 * 480), 0, 640, 480, 640);
    pump_messages();
    const int button = stat_point_button_at(mouse_x, mouse_y);
    // A click counts when the mouse button is let go, and the place of the release decides which
    // button it was.
    const bool released = previous == 1 && mouse_button == 0;
    previous = mouse_button;
    // The pressed images are drawn at the origin like the window itself. OK is button 4 and uses
    // slot 15.
    if (mouse_button == 1 && button != STAT_BUTTON_NONE) blit_image(0, 0, STAT_WINDOW_SLOT + 1 + button);
    // The release test comes first, so a held mouse button does not place a point in every frame.
    const bool done = released && button != STAT_BUTTON_NONE && press_stat_point_button(spread, c, button);
    print_text(228, 286, colour_white, "%2d", spread.points_left);
    const int stats[4] = {c.it, c.sp, c.pw, c.sw};
    for (int i = 0; i < 4; ++i)
      print_text(286 + 40 * i, 286, colour_white, "%3d", stats[i] + (done ? 0 : spread.added[i]));
    blit_image_clipped(mouse_x, mouse_y, CURSOR_SLOT);
    handle_function_keys();
    present_frame();
    // Leaves only after the frame is presented, so the final values are seen once.
    if (done) break;
  }
  for (int slot = STAT_WINDOW_SLOT; slot <= STAT_WINDOW_SLOT + 6; ++slot) free_image_block(slot);
  free_image_block(STAT_PORTRAIT_SLOT);
}

void level_up() {
  if (current_actor >= ACTOR_COUNT_MAX) return;
  const int figure = current_actor;
  const int row = battle_status_table[figure].ref;
  if (row >= CHARACTER_ROWS) return;
  CharacterRecord& c = character_table[row];
  // Clones and summons never level up; their kills are credited to a hero's row instead.
  if (c.condition == CONDITION_CLONE || c.condition == CONDITION_SUMMON) return;
  // Levels come from total experience, not from LV: 4600 experience gives 3, and with a mark of 2
  // one level is due. An unchanged mark ends the call before anything is loaded or played.
  const uint32_t levels = c.ex / EX_PER_LEVEL;
  const uint32_t mark = c.level_mark;
  if (levels == mark) return;

  ActorRecord& a = actor_table[figure];
  load_effect_sound(SOUND_SLOT_FIGURE, LEVEL_UP_SOUND);
  // Saved because the flash borrows both fields; they are put back once it is over.
  const int16_t motion = a.motion;
  const int16_t state = a.state;
  a.motion = MOTION_FADING;
  a.state = 255;
  blend_tint_red = blend_tint_green = blend_tint_blue = 20;
  // Each flash rises and falls in 21 steps each way, so the two together take 84 frames.
  for (int flash = 0; flash < 2; ++flash) {
    for (int blend = 128; blend < 250; blend += 6) {
      set_blend(figure, blend);
      one_frame();
    }
    for (int blend = 250; blend > 128; blend -= 6) {
      set_blend(figure, blend);
      one_frame();
    }
  }
  actor_blend[figure] = 128;
  play_sound_effect(SOUND_SLOT_FIGURE, 0);
  a.motion = motion;
  a.state = state;
  play_others_effect(figure, LEVEL_UP_EFFECT_SET);

  c.lv = static_cast<uint8_t>(c.lv + (levels > mark ? levels - mark : mark - levels));
  // The mark now matches the experience, so a second call does nothing until another 1500 boundary
  // is crossed.
  c.level_mark = levels;
  // One window with nine points opens however many levels were gained at once. It has to close
  // before the next line, which derives the values from the new stats and leaves HP and MP
  // unfilled.
  run_stat_point_window(LEVEL_UP_STAT_POINTS);
  derive_character_stats(row, 0);
  // The row and rank tests come first because they guard the table index. Only one rank is gained
  // per call: hero 0 jumping from rank 0 to level 20 becomes rank 1, and rank 2 waits for a later
  // level-up.
  if (row < PROMOTION_ROWS && c.class_rank < CLASS_RANKS && c.lv >= promotion_levels[row][c.class_rank]) {
    c.class_rank = static_cast<uint16_t>(c.class_rank + 1);
    // The class rank is not part of the formulas, so what this second call adds is the refill of
    // HP and MP.
    derive_character_stats(row, 1);
    load_effect_sound(SOUND_SLOT_PROMOTION, PROMOTION_SOUND);
    play_sound_effect(SOUND_SLOT_PROMOTION, 0);
    play_others_effect(figure, PROMOTION_EFFECT_SET);
  }
  // Comes after the effects, so the sounds stay loaded while they play.
  release_sounds_from(SOUND_SLOT_FIGURE);
}
