#pragma once
// The engine log: information, warning and error lines. Every line goes to the sinks of the
// log; by default stderr. Each engine has its own (engine.log), and code writes to the log of
// the engine it belongs to; a tool that runs no engine makes a Log of its own. Tests attach a
// LogCapture to read the exact texts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  bool operator==(const LogLine&) const = default;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // Returns an id for RemoveSink.
  int AddSink(Sink sink);
  void RemoveSink(int id);
  // Whether lines also go to stderr (on by default; headless runs may turn it off).
  bool echoToStderr = true;
  // Information lines are echoed only when this is set (they are chatty).
  bool echoInfo = false;

 private:
  struct Entry {
    int id;
    Sink sink;
  };
  std::vector<Entry> sinks_;
  int nextId_ = 1;
};

// Collects every line written to a log while it lives.
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(LogLevel level, std::string_view text) const;
  int CountLevel(LogLevel level) const;
  // True when some line of that level contains `part`.
  bool ContainsPart(LogLevel level, std::string_view part) const;
  void Clear() { lines_.clear(); }

 private:
  Log& log_;
  int id_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
