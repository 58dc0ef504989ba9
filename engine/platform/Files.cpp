/*
 * Reads, replaces and sets aside whole files on a POSIX system, reporting failure through return
 * values and an optional message. A replacement is written to a temporary file beside the target,
 * flushed, then renamed over it, so the old content stays under its name until the new is
 * complete. Setting aside gives a file a second, stamped name by hard link where possible, then
 * drops the first name if it is a move. Temporaries left by interrupted writes can be listed by
 * age; deleting them is up to the caller.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace engine {

namespace {

// Reads errno, so call it straight after the failing call, before a close or unlink can overwrite
// it.
void SetError(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  // "a.txt" gives ".", "/a.txt" gives "/" and "d/a.txt" gives "d".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Flushes a folder so a rename inside it survives a power cut.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteFully(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    // write may take fewer bytes than asked, so the loop moves on by what was accepted and retries
    // when a signal interrupts it.
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<uint64_t> FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path, uint64_t maxBytes) {
  // Opening a pipe for reading would wait for a writer: the kind is told after a non-blocking open.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Checks the open descriptor rather than the path, so the file examined is the one read even if
  // the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[65536];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {  // grew while it was read
      ::close(fd);
      return std::nullopt;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

bool WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  // A unique temporary name in the same folder, so the rename cannot cross file systems.
  std::string temp = path + ".tmp-XXXXXX";
  // mkstemp fills in the X's in place, so temp holds the real name from here on.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    SetError(error, "cannot create " + temp);
    return false;
  }
  ::fchmod(fd, 0644);
  bool ok = WriteFully(fd, bytes.data(), bytes.size());
  if (!ok) SetError(error, "cannot write " + temp);
  // Flushed before the rename; otherwise a power cut could leave the final name on incomplete
  // data.
  if (ok && ::fsync(fd) != 0) {
    SetError(error, "cannot flush " + temp);
    ok = false;
  }
  // The descriptor is closed even after a failure, but a close error is reported only if nothing
  // failed earlier, keeping the first message.
  if (::close(fd) != 0 && ok) {
    SetError(error, "cannot close " + temp);
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    SetError(error, "cannot rename " + temp + " to " + path);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

bool WriteAllText(const std::string& path, const std::string& text, std::string* error) {
  return WriteAllBytes(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

namespace {

std::string AsideBase(const std::string& path, const std::string& tag) {
  std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return path + "." + tag + "-" + stamp;
}

// A byte copy of `from` at the new name `to`, which must not exist yet.
bool CopyToNewName(const std::string& from, const std::string& to) {
  auto bytes = ReadAllBytes(from);
  if (!bytes) return false;
  // O_EXCL makes creation fail if the name has appeared meanwhile, so no existing file is
  // overwritten.
  int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteFully(fd, bytes->data(), bytes->size()) && ::fsync(fd) == 0;
  // close stands first so that it runs even when ok is already false.
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(to.c_str());
  return ok;
}

std::optional<std::string> Aside(const std::string& path, const std::string& tag, bool keep, std::string* error) {
  std::string base = AsideBase(path, tag);
  for (int n = 1; n < 1000; ++n) {
    // The stamp counts whole seconds, so names can clash: the first try is the plain base, then
    // "-2", "-3" and so on to "-999".
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    struct stat st {};
    // lstat does not follow links, so even a dangling symbolic link counts as a taken name.
    if (::lstat(candidate.c_str(), &st) == 0) continue;
    // link + unlink never overwrites an existing name, unlike rename.
    if (::link(path.c_str(), candidate.c_str()) == 0) {
      // When keeping, both names share one file. A later WriteAllBytes renames a new file over
      // path, which leaves the old content under the candidate; writing into path in place would
      // change both.
      if (!keep && ::unlink(path.c_str()) != 0) {
        SetError(error, "cannot remove " + path + " after linking it to " + candidate);
        ::unlink(candidate.c_str());
        return std::nullopt;
      }
      SyncFolder(FolderOf(path));
      return candidate;
    }
    // Another process took the name after the lstat, so the next number is tried.
    if (errno == EEXIST) continue;
    // File systems without hard links: a copy, or a checked rename.
    if (keep ? CopyToNewName(path, candidate) : std::rename(path.c_str(), candidate.c_str()) == 0) {
      SyncFolder(FolderOf(path));
      return candidate;
    }
    SetError(error, (keep ? "cannot copy " : "cannot rename ") + path + " to " + candidate);
    return std::nullopt;
  }
  if (error) *error = "no free name beside " + path;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> MoveAside(const std::string& path, const std::string& tag, std::string* error) {
  return Aside(path, tag, false, error);
}

std::optional<std::string> KeepAside(const std::string& path, const std::string& tag, std::string* error) {
  return Aside(path, tag, true, error);
}

std::vector<std::string> StaleTemporaries(const std::string& path, int minAgeSeconds) {
  std::string folder = FolderOf(path);
  auto slash = path.find_last_of('/');
  // Must match the temporary names WriteAllBytes makes: for "d/a.txt" the prefix is "a.txt.tmp-".
  std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  std::vector<std::string> stale;
  std::time_t now = std::time(nullptr);
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    std::string full = folder + "/" + name;
    struct stat st {};
    // The minimum age spares a temporary that a write in progress may still be using.
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= minAgeSeconds)
      stale.push_back(full);
  }
  return stale;
}

bool MakeFolders(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  std::error_code statError;  // a name too long, a folder that cannot be searched, a loop
  // Success is judged by whether the folder now stands, so one that already existed counts too.
  if (std::filesystem::is_directory(path, statError)) return true;
  if (!ec) ec = statError;
  if (error) *error = "cannot create folder " + path + ": " + ec.message();
  return false;
}

}  // namespace engine
