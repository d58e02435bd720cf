// The AVI header reader on arbitrary bytes: it must answer, never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::AviHeaders headers;
  std::string error;
  if (platform::read_avi_headers(std::span<const uint8_t>(data, size), &headers, &error)) {
    for (const auto& stream : headers.streams) {
      platform::parse_video_format(stream.format);
      platform::parse_audio_format(stream.format);
      platform::avi_frames_per_second(stream.info);
      platform::avi_frame_period_ms(stream.info);
    }
  }
  return 0;
}
