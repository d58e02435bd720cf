/*
 * Carries out a chosen battle command, from the menu icons flying away to the last floating
 * number. run_player_command settles the list entry and the target, turns the figures, loads,
 * plays and ends a BattleAction, applies its result and finishes with level-ups and the check for
 * a won battle. The steps hand their results on through globals such as current_target,
 * action_effect_kind, action_power and last_damage, so their order matters. Sprite kinds are
 * handled like a stack: begin_battle_action notes the count before a load and end_battle_action
 * cuts back to it. The death of a clone or summon moves later figure indices down, so stored
 * indices are corrected or dropped afterwards.
 */
#include "battle/commands/player_commands.h"

#include <cstring>

#include "battle/ai/ai_plan.h"
#include "battle/battle_driver.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/choreographies/summon_sequence.h"
#include "battle/clones_and_summons.h"
#include "battle/commands/action_tables.h"
#include "battle/commands/command_menu.h"
#include "battle/commands/command_rules.h"
#include "battle/effect_library.h"
#include "battle/effects/effect_frame.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/floating_numbers.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/range_shapes.h"
#include "battle/map_view/view_state.h"
#include "battle/move_phase.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/items.h"
#include "devices/sound_bank.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/cursor_glide.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"
#include "engine/palette.h"
#include "engine/path_search.h"
#include "engine/random.h"

// Turns waiting to be shown: face_actor_towards appends a record, and run_turns plays them all
// together and empties the list.
TurnRecord turn_records[TURN_RECORD_CAPACITY];
uint16_t turn_count = 0;

namespace {

constexpr uint16_t NO_FIGURE = 255;
// hit_every_target releases the sounds from this slot upward after each target.
constexpr int REACTION_SOUND_SLOT = 3;
constexpr uint16_t NO_SOUND = 0xFFFF;
// A reaction that never ends (a looping phase in a damaged set) is cut off here.
constexpr int REACTION_FRAME_LIMIT = 600;
constexpr int ICON_SPIN_FRAMES = 20;

void one_frame(int cursor_mode = CURSOR_HOVER) { run_frames(RUN_FIXED, 0, 1, cursor_mode); }

// A figure without a kind record reads as 0, which run_player_command treats as controlled by the
// player.
uint16_t control_kind_of(uint16_t figure) {
  const SpriteKindRecord* kind = kind_of(figure);
  return kind != nullptr ? kind->control_kind : uint16_t{0};
}

bool valid_figure(uint16_t figure) { return figure < ACTOR_COUNT_MAX; }

void set_state(uint16_t figure, int16_t state) {
  if (valid_figure(figure)) actor_table[figure].state = state;
}

// Back onto its cell's anchor after an effect has moved it.
void put_back_on_cell(uint16_t figure) {
  if (!valid_figure(figure)) return;
  ActorRecord& a = actor_table[figure];
  // A figure off the grid has no entry in cell_positions, so it stays where it is.
  if (!is_on_grid(a.cell_x, a.cell_y)) return;
  const CellPosition p = cell_positions[cell_index(a.cell_x, a.cell_y)];
  a.x = p.x;
  a.y = p.y;
}

// The chosen icon stays and spins while the other five fly off.
void fly_out_command_icons(int chosen) {
  // The icons borrow the actor slots just past the last figure. Without room for the whole set the
  // animation is skipped, so no slot outside the table is written.
  const uint16_t first = actor_count;
  if (first + COMMAND_COUNT > ACTOR_COUNT_MAX) return;
  for (int c = 0; c < COMMAND_COUNT; ++c) {
    const ScreenPoint to =
        c == chosen ? ScreenPoint{command_icon_x[c], COMMAND_ICON_Y} : COMMAND_ICON_FLY_OUT[c];
    launch_flying_object(command_icon_x[c], COMMAND_ICON_Y, to.x, to.y, first + c, command_icon_slot(c));
  }
  // The count includes the icons only while they fly; lowering it again below gives the slots
  // back.
  actor_count = static_cast<uint16_t>(actor_count + COMMAND_COUNT);
  const bool has_icon = chosen >= 0 && chosen < COMMAND_COUNT;
  for (int i = 0; i < ICON_SPIN_FRAMES; ++i) {
    run_frames(RUN_FIXED, 0, 2, CURSOR_HOVER);
    if (!has_icon) continue;
    ActorRecord& icon = actor_table[first + chosen];
    const int base = command_icon_slot(chosen);
    const int next = icon.first_slot + 1;
    // Steps through the icon's own image slots and returns to base after the last, so the spin
    // never runs into the next icon's images.
    icon.first_slot = static_cast<int16_t>(next > base + COMMAND_ICON_FRAMES - 1 ? base : next);
  }
  actor_count = static_cast<uint16_t>(actor_count - COMMAND_COUNT);
  run_frames(RUN_FIXED, 0, 3, CURSOR_HOVER);
}

void glide_cursor_to_actor(uint16_t figure) {
  if (!valid_figure(figure)) return;
  const ActorRecord& a = actor_table[figure];
  // Subtracting the camera turns the map position into a screen position; 24 and 12 are offsets
  // from the actor's anchor.
  glide_target_x = static_cast<int16_t>(a.x - camera_x + 24);
  glide_target_y = static_cast<int16_t>(a.y - camera_y + 12);
  cursor_glide_active = 1;
  // The glide moves the cursor a tenth of the way a frame; it arrives well within this.
  for (int i = 0; i < 1000 && cursor_glide_active == 1; ++i) one_frame();
  // Also ends a glide that the frame limit above cut short, so it does not go on moving the
  // cursor.
  cursor_glide_active = 0;
  one_frame();
}

// A computer-played figure's entry: the AI's position in its list names the special or spell.
bool take_ai_choice(int command) {
  // Stored as if picked from a list window, because load_battle_action and use_item later read the
  // choice from selected_list_index.
  selected_list_index = ai_choice;
  const CharacterRecord* c = character_of(current_actor);
  if (command == COMMAND_SPECIAL) {
    // ai_choice is a position in the hero's own list, not an id; both the position and the id
    // found there are checked before they index a table.
    if (c == nullptr || ai_choice >= sizeof c->special_ids) return false;
    const uint8_t id = c->special_ids[ai_choice];
    if (id >= SPECIAL_ATTACK_COUNT) return false;
    const SpecialAttackRecord& s = special_attack_table[id];
    action_effect_kind = s.effect_kind;
    action_cost = static_cast<int16_t>(s.cost);
    action_power = static_cast<int16_t>(s.power);
  } else if (command == COMMAND_MAGIC) {
    if (c == nullptr || ai_choice >= sizeof c->magic_ids) return false;
    const uint8_t id = c->magic_ids[ai_choice];
    if (id >= MAGIC_COUNT) return false;
    const MagicRecord& m = magic_table[id];
    action_effect_kind = m.effect_kind;
    action_cost = static_cast<int16_t>(m.base_mp_cost);
    action_power = static_cast<int16_t>(m.base_power);
  } else if (command == COMMAND_ITEM) {
    if (ai_choice >= item_bag_count || ai_choice >= BAG_ENTRIES) return false;
    const uint8_t id = item_bag[ai_choice].id;
    if (id >= ITEM_TABLE_ROWS) return false;
    // Only announces the item. Its effect and its removal from the bag happen later in use_item.
    show_message_box(item_use_message(item_table[id].name).c_str(), colour_yellow);
  }
  return true;
}

// Removes the figure from the field when its HP ran out; true when it left the figure tables
// (a clone or summon), so that the indices after it moved down.
bool kill_if_fallen(uint16_t figure, int16_t result) {
  if (result != TARGET_KILLED) return false;
  // The count shows whether kill_actor removed the slot or left the fallen figure in place. The
  // death is played first, while the index still belongs to this figure.
  const uint16_t before = actor_count;
  play_death(figure);
  kill_actor(figure);
  return actor_count < before;
}

// The hit reaction of a hurt figure, played out before its number floats.
void play_hit_reaction(uint16_t figure) {
  // Taken before the load, this count is the index that the first newly loaded kind will get.
  const uint16_t kind = sprite_kind_count;
  load_hit_reaction(figure);
  start_actor_animation(figure, kind);
  // The last animation word holds the sound number. The modulo keeps the index inside the table
  // when the table is already full.
  const uint16_t sound = sprite_kind_table[kind % SPRITE_KIND_MAX].animation[ANIMATION_WORDS - 1];
  if (sound != NO_SOUND) {
    load_effect_sound(REACTION_SOUND_SLOT, sound);
    // An enemy's reaction sound is loaded but not started here.
    if (battle_status_table[figure].side != SIDE_ENEMY) play_sound_effect(REACTION_SOUND_SLOT, 0);
  }
  for (int i = 0; i < REACTION_FRAME_LIMIT && actor_sprite_table[figure].anim_state == 1; ++i) one_frame();
  one_frame();
  stop_actor_animation(figure, kind);
}

// A missed blow on a close fighter or caster that can fight back: the target strikes the actor.
// True when the actor fell and left the figure tables.
bool run_counterattack() {
  // The roles are swapped: the target of the missed blow now strikes the figure whose turn it is.
  const uint16_t attacker = current_target;
  const uint16_t defender = current_actor;
  // The kind count is noted before anything is loaded for the counter, so end_battle_action can
  // remove all of it.
  BattleAction counter = begin_battle_action(attacker, defender, 0);
  load_battle_action(counter, 0);
  const int16_t result = compute_damage(attacker, defender, 0, BLOW_NORMAL);
  // A miss loads no reaction, and the damage has to be known before the strike is played.
  if (last_damage > 0) load_hit_reaction(defender);
  action_effect_kind = EFFECT_DAMAGE_ONE;
  start_actor_animation(attacker, counter.base_kind);
  play_action_effect(action_set_count, action_effect_code, 0, counter.base_kind, attacker, defender);
  queue_floating_number(last_damage, defender);
  show_floating_numbers(colour_red);
  // The counter's damage was taken once, by compute_damage.
  const bool left = kill_if_fallen(defender, result);
  if (left) {
    // The removal may have moved the striker's index, so the copy made at the start is replaced
    // from current_target. The fallen defender's old index could now name another figure, so it is
    // dropped.
    counter.caster = current_target;
    counter.target = NO_FIGURE;
  }
  end_battle_action(counter);
  return left;
}

void confuse_or_miss(uint16_t figure) {
  if (!try_confuse(figure)) {
    // A value of 0 floats as MISS.
    queue_floating_number(0, figure);
    show_floating_numbers(colour_white);
  }
}

// Handles success as well as refusal: a figure that was made is shown, otherwise the reason
// appears in a message box.
void show_clone_refusal(CloneResult result, bool summon) {
  if (result.refusal == CLONE_MADE) {
    show_new_clone_or_summon(result.figure);
  } else {
    show_message_box(clone_refusal_message(result.refusal, summon), colour_white);
  }
}

// What a special or spell does once its animation has played, by its effect kind.
void handle_effect(int command) {
  const uint16_t kind = action_effect_kind;
  switch (effect_handling(kind)) {
    case HANDLING_DAMAGE:
      // The targets come from target_list, which must be filled before this point; action_power
      // must still hold the power of the choice.
      hit_every_target(command == COMMAND_SPECIAL ? BLOW_SPECIAL : BLOW_MAGIC);
      break;
    case HANDLING_CLONE:
      show_clone_refusal(create_clone(current_target), false);
      break;
    case HANDLING_HEAL:
      if (kind == EFFECT_HEAL_ONE)
        heal_targets(current_target, 0);
      else
        heal_targets(current_actor, kind == EFFECT_HEAL_RING ? 1 : 2);
      break;
    case HANDLING_TURN_UNDEAD:
      // A target that plain attacks can hurt is left as it is, and no miss is shown.
      if (turn_undead_destroys(current_target)) {
        play_death(current_target);
        kill_actor(current_target);
      }
      break;
    case HANDLING_BUFF:
      apply_buff(current_target, kind, action_power);
      run_frames(RUN_FIXED, 0, 3, CURSOR_HOVER);
      break;
    case HANDLING_CONFUSE:
      if (kind == EFFECT_CONFUSE_VISIBLE) {
        const ActorRecord& a = actor_table[current_actor];
        // Rebuilds target_list around the actor's cell. Each foe found then gets its own
        // one-in-three draw and its own MISS.
        collect_visible_foes(a.cell_x, a.cell_y, 0);
        for (int i = 0; i < target_count && i < TARGET_LIST_CAPACITY; ++i) confuse_or_miss(target_list[i]);
      } else {
        confuse_or_miss(current_target);
      }
      run_frames(RUN_FIXED, 0, 3, CURSOR_HOVER);
      break;
    case HANDLING_SUMMON:
      show_clone_refusal(create_summon(current_actor, kind), true);
      break;
    case HANDLING_NONE:
      break;
  }
}

}  // namespace

void reset_player_commands_state() {
  std::memset(turn_records, 0, sizeof turn_records);
  turn_count = 0;
}

// Must run before the action's images and kinds are loaded, because the current sprite_kind_count
// becomes base_kind, the level end_battle_action returns to.
BattleAction begin_battle_action(uint16_t caster, uint16_t target, uint16_t command) {
  return BattleAction{caster, target, command, sprite_kind_count};
}

void load_battle_action(const BattleAction& action, int list_index) {
  // With an invalid caster both values stay 0, so no sets or code from an earlier action remain in
  // the globals.
  int sets = 0;
  uint16_t code = 0;
  if (valid_figure(action.caster))
    load_action_script(action.command, &sets, &code, action.caster, list_index);
  action_set_count = static_cast<uint16_t>(sets);
  action_effect_code = code;
}

// The counterpart of load_battle_action for an enemy's script entry. It loads only while
// current_target is a valid figure, and otherwise clears the set count and code.
void load_enemy_battle_action(int entry) {
  int sets = 0;
  uint16_t code = 0;
  if (valid_figure(current_target)) load_enemy_action_script(entry, &sets, &code);
  action_set_count = static_cast<uint16_t>(sets);
  action_effect_code = code;
}

// Uses its own pair of globals, so a reaction can be loaded beside an action without overwriting
// that action's set count and effect code.
void load_hit_reaction(uint16_t figure) {
  int sets = 0;
  uint16_t code = 0;
  if (valid_figure(figure)) load_action_script(ACTION_HIT_REACTION, &sets, &code, figure, 0);
  reaction_set_count = static_cast<uint16_t>(sets);
  reaction_effect_code = code;
}

void play_battle_action(const BattleAction& action) {
  // Tested before the set count, because a summon plays its own sequence even when the action has
  // no sets.
  if ((action_effect_code & EFFECT_KIND_MASK) == EFFECT_CODE_SUMMON) {
    play_summon_sequence(action.caster, action.base_kind);
    return;
  }
  if (action_set_count == 0) return;
  start_actor_animation(action.caster, action.base_kind);
  play_action_effect(action_set_count, action_effect_code, action.command, action.base_kind, action.caster,
                     action.target);
}

// Closes what begin_battle_action opened. Both animations are stopped before the kind count drops,
// while the kinds they use are still counted.
void end_battle_action(const BattleAction& action) {
  release_effect_images();
  if (valid_figure(action.caster)) stop_actor_animation(action.caster, action.base_kind);
  if (valid_figure(action.target)) stop_actor_animation(action.target, action.base_kind);
  // The kinds loaded after the note go even when neither figure is left to stop.
  if (sprite_kind_count > action.base_kind) sprite_kind_count = action.base_kind;
}

// Compacts the list in place from `from` on, dropping the removed figure and lowering higher
// indices by one. With targets 3, 5, 9, when 5 falls and from is 2, the 9 becomes 8; without this
// the next blow would land on the wrong figure.
void forget_removed_target(uint16_t removed, int from) {
  int kept = from;
  for (int i = from; i < target_count && i < TARGET_LIST_CAPACITY; ++i) {
    const uint16_t t = target_list[i];
    if (t == removed) continue;
    target_list[kept++] = t > removed ? static_cast<uint16_t>(t - 1) : t;
  }
  // When nothing follows the removed target there is nothing to compact and the count stays as it
  // is.
  if (from < target_count) target_count = static_cast<uint16_t>(kept);
}

// Strikes the listed targets one after another, finishing each one's reaction, number and death
// before the next. The loop reads target_count afresh on each pass because a death can shorten the
// list.
void hit_every_target(int blow_kind) {
  for (int i = 0; i < target_count && i < TARGET_LIST_CAPACITY;) {
    const uint16_t t = target_list[i];
    if (!valid_figure(t)) {
      ++i;
      continue;
    }
    current_target = t;
    set_state(t, 255);
    // Computed before anything is shown, since last_damage decides whether a reaction plays and
    // which number floats.
    const int16_t result = compute_damage(current_actor, t, action_power, blow_kind);
    center_camera_on_actor(t, 0);
    if (last_damage > 0) play_hit_reaction(t);
    queue_floating_number(last_damage, t);
    show_floating_numbers(colour_red);
    // Each target loads its own reaction, so its sounds and images are released before the next
    // one needs the slots.
    release_sounds_from(REACTION_SOUND_SLOT);
    release_effect_images();
    if (kill_if_fallen(t, result)) {
      // A fallen clone or summon took its slot with it: the list follows the figures.
      forget_removed_target(t, i + 1);
      // Skips the steps below: index t no longer belongs to the fallen figure and may name the one
      // that moved into its place.
      ++i;
      continue;
    }
    put_back_on_cell(t);
    run_frames(RUN_FIXED, 0, 2, CURSOR_HOVER);
    set_state(t, 1);
    ++i;
  }
}

// Runs one whole command for current_actor. An early return leaves battle_substate at
// SUBSTATE_MENU_AGAIN when the player backed out; otherwise the turn is spent.
void run_player_command(int command) {
  // Without an AI target the actor stands in as its own target until one is selected.
  current_target = ai_target != NO_FIGURE ? ai_target : current_actor;
  action_effect_kind = EFFECT_DAMAGE_ONE;
  const bool computer = control_kind_of(current_actor) != 0;
  // Figures of control kind 2 skip the icon animation; other computer-played figures still show
  // it.
  if (control_kind_of(current_actor) != 2) fly_out_command_icons(command);
  if (command == COMMAND_REST) {
    rest_actor(current_actor);
    return;
  }

  // Repeats only for the player: cancelling the target choice goes back to the list, and
  // cancelling the list goes back to the command menu. A computer-played figure goes through once.
  for (;;) {
    if (!computer) {
      if (command != COMMAND_ATTACK) run_list_menu(command);
    } else if (!take_ai_choice(command)) {
      // A list position that names nothing: the turn passes.
      return;
    }
    if (battle_substate == SUBSTATE_CANCELLED) {
      battle_substate = SUBSTATE_MENU_AGAIN;
      return;
    }
    glide_cursor_to_actor(current_actor);
    if (computer) break;
    // An area action needs no picked target, so the actor itself becomes the current one.
    if (setup_area_targets() != 0) {
      current_target = current_actor;
    } else {
      select_target(command);
    }
    if (battle_substate != SUBSTATE_CANCELLED) break;
    // An attack has no list to go back to, so cancelling its target leads straight to the menu.
    if (command == COMMAND_ATTACK) {
      battle_substate = SUBSTATE_MENU_AGAIN;
      return;
    }
  }

  // Mode 3 turns actor and target to face each other in the same run_turns, mode 1 turns only the
  // actor, and mode 2 aims the action at the actor itself.
  if (targeting_mode == 3) {
    face_actor_towards(current_target, current_actor);
    face_actor_towards(current_actor, current_target);
    run_turns();
  } else if (targeting_mode == 1) {
    face_actor_towards(current_target, current_actor);
    run_turns();
  } else if (targeting_mode == 2) {
    current_target = current_actor;
  }

  // Items leave here, without an action animation, experience or a level-up.
  if (command == COMMAND_ITEM) {
    use_item();
    return;
  }

  set_state(current_actor, 255);
  set_state(current_target, 255);
  BattleAction action = begin_battle_action(current_actor, current_target, static_cast<uint16_t>(command));
  load_battle_action(action, selected_list_index);
  // Clears the previous blow's damage. An attack that computes none below therefore floats as
  // MISS.
  last_damage = 0;
  int16_t result = 0;
  if (command == COMMAND_ATTACK && targeting_mode == 3) {
    // The damage is settled before the animation so that the target's reaction can be loaded in
    // time. It is computed once; the number shown later reads the same last_damage.
    result = compute_damage(current_actor, current_target, 0, BLOW_NORMAL);
    if (last_damage > 0) load_hit_reaction(current_target);
  }
  if (action_effect_kind == EFFECT_DAMAGE_VISIBLE) {
    const ActorRecord& a = actor_table[current_actor];
    // A helper actor one cell further on both axes gives the actor something to face: dx 1 and dy
    // 1 lead to direction 6.
    ActorRecord& point = actor_table[POINT_ACTOR];
    point.cell_x = static_cast<int16_t>(a.cell_x + 1);
    point.cell_y = static_cast<int16_t>(a.cell_y + 1);
    point.facing = 1;
    face_actor_towards(POINT_ACTOR, current_actor);
    run_turns();
  }
  play_battle_action(action);
  // A target's reaction loaded for an action without sets of its own goes too, or every such
  // blow would leave one more kind in the table.
  if (action_set_count != 0 || sprite_kind_count != action.base_kind) end_battle_action(action);

  bool target_left = false;
  bool actor_left = false;
  if (command == COMMAND_ATTACK) {
    action_power = 0;
    queue_floating_number(last_damage, current_target);
    show_floating_numbers(colour_red);
    // A killing blow gets no blow experience here; only a wound does.
    if (result == TARGET_KILLED) {
      target_left = kill_if_fallen(current_target, result);
    } else if (last_damage > 0) {
      award_blow_experience(BLOW_NORMAL);
    }
    release_effect_images();
    // target_left is tested first because after a removal current_target may name a different
    // figure, which must not strike back.
    if (!target_left && counterattack_follows(current_actor, current_target, result,
                                              can_attack_normally(current_target) != 0))
      actor_left = run_counterattack();
  } else {
    handle_effect(command);
    // Payment comes after the effect, and a summoned figure pays nothing.
    if (is_summon(current_actor) == 0) pay_action_cost(current_actor, command);
    // Cleared only now, since hit_every_target and apply_buff read it inside handle_effect.
    action_power = 0;
    award_blow_experience(BLOW_SPECIAL);
  }

  // A clone struck down by the counter has left the tables: nobody else takes its level-up.
  if (!actor_left) level_up();
  if (!target_left && command != COMMAND_MAGIC && action_effect_kind != EFFECT_DAMAGE_VISIBLE) {
    put_back_on_cell(current_target);
    run_frames(RUN_FIXED, 0, 2, CURSOR_HOVER);
  }
  action_effect_kind = EFFECT_BEAM_NARROW;
  // The states are set only for figures still in the tables; a removed figure's index could belong
  // to another one.
  if (!actor_left) set_state(current_actor, 2);
  if (!target_left) set_state(current_target, 2);
  // Checked last, so a victory is handled after the final numbers and level-ups have been shown.
  if (battle_won == 1) {
    end_battle();
    units_block_paths = 0;
    battle_substate = SUBSTATE_OVER;
  }
}

// Centres the camera on the actor even for commands without a cost, then takes the stored
// action_cost and floats it, red for HP and blue for MP.
void pay_action_cost(uint16_t actor, int command) {
  center_camera_on_actor(actor, 0);
  if (command != COMMAND_SPECIAL && command != COMMAND_MAGIC) return;
  deduct_action_cost(actor, command, action_cost);
  // A free action queues no number, because 0 would float as MISS.
  if (action_cost != 0) queue_floating_number(action_cost, actor);
  show_floating_numbers(command == COMMAND_SPECIAL ? colour_red : colour_blue);
}

// Uses the bag entry at selected_list_index. Every early return comes before use_up_bag_entry, so
// a bad index, a missing character or a cancelled revive costs no item.
void use_item() {
  if (selected_list_index >= item_bag_count || selected_list_index >= BAG_ENTRIES) return;
  const uint8_t id = item_bag[selected_list_index].id;
  if (id >= ITEM_TABLE_ROWS) return;
  const ItemRecord& item = item_table[id];
  CharacterRecord* c = character_of(current_actor);
  if (c == nullptr) return;
  ItemGain gain{};
  if (item.kind == ITEM_REVIVE) {
    select_target(4);
    if (battle_substate == SUBSTATE_CANCELLED) {
      battle_substate = SUBSTATE_MENU_AGAIN;
      return;
    }
    CharacterRecord* raised = character_of(current_target);
    if (raised == nullptr || !valid_figure(current_target)) return;
    raised->condition = CONDITION_NORMAL;
    // The condition is set back to normal before the stats are derived again from the character's
    // record.
    derive_character_stats(battle_status_table[current_target].ref, 1);
    BattleStatus& status = battle_status_table[current_target];
    status.side = SIDE_PARTY;
    // Down figures are out of action and hidden: the raised one stands and counts again.
    if (status.status == STATUS_OUT) {
      status.status = STATUS_NORMAL;
      actor_table[current_target].hidden = 0;
      party_left = static_cast<int16_t>(party_left + 1);
    }
  } else {
    gain = apply_battle_item(*c, item);
  }
  // Reached by every item that was applied, even when it healed nothing because the value was
  // already full.
  use_up_bag_entry(selected_list_index);
  if (gain.hp != 0) {
    // Floating numbers show the negated value, so a gain of 30 is queued as -30 and reads 30.
    // Gains of 0 are skipped, as they would read MISS.
    queue_floating_number(-gain.hp, current_actor);
    show_floating_numbers(colour_red);
  }
  if (gain.mp != 0) {
    queue_floating_number(-gain.mp, current_actor);
    show_floating_numbers(colour_blue);
  }
}

// Queues a turn of `turner` toward `target` without showing it; run_turns must follow. Nothing is
// queued when both share a cell, since there is no direction, or when the record list is full.
void face_actor_towards(uint16_t target, uint16_t turner) {
  if (!valid_figure(target) || !valid_figure(turner)) return;
  const ActorRecord& t = actor_table[target];
  ActorRecord& a = actor_table[turner];
  if (t.cell_x == a.cell_x && t.cell_y == a.cell_y) return;
  if (turn_count >= TURN_RECORD_CAPACITY) return;
  const int goal = direction_towards(t.cell_x - a.cell_x, t.cell_y - a.cell_y);
  TurnRecord& r = turn_records[turn_count++];
  r.target = target;
  r.turner = turner;
  r.facing = static_cast<uint16_t>(a.facing);
  r.goal = static_cast<uint16_t>(goal);
  r.step = static_cast<int16_t>(turn_step(a.facing, goal));
  if (turner < MOVE_QUEUE_ACTORS) {
    // Leaves the turner with a single move entry of zero length, so no earlier walk remains in its
    // queue while it turns.
    move_queue_length[turner] = 1;
    move_queues[turner][0].length = 0;
    move_queues[turner][0].remaining = 0;
  }
  a.anim_counter = 0;
}

// Plays the queued turns side by side, one facing step for each unfinished record every six
// frames. From 1 to 7 the passes give 8, then 7, and the loop ends after the second.
void run_turns() {
  // A facing outside 1..8 (a figure never turned before) reaches its goal within eight steps.
  for (int pass = 0; pass < 16; ++pass) {
    run_frames(RUN_FIXED, 0, 6, CURSOR_HOVER);
    bool all_there = true;
    for (int i = 0; i < turn_count; ++i) {
      TurnRecord& r = turn_records[i];
      // Figures that already face their goal wait here while the others finish.
      if (r.facing == r.goal || r.step == 0) continue;
      r.facing = static_cast<uint16_t>(step_facing(r.facing, r.step));
      actor_table[r.turner].facing = static_cast<int16_t>(r.facing);
      if (r.facing != r.goal) all_there = false;
    }
    if (all_there) break;
  }
  // Empties the list, or the next call would play these turns again.
  turn_count = 0;
}

// Frees the slots handed out since the last release and starts again from the first, so a second
// call in a row finds nothing to free.
void release_effect_images() {
  for (int slot = FIRST_EFFECT_IMAGE_SLOT; slot < next_effect_image_slot && slot < IMAGE_SLOT_COUNT; ++slot)
    free_image_block(slot);
  next_effect_image_slot = FIRST_EFFECT_IMAGE_SLOT;
}
