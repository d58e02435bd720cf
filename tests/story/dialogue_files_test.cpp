// The dialogue index and line files: how a message becomes pages at every change of speaker,
// and what the loader makes of files that end early, hold garbage or overflow the tables.
#include "story/dialogue_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "databuild/dialogue_format.h"
#include "edition.h"
#include "platform/platform.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using databuild::DialogueMessage;
using databuild::DialogueSpeech;

// Builds one line per id, with the name made from the id and the text numbered from 0, so that
// neighbouring lines differ even when their speaker is the same.
DialogueMessage speakers(std::initializer_list<uint16_t> ids) {
  DialogueMessage message;
  int n = 0;
  for (uint16_t id : ids) message.push_back({id, "N" + std::to_string(id), "line " + std::to_string(n++)});
  return message;
}

// Copies just the pages counted by dialogue_page_count, so one comparison checks both the number
// of pages and their lengths.
std::vector<int> page_lines() {
  std::vector<int> out;
  for (int p = 0; p < dialogue_page_count; ++p) out.push_back(dialogue_page_lines[p]);
  return out;
}

// The first flag clears the speaker table before loading; the second compares and stores the low
// byte of an id alone.
constexpr DialogueLoadMode EVENT_EN{true, false};
constexpr DialogueLoadMode LOW_BYTE{true, true};

TEST(DialogueFiles, AMessageIsSplitIntoPagesAtEveryChangeOfSpeaker) {
  struct Case {
    const char* what;
    std::vector<uint16_t> speakers;
    std::vector<int> pages;
  };
  const Case cases[] = {
      {"A A B B B A", {1, 1, 7, 7, 7, 1}, {2, 3, 1}},
      {"nine lines of one speaker", {3, 3, 3, 3, 3, 3, 3, 3, 3}, {9}},
      {"A B A", {0, 12, 0}, {1, 1, 1}},
      {"one line", {5}, {1}},
      {"ids differ above the low byte", {0x0001, 0x0101, 0x0101}, {1, 2}},
  };
  for (const Case& c : cases) {
    DialogueMessage message;
    for (size_t i = 0; i < c.speakers.size(); ++i)
      message.push_back({c.speakers[i], "Name", "text " + std::to_string(i)});
    // A one-line message goes in front, so the message under test has number 1 and the decoder
    // must follow its index entry instead of starting at the first line.
    const auto files = databuild::encode_dialogue_files({speakers({9}), message});
    // The return value is the number of pages, which has to agree with the table read by
    // page_lines.
    EXPECT_EQ(decode_dialogue_message(files.index, files.lines, 1, EVENT_EN),
              static_cast<int>(c.pages.size()))
        << c.what;
    EXPECT_EQ(page_lines(), c.pages) << c.what;
  }
}

TEST(DialogueFiles, EveryLineKeepsItsSpeakerNameAndTextOnItsPage) {
  // The id 300 does not fit in one byte, so it also shows that this mode keeps the whole 16-bit
  // id.
  const auto files = databuild::encode_dialogue_files(
      {{{4, "Helena", "Hello."}, {4, "Helena", "Again."}, {300, "Guard", "Halt!"}}});
  ASSERT_EQ(decode_dialogue_message(files.index, files.lines, 0, EVENT_EN), 2);
  // The tables are indexed by page first and then by line within that page; the line number starts
  // again at 0 on each page.
  EXPECT_EQ(dialogue_speakers[0][1], 4u);
  EXPECT_STREQ(dialogue_names[0][1], "Helena");
  EXPECT_STREQ(dialogue_texts[0][1], "Again.");
  EXPECT_EQ(dialogue_speakers[1][0], 300u);
  EXPECT_STREQ(dialogue_names[1][0], "Guard");
  EXPECT_STREQ(dialogue_texts[1][0], "Halt!");
}

TEST(DialogueFiles, TheKoreanEventLoaderComparesAndStoresTheLowByteOnly) {
  const auto files = databuild::encode_dialogue_files({speakers({0x0102, 0x0202, 0x0003})});
  struct Case {
    DialogueLoadMode mode;
    std::vector<int> pages;
    uint32_t first_speaker;
  };
  // Both modes decode the same bytes. 0x0102 and 0x0202 differ as whole ids but share the low byte
  // 0x02, so the low-byte mode joins them into one page of two lines.
  const Case cases[] = {{EVENT_EN, {1, 1, 1}, 0x0102}, {LOW_BYTE, {2, 1}, 0x02}};
  for (const Case& c : cases) {
    decode_dialogue_message(files.index, files.lines, 0, c.mode);
    EXPECT_EQ(page_lines(), c.pages);
    EXPECT_EQ(dialogue_speakers[0][0], c.first_speaker);
  }
}

TEST(DialogueFiles, OnlyTheEventLoaderClearsTheSpeakers) {
  const auto files = databuild::encode_dialogue_files({speakers({6})});
  for (bool clear : {true, false}) {
    // A message of one line fills cell [0][0] and does not reach [3][3], so this mark can change
    // only through the clearing.
    dialogue_speakers[3][3] = 77;
    decode_dialogue_message(files.index, files.lines, 0, {clear, false});
    EXPECT_EQ(dialogue_speakers[3][3], clear ? 0u : 77u);
  }
}

TEST(DialogueFiles, BadIndexesAndShortFilesLoadWhatIsThereAndNoMore) {
  const auto good = databuild::encode_dialogue_files({speakers({1, 1, 2, 2}), speakers({3})});
  // Works on a copy and takes the smaller size, so it can shorten the bytes but never pad them
  // with zeros.
  const auto cut = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
  };
  // The entry of message 0 starts at byte 4 of the index: four bytes of offset, then two bytes of
  // line count, low byte first. The patches below change one of these two fields and leave the
  // rest as encoded.
  std::vector<uint8_t> far_offset = good.index;
  far_offset[4] = 0xF0;  // message 0 starts beyond the lines
  far_offset[7] = 0x7F;
  std::vector<uint8_t> empty_message = good.index;
  empty_message[8] = 0;  // message 0 has no lines
  empty_message[9] = 0;
  // The count becomes 65535, far more than the five lines the file holds, so the end of the lines
  // has to stop the loader.
  std::vector<uint8_t> huge_count = good.index;
  huge_count[8] = 0xFF;
  huge_count[9] = 0xFF;
  struct Case {
    const char* what;
    std::vector<uint8_t> index, lines;
    int message;
    std::vector<int> pages;
  };
  // An entry needs bytes 4 to 9, so an index of 9 bytes has no complete entry for message 0. A
  // line takes 63 bytes: cutting at 63 * 2 + 30 = 156 leaves two whole lines, and the unfinished
  // third one is dropped.
  const Case cases[] = {
      {"whole files", good.index, good.lines, 0, {2, 2}},
      {"second message", good.index, good.lines, 1, {1}},
      {"message past the index", good.index, good.lines, 2, {}},
      {"negative message", good.index, good.lines, -1, {}},
      {"index cut inside the entry", cut(good.index, 9), good.lines, 0, {}},
      {"empty index", {}, good.lines, 0, {}},
      {"empty lines", good.index, {}, 0, {}},
      {"lines cut inside the third line", good.index, cut(good.lines, 63 * 2 + 30), 0, {2}},
      {"lines cut after the first speaker id", good.index, cut(good.lines, 2), 0, {}},
      {"offset past the lines", far_offset, good.lines, 0, {}},
      {"message without lines", empty_message, good.lines, 0, {}},
      {"count past the lines: the next message is read on", huge_count, good.lines, 0, {2, 2, 1}},
  };
  for (const Case& c : cases) {
    decode_dialogue_message(c.index, c.lines, c.message, EVENT_EN);
    EXPECT_EQ(page_lines(), c.pages) << c.what;
  }
}

TEST(DialogueFiles, MessagesLargerThanTheTablesStopAtTheirSizes) {
  std::vector<uint16_t> long_page(25, 4);
  std::vector<uint16_t> many_pages;
  for (int i = 0; i < 30; ++i) many_pages.push_back(static_cast<uint16_t>(i % 2));
  // The 21st and 22nd lines of speaker 1 find no room on their page and are dropped, but reading
  // goes on: speaker 2 still gets a page, which gives {20, 1}.
  std::vector<uint16_t> long_then_short(22, 1);
  long_then_short.push_back(2);
  for (const auto& [ids, pages] :
       {std::pair{long_page, std::vector<int>{20}}, std::pair{many_pages, std::vector<int>(20, 1)},
        std::pair{long_then_short, std::vector<int>{20, 1}}}) {
    DialogueMessage message;
    for (uint16_t id : ids) message.push_back({id, "n", "t"});
    const auto files = databuild::encode_dialogue_files({message});
    decode_dialogue_message(files.index, files.lines, 0, EVENT_EN);
    EXPECT_EQ(page_lines(), pages);
  }
}

TEST(DialogueFiles, NamesAndTextsThatFillTheirFieldsStillEndInATerminator) {
  // After the four unread bytes come offset 0 and a count of 1.
  std::vector<uint8_t> index = {9, 9, 9, 9, 0, 0, 0, 0, 1, 0};  // the first 4 bytes are not read
  // One line record without a single zero byte, so the terminators found below must come from the
  // loader.
  std::vector<uint8_t> lines(63, 'x');
  lines[0] = 1;
  lines[1] = 0;
  decode_dialogue_message(index, lines, 0, EVENT_EN);
  ASSERT_EQ(dialogue_page_count, 1);
  // The name keeps 10 characters and the text 49. With a terminator each that makes 11 + 50 bytes,
  // and the 2-byte speaker id completes the 63 of a record.
  EXPECT_EQ(std::strlen(dialogue_names[0][0]), 10u);
  EXPECT_EQ(std::strlen(dialogue_texts[0][0]), 49u);
}

TEST(DialogueFiles, TheLoadersReadTheNamedFiles) {
  test::TempDir dir;
  const auto files = databuild::encode_dialogue_files({speakers({1}), speakers({2, 3})});
  dir.write("edata/event07.hed", files.index);
  dir.write("edata/event07.dat", files.lines);
  dir.write("talk.hed", files.index);
  dir.write("talk.dat", files.lines);

  // The event number is padded to two digits, so a name takes 17 characters and its terminator,
  // which fits in 20 bytes.
  char hed[20], dat[20];
  event_dialogue_file_names(7, hed, dat);
  EXPECT_STREQ(hed, "edata\\event07.hed");
  EXPECT_STREQ(dat, "edata\\event07.dat");

  // Message 1 has the speakers 2 and 3, hence two pages; message 0, loaded by the town below, has
  // one.
  load_event_dialogue(7, 1);
  EXPECT_EQ(page_lines(), (std::vector<int>{1, 1}));
  load_town_dialogue("talk.hed", "talk.dat", 0);
  EXPECT_EQ(page_lines(), (std::vector<int>{1}));
  // A town without its files has nothing to say.
  load_town_dialogue("missing.hed", "talk.dat", 0);
  // The load before left one page in the tables, so the 0 shows that a failed load does not keep
  // the old conversation.
  EXPECT_EQ(dialogue_page_count, 0);
}

TEST(DialogueFiles, OnlyTheKoreanEventLoaderTakesTheLowByteOfTheSpeaker) {
  test::TempDir dir;
  const auto files = databuild::encode_dialogue_files({speakers({0x0102, 0x0202, 0x0003})});
  dir.write("edata/event05.hed", files.index);
  dir.write("edata/event05.dat", files.lines);
  dir.write("talk.hed", files.index);
  dir.write("talk.dat", files.lines);

  load_event_dialogue(5, 0);
  // The edition is fixed at compile time, so a build checks one of the two branches. The input is
  // the same for both.
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(page_lines(), (std::vector<int>{2, 1})) << "0x0102 and 0x0202 are one speaker";
    EXPECT_EQ(dialogue_speakers[0][0], 0x02u);
    EXPECT_EQ(dialogue_speakers[0][1], 0x02u);
    EXPECT_EQ(dialogue_speakers[1][0], 0x03u);
  } else {
    EXPECT_EQ(page_lines(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(dialogue_speakers[0][0], 0x0102u);
    EXPECT_EQ(dialogue_speakers[1][0], 0x0202u);
  }
  // Towns compare whole ids in both editions.
  load_town_dialogue("talk.hed", "talk.dat", 0);
  EXPECT_EQ(page_lines(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(dialogue_speakers[0][0], 0x0102u);
  EXPECT_EQ(dialogue_speakers[1][0], 0x0202u);
}

TEST(DialogueFiles, AnEventWithoutItsDialogueFileEndsTheProgramWithCodeOneNamingTheFile) {
  struct Case {
    bool index, text;
    const char* named;
  };
  // When both files are absent the index is the one named, so its absence is reported ahead of the
  // text's.
  for (const Case& c : {Case{false, false, "event03.hed"}, Case{true, false, "event03.dat"},
                        Case{false, true, "event03.hed"}}) {
    test::TempDir dir;
    test::LogCapture log;
    std::filesystem::create_directories(dir.path() / "edata");
    const databuild::DialogueFiles files = databuild::encode_dialogue_files({{{0, "A", "Hello."}}});
    if (c.index) dir.write("edata/event03.hed", files.index);
    if (c.text) dir.write("edata/event03.dat", files.lines);
    // Makes the program's exit arrive as an exception, so the test can read its code. It is
    // switched off again after the catch, or the setting would carry over into later tests.
    platform::set_exit_throws(true);
    try {
      load_event_dialogue(3, 0);
      ADD_FAILURE() << "the program went on";
    } catch (const platform::ProgramExit& exit) {
      EXPECT_EQ(exit.code, 1) << "an exit code 0 would report the fault as a normal end";
    }
    platform::set_exit_throws(false);
    EXPECT_NE(log.text().find(c.named), std::string::npos) << log.text();
  }
}

}  // namespace

namespace {

TEST(DialogueFiles, TheDataSetsOpeningDialogueLoads) {
  test::TempDir dir;
  const std::string data = kKoreanEdition ? TALV_DATA_DIR_KO : TALV_DATA_DIR_EN;
  std::filesystem::create_directories(dir.path() / "edata");
  for (const char* name : {"event00.hed", "event00.dat"})
    std::filesystem::copy_file(data + "/edata/" + name, dir.path() / "edata" / name);
  struct Case {
    int message;
    std::vector<int> pages;
  };
  // Message 3 is expected to load no pages at all, right after a message that left three.
  const Case cases[] = {{0, {2, 2, 1}}, {1, {9}}, {2, {1, 1, 1}}, {3, {}}};
  for (const Case& c : cases) {
    load_event_dialogue(0, c.message);
    EXPECT_EQ(page_lines(), c.pages) << c.message;
  }
  // The loop ended on message 3, so message 0 is loaded again before its speakers and texts are
  // read.
  load_event_dialogue(0, 0);
  EXPECT_EQ(dialogue_speakers[0][0], 0u);   // a hero in the upper box
  EXPECT_EQ(dialogue_speakers[1][0], 12u);  // someone else in the lower box
  EXPECT_STRNE(dialogue_texts[1][1], "");
}

}  // namespace
