/*
 * Turns a stage file into a running battle and rebuilds the same tables when a saved battle is
 * loaded. The bytes are first decoded and checked into a StageFile, and the shared tables for
 * kinds, figures and status are filled from it afterwards. Kinds must come before figures, because
 * a figure copies its kind's record, first image slot and speed. On a reload the figures are
 * already in place, so the kinds are loaded again around them and the clones' kinds derived last.
 * The place in sprite_kind_table, the index k, ties figures, frames, names and speeds together.
 */
#include "battle/stage_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "battle/battle_hooks.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/clones_and_summons.h"
#include "battle/effect_library.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/byte_cursor.h"
#include "engine/camera.h"
#include "engine/file_layer.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/random.h"
#include "platform/clock.h"
#include "platform/platform.h"

const CdTrackPair cd_track_table[BATTLE_COUNT] = {
    {9, 12},  {7, 8}, {9, 10},  {7, 8},   {9, 10}, {11, 12}, {7, 8},   {9, 10},  {11, 12}, {7, 13},
    {11, 12}, {9, 9}, {11, 12}, {7, 8},   {9, 10}, {8, 9},   {7, 13},  {11, 12}, {7, 8},   {9, 10},
    {8, 7},   {7, 9}, {8, 10},  {11, 12}, {7, 8},  {9, 10},  {11, 12}, {7, 8},
};

// A name may fill all twelve bytes with no ending zero, so it goes through copy_name before it is
// used as a string.
char stage_map_name[12];
char stage_palette_name[12];
int16_t enemies_total = 0;
int16_t party_total = 0;

namespace {

bool read_name(ByteCursor& cursor, char out[12]) {
  std::span<const uint8_t> bytes;
  if (!cursor.read_bytes(12, &bytes)) return false;
  std::memcpy(out, bytes.data(), 12);
  return true;
}

// Reads the whole 40-byte record even though six words count, so the cursor ends on the next
// record. Word i lies at byte 2i: words[14] is the kind at byte 28, words[18] and words[19] are
// bytes 36 and 38.
bool read_placement(ByteCursor& cursor, StagePlacement* out) {
  int16_t words[20];
  for (int16_t& word : words)
    if (!cursor.read_i16(&word)) return false;
  *out = {words[0], words[3], words[4], words[14], words[18], words[19]};
  return true;
}

// A figure whose kind cannot be rebuilt after a reload lies on the field and never acts, so
// that nothing draws it from slots that no longer hold its frames.
void take_off_field(int figure) {
  actor_table[figure].hidden = 1;
  battle_status_table[figure].status = STATUS_OUT;
  battle_status_table[figure].side = SIDE_INERT;
  platform::log("figure %d names a sprite kind that was not loaded again; it is taken off the field", figure);
}

}  // namespace

void place_battle_camera() {
  const CellPosition& corner = cell_positions[cell_index(CAMERA_START_CELL_X, CAMERA_START_CELL_Y)];
  set_camera_position(corner.x, corner.y);
  // The pick uses the width of kind 0's first image, so the stage's kinds must be loaded before
  // the camera is placed.
  pick_cell_at(camera_x + view_width / 2, camera_y + view_height / 2 + image_width[first_sprite_slot[0]] / 2);
  ActorRecord& camera = actor_table[0];
  camera.cell_x = camera.prev_cell_x = camera_cell_x;
  camera.cell_y = camera.prev_cell_y = camera_cell_y;
  // The picked cell can lie off the map. The camera figure then keeps its old x and y, since
  // cell_positions has no entry for it.
  if (camera_cell_x >= 0 && camera_cell_x < MAP_CELLS && camera_cell_y >= 0 && camera_cell_y < MAP_CELLS) {
    const CellPosition& p = cell_positions[cell_index(camera_cell_x, camera_cell_y)];
    camera.x = p.x;
    camera.y = p.y;
  }
  camera.motion = MOTION_CAMERA_FAST;
  camera.state = 1;
  battle_status_table[0].status = STATUS_NORMAL;
}

namespace {

// The stage's names as file names: at most 12 characters, always ended.
void copy_name(char* out, size_t size, const char name[12]) {
  // Clearing the whole buffer first supplies the ending zero. With a 13-byte buffer up to 12
  // characters are copied and the last byte stays 0.
  std::memset(out, 0, size);
  std::memcpy(out, name, strnlen(name, size - 1 < 12 ? size - 1 : 12));
}

}  // namespace

// The remainder keeps the name within 12 bytes: "bat999.pos" takes 11 with its zero, and even
// "bat-999.pos" takes exactly 12.
void format_stage_file_name(int battle, char* out) { std::snprintf(out, 12, "bat%d.pos", battle % 1000); }

// Works on a local StageFile and moves it to out at the very end, so a file that fails any check
// leaves out unchanged. Bytes after the last part read are ignored.
StageError decode_stage_file(std::span<const uint8_t> bytes, int kind_count, bool with_placements,
                             StageFile* out) {
  ByteCursor cursor(bytes);
  StageFile stage;
  uint16_t count;
  if (!read_name(cursor, stage.map_name) || !read_name(cursor, stage.palette_name) ||
      !cursor.read_u16(&count))
    return "truncated stage header";
  const int kinds = kind_count < 0 ? count : kind_count;
  if (kinds > STAGE_KINDS_MAX) return "more sprite kinds than the table holds";
  for (int i = 0; i < kinds; ++i) {
    StageKind kind;
    if (!read_name(cursor, kind.name) || !cursor.read_u16(&kind.control_kind) ||
        !cursor.read_u16(&kind.weapon_kind) || !cursor.read_u16(&kind.hit_by_physical))
      return "truncated kind list";
    stage.kinds.push_back(kind);
  }
  if (with_placements) {
    for (int group = 0; group < PLACEMENT_GROUPS; ++group) {
      uint16_t n;
      if (!cursor.read_u16(&n)) return "truncated placement group";
      for (int i = 0; i < n; ++i) {
        StagePlacement placement;
        if (!read_placement(cursor, &placement)) return "truncated placement";
        // This test must come before the next line, which uses the kind as an index. The kind's
        // control word then decides what the placement's param may be.
        if (placement.kind < 0 || placement.kind >= kinds) return "a placement names a kind the stage lacks";
        const uint16_t control = stage.kinds[static_cast<size_t>(placement.kind)].control_kind;
        if (control > 3) return "a kind of unknown control";
        if (placement.facing < 0 || placement.facing > 7) return "a placement faces no direction";
        if (placement.awake != PLACEMENT_DORMANT && placement.awake != PLACEMENT_AWAKE)
          return "a placement neither asleep nor awake";
        if (placement.cell_x < 1 || placement.cell_x > MAP_CELLS || placement.cell_y < 1 ||
            placement.cell_y > MAP_CELLS)
          return "a placement off the map";
        // The param counts from 1 here and is used as param - 1 later, so 1 to CHARACTER_ROWS
        // becomes a valid row of character_table.
        if ((control == 0 || control == 2) && (placement.param < 1 || placement.param > CHARACTER_ROWS))
          return "a party figure without a character";
        if (control == 1 && (placement.param < 1 || placement.param > ENEMY_LEVELS))
          return "an enemy of no level";
        if (stage.placements.size() >= STAGE_PLACEMENTS_MAX)
          return "more figures than the slots before the fixed ones";
        stage.placements.push_back(placement);
      }
    }
  }
  *out = std::move(stage);
  return nullptr;
}

// For party figures and enemies n counts from 0: a character row or an enemy level row. For
// objects it is the file's value unchanged. The caller sets actor_speed and actor_large for the
// same slot, because they are not touched here.
void add_battle_actor(int x, int y, int kind, int side, int n, int facing, int awake) {
  const int a = actor_count;
  if (a >= ACTOR_COUNT_MAX || kind < 0 || kind >= SPRITE_KIND_MAX) return;
  if (x < 1 || x > MAP_CELLS || y < 1 || y > MAP_CELLS) return;
  ActorRecord& actor = actor_table[a];
  actor.cell_x = actor.prev_cell_x = static_cast<int16_t>(x - 1);
  actor.cell_y = actor.prev_cell_y = static_cast<int16_t>(y - 1);
  // The cells are stored row by row: with 150 cells to a row, x 76 and y 64 give 63 * 150 + 75 =
  // 9525.
  const CellPosition& position = cell_positions[(y - 1) * MAP_CELLS + (x - 1)];
  actor.x = position.x;
  actor.y = position.y;
  actor.facing = static_cast<int16_t>(facing);
  actor.kind = static_cast<int16_t>(kind);
  actor.first_slot = static_cast<int16_t>(first_sprite_slot[kind]);
  actor.state = 2;
  actor.awake = static_cast<int16_t>(awake);
  actor.param = static_cast<int16_t>(n);
  actor.queue_pos = actor.anim_counter = actor.progress_x = actor.progress_y = 0;
  actor.motion = actor.hidden = 0;

  BattleStatus& status = battle_status_table[a];
  status.side = static_cast<uint16_t>(side);
  status.status = STATUS_NORMAL;
  status.acted = 0;
  status.turns_left = 0;
  status.buff_amount = 0;
  status.buff_kind = BUFF_NONE;
  // What ref holds depends on the side: an enemy refers to its own figure slot, where its copy of
  // the level's stats is kept, and a party figure to its character row.
  if (side == SIDE_ENEMY) status.ref = static_cast<uint16_t>(a);
  const bool party_side = side == SIDE_PARTY || side == SIDE_COMPUTER;
  if (party_side) status.ref = static_cast<uint16_t>(n);
  if (party_side && n >= 0 && n < CHARACTER_ROWS) {
    // A down member lies on the field and never acts.
    if (character_table[static_cast<size_t>(n)].condition == CONDITION_DOWN) status.side = SIDE_INERT;
    derive_character_stats(n, 0);
  }

  // The figure gets its own copy because the record doubles as its animation state; playing an
  // animation must not alter the loaded kind.
  actor_sprite_table[a] = sprite_kind_table[kind];
  actor.frames_per_direction = sprite_kind_table[kind].frames_per_direction;
  if (side == SIDE_ENEMY && n >= 0 && n < ENEMY_LEVELS) enemy_stats_table[a] = enemy_level_table[n];
  ++actor_count;
}

void play_battle_music(int battle) {
  if (battle < 1 || battle > BATTLE_COUNT) return;
  const CdTrackPair& pair = cd_track_table[battle - 1];
  // Battle 1 has the row {9, 12} and so plays tracks 10 and 13.
  play_cd_track_pair(static_cast<int>(pair.first + 1), static_cast<int>(pair.last + 1));
}

void load_stage_file(const char* name, int mode) {
  // The Korean edition has no reloads: every load is a new battle.
  if constexpr (kKoreanEdition) mode = STAGE_LOAD_NEW;
  const bool fresh = mode == STAGE_LOAD_NEW;
  // Every way into a battle comes through here: the party is back under the player.
  party_auto_control = 0;
  if (fresh) enemies_total = enemies_left = party_total = party_left = 0;

  std::vector<uint8_t> bytes;
  if (!read_whole_file(name, &bytes)) {
    fatal_message_box(app != nullptr ? app->window : 0, "File not found!!");
  }
  StageFile stage;
  // A reload passes the restored sprite_kind_count, which therefore has to be read here, before it
  // is set to 0 further down for the loading loop.
  if (StageError error = decode_stage_file(bytes, fresh ? -1 : sprite_kind_count, fresh, &stage))
    fail_data_file(name, error);

  if (fresh) {
    std::memset(actor_sprite_table, 0, sizeof actor_sprite_table);
    std::memset(actor_table, 0, sizeof actor_table);
    std::memset(static_cast<void*>(battle_status_table), 0, sizeof battle_status_table);
  }
  // The old map name is saved before it is overwritten, so that a reload on the same map can skip
  // loading the map file.
  char previous_map[13];
  copy_name(previous_map, sizeof previous_map, stage_map_name);
  std::memcpy(stage_map_name, stage.map_name, 12);
  std::memcpy(stage_palette_name, stage.palette_name, 12);
  std::memset(actor_large, 0, sizeof actor_large);
  std::memset(kind_large, 0, sizeof kind_large);

  char map[13];
  copy_name(map, sizeof map, stage_map_name);
  // A restart keeps the map that is already loaded. The test has to stand before game_state is set
  // to STATE_RUNNING below.
  if (game_state != STATE_BATTLE_RESTART) {
    if (mode != STAGE_LOAD_RELOADED || std::strcmp(map, previous_map) != 0) load_map_file(map);
  }
  if constexpr (!kKoreanEdition) game_state = STATE_RUNNING;
  battle_won = 0;
  // Slot 0 belongs to the camera, so the first placed figure takes slot 1.
  if (fresh) actor_count = 1;

  sprite_kind_count = 0;
  for (const StageKind& kind : stage.kinds) {
    const int k = sprite_kind_count;
    if (fresh) {
      // These words lie from byte 199 of the record, beyond the 189 header bytes an animation
      // block supplies, so loading the frames below leaves them as set. When not fresh they come
      // from the save.
      sprite_kind_table[k].control_kind = kind.control_kind;
      sprite_kind_table[k].weapon_kind = kind.weapon_kind;
      sprite_kind_table[k].hit_by_physical = kind.hit_by_physical;
    }
    form_kind_file_name(kind.name, kind_file_names[k]);
    read_nfs_display_name(kind_file_names[k], k);
    load_nfs(kind_file_names[k], &next_unit_image_slot, ENTRY_BASE, mode);
  }

  if (fresh) {
    for (const StagePlacement& placement : stage.placements) {
      const int k = placement.kind;
      // The control word also serves as the figure's side when it is added below.
      const uint16_t control = sprite_kind_table[k].control_kind;
      const int p = placement.param;
      if (control == 0 || control == 2) {
        // Members in any other condition are still placed on the field but do not count towards
        // the party's totals.
        if (character_table[static_cast<size_t>(p - 1)].condition == CONDITION_NORMAL) {
          ++party_total;
          ++party_left;
        }
      } else if (control == SIDE_ENEMY) {
        ++enemies_total;
        ++enemies_left;
      }
      // Written at actor_count, the slot add_battle_actor is about to fill and then step past. The
      // decoder's range checks ensure that the call does add the figure, so the slots stay in
      // step.
      actor_speed[actor_count] = kind_speed[k];
      actor_large[actor_count] = kind_large[k];
      // Objects keep their param, the others count from 0: an enemy of level 5 passes 4. Facing 0
      // to 7 becomes direction 1 to 8.
      if (control == SIDE_INERT)
        add_battle_actor(placement.cell_x, placement.cell_y, k, SIDE_INERT, p, placement.facing + 1,
                         placement.awake);
      else
        add_battle_actor(placement.cell_x, placement.cell_y, k, control, p - 1, placement.facing + 1,
                         placement.awake);
    }
  }

  summon_kind_base = sprite_kind_count;
  for (const char* file : SUMMON_KIND_FILES) {
    const int k = sprite_kind_count;
    // These are already full file names, so they are copied as they are and not passed through
    // form_kind_file_name.
    copy_name(kind_file_names[k], sizeof kind_file_names[k], file);
    read_nfs_display_name(kind_file_names[k], k);
    load_nfs(kind_file_names[k], &next_unit_image_slot, ENTRY_BASE, mode);
  }

  char palette[13];
  copy_name(palette, sizeof palette, stage_palette_name);
  load_palette(palette);
  build_shade_tables();
  build_colour_remaps();
  build_half_blend_table();

  // Runs after the summons are loaded, because it needs summon_kind_base and the first slots of
  // the loaded kinds.
  if (!fresh) rebuild_battle_kinds();
  play_battle_music(battle_number);
}

// With 5 stage kinds the summons are 5 to 7 and clones start at 8. If the one clone left has kind
// 10, it is rebuilt in place, 8 and 9 get filler copies and the count becomes 11. Figures keep
// their kind numbers throughout.
void rebuild_battle_kinds() {
  const int stage_kinds = std::min<int>(summon_kind_base, SPRITE_KIND_MAX);
  const int first_clone_kind = std::min<int>(stage_kinds + SUMMON_KIND_FILE_COUNT, SPRITE_KIND_MAX);
  int top = first_clone_kind;
  std::vector<bool> rebuilt(SPRITE_KIND_MAX, false);
  const int figures = std::min<int>(actor_count, ACTOR_COUNT_MAX);
  for (int f = 1; f < figures; ++f) {
    ActorRecord& actor = actor_table[f];
    const int k = actor.kind;
    if (k < 0 || k >= SPRITE_KIND_MAX) {
      take_off_field(f);
      continue;
    }
    if (k < first_clone_kind || rebuilt[static_cast<size_t>(k)]) continue;
    // A clone's kind is a copy of the kind it was made from, which shares its frames.
    int source = -1;
    // The restored first_slot is the link back to the source, so this relies on a reload putting
    // the stage's frames into the same slots as before. Summon kinds are not searched.
    for (int s = 0; s < stage_kinds && source < 0; ++s)
      if (first_sprite_slot[s] == static_cast<uint16_t>(actor.first_slot)) source = s;
    if (source < 0) {
      take_off_field(f);
      continue;
    }
    SpriteKindRecord record = sprite_kind_table[source];
    // A clone differs from its source in these two words: it fights for the party under computer
    // control and attacks at close range.
    record.control_kind = SIDE_COMPUTER;
    record.weapon_kind = 0;
    sprite_kind_table[k] = record;
    first_sprite_slot[k] = first_sprite_slot[source];
    kind_speed[k] = kind_speed[source];
    kind_large[k] = kind_large[source];
    std::memcpy(kind_file_names[k], kind_file_names[source], sizeof kind_file_names[k]);
    std::memcpy(kind_display_names[k], kind_display_names[source], sizeof kind_display_names[k]);
    rebuilt[static_cast<size_t>(k)] = true;
    top = std::max(top, k + 1);
  }
  // A kind between two clones' that no figure uses any more: a copy of a loaded one, so that no
  // kind of the count points at frames that are gone.
  for (int k = first_clone_kind; k < top; ++k)
    if (!rebuilt[static_cast<size_t>(k)]) {
      // The filler is the first summon kind, which sits at index stage_kinds.
      sprite_kind_table[k] = sprite_kind_table[stage_kinds];
      first_sprite_slot[k] = first_sprite_slot[stage_kinds];
      kind_speed[k] = kind_speed[stage_kinds];
      kind_large[k] = kind_large[stage_kinds];
    }
  sprite_kind_count = static_cast<uint16_t>(top);
  for (int f = 1; f < figures; ++f) {
    const int k = actor_table[f].kind;
    // A figure taken off the field may still hold a kind number outside the rebuilt range, which
    // must not be used as an index.
    if (k < 0 || k >= top) continue;
    actor_large[f] = kind_large[k];
    const bool summon = k >= stage_kinds && k < first_clone_kind;
    // Summons take a fixed speed in place of the one their file gave.
    actor_speed[f] = summon ? SUMMON_SPEED : kind_speed[k];
  }
}

void reset_stage_files_state() {
  std::memset(stage_map_name, 0, sizeof stage_map_name);
  std::memset(stage_palette_name, 0, sizeof stage_palette_name);
  enemies_total = party_total = 0;
}
