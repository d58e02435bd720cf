#pragma once
// Our stand-in for the multimedia file functions the game reads its WAVE data with: a RIFF
// file opened from a data name (or taken from bytes), a position that can be moved, and
// chunks that are descended into and ascended out of. Unknown chunks are skipped and pad
// bytes honoured; nothing is ever read past the end of a chunk or of the file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A four-character code as it is stored ("RIFF", "WAVE", "fmt ", "data").
constexpr uint32_t four_cc(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24;
}

struct RiffChunk {
  uint32_t id = 0;
  uint32_t size = 0;       // bytes of data, as stored (the pad byte not counted)
  uint32_t form_type = 0;  // "RIFF" and "LIST" chunks only
  size_t data_offset = 0;  // file position of the data (after the form type of a RIFF chunk)
};

class RiffFile {
 public:
  // Opens an existing data file (data name, any case; see files.h); nullptr when it does not
  // open. The whole file is read at once, so later reads never touch the disk.
  static std::unique_ptr<RiffFile> open(const char* name);
  static std::unique_ptr<RiffFile> from_bytes(std::vector<uint8_t> bytes);

  size_t length() const { return bytes_.size(); }
  size_t position() const { return position_; }
  // Moves to offset from origin 0 start, 1 current, 2 end; the new position, or -1 (and the
  // position unchanged) when it would leave 0 .. length.
  int64_t seek(int64_t offset, int origin);
  // Copies up to `count` bytes from the position on and moves past them; how many were copied.
  size_t read(void* out, size_t count);

  // Finds, from the position on, the next chunk with the id (and, for "RIFF" and "LIST", the
  // form type) inside `parent` (or anywhere up to the end of the file when nullptr), skipping
  // other chunks, and moves to its data. False when there is none or a header is cut off.
  bool descend(RiffChunk* chunk, const RiffChunk* parent, uint32_t id, uint32_t form_type = 0);
  // Moves past the chunk's data and its pad byte (clamped to the end of the file).
  bool ascend(const RiffChunk& chunk);

 private:
  explicit RiffFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool read_u32(size_t at, uint32_t* value) const;
  size_t end_of(const RiffChunk& chunk) const;

  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace platform
