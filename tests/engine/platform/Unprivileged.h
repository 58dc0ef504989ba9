#pragma once
// Checks made in a child process as an ordinary user. Permission bits stop no read or write of
// the superuser, so a test of what the code does with a file it cannot read or a folder it
// cannot write runs its body in a child that, when the tests run as root (as CI does), first
// hands the test's folder to the unprivileged user "nobody" and becomes that user.
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace testing_support {

// Runs `body` in a child process, as "nobody" when the tests run as root (given `folder` and
// everything in it first, unless `folder` is empty), as the tests' own user otherwise. Returns what `body` returns (its report);
// nullopt when the child cannot become another user or `body` returns nullopt (the case cannot
// be made to happen on this machine); a line saying so when the child crashes.
inline std::optional<std::string> RunUnprivileged(const std::string& folder,
                                                  const std::function<std::optional<std::string>()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "cannot make a pipe to the child";
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return "cannot start the child";
  if (pid == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      std::error_code ec;
      if (!folder.empty()) {
        if (::lchown(folder.c_str(), kNobody, kNobody) != 0) ::_exit(77);
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
          if (::lchown(it->path().c_str(), kNobody, kNobody) != 0) ::_exit(77);
      }
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(77);
    }
    const std::optional<std::string> report = body();
    if (!report) ::_exit(77);
    if (!report->empty() && ::write(fds[1], report->data(), report->size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child crashed or failed, status " + std::to_string(status);
  return report;
}

// The checks a child makes: each one that fails adds a line to the report the parent tests.
struct ChildChecks {
  std::string failures;
  void Check(bool ok, const std::string& what) {
    if (!ok) failures += what + "\n";
  }
};

}  // namespace testing_support
