// Keeps the game's files so that a page put on the home screen plays offline. The build writes
// its own stamp below, so a new build replaces the old files at once instead of being shadowed.
const CACHE = 'isle-stalls-@BUILD_STAMP@';
const FILES = ['./', 'index.html', 'isle.js', 'isle.wasm', 'isle.data', 'manifest.webmanifest',
               'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The files of this build from the cache, everything else from the network.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((c) => c.match(event.request, {ignoreSearch: true}))
    .then((hit) => hit || fetch(event.request)));
});
