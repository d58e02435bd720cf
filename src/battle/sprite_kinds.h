#pragma once
// The sprite kinds of a battle: every loaded animation set is one SpriteKindRecord in
// sprite_kind_table with its frames in the image slots, and every figure carries a live copy
// that doubles as its animation state. Kinds come from the sprite-set files (".nfs") and the
// effect libraries (effect_library.h).
//
// Sprite-set file (little-endian, packed):
//   0    u16 effect base H (an effect set s of the action table is "magics.lfs" set s - H)
//   2    60 ActionEntry records (the display name, 20 bytes, lies at 474, inside entries 36, 37)
//   782  u32 offset of animation block b at 782 + 4b, counted from byte 924
//   924  animation blocks
// Animation block: u8 frames_per_direction; u16 animation[90]; i16 draw_offset_x, draw_offset_y,
// action_frame; u16 single_direction (189 header bytes); then frames_per_direction x D frames
// (D = 1 for a one-direction block, else 8, directions 1 to 8 in order), each {u16 size;
// u16 width; u16 height; size bytes of RLE stream}.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/actor.h"

inline constexpr int SPRITE_KIND_MAX = 100;
inline constexpr int ACTION_ENTRY_COUNT = 60;
inline constexpr int ANIMATION_WORDS = 90;
inline constexpr size_t BLOCK_HEADER_BYTES = 189;
inline constexpr int FIRST_UNIT_IMAGE_SLOT = 70;
inline constexpr int FIRST_EFFECT_IMAGE_SLOT = 1200;

#pragma pack(push, 1)
// One loaded kind, or a figure's live copy (the live fields only mean something there). Saved
// byte for byte with the battle.
struct SpriteKindRecord {
  uint8_t frames_per_direction;
  // Three phases of 30 words: word 0 a phase's length (0 empty), then frame indices within one
  // direction; animation[89] also holds the kind's sound number (-1 none).
  uint16_t animation[ANIMATION_WORDS];
  int16_t draw_offset_x;
  int16_t draw_offset_y;
  int16_t action_frame;       // the frame position at which an action's effect starts
  uint16_t single_direction;  // loaded: one direction only; live: hold flag
  uint16_t anim_base_slot;    // live: first image slot of the animation being played
  uint16_t anim_phase;        // live: 0 .. 2, 3 past the end
  uint16_t anim_position;     // live: frame position within the phase
  uint16_t anim_state;        // live: 0 still, 1 playing, 2 last frame held, 255 finished
  uint16_t reserved;
  uint16_t hit_by_physical;  // 0: plain attacks do no damage; turn-undead destroys these
  uint16_t control_kind;     // 0 player, 1 enemy, 2 computer on the party's side, 3 object
  uint16_t weapon_kind;      // 0 close, 1 ranged, 2 caster, 3 reach of two cells
};

// One action of a sprite set.
struct ActionEntry {
  uint16_t unused;
  uint16_t set_count;  // 0: the figure does not have the action
  uint8_t sets[6];     // animation blocks of the same file, then the effect set (+ H)
  uint8_t speed;       // animation speed divisor of the kinds the action loads
  uint16_t effect_code;
};
#pragma pack(pop)
static_assert(sizeof(SpriteKindRecord) == 205, "sprite kinds are saved byte for byte");
static_assert(offsetof(SpriteKindRecord, draw_offset_x) == 181);
static_assert(offsetof(SpriteKindRecord, anim_base_slot) == 189);
static_assert(offsetof(SpriteKindRecord, hit_by_physical) == 199);
static_assert(offsetof(SpriteKindRecord, weapon_kind) == 203);
static_assert(sizeof(ActionEntry) == 13, "action tables are read byte for byte");

inline constexpr uint16_t EFFECT_KIND_MASK = 0x0FFF;
inline constexpr uint16_t EFFECT_LARGE = 0x4000;        // entry 0: the figure covers 2 x 2 cells
inline constexpr uint16_t EFFECT_CASTER_RUNS = 0x8000;  // the caster's animation keeps running
inline constexpr uint16_t EFFECT_CODE_SUMMON = 30;      // the full-screen summon
inline constexpr uint16_t EFFECT_CODE_NO_SET = 28;      // no effect set

// How a stage is loaded; the sprite-set loaders take the same mode.
inline constexpr int STAGE_LOAD_NEW = 0;
inline constexpr int STAGE_LOAD_RESUMED = 1;   // figures and kind words restored from a save
inline constexpr int STAGE_LOAD_RELOADED = 2;  // a battle save loaded from the battle menu

extern SpriteKindRecord sprite_kind_table[SPRITE_KIND_MAX];
extern char kind_file_names[SPRITE_KIND_MAX][20];
extern char kind_display_names[SPRITE_KIND_MAX][20];
extern uint16_t first_sprite_slot[SPRITE_KIND_MAX];
extern uint8_t kind_speed[SPRITE_KIND_MAX];
extern uint8_t kind_large[SPRITE_KIND_MAX];
extern uint16_t sprite_kind_count;
extern uint16_t summon_kind_base;  // the first of the three summon kinds every stage appends

// Per figure, indexed like actor_table (actor_large, the copy of kind_large, is in actor.h).
extern SpriteKindRecord actor_sprite_table[ACTOR_COUNT_MAX];
extern uint8_t actor_speed[ACTOR_COUNT_MAX];

// The loaders fill image slots upward from one of these and advance it.
extern uint16_t next_unit_image_slot;    // figure frames, from 70
extern uint16_t next_effect_image_slot;  // action and effect frames, from 1200

// The acting figure's action table, re-read for every action, and its file's effect base.
extern ActionEntry action_table_buffer[ACTION_ENTRY_COUNT];
extern uint16_t action_effect_base;

// What went wrong with a sprite-set or effect-library file's bytes; nullptr when taken.
using SpriteSetError = const char*;

// Where a file keeps its animation blocks: the u32 offset of block b at table + 4b, counted
// from base; frame sizes of 2 or 4 bytes.
struct BlockFileLayout {
  size_t table;
  size_t base;
  bool long_sizes;
};
inline constexpr BlockFileLayout NFS_LAYOUT{782, 924, false};

// Reads the effect base and the 60 entries of a sprite set's bytes. Nothing is changed on error.
SpriteSetError decode_action_table(std::span<const uint8_t> bytes, uint16_t* effect_base,
                                   ActionEntry entries[ACTION_ENTRY_COUNT]);
// Appends kind sprite_kind_count from animation block `block`: with read_header its header
// into the kind's record (else the record stays as restored), its frames into slots *counter
// up (allocated with alloc_image_slot), first_sprite_slot, *counter and the count advanced. A
// truncated block, a stream that leaves its frame, more frames than slots or a full kind table
// change nothing and report why.
SpriteSetError decode_animation_block(std::span<const uint8_t> bytes, const BlockFileLayout& layout,
                                      int block, uint16_t* counter, bool read_header);

// The kind's sprite-set file name: the name (at most 12 characters) less its last three, then
// "nfs", into out (20 bytes, zero-terminated).
void form_kind_file_name(const char* name, char out[20]);
// The 20-byte display name of the file into kind_display_names[kind] (empty when the file does
// not open or is too short; the last byte always ends the text).
void read_nfs_display_name(const char* file, int kind);
// The display name from a sprite-set file's bytes into name (20 bytes): empty when they are too
// short, the last byte always 0.
void decode_nfs_display_name(std::span<const uint8_t> bytes, char* name);
// Appends one kind from the file: the entry's speed byte and large flag, then the block of its
// first set. A missing file: "%s not found!!" at (10, 10), a present, the wait for F1, exit 1.
void load_nfs(const char* file, uint16_t* counter, int entry, int mode);
// Appends one kind from the file's animation block (modes 1 and 2 keep the restored header; the
// Korean edition always reads it). A missing or bad file ends the program with exit code 1.
void load_nfs_block(const char* file, uint16_t* counter, int block, int mode);

// The figure plays the kind's animation from its start, at the kind's speed.
void start_actor_animation(int figure, int kind);
// The figure's animation stops and shows its own kind again; the kinds from kind_count up are
// dropped.
void stop_actor_animation(int figure, uint16_t kind_count);
// The figure plays its own kind's animation again from its start.
void resume_base_animation(int figure);

// The loaded kinds, their names and speeds, the actors' copies and the next free unit and
// effect slots back to a fresh start (the image slots the kinds took are image_slots').
void reset_sprite_kinds_state();
