// The movie window: a stand-in for the system's command-string movie player. It plays by
// itself in the sense that counts: its position follows the clock from "play" on, and each
// time it is asked for its position it shows the frame of that position (scaled into its
// window rectangle on the 16-bit primary) and tops up its sound ring.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/movie.h"
#include "platform/platform.h"
#include "platform/sound.h"

namespace platform {
namespace {

// The handle the window reports; any non-zero number does.
constexpr uintptr_t MOVIE_WINDOW_HANDLE = 0x4D0F;

struct MovieWindow {
  bool open = false;
  std::string alias;
  std::unique_ptr<MovieVideo> video;
  std::unique_ptr<MovieAudio> audio;
  SoundStream* stream = nullptr;
  uint32_t ring_bytes = 0;
  uint64_t written = 0;  // bytes of sound written into the ring since play
  int x = 0, y = 0, width = 640, height = 480;
  bool playing = false;
  uint32_t start_ms = 0;
  int32_t shown = -1;
  std::vector<uint8_t> picture;
};

MovieWindow window;

void close_window() {
  sound_release_stream(window.stream);
  window = MovieWindow{};
}

int32_t length_of() {
  return window.video ? static_cast<int32_t>(std::min<uint32_t>(window.video->info().length, INT32_MAX)) : 0;
}

uint32_t elapsed_ms() { return window.playing ? ticks_ms() - window.start_ms : 0; }

int32_t position_now() {
  if (!window.playing) return 0;
  const AviStreamInfo& info = window.video->info();
  if (info.rate == 0 || info.scale == 0) return length_of();
  uint64_t frames = static_cast<uint64_t>(elapsed_ms()) * info.rate / (1000ull * info.scale);
  return static_cast<int32_t>(std::min<uint64_t>(frames, static_cast<uint64_t>(length_of())));
}

void show_frame(int32_t frame) {
  Surface* primary = display_primary();
  if (primary == nullptr || primary->bits_per_pixel() != 16) return;  // over an 8-bit screen: sound only
  int w = std::clamp(window.width, 1, primary->width());
  int h = std::clamp(window.height, 1, primary->height());
  window.video->set_output_size(w, h);
  window.picture.resize(static_cast<size_t>(w) * h * 2);
  if (!window.video->decode_rgb565(frame, window.picture.data(), w * 2)) return;
  uint8_t* dst = primary->lock();
  if (dst == nullptr) return;
  for (int row = 0; row < h; ++row) {
    int ty = window.y + row;
    if (ty < 0 || ty >= primary->height()) continue;
    int x0 = std::max(0, window.x), x1 = std::min(primary->width(), window.x + w);
    if (x1 <= x0) continue;
    std::copy_n(window.picture.data() + (static_cast<size_t>(row) * w + (x0 - window.x)) * 2, (x1 - x0) * 2,
                dst + static_cast<size_t>(ty) * primary->pitch() + static_cast<size_t>(x0) * 2);
  }
  primary->unlock();
  display_show_primary();
}

// Keeps half a second of sound written ahead of what has played.
void top_up_sound() {
  if (window.stream == nullptr) return;
  const AviAudioFormat& f = window.audio->output_format();
  uint64_t played = static_cast<uint64_t>(elapsed_ms()) * f.avg_bytes_per_sec / 1000;
  uint64_t target = played + window.ring_bytes / 2;
  target -= target % f.block_align;
  while (window.written < target) {
    uint32_t at = static_cast<uint32_t>(window.written % window.ring_bytes);
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(target - window.written, window.ring_bytes - at));
    std::span<uint8_t> part = sound_lock_stream(window.stream, at, n);
    if (part.empty()) return;
    window.audio->read(window.written, part.data(), part.size());
    sound_unlock_stream(window.stream);
    window.written += n;
  }
}

void start_playing() {
  if (!window.open || window.playing) return;
  window.playing = true;
  window.start_ms = ticks_ms();
  if (window.audio && sound_open()) {
    const AviAudioFormat& f = window.audio->output_format();
    WaveFormat format{WAVE_FORMAT_PCM,   f.channels, f.samples_per_sec, f.avg_bytes_per_sec, f.block_align,
                      f.bits_per_sample, 0};
    window.ring_bytes = f.avg_bytes_per_sec - f.avg_bytes_per_sec % f.block_align;
    window.stream = sound_create_stream(format, window.ring_bytes);
    if (window.stream != nullptr) {
      top_up_sound();
      sound_play_stream(window.stream);
    }
  }
  show_frame(0);
  window.shown = 0;
}

void catch_up() {
  int32_t position = position_now();
  int32_t frame = std::min(position, length_of() - 1);
  if (frame >= 0 && frame != window.shown) {
    show_frame(frame);
    window.shown = frame;
  }
  top_up_sound();
  if (position >= length_of() && window.stream != nullptr) sound_stop_stream(window.stream);
}

std::vector<std::string> words_of(const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

std::string mci_send_string(const std::string& command) {
  std::vector<std::string> w = words_of(command);
  if (w.empty()) return "";
  if (w[0] == "open" && w.size() >= 4 && w[2] == "alias") {
    close_window();
    std::string error;
    window.video = MovieVideo::open(w[1], &error);
    if (!window.video) {
      log("movie window: %s", error.c_str());
      close_window();
      return "";
    }
    window.audio = MovieAudio::open(w[1], &error);  // a movie without sound plays silent
    window.open = true;
    window.alias = w[3];
    return "";
  }
  if (w[0] == "close") {
    close_window();
    return "";
  }
  if (!window.open || w.size() < 2 || w[1] != window.alias) return "";
  if (w[0] == "play") {
    start_playing();
    return "";
  }
  if (w[0] == "status" && w.size() >= 3) {
    if (w[2] == "length") return std::to_string(length_of());
    if (w[2] == "position") {
      catch_up();
      return std::to_string(position_now());
    }
    if (w[2] == "window" && w.size() >= 4 && w[3] == "handle") return std::to_string(MOVIE_WINDOW_HANDLE);
  }
  // "set ... time format frames" and "realize ..." need nothing more: frames are the only unit.
  return "";
}

void move_movie_window(uintptr_t handle, int x, int y, int width, int height) {
  if (!window.open || handle != MOVIE_WINDOW_HANDLE || width <= 0 || height <= 0) return;
  window.x = x;
  window.y = y;
  window.width = width;
  window.height = height;
}

}  // namespace platform
