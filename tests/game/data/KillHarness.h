#pragma once
// Kills a writer at random moments: a child process repeats one player action (banking a
// level, a purchase, a save of a file) for ever and reports each finished one on a pipe; the
// parent kills it with SIGKILL after a random delay, reads how many actions were confirmed,
// and hands that to a check that reads the files back. The check asserts that what is stored
// is the state after the confirmed actions or after one more, never a mix of the two.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

namespace testing_support {

// Handed to the writer in the child: Ready() once its set-up is done (the delay to the kill
// counts from there), Done() after each finished action.
class KillWriter {
 public:
  explicit KillWriter(int pipeOut) : pipe_(pipeOut) {}
  void Ready() { Send('r'); }
  void Done() { Send('w'); }

 private:
  void Send(char mark) {
    if (::write(pipe_, &mark, 1) != 1) ::_exit(3);
  }
  int pipe_;
};

struct KillRuns {
  int kills = 300;
  unsigned seed = 1;
  int maxDelayUs = 12000;  // the kill lands 0 to this many microseconds after Ready
};

// Runs the writer `runs.kills` times, each in a fresh child killed at a random moment, and
// calls check(kill, confirmed) after each with the actions that child confirmed. Returns the
// actions confirmed in all. Stops at the first fatal failure of the check.
inline int KillRepeatedly(const KillRuns& runs, const std::function<void(KillWriter&)>& writer,
                          const std::function<void(int kill, int confirmed)>& check) {
  std::mt19937 random(runs.seed);
  std::uniform_int_distribution<int> delayUs(0, runs.maxDelayUs);
  int total = 0;
  for (int kill = 0; kill < runs.kills; ++kill) {
    int fds[2];
    if (::pipe(fds) != 0) {
      ADD_FAILURE() << "no pipe";
      return total;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
      ADD_FAILURE() << "no fork";
      return total;
    }
    if (pid == 0) {
      ::close(fds[0]);
      KillWriter w(fds[1]);
      writer(w);
      ::_exit(4);  // a writer never stops by itself
    }
    ::close(fds[1]);
    char mark = 0;
    if (::read(fds[0], &mark, 1) != 1 || mark != 'r') {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      ::close(fds[0]);
      ADD_FAILURE() << "writer did not start";
      return total;
    }
    // Where the kill lands is what varies; nothing waits on the writer's progress.
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    int confirmed = 0;
    ssize_t n;
    char buf[256];
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) confirmed += static_cast<int>(n);
    ::close(fds[0]);
    if (!WIFSIGNALED(status)) {
      ADD_FAILURE() << "writer stopped by itself, status " << status;
      return total;
    }
    total += confirmed;
    check(kill, confirmed);
    if (::testing::Test::HasFatalFailure()) return total;
  }
  return total;
}

}  // namespace testing_support
