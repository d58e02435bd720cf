/*
 * Holds the settings, the log and the way out that the rest of the platform code leans on.
 * Settings are read from the environment once, on first use, unless configure puts others in force
 * first. The log picks its target lazily from those settings and keeps it until configure drops
 * it. The log mutex guards the log stream and the set of damaged names, and it is not recursive,
 * so code that holds it must not call log.
 */
#include "platform/platform.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/internal.h"

namespace platform {
namespace {

std::optional<Settings> current_settings;
std::mutex log_mutex;
FILE* log_stream = nullptr;
std::vector<void (*)()> exit_hooks;
std::set<std::string> damaged_files;  // names already reported by log_damaged_file
bool exit_throws = false;

// An empty variable counts as unset, so the callers keep their defaults for it.
const char* env(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && *value != '\0') ? value : nullptr;
}

// A number from the environment, or the fallback when the text is not a whole number in range.
template <typename T>
T env_number(const char* name, T fallback, long long low, long long high) {
  const char* text = env(name);
  if (text == nullptr) return fallback;
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  // The whole text must be digits: "12x" stops at the x and is refused. A number too big for long
  // long comes back as its limit, which lies outside the ranges passed here.
  if (end == text || *end != '\0' || value < low || value > high) {
    std::fprintf(stderr, "platform: %s=%s is not a number in %lld..%lld; using the default\n", name, text,
                 low, high);
    return fallback;
  }
  return static_cast<T>(value);
}

Settings read_environment() {
  Settings s;
  if (const char* backend = env("TALV_BACKEND")) {
    if (std::strcmp(backend, "headless") == 0) {
      s.backend = Backend::headless;
    } else if (std::strcmp(backend, "sdl") != 0) {
      // Goes straight to stderr: log asks for the settings, which are still being read here,
      // perhaps from inside log with its mutex held.
      std::fprintf(stderr, "platform: TALV_BACKEND=%s is neither sdl nor headless; using sdl\n", backend);
    }
  }
  if (const char* window = env("TALV_WINDOW")) s.windowed = std::strcmp(window, "0") != 0;
  s.scale = env_number<int>("TALV_SCALE", s.scale, 1, 16);
  if (const char* script = env("TALV_SCRIPT")) s.input_script = script;
  if (const char* record = env("TALV_RECORD")) s.record_file = record;
  if (const char* capture = env("TALV_CAPTURE")) s.capture_dir = capture;
  if (const char* log_file = env("TALV_LOG")) s.log_file = log_file;
  s.epoch_seconds = env_number<int64_t>("TALV_EPOCH", s.epoch_seconds, 0, 1ll << 40);
  s.video_memory = env_number<uint32_t>("TALV_VIDEO_MEMORY", s.video_memory, 0, 0xFFFFFFFFll);
  s.max_idle_frames = env_number<int>("TALV_MAX_IDLE_FRAMES", s.max_idle_frames, 1, 1 << 30);
  return s;
}

// Call with log_mutex held. A file that cannot be opened leaves stderr as the target until the
// next configure.
FILE* log_target() {
  if (log_stream == nullptr) {
    const std::string& name = settings().log_file;
    if (!name.empty()) log_stream = std::fopen(name.c_str(), "a");
    if (log_stream == nullptr) log_stream = stderr;
  }
  return log_stream;
}

}  // namespace

const Settings& settings() {
  if (!current_settings) current_settings = read_environment();
  return *current_settings;
}

void configure(const Settings& s) {
  std::lock_guard lock(log_mutex);
  // stderr is only borrowed, so it is never closed here.
  if (log_stream != nullptr && log_stream != stderr) std::fclose(log_stream);
  log_stream = nullptr;
  current_settings = s;
}

void log(const char* format, ...) {
  std::lock_guard lock(log_mutex);
  FILE* out = log_target();
  va_list args;
  va_start(args, format);
  std::vfprintf(out, format, args);
  va_end(args);
  std::fputc('\n', out);
  std::fflush(out);
}

void log_damaged_file(const char* name, const char* what) {
  const std::string key = name != nullptr ? name : "";
  {
    std::lock_guard lock(log_mutex);
    // The lock ends with this block, before log takes the same mutex.
    if (!damaged_files.insert(key).second) return;
  }
  log("%s is damaged: %s", key.c_str(), what != nullptr ? what : "");
}

void message_box(const char* text, const char* caption) {
  log("message box \"%s\": %s", caption, text);
  if (headless()) return;
  internal::sdl_leave_fullscreen();
  if (!internal::sdl_message_box(text, caption)) log("the message box could not be shown");
}

void add_exit_hook(void (*hook)()) { exit_hooks.push_back(hook); }

void exit_program(int code) {
  // Hooks may add hooks or end up here again; take them one at a time from the newest.
  while (!exit_hooks.empty()) {
    void (*hook)() = exit_hooks.back();
    // Popped before it runs, so a hook that calls exit_program again goes on with the older hooks
    // and does not meet itself.
    exit_hooks.pop_back();
    hook();
  }
  display_restore_desktop();
  // Under tests the hooks have run and the desktop is restored by now, but SDL stays up and the
  // process lives on.
  if (exit_throws) throw ProgramExit{code};
  internal::sdl_shutdown();
  {
    std::lock_guard lock(log_mutex);
    if (log_stream != nullptr) std::fflush(log_stream);
  }
  std::exit(code);
}

void set_exit_throws(bool throws) { exit_throws = throws; }

void reset_for_tests() {
  destroy_window(current_window());
  display_release_flip_chain();
  internal::reset_display();
  internal::reset_queue();
  internal::reset_input();
  internal::reset_script();
  internal::reset_clock();
  // Dropped without being run; exit_throws and the open log stay as they are.
  exit_hooks.clear();
  std::lock_guard lock(log_mutex);
  damaged_files.clear();
}

}  // namespace platform
