/*
 * Turns each message into a LogLine, echoes it to stderr when the flags allow, then passes it to
 * the sinks in the order they were added. LogCapture registers itself as such a sink and answers
 * its queries by scanning the lines it has stored. It keeps a reference to the log and uses it in
 * its destructor, so the log must outlive it.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::Write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  if (echoToStderr && (level != LogLevel::Info || echoInfo)) {
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    std::fprintf(stderr, "[%s] %s\n", tag, line.text.c_str());
  }
  // Copy: a sink may remove itself while running.
  auto sinks = sinks_;
  // A sink added during this loop misses this line, and one removed during it still gets it.
  for (auto& e : sinks) e.sink(line);
}

int Log::AddSink(Sink sink) {
  int id = nextId_++;
  sinks_.push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  // An id that matches no entry leaves the list as it was.
  sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [id](const Entry& e) { return e.id == id; }), sinks_.end());
}

LogCapture::LogCapture(Log& log) : log_(log) {
  id_ = log_.AddSink([this](const LogLine& l) { lines_.push_back(l); });
}

LogCapture::~LogCapture() { log_.RemoveSink(id_); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }

int LogCapture::Count(LogLevel level, std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

int LogCapture::CountLevel(LogLevel level) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

bool LogCapture::ContainsPart(LogLevel level, std::string_view part) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.level == level && l.text.find(part) != std::string::npos; });
}

}  // namespace engine
