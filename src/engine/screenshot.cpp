#include "engine/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/back_buffer.h"
#include "engine/file_layer.h"
#include "engine/palette.h"
#include "platform/files.h"
#include "platform/platform.h"

int16_t screenshot_counter = 0;

namespace {

constexpr size_t WRITE_CHUNK = 32 * 1024;

std::string screenshot_name(int number) { return "talv" + std::to_string(number) + ".pcx"; }

bool file_exists(const std::string& name) {
  FileHandle file = file_open(name.c_str(), "rb");
  file_close(file);
  return file != 0;
}

void remove_file(const std::string& name) {
  if (auto path = platform::resolve_read_path(name.c_str())) std::remove(path->c_str());
}

}  // namespace

bool save_screenshot() {
  // An earlier run's shots keep their names: the counter moves past every name already taken.
  while (screenshot_counter < std::numeric_limits<int16_t>::max() &&
         file_exists(screenshot_name(screenshot_counter))) {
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

  FileHandle file = file_open(name.c_str(), "wb");
  if (file == 0) {
    platform::log("screenshot: cannot create \"%s\"", name.c_str());
    return false;
  }
  bool written = true;
  for (size_t at = 0; written && at < bytes.size(); at += WRITE_CHUNK) {
    written = file_write(bytes.data() + at, 1, std::min(WRITE_CHUNK, bytes.size() - at), file) == 1;
  }
  file_close(file);
  if (!written) {
    platform::log("screenshot: cannot write \"%s\"", name.c_str());
    remove_file(name);
  }
  return written;
}
