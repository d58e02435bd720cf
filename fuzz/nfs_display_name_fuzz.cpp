// The display name of a sprite-set file on any bytes: at most 19 characters and always ended.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "battle/sprite_kinds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char name[20];
  std::memset(name, 0x55, sizeof name);
  decode_nfs_display_name(std::span<const uint8_t>(data, size), name);
  if (name[19] != 0 || strnlen(name, sizeof name) > 19) __builtin_trap();
  return 0;
}
