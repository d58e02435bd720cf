#pragma once
// The sound service: static sound buffers made from WAVE data, one per sound slot of the game,
// and one streaming voice kind with a ring buffer for a movie's sound track.
//
// SDL backend: SDL2_mixer, one mixer channel per buffer, so that playing a buffer again restarts
// it and releasing it stops it. Headless backend: a null mixer that plays nothing and logs every
// play as (virtual time, slot, looping) for tests; a buffer counts as playing until its length
// has passed in virtual time (a looping one until it is stopped).
//
// Every call is harmless without a device: creation returns nullptr and plays return false.
// Buffers belong to the main thread; a stream may be locked from the movie timer's thread.

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// The wave format as the game reads it from a "fmt " chunk: the 18 bytes of the original
// platform's WAVEFORMATEX (a 16-byte chunk leaves extra_size 0).
struct WaveFormat {
  uint16_t format_tag = 0;
  uint16_t channels = 0;
  uint32_t samples_per_second = 0;
  uint32_t average_bytes_per_second = 0;
  uint16_t block_align = 0;
  uint16_t bits_per_sample = 0;
  uint16_t extra_size = 0;
};
inline constexpr uint16_t WAVE_FORMAT_PCM = 1;
inline constexpr int WAVE_FORMAT_BYTES = 18;

// True when the format can be played: PCM, 1 or 2 channels, 8 or 16 bits, 1000 .. 192000
// samples a second and a block size of channels x bits / 8.
bool is_playable_wave_format(const WaveFormat& format);

// Opens the audio device (SDL: the mixer; headless: the null mixer). True when sounds can be
// made. Repeated calls cost nothing; the device is closed by the exit hook it registers.
bool sound_open();
bool sound_is_open();
// Stops every buffer and stream and closes the device (also run at exit).
void sound_close();
// Tests: while set, sound_open finds no device (and an open device stays as it is).
void sound_simulate_missing_device(bool missing);

class SoundBuffer;  // opaque; made and released only through the functions below

// A static buffer of `bytes` bytes of silence in the format, tagged with the game's slot
// (for the log). nullptr without a device, for an unplayable format or for fewer bytes than
// one sample block.
SoundBuffer* sound_create_buffer(int slot, const WaveFormat& format, uint32_t bytes);
// The whole buffer to write samples into; empty for nullptr. Unlock makes them playable.
std::span<uint8_t> sound_lock_buffer(SoundBuffer* buffer);
// False when the samples could not be handed to the mixer (the buffer then stays silent).
bool sound_unlock_buffer(SoundBuffer* buffer);
// Plays from the first sample, once or looping until stopped; a buffer that is playing
// starts again from the beginning. False for nullptr or when the mixer refuses.
bool sound_play_buffer(SoundBuffer* buffer, bool looping);
void sound_stop_buffer(SoundBuffer* buffer);
bool sound_buffer_playing(const SoundBuffer* buffer);
// Stops and frees the buffer; nullptr is left alone.
void sound_release_buffer(SoundBuffer* buffer);

class SoundStream;  // opaque

// A streaming voice: a ring of `ring_bytes` bytes of silence in the format that plays round
// and round while the owner refills it ahead of the play position. nullptr without a device,
// for an unplayable format or a ring smaller than one sample block.
SoundStream* sound_create_stream(const WaveFormat& format, uint32_t ring_bytes);
// Bytes offset .. offset + bytes - 1 of the ring to write into; the ring is held (the mixer
// waits) until sound_unlock_stream. Empty, and nothing held, when the range is empty or leaves
// the ring.
std::span<uint8_t> sound_lock_stream(SoundStream* stream, uint32_t offset, uint32_t bytes);
void sound_unlock_stream(SoundStream* stream);
// Plays looping from the current position. False for nullptr.
bool sound_play_stream(SoundStream* stream);
void sound_stop_stream(SoundStream* stream);
// The play position in bytes from the start of the ring (a multiple of the block size).
void sound_set_stream_position(SoundStream* stream, uint32_t offset);
uint32_t sound_stream_position(SoundStream* stream);
bool sound_stream_playing(SoundStream* stream);
// Stops and frees the stream; nullptr is left alone.
void sound_release_stream(SoundStream* stream);

// What the mixer was asked to play: in both backends; headless runs also write each play to
// the platform log.
struct SoundPlay {
  uint32_t time_ms;  // ticks_ms() when it started
  int slot;          // the slot the buffer was made for; -1 for a stream
  bool looping;
};
std::vector<SoundPlay> sound_play_log();
void sound_clear_play_log();

}  // namespace platform
