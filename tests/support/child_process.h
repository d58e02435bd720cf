#pragma once
// Runs a program as a child process (the end-to-end tests run the built programs headless).

#include <string>
#include <vector>

namespace test {

struct ChildResult {
  int exit_code = -1;  // -1: it did not exit normally (a signal)
  std::string output;  // standard output and standard error together
};

// Runs program with the arguments in the folder cwd (empty: the current one), its environment
// this process's with the NAME=VALUE entries of extra_env added or replaced.
ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& extra_env, const std::string& cwd = "");

}  // namespace test
