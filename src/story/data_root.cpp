/*
 * Prefixes file names with the first three bytes of talvorn.ini, or with nothing when that file
 * does not open.
 */
#include "story/data_root.h"

#include <cstdio>
#include <cstring>

#include "engine/file_layer.h"

char data_root[DATA_PATH_SIZE] = {};
char data_path[DATA_PATH_SIZE] = {};

void read_data_root() {
  std::memset(data_root, 0, sizeof data_root);
  FileHandle file = file_open("talvorn.ini", "rb");
  if (file == 0) return;
  file_read(data_root, 1, 3, file);
  file_close(file);
}

// The result points at the shared data_path buffer, so it holds this path only until the next
// call.
const char* make_data_path(const char* name) {
  std::snprintf(data_path, sizeof data_path, "%s%s", data_root, name);
  return data_path;
}
