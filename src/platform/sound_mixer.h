#pragma once
// Inside the platform layer only: the one audio mixer that the sound service and the CD
// service share. SDL: SDL's audio subsystem and SDL2_mixer, opened once and closed at exit.

namespace platform::detail {

// Opens the mixer unless it is open; true when it is (headless: always true).
bool mixer_open();
bool mixer_is_open();
// Halts everything and closes the mixer; the next mixer_open opens it again.
void mixer_close();

}  // namespace platform::detail
