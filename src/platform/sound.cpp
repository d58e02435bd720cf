/*
 * Plays whole sound buffers and looping ring streams through SDL2_mixer, or only keeps time for
 * them in headless runs. A buffer is created, filled through lock, and converted to the mixer's
 * format by unlock; playing then starts that chunk on the channel the buffer owns. A stream
 * instead loops a silent chunk, and an effect on the mixer's thread overwrites the silence with
 * converted ring data, so a mutex guards the ring, its position and its playing flag. Creation
 * needs a successful sound_open first. Started plays of both kinds go into one log.
 */
#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/byte_writer.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/sound_mixer.h"

namespace platform {

// Mixer channels: one per live buffer or stream. The game holds at most 101 buffers and one
// movie stream at a time, so this leaves room.
constexpr int MIXER_CHANNELS = 256;

class SoundBuffer {
 public:
  int slot = 0;
  WaveFormat format;
  std::vector<uint8_t> samples;
  Mix_Chunk* chunk = nullptr;  // SDL: the samples in the mixer's format
  int channel = -1;            // SDL
  bool playing = false;        // headless
  bool looping = false;        // headless
  uint32_t started_ms = 0;     // headless
};

class SoundStream {
 public:
  WaveFormat format;
  std::vector<uint8_t> ring;
  std::mutex mutex;  // the ring and read_position, against the mixer's thread
  // Offset of the next ring byte for the converter, kept on a block boundary. In a headless run it
  // is the offset at started_ms and does not move while the stream plays.
  uint32_t read_position = 0;
  bool playing = false;
  int channel = -1;                    // SDL
  SDL_AudioStream* convert = nullptr;  // SDL: ring format to mixer format
  // The carrier chunk points into this memory instead of copying it, so it must not be resized or
  // freed while the carrier exists.
  std::vector<uint8_t> carrier_samples;
  Mix_Chunk* carrier = nullptr;  // SDL: a looping silent chunk the ring is mixed into
  uint32_t started_ms = 0;       // headless
};

namespace {

struct SoundState {
  bool open = false;
  bool missing = false;
  // Stays true after a close, so that opening again does not register the hook twice.
  bool exit_hook = false;
  std::vector<bool> channel_used = std::vector<bool>(MIXER_CHANNELS, false);
  std::vector<SoundPlay> plays;
  std::mutex plays_mutex;
};

SoundState& state() {
  static SoundState s;
  return s;
}

struct MixerState {
  bool open = false;
  bool exit_hook = false;
};

MixerState& mixer() {
  static MixerState m;
  return m;
}

// Returns the lowest free channel, or -1 when all are taken. The owner keeps it until release, so
// no two live sounds can cut each other off.
int take_channel() {
  auto& used = state().channel_used;
  for (int c = 0; c < MIXER_CHANNELS; ++c) {
    if (!used[c]) {
      used[c] = true;
      return c;
    }
  }
  return -1;
}

// Ignores -1, which lets headless releases and failed creations call it without a check.
void give_channel(int channel) {
  if (channel >= 0 && channel < MIXER_CHANNELS) state().channel_used[channel] = false;
}

void record_play(int slot, bool looping) {
  SoundPlay play{ticks_ms(), slot, looping};
  {
    std::lock_guard<std::mutex> lock(state().plays_mutex);
    state().plays.push_back(play);
  }
  if (headless()) {
    if (slot >= 0) {
      log("sound: play slot %d%s", slot, looping ? " looping" : "");
    } else {
      log("sound: play stream");
    }
  }
}

// Milliseconds that `bytes` bytes of the format last.
uint32_t duration_ms(const WaveFormat& format, size_t bytes) {
  // Rounds up, so a started millisecond counts: 50 blocks at 22050 Hz last 2.27 ms and give 3. The
  // 64-bit product keeps long buffers from overflowing.
  uint64_t blocks = bytes / format.block_align;
  return static_cast<uint32_t>((blocks * 1000 + format.samples_per_second - 1) / format.samples_per_second);
}

// A complete WAVE file in memory, for SDL2_mixer to convert into its own format.
std::vector<uint8_t> wave_file_bytes(const WaveFormat& format, const std::vector<uint8_t>& samples) {
  ByteWriter out(44 + samples.size() + 1);
  const uint32_t size = static_cast<uint32_t>(samples.size());
  out.put_text("RIFF");
  // Counts everything after this field, including the pad byte. For 3 data bytes that is 36 + 3 +
  // 1 = 40, in a file of 48 bytes.
  out.put_u32(4 + 8 + 16 + 8 + size + (size & 1));
  out.put_text("WAVE");
  out.put_text("fmt ");
  out.put_u32(16);
  out.put_u16(format.format_tag);
  out.put_u16(format.channels);
  out.put_u32(format.samples_per_second);
  // The byte rate is computed here because is_playable_wave_format does not check
  // average_bytes_per_second.
  out.put_u32(format.samples_per_second * format.block_align);
  out.put_u16(format.block_align);
  out.put_u16(format.bits_per_sample);
  out.put_text("data");
  out.put_u32(size);
  out.put_bytes(samples);
  // RIFF chunks start on even offsets; the pad byte is left out of the data size above.
  if (size & 1) out.put_u8(0);
  return out.take();
}

SDL_AudioFormat sdl_format_of(const WaveFormat& format) {
  return format.bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

// Runs on the mixer's thread: replaces the carrier's silence with the ring's sound.
void mix_stream(int, void* out, int length, void* user) {
  auto* stream = static_cast<SoundStream*>(user);
  std::lock_guard<std::mutex> lock(stream->mutex);
  // The channel can still be mixed while the stream is not playing; silence is written without
  // advancing the ring.
  if (!stream->playing || stream->convert == nullptr || stream->ring.empty()) {
    std::memset(out, 0, static_cast<size_t>(length));
    return;
  }
  const uint32_t ring = static_cast<uint32_t>(stream->ring.size());
  // Data is fed in whole blocks, about 1024 bytes at a time, so the read position never lands
  // inside a sample.
  const uint32_t step = std::max<uint32_t>(stream->format.block_align,
                                           1024u / stream->format.block_align * stream->format.block_align);
  // Feeds the converter until it can fill the request. A piece stops at the ring's end and the
  // position wraps: in a 3000-byte ring at 2048, n is 952 and the next piece starts at 0.
  while (SDL_AudioStreamAvailable(stream->convert) < length) {
    uint32_t n = std::min(step, ring - stream->read_position);
    if (SDL_AudioStreamPut(stream->convert, stream->ring.data() + stream->read_position,
                           static_cast<int>(n)) != 0)
      break;
    stream->read_position = (stream->read_position + n) % ring;
  }
  // The result is negative on an error and may be short if feeding stopped early; the rest of the
  // output is then silenced.
  int got = SDL_AudioStreamGet(stream->convert, out, length);
  if (got < length)
    std::memset(static_cast<uint8_t*>(out) + std::max(got, 0), 0,
                static_cast<size_t>(length - std::max(got, 0)));
}

}  // namespace

namespace detail {

bool mixer_open() {
  // The open flag stays false in headless runs, so mixer_close has nothing to do there.
  if (headless()) return true;
  MixerState& m = mixer();
  if (m.open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("sound: no audio device (%s)", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    log("sound: the mixer does not open (%s)", Mix_GetError());
    // Gives back the reference taken by SDL_InitSubSystem, so a later attempt starts from a
    // balanced count.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL2_mixer starts with only 8 channels, while take_channel hands out numbers up to 255.
  Mix_AllocateChannels(MIXER_CHANNELS);
  m.open = true;
  if (!m.exit_hook) {
    m.exit_hook = true;
    add_exit_hook(&mixer_close);
  }
  return true;
}

bool mixer_is_open() { return headless() || mixer().open; }

void mixer_close() {
  MixerState& m = mixer();
  if (!m.open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m.open = false;
}

}  // namespace detail

// Buffers and streams are created only after this check. It rules out a zero block size or sample
// rate, which the code here divides by. Two channels of 16 bits need a block size of 2 * 16 / 8 =
// 4.
bool is_playable_wave_format(const WaveFormat& f) {
  return f.format_tag == WAVE_FORMAT_PCM && (f.channels == 1 || f.channels == 2) &&
         (f.bits_per_sample == 8 || f.bits_per_sample == 16) && f.samples_per_second >= 1000 &&
         f.samples_per_second <= 192000 && f.block_align == f.channels * f.bits_per_sample / 8;
}

bool sound_open() {
  SoundState& s = state();
  if (s.open) return true;
  if (s.missing) return false;
  if (!detail::mixer_open()) return false;
  s.open = true;
  if (!s.exit_hook) {
    s.exit_hook = true;
    add_exit_hook(&sound_close);
  }
  return true;
}

bool sound_is_open() { return state().open; }

void sound_close() {
  SoundState& s = state();
  if (!s.open) return;
  // Only the channels are halted; the mixer stays open because the CD service shares it. The check
  // lets this run before or after mixer_close. Buffers and streams still have to be released by
  // their owners.
  if (!headless() && detail::mixer_is_open()) Mix_HaltChannel(-1);
  s.open = false;
}

void sound_simulate_missing_device(bool missing) { state().missing = missing; }

SoundBuffer* sound_create_buffer(int slot, const WaveFormat& format, uint32_t bytes) {
  if (!state().open || !is_playable_wave_format(format) || bytes < format.block_align) return nullptr;
  int channel = -1;
  if (!headless()) {
    channel = take_channel();
    if (channel < 0) return nullptr;
  }
  auto* buffer = new SoundBuffer;
  buffer->slot = slot;
  buffer->format = format;
  // Cuts the size down to whole blocks: 1003 bytes of 4-byte blocks become 1000. Silence is 0x80
  // in unsigned 8-bit samples and 0 in signed 16-bit ones.
  buffer->samples.assign(bytes - bytes % format.block_align, format.bits_per_sample == 8 ? 0x80 : 0);
  buffer->channel = channel;
  return buffer;
}

std::span<uint8_t> sound_lock_buffer(SoundBuffer* buffer) {
  if (buffer == nullptr) return {};
  return buffer->samples;
}

bool sound_unlock_buffer(SoundBuffer* buffer) {
  if (buffer == nullptr) return false;
  if (headless()) return true;
  if (!detail::mixer_is_open()) return false;
  // The channel may still be reading the old chunk, so it is halted before the chunk is freed.
  // Unlocking a playing buffer therefore stops it.
  if (buffer->chunk != nullptr) {
    Mix_HaltChannel(buffer->channel);
    Mix_FreeChunk(buffer->chunk);
    buffer->chunk = nullptr;
  }
  // The loader converts into memory of its own, so this copy can go when the function returns.
  // Later writes to the samples are not heard until the next unlock.
  std::vector<uint8_t> file = wave_file_bytes(buffer->format, buffer->samples);
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  if (rw == nullptr) return false;
  buffer->chunk = Mix_LoadWAV_RW(rw, 1);
  if (buffer->chunk == nullptr) log("sound: slot %d cannot be mixed (%s)", buffer->slot, Mix_GetError());
  return buffer->chunk != nullptr;
}

bool sound_play_buffer(SoundBuffer* buffer, bool looping) {
  if (buffer == nullptr || !state().open) return false;
  if (headless()) {
    buffer->playing = true;
    buffer->looping = looping;
    buffer->started_ms = ticks_ms();
  } else {
    if (buffer->chunk == nullptr) return false;
    // The loop count is the number of repeats: 0 plays once and -1 repeats until halted. A refused
    // play returns before the log entry is made.
    if (Mix_PlayChannel(buffer->channel, buffer->chunk, looping ? -1 : 0) < 0) return false;
  }
  record_play(buffer->slot, looping);
  return true;
}

void sound_stop_buffer(SoundBuffer* buffer) {
  if (buffer == nullptr) return;
  buffer->playing = false;
  if (!headless() && detail::mixer_is_open() && buffer->channel >= 0) Mix_HaltChannel(buffer->channel);
}

bool sound_buffer_playing(const SoundBuffer* buffer) {
  if (buffer == nullptr || !state().open) return false;
  if (headless()) {
    if (!buffer->playing) return false;
    // The playing flag stays set after the sound has run out, so the end is worked out from the
    // clock. A 500 ms sound started at 1000 plays at 1499 but not at 1500.
    return buffer->looping ||
           ticks_ms() - buffer->started_ms < duration_ms(buffer->format, buffer->samples.size());
  }
  return buffer->chunk != nullptr && Mix_Playing(buffer->channel) != 0 &&
         Mix_GetChunk(buffer->channel) == buffer->chunk;
}

void sound_release_buffer(SoundBuffer* buffer) {
  if (buffer == nullptr) return;
  if (!headless() && detail::mixer_is_open()) {
    // Halt, free, then give the channel back: a new buffer may take the channel as soon as it is
    // marked free.
    Mix_HaltChannel(buffer->channel);
    if (buffer->chunk != nullptr) Mix_FreeChunk(buffer->chunk);
  }
  give_channel(buffer->channel);
  delete buffer;
}

SoundStream* sound_create_stream(const WaveFormat& format, uint32_t ring_bytes) {
  if (!state().open || !is_playable_wave_format(format) || ring_bytes < format.block_align) return nullptr;
  auto* stream = new SoundStream;
  stream->format = format;
  stream->ring.assign(ring_bytes - ring_bytes % format.block_align, format.bits_per_sample == 8 ? 0x80 : 0);
  if (!headless()) {
    int frequency = 0, channels = 0;
    Uint16 mixer_format = 0;
    // The device may have opened with another rate or channel count than requested, so the
    // converter is built for the actual values.
    if (Mix_QuerySpec(&frequency, &mixer_format, &channels) == 0) {
      delete stream;
      return nullptr;
    }
    stream->convert = SDL_NewAudioStream(sdl_format_of(format), static_cast<Uint8>(format.channels),
                                         static_cast<int>(format.samples_per_second), mixer_format,
                                         static_cast<Uint8>(channels), frequency);
    stream->channel = take_channel();
    if (stream->convert == nullptr || stream->channel < 0) {
      if (stream->convert != nullptr) SDL_FreeAudioStream(stream->convert);
      give_channel(stream->channel);
      delete stream;
      return nullptr;
    }
    // With 16-bit stereo output a frame has 16 / 8 * 2 = 4 bytes, so the carrier holds 4096 bytes.
    // Its length does not limit the stream, since it loops.
    int frame_bytes = SDL_AUDIO_BITSIZE(mixer_format) / 8 * channels;
    stream->carrier_samples.assign(static_cast<size_t>(frame_bytes) * 1024, 0);
    stream->carrier = Mix_QuickLoad_RAW(stream->carrier_samples.data(),
                                        static_cast<Uint32>(stream->carrier_samples.size()));
    if (stream->carrier == nullptr) {
      SDL_FreeAudioStream(stream->convert);
      give_channel(stream->channel);
      delete stream;
      return nullptr;
    }
  }
  return stream;
}

std::span<uint8_t> sound_lock_stream(SoundStream* stream, uint32_t offset, uint32_t bytes) {
  // Offset is tested first so that the subtraction cannot wrap. In a 1000-byte ring, offset 900
  // with 200 bytes fails because only 100 remain.
  if (stream == nullptr || bytes == 0 || offset > stream->ring.size() || bytes > stream->ring.size() - offset)
    return {};
  // Stays locked on return. The same thread must unlock it, only after a non-empty result, and
  // must not call other functions that lock this stream in between.
  stream->mutex.lock();
  return std::span<uint8_t>(stream->ring).subspan(offset, bytes);
}

void sound_unlock_stream(SoundStream* stream) {
  if (stream != nullptr) stream->mutex.unlock();
}

// Where a headless stream has got to: the ring is played at the format's byte rate.
static uint32_t headless_stream_position(SoundStream* stream) {
  // The caller must hold the stream's mutex.
  if (!stream->playing) return stream->read_position;
  uint64_t elapsed = ticks_ms() - stream->started_ms;
  uint64_t blocks = elapsed * stream->format.samples_per_second / 1000;
  uint64_t ring_blocks = stream->ring.size() / stream->format.block_align;
  uint64_t start_block = stream->read_position / stream->format.block_align;
  // Counts in blocks and wraps at the ring's end. At 22050 Hz with 2-byte blocks and a 44100-byte
  // ring, 1500 ms from offset 0 is 33075 blocks, which wraps to block 11025, byte 22050.
  return static_cast<uint32_t>((start_block + blocks) % ring_blocks * stream->format.block_align);
}

bool sound_play_stream(SoundStream* stream) {
  if (stream == nullptr || !state().open) return false;
  if (headless()) {
    std::lock_guard<std::mutex> lock(stream->mutex);
    // A stream that is already playing keeps its start time, so its position does not jump back.
    if (!stream->playing) {
      stream->playing = true;
      stream->started_ms = ticks_ms();
    }
  } else {
    // Halting also drops the channel's effects, so mix_stream is registered anew for each play. It
    // happens outside the stream's mutex: the mixer's thread takes the audio lock first and then
    // this mutex, and the opposite order could deadlock.
    Mix_HaltChannel(stream->channel);
    {
      std::lock_guard<std::mutex> lock(stream->mutex);
      // Set before the channel starts, or the first mix could find the flag false and write
      // silence.
      stream->playing = true;
    }
    if (Mix_RegisterEffect(stream->channel, &mix_stream, nullptr, stream) == 0 ||
        Mix_PlayChannel(stream->channel, stream->carrier, -1) < 0) {
      Mix_HaltChannel(stream->channel);
      std::lock_guard<std::mutex> lock(stream->mutex);
      stream->playing = false;
      return false;
    }
  }
  record_play(-1, true);
  return true;
}

void sound_stop_stream(SoundStream* stream) {
  if (stream == nullptr) return;
  if (!headless() && detail::mixer_is_open()) Mix_HaltChannel(stream->channel);
  std::lock_guard<std::mutex> lock(stream->mutex);
  // Freezes the computed position while the playing flag is still set; once it is cleared,
  // read_position is returned as it stands.
  if (headless()) stream->read_position = headless_stream_position(stream);
  stream->playing = false;
}

void sound_set_stream_position(SoundStream* stream, uint32_t offset) {
  if (stream == nullptr) return;
  std::lock_guard<std::mutex> lock(stream->mutex);
  // Wraps and then rounds down to a block: in a 1000-byte ring with 4-byte blocks, 1006 becomes 6
  // and then 4.
  uint32_t position = offset % static_cast<uint32_t>(stream->ring.size());
  stream->read_position = position - position % stream->format.block_align;
  // Headless time now counts from the new position. With SDL, the converter is cleared so that
  // sound queued from the old position is not heard.
  stream->started_ms = ticks_ms();
  if (stream->convert != nullptr) SDL_AudioStreamClear(stream->convert);
}

uint32_t sound_stream_position(SoundStream* stream) {
  if (stream == nullptr) return 0;
  std::lock_guard<std::mutex> lock(stream->mutex);
  return headless() ? headless_stream_position(stream) : stream->read_position;
}

bool sound_stream_playing(SoundStream* stream) {
  if (stream == nullptr) return false;
  std::lock_guard<std::mutex> lock(stream->mutex);
  return stream->playing;
}

void sound_release_stream(SoundStream* stream) {
  if (stream == nullptr) return;
  if (!headless() && detail::mixer_is_open()) {
    // The mixer's thread uses the carrier, converter and ring, so the channel is halted before
    // they are freed.
    Mix_HaltChannel(stream->channel);
    if (stream->carrier != nullptr) Mix_FreeChunk(stream->carrier);
  }
  if (stream->convert != nullptr) SDL_FreeAudioStream(stream->convert);
  give_channel(stream->channel);
  delete stream;
}

std::vector<SoundPlay> sound_play_log() {
  std::lock_guard<std::mutex> lock(state().plays_mutex);
  return state().plays;
}

void sound_clear_play_log() {
  std::lock_guard<std::mutex> lock(state().plays_mutex);
  state().plays.clear();
}

}  // namespace platform
