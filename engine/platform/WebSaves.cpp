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
  var started = false;
  var done = function() {
    if (started) return;
    started = true;
    Module._qm_saves_loaded(ready, arg);
  };
  // What the player is told about the saves: the page shows it on screen (Module.qmSaveNotice),
  // the console keeps it. kind: "page-only", "failed" or "saved".
  var say = function(kind, text) {
    Module.qmSaveState = kind;
    (kind === "saved" ? console.log : console.warn)("saves: " + text);
    if (Module.qmSaveNotice) Module.qmSaveNotice(kind, text);
  };
  var pageOnly = function(why) {
    try { FS.unmount(folder); } catch (e) {}
    try { FS.mkdir(folder); } catch (e) {}
    Module.qmSyncSaves = function() { say("page-only", "Progress is kept for this page only"); };
    say("page-only", "Progress is kept for this page only (" + why + ")");
    done();
  };
  try { FS.mkdir(folder); } catch (e) {}
  var idb = null;
  try { idb = window.indexedDB || null; } catch (e) {}
  if (!idb) { pageOnly("this browser keeps no storage for the page"); return; }
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    pageOnly(String(e));
    return;
  }
  // One write-back at a time; a request during one runs again when it ends. A write-back that
  // fails, or that the browser never answers (a full storage can leave it hanging), counts as
  // failed after kTimeout: the player is told, and it is tried again, less often each time,
  // until it goes through.
  var kTimeout = Module.qmSaveTimeout || 10000;
  var retryDelay = 2000, retryTimer = null, attempt = 0, failing = false;
  Module.qmSaveWrites = 0;
  Module.qmSyncSaves = function() {
    if (Module.qmSyncing) { Module.qmSyncAgain = true; return; }
    clearTimeout(retryTimer);
    Module.qmSyncing = true;
    Module.qmSyncAgain = false;
    var mine = ++attempt;
    var finish = function(error) {
      if (mine !== attempt || !Module.qmSyncing) return;  // a late answer to an abandoned try
      clearTimeout(watchdog);
      Module.qmSyncing = false;
      if (error) {
        failing = true;
        say("failed", "Progress not saved (" + error + "): trying again");
        retryTimer = setTimeout(Module.qmSyncSaves, retryDelay);
        retryDelay = Math.min(retryDelay * 2, 30000);
        return;
      }
      Module.qmSaveWrites++;
      retryDelay = 2000;
      if (failing) { failing = false; say("saved", "Progress saved"); }
      if (Module.qmSyncAgain) Module.qmSyncSaves();
    };
    var watchdog = setTimeout(function() { finish("the browser's storage did not answer"); }, kTimeout);
    try {
      FS.syncfs(false, function(err) { finish(err ? String(err.message || err.name || err) : null); });
    } catch (e) {
      finish(String(e));
    }
  };
  document.addEventListener("visibilitychange", function() {
    if (document.visibilityState === "hidden") Module.qmSyncSaves();
  });
  window.addEventListener("pagehide", function() { Module.qmSyncSaves(); });
  // Loading what the browser kept: a storage that cannot be read (or does not answer) leaves
  // the saves to this page.
  var loadTimer = setTimeout(function() { pageOnly("the browser's storage did not answer"); }, kTimeout);
  try {
    FS.syncfs(true, function(err) {
      clearTimeout(loadTimer);
      if (started) return;
      if (err) { pageOnly("the browser's storage could not be read: " + String(err.message || err)); return; }
      done();
    });
  } catch (e) {
    clearTimeout(loadTimer);
    pageOnly(String(e));
  }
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
