#pragma once
// A fresh folder for one test, made the current folder while it lives (the game opens its
// files relative to the current folder), removed afterwards.

#include <filesystem>
#include <string>
#include <vector>

namespace test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the folder (folders made as needed).
  void write(const std::string& relative, const std::vector<unsigned char>& bytes) const;
  std::vector<unsigned char> read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace test
