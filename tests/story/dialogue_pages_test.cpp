// The dialogue boxes on the headless display: which box a speaker gets, how the typing stops at
// the end of a box and of a page, what left and right clicks do, and how the event and town
// versions end.
#include "story/dialogue_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/game_flow.h"
#include "databuild/dialogue_format.h"
#include "devices/application.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/bitmap_text.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "engine/screenshot.h"
#include "platform/display.h"
#include "story/dialogue_files.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

// The colours differ from one another and from the 0 of a cleared screen, so the value of one
// pixel tells which element was drawn there.
constexpr uint8_t TEXT = 201;
constexpr uint8_t YELLOW = 200;
constexpr uint8_t WINDOW_INK = 150;
constexpr uint8_t PORTRAIT_INK = 151;
constexpr uint16_t STRANGER = 12;

// Makes the dialogue readable from single pixels: window and portraits shrink to one pixel at
// their origin, and the characters become solid blocks. A test then checks one point to learn
// whether a box, a name, a portrait or a row of text is on the screen.
class DialoguePages : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    // The font is global, so it is saved here and put back in TearDown; otherwise later tests
    // would draw blocks.
    std::memcpy(saved_font_, font_ascii, sizeof font_ascii);
    std::memset(font_ascii, 0xFF, sizeof font_ascii);  // every character a solid block
    ui_text_colour = TEXT;
    ui_yellow = YELLOW;
    // Speakers 0 and 1 belong to the party and get the upper box; from 2 on they get the lower
    // one.
    party_size = 2;
    one_pixel_picture(DIALOGUE_WINDOW_SLOT, WINDOW_INK);
    for (int id : {0, 1, 2, 3, 9, static_cast<int>(STRANGER)})
      one_pixel_picture(DIALOGUE_PORTRAIT_SLOT + id, PORTRAIT_INK);
  }
  void TearDown() override {
    for (int slot = 0; slot < 40; ++slot) free_image_slot(slot);
    std::memcpy(font_ascii, saved_font_, sizeof font_ascii);
    event_dialogue_backdrop = nullptr;
    reset_dialogue_files_state();
    test::GameDisplayTest::TearDown();
  }
  static void one_pixel_picture(int slot, uint8_t colour) {
    alloc_image_slot(slot, 2);
    image_pixels[slot][0] = colour;
    image_pixels[slot][1] = 253;
    image_width[slot] = image_height[slot] = 1;
  }
  // Decoding fills the page tables, and the reset then puts the position back to the first line of
  // the first page without dropping the loaded pages.
  static void load(const databuild::DialogueMessage& message) {
    const auto files = databuild::encode_dialogue_files({message});
    decode_dialogue_message(files.index, files.lines, 0, {true, false});
    reset_dialogue_state();
  }
  static databuild::DialogueMessage lines_of(std::initializer_list<uint16_t> ids,
                                             const char* text = "abcdef") {
    databuild::DialogueMessage message;
    for (uint16_t id : ids) message.push_back({id, "Name", text});
    return message;
  }
  // Reads the back buffer, where a row is 640 bytes of one palette index each.
  uint8_t pixel(int x, int y) const {
    return app->display->back_buffer->bytes()[static_cast<size_t>(y * 640 + x)];
  }
  // One frame of the dialogue on a cleared screen.
  void frame(int click = 0, bool town = false) {
    std::ranges::fill(app->display->back_buffer->bytes(), uint8_t{0});
    run_dialogue_frame(click, town);
  }
  // Frames without a click until the typing waits or the dialogue is over; the frames taken.
  int type_until_waiting(bool town = false) {
    int frames = 0;
    while (dialogue_state == DIALOGUE_TYPING && dialogue_page_count != 0 && frames < 5000) {
      frame(0, town);
      ++frames;
    }
    return frames;
  }
  // Whether text is shown in row r (0..3) of the upper or lower box.
  bool row_shown(bool upper, int r) const { return pixel(219, (upper ? 83 : 353) + 21 * r) == TEXT; }
  std::vector<bool> rows(bool upper) const {
    return {row_shown(upper, 0), row_shown(upper, 1), row_shown(upper, 2), row_shown(upper, 3)};
  }
  uint8_t saved_font_[256][16];
};

struct Step {
  int click;  // before typing on
  int16_t line, box_top, page_done;
  uint16_t pages_left;
};

TEST_F(DialoguePages, NineLinesOfOneSpeakerMakeThreeBoxesThatEachWaitForAClick) {
  load(lines_of({STRANGER, STRANGER, STRANGER, STRANGER, STRANGER, STRANGER, STRANGER, STRANGER, STRANGER}));
  ASSERT_EQ(dialogue_page_count, 1);
  // A box holds four lines, so the tops are 0, 4 and 8. The page is done only in the last box, and
  // its count stays at 1 until one more click.
  const Step steps[] = {
      {0, 3, 0, 0, 1},  // lines 0-3, then a wait
      {1, 7, 4, 0, 1},  // lines 4-7
      {1, 8, 8, 1, 1},  // line 8, the page done
  };
  for (const Step& s : steps) {
    // The click is given to a single frame, which leaves the wait; the frames that follow type
    // without any click.
    frame(s.click);
    type_until_waiting();
    EXPECT_EQ(dialogue_state, DIALOGUE_WAITING);
    EXPECT_EQ(dialogue_line, s.line);
    EXPECT_EQ(dialogue_box_top, s.box_top);
    EXPECT_EQ(dialogue_page_done, s.page_done);
    EXPECT_EQ(dialogue_page_count, s.pages_left);
    EXPECT_EQ(typewriter_busy, 1) << "the hold flag stops the typing while it waits";
  }
  frame(0);
  EXPECT_EQ(rows(false), (std::vector<bool>{true, false, false, false})) << "line 8 alone in its box";
  // With the page done and no other left, a left click ends the dialogue and the count falls to 0.
  frame(1);
  EXPECT_EQ(dialogue_page_count, 0);
}

TEST_F(DialoguePages, AlternatingSpeakersGetAPageEachAndTheBoxFollowsTheSpeaker) {
  load(lines_of({0, STRANGER, 1}));
  ASSERT_EQ(dialogue_page_count, 3);
  const bool upper_boxes[] = {true, false, true};
  for (int page = 0; page < 3; ++page) {
    // The first page starts typing by itself; a later one needs a left click on the finished page
    // before it.
    if (page > 0) frame(1);
    type_until_waiting();
    const bool upper = upper_boxes[page];
    EXPECT_EQ(dialogue_page, page);
    EXPECT_EQ(dialogue_page_done, 1);
    // Both boxes are checked on each page, so a window or name left in the other box would be
    // noticed.
    EXPECT_EQ(pixel(211, 72), upper ? WINDOW_INK : 0);
    EXPECT_EQ(pixel(211, 342), upper ? 0 : WINDOW_INK);
    EXPECT_EQ(pixel(227, 52), upper ? YELLOW : 0);
    EXPECT_EQ(pixel(227, 322), upper ? 0 : YELLOW);
    EXPECT_EQ(rows(upper)[0], true);
  }
  frame(1);
  EXPECT_EQ(dialogue_page_count, 0);
}

TEST_F(DialoguePages, SpeakersFromThePartySizeOnUseTheLowerBoxWithTheirPortrait) {
  // With three in the party the border moves: speaker 2 is still above and speaker 3 is the first
  // below.
  party_size = 3;
  struct Case {
    uint16_t speaker;
    bool upper;
  };
  const Case cases[] = {{0, true}, {2, true}, {3, false}, {9, false}, {STRANGER, false}};
  for (const Case& c : cases) {
    load(lines_of({c.speaker}));
    frame();
    EXPECT_EQ(pixel(211, c.upper ? 72 : 342), WINDOW_INK) << c.speaker;
    EXPECT_EQ(pixel(68, c.upper ? 32 : 307), PORTRAIT_INK) << c.speaker;
    EXPECT_EQ(pixel(68, c.upper ? 307 : 32), 0) << c.speaker;
  }
}

TEST_F(DialoguePages, TheTownShowsTheLowerNameUnderThePortrait) {
  struct Case {
    bool town;
    uint16_t speaker;
    int name_x, name_y;
  };
  // The town moves the name of a lower speaker from (227, 322) to (100, 430). A party member's
  // name stays at (227, 52).
  const Case cases[] = {{false, STRANGER, 227, 322}, {true, STRANGER, 100, 430}, {true, 0, 227, 52}};
  for (const Case& c : cases) {
    load(lines_of({c.speaker}));
    frame(0, c.town);
    EXPECT_EQ(pixel(c.name_x, c.name_y), YELLOW);
    // The other two places must be blank, so the name cannot be drawn at both the old and the new
    // position.
    for (auto [x, y] : {std::pair{227, 322}, std::pair{100, 430}, std::pair{227, 52}}) {
      if (x != c.name_x || y != c.name_y) {
        EXPECT_EQ(pixel(x, y), 0) << c.town << " " << x << "," << y;
      }
    }
  }
}

TEST_F(DialoguePages, ARightClickWhileTypingLineFiveShowsLinesFourToSeven) {
  load(lines_of({STRANGER, STRANGER, STRANGER, STRANGER, STRANGER, STRANGER, STRANGER, STRANGER, STRANGER}));
  type_until_waiting();
  frame(1);
  while (dialogue_line < 5) frame();
  frame();  // line 5 half typed
  ASSERT_EQ(dialogue_state, DIALOGUE_TYPING);
  // The right click is followed by a frame without one, and the checks read what that second frame
  // shows.
  frame(2);
  frame();
  EXPECT_EQ(dialogue_state, DIALOGUE_SHOWN_AT_ONCE);
  EXPECT_EQ(dialogue_box_top, 4);
  EXPECT_EQ(dialogue_next_line, 8);
  EXPECT_EQ(rows(false), (std::vector<bool>{true, true, true, true}));
  frame(1);  // the next left click types line 8 on
  EXPECT_EQ(dialogue_line, 8);
  EXPECT_EQ(dialogue_box_top, 8);
  EXPECT_EQ(dialogue_state, DIALOGUE_TYPING);
  type_until_waiting();
  EXPECT_EQ(dialogue_page_done, 1);
}

TEST_F(DialoguePages, EachRightClickShowsTheNextBoxAndALeftClickWhileTypingDoesNothing) {
  load(lines_of({STRANGER, STRANGER, STRANGER, STRANGER, STRANGER, STRANGER, 0}));
  frame();
  frame();
  frame(1);
  EXPECT_EQ(dialogue_state, DIALOGUE_TYPING);
  EXPECT_EQ(dialogue_line, 0);
  struct Case {
    int16_t box_top, page_done, page;
    uint16_t pages_left;
    std::vector<bool> lower_rows;
  };
  const Case cases[] = {
      {0, 0, 0, 2, {true, true, true, true}},      // the box being typed, at once
      {4, 1, 0, 2, {true, true, false, false}},    // the next box, which ends the page
      {0, 1, 1, 1, {false, false, false, false}},  // the next page, in the upper box
  };
  for (const Case& c : cases) {
    frame(2);
    frame();
    EXPECT_EQ(dialogue_state, DIALOGUE_SHOWN_AT_ONCE);
    EXPECT_EQ(dialogue_box_top, c.box_top);
    EXPECT_EQ(dialogue_page_done, c.page_done);
    EXPECT_EQ(dialogue_page, c.page);
    EXPECT_EQ(dialogue_page_count, c.pages_left);
    EXPECT_EQ(rows(false), c.lower_rows);
  }
  EXPECT_TRUE(row_shown(true, 0));
  // The last page is shown and done, so one more right click ends the dialogue.
  frame(2);
  EXPECT_EQ(dialogue_page_count, 0);
}

TEST_F(DialoguePages, ALineOfNCharactersTakesAboutTwoFramesACharacter) {
  struct Case {
    const char* text;
    int frames;
  };
  // From two characters on, a line takes 2 * n - 2 frames: 6 give 10 and 20 give 38. An empty line
  // and a single character still take one frame.
  const Case cases[] = {{"", 1}, {"a", 1}, {"ab", 2}, {"abcdef", 10}, {"abcdefghijklmnopqrst", 38}};
  for (const Case& c : cases) {
    // The second line is there to make the end of the first visible: dialogue_line moves on to 1,
    // while on a last line it would stay where it is.
    load(lines_of({STRANGER, STRANGER}, c.text));
    int frames = 0;
    while (dialogue_line == 0 && frames < 1000) {
      frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << '"' << c.text << '"';
  }
}

TEST_F(DialoguePages, ResetClearsTheStateAndTheHoldFlag) {
  // Each variable is given a nonzero value first, so one that the reset forgot would show up in
  // the loop.
  dialogue_page = dialogue_line = dialogue_next_line = dialogue_box_top = 3;
  dialogue_lines_typed = dialogue_page_done = 1;
  dialogue_state = DIALOGUE_SHOWN_AT_ONCE;
  typewriter_busy = 1;
  reset_dialogue_state();
  for (int16_t value : {dialogue_page, dialogue_line, dialogue_next_line, dialogue_box_top,
                        dialogue_lines_typed, dialogue_page_done, dialogue_state, typewriter_busy})
    EXPECT_EQ(value, 0);
}

TEST_F(DialoguePages, PagesOrLinesOutsideTheTablesEndTheDialogue) {
  struct Case {
    int16_t page, line;
    uint16_t page_lines;
  };
  // A page without lines, page numbers on both sides of the table, and line numbers past the
  // page's 3 lines and below 0. The count is set to 3 each time, so a 0 afterwards comes from the
  // frame.
  const Case cases[] = {{0, 0, 0}, {20, 0, 1}, {-1, 0, 1}, {0, 5, 3}, {0, -2, 3}};
  for (const Case& c : cases) {
    reset_dialogue_state();
    dialogue_page_count = 3;
    std::memset(dialogue_page_lines, 0, sizeof dialogue_page_lines);
    dialogue_page_lines[0] = c.page_lines;
    dialogue_page = c.page;
    dialogue_line = c.line;
    frame();
    EXPECT_EQ(dialogue_page_count, 0) << c.page << " " << c.line;
  }
}

TEST_F(DialoguePages, ATownConversationEndsWithTheTriggerAndThePartnerReleased) {
  load(lines_of({STRANGER, 0}));
  talk_partner = 3;
  // The partner starts in state 1 and the trigger is set, so both zeros below come from the end of
  // the conversation.
  actor_table[3].state = 1;
  town_trigger = 1;
  int16_t result = 0;
  int frames = 0;
  // A result of 0 means the conversation goes on. The left click is sent only while the box waits,
  // because it has no effect during typing.
  while (result == 0 && frames++ < 1000)
    result = run_town_dialogue_page(dialogue_state == DIALOGUE_WAITING ? 1 : 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(town_trigger, 0);
  EXPECT_EQ(actor_table[3].state, 0);
  EXPECT_EQ(run_town_dialogue_page(0), 1) << "nothing loaded: over at once";
}

// The backdrop hook is a plain function pointer and cannot carry data of its own, so the calls are
// counted in a variable outside the test.
int backdrops = 0;
void count_backdrop() { ++backdrops; }

TEST_F(DialoguePages, EscEndsAnEventDialogueAtOnceInTheEnglishEditionOnly) {
  struct Case {
    bool esc;
    uint8_t result;
  };
  const Case cases[] = {{false, 0}, {true, kKoreanEdition ? uint8_t{0} : uint8_t{1}}};
  for (const Case& c : cases) {
    load(lines_of({0, STRANGER, 0}));
    opening_skipped = 0;
    backdrops = 0;
    event_dialogue_backdrop = count_backdrop;
    std::string script = c.esc ? "3 key ESC down\n" : "";
    // The right clicks come at frames 5, 15, 25 and 35: three show the three one-line pages and
    // the fourth ends the dialogue. Esc at frame 3 comes before them all.
    script += "5 rclick 10 10\n+10 rclick 10 10\n+10 rclick 10 10\n+10 rclick 10 10\n";
    test::run_script(script);
    EXPECT_EQ(run_event_dialogue(), c.result) << c.esc;
    EXPECT_EQ(dialogue_page_count, 0);
    EXPECT_EQ(opening_skipped, c.result);
    EXPECT_GT(backdrops, 0);
  }
}

}  // namespace

namespace {

TEST_F(DialoguePages, F12InAnEventDialogueSavesAScreenshot) {
  test::TempDir dir;
  load(lines_of({STRANGER}));
  // The file name carries the counter's value, so it must start at 0 for the picture to be
  // talv0.pcx.
  screenshot_counter = 0;
  // F12 is pressed and released before the first click. The right clicks at frames 10 and 20 then
  // show the only page and end the dialogue.
  test::run_script("3 key F12 down\n4 key F12 up\n10 rclick 10 10\n+10 rclick 10 10\n");
  EXPECT_EQ(run_event_dialogue(), 0);
  EXPECT_GE(screenshot_counter, 1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "talv0.pcx"));
}

}  // namespace
