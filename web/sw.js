// The site's service worker: the site offline after one visit.
//
// The site's build (web/offline.mjs) writes it into the site as sw.js, after
// two lines of its own: VERSION, a digest of every file of the site, and
// FILES, their names relative to this script. Installed, it fetches every
// one of them from the server into a cache of that version (the whole site,
// both builds of each program with it, as the page picks one only as it
// runs); once active, it answers each request for a file of the site from
// that cache (a query or a fragment named nothing else; a folder's address
// is its index.html) and lets every other request go to the network. The
// pages register it (offline.js) each time they open, so the browser looks
// at sw.js on the server at each visit: a new build is a new sw.js, whose
// worker fetches the new files and takes over as soon as they are all in
// its cache, and deletes the caches of the versions before it. The pages
// opened before that may already hold files of the old build; the next
// visit has the new one whole.
'use strict';

// The caches of this site's copies at other addresses of the same origin
// are theirs: only those named with this scope are this site's versions.
const CACHE_PREFIX = `recursions ${self.registration.scope} `;
const CACHE = `${CACHE_PREFIX}${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      // From the server itself, not from the browser's HTTP cache, which
      // may still hold a file of the build before.
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names.filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE).map((name) => caches.delete(name)),
        ),
      )
      // The page that installed it, and those opened beside it, are served
      // from the cache from now on too.
      .then(() => self.clients.claim()),
  );
});

// The cache's name for a request's address: the file, without a query or
// a fragment.
function Key(address) {
  const url = new URL(address);
  url.search = '';
  url.hash = '';
  if (url.pathname.endsWith('/')) url.pathname += 'index.html';
  return url.href;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(Key(request.url)))
      .then((cached) => cached || fetch(request)),
  );
});
