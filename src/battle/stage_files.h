#pragma once
// The battle stage files: "bat" + the battle number + ".pos" names the map and the palette,
// lists the sprite kinds of the battle and places every figure. Loading one builds the kind
// table, the figure frames, the figure tables, appends the three summon kinds and starts the
// battle's music.
//
// Stage file (little-endian, packed, no header):
//   0   char map name[12], zero-padded
//   12  char palette name[12]
//   24  u16 K, then K x {char name[12]; u16 control_kind, weapon_kind, hit_by_physical}
//   then four placement groups, each u16 n and n records laid out as ActorRecords (40 bytes), of
//   which only these words count: 0 facing 0..7, 6 cell x from 1, 8 cell y from 1, 28 the kind
//   within the stage, 36 awake, 38 the parameter (character from 1, enemy level, object value).

#include <cstdint>
#include <span>
#include <vector>

#include "battle/sprite_kinds.h"
#include "engine/actor.h"
#include "engine/map_geometry.h"

inline constexpr int BATTLE_COUNT = 28;
inline constexpr int PLACEMENT_GROUPS = 4;
inline constexpr int PLACEMENT_RECORD_BYTES = 40;
inline constexpr int STAGE_KIND_RECORD_BYTES = 18;
// A stage's own kinds leave thirteen rows of the kind table: the three summon kinds appended
// after them, and ten for the kinds an action loads while it is shown (its sets and a hit
// reaction) and for clones.
inline constexpr int STAGE_KINDS_MAX = SPRITE_KIND_MAX - 13;
// The placements fill the figure slots after the camera's (0) and stop short of the fixed
// slots of the aimed-at point (99) and the probe (199): at most 98 figures.
inline constexpr int STAGE_PLACEMENTS_MAX = POINT_ACTOR - 1;
// A placement's awake word: 0 the figure sleeps until a party figure comes near, 2 it is awake.
inline constexpr int16_t PLACEMENT_DORMANT = 0;
inline constexpr int16_t PLACEMENT_AWAKE = 2;

// The sprite-set files of the summons, appended after every stage's own kinds in this order.
inline constexpr int SUMMON_KIND_FILE_COUNT = 3;
inline constexpr const char* SUMMON_KIND_FILES[SUMMON_KIND_FILE_COUNT] = {"weffreit.nfs", "wlamu.nfs",
                                                                          "wdao.nfs"};
// The camera starts with its top-left corner on this cell's anchor.
inline constexpr int CAMERA_START_CELL_X = 75;
inline constexpr int CAMERA_START_CELL_Y = 63;

struct CdTrackPair {
  uint32_t first;
  uint32_t last;
};
// Row b - 1 for battle b; the battle plays tracks first + 1 and last + 1.
extern const CdTrackPair cd_track_table[BATTLE_COUNT];

extern char stage_map_name[12];
extern char stage_palette_name[12];
// enemies_left and party_left are the battle's (battle_state.h); these count the placed figures.
extern int16_t enemies_total;
extern int16_t party_total;

struct StageKind {
  char name[12];
  uint16_t control_kind;
  uint16_t weapon_kind;
  uint16_t hit_by_physical;
};

struct StagePlacement {
  int16_t facing;  // 0..7 in the file (direction facing + 1)
  int16_t cell_x;  // from 1
  int16_t cell_y;  // from 1
  int16_t kind;    // within the stage
  int16_t awake;   // PLACEMENT_DORMANT or PLACEMENT_AWAKE
  int16_t param;
};

struct StageFile {
  char map_name[12];
  char palette_name[12];
  std::vector<StageKind> kinds;
  std::vector<StagePlacement> placements;  // the four groups one after the other
};

// What went wrong with a stage file's bytes; nullptr when they were taken.
using StageError = const char*;

// The file name of a battle's stage: "bat" + number + ".pos" into out (at least 12 bytes).
void format_stage_file_name(int battle, char* out);
// Parses a stage. kind_count: the kinds to read (-1: the file's K; a reload reads as many as the
// save restored), at most STAGE_KINDS_MAX. with_placements: read and check the placements too:
// each kind below the stage's count, control kinds 0 to 3, facings 0 to 7, awake words 0 or 2,
// cells 1 to 150, party characters 1 to 30, enemy levels 1 to 99, at most STAGE_PLACEMENTS_MAX
// figures.
StageError decode_stage_file(std::span<const uint8_t> bytes, int kind_count, bool with_placements,
                             StageFile* out);

// Reads a stage (STAGE_LOAD_NEW, _RESUMED or _RELOADED, sprite_kinds.h) and sets the battle up
// from it, as its comment at the top says. Every mode also hands the party back to the player
// (F6) and plays the battle's music. A missing stage: the message box "File not found!!", which
// ends the program; a stage that does not read ends it with exit code 1.
void load_stage_file(const char* name, int mode);
// The camera over cell (75, 63), the camera figure (figure 0) standing still on the cell under
// the view's middle.
void place_battle_camera();
// After a reload and after a restart from the backup, whose kind counts leave kinds out: the
// three summon kinds counted again, every clone's kind rebuilt from the loaded kind whose frames
// it shares, and each figure's 2 x 2 footprint and speed taken from its kind again. A figure
// whose kind cannot be rebuilt is taken off the field (hidden, out of action), never drawn from
// freed slots.
void rebuild_battle_kinds();
// Appends one figure at actor_count: cell x, y counted from 1, facing 1..8; the count grows. A
// cell off the map, a kind outside the kind table or a full figure table adds nothing.
void add_battle_actor(int x, int y, int kind, int side, int n, int facing, int awake);
// The CD track pair of the battle (1 .. 28; others play nothing).
void play_battle_music(int battle);

// The stage's names and figure totals back to empty.
void reset_stage_files_state();
