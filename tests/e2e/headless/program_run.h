#pragma once
// The whole program run as a child process, headless, for end-to-end tests.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace e2e {

struct ProgramRun {
  int code = -1;
  std::string out;  // stdout only: the run's summary line
};

// The arguments are the test's own temporary paths and fixed flags.
inline ProgramRun run(const std::string& args) {
  const std::string cmd = std::string(SKY_PROGRAM) + " " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ProgramRun r;
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace e2e
