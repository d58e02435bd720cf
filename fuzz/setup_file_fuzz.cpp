// The party block of the setup file (and of the saves) on any bytes: decoded, applied to the
// live tables, captured and encoded again; the compiled-in tables are put back afterwards.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "story/party_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto block = decode_party_block(std::span<const uint8_t>(data, size));
  if (block) {
    apply_party_block(*block);
    const std::vector<uint8_t> again = encode_party_block(capture_party_block());
    if (again.size() != PARTY_BLOCK_SIZE || std::memcmp(again.data(), data, PARTY_BLOCK_SIZE) != 0)
      __builtin_trap();
    reset_party_tables();
  }
  return 0;
}
