#pragma once
// The movie players: play_movie switches the display to 640 x 480 x 16, plays an AVI through
// AviSoundPlayer (picture and sound) or AviPlayer (picture only, without a sound device) until
// it ends or Space or a mouse button is held, and rebuilds the game's 8-bit display. Pacing
// comes from the movie timer, whose procedure (on its own thread) advances the frame counter
// and refills the sound ring; the main thread decodes and shows the frame that is due.
//
// MciMovie drives the platform's movie window by its command strings; the Korean edition plays
// its movies with it (korean/movie_playback.h).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/movie.h"
#include "platform/sound.h"
#include "platform/window.h"

class DisplayDevice;

// What a player's construction raises when the movie cannot be played.
struct AviError {
  std::string text;
};

// The frame surface's limits: frames are shown stretched to 640 across on every other row, so
// a movie larger than 640 x 240 is scaled down to fit.
inline constexpr int MOVIE_SCREEN_WIDTH = 640;
inline constexpr int MOVIE_MAX_HEIGHT = 240;

class AviPlayer {
 public:
  // Opens the video stream and its decoder; throws AviError "AVI-File nicht gefunden" when the
  // file or its video stream is missing, "AVI Init fehlgeschlagen" when it cannot be decoded
  // (its format, its decoder, a rate of 0 or a first frame that does not decode).
  AviPlayer(const char* path, DisplayDevice* display, int32_t loop);

  // The operations the game calls through the object, in this order.
  // Releases everything; deletes the object when delete_object is set.
  virtual void destroy(bool delete_object);
  // Starts the timer: 1 when it runs (playing), else 0.
  virtual int start();
  // Kills the timer (waiting for a running tick): 1.
  virtual int stop();
  // Decodes the frame onto the frame surface's even rows: 0 when done or nothing to do,
  // else an error code (the frame surface is lost, or the frame would not decode).
  virtual uint32_t decode_frame(int32_t frame);
  // One timer tick: -1 when not playing, else advances the frame counter and returns 0.
  virtual int on_tick();

  virtual ~AviPlayer();
  AviPlayer(const AviPlayer&) = delete;
  AviPlayer& operator=(const AviPlayer&) = delete;

  // Decodes the frame counter's frame and blits it stretched to 640 across at the top of
  // the target: 0, or 1 when decoding failed (nothing blitted).
  int show_frame(platform::Surface* target);

  // Fields in the order of the original object.
  std::atomic<int32_t> playing{0};
  int32_t loop = 0;
  platform::Surface* frame_surface = nullptr;  // frame width x twice the frame height, RGB565
  std::unique_ptr<platform::MovieVideo> video_stream;
  platform::AviStreamInfo video_info;
  uint32_t input_frame_size = 0;  // suggested buffer size, else a whole uncompressed frame
  uint32_t output_row_size = 0;   // bytes of one decoded row
  platform::AviVideoFormat stream_format;
  int32_t output_width = 0, output_height = 0;  // the decoded picture (scaled to fit)
  uint32_t blit_flags = 0;
  int32_t colour_key_flag = 0;
  uint32_t timer = 0;
  uint32_t frame_period = 0;  // milliseconds
  // The frame that is due now: written by the timer's thread, read by the main thread.
  std::atomic<int32_t> frame_counter{0};
  int32_t frame_count = 0;
  uint32_t frames_per_second = 0;
  std::string name;  // the data name, for the log

 protected:
  // Frame surface, output format, timing: 1, or 0 when the movie cannot be decoded.
  int open_decoder(DisplayDevice* display);
  void release();
};

class AviSoundPlayer : public AviPlayer {
 public:
  // AviPlayer's construction, then the audio stream and the sound ring. A movie without an
  // audio stream ("Soundstream in AVI-File nicht gefunden") or whose ring cannot be made
  // ("InitSound fuer AVI-File fehlgeschlagen") plays its pictures alone; the text is logged in
  // sound_error, not raised.
  AviSoundPlayer(const char* path, DisplayDevice* display, int32_t loop);

  void destroy(bool delete_object) override;
  int start() override;
  int stop() override;
  uint32_t decode_frame(int32_t frame) override;
  int on_tick() override;
  ~AviSoundPlayer() override;

  // The ring's layout: fps segments of segment_size bytes (a whole number of sample blocks),
  // one second of sound.
  static uint32_t segment_size_for(uint32_t avg_bytes_per_sec, uint32_t fps, uint32_t block_align);

  // Fields in the order of the original object.
  std::unique_ptr<platform::MovieAudio> audio_stream;
  platform::AviStreamInfo audio_info;
  platform::WaveFormat audio_format;  // the PCM the ring holds
  platform::SoundStream* sound_buffer = nullptr;
  uint32_t segment_index = 0;
  uint32_t segment_size = 0;
  int32_t audio_lead = 0;   // frames of sound that come before the first picture
  std::string sound_error;  // formed when there is no sound or no ring; never raised

 private:
  int init_sound();
  void fill_segment();
  void release_sound();
};

// The movie timer's procedure: the user word is the player; runs its on_tick.
void avi_timer_callback(uint32_t timer_id, uint32_t message, uintptr_t user, uintptr_t, uintptr_t);

// Plays the movie (a data name) full screen and restores the 8-bit display: 1 (always). A
// movie that cannot be played is skipped with a line in the log.
int play_movie(const char* path);

// The 16-bit primary and its back buffer while a movie plays, and the player in use.
extern platform::Surface* movie_primary;
extern platform::Surface* movie_back_buffer;
extern AviSoundPlayer* movie_sound_player;
extern AviPlayer* movie_video_player;

// Blits a w x h RGB565 picture stretched onto dst_w x dst_h of the destination (nearest pixel);
// the destination rectangle is cut to the destination surface.
void stretch_blit_rgb565(const uint8_t* src, int src_pitch, int src_w, int src_h, uint8_t* dst, int dst_pitch,
                         int dst_surface_w, int dst_surface_h, int dst_w, int dst_h);

// The size a movie's frames are decoded at: its own, or scaled down (keeping its shape) to fit
// 640 x 240.
void fit_movie_frame(int width, int height, int* out_width, int* out_height);

class MciMovie {
 public:
  // Opens the movie in the movie window over the parent, places it at (0, 0), 639 x 479, and
  // starts it: its length in frames (0 when it did not open).
  int play(platform::WindowHandle parent, const char* path);
  // 1 while the movie plays; once it has reached its end (or a stop was asked) closes it and
  // returns 0. 0 when not open.
  int poll();
  // Asks the movie to stop: the result of poll (0, the movie is closed at once).
  int request_stop();

  int32_t length = 0;
  int32_t open = 0;
  int32_t stop_request = 0;

 private:
  std::string length_text;
};

extern MciMovie mci_movie;
