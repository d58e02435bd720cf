// The options file reader on any bytes: it takes six bytes or refuses, and what it took is
// written back the same.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/options_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  if (decode_options(bytes)) {
    const std::vector<uint8_t> again = encode_options();
    for (size_t i = 0; i < again.size(); ++i) {
      if (again[i] != data[i]) __builtin_trap();
    }
  }
  return 0;
}
