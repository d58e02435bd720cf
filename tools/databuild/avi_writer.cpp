// The opening and ending movies: 320 x 240 run-length coded frames at 15 frames a second,
// each with its frame number drawn large, and a PCM sound track of a tone that rises each
// second, so that a player's picture and sound can be checked by eye and by ear.
//
// The sound stream states one second of initial frames, as the capture tools of the time
// wrote: the English player fills its one-second sound ring a second ahead of what it plays,
// and holds the picture back by the initial frames, which keeps the two together. The player
// never shows a movie's last second, so the movies run a second longer than they need.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "databuild/avi_builder.h"
#include "databuild/registry.h"
#include "edition.h"
#include "platform/byte_writer.h"

namespace {

constexpr int MOVIE_WIDTH = 320;
constexpr int MOVIE_HEIGHT = 240;
constexpr uint32_t MOVIE_FPS = 15;
constexpr int MOVIE_SECONDS = 5;
constexpr uint32_t SOUND_RATE = 22050;

// Palette indices of the movies' few colours.
enum : uint8_t { INK_BLACK, INK_WHITE, INK_BACK, INK_BAND, INK_BAR, INK_DIGIT };

struct Canvas {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(MOVIE_WIDTH * MOVIE_HEIGHT, INK_BACK);
  void fill(int x, int y, int w, int h, uint8_t ink) {
    for (int row = std::max(0, y); row < std::min(MOVIE_HEIGHT, y + h); ++row) {
      for (int col = std::max(0, x); col < std::min(MOVIE_WIDTH, x + w); ++col)
        pixels[row * MOVIE_WIDTH + col] = ink;
    }
  }
};

// Seven-segment digits: bits a b c d e f g (top, top right, bottom right, bottom, bottom left,
// top left, middle).
constexpr uint8_t SEGMENTS[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void draw_digit(Canvas& c, int x, int y, int digit, uint8_t ink) {
  constexpr int W = 40, H = 72, T = 8;
  uint8_t s = SEGMENTS[digit];
  if (s & 0x01) c.fill(x, y, W, T, ink);
  if (s & 0x02) c.fill(x + W - T, y, T, H / 2, ink);
  if (s & 0x04) c.fill(x + W - T, y + H / 2, T, H / 2, ink);
  if (s & 0x08) c.fill(x, y + H - T, W, T, ink);
  if (s & 0x10) c.fill(x, y + H / 2, T, H / 2, ink);
  if (s & 0x20) c.fill(x, y, T, H / 2, ink);
  if (s & 0x40) c.fill(x, y + H / 2 - T / 2, W, T, ink);
}

// A 5 x 7 block font of the few capitals the movie titles use.
const char* glyph(char ch) {
  switch (ch) {
    case 'O':
      return "01110100011000110001100011000101110";
    case 'P':
      return "11110100011000111110100001000010000";
    case 'E':
      return "11111100001000011110100001000011111";
    case 'N':
      return "10001110011010110011100011000110001";
    case 'D':
      return "11110100011000110001100011000111110";
    case 'I':
      return "01110001000010000100001000010001110";
    case 'G':
      return "01110100011000010111100011000101111";
    default:
      return "00000000000000000000000000000000000";
  }
}

void draw_text(Canvas& c, int x, int y, const std::string& text, uint8_t ink) {
  constexpr int CELL = 4;
  for (char ch : text) {
    const char* bits = glyph(ch);
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if (bits[row * 5 + col] == '1') c.fill(x + col * CELL, y + row * CELL, CELL, CELL, ink);
      }
    }
    x += 6 * CELL;
  }
}

std::vector<uint8_t> draw_frame(const std::string& title, int frame, int frame_count) {
  Canvas c;
  c.fill(0, 0, MOVIE_WIDTH, 40, INK_BAND);
  draw_text(c, 12, 6, title, INK_WHITE);
  // The frame number, three digits.
  int x = 100;
  for (int div : {100, 10, 1}) {
    draw_digit(c, x, 80, (frame / div) % 10, INK_DIGIT);
    x += 44 + 4;
  }
  // A bar that crosses the screen once over the movie.
  int bar = frame_count > 1 ? frame * (MOVIE_WIDTH - 16) / (frame_count - 1) : 0;
  c.fill(0, 200, MOVIE_WIDTH, 24, INK_BLACK);
  c.fill(bar, 200, 16, 24, INK_BAR);
  return c.pixels;
}

// 16-bit mono: each second a tone a fifth above the one before, fading over its second.
std::vector<uint8_t> make_sound(double base_hz) {
  const uint32_t samples = SOUND_RATE * MOVIE_SECONDS;
  platform::ByteWriter pcm(samples * 2);
  double phase = 0;
  for (uint32_t i = 0; i < samples; ++i) {
    uint32_t second = i / SOUND_RATE;
    double hz = base_hz * std::pow(1.5, second);
    double t = static_cast<double>(i % SOUND_RATE) / SOUND_RATE;
    phase += 2 * M_PI * hz / SOUND_RATE;
    if (phase > 2 * M_PI) phase -= 2 * M_PI;
    auto v = static_cast<int16_t>(std::lround(std::sin(phase) * 8000.0 * (1.0 - t)));
    pcm.put_i16(v);
  }
  return pcm.take();
}

std::vector<uint8_t> make_movie(const std::string& title, uint32_t back, uint32_t band, double base_hz) {
  avi_builder::VideoTrack video;
  video.width = MOVIE_WIDTH;
  video.height = MOVIE_HEIGHT;
  video.rate = MOVIE_FPS;
  video.scale = 1;
  video.compression = avi_builder::BI_RLE8;
  video.palette_size = 6;
  video.palette[INK_BLACK] = 0x000000;
  video.palette[INK_WHITE] = 0xFFFFFF;
  video.palette[INK_BACK] = back;
  video.palette[INK_BAND] = band;
  video.palette[INK_BAR] = 0xFFD040;
  video.palette[INK_DIGIT] = 0xF0F0F0;
  const int frames = static_cast<int>(MOVIE_FPS) * MOVIE_SECONDS;
  for (int i = 0; i < frames; ++i) video.frames.push_back(draw_frame(title, i, frames));
  avi_builder::AudioTrack audio;
  audio.channels = 1;
  audio.samples_per_sec = SOUND_RATE;
  audio.bits_per_sample = 16;
  audio.pcm = make_sound(base_hz);
  audio.initial_frames = MOVIE_FPS * 2;  // over the stream's scale (its 2-byte blocks): 15 frames
  return avi_builder::build_avi(video, &audio);
}

}  // namespace

DATASET_WRITER(movies) {
  databuild::write_file(context, "open.avi", make_movie("OPENING", 0x203060, 0x4060A0, 330.0));
  // The Korean edition names its ending movie differently.
  if constexpr (kKoreanEdition) {
    databuild::write_file(context, "endding.avi", make_movie("ENDING", 0x502030, 0x904060, 262.0));
  } else {
    databuild::write_file(context, "ending.avi", make_movie("ENDING", 0x502030, 0x904060, 262.0));
  }
}
