// The input-script parser on any text: it answers with events or a line's error, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!platform::parse_input_script(text, &events, &error) && error.empty()) __builtin_trap();
  uint64_t last = 0;
  for (const auto& e : events) {
    if (e.frame < last) __builtin_trap();  // frames never go back
    last = e.frame;
  }
  return 0;
}
