// qm_pilot: winning input scripts for the levels, found by playing them.
//
//   qm_pilot --levels A-B [--jobs J] [--attempts K] [--seed S] [--out DIR] [--binary PATH] [--verbose]
//       plays each level of the range (or of a comma list of ranges) with the route pilot (J levels at a time, each in a
//       process of its own) until a run wins, writes the run as DIR/level_N.script (the source
//       tree's tests/levels by default) and replays it through the game binary to prove it; a
//       level that is not won, or whose script does not win again, keeps its old script. The
//       first attempt plays on the game's seed S (1 by default); searches from other seeds try
//       other timings too, so several can run side by side on a hard level.
//   qm_pilot --naive --levels A-B [--jobs J]
//       plays the naive bot (hold right, jump when blocked) and prints its wins per chapter.
//   qm_pilot --prove SCRIPT --level N [--binary PATH]
//       replays a script through the game binary from a save seeded for level N (levels 1 to
//       N - 1 completed, the economy's powers by then) with the seed its first line names, prints the
//       outcome line and exits 0 only when the level was won. The tests run this per script.
//   qm_pilot --seed-save DIR --level N
//       writes into DIR the save a player has on reaching level N (the same as --prove uses), so
//       a script can be replayed and pictured by hand: quillmark --headless --data-dir DIR ...
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/pilot/Pilot.h"

namespace fs = std::filesystem;

namespace {

std::string SelfFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

fs::path Scratch(const std::string& what) {
  fs::path dir = fs::temp_directory_path() / ("quillmark-pilot-" + std::to_string(::getpid()) + "-" + what);
  fs::create_directories(dir);
  return dir;
}

// The committed script: the recording with the replay line in front of it instead of the
// recorder's own (which names the attempt's scratch file).
std::string CommittedScript(const pilot::SearchResult& r, int level) {
  std::string body = r.script;
  if (!body.empty() && body[0] == '#') body = body.substr(body.find('\n') == std::string::npos ? body.size() : body.find('\n') + 1);
  return pilot::ScriptHeader(level, r.seed) + "\n" + body;
}

// Finds, writes and proves one level's script; prints one line; returns 0 when it is proved.
int PilotLevel(int level, const std::string& out, const std::string& binary, int attempts, uint64_t seed, bool verbose) {
  const fs::path scratch = Scratch("level" + std::to_string(level));
  pilot::SearchResult r = pilot::SearchLevel(
      {.level = level, .folder = scratch.string(), .attempts = attempts, .seed = seed, .fixedSeed = level == 1,
       .verbose = verbose});
  int code = 1;
  if (!r.won) {
    std::printf("level %d: not won in %d attempts (%d moves; hardest: %s); best try failed at %s\n", level,
                r.attemptsUsed, r.moves, r.hardest.c_str(), r.failedMove.c_str());
  } else {
    const std::string candidate = (scratch / "candidate.script").string();
    std::ofstream(candidate, std::ios::binary) << CommittedScript(r, level);
    int exitCode = -1;
    std::string errors;
    const std::string outcome = pilot::ProveScript(binary, level, candidate, scratch.string(), &exitCode, &errors);
    if (pilot::OutcomeWon(outcome) && exitCode == 0) {
      fs::create_directories(out);
      fs::copy_file(candidate, fs::path(out) / ("level_" + std::to_string(level) + ".script"),
                    fs::copy_options::overwrite_existing);
      std::printf("level %d: won on attempt %d (seed %llu), replayed: %s\n", level, r.attemptsUsed,
                  static_cast<unsigned long long>(r.seed), outcome.c_str());
      code = 0;
    } else {
      std::printf("level %d: won in the pilot, but its replay did not win (exit %d): %s\n", level, exitCode,
                  outcome.c_str());
      if (!errors.empty()) std::printf("the end of the game's error output:\n%s\n", errors.c_str());
    }
  }
  std::fflush(stdout);
  std::error_code ec;
  if (verbose)
    std::fprintf(stderr, "level %d: the attempts' scripts are in %s\n", level, scratch.c_str());
  else
    fs::remove_all(scratch, ec);
  return code;
}

// Runs `work(level)` for every level of the list, `jobs` processes at a time; returns the exit
// codes by level.
template <class Work>
std::map<int, int> ForEachLevel(const std::vector<int>& levels, int jobs, Work work) {
  std::map<int, int> codes;
  std::map<pid_t, int> running;
  size_t next = 0;
  while (next < levels.size() || !running.empty()) {
    while (next < levels.size() && static_cast<int>(running.size()) < jobs) {
      std::fflush(stdout);
      const int level = levels[next++];
      pid_t child = fork();
      if (child == 0) _exit(work(level));
      if (child < 0) {
        codes[level] = 1;
        continue;
      }
      running[child] = level;
    }
    int status = 0;
    pid_t done = wait(&status);
    if (done < 0) break;
    auto it = running.find(done);
    if (it == running.end()) continue;
    codes[it->second] = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    running.erase(it);
  }
  return codes;
}

int Usage() {
  std::fprintf(stderr,
               "usage: qm_pilot --levels A-B [--jobs J] [--attempts K] [--seed S] [--out DIR] [--binary PATH] [--verbose]\n"
               "       qm_pilot --naive --levels A-B [--jobs J]\n"
               "       qm_pilot --prove SCRIPT --level N [--binary PATH]\n"
               "       qm_pilot --seed-save DIR --level N\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> levels;
  int jobs = 2, attempts = 40;
  uint64_t seed = 1;
  bool naive = false, verbose = false;
  std::string out = std::string(QM_SOURCE_DIR) + "/tests/levels", binary = SelfFolder() + "/quillmark", prove, seedSave;
  for (int i = 1; i < argc; ++i) {
    std::string key = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (key == "--levels" || key == "--level") {
      // "A-B", "N" or a comma list of either.
      std::stringstream list(value());
      std::string part;
      while (std::getline(list, part, ',')) {
        size_t dash = part.find('-');
        const int a = std::atoi(part.c_str()), b = dash == std::string::npos ? a : std::atoi(part.c_str() + dash + 1);
        for (int n = a; n >= 1 && n <= b; ++n) levels.push_back(n);
      }
    } else if (key == "--jobs") {
      jobs = std::max(1, std::atoi(value().c_str()));
    } else if (key == "--attempts") {
      attempts = std::max(1, std::atoi(value().c_str()));
    } else if (key == "--out") {
      out = value();
    } else if (key == "--seed") {
      seed = std::strtoull(value().c_str(), nullptr, 10);
    } else if (key == "--binary") {
      binary = value();
    } else if (key == "--prove") {
      prove = value();
    } else if (key == "--seed-save") {
      seedSave = value();
    } else if (key == "--naive") {
      naive = true;
    } else if (key == "--verbose") {
      verbose = true;
    } else {
      return Usage();
    }
  }
  if (levels.empty()) return Usage();
  const int first = levels.front();

  if (!seedSave.empty()) {
    std::string error;
    if (!pilot::SeedProgress(seedSave, first, error)) {
      std::fprintf(stderr, "qm_pilot: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s: the save on reaching level %d\n", seedSave.c_str(), first);
    return 0;
  }

  if (!prove.empty()) {
    const fs::path scratch = Scratch("prove");
    int exitCode = -1;
    std::string errors;
    const std::string outcome = pilot::ProveScript(binary, first, prove, scratch.string(), &exitCode, &errors);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    const bool proved = pilot::OutcomeWon(outcome) && exitCode == 0;
    std::printf("%s\n", outcome.empty() ? "(no outcome line)" : outcome.c_str());
    if (exitCode != 0) std::printf("the game exited %d\n", exitCode);
    // What the game said on its standard error tells why a replay failed.
    if (!proved && !errors.empty()) std::printf("the end of the game's error output:\n%s\n", errors.c_str());
    return proved ? 0 : 1;
  }

  if (naive) {
    const fs::path scratch = Scratch("naive");
    std::map<int, int> codes = ForEachLevel(levels, jobs, [&](int level) {
      const std::string trace = verbose ? (scratch / ("naive-" + std::to_string(level) + ".jsonl")).string() : "";
      const bool won = pilot::NaiveWins(level, scratch.string(), trace);
      if (verbose) std::fprintf(stderr, "level %d: %s; trace in %s\n", level, won ? "won" : "not won", trace.c_str());
      return won ? 0 : 1;
    });
    std::map<int, std::pair<int, int>> chapters;  // chapter: wins, levels
    for (auto [level, code] : codes) {
      auto& c = chapters[(level - 1) / 20 + 1];
      c.first += code == 0;
      c.second += 1;
    }
    for (auto [chapter, c] : chapters)
      std::printf("chapter %d: the naive bot wins %d of %d levels\n", chapter, c.first, c.second);
    std::error_code ec;
    if (!verbose) fs::remove_all(scratch, ec);
    return 0;
  }

  std::map<int, int> codes = ForEachLevel(levels, jobs, [&](int level) {
    return PilotLevel(level, out, binary, attempts, seed, verbose);
  });
  int won = 0;
  std::string lost;
  for (auto [level, code] : codes) {
    if (code == 0)
      ++won;
    else
      lost += " " + std::to_string(level);
  }
  std::printf("%d of %zu levels won and proved%s%s\n", won, codes.size(), lost.empty() ? "" : "; not:", lost.c_str());
  return lost.empty() ? 0 : 1;
}
