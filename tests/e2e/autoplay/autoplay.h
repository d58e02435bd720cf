#pragma once
// The autoplay: a program that plays the whole story headless by watching the game's state and
// queueing input, while the platform writes every input it delivers into a script
// (TALV_RECORD). A headless run is the same from the same input, so the programs replay that
// script to the same end. The title, the scenes and the story's screens are played here; a town
// step by autoplay_town, a battle step by autoplay_battle.

#include <cstdint>
#include <string>

namespace autoplay {

// Queues input given as script text (platform/script.h's format, without markers): "N event"
// is N frames from the next frame, "+N event" N frames after the line before; e.g.
// send("0 click 320 240\n") clicks on the next frame.
void send(const std::string& script_text);
// The display's tick now (virtual frames).
uint64_t now();

}  // namespace autoplay
