// The browser's part of the long run (bench/longRun.sh): SHARDS pages in
// headless Chromium, each its own browser context, each running the
// browser build of bench/longRun.cpp (DIR/longRun.js and .wasm, built by a
// web configuration with -DKLONDIKE_BENCH=ON) for EVENTS events with shard
// number FIRST + its index. Prints each shard's line ("long run: shard
// ..."), every fault and every page error; exits 1 on any of them.
//
//   node bench/longRunPage.mjs DIR SHARDS EVENTS [FIRST]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { findChromium } from '../tests/web/browserPage.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [dirArg, shardsArg, eventsArg, firstArg] = process.argv.slice(2);
const dir = path.resolve(dirArg || '');
const shards = Number(shardsArg || 1);
const events = Number(eventsArg || 1000);
const first = Number(firstArg || 0);
if (!fs.existsSync(path.join(dir, 'longRun.wasm'))) {
  console.error(`no longRun.wasm in '${dir}': build a web configuration with -DKLONDIKE_BENCH=ON`);
  process.exit(2);
}
const { chromium } = await import(pathToFileURL(path.join(here, '../tests/web/node_modules/playwright-core/index.mjs')).href);
const executablePath = findChromium();
if (!executablePath) {
  console.error('no Chromium on PATH (bash scripts/setup.sh browser installs it)');
  process.exit(2);
}
const browser = await chromium.launch({ executablePath, args: ['--disable-gpu', '--no-first-run'] });

// The program's page, served from memory: the canvas at the table's size,
// the shard's arguments, its lines collected.
const ORIGIN = 'http://longrun.test';
const page = (shard) => `<!doctype html><meta charset="utf-8">
<canvas id="canvas" width="320" height="240" style="position:absolute;left:0;top:0"></canvas>
<script>
  window.longRun = { err: [], status: null };
  var Module = {
    canvas: document.getElementById('canvas'),
    arguments: ['${shard}', '${events}'],
    print: function () {},
    printErr: function (line) { window.longRun.err.push(line); },
    onExit: function (status) { window.longRun.status = status; },
  };
</script>
<script src="longRun.js"></script>`;
const TYPES = { '/longRun.js': 'text/javascript', '/longRun.wasm': 'application/wasm' };

async function runShard(shard) {
  const context = await browser.newContext({ viewport: { width: 400, height: 300 } });
  const tab = await context.newPage();
  const errors = [];
  tab.on('pageerror', (error) => errors.push(`page error: ${error}`));
  tab.on('crash', () => errors.push('page error: the page crashed'));
  await tab.route(`${ORIGIN}/**`, (route) => {
    const file = new URL(route.request().url()).pathname;
    if (file === '/index.html')
      return route.fulfill({ contentType: 'text/html', body: page(shard) });
    if (TYPES[file])
      return route.fulfill({ contentType: TYPES[file], body: fs.readFileSync(path.join(dir, file)) });
    return route.fulfill({ status: 404, body: 'not found' });
  });
  await tab.goto(`${ORIGIN}/index.html`);
  let state;
  for (;;) {
    state = await tab.evaluate(() => window.longRun).catch((error) => {
      errors.push(`page error: ${error.message.split('\n')[0]}`);
      return null;
    });
    if (!state || state.status !== null || errors.length)
      break;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  await context.close();
  const lines = state ? state.err.filter((line) => line.startsWith('long run:')) : [];
  const ok = state && state.status === 0 && errors.length === 0;
  return { shard, ok, lines: [...lines, ...errors, ...(ok ? [] : [`long run: shard ${shard} ended with status ${state ? state.status : 'none'}`])] };
}

const results = await Promise.all(Array.from({ length: shards }, (_, i) => runShard(first + i)));
await browser.close();
for (const result of results)
  for (const line of result.lines)
    console.log(line);
process.exit(results.every((r) => r.ok) ? 0 : 1);
