// The data root from "talvorn.ini" on any bytes, and the map and movie names built on it
// through the resolver: a root that leaves the data folder must be refused, never followed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "data/data_root.h"
#include "engine/file_layer.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decode_data_root(std::span<const uint8_t>(data, size));
  if (data_root[3] != 0 || std::memcmp(data_root, data, size < 3 ? size : 3) != 0) __builtin_trap();
  for (const char* name : {"map\\fuzz.map", "open.avi"}) {
    const std::string path = std::string(data_root, strnlen(data_root, DATA_PATH_SIZE)) + name;
    if (auto resolved = platform::resolve_read_path(path.c_str())) {
      // Whatever it resolves to lies below the current folder.
      if (resolved->empty() || (*resolved)[0] == '/' || resolved->find("..") != std::string::npos)
        __builtin_trap();
    }
    FileHandle file = file_open(make_data_path(name), "rb");
    file_close(file);
  }
  return 0;
}
