#include "engine/screenshot.h"

#include <filesystem>
#include <limits>
#include <string>

#include "engine/back_buffer.h"
#include "engine/palette.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/replace_file.h"

int16_t screenshot_counter = 0;

namespace {

std::string screenshot_name(int number) { return "talv" + std::to_string(number) + ".pcx"; }

// A file or a link of that name, a link to nowhere too: a shot is only ever a new file.
bool name_taken(const std::string& name) {
  auto path = platform::resolve_write_path(name.c_str());
  if (!path) return false;
  std::error_code error;
  const auto type = std::filesystem::symlink_status(*path, error).type();
  return type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink;
}

}  // namespace

bool save_screenshot() {
  // An earlier run's shots keep their names: the counter moves past every name already taken.
  while (screenshot_counter < std::numeric_limits<int16_t>::max() &&
         name_taken(screenshot_name(screenshot_counter))) {
    ++screenshot_counter;
  }
  const std::string name = screenshot_name(screenshot_counter);

  std::vector<uint8_t> bytes;
  {
    BackBufferLock lock;
    if (!lock.ok() || lock.view().pitch < SCREENSHOT_WIDTH || lock.view().height < SCREENSHOT_HEIGHT) {
      platform::log("screenshot: no back buffer to save");
      return false;
    }
    bytes = encode_screenshot(lock.view(), edition_screenshot_header(), base_palette);
  }

  std::string error;
  if (!platform::create_new_file(name.c_str(), bytes, &error)) {
    platform::log("screenshot: \"%s\" is not written (%s)", name.c_str(), error.c_str());
    return false;
  }
  return true;
}

void reset_screenshot_state() { screenshot_counter = 0; }
