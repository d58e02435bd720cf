/*
 * Runs one figure's move phase and the choice of a target for its command, together with the
 * searches and fades these need. run_move_phase brings the cursor to the figure, lets the player
 * or plan_ai_move settle on a cell, searches a path there and normally ends in finish_move, which
 * walks it. select_target finds the shape for a command, draws it and runs the loop that fits its
 * kind of choice; the answer is left in current_target, target_list and battle_substate. The
 * choice loops run one frame at a time and take their clicks from mouse_button, which run_frames
 * sets.
 */
#include "battle/move_phase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "battle/ai/ai_plan.h"
#include "battle/battle_menu.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/commands/command_rules.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/cell_overlays.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/function_keys.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/range_shapes.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "data/johab.h"
#include "data/options.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/cursor_glide.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"
#include "engine/palette.h"
#include "engine/path_search.h"
#include "platform/window.h"

namespace {

constexpr int MOVE_RANGE_MAX = 13;
constexpr uint16_t OCCUPANT_BITS = 0x0FFF;
// A loop that waits on the player or on an animation; the bound only guards a script that ends.
constexpr int LOOP_GUARD = 1000000;

// The steps of directions 1..8.
constexpr CellStep DIRECTION_STEPS[9] = {{0, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                                         {0, 1}, {1, 1},  {1, 0},   {1, -1}};

bool valid(int actor) { return actor >= 0 && actor < ACTOR_COUNT_MAX; }

SpriteKindRecord& figure_kind(int actor) {
  return sprite_kind_table[static_cast<uint16_t>(actor_table[actor].kind) % SPRITE_KIND_MAX];
}

// The actor on a cell (0 for none or a cell off the grid).
int occupant(int x, int y) {
  if (!is_on_grid(x, y)) return 0;
  const int a = occupancy_grid[cell_index(x, y)] & OCCUPANT_BITS;
  return a < ACTOR_COUNT_MAX ? a : 0;
}

// The bit is set by shapes painted with mark 1, and by block_ring while a path search runs. The
// choice loops use it to tell which cells belong to the shape.
bool marked(int x, int y) {
  return is_on_grid(x, y) && (occupancy_grid[cell_index(x, y)] & OCCUPANCY_MARK) != 0;
}

bool party_side(int actor) {
  const uint16_t side = battle_status_table[actor].side;
  return side == SIDE_PARTY || side == SIDE_COMPUTER;
}

uint8_t colour_of(ShapeColour c) {
  switch (c) {
    case ShapeColour::RED:
      return colour_red;
    case ShapeColour::BLUE:
      return colour_blue;
    case ShapeColour::GREEN:
      break;
  }
  return colour_green;
}

void clear_outlines() { std::memset(actor_highlight, 0, sizeof actor_highlight); }

// Actor 0 stands for an empty cell here and gets no outline. Everyone who is not an enemy is
// outlined green, inert figures included.
void outline(int actor) {
  if (actor > 0 && valid(actor))
    actor_highlight[actor] = battle_status_table[actor].side == SIDE_ENEMY ? colour_red : colour_green;
}

void wait_buttons_up() {
  for (int guard = 0; mouse_button != 0 && guard < LOOP_GUARD; ++guard) pump_messages();
}

int reach_of(int actor) {
  int range = 0;
  if (party_side(actor))
    range = party_move_range(static_cast<uint16_t>(actor));
  else
    range = enemy_move_range(enemy_stats_table[actor]);
  // The cap applies to both sides: a computed range of 15 counts as 13.
  return std::min(range, MOVE_RANGE_MAX);
}

void toggle_party_control() {
  for (int i = 1; i < actor_count && i < ACTOR_COUNT_MAX; ++i) {
    if (battle_status_table[i].side != SIDE_PARTY) continue;
    SpriteKindRecord& kind = figure_kind(i);
    // run_move_phase gives a figure to the player at 0 and to the computer at any other value.
    kind.control_kind = kind.control_kind == 2 ? 0 : 2;
  }
  party_auto_control = static_cast<uint8_t>(1 - party_auto_control);
}

const char* no_path_text() {
  if constexpr (kKoreanEdition) {
    // Static, so the text is converted once and the returned pointer stays valid after the call.
    static const std::string text = johab::to_johab("갈길이 없습니다.");
    return text.c_str();
  }
  return " There is no path !";
}

// The cursor glides onto the figure's cell.
void glide_to_actor(int actor) {
  const ActorRecord& a = actor_table[actor];
  glide_target_x = static_cast<int16_t>(a.x - camera_x + 24);
  glide_target_y = static_cast<int16_t>(a.y - camera_y + 12);
  platform::warp_pointer(glide_target_x, glide_target_y);
  // While this is 1, run_frames moves the cursor a step per frame and polls no clicks, so pressing
  // a button during the glide chooses nothing.
  cursor_glide_active = 1;
  for (int guard = 0; cursor_glide_active == 1 && guard < LOOP_GUARD; ++guard)
    run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
}

bool game_left() { return battle_reloaded == 1 || game_state >= STATE_BATTLE_QUIT; }

// The end of every move phase: the walk, the marks gone, the figure standing.
void finish_move(int actor) {
  ActorRecord& a = actor_table[actor];
  status_bar_shown = 0;
  actor_highlight[actor] = 0;
  a.motion = MOTION_FOLLOWED;
  // When the battle is being left or reloaded the walk is skipped, but the marks, outline and
  // state are still put in order.
  if (!game_left()) walk_battle_path(static_cast<uint16_t>(actor));
  clear_cell_marks();
  // One frame shows the scene without the marks before the figure is set to standing.
  run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
  a.state = 1;
}

enum class PlayerMove { WALK, CANCELLED, LEFT, COMPUTER };

// The player's loop: a reachable cell or a closed chest, F6, F7, Esc, or a right click.
PlayerMove choose_player_move(int actor, int start_x, int start_y, int camera0_x, int camera0_y, int* tx,
                              int* ty) {
  for (int guard = 0; guard < LOOP_GUARD; ++guard) {
    // Tested before this pass runs its frame; waiting for the release keeps handle_function_keys
    // from seeing the same press and switching control back.
    if (is_key_down(platform::KEY_F6) != 0) {
      toggle_party_control();
      wait_key_release(platform::KEY_F6);
      clear_cell_marks();
      return PlayerMove::COMPUTER;
    }
    // The frames' own function keys may have handed the party over too.
    if (figure_kind(actor).control_kind != 0) {
      clear_cell_marks();
      return PlayerMove::COMPUTER;
    }
    handle_movement_grid_key();
    run_escape_menu();
    if (game_left()) return PlayerMove::LEFT;

    clear_outlines();
    pick_tile_under_mouse(actor);
    const int cx = picked_tile_x;
    const int cy = picked_tile_y;
    // The click comes from the frame at the end of the previous pass, while the cell has just been
    // picked anew.
    const int b = mouse_button;
    const bool on_grid = is_on_grid(cx, cy);
    const bool reachable = on_grid && movable_map[cell_index(cx, cy)] == 1;
    const int who = occupant(cx, cy);
    // The square around the start cell: from (10, 10) with move_range 4 it spans 6..14 on both
    // axes. The cell in front of a chest is held to it as well.
    const auto within = [&](int x, int y) {
      return std::abs(x - start_x) <= move_range && std::abs(y - start_y) <= move_range;
    };
    if (b == 1) {
      if (who != 0) {
        status_bar_actor = static_cast<uint16_t>(who);
        status_bar_shown = 1;
      }
      // who == 0 is needed because compute_movable_map also enters a 1 for cells held by other
      // figures.
      if (reachable && within(cx, cy) && cell_attributes[cell_index(cx, cy)].blocked == 0 && who == 0) {
        *tx = cx;
        *ty = cy;
        return PlayerMove::WALK;
      }
      if (reachable && within(cx, cy) && who != 0 && battle_status_table[who].side == SIDE_INERT &&
          figure_kind(who).control_kind == 3 && actor_table[who].progress_x == 0) {
        status_bar_actor = static_cast<uint16_t>(who);
        const int facing = actor_table[who].facing;
        // The figure walks to the cell the chest faces: a chest on (20, 15) with facing 5 has the
        // step (0, 1) and sends it to (20, 16). A facing outside 1..8 gives no step, and the
        // chest's own cell is then refused below because the chest holds it.
        const CellStep step = facing >= 1 && facing <= 8 ? DIRECTION_STEPS[facing] : CellStep{0, 0};
        const int fx = cx + step.dx;
        const int fy = cy + step.dy;
        const int there = occupant(fx, fy);
        // The cell may be held by the acting figure itself, which then already stands in front of
        // the chest.
        if (is_on_grid(fx, fy) && within(fx, fy) && (there == 0 || there == actor)) {
          chest_targeted = 1;
          // The battle walk opens the chest when the figure stands on this cell.
          picked_tile_x = static_cast<int16_t>(fx);
          picked_tile_y = static_cast<int16_t>(fy);
          *tx = fx;
          *ty = fy;
          return PlayerMove::WALK;
        }
      }
    } else if (b == 2) {
      // The view is brought back only if the player has scrolled it.
      if (camera_x != camera0_x || camera_y != camera0_y) center_camera_on_actor(actor, 0);
      battle_substate = SUBSTATE_CANCELLED;
      return PlayerMove::CANCELLED;
    }
    outline(who);
    // Set after outline, so that pointing at the acting figure does not turn its yellow into
    // green.
    actor_highlight[actor] = colour_yellow;
    if (who == 0) status_bar_shown = 0;
    // The cell cursor appears over reachable cells alone, which shows the player where a click
    // would count.
    run_frames(RUN_SCROLLS, actor, 1, reachable ? CURSOR_CELL : CURSOR_NONE);
  }
  return PlayerMove::CANCELLED;
}

// The chosen cell's path, searched inside the figure's square.
void search_player_path(int actor, int start_x, int start_y, int tx, int ty) {
  ActorRecord& a = actor_table[actor];
  uint16_t& word = occupancy_grid[cell_index(tx, ty)];
  // Only the low 8 bits are kept, so a mark bit on this cell is not put back afterwards.
  const uint16_t saved = word & 0xFF;
  // The cell in front of a chest may hold the figure itself, so it is emptied for the search; the
  // saved word goes back below.
  if (chest_targeted == 1) word = 0;
  // Walls in the square of half-width move_range during the search. unblock_ring has to follow
  // with the same range, before move_range is changed.
  block_ring(actor, move_range);
  if (find_path(start_x, start_y, tx, ty, actor, 12) != 0)
    show_message_box(no_path_text(), colour_white);
  else
    moved_this_turn = 1;
  unblock_ring(actor, move_range);
  word = saved;
  // Needs a path that was found and is still waiting, which state 0 shows. jump_actor then uses
  // the queue up and leaves state 1, so no path remains for finish_move to walk.
  if (unit_walk_animation == 0 && moved_this_turn == 1 && a.state == 0)
    jump_actor(static_cast<uint16_t>(actor));
  move_range = 255;
}

// Steps the figure along its queue without drawing, as a jump does, until its queue is used up
// or it stands on a cell it could not reach this turn.
void step_without_drawing(int actor) {
  ActorRecord& a = actor_table[actor];
  scroll_step_x = 2;
  scroll_step_y = 1;
  for (int guard = 0; guard < LOOP_GUARD; ++guard) {
    if (a.state == 255) break;
    // The reach test makes sense just when the figure stands exactly on a cell; between two cells
    // it is skipped.
    const bool on_cell = a.progress_x == 0 && a.progress_y == 0;
    // The starting cell is tested too, so a figure standing exactly on a cell does not move at all
    // unless movable_map holds 1 there.
    if (on_cell && (!is_on_grid(a.cell_x, a.cell_y) || movable_map[cell_index(a.cell_x, a.cell_y)] != 1))
      break;
    next_move_direction(actor);
    // Asking for the next direction can end the queue, so the state is tested again before a step
    // is taken.
    if (a.state == 255) break;
    step_actor(current_direction, actor);
  }
}

void prepare_fade(int actor, int16_t* motion) {
  blend_tint_red = blend_tint_green = blend_tint_blue = 0;
  ActorRecord& a = actor_table[actor];
  *motion = a.motion;
  // The old motion has been handed to the caller, which must restore it after its last fade frame,
  // or the figure would stay in the fading motion.
  a.motion = MOTION_FADING;
  a.state = 1;
  actor_sprite_table[actor].anim_state = 0;
}

// alpha is stored in 8 bits, so the fade loops have to stay within 0..255.
void blend_frame(int actor, int alpha) {
  actor_blend[actor] = static_cast<uint8_t>(alpha);
  run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
}

// The single-target choices: a foe, a friend, or an empty marked cell.
void choose_figure(int actor, const TargetShape& shape, bool attack) {
  for (int guard = 0; guard < LOOP_GUARD; ++guard) {
    clear_outlines();
    pick_tile_under_mouse(actor);
    const int cx = picked_tile_x;
    const int cy = picked_tile_y;
    const bool mark = marked(cx, cy);
    bool accepted = false;
    if (mark) {
      const int a = occupant(cx, cy);
      // An empty cell has no actor to name, so the choice is passed on through POINT_ACTOR's
      // position, and current_target becomes the acting figure. This happens while the pointer is
      // merely over the cell, before any click.
      if (shape.choice == TargetChoice::EMPTY_CELL) {
        if (a == 0) {
          ActorRecord& point = actor_table[POINT_ACTOR];
          point.cell_x = static_cast<int16_t>(cx);
          point.cell_y = static_cast<int16_t>(cy);
          battle_status_table[POINT_ACTOR].side = SIDE_ENEMY;
          current_target = static_cast<uint16_t>(actor);
          accepted = true;
        }
      } else if (a != 0 &&
                 ((shape.choice == TargetChoice::FOE && battle_status_table[a].side == SIDE_ENEMY) ||
                  (shape.choice == TargetChoice::FRIEND && party_side(a)))) {
        hovered_actor = static_cast<int16_t>(a);
        // Already set while the pointer is over the figure. After a cancel it may still name the
        // last one pointed at, so the result has to be read from battle_substate.
        current_target = static_cast<uint16_t>(a);
        outline(a);
        if (attack) {
          target_list[0] = static_cast<uint16_t>(a);
          target_count = 1;
        }
        accepted = true;
      }
    }
    const int b = mouse_button;
    if (b == 1 && accepted) {
      battle_substate = SUBSTATE_NONE;
      if (shape.choice == TargetChoice::FOE) {
        // Replaces everything the shape collected when it was drawn with the one foe chosen.
        target_list[0] = current_target;
        target_count = 1;
        if (shape.command == 2 && shape.effect_kind == 0) last_damage = 0;
      }
      return;
    }
    if (b == 2) {
      battle_substate = SUBSTATE_CANCELLED;
      return;
    }
    // The click read in the next pass comes from this frame.
    run_frames(RUN_SCROLLS, actor, 1, mark ? CURSOR_CELL : CURSOR_HOVER);
  }
  battle_substate = SUBSTATE_CANCELLED;
}

// No cell has to be picked: draw_shape has already filled target_list, so a left click anywhere
// accepts the whole area.
void confirm_area(int actor) {
  mouse_button = 0;
  for (int guard = 0; guard < LOOP_GUARD; ++guard) {
    run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
    if (mouse_button == 1) {
      current_target = static_cast<uint16_t>(actor);
      battle_substate = SUBSTATE_NONE;
      return;
    }
    if (mouse_button == 2) break;
  }
  battle_substate = SUBSTATE_CANCELLED;
}

void choose_direction(int actor, const TargetShape& shape) {
  const ActorRecord& a = actor_table[actor];
  // Direction 8 matches none of the neighbours 0..7 and draws no beam, so at first just the
  // clickable neighbours appear. side_flag is passed as the beam's mode.
  mark_direction_beam(a.cell_x, a.cell_y, 8, shape.first, shape.size, shape.side_flag);
  int chosen_x = -1;
  int chosen_y = -1;
  // Set in advance, so that a right click and running out of passes both count as a cancel.
  battle_substate = SUBSTATE_CANCELLED;
  for (int guard = 0; guard < LOOP_GUARD; ++guard) {
    pick_tile_under_mouse(actor);
    const int cx = picked_tile_x;
    const int cy = picked_tile_y;
    const bool mark = marked(cx, cy);
    hovered_actor = NO_ACTOR;
    run_frames(RUN_SCROLLS, actor, 1, mark ? CURSOR_CELL : CURSOR_HOVER);
    if (mouse_button == 2) break;
    if (mouse_button != 1 || !mark) continue;
    // The first click on a neighbour shows its beam, a second on the same cell confirms it. With
    // no enemy on the beam the second click does nothing and the choice goes on.
    if (cx == chosen_x && cy == chosen_y) {
      if (target_count >= 1) {
        battle_substate = SUBSTATE_NONE;
        break;
      }
      continue;
    }
    chosen_x = cx;
    chosen_y = cy;
    // The old beam must go first, because drawing a new one restarts the overlay count.
    clear_cell_marks();
    // direction_between counts directions from 1 and the beam from 0, hence the - 1.
    mark_direction_beam(a.cell_x, a.cell_y, direction_between(a.cell_x, a.cell_y, cx, cy) - 1, shape.first,
                        shape.size, shape.side_flag);
  }
  clear_cell_marks();
  ActorRecord& point = actor_table[POINT_ACTOR];
  // A beam that was shown and then cancelled moves the point actor too; battle_substate alone
  // tells the two cases apart.
  if (chosen_x >= 0) {
    point.cell_x = static_cast<int16_t>(chosen_x);
    point.cell_y = static_cast<int16_t>(chosen_y);
  }
  point.facing = 1;
  last_damage = 0;
  current_target = POINT_ACTOR;
}

void choose_downed_friend(int actor) {
  for (int guard = 0; guard < LOOP_GUARD; ++guard) {
    clear_outlines();
    pick_tile_under_mouse(actor);
    const int cx = picked_tile_x;
    const int cy = picked_tile_y;
    const int a = occupant(cx, cy);
    bool accepted = false;
    // Being on the party's side is not required: anyone but an enemy or a figure of control_kind 3
    // qualifies, if the character row is down.
    if (a != 0 && battle_status_table[a].side != SIDE_ENEMY && figure_kind(a).control_kind != 3) {
      const uint16_t row = battle_status_table[a].ref;
      // ref is checked against the table's size before it is used as an index.
      if (row < CHARACTER_ROWS && character_table[row].condition == CONDITION_DOWN) {
        actor_highlight[a] = colour_yellow;
        current_target = static_cast<uint16_t>(a);
        accepted = true;
      }
    }
    const int b = mouse_button;
    if (b == 1 && accepted) {
      battle_substate = SUBSTATE_NONE;
      return;
    }
    if (b == 2) {
      battle_substate = SUBSTATE_CANCELLED;
      return;
    }
    run_frames(RUN_SCROLLS, actor, 1, marked(cx, cy) ? CURSOR_CELL : CURSOR_HOVER);
  }
  battle_substate = SUBSTATE_CANCELLED;
}

void draw_shape(int actor, const TargetShape& shape) {
  switch (shape.shape) {
    case TargetShapeKind::RINGS:
      mark_ring_range(shape.size, actor, colour_of(shape.colour), 0, shape.first, shape.side_flag);
      break;
    case TargetShapeKind::RAYS:
      mark_ring_range(shape.size, actor, colour_of(shape.colour), 1, shape.first, shape.side_flag);
      break;
    case TargetShapeKind::AXIS_LINES:
      mark_axis_lines(shape.size, actor, colour_of(shape.colour));
      break;
    // A beam depends on the direction picked, so choose_direction draws it itself.
    case TargetShapeKind::BEAM:
    case TargetShapeKind::NONE:
      break;
  }
}

}  // namespace

void run_move_phase(uint16_t actor) {
  if (actor == 0 || actor >= ACTOR_COUNT_MAX) return;
  ActorRecord& a = actor_table[actor];
  // Repeats only when the player's loop returns COMPUTER. The new pass reads the position, the
  // range and control_kind afresh, and the last of these picks the branch.
  for (int restart = 0; restart < LOOP_GUARD; ++restart) {
    const int camera0_x = camera_x;
    const int camera0_y = camera_y;
    // Mark bits also act as walls in the path searches, so leftovers from earlier shapes are
    // stripped from the whole grid, and just the occupants stay.
    for (uint16_t& word : occupancy_grid) word &= OCCUPANT_BITS;
    const int start_x = a.cell_x;
    const int start_y = a.cell_y;
    move_range = static_cast<int16_t>(reach_of(actor));

    glide_to_actor(actor);
    pick_tile_under_mouse(actor);
    battle_substate = SUBSTATE_CHOOSING;
    // Neither walking (0) nor standing (1), so a state of 0 further down shows that a path has
    // been set up since.
    a.state = 255;
    clear_outlines();
    status_bar_shown = 1;
    chest_targeted = 0;

    if (figure_kind(actor).control_kind == 0) {
      int tx = 0;
      int ty = 0;
      const PlayerMove move = choose_player_move(actor, start_x, start_y, camera0_x, camera0_y, &tx, &ty);
      if (move == PlayerMove::COMPUTER) continue;
      // On LEFT the battle is ending, so neither the camera nor a path is needed, yet finish_move
      // still cleans up. A cancelled move gets the camera but no path.
      if (move != PlayerMove::LEFT) {
        center_camera_on_actor(actor, 0);
        if (move == PlayerMove::WALK) search_player_path(actor, start_x, start_y, tx, ty);
      }
      finish_move(actor);
      return;
    }

    status_bar_shown = 0;
    actor_highlight[actor] = colour_yellow;
    plan_ai_move(move_range, actor);
    // Without the walk-first bit the phase ends here and skips finish_move, so the figure's
    // outline and state are not reset at this point.
    if ((ai_action & AI_WALK_FIRST) == 0) {
      clear_cell_marks();
      return;
    }
    // find_path returns 0 on success, and only then does the turn count as moved.
    if (find_path(a.cell_x, a.cell_y, ai_dest_x, ai_dest_y, actor, 12) == 0) moved_this_turn = 1;
    if (a.state == 0) step_back_and_replan(actor);
    if (unit_walk_animation == 0 && a.state == 0) jump_actor(actor);
    finish_move(actor);
    return;
  }
}

// The first matching row wins, so in TARGET_SHAPES a row for a particular effect or for archers
// has to stand before a general one (ANY_EFFECT, archer -1) of the same command. With no match the
// result is null, which select_target treats as a choice of the acting figure itself.
const TargetShape* target_shape_for(int command, int effect_kind, bool archer) {
  for (const TargetShape& s : TARGET_SHAPES) {
    if (s.command != command) continue;
    if (s.effect_kind != ANY_EFFECT && s.effect_kind != effect_kind) continue;
    if (s.archer != -1 && s.archer != (archer ? 1 : 0)) continue;
    return &s;
  }
  return nullptr;
}

void select_target(int command) {
  const int actor = current_actor;
  if (!valid(actor)) return;
  // Figures stand still while the player chooses; every path from here on reaches the reset at the
  // end.
  movement_frozen = 1;
  battle_substate = SUBSTATE_CHOOSING;
  // The click that picked the command must be over, or it would pick a target at once.
  wait_buttons_up();
  const bool archer = figure_kind(actor).weapon_kind == 1;
  const TargetShape* shape = target_shape_for(command, action_effect_kind, archer);
  if (shape == nullptr || shape->choice == TargetChoice::SELF) {
    current_target = static_cast<uint16_t>(actor);
    battle_substate = SUBSTATE_NONE;
  } else {
    targeting_mode = shape->targeting_mode;
    draw_shape(actor, *shape);
    switch (shape->choice) {
      case TargetChoice::FOE:
      case TargetChoice::FRIEND:
      case TargetChoice::EMPTY_CELL:
        // Command 0 sets the attack flag, so merely pointing at a valid figure already makes it
        // the sole entry of target_list.
        choose_figure(actor, *shape, command == 0);
        break;
      case TargetChoice::CONFIRM:
        confirm_area(actor);
        break;
      case TargetChoice::DIRECTION:
        choose_direction(actor, *shape);
        break;
      case TargetChoice::DOWNED:
        choose_downed_friend(actor);
        break;
      case TargetChoice::SELF:
        break;
    }
  }
  clear_cell_marks();
  hovered_actor = NO_ACTOR;
  // Holds on until the deciding click is released, so that the next screen does not act on it.
  wait_buttons_up();
  clear_outlines();
  movement_frozen = 0;
}

uint16_t find_targets_in_rings(uint16_t actor, uint16_t mask, int min, int max) {
  target_count = 0;
  if (!valid(actor)) return 0;
  const ActorRecord& a = actor_table[actor];
  // Weapon kind 0 or the RINGS_WHOLE bit searches full rings, everything else just the eight rays.
  const bool rays_only = figure_kind(actor).weapon_kind != 0 && (mask & RINGS_WHOLE) == 0;
  // 0 asks for enemies and 1 for the party and computer sides; any other value finds nobody.
  const int want = mask & 0x0FFF;
  uint16_t last = 0;
  const auto visit = [&](int x, int y) {
    if (is_shape_blocked(x, y)) return;
    const int who = occupant(x, y);
    if (who == 0) return;
    const uint16_t side = battle_status_table[who].side;
    const bool wanted =
        (want == 0 && side == SIDE_ENEMY) || (want == 1 && (side == SIDE_PARTY || side == SIDE_COMPUTER));
    if (!wanted) return;
    // An actor already listed is passed over, so it neither appears twice nor becomes the return
    // value again.
    for (int i = 0; i < target_count; ++i)
      if (target_list[i] == who) return;
    if (target_count >= TARGET_LIST_CAPACITY) return;
    append_target(who);
    last = static_cast<uint16_t>(who);
  };
  // Goes inward and leaves min itself out: min 1 and max 4 search rings 4, 3 and 2. The last actor
  // added, which is returned, therefore comes from the innermost ring that added one; 0 means none
  // was found.
  for (int r = max; r > min && r >= 1; --r) {
    if (rays_only) {
      const int cx = a.cell_x;
      const int cy = a.cell_y;
      const CellStep rays[8] = {{r, -r}, {0, -r}, {-r, -r}, {-r, 0}, {-r, r}, {0, r}, {r, r}, {r, 0}};
      // A blocked cell is skipped but does not end its ray, unlike the rays in mark_ring_range.
      for (const CellStep& ray : rays) visit(cx + ray.dx, cy + ray.dy);
    } else {
      walk_ring(a.cell_x, a.cell_y, r, visit);
    }
  }
  return last;
}

// Looks for a free cell from which the actor's weapon reaches the target and takes the one nearest
// to the actor in a straight line, walls not considered. x and y are written only when a cell
// qualifies, so they keep their values on false.
bool find_attack_position(uint16_t actor, uint16_t target, int16_t* x, int16_t* y) {
  if (!valid(actor) || !valid(target)) return false;
  const int weapon = figure_kind(actor).weapon_kind;
  int low = 1;
  int high = 1;
  if (weapon == 1) {
    const int base = battle_status_table[actor].side == SIDE_ENEMY
                         ? enemy_stats_table[actor].move_value / 18
                         : character_table[battle_status_table[actor].ref % CHARACTER_ROWS].class_rank;
    low = 4;
    // The outer ring is base + 3, held to 5..6: an enemy with move_value 36 has base 2 and gets 5,
    // one with 54 has base 3 and gets 6. The inner ring is 4 in both cases.
    high = std::clamp(base + 4 - 1, 5, 6);
  } else if (weapon == 3) {
    low = high = 2;
  }
  // Weapon kinds 0 and 2 may stand anywhere on the ring, the others only on the eight rays from
  // the target.
  const bool whole = weapon == 0 || weapon == 2;
  const ActorRecord& a = actor_table[actor];
  const ActorRecord& t = actor_table[target];
  int64_t best = -1;
  bool found = false;
  const auto visit = [&](int cx, int cy) {
    if (!is_on_grid(cx, cy) || cell_attributes[cell_index(cx, cy)].blocked != 0) return;
    // The whole word is tested, so a cell that merely carries a mark is refused like a held one.
    if (occupancy_grid[cell_index(cx, cy)] != 0) return;
    const int64_t dx = cx - a.cell_x;
    const int64_t dy = cy - a.cell_y;
    const int64_t d = dx * dx + dy * dy;
    // Squared distances are compared, and on a tie the cell visited first stays. For an actor on
    // (5, 5) and a target on (8, 5), ring 1 yields (7, 5) with 4, ahead of (7, 4) with 5.
    if (found && d >= best) return;
    best = d;
    found = true;
    *x = static_cast<int16_t>(cx);
    *y = static_cast<int16_t>(cy);
  };
  for (int r = low; r <= high; ++r) {
    if (whole) {
      walk_ring(t.cell_x, t.cell_y, r, visit);
    } else {
      const CellStep rays[8] = {{r, -r}, {0, -r}, {-r, -r}, {-r, 0}, {-r, r}, {0, r}, {r, r}, {r, 0}};
      for (const CellStep& ray : rays) visit(t.cell_x + ray.dx, t.cell_y + ray.dy);
    }
  }
  return found;
}

void jump_actor(uint16_t actor) {
  if (actor == 0 || !valid(actor)) return;
  ActorRecord& a = actor_table[actor];
  blend_tint_red = blend_tint_green = blend_tint_blue = 0;
  const int16_t motion = a.motion;
  a.motion = MOTION_FADING;
  a.state = 1;
  // The queue is hidden behind a length of 1 while the figure fades, so that the frames do not
  // walk it, and is put back just before the undrawn steps.
  const uint16_t queue = move_queue_length[actor];
  move_queue_length[actor] = 1;
  if (is_on_grid(a.cell_x, a.cell_y)) {
    uint16_t& word = occupancy_grid[cell_index(a.cell_x, a.cell_y)];
    // The cell is emptied only if this figure holds it; another actor's entry stays.
    if ((word & OCCUPANT_BITS) == actor) word = 0;
  }
  actor_sprite_table[actor].anim_state = 0;
  // Eleven frames, 128 down to 8.
  for (int alpha = 128; alpha >= 8; alpha -= 12) blend_frame(actor, alpha);
  move_queue_length[actor] = queue;
  step_without_drawing(actor);
  move_queue_length[actor] = 1;
  // The camera moves between the two fades, when the figure has reached its new cell but has not
  // faded back in.
  center_camera_on_actor(actor, 0);
  // Eleven frames again, 0 up to 120, the way out in reverse.
  for (int alpha = 0; alpha <= 120; alpha += 12) blend_frame(actor, alpha);
  a.motion = motion;
  a.state = 1;
}

void fade_in_actor(uint16_t actor) {
  if (!valid(actor)) return;
  int16_t motion = 0;
  prepare_fade(actor, &motion);
  // Two sweeps of 43 and 22 frames: 0 up to 252, then 255 down to 129.
  for (int alpha = 0; alpha <= 252; alpha += 6) blend_frame(actor, alpha);
  for (int alpha = 255; alpha >= 129; alpha -= 6) blend_frame(actor, alpha);
  // The step pair is shared by all figures, so the fade leaves it at (2, 1).
  scroll_step_x = 2;
  scroll_step_y = 1;
  actor_table[actor].motion = motion;
}

void fade_out_actor(uint16_t actor) {
  if (!valid(actor)) return;
  int16_t motion = 0;
  prepare_fade(actor, &motion);
  // The sweeps of fade_in_actor in reverse: 22 frames from 128 up to 254, then 43 from 255 down to
  // 3.
  for (int alpha = 128; alpha <= 254; alpha += 6) blend_frame(actor, alpha);
  for (int alpha = 255; alpha >= 3; alpha -= 6) blend_frame(actor, alpha);
  scroll_step_x = 2;
  scroll_step_y = 1;
  actor_table[actor].motion = motion;
  // Set after the last frame, since hiding the figure earlier would cut the fade short.
  actor_table[actor].hidden = 1;
}
