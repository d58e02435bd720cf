/*
 * Converts the four option globals to and from a fixed six-byte record, with encoding and decoding
 * done in memory and the read and write functions adding the file around them. The bytes carry no
 * field names, so both directions must handle the fields in the same order and widths.
 */
#include "engine/options_file.h"

#include <string>

#include "data/options.h"
#include "engine/byte_cursor.h"
#include "engine/file_layer.h"
#include "platform/byte_writer.h"
#include "platform/platform.h"
#include "platform/replace_file.h"

std::vector<uint8_t> encode_options() {
  platform::ByteWriter out(OPTIONS_FILE_SIZE);
  out.put_u8(music_off);
  out.put_u8(effects_off);
  out.put_i16(brightness);
  out.put_i16(unit_walk_animation);
  return out.take();
}

bool decode_options(std::span<const uint8_t> bytes) {
  if (bytes.size() < OPTIONS_FILE_SIZE) return false;
  ByteCursor cursor(bytes);
  cursor.read_u8(&music_off);
  cursor.read_u8(&effects_off);
  cursor.read_i16(&brightness);
  cursor.read_i16(&unit_walk_animation);
  return true;
}

int read_options() {
  // A longer file is read from its start.
  FileHandle file = file_open(OPTIONS_FILE, "rb");
  if (file == 0) return 0;
  std::vector<uint8_t> bytes(OPTIONS_FILE_SIZE);
  // Shrinks the buffer to what was really read. Without this a short file would still look six
  // bytes long, and its zero filler would be taken as options.
  bytes.resize(file_read(bytes.data(), 1, bytes.size(), file));
  file_close(file);
  if (!decode_options(bytes)) {
    platform::log("%s holds %zu of its %zu bytes; the options stay as they are", OPTIONS_FILE, bytes.size(),
                  OPTIONS_FILE_SIZE);
    return 0;
  }
  return 1;
}

int write_options() {
  std::string error;
  if (!platform::replace_file(OPTIONS_FILE, encode_options(), &error)) {
    platform::log("writing %s failed (%s); the old file is kept", OPTIONS_FILE, error.c_str());
    return 0;
  }
  return 1;
}
