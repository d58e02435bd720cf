// The program's entry in-process on the headless platform with the data set: the pictures it
// shows from start-up to the title and, after Exit, the closing picture.

#include "story/program_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game_flow.h"
#include "devices/application.h"
#include "devices/sound_bank.h"
#include "edition.h"
#include "story/timed_screens.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> pictures_seen;
// The program keeps its sound bank to the end of the process; the test ends it with the program.
SoundBank* program_bank = nullptr;
void note_picture(const char* file, int picture) {
  pictures_seen.push_back(file + std::string(":") + std::to_string(picture));
  if (app != nullptr) program_bank = app->sound_bank;
}

class ProgramEntry : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    test::copy_data_set_root(dir_.path());
    pictures_seen.clear();
    timed_picture_hook = note_picture;
  }
  void TearDown() override {
    timed_picture_hook = nullptr;
    exit_key_mode = 0;
    delete program_bank;
    program_bank = nullptr;
    test::HeadlessTest::TearDown();
  }
  test::TempDir dir_;
};

TEST_F(ProgramEntry, TheLogosComeBeforeTheTitleAndTheClosingPictureAfterExit) {
  // The title is up well before frame 2000; Exit lies there in both editions' title menus.
  test::run_script("2000 click 318 425\n");
  EXPECT_EQ(WinMain(), 0);
  if constexpr (kKoreanEdition) {
    // No logo files: title picture 0 comes first, then the title logo.
    EXPECT_EQ(pictures_seen, (std::vector<std::string>{"title.spr:0", "title.spr:1", "title.spr:7"}));
  } else {
    EXPECT_EQ(pictures_seen,
              (std::vector<std::string>{"rvlogo.pcx:0", "tbmlogo.pcx:0", "title.spr:1", "title.spr:7"}));
  }
}

}  // namespace
