#pragma once
// The movie service: AVI files read through FFmpeg, the movie timer and the movie window.
//
// The players need a few header fields exactly as the file states them (scale, rate, length,
// suggested buffer size, initial frames); FFmpeg reinterprets those, so they are read from the
// AVI headers themselves. Pictures and sound come from FFmpeg: frames are decoded in order
// (a frame is reached by decoding from the one before it, never by seeking to it) and
// converted to RGB565; sound is decoded and converted to plain PCM. The video and the audio
// of one file are opened separately, each with its own decoder, so that one thread may read
// the pictures while another reads the sound.
//
// The movie timer calls its procedure every period on a thread of its own, against absolute
// deadlines so that late calls do not add up. Headless: no thread; the procedures run on the
// main thread as virtual time passes their due time (advance_movie_timers).
//
// The movie window stands in for the system's command-string movie player: it takes the same
// commands ("open ... alias movie", "status movie position", ...) and plays picture and sound
// by itself, caught up each time it is asked for its position.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

constexpr uint32_t make_fourcc(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
inline constexpr uint32_t FOURCC_VIDS = make_fourcc('v', 'i', 'd', 's');
inline constexpr uint32_t FOURCC_AUDS = make_fourcc('a', 'u', 'd', 's');

// One stream's header ('strh') as the file holds it.
struct AviStreamInfo {
  uint32_t type = 0;     // FOURCC_VIDS or FOURCC_AUDS
  uint32_t handler = 0;  // the codec's four characters (video), usually 0 for sound
  uint32_t flags = 0;
  uint16_t priority = 0;
  uint16_t language = 0;
  uint32_t initial_frames = 0;
  uint32_t scale = 0;  // rate / scale samples (frames) per second
  uint32_t rate = 0;
  uint32_t start = 0;
  uint32_t length = 0;  // in samples of the stream (frames for video)
  uint32_t suggested_buffer_size = 0;
  uint32_t quality = 0;
  uint32_t sample_size = 0;
  int16_t frame_left = 0, frame_top = 0, frame_right = 0, frame_bottom = 0;
};

// The picture format of a video stream ('strf', a bitmap info header).
struct AviVideoFormat {
  int32_t width = 0;
  int32_t height = 0;  // negative: rows stored top-down
  uint16_t planes = 0;
  uint16_t bit_count = 0;
  uint32_t compression = 0;
  uint32_t size_image = 0;
};

// The sound format of an audio stream ('strf', a wave format header).
struct AviAudioFormat {
  uint16_t format_tag = 0;  // 1: PCM
  uint16_t channels = 0;
  uint32_t samples_per_sec = 0;
  uint32_t avg_bytes_per_sec = 0;
  uint16_t block_align = 0;
  uint16_t bits_per_sample = 0;
};

struct AviStreamHeaders {
  AviStreamInfo info;
  std::vector<uint8_t> format;  // the 'strf' bytes as read
};

struct AviHeaders {
  uint32_t micro_seconds_per_frame = 0;  // 'avih'
  uint32_t total_frames = 0;
  uint32_t width = 0, height = 0;
  std::vector<AviStreamHeaders> streams;  // in file order
};

// Reads the header list of an AVI file from its first bytes (the 'hdrl' list must lie inside
// them). false with a reason in *error for anything that is not a well-formed AVI header.
bool read_avi_headers(std::span<const uint8_t> bytes, AviHeaders* out, std::string* error);
// Decodes a 'strf' block of at least 40 bytes; nullopt when shorter.
std::optional<AviVideoFormat> parse_video_format(std::span<const uint8_t> strf);
// Decodes a 'strf' block of at least 14 bytes (16 with the bit count); nullopt when shorter.
std::optional<AviAudioFormat> parse_audio_format(std::span<const uint8_t> strf);

// The frames per second of a stream (rate / scale, whole frames) and its period in whole
// milliseconds, rounded to the nearest ((1000 x scale + rate / 2) / rate); 0 when rate or
// scale is 0.
uint32_t avi_frames_per_second(const AviStreamInfo& info);
uint32_t avi_frame_period_ms(const AviStreamInfo& info);

// Why a stream did not open: the file or the stream is not there (the name is refused, the
// file is missing or no AVI, it has no stream of the kind), or it is there and cannot be
// decoded (its format is unusable or no decoder takes it).
enum class MovieOpenFailure { none, not_found, cannot_decode };

// The first video stream of an AVI file, decoded in order to RGB565.
class MovieVideo {
 public:
  // Opens a data name (see files.h); nullptr with a reason in *error (and the kind of failure
  // in *failure, when given) when the name is refused or the file is missing, is no AVI, has
  // no video stream or no decoder for it.
  static std::unique_ptr<MovieVideo> open(const std::string& name, std::string* error,
                                          MovieOpenFailure* failure = nullptr);
  ~MovieVideo();
  MovieVideo(const MovieVideo&) = delete;
  MovieVideo& operator=(const MovieVideo&) = delete;

  const AviStreamInfo& info() const;
  const AviVideoFormat& format() const;
  // The size of the picture in pixels (height always positive).
  int width() const;
  int height() const;
  // Frames come out at this size (scaled from the movie's own); default the movie's size.
  void set_output_size(int width, int height);
  int output_width() const;
  int output_height() const;

  // Decodes frame (0 .. length - 1) into output_height rows of output_width RGB565 pixels,
  // top row first, pitch bytes apart. A later frame is reached by decoding the frames between,
  // an earlier one by starting again from the first frame; asking for the same frame again
  // costs nothing. false (pixels untouched) when the frame is out of range or fails to decode.
  bool decode_rgb565(int32_t frame, uint8_t* pixels, int pitch);

 private:
  struct Impl;
  explicit MovieVideo(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The first audio stream of an AVI file, decoded to PCM.
class MovieAudio {
 public:
  // As MovieVideo::open, for the first audio stream.
  static std::unique_ptr<MovieAudio> open(const std::string& name, std::string* error,
                                          MovieOpenFailure* failure = nullptr);
  ~MovieAudio();
  MovieAudio(const MovieAudio&) = delete;
  MovieAudio& operator=(const MovieAudio&) = delete;

  const AviStreamInfo& info() const;
  // The format as the file states it.
  const AviAudioFormat& format() const;
  // The PCM that read delivers: the file's rate and channels (at most 2), 8 bits when the file
  // has 8, else 16; block_align and avg_bytes_per_sec to match.
  const AviAudioFormat& output_format() const;

  // Copies size bytes of output PCM from byte offset on (rounded down to a whole block) into
  // out; past the end of the stream the rest is silence. Reads are cheapest in order; an
  // earlier offset starts decoding again from the beginning. Returns the bytes of real sound.
  size_t read(uint64_t offset, uint8_t* out, size_t size);

 private:
  struct Impl;
  explicit MovieAudio(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The byte value of silence in PCM of these bits per sample (0x80 for 8 bits, else 0).
inline uint8_t pcm_silence(int bits_per_sample) { return bits_per_sample == 8 ? 0x80 : 0x00; }

// The movie timer. The procedure gets the timer's id, a message word (0), the user word and
// two words of 0, like the multimedia timer it replaces.
using MovieTimerProc = void (*)(uint32_t timer_id, uint32_t message, uintptr_t user, uintptr_t, uintptr_t);

// Starts a periodic timer: the procedure runs at start + period, start + 2 period, ... (absolute
// deadlines; a late call is followed by the next one on time). Returns its id, 0 on failure
// (a period of 0). The resolution is accepted and not needed.
uint32_t movie_timer_start(uint32_t period_ms, uint32_t resolution_ms, MovieTimerProc proc, uintptr_t user);
// Stops a timer. Unless called from that timer's own procedure, it returns only once no call
// of the procedure is running and none will follow. Unknown ids are ignored.
void movie_timer_kill(uint32_t timer_id);
// Headless: virtual time is now now_ms (the process clock); runs every procedure that has come
// due, in order of due time, on the calling thread. Under SDL it does nothing.
void advance_movie_timers(uint32_t now_ms);
// The virtual time last given to advance_movie_timers (headless timers start from it).
uint32_t movie_timer_clock_ms();

// The movie window's command strings. Sends one command and returns its reply text (empty for
// commands without one, and for anything it does not understand). Understood:
//   open PATH alias movie style child parent HWND   opens the file (nothing when it does not open)
//   set movie time format frames wait
//   status movie window handle wait    -> the window's handle, decimal
//   realize movie normal wait
//   status movie length wait           -> the length in frames, decimal
//   status movie position wait         -> the frame now shown, decimal (catches the playback up)
//   play movie                         starts picture and sound
//   close all wait notify              closes the movie
std::string mci_send_string(const std::string& command);
// Places the movie window (the handle from "status movie window handle") over the game window.
void move_movie_window(uintptr_t handle, int x, int y, int width, int height);

}  // namespace platform
