#pragma once
// The LZSS decoder of the map files: a 4096-byte history ring whose first 4078 bytes are
// spaces before each file, written from position 4078 on. A flag byte governs the next eight
// items, least significant bit first: 1 a literal byte, 0 a reference of two bytes b1 b2 to
// ring position b1 | (b2 & 0xF0) << 4 of length (b2 & 0x0F) + 3. Every byte produced is also
// stored in the ring. The output goes into up to nine registered blocks, filled in order.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/file_layer.h"

inline constexpr int LZSS_RING_SIZE = 4096;
inline constexpr int LZSS_RING_START = 4078;  // first write position; 0..4077 start as spaces
inline constexpr int LZSS_MIN_LENGTH = 3;
inline constexpr int LZSS_MAX_LENGTH = 18;
inline constexpr int LZSS_MAX_BLOCKS = 9;
inline constexpr int LZSS_CHUNK_SIZE = 32768;  // input is read in chunks of this size

inline constexpr int LZSS_MODE_MEMORY = 0;    // every block goes to its registered memory
inline constexpr int LZSS_MODE_SURFACE = 1;   // block 7 goes straight into map_surface
inline constexpr int LZSS_SURFACE_BLOCK = 6;  // index of block 7

// Called when the block of this index is full; false ends the decoding there.
using LzssBlockCheck = bool (*)(int block_index, void* context);

// Fills ring positions 0..4077 with spaces, sets the write position to 4078, clears the flag
// register and the block list. Ring positions 4078..4095 keep what the last file left there.
void lzss_reset();
// Appends an output block of length bytes; memory may be null (the bytes are dropped). false,
// and nothing registered, when nine blocks are registered already.
bool lzss_add_block(void* memory, size_t length);
// Decodes the whole open file (its length taken from the file system) into the registered
// blocks in order, until the last block is full or the input is used up; an input that ends
// inside a reference stops there. mode LZSS_MODE_SURFACE writes block 7 into map_surface
// (locked for the whole decode; dropped when it is not a 2400 x 1800 picture). check, when
// given, sees every block as it is filled. Returns the number of bytes produced.
size_t lzss_decode_blocks(FileHandle file, int mode, LzssBlockCheck check = nullptr, void* context = nullptr);
// The same as lzss_decode_blocks over bytes in memory.
size_t lzss_decode_bytes(std::span<const uint8_t> input, int mode, LzssBlockCheck check = nullptr,
                         void* context = nullptr);
