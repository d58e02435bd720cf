#pragma once
// The data root: a folder prefix read from "talvorn.ini" that map and movie names are appended
// to. Empty (the current folder) when the file is missing.

inline constexpr int DATA_PATH_SIZE = 80;
inline constexpr int DATA_ROOT_SIZE = DATA_PATH_SIZE;

extern char data_root[DATA_PATH_SIZE];  // empty, or a prefix ending in a backslash
extern char data_path[DATA_PATH_SIZE];  // the last name built by make_data_path

// read_data_root (engine/file_layer.h) fills data_root from "talvorn.ini".
// data_path = data_root followed by the name (cut to fit its 80 bytes); returns data_path.
const char* make_data_path(const char* name);

// No data root and no built name.
void reset_data_root_state();
