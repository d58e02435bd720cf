#pragma once
// The game window, its message queue and the input state.
//
// Messages are the game-relevant subset of what a desktop window receives. The pump hands out
// one message per get_message; consecutive mouse moves are coalesced into one (the newest
// position). Mouse positions are in the 640 x 480 logical screen, clamped to 0..639 and 0..479,
// and travel in lparam as x | y << 16, like the original platform's messages.
//
// Alt+F4, the window's close button and a quit request (SDL_QUIT) all arrive as
// MessageId::sys_key_down with wparam KEY_F4; its default processing (default_window_proc)
// sends MessageId::sys_command with SYS_CLOSE synchronously, as the original platform does.

#include <cstdint>

namespace platform {

enum class MessageId : uint32_t {
  none = 0,
  create,   // sent synchronously by create_window, before it returns
  destroy,  // sent synchronously by destroy_window
  set_focus,
  kill_focus,
  sys_key_down,  // wparam: key code (only KEY_F4 with Alt is delivered)
  sys_command,   // wparam: SYS_CLOSE, or another command
  mouse_move,    // lparam: x | y << 16
  left_down,
  left_up,
  right_down,
  right_up,
  set_cursor,
  ime_notify,
  cd_notify,  // wparam: notify code (see cd_audio.h), lparam: device id
  quit,       // get_message returns false for it
};

inline constexpr uintptr_t SYS_CLOSE = 0xF060;

// Key codes of the keys the game polls; the values are the usual virtual-key numbers. They
// live in a namespace of their own so that the game's ::is_key_down(platform::KEY_F1) does not
// find platform::is_key_down by argument lookup; platform::KEY_F1 names them as usual.
namespace keys {
enum Key : int {
  KEY_LBUTTON = 0x01,  // the mouse buttons, held or not, as the movie players poll them
  KEY_RBUTTON = 0x02,
  KEY_BACK = 0x08,
  KEY_TAB = 0x09,
  KEY_RETURN = 0x0D,
  KEY_SHIFT = 0x10,
  KEY_CONTROL = 0x11,
  KEY_MENU = 0x12,  // Alt
  KEY_ESCAPE = 0x1B,
  KEY_SPACE = 0x20,
  KEY_LEFT = 0x25,
  KEY_UP = 0x26,
  KEY_RIGHT = 0x27,
  KEY_DOWN = 0x28,
  KEY_F1 = 0x70,
  KEY_F2,
  KEY_F3,
  KEY_F4,
  KEY_F5,
  KEY_F6,
  KEY_F7,
  KEY_F8,
  KEY_F9,
  KEY_F10,
  KEY_F11,
  KEY_F12,
  // Letters and digits are their ASCII upper-case codes ('A' .. 'Z', '0' .. '9').
};
}  // namespace keys
using namespace keys;

using WindowHandle = uintptr_t;  // 0: no window
using WindowProc = intptr_t (*)(WindowHandle window, MessageId id, uintptr_t wparam, intptr_t lparam);

struct Message {
  WindowHandle window = 0;
  MessageId id = MessageId::none;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

inline intptr_t make_mouse_lparam(int x, int y) {
  return static_cast<intptr_t>((x & 0xFFFF) | ((y & 0xFFFF) << 16));
}
inline int16_t mouse_lparam_x(intptr_t lparam) { return static_cast<int16_t>(lparam & 0xFFFF); }
inline int16_t mouse_lparam_y(intptr_t lparam) { return static_cast<int16_t>((lparam >> 16) & 0xFFFF); }

// Creates the one game window (640 x 480 logical; full screen or scaled per settings) with
// the caption, and sends MessageId::create to the procedure before returning. 0 on failure.
WindowHandle create_window(const char* caption, WindowProc proc);
// Sends MessageId::destroy to the procedure, then closes the window. Harmless when none.
void destroy_window(WindowHandle window);
WindowHandle current_window();

// True when a message waits (refreshes the OS event state first; removes nothing).
bool peek_message();
// Removes the oldest message into *out. Returns false for the quit message (and when the
// queue is empty), true otherwise.
bool get_message(Message* out);
// Calls the window procedure with the message and returns its result.
intptr_t dispatch_message(const Message& message);
// Calls the window procedure at once (nested; re-entrant).
intptr_t send_message(WindowHandle window, MessageId id, uintptr_t wparam, intptr_t lparam);
// Queues a message; safe from any thread (the CD's end notices come from the audio thread).
void post_message(WindowHandle window, MessageId id, uintptr_t wparam, intptr_t lparam);
// Queues the quit message.
void post_quit_message(int code);
// What the original platform's default processing does: sys_key_down of KEY_F4 sends
// sys_command SYS_CLOSE; sys_command SYS_CLOSE destroys the window; all else returns 0.
intptr_t default_window_proc(WindowHandle window, MessageId id, uintptr_t wparam, intptr_t lparam);

// 1 while the key is held. Current without dispatching: it refreshes the OS event state but
// leaves every message in the queue for the pump.
bool is_key_down(int key);

// The system cursor is always hidden (the game draws its own); both are harmless to call.
void hide_system_cursor();
// Moves the pointer to a logical screen position; a mouse_move message follows.
void warp_pointer(int x, int y);

}  // namespace platform
