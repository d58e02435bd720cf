// The SDL backend of the window, its input and the scan-out.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace platform::internal {
namespace {

// Shows the game's 640 x 480 frames in an SDL window and turns SDL's events into the game's window
// messages. sdl_open_window must succeed before sdl_scan_out draws anything; a changed frame is
// converted into one streaming texture, which show_picture scales to the window. Input takes two
// ways: translate posts messages for mouse, focus and closing as events are pumped, while held
// keys and buttons are read from SDL's own state by sdl_key_down, which is only as fresh as the
// last pump. The handles and flags are shared by all these functions, and SDL expects such calls
// on the thread that started its video.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
// Separate from the window handle: the video system stays up when the window is closed, so a later
// open skips the start and the driver check.
bool video_started = false;
// False until a frame has been converted into the texture; until then show_picture leaves the
// window black instead of copying undefined texels.
bool have_picture = false;

// The frame last put into the texture.
struct ShownFrame {
  int bits_per_pixel = 0;
  std::vector<uint8_t> pixels;
  std::vector<PaletteColour> palette;
};
ShownFrame shown;

// Compares only the three channels that convert_frame uses, so a difference elsewhere in an entry
// causes no redraw.
bool same_colours(const std::vector<PaletteColour>& a, const std::vector<PaletteColour>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue) return false;
  }
  return true;
}

// The sizes are compared before memcmp, which keeps it within both buffers. The palette counts at
// 8 bits only: a fade changes colours while the pixel indices stay the same, and must still be
// drawn.
bool same_as_shown(const CapturedFrame& frame) {
  return frame.bits_per_pixel == shown.bits_per_pixel && frame.pixels.size() == shown.pixels.size() &&
         std::memcmp(frame.pixels.data(), shown.pixels.data(), frame.pixels.size()) == 0 &&
         (frame.bits_per_pixel != 8 || same_colours(frame.palette, shown.palette));
}

// Copies the frame, since the comparison comes at a later scan-out. assign reuses the vectors'
// storage, so frames of an unchanged size need no new allocation.
void remember_shown(const CapturedFrame& frame) {
  shown.bits_per_pixel = frame.bits_per_pixel;
  shown.pixels.assign(frame.pixels.begin(), frame.pixels.end());
  shown.palette.assign(frame.palette.begin(), frame.palette.end());
}

// The texture's XRGB8888 value of an RGB565 pixel is the OR of one value for its low byte
// and one for its high byte (green's six bits straddle the two, and so does its widening).
struct Rgb565Tables {
  uint32_t low[256];
  uint32_t high[256];
};
constexpr Rgb565Tables make_rgb565_tables() {
  Rgb565Tables t{};
  for (uint32_t b = 0; b < 256; ++b) {
    const uint32_t blue5 = b & 31, green_low = b >> 5;
    // Green's low three bits need only the shift by 2: the bits that widening repeats at the
    // bottom are the top two of the six, and those lie in the high byte.
    t.low[b] = ((blue5 << 3) | (blue5 >> 2)) | (green_low << 2 << 8);
    const uint32_t red5 = b >> 3, green_high = (b & 7) << 3;
    // Pure green 0x07E0 shows the split: low byte 0xE0 gives 0x1C00, high byte 0x07 gives
    // green_high 56 and so 0xE300, and their OR is 0xFF00, full green. The widening repeats top
    // bits at the bottom so that the largest value becomes 255, not 248 or 252.
    t.high[b] =
        0xFF000000u | (((red5 << 3) | (red5 >> 2)) << 16) | ((green_high << 2 | green_high >> 4) << 8);
  }
  return t;
}
constexpr Rgb565Tables rgb565_tables = make_rgb565_tables();

// Converts the frame into the texture's rows (pitch in bytes), straight from the palette
// through a table of the 256 colours as the texture holds them.
void convert_frame(const CapturedFrame& frame, uint8_t* rows, int pitch) {
  // Pixels in a frame: 307200 bytes at 8 bits, twice that at 16. A shorter buffer or another depth
  // falls through to the black branch, so nothing is read past its end.
  const size_t count = static_cast<size_t>(WIDTH) * HEIGHT;
  if (frame.bits_per_pixel == 8 && frame.pixels.size() >= count) {
    uint32_t table[256];
    for (size_t i = 0; i < 256; ++i) {
      // A palette shorter than 256 entries is filled up with black, so every possible pixel byte
      // has a valid table entry.
      const PaletteColour c = i < frame.palette.size() ? frame.palette[i] : PaletteColour{0, 0, 0, 0};
      table[i] = 0xFF000000u | (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
    }
    const uint8_t* in = frame.pixels.data();
    for (int y = 0; y < HEIGHT; ++y, in += WIDTH) {
      // Rows are found by pitch, because the locked texture may have padding after its 2560 bytes
      // of pixels.
      uint32_t* out = reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * pitch);
      for (int x = 0; x < WIDTH; ++x) out[x] = table[in[x]];
    }
  } else if (frame.bits_per_pixel == 16 && frame.pixels.size() >= count * 2) {
    const uint8_t* in = frame.pixels.data();
    for (int y = 0; y < HEIGHT; ++y, in += WIDTH * 2) {
      uint32_t* out = reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * pitch);
      // Each pixel is stored low byte first, whatever the byte order of the machine.
      for (int x = 0; x < WIDTH; ++x)
        out[x] = rgb565_tables.low[in[2 * x]] | rgb565_tables.high[in[2 * x + 1]];
    }
  } else {
    // A locked streaming texture does not promise its old contents, so even a frame that cannot be
    // converted has to fill every row.
    for (int y = 0; y < HEIGHT; ++y) std::memset(rows + static_cast<ptrdiff_t>(y) * pitch, 0, WIDTH * 4);
  }
}

void show_picture() {
  if (renderer == nullptr || texture == nullptr) return;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  // Clearing also paints the bars beside the picture when the window is not 4:3, and the back
  // buffer is undefined after each present.
  SDL_RenderClear(renderer);
  if (have_picture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

void logical_position(int wx, int wy, int* x, int* y) {
  // Mouse events arrive already in the 640 x 480 logical screen; the bars around it give
  // positions outside, which the edge scrolling needs clamped to exactly 0 and 639.
  *x = std::clamp(wx, 0, WIDTH - 1);
  *y = std::clamp(wy, 0, HEIGHT - 1);
}

void translate(const SDL_Event& e) {
  WindowHandle w = current_window();
  switch (e.type) {
    case SDL_QUIT:
      // Closing the window arrives as Alt+F4, so the game has one way of being asked to quit.
      post_message(w, MessageId::sys_key_down, KEY_F4, 0);
      break;
    case SDL_KEYDOWN:
      // Auto-repeat is ignored, so holding Alt+F4 posts one message. Other keys post nothing here;
      // their state is read through sdl_key_down.
      if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT) != 0 && e.key.repeat == 0) {
        post_message(w, MessageId::sys_key_down, KEY_F4, 0);
      }
      break;
    case SDL_MOUSEMOTION: {
      int x = 0, y = 0;
      logical_position(e.motion.x, e.motion.y, &x, &y);
      set_pointer(x, y);
      post_message(w, MessageId::mouse_move, 0, make_mouse_lparam(x, y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int x = 0, y = 0;
      logical_position(e.button.x, e.button.y, &x, &y);
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        // The position comes from the event itself, so a click queued behind later motion still
        // lands where it was made. The values 1 and 2 for a press match those the input script
        // posts.
        post_message(w, down ? MessageId::left_down : MessageId::left_up, down ? 1 : 0,
                     make_mouse_lparam(x, y));
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        post_message(w, down ? MessageId::right_down : MessageId::right_up, down ? 2 : 0,
                     make_mouse_lparam(x, y));
      }
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          post_message(w, MessageId::set_focus, 0, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          post_message(w, MessageId::kill_focus, 0, 0);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          show_picture();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

// Maps to key positions rather than printed letters, so on another layout 'A' means the key where
// a US keyboard has A. Shift, Ctrl and Alt are absent because each stands for two keys, which
// sdl_key_down checks itself.
SDL_Scancode scancode_of(int key) {
  if (key >= 'A' && key <= 'Z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - 'A'));
  if (key >= '1' && key <= '9') return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (key - '1'));
  // SDL numbers the digit keys 1 to 9 and then 0, so '0' cannot share the arithmetic above.
  if (key == '0') return SDL_SCANCODE_0;
  if (key >= KEY_F1 && key <= KEY_F12) return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (key - KEY_F1));
  switch (key) {
    case KEY_BACK:
      return SDL_SCANCODE_BACKSPACE;
    case KEY_TAB:
      return SDL_SCANCODE_TAB;
    case KEY_RETURN:
      return SDL_SCANCODE_RETURN;
    case KEY_ESCAPE:
      return SDL_SCANCODE_ESCAPE;
    case KEY_SPACE:
      return SDL_SCANCODE_SPACE;
    case KEY_LEFT:
      return SDL_SCANCODE_LEFT;
    case KEY_UP:
      return SDL_SCANCODE_UP;
    case KEY_RIGHT:
      return SDL_SCANCODE_RIGHT;
    case KEY_DOWN:
      return SDL_SCANCODE_DOWN;
    default:
      return SDL_SCANCODE_UNKNOWN;
  }
}

}  // namespace

bool sdl_open_window(const char* caption) {
  if (!video_started) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      log("the video system cannot be started: %s", SDL_GetError());
      return false;
    }
    // Set before the driver check, so that sdl_shutdown on that path really stops the video
    // system.
    video_started = true;
    // Without a display SDL falls back to drivers that show nothing; a player would be left
    // before an invisible game. They are taken only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && asked == nullptr &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
      log("no display to show the game on (only the %s video driver)", driver);
      sdl_shutdown();
      return false;
    }
  }
  // SDL reads this hint when a texture is created, so it has to come before that; "0" selects
  // nearest-pixel scaling, which keeps pixels sharp.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  const Settings& s = settings();
  Uint32 flags = s.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  int width = WIDTH * s.scale, height = HEIGHT * s.scale;
  // Full screen takes the desktop's size even where no window manager applies the state.
  SDL_DisplayMode desktop;
  if (!s.windowed && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    width = desktop.w;
    height = desktop.h;
  }
  window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window == nullptr) {
    log("the window cannot be created: %s", SDL_GetError());
    return false;
  }
  // Our own 60 Hz pacer times the frames; a monitor's vertical sync would run them at 144.
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    log("no renderer for the window: %s", SDL_GetError());
    sdl_close_window();
    return false;
  }
  // From here SDL scales and centres the drawing and also converts mouse events to 640 x 480
  // coordinates, which translate depends on.
  SDL_RenderSetLogicalSize(renderer, WIDTH, HEIGHT);
  // Despite its name this format takes 32 bits a pixel, with an unused top byte, which is the
  // layout convert_frame writes.
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, WIDTH, HEIGHT);
  if (texture == nullptr) {
    log("no texture for the screen: %s", SDL_GetError());
    sdl_close_window();
    return false;
  }
  // The game draws its own cursor.
  SDL_ShowCursor(SDL_DISABLE);
  have_picture = false;
  show_picture();
  return true;
}

// Also cleans up a half-finished open, hence the null checks. The texture belongs to the renderer
// and the renderer to the window, so they go in that order. Forgetting the shown frame makes the
// next window draw its first frame even if it is the same picture.
void sdl_close_window() {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  have_picture = false;
  shown = ShownFrame{};
}

bool sdl_window_open() { return window != nullptr; }

void sdl_pump_events() {
  if (!video_started) return;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) translate(e);
}

// Returns at the deadline or after the first event, whichever comes first, and at once when the
// deadline has passed. The caller has to check the time again afterwards.
void sdl_wait_event_until(uint64_t deadline_ns) {
  const uint64_t now = now_ns();
  if (deadline_ns <= now) return;
  const uint64_t left = deadline_ns - now;
  if (!video_started) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    return;
  }
  // Rounded up: waking just after the tick has begun, never just before it.
  const int ms = static_cast<int>(std::min<uint64_t>((left + 999999) / 1000000, 1000));
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, ms) != 0) {
    translate(e);
    // The wait removes just one event; the rest that came with it are handled now as well.
    sdl_pump_events();
  }
}

bool sdl_key_down(int key) {
  if (!video_started) return false;
  if (key == KEY_LBUTTON) return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
  if (key == KEY_RBUTTON) return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) != 0;
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  auto held = [&](SDL_Scancode code) {
    // A key without a mapping counts as not held, and the count keeps the index within SDL's
    // array.
    return code != SDL_SCANCODE_UNKNOWN && code < count && keys[code] != 0;
  };
  switch (key) {
    case KEY_SHIFT:
      return held(SDL_SCANCODE_LSHIFT) || held(SDL_SCANCODE_RSHIFT);
    case KEY_CONTROL:
      return held(SDL_SCANCODE_LCTRL) || held(SDL_SCANCODE_RCTRL);
    case KEY_MENU:
      return held(SDL_SCANCODE_LALT) || held(SDL_SCANCODE_RALT);
    default:
      return held(scancode_of(key));
  }
}

void sdl_scan_out(const CapturedFrame& frame) {
  if (texture == nullptr) return;
  // A waiting screen presents the same picture sixty times a second: what is on the window
  // already is not drawn again (an exposed window is redrawn from the texture).
  if (have_picture && same_as_shown(frame)) return;
  remember_shown(frame);
  void* rows = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &rows, &pitch) != 0) return;
  convert_frame(frame, static_cast<uint8_t*>(rows), pitch);
  SDL_UnlockTexture(texture);
  have_picture = true;
  show_picture();
}

void sdl_warp_pointer(int x, int y) {
  if (window == nullptr || renderer == nullptr) return;
  int wx = x, wy = y;
  // In a 1280 x 960 window the logical point (320, 240) becomes (640, 480); bars around the
  // picture are allowed for too.
  SDL_RenderLogicalToWindow(renderer, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
  SDL_WarpMouseInWindow(window, wx, wy);
}

void sdl_leave_fullscreen() {
  if (window != nullptr) SDL_SetWindowFullscreen(window, 0);
}

bool sdl_message_box(const char* text, const char* caption) {
  // The window may be null here, which gives a box without a parent, so errors can be shown before
  // the window opens. The call blocks until the box is dismissed; true means it was shown.
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, window) == 0;
}

// The window goes before the video system it depends on. SDL counts the starts of a subsystem, so
// the flag pairs one quit with one start and makes a second call harmless.
void sdl_shutdown() {
  sdl_close_window();
  if (video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started = false;
}

}  // namespace platform::internal
