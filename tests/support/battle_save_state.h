#pragma once
// A battle in progress as the battle driver leaves it while its menu is open, for the tests of
// the battle saves and the backup; and a guard that puts the battle tables back as it found them.

#include <cstring>
#include <memory>

#include "battle/battle_state.h"
#include "battle/enemy_stats.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "engine/actor.h"

namespace test {

// Figures 0 .. figures - 1 (the camera, then party and enemies in turn) of kinds below kinds, the
// kind table rows 0 .. kinds - 1, summon_kind_base three below the count, and the four counts.
// seed changes every value, so two battles set up with different seeds differ everywhere.
inline void set_up_battle(int figures, int kinds, int seed) {
  actor_count = static_cast<uint16_t>(figures);
  for (int i = 0; i < figures; ++i) {
    ActorRecord& a = actor_table[i];
    a = ActorRecord{};
    a.facing = static_cast<int16_t>(1 + (i + seed) % 8);
    a.cell_x = a.prev_cell_x = static_cast<int16_t>((i * 7 + seed) % 150);
    a.cell_y = a.prev_cell_y = static_cast<int16_t>((i * 11 + seed) % 150);
    a.x = static_cast<int16_t>(24 * (a.cell_y - a.cell_x) + 1200);
    a.y = static_cast<int16_t>(12 * (a.cell_x + a.cell_y));
    a.kind = static_cast<int16_t>(kinds > 0 ? (i + seed) % kinds : 0);
    a.first_slot = static_cast<int16_t>(70 + 16 * a.kind);
    a.state = 2;
    a.param = static_cast<int16_t>(i % 10);
    BattleStatus& s = battle_status_table[i];
    s = BattleStatus{};
    const bool enemy = i % 2 == 1;
    s.side = static_cast<uint16_t>(enemy ? SIDE_ENEMY : SIDE_PARTY);
    s.ref = static_cast<uint16_t>(enemy ? i : i % 10);
    s.turns_left = static_cast<uint8_t>(seed);
    SpriteKindRecord& live = actor_sprite_table[i];
    live = SpriteKindRecord{};
    live.frames_per_direction = static_cast<uint8_t>(4 + seed);
    live.animation[0] = static_cast<uint16_t>(3 + i);
    live.anim_base_slot = static_cast<uint16_t>(a.first_slot);
    live.anim_state = 1;
    EnemyStats& e = enemy_stats_table[i];
    e = EnemyStats{};
    e.level = static_cast<uint8_t>(1 + (i + seed) % 99);
    e.hp = static_cast<int16_t>(100 * i + seed);
  }
  for (int k = 0; k < kinds; ++k) {
    SpriteKindRecord& kind = sprite_kind_table[k];
    kind = SpriteKindRecord{};
    kind.frames_per_direction = static_cast<uint8_t>(2 + k + seed);
    kind.animation[89] = static_cast<uint16_t>(k);
    kind.control_kind = static_cast<uint16_t>(k % 3);
    kind.weapon_kind = static_cast<uint16_t>((k + seed) % 4);
  }
  sprite_kind_count = static_cast<uint16_t>(kinds);
  summon_kind_base = static_cast<uint16_t>(kinds >= 3 ? kinds - 3 : 0);
  party_left = static_cast<int16_t>(3 + seed);
  party_total = static_cast<int16_t>(4 + seed);
  enemies_left = static_cast<int16_t>(5 + seed);
  enemies_total = static_cast<int16_t>(6 + seed);
}

// Copies of every table a battle block touches.
struct BattleTables {
  ActorRecord actors[ACTOR_COUNT_MAX];
  BattleStatus statuses[ACTOR_COUNT_MAX];
  SpriteKindRecord live[ACTOR_COUNT_MAX];
  EnemyStats enemies[ACTOR_COUNT_MAX];
  SpriteKindRecord kinds[SPRITE_KIND_MAX];
  uint16_t figure_count, kind_count, summon_base;
  int16_t counts[4];

  static std::unique_ptr<BattleTables> capture() {
    auto t = std::make_unique<BattleTables>();
    std::memcpy(t->actors, actor_table, sizeof t->actors);
    std::memcpy(static_cast<void*>(t->statuses), battle_status_table, sizeof t->statuses);
    std::memcpy(t->live, actor_sprite_table, sizeof t->live);
    std::memcpy(static_cast<void*>(t->enemies), enemy_stats_table, sizeof t->enemies);
    std::memcpy(t->kinds, sprite_kind_table, sizeof t->kinds);
    t->figure_count = ::actor_count;
    t->kind_count = sprite_kind_count;
    t->summon_base = summon_kind_base;
    t->counts[0] = party_left;
    t->counts[1] = party_total;
    t->counts[2] = enemies_left;
    t->counts[3] = enemies_total;
    return t;
  }
  void restore() const {
    std::memcpy(actor_table, actors, sizeof actors);
    std::memcpy(static_cast<void*>(battle_status_table), statuses, sizeof statuses);
    std::memcpy(actor_sprite_table, live, sizeof live);
    std::memcpy(static_cast<void*>(enemy_stats_table), enemies, sizeof enemies);
    std::memcpy(sprite_kind_table, kinds, sizeof kinds);
    ::actor_count = figure_count;
    sprite_kind_count = kind_count;
    summon_kind_base = summon_base;
    party_left = counts[0];
    party_total = counts[1];
    enemies_left = counts[2];
    enemies_total = counts[3];
  }
  // Whether the live tables are byte for byte as captured.
  bool same_as_live() const {
    auto now = capture();
    return std::memcmp(actors, now->actors, sizeof actors) == 0 &&
           std::memcmp(statuses, now->statuses, sizeof statuses) == 0 &&
           std::memcmp(live, now->live, sizeof live) == 0 &&
           std::memcmp(enemies, now->enemies, sizeof enemies) == 0 &&
           std::memcmp(kinds, now->kinds, sizeof kinds) == 0 && figure_count == now->figure_count &&
           kind_count == now->kind_count && summon_base == now->summon_base &&
           std::memcmp(counts, now->counts, sizeof counts) == 0;
  }
};

// Puts the battle tables back as the test found them.
class BattleTablesGuard {
 public:
  BattleTablesGuard() : saved_(BattleTables::capture()) {}
  ~BattleTablesGuard() { saved_->restore(); }

 private:
  std::unique_ptr<BattleTables> saved_;
};

}  // namespace test
