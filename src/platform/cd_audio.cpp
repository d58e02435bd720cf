/*
 * Plays the tracks of a music folder for numbered devices and tells a window when each play ends.
 * Opening a device scans the folder into a table of tracks; a length query or a play then looks
 * the track up there and reads its length through a cache. One atomic word holds the running play,
 * and whoever swaps it to zero first, the mixer's thread or a caller here, is the one that posts
 * the notice. So each path that halts the music must clear or claim that word first. Without sound
 * output the end is a time compared with the virtual clock, checked at the start of the device
 * calls and whenever the clock moves.
 */
#include "platform/cd_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <strings.h>
#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/audio_length.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/sound_mixer.h"

namespace platform {
namespace {

struct TrackFile {
  std::string path;
  int rank = 0;  // ogg before flac before wav, when a track has more than one file
};

// A length remembered for one path. It holds only while size and mtime (in nanoseconds) both match
// the file; the initial size of -1 matches no real file, so a new entry is read on first use.
struct KnownLength {
  int64_t size = -1;
  int64_t mtime = 0;
  bool readable = false;
  uint64_t microseconds = 0;
};

struct CdState {
  std::set<int> open_devices;
  // Ids start at 1 and only grow, so a closed id does not come back and a packed play word is not
  // 0.
  int next_device = 1;
  std::map<int, TrackFile> tracks;
  int track_count = 0;
  std::map<std::string, KnownLength> lengths;

  // The running play. The SDL mixer's thread ends it through the atomics alone.
  // device << 32 | track, 0 while nothing plays; one word, so that the end, a stop and a
  // replacing play can never both claim the same play.
  std::atomic<uint64_t> play{0};
  // Atomic because the mixer's thread reads it when it posts the end notice.
  std::atomic<uintptr_t> play_window{0};
  uint32_t play_end_ms = 0;     // headless
  Mix_Music* music = nullptr;   // SDL
  bool hook_installed = false;  // SDL
  bool exit_hook = false;

  std::mutex log_mutex;  // never held while calling the mixer
  std::vector<CdLogEntry> log;
};

// Built on first use, so other static objects may call in here whatever the order of
// initialisation.
CdState& cd() {
  static CdState s;
  return s;
}

void record(CdEvent event, int track, uint32_t time_ms) {
  CdState& s = cd();
  {
    // The lock covers the append alone and is released before the text log is written.
    std::lock_guard<std::mutex> lock(s.log_mutex);
    s.log.push_back(CdLogEntry{time_ms, event, track});
  }
  if (headless()) {
    const char* what = event == CdEvent::play ? "play" : event == CdEvent::stop ? "stop" : "end of";
    log("cd: %s track %d", what, track);
  }
}

// "track7.ogg", "Track07.FLAC", "TRACK15.wav": the track number, or 0 for any other name.
int track_number_of(const std::string& name, int* rank) {
  static const char* const extensions[] = {"ogg", "flac", "wav"};
  // Seven characters are the least that "track", one digit and a dot can take.
  if (name.size() < 7 || strncasecmp(name.c_str(), "track", 5) != 0) return 0;
  size_t i = 5;
  int number = 0;
  size_t digits = 0;
  // At most three digits are read: "track007.ogg" gives 7, while in "track0007.ogg" the fourth
  // digit stands where the dot must be and the name is refused.
  while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && digits < 3) {
    number = number * 10 + (name[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0 || i >= name.size() || name[i] != '.') return 0;
  for (int r = 0; r < 3; ++r) {
    // The whole rest of the name must equal the extension, so "track7.ogg.bak" does not count as a
    // track.
    if (strcasecmp(name.c_str() + i + 1, extensions[r]) == 0) {
      *rank = r;
      return number;
    }
  }
  return 0;
}

// Rebuilds the table from nothing, so files added or removed since the last open are noticed.
// False means there is no folder; an empty folder still counts as a CD, with 0 tracks.
bool scan_music_folder() {
  CdState& s = cd();
  s.tracks.clear();
  s.track_count = 0;
  auto folder = resolve_read_path("music");
  std::error_code ec;
  if (!folder || !std::filesystem::is_directory(*folder, ec)) return false;
  for (const auto& entry : std::filesystem::directory_iterator(*folder, ec)) {
    std::error_code file_ec;
    if (!entry.is_regular_file(file_ec)) continue;
    int rank = 0;
    int number = track_number_of(entry.path().filename().string(), &rank);
    if (number <= 0 || number > 99) continue;
    auto found = s.tracks.find(number);
    // A folder is listed in no fixed order, so rank and then path decide between files of the same
    // number. "track7.ogg" beats "track07.flac" by rank; of "track07.ogg" and "track7.ogg" the
    // first wins, as it sorts lower.
    if (found == s.tracks.end() || rank < found->second.rank ||
        (rank == found->second.rank && entry.path().string() < found->second.path)) {
      s.tracks[number] = TrackFile{entry.path().string(), rank};
    }
    // The count is the highest number, not the number of files: tracks 2 and 5 alone give 5, and
    // looking up track 3 then fails.
    if (number > s.track_count) s.track_count = number;
  }
  return true;
}

// The track's length from its file (FFmpeg reads every format the mixer plays); kept while
// the file is unchanged, since the game asks for every length five times at start-up.
bool read_length(const std::string& path, uint64_t* microseconds) {
  CdState& s = cd();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  KnownLength& known = s.lengths[path];
  // Failures are remembered as well, so an unreadable file is neither opened nor logged again
  // until it changes.
  if (known.size == st.st_size && known.mtime == st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec) {
    *microseconds = known.microseconds;
    return known.readable;
  }
  known.size = st.st_size;
  known.mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  known.readable = false;
  // Start-up asks for every track's length: a header that holds it saves opening a demuxer.
  {
    std::vector<uint8_t> head(64 * 1024);
    FILE* file = std::fopen(path.c_str(), "rb");
    size_t got = file != nullptr ? std::fread(head.data(), 1, head.size(), file) : 0;
    if (file != nullptr) std::fclose(file);
    head.resize(got);
    // A cut track plays as far as it goes; it is named once so the player knows why it stops.
    if (wave_data_cut_short(head, static_cast<uint64_t>(st.st_size)))
      log_damaged_file(path.c_str(), "the track ends before its stated length");
    if (audio_header_length(head, static_cast<uint64_t>(st.st_size), &known.microseconds)) {
      known.readable = true;
      *microseconds = known.microseconds;
      return true;
    }
  }
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) == 0) {
    if (avformat_find_stream_info(context, nullptr) >= 0) {
      int64_t duration = context->duration;
      // Some containers state no overall duration. The audio stream's own is then converted from
      // its time base to microseconds: 441000 units of 1/44100 s become 10000000.
      if (duration == AV_NOPTS_VALUE) {
        for (unsigned i = 0; i < context->nb_streams; ++i) {
          AVStream* stream = context->streams[i];
          if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && stream->duration != AV_NOPTS_VALUE)
            duration = av_rescale_q(stream->duration, stream->time_base, AVRational{1, AV_TIME_BASE});
        }
      }
      if (duration != AV_NOPTS_VALUE && duration >= 0) {
        known.readable = true;
        known.microseconds = static_cast<uint64_t>(duration);
      }
    }
    // Reached only after a successful open; on failure avformat_open_input frees the context
    // itself.
    avformat_close_input(&context);
  }
  if (!known.readable) log("cd: cannot read the length of %s", path.c_str());
  *microseconds = known.microseconds;
  return known.readable;
}

// Milliseconds from the track's start, with the frames rounded down: 1 min 2 s 37 frames gives
// 62000 + 37 * 1000 / 75 = 62493.
uint64_t tmsf_offset_ms(uint32_t p) {
  return (static_cast<uint64_t>(tmsf_minutes(p)) * 60 + static_cast<uint64_t>(tmsf_seconds(p))) * 1000 +
         static_cast<uint64_t>(tmsf_frames(p)) * 1000 / CD_FRAMES_PER_SECOND;
}

// Device 1 playing track 5 packs to 0x100000005.
uint64_t make_play(int device, int track) {
  return static_cast<uint64_t>(static_cast<uint32_t>(device)) << 32 | static_cast<uint32_t>(track);
}
int play_device_of(uint64_t play) { return static_cast<int>(play >> 32); }
int play_track_of(uint64_t play) { return static_cast<int>(play & 0xFFFFFFFFu); }

// Claims the running play (if any) and posts its notice; `time_ms` is when it ended.
void post_notice(uintptr_t code, uint32_t time_ms) {
  CdState& s = cd();
  // Exchange reads and clears in one step, so when the mixer's thread and a stop meet here, one
  // gets the play and the other gets 0 and leaves.
  uint64_t play = s.play.exchange(0);
  if (play == 0) return;
  int device = play_device_of(play);
  int track = play_track_of(play);
  // A superseded play gets no log entry of its own; the entry of the new play follows it.
  if (code == CD_NOTIFY_ABORTED) record(CdEvent::stop, track, time_ms);
  if (code == CD_NOTIFY_SUCCESSFUL) record(CdEvent::end, track, time_ms);
  post_message(s.play_window.load(), MessageId::cd_notify, code, device);
}

// The mixer's thread, when the music ends by itself (or is halted; then nothing is running).
void on_music_finished() { post_notice(CD_NOTIFY_SUCCESSFUL, ticks_ms()); }

// Headless: the play ends once its end has come in virtual time.
void check_virtual_end(uint32_t now_ms) {
  CdState& s = cd();
  if (!headless() || s.play.load() == 0) return;
  // The signed difference keeps working when the millisecond clock wraps: now 0xFFFFFFFE against
  // an end of 5 gives -7, not yet over. The notice carries the planned end, not the time of the
  // check, so a clock that jumps far ahead still logs the right moment.
  if (static_cast<int32_t>(now_ms - s.play_end_ms) >= 0) post_notice(CD_NOTIFY_SUCCESSFUL, s.play_end_ms);
}

void halt_music() {
  CdState& s = cd();
  if (headless()) return;
  if (s.music != nullptr) {
    if (detail::mixer_is_open()) {
      // Halting calls the finished hook. Callers clear the play word first; otherwise the hook
      // would report the halted play as a successful end.
      Mix_HaltMusic();
      Mix_FreeMusic(s.music);
    }
    s.music = nullptr;
  }
}

// The play word is cleared before the halt, so no notice is posted while the program shuts down.
void close_at_exit() {
  CdState& s = cd();
  s.play.store(0);
  halt_music();
  s.open_devices.clear();
}

}  // namespace

int cd_open() {
  CdState& s = cd();
  check_virtual_end(ticks_ms());
  if (!headless() && !detail::mixer_open()) return -1;
  // The track table is shared: opening a second device rescans it for those already open too.
  if (!scan_music_folder()) return -1;
  if (!headless() && !s.hook_installed) {
    Mix_HookMusicFinished(&on_music_finished);
    s.hook_installed = true;
  }
  if (!s.exit_hook) {
    s.exit_hook = true;
    add_exit_hook(&close_at_exit);
  }
  int device = s.next_device++;
  s.open_devices.insert(device);
  return device;
}

void cd_close(int device) {
  CdState& s = cd();
  check_virtual_end(ticks_ms());
  if (s.open_devices.erase(device) == 0) return;
  // Only an open id gets this far and ids are above 0, so an idle word (device part 0) cannot
  // match.
  if (play_device_of(s.play.load()) == device) {
    s.play.store(0);
    halt_music();
  }
}

int cd_track_count(int device) {
  CdState& s = cd();
  check_virtual_end(ticks_ms());
  if (s.open_devices.count(device) == 0) return -1;
  return s.track_count;
}

bool cd_track_length(int device, int track, CdLength* length) {
  CdState& s = cd();
  check_virtual_end(ticks_ms());
  if (s.open_devices.count(device) == 0) return false;
  auto found = s.tracks.find(track);
  if (found == s.tracks.end()) return false;
  uint64_t microseconds = 0;
  if (!read_length(found->second.path, &microseconds)) return false;
  // Rounds to the nearest frame: 2500000 microseconds are 187.5 frames, which become 188, that is
  // 2 seconds and 38 frames.
  uint64_t frames = (microseconds * CD_FRAMES_PER_SECOND + 500000) / 1000000;
  length->minutes = static_cast<int>(frames / (60 * CD_FRAMES_PER_SECOND));
  length->seconds = static_cast<int>(frames / CD_FRAMES_PER_SECOND % 60);
  length->frames = static_cast<int>(frames % CD_FRAMES_PER_SECOND);
  return true;
}

// All checks, and the loading of the new music, come before the running play is touched, so an
// error from them leaves it playing.
uint32_t cd_play(int device, uint32_t from, uint32_t to, WindowHandle notify_window) {
  CdState& s = cd();
  uint32_t now = ticks_ms();
  check_virtual_end(now);
  if (s.open_devices.count(device) == 0) return CD_ERROR_NO_DEVICE;
  int track = tmsf_track(from);
  auto found = s.tracks.find(track);
  if (found == s.tracks.end()) return CD_ERROR_BAD_TRACK;
  uint64_t microseconds = 0;
  if (!read_length(found->second.path, &microseconds)) return CD_ERROR_CANNOT_PLAY;
  uint64_t length_ms = microseconds / 1000;
  uint64_t start_ms = tmsf_offset_ms(from);
  // An end position on another track means play to the end of this one: from track 2 at 0:10 to
  // track 3, with a length of 200000 ms, gives 10000 to 200000.
  uint64_t end_ms = tmsf_track(to) == track ? tmsf_offset_ms(to) : length_ms;
  if (end_ms > length_ms) end_ms = length_ms;
  if (start_ms > end_ms) return CD_ERROR_BAD_TRACK;

  Mix_Music* music = nullptr;
  if (!headless()) {
    music = Mix_LoadMUS(found->second.path.c_str());
    if (music == nullptr) {
      log("cd: track %d does not play (%s)", track, Mix_GetError());
      return CD_ERROR_CANNOT_PLAY;
    }
  }
  // Must come before the new window is stored, so that the notice goes to the window of the
  // replaced play, and before the halt, so that the hook finds nothing to claim.
  post_notice(CD_NOTIFY_SUPERSEDED, now);
  halt_music();

  s.play_window.store(notify_window);
  record(CdEvent::play, track, now);
  if (headless()) {
    s.play_end_ms = now + static_cast<uint32_t>(end_ms - start_ms);
    s.play.store(make_play(device, track));
    // A stretch of no length is over at once, and its notice is posted before the call returns.
    check_virtual_end(now);
    return 0;
  }
  s.music = music;
  // Stored before the music starts, since the mixer's thread may report the end of a very short
  // track straight away.
  s.play.store(make_play(device, track));
  if (end_ms == start_ms) {
    post_notice(CD_NOTIFY_SUCCESSFUL, now);
    return 0;
  }
  if (Mix_PlayMusic(music, 0) != 0) {
    log("cd: track %d does not play (%s)", track, Mix_GetError());
    s.play.store(0);
    return CD_ERROR_CANNOT_PLAY;
  }
  if (start_ms > 0) Mix_SetMusicPosition(static_cast<double>(start_ms) / 1000.0);
  return 0;
}

// Also returns 0 when nothing plays or the play belongs to another device; neither case posts a
// notice.
uint32_t cd_stop(int device) {
  CdState& s = cd();
  check_virtual_end(ticks_ms());
  if (s.open_devices.count(device) == 0) return CD_ERROR_NO_DEVICE;
  if (play_device_of(s.play.load()) == device) {
    post_notice(CD_NOTIFY_ABORTED, ticks_ms());
    halt_music();
  }
  return 0;
}

int cd_playing_track(int device) {
  CdState& s = cd();
  check_virtual_end(ticks_ms());
  uint64_t play = s.play.load();
  return play != 0 && play_device_of(play) == device ? play_track_of(play) : 0;
}

void cd_advance_virtual_time(uint32_t now_ms) { check_virtual_end(now_ms); }

// Returns a copy made under the lock, so the caller can read it while the mixer's thread adds
// entries.
std::vector<CdLogEntry> cd_log() {
  std::lock_guard<std::mutex> lock(cd().log_mutex);
  return cd().log;
}

void cd_clear_log() {
  std::lock_guard<std::mutex> lock(cd().log_mutex);
  cd().log.clear();
}

}  // namespace platform
