// A sound pack on any bytes: the offset table read at the sound id the first byte picks, and
// the WAVE reader at that offset. It must refuse what it cannot read and never read past the
// entry's RIFF or the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/sound_bank.h"
#include "platform/sound_riff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int id = data[0] & 0x3F;
  WaveFile wave;
  auto pack = platform::RiffFile::from_bytes(std::vector<uint8_t>(data + 1, data + size));
  if (read_pack_wave(std::move(pack), id, &wave) == 1 &&
      (wave.data.size() != wave.data_size || wave.data_size > size))
    __builtin_trap();
  return 0;
}
