// The stage file parser, with and without its placements.
#include <cstddef>
#include <cstdint>
#include <span>

#include "battle/stage_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  StageFile stage;
  decode_stage_file(bytes, -1, true, &stage);
  decode_stage_file(bytes, size > 0 ? data[0] % 100 : 0, false, &stage);
  return 0;
}
