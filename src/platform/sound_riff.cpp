/*
 * Reads a RIFF file from memory, loaded whole from disk or handed over as bytes, through a single
 * position. The caller descends into a chunk, reads its data and ascends past it to reach the next
 * one. Seeking, reading and chunk moves all keep the position within 0 .. length, which the size
 * arithmetic relies on.
 */
#include "platform/sound_riff.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/files.h"

namespace platform {

std::unique_ptr<RiffFile> RiffFile::open(const char* name) {
  auto path = resolve_read_path(name);
  if (!path) return nullptr;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return nullptr;
  return from_bytes(std::move(bytes));
}

std::unique_ptr<RiffFile> RiffFile::from_bytes(std::vector<uint8_t> bytes) {
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<RiffFile>(new RiffFile(std::move(bytes)));
}

int64_t RiffFile::seek(int64_t offset, int origin) {
  if (origin < 0 || origin > 2) return -1;
  int64_t base = origin == 0   ? 0
                 : origin == 1 ? static_cast<int64_t>(position_)
                               : static_cast<int64_t>(length());
  int64_t target = base + offset;
  // The length itself is allowed and means the end of the file, where read returns 0.
  if (target < 0 || target > static_cast<int64_t>(length())) return -1;
  position_ = static_cast<size_t>(target);
  return target;
}

size_t RiffFile::read(void* out, size_t count) {
  size_t available = length() - position_;
  size_t n = count < available ? count : available;
  if (n > 0) std::memcpy(out, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

bool RiffFile::read_u32(size_t at, uint32_t* value) const {
  // Compares by subtraction after the first test, so a large offset cannot wrap round.
  if (at > length() || length() - at < 4) return false;
  const uint8_t* p = bytes_.data() + at;
  *value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return true;
}

// The end of the chunk's data and pad byte, never past the end of the file.
size_t RiffFile::end_of(const RiffChunk& chunk) const {
  // A RIFF or LIST size includes the form type, but data_offset lies after it, so the start moves
  // back 4 bytes. With size 36 and data_offset 12, the data starts at 8 and ends at 44.
  size_t header = chunk.id == four_cc("RIFF") || chunk.id == four_cc("LIST") ? 4 : 0;
  size_t start = chunk.data_offset - header;
  uint64_t end = static_cast<uint64_t>(start) + chunk.size + (chunk.size & 1u);
  return end < length() ? static_cast<size_t>(end) : length();
}

// Chunks that do not match are stepped over whole, so nested ones are found only after descending
// into their container. On failure the position and *chunk are unchanged.
bool RiffFile::descend(RiffChunk* chunk, const RiffChunk* parent, uint32_t id, uint32_t form_type) {
  size_t limit = parent != nullptr ? end_of(*parent) : length();
  size_t at = position_;
  const bool has_form = id == four_cc("RIFF") || id == four_cc("LIST");
  while (at < limit && limit - at >= 8) {
    RiffChunk found;
    if (!read_u32(at, &found.id) || !read_u32(at + 4, &found.size)) return false;
    size_t data = at + 8;
    bool is_form = found.id == four_cc("RIFF") || found.id == four_cc("LIST");
    if (is_form) {
      if (limit - data < 4 || !read_u32(data, &found.form_type)) return false;
      data += 4;
    }
    found.data_offset = data;
    // A form type of 0 accepts any RIFF or LIST chunk with the id.
    if (found.id == id && (!has_form || form_type == 0 || found.form_type == form_type)) {
      *chunk = found;
      position_ = data;
      return true;
    }
    // The 64-bit sum keeps a huge stored size from wrapping back into the file. A chunk with 3
    // data bytes takes 8 + 3 + 1 = 12.
    uint64_t next = static_cast<uint64_t>(at) + 8 + found.size + (found.size & 1u);
    if (next >= limit) return false;
    at = static_cast<size_t>(next);
  }
  return false;
}

bool RiffFile::ascend(const RiffChunk& chunk) {
  position_ = end_of(chunk);
  return true;
}

}  // namespace platform
