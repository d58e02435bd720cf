/*
 * Captures, encodes, checks and restores whole game states as files: a save slot holds a head, the
 * party and, on a battle step, the battle; the battle backup holds the party without its towns,
 * plus the battle. Writing goes from the live tables to a record, to bytes, to a replaced file.
 * Reading runs the other way, but decoding stages everything in locals and checks the indices and
 * the exact length before the apply calls touch the live tables, so a refused file leaves the game
 * as it was. A SaveError is null on success and otherwise a message.
 */
#include "story/save_slots.h"

#include <cstring>

#include "battle/stage_files.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "data/items.h"
#include "edition.h"
#include "engine/byte_cursor.h"
#include "engine/image_slots.h"
#include "engine/map_geometry.h"
#include "engine/path_search.h"
#include "platform/byte_writer.h"
#include "platform/platform.h"
#include "platform/replace_file.h"
#include "story/game_clock.h"
#include "story/scenario.h"

// Filled by scan_save_slots, which write_save_slot runs again after its write attempt, so the
// states follow the files.
SaveSlotState save_slot_state[SAVE_SLOTS] = {};

namespace {

// The largest file a slot or the backup can hold: every figure and every kind.
constexpr size_t LARGEST_SAVE =
    TOWN_SAVE_SIZE + 16 + BATTLE_ACTOR_BYTES * ACTOR_COUNT_MAX + sizeof(SpriteKindRecord) * SPRITE_KIND_MAX;
constexpr size_t BATTLE_BLOCK_FIXED = 2 + 2 + 2 + 8;  // N, M, summon_kind_base, the four counts
constexpr size_t BACKUP_BLOCK_FIXED = 2 + 2 + 8;
constexpr int ANIMATION_PHASE_WORDS = 30;

template <typename T>
void put_record(platform::ByteWriter& out, const T& record) {
  out.put_bytes(&record, sizeof record);
}

template <typename T>
bool read_record(ByteCursor& cursor, T* record) {
  std::span<const uint8_t> bytes;
  if (!cursor.read_bytes(sizeof(T), &bytes)) return false;
  std::memcpy(static_cast<void*>(record), bytes.data(), sizeof(T));
  return true;
}

// The empty marker passes even if it lies past the table; any other id must name a row.
bool is_bag_id(uint8_t id, int rows) { return id == EMPTY_BAG_ID || id < rows; }
bool is_image_slot(int slot) { return slot >= 0 && slot < IMAGE_SLOT_COUNT; }

// The party's indices: bag counts and ids, worn pieces, the class rank and the counts of usable
// magic and specials, which index the character's own lists.
SaveError check_party(const PartyBlock& party) {
  if (party.item_bag_count > BAG_ENTRIES || party.equipment_bag_count > BAG_ENTRIES)
    return "a bag count past its 30 entries";
  // Every entry is checked, even those past the bag count, so a later rise of the count cannot
  // expose a bad id.
  for (int i = 0; i < BAG_ENTRIES; ++i) {
    if (!is_bag_id(party.item_bag[i].id, ITEM_TABLE_ROWS)) return "an item id past the item table";
    if (!is_bag_id(party.equipment_bag[i].id, EQUIPMENT_TABLE_ROWS))
      return "an equipment id past the equipment table";
  }
  for (const CharacterRecord& c : party.characters) {
    if (c.class_rank >= CLASS_RANKS) return "a class rank past the five titles";
    // A count may equal the length of its list but not exceed it. It is checked at each rank, not
    // just the current one, so that a later change of rank stays within the lists.
    for (int r = 0; r < CLASS_RANKS; ++r)
      if (c.magic_count[r] > sizeof c.magic_ids || c.special_count[r] > sizeof c.special_ids)
        return "more usable abilities than a character lists";
    for (uint8_t piece : c.equipment)
      if (piece != NO_EQUIPMENT && piece >= EQUIPMENT_TABLE_ROWS)
        return "a worn piece past the equipment table";
  }
  return nullptr;
}

// Names and titles are zero-terminated fields; a damaged file may leave one unterminated, which
// every later print would run past. Ending them in their last byte keeps any genuine name.
void end_party_texts(PartyBlock* party) {
  for (CharacterRecord& c : party->characters) {
    c.name[sizeof c.name - 1] = 0;
    for (auto& title : c.class_titles) title[sizeof title - 1] = 0;
  }
}

bool on_grid(int x, int y) { return is_on_grid(x, y); }

SaveError check_figure(const BattleFigure& f) {
  const ActorRecord& a = f.actor;
  if (a.kind < 0 || a.kind >= SPRITE_KIND_MAX) return "a figure of a kind past the kind table";
  // A flying object keeps screen positions in its cell fields; every other figure stands on the
  // map and indexes the cell grids with them.
  if (a.motion != MOTION_FLYING && (!on_grid(a.cell_x, a.cell_y) || !on_grid(a.prev_cell_x, a.prev_cell_y)))
    return "a figure off the map";
  if (!is_image_slot(a.first_slot) || !is_image_slot(a.image_slot))
    return "a figure of an image slot past the table";
  if (a.queue_pos < 0 || a.queue_pos >= MOVE_QUEUE_ENTRIES) return "a move queue position past the queue";
  const uint16_t side = f.status.side;
  if (side > SIDE_INERT) return "a figure of no side";
  // The status ref is bounded by side: party and computer figures refer to a character row, the
  // rest to a row below ACTOR_COUNT_MAX.
  const bool party_side = side == SIDE_PARTY || side == SIDE_COMPUTER;
  if (f.status.ref >= (party_side ? CHARACTER_ROWS : ACTOR_COUNT_MAX))
    return "a figure of a row past its table";
  if (!is_image_slot(f.live.anim_base_slot) || f.live.anim_phase > 3 ||
      f.live.anim_position >= ANIMATION_PHASE_WORDS)
    return "an animation past its table";
  return nullptr;
}

// Reads a block in the order encode_battle_block writes it. expected_before_kinds is the file's
// length with no figures and no kinds, so it already counts the fixed fields on both sides of the
// kind table. On an error the cursor may have moved, but out has not changed.
SaveError decode_battle_block(ByteCursor& cursor, BattleBlockForm form, size_t expected_before_kinds,
                              BattleBlock* out) {
  BattleBlock block;
  int16_t n;
  if (!cursor.read_i16(&n)) return "cut short before the battle";
  if (n < 0 || n > ACTOR_COUNT_MAX) return "more figures than the figure table holds";
  // The figure count fixes where the kind count lies; check the length there before reading on.
  const size_t figures_end = cursor.position() + BATTLE_ACTOR_BYTES * static_cast<size_t>(n);
  // The two bytes beyond the figures are the kind count. Testing here keeps a large n from sizing
  // the vector for figures that are not in the file.
  if (cursor.size() < figures_end + 2) return "cut short inside the figures";
  block.figures.resize(static_cast<size_t>(n));
  for (BattleFigure& f : block.figures) {
    if (!read_record(cursor, &f.actor) || !read_record(cursor, &f.status) || !read_record(cursor, &f.live) ||
        !read_record(cursor, &f.enemy))
      return "cut short inside the figures";
    if (SaveError error = check_figure(f)) return error;
  }
  uint16_t m;
  if (!cursor.read_u16(&m)) return "cut short before the kinds";
  if (m > SPRITE_KIND_MAX) return "more kinds than the kind table holds";
  // The base may equal m, which means no summon kinds follow the stage's own. A backup skips this
  // field, and apply_battle_block does not use it for one.
  if (form == BattleBlockForm::save) {
    if (!cursor.read_i16(&block.summon_kind_base)) return "cut short before the kinds";
    if (block.summon_kind_base < 0 || block.summon_kind_base > m) return "summon kinds past the kinds saved";
  }
  const size_t expected =
      expected_before_kinds + BATTLE_ACTOR_BYTES * static_cast<size_t>(n) + sizeof(SpriteKindRecord) * m;
  // The length must match exactly. With 2 figures and 3 kinds a save is the base length plus 2 *
  // BATTLE_ACTOR_BYTES plus 3 * sizeof(SpriteKindRecord); one byte more or less is refused.
  if (cursor.size() != expected) return cursor.size() < expected ? "cut short" : "longer than its battle";
  block.kinds.resize(m);
  for (SpriteKindRecord& k : block.kinds)
    if (!read_record(cursor, &k)) return "cut short inside the kinds";
  if (!cursor.read_i16(&block.party_left) || !cursor.read_i16(&block.party_total) ||
      !cursor.read_i16(&block.enemies_left) || !cursor.read_i16(&block.enemies_total))
    return "cut short inside the counts";
  *out = std::move(block);
  return nullptr;
}

// The order here must match decode_battle_block step for step. The narrowing casts rely on block
// sizes from capture_battle_block or the decoder, both held to the table limits.
void encode_battle_block(platform::ByteWriter& out, const BattleBlock& block, BattleBlockForm form) {
  out.put_i16(static_cast<int16_t>(block.figures.size()));
  for (const BattleFigure& f : block.figures) {
    put_record(out, f.actor);
    put_record(out, f.status);
    put_record(out, f.live);
    put_record(out, f.enemy);
  }
  out.put_u16(static_cast<uint16_t>(block.kinds.size()));
  if (form == BattleBlockForm::save) out.put_i16(block.summon_kind_base);
  for (const SpriteKindRecord& k : block.kinds) put_record(out, k);
  out.put_i16(block.party_left);
  out.put_i16(block.party_total);
  out.put_i16(block.enemies_left);
  out.put_i16(block.enemies_total);
}

// Reads a save or backup whole; files past the largest layout are not read at all.
bool read_save_file(const char* name, std::vector<uint8_t>* bytes) {
  FileHandle file = file_open(name, "rb");
  if (file == 0) return false;
  const int32_t length = file_length(file);
  bool ok = length >= 0;
  if (ok) {
    // A larger file is cut to LARGEST_SAVE + 1 bytes: one more than the limit, so the decoders
    // still find it too long and refuse it.
    bytes->resize(static_cast<size_t>(length) > LARGEST_SAVE ? LARGEST_SAVE + 1
                                                             : static_cast<size_t>(length));
    ok = file_read(bytes->data(), 1, bytes->size(), file) == bytes->size();
  }
  file_close(file);
  return ok;
}

}  // namespace

// Writer and reader both ask here whether a save has a battle part, as the file holds no flag for
// it. Korean saves never have one. The bound keeps a bad step from indexing scenario_steps.
bool save_carries_battle(uint8_t step) {
  if constexpr (kKoreanEdition) return false;
  return step < SCENARIO_STEPS && scenario_steps[step].kind == STEP_BATTLE;
}

size_t battle_save_size(size_t figures, size_t kinds) {
  return TOWN_SAVE_SIZE + BATTLE_BLOCK_FIXED + BATTLE_ACTOR_BYTES * figures +
         sizeof(SpriteKindRecord) * kinds;
}

size_t battle_backup_size(size_t figures, size_t kinds) {
  return BACKUP_PARTY_SIZE + BACKUP_BLOCK_FIXED + BATTLE_ACTOR_BYTES * figures +
         sizeof(SpriteKindRecord) * kinds;
}

BattleBlock capture_battle_block(BattleBlockForm form) {
  BattleBlock block;
  const int n = actor_count < ACTOR_COUNT_MAX ? actor_count : ACTOR_COUNT_MAX;
  block.figures.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    block.figures[static_cast<size_t>(i)] = {actor_table[i], battle_status_table[i], actor_sprite_table[i],
                                             enemy_stats_table[i]};
  int m = sprite_kind_count < SPRITE_KIND_MAX ? sprite_kind_count : SPRITE_KIND_MAX;
  // A backup leaves the last SUMMON_KIND_COUNT kinds out: with 20 kinds live it keeps the first 20
  // - SUMMON_KIND_COUNT, and none when there are no more than that number.
  if (form == BattleBlockForm::backup) m = m > SUMMON_KIND_COUNT ? m - SUMMON_KIND_COUNT : 0;
  block.kinds.assign(sprite_kind_table, sprite_kind_table + m);
  block.summon_kind_base = static_cast<int16_t>(summon_kind_base);
  block.party_left = party_left;
  block.party_total = party_total;
  block.enemies_left = enemies_left;
  block.enemies_total = enemies_total;
  return block;
}

// Overwrites the battle tables from row 0. Rows past the new counts keep their old contents and
// are excluded only by actor_count and sprite_kind_count.
void apply_battle_block(const BattleBlock& block, BattleBlockForm form) {
  actor_count = static_cast<uint16_t>(block.figures.size());
  for (size_t i = 0; i < block.figures.size() && i < ACTOR_COUNT_MAX; ++i) {
    actor_table[i] = block.figures[i].actor;
    battle_status_table[i] = block.figures[i].status;
    actor_sprite_table[i] = block.figures[i].live;
    enemy_stats_table[i] = block.figures[i].enemy;
  }
  for (size_t k = 0; k < block.kinds.size() && k < SPRITE_KIND_MAX; ++k)
    sprite_kind_table[k] = block.kinds[k];
  sprite_kind_count = static_cast<uint16_t>(block.kinds.size());
  if (form == BattleBlockForm::save) {
    // The summon kinds stored after the stage's own are dropped; reloading the stage appends them.
    summon_kind_base = static_cast<uint16_t>(block.summon_kind_base);
    // With 12 kinds stored and a base of 9, all 12 are copied but the count ends at 9, so kinds
    // appended next start at row 9.
    sprite_kind_count = summon_kind_base;
  }
  party_left = block.party_left;
  party_total = block.party_total;
  enemies_left = block.enemies_left;
  enemies_total = block.enemies_total;
}

SaveRecord capture_save(uint8_t step, const char* caption, const std::tm& game_time) {
  SaveRecord record;
  record.header = make_save_header(step, caption, game_time);
  record.party = capture_party_block();
  // Taken from the step, not from whether a battle is running, so that decode_save reaches the
  // same answer from the stored head.
  record.has_battle = save_carries_battle(step);
  if (record.has_battle) record.battle = capture_battle_block(BattleBlockForm::save);
  return record;
}

// has_battle is not written: it must agree with save_carries_battle for the stored step, or
// decode_save will refuse the bytes.
std::vector<uint8_t> encode_save(const SaveRecord& record) {
  platform::ByteWriter out(TOWN_SAVE_SIZE);
  put_record(out, record.header);
  out.put_bytes(encode_party_block(record.party));
  if (record.has_battle) encode_battle_block(out, record.battle, BattleBlockForm::save);
  return out.take();
}

SaveError decode_save(std::span<const uint8_t> bytes, SaveRecord* out) {
  ByteCursor cursor(bytes);
  SaveRecord record;
  if (!read_record(cursor, &record.header)) return "cut short inside the head";
  if (record.header.step >= SCENARIO_STEPS) return "a step past the story";
  if (!read_record(cursor, &record.party)) return "cut short inside the party";
  if (SaveError error = check_party(record.party)) return error;
  end_party_texts(&record.party);
  record.has_battle = save_carries_battle(record.header.step);
  if (!record.has_battle) {
    if (!cursor.at_end()) return "longer than a town save";
  } else if (SaveError error = decode_battle_block(cursor, BattleBlockForm::save,
                                                   TOWN_SAVE_SIZE + BATTLE_BLOCK_FIXED, &record.battle)) {
    return error;
  }
  *out = std::move(record);
  return nullptr;
}

// Does no checking of its own: the record must come from capture_save or a successful decode_save,
// since its numbers go straight into the live state.
void apply_save(const SaveRecord& record) {
  current_step = record.header.step;
  apply_party_block(record.party);
  if (record.has_battle) apply_battle_block(record.battle, BattleBlockForm::save);
}

// Cuts the towns out of the encoded party: with the header's offsets, bytes 7920 to 7959 are
// skipped, which leaves 8286 of 8326.
std::vector<uint8_t> encode_battle_backup(const PartyBlock& party, const BattleBlock& battle) {
  const std::vector<uint8_t> whole = encode_party_block(party);
  platform::ByteWriter out(BACKUP_PARTY_SIZE);
  const size_t towns = offsetof(PartyBlock, towns);
  out.put_bytes(std::span<const uint8_t>(whole).first(towns));
  out.put_bytes(std::span<const uint8_t>(whole).subspan(towns + sizeof(TownStateTable)));
  encode_battle_block(out, battle, BattleBlockForm::backup);
  return out.take();
}

// Rebuilds a full party block by putting the given towns into the gap, so the usual party decoder
// and checks apply. Neither party nor battle is written unless both parts pass.
SaveError decode_battle_backup(std::span<const uint8_t> bytes, const TownStateTable& towns, PartyBlock* party,
                               BattleBlock* battle) {
  ByteCursor cursor(bytes);
  std::span<const uint8_t> party_bytes;
  if (!cursor.read_bytes(BACKUP_PARTY_SIZE, &party_bytes)) return "cut short inside the party";
  std::vector<uint8_t> whole(PARTY_BLOCK_SIZE);
  const size_t at = offsetof(PartyBlock, towns);
  std::memcpy(whole.data(), party_bytes.data(), at);
  std::memcpy(whole.data() + at, towns.data(), sizeof(TownStateTable));
  // What follows the towns sits at offset 7920 in the backup and goes back to 7960 in the whole
  // block.
  std::memcpy(whole.data() + at + sizeof(TownStateTable), party_bytes.data() + at, BACKUP_PARTY_SIZE - at);
  auto staged = decode_party_block(whole);
  if (!staged) return "cut short inside the party";
  if (SaveError error = check_party(*staged)) return error;
  end_party_texts(&*staged);
  BattleBlock block;
  if (SaveError error = decode_battle_block(cursor, BattleBlockForm::backup,
                                            BACKUP_PARTY_SIZE + BACKUP_BLOCK_FIXED, &block))
    return error;
  *party = *staged;
  *battle = std::move(block);
  return nullptr;
}

// A slot is usable only if the whole file decodes, not just its head; one that opens but fails is
// marked damaged. The decoded record is dropped, so scanning does not touch the live game.
void scan_save_slots() {
  read_save_headers();
  for (int k = 0; k < SAVE_SLOTS; ++k) {
    if (save_slot_exists[k] == 0) {
      save_slot_state[k] = SLOT_MISSING;
      continue;
    }
    std::vector<uint8_t> bytes;
    SaveRecord record;
    const bool usable = read_save_file(save_slot_files[k], &bytes) && decode_save(bytes, &record) == nullptr;
    save_slot_state[k] = usable ? SLOT_USABLE : SLOT_DAMAGED;
  }
}

bool write_save_slot(int slot, uint8_t step, const char* caption, std::string* error) {
  if (slot < 0 || slot >= SAVE_SLOTS) {
    if (error != nullptr) *error = "no such slot";
    return false;
  }
  if (clock_tm == nullptr) update_clock();
  const std::vector<uint8_t> bytes = encode_save(capture_save(step, caption, *clock_tm));
  std::string why;
  const bool written = platform::replace_file(save_slot_files[slot], bytes, &why);
  if (!written) platform::log("%s is not saved (the old file stays): %s", save_slot_files[slot], why.c_str());
  if (error != nullptr) *error = why;
  scan_save_slots();
  return written;
}

// Reads the file anew instead of relying on the last scan. The live tables change only in
// apply_save, after a full decode, so each error return leaves the game in play as it was.
SaveError load_save_slot(int slot) {
  if (slot < 0 || slot >= SAVE_SLOTS) return "no such slot";
  std::vector<uint8_t> bytes;
  if (!read_save_file(save_slot_files[slot], &bytes)) return "the file does not read";
  SaveRecord record;
  if (SaveError error = decode_save(bytes, &record)) {
    platform::log("%s is not loaded: %s", save_slot_files[slot], error);
    return error;
  }
  apply_save(record);
  return nullptr;
}

bool write_battle_backup() {
  const std::vector<uint8_t> bytes =
      encode_battle_backup(capture_party_block(), capture_battle_block(BattleBlockForm::backup));
  std::string why;
  if (platform::replace_file(BATTLE_BACKUP_FILE, bytes, &why)) return true;
  platform::log("%s is not written (the old backup stays): %s", BATTLE_BACKUP_FILE, why.c_str());
  return false;
}

bool read_battle_backup() {
  std::vector<uint8_t> bytes;
  if (!read_save_file(BATTLE_BACKUP_FILE, &bytes)) {
    platform::log("%s does not read; the battle stays as it is", BATTLE_BACKUP_FILE);
    return false;
  }
  PartyBlock party;
  BattleBlock battle;
  // The backup holds no towns, so the live town_state is passed in; applying the party then writes
  // the same towns back.
  if (SaveError error = decode_battle_backup(bytes, town_state, &party, &battle)) {
    platform::log("%s is not restored: %s", BATTLE_BACKUP_FILE, error);
    return false;
  }
  apply_party_block(party);
  apply_battle_block(battle, BattleBlockForm::backup);
  return true;
}
