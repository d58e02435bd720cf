// Builds the complete synthetic data set of this edition into the folder given.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "databuild/registry.h"

namespace databuild {
namespace {
std::map<std::string, Writer>& writers() {
  static std::map<std::string, Writer> table;
  return table;
}
}  // namespace

WriterRegistration::WriterRegistration(const char* name, Writer writer) { writers()[name] = writer; }

void write_file(const BuildContext& context, const std::string& relative, const std::vector<uint8_t>& bytes) {
  // Two writers making the same file would leave whichever ran last: a silent swap of one
  // screen's picture for another's. Names are compared as the game matches them, in any case.
  static std::mutex lock;
  static std::set<std::string> written;
  std::string key = (context.root / relative).lexically_normal().string();
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!written.insert(key).second) throw std::runtime_error("two writers make " + relative);
  }
  std::filesystem::path path = context.root / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace databuild

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  databuild::BuildContext context{argv[1]};
  try {
    std::filesystem::create_directories(context.root);
    // DATABUILD_TIMES=1 reports how long each writer takes, to keep the build quick.
    const bool report_times = std::getenv("DATABUILD_TIMES") != nullptr;
    for (const auto& [name, writer] : databuild::writers()) {
      const auto start = std::chrono::steady_clock::now();
      writer(context);
      if (report_times)
        std::fprintf(
            stderr, "%-20s %6.0f ms\n", name.c_str(),
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "databuild: %s\n", e.what());
    return 1;
  }
  return 0;
}
