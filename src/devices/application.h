#pragma once
// The application object: the one owner of the display, the CD player and the sound bank.
// The entry builds a GameApplication once and keeps it in `app` for the whole run; every
// drawing routine reaches the back buffer and the palette through app->display.

#include <cstdint>

#include "platform/display.h"
#include "platform/window.h"

class CdPlayer;
class SoundBank;

// The one error code of the display that the game tests.
inline constexpr uint32_t DDERR_SURFACELOST = 0x887601C2;
inline constexpr int FLIP_RETRY_LIMIT = 40000;

using PaletteEntry = platform::PaletteColour;  // {red, green, blue, flags}, 8 bits a component

class DisplayDevice {
 public:
  DisplayDevice();
  ~DisplayDevice();
  DisplayDevice(const DisplayDevice&) = delete;
  DisplayDevice& operator=(const DisplayDevice&) = delete;

  // Registers and creates the game window with the procedure; 0 when it cannot be created.
  int create_window(int show_command, platform::WindowProc procedure);
  // Sets the 640 x 480 x 8 mode, the flip chain and the palette; 0 at the first failure.
  int init(platform::WindowHandle window);
  uint32_t set_cooperative_level();
  uint32_t set_display_mode();
  // Builds the flip chain (2 or 3 buffers by the video memory rule) unless one exists, and
  // the work surface unless it exists.
  uint32_t create_surfaces();
  platform::Surface* create_work_surface();
  // Flips with up to FLIP_RETRY_LIMIT tries, restoring lost surfaces; advances the index.
  uint32_t present();
  void present_until_first_buffer();
  void fill_surface(platform::Surface* surface, int colour);
  void clear(int colour);
  // Copies entries first .. first + count - 1 from source into display_entries and applies
  // entries 0 .. first + count - 1, every one flagged 0x80; one retry after a lost surface.
  void set_palette_entries(int first, int count, const PaletteEntry* source);
  // Reads 256 triples of 6-bit colours into display_entries and the engine's base palette;
  // applies nothing. 0 when the file does not open.
  int load_palette_file(const char* path);
  void fade_in();
  void fade_out();
  // Kept as a harmless call: no drawing uses a system font.
  int create_font(int height, const char* face_name);

  // Fields in the order of the original object.
  int32_t buffer_index = 0;
  int32_t buffer_count = 0;
  bool have_direct_draw = false;
  platform::Surface* primary = nullptr;
  platform::Surface* back_buffer = nullptr;
  platform::Surface* work_surface = nullptr;
  bool have_palette = false;
  int32_t icon_id = 105;
  PaletteEntry display_entries[256] = {};
  platform::WindowHandle window = 0;
  bool have_font = false;
  uint32_t text_colour = 0xFFFFFF;
  int32_t width = 640;
  int32_t height = 480;
  uint8_t bits_per_pixel = 8;
};

// entries 0 .. count - 1 of destination = source x percent / 100 (percent as an unsigned byte).
void scale_palette_entries(int count, int percent, const PaletteEntry* source, PaletteEntry* destination);

class Application {
 public:
  Application();
  virtual ~Application();
  virtual int start() { return 1; }
  virtual int finish() { return 0; }

  int create_display(int show_command, platform::WindowProc procedure);
  int create_cd_player();
  int create_sound_bank();
  void set_option(int value) { option = value; }

  platform::WindowHandle window = 0;
  int32_t option = 0;
  DisplayDevice* display = nullptr;
  CdPlayer* cd_player = nullptr;
  SoundBank* sound_bank = nullptr;
};

class GameApplication : public Application {
 public:
  int start() override { return 1; }
  int finish() override { return 1; }
};

extern Application* app;
