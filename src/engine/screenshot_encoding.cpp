// The screenshot's bytes, apart from the device: the builder writes the same header.
#include <algorithm>

#include "edition.h"
#include "engine/byte_cursor.h"
#include "engine/screenshot.h"
#include "platform/byte_writer.h"
#include "platform/platform.h"

namespace {

constexpr int LAST_COLUMN = SCREENSHOT_WIDTH - 1;

}  // namespace

PcxHeader screenshot_header() {
  platform::ByteWriter out(PCX_HEADER_SIZE);
  out.put_u8(10);  // manufacturer
  out.put_u8(5);   // version
  out.put_u8(1);   // run-length coding
  out.put_u8(8);   // bits per pixel
  out.pad_to(8);   // xmin, ymin
  // The maxima are inclusive, hence 639 and 479.
  out.put_u16(SCREENSHOT_WIDTH - 1);
  out.put_u16(SCREENSHOT_HEIGHT - 1);
  out.put_u16(SCREENSHOT_WIDTH);  // dots per inch
  out.put_u16(SCREENSHOT_HEIGHT);
  // Offsets 16 to 64 hold the 16-colour palette and a reserved byte, which an 8-bit picture does
  // not use.
  out.pad_to(65);
  out.put_u8(1);  // colour planes
  // Bytes per coded row of one plane, which a reader needs to split the runs into rows.
  out.put_u16(SCREENSHOT_WIDTH);
  out.pad_to(PCX_HEADER_SIZE);
  PcxHeader header;
  std::copy(out.bytes().begin(), out.bytes().end(), header.begin());
  return header;
}

PcxHeader edition_screenshot_header() {
  if constexpr (kKoreanEdition) {
    std::vector<uint8_t> bytes;
    std::span<const uint8_t> copied;
    if (read_whole_file("pcxhead.dat", &bytes)) {
      ByteCursor cursor(bytes);
      // A file under 128 bytes falls through to the log line and the built header; bytes after the
      // 128th are ignored.
      if (cursor.read_bytes(PCX_HEADER_SIZE, &copied)) {
        PcxHeader header;
        std::copy(copied.begin(), copied.end(), header.begin());
        return header;
      }
    }
    platform::log("screenshot: \"pcxhead.dat\" is missing or short; writing the standard header");
  }
  return screenshot_header();
}

void encode_screenshot_rows(const PixelView& view, std::vector<uint8_t>& out) {
  if (view.pixels == nullptr || view.pitch < SCREENSHOT_WIDTH || view.height < SCREENSHOT_HEIGHT) return;
  for (int y = 0; y < SCREENSHOT_HEIGHT; ++y) {
    const uint8_t* row = view.pixels + static_cast<size_t>(y) * static_cast<size_t>(view.pitch);
    int column = 0;
    while (column < SCREENSHOT_WIDTH) {
      const uint8_t b = row[column];
      // A byte with both top bits set would be read as a run count, so it needs a count of 1
      // before it.
      if (b >= 0xC0) {
        out.push_back(0xC1);
        out.push_back(b);
        ++column;
        continue;
      }
      // A run never takes in the row's last pixel: column 639 is always coded on its own.
      const int limit = column < LAST_COLUMN ? LAST_COLUMN : SCREENSHOT_WIDTH;
      // The count has six bits, hence at most 63. A row of 640 fives becomes ten pairs FF 05 (630
      // pixels), C9 05 for the next nine and a lone 05 for column 639.
      int n = 1;
      while (n < 63 && column + n < limit && row[column + n] == b) ++n;
      if (n > 1) out.push_back(static_cast<uint8_t>(0xC0 | n));
      out.push_back(b);
      column += n;
    }
  }
}

std::vector<uint8_t> encode_screenshot(const PixelView& view, const PcxHeader& header,
                                       const uint8_t (&palette)[256][3]) {
  std::vector<uint8_t> out(header.begin(), header.end());
  // The worst case is two bytes per pixel, so the rows never force the vector to grow again.
  out.reserve(PCX_HEADER_SIZE + 2 * SCREENSHOT_WIDTH * SCREENSHOT_HEIGHT + 1 + sizeof palette);
  encode_screenshot_rows(view, out);
  out.push_back(PCX_PALETTE_MARKER);
  // The marker and palette must be the last 769 bytes, as readers look for them from the file's
  // end.
  out.insert(out.end(), &palette[0][0], &palette[0][0] + sizeof palette);
  return out;
}
