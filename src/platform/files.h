#pragma once
// The file names of the game's data files ("tdata\face.spr", any case) mapped onto the folder
// the program runs in: backslash to slash, and each component matched case-insensitively
// against what is on disk. A name to read that starts with a drive root ("D:\", as the
// installer writes the data root) is taken below the current folder: the drive root is the
// game's data folder. Other absolute names, drive letters and ".." components are refused.

#include <optional>
#include <string>

namespace platform {

// The host path of a data name to read: the existing file whose components match, or
// nullopt when the name is refused or nothing matches.
std::optional<std::string> resolve_read_path(const char* name);
// The host path of a data name to create: folders matched as for reading, the last component
// as given when no file of that name (in any case) exists yet. nullopt when refused.
std::optional<std::string> resolve_write_path(const char* name);

}  // namespace platform
