#pragma once
// The effect libraries and the loading of one action: "magics.lfs" holds the effect sets of
// spells and special attacks, "others.lfs" the level-up (set 0) and promotion (set 1) effects.
// An action loads its figure's animation blocks and its effect set as new sprite kinds after the
// current ones; stop_actor_animation with the count noted before drops them again.
//
// Effect library: the u32 offset of set n at byte 2 + 4n; a set has the layout of an animation
// block (sprite_kinds.h) at offset + 424 in "magics.lfs", with u32 frame sizes, and at
// offset + 144 in "others.lfs", with u16 frame sizes.

#include <cstdint>

#include "battle/sprite_kinds.h"

inline constexpr BlockFileLayout MAGICS_LAYOUT{2, 424, true};
inline constexpr BlockFileLayout OTHERS_LAYOUT{2, 144, false};

inline constexpr int LEVEL_UP_EFFECT_SET = 0;
inline constexpr int PROMOTION_EFFECT_SET = 1;

// Commands of load_action_script.
inline constexpr int ACTION_NORMAL_ATTACK = 0;
inline constexpr int ACTION_SPECIAL_ATTACK = 1;
inline constexpr int ACTION_MAGIC = 2;
inline constexpr int ACTION_HIT_REACTION = 0x8000;
inline constexpr int ACTION_DOWN_REACTION = 0x8002;

// Entries of an action table.
inline constexpr int ENTRY_BASE = 0;
inline constexpr int ENTRY_NORMAL_ATTACK = 1;
inline constexpr int ENTRY_HIT_REACTION = 2;
inline constexpr int ENTRY_DOWN_REACTION = 4;
inline constexpr int ENTRY_FIRST_SPECIAL = 5;  // + the special-attack id
inline constexpr int ENTRY_ENEMY_SPECIAL = 6;
inline constexpr int ENTRY_FIRST_MAGIC = 31;  // + the magic id
inline constexpr int ENTRY_ENEMY_MAGIC = 32;

// The falling pieces of choreography 4, set when its action loads (read by the effect frame).
extern int16_t effect_drop_count;
extern int16_t effect_drop_step;

// Appends one kind from set `set` of "others.lfs" (u16 frame sizes). A missing or bad library
// ends the program with exit code 1.
void load_lfs_set16(const char* file, uint16_t* counter, int set);
// The same for "magics.lfs" (u32 frame sizes).
void load_lfs_set32(const char* file, uint16_t* counter, int set);

// The entry a command plays: the special-attack or magic id is the one picked in the list
// window (ignored for the other commands and for enemies); -1 for an unknown command.
int action_entry_for(int command, bool enemy, uint8_t ability_id);
// Loads the sets of one entry of the figure's sprite set as new kinds: *set_count receives the
// animation blocks loaded (or the entry's count for the summon), *effect_code the entry's code.
// An entry past the table, a sprite set that no longer reads, or an effect set below the file's
// effect base loads nothing and reports 0 sets and code 0.
void load_action_entry(int figure, int entry, int* set_count, uint16_t* effect_code);
// load_action_entry with the entry of the command; an enemy is a figure of side 1. list_index:
// the row picked in the special-attack or magic list (read from the figure's character).
void load_action_script(int command, int* set_count, uint16_t* effect_code, int figure, int list_index);
// load_action_entry for current_target (the acting enemy of the enemy phase) with the entry its
// AI chose.
void load_enemy_action_script(int entry, int* set_count, uint16_t* effect_code);

// The drop counters back to 0.
void reset_effect_library_state();
