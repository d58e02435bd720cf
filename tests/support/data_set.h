#pragma once
// The built data set of the edition under test.

#include <filesystem>

#include "edition.h"

namespace test {

// The folder the builder wrote for this edition.
inline const char* data_set_dir() { return kKoreanEdition ? TALV_DATA_DIR_KO : TALV_DATA_DIR_EN; }

// Copies the data set's top-level files (not its folders) into a folder, for screens that open
// their files in the current folder and may write there.
inline void copy_data_set_root(const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  for (const auto& e : fs::directory_iterator(data_set_dir()))
    if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename());
}

}  // namespace test
