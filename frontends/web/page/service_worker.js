// service_worker.js: keeps the bundle for playing offline; each version in a cache of its own.
// The version and the files with their hashes are written in by make_offline.py.
'use strict';

const version = '@VERSION@';
const files = '@FILES@';
const cacheName = `yubisaki-${version}`;

// A version is kept whole or not at all: every file is fetched anew and
// checked against its hash, and one that fails fails the install, so the
// version before stays in use.
self.addEventListener('install', event => {
  event.waitUntil(caches.open(cacheName).then(cache => Promise.all(files.map(async file => {
    const response = await fetch(file.url, { cache: 'reload', integrity: file.integrity });
    if (!response.ok) throw new Error(`${file.url}: ${response.status}`);
    await cache.put(file.url, response);
  }))).catch(async error => {
    await caches.delete(cacheName);
    throw error;
  }));
});

// The new version takes over once no page of the old one is open (the
// browser's rule, kept: no skipWaiting), so no page ever mixes the two;
// then the old versions go.
self.addEventListener('activate', event => {
  event.waitUntil(caches.keys().then(names => Promise.all(
    names.filter(name => name.startsWith('yubisaki-') && name !== cacheName).map(name => caches.delete(name)))));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName).then(async cache => {
    // The page's address may carry ?replay=N or ?touch.
    const navigating = request.mode === 'navigate';
    const kept = await cache.match(request, { ignoreSearch: navigating }) || (navigating && await cache.match('index.html'));
    return kept || fetch(request);
  }));
});
