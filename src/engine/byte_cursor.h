#pragma once
// The bounded byte reader of the file formats, and whole-file reads through the file layer.

#include <cstdint>
#include <vector>

#include "engine/file_layer.h"
#include "platform/byte_cursor.h"

using platform::ByteCursor;

// Reads a whole file through the file layer. false when it does not open or cannot be read in
// full (a file that shrinks while read is as bad as a truncated one).
inline bool read_whole_file(const char* name, std::vector<uint8_t>* out) {
  FileHandle file = file_open(name, "rb");
  if (file == 0) return false;
  int32_t length = file_length(file);
  bool ok = length >= 0;
  if (ok) {
    out->resize(static_cast<size_t>(length));
    ok = file_read(out->data(), 1, out->size(), file) == out->size();
  }
  file_close(file);
  return ok;
}
