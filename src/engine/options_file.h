#pragma once
// The options file "talvorn.opt": the four option globals (data/options.h) as six raw
// little-endian bytes, without magic or checksum.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr const char* OPTIONS_FILE = "talvorn.opt";
inline constexpr size_t OPTIONS_FILE_SIZE = 6;

// The six options bytes of the current option globals: music_off, effects_off, brightness,
// unit_walk_animation.
std::vector<uint8_t> encode_options();
// Takes the six options bytes into the option globals: true, or false (nothing changed) when
// fewer are given (a longer file is read from its start).
bool decode_options(std::span<const uint8_t> bytes);
// 1 when "talvorn.opt" was read into the option globals; 0 when it does not open or is shorter
// than its six bytes (reported; the globals keep their values then).
int read_options();
// Writes "talvorn.opt" whole through platform::replace_file, so a failed write keeps the old
// file. 1 when the new file is in place, else 0 (reported).
int write_options();
