// The page's figures as an app, in headless Chromium against tools/page/serve.mjs:
// the bytes of a first visit (every file gzipped, and what the server really
// sent, the worker's fetches included), the bytes a second visit fetches, and
// the first table pixel (from the start of the navigation) on a first visit,
// on an online reload and on an offline reload, median of RUNS.
//
//   node bench/webApp.mjs PAGE_DIR [RUNS]     (tests/web's playwright-core)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { serve } from '../tools/page/serve.mjs';
import { PAGE_FILES } from '../tools/page/pageFiles.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = path.resolve(process.argv[2] || 'build/web/page');
const runs = Number(process.argv[3] || 7);
const { chromium } = await import(pathToFileURL(path.join(here, '../tests/web/node_modules/playwright-core/index.mjs')).href);
const executablePath = process.env.KLONDIKE_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

const { server, url } = await serve(pageDir);
// bytes written to every connection since the last reading, headers included
const sockets = new Map();
server.on('connection', (socket) => sockets.set(socket, 0));
function sentSinceLast() {
  let sum = 0;
  for (const [socket, counted] of sockets) {
    sum += socket.bytesWritten - counted;
    sockets.set(socket, socket.bytesWritten);
  }
  return sum;
}
const requests = [];
server.on('request', (request, response) => response.on('finish', () =>
  requests.push(`${request.url} ${response.statusCode}`)));
const settle = () => new Promise((resolve) => setTimeout(resolve, 1500));
const firstPixel = (page) => page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null)
  .then(() => page.evaluate(() => window.klondike.loadStarted + window.klondike.firstFrameMs));
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

const gzipped = Object.keys(PAGE_FILES).map((name) =>
  [name, zlib.gzipSync(fs.readFileSync(path.join(pageDir, name)), { level: 9 }).length]);
const total = gzipped.reduce((sum, [, n]) => sum + n, 0);

const browser = await chromium.launch({ executablePath, args: ['--disable-gpu'] });
const first = [], online = [], offline = [];
let firstVisitSent = 0, secondVisitSent = 0; // in the first run
for (let run = 0; run < runs; ++run) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'klondike-bench-'));
  const context = await chromium.launchPersistentContext(dir, { executablePath, args: ['--disable-gpu'] });
  const page = await context.newPage();
  sentSinceLast();
  requests.length = 0;
  await page.goto(url);
  first.push(await firstPixel(page));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await settle();
  await page.close();
  if (run === 0) {
    firstVisitSent = sentSinceLast();
    console.log(`first visit's requests: ${requests.join(', ')}`);
  }
  requests.length = 0;
  const again = await context.newPage();
  await again.goto(url);
  online.push(await firstPixel(again));
  await settle();
  await settle(); // the browser's look for a new build, a little after the load
  await again.close();
  if (run === 0) {
    secondVisitSent = sentSinceLast();
    console.log(`second visit's requests: ${requests.join(', ')}`);
  }
  await context.setOffline(true);
  const away = await context.newPage();
  await away.goto(url);
  offline.push(await firstPixel(away));
  await context.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
await browser.close();
server.close();

console.log(`every file gzipped: ${total} bytes (${(total / 1024).toFixed(1)} KiB)`);
for (const [name, n] of gzipped)
  console.log(`  ${name}: ${n}`);
console.log(`first visit, sent by the server (headers included): ${firstVisitSent} bytes`);
console.log(`second visit, sent by the server: ${secondVisitSent} bytes`);
const show = (list) => `median ${median(list).toFixed(0)} ms (${list.map((v) => v.toFixed(0)).join(', ')})`;
console.log(`first table pixel, first visit: ${show(first)}`);
console.log(`first table pixel, online visit with the worker: ${show(online)}`);
console.log(`first table pixel, offline: ${show(offline)}`);
