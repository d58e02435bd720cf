#pragma once
// Pictures of a virtual X server's screen and of captured frames, as RGB rows for comparing.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace test {

// The RGB of an xwd screenshot in ZPixmap format of 24 or 32 bits a pixel; empty when it is
// not one.
std::vector<uint8_t> read_xwd(const std::filesystem::path& path, int* width, int* height);

// The RGB of a PNG file (a captured frame); empty when it does not decode.
std::vector<uint8_t> read_frame_rgb(const std::filesystem::path& path, int* width, int* height);

// True when the shell finds the tool (xvfb-run, xwd, xdotool).
bool tool_on_path(const char* tool);

}  // namespace test
