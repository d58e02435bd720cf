#include "engine/bitmap_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "edition.h"
#include "engine/back_buffer.h"
#include "engine/byte_cursor.h"
#include "engine/file_layer.h"
#include "engine/hangul_tables.h"
#include "platform/platform.h"

uint8_t font_ascii[256][16];
uint8_t font_initials[8][20][32];
uint8_t font_medials[4][22][32];
uint8_t font_finals[4][28][32];

int16_t text_x = 0;
int16_t text_y = 0;
uint8_t* locked_pixels = nullptr;
char print_buffer[84];

uint8_t typewriter_text[80];
int16_t typewriter_length = 0;
int16_t typewriter_visible = 0;
int16_t typewriter_tick = 0;
int16_t typewriter_busy = 0;

namespace {

constexpr int ASCII_ADVANCE = 9;
constexpr int SPACE_ADVANCE = 4;
constexpr int KOREAN_ASCII_ADVANCE = 8;
constexpr int SYLLABLE_ADVANCE = 16;

// Copies the next sizeof table bytes of the cursor into table; false when too few remain.
template <typename Table>
bool read_table(ByteCursor& cursor, Table& table) {
  std::span<const uint8_t> bytes;
  if (!cursor.read_bytes(sizeof table, &bytes)) return false;
  std::memcpy(&table, bytes.data(), bytes.size());
  return true;
}

inline void put_pixel(const PixelView& view, int64_t offset, uint8_t colour) {
  if (offset >= 0 && static_cast<size_t>(offset) < view.size()) view.pixels[offset] = colour;
}

// Walks at most limit bytes of the string (stopping at its terminator) from (x, y), as draw_text
// does; a syllable whose first byte is within the limit is drawn whole.
void draw_bytes(const PixelView& view, int x, int y, uint8_t colour, const uint8_t* string, size_t limit) {
  text_x = static_cast<int16_t>(x);
  text_y = static_cast<int16_t>(y);
  for (size_t i = 0; i < limit && string[i] != 0; ++i) {
    uint8_t first = string[i];
    if (first <= 0x7F) {
      draw_ascii_char(view, first, colour);
      continue;
    }
    uint8_t second = string[i + 1];
    draw_hangul_syllable(view, (first >> 2) & 31, ((first & 3) << 3) | (second >> 5), second & 31, colour);
    // A lead byte at the very end takes the terminator as its second byte; the string ends there.
    if (second == 0) break;
    ++i;
  }
}

// The lock the caller of draw_text holds: locked_pixels, rows surface_pitch apart.
constexpr int BACK_BUFFER_ROWS = 480;
PixelView back_buffer_locked_view() {
  return PixelView{locked_pixels, surface_pitch, surface_pitch, BACK_BUFFER_ROWS};
}

}  // namespace

bool read_hangul_font(std::span<const uint8_t> bytes) {
  if (bytes.size() < HANGUL_FONT_SIZE) return false;
  ByteCursor cursor(bytes);
  return read_table(cursor, font_initials) && read_table(cursor, font_medials) &&
         read_table(cursor, font_finals);
}

bool read_ascii_font(std::span<const uint8_t> bytes) {
  if (bytes.size() < ASCII_FONT_SIZE) return false;
  ByteCursor cursor(bytes);
  return read_table(cursor, font_ascii);
}

void load_fonts(const char* hangul_name, const char* ascii_name) {
  struct FontFile {
    const char* name;
    bool (*read)(std::span<const uint8_t>);
  };
  for (const FontFile& font :
       {FontFile{hangul_name, &read_hangul_font}, FontFile{ascii_name, &read_ascii_font}}) {
    std::vector<uint8_t> bytes;
    if (read_whole_file(font.name, &bytes) && font.read(bytes)) continue;
    fail_data_file(font.name, "missing or damaged");
  }
}

void draw_glyph8(const PixelView& view, int x, int y, const uint8_t* glyph, uint8_t colour) {
  for (int row = 0; row < 16; ++row) {
    const int64_t line = x + static_cast<int64_t>(y + row) * view.pitch;
    const uint8_t bits = glyph[row];
    for (int bit = 0; bit < 8; ++bit) {
      if (bits & (0x80 >> bit)) put_pixel(view, line + bit, colour);
    }
  }
}

void draw_glyph16(const PixelView& view, int x, int y, const uint8_t* glyph, uint8_t colour) {
  for (int row = 0; row < 16; ++row) {
    const int64_t line = x + static_cast<int64_t>(y + row) * view.pitch;
    const unsigned bits = static_cast<unsigned>(glyph[row * 2]) << 8 | glyph[row * 2 + 1];
    for (int bit = 0; bit < 16; ++bit) {
      if (bits & (0x8000u >> bit)) put_pixel(view, line + bit, colour);
    }
  }
}

void draw_ascii_char(const PixelView& view, uint8_t character, uint8_t colour) {
  draw_glyph8(view, text_x, text_y, font_ascii[character], colour);
  int advance;
  if constexpr (kKoreanEdition) {
    advance = KOREAN_ASCII_ADVANCE;
  } else {
    advance = character == ' ' ? SPACE_ADVANCE : ASCII_ADVANCE;
  }
  text_x = static_cast<int16_t>(text_x + advance);
}

void compose_hangul_syllable(int initial_field, int medial_field, int final_field, uint8_t out[32]) {
  using namespace hangul_tables;
  const int c = johab_initial_map[initial_field & 31];
  const int v = johab_medial_map[medial_field & 31];
  const int f = johab_final_map[final_field & 31];
  const uint8_t* initial = font_initials[initial_set(v, f)][c];
  const uint8_t* medial = font_medials[medial_set(c, f)][v];
  const uint8_t* final_glyph = font_finals[final_set_by_medial[v]][f];
  for (int i = 0; i < 32; ++i) {
    uint8_t byte = c != 0 ? initial[i] : 0;
    if (v != 0) byte |= medial[i];
    if (f != 0) byte |= final_glyph[i];
    out[i] = byte;
  }
}

void draw_hangul_syllable(const PixelView& view, int initial_field, int medial_field, int final_field,
                          uint8_t colour) {
  uint8_t glyph[32];
  compose_hangul_syllable(initial_field, medial_field, final_field, glyph);
  draw_glyph16(view, text_x, text_y, glyph, colour);
  text_x = static_cast<int16_t>(text_x + SYLLABLE_ADVANCE);
}

void draw_text(const PixelView& view, int x, int y, uint8_t colour, const char* string) {
  draw_bytes(view, x, y, colour, reinterpret_cast<const uint8_t*>(string), SIZE_MAX);
}

void draw_typewriter_text(const PixelView& view, int x, int y, uint8_t colour) {
  if (typewriter_busy != 1) return;
  // typewriter_text always holds its terminator, so a syllable's second byte is in the buffer.
  draw_bytes(view, x, y, colour, typewriter_text, static_cast<size_t>(typewriter_visible));
  if (typewriter_tick == 1) {
    typewriter_tick = 0;
    ++typewriter_visible;
  } else {
    typewriter_tick = 1;
  }
  if (typewriter_visible >= typewriter_length) {
    typewriter_busy = 0;
    typewriter_visible = 0;
    typewriter_tick = 0;
  }
}

void draw_text(int x, int y, uint8_t colour, const char* string) {
  if (locked_pixels == nullptr) return;
  draw_text(back_buffer_locked_view(), x, y, colour, string);
}

void print_text(int x, int y, uint8_t colour, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(print_buffer, sizeof print_buffer, format, arguments);
  va_end(arguments);
  BackBufferLock lock;
  if (!lock.ok()) return;
  locked_pixels = lock.view().pixels;
  draw_text(lock.view(), x, y, colour, print_buffer);
  locked_pixels = nullptr;
}

void start_typewriter_text(const char* format, ...) {
  if (typewriter_busy == 1) return;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(print_buffer, sizeof print_buffer, format, arguments);
  va_end(arguments);
  std::memset(typewriter_text, 0, sizeof typewriter_text);
  // The typewriter's buffer is smaller than the formatting buffer: keep what fits with its
  // terminator.
  const size_t length = std::min(std::strlen(print_buffer), sizeof typewriter_text - 1);
  std::memcpy(typewriter_text, print_buffer, length);
  typewriter_length = static_cast<int16_t>(length);
  typewriter_visible = 1;
  typewriter_tick = 0;
  // An empty line has nothing to reveal; busy would never end and a dialogue would wait forever.
  typewriter_busy = length == 0 ? 0 : 1;
  if (length == 0) typewriter_visible = 0;
}

void draw_typewriter_text(int x, int y, uint8_t colour) {
  if (typewriter_busy != 1) return;
  // A lost back buffer shows nothing this frame, but the line still moves on, so that no
  // dialogue waits on a typewriter that cannot draw.
  BackBufferLock lock;
  draw_typewriter_text(lock.view(), x, y, colour);
}

void reset_bitmap_text_state() {
  text_x = text_y = 0;
  locked_pixels = nullptr;
  print_buffer[0] = 0;
  std::memset(typewriter_text, 0, sizeof typewriter_text);
  typewriter_length = typewriter_visible = typewriter_tick = typewriter_busy = 0;
}
