// The game's map loader stops the program when a map cannot be used; kept apart from the
// reader so that code which only reads maps does not need the program's exit.
#include "engine/file_layer.h"
#include "engine/map_files.h"
#include "platform/platform.h"

void load_map_file(const char* name) {
  std::string message;
  if (read_map_file(name, &message) == MapLoadResult::loaded) return;
  fail_data_file(name, message.c_str());
}
