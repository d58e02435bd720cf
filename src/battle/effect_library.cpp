/*
 * Turns a battle command into a row of the figure's action table and loads the sprite sets that
 * row names. load_action_script picks the row from command, side and the character's ability list,
 * load_enemy_action_script is handed it, and both end in load_action_entry. That function rereads
 * the figure's sprite file into the shared action_table_buffer, then loads animation blocks first
 * and the effect set last. Outside the summon, the effect set is therefore the kind at the noted
 * base kind plus the reported set count.
 */
#include "battle/effect_library.h"

#include <cstring>
#include <vector>

#include "battle/battle_state.h"
#include "data/character_table.h"
#include "engine/actor.h"
#include "engine/byte_cursor.h"
#include "engine/file_layer.h"
#include "platform/platform.h"

int16_t effect_drop_count = 0;
int16_t effect_drop_step = 0;

namespace {

// Reads the whole library again on each call. The set number is logged before fail_data_file
// because that call is told only the file and the error, and it ends the program.
void load_lfs_set(const char* file, uint16_t* counter, int set, const BlockFileLayout& layout) {
  std::vector<uint8_t> bytes;
  if (!read_whole_file(file, &bytes)) fail_data_file(file, "missing or unreadable");
  if (SpriteSetError error = decode_animation_block(bytes, layout, set, counter, true)) {
    platform::log("set %d of \"%s\"", set, file);
    fail_data_file(file, error);
  }
}

}  // namespace

void load_lfs_set16(const char* file, uint16_t* counter, int set) {
  load_lfs_set(file, counter, set, OTHERS_LAYOUT);
}

void load_lfs_set32(const char* file, uint16_t* counter, int set) {
  load_lfs_set(file, counter, set, MAGICS_LAYOUT);
}

// A character's ability id is an offset into its group of rows: special 3 plays row 5 + 3 = 8,
// magic 3 row 31 + 3 = 34.
int action_entry_for(int command, bool enemy, uint8_t ability_id) {
  switch (command) {
    case ACTION_NORMAL_ATTACK:
      return ENTRY_NORMAL_ATTACK;
    case ACTION_HIT_REACTION:
      return ENTRY_HIT_REACTION;
    case ACTION_DOWN_REACTION:
      return ENTRY_DOWN_REACTION;
    case ACTION_SPECIAL_ATTACK:
      return enemy ? ENTRY_ENEMY_SPECIAL : ENTRY_FIRST_SPECIAL + ability_id;
    case ACTION_MAGIC:
      return enemy ? ENTRY_ENEMY_MAGIC : ENTRY_FIRST_MAGIC + ability_id;
    default:
      return -1;
  }
}

void load_action_entry(int figure, int entry, int* set_count, uint16_t* effect_code) {
  *set_count = 0;
  *effect_code = 0;
  const int kind = static_cast<uint16_t>(actor_table[figure].kind) % SPRITE_KIND_MAX;
  const char* file = kind_file_names[kind];
  std::vector<uint8_t> bytes;
  // The stage load has read this file already; should it be gone, the figure has no actions
  // rather than the previous figure's.
  if (!read_whole_file(file, &bytes) ||
      decode_action_table(bytes, &action_effect_base, action_table_buffer) != nullptr) {
    // A zeroed row has code 0 and no sets, so the steps below load nothing and both outputs stay
    // 0.
    std::memset(action_table_buffer, 0, sizeof action_table_buffer);
    action_effect_base = 0;
  }
  if (entry < 0 || entry >= ACTION_ENTRY_COUNT) return;
  const ActionEntry& action = action_table_buffer[entry];
  const uint16_t code = action.effect_code;
  const uint16_t choreography = code & EFFECT_KIND_MASK;
  // An entry names at most six sets.
  const int sets = action.set_count < 6 ? action.set_count : 6;

  // With a non-zero code the last set is the effect and the others are animation blocks. Sets 4,
  // 5, 40 with an effect base of 30 load blocks 4 and 5 from the figure's file, then set 40 - 30 =
  // 10 of the library. With code 0 all three would be blocks.
  int blocks = sets;
  int effect_set = action.sets[0];
  if (choreography == EFFECT_CODE_SUMMON) {
    blocks = 0;
  } else if (code != 0) {
    if (sets == 0) return;
    blocks = sets - 1;
    effect_set = action.sets[blocks];
  }
  const bool loads_effect_set = code != 0 && choreography != EFFECT_CODE_NO_SET;
  if (loads_effect_set && effect_set < action_effect_base) {
    platform::log("\"%s\" entry %d: effect set %d below the effect base %d", file, entry, effect_set,
                  action_effect_base);
    return;
  }
  *effect_code = code;
  *set_count = choreography == EFFECT_CODE_SUMMON ? action.set_count : blocks;
  for (int i = 0; i < blocks; ++i) {
    // The speed goes in before the load, while sprite_kind_count is still the index the new kind
    // will take.
    kind_speed[sprite_kind_count % SPRITE_KIND_MAX] = action.speed;
    load_nfs_block(file, &next_effect_image_slot, action.sets[i], STAGE_LOAD_NEW);
  }
  if (loads_effect_set) {
    kind_speed[sprite_kind_count % SPRITE_KIND_MAX] = action.speed;
    load_lfs_set32("magics.lfs", &next_effect_image_slot, effect_set - action_effect_base);
  }
  if (choreography == 4) {
    effect_drop_count = 15;
    effect_drop_step = 10;
  }
}

void load_action_script(int command, int* set_count, uint16_t* effect_code, int figure, int list_index) {
  const bool enemy = battle_status_table[figure].side == SIDE_ENEMY;
  // Stays 0 when the character row or list_index is out of range, which selects the first special
  // or magic row.
  uint8_t ability = 0;
  if (!enemy && (command == ACTION_SPECIAL_ATTACK || command == ACTION_MAGIC)) {
    const int row = actor_table[figure].param;
    if (row >= 0 && row < CHARACTER_ROWS) {
      const CharacterRecord& character = character_table[row];
      if (command == ACTION_SPECIAL_ATTACK && list_index >= 0 && list_index < 5)
        ability = character.special_ids[list_index];
      if (command == ACTION_MAGIC && list_index >= 0 && list_index < 20)
        ability = character.magic_ids[list_index];
    }
  }
  load_action_entry(figure, action_entry_for(command, enemy, ability), set_count, effect_code);
}

void load_enemy_action_script(int entry, int* set_count, uint16_t* effect_code) {
  load_action_entry(current_target, entry, set_count, effect_code);
}

void reset_effect_library_state() { effect_drop_count = effect_drop_step = 0; }
