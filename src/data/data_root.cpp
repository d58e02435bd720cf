/*
 * Joins names onto the data root in one shared buffer, so each make_data_path call overwrites the
 * path returned before.
 */
#include "data/data_root.h"

#include <cstdio>
#include <cstring>

char data_root[DATA_PATH_SIZE] = {};
char data_path[DATA_PATH_SIZE] = {};

const char* make_data_path(const char* name) {
  std::snprintf(data_path, sizeof data_path, "%s%s", data_root, name);
  return data_path;
}

void reset_data_root_state() {
  std::memset(data_root, 0, sizeof data_root);
  std::memset(data_path, 0, sizeof data_path);
}
