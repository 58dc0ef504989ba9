#pragma once
// Files the browser build fetches from the page's server when they are first wanted, instead
// of downloading them before the first frame (the music loops). Browser build only.
#ifdef __EMSCRIPTEN__
#include <string>

namespace engine::web {

enum class FetchState { Pending, Arrived, Failed };

// Starts fetching `url` (relative to the page) into `path` of the virtual file system on the
// first call for `path`, and says where it is. A failed fetch is tried three times more, a few
// seconds apart, before it counts as failed; a failed file stays failed for the page.
FetchState FetchFile(const std::string& url, const std::string& path);

}  // namespace engine::web
#endif
