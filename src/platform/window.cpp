#include "platform/window.h"

#include <deque>
#include <mutex>
#include <string>

#include "platform/internal.h"
#include "platform/platform.h"

namespace platform {
namespace {

WindowHandle window_handle = 0;
// Counts upward, so messages left from an earlier window do not match a later one.
WindowHandle next_handle = 1;
WindowProc window_proc = nullptr;

std::mutex queue_mutex;
std::deque<Message> queue;

}  // namespace

namespace internal {
void reset_queue() {
  std::lock_guard lock(queue_mutex);
  queue.clear();
}
}  // namespace internal

WindowHandle create_window(const char* caption, WindowProc proc) {
  if (window_handle != 0 || proc == nullptr) return 0;
  if (!headless() && !internal::sdl_open_window(caption)) return 0;
  // Set before the create message, because send_message drops anything for a window that is not
  // current.
  window_handle = next_handle++;
  window_proc = proc;
  send_message(window_handle, MessageId::create, 0, 0);
  return window_handle;
}

void destroy_window(WindowHandle window) {
  if (window == 0 || window != window_handle) return;
  send_message(window, MessageId::destroy, 0, 0);
  // The procedure may have destroyed the window itself meanwhile.
  if (window_handle != window) return;
  window_handle = 0;
  window_proc = nullptr;
  if (!headless()) internal::sdl_close_window();
}

WindowHandle current_window() { return window_handle; }

bool peek_message() {
  // Runs before the lock is taken, since input is queued through the same non-recursive mutex.
  internal::poll_input();
  std::lock_guard lock(queue_mutex);
  return !queue.empty();
}

// Does not wait. False means either an empty queue or a quit message, which is removed and still
// copied to *out.
bool get_message(Message* out) {
  internal::poll_input();
  std::lock_guard lock(queue_mutex);
  if (queue.empty()) {
    *out = Message{};
    return false;
  }
  *out = queue.front();
  queue.pop_front();
  return out->id != MessageId::quit;
}

intptr_t dispatch_message(const Message& message) {
  return send_message(message.window, message.id, message.wparam, message.lparam);
}

intptr_t send_message(WindowHandle window, MessageId id, uintptr_t wparam, intptr_t lparam) {
  // Messages left over for a window that is gone go nowhere.
  if (window == 0 || window != window_handle || window_proc == nullptr) return 0;
  return window_proc(window, id, wparam, lparam);
}

void post_message(WindowHandle window, MessageId id, uintptr_t wparam, intptr_t lparam) {
  std::lock_guard lock(queue_mutex);
  // One message per pump and a fast mouse: without merging, the pointer would lag by seconds.
  if (id == MessageId::mouse_move && !queue.empty() && queue.back().id == MessageId::mouse_move &&
      queue.back().window == window) {
    // Only the last message is merged, so moves never pass a click or key queued between them.
    queue.back().wparam = wparam;
    queue.back().lparam = lparam;
    return;
  }
  queue.push_back(Message{window, id, wparam, lparam});
}

void post_quit_message(int code) {
  std::lock_guard lock(queue_mutex);
  queue.push_back(Message{0, MessageId::quit, static_cast<uintptr_t>(code), 0});
}

intptr_t default_window_proc(WindowHandle window, MessageId id, uintptr_t wparam, intptr_t) {
  // Alt+F4 goes through the window's own procedure as a close command, so the game can handle it
  // before it comes back here and destroys the window.
  if (id == MessageId::sys_key_down && wparam == KEY_F4) {
    send_message(window, MessageId::sys_command, SYS_CLOSE, 0);
  } else if (id == MessageId::sys_command && wparam == SYS_CLOSE) {
    destroy_window(window);
  }
  return 0;
}

bool is_key_down(int key) {
  // The OS events read here go into the queue for the pump: none is lost to a key poll.
  internal::poll_input();
  // A script's keys and buttons are held under SDL too (a demo played in the window), beside
  // the real keyboard's and mouse's.
  if (internal::key_state(key)) return true;
  return !headless() && internal::sdl_key_down(key);
}

void hide_system_cursor() {}

void warp_pointer(int x, int y) {
  // Clamps to a 640 x 480 screen: x = 700 becomes 639.
  x = x < 0 ? 0 : (x > 639 ? 639 : x);
  y = y < 0 ? 0 : (y > 479 ? 479 : y);
  if (!headless()) internal::sdl_warp_pointer(x, y);
  internal::set_pointer(x, y);
  post_message(window_handle, MessageId::mouse_move, 0, make_mouse_lparam(x, y));
}

}  // namespace platform
