#pragma once
// File helpers of the platform layer: existence and size tests, whole-file reads, and
// whole-file writes that never leave a half-written file behind.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// True when a regular file exists at the path.
bool FileExists(const std::string& path);
// Size in bytes of the regular file at the path, or nullopt when there is none.
std::optional<uint64_t> FileSize(const std::string& path);
// The whole file, or nullopt when it cannot be read, is no regular file (a pipe or a device is
// never waited on) or holds more than `maxBytes`.
std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path, uint64_t maxBytes = UINT64_MAX);
// Writes the bytes to a temporary file beside `path`, flushes it to disk and renames it over
// `path`, so readers see either the old file or the complete new one. Creates the file.
// On failure the temporary file is removed, `path` is untouched, and `error` (if given) says why.
bool WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes, std::string* error = nullptr);
bool WriteAllText(const std::string& path, const std::string& text, std::string* error = nullptr);
// Renames `path` to a free name beside it made of the path, `tag` and the local time, such as
// "save.db.damaged-20240131-142501" (with "-2", "-3", ... if taken). Returns the new path,
// or nullopt when the rename failed. Nothing is deleted.
std::optional<std::string> MoveAside(const std::string& path, const std::string& tag, std::string* error = nullptr);
// Like MoveAside, but `path` stays where it is: the free name beside it becomes a second name
// of the same file (a copy where the file system has no hard links). Lets a caller replace
// `path` afterwards by a rename, so at every moment one of the two names holds the file.
std::optional<std::string> KeepAside(const std::string& path, const std::string& tag, std::string* error = nullptr);
// The unfinished temporary files WriteAllBytes left beside `path` ("<path>.tmp-*", regular
// files) when it was stopped mid-write, of those not written to for `minAgeSeconds`: a young
// one may be another game's write on the same folder, still under way.
std::vector<std::string> StaleTemporaries(const std::string& path, int minAgeSeconds);
// Creates the folder and its parents. True when it exists afterwards.
bool MakeFolders(const std::string& path, std::string* error = nullptr);

}  // namespace engine
