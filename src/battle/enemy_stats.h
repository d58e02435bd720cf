#pragma once
// The statistics of enemies: one row per level, copied into a record per figure slot when the
// stage places its enemies.

#include <cstddef>
#include <cstdint>

#include "data/unaligned.h"
#include "engine/actor.h"

// Saved byte for byte in the battle block, one per figure slot.
struct EnemyStats {
  uint8_t level;  // 1..99
  i16_le hp, mp, ap, dp, ma, md;
  i16_le move_value;  // see enemy_move_range
};
static_assert(sizeof(EnemyStats) == 15, "enemy records are saved byte for byte");
static_assert(offsetof(EnemyStats, hp) == 1);
static_assert(offsetof(EnemyStats, move_value) == 13);

inline constexpr int ENEMY_LEVELS = 99;

// Row n for level n + 1.
extern const EnemyStats enemy_level_table[ENEMY_LEVELS];

// One per figure slot, indexed by the enemy's own figure number.
extern EnemyStats enemy_stats_table[ACTOR_COUNT_MAX];

// The enemy's move range in cells: move value / 18 + 3, at most 13.
int enemy_move_range(const EnemyStats& stats);

// Every figure's enemy stats back to 0.
void reset_enemy_stats_state();
