// The page's service worker: keeps this build's files so the game starts and plays with no
// network. A new build comes with a new worker (its version differs), which fetches the new
// files, takes over and throws the old build's cache away. The game's files carry the build
// in their names, so a page never mixes two builds.
'use strict';
const VERSION = '@WOB_VERSION@';
const CACHE = `wobbalon-${VERSION}`;
const FILES = ['./', '@WOB_JS@', '@WOB_WASM@', '@WOB_DATA@', 'manifest.webmanifest',
  'icon-32.png', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((n) => n.startsWith('wobbalon-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page itself from the network when there is one (that is how a new build is found), from
// the cache when not; everything else from the cache first.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.open(CACHE)
      .then((cache) => cache.match('./'))
      .then((page) => page || Response.error())));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
