#pragma once
// Sound effects: short WAVE samples held in the numbered slots of the application's sound
// bank, each in its own sound buffer, played from the start on demand. They come from the two
// sound packs ("talvsnd.snf": battle sounds; "talvsndt.snf": title, town and menu sounds) and
// from single WAVE files. Without a sound device the game runs silent.
//
// Sound pack: a u16 that is not read, then for sound i a u32 offset at byte 2 + 4 i; at each
// offset a complete RIFF WAVE file. The number of sounds is not stored.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_riff.h"
#include "platform/window.h"

inline constexpr int SOUND_DEVICE_SLOTS = 101;
inline constexpr int SOUND_BANK_SLOTS = 100;
inline constexpr uint32_t PLAY_LOOPING = 1;  // play flag: loop until the slot is freed

// 1 once the sound device was made; while 0 every load, free and play below does nothing and
// returns 0 (the Korean edition still reads the WAVE data of its loads).
extern int32_t sound_available;

class WaveFile {
 public:
  // Reads the RIFF WAVE file (data name, any case): 1, or 0 at the first failing step.
  int load_file(const char* name);
  // The same from an open file positioned at a RIFF WAVE; the file is closed afterwards.
  int load_stream(std::unique_ptr<platform::RiffFile> file);
  void free_data();

  uint32_t data_size = 0;  // sample bytes
  int32_t ok = 0;          // 1 once the file was read
  std::vector<uint8_t> data;
  platform::WaveFormat format;  // the 18 bytes of the "fmt " chunk as read
};

class SoundDevice {
 public:
  SoundDevice() = default;
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Opens the audio device; sets sound_available to 1 when it opened, else leaves it 0.
  void init(platform::WindowHandle window);
  // Makes the slot's buffer for the wave's format and size: 1, or 0 when it cannot be made.
  int create_buffer(const WaveFile& wave, int slot);
  // Copies the wave's samples into the slot's buffer: 1, or 0 when it cannot be locked.
  int fill_buffer(const WaveFile& wave, int slot);
  // Plays the slot from its start (flags 0 once, PLAY_LOOPING looping): 1 when it plays;
  // 0 without a device and for a slot that holds no buffer.
  int play(int slot, uint32_t flags);
  // Stops and releases the slot's buffer (harmless when it has none).
  void release_buffer(int slot);

  // Fields in the order of the original object.
  platform::WindowHandle window = 0;
  platform::SoundBuffer* buffers[SOUND_DEVICE_SLOTS] = {};
  uint32_t buffer_sizes[SOUND_DEVICE_SLOTS] = {};
  bool have_device = false;
  uint16_t buffers_made = 0;
};

class SoundBank {
 public:
  SoundBank() = default;
  // Sets the loaded count to 0 and destroys the device; the slots' buffers are not released
  // (the Korean movie playback frees its slots before it destroys the bank).
  virtual ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  virtual int is_available() { return 1; }

  // Reads the WAVE file into the slot and makes its buffer: 1, or 0 (the slot then stays free).
  // A slot that is loaded already is freed first.
  int load_wave_file(const char* name, int slot);
  // The same from a pack file positioned at a RIFF WAVE; the file is closed afterwards.
  int load_wave_stream(std::unique_ptr<platform::RiffFile> file, int slot);
  // Frees a loaded slot (stopping its sound): 1. A free slot is left alone.
  int free_slot(int slot);

  // Fields in the order of the original object.
  SoundDevice device;
  WaveFile* waves[SOUND_BANK_SLOTS] = {};
  uint16_t loaded[SOUND_BANK_SLOTS] = {};
  uint16_t loaded_count = 0;

 private:
  int finish_load(std::unique_ptr<WaveFile> wave, int slot);
};

// The bank the game makes: it answers whether a sound device exists. Nothing calls it.
class GameSoundBank : public SoundBank {
 public:
  int is_available() override { return sound_available != 0; }
};

// Reads sound `id` of a pack (its bytes in the RIFF file) into the wave: the u32 offset at
// 2 + 4 id, then the complete RIFF WAVE there. 1, or 0 when the offset or the WAVE is missing.
int read_pack_wave(std::unique_ptr<platform::RiffFile> pack, int id, WaveFile* wave);

// The application's bank is kept here too, as it outlives the application object; null once
// that bank is destroyed (the Korean movie playback makes a new one).
extern SoundBank* program_sound_bank;

// Frees the slot, then loads sound `id` of "talvsnd.snf" into it: 1, or 0 when the pack, the
// id's offset or a complete WAVE at it is missing.
int load_effect_sound(int slot, int id);
// Loads sound `id` of "talvsndt.snf" into the slot (freed first when it holds one): 1 or 0.
int load_ui_sound(int slot, int id);
// Frees slots first .. first + n - 1, n being the number of loaded slots at the call.
void release_sounds_from(int first);
// Plays the slot unless the sound effects are switched off (flags: 0 or PLAY_LOOPING).
void play_sound_effect(int slot, uint32_t flags);
