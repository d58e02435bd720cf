// The battle walk of a figure along the path the move phase queued, and the chest that a
// party figure opens on arriving in front of it.

#include "battle/ai/ai_plan.h"
#include "battle/battle_menu.h"
#include "battle/battle_state.h"
#include "battle/chests.h"
#include "battle/commands/player_commands.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "data/game_flow.h"
#include "data/options.h"
#include "engine/actor.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"
#include "engine/palette.h"

namespace {

// A walk is at most 100 runs of a few frames each; the bound only guards an animation that
// never ends.
constexpr int WALK_FRAMES_MAX = 100000;

constexpr int16_t CHEST_OPEN = 1;

}  // namespace

void walk_battle_path(uint16_t figure) {
  if (figure >= ACTOR_COUNT_MAX) return;
  ActorRecord& f = actor_table[figure];
  const uint16_t side = battle_status_table[figure].side;
  if (unit_walk_animation == 1 || side == SIDE_PARTY || side == SIDE_COMPUTER) resume_base_animation(figure);
  camera_follow_enabled = 0;
  bool opened = false;
  for (int frame = 0; actor_sprite_table[figure].anim_state == 1 && frame < WALK_FRAMES_MAX; ++frame) {
    run_escape_menu();
    if (battle_reloaded == 1 || game_state >= STATE_BATTLE_QUIT) break;
    run_frames(RUN_FIXED, figure, 1, CURSOR_HOVER);
    // The chest opens once, on the frame the figure stands before it.
    if (chest_targeted == 1 && !opened && f.cell_x == picked_tile_x && f.cell_y == picked_tile_y) {
      opened = true;
      f.state = 1;
      open_chest();
      ai_action = 6;
    }
  }
  camera_follow_enabled = 1;
  if (side != SIDE_ENEMY && is_on_grid(f.cell_x, f.cell_y) &&
      cell_attributes[cell_index(f.cell_x, f.cell_y)].exit_code == EXIT_BATTLE) {
    battle_won = 1;
    // A won battle is over; the next step is not entered from a save.
    resumed_from_save = 0;
  }
  f.motion = MOTION_NORMAL;
  if ((ai_action & AI_ACTION_MASK) == 0) pick_melee_target(figure);
  if ((ai_action & AI_ACTION_MASK) == 0) ai_action = AI_REST;
}

void open_chest() {
  const uint16_t c = status_bar_actor;
  // Only an object on the map is a chest.
  if (c == 0 || c >= actor_count || c >= ACTOR_COUNT_MAX || battle_status_table[c].side != SIDE_INERT) return;
  ActorRecord& chest = actor_table[c];
  face_actor_towards(current_actor, c);
  run_turns();
  chest.progress_x = CHEST_OPEN;
  run_frames(RUN_FIXED, 0, 2, CURSOR_HOVER);
  const ChestGift gift = decode_chest_gift(static_cast<uint16_t>(chest.param));
  if (gift.kind == ChestGiftKind::NOTHING) {
    show_message_box(chest_empty_message().c_str(), colour_white);
    return;
  }
  if (!take_chest_gift(gift)) {
    // Nothing is lost: the chest closes again and keeps its gift until there is room.
    show_message_box(chest_bag_full_message().c_str(), colour_white);
    chest.progress_x = 0;
    return;
  }
  show_message_box(chest_gift_message(gift).c_str(), colour_white);
}
