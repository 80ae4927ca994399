// The page's offline worker. The build puts BUILD in front of this script:
// { version, files }, the files it keeps and a digest of their content.
// Every build's files live in a cache of their own, named after that digest;
// the page is then loaded from it, with no network at all.
//
// A new build's worker fetches its files into a new cache and then waits:
// the page tells it when to take over (page/offline.js: at the next load, or
// at once when no game is under way). Taking over removes the old caches.
/* global BUILD */
const PREFIX = 'klondike-';
const CACHE = PREFIX + BUILD.version;
// The page is kept as its folder's address, the one a visit loads, so that
// the copy the browser holds already is only revalidated.
const keptAs = (name) => (name === 'index.html' ? './' : name);

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    // past the browser's HTTP cache, which may hold the last build
    cache.addAll(BUILD.files.map((name) => new Request(keptAs(name), { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  // (kept alive until done: a worker woken by the message may be stopped
  // again as soon as the handler returns)
  if (event.data === 'take over')
    event.waitUntil(self.skipWaiting());
});

// The page's own files from the cache; the page's folder itself (with a
// query or not) is index.html. Anything else
// goes to the network as it would without the worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET')
    return;
  const scope = self.registration.scope;
  if (!request.url.startsWith(scope))
    return;
  let name = request.url.slice(scope.length).replace(/[?#].*$/, '');
  if (name === '')
    name = 'index.html';
  // (the solver's files are fetched the first time the player asks for
  // them, and kept from then on)
  const lazy = BUILD.lazy.includes(name);
  if (!lazy && !BUILD.files.includes(name))
    return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(keptAs(name)).then((kept) => kept ||
    fetch(request).then((answer) => {
      if (lazy && answer.ok)
        cache.put(name, answer.clone());
      return answer;
    }))));
});
