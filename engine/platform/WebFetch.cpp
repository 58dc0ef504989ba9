/*
 * Downloads a file into the browser build's virtual file system without blocking, so callers poll
 * FetchFile until the state changes. The state is kept per path: later calls for the same path
 * start nothing and just return it.
 */
#include "engine/platform/WebFetch.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace engine::web {

// clang-format off
// 0 while on its way, 1 once written, -1 when it could not be had.
EM_JS(int, qm_fetch_file, (const char* urlText, const char* pathText), {
  var url = UTF8ToString(urlText), path = UTF8ToString(pathText);
  var fetches = Module.qmFetches = Module.qmFetches || {};
  if (path in fetches) return fetches[path];
  fetches[path] = 0;
  var attempt = function(tries) {
    fetch(url).then(function(response) {
      // fetch also resolves for an answer such as 404; throwing sends it to the retry below.
      if (!response.ok) throw new Error("HTTP " + response.status);
      return response.arrayBuffer();
    }).then(function(bytes) {
      FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
      FS.writeFile(path, new Uint8Array(bytes));
      fetches[path] = 1;
      console.log("fetched " + url + " (" + bytes.byteLength + " bytes)");
    }).catch(function(e) {
      // Four attempts in all, with waits of 2, 4 and 6 seconds between them; the state stays 0
      // meanwhile.
      if (tries < 3) { setTimeout(function() { attempt(tries + 1); }, 2000 * (tries + 1)); return; }
      fetches[path] = -1;
      console.warn("Not fetched, playing on without it: " + url + ": " + e);
    });
  };
  attempt(0);
  return 0;
});
// clang-format on

FetchState FetchFile(const std::string& url, const std::string& path) {
  const int state = qm_fetch_file(url.c_str(), path.c_str());
  return state > 0 ? FetchState::Arrived : state < 0 ? FetchState::Failed : FetchState::Pending;
}

}  // namespace engine::web

#endif
