// The dialogue loader over arbitrary bytes: the input is split into an index and a line file at
// a point its first two bytes choose, every message the index could name is loaded in both
// speaker modes, and the pages are then run for a while with clicks, so that whatever the loader
// let through is shown for real.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/bitmap_text.h"
#include "story/dialogue_files.h"
#include "story/dialogue_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::span<const uint8_t> bytes(data + 2, size - 2);
  const size_t split = static_cast<size_t>(data[0] | data[1] << 8) % (bytes.size() + 1);
  const auto index = bytes.first(split);
  const auto lines = bytes.subspan(split);
  party_size = static_cast<uint8_t>(size % 6);
  const int messages = static_cast<int>(index.size() / DIALOGUE_INDEX_ENTRY) + 2;
  for (int message = -1; message < messages && message < 64; ++message) {
    for (bool low_byte : {false, true}) {
      decode_dialogue_message(index, lines, message, {true, low_byte});
      reset_dialogue_state();
      for (int frame = 0; frame < 400 && dialogue_page_count != 0; ++frame) {
        const int click = frame % 7 == 6 ? 1 : (frame % 29 == 28 ? 2 : 0);
        run_dialogue_frame(click, (frame & 1) != 0);
      }
    }
  }
  typewriter_busy = 0;
  return 0;
}
