#include "engine/platform/WebSaves.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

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
    if (!timeError) s += '@' + std::to_string(time.time_since_epoch().count());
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

void MountSaves(const std::string& folder, void (*ready)(void*), void* arg) {
  // clang-format off
  EM_ASM({
    var folder = UTF8ToString($0), ready = $1, arg = $2;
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
    var hidden = function() { if (document.visibilityState === "hidden") Module.qmSyncSaves(); };
    document.addEventListener("visibilitychange", hidden);
    window.addEventListener("pagehide", function() { Module.qmSyncSaves(); });
    FS.syncfs(true, function(err) {
      if (err) console.error("Saves could not be read from the browser's storage: " + err);
      done();
    });
  }, folder.c_str(), ready, arg);
  // clang-format on
}

void SyncSavesIfChanged(const std::string& folder) {
  std::string now = Signature(folder);
  if (LastSynced() == now) return;
  // The first look, right after loading, only records what was loaded.
  const bool first = !LastSynced();
  LastSynced() = std::move(now);
  if (first) return;
  EM_ASM({ if (Module.qmSyncSaves) Module.qmSyncSaves(); });
}

}  // namespace engine::web

#endif
