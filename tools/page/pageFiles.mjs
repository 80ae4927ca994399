// The files of the built page, each with its content type: what the build
// writes into the page's folder (cmake/web.cmake), what tools/page/serve.mjs
// serves, what the offline worker keeps and what `web.sh --out` publishes.
export const PAGE_FILES = {
  'index.html': 'text/html; charset=utf-8',
  'pageStart.js': 'text/javascript; charset=utf-8',
  'layout.js': 'text/javascript; charset=utf-8',
  'pageButtons.js': 'text/javascript; charset=utf-8',
  'pageAccess.js': 'text/javascript; charset=utf-8',
  'offline.js': 'text/javascript; charset=utf-8',
  'klondike.js': 'text/javascript; charset=utf-8',
  'klondike.wasm': 'application/wasm',
  'manifest.webmanifest': 'application/manifest+json',
  'sw.js': 'text/javascript; charset=utf-8',
  'icon-192.png': 'image/png',
  'icon-512.png': 'image/png',
  'icon-maskable-512.png': 'image/png',
  'favicon.png': 'image/png',
  // the solver, fetched the first time it is asked for
  'solverClient.js': 'text/javascript; charset=utf-8',
  'solverWorker.js': 'text/javascript; charset=utf-8',
  'klondike-solver.js': 'text/javascript; charset=utf-8',
  'klondike-solver.wasm': 'application/wasm',
};

// What the page fetches only when the player first asks for it: the offline
// worker keeps each once it has been fetched, not at its install.
export const LAZY_FILES = ['solverClient.js', 'solverWorker.js', 'klondike-solver.js', 'klondike-solver.wasm'];

// The offline worker's own script: the browser must always ask for it anew.
export const WORKER = 'sw.js';

// What the worker keeps: every file but itself.
export const KEPT_FILES = Object.keys(PAGE_FILES).filter((name) => name !== WORKER && !LAZY_FILES.includes(name));
