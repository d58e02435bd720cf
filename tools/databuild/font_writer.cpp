// The two bitmap fonts, "english.fnt" and "hangul.fnt", from GNU Unifont.
//
// english.fnt takes Unifont's 8 x 16 glyphs of codes 0x20 .. 0x7E and 0xA0 .. 0xFF (the control
// codes stay blank). hangul.fnt needs jamo glyphs in the game's glyph sets (8 of initials, 4 of
// vowels, 4 of finals, chosen by hangul_tables), which Unifont does not have as such: it has all
// 11172 composed syllables. Each jamo of a set is recovered from the syllables that use that
// set: in a syllable, the pixels that every other initial (or final) shares in the same context
// belong to the rest of the syllable, so what remains belongs to the jamo; a pixel is kept when
// it remains in at least half of the contexts. Vowels are what is left of a syllable once its
// recovered initial and final are taken away. Composing these again gives Unifont's syllables,
// exactly for most and within a few pixels for the rest.
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "databuild/registry.h"
#include "engine/bitmap_text.h"
#include "engine/hangul_tables.h"

namespace {

constexpr const char* UNIFONT_HEX = "/usr/share/unifont/unifont.hex";

using Rows = std::array<uint16_t, 16>;  // one glyph row a value, the leftmost pixel in the top bit

struct Unifont {
  std::map<uint32_t, std::string> hex;  // code point -> the glyph's hex digits
};

Unifont read_unifont() {
  std::ifstream in(UNIFONT_HEX);
  if (!in)
    throw std::runtime_error(std::string("cannot read ") + UNIFONT_HEX + " (install the unifont package)");
  Unifont font;
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const uint32_t code = static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    if (code <= 0xFF || (code >= 0xAC00 && code <= 0xD7A3)) font.hex[code] = line.substr(colon + 1);
  }
  return font;
}

// The glyph's rows when it is digits_per_row x 4 pixels wide (2: 8 pixels, 4: 16 pixels).
bool glyph_rows(const Unifont& font, uint32_t code, size_t digits_per_row, Rows* out) {
  auto it = font.hex.find(code);
  if (it == font.hex.end() || it->second.size() != digits_per_row * 16) return false;
  for (size_t row = 0; row < 16; ++row) {
    (*out)[row] = static_cast<uint16_t>(
        std::stoul(it->second.substr(row * digits_per_row, digits_per_row), nullptr, 16));
  }
  return true;
}

std::vector<uint8_t> ascii_font(const Unifont& font) {
  std::vector<uint8_t> bytes(ASCII_FONT_SIZE, 0);
  for (uint32_t code = 0; code < 256; ++code) {
    const bool printable = (code >= 0x20 && code < 0x7F) || code >= 0xA0;
    Rows rows;
    if (!printable || !glyph_rows(font, code, 2, &rows)) continue;
    for (size_t row = 0; row < 16; ++row) bytes[code * 16 + row] = static_cast<uint8_t>(rows[row]);
  }
  return bytes;
}

// Recovers the jamo sets from the composed syllables (see the top of the file).
class JamoRecovery {
 public:
  explicit JamoRecovery(const Unifont& font) {
    for (int c = 1; c <= 19; ++c) {
      for (int v = 1; v <= 21; ++v) {
        for (int f = 0; f <= 27; ++f) {
          const uint32_t code = 0xAC00 + static_cast<uint32_t>(((c - 1) * 21 + (v - 1)) * 28 + f);
          if (!glyph_rows(font, code, 4, &syllables_[c][v][f]))
            throw std::runtime_error("Unifont lacks a syllable");
        }
      }
    }
    recover_initials();
    recover_finals();
    recover_medials();
  }

  std::vector<uint8_t> hangul_font() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(HANGUL_FONT_SIZE);
    auto append = [&](const Rows& rows) {
      for (uint16_t row : rows) {
        bytes.push_back(static_cast<uint8_t>(row >> 8));
        bytes.push_back(static_cast<uint8_t>(row & 0xFF));
      }
    };
    for (const auto& set : initials_)
      for (const Rows& glyph : set) append(glyph);
    for (const auto& set : medials_)
      for (const Rows& glyph : set) append(glyph);
    for (const auto& set : finals_)
      for (const Rows& glyph : set) append(glyph);
    if (bytes.size() != HANGUL_FONT_SIZE) throw std::logic_error("hangul font size");
    return bytes;
  }

 private:
  static constexpr int REPRESENTATIVE_FINALS[] = {4, 8, 16, 21, 1};

  const Rows& syllable(int c, int v, int f) const { return syllables_[c][v][f]; }

  static Rows without(Rows a, const Rows& b) {
    for (size_t i = 0; i < 16; ++i) a[i] = static_cast<uint16_t>(a[i] & ~b[i]);
    return a;
  }
  // The pixels set in at least half of the glyphs.
  static Rows majority(const std::vector<Rows>& glyphs) {
    Rows out{};
    for (size_t row = 0; row < 16; ++row) {
      for (int bit = 0; bit < 16; ++bit) {
        size_t count = 0;
        for (const Rows& glyph : glyphs) count += (glyph[row] >> bit) & 1;
        if (2 * count >= glyphs.size()) out[row] = static_cast<uint16_t>(out[row] | 1u << bit);
      }
    }
    return out;
  }
  // What all initials share in the syllables of vowel v and final f.
  Rows common_to_initials(int v, int f) const {
    Rows common;
    common.fill(0xFFFF);
    for (int c = 1; c <= 19; ++c) {
      for (size_t i = 0; i < 16; ++i) common[i] &= syllable(c, v, f)[i];
    }
    return common;
  }
  Rows common_to_finals(int c, int v) const {
    Rows common;
    common.fill(0xFFFF);
    for (int f = 1; f <= 27; ++f) {
      for (size_t i = 0; i < 16; ++i) common[i] &= syllable(c, v, f)[i];
    }
    return common;
  }

  void recover_initials() {
    for (int set = 0; set < 8; ++set) {
      const bool with_final = set >= 5;
      std::vector<int> finals =
          with_final ? std::vector<int>(std::begin(REPRESENTATIVE_FINALS), std::end(REPRESENTATIVE_FINALS))
                     : std::vector<int>{0};
      for (int c = 1; c <= 19; ++c) {
        std::vector<Rows> residuals;
        for (int v = 1; v <= 21; ++v) {
          if (hangul_tables::initial_set(v, with_final ? 1 : 0) != set) continue;
          for (int f : finals) residuals.push_back(without(syllable(c, v, f), common_to_initials(v, f)));
        }
        if (!residuals.empty()) initials_[set][c] = majority(residuals);
      }
    }
  }

  void recover_finals() {
    for (int set = 0; set < 4; ++set) {
      for (int f = 1; f <= 27; ++f) {
        std::vector<Rows> residuals;
        for (int v = 1; v <= 21; ++v) {
          if (hangul_tables::final_set_by_medial[v] != set) continue;
          for (int c : {1, 3, 12, 7}) residuals.push_back(without(syllable(c, v, f), common_to_finals(c, v)));
        }
        if (!residuals.empty()) finals_[set][f] = majority(residuals);
      }
    }
  }

  void recover_medials() {
    for (int set = 0; set < 4; ++set) {
      const bool with_final = set >= 2;
      for (int v = 1; v <= 21; ++v) {
        std::vector<Rows> residuals;
        for (int c = 1; c <= 19; ++c) {
          if (hangul_tables::medial_set(c, with_final ? 1 : 0) != set) continue;
          for (int f = with_final ? 1 : 0; f <= (with_final ? 27 : 0); ++f) {
            Rows rest = without(syllable(c, v, f), initials_[hangul_tables::initial_set(v, f)][c]);
            if (f != 0) rest = without(rest, finals_[hangul_tables::final_set_by_medial[v]][f]);
            residuals.push_back(rest);
          }
        }
        medials_[set][v] = majority(residuals);
      }
    }
  }

  Rows syllables_[20][22][28] = {};
  Rows initials_[8][20] = {};
  Rows medials_[4][22] = {};
  Rows finals_[4][28] = {};
};

}  // namespace

DATASET_WRITER(fonts) {
  const Unifont font = read_unifont();
  databuild::write_file(context, "english.fnt", ascii_font(font));
  auto recovery = std::make_unique<JamoRecovery>(font);  // the syllable table is large for a stack
  databuild::write_file(context, "hangul.fnt", recovery->hangul_font());
}
