// The WAVE reader on any bytes: it must refuse what it cannot read, never read past the end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/sound_bank.h"
#include "platform/sound_riff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WaveFile wave;
  auto file = platform::RiffFile::from_bytes(std::vector<uint8_t>(data, data + size));
  if (wave.load_stream(std::move(file)) == 1 && wave.data.size() != wave.data_size) __builtin_trap();
  return 0;
}
