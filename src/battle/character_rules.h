#pragma once
// The rules of the characters: derived values, the damage of one blow or spell, taking a figure
// off the field, experience, level-ups with their stat points, and promotion.

#include <cstdint>
#include <string>

#include "data/character_table.h"

struct SpriteKindRecord;

enum BlowKind : int {
  BLOW_NORMAL = 0,
  BLOW_SPECIAL = 1,
  BLOW_MAGIC = 2,
};

inline constexpr int16_t TARGET_KILLED = -2;  // compute_damage: the target's HP ran out
inline constexpr uint32_t EX_PER_LEVEL = 1500;
inline constexpr int LEVEL_UP_STAT_POINTS = 9;
inline constexpr uint16_t NEVER_PROMOTED = 0xFFFF;
inline constexpr int PROMOTION_ROWS = 8;  // heroes 0..7; heroes 8 and 9 are never promoted by level
inline constexpr int REWARD_BANDS = 10;

// Experience of a kill, by enemy level band.
extern const uint16_t experience_rewards[REWARD_BANDS];
// The level at which a hero leaves class rank r for r + 1; NEVER_PROMOTED for story promotions.
extern const uint16_t promotion_levels[PROMOTION_ROWS][CLASS_RANKS];

// The damage of the latest compute_damage.
extern int16_t last_damage;

// Recomputes AP, DP, MA, MD and the maxima of row `character` from its stats and its equipment
// bonus; full = 1 also refills HP and MP to the new maxima.
void derive_character_stats(int character, int full);

// The values one blow is computed from.
struct BlowValues {
  int kind;                // a BlowKind
  int16_t power;           // the special's or spell's power; 0 for a normal attack
  int16_t attack;          // AP (plus an attack buff) or MA
  int16_t defence;         // DP (plus a defence buff) or MD
  int16_t attacker_level;  // decides the miss chance of normal attacks
  bool attacker_is_enemy;  // enemies get no power bonus
  bool target_hittable;    // 0 when plain attacks cannot hurt the target's kind
};

// The damage of one blow, drawing 0 (unhittable), 3 (first value 0) or 4 numbers from
// game_rand in a fixed order; 0 for a miss. Never negative.
int16_t roll_damage(const BlowValues& blow);

// The values of a blow by figure `attacker` on figure `target`: enemies' from enemy_stats_table,
// others' from their character row (0 when the row lies outside the table), with the buffs of
// battle_status_table for kinds 0 and 1; the target is hittable unless its sprite kind's
// hit_by_physical is 0.
BlowValues blow_values(uint16_t attacker, uint16_t target, int16_t power, int kind);

// Rolls a blow, sets last_damage and lowers the target's HP. Returns TARGET_KILLED when the HP
// is then below 1, else last_damage / 10 + 1. A normal attack on a target whose kind plain
// attacks cannot hurt, and any blow on a party-side target without a character row, draw
// nothing, set last_damage 0 and return 0.
int16_t compute_damage(uint16_t attacker, uint16_t target, int16_t power, int kind);

// The figure's HP, from its enemy record or its character row (0 without a row).
int16_t figure_hp(uint16_t figure);

// The character row credited with the experience won by `figure` (a clone or summon credits
// character 1), or -1 when nobody is (an enemy killing another under confusion).
int credited_character(uint16_t figure);

// The figure's state after its down or death animation: still, hidden and off its cell.
void play_death(uint16_t figure);

// Takes an enemy off the field and gives the experience of the kill to current_actor's row.
void kill_enemy(uint16_t figure);
// Takes a party figure that is down off the field.
void knock_out_member(uint16_t figure);
// kill_enemy or knock_out_member, then clears the figure's turns left and buff (a clone or summon
// has left the figure tables instead).
void kill_actor(uint16_t figure);

// The band of experience_rewards for a kill of an enemy of `enemy_level` by a hero (by_summon
// 0) or by a clone or summon (1); the bands above the table earn its last band.
int reward_band(int enemy_level, bool by_summon);

// The experience of current_actor's blow that hurt without killing: 20..29 for a normal attack,
// 60..69 for a special or magic. Returns the experience given.
uint32_t award_blow_experience(int kind);

// The down message of a party figure's name, in the edition's words.
std::string down_message(const char* name);

// The player's spreading of stat points over IT, SP, PW and SW.
struct StatPointSpread {
  int points_left = 0;
  int added[4] = {};  // IT, SP, PW, SW
  bool placed = false;
};
StatPointSpread start_stat_points(int points);
// "+" of stat i (0 IT .. 3 SW): one point moves there while points remain and the stat plus its
// added points stays below 255.
void add_stat_point(StatPointSpread& spread, const CharacterRecord& character, int stat);
// Only before any point is placed: every stat gets points / 4 and one drawn stat the rest.
void split_stat_points(StatPointSpread& spread);
// OK: ends the window once a point was placed, adding the points (none past 255); points not
// placed are lost. Returns 0 while no point was placed.
bool confirm_stat_points(const StatPointSpread& spread, CharacterRecord& character);
// The computer's share for a figure it plays: IT + 2, SP + 2, PW + 3, SW + 2, none past 255.
void grant_computer_stat_points(CharacterRecord& character);

// The buttons of the stat-point window.
enum StatPointButton : int {
  STAT_BUTTON_NONE = -1,
  STAT_BUTTON_IT = 0,  // the four "+" buttons, IT, SP, PW, SW
  STAT_BUTTON_SP,
  STAT_BUTTON_PW,
  STAT_BUTTON_SW,
  STAT_BUTTON_OK,
  STAT_BUTTON_RANDOM,
};
// The buttons' boxes in screen pixels, by StatPointButton: the "+" buttons 10 x 10, OK and the
// random split 38 x 16.
struct StatButtonArea {
  int x, y, width, height;
};
inline constexpr StatButtonArea STAT_BUTTON_AREAS[] = {{291, 266, 10, 10}, {331, 266, 10, 10},
                                                       {371, 266, 10, 10}, {411, 266, 10, 10},
                                                       {301, 248, 38, 16}, {382, 248, 38, 16}};
// The button under screen pixel (x, y); STAT_BUTTON_NONE elsewhere.
int stat_point_button_at(int x, int y);
// What a released button does to the spread. Returns 1 when the window ends (OK with a point
// placed; the points are then added to the character).
bool press_stat_point_button(StatPointSpread& spread, CharacterRecord& character, int button);

// Spreads `points` over the stats of current_actor's character. A figure whose side and whose
// kind's control_kind are both 2 gets the computer's share instead; a figure without a character
// row gets nothing.
void run_stat_point_window(int points);

// Checks current_actor for levels gained since the last level mark: raises LV, hands out nine
// stat points, and promotes once when the level of the next class rank is reached. Nothing
// happens for a figure whose status names a row outside the character table.
void level_up();

// The character row of a party-side figure; nullptr when the row its status names lies outside
// the character table, as a damaged battle save can make it.
CharacterRecord* character_of(uint16_t figure);
// The loaded sprite kind a figure is of; nullptr for a kind number outside the table.
const SpriteKindRecord* kind_of(uint16_t figure);

// The last damage back to 0.
void reset_character_rules_state();
