#pragma once
// Runs the game binary through the shell for a test with its standard error kept in a file.
// When the run fails (a non-zero exit or a signal) the end of that file is printed, so a failed
// test shows the game's own complaint (a bad argument, a broken script, a sanitizer report)
// beside the exit code.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/pilot/Pilot.h"

namespace testing_support {

// The last `lines` lines of a file, all of it when it is shorter.
inline std::string TailOfFile(const std::string& path, int lines = 20) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return pilot::LastLines(s.str(), lines);
}

// Runs `command`, which must leave standard error alone, with standard error in `errorFile`;
// returns the exit code, or -1 when the game did not exit by itself.
inline int RunKeepingErrors(const std::string& command, const std::string& errorFile) {
  const int status = std::system((command + " 2>\"" + errorFile + "\"").c_str());
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code != 0)
    std::fprintf(stderr, "the game %s; the end of its error output (%s):\n%s\n",
                 code < 0 ? "did not exit by itself" : ("exited " + std::to_string(code)).c_str(), errorFile.c_str(),
                 TailOfFile(errorFile).c_str());
  return code;
}

}  // namespace testing_support
