#pragma once
// What the platform's own modules share behind the public interfaces: the virtual clock, the
// scripted input, the SDL backend's entry points and the resets that tests use. Nothing
// outside src/platform/ includes this but the benchmarks, which time the scan-out itself.

#include <cstdint>
#include <span>

#include "platform/display.h"
#include "platform/window.h"

namespace platform::internal {

// The display's 60 Hz clock: tick k starts at k x 1e9 / 60 ns.
inline constexpr uint64_t TICKS_PER_SECOND = 60;
inline uint64_t tick_start_ns(uint64_t tick) { return tick * 1000000000ull / TICKS_PER_SECOND; }
inline uint64_t tick_of_ns(uint64_t ns) {
  uint64_t tick = ns * TICKS_PER_SECOND / 1000000000ull;
  while (tick_start_ns(tick + 1) <= ns) ++tick;
  while (tick > 0 && tick_start_ns(tick) > ns) --tick;
  return tick;
}

// Nanoseconds since the program started: virtual when headless, the steady clock under SDL.
uint64_t now_ns();
// Headless: moves virtual time forward by ns (never back).
void advance_virtual_ns(uint64_t ns);
// Headless: moves virtual time to the start of the given tick when that lies ahead.
void advance_virtual_to_tick(uint64_t tick);
// The tick the display clock is in now.
inline uint64_t current_tick() { return tick_of_ns(now_ns()); }
// Waits for the start of the next 60 Hz tick (headless: jumps there) and returns it.
uint64_t wait_next_tick();
void reset_clock();

// Called by every input poll (peek_message, get_message, is_key_down): brings in the OS
// events (SDL) or the due scripted events (headless), moves virtual time while the game polls
// without presenting, and fails the run once an exhausted script has idled too long.
void poll_input();
// Called at every scan-out, after the clock moved to its tick.
void note_scan_out();
// Pointer position and button state as the input sources left them.
void set_pointer(int x, int y);
void pointer(int* x, int* y);
void set_key_state(int key, bool down);
bool key_state(int key);
void reset_input();
void reset_script();
void reset_queue();
void reset_display();

// The SDL backend (sdl_backend.cpp).
bool sdl_open_window(const char* caption);
void sdl_close_window();
bool sdl_window_open();
void sdl_pump_events();
// Sleeps until the steady clock reaches deadline_ns (as now_ns counts) or an OS event arrives,
// which is then handled like the pump's.
void sdl_wait_event_until(uint64_t deadline_ns);
bool sdl_key_down(int key);
void sdl_scan_out(const CapturedFrame& frame);
void sdl_warp_pointer(int x, int y);
void sdl_leave_fullscreen();
bool sdl_message_box(const char* text, const char* caption);
void sdl_shutdown();

// Converts a frame to 640 x 480 8-bit RGB triples (through its palette, or from RGB565).
void frame_to_rgb(const CapturedFrame& frame, uint8_t* rgb);
// Forgets the last frame written as PNG (the one a repeated frame reuses).
void reset_frame_png();

}  // namespace platform::internal
