// The service worker: keeps the game for playing with no network, under a cache named after the
// build (web-build writes the name in). Requests are answered from the cache first; what is not
// there yet is fetched and, when it is part of the game (CORE) or a music loop, kept.
//
// The first visit downloads the game once: the worker takes over the page at once, so the
// game's files are kept as the page loads them, and when the page has shown its first frame it
// asks the worker ("keep") to fetch whatever went past before it took over. A new build comes
// with a new worker, which fetches the whole new build before it takes over, then deletes the
// caches of older builds, so the start after the one that found it plays the new game (with or
// without a network).
const BUILD = "@BUILD@";
const CACHE = "quillmark-" + BUILD;
const CORE = ["./", "index.html", "quillmark.js", "quillmark.wasm", "quillmark.data", "manifest.webmanifest",
              "icons/icon-48.png", "icons/icon-192.png", "icons/icon-512.png"];
const CORE_PATHS = new Set(CORE.map((u) => new URL(u, self.location).pathname));

function keep(cache) {
  return Promise.all(CORE.map((u) => cache.match(u).then((hit) => hit || cache.add(u))));
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => keys.some((k) => k.startsWith("quillmark-") && k !== CACHE)
      ? caches.open(CACHE).then(keep) : null)
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("quillmark-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("message", (event) => {
  if (event.data === "keep") event.waitUntil(caches.open(CACHE).then(keep));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    // The page's address options (?level=3) do not change what it loads.
    const kept = await cache.match(request, {ignoreSearch: true});
    if (kept) return kept;
    const response = await fetch(request);
    const path = request.mode === "navigate" ? new URL("./", self.location).pathname : url.pathname;
    if (response.ok && (CORE_PATHS.has(path) || url.pathname.includes("/music/")))
      await cache.put(request.mode === "navigate" ? "./" : request, response.clone());
    return response;
  }));
});
