#include "story/save_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/options.h"
#include "engine/file_layer.h"
#include "platform/files.h"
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

void put_i16(std::vector<uint8_t>& out, int16_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF));
}

int16_t get_i16(std::span<const uint8_t> in, size_t at) {
  return static_cast<int16_t>(in[at] | in[at + 1] << 8);
}

}  // namespace

std::vector<uint8_t> encode_options() {
  std::vector<uint8_t> bytes;
  bytes.push_back(music_off);
  bytes.push_back(effects_off);
  put_i16(bytes, brightness);
  put_i16(bytes, unit_walk_animation);
  return bytes;
}

bool decode_options(std::span<const uint8_t> bytes) {
  if (bytes.size() < OPTIONS_FILE_SIZE) return false;
  music_off = bytes[0];
  effects_off = bytes[1];
  brightness = get_i16(bytes, 2);
  unit_walk_animation = get_i16(bytes, 4);
  return true;
}

SaveHeader decode_save_header(std::span<const uint8_t> bytes) {
  SaveHeader header{};
  std::memcpy(&header, bytes.data(), std::min(bytes.size(), sizeof header));
  return header;
}

int read_options() {
  bool opened = false;
  std::vector<uint8_t> bytes = read_file_head(OPTIONS_FILE, OPTIONS_FILE_SIZE, &opened);
  if (!opened) return 0;
  if (!decode_options(bytes)) {
    platform::log("%s holds %zu of its %zu bytes; the options stay as they are", OPTIONS_FILE, bytes.size(),
                  OPTIONS_FILE_SIZE);
    return 0;
  }
  return 1;
}

int write_options() {
  // The new bytes go to a file of their own first: a full disk or a broken write then leaves
  // the old options file as it was.
  const std::string temporary = std::string(OPTIONS_FILE) + ".new";
  const std::vector<uint8_t> bytes = encode_options();
  FileHandle file = file_open(temporary.c_str(), "wb");
  if (file == 0) {
    platform::log("cannot create %s; %s is not written", temporary.c_str(), OPTIONS_FILE);
    return 0;
  }
  const int written = file_write(bytes.data(), 1, bytes.size(), file);
  file_close(file);
  auto from = platform::resolve_write_path(temporary.c_str());
  auto to = platform::resolve_write_path(OPTIONS_FILE);
  if (written != 1 || !from || !to || std::rename(from->c_str(), to->c_str()) != 0) {
    platform::log("writing %s failed; the old file is kept", OPTIONS_FILE);
    if (from) std::remove(from->c_str());
    return 0;
  }
  return 1;
}

bool read_new_game_party() {
  bool opened = false;
  std::vector<uint8_t> bytes = read_file_head(SETUP_FILE, PARTY_BLOCK_SIZE, &opened);
  auto block = decode_party_block(bytes);
  if (!block) {
    if (opened)
      platform::log("%s holds %zu of its %zu bytes; the compiled-in party stays", SETUP_FILE, bytes.size(),
                    PARTY_BLOCK_SIZE);
    else
      platform::log("%s does not open; the compiled-in party stays", SETUP_FILE);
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
