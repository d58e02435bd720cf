/*
 * Sets up and drives the 640 x 480 x 256 colour screen. Application::create_display makes the
 * DisplayDevice and its window, then runs init, which takes the screen, sets the mode, builds the
 * flip chain and applies the palette, in that order. present flips the back buffer onto the screen
 * and tracks the current buffer in buffer_index. Colours stay at full brightness in
 * display_entries, and the fades send scaled copies of them to the display.
 */
#include "devices/application.h"

#include <cstdio>
#include <cstring>

#include "devices/cd_player.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/file_layer.h"
#include "engine/palette.h"
#include "platform/platform.h"

Application* app = nullptr;

namespace {

constexpr uint32_t DD_OK = 0;
constexpr uint32_t DDERR_GENERIC = 0x80004005;
constexpr uint8_t PALETTE_FLAG = 0x80;

uint32_t result_code(platform::DisplayResult r) {
  switch (r) {
    case platform::DisplayResult::ok:
      return DD_OK;
    case platform::DisplayResult::surface_lost:
      return DDERR_SURFACELOST;
    default:
      return DDERR_GENERIC;
  }
}

// A display that cannot be set up leaves nothing to draw on: say so and end.
[[noreturn]] void display_failure(const char* what) {
  // The log is standard error unless TALV_LOG names a file; the player sees it either way.
  if (!platform::settings().log_file.empty()) std::fprintf(stderr, "%s: %s\n", kWindowTitle, what);
  platform::log("%s", what);
  platform::message_box(what, kWindowTitle);
  platform::exit_program(1);
}

}  // namespace

// The products are divided with truncation: 255 at 50 percent gives 127. Percent is cut to a byte
// first, so 256 counts as 0, and a value above 100 can wrap a bright component. The flags of
// destination are left as they were.
void scale_palette_entries(int count, int percent, const PaletteEntry* source, PaletteEntry* destination) {
  const unsigned factor = static_cast<uint8_t>(percent);
  for (int i = 0; i < count; ++i) {
    destination[i].red = static_cast<uint8_t>(source[i].red * factor / 100);
    destination[i].green = static_cast<uint8_t>(source[i].green * factor / 100);
    destination[i].blue = static_cast<uint8_t>(source[i].blue * factor / 100);
  }
}

// Starting from the hardware palette gives init a full table to apply before a palette file has
// been loaded.
DisplayDevice::DisplayDevice() {
  std::span<const PaletteEntry, 256> system = platform::display_hardware_palette();
  std::copy(system.begin(), system.end(), display_entries);
}

DisplayDevice::~DisplayDevice() {
  // The screen is cleared first, while there is still a flip chain to flip. The primary and back
  // buffer belong to the platform's chain and are merely forgotten here; the work surface was made
  // with new and is deleted.
  if (have_direct_draw) {
    clear(0);
    platform::display_restore_desktop();
    have_palette = false;
    platform::display_release_flip_chain();
    primary = nullptr;
    back_buffer = nullptr;
    delete work_surface;
    work_surface = nullptr;
    have_direct_draw = false;
  }
  have_font = false;
  if (window != 0) platform::destroy_window(window);
}

int DisplayDevice::create_window(int, platform::WindowProc procedure) {
  window = platform::create_window(kWindowTitle, procedure);
  return window != 0 ? 1 : 0;
}

int DisplayDevice::init(platform::WindowHandle handle) {
  width = 640;
  height = 480;
  bits_per_pixel = 8;
  window = handle;
  // Set before the first step that can fail, so the destructor also undoes a setup that stopped
  // halfway.
  have_direct_draw = true;
  if (set_cooperative_level() != DD_OK) return 0;
  if (set_display_mode() != DD_OK) return 0;
  if (create_surfaces() != DD_OK) return 0;
  if (platform::display_set_palette(0, 256, display_entries) != platform::DisplayResult::ok) return 0;
  have_palette = true;
  clear(0);
  return 1;
}

uint32_t DisplayDevice::set_cooperative_level() {
  return result_code(platform::display_set_exclusive(window));
}

uint32_t DisplayDevice::set_display_mode() {
  return result_code(platform::display_set_mode(width, height, bits_per_pixel));
}

uint32_t DisplayDevice::create_surfaces() {
  // 307200 is 640 x 480, one 8-bit screen in bytes: 307201 bytes of video memory give three
  // buffers, 307200 give two.
  buffer_count = (platform::display_video_memory() > 307200u * (bits_per_pixel / 8) && width <= 640) ? 3 : 2;
  // A caller that wants a new chain must have released the old one and cleared both pointers, as
  // play_movie does.
  if (primary != nullptr || back_buffer != nullptr) return DD_OK;
  platform::DisplayResult r = platform::display_create_flip_chain(buffer_count);
  if (r != platform::DisplayResult::ok) return result_code(r);
  primary = platform::display_primary();
  back_buffer = platform::display_back_buffer();
  if (work_surface == nullptr) work_surface = create_work_surface();
  return DD_OK;
}

platform::Surface* DisplayDevice::create_work_surface() {
  auto* surface = new platform::Surface(640, 480, 8);
  surface->fill(0);
  surface->set_colour_key(0);
  return surface;
}

uint32_t DisplayDevice::present() {
  platform::DisplayResult r = platform::DisplayResult::failed;
  // The limit lets a display that stays lost return an error instead of looping here for good.
  for (int tries = 0; tries < FLIP_RETRY_LIMIT; ++tries) {
    r = platform::display_flip();
    if (r == platform::DisplayResult::ok) break;
    if (r == platform::DisplayResult::surface_lost) {
      if (primary != nullptr) primary->restore();
      if (back_buffer != nullptr) back_buffer->restore();
    }
  }
  if (++buffer_index >= buffer_count) buffer_index = 0;
  return result_code(r);
}

void DisplayDevice::present_until_first_buffer() {
  // From index 1 of 3 buffers it takes two flips to come back to 0; four tries cover both chain
  // lengths.
  for (int i = 0; i < 4 && buffer_index != 0; ++i) present();
}

void DisplayDevice::fill_surface(platform::Surface* surface, int colour) {
  if (surface != nullptr) surface->fill(static_cast<uint32_t>(colour));
}

void DisplayDevice::clear(int colour) {
  if constexpr (kKoreanEdition) {
    fill_surface(primary, colour);
    fill_surface(back_buffer, colour);
    fill_surface(work_surface, colour);
  } else {
    // Three rounds reach each buffer of the longest chain. With two buffers they take the index
    // from 0 to 1, and the call below adds a fourth flip.
    for (int i = 0; i < 3; ++i) {
      if (back_buffer != nullptr) fill_surface(back_buffer, colour);
      present();
    }
    present_until_first_buffer();
  }
}

namespace {

// One palette call, tried once more after restoring a lost primary.
void set_palette_with_retry(platform::Surface* primary, int count, const PaletteEntry* entries) {
  if (platform::display_set_palette(0, count, entries) == platform::DisplayResult::surface_lost) {
    if (primary != nullptr) primary->restore();
    platform::display_set_palette(0, count, entries);
  }
}

}  // namespace

void DisplayDevice::set_palette_entries(int first, int count, const PaletteEntry* source) {
  // Nothing outside the 256 entries is read or written, whatever the caller passes.
  if (first < 0 || count < 0 || first > 256) return;
  // For example, first 250 and count 10 become 6 entries, 250 to 255; first 256 leaves none.
  if (count > 256 - first) count = 256 - first;
  for (PaletteEntry& e : display_entries) e.flags = PALETTE_FLAG;
  for (int i = first; i < first + count; ++i) {
    display_entries[i].red = source[i].red;
    display_entries[i].green = source[i].green;
    display_entries[i].blue = source[i].blue;
  }
  // Setting the entries also attaches the palette to the primary: one call, one retrace.
  set_palette_with_retry(primary, first + count, display_entries);
}

int DisplayDevice::load_palette_file(const char* path) {
  FileHandle file = file_open(path, "rb");
  if (file == 0) return 0;
  // Zeroed, so the colours a short file does not hold come out black.
  uint8_t rgb[768] = {};
  size_t got = file_read(rgb, 1, sizeof rgb, file);
  file_close(file);
  if (got < sizeof rgb) platform::log("palette %s is short: %zu of 768 bytes", path, got);
  for (int i = 0; i < 256; ++i) {
    // Times 4 widens the 6-bit range to 8 bits: 63 becomes 252.
    for (int c = 0; c < 3; ++c) base_palette[i][c] = static_cast<uint8_t>(rgb[i * 3 + c] * 4);
    display_entries[i] = {base_palette[i][0], base_palette[i][1], base_palette[i][2], PALETTE_FLAG};
    palette_red[i] = base_palette[i][0];
    palette_green[i] = base_palette[i][1];
    palette_blue[i] = base_palette[i][2];
  }
  return 1;
}

namespace {

// One step of a fade: step / 2 percent of the entries (a click during a fade is not kept).
void fade_step(DisplayDevice& display, int step) {
  poll_click();
  PaletteEntry scaled[256];
  // The copy brings the flags along, since scaling writes the three colours alone. display_entries
  // itself stays at full brightness, so a later fade can start from it.
  std::memcpy(scaled, display.display_entries, sizeof scaled);
  scale_palette_entries(256, step / 2, display.display_entries, scaled);
  set_palette_with_retry(display.primary, 256, scaled);
}

}  // namespace

void DisplayDevice::fade_in() {
  for (int step = 0; step < 200; step += 5) fade_step(*this, step);
}

void DisplayDevice::fade_out() {
  // Forty-one steps, from 100 percent down to black.
  for (int step = 200; step >= 0; step -= 5) fade_step(*this, step);
}

int DisplayDevice::create_font(int, const char*) {
  have_font = true;
  return 1;
}

Application::Application() = default;

Application::~Application() {
  delete display;
  display = nullptr;
  if (cd_player != nullptr) {
    cd_player->stop();
    delete cd_player;
    cd_player = nullptr;
  }
}

int Application::create_display(int show_command, platform::WindowProc procedure) {
  display = new DisplayDevice();
  if (display->create_window(show_command, procedure) == 0)
    display_failure("The game window cannot be created.");
  // The window procedure stored the handle in app while the window was created.
  platform::WindowHandle handle = window != 0 ? window : display->window;
  if (display->init(handle) == 0) display_failure("The 640 x 480 x 256 colour display cannot be set up.");
  return 1;
}
