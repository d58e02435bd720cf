// The audio header length reader on arbitrary bytes: it must answer, never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio_length.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t microseconds = 0;
  const std::span<const uint8_t> bytes(data, size);
  platform::audio_header_length(bytes, size, &microseconds);
  platform::audio_header_length(bytes, size / 2, &microseconds);
  return 0;
}
