/*
 * Creates temporary fighters on the player's side, clones of a figure and summoned creatures, and
 * removes them when they fall or their turns run out. Each needs a character row named "empty" and
 * the next slot at actor_count; a clone also gets a sprite kind of its own, while a summon uses
 * one of the kinds from summon_kind_base on. Creation makes its checks before it writes, so a
 * refusal changes nothing. Removal closes the gaps in the parallel tables, so figure numbers above
 * the removed one, and kind numbers above a removed clone's, drop by one.
 */
#include "battle/clones_and_summons.h"

#include <cstring>
#include <vector>

#include "battle/battle_state.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/map_view.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "engine/actor.h"
#include "engine/byte_cursor.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"

namespace {

constexpr char kEmptyName[] = "empty";
constexpr char kCloneSuffix[] = "CLONE";

void name_row_empty(int row) {
  CharacterRecord& c = character_table[static_cast<size_t>(row)];
  std::memset(c.name, 0, sizeof c.name);
  // The copy includes the closing zero, and the whole field is cleared first so nothing of a
  // longer name remains.
  std::memcpy(c.name, kEmptyName, sizeof kEmptyName);
}

bool is_free_cell(int x, int y) {
  if (!is_on_grid(x, y)) return false;
  const int i = cell_index(x, y);
  // Zero in occupancy_grid stands for an empty cell.
  return cell_attributes[i].blocked == 0 && occupancy_grid[i] == 0;
}

// A new figure lands at actor_count, which must stay below the aimed-at point's fixed slot (the
// probe's slot 199 lies above it too).
bool figure_slot_free() { return actor_count < POINT_ACTOR; }

// The character row of a party-side figure, or -1.
int row_of(uint16_t figure) {
  // For an enemy ref is its own figure number and not a character row, so the result means nothing
  // there. This is why create_clone and create_summon test the side as well.
  if (figure >= actor_count) return -1;
  const uint16_t row = battle_status_table[figure].ref;
  return row < CHARACTER_ROWS ? row : -1;
}

int16_t clone_hp(const CharacterRecord& c) { return static_cast<int16_t>(c.pw + 2 * c.sw); }

// current_actor and current_target follow the figures they named across a removal.
void follow_removed(uint16_t& index, uint16_t removed) {
  // Has to run before actor_count is lowered. After removing figure 5, an index of 7 becomes 6,
  // while 5 stays and now names the figure that moved into the slot. Numbers from actor_count up,
  // such as the fixed point slot, do not shift.
  if (index > removed && index < actor_count) --index;
}

// Expects a figure below actor_count, which its callers check. lower_kinds_above is set when the
// caller has also closed a gap in the kind tables.
void take_figure_out(uint16_t figure, bool lower_kinds_above, int removed_kind) {
  // The grid stores figure numbers, and many of them are about to change, so the whole grid is
  // emptied. It is not refilled here.
  std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  // The row must be looked up before the shift, which overwrites this figure's status. Rows below
  // FIRST_SUMMON_ROW, and a result of -1, are left untouched.
  const int row = row_of(figure);
  if (row >= FIRST_SUMMON_ROW) {
    name_row_empty(row);
    character_table[static_cast<size_t>(row)].condition = CONDITION_NORMAL;
  }
  const int last = actor_count - 1;
  for (int i = figure; i < last; ++i) {
    // These six tables run in parallel by figure number and must shift together, or a figure would
    // end up with another's status, sprite or speed.
    actor_table[i] = actor_table[i + 1];
    battle_status_table[i] = battle_status_table[i + 1];
    actor_sprite_table[i] = actor_sprite_table[i + 1];
    actor_speed[i] = actor_speed[i + 1];
    actor_large[i] = actor_large[i + 1];
    enemy_stats_table[i] = enemy_stats_table[i + 1];
    // Only clones own a kind above the removed one; summons' kinds lie below every clone's.
    if (lower_kinds_above && actor_table[i].kind > removed_kind) --actor_table[i].kind;
    // An enemy's status names its own figure number.
    if (battle_status_table[i].side == SIDE_ENEMY) battle_status_table[i].ref = static_cast<uint16_t>(i);
  }
  // The last entry now has a duplicate one slot lower, so it is cleared before the count drops.
  actor_table[last] = {};
  battle_status_table[last] = {};
  actor_sprite_table[last] = {};
  actor_speed[last] = 0;
  actor_large[last] = 0;
  enemy_stats_table[last] = {};
  follow_removed(current_actor, figure);
  follow_removed(current_target, figure);
  --actor_count;
}

}  // namespace

const char* clone_refusal_message(CloneRefusal refusal, bool summon) {
  if (refusal == CLONE_MADE) return "";
  return summon ? "Error:Can not Make Clone or Summons!" : "Error:Can not Make Clone !";
}

void reset_clones_and_summons_state() {
  // Needed before the first clone or summon, since free_clone_row accepts a row only by this name.
  for (int row = FIRST_SUMMON_ROW; row < CHARACTER_ROWS; ++row) name_row_empty(row);
}

// Finding a row does not reserve it: it stays free until the creator writes another name into it.
int free_clone_row() {
  for (int row = FIRST_SUMMON_ROW; row < CHARACTER_ROWS; ++row)
    if (std::strcmp(character_table[static_cast<size_t>(row)].name, kEmptyName) == 0) return row;
  return -1;
}

bool find_clone_cell(int tx, int ty, int* x, int* y) {
  for (int r = 1; r <= CLONE_SEARCH_RINGS; ++r) {
    // The four sides of the ring, each walked from its corner and stopping short of the next.
    const CellStep sides[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    // Ring r has 8 * r cells. Around (10, 10) the first ring runs (11, 9), (10, 9), (9, 9), (9,
    // 10), (9, 11), (10, 11), (11, 11), (11, 10), so nearer rings win and ties go by this order.
    // Without a free cell x and y stay unset.
    int cx = tx + r;
    int cy = ty - r;
    for (const CellStep& side : sides) {
      for (int i = 0; i < 2 * r; ++i) {
        if (is_free_cell(cx, cy)) {
          *x = cx;
          *y = cy;
          return true;
        }
        cx += side.dx;
        cy += side.dy;
      }
    }
  }
  return false;
}

CloneResult create_clone(uint16_t target) {
  const int source = row_of(target);
  if (source < 0 || battle_status_table[target].side == SIDE_ENEMY) return {CLONE_BAD_SOURCE, 0};
  const int o = actor_table[target].kind;
  if (o < 0 || o >= sprite_kind_count) return {CLONE_BAD_SOURCE, 0};
  const int s = free_clone_row();
  if (s < 0) return {CLONE_NO_ROW, 0};
  if (!figure_slot_free()) return {CLONE_NO_FIGURE, 0};
  // The new kind goes to the end of the kind tables, which is what lets remove_clone tell it from
  // the summons' kinds.
  const int n = sprite_kind_count;
  if (n >= SPRITE_KIND_MAX) return {CLONE_NO_KIND, 0};
  int cx = 0;
  int cy = 0;
  if (!find_clone_cell(actor_table[target].cell_x, actor_table[target].cell_y, &cx, &cy))
    return {CLONE_NO_CELL, 0};

  // The clone gets a copy of the kind so that its control and weapon settings can differ without
  // changing the original figure. The pictures are shared, as first_sprite_slot is copied too.
  sprite_kind_table[n] = sprite_kind_table[o];
  sprite_kind_table[n].control_kind = 2;
  sprite_kind_table[n].weapon_kind = 0;
  kind_speed[n] = kind_speed[o];
  kind_large[n] = kind_large[o];
  first_sprite_slot[n] = first_sprite_slot[o];
  std::memcpy(kind_file_names[n], kind_file_names[o], sizeof kind_file_names[n]);
  std::memcpy(kind_display_names[n], kind_display_names[o], sizeof kind_display_names[n]);
  ++sprite_kind_count;

  CharacterRecord& c = character_table[static_cast<size_t>(s)];
  c = character_table[static_cast<size_t>(source)];
  // The name keeps its last byte as the end of the text.
  const size_t len = strnlen(c.name, sizeof c.name - 1);
  const size_t room = sizeof c.name - 1 - len;
  // The suffix is cut to the room left: with 3 bytes free, just "CLO" is added.
  const size_t take = room < sizeof kCloneSuffix - 1 ? room : sizeof kCloneSuffix - 1;
  std::memcpy(c.name + len, kCloneSuffix, take);
  c.name[len + take] = '\0';
  equipment_bonus_table[static_cast<size_t>(s)] = equipment_bonus_table[static_cast<size_t>(source)];

  // Read before add_battle_actor, which places the new figure at this number.
  const uint16_t figure = actor_count;
  const ActorRecord& t = actor_table[target];
  add_battle_actor(cx + 1, cy + 1, n, SIDE_COMPUTER, s, t.facing, t.awake);
  actor_speed[figure] = actor_speed[target];
  actor_large[figure] = kind_large[n];

  c.class_rank = 0;
  // The values are worked out from the copied row, with halves rounded down. With pw 40, sw 30, sp
  // 20, it 10 and lv 5: hp 100, max_mp 20, ap 55, dp 35, ma 25, md 20.
  c.hp = c.max_hp = clone_hp(c);
  c.mp = 0;
  c.max_mp = static_cast<int16_t>(2 * c.it);
  c.ap = static_cast<int16_t>(c.pw + c.sw / 2);
  c.dp = static_cast<int16_t>(c.sp + c.sw / 2);
  c.ma = static_cast<int16_t>(c.lv + 2 * c.it);
  c.md = static_cast<int16_t>(c.lv + c.sw / 2);
  c.condition = CONDITION_CLONE;
  battle_status_table[figure].turns_left = CLONE_TURNS;
  return {CLONE_MADE, figure};
}

CloneResult create_summon(uint16_t caster, int effect_kind) {
  if (effect_kind < FIRST_SUMMON_EFFECT || effect_kind >= FIRST_SUMMON_EFFECT + SUMMON_EFFECTS)
    return {CLONE_BAD_SOURCE, 0};
  // The summon effects map one to one onto the kinds from summon_kind_base: the third effect uses
  // summon_kind_base + 2.
  const int k = summon_kind_base + effect_kind - FIRST_SUMMON_EFFECT;
  const int source = row_of(caster);
  if (source < 0 || battle_status_table[caster].side == SIDE_ENEMY || k >= sprite_kind_count)
    return {CLONE_BAD_SOURCE, 0};
  const int s = free_clone_row();
  if (s < 0) return {CLONE_NO_ROW, 0};
  if (!figure_slot_free()) return {CLONE_NO_FIGURE, 0};
  // The summon appears at the aimed-at point; unlike create_clone, no search for a nearby cell
  // takes place.
  const int x = actor_table[POINT_ACTOR].cell_x;
  const int y = actor_table[POINT_ACTOR].cell_y;
  if (!is_on_grid(x, y)) return {CLONE_NO_CELL, 0};

  kind_speed[k] = SUMMON_SPEED;
  sprite_kind_table[k].control_kind = 2;
  sprite_kind_table[k].weapon_kind = 2;
  sprite_kind_table[k].hit_by_physical = 1;

  CharacterRecord& c = character_table[static_cast<size_t>(s)];
  // The caster's row supplies the starting values. What is not set below, such as ap, dp, ma and
  // md, stays equal to the caster's.
  c = character_table[static_cast<size_t>(source)];
  std::memset(c.name, 0, sizeof c.name);
  std::memcpy(c.name, kind_display_names[k],
              strnlen(kind_display_names[k], sizeof kind_display_names[k] - 1));
  equipment_bonus_table[static_cast<size_t>(s)] = equipment_bonus_table[static_cast<size_t>(source)];

  const uint16_t figure = actor_count;
  const ActorRecord& a = actor_table[caster];
  add_battle_actor(x + 1, y + 1, k, SIDE_COMPUTER, s, a.facing, a.awake);
  actor_speed[figure] = SUMMON_SPEED;
  actor_large[figure] = kind_large[k];

  c.hp = c.max_hp = clone_hp(c);
  c.class_rank = SUMMON_RANK;
  c.mp = 0;
  c.max_mp = static_cast<int16_t>(2 * c.it);

  // The summon's specials and spells are the actions its sprite set has. A set that does not
  // read leaves it the normal attack alone.
  c.magic_count[SUMMON_RANK] = 0;
  c.special_count[SUMMON_RANK] = 0;
  std::vector<uint8_t> bytes;
  uint16_t base = 0;
  ActionEntry entries[ACTION_ENTRY_COUNT];
  if (read_whole_file(kind_file_names[k], &bytes) && decode_action_table(bytes, &base, entries) == nullptr) {
    for (int e = FIRST_SPECIAL_ENTRY; e < ACTION_ENTRY_COUNT; ++e) {
      // A set_count of 0 means the sprite set lacks that action. The ids count from the start of
      // their group, so entry FIRST_SPECIAL_ENTRY + 3 becomes special 3. Entries beyond the room
      // in the id list are dropped.
      if (entries[e].set_count == 0) continue;
      if (e < FIRST_MAGIC_ENTRY) {
        uint16_t& count = c.special_count[SUMMON_RANK];
        if (count < sizeof c.special_ids)
          c.special_ids[count++] = static_cast<uint8_t>(e - FIRST_SPECIAL_ENTRY);
      } else {
        uint16_t& count = c.magic_count[SUMMON_RANK];
        if (count < sizeof c.magic_ids) c.magic_ids[count++] = static_cast<uint8_t>(e - FIRST_MAGIC_ENTRY);
      }
    }
  }
  c.condition = CONDITION_SUMMON;
  battle_status_table[figure].turns_left = CLONE_TURNS;
  return {CLONE_MADE, figure};
}

void show_new_clone_or_summon(uint16_t figure) {
  if (figure >= actor_count) return;
  run_frames(1, 0, 1, 2);
}

void remove_clone(uint16_t figure) {
  if (figure >= actor_count || figure == 0) return;
  // The kind is read first, because take_figure_out overwrites the figure's entry.
  const int kind = actor_table[figure].kind;
  const bool own_kind = kind >= 0 && kind < sprite_kind_count && kind >= summon_kind_base + SUMMON_EFFECTS;
  if (own_kind) {
    // With clones at kinds 40, 41 and 42, removing 41 moves the data of 42 down to 41;
    // take_figure_out then lowers the kind of the figure that used 42 to match.
    for (int k = kind; k + 1 < sprite_kind_count; ++k) {
      sprite_kind_table[k] = sprite_kind_table[k + 1];
      first_sprite_slot[k] = first_sprite_slot[k + 1];
      kind_speed[k] = kind_speed[k + 1];
      kind_large[k] = kind_large[k + 1];
      std::memcpy(kind_file_names[k], kind_file_names[k + 1], sizeof kind_file_names[k]);
      std::memcpy(kind_display_names[k], kind_display_names[k + 1], sizeof kind_display_names[k]);
    }
    --sprite_kind_count;
  }
  take_figure_out(figure, own_kind, kind);
}

void remove_summon(uint16_t figure) {
  if (figure >= actor_count || figure == 0) return;
  // The kind stays in the tables, so the same creature can be summoned again.
  take_figure_out(figure, false, 0);
}

void remove_fallen_clone_or_summon(uint16_t figure) {
  const int row = row_of(figure);
  if (row < 0) return;
  // Copied by value, since the removal resets the row's condition. A figure in any other condition
  // is left in place.
  const uint8_t condition = character_table[static_cast<size_t>(row)].condition;
  if (condition == CONDITION_CLONE) remove_clone(figure);
  if (condition == CONDITION_SUMMON) remove_summon(figure);
}

bool end_clone_or_summon_turn(uint16_t figure) {
  const int row = row_of(figure);
  if (row < 0 || battle_status_table[figure].side != SIDE_COMPUTER) return false;
  const uint8_t condition = character_table[static_cast<size_t>(row)].condition;
  if (condition != CONDITION_CLONE && condition != CONDITION_SUMMON) return false;
  BattleStatus& status = battle_status_table[figure];
  if (status.turns_left > 0) --status.turns_left;
  // The count drops first, so a figure with 3 turns left goes on the third call, and one already
  // at 0 goes at once.
  if (status.turns_left != 0) return false;
  remove_fallen_clone_or_summon(figure);
  // After true the figure's number may belong to the next figure, so a caller walking the table
  // must not step past it.
  return true;
}
