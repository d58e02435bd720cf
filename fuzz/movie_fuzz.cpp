// Movie files on any bytes, through the demuxer and the decoders: the first frames decoded to
// RGB565 and some sound read, both at their output sizes. The input is written below a scratch
// folder of the current one (movies are data names; libFuzzer keeps its corpus by relative
// names, so the folder is not changed). Pictures larger than 256 x 256 are left to the header
// reader's target, so that a run stays quick.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/movie.h"

namespace {

std::string scratch;

void remove_scratch() {
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
}

constexpr int64_t MAX_PIXELS = 256 * 256;
constexpr int MAX_FRAMES = 6;

bool small_enough(std::span<const uint8_t> bytes) {
  platform::AviHeaders headers;
  std::string error;
  if (!platform::read_avi_headers(bytes, &headers, &error)) return true;  // refused at once
  for (const auto& stream : headers.streams) {
    auto format = platform::parse_video_format(stream.format);
    if (stream.info.type == platform::FOURCC_VIDS && format &&
        static_cast<int64_t>(format->width) * std::abs(static_cast<int64_t>(format->height)) > MAX_PIXELS)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (scratch.empty()) {
    scratch = "movie-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(scratch);
    std::atexit(remove_scratch);
  }
  if (!small_enough(std::span<const uint8_t>(data, size))) return 0;
  const std::string name = scratch + "/fuzz.avi";
  {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  if (auto video = platform::MovieVideo::open(name, &error)) {
    if ((data[size - 1] & 1) != 0) video->set_output_size(32, 16);
    const int w = video->output_width(), h = video->output_height();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 2);
    const int32_t frames = static_cast<int32_t>(std::min<uint32_t>(video->info().length, MAX_FRAMES));
    for (int32_t frame = 0; frame < frames; ++frame) video->decode_rgb565(frame, pixels.data(), w * 2);
    if (frames > 1) video->decode_rgb565(0, pixels.data(), w * 2);  // back to the start
  }
  if (auto audio = platform::MovieAudio::open(name, &error)) {
    std::vector<uint8_t> pcm(4096);
    audio->read(0, pcm.data(), pcm.size());
    audio->read(10000, pcm.data(), pcm.size());
    audio->read(100, pcm.data(), 7);
  }
  return 0;
}
