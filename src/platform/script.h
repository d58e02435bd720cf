#pragma once
// Scripted input for headless runs (and demos under SDL): a small text format of timed events,
// timed by presented frame. One event a line; '#' starts a comment.
//
//   <when> <event> [arguments]
//
// <when> is an absolute frame number (the event is delivered once that many frames have been
// shown), +N, N frames after the previous line's frame, or @NAME or @NAME+N: N frames after the
// game announces the marker NAME (announce_script_marker; the story announces "title" when its
// title menu is up and "stepN" as it starts story step N). A marker line starts a section of the
// script: its lines wait until the marker comes, and +N lines after it count from it. Sections
// come in order; a marker other than the one the next section waits for changes nothing. When
// the next section's marker comes, what is left of the section before it is dropped (its
// releases of buttons and keys still delivered), so a section that outlasts its step never
// reaches into the next one. Absolute frames may only come before the first marker line. A
// frame is one tick of the display's 60 Hz clock: every present takes one, and so does every
// palette step of a fade.
//
//   move X Y            the pointer moves to (X, Y) of the 640 x 480 screen
//   ldown / lup         left button press / release (at the pointer)
//   rdown / rup         right button press / release
//   click X Y           move, then ldown; lup follows 2 frames later
//   rclick X Y          the same with the right button
//   key NAME down|up    a key goes down or up; NAME: F1..F12, ESC, SPACE, RETURN, LEFT, UP,
//                       RIGHT, DOWN, ALT, SHIFT, CTRL, TAB, A..Z, 0..9
//   press NAME [N]      key down, and up N frames later (default 2)
//   altf4               Alt+F4 (the same as the window's close button)
//   focus lost|gained   the window loses or regains the keyboard focus
//   wait                nothing (a section that only marks where its step began)
//
// While the game polls without presenting, virtual time still moves, and jumps to the next
// event when one waits. Once the script is exhausted the run goes on for the configured idle
// frames (TALV_MAX_IDLE_FRAMES) and then fails with "input script exhausted", exit code 3, and
// the last frame written as exhausted.png into the capture folder when there is one. A script
// that cannot be read or parsed ends the run at once with exit code 2.
//
// A run with TALV_RECORD writes every input event as it is delivered into that file, and every
// marker as it is announced (as "@NAME+0 wait"), each event timed from the marker before it: a
// headless run is the same from the same input, so the file replays the run. The autoplay
// plays the game by watching its state and queueing input (queue_script_events); the file it
// records is the script that the programs replay.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class ScriptAction {
  move,
  left_down,
  left_up,
  right_down,
  right_up,
  key_down,
  key_up,
  alt_f4,
  focus_lost,
  focus_gained,
  wait
};

struct ScriptEvent {
  uint64_t frame;  // from the script's start, or from its section's marker
  ScriptAction action;
  int x = 0, y = 0;    // move
  int key = 0;         // key_down, key_up
  int section = 0;     // 0 before the first marker line, then 1, 2, ... one per marker line
  std::string marker;  // the marker the section waits for (empty in section 0)
};

// Parses a script; on a bad line returns false with the line number and reason in *error.
bool parse_input_script(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);
// Replaces the script of the running platform (tests); the events' frames count from now.
void set_input_script(std::vector<ScriptEvent> events);
// The game has reached a point that script sections may wait for (see above). Nothing happens
// without a script.
void announce_script_marker(const char* name);

// Adds events to the running script, their frames counted from the next tick, so that each one
// is delivered at the first poll of its tick (as a recorded one is in the replay). Only for a
// script without markers.
void queue_script_events(const std::vector<ScriptEvent>& events);
// Called at the start of every input poll (null: none), and with each marker announced.
void set_poll_hook(void (*hook)());
void set_marker_hook(void (*hook)(const char* name));
// The display tick now: frames of virtual time in a headless run.
uint64_t script_tick();

}  // namespace platform
