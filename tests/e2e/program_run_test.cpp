// Either program, run headless in a copy of its data set with an input script: the logos and
// the title, Exit with the closing picture, Alt+F4 on the title, and the whole story as the
// autoplay recorded it (its scenes, towns, battles and the Korean save offers), the ending and
// the slideshow back to the title.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "edition.h"
#include "story/save_slots.h"
#include "story/scenario.h"
#include "support/child_process.h"
#include "support/data_set.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* program() { return kKoreanEdition ? TALV_TALVORN_PATH : TALV_MARVIX_PATH; }

// The title's buttons (inside the lit pictures of the data set).
constexpr const char* NEW_GAME = "318 334";
constexpr const char* EXIT = "318 425";
constexpr const char* LOAD = "318 378";
// Cancel on a save screen.
constexpr const char* CANCEL = "430 300";
// The title menu is up well before this frame: two logos and the title logo last 5 to 6
// seconds each, with their fades.
constexpr int TITLE_UP_FRAME = 2000;

struct ProgramResult {
  test::ChildResult result;
  fs::path folder;
};

// A game folder: the data set's files copied (the options file and the saves land beside them)
// and its folders linked; edata: the folder of the scenes' files (empty: the data set's).
fs::path make_game_folder(const test::TempDir& dir, const std::string& name, const fs::path& edata = {}) {
  const fs::path game = dir.path() / name;
  fs::create_directories(game);
  for (const auto& e : fs::directory_iterator(test::data_set_dir())) {
    if (e.is_regular_file())
      fs::copy_file(e.path(), game / e.path().filename());
    else if (e.path().filename() == "edata" && !edata.empty())
      fs::create_directory_symlink(edata, game / "edata");
    else
      fs::create_directory_symlink(e.path(), game / e.path().filename());
  }
  return game;
}

ProgramResult run_program(const test::TempDir& dir, const std::string& script, bool capture = false,
                          const fs::path& edata = {}) {
  const fs::path game = make_game_folder(dir, "game", edata);
  std::ofstream(dir.path() / "input.txt") << script;
  std::vector<std::string> env = {"TALV_BACKEND=headless",
                                  "TALV_SCRIPT=" + (dir.path() / "input.txt").string()};
  if (capture) {
    fs::create_directories(dir.path() / "frames");
    env.push_back("TALV_CAPTURE=" + (dir.path() / "frames").string());
  }
  return {test::run_child(program(), {}, env, game.string()), game};
}

std::string at(int frame, const std::string& event) { return std::to_string(frame) + " " + event + "\n"; }

TEST(ProgramRun, ExitOnTheTitleShowsTheClosingPictureAndEndsWithCodeZero) {
  test::TempDir dir;
  ProgramResult run = run_program(dir, at(TITLE_UP_FRAME, std::string("click ") + EXIT), true);
  EXPECT_EQ(run.result.exit_code, 0) << run.result.output;
  // The closing picture lasts 5 to 6 seconds after the click: at least 300 frames follow it.
  size_t frames = 0;
  for (const auto& e : fs::directory_iterator(dir.path() / "frames"))
    frames += e.path().extension() == ".png";
  EXPECT_GE(frames, static_cast<size_t>(TITLE_UP_FRAME / 2 + 300));
}

TEST(ProgramRun, AltF4OnTheTitleEndsWithCodeOne) {
  test::TempDir dir;
  ProgramResult run = run_program(dir, at(TITLE_UP_FRAME, "altf4"));
  EXPECT_EQ(run.result.exit_code, 1) << run.result.output;
}

TEST(ProgramRun, LoadOnTheTitleOpensTheLoadScreenWhoseCancelBringsTheTitleBack) {
  test::TempDir dir;
  // A town save in the first slot and a damaged one in the second.
  SaveRecord record;
  record.header = make_save_header(7, "INERHEIM", std::tm{});
  record.party = initial_party_block();
  const std::vector<uint8_t> save = encode_save(record);
  fs::create_directories(dir.path() / "game");
  std::ofstream(dir.path() / "game" / "talvorn1.sav", std::ios::binary)
      .write(reinterpret_cast<const char*>(save.data()), static_cast<std::streamsize>(save.size()));
  std::ofstream(dir.path() / "game" / "talvorn2.sav", std::ios::binary)
      .write(reinterpret_cast<const char*>(save.data()), 100);
  // The load screen is up after the title's fade-out and its own fade-in.
  ProgramResult run = run_program(dir, at(TITLE_UP_FRAME, std::string("click ") + LOAD) +
                                           at(TITLE_UP_FRAME + 200, "click 300 175") +
                                           at(TITLE_UP_FRAME + 220, "click 205 300") +
                                           at(TITLE_UP_FRAME + 240, std::string("click ") + CANCEL) +
                                           at(TITLE_UP_FRAME + 600, std::string("click ") + EXIT));
  EXPECT_EQ(run.result.exit_code, 0) << run.result.output;
  EXPECT_EQ(run.result.output.find("exhausted"), std::string::npos) << run.result.output;
}

// The markers a run announced, in order, with their frames: "title@1406".
std::vector<std::string> markers(const std::string& output, const std::string& prefix) {
  std::vector<std::string> out;
  for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1)) {
    const size_t name = at + prefix.size(), quote = output.find('"', name);
    const size_t frame = output.find("at frame ", quote) + 9;
    out.push_back(output.substr(name, quote - name) + "@" +
                  output.substr(frame, output.find_first_not_of("0123456789", frame) - frame));
  }
  return out;
}

TEST(ProgramRun, TheAutoplaysRecordingPlaysTheWholeStoryToTheSlideshowAndTheTitleAgain) {
  test::TempDir dir;
  // The autoplay plays the story by watching it and writes the input it gave; the program then
  // plays that input alone.
  const fs::path record = dir.path() / "autoplay.txt";
  const test::ChildResult recorded =
      test::run_child(kKoreanEdition ? TALV_AUTOPLAY_KO_PATH : TALV_AUTOPLAY_EN_PATH, {record.string()}, {},
                      make_game_folder(dir, "recording").string());
  ASSERT_EQ(recorded.exit_code, 0) << recorded.output;
  const std::vector<std::string> expected = markers(recorded.output, "autoplay: marker \"");
  const fs::path game = make_game_folder(dir, "replay");
  const test::ChildResult replay = test::run_child(
      program(), {}, {"TALV_BACKEND=headless", "TALV_SCRIPT=" + record.string()}, game.string());
  EXPECT_EQ(replay.exit_code, 0) << replay.output;
  EXPECT_EQ(markers(replay.output, "input script: marker \""), expected) << "the replay went its own way";
  // Every step of the story began, and the title came back after the last. The English run
  // leaves the opening scene with Esc, which passes over the opening's other steps.
  ASSERT_GE(expected.size(), 2u);
  EXPECT_EQ(expected.front().substr(0, 6), "title@");
  EXPECT_EQ(expected.back().substr(0, 6), "title@");
  std::vector<bool> begun(98, false);
  for (const std::string& m : expected)
    if (m.rfind("step", 0) == 0) begun.at(static_cast<size_t>(std::stoi(m.substr(4)))) = true;
  for (int step = 0; step < 98; ++step)
    EXPECT_EQ(begun[static_cast<size_t>(step)], kKoreanEdition || step == 0 || step >= FIRST_BATTLE_STEP)
        << step;
  const fs::path options = game / "talvorn.opt";
  if constexpr (kKoreanEdition) {
    EXPECT_FALSE(fs::exists(options));
  } else {
    std::ifstream in(options, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0, 0, 0, 0, 1, 0})) << "New Game writes the options file";
  }
}

TEST(ProgramRun, AStoryWhoseFirstSceneHasNoTimelineEndsWithCodeOneNamingTheFile) {
  test::TempDir dir;
  // The data set's scene files but the first timeline, in a folder of their own.
  const fs::path edata = dir.path() / "edata";
  fs::create_directories(edata);
  for (const auto& e : fs::directory_iterator(fs::path(test::data_set_dir()) / "edata"))
    if (e.path().filename() != "event00.evt") fs::create_symlink(e.path(), edata / e.path().filename());
  std::string script = at(TITLE_UP_FRAME, std::string("click ") + NEW_GAME);
  // The opening movie and the prologue come first (the English prologue lasts 180 seconds).
  for (int frame = TITLE_UP_FRAME + 120; frame < TITLE_UP_FRAME + 60 * 240; frame += 45)
    script += at(frame, std::string("click ") + CANCEL);
  ProgramResult run = run_program(dir, script, false, edata);
  EXPECT_EQ(run.result.exit_code, 1) << "an exit code 0 would report the fault as a normal end\n"
                                     << run.result.output;
  EXPECT_NE(run.result.output.find("edata\\event00.evt"), std::string::npos) << run.result.output;
}

}  // namespace
