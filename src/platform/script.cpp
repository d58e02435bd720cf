#include "platform/script.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace platform {
namespace {

// Polls that a frame may take without a present before time moves: a frame of the game polls
// the mouse once and a handful of keys.
constexpr int POLL_GRACE = 32;
// What each further poll costs in virtual time.
constexpr uint64_t POLL_STEP_NS = 250000;
// After this many polls without a present the game is only waiting: time jumps to the next
// scripted input.
constexpr int JUMP_AFTER_POLLS = 256;
// The farthest one such poll moves time (a tenth of a second).
constexpr uint64_t MAX_JUMP_TICKS = 6;

struct KeyName {
  const char* name;
  int key;
};
constexpr KeyName key_names[] = {
    {"F1", KEY_F1},       {"F2", KEY_F2},        {"F3", KEY_F3},         {"F4", KEY_F4},
    {"F5", KEY_F5},       {"F6", KEY_F6},        {"F7", KEY_F7},         {"F8", KEY_F8},
    {"F9", KEY_F9},       {"F10", KEY_F10},      {"F11", KEY_F11},       {"F12", KEY_F12},
    {"ESC", KEY_ESCAPE},  {"SPACE", KEY_SPACE},  {"RETURN", KEY_RETURN}, {"LEFT", KEY_LEFT},
    {"UP", KEY_UP},       {"RIGHT", KEY_RIGHT},  {"DOWN", KEY_DOWN},     {"ALT", KEY_MENU},
    {"SHIFT", KEY_SHIFT}, {"CTRL", KEY_CONTROL}, {"TAB", KEY_TAB},       {"BACK", KEY_BACK},
};

int parse_key_name(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const KeyName& k : key_names) {
    if (upper == k.name) return k.key;
  }
  if (upper.size() == 1 && (std::isupper(static_cast<unsigned char>(upper[0])) ||
                            std::isdigit(static_cast<unsigned char>(upper[0])))) {
    return upper[0];
  }
  return 0;
}

bool parse_number(const std::string& text, long long low, long long high, long long* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || value < low || value > high) return false;
  *out = value;
  return true;
}

// The running script: events delivered in order, each at its section's tick plus its frame.
// Section 0 starts at base_tick; a later one starts when its marker is announced.
struct ScriptState {
  bool loaded = false;
  std::vector<ScriptEvent> events;
  size_t next = 0;
  uint64_t base_tick = 0;
  int section = 0;            // the section whose marker came last
  uint64_t section_tick = 0;  // when it came
  uint64_t last_event_tick = 0;
  int polls_since_scan_out = 0;
  uint64_t scan_out_tick = 0;  // SDL: the tick of the last scan-out
  bool failing = false;
};
ScriptState script;

int pointer_x = 0, pointer_y = 0;
bool held_keys[256] = {};

void (*poll_hook)() = nullptr;
void (*marker_hook)(const char*) = nullptr;

// The replay being written (TALV_RECORD): each line's frame counts from the line before, the
// first after a marker from the marker.
struct Recording {
  FILE* file = nullptr;
  bool tried = false;
  uint64_t last_tick = 0;
};
Recording recording;

FILE* record_file() {
  if (!recording.tried) {
    recording.tried = true;
    const std::string& path = settings().record_file;
    if (!path.empty()) {
      recording.file = std::fopen(path.c_str(), "w");
      if (recording.file == nullptr) {
        log("input record %s cannot be written", path.c_str());
        exit_program(2);
      }
    }
  }
  return recording.file;
}

const char* key_name(int key, char* letter) {
  for (const KeyName& k : key_names)
    if (k.key == key) return k.name;
  letter[0] = static_cast<char>(key);
  letter[1] = '\0';
  return letter;
}

// Writes one line of the record; later lines count their frames from now.
void write_record(const std::string& line) {
  FILE* f = record_file();
  if (f == nullptr) return;
  std::fprintf(f, "%s\n", line.c_str());
  std::fflush(f);
  recording.last_tick = internal::current_tick();
}

void record_event(const ScriptEvent& e) {
  if (record_file() == nullptr) return;
  char letter[2];
  std::string what;
  switch (e.action) {
    case ScriptAction::move:
      what = "move " + std::to_string(e.x) + " " + std::to_string(e.y);
      break;
    case ScriptAction::left_down:
      what = "ldown";
      break;
    case ScriptAction::left_up:
      what = "lup";
      break;
    case ScriptAction::right_down:
      what = "rdown";
      break;
    case ScriptAction::right_up:
      what = "rup";
      break;
    case ScriptAction::key_down:
    case ScriptAction::key_up:
      what = std::string("key ") + key_name(e.key, letter) +
             (e.action == ScriptAction::key_down ? " down" : " up");
      break;
    case ScriptAction::alt_f4:
      what = "altf4";
      break;
    case ScriptAction::focus_lost:
      what = "focus lost";
      break;
    case ScriptAction::focus_gained:
      what = "focus gained";
      break;
    case ScriptAction::wait:
      return;
  }
  // Before the first marker the frames count from the run's start, as absolute ones do.
  // (Appended piece by piece: GCC 12 at -O3 warns falsely on a literal plus a temporary string.)
  std::string line = "+";
  line += std::to_string(internal::current_tick() - recording.last_tick);
  line += ' ';
  line += what;
  write_record(line);
}

void record_marker(const char* name) {
  if (name == nullptr) return;
  std::string line = "@";
  line += name;
  line += "+0 wait";
  write_record(line);
}

void load_script_from_settings() {
  script.loaded = true;
  const std::string& path = settings().input_script;
  if (path.empty()) return;
  // A folder opens as a stream on some systems and reads as nothing: it is no script either.
  struct stat st;
  std::ifstream in(path, std::ios::binary);
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !in) {
    log("input script %s cannot be read", path.c_str());
    exit_program(2);
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  std::vector<ScriptEvent> events;
  if (!parse_input_script(text.str(), &events, &error)) {
    log("input script %s: %s", path.c_str(), error.c_str());
    exit_program(2);
  }
  script.events = std::move(events);
}

void deliver(const ScriptEvent& e) {
  record_event(e);
  WindowHandle w = current_window();
  int x = 0, y = 0;
  internal::pointer(&x, &y);
  intptr_t at = make_mouse_lparam(x, y);
  switch (e.action) {
    case ScriptAction::move:
      internal::set_pointer(e.x, e.y);
      internal::pointer(&x, &y);
      post_message(w, MessageId::mouse_move, 0, make_mouse_lparam(x, y));
      break;
    case ScriptAction::left_down:
      internal::set_key_state(KEY_LBUTTON, true);
      post_message(w, MessageId::left_down, 1, at);
      break;
    case ScriptAction::left_up:
      internal::set_key_state(KEY_LBUTTON, false);
      post_message(w, MessageId::left_up, 0, at);
      break;
    case ScriptAction::right_down:
      internal::set_key_state(KEY_RBUTTON, true);
      post_message(w, MessageId::right_down, 2, at);
      break;
    case ScriptAction::right_up:
      internal::set_key_state(KEY_RBUTTON, false);
      post_message(w, MessageId::right_up, 0, at);
      break;
    case ScriptAction::key_down:
      // F4 going down while Alt is held is Alt+F4, as from a keyboard.
      if (e.key == KEY_F4 && internal::key_state(KEY_MENU) && !internal::key_state(KEY_F4)) {
        post_message(w, MessageId::sys_key_down, KEY_F4, 0);
      }
      internal::set_key_state(e.key, true);
      break;
    case ScriptAction::key_up:
      internal::set_key_state(e.key, false);
      break;
    case ScriptAction::alt_f4:
      post_message(w, MessageId::sys_key_down, KEY_F4, 0);
      break;
    case ScriptAction::focus_lost:
      post_message(w, MessageId::kill_focus, 0, 0);
      break;
    case ScriptAction::focus_gained:
      post_message(w, MessageId::set_focus, 0, 0);
      break;
    case ScriptAction::wait:
      break;
  }
}

// The tick the next event is due at; false when there is none, or it waits for its marker.
bool next_due(uint64_t* tick) {
  if (script.next >= script.events.size()) return false;
  const ScriptEvent& e = script.events[script.next];
  if (e.section > script.section) return false;
  *tick = script.section_tick + e.frame;
  return true;
}

void deliver_due(uint64_t tick) {
  for (uint64_t due = 0; next_due(&due) && due <= tick;) {
    script.last_event_tick = due;
    deliver(script.events[script.next++]);
  }
}

bool is_release(ScriptAction a) {
  return a == ScriptAction::left_up || a == ScriptAction::right_up || a == ScriptAction::key_up;
}

// A run that only waits on input that will never come fails instead of hanging.
// A section whose marker never comes fails the same way.
void check_exhausted(uint64_t tick) {
  uint64_t due = 0;
  if (script.failing || next_due(&due)) return;
  uint64_t idle_since = std::max({script.last_event_tick, script.base_tick, script.section_tick});
  if (tick < idle_since + static_cast<uint64_t>(settings().max_idle_frames)) return;
  script.failing = true;
  if (script.next < script.events.size()) {
    log("input script waits in vain: marker \"%s\" has not come for %d frames (now at frame %llu, %llu "
        "presents)",
        script.events[script.next].marker.c_str(), settings().max_idle_frames,
        static_cast<unsigned long long>(tick), static_cast<unsigned long long>(display_present_count()));
  } else {
    log("input script exhausted: no scripted input for %d frames (now at frame %llu, %llu presents)",
        settings().max_idle_frames, static_cast<unsigned long long>(tick),
        static_cast<unsigned long long>(display_present_count()));
  }
  const std::string& dir = settings().capture_dir;
  if (!dir.empty() && !display_last_frame().pixels.empty()) {
    std::string path = dir + "/exhausted.png";
    if (write_frame_png(display_last_frame(), path.c_str())) log("the last frame is in %s", path.c_str());
  }
  exit_program(3);
}

}  // namespace

bool parse_input_script(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
  std::vector<ScriptEvent> out;
  std::istringstream lines(text);
  std::string line;
  int line_number = 0;
  uint64_t previous_frame = 0;
  int section = 0;
  std::string marker;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(line_number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++line_number;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w.size() < 2) return fail("an event needs a frame and a name");

    long long when = 0;
    uint64_t frame = 0;
    if (w[0][0] == '@') {
      const size_t plus = w[0].find('+');
      const std::string name = w[0].substr(1, plus == std::string::npos ? std::string::npos : plus - 1);
      if (name.empty()) return fail("a marker needs a name: \"" + w[0] + "\"");
      if (plus != std::string::npos && !parse_number(w[0].substr(plus + 1), 0, 1ll << 40, &when))
        return fail("bad frame \"" + w[0] + "\"");
      ++section;
      marker = name;
      frame = static_cast<uint64_t>(when);
    } else {
      const bool relative = w[0][0] == '+';
      if (!parse_number(relative ? w[0].substr(1) : w[0], 0, 1ll << 40, &when))
        return fail("bad frame \"" + w[0] + "\"");
      if (!relative && section > 0) return fail("absolute frames only before the first marker");
      frame = relative ? previous_frame + static_cast<uint64_t>(when) : static_cast<uint64_t>(when);
      if (frame < previous_frame) return fail("frames must not go back");
    }
    previous_frame = frame;

    const std::string& name = w[1];
    auto args = [&](size_t low, size_t high) { return w.size() >= 2 + low && w.size() <= 2 + high; };
    auto point = [&](int* x, int* y) {
      long long vx = 0, vy = 0;
      if (!parse_number(w[2], 0, 639, &vx) || !parse_number(w[3], 0, 479, &vy)) return false;
      *x = static_cast<int>(vx);
      *y = static_cast<int>(vy);
      return true;
    };
    ScriptEvent e{frame, ScriptAction::move};
    e.section = section;
    e.marker = marker;
    if (name == "move" || name == "click" || name == "rclick") {
      if (!args(2, 2) || !point(&e.x, &e.y)) return fail(name + " needs X (0..639) and Y (0..479)");
      out.push_back(e);
      if (name != "move") {
        bool left = name == "click";
        ScriptEvent down = e, up = e;
        down.action = left ? ScriptAction::left_down : ScriptAction::right_down;
        up.action = left ? ScriptAction::left_up : ScriptAction::right_up;
        up.frame = frame + 2;
        out.push_back(down);
        out.push_back(up);
      }
    } else if (name == "ldown" || name == "lup" || name == "rdown" || name == "rup") {
      if (!args(0, 0)) return fail(name + " takes no arguments");
      e.action = name == "ldown"   ? ScriptAction::left_down
                 : name == "lup"   ? ScriptAction::left_up
                 : name == "rdown" ? ScriptAction::right_down
                                   : ScriptAction::right_up;
      out.push_back(e);
    } else if (name == "key") {
      if (!args(2, 2)) return fail("key needs a key name and down or up");
      e.key = parse_key_name(w[2]);
      if (e.key == 0) return fail("unknown key \"" + w[2] + "\"");
      if (w[3] != "down" && w[3] != "up") return fail("key needs down or up, not \"" + w[3] + "\"");
      e.action = w[3] == "down" ? ScriptAction::key_down : ScriptAction::key_up;
      out.push_back(e);
    } else if (name == "press") {
      if (!args(1, 2)) return fail("press needs a key name and perhaps a frame count");
      e.key = parse_key_name(w[2]);
      if (e.key == 0) return fail("unknown key \"" + w[2] + "\"");
      long long hold = 2;
      if (w.size() == 4 && !parse_number(w[3], 1, 1 << 20, &hold))
        return fail("bad frame count \"" + w[3] + "\"");
      e.action = ScriptAction::key_down;
      out.push_back(e);
      ScriptEvent up = e;
      up.action = ScriptAction::key_up;
      up.frame = frame + static_cast<uint64_t>(hold);
      out.push_back(up);
    } else if (name == "wait") {
      if (!args(0, 0)) return fail("wait takes no arguments");
      e.action = ScriptAction::wait;
      out.push_back(e);
    } else if (name == "altf4") {
      if (!args(0, 0)) return fail("altf4 takes no arguments");
      e.action = ScriptAction::alt_f4;
      out.push_back(e);
    } else if (name == "focus") {
      if (!args(1, 1) || (w[2] != "lost" && w[2] != "gained")) return fail("focus needs lost or gained");
      e.action = w[2] == "lost" ? ScriptAction::focus_lost : ScriptAction::focus_gained;
      out.push_back(e);
    } else {
      return fail("unknown event \"" + name + "\"");
    }
  }
  // Releases that follow later (click, press) go after whatever else shares their frame, within
  // their section.
  std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
    return a.section != b.section ? a.section < b.section : a.frame < b.frame;
  });
  *events = std::move(out);
  return true;
}

void set_input_script(std::vector<ScriptEvent> events) {
  script = ScriptState{};
  script.loaded = true;
  script.events = std::move(events);
  script.base_tick = internal::current_tick();
  script.section_tick = script.base_tick;
  script.last_event_tick = script.base_tick;
}

void announce_script_marker(const char* name) {
  if (!script.loaded) load_script_from_settings();
  record_marker(name);
  if (marker_hook != nullptr && name != nullptr) marker_hook(name);
  size_t waiting = script.next;
  while (waiting < script.events.size() && script.events[waiting].section <= script.section) ++waiting;
  if (waiting == script.events.size() || name == nullptr || script.events[waiting].marker != name) return;
  // What the section before did not get to is dropped; nothing stays held down.
  for (size_t i = script.next; i < waiting; ++i)
    if (is_release(script.events[i].action)) deliver(script.events[i]);
  script.next = waiting;
  script.section = script.events[waiting].section;
  script.section_tick = internal::current_tick();
  script.last_event_tick = script.section_tick;
  log("input script: marker \"%s\" at frame %llu", name,
      static_cast<unsigned long long>(script.section_tick));
}

void queue_script_events(const std::vector<ScriptEvent>& events) {
  if (!script.loaded) load_script_from_settings();
  const uint64_t from = internal::current_tick() + 1 - script.base_tick;
  for (const ScriptEvent& e : events) {
    ScriptEvent q = e;
    q.frame = from + e.frame;
    q.section = 0;
    q.marker.clear();
    // After everything already due by then, so that a click's release keeps its place.
    auto at = std::upper_bound(script.events.begin() + static_cast<std::ptrdiff_t>(script.next),
                               script.events.end(), q, [](const ScriptEvent& a, const ScriptEvent& b) {
                                 return a.section != b.section ? a.section < b.section : a.frame < b.frame;
                               });
    script.events.insert(at, q);
  }
}

void set_poll_hook(void (*hook)()) { poll_hook = hook; }
void set_marker_hook(void (*hook)(const char* name)) { marker_hook = hook; }
uint64_t script_tick() { return internal::current_tick(); }

namespace internal {

void poll_input() {
  if (!script.loaded) load_script_from_settings();
  // The hook may look at the input itself: that sees the input as it stands, delivers nothing
  // and takes no time, so that the hook changes nothing of the run but what it queues.
  static bool in_hook = false;
  if (in_hook) return;
  if (poll_hook != nullptr) {
    in_hook = true;
    poll_hook();
    in_hook = false;
  }
  if (!headless()) {
    sdl_pump_events();
    deliver_due(current_tick());
    // A game that keeps polling through a whole tick without presenting is waiting for input:
    // it sleeps until the next tick or the next event instead of spinning. A frame that polls a
    // handful of keys before its present is never held up.
    const uint64_t tick = current_tick();
    if (++script.polls_since_scan_out > POLL_GRACE && tick > script.scan_out_tick) {
      sdl_wait_event_until(tick_start_ns(tick + 1));
      deliver_due(current_tick());
    }
    return;
  }
  deliver_due(current_tick());
  if (++script.polls_since_scan_out > POLL_GRACE) {
    advance_virtual_ns(POLL_STEP_NS);
    if (script.polls_since_scan_out > JUMP_AFTER_POLLS && script.next < script.events.size()) {
      // A screen timed by the calendar's seconds counts each change it sees between its polls:
      // one jump goes at most a tenth of a second, so a long wait still shows every second. An
      // event that waits for its marker gives no time to jump to.
      uint64_t due = 0;
      if (!next_due(&due)) due = current_tick() + MAX_JUMP_TICKS;
      advance_virtual_to_tick(std::min(due, current_tick() + MAX_JUMP_TICKS));
    }
    deliver_due(current_tick());
  }
  check_exhausted(current_tick());
}

void note_scan_out() {
  script.polls_since_scan_out = 0;
  if (!headless()) {
    script.scan_out_tick = current_tick();
    return;
  }
  if (!script.loaded) load_script_from_settings();
  check_exhausted(current_tick());
}

void set_pointer(int x, int y) {
  pointer_x = std::clamp(x, 0, 639);
  pointer_y = std::clamp(y, 0, 479);
}

void pointer(int* x, int* y) {
  *x = pointer_x;
  *y = pointer_y;
}

void set_key_state(int key, bool down) {
  if (key >= 0 && key < 256) held_keys[key] = down;
}

bool key_state(int key) { return key >= 0 && key < 256 && held_keys[key]; }

void reset_input() {
  pointer_x = pointer_y = 0;
  std::fill(std::begin(held_keys), std::end(held_keys), false);
}

void reset_script() {
  script = ScriptState{};
  if (recording.file != nullptr) std::fclose(recording.file);
  recording = Recording{};
  poll_hook = nullptr;
  marker_hook = nullptr;
}

}  // namespace internal
}  // namespace platform
