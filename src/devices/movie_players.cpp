/*
 * Plays movies, either by decoding an AVI file frame by frame or through MCI. play_movie swaps the
 * 8-bit display for a 16-bit one, runs a player and restores the game's display. A timer calls
 * on_tick, which advances frame_counter, and the loop in play_movie draws whatever frame the
 * counter names, so slow drawing skips frames instead of delaying the movie. AviSoundPlayer adds a
 * sound ring with one segment per frame, filled by the ticks. A player must be stopped before it
 * is destroyed, since the timer holds its address. MciMovie stands apart and is driven by polling.
 */
#include "devices/movie_players.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "devices/application.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/window.h"

platform::Surface* movie_primary = nullptr;
platform::Surface* movie_back_buffer = nullptr;
AviSoundPlayer* movie_sound_player = nullptr;
AviPlayer* movie_video_player = nullptr;
MciMovie mci_movie;

namespace {

constexpr uint32_t TIMER_RESOLUTION_MS = 5;

}  // namespace

void fit_movie_frame(int width, int height, int* out_width, int* out_height) {
  *out_width = width;
  *out_height = height;
  if (width <= MOVIE_SCREEN_WIDTH && height <= MOVIE_MAX_HEIGHT) return;
  // The smaller ratio fits both limits and keeps the proportions: a frame twice too wide but
  // within the height is halved both ways. The clamps keep a very thin frame at least one pixel
  // wide and high.
  double scale = std::min(static_cast<double>(MOVIE_SCREEN_WIDTH) / width,
                          static_cast<double>(MOVIE_MAX_HEIGHT) / height);
  *out_width = std::clamp(static_cast<int>(std::lround(width * scale)), 1, MOVIE_SCREEN_WIDTH);
  *out_height = std::clamp(static_cast<int>(std::lround(height * scale)), 1, MOVIE_MAX_HEIGHT);
}

// Scales by picking one source pixel for each position, without blending. The ratio comes from the
// full dst_w and dst_h, so a smaller surface crops the picture at the right and bottom instead of
// squeezing it.
void stretch_blit_rgb565(const uint8_t* src, int src_pitch, int src_w, int src_h, uint8_t* dst, int dst_pitch,
                         int dst_surface_w, int dst_surface_h, int dst_w, int dst_h) {
  if (src_w <= 0 || src_h <= 0 || dst_w <= 0 || dst_h <= 0) return;
  const int w = std::min(dst_w, dst_surface_w);
  const int h = std::min(dst_h, dst_surface_h);
  if (w <= 0 || h <= 0) return;
  // The source column of every destination column, worked out once a frame instead of with a
  // division per pixel; a source row repeated on the next destination row is copied whole.
  thread_local std::vector<int> columns;
  columns.resize(static_cast<size_t>(w));
  // From 320 to 640 columns, x 0 and 1 read column 0, x 2 and 3 read column 1. The product is
  // taken in 64 bits so that large sizes do not overflow.
  for (int x = 0; x < w; ++x)
    columns[static_cast<size_t>(x)] = static_cast<int>(static_cast<int64_t>(x) * src_w / dst_w);
  const bool same_width = src_w == dst_w;
  int previous_sy = -1;
  for (int y = 0; y < h; ++y) {
    const int sy = static_cast<int>(static_cast<int64_t>(y) * src_h / dst_h);
    uint8_t* dst_row = dst + static_cast<ptrdiff_t>(y) * dst_pitch;
    // sy is not negative here and previous_sy starts at -1, so the first row does not take this
    // branch and there is a finished row above to copy.
    if (sy == previous_sy) {
      std::memcpy(dst_row, dst_row - dst_pitch, static_cast<size_t>(w) * 2);
      continue;
    }
    previous_sy = sy;
    const uint8_t* src_row = src + static_cast<ptrdiff_t>(sy) * src_pitch;
    if (same_width) {
      std::memcpy(dst_row, src_row, static_cast<size_t>(w) * 2);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      const int sx = columns[static_cast<size_t>(x)];
      dst_row[2 * x] = src_row[2 * sx];
      dst_row[2 * x + 1] = src_row[2 * sx + 1];
    }
  }
}

// ---------------------------------------------------------------------------------------------
// AviPlayer

AviPlayer::AviPlayer(const char* path, DisplayDevice* display, int32_t loop_flag)
    : loop(loop_flag), name(path != nullptr ? path : "") {
  std::string reason;
  platform::MovieOpenFailure failure = platform::MovieOpenFailure::none;
  video_stream = platform::MovieVideo::open(path != nullptr ? path : "", &reason, &failure);
  if (!video_stream) {
    platform::log("movie %s: %s", path != nullptr ? path : "", reason.c_str());
    // A file that is there but does not decode failed to start, it is not missing.
    throw AviError{failure == platform::MovieOpenFailure::cannot_decode ? "AVI Init fehlgeschlagen"
                                                                        : "AVI-File nicht gefunden"};
  }
  colour_key_flag = 0;
  blit_flags = 0;
  if (open_decoder(display) == 0) {
    // The destructor does not run for a constructor that throws: what open_decoder made goes here.
    release();
    delete frame_surface;
    frame_surface = nullptr;
    throw AviError{"AVI Init fehlgeschlagen"};
  }
}

AviPlayer::~AviPlayer() {
  release();
  delete frame_surface;
  frame_surface = nullptr;
}

int AviPlayer::open_decoder(DisplayDevice* /*display*/) {
  stream_format = video_stream->format();
  video_info = video_stream->info();
  frame_count = static_cast<int32_t>(std::min<uint32_t>(video_info.length, INT32_MAX));
  fit_movie_frame(video_stream->width(), video_stream->height(), &output_width, &output_height);
  video_stream->set_output_size(output_width, output_height);
  // The odd rows are never written: a new surface is black, so they stay dark.
  frame_surface = new platform::Surface(output_width, 2 * output_height, 16);
  // Worked out wide: a hostile header's bit count and size overflow 32 bits.
  const uint64_t whole_frame = static_cast<uint64_t>(stream_format.bit_count / 8) *
                               static_cast<uint64_t>(video_stream->width()) *
                               static_cast<uint64_t>(video_stream->height());
  // A header that names no buffer size gets the size of one raw frame: 24 bits at 320 x 240 make 3
  // * 320 * 240 = 230400 bytes.
  input_frame_size = video_info.suggested_buffer_size != 0
                         ? video_info.suggested_buffer_size
                         : static_cast<uint32_t>(std::min<uint64_t>(whole_frame, UINT32_MAX));
  output_row_size = static_cast<uint32_t>(2 * output_width);
  frames_per_second = platform::avi_frames_per_second(video_info);
  frame_period = platform::avi_frame_period_ms(video_info);
  // A stream without a usable rate would never advance (and its sound ring has no segments).
  if (frames_per_second == 0 || frame_period == 0) return 0;
  // The first frame shows whether the decoder can decode this stream at all; it is kept by
  // the decoder, so the frame is not decoded twice.
  if (frame_count > 0) {
    std::vector<uint8_t> probe(static_cast<size_t>(output_row_size) * output_height);
    if (!video_stream->decode_rgb565(0, probe.data(), static_cast<int>(output_row_size))) return 0;
  }
  return 1;
}

void AviPlayer::release() { video_stream.reset(); }

void AviPlayer::destroy(bool delete_object) {
  // Both members are left empty, so the destructor that delete this runs finds nothing to free a
  // second time. With delete_object set, the caller's pointer is dead on return.
  release();
  delete frame_surface;
  frame_surface = nullptr;
  if (delete_object) delete this;
}

int AviPlayer::start() {
  timer = platform::movie_timer_start(frame_period, TIMER_RESOLUTION_MS, avi_timer_callback,
                                      reinterpret_cast<uintptr_t>(this));
  playing = timer != 0 ? 1 : 0;
  return playing;
}

int AviPlayer::stop() {
  // Cleared before the timer goes, so a tick that still arrives returns without counting.
  playing = 0;
  platform::movie_timer_kill(timer);
  return 1;
}

uint32_t AviPlayer::decode_frame(int32_t frame) {
  // A frame outside the movie, or a stopped player, counts as success and leaves the last picture
  // in place; a nonzero result means the surface could not be locked.
  if (playing == 0 || frame < 0 || frame >= frame_count || !video_stream || frame_surface == nullptr)
    return 0;
  uint8_t* pixels = frame_surface->lock();
  if (pixels == nullptr) return DDERR_SURFACELOST;
  // Rows go onto the even lines: every other line of the screen stays dark. A frame that does
  // not decode (a truncated movie) leaves the picture before it, and the movie plays on.
  if (!video_stream->decode_rgb565(frame, pixels, frame_surface->pitch() * 2))
    platform::log_damaged_file(name.c_str(), "a frame of the movie does not decode");
  frame_surface->unlock();
  return 0;
}

int AviPlayer::on_tick() {
  if (playing == 0) return -1;
  // Counting goes by time, not by frames drawn. A looping movie of 100 frames goes from 99 back to
  // 0; without loop the counter runs past the end, and decode_frame turns such frames down.
  int32_t now = ++frame_counter;
  if (now == frame_count && loop != 0) frame_counter = 0;
  return 0;
}

int AviPlayer::show_frame(platform::Surface* target) {
  if (decode_frame(frame_counter.load()) != 0) return 1;
  if (target == nullptr || frame_surface == nullptr || target->bits_per_pixel() != 16) return 1;
  uint8_t* dst = target->lock();
  const uint8_t* src = frame_surface->lock();
  if (dst == nullptr || src == nullptr) return 1;
  // Only the width is stretched, to the screen; the height stays that of frame_surface, so rows
  // map one to one and the dark odd lines stay dark.
  stretch_blit_rgb565(src, frame_surface->pitch(), frame_surface->width(), frame_surface->height(), dst,
                      target->pitch(), target->width(), target->height(), MOVIE_SCREEN_WIDTH,
                      frame_surface->height());
  frame_surface->unlock();
  target->unlock();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// AviSoundPlayer

uint32_t AviSoundPlayer::segment_size_for(uint32_t avg_bytes_per_sec, uint32_t fps, uint32_t block_align) {
  // With 44100 bytes a second, 12 frames a second and blocks of 4, the rounded quotient 44106 / 12
  // is 3675, and cutting it to whole blocks gives 3672.
  if (fps == 0) return 0;
  uint32_t size = (avg_bytes_per_sec + fps / 2) / fps;
  // A segment must hold whole sample blocks, or every later segment would start mid-sample.
  if (block_align > 1) size -= size % block_align;
  if (size == 0) size = std::max<uint32_t>(block_align, 1);
  return size;
}

AviSoundPlayer::AviSoundPlayer(const char* path, DisplayDevice* display, int32_t loop_flag)
    : AviPlayer(path, display, loop_flag) {
  std::string reason;
  audio_stream = platform::MovieAudio::open(path, &reason);
  if (!audio_stream) {
    // A movie without sound still has its pictures: it plays them silent, as when the ring
    // cannot be made, rather than not at all.
    sound_error = "Soundstream in AVI-File nicht gefunden";
    platform::log("movie %s: %s (%s), playing without sound", path, sound_error.c_str(), reason.c_str());
    return;
  }
  if (init_sound() == 0) {
    sound_error = "InitSound fuer AVI-File fehlgeschlagen";
    platform::log("movie %s: %s, playing without sound", path, sound_error.c_str());
  }
}

AviSoundPlayer::~AviSoundPlayer() { release_sound(); }

int AviSoundPlayer::init_sound() {
  audio_info = audio_stream->info();
  const platform::AviAudioFormat& out = audio_stream->output_format();
  audio_format = platform::WaveFormat{platform::WAVE_FORMAT_PCM,
                                      out.channels,
                                      out.samples_per_sec,
                                      out.avg_bytes_per_sec,
                                      out.block_align,
                                      out.bits_per_sample,
                                      0};
  segment_size =
      segment_size_for(audio_format.average_bytes_per_second, frames_per_second, audio_format.block_align);
  // One segment for each frame of a second, so the ring holds about a second of sound: 12 segments
  // of 3672 bytes make 44064.
  sound_buffer = platform::sound_create_stream(audio_format, frames_per_second * segment_size);
  if (sound_buffer == nullptr) {
    release_sound();
    return 0;
  }
  segment_index = 0;
  return 1;
}

void AviSoundPlayer::release_sound() {
  platform::sound_release_stream(sound_buffer);
  sound_buffer = nullptr;
  audio_stream.reset();
}

void AviSoundPlayer::fill_segment() {
  if (sound_buffer == nullptr || !audio_stream) return;
  // segment_index gives the place in the ring, frame_counter the place in the track. At 12 frames
  // a second, frame 25 reads the track 25 segments in and, with no fill skipped since the start,
  // lands in segment 1.
  std::span<uint8_t> part =
      platform::sound_lock_stream(sound_buffer, segment_index * segment_size, segment_size);
  if (part.empty()) return;
  // The sound of the frame that has just come due; past the end of the track, silence.
  audio_stream->read(static_cast<uint64_t>(std::max(frame_counter.load(), 0)) * segment_size, part.data(),
                     part.size());
  platform::sound_unlock_stream(sound_buffer);
  segment_index = (segment_index + 1) % frames_per_second;
}

int AviSoundPlayer::start() {
  if (AviPlayer::start() == 0) return 0;
  // The lead is the number of frames by which the picture runs behind the counter; a zero scale
  // means none.
  audio_lead = audio_info.scale != 0 ? static_cast<int32_t>(audio_info.initial_frames / audio_info.scale) : 0;
  if (sound_buffer == nullptr) return 1;
  return platform::sound_play_stream(sound_buffer) ? 1 : 0;
}

int AviSoundPlayer::stop() {
  platform::sleep_ms(30);
  if (sound_buffer != nullptr) platform::sound_stop_stream(sound_buffer);
  return AviPlayer::stop();
}

uint32_t AviSoundPlayer::decode_frame(int32_t frame) {
  // With a lead of 2, counts 0 and 1 decode nothing and count 10 decodes frame 8.
  if (frame - audio_lead < 0) return 0;
  return AviPlayer::decode_frame(frame - audio_lead);
}

int AviSoundPlayer::on_tick() {
  if (playing == 0) return -1;
  // Filled before the counter moves, because fill_segment picks the sound by frame_counter.
  fill_segment();
  int32_t now = ++frame_counter;
  if (now == frame_count) {
    // The timer is killed before the wait, so that the ticks end here while the last frame gets
    // its period.
    platform::movie_timer_kill(timer);
    platform::sleep_ms(frame_period);
    if (sound_buffer != nullptr) platform::sound_stop_stream(sound_buffer);
    if (loop != 0) {
      timer = platform::movie_timer_start(frame_period, TIMER_RESOLUTION_MS, avi_timer_callback,
                                          reinterpret_cast<uintptr_t>(this));
      // Counter, segment index and stream position go back together, so the refill below puts the
      // sound of frame 0 into the ring's first segment before playing resumes.
      frame_counter = 0;
      segment_index = 0;
      if (sound_buffer != nullptr) {
        platform::sound_set_stream_position(sound_buffer, 0);
        fill_segment();
        platform::sound_play_stream(sound_buffer);
      }
    }
  }
  return 0;
}

void AviSoundPlayer::destroy(bool delete_object) {
  // The sound goes first: the base call may delete the object, after which no member may be
  // touched.
  release_sound();
  AviPlayer::destroy(delete_object);
}

void avi_timer_callback(uint32_t /*timer_id*/, uint32_t /*message*/, uintptr_t user, uintptr_t, uintptr_t) {
  reinterpret_cast<AviPlayer*>(user)->on_tick();
}

// ---------------------------------------------------------------------------------------------
// play_movie

int play_movie(const char* path) {
  DisplayDevice* display = app->display;
  platform::display_release_flip_chain();
  // create_surfaces keeps an existing chain when either pointer is set, so without these nulls the
  // 8-bit chain would not be rebuilt after the movie.
  display->primary = nullptr;
  display->back_buffer = nullptr;
  // If either call fails, movie_primary stays null, the movie is skipped and the game's display is
  // set up again below.
  if (platform::display_set_mode(640, 480, 16) == platform::DisplayResult::ok &&
      platform::display_create_flip_chain(2) == platform::DisplayResult::ok) {
    movie_primary = platform::display_primary();
    movie_back_buffer = platform::display_back_buffer();
  }
  display->fill_surface(movie_primary, 0);

  AviPlayer* player = nullptr;
  if (movie_primary == nullptr) {
    platform::log("movie %s skipped: no 16-bit display", path);
  } else {
    try {
      if (sound_available == 1) {
        movie_sound_player = new AviSoundPlayer(path, display, 0);
        player = movie_sound_player;
      } else {
        movie_video_player = new AviPlayer(path, display, 0);
        player = movie_video_player;
      }
    } catch (const AviError& error) {
      // The game goes on without the movie.
      platform::log("movie %s skipped: %s", path, error.text.c_str());
    }
  }

  if (player != nullptr) {
    player->start();
    for (;;) {
      platform::hide_system_cursor();
      // The loop ends two counts early: a movie of 300 frames stops at 298, and one of two frames
      // or fewer draws nothing.
      if (player->frame_counter >= player->frame_count - 2) break;
      player->show_frame(movie_primary);
      // The frame went straight onto the visible surface; it shows at the next scan-out.
      platform::display_show_primary();
      if (is_key_down(platform::KEY_SPACE) || is_key_down(platform::KEY_LBUTTON) ||
          is_key_down(platform::KEY_RBUTTON)) {
        break;
      }
    }
    platform::hide_system_cursor();
    player->stop();
    player->destroy(true);
  }
  movie_sound_player = nullptr;
  movie_video_player = nullptr;

  display->fill_surface(movie_primary, 0);
  platform::display_release_flip_chain();
  movie_primary = nullptr;
  movie_back_buffer = nullptr;
  // The movie mode was set past DisplayDevice, whose width, height and depth are therefore still
  // the game's, and these calls use them. A work surface made earlier was kept, so create_surfaces
  // then makes just the chain.
  display->set_cooperative_level();
  display->set_display_mode();
  display->create_surfaces();
  platform::hide_system_cursor();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// MciMovie

int MciMovie::play(platform::WindowHandle parent, const char* path) {
  open = 1;
  char command[512];
  // The alias movie names the device in the commands that follow, and the child style puts the
  // picture inside the parent window.
  std::snprintf(command, sizeof command, "open %s alias movie style child parent %d", path,
                static_cast<int>(parent));
  platform::mci_send_string(command);
  // Length and position are both read in frames from here on, which lets poll compare them.
  platform::mci_send_string("set movie time format frames wait");
  std::string handle = platform::mci_send_string("status movie window handle wait");
  platform::mci_send_string("realize movie normal wait");
  platform::move_movie_window(std::strtoul(handle.c_str(), nullptr, 10), 0, 0, 639, 479);
  length_text = platform::mci_send_string("status movie length wait");
  // Without wait this returns while the movie runs; poll watches for its end.
  platform::mci_send_string("play movie ");
  length = std::atoi(length_text.c_str());
  return length;
}

int MciMovie::poll() {
  if (open == 0) return 0;
  std::string position = platform::mci_send_string("status movie position wait");
  // A result of 1 means still playing. The movie is done when the position equals the length, for
  // example 250 of 250, or when a stop was requested.
  if (std::atoi(position.c_str()) != length && stop_request == 0) return 1;
  platform::mci_send_string("close all wait notify");
  open = 0;
  stop_request = 0;
  return 0;
}

int MciMovie::request_stop() {
  // poll sees the flag and closes an open movie at once, whatever its position.
  stop_request = 1;
  return poll();
}
