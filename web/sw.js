// The service worker: keeps the game for playing with no network. On installing it stores the
// page, the game and its icons under a cache named after the build (web-build writes the name
// in); music loops are stored as they are first fetched. Requests are answered from the cache
// first. A new build comes with a new worker, which takes over at once and deletes the caches
// of older builds, so the visit after the one that found it plays the new game.
const BUILD = "@BUILD@";
const CACHE = "quillmark-" + BUILD;
const CORE = ["./", "index.html", "quillmark.js", "quillmark.wasm", "quillmark.data", "manifest.webmanifest",
              "icons/icon-48.png", "icons/icon-192.png", "icons/icon-512.png"];

self.addEventListener("install", (event) => {
  // Ordinary requests: the browser's own cache answers what it has just downloaded (the server
  // confirms it unchanged), so the first visit downloads the game once.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(CORE)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("quillmark-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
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
    if (response.ok && url.pathname.includes("/music/")) await cache.put(request, response.clone());
    return response;
  }));
});
