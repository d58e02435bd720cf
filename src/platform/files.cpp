#include "platform/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <vector>

namespace platform {
namespace {

// Splits a data name into its components; false when the name must be refused. A drive root
// is taken as the data folder only where drive_root_is_data is set (for reading).
bool split_name(const char* name, std::vector<std::string>* parts, bool drive_root_is_data) {
  if (name == nullptr || name[0] == '\0') return false;
  std::string text(name);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  // The game's installer writes the CD's drive root ("D:\") as the data root: here that root is
  // the game's own data folder, the current one. Any other drive name is refused.
  if (drive_root_is_data && text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) &&
      text[1] == ':' && text[2] == '/')
    text.erase(0, 3);
  if (text.empty() || text[0] == '/') return false;
  if (text.size() >= 2 && text[1] == ':') return false;  // drive letter
  std::string part;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '/') {
      if (part == "..") return false;
      if (!part.empty() && part != ".") parts->push_back(part);
      part.clear();
    } else {
      part += text[i];
    }
  }
  return !parts->empty();
}

// The entry of folder dir whose name matches part in any case (exact match first).
std::optional<std::string> match_component(const std::string& dir, const std::string& part) {
  std::string exact = dir.empty() ? part : dir + "/" + part;
  struct stat st;
  if (::stat(exact.c_str(), &st) == 0) return exact;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, part.c_str()) == 0) {
      found = dir.empty() ? std::string(e->d_name) : dir + "/" + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::optional<std::string> resolve_read_path(const char* name) {
  std::vector<std::string> parts;
  if (!split_name(name, &parts, true)) return std::nullopt;
  std::string path;
  for (const std::string& part : parts) {
    auto next = match_component(path, part);
    if (!next) return std::nullopt;
    path = *next;
  }
  return path;
}

std::optional<std::string> resolve_write_path(const char* name) {
  std::vector<std::string> parts;
  if (!split_name(name, &parts, false)) return std::nullopt;
  std::string path;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    auto next = match_component(path, parts[i]);
    if (!next) return std::nullopt;
    path = *next;
  }
  if (auto existing = match_component(path, parts.back())) return existing;
  return path.empty() ? parts.back() : path + "/" + parts.back();
}

}  // namespace platform
