// The start of the story played twice with one input script: headless with its frames
// captured, and in the SDL window on a virtual X server with SDL's disk audio driver. The
// window shows the same pictures in the same order, screenshots of the X screen taken along
// the way are among them, and the mixed sound that went to the audio file is not silence.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "edition.h"
#include "support/child_process.h"
#include "support/data_set.h"
#include "support/temp_dir.h"
#include "support/x_screen.h"

namespace {

namespace fs = std::filesystem;

const char* program() { return kKoreanEdition ? TALV_TALVORN_PATH : TALV_MARVIX_PATH; }

// Both runs follow this script; its frames are display ticks, virtual headless and real in the
// window, so every input lands where the game waits and the pictures do not depend on the
// moment it came.
std::string start_of_story_script() {
  // The pointer starts where the X server's pointer is put before the window opens.
  std::string script = "0 move 5 5\n";
  // Clicks beside the buttons end each logo at its first look at the mouse; the title menu
  // takes them for nothing.
  for (int frame = 30; frame < 900; frame += 20) script += std::to_string(frame) + " click 5 5\n";
  script += "@title+30 click 318 334\n";
  // Held from before the opening movie until the first step starts: Space ends the movie at its
  // first frame and Esc the prologue at its first picture. Both are let go as the step starts,
  // before its scene could take Esc for a skip.
  script += "+10 press SPACE 100000\n";
  script += "+0 press ESC 100000\n";
  // By then the first scene's first dialogue has been typed and waits for a click, with twice
  // the time it needs at 60 frames a second.
  script += "@step0+600 altf4\n";
  // Marvix asks first: Quit.
  script += "+90 click 230 278\n";
  return script;
}

// A fresh copy of the data set in `game`: the run writes its options file there.
void make_game_folder(const fs::path& game) {
  fs::create_directories(game / "tdata");
  test::copy_data_set_root(game);
  const fs::path data = test::data_set_dir();
  fs::copy_file(data / "tdata/saveload.spr", game / "tdata/saveload.spr");
  // Only read: the data set's own folders serve, the CD's tracks among them.
  for (const char* folder : {"edata", "map", "music"})
    fs::create_directory_symlink(data / folder, game / folder);
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> files_named(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(prefix, 0) == 0) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The captured frames with each run of equal frames taken once: what the screen showed, in
// order, however long each picture stayed.
struct Pictures {
  std::vector<size_t> keys;  // a hash of the PNG file
  std::vector<fs::path> files;
  size_t frames = 0;
};
Pictures distinct_pictures(const fs::path& folder) {
  Pictures p;
  for (const fs::path& file : files_named(folder, "frame-")) {
    ++p.frames;
    const size_t key = std::hash<std::string>{}(read_bytes(file));
    if (p.keys.empty() || p.keys.back() != key) {
      p.keys.push_back(key);
      p.files.push_back(file);
    }
  }
  return p;
}

size_t rgb_key(const std::vector<uint8_t>& rgb) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(rgb.data()), rgb.size()));
}

TEST(WindowRun, TheStartOfTheStoryShowsTheHeadlessPicturesInTheWindowAndIsHeard) {
  for (const char* tool : {"xvfb-run", "xwd", "xdotool"})
    if (!test::tool_on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  test::TempDir dir;
  std::ofstream(dir.path() / "input.txt") << start_of_story_script();
  const std::string script = "TALV_SCRIPT=" + (dir.path() / "input.txt").string();

  make_game_folder(dir.path() / "headless");
  const test::ChildResult headless = test::run_child(
      program(), {},
      {"TALV_BACKEND=headless", script, "TALV_CAPTURE=" + (dir.path() / "headless-frames").string(),
       "TALV_MAX_IDLE_FRAMES=600", "TALV_LOG="},
      (dir.path() / "headless").string());
  // Alt+F4 ends a run with code 1.
  ASSERT_EQ(headless.exit_code, 1) << headless.output;
  ASSERT_NE(headless.output.find("marker \"step0\""), std::string::npos) << headless.output;

  // The window's run: the X server's pointer is put where the script's pointer starts, the
  // program is started and the screen is shot every 0.3 seconds while it runs. Under SDL an
  // exhausted script does not end the run: a time limit does.
  const char* wrapper =
      "xdotool mousemove 5 5\n"
      "timeout -s KILL 150 \"$1\" &\n"
      "pid=$!\n"
      "n=0\n"
      "while kill -0 $pid 2>/dev/null; do\n"
      "  n=$((n + 1))\n"
      "  xwd -root -silent -out \"$2/shot-$(printf %04d $n).xwd\"\n"
      "  sleep 0.3\n"
      "done\n"
      "wait $pid\n";
  make_game_folder(dir.path() / "window");
  const fs::path shots = dir.path() / "shots";
  fs::create_directories(shots);
  const fs::path audio = dir.path() / "audio.raw";
  // Parallel tests each look for a free server number from a number of their own.
  const std::string server = std::to_string(100 + getpid() % 800);
  const test::ChildResult window = test::run_child(
      "/usr/bin/env",
      {"xvfb-run", "-a", "-n", server, "-s", "-screen 0 640x480x24", "bash", "-c", wrapper, "window",
       program(), shots.string()},
      {"TALV_BACKEND=sdl", script, "TALV_CAPTURE=" + (dir.path() / "window-frames").string(), "TALV_WINDOW=0",
       "TALV_LOG=", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio.string(),
       // The X and audio libraries keep what they allocate until the process ends.
       "ASAN_OPTIONS=detect_leaks=0"},
      (dir.path() / "window").string());
  ASSERT_EQ(window.exit_code, 1) << window.output;
  ASSERT_NE(window.output.find("marker \"step0\""), std::string::npos) << window.output;

  const Pictures expected = distinct_pictures(dir.path() / "headless-frames");
  const Pictures shown = distinct_pictures(dir.path() / "window-frames");
  ASSERT_GT(expected.keys.size(), 100u);
  // The pictures agree but for the last screen's: it waits for the Alt+F4, and where it moves
  // (a figure's idle steps) it shows as many of its pictures as frames passed before that came,
  // which in the window depends on how long the scene's files took to load in real time. After
  // the common part each run shows only pictures that screen had shown already.
  size_t common = 0;
  while (common < expected.keys.size() && common < shown.keys.size() &&
         expected.keys[common] == shown.keys[common])
    ++common;
  const std::set<size_t> last_screen(
      expected.keys.begin() + static_cast<ptrdiff_t>(common - std::min<size_t>(common, 8)),
      expected.keys.begin() + static_cast<ptrdiff_t>(common));
  for (const Pictures* p : {&expected, &shown}) {
    for (size_t i = common; i < p->keys.size(); ++i)
      EXPECT_TRUE(last_screen.count(p->keys[i]) != 0)
          << p->files[i] << " is not in the other run (" << common << " pictures in common of "
          << expected.keys.size() << " headless, " << shown.keys.size() << " in the window)";
  }

  // The X screen: every screenshot is one of the window run's pictures, in their order (the
  // black screen before the window opens and after it closes aside).
  std::multimap<size_t, size_t> pictures_by_rgb;
  for (size_t i = 0; i < shown.files.size(); ++i) {
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = test::read_frame_rgb(shown.files[i], &width, &height);
    ASSERT_EQ(width, 640) << shown.files[i];
    ASSERT_EQ(height, 480) << shown.files[i];
    pictures_by_rgb.emplace(rgb_key(rgb), i);
  }
  const std::vector<fs::path> shot_files = files_named(shots, "shot-");
  size_t at = 0;
  std::set<size_t> seen;
  for (const fs::path& shot : shot_files) {
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = test::read_xwd(shot, &width, &height);
    ASSERT_EQ(width, 640) << shot;
    ASSERT_EQ(height, 480) << shot;
    if (std::all_of(rgb.begin(), rgb.end(), [](uint8_t v) { return v == 0; })) continue;
    // The earliest matching picture not before the last shot's keeps the order check fair to
    // pictures that come back (a fade passes the same colours in and out).
    size_t found = SIZE_MAX;
    const auto [first, last] = pictures_by_rgb.equal_range(rgb_key(rgb));
    for (auto it = first; it != last; ++it)
      if (it->second >= at) found = std::min(found, it->second);
    EXPECT_NE(found, SIZE_MAX) << shot << " is no picture of the run after picture " << at;
    if (found == SIZE_MAX) continue;
    at = found;
    seen.insert(found);
  }
  EXPECT_GE(seen.size(), 5u) << "pictures seen on the X screen, of " << shot_files.size() << " screenshots";

  // The title's music, the click and the scene's music went through the mixer into the file.
  const std::string sound = read_bytes(audio);
  const size_t non_zero =
      static_cast<size_t>(std::count_if(sound.begin(), sound.end(), [](char b) { return b != 0; }));
  EXPECT_GT(non_zero, 44100u) << "non-zero bytes of " << sound.size() << " in the audio file";
}

}  // namespace
