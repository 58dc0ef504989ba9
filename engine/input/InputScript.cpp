/*
 * Turns the text of an input script into a time-ordered list of events, which InputSystem later
 * steps through with an index. Loading vets and reads the file, then hands its whole text to the
 * parser, which works line by line: it drops the comment, splits the rest into words, checks them
 * and appends events. Nothing is played here. The first error ends the work with an
 * InputScriptError, so a caller gets a complete script or none.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "engine/core/CharConv.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

// The returned views point into `line`, so they last only as long as the script text. A carriage
// return counts as a blank, so lines ending in "\r\n" parse like those ending in "\n".
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view sourceName) {
  InputScript script;
  int lineNumber = 0;
  // The second condition lets an empty text through once, giving an empty script. A final newline
  // leaves `text` empty and so adds no extra line to the count.
  while (!text.empty() || lineNumber == 0) {
    ++lineNumber;
    size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    line = line.substr(0, line.find('#'));
    // Throws on every call, so the code after a failed check can rely on that check, such as the
    // use of `control` below.
    auto fail = [&](const std::string& what) {
      throw InputScriptError(std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + what, lineNumber);
    };
    auto tokens = Tokens(line);
    if (tokens.empty()) continue;
    InputScriptEvent event;
    event.line = lineNumber;
    if (!engine::ParseNumber(tokens[0], event.time) || event.time < 0)
      fail("'" + std::string(tokens[0]) + "' is not a time in seconds");
    std::string_view command = tokens.size() > 1 ? tokens[1] : std::string_view{};
    // A point of the 640 x 360 screen as written (top-left origin, y down) to a screen point.
    auto point = [&](std::string_view xs, std::string_view ys) {
      float x = 0, y = 0;
      if (!engine::ParseNumber(xs, x)) fail("'" + std::string(xs) + "' is not a screen x");
      if (!engine::ParseNumber(ys, y)) fail("'" + std::string(ys) + "' is not a screen y");
      // The edges are on the screen: x = 640 and y = 360 pass. InputRecorder clamps its points to
      // the same range, so they are accepted here.
      if (x < 0 || x > Screen::kWidth || y < 0 || y > Screen::kHeight) {
        std::ostringstream where;
        where << "point " << xs << " " << ys << " is off the " << Screen::kWidth << "x" << Screen::kHeight
              << " screen";
        fail(where.str());
      }
      // Flips y to the bottom-left origin of PointerEvent: y 100 in the script becomes 260.
      return Vec2{x, static_cast<float>(Screen::kHeight) - y};
    };
    if (command == "click") {
      if (tokens.size() != 4) fail("expected 'TIME click X Y'");
      Vec2 p = point(tokens[2], tokens[3]);
      event.kind = InputScriptEvent::Kind::Pointer;
      event.pointer = {PointerPhase::Down, kMousePointerId, p};
      // The press and the release share one time, so they must be appended in this order; the
      // stable sort below keeps it.
      script.events_.push_back(event);
      event.pointer.phase = PointerPhase::Up;
      script.events_.push_back(event);
      continue;
    }
    if (command == "drag") {
      if (tokens.size() != 7) fail("expected 'TIME drag X1 Y1 X2 Y2 SECONDS'");
      event.kind = InputScriptEvent::Kind::Drag;
      event.from = point(tokens[2], tokens[3]);
      event.to = point(tokens[4], tokens[5]);
      // Zero seconds is allowed: FeedDrags then ends the drag in the same phase that starts it.
      if (!engine::ParseNumber(tokens[6], event.seconds) || event.seconds < 0)
        fail("'" + std::string(tokens[6]) + "' is not a duration in seconds");
      script.events_.push_back(event);
      continue;
    }
    if (command == "touch" || command == "mouse") {
      // touch ID PHASE X Y, or mouse PHASE X Y
      const bool mouse = command == "mouse";
      if (tokens.size() != (mouse ? 5u : 6u))
        fail(mouse ? "expected 'TIME mouse down|move|up X Y'" : "expected 'TIME touch ID down|move|up X Y'");
      int id = kMousePointerId;
      if (!mouse) {
        // The number must fill the whole word: for "2x" the parse stops at the x and `end` gives
        // it away. An id too large for an int fails through `ec`.
        auto [end, ec] = std::from_chars(tokens[2].data(), tokens[2].data() + tokens[2].size(), id);
        if (ec != std::errc() || end != tokens[2].data() + tokens[2].size() || id < 0)
          fail("'" + std::string(tokens[2]) + "' is not a finger id (0 and up)");
      }
      const size_t at = mouse ? 2 : 3;
      std::string_view phase = tokens[at];
      event.kind = InputScriptEvent::Kind::Pointer;
      if (phase == "down")
        event.pointer.phase = PointerPhase::Down;
      else if (phase == "move")
        event.pointer.phase = PointerPhase::Move;
      else if (phase == "up")
        event.pointer.phase = PointerPhase::Up;
      else
        fail("unknown " + std::string(command) + " phase '" + std::string(phase) + "' (expected down, move or up)");
      event.pointer.pointerId = id;
      event.pointer.position = point(tokens[at + 1], tokens[at + 2]);
      script.events_.push_back(event);
      continue;
    }
    // Also catches a line with nothing but a time, and an unknown command without a path, before
    // the command itself is checked.
    if (tokens.size() < 3) fail("expected 'TIME press|release|set PATH [VALUE]'");
    std::string_view path = tokens[2];
    if (command != "press" && command != "release" && command != "set")
      fail("unknown command '" + std::string(command) + "' (expected press, release, set, click, drag, touch or mouse)");
    auto control = ResolveControlPath(path);
    if (!control) fail("unknown control '" + std::string(path) + "'");
    if (!control->Writable())
      fail("'" + std::string(path) + "' is not a single control; use its parts (for a stick: /x and /y)");
    event.control = *control;
    if (command == "press" || command == "release") {
      if (tokens.size() != 3) fail("'" + std::string(command) + "' takes no value");
      // The value is stored without the control's sign. Pressing <Gamepad>/leftStick/down keeps 1
      // here, and QueueControl writes -1 to the axis slot.
      event.value = command == "press" ? 1.0f : 0.0f;
    } else {
      if (tokens.size() != 4) fail("'set' takes one value");
      if (!engine::ParseNumber(tokens[3], event.value)) fail("'" + std::string(tokens[3]) + "' is not a number");
      // QueueControl would clamp such a value without a word; refusing it here shows the writer
      // the line.
      if (event.value < control->WriteMin() || event.value > control->WriteMax()) {
        std::ostringstream range;
        range << "value " << tokens[3] << " is outside " << control->WriteMin() << ".." << control->WriteMax()
              << " for " << path;
        fail(range.str());
      }
    }
    script.events_.push_back(event);
  }
  // FeedScript stops at the first event that is not yet due, so an unsorted list would hold back
  // earlier events. Lines at 2.0, 1.0 and 1.0 come out as the two at 1.0 in line order, then 2.0.
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.time < b.time; });
  return script;
}

InputScript InputScript::LoadFile(const std::string& path) {
  auto fail = [&](const std::string& why) { return InputScriptError(path + ": " + why, 0); };
  // Opening does not wait for a pipe's writer; what was opened is then looked at before reading.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw fail(std::string("cannot read the input script (") + std::strerror(errno) + ")");
  struct stat st {};
  // Holds the first failure instead of throwing at once, so that the descriptor is closed on the
  // way out.
  std::string why;
  if (::fstat(fd, &st) != 0)
    why = std::string("cannot read the input script (") + std::strerror(errno) + ")";
  else if (S_ISDIR(st.st_mode))
    why = "is a folder, not an input script";
  else if (!S_ISREG(st.st_mode))
    why = "is not a regular file (a device, pipe or socket); write the input script to a file";
  else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes)
    why = "input script of " + std::to_string(st.st_size) + " bytes is larger than the allowed " +
          std::to_string(kMaxFileBytes);
  std::string text;
  if (why.empty()) {
    // Read at most one byte past the cap, in case the file grows while it is read.
    text.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    // A file that keeps its size leaves the spare byte unfilled, and the next read returns 0 and
    // ends the loop.
    while (got < text.size()) {
      ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::string("cannot read the input script (") + std::strerror(errno) + ")";
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
      // A full buffer means the file has grown since its size was taken. Ten bytes give a buffer
      // of 11; once that is full it doubles to 22, and so on up to one byte past the cap, where
      // the loop ends and the size check below refuses the file.
      if (got == text.size() && text.size() <= kMaxFileBytes) text.resize(std::min(text.size() * 2, kMaxFileBytes + 1));
    }
    if (why.empty() && got > kMaxFileBytes)
      why = "input script is larger than the allowed " + std::to_string(kMaxFileBytes) + " bytes";
    // Cuts the unread tail, which would otherwise reach the parser as zero bytes.
    text.resize(got);
  }
  ::close(fd);
  if (!why.empty()) throw fail(why);
  // The events hold copies, not views, so `text` may go when this returns.
  return Parse(text, path);
}

// PlayScript asks this to create the virtual gamepad before the first event is due. Pointer and
// drag events do not count.
bool InputScript::UsesGamepad() const {
  return std::any_of(events_.begin(), events_.end(),
                     [](const InputScriptEvent& e) {
                       return e.kind == InputScriptEvent::Kind::Control && e.control.layout == InputDeviceLayout::Gamepad;
                     });
}

}  // namespace engine
