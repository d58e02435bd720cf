#pragma once
// The six save slots ("talvorn1.sav" .. "talvorn6.sav") and the battle backup ("talvorn.bac").
//
// Save slot file (little-endian, packed, no magic):
//   0     SaveHeader (27 bytes)
//   27    PartyBlock (8326 bytes)
//   8353  only when the saved step is a battle (never in the Korean edition): the battle block
//         in its save form
// Battle block, save form: i16 N; N x {ActorRecord 40, BattleStatus 12, live SpriteKindRecord
// 205, EnemyStats 15}; u16 M (sprite_kind_count); i16 summon_kind_base; M SpriteKindRecords of
// sprite_kind_table; i16 party_left, party_total, enemies_left, enemies_total. So a town save is
// 8353 bytes and a battle save 8367 + 272 N + 205 M.
// Backup: the PartyBlock less its town_state (8286 bytes), then the battle block in its backup
// form: as the save form, with M - 3 kinds (the three summon kinds left out) and no
// summon_kind_base.
//
// Every file is decoded whole into a staging record and checked (its exact size, the step, the
// counts, every index into a table) before anything of the running game changes; a file that
// fails is refused whole. Every write replaces the old file only once the new one is complete.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "battle/enemy_stats.h"
#include "battle/sprite_kinds.h"
#include "engine/actor.h"
#include "story/party_block.h"
#include "story/save_files.h"

inline constexpr const char* BATTLE_BACKUP_FILE = "talvorn.bac";
inline constexpr size_t SAVE_HEADER_SIZE = sizeof(SaveHeader);
inline constexpr size_t TOWN_SAVE_SIZE = SAVE_HEADER_SIZE + PARTY_BLOCK_SIZE;  // 8353
inline constexpr size_t BATTLE_ACTOR_BYTES =
    sizeof(ActorRecord) + sizeof(BattleStatus) + sizeof(SpriteKindRecord) + sizeof(EnemyStats);
inline constexpr size_t BACKUP_PARTY_SIZE = PARTY_BLOCK_SIZE - sizeof(TownStateTable);  // 8286
inline constexpr int SUMMON_KIND_COUNT = 3;
inline constexpr const char* BATTLE_CAPTION = "BATTLE";
static_assert(TOWN_SAVE_SIZE == 8353 && BATTLE_ACTOR_BYTES == 272 && BACKUP_PARTY_SIZE == 8286);

// What a save slot holds, as the list of a save or load screen shows it.
enum SaveSlotState : uint8_t {
  SLOT_MISSING = 0,  // no file: "- Empty -"
  SLOT_USABLE = 1,   // the file reads whole
  SLOT_DAMAGED = 2,  // a file that cannot be loaded (cut short, grown, or holding bad values)
};
extern SaveSlotState save_slot_state[SAVE_SLOTS];  // as of the last scan_save_slots

// One figure of a battle as the battle block holds it.
struct BattleFigure {
  ActorRecord actor;
  BattleStatus status;
  SpriteKindRecord live;  // its actor_sprite_table entry
  EnemyStats enemy;       // its enemy_stats_table entry
};

enum class BattleBlockForm { save, backup };

// The battle in progress, staged.
struct BattleBlock {
  std::vector<BattleFigure> figures;    // actor_table rows 0 .. N - 1
  std::vector<SpriteKindRecord> kinds;  // sprite_kind_table rows 0 .. M - 1
  int16_t summon_kind_base = 0;         // save form only
  int16_t party_left = 0, party_total = 0, enemies_left = 0, enemies_total = 0;
};

// A save slot file, staged.
struct SaveRecord {
  SaveHeader header{};
  PartyBlock party{};
  bool has_battle = false;
  BattleBlock battle;
};

// What is wrong with a save or backup file; nullptr when it was taken.
using SaveError = const char*;

// Whether a save of the step carries the battle block: its scenario row is a battle (English
// edition only). Steps past the story carry none.
bool save_carries_battle(uint8_t step);
// The exact size of a battle save with N figures and M kinds: 8367 + 272 N + 205 M.
size_t battle_save_size(size_t figures, size_t kinds);
// The exact size of a backup with N figures and K kinds: 8298 + 272 N + 205 K.
size_t battle_backup_size(size_t figures, size_t kinds);

// The live battle tables in the form given (figures 0 .. actor_count - 1, kinds 0 ..
// sprite_kind_count - 1, or three fewer for the backup and never below 0).
BattleBlock capture_battle_block(BattleBlockForm form);
// Puts a staged block into the live tables. Save form: sprite_kind_count ends as
// summon_kind_base (the stage reload appends the summon kinds again); backup form: the count
// read, summon_kind_base untouched. Rows past the block's counts are left as they are.
void apply_battle_block(const BattleBlock& block, BattleBlockForm form);

// The record of a save made now: the step, the caption (10 bytes, zero-padded), the time of
// game_time, the live party, and the live battle when the step carries one.
SaveRecord capture_save(uint8_t step, const char* caption, const std::tm& game_time);
// The file's bytes for the record (the battle block only when the record has one).
std::vector<uint8_t> encode_save(const SaveRecord& record);
// Decodes and checks a whole save slot file; *out is untouched on error.
SaveError decode_save(std::span<const uint8_t> bytes, SaveRecord* out);
// current_step, the party tables and (when the record has one) the battle block.
void apply_save(const SaveRecord& record);

std::vector<uint8_t> encode_battle_backup(const PartyBlock& party, const BattleBlock& battle);
// Decodes and checks a whole backup; its party comes back with the town_state given (the
// backup holds none). Nothing is written to the outputs on error.
SaveError decode_battle_backup(std::span<const uint8_t> bytes, const TownStateTable& towns, PartyBlock* party,
                               BattleBlock* battle);

// Reads the six heads (read_save_headers) and then every existing slot file whole, marking it
// usable or damaged in save_slot_state.
void scan_save_slots();
// Writes slot 0..5 with the live game: the step, the caption and the time of clock_tm (as left
// by update_clock; read now when the clock was never read). The old file stays whole when the new one cannot
// be written; true when the new one is in place, else false with *error saying why. The slots are scanned
// again either way.
bool write_save_slot(int slot, uint8_t step, const char* caption, std::string* error = nullptr);
// Reads slot 0..5 into the live game. A file that is missing or fails its checks changes nothing
// and comes back as the reason; nullptr after a load.
SaveError load_save_slot(int slot);

// Writes "talvorn.bac" with the live party and battle: the battle's restart point. false (the
// old backup kept, reported) when it cannot be written.
bool write_battle_backup();
// Restores the party and the battle from "talvorn.bac". A missing or bad backup changes nothing
// and returns false (reported).
bool read_battle_backup();
