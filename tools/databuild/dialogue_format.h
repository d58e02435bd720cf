#pragma once
// Writing dialogue files: a ".hed" index and the ".dat" lines of a list of messages, each a list
// of lines with their speaker. Header only, so that the tests and the fuzz seeds can build files
// with it too. Texts are taken as the bytes they are: the caller turns Korean texts into Johab.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/byte_writer.h"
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

// One 63-byte line: speaker, the name and the text zero-padded to their fields, each with its
// terminator. Throws std::length_error for a name or text that does not fit.
inline void put_dialogue_line(platform::ByteWriter& out, const DialogueSpeech& speech) {
  if (speech.name.size() >= DIALOGUE_NAME_BYTES || speech.text.size() >= DIALOGUE_TEXT_BYTES)
    throw std::length_error("dialogue name or text too long: " + speech.name + ": " + speech.text);
  out.put_u16(speech.speaker);
  out.put_fixed_text(speech.name, DIALOGUE_NAME_BYTES);
  out.put_fixed_text(speech.text, DIALOGUE_TEXT_BYTES);
}

// The index (4 bytes of 0, then offset and line count per message) and the lines, message after
// message in the given order.
inline DialogueFiles encode_dialogue_files(const std::vector<DialogueMessage>& messages) {
  platform::ByteWriter index, lines;
  index.fill(0, DIALOGUE_INDEX_HEADER);
  for (const DialogueMessage& message : messages) {
    if (message.size() > 0xFFFF) throw std::length_error("dialogue message too long");
    index.put_u32(static_cast<uint32_t>(lines.size()));
    index.put_u16(static_cast<uint16_t>(message.size()));
    for (const DialogueSpeech& speech : message) put_dialogue_line(lines, speech);
  }
  return {index.take(), lines.take()};
}

}  // namespace databuild
