#pragma once
// The play length of an audio file read from its own header, where the header says it exactly:
// PCM WAVE (the data chunk's size over the frame size) and FLAC (STREAMINFO's sample count).
// Other files, and headers that leave the length open, need a demuxer.

#include <cstdint>
#include <span>

namespace platform {

// Reads from the first bytes of a file of file_size bytes; microseconds rounded to the nearest,
// as the demuxer gives them. false when the header does not settle the length.
bool audio_header_length(std::span<const uint8_t> head, uint64_t file_size, uint64_t* microseconds);

// A PCM WAVE whose data chunk claims more bytes than the file of file_size holds: a track cut
// short, which still plays as far as it goes.
bool wave_data_cut_short(std::span<const uint8_t> head, uint64_t file_size);

}  // namespace platform
