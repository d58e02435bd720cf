#include "story/save_files.h"

#include <algorithm>
#include <cstring>

#include "engine/file_layer.h"
#include "platform/platform.h"
#include "story/party_block.h"

const char* const save_slot_files[SAVE_SLOTS] = {"talvorn1.sav", "talvorn2.sav", "talvorn3.sav",
                                                 "talvorn4.sav", "talvorn5.sav", "talvorn6.sav"};
uint8_t save_slot_exists[SAVE_SLOTS] = {};
SaveHeader save_headers[SAVE_SLOTS] = {};

namespace {

// Reads at most limit bytes from the start of a file; *opened tells whether it opened at all.
std::vector<uint8_t> read_file_head(const char* name, size_t limit, bool* opened) {
  std::vector<uint8_t> bytes(limit);
  FileHandle file = file_open(name, "rb");
  *opened = file != 0;
  if (file == 0) return {};
  bytes.resize(file_read(bytes.data(), 1, limit, file));
  file_close(file);
  return bytes;
}

}  // namespace

SaveHeader decode_save_header(std::span<const uint8_t> bytes) {
  SaveHeader header{};
  std::memcpy(&header, bytes.data(), std::min(bytes.size(), sizeof header));
  return header;
}

bool read_new_game_party() {
  bool opened = false;
  std::vector<uint8_t> bytes = read_file_head(SETUP_FILE, PARTY_BLOCK_SIZE, &opened);
  auto block = decode_party_block(bytes);
  if (!block) {
    if (opened)
      platform::log("%s holds %zu of its %zu bytes; the built-in party is restored", SETUP_FILE, bytes.size(),
                    PARTY_BLOCK_SIZE);
    else
      platform::log("%s does not open; the built-in party is restored", SETUP_FILE);
    // A new game never inherits the party, flags and bags of the game played before it.
    reset_party_tables();
    return false;
  }
  apply_party_block(*block);
  return true;
}

void read_save_headers() {
  for (int k = 0; k < SAVE_SLOTS; ++k) {
    bool opened = false;
    std::vector<uint8_t> bytes = read_file_head(save_slot_files[k], sizeof(SaveHeader), &opened);
    save_slot_exists[k] = opened ? 1 : 0;
    if (!opened) continue;
    save_headers[k] = decode_save_header(bytes);
  }
}

SaveHeader make_save_header(uint8_t step, const char* caption, const std::tm& game_time) {
  SaveHeader header{};
  header.step = step;
  // The caption is a field of 10 bytes, not a string: a ten-letter name has no terminator.
  for (size_t i = 0; i < sizeof header.caption && caption[i] != 0; ++i) header.caption[i] = caption[i];
  header.month = game_time.tm_mon;
  header.day = game_time.tm_mday;
  header.hour = game_time.tm_hour;
  header.minute = game_time.tm_min;
  return header;
}

void reset_save_files_state() {
  std::memset(save_slot_exists, 0, sizeof save_slot_exists);
  for (SaveHeader& header : save_headers) header = SaveHeader{};
}
