#pragma once
// Our stand-in for the operating system services the game was written against: settings,
// logging, the message box and the one way out of the program. Nothing outside src/platform/
// includes SDL or FFmpeg headers; the game sees only these small interfaces.
//
// Settings come from environment variables with the prefix TALV_ (the game itself reads no
// command line and no environment):
//   TALV_BACKEND   "sdl" (default) or "headless"
//   TALV_WINDOW    1: a window instead of full screen;  TALV_SCALE: window scale (default 2)
//   TALV_SCRIPT    path of an input script (see script.h)
//   TALV_RECORD    headless: file that receives every input event delivered, as a script that
//                  replays the run (see script.h)
//   TALV_CAPTURE   folder that receives every presented frame as a PNG (headless and SDL)
//   TALV_LOG       file that receives the platform log (default: standard error)
//   TALV_EPOCH     headless: calendar start, seconds since 1970 UTC (default 2026-01-01 00:00)
//   TALV_VIDEO_MEMORY  bytes of video memory the display reports (default 8 MiB)
//   TALV_MAX_IDLE_FRAMES  headless: frames run after the script is exhausted before the run
//                  fails (default 36000, ten minutes of game time)

#include <cstdint>
#include <string>

namespace platform {

enum class Backend { sdl, headless };

struct Settings {
  Backend backend = Backend::sdl;
  bool windowed = false;
  int scale = 2;
  std::string input_script;
  std::string record_file;
  std::string capture_dir;
  std::string log_file;
  int64_t epoch_seconds = 1767225600;  // 2026-01-01 00:00:00 UTC
  uint32_t video_memory = 8u << 20;
  int max_idle_frames = 36000;
};

// The settings in force; read from the environment on first use. Tests may replace them
// with configure() before the first window is created.
const Settings& settings();
void configure(const Settings& s);
inline bool headless() { return settings().backend == Backend::headless; }

// Writes one line to the platform log (printf format; a newline is added).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Names a damaged file that the game reads on anyway (a truncated track, movie, sound pack or
// picture): one line "NAME is damaged: WHAT", the first time the name is reported in a run.
void log_damaged_file(const char* name, const char* what);

// Shows a modal box with an OK button (leaving full screen first); headless: logs it.
void message_box(const char* text, const char* caption);

// Functions run by exit_program before the process ends, newest first (audio, CD, movies).
void add_exit_hook(void (*hook)());

// The one way the program ends: runs the exit hooks, restores the desktop display, closes
// audio and exits the process with the code. Tests may replace the final exit (see below).
[[noreturn]] void exit_program(int code);

// For tests that run a whole screen in-process: exit_program throws ProgramExit instead of
// ending the process while this is set.
struct ProgramExit {
  int code;
};
void set_exit_throws(bool throws);

// Tests: closes the window and drops the message queue, the key and pointer state, the script,
// the flip chain, the recorded frames, the counts, the exit hooks and the damaged files named; virtual time
// goes back to 0. The settings stay as configured.
void reset_for_tests();

}  // namespace platform
