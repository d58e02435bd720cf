#pragma once
// The display: an exclusive 640 x 480 mode of 8 bits (indexed through the hardware palette)
// or 16 bits (RGB565), a flip chain of 2 or 3 buffers whose memory rotates on every flip,
// off-screen surfaces, and a hardware palette that is separate from the game's own entries.
//
// Pacing: flip waits for the next tick of a fixed 60 Hz clock (not the monitor's refresh),
// then scans the new front buffer out. A palette change (8-bit chain) waits for the next tick
// and scans the front buffer out again in the new colours, so each step of a fade costs one
// tick and shows. Headless: every scan-out advances the virtual clock to the next tick and
// records the frame.

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

enum class DisplayResult { ok, surface_lost, failed };

struct PaletteColour {
  uint8_t red, green, blue, flags;
};

// One surface: width x height pixels of 1 (indexed) or 2 (RGB565) bytes, pitch = width x bytes.
class Surface {
 public:
  Surface(int width, int height, int bits_per_pixel);
  int width() const { return width_; }
  int height() const { return height_; }
  int pitch() const { return width_ * bytes_per_pixel(); }
  int bits_per_pixel() const { return bits_; }
  int bytes_per_pixel() const { return bits_ / 8; }

  // The pixels, or nullptr while the surface is lost. The game locks around each drawing
  // call; the lock itself costs nothing here.
  uint8_t* lock();
  void unlock() {}
  std::span<uint8_t> bytes() { return pixels_; }
  std::span<const uint8_t> bytes() const { return pixels_; }

  bool is_lost() const { return lost_; }
  void mark_lost() { lost_ = true; }
  // Restores a lost surface (its pixels are kept, as after a restore nothing is redrawn).
  DisplayResult restore();

  // Colour key for blits from this surface: pixels of this index are not copied.
  void set_colour_key(int index) { colour_key_ = index; }
  int colour_key() const { return colour_key_; }

  // Fills the whole surface with one value (a palette index, or an RGB565 colour).
  DisplayResult fill(uint32_t colour);

 private:
  friend void swap_surface_memory(Surface& a, Surface& b);
  int width_, height_, bits_;
  bool lost_ = false;
  int colour_key_ = -1;
  std::vector<uint8_t> pixels_;
};

// Exchanges the pixel memory of two surfaces of the same size (the flip chain's rotation).
void swap_surface_memory(Surface& a, Surface& b);

// Bytes of video memory the display reports (the 2-or-3 buffer rule reads it).
uint32_t display_video_memory();

// Takes the display exclusively for the window (full screen unless TALV_WINDOW).
DisplayResult display_set_exclusive(uintptr_t window);
// Sets 640 x 480 at 8 or 16 bits. Other sizes fail.
DisplayResult display_set_mode(int width, int height, int bits_per_pixel);
int display_bits_per_pixel();
// Gives the desktop back (leaves full screen). Safe to call more than once.
void display_restore_desktop();

// Creates the flip chain: a primary surface and buffer_count - 1 back buffers of the mode's
// size and depth. The primary is what is shown; back_buffer(0) is the first back buffer.
DisplayResult display_create_flip_chain(int buffer_count);
// Releases the flip chain (both pointers become invalid).
void display_release_flip_chain();
Surface* display_primary();      // nullptr when no chain exists
Surface* display_back_buffer();  // the first back buffer, nullptr when none
int display_buffer_count();

// Flips: the primary's memory and the back buffers' rotate by one, then waits for the next
// 60 Hz tick and scans out. surface_lost when the primary or a back buffer is lost.
DisplayResult display_flip();

// Scans the primary out as it is, without a flip (a movie draws straight onto the visible
// surface): waits for the next 60 Hz tick like a flip. failed without a chain, surface_lost
// when the primary is lost.
DisplayResult display_show_primary();

// Sets hardware palette entries first .. first + count - 1 (8 bits a component).
// surface_lost when the primary is lost (nothing is changed then).
DisplayResult display_set_palette(int first, int count, const PaletteColour* colours);
// The hardware palette as it is now (256 entries).
std::span<const PaletteColour, 256> display_hardware_palette();

// Tests: the next `times` palette sets or flips find the primary and the back buffers lost
// (each marks them lost again, so a restore in between does not help).
void display_force_surface_loss(int times = 1);

// Recorded frames and counts (headless always; SDL when TALV_CAPTURE is set).
struct CapturedFrame {
  uint64_t present_index = 0;  // presents done when it was scanned out (1: the first)
  int bits_per_pixel = 0;
  std::vector<uint8_t> pixels;         // 640 x 480 bytes (8 bits) or 640 x 480 x 2 (RGB565)
  std::vector<PaletteColour> palette;  // the hardware palette at scan-out (8 bits only)
  uint64_t scan_out_index = 0;         // 1 for the first scan-out (presents and palette steps)
};
uint64_t display_present_count();
uint64_t display_palette_change_count();
// The newest frame scanned out (empty pixels before the first).
const CapturedFrame& display_last_frame();
// Keeps every scanned-out frame in memory from now on (tests); false stops and clears.
void display_keep_frames(bool keep);
const std::vector<CapturedFrame>& display_kept_frames();
// Writes a frame as a 640 x 480 PNG: an 8-bit frame as a palette picture of its 256 colours,
// an RGB565 frame as RGB. The file appears whole (written under a temporary name, then
// renamed). false when the file cannot be written.
bool write_frame_png(const CapturedFrame& frame, const char* path);

}  // namespace platform
