#pragma once
// The browser keeps the data folder (progress database, preference store) in IndexedDB: the
// folder is mounted before anything opens a file in it, loaded from the browser's copy, and
// written back after every frame in which a file in it changed, and when the page is hidden,
// so that closing the tab loses nothing. The player is told on screen (through the page) when
// the browser keeps no storage, so that progress lasts only as long as the page, and when a
// write-back fails or goes unanswered; a failed write-back is tried again until it goes
// through. Browser build only.
#ifdef __EMSCRIPTEN__
#include <string>

namespace engine::web {

// Where the browser build keeps its data folder.
inline constexpr const char* kSaveFolder = "/saves";

// Mounts the IndexedDB-backed folder and loads what the browser kept in it; then calls
// ready(arg) (also when the browser has no IndexedDB, or it cannot be read or does not answer:
// the folder then lives for the page only).
void MountSaves(const std::string& folder, void (*ready)(void*), void* arg);

// Writes the folder back to IndexedDB when a file in it was written, created, renamed or
// removed since the last call; the first call only notes what the folder holds. Cheap when
// nothing changed: a walk over a few files.
void SyncSavesIfChanged(const std::string& folder);

}  // namespace engine::web
#endif
