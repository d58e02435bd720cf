/*
 * Runs one battle from loading its stage to leaving it. run_battle prepares the stage, then
 * run_battle_rounds alternates a party phase, one figure at a time by SP, with an enemy phase in
 * slot order, until a turn reports that the battle must be left. A turn moves first, then acts
 * through the shared action, target_list and last_damage globals, so each action loads its script
 * and targets before damage is worked out. During enemy actions current_target is the acting enemy
 * and current_actor the figure it aims at. Removing a clone or summon shifts figure slots, so
 * indices held across a kill must be taken again.
 */
#include "battle/battle_driver.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "battle/ai/ai_plan.h"
#include "battle/ai/ai_targets.h"
#include "battle/battle_hooks.h"
#include "battle/battle_menu.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/choreographies/summon_sequence.h"
#include "battle/clones_and_summons.h"
#include "battle/commands/command_menu.h"
#include "battle/commands/command_rules.h"
#include "battle/commands/player_commands.h"
#include "battle/effect_library.h"
#include "battle/effects/effect_frame.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/cell_overlays.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/range_shapes.h"
#include "battle/map_view/view_state.h"
#include "battle/move_phase.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "data/johab.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/cursor_glide.h"
#include "engine/file_layer.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/random.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"
#include "platform/clock.h"

// Raised at the top of every pass of run_battle_rounds, so a pass begun after a reload or a
// restart counts as well as a full round.
uint32_t battle_rounds = 0;
// Set by run_battle once the stage is loaded and cleared by the first party turn, which shows the
// battle number and, when due, the opening dialogue.
uint8_t battle_intro_pending = 0;

void reset_battle_driver_state() {
  battle_rounds = 0;
  battle_intro_pending = 0;
}

namespace {

// Means "no figure" in ai_target and current_target. It differs from slot 0, which
// next_party_actor returns for nobody and which the loops over the figures skip.
constexpr uint16_t NO_FIGURE = 255;
constexpr int FIGURE_STATE_ACTING = 255;
// The effect kinds that play on the screen's area and so need the aimed-at point.
constexpr uint16_t EFFECT_ALL_FOES = 6;
constexpr uint16_t EFFECT_CONFUSE_ALL = 11;
constexpr uint16_t EFFECT_HEAL_RING = 12;
constexpr uint16_t EFFECT_HEAL_ALL = 13;
// A hit reaction that never ends would hold the battle; no reaction runs this long.
constexpr int REACTION_FRAMES_MAX = 600;

// Slot 0 passes this test, so code for which 0 means nobody has to check that separately.
bool valid_figure(uint16_t f) { return f < actor_count && f < ACTOR_COUNT_MAX; }

// A figure without a kind record reads as 0, the same value as a figure the player commands.
uint16_t control_of(uint16_t f) {
  const SpriteKindRecord* kind = kind_of(f);
  return kind != nullptr ? kind->control_kind : 0;
}

bool battle_is_over() { return battle_substate == SUBSTATE_OVER || game_state >= STATE_BATTLE_QUIT; }

void float_number(int value, uint16_t figure, uint8_t colour) { float_battle_number(value, figure, colour); }

// Takes the pixel position from the cell again, so any offset an attack animation left behind does
// not last. A figure off the grid keeps its position, because it has no cell to read.
void set_back_on_cell(uint16_t f) {
  if (!valid_figure(f)) return;
  ActorRecord& a = actor_table[f];
  if (!is_on_grid(a.cell_x, a.cell_y)) return;
  const CellPosition& p = cell_positions[cell_index(a.cell_x, a.cell_y)];
  a.x = p.x;
  a.y = p.y;
}

// The enemy row of a figure's level, or nullptr when its parameter names none.
const EnemyStats* level_row(uint16_t f) {
  const int row = actor_table[f].param;
  return row >= 0 && row < ENEMY_LEVELS ? &enemy_level_table[row] : nullptr;
}

// turns_left is one counter shared by confusion, buffs and the life of clones and summons, so
// confusing a figure overwrites whatever was running. Control is stored in the sprite kind, not in
// the figure, so the change reaches every figure of that kind. end_party_turn undoes it for the
// party and run_enemy_turn for enemies.
void confuse_figure(uint16_t f) {
  if (!valid_figure(f)) return;
  BattleStatus& s = battle_status_table[f];
  s.turns_left = CONFUSION_TURNS;
  s.status = STATUS_CONFUSED;
  // A confused enemy stays on its side; a confused party member plays under the computer.
  if (s.side == SIDE_ENEMY) return;
  s.side = SIDE_COMPUTER;
  const int k = actor_table[f].kind;
  if (k >= 0 && k < SPRITE_KIND_MAX) sprite_kind_table[k].control_kind = SIDE_COMPUTER;
}

// Only remainder 1 of the three possible confuses, about one try in three. Otherwise a white 0
// floats up to show the miss.
void try_to_confuse(uint16_t f) {
  if (game_rand() % 3 == 1) {
    confuse_figure(f);
  } else {
    float_number(0, f, colour_white);
  }
}

// The aimed-at point of the area effects, one cell down-right of the aimed figure.
void place_area_point(uint16_t aimed, uint16_t caster) {
  // The clamp keeps the point on the map: aimed at a figure in column MAP_CELLS - 1, the point
  // stays in that column instead of stepping off the grid.
  if (!valid_figure(aimed)) return;
  const ActorRecord& a = actor_table[aimed];
  const int x = std::clamp(a.cell_x + 1, 0, MAP_CELLS - 1);
  const int y = std::clamp(a.cell_y + 1, 0, MAP_CELLS - 1);
  place_actor_on_cell(x, y, POINT_ACTOR);
  actor_table[POINT_ACTOR].facing = 1;
  face_actor_towards(POINT_ACTOR, caster);
  run_turns();
}

// EFFECT_HEAL_RING is left out although it also heals a list: its choreography gets no point
// placed for it.
bool uses_area_point(uint16_t effect_kind) {
  return effect_kind == EFFECT_ALL_FOES || effect_kind == EFFECT_HEAL_ALL ||
         effect_kind == EFFECT_CONFUSE_ALL;
}

// A figure aimed at itself has no direction to turn to, so equal arguments return before anything
// moves. Both turns are set up first and then played together by run_turns.
void face_each_other(uint16_t a, uint16_t b) {
  if (!valid_figure(a) || !valid_figure(b) || a == b) return;
  face_actor_towards(b, a);
  face_actor_towards(a, b);
  run_turns();
}

void face_target_list(uint16_t turner) {
  for (int k = 0; k < target_count && k < TARGET_LIST_CAPACITY; ++k)
    if (valid_figure(target_list[k])) face_actor_towards(target_list[k], turner);
  run_turns();
}

// ai_choice must already name the action. The count goes through a local int because the loader
// writes an int while action_set_count is 16 bits wide.
void load_enemy_choice() {
  int sets = 0;
  load_enemy_action_script(ai_choice, &sets, &action_effect_code);
  action_set_count = static_cast<uint16_t>(sets);
}

// The animation and choreography of enemy i's action on `aimed`, the kinds it loaded dropped
// again afterwards.
void play_enemy_effect(uint16_t i, uint16_t aimed, uint16_t base) {
  // action_effect_kind must be set by now, as it decides whether the area point is placed. base is
  // the kind count from before the action's script was loaded, and the same value has to reach the
  // start, play and stop calls. When the enemy aims at itself or at nobody, only its own state and
  // animation are touched.
  if (uses_area_point(action_effect_kind)) place_area_point(aimed, i);
  start_actor_animation(i, base);
  actor_table[i].state = FIGURE_STATE_ACTING;
  const bool one_aimed = valid_figure(aimed) && aimed != i;
  if (one_aimed) actor_table[aimed].state = FIGURE_STATE_ACTING;
  play_action_effect(action_set_count, action_effect_code, 0, base, i, aimed);
  run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
  actor_table[i].state = 1;
  if (one_aimed) actor_table[aimed].state = 1;
  release_effect_images();
  stop_actor_animation(i, base);
  if (one_aimed) stop_actor_animation(aimed, base);
}

void finish_enemy_action(uint16_t i) {
  run_frames(RUN_FIXED, 0, 2, CURSOR_HOVER);
  pay_action_cost(i, static_cast<int>(action_class));
}

// The counterattack of the figure an enemy missed: only close fighters and casters strike
// back, only at an enemy that plain attacks can hurt, and never a summon.
void counterattack(uint16_t enemy, uint16_t target, int16_t blow, uint16_t base) {
  // Relies on last_damage still holding the result of the enemy's blow, so nothing may compute
  // damage between that blow and this call. Zero damage without a kill is what counts as a miss.
  if (last_damage != 0 || blow == TARGET_KILLED || !valid_figure(target)) return;
  const SpriteKindRecord* enemy_kind = kind_of(enemy);
  const SpriteKindRecord* target_kind = kind_of(target);
  if (enemy_kind == nullptr || target_kind == nullptr) return;
  if (enemy_kind->weapon_kind != 0 || enemy_kind->hit_by_physical == 0) return;
  if (target_kind->weapon_kind != 0 && target_kind->weapon_kind != 2) return;
  if (is_summon(target) != 0 || can_attack_normally(target) == 0) return;
  if (battle_status_table[target].status == STATUS_OUT || actor_table[target].hidden != 0) return;

  int sets = 0;
  load_action_script(ACTION_NORMAL_ATTACK, &sets, &action_effect_code, target, 0);
  action_set_count = static_cast<uint16_t>(sets);
  // The counterblow is worked out before anything plays, because only a damaging one needs the
  // enemy's hit reaction loaded, and the choreography must find that reaction ready.
  const int16_t r = compute_damage(target, enemy, 0, BLOW_NORMAL);
  if (last_damage > 0) {
    int reaction = 0;
    load_action_script(ACTION_HIT_REACTION, &reaction, &reaction_effect_code, enemy, 0);
    reaction_set_count = static_cast<uint16_t>(reaction);
  }
  start_actor_animation(target, base);
  play_action_effect(action_set_count, action_effect_code, 0, base, target, enemy);
  float_number(last_damage, enemy, colour_red);
  // Both tests are needed: the enemy falls when the blow reports a kill, and also when its hit
  // points are found at or below zero.
  if (r == TARGET_KILLED || figure_hp(enemy) <= 0) {
    play_death(enemy);
    kill_actor(enemy);
  }
  release_effect_images();
  stop_actor_animation(target, base);
  stop_actor_animation(enemy, base);
}

// Returns false only when the battle was lost and has already been ended. current_target and
// current_actor are set before the script loads, so the steps after the blow can find the enemy
// again even if its slot has changed.
bool enemy_attack(uint16_t i, uint16_t base) {
  const uint16_t t = ai_target;
  ai_choice = 0;
  last_damage = 0;
  current_target = i;
  current_actor = t;
  face_each_other(i, t);
  int sets = 0;
  load_action_script(ACTION_NORMAL_ATTACK, &sets, &action_effect_code, i, 0);
  action_set_count = static_cast<uint16_t>(sets);
  const uint16_t choreography = action_effect_code & EFFECT_KIND_MASK;
  // A single blow needs mode 3, a choreography below 2 and a real target. With mode 3 and
  // choreography 1 damage is computed here, before the animation. With choreography 5 it is left
  // to hit_target_list after the animation, and last_damage stays 0 until then.
  const bool single = targeting_mode == 3 && choreography < 2 && valid_figure(t);
  int16_t blow = 0;
  if (single) blow = compute_damage(i, t, 0, BLOW_NORMAL);
  if (last_damage > 0 && valid_figure(t)) {
    int reaction = 0;
    load_action_script(ACTION_HIT_REACTION, &reaction, &reaction_effect_code, t, 0);
    reaction_set_count = static_cast<uint16_t>(reaction);
  }
  action_effect_kind = 0;
  play_enemy_effect(i, t, base);
  // A choreography of 2 or more with a filled list damages every listed figure. In the other cases
  // the number shown is last_damage, which is 0 when no single blow was computed.
  if (!single && target_count > 0 && choreography >= 2) {
    hit_target_list(base);
  } else if (valid_figure(t)) {
    float_number(last_damage, t, colour_red);
    if (blow == TARGET_KILLED) {
      play_death(t);
      kill_actor(t);
    }
  }
  // A fallen clone or summon moved the figures after it; the acting enemy is current_target.
  const uint16_t acting = current_target;
  if (single) counterattack(acting, current_actor, blow, base);
  if (end_battle_if_lost(game_over_message())) return false;
  set_back_on_cell(current_target);
  run_frames(RUN_FIXED, 0, 2, CURSOR_HOVER);
  return true;
}

// Mode 2 is centred on the enemy itself, so current_actor becomes i. Mode 3 rebuilds target_list
// with just ai_target, because hit_target_list works from the list alone. Other modes use the list
// as the AI filled it.
bool enemy_extra_attack(uint16_t i, uint16_t base) {
  last_damage = 0;
  current_target = i;
  current_actor = targeting_mode == 2 ? i : ai_target;
  if (targeting_mode == 3) {
    target_count = 0;
    append_target(ai_target);
  }
  if (targeting_mode == 3 || targeting_mode == 1) face_each_other(i, ai_target);
  load_enemy_choice();
  if ((action_effect_code & EFFECT_KIND_MASK) == EFFECT_CODE_SUMMON) {
    play_summon_sequence(i, base);
  } else {
    play_enemy_effect(i, current_actor, base);
  }
  hit_target_list(base);
  // Tested before the general loss check so that a wiped-out party gets its own message. With
  // nobody left end_battle_if_lost cannot refuse, so the false returned here agrees with the state
  // it sets.
  if (party_left <= 0) {
    end_battle_if_lost(all_down_message());
    units_block_paths = 0;
    return false;
  }
  return !end_battle_if_lost(game_over_message());
}

}  // namespace

// The converted text is static so that the returned pointer stays valid after the return; the
// conversion runs once, on the first call.
const char* game_over_message() {
  if constexpr (kKoreanEdition) {
    static const std::string text = johab::to_johab("    게임을 종료합니다.");
    return text.c_str();
  }
  return "    The Game is over !";
}

// Its string is static for the same reason as in game_over_message: callers keep only the pointer.
const char* all_down_message() {
  if constexpr (kKoreanEdition) {
    static const std::string text = johab::to_johab("전원 전투불능.. 게임을 종료합니다.");
    return text.c_str();
  }
  return "            All Down !";
}

// Anyone left normally means the battle goes on; the numbered battles add their own conditions on
// top.
uint16_t is_battle_lost() {
  if (party_left <= 0) return 1;
  const auto down = [](int row) {
    return character_table[static_cast<size_t>(row)].condition == CONDITION_DOWN;
  };
  if (battle_number == 2) {
    // Guwen must be freed: his fall, or his being the last one standing, loses the battle.
    if (down(9)) return 1;
    if (party_left == 1 && !down(9)) return 1;
  }
  // Here only being the last one standing loses. In battle 3 with one member left, the battle is
  // lost if row 2 is still up, but goes on if row 2 is down and another member remains. Unlike row
  // 9 in battle 2, the fall of these rows alone loses nothing.
  if constexpr (!kKoreanEdition) {
    if (battle_number == 3 && party_left == 1 && !down(2)) return 1;
    if (battle_number == 8 && party_left == 1 && !down(4)) return 1;
  }
  return 0;
}

// True means the battle has already been closed and the caller must unwind without touching it
// further. The loss condition still holds afterwards, so a second call would show the message and
// close the battle again; run_party_turn therefore checks for SUBSTATE_OVER first.
bool end_battle_if_lost(const char* message) {
  if (party_left > 0 && is_battle_lost() == 0) return false;
  show_message_box(message, colour_white);
  game_state = STATE_TITLE;
  battle_substate = SUBSTATE_OVER;
  resumed_from_save = 0;
  end_battle();
  return true;
}

// Searched afresh for each turn, so changes in SP, new figures and removed ones count at once.
// With SP 12, 30 and 30 on figures 1, 2 and 3, the order is 2, 3, 1. Confused members, clones and
// summons take part through SIDE_COMPUTER. A result of 0 ends the party phase.
uint16_t next_party_actor() {
  uint16_t best = 0;
  int best_sp = 0;
  const int figures = std::min<int>(actor_count, ACTOR_COUNT_MAX);
  for (int f = 1; f < figures; ++f) {
    const BattleStatus& s = battle_status_table[f];
    if (s.side != SIDE_PARTY && s.side != SIDE_COMPUTER) continue;
    if (s.acted == 1 || s.status == STATUS_OUT) continue;
    const CharacterRecord* c = character_of(static_cast<uint16_t>(f));
    if (c == nullptr) continue;
    // Ties go to the lower figure; a figure of SP 0 never acts.
    if (c->sp > best_sp) {
      best_sp = c->sp;
      best = static_cast<uint16_t>(f);
    }
  }
  return best;
}

// Only the party's marks are cleared, since the enemy phase walks the slots in order and does not
// consult them.
void start_new_round() {
  const int figures = std::min<int>(actor_count, ACTOR_COUNT_MAX);
  for (int f = 1; f < figures; ++f) {
    BattleStatus& s = battle_status_table[f];
    if (s.side == SIDE_PARTY || s.side == SIDE_COMPUTER) s.acted = 0;
  }
}

// The side alone is not enough, because a confused party member is on SIDE_COMPUTER too; the
// condition in the character row tells them apart. A result of 1 also guarantees that character_of
// found a row, which end_party_turn relies on.
uint16_t is_clone_or_summon(uint16_t figure) {
  if (!valid_figure(figure) || battle_status_table[figure].side != SIDE_COMPUTER) return 0;
  const CharacterRecord* c = character_of(figure);
  return c != nullptr && (c->condition == CONDITION_CLONE || c->condition == CONDITION_SUMMON) ? 1 : 0;
}

uint16_t is_summon(uint16_t figure) {
  if (!valid_figure(figure) || battle_status_table[figure].side != SIDE_COMPUTER) return 0;
  const CharacterRecord* c = character_of(figure);
  return c != nullptr && c->condition == CONDITION_SUMMON ? 1 : 0;
}

// Needs current_target as the attacker and action_power, action_class and target_list already set.
// current_actor and last_damage are overwritten for each target, so afterwards they describe the
// last one handled.
void hit_target_list(uint16_t base_kind_count) {
  std::vector<uint16_t> fallen_clones;
  const int count = std::min<int>(target_count, TARGET_LIST_CAPACITY);
  for (int k = 0; k < count; ++k) {
    const uint16_t t = target_list[k];
    if (!valid_figure(t)) continue;
    current_actor = t;
    actor_table[t].state = FIGURE_STATE_ACTING;
    const int16_t r = compute_damage(current_target, t, action_power, static_cast<int>(action_class));
    center_camera_on_actor(t, 0);
    if (last_damage >= 1) {
      int reaction = 0;
      load_action_script(ACTION_HIT_REACTION, &reaction, &reaction_effect_code, t, 0);
      reaction_set_count = static_cast<uint16_t>(reaction);
      start_actor_animation(t, base_kind_count);
      if (base_kind_count < SPRITE_KIND_MAX) {
        // The last animation word of this kind gives the reaction's sound, with 0xFFFF for none.
        // It is loaded into slot 3, which is released again before the next target.
        const uint16_t sound = sprite_kind_table[base_kind_count].animation[ANIMATION_WORDS - 1];
        if (sound != 0xFFFF && load_effect_sound(3, sound) != 0) play_sound_effect(3, 0);
      }
      for (int frames = 0; actor_sprite_table[t].anim_state == 1 && frames < REACTION_FRAMES_MAX; ++frames)
        run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
      run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
      stop_actor_animation(t, base_kind_count);
    }
    float_number(last_damage, t, colour_red);
    release_effect_images();
    release_sounds_from(3);
    if (r == TARGET_KILLED) {
      play_death(t);
      // A clone or summon leaves the figure tables, which would move the figures the rest of
      // the list names: it leaves once the list is done.
      if (is_clone_or_summon(t) != 0)
        fallen_clones.push_back(t);
      else
        kill_actor(t);
    }
    run_frames(RUN_FIXED, 0, 2, CURSOR_HOVER);
    actor_table[t].state = 1;
  }
  // Sorting the reverse range puts the highest slot first. With clones in 5 and 7, removing 7
  // leaves 5 where it was; removing 5 first would move the other to 6, and the stored 7 would name
  // the wrong figure.
  std::sort(fallen_clones.rbegin(), fallen_clones.rend());
  for (uint16_t t : fallen_clones) kill_actor(t);
}

void heal_figure(uint16_t figure) {
  if (!valid_figure(figure)) return;
  const uint16_t side = battle_status_table[figure].side;
  if (side == SIDE_INERT) return;
  // action_power is a percentage of the maximum. With 30 and a maximum of 250 the amount is 75, so
  // 200 hit points rise to 250, yet the number shown is still 75. Passing it as a negative number
  // marks it as healing rather than damage.
  const auto heal = [figure](auto& hp, int max_hp) {
    const int amount = action_power * max_hp / 100;
    hp = static_cast<int16_t>(std::min<int>(hp + amount, max_hp));
    float_number(-amount, figure, colour_red);
  };
  // An enemy's maximum comes from the table row of its level, as enemy_stats_table supplies its
  // current points here; without a valid row it is not healed.
  if (side == SIDE_ENEMY) {
    if (const EnemyStats* row = level_row(figure)) heal(enemy_stats_table[figure].hp, row->hp);
  } else if (CharacterRecord* c = character_of(figure)) {
    heal(c->hp, c->max_hp);
  }
}

// Mode 0 heals the given figure. Any other mode ignores that argument and heals the whole
// target_list, so modes 1 and 2 act alike here.
void heal_targets(uint16_t figure, int mode) {
  if (mode == 0) {
    heal_figure(figure);
    return;
  }
  const int count = std::min<int>(target_count, TARGET_LIST_CAPACITY);
  for (int k = 0; k < count; ++k) {
    center_camera_on_actor(target_list[k], 0);
    heal_figure(target_list[k]);
  }
}

void rest_actor(uint16_t figure) {
  if (!valid_figure(figure) || is_clone_or_summon(figure) != 0) return;
  // A tenth of the maximum, rounded down: with a maximum of 98 the gain is 9, so 95 becomes 98 by
  // the cap while 9 is shown. A maximum below 10 gives nothing, and a full value shows no number.
  const auto rest = [figure](auto& hp, auto& mp, int max_hp, int max_mp) {
    const int hp_gain = hp != max_hp ? max_hp / 10 : 0;
    const int mp_gain = mp != max_mp ? max_mp / 10 : 0;
    hp = static_cast<int16_t>(std::min<int>(hp + hp_gain, max_hp));
    mp = static_cast<int16_t>(std::min<int>(mp + mp_gain, max_mp));
    if (hp_gain != 0) float_number(-hp_gain, figure, colour_red);
    if (mp_gain != 0) float_number(-mp_gain, figure, colour_blue);
  };
  if (control_of(figure) == 1) {
    EnemyStats& e = enemy_stats_table[figure];
    if (const EnemyStats* row = level_row(figure)) rest(e.hp, e.mp, row->hp, row->mp);
  } else if (CharacterRecord* c = character_of(figure)) {
    rest(c->hp, c->mp, c->max_hp, c->max_mp);
  }
}

// Returns 1 only for the effect kinds that pick their own targets across the view; for others it
// changes nothing and returns 0. For healing, the acting figure is excluded from the collection
// and then appended, so it is listed exactly once, at the end.
uint16_t setup_area_targets() {
  const uint16_t kind = action_effect_kind;
  if (kind == EFFECT_ALL_FOES || kind == EFFECT_CONFUSE_ALL) {
    collect_visible_units_of_side(current_actor, 0);
  } else if (kind == EFFECT_HEAL_ALL) {
    collect_visible_units_of_side(current_actor, 1);
    append_target(current_actor);
  } else {
    return 0;
  }
  targeting_mode = 2;
  last_damage = 0;
  current_target = NO_FIGURE;
  return 1;
}

void end_battle() {
  // The sound effects stay as the player's option has them.
  if (app != nullptr && app->cd_player != nullptr) app->cd_player->stop();
  for (int slot = 0; slot < SCREEN_IMAGE_SLOTS; ++slot) free_image_block(slot);
  hide_movement_grid();
  // A step about to be run again skips the fade out.
  if (game_state != STATE_RERUN_STEP) fade_out_and_clear();
  release_sounds_from(1);
}

// Closes the turn and counts down turns_left. Zero on entry means nothing timed is running; 1
// drops to 0 and ends the buff, the confusion or the clone's life in this call. After a clone or
// summon is removed, slot a may name another figure, so nothing may use it afterwards.
void end_party_turn(uint16_t a) {
  chest_targeted = 0;
  if (!valid_figure(a)) return;
  BattleStatus& s = battle_status_table[a];
  s.acted = 1;
  actor_table[a].state = 2;
  actor_table[a].motion = 0;
  if (s.turns_left == 0) return;
  s.turns_left = static_cast<uint8_t>(s.turns_left - 1);
  if (s.turns_left != 0) return;
  s.buff_kind = BUFF_NONE;
  s.buff_amount = 0;
  const CharacterRecord* c = character_of(a);
  if (is_clone_or_summon(a) != 0) {
    if (c->condition == CONDITION_CLONE)
      remove_clone(a);
    else
      remove_summon(a);
  } else if (s.status == STATUS_CONFUSED) {
    s.status = STATUS_NORMAL;
    s.side = SIDE_PARTY;
    if (CharacterRecord* row = character_of(a)) row->condition = CONDITION_NORMAL;
    const int k = actor_table[a].kind;
    // Control goes back to the player only while automatic play is off; otherwise the kind stays
    // with the computer although the figure is back on the party's side.
    if (party_auto_control == 0 && k >= 0 && k < SPRITE_KIND_MAX) sprite_kind_table[k].control_kind = 0;
  }
}

namespace {

// The battle number fades in over the frozen view, stays a while and fades out again.
void show_battle_number() {
  update_actors(0);
  draw_sprite_list();
  snapshot_screen();
  // Copies the whole kept view before each blend, so the number is never drawn over its own
  // previous frame.
  const auto frame = [](int alpha) {
    if (screen_buffer != nullptr)
      copy_buffer_to_back_buffer(std::span<const uint8_t>(screen_buffer, 640 * 480), 0, 640, 480, 640);
    blit_image_tinted(BATTLE_NUMBER_X, BATTLE_NUMBER_Y, BATTLE_NUMBER_SLOT, alpha, 0, 0, 0, 0, -1);
    blit_image_clipped(mouse_x, mouse_y, CURSOR_SLOT);
    present_frame();
  };
  // Steps of 2 from 0 to 128 make 65 frames, and the fade out takes as many. A click shortens only
  // the pause between them.
  for (int alpha = 0; alpha <= 128; alpha += 2) frame(alpha);
  for (int held = 0; held < BATTLE_NUMBER_HOLD_FRAMES; ++held) {
    pick_cell_at(camera_x + view_width / 2,
                 camera_y + view_height / 2 + image_width[first_sprite_slot[0]] / 2);
    const int16_t click = poll_click();
    frame(128);
    if (click != 0) break;
  }
  for (int alpha = 128; alpha >= 0; alpha -= 2) frame(alpha);
}

// The map is computed for computer figures as well, but shown only for those the player moves.
// move_range must be set first.
void show_movable_cells(uint16_t a) {
  compute_movable_map(move_range, a, 0);
  if (control_of(a) == 0) show_movable_map(colour_white);
}

// The command a figure's turn plays: the player's choice, or what the AI chose.
int choose_command(uint16_t a) {
  const ActorRecord& actor = actor_table[a];
  // The standard command is to attack when a foe is in view and to rest otherwise. It is the
  // menu's default, the choice when a chest is the target, and the fallback for an AI action
  // without a case below.
  const int standard = count_visible_foes(actor.cell_x, actor.cell_y, 0) != 0 ? COMMAND_ATTACK : COMMAND_REST;
  if (control_of(a) == 0) return chest_targeted != 0 ? standard : run_command_menu(standard);
  switch (ai_action & AI_ACTION_MASK) {
    case AI_ATTACK:
      return COMMAND_ATTACK;
    case AI_MAGIC:
      return COMMAND_MAGIC;
    case AI_SPECIAL:
      return COMMAND_SPECIAL;
    case AI_REST:
      return COMMAND_REST;
    case AI_ITEM:
      return COMMAND_ITEM;
    default:
      return standard;
  }
}

enum class AfterMove { go_on, turn_over, leave };

// The reload flag is tested first and cleared, because the figures of the interrupted turn have
// been replaced and none of its remaining steps may run on them. A won battle is closed here, so
// callers only have to leave.
AfterMove after_move() {
  if (battle_reloaded != 0) {
    battle_reloaded = 0;
    return AfterMove::turn_over;
  }
  if (game_state > 252) return AfterMove::leave;
  if (battle_won == 1) {
    // Won on a battle exit too: the steps after it were not entered from a save.
    resumed_from_save = 0;
    end_battle();
    return AfterMove::leave;
  }
  return AfterMove::go_on;
}

}  // namespace

// False tells run_battle_rounds to stop giving turns; true means this turn is finished, also when
// a reload cut it short. The outer loop repeats only when the player takes the turn back.
bool run_party_turn(uint16_t a) {
  if (!valid_figure(a)) return true;
  for (;;) {
    actor_table[a].state = 1;
    if (battle_intro_pending != 0) {
      battle_intro_pending = 0;
      show_battle_number();
      // The Korean edition has no saved battles: its boss dialogue always plays.
      if (kKoreanEdition || resumed_from_save == 0) show_battle_intro_dialogue();
    }
    center_camera_on_actor(a, 0);
    // A full copy from before the move, since cancelling has to restore the position and
    // everything else in the record.
    const ActorRecord kept = actor_table[a];
    move_range = static_cast<int16_t>(party_move_range(a));
    show_movable_cells(a);
    moved_this_turn = 0;
    status_bar_actor = a;
    battle_substate = SUBSTATE_NONE;
    run_move_phase(a);
    switch (after_move()) {
      case AfterMove::turn_over:
        return true;
      case AfterMove::leave:
        return false;
      case AfterMove::go_on:
        break;
    }
    // Remembers whether the move came before the command; a figure that has not moved yet may
    // still do so after acting.
    const bool walked = moved_this_turn != 0;
    if (control_of(a) != 0 && (ai_action & AI_ACTION_MASK) == AI_REST && chest_targeted == 0) {
      rest_actor(a);
      end_party_turn(a);
      return true;
    }
    int command = COMMAND_REST;
    bool undone = false;
    for (;;) {
      battle_substate = SUBSTATE_NONE;
      command = choose_command(a);
      if (chest_targeted != 0) break;
      if (battle_substate == SUBSTATE_CANCELLED) {
        // The turn is taken back: the figure returns to where it stood.
        const ActorRecord& now = actor_table[a];
        // Has to come before the record is restored, because the cell to be cleared is known only
        // from the current record.
        if (is_on_grid(now.cell_x, now.cell_y)) occupancy_grid[cell_index(now.cell_x, now.cell_y)] = 0;
        actor_table[a] = kept;
        undone = true;
        break;
      }
      if (battle_substate != SUBSTATE_SKIP) run_player_command(command);
      // SUBSTATE_MENU_AGAIN means the command was not carried out, so the menu opens again without
      // repeating the move.
      if (battle_substate != SUBSTATE_MENU_AGAIN) break;
    }
    if (undone) continue;
    if (chest_targeted != 0) {
      end_party_turn(a);
      return true;
    }
    // A counterattack can fell the party's last figure in its own phase.
    if (battle_substate != SUBSTATE_OVER && end_battle_if_lost(game_over_message())) return false;
    if (battle_substate == SUBSTATE_OVER) return false;
    // One move per turn: it is offered here only if none was made before the command, and resting
    // gives it up. The slot is checked again because the action may have shortened the figure
    // tables.
    if (!walked && command != COMMAND_REST && valid_figure(a)) {
      show_movable_cells(a);
      run_move_phase(a);
      switch (after_move()) {
        case AfterMove::turn_over:
          return true;
        case AfterMove::leave:
          return false;
        case AfterMove::go_on:
          break;
      }
    }
    end_party_turn(a);
    return true;
  }
}

// False means the battle was lost during the action. Resting and unlisted actions return early and
// so skip the cost that finish_enemy_action charges. base is read before any script is loaded, and
// an action without a target is aimed at the enemy itself.
bool run_enemy_action(uint16_t i) {
  const uint16_t base = sprite_kind_count;
  const uint16_t aimed_one = ai_target == NO_FIGURE ? i : ai_target;
  switch (ai_action & AI_ACTION_MASK) {
    case AI_REST:
      rest_actor(i);
      return true;
    case AI_ATTACK:
      if (!enemy_attack(i, base)) return false;
      break;
    case AI_EXTRA_ATTACK:
      if (!enemy_extra_attack(i, base)) return false;
      break;
    case AI_HEAL_ONE:
      current_target = i;
      current_actor = aimed_one;
      face_each_other(i, aimed_one);
      load_enemy_choice();
      play_enemy_effect(i, aimed_one, base);
      heal_targets(current_actor, 0);
      break;
    case AI_HEAL_ALL:
      current_target = i;
      current_actor = aimed_one;
      face_target_list(i);
      load_enemy_choice();
      play_enemy_effect(i, aimed_one, base);
      // Healing follows the animation and depends on action_effect_kind; with any other kind the
      // animation plays but nobody is healed.
      if (action_effect_kind == EFFECT_HEAL_RING) heal_targets(i, 1);
      if (action_effect_kind == EFFECT_HEAL_ALL) heal_targets(i, 2);
      break;
    case AI_CONFUSE_ONE:
      current_target = i;
      current_actor = aimed_one;
      face_each_other(i, aimed_one);
      load_enemy_choice();
      play_enemy_effect(i, aimed_one, base);
      try_to_confuse(aimed_one);
      break;
    case AI_CONFUSE_ALL: {
      current_target = i;
      current_actor = aimed_one;
      face_target_list(i);
      load_enemy_choice();
      play_enemy_effect(i, aimed_one, base);
      const int count = std::min<int>(target_count, TARGET_LIST_CAPACITY);
      for (int k = 0; k < count; ++k) try_to_confuse(target_list[k]);
      break;
    }
    default:
      if (ai_target == 0) rest_actor(i);
      return true;
  }
  finish_enemy_action(current_target);
  return true;
}

// True lets the phase go on, even when this enemy could not act; false leaves the battle. A reload
// is reported through the second argument instead.
bool run_enemy_turn(uint16_t i, bool* reloaded) {
  *reloaded = false;
  ActorRecord& enemy = actor_table[i];
  const BattleStatus& s = battle_status_table[i];
  if (s.side != SIDE_ENEMY || enemy.hidden != 0 || s.status == STATUS_OUT) return true;
  // A dormant enemy skips its turn until a target comes within WAKE_RINGS. It then stays awake and
  // acts in this same turn.
  if (enemy.awake == PLACEMENT_DORMANT) {
    if (find_targets_in_rings(i, 0x8001, 0, WAKE_RINGS) == 0) return true;
    enemy.awake = PLACEMENT_AWAKE;
  }
  center_camera_on_actor(i, 0);
  enemy.state = 1;
  move_range = static_cast<int16_t>(enemy_move_range(enemy_stats_table[i]));
  compute_movable_map(move_range, i, 0);
  current_target = i;
  run_move_phase(i);
  if (battle_reloaded != 0) {
    battle_reloaded = 0;
    *reloaded = true;
    return true;
  }
  if (battle_is_over()) return false;
  current_target = i;
  if (!run_enemy_action(i)) return false;
  if (battle_is_over()) return false;
  // The acting enemy is current_target, which follows it when a fallen clone moved it down.
  const uint16_t acting = valid_figure(current_target) ? current_target : i;
  BattleStatus& after = battle_status_table[acting];
  // Reached only by an enemy that has acted, so dormant, hidden or fallen ones do not count down.
  // Confusion left an enemy's side and control alone, so only its status has to be put back.
  if (after.turns_left != 0) {
    after.turns_left = static_cast<uint8_t>(after.turns_left - 1);
    if (after.turns_left == 0) {
      after.status = after.status == STATUS_CONFUSED ? STATUS_NORMAL : after.status;
      after.buff_kind = BUFF_NONE;
      after.buff_amount = 0;
    }
  }
  return true;
}

EnemyPhaseEnd run_enemy_phase() {
  for (uint16_t i = 1; i < actor_count && i < ACTOR_COUNT_MAX; ++i) {
    // Example: enemy 6 fells a clone in slot 4 and slides down to 5. The count has dropped and
    // current_target is 5, so i becomes 5 and the loop continues with 6, the former 7. Without the
    // correction that figure would lose its turn.
    const uint16_t figures_before = actor_count;
    bool reloaded = false;
    current_target = i;
    if (!run_enemy_turn(i, &reloaded)) return ENEMIES_LEAVE;
    if (reloaded) return ENEMIES_RELOADED;
    // Figures that left the tables before this one moved it down: go on after it.
    if (actor_count < figures_before && current_target < i) i = current_target;
  }
  return ENEMIES_DONE;
}

void run_battle_rounds() {
  for (;;) {
    ++battle_rounds;
    bool leave = false;
    for (current_actor = next_party_actor(); current_actor != 0; current_actor = next_party_actor()) {
      if (!run_party_turn(current_actor)) {
        leave = true;
        break;
      }
    }
    // The enemy phase runs only after a party phase that ended normally. After a reload the pass
    // restarts without start_new_round, so the loaded acted marks decide who still has a turn.
    if (!leave && !battle_is_over()) {
      const EnemyPhaseEnd end = run_enemy_phase();
      if (end == ENEMIES_RELOADED) continue;
      leave = end == ENEMIES_LEAVE;
    }
    if (!leave && !battle_is_over()) {
      start_new_round();
      continue;
    }
    if (game_state == STATE_BATTLE_RESTART) {
      // The battle menu has put the backup back; its kind count leaves the summon kinds out.
      game_state = STATE_RUNNING;
      battle_substate = SUBSTATE_NONE;
      rebuild_battle_kinds();
      continue;
    }
    if (game_state == STATE_RERUN_STEP) end_battle();
    return;
  }
}

// Slot 0 is kept out of use, so a new battle starts with an actor_count of 1, while a resumed one
// keeps its counts. The palette is set to black before the images load and the display fades in
// only at the end. The backup is written last so that a restart finds the finished starting
// position.
void start_battle(int number, bool resumed) {
  if constexpr (kKoreanEdition) resumed = false;
  battle_reloaded = 0;
  battle_number = static_cast<uint16_t>(number);
  status_bar_hidden = 0;
  units_block_paths = OCCUPANCY_MARK;
  if (!resumed) {
    actor_count = 1;
    sprite_kind_count = 0;
  }
  reset_stage_state(resumed ? 1 : 0);
  const uint8_t black[768] = {};
  set_palette_rgb(black);
  set_clip_rect(0, 0, view_width - 1, view_height - 1);
  load_pcx_image("tile3.pcc", CELL_PICK_SLOT, 8);
  char name[12];
  format_stage_file_name(number, name);
  seed_random(platform::ticks_ms());
  load_stage_file(name, resumed ? STAGE_LOAD_RESUMED : STAGE_LOAD_NEW);
  place_battle_camera();

  load_rle_image_file("cursor.spr", CURSOR_SLOT);
  load_rle_image_file("window.spr", TALK_WINDOW_SLOT);
  load_rle_image_file("mass.spr", MESSAGE_BOX_SLOT);
  load_rle_image_file("tile3.spr", CELL_CURSOR_SLOT);
  load_rle_image_file("hpbox.spr", STATUS_BAR_SLOT);
  // Battle 1 uses image 0 of the file, hence number - 1; a number outside the range has no image
  // and loads none.
  if (number >= 1 && number <= BATTLE_COUNT)
    load_sprite_file16("batnum.spr", BATTLE_NUMBER_SLOT, static_cast<uint16_t>(number - 1));
  load_command_icons();
  load_ui_sound(1, 0);
  load_ui_sound(2, 1);

  cursor_glide_active = 0;
  run_frames(RUN_FIXED, 0, 6, CURSOR_HOVER);
  if (app != nullptr && app->display != nullptr) app->display->fade_in();
  apply_brightness();
  // The restart point of the battle menu.
  if constexpr (!kKoreanEdition) {
    if (battle_backup_writer != nullptr) battle_backup_writer();
  }
}

// The intro flag is raised only after start_battle, so it is the first party turn, with the view
// already on screen, that shows the battle number.
void run_battle(int number, bool resumed) {
  if constexpr (kKoreanEdition) resumed = false;
  battle_rounds = 0;
  battle_substate = SUBSTATE_NONE;
  start_battle(number, resumed);
  battle_intro_pending = 1;
  run_battle_rounds();
  clear_screen();
  // A won battle was not entered from a save for the steps after it, however it was won.
  if (battle_won == 1) resumed_from_save = 0;
}
