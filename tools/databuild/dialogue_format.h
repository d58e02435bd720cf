#pragma once
// Writing dialogue files: a ".hed" index and the ".dat" lines of a list of messages, each a list
// of lines with their speaker. Header only, so that the tests and the fuzz seeds can build files
// with it too. Texts are taken as the bytes they are: the caller turns Korean texts into Johab.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "story/dialogue_files.h"

namespace databuild {

struct DialogueSpeech {
  uint16_t speaker;  // below the party size a hero row, else another figure
  std::string name;  // at most 10 bytes
  std::string text;  // at most 49 bytes
};

using DialogueMessage = std::vector<DialogueSpeech>;

struct DialogueFiles {
  std::vector<uint8_t> index;  // ".hed"
  std::vector<uint8_t> lines;  // ".dat"
};

inline void append_u16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void append_u32(std::vector<uint8_t>& out, uint32_t value) {
  append_u16(out, value & 0xFFFF);
  append_u16(out, value >> 16);
}

// One 63-byte line: speaker, the name and the text zero-padded to their fields, each with its
// terminator. Throws std::length_error for a name or text that does not fit.
inline void append_dialogue_line(std::vector<uint8_t>& out, const DialogueSpeech& speech) {
  if (speech.name.size() >= DIALOGUE_NAME_BYTES || speech.text.size() >= DIALOGUE_TEXT_BYTES)
    throw std::length_error("dialogue name or text too long: " + speech.name + ": " + speech.text);
  append_u16(out, speech.speaker);
  const auto field = [&](const std::string& s, size_t size) {
    for (size_t i = 0; i < size; ++i) out.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
  };
  field(speech.name, DIALOGUE_NAME_BYTES);
  field(speech.text, DIALOGUE_TEXT_BYTES);
}

// The index (4 bytes of 0, then offset and line count per message) and the lines, message after
// message in the given order.
inline DialogueFiles encode_dialogue_files(const std::vector<DialogueMessage>& messages) {
  DialogueFiles files;
  files.index.assign(DIALOGUE_INDEX_HEADER, 0);
  for (const DialogueMessage& message : messages) {
    if (message.size() > 0xFFFF) throw std::length_error("dialogue message too long");
    append_u32(files.index, static_cast<uint32_t>(files.lines.size()));
    append_u16(files.index, static_cast<uint32_t>(message.size()));
    for (const DialogueSpeech& speech : message) append_dialogue_line(files.lines, speech);
  }
  return files;
}

}  // namespace databuild
