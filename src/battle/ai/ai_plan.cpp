/*
 * Plans a computer-played figure's turn and leaves it in the ai_ variables for the battle phases.
 * plan_ai_move lets decide_ai_action try a retreat or a scored action first, and picks a foe to
 * walk towards only when neither came of it. pick_melee_target chooses whom to strike from where
 * the figure stands, and step_back_and_replan cuts a path down to the cells the figure may enter.
 * Nearly all of it goes through the shared target list, which each ring search fills anew, so
 * results must be used before the next search.
 */
#include "battle/ai/ai_plan.h"

#include <cstdlib>
#include <vector>

#include "battle/ai/action_estimate.h"
#include "battle/ai/ai_candidates.h"
#include "battle/ai/ai_scoring.h"
#include "battle/ai/ai_targets.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/commands/command_rules.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/range_shapes.h"
#include "battle/map_view/view_state.h"
#include "battle/move_phase.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/items.h"
#include "devices/window_messages.h"
#include "engine/bitmap_text.h"
#include "engine/byte_cursor.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/path_search.h"

// The top four bits say how the action is tied to the walk, the rest say which action it is; the
// two are joined with OR.
uint16_t ai_action = AI_NOTHING;
// For an enemy this is the action code itself, for any other figure the position in its own list
// of specials or spells.
uint16_t ai_choice = 0;
// 255 stands for no target chosen yet. Figure 0 also means nobody in the searches below.
uint16_t ai_target = 255;
int16_t ai_dest_x = 0;
int16_t ai_dest_y = 0;

void reset_ai_plan_state() {
  ai_action = AI_NOTHING;
  ai_choice = 0;
  ai_target = 255;
  ai_dest_x = ai_dest_y = 0;
}

void reset_ai_state() {
  reset_ai_plan_state();
  reset_ai_candidates_state();
  reset_ai_scoring_state();
  reset_action_estimate_state();
}

namespace {

// Reach by class rank 0, 1, 2 and 3 or more, for the hero rows 0..9; rows above them (clones
// and summons) reach 5.
constexpr int8_t party_reach[10][4] = {
    {5, 7, 9, 12},  {4, 8, 11, 11}, {4, 8, 12, 12}, {4, 8, 11, 11},   {4, 8, 11, 11},
    {4, 8, 12, 12}, {5, 7, 9, 12},  {4, 8, 11, 11}, {10, 10, 10, 10}, {4, 4, 4, 4},
};
// Also the answer for a figure past the end of the table, so the caller always gets a usable
// range.
constexpr int CLONE_REACH = 5;

const SpriteKindRecord* kind_record(uint16_t f) { return kind_of(f); }

int weapon_kind_of(uint16_t f) {
  const SpriteKindRecord* k = kind_record(f);
  return k != nullptr ? k->weapon_kind : 0;
}

bool has_condition(uint16_t f, uint8_t condition) {
  // Only computer-side figures can be clones or summons here; for any other side the character row
  // is not consulted.
  if (battle_status_table[f].side != SIDE_COMPUTER) return false;
  const CharacterRecord* c = character_of(f);
  return c != nullptr && c->condition == condition;
}

bool is_clone_figure(uint16_t f) { return has_condition(f, CONDITION_CLONE); }
bool is_summon_figure(uint16_t f) { return has_condition(f, CONDITION_SUMMON); }

bool hit_by_physical(uint16_t f) {
  const SpriteKindRecord* k = kind_record(f);
  // A figure without a kind record counts as one that can be hit.
  return k == nullptr || k->hit_by_physical != 0;
}

void stay_put(uint16_t f) {
  ai_dest_x = actor_table[f].cell_x;
  ai_dest_y = actor_table[f].cell_y;
}

// Walk to a cell away from the foes, then rest; with no such cell the figure rests where it is.
void retreat(int ring, uint16_t f, int b) {
  // Must come before the search, which leaves the destination alone when it finds no cell.
  stay_put(f);
  find_retreat_cell(ring, f, &ai_dest_x, &ai_dest_y, b);
  ai_action = AI_WALK_FIRST | AI_REST;
}

}  // namespace

int foe_flag(uint16_t f, bool confusion) {
  if (f >= ACTOR_COUNT_MAX) return 0;
  const SpriteKindRecord* k = kind_record(f);
  // 1 marks a figure that goes for the party's side, 0 one that goes for the enemies. Confusion
  // swaps them, so a confused enemy gets 0 and turns on its own.
  int b = k != nullptr && k->control_kind == 1 ? 1 : 0;
  if (confusion && battle_status_table[f].status == STATUS_CONFUSED) b = 1 - b;
  return b;
}

int party_move_range(uint16_t f) {
  if (f >= ACTOR_COUNT_MAX) return CLONE_REACH;
  const uint16_t row = battle_status_table[f].ref;
  if (row >= 10) return CLONE_REACH;
  const CharacterRecord& c = character_table[row];
  // Ranks above 3 use the last column: row 0 reaches 9 at rank 2 and 12 at rank 5.
  return party_reach[row][c.class_rank < 3 ? c.class_rank : 3];
}

uint16_t can_attack_normally(uint16_t f) {
  // A clone is turned away before its file is read, so it never causes the message and the wait.
  if (f >= ACTOR_COUNT_MAX || is_clone_figure(f)) return 0;
  const int16_t kind = actor_table[f].kind;
  const char* file = kind >= 0 && kind < SPRITE_KIND_MAX ? kind_file_names[kind] : "";
  std::vector<uint8_t> bytes;
  uint16_t base = 0;
  ActionEntry entries[ACTION_ENTRY_COUNT];
  if (!read_whole_file(file, &bytes) || decode_action_table(bytes, &base, entries) != nullptr) {
    print_text(10, 60, colour_white, "can not found such %s", file);
    present_frame();
    wait_for_f1();
    return 0;
  }
  return entries[1].set_count != 0 ? 1 : 0;
}

void decide_ai_action(int reach, uint16_t f) {
  ai_action = AI_NOTHING;
  ai_target = 0;
  if (f >= ACTOR_COUNT_MAX) return;
  int b = foe_flag(f, false);
  // An enemy's range comes from its move value: 90 gives 90 / 18 + 3 = 8.
  const int own_reach = b == 1 ? enemy_stats_table[f].move_value / 18 + 3 : party_move_range(f);
  const int32_t hp = current_hp(f);
  const int32_t mp = current_mp(f);
  const bool caster = weapon_kind_of(f) == 2;
  // With a maximum of 100, 24 HP counts as badly hurt and 25 does not. Low MP matters only to
  // weapon kind 2.
  if (!is_clone_figure(f) && !is_summon_figure(f) && (hp < max_hp(f) / 4 || (mp < max_mp(f) / 4 && caster))) {
    find_targets_in_rings(f, static_cast<uint16_t>(b), 0, own_reach + 4);
    // A single foe nearby is no reason to run; the figure goes on to choose an action as usual.
    if (target_count >= 2) {
      retreat(own_reach, f, b);
      // The party's bag is the party's: only a party-side figure drinks from it on the way.
      if (battle_status_table[f].side != SIDE_ENEMY && choose_healing_item(f) == 1)
        ai_action = AI_WALK_FIRST | AI_ITEM;
      return;
    }
  }
  // Swapped only now, so the retreat above still counts a confused figure's usual foes, while the
  // choice of action is made against the swapped side.
  if (battle_status_table[f].status == STATUS_CONFUSED) b = 1 - b;
  bool chosen = false;
  if (read_ai_actions(f) > 0) {
    // choose_ai_action writes a target only when it has a winner, so 255 remains when nothing was
    // worth doing.
    ai_target = 255;
    const uint8_t k = choose_ai_action(reach, f, b, is_summon_figure(f) ? 1 : 0);
    if (k != NO_CANDIDATE) {
      const int code = ai_candidates[k].code;
      chosen = true;
      if (battle_status_table[f].side == SIDE_ENEMY) {
        ai_choice = static_cast<uint16_t>(code);
        ai_action = static_cast<uint16_t>(AI_WALK_FIRST | select_action(code));
      } else {
        ai_choice = action_list_position(code, f);
        ai_action = static_cast<uint16_t>(AI_WALK_FIRST | ally_command_action(code));
      }
    } else {
      ai_choice = 0;
    }
  }
  // A figure that could strike but found nothing worth doing returns with AI_NOTHING, which sends
  // plan_ai_move on to bring it closer to a foe.
  if (chosen || can_attack_normally(f) == 1) return;
  find_targets_in_rings(f, static_cast<uint16_t>(b), 0, reach);
  if (target_count >= 1)
    retreat(reach, f, b);
  else
    ai_action = AI_REST;
}

void plan_ai_move(int reach, uint16_t f) {
  ai_action = AI_NOTHING;
  ai_dest_x = ai_dest_y = 0;
  if (f >= ACTOR_COUNT_MAX) {
    ai_action = AI_REST;
    return;
  }
  decide_ai_action(reach, f);
  // A bit in the top four means that the action and its destination are both settled, and the
  // approach below would overwrite them.
  if ((ai_action & 0xF000) != 0) return;
  // Added to the word and not put in its place, so whatever decide_ai_action left there follows
  // the walk.
  ai_action = static_cast<uint16_t>(ai_action | AI_WALK_FIRST);
  const int b = foe_flag(f, true);
  find_targets_in_rings(f, static_cast<uint16_t>(b), 0, reach);
  // The foe most like itself (an enemy), or the least hurt enemy (a party-side figure), read
  // through the side-aware values so that a confused figure never reads a foreign row.
  const int32_t own = int32_t{attack_stat(f, 0)} + current_hp(f);
  // If own is 130, foes with sums of 150 and 90 differ by 20 and 40, and the first is taken. For b
  // = 0 the measure is lost HP, so a foe missing 10 beats one missing 40. Equal values keep the
  // earlier entry.
  int32_t best = 65535;
  uint16_t target = 0;
  for (int i = 0; i < target_count; ++i) {
    const uint16_t t = target_list[i];
    const int32_t d = b == 1 ? std::abs(int32_t{attack_stat(t, 0)} + current_hp(t) - own)
                             : std::abs(int32_t{max_hp(t)} - current_hp(t));
    if (d < best) best = d, target = t;
  }
  // Nobody is within reach, so the whole field is searched. The flag is turned round because
  // nearest_foe takes 0 for the party's side and 1 for enemies.
  if (target_count == 0) target = nearest_foe(f, b == 0 ? 1 : 0);
  ai_target = target;
  // Nobody to go for, or no free cell by it: the figure stays where it is.
  stay_put(f);
  if (target != 0) find_attack_position(f, target, &ai_dest_x, &ai_dest_y);
}

void pick_melee_target(uint16_t f) {
  // A summon keeps the plan it already has.
  if (f >= ACTOR_COUNT_MAX || is_summon_figure(f)) return;
  const uint16_t b = static_cast<uint16_t>(foe_flag(f, true));
  // The weapon kind sets which rings around the figure are searched: 0 to 1, 3 to 5, or 1 to 2. A
  // figure without a kind record reads as weapon kind 0.
  switch (weapon_kind_of(f)) {
    case 0:
    case 2:
      find_targets_in_rings(f, b, 0, 1);
      break;
    case 1:
      find_targets_in_rings(f, b, 3, 5);
      break;
    case 3:
      find_targets_in_rings(f, b, 1, 2);
      break;
    default:
      // No reach is known for other weapons: nothing is struck.
      target_count = 0;
      break;
  }
  if (target_count == 0) {
    ai_action = AI_NOTHING;
    return;
  }
  const int32_t own = attack_stat(f, 0);
  int32_t best = 65535;
  uint16_t winner = 0;
  for (int i = 0; i < target_count; ++i) {
    const uint16_t t = target_list[i];
    // Foes that physical blows cannot hit are passed over, however well they match.
    if (!hit_by_physical(t)) continue;
    // The foe whose attack value is nearest the figure's own is taken, whether stronger or weaker.
    const int32_t d = std::abs(int32_t{attack_stat(t, 0)} - own);
    if (d < best) best = d, winner = t;
  }
  if (winner == 0) return;
  targeting_mode = 3;
  ai_target = winner;
  ai_action = AI_AFTER_WALK | AI_ATTACK;
  // The search may have found several foes; the list is cut down to the winner so that it names
  // the same figure as ai_target.
  target_count = 0;
  append_target(winner);
}

void step_back_and_replan(uint16_t f) {
  // Figure 0 is refused because a 0 in the low bits of an occupancy word means an empty cell.
  if (f == 0 || f >= ACTOR_COUNT_MAX || !is_on_grid(actor_table[f].cell_x, actor_table[f].cell_y)) return;
  scroll_step_x = 2;
  scroll_step_y = 1;
  ActorRecord& a = actor_table[f];
  // The path is tried out by walking the real figure along it, so its cell and facing are saved
  // here to be put back afterwards.
  const int16_t start_x = a.cell_x;
  const int16_t start_y = a.cell_y;
  const int16_t facing = a.facing;
  int16_t last_x = start_x;
  int16_t last_y = start_y;
  // A path of 100 runs of at most 24 units each ends long before this many frames.
  for (int frame = 0; frame < 100 * 48; ++frame) {
    // Tested before the cell is recorded, so last_x and last_y never name a cell outside the
    // movable area.
    if (a.state == 255 || !is_on_grid(a.cell_x, a.cell_y) || movable_map[cell_index(a.cell_x, a.cell_y)] == 0)
      break;
    // Only a figure with no progress on either axis stands squarely on a cell; positions between
    // two cells cannot serve as the end of a path.
    if (a.progress_x == 0 && a.progress_y == 0) {
      last_x = a.cell_x;
      last_y = a.cell_y;
    }
    next_move_direction(f);
    step_actor(current_direction, f);
  }
  if (is_on_grid(a.cell_x, a.cell_y)) {
    uint16_t& word = occupancy_grid[cell_index(a.cell_x, a.cell_y)];
    // The trial walk may have left the figure's number where it stopped. The low 12 bits hold the
    // figure, so 0x8005 belongs to figure 5, and a word naming somebody else is left alone.
    if ((word & 0x0FFF) == f) word = 0;
  }
  a.cell_x = a.prev_cell_x = start_x;
  a.cell_y = a.prev_cell_y = start_y;
  // The pixel position is looked up again from the start cell; otherwise the figure would be drawn
  // where the trial ended.
  const CellPosition p = cell_positions[cell_index(start_x, start_y)];
  a.x = p.x;
  a.y = p.y;
  a.progress_x = a.progress_y = 0;
  a.facing = facing;
  // The figure stands on its cell again until it walks.
  uint16_t& home = occupancy_grid[cell_index(start_x, start_y)];
  // The top four bits are kept, and the number is written only where no other figure is recorded.
  if ((home & 0x0FFF) == 0) home = static_cast<uint16_t>((home & 0xF000) | f);
  // The ring is blocked just for this search. unblock_ring must follow with the same figure and
  // range, or the marks would stay and hinder later searches.
  block_ring(f, move_range);
  find_path(start_x, start_y, last_x, last_y, f, 12);
  unblock_ring(f, move_range);
}

int find_retreat_cell(int ring, uint16_t f, int16_t* x, int16_t* y, int b) {
  if (f >= ACTOR_COUNT_MAX) return 0;
  center_camera_on_actor(f, 0);
  const int cx = actor_table[f].cell_x;
  const int cy = actor_table[f].cell_y;
  int best = -1;
  walk_ring(cx, cy, ring, [&](int rx, int ry) {
    if (!is_on_grid(rx, ry)) return;
    stand_point(POINT_ACTOR, rx, ry);
    find_targets_in_rings(POINT_ACTOR, static_cast<uint16_t>(b), 0, 2);
    // A cell is dropped when a foe is within two rings of it, when somebody stands there, or when
    // it is blocked.
    if (target_count != 0 || cell_occupant(rx, ry) != 0 || is_scan_blocked(rx, ry)) return;
    const int d = std::abs(rx - cx) + std::abs(ry - cy);
    // Distance is the sum of both offsets, so 3 across and 2 down is 5. The farthest cell wins,
    // and the first one found on a tie.
    if (d <= best) return;
    best = d;
    *x = static_cast<int16_t>(rx);
    *y = static_cast<int16_t>(ry);
  });
  return best >= 0 ? 1 : 0;
}

uint16_t nearest_foe(uint16_t f, int c) {
  int best = 30000;
  uint16_t nearest = 0;
  if (f >= ACTOR_COUNT_MAX) return 0;
  // Starts at 1, which leaves 0 free to mean that nobody was found.
  for (int i = 1; i < actor_count && i < ACTOR_COUNT_MAX; ++i) {
    if (i == f) continue;
    const BattleStatus& s = battle_status_table[i];
    if (s.status == STATUS_OUT) continue;
    const bool wanted = c == 0 ? (s.side == SIDE_PARTY || s.side == SIDE_COMPUTER) : s.side == SIDE_ENEMY;
    if (!wanted) continue;
    const int d = std::abs(actor_table[i].cell_x - actor_table[f].cell_x) +
                  std::abs(actor_table[i].cell_y - actor_table[f].cell_y);
    // On equal distance the later figure replaces the earlier, because the comparison lets ties
    // through.
    if (d <= best) best = d, nearest = static_cast<uint16_t>(i);
  }
  return nearest;
}

int choose_healing_item(uint16_t f) {
  if (f >= ACTOR_COUNT_MAX) return 0;
  const int32_t hp = current_hp(f), top_hp = max_hp(f);
  const int32_t mp = current_mp(f), top_mp = max_mp(f);
  const bool caster = weapon_kind_of(f) == 2;
  int wanted = -1;
  if (hp < top_hp / 4) wanted = ITEM_HEAL_HP;
  if (mp < top_mp / 4 && caster) wanted = ITEM_HEAL_MP;
  // Later tests override earlier ones: a caster with 40 of 100 HP and 10 of 100 MP first gets the
  // MP item and then, being under half its HP too, the combined one.
  if (hp < top_hp / 2 && mp < top_mp / 4 && caster) wanted = ITEM_HEAL_HP_MP;
  if (wanted < 0) return 0;
  int32_t best = 32766;
  int position = -1;
  for (int i = 0; i < item_bag_count && i < BAG_ENTRIES; ++i) {
    // The id is checked against the table size before it is used as an index, and empty entries
    // are skipped.
    const uint8_t id = item_bag[static_cast<size_t>(i)].id;
    if (id == EMPTY_BAG_ID || id >= ITEM_TABLE_ROWS) continue;
    const ItemRecord& item = item_table[id];
    if (item.kind != wanted) continue;
    // An MP item carries its MP in its first value, an HP and MP item in its second.
    const int32_t hp_miss = std::abs(top_hp - item.value1 - hp);
    const int32_t mp_miss = std::abs(top_mp - (wanted == ITEM_HEAL_MP ? item.value1 : item.value2) - mp);
    const int32_t miss = wanted == ITEM_HEAL_HP   ? hp_miss
                         : wanted == ITEM_HEAL_MP ? mp_miss
                                                  : hp_miss + mp_miss;
    // The item that lands closest to the maximum wins, and overshooting counts like falling short.
    // At 20 of 100 HP, items of 50, 80 and 120 miss by 30, 0 and 40.
    if (miss < best) best = miss, position = i;
  }
  if (position < 0) return 0;
  // This is the place in the bag, not the item's id, and it is written only when an item was
  // found.
  selected_list_index = static_cast<uint16_t>(position);
  return 1;
}

int count_visible_foes(int x, int y, int b) { return scan_visible_cells(x, y, b, false); }

// Runs the same scan as count_visible_foes with the last argument true, and drops the returned
// count.
void collect_visible_foes(int x, int y, int b) { scan_visible_cells(x, y, b, true); }
