#include "devices/sound_bank.h"

#include <algorithm>
#include <cstring>

#include "data/options.h"
#include "devices/application.h"
#include "edition.h"
#include "engine/file_layer.h"
#include "platform/platform.h"

int32_t sound_available = 0;

namespace {

bool valid_bank_slot(int slot) { return slot >= 0 && slot < SOUND_BANK_SLOTS; }
bool valid_device_slot(int slot) { return slot >= 0 && slot < SOUND_DEVICE_SLOTS; }

// The Korean edition reads the WAVE data of its loads and marks the slot even without a
// sound device; the English edition does nothing at all then.
bool loads_without_device() { return kKoreanEdition; }

SoundBank* bank() { return app != nullptr ? app->sound_bank : nullptr; }

// Whether a complete WAVE lies at the pack's offset.
bool wave_reads_at(const char* pack, int id) {
  WaveFile wave;
  return read_pack_wave(platform::RiffFile::open(pack), id, &wave) == 1;
}

// Sound `id` of a pack into the slot: the offset comes from the table at byte 2 + 4 id.
int load_pack_sound(const char* pack, int slot, int id) {
  SoundBank* sounds = bank();
  if (sounds == nullptr || id < 0 || id > (INT32_MAX - 2) / 4 || !valid_bank_slot(slot)) return 0;
  FileHandle file = file_open(pack, "rb");
  if (file == 0) return 0;
  uint8_t entry[4] = {};
  bool have_entry = file_seek(file, 2 + 4 * id, 0) == 2 + 4 * id && file_read(entry, 1, 4, file) == 4;
  file_close(file);
  // The game asks only for sounds its packs hold: a missing one means a damaged pack.
  if (!have_entry) {
    platform::log_damaged_file(pack, "the offset table ends early");
    return 0;
  }
  uint32_t offset = static_cast<uint32_t>(entry[0]) | static_cast<uint32_t>(entry[1]) << 8 |
                    static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[3]) << 24;
  auto riff = platform::RiffFile::open(pack);
  if (!riff) return 0;
  const bool placed = riff->seek(offset, 0) >= 0;
  if (placed && sounds->load_wave_stream(std::move(riff), slot) == 1) return 1;
  // A load can also fail for want of a sound buffer; only a WAVE that does not read is damage.
  if (!placed || !wave_reads_at(pack, id))
    platform::log_damaged_file(pack, "a sound's WAVE is cut off or missing at its offset");
  return 0;
}

}  // namespace

int read_pack_wave(std::unique_ptr<platform::RiffFile> pack, int id, WaveFile* wave) {
  if (!pack || id < 0 || id > (INT32_MAX - 2) / 4) return 0;
  uint8_t entry[4] = {};
  if (pack->seek(2 + 4 * static_cast<int64_t>(id), 0) < 0 || pack->read(entry, 4) != 4) return 0;
  const uint32_t offset = static_cast<uint32_t>(entry[0]) | static_cast<uint32_t>(entry[1]) << 8 |
                          static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[3]) << 24;
  if (pack->seek(offset, 0) < 0) return 0;
  return wave->load_stream(std::move(pack));
}

// ---- WaveFile ----

int WaveFile::load_file(const char* name) {
  auto file = platform::RiffFile::open(name);
  if (!file) return 0;
  return load_stream(std::move(file));
}

int WaveFile::load_stream(std::unique_ptr<platform::RiffFile> file) {
  ok = 0;
  if (!file) return 0;
  using platform::four_cc;
  platform::RiffChunk riff, chunk;
  // The WAVE must start right here: a pack entry that is something else is not a sound, even
  // when the next entry's WAVE follows it.
  const size_t start = file->position();
  if (!file->descend(&riff, nullptr, four_cc("RIFF"), four_cc("WAVE")) || riff.data_offset != start + 12)
    return 0;
  if (!file->descend(&chunk, &riff, four_cc("fmt "))) return 0;
  // The game reads the 18-byte form; a 16-byte chunk (no extra size) reads the same.
  if (chunk.size < 16) return 0;
  uint8_t raw[platform::WAVE_FORMAT_BYTES] = {};
  size_t want = std::min<size_t>(chunk.size, sizeof raw);
  if (file->read(raw, want) != want) return 0;
  auto u16 = [&](int at) { return static_cast<uint16_t>(raw[at] | raw[at + 1] << 8); };
  auto u32 = [&](int at) {
    return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16;
  };
  format.format_tag = u16(0);
  format.channels = u16(2);
  format.samples_per_second = u32(4);
  format.average_bytes_per_second = u32(8);
  format.block_align = u16(12);
  format.bits_per_sample = u16(14);
  format.extra_size = u16(16);
  if (!file->ascend(chunk)) return 0;
  if (!file->descend(&chunk, &riff, four_cc("data"))) return 0;
  // A data chunk that claims more than its own RIFF or the file holds is not a complete WAVE:
  // in a pack, the bytes after it are the next entry's, not this sound's.
  const uint64_t riff_end = static_cast<uint64_t>(riff.data_offset) - 4 + riff.size;
  const uint64_t data_end = static_cast<uint64_t>(file->position()) + chunk.size;
  if (data_end > riff_end || data_end > file->length()) return 0;
  data.assign(chunk.size, 0);
  if (file->read(data.data(), chunk.size) != chunk.size) {
    free_data();
    return 0;
  }
  data_size = chunk.size;
  ok = 1;
  return 1;
}

void WaveFile::free_data() {
  data.clear();
  data.shrink_to_fit();
  data_size = 0;
  ok = 0;
}

// ---- SoundDevice ----

SoundDevice::~SoundDevice() {
  // Letting go of the device lets go of every buffer it made, as the original device did.
  for (int slot = 0; slot < SOUND_DEVICE_SLOTS; ++slot) release_buffer(slot);
  have_device = false;
}

void SoundDevice::init(platform::WindowHandle owner) {
  window = owner;
  have_device = platform::sound_open();
  if (have_device) sound_available = 1;
}

int SoundDevice::create_buffer(const WaveFile& wave, int slot) {
  if (!valid_device_slot(slot)) return 0;
  release_buffer(slot);
  platform::SoundBuffer* buffer = platform::sound_create_buffer(slot, wave.format, wave.data_size);
  if (buffer == nullptr) return 0;
  buffers[slot] = buffer;
  buffer_sizes[slot] = wave.data_size;
  ++buffers_made;
  return 1;
}

int SoundDevice::fill_buffer(const WaveFile& wave, int slot) {
  if (!valid_device_slot(slot) || buffers[slot] == nullptr) return 0;
  std::span<uint8_t> samples = platform::sound_lock_buffer(buffers[slot]);
  if (samples.empty()) return 0;
  std::memcpy(samples.data(), wave.data.data(), std::min<size_t>(samples.size(), wave.data.size()));
  return platform::sound_unlock_buffer(buffers[slot]) ? 1 : 0;
}

int SoundDevice::play(int slot, uint32_t flags) {
  if (sound_available == 0 || !valid_device_slot(slot)) return 0;
  // A slot without a buffer plays nothing.
  if (buffers[slot] == nullptr) return 0;
  return platform::sound_play_buffer(buffers[slot], (flags & PLAY_LOOPING) != 0) ? 1 : 0;
}

void SoundDevice::release_buffer(int slot) {
  if (!valid_device_slot(slot) || buffers[slot] == nullptr) return;
  platform::sound_release_buffer(buffers[slot]);
  buffers[slot] = nullptr;
  buffer_sizes[slot] = 0;
}

// ---- SoundBank ----

// The bank outlives the application object (its destructor leaves the bank alone), so it is
// kept here too: it lives until the process ends, or until the Korean movie playback destroys
// it, which lets go of it here as well.
SoundBank* program_sound_bank = nullptr;

SoundBank::~SoundBank() {
  if (program_sound_bank == this) program_sound_bank = nullptr;
  loaded_count = 0;
  for (int slot = 0; slot < SOUND_BANK_SLOTS; ++slot) {
    delete waves[slot];
    waves[slot] = nullptr;
    loaded[slot] = 0;
  }
}

int SoundBank::load_wave_file(const char* name, int slot) {
  if (!valid_bank_slot(slot) || (sound_available == 0 && !loads_without_device())) return 0;
  free_slot(slot);
  auto wave = std::make_unique<WaveFile>();
  if (!wave->load_file(name)) return 0;
  return finish_load(std::move(wave), slot);
}

int SoundBank::load_wave_stream(std::unique_ptr<platform::RiffFile> file, int slot) {
  if (!valid_bank_slot(slot) || (sound_available == 0 && !loads_without_device())) return 0;
  free_slot(slot);
  auto wave = std::make_unique<WaveFile>();
  if (!wave->load_stream(std::move(file))) return 0;
  return finish_load(std::move(wave), slot);
}

int SoundBank::finish_load(std::unique_ptr<WaveFile> wave, int slot) {
  if (sound_available != 0) {
    if (!device.create_buffer(*wave, slot) || !device.fill_buffer(*wave, slot)) {
      device.release_buffer(slot);
      return 0;
    }
  }
  waves[slot] = wave.release();
  loaded[slot] = 1;
  ++loaded_count;
  return 1;
}

int SoundBank::free_slot(int slot) {
  if (!valid_bank_slot(slot) || (sound_available == 0 && !loads_without_device())) return 0;
  if (loaded[slot] == 0) return 1;
  --loaded_count;
  device.release_buffer(slot);
  loaded[slot] = 0;
  if (waves[slot] != nullptr) waves[slot]->free_data();
  delete waves[slot];
  waves[slot] = nullptr;
  return 1;
}

// ---- The game's sound operations ----

int load_effect_sound(int slot, int id) {
  if (SoundBank* sounds = bank()) sounds->free_slot(slot);
  return load_pack_sound("talvsnd.snf", slot, id);
}

int load_ui_sound(int slot, int id) { return load_pack_sound("talvsndt.snf", slot, id); }

void release_sounds_from(int first) {
  SoundBank* sounds = bank();
  if (sounds == nullptr) return;
  const int count = sounds->loaded_count;
  for (int i = 0; i < count; ++i) sounds->free_slot(first + i);
}

void play_sound_effect(int slot, uint32_t flags) {
  if (effects_off != 0) return;
  if (SoundBank* sounds = bank()) sounds->device.play(slot, flags);
}

int Application::create_sound_bank() {
  sound_bank = new GameSoundBank;
  program_sound_bank = sound_bank;
  sound_bank->device.init(window);
  return 1;
}
