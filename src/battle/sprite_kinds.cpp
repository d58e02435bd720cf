/*
 * Turns sprite files into rows of a kind table with matching runs of image slots, and starts,
 * stops and resumes figures' animations from those rows. A load decodes the action table, takes
 * the first set of the chosen entry as a block number, and has that block decoded into the row at
 * sprite_kind_count, which then goes up by one. The kind arrays share the row number as index. A
 * figure plays from its own live copy of a row, so a kind has to be loaded before its animation is
 * started.
 */
#include "battle/sprite_kinds.h"

#include <cstring>
#include <vector>

#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/bitmap_text.h"
#include "engine/byte_cursor.h"
#include "engine/file_layer.h"
#include "engine/image_slots.h"
#include "platform/platform.h"

SpriteKindRecord sprite_kind_table[SPRITE_KIND_MAX];
char kind_file_names[SPRITE_KIND_MAX][20];
char kind_display_names[SPRITE_KIND_MAX][20];
uint16_t first_sprite_slot[SPRITE_KIND_MAX];
uint8_t kind_speed[SPRITE_KIND_MAX];
uint8_t kind_large[SPRITE_KIND_MAX];
// Both the number of rows in use and the index the next block is decoded into. Lowering it gives
// later rows up for reuse without clearing them.
uint16_t sprite_kind_count = 0;
uint16_t summon_kind_base = 0;
// Indexed by figure, not by kind: playback state changes here without touching the shared kind
// row.
SpriteKindRecord actor_sprite_table[ACTOR_COUNT_MAX];
uint8_t actor_speed[ACTOR_COUNT_MAX];
uint16_t next_unit_image_slot = FIRST_UNIT_IMAGE_SLOT;
uint16_t next_effect_image_slot = FIRST_EFFECT_IMAGE_SLOT;
ActionEntry action_table_buffer[ACTION_ENTRY_COUNT];
uint16_t action_effect_base = 0;

namespace {

constexpr size_t DISPLAY_NAME_OFFSET = 474;

// Reads into a scratch header first, so a truncated file leaves the caller's record unchanged.
bool read_header(ByteCursor& cursor, SpriteKindRecord* record) {
  SpriteKindRecord header{};
  bool ok = cursor.read_u8(&header.frames_per_direction);
  for (int i = 0; ok && i < ANIMATION_WORDS; ++i) {
    uint16_t word;
    ok = cursor.read_u16(&word);
    header.animation[i] = word;
  }
  int16_t x, y, frame;
  uint16_t single;
  ok =
      ok && cursor.read_i16(&x) && cursor.read_i16(&y) && cursor.read_i16(&frame) && cursor.read_u16(&single);
  if (!ok) return false;
  header.draw_offset_x = x;
  header.draw_offset_y = y;
  header.action_frame = frame;
  header.single_direction = single;
  // Only the header's own fields come from the file; the kind words stay.
  record->frames_per_direction = header.frames_per_direction;
  std::memcpy(record->animation, header.animation, sizeof header.animation);
  record->draw_offset_x = header.draw_offset_x;
  record->draw_offset_y = header.draw_offset_y;
  record->action_frame = header.action_frame;
  record->single_direction = header.single_direction;
  return true;
}

// The stream is a view into the caller's file bytes and holds no copy, so it must be used while
// those bytes are alive.
struct Frame {
  uint16_t width;
  uint16_t height;
  std::span<const uint8_t> stream;
};

}  // namespace

// Returns null on success, otherwise the reason. Each entry takes 13 bytes (2 + 2 + 6 + 1 + 2)
// after the two-byte base, and both outputs are written only once all entries have been read.
SpriteSetError decode_action_table(std::span<const uint8_t> bytes, uint16_t* effect_base,
                                   ActionEntry entries[ACTION_ENTRY_COUNT]) {
  ByteCursor cursor(bytes);
  uint16_t base;
  if (!cursor.read_u16(&base)) return "no effect base";
  ActionEntry read[ACTION_ENTRY_COUNT];
  for (ActionEntry& entry : read) {
    uint16_t unused, set_count, effect_code;
    std::span<const uint8_t> sets;
    uint8_t speed;
    if (!cursor.read_u16(&unused) || !cursor.read_u16(&set_count) || !cursor.read_bytes(6, &sets) ||
        !cursor.read_u8(&speed) || !cursor.read_u16(&effect_code))
      return "truncated action table";
    entry.unused = unused;
    entry.set_count = set_count;
    std::memcpy(entry.sets, sets.data(), 6);
    entry.speed = speed;
    entry.effect_code = effect_code;
  }
  *effect_base = base;
  std::memcpy(entries, read, sizeof read);
  return nullptr;
}

// Adds one kind: its frames fill the slots from *counter on, and both *counter and
// sprite_kind_count advance. On an error none of these has changed, so the caller can report the
// text with its tables intact.
SpriteSetError decode_animation_block(std::span<const uint8_t> bytes, const BlockFileLayout& layout,
                                      int block, uint16_t* counter, bool read_header_words) {
  if (sprite_kind_count >= SPRITE_KIND_MAX) return "the sprite-kind table is full";
  if (block < 0) return "negative block number";
  ByteCursor cursor(bytes);
  uint32_t offset;
  // Table entries are four bytes wide, so block 3 has its offset at layout.table + 12. That offset
  // counts from layout.base, not from the start of the file.
  if (!cursor.seek(layout.table + 4 * static_cast<size_t>(block)) || !cursor.read_u32(&offset))
    return "block number past the offset table";
  if (!cursor.seek(layout.base + offset)) return "block offset past the end";

  // Starts from what the row already holds. When the header words are skipped, the frame count and
  // directions left there by an earlier load decide how many frames are read below.
  SpriteKindRecord header = sprite_kind_table[sprite_kind_count];
  if (read_header_words) {
    if (!read_header(cursor, &header)) return "truncated block header";
  } else if (!cursor.skip(BLOCK_HEADER_BYTES)) {
    return "truncated block header";
  }
  // With 6 frames per direction, a block with single_direction set takes 6 slots and any other
  // takes 48.
  const int directions = header.single_direction != 0 ? 1 : 8;
  const int count = header.frames_per_direction * directions;
  // The slots above the screens' belong to the quit box, which may open over the battle.
  if (*counter + count > SCREEN_IMAGE_SLOTS) return "more frames than image slots";

  // Every frame is checked before a slot is touched, so a bad block leaves the slots as they were.
  std::vector<Frame> frames(static_cast<size_t>(count));
  for (Frame& frame : frames) {
    uint32_t size;
    if (layout.long_sizes) {
      if (!cursor.read_u32(&size)) return "truncated frame size";
    } else {
      uint16_t short_size;
      if (!cursor.read_u16(&short_size)) return "truncated frame size";
      size = short_size;
    }
    if (!cursor.read_u16(&frame.width) || !cursor.read_u16(&frame.height)) return "truncated frame header";
    // The stream is taken as it is: the walkers stop at its end and the kernels at their view.
    if (!cursor.read_bytes(size, &frame.stream)) return "truncated frame data";
  }

  // A refused slot is skipped but still counted, so frame i stays at *counter + i and the later
  // frames keep their places.
  for (int i = 0; i < count; ++i) {
    const int slot = *counter + i;
    const Frame& frame = frames[static_cast<size_t>(i)];
    // A slot still in use keeps its old picture, as alloc_image_slot has said on screen.
    if (!alloc_image_slot(slot, static_cast<uint32_t>(frame.stream.size()))) continue;
    image_width[slot] = frame.width;
    image_height[slot] = frame.height;
    // An empty stream may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!frame.stream.empty()) std::memcpy(image_pixels[slot], frame.stream.data(), frame.stream.size());
  }
  sprite_kind_table[sprite_kind_count] = header;
  first_sprite_slot[sprite_kind_count] = *counter;
  *counter = static_cast<uint16_t>(*counter + count);
  ++sprite_kind_count;
  return nullptr;
}

// Replaces the last three characters, so "hero.dat" (length 8, 5 kept) becomes "hero.nfs". At most
// 12 characters are looked at, so the result always fits with its end; a name of three or fewer
// gives just "nfs". The output is cleared before the name is copied, so the two buffers must not
// overlap.
void form_kind_file_name(const char* name, char out[20]) {
  const size_t length = strnlen(name, 12);
  const size_t kept = length > 3 ? length - 3 : 0;
  std::memset(out, 0, 20);
  std::memcpy(out, name, kept);
  std::memcpy(out + kept, "nfs", 3);
}

// The name is cleared first, so a file too short to hold all 20 bytes at the offset yields an
// empty name.
void decode_nfs_display_name(std::span<const uint8_t> bytes, char* name) {
  std::memset(name, 0, 20);
  ByteCursor cursor(bytes);
  std::span<const uint8_t> text;
  if (!cursor.seek(DISPLAY_NAME_OFFSET) || !cursor.read_bytes(20, &text)) return;
  // The status windows print it as a string: a full 20 bytes would have no end.
  std::memcpy(name, text.data(), 19);
}

void read_nfs_display_name(const char* file, int kind) {
  if (kind < 0 || kind >= SPRITE_KIND_MAX) return;
  std::vector<uint8_t> bytes;
  // An unreadable file is treated as an empty one, which clears the kind's name instead of
  // stopping the program.
  if (!read_whole_file(file, &bytes)) bytes.clear();
  decode_nfs_display_name(bytes, kind_display_names[kind]);
}

void load_nfs(const char* file, uint16_t* counter, int entry, int mode) {
  std::vector<uint8_t> bytes;
  if (!read_whole_file(file, &bytes)) {
    print_text(10, 10, 255, "%s not found!!", file);
    present_frame();
    wait_for_f1();
    platform::exit_program(1);
  }
  uint16_t base;
  ActionEntry entries[ACTION_ENTRY_COUNT];
  if (SpriteSetError error = decode_action_table(bytes, &base, entries)) fail_data_file(file, error);
  if (entry < 0 || entry >= ACTION_ENTRY_COUNT) fail_data_file(file, "entry out of range");
  if (sprite_kind_count >= SPRITE_KIND_MAX) fail_data_file(file, "the sprite-kind table is full");
  const ActionEntry& chosen = entries[entry];
  if ((chosen.effect_code & EFFECT_LARGE) != 0) kind_large[sprite_kind_count] = 1;
  // Has to come before the block load, which raises sprite_kind_count and would shift this to the
  // next row.
  kind_speed[sprite_kind_count] = chosen.speed;
  load_nfs_block(file, counter, chosen.sets[0], mode);
}

void load_nfs_block(const char* file, uint16_t* counter, int block, int mode) {
  std::vector<uint8_t> bytes;
  if (!read_whole_file(file, &bytes)) fail_data_file(file, "missing or unreadable");
  // In the other case the block's header is skipped and the row's present words are used.
  const bool header = kKoreanEdition || mode == STAGE_LOAD_NEW;
  if (SpriteSetError error = decode_animation_block(bytes, NFS_LAYOUT, block, counter, header))
    fail_data_file(file, error);
}

void start_actor_animation(int figure, int kind) {
  SpriteKindRecord& live = actor_sprite_table[figure];
  // The whole row is copied first, since the assignments below override fields of that copy. The
  // kind is used as an index unchecked.
  live = sprite_kind_table[kind];
  live.anim_state = 1;
  live.single_direction = 0;
  live.anim_phase = 0;
  live.anim_position = 0;
  live.anim_base_slot = first_sprite_slot[kind];
  ActorRecord& actor = actor_table[figure];
  actor.anim_counter = 0;
  actor.state = 255;
  actor.motion = 0;
  actor.hidden = 0;
  actor_speed[figure] = kind_speed[kind];
}

// Puts the figure back on the first slot of its own kind and sets the kind count to kind_count, so
// the next block loaded overwrites the rows from there on.
void stop_actor_animation(int figure, uint16_t kind_count) {
  ActorRecord& actor = actor_table[figure];
  actor.anim_counter = 0;
  actor.motion = 0;
  SpriteKindRecord& live = actor_sprite_table[figure];
  live.anim_state = 0;
  live.single_direction = 0;
  live.anim_phase = 0;
  live.anim_position = 0;
  // The cast turns a negative kind into a large positive number before the remainder is taken,
  // which keeps the index inside the table.
  live.anim_base_slot = first_sprite_slot[static_cast<uint16_t>(actor.kind) % SPRITE_KIND_MAX];
  sprite_kind_count = kind_count;
}

// Unlike a stop, this leaves the animation running, and it takes the base slot from the figure's
// own first_slot instead of the kind table.
void resume_base_animation(int figure) {
  ActorRecord& actor = actor_table[figure];
  actor_speed[figure] = kind_speed[static_cast<uint16_t>(actor.kind) % SPRITE_KIND_MAX];
  actor.hidden = 0;
  actor.motion = 1;
  actor.anim_counter = 0;
  SpriteKindRecord& live = actor_sprite_table[figure];
  live.anim_state = 1;
  live.anim_phase = 0;
  live.anim_position = 0;
  live.anim_base_slot = static_cast<uint16_t>(actor.first_slot);
}

void reset_sprite_kinds_state() {
  std::memset(sprite_kind_table, 0, sizeof sprite_kind_table);
  std::memset(kind_file_names, 0, sizeof kind_file_names);
  std::memset(kind_display_names, 0, sizeof kind_display_names);
  std::memset(first_sprite_slot, 0, sizeof first_sprite_slot);
  std::memset(kind_speed, 0, sizeof kind_speed);
  std::memset(kind_large, 0, sizeof kind_large);
  sprite_kind_count = 0;
  summon_kind_base = 0;
  std::memset(actor_sprite_table, 0, sizeof actor_sprite_table);
  std::memset(actor_speed, 0, sizeof actor_speed);
  // The two slot counters return to the start of their ranges, not to zero.
  next_unit_image_slot = FIRST_UNIT_IMAGE_SLOT;
  next_effect_image_slot = FIRST_EFFECT_IMAGE_SLOT;
  std::memset(action_table_buffer, 0, sizeof action_table_buffer);
  action_effect_base = 0;
}
