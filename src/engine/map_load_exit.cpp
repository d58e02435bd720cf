// The game's map loader stops the program when a map cannot be used; kept apart from the
// reader so that code which only reads maps does not need the program's exit.
#include "engine/map_files.h"
#include "platform/platform.h"

void load_map_file(const char* name) {
  std::string message;
  if (read_map_file(name, &message) == MapLoadResult::loaded) return;
  platform::log("%s", message.c_str());
  platform::message_box(message.c_str(), "Talvorn");
  platform::exit_program(1);
}
