/*
 * Turns a character's four base stats into battle values, works out and applies blows, takes the
 * fallen off the map, credits experience and places stat points. A blow runs from blow_values,
 * which gathers both sides' numbers, through roll_damage to compute_damage, which takes the result
 * from the target's HP. That only reports a kill; the removal is a separate call to kill_actor,
 * which credits a fallen enemy to current_actor. A figure's side decides whether its numbers live
 * in enemy_stats_table or character_table, so the side is tested before ref is used as a row.
 */
#include "battle/character_rules.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "battle/battle_state.h"
#include "battle/clone_removal.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/map_view.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/game_flow.h"
#include "data/johab.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/palette.h"
#include "engine/random.h"

const uint16_t experience_rewards[REWARD_BANDS] = {124, 161, 219, 270, 332, 398, 443, 511, 572, 626};

constexpr uint16_t NEVER = NEVER_PROMOTED;
const uint16_t promotion_levels[PROMOTION_ROWS][CLASS_RANKS] = {
    {10, 20, 30, NEVER, NEVER},    {10, 23, NEVER, NEVER, NEVER}, {10, 23, NEVER, NEVER, NEVER},
    {10, 23, NEVER, NEVER, NEVER}, {10, 23, NEVER, NEVER, NEVER}, {12, 26, NEVER, NEVER, NEVER},
    {10, 20, 30, NEVER, NEVER},    {10, 23, NEVER, NEVER, NEVER},
};

// The full amount rolled, even when it exceeds the HP the target had; 0 for a miss or a blow that
// cannot land.
int16_t last_damage = 0;

namespace {

constexpr int GRID_SIZE = 150;
constexpr int FIRST_CLONE_ROW = 15;  // rows from here on credit character 1
constexpr int STAT_MAX = 255;

bool is_enemy(uint16_t figure) { return battle_status_table[figure].side == SIDE_ENEMY; }

// turns_left also counts down clones, summons and confusion, so the kind has to match as well.
int16_t buff_of(uint16_t figure, uint8_t kind) {
  const BattleStatus& status = battle_status_table[figure];
  return status.turns_left != 0 && status.buff_kind == kind ? status.buff_amount : 0;
}

// Large figures at the map's edge reach outside the grid: without the bounds test x = -1 in row 5
// would clear entry 749, the last cell of row 4.
void clear_cell(int x, int y) {
  if (x >= 0 && x < GRID_SIZE && y >= 0 && y < GRID_SIZE) occupancy_grid[y * GRID_SIZE + x] = 0;
}

bool is_clone_or_summon_row(const CharacterRecord& c) {
  return c.condition == CONDITION_CLONE || c.condition == CONDITION_SUMMON;
}

// The order it, sp, pw, sw is also that of StatPointSpread::added and of the four stat buttons;
// stat must be 0 to 3.
uint8_t* stat_field(CharacterRecord& c, int stat) {
  uint8_t* fields[4] = {&c.it, &c.sp, &c.pw, &c.sw};
  return fields[stat];
}

uint8_t stat_value(const CharacterRecord& c, int stat) {
  const uint8_t fields[4] = {c.it, c.sp, c.pw, c.sw};
  return fields[stat];
}

}  // namespace

CharacterRecord* character_of(uint16_t figure) {
  if (figure >= ACTOR_COUNT_MAX) return nullptr;
  const uint16_t row = battle_status_table[figure].ref;
  return row < CHARACTER_ROWS ? &character_table[row] : nullptr;
}

const SpriteKindRecord* kind_of(uint16_t figure) {
  if (figure >= ACTOR_COUNT_MAX) return nullptr;
  const int16_t kind = actor_table[figure].kind;
  return kind >= 0 && kind < SPRITE_KIND_MAX ? &sprite_kind_table[kind] : nullptr;
}

// Without equipment, lv 5, it 10, sp 8, pw 12 and sw 9 give ma 25, md 23, max_hp 30, max_mp 20, ap
// 16 and dp 12. Unless full is 1, current HP and MP stay as they are.
void derive_character_stats(int character, int full) {
  CharacterRecord& c = character_table[character];
  const EquipmentBonus& bonus = equipment_bonus_table[character];
  c.ma = static_cast<int16_t>(c.lv + 2 * c.it + bonus.ma);
  c.md = static_cast<int16_t>(c.lv + 2 * c.sw + bonus.md);
  c.max_hp = static_cast<int16_t>(c.pw + 2 * c.sw);
  c.max_mp = static_cast<int16_t>(2 * c.it);
  c.ap = static_cast<int16_t>(c.pw + c.sw / 2 + bonus.ap);
  c.dp = static_cast<int16_t>(c.sp + c.sw / 2 + bonus.dp);
  if (full == 1) {
    c.hp = c.max_hp;
    c.mp = c.max_mp;
  }
}

// Attack 40 against defence 30 with a first draw of 7 gives 7 + 40 - 30 - 5 = 12, and a later draw
// of 3 makes it 15.
int16_t roll_damage(const BlowValues& blow) {
  if (blow.kind == BLOW_NORMAL && !blow.target_hittable) return 0;
  int attack = blow.attack;
  // An enemy's power counts only in the fallback for a result of 0 or less, not in its attack.
  if (blow.kind != BLOW_NORMAL && !blow.attacker_is_enemy) attack += blow.power;
  int16_t d = static_cast<int16_t>(game_rand() % 10 + static_cast<int16_t>(attack) - blow.defence - 5);
  // Drawn for every kind of blow although only normal ones can miss; moving or skipping it would
  // shift the random sequence for all later draws.
  const int16_t miss_roll = game_rand();
  if (d != 0) d = static_cast<int16_t>(d + game_rand() % 5);
  if (d <= 0) {
    const int16_t r = game_rand();
    d = static_cast<int16_t>(blow.kind == BLOW_NORMAL ? r % 6 + 1 : blow.power / 6 + r % 10);
  }
  // Comes last so that the minimum damage cannot undo a miss. The chance is 1 in 6 at level 1 and
  // 1 in 24 at level 10.
  if (blow.kind == BLOW_NORMAL && miss_roll % (2 * blow.attacker_level + 4) == 0) d = 0;
  return d;
}

BlowValues blow_values(uint16_t attacker, uint16_t target, int16_t power, int kind) {
  BlowValues blow{};
  blow.kind = kind;
  blow.power = power;
  blow.attacker_is_enemy = is_enemy(attacker);
  const SpriteKindRecord* target_kind = kind_of(target);
  blow.target_hittable = target_kind == nullptr || target_kind->hit_by_physical != 0;
  if (blow.attacker_is_enemy) {
    const EnemyStats& e = enemy_stats_table[attacker];
    blow.attack = kind == BLOW_MAGIC ? e.ma : e.ap;
    blow.attacker_level = e.level;
  } else if (const CharacterRecord* c = character_of(attacker)) {
    blow.attack = kind == BLOW_MAGIC ? c->ma : c->ap;
    blow.attacker_level = c->lv;
  }
  if (is_enemy(target)) {
    const EnemyStats& e = enemy_stats_table[target];
    blow.defence = kind == BLOW_MAGIC ? e.md : e.dp;
  } else if (const CharacterRecord* c = character_of(target)) {
    blow.defence = kind == BLOW_MAGIC ? c->md : c->dp;
  }
  // Magic sets ma against md and ignores buffs; the other kinds use ap and dp with both figures'
  // buffs.
  if (kind != BLOW_MAGIC) {
    blow.attack = static_cast<int16_t>(blow.attack + buff_of(attacker, BUFF_ATTACK));
    blow.defence = static_cast<int16_t>(blow.defence + buff_of(target, BUFF_DEFENCE));
  }
  return blow;
}

int16_t figure_hp(uint16_t figure) {
  if (is_enemy(figure)) return enemy_stats_table[figure].hp;
  const CharacterRecord* c = character_of(figure);
  return c != nullptr ? c->hp : int16_t(0);
}

int16_t compute_damage(uint16_t attacker, uint16_t target, int16_t power, int kind) {
  const BlowValues blow = blow_values(attacker, target, power, kind);
  CharacterRecord* row = is_enemy(target) ? nullptr : character_of(target);
  // A party-side target without a character row has no HP to lose.
  if ((kind == BLOW_NORMAL && !blow.target_hittable) || (!is_enemy(target) && row == nullptr)) {
    last_damage = 0;
    return 0;
  }
  last_damage = roll_damage(blow);
  int16_t hp;
  if (row == nullptr) {
    EnemyStats& e = enemy_stats_table[target];
    e.hp = static_cast<int16_t>(e.hp - last_damage);
    hp = e.hp;
  } else {
    row->hp = static_cast<int16_t>(row->hp - last_damage);
    hp = row->hp;
  }
  if (hp < 1) return TARGET_KILLED;
  // 25 damage returns 3. A miss returns 1, so only last_damage tells it from a weak hit.
  return static_cast<int16_t>(last_damage / 10 + 1);
}

int credited_character(uint16_t figure) {
  // Under confusion an enemy can kill another; its reference is a figure number, not a row, so
  // such a kill earns nobody anything.
  if (is_enemy(figure)) return -1;
  const int row = battle_status_table[figure].ref;
  return row < FIRST_CLONE_ROW ? row : 1;
}

// Level 23 falls in band 2 (219 experience), or in band 4 (332) for a clone or summon; high levels
// stay in the last band.
int reward_band(int enemy_level, bool by_summon) {
  const int band = (enemy_level - 1) / (by_summon ? 5 : 10);
  return std::clamp(band, 0, REWARD_BANDS - 1);
}

// Call once per enemy: a second call would lower enemies_left and pay the reward again.
void kill_enemy(uint16_t figure) {
  enemies_left = static_cast<int16_t>(enemies_left - 1);
  if (enemies_left == 0) {
    battle_won = 1;
    if constexpr (!kKoreanEdition) resumed_from_save = 0;
  }
  ActorRecord& actor = actor_table[figure];
  actor.hidden = 1;
  clear_cell(actor.cell_x, actor.cell_y);
  // A large figure covers two by two cells: standing at (10, 10) it also holds (9, 10), (10, 11)
  // and (9, 11).
  if (actor_large[figure] != 0) {
    clear_cell(actor.cell_x - 1, actor.cell_y);
    clear_cell(actor.cell_x, actor.cell_y + 1);
    clear_cell(actor.cell_x - 1, actor.cell_y + 1);
  }
  battle_status_table[figure].status = STATUS_OUT;

  const int killer = credited_character(current_actor);
  if (killer < 0) return;
  // Read only after enemies were turned away above, since their ref is a figure number that could
  // pass for a clone's row.
  const bool by_summon = battle_status_table[current_actor].ref >= FIRST_CLONE_ROW;
  character_table[killer].ex += experience_rewards[reward_band(enemy_stats_table[figure].level, by_summon)];
}

std::string down_message(const char* name) {
  if constexpr (kKoreanEdition) return std::string(name) + johab::to_johab(" 전투 불능");
  return std::string(name) + " is down.";
}

void knock_out_member(uint16_t figure) {
  CharacterRecord* row = character_of(figure);
  // Clones and summons leave through their own removal, which takes their slot out.
  if (row == nullptr) return;
  CharacterRecord& c = *row;
  if (is_clone_or_summon_row(c)) {
    remove_fallen_clone_or_summon(figure);
    return;
  }
  BattleStatus& status = battle_status_table[figure];
  status.status = STATUS_OUT;
  party_left = static_cast<int16_t>(party_left - 1);
  ActorRecord& actor = actor_table[figure];
  actor.hidden = 1;
  clear_cell(actor.cell_x, actor.cell_y);
  show_message_box(down_message(c.name).c_str(), colour_white);
  // compute_damage may have left the HP below 0.
  c.hp = 0;
  c.condition = CONDITION_DOWN;
}

void kill_actor(uint16_t figure) {
  if (is_enemy(figure)) {
    kill_enemy(figure);
  } else {
    const CharacterRecord* row = character_of(figure);
    // Has to be noted before knock_out_member, because afterwards the tables no longer describe
    // this figure.
    const bool leaves = row != nullptr && is_clone_or_summon_row(*row);
    knock_out_member(figure);
    // A clone or summon has left the tables: its slot now holds the figure after it.
    if (leaves) return;
  }
  BattleStatus& status = battle_status_table[figure];
  status.turns_left = 0;
  status.buff_amount = 0;
  status.buff_kind = BUFF_NONE;
}

// Gives 20 or 60 plus the last digit of a draw, and returns 0 when nobody is credited.
uint32_t award_blow_experience(int kind) {
  const uint32_t amount = static_cast<uint32_t>((kind == BLOW_NORMAL ? 20 : 60) + game_rand() % 10);
  const int row = credited_character(current_actor);
  if (row < 0) return 0;
  character_table[row].ex += amount;
  return amount;
}

StatPointSpread start_stat_points(int points) {
  StatPointSpread spread;
  spread.points_left = points;
  return spread;
}

// The cap counts points already placed: a stat of 253 with 2 added takes no more.
void add_stat_point(StatPointSpread& spread, const CharacterRecord& character, int stat) {
  if (spread.points_left <= 0 || stat_value(character, stat) + spread.added[stat] >= STAT_MAX) return;
  spread.points_left -= 1;
  spread.added[stat] += 1;
  spread.placed = true;
}

// Works only while nothing was placed by hand, since it overwrites the spread. 10 points become 2
// each, and the remaining 2 go together to one random stat.
void split_stat_points(StatPointSpread& spread) {
  if (spread.placed) return;
  const int share = spread.points_left / 4;
  for (int& added : spread.added) added = share;
  spread.added[game_rand() % 4] += spread.points_left % 4;
  spread.points_left = 0;
  spread.placed = true;
}

// Points may be left over, but at least one must be placed. The spread is not cleared, so
// confirming it twice adds it twice, and derived values change only when derive_character_stats
// runs.
bool confirm_stat_points(const StatPointSpread& spread, CharacterRecord& character) {
  if (!spread.placed) return false;
  for (int stat = 0; stat < 4; ++stat) {
    uint8_t* field = stat_field(character, stat);
    *field = static_cast<uint8_t>(std::min(*field + spread.added[stat], STAT_MAX));
  }
  return true;
}

void grant_computer_stat_points(CharacterRecord& character) {
  const int gains[4] = {2, 2, 3, 2};
  for (int stat = 0; stat < 4; ++stat) {
    uint8_t* field = stat_field(character, stat);
    *field = static_cast<uint8_t>(std::min(*field + gains[stat], STAT_MAX));
  }
}

// The position in STAT_BUTTON_AREAS is the button's number, so the table must keep the order of
// the STAT_BUTTON values. Right and bottom edges lie outside.
int stat_point_button_at(int x, int y) {
  for (int button = 0; button < static_cast<int>(std::size(STAT_BUTTON_AREAS)); ++button) {
    const StatButtonArea& a = STAT_BUTTON_AREAS[button];
    if (x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height) return button;
  }
  return STAT_BUTTON_NONE;
}

// True only when OK applied the points; the random button just fills the spread, which still needs
// OK.
bool press_stat_point_button(StatPointSpread& spread, CharacterRecord& character, int button) {
  switch (button) {
    case STAT_BUTTON_IT:
    case STAT_BUTTON_SP:
    case STAT_BUTTON_PW:
    case STAT_BUTTON_SW:
      add_stat_point(spread, character, button);
      return false;
    case STAT_BUTTON_OK:
      return confirm_stat_points(spread, character);
    case STAT_BUTTON_RANDOM:
      split_stat_points(spread);
      return false;
    default:
      return false;
  }
}

void reset_character_rules_state() { last_damage = 0; }
