#pragma once
// Writing a file so that it is either wholly the new one or still the old one: every file the
// game writes (options, saves, the battle backup) goes through this. A kill, a full disk or a
// read-only folder in the middle of a write never leaves a damaged or half-written file behind.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Writes bytes as the data name (resolved as for any file the game creates): a new temporary
// file created exclusively beside the target (never through a link planted there), the whole
// write checked, flushed to disk, renamed over the target, the folder flushed. On any failure
// the old file stays as it was, the temporary file is removed, false is returned and *error
// (when given) says what failed.
bool replace_file(const char* name, std::span<const uint8_t> bytes, std::string* error = nullptr);

// Creates a new file exclusively (fails when anything, a link included, has that name) and
// writes bytes to it, flushed; a partial file is removed. For files that never replace another
// (screenshots).
bool create_new_file(const char* name, std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace platform
