#pragma once
// Sends the platform log to a file of its own while it lives, so that a test can read what
// the game reported.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/platform.h"

namespace test {

class LogCapture {
 public:
  LogCapture() : saved_(platform::settings()) {
    char name[] = "/tmp/talv-log-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    path_ = name;
    platform::Settings s = saved_;
    s.log_file = path_;
    platform::configure(s);
  }
  ~LogCapture() {
    platform::configure(saved_);
    std::remove(path_.c_str());
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string text() const {
    std::ifstream in(path_);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // How many lines hold the text.
  int count(const std::string& what) const {
    std::istringstream lines(text());
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line.find(what) != std::string::npos;
    return n;
  }

 private:
  platform::Settings saved_;
  std::string path_;
};

}  // namespace test
