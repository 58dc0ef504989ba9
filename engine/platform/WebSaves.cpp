#include "engine/platform/WebSaves.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

namespace engine::web {

namespace {

// What the folder holds: every entry's name, size and modification time. A write changes the
// time (to the millisecond) or the size; frames are further apart than that.
std::string Signature(const std::string& folder) {
  std::string s;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    s += it->path().string();
    std::error_code sizeError, timeError;
    if (it->is_regular_file(sizeError)) s += ':' + std::to_string(it->file_size(sizeError));
    auto time = it->last_write_time(timeError);
    if (!timeError)
      s += '@' + std::to_string(static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count()));
    s += '\n';
  }
  return s;
}

// What the folder held when it was last written back (or loaded); one data folder per page.
std::optional<std::string>& LastSynced() {
  static std::optional<std::string> signature;
  return signature;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void qm_saves_loaded(void (*ready)(void*), void* arg) {
  if (ready) ready(arg);
}

// clang-format off
EM_JS(void, qm_mount_saves, (const char* path, void* ready, void* arg), {
  var folder = UTF8ToString(path);
  var done = function() { Module._qm_saves_loaded(ready, arg); };
  try { FS.mkdir(folder); } catch (e) {}
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    console.error("Saves are kept for this page only: " + e);
    done();
    return;
  }
  // One write-back at a time; a request during one runs again when it ends.
  Module.qmSyncSaves = function() {
    if (Module.qmSyncing) { Module.qmSyncAgain = true; return; }
    Module.qmSyncing = true;
    FS.syncfs(false, function(err) {
      Module.qmSyncing = false;
      if (err) console.error("Saves not written to the browser's storage: " + err);
      if (Module.qmSyncAgain) { Module.qmSyncAgain = false; Module.qmSyncSaves(); }
    });
  };
  document.addEventListener("visibilitychange", function() {
    if (document.visibilityState === "hidden") Module.qmSyncSaves();
  });
  window.addEventListener("pagehide", function() { Module.qmSyncSaves(); });
  FS.syncfs(true, function(err) {
    if (err) console.error("Saves could not be read from the browser's storage: " + err);
    done();
  });
});

EM_JS(void, qm_sync_saves, (), {
  if (Module.qmSyncSaves) Module.qmSyncSaves();
});
// clang-format on

void MountSaves(const std::string& folder, void (*ready)(void*), void* arg) {
  qm_mount_saves(folder.c_str(), reinterpret_cast<void*>(ready), arg);
}

void SyncSavesIfChanged(const std::string& folder) {
  std::string now = Signature(folder);
  if (LastSynced() == now) return;
  // The first look, right after loading, only records what was loaded.
  const bool first = !LastSynced();
  LastSynced() = std::move(now);
  if (first) return;
  qm_sync_saves();
}

}  // namespace engine::web

#endif
