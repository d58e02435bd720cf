#include "story/dialogue_files.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "devices/application.h"
#include "devices/cd_player.h"
#include "edition.h"
#include "engine/byte_cursor.h"
#include "engine/file_layer.h"
#include "platform/platform.h"

uint32_t dialogue_speakers[DIALOGUE_PAGES][DIALOGUE_PAGE_LINES];
char dialogue_names[DIALOGUE_PAGES][DIALOGUE_PAGE_LINES][DIALOGUE_NAME_BYTES];
char dialogue_texts[DIALOGUE_PAGES][DIALOGUE_PAGE_LINES][DIALOGUE_TEXT_BYTES];
uint16_t dialogue_page_lines[DIALOGUE_PAGES];
uint16_t dialogue_page_count = 0;

namespace {

// Copies a fixed field and makes sure it ends in a terminator: the pages are printed with "%s",
// and a field that fills all its bytes would otherwise run into the next one.
template <size_t N>
void copy_field(char (&out)[N], std::span<const uint8_t> bytes) {
  std::memcpy(out, bytes.data(), N);
  out[N - 1] = '\0';
}

}  // namespace

int decode_dialogue_message(std::span<const uint8_t> index, std::span<const uint8_t> lines, int message,
                            DialogueLoadMode mode) {
  dialogue_page_count = 0;
  std::memset(dialogue_page_lines, 0, sizeof dialogue_page_lines);
  if (mode.clear_speakers) std::memset(dialogue_speakers, 0, sizeof dialogue_speakers);
  if (message < 0) return 0;

  ByteCursor head(index);
  uint32_t offset = 0;
  uint16_t count = 0;
  if (!head.seek(DIALOGUE_INDEX_HEADER + DIALOGUE_INDEX_ENTRY * static_cast<size_t>(message)) ||
      !head.read_u32(&offset) || !head.read_u16(&count)) {
    return 0;
  }

  const auto speaker_of = [&](uint16_t raw) -> uint16_t {
    return mode.low_byte_speaker ? static_cast<uint16_t>(raw & 0xFF) : raw;
  };
  ByteCursor cursor(lines);
  uint16_t first = 0;
  // A message without lines, or whose first line lies outside the file, has no page: an empty
  // page would have no last line at which the typing could stop.
  if (count == 0 || !cursor.seek(offset) || !cursor.read_u16(&first)) return 0;

  uint16_t previous = speaker_of(first);
  int page = 0;
  bool stored = false;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(offset) + sizeof(DialogueLine) * i;
    std::span<const uint8_t> record;
    if (!cursor.seek(at) || !cursor.read_bytes(sizeof(DialogueLine), &record)) break;
    const uint16_t speaker = speaker_of(static_cast<uint16_t>(record[0] | record[1] << 8));
    if (speaker != previous) {
      if (page + 1 >= DIALOGUE_PAGES) break;  // the tables hold 20 pages
      ++page;
    }
    previous = speaker;
    const uint16_t line = dialogue_page_lines[page];
    if (line >= DIALOGUE_PAGE_LINES) continue;  // the tables hold 20 lines a page
    dialogue_speakers[page][line] = speaker;
    copy_field(dialogue_names[page][line], record.subspan(offsetof(DialogueLine, name), DIALOGUE_NAME_BYTES));
    copy_field(dialogue_texts[page][line], record.subspan(offsetof(DialogueLine, text), DIALOGUE_TEXT_BYTES));
    dialogue_page_lines[page] = static_cast<uint16_t>(line + 1);
    stored = true;
  }
  if (!stored) return 0;
  dialogue_page_count = static_cast<uint16_t>(page + 1);
  return dialogue_page_count;
}

bool read_dialogue_files(const char* index_file, const char* text_file, int message, DialogueLoadMode mode) {
  std::vector<uint8_t> index, lines;
  const bool ok = read_whole_file(index_file, &index) && read_whole_file(text_file, &lines);
  if (!ok) {
    index.clear();
    lines.clear();
  }
  decode_dialogue_message(index, lines, message, mode);
  return ok;
}

void event_dialogue_file_names(int event, char (&index_file)[20], char (&text_file)[20]) {
  std::snprintf(index_file, sizeof index_file, "edata\\event%02d.hed", event % 100);
  std::snprintf(text_file, sizeof text_file, "edata\\event%02d.dat", event % 100);
}

void load_event_dialogue(int event, int message) {
  char index_file[20], text_file[20];
  event_dialogue_file_names(event, index_file, text_file);
  std::vector<uint8_t> index, lines;
  const char* missing = !read_whole_file(index_file, &index)  ? index_file
                        : !read_whole_file(text_file, &lines) ? text_file
                                                              : nullptr;
  if (missing != nullptr) {
    // A scene cannot go on without its words; ending with 0 would report the fault as a
    // normal end.
    if (app != nullptr && app->cd_player != nullptr) app->cd_player->stop();
    fail_data_file(missing, "it does not open");
  }
  decode_dialogue_message(index, lines, message, {true, kKoreanEdition});
}

void load_town_dialogue(const char* index_file, const char* text_file, int conversation) {
  read_dialogue_files(index_file, text_file, conversation, {false, false});
}

void reset_dialogue_files_state() {
  std::memset(dialogue_speakers, 0, sizeof dialogue_speakers);
  std::memset(dialogue_names, 0, sizeof dialogue_names);
  std::memset(dialogue_texts, 0, sizeof dialogue_texts);
  std::memset(dialogue_page_lines, 0, sizeof dialogue_page_lines);
  dialogue_page_count = 0;
}
