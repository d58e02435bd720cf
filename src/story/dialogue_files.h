#pragma once
// The dialogue files every spoken text comes from, and the pages a message is split into.
//
// Dialogue index (".hed"), little-endian: 4 bytes never read, then 6 bytes a message:
//   u32 offset of the message's first line in the ".dat" file; u16 number of lines.
// Dialogue lines (".dat"): DialogueLine records of 63 bytes, a message's lines one after the
// other from its offset.
//
// A message becomes pages: a new page starts at every change of speaker, so the speakers
// A A B B B A give three pages of 2, 3 and 1 lines.

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int DIALOGUE_PAGES = 20;
inline constexpr int DIALOGUE_PAGE_LINES = 20;
inline constexpr int DIALOGUE_NAME_BYTES = 11;
inline constexpr int DIALOGUE_TEXT_BYTES = 50;
inline constexpr size_t DIALOGUE_INDEX_HEADER = 4;
inline constexpr size_t DIALOGUE_INDEX_ENTRY = 6;

// One line as the ".dat" file holds it.
struct DialogueLine {
  uint8_t speaker[2];              // u16: below party_size a hero row, else any other figure
  char name[DIALOGUE_NAME_BYTES];  // the speaker's name as shown, zero-terminated
  char text[DIALOGUE_TEXT_BYTES];  // one line of text, zero-terminated
};
static_assert(sizeof(DialogueLine) == 63, "dialogue lines are read byte for byte");
static_assert(offsetof(DialogueLine, name) == 2 && offsetof(DialogueLine, text) == 13);

// The pages of the message being shown (shared by event scenes and towns).
extern uint32_t dialogue_speakers[DIALOGUE_PAGES][DIALOGUE_PAGE_LINES];  // 16 bits used
extern char dialogue_names[DIALOGUE_PAGES][DIALOGUE_PAGE_LINES][DIALOGUE_NAME_BYTES];
extern char dialogue_texts[DIALOGUE_PAGES][DIALOGUE_PAGE_LINES][DIALOGUE_TEXT_BYTES];
extern uint16_t dialogue_page_lines[DIALOGUE_PAGES];
extern uint16_t dialogue_page_count;  // pages not yet finished

// How a loader treats the speaker ids and the speaker table.
struct DialogueLoadMode {
  bool clear_speakers;    // the event loader clears dialogue_speakers first
  bool low_byte_speaker;  // the Korean event loader compares and stores the low byte alone
};

// Splits message `message` of the index and line bytes into the pages. The page count and every
// page's line count start at 0; names and texts are overwritten, not cleared. A message the
// index does not hold, or one without lines, loads no page. Lines past the end of the line
// bytes are not loaded; a line that does not fit its page (more than 20) is left out, and the
// load stops at a 21st page. Every stored name and text ends in a terminator. Returns the page
// count.
int decode_dialogue_message(std::span<const uint8_t> index, std::span<const uint8_t> lines, int message,
                            DialogueLoadMode mode);

// Loads message `message` of the two named files into the pages; false, with no page loaded,
// when either file does not open or cannot be read.
bool read_dialogue_files(const char* index_file, const char* text_file, int message, DialogueLoadMode mode);

// The dialogue files of event scene `event` (0 .. 99): "edata\eventNN.hed" and ".dat".
void event_dialogue_file_names(int event, char (&index_file)[20], char (&text_file)[20]);
// Loads that message of the event's dialogue files into the pages. A file that does not open
// stops the CD and ends the program with exit code 1 and a message naming the file.
void load_event_dialogue(int event, int message);
// Loads that conversation of the current town's dialogue files (the town record's two names)
// into the pages. A file that does not open or read leaves no page loaded, so the town's
// conversation ends at once.
void load_town_dialogue(const char* index_file, const char* text_file, int conversation);

// No dialogue pages loaded.
void reset_dialogue_files_state();
