/*
 * Keeps the game's display as a chain of memory surfaces and shows the front one in step with the
 * 60 Hz tick. A flip, a show of the primary and a palette change on an 8-bit chain share one path:
 * check for lost surfaces, wait for the tick, then scan out. The scan-out copies front pixels and
 * palette into a frame record, which may be kept, written as PNG or handed to SDL. A window must
 * exist before a mode is set, and a mode before the chain is created. All of it rests on one
 * unlocked global state.
 */
#include "platform/display.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace platform {
namespace {

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

struct DisplayState {
  bool exclusive = false;
  int bits = 0;                                 // 0 until a mode is set
  std::vector<std::unique_ptr<Surface>> chain;  // [0] the primary, then the back buffers
  std::array<PaletteColour, 256> palette{};
  uint64_t presents = 0;
  uint64_t palette_changes = 0;
  uint64_t scan_outs = 0;
  int forced_losses = 0;
  CapturedFrame last_frame{};
  bool keep = false;
  std::vector<CapturedFrame> kept;
  bool capture_dir_made = false;
};
DisplayState state;

Surface* primary() { return state.chain.empty() ? nullptr : state.chain[0].get(); }

// A forced loss takes effect at the next operation that would find it, as a real one would.
// Only the primary and the first back buffer are the game's to restore; the third buffer of
// a chain goes with them.
bool chain_lost(bool primary_only) {
  // Showing the primary or setting the palette needs only the front surface; a flip needs the
  // first back buffer as well.
  size_t held = std::min<size_t>(state.chain.size(), primary_only ? 1 : 2);
  if (state.forced_losses > 0) {
    --state.forced_losses;
    // Both surfaces are marked even when only the primary was asked about, so the caller has to
    // restore the pair.
    for (size_t i = 0; i < std::min<size_t>(state.chain.size(), 2); ++i) state.chain[i]->mark_lost();
    return true;
  }
  for (size_t i = 0; i < held; ++i) {
    if (state.chain[i]->is_lost()) return true;
  }
  return false;
}

// Callers must have checked that a chain exists, since the front surface is used without a test.
void scan_out() {
  Surface* front = primary();
  CapturedFrame& f = state.last_frame;
  f.present_index = state.presents;
  f.scan_out_index = ++state.scan_outs;
  f.bits_per_pixel = front->bits_per_pixel();
  // A copy, so later drawing on the surface does not alter the recorded frame.
  f.pixels.assign(front->bytes().begin(), front->bytes().end());
  if (f.bits_per_pixel == 8) {
    f.palette.assign(state.palette.begin(), state.palette.end());
  } else {
    f.palette.clear();
  }
  if (state.keep) state.kept.push_back(f);
  const std::string& dir = settings().capture_dir;
  if (!dir.empty()) {
    if (!state.capture_dir_made) {
      // A failure here is left to show itself below, where each frame that cannot be written is
      // logged.
      std::error_code ignored;
      std::filesystem::create_directories(dir, ignored);
      state.capture_dir_made = true;
    }
    // Room for the largest number: 7 characters, 20 digits, ".png" and the terminator make exactly
    // 32.
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(f.scan_out_index));
    std::string path = dir + name;
    if (!write_frame_png(f, path.c_str())) log("frame %s cannot be written", path.c_str());
  }
  if (!headless()) internal::sdl_scan_out(f);
  internal::note_scan_out();
}

}  // namespace

namespace internal {
// Replacing the state destroys the chain, so surface pointers handed out earlier become invalid.
void reset_display() {
  state = DisplayState{};
  reset_frame_png();
}
}  // namespace internal

uint32_t display_video_memory() { return settings().video_memory; }

DisplayResult display_set_exclusive(uintptr_t window) {
  if (window == 0 || window != current_window()) return DisplayResult::failed;
  state.exclusive = true;
  return DisplayResult::ok;
}

DisplayResult display_set_mode(int width, int height, int bits_per_pixel) {
  if (width != SCREEN_WIDTH || height != SCREEN_HEIGHT || (bits_per_pixel != 8 && bits_per_pixel != 16)) {
    return DisplayResult::failed;
  }
  if (current_window() == 0) return DisplayResult::failed;
  // Surfaces of another depth do not survive a mode change.
  if (bits_per_pixel != state.bits) {
    // The surfaces keep their old depth, so flips report surface_lost until they are restored or
    // the chain is made anew. Setting the same depth again leaves them alone.
    for (auto& surface : state.chain) surface->mark_lost();
  }
  state.bits = bits_per_pixel;
  return DisplayResult::ok;
}

int display_bits_per_pixel() { return state.bits; }

void display_restore_desktop() {
  state.exclusive = false;
  if (!headless()) internal::sdl_leave_fullscreen();
}

// An existing chain is not replaced; it must be released first.
DisplayResult display_create_flip_chain(int buffer_count) {
  if (state.bits == 0 || !state.chain.empty() || buffer_count < 2 || buffer_count > 3)
    return DisplayResult::failed;
  for (int i = 0; i < buffer_count; ++i) {
    state.chain.push_back(std::make_unique<Surface>(SCREEN_WIDTH, SCREEN_HEIGHT, state.bits));
  }
  return DisplayResult::ok;
}

void display_release_flip_chain() { state.chain.clear(); }

Surface* display_primary() { return primary(); }
Surface* display_back_buffer() { return state.chain.size() < 2 ? nullptr : state.chain[1].get(); }
int display_buffer_count() { return static_cast<int>(state.chain.size()); }

// Only the pixel memory moves, so the game's pointers to the primary and back buffer stay valid.
// With memories A, B, C the swaps give B, A, C and then B, C, A.
DisplayResult display_flip() {
  if (state.chain.empty()) return DisplayResult::failed;
  if (chain_lost(false)) return DisplayResult::surface_lost;
  // The first back buffer comes to the front, every other buffer moves up by one, and the old
  // front goes to the back of the chain.
  for (size_t i = 0; i + 1 < state.chain.size(); ++i)
    swap_surface_memory(*state.chain[i], *state.chain[i + 1]);
  // Counted before the scan-out, so the first flipped frame carries present index 1.
  ++state.presents;
  internal::wait_next_tick();
  scan_out();
  return DisplayResult::ok;
}

// The present count stays as it is, so frames shown this way repeat the index of the last flip;
// only their scan-out index grows.
DisplayResult display_show_primary() {
  if (state.chain.empty()) return DisplayResult::failed;
  if (chain_lost(true)) return DisplayResult::surface_lost;
  internal::wait_next_tick();
  scan_out();
  return DisplayResult::ok;
}

DisplayResult display_set_palette(int first, int count, const PaletteColour* colours) {
  // Comparing count with 256 - first avoids an overflowing sum: from 250, 6 entries pass and 7
  // fail.
  if (first < 0 || count < 0 || first > 256 || count > 256 - first || (count > 0 && colours == nullptr)) {
    return DisplayResult::failed;
  }
  // Checked before any entry is written, so a lost primary leaves the palette whole. Without a
  // chain the colours are simply stored for later.
  if (!state.chain.empty() && chain_lost(true)) return DisplayResult::surface_lost;
  for (int i = 0; i < count; ++i) state.palette[first + i] = colours[i];
  ++state.palette_changes;
  // The new colours show at the next retrace, on the picture already in front.
  if (primary() != nullptr && primary()->bits_per_pixel() == 8) {
    internal::wait_next_tick();
    scan_out();
  }
  return DisplayResult::ok;
}

// A view of the live entries, not a copy: later palette changes show through it.
std::span<const PaletteColour, 256> display_hardware_palette() { return state.palette; }

// Sets the number of losses still to come, replacing what was left; 0 cancels them.
void display_force_surface_loss(int times) { state.forced_losses = times; }

uint64_t display_present_count() { return state.presents; }
uint64_t display_palette_change_count() { return state.palette_changes; }
// The same record is refilled by each scan-out, so copy it to compare two frames.
const CapturedFrame& display_last_frame() { return state.last_frame; }

void display_keep_frames(bool keep) {
  state.keep = keep;
  if (!keep) state.kept.clear();
}

// The list grows with each scan-out while keeping is on, which can move its frames in memory; do
// not hold references to single frames across one.
const std::vector<CapturedFrame>& display_kept_frames() { return state.kept; }

}  // namespace platform
