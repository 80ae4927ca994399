// What keeping the game costs the page after each step, with a long history:
// the page's game is played by L (a deck card turned, or the waste turned
// back: each press one step) in headless Chromium, on the page's real clock,
// and the time of SAMPLE steps is taken with a short history (the first
// SAMPLE steps of a deal) and with STEPS steps behind it (the history full:
// every step's save the longest). The page's storage call is timed on its
// own (the copy into a string, base64, localStorage), and the bytes it is
// handed counted.
//
//   node bench/pageSave.mjs PAGE_DIR [PAGE_DIR...]   (STEPS default 2000, SAMPLE 100, RUNS 3)
//
// Needs the browser test's packages (bash scripts/setup.sh browser).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startBrowser } from '../tests/web/browserPage.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const STEPS = Number(process.env.STEPS || 2000);
const SAMPLE = Number(process.env.SAMPLE || 100);
const RUNS = Number(process.env.RUNS || 3);
// the console's L, as the game's header numbers it
const BUTTON_L = Number(/\bBUTTON_L = ([0-9]+)/.exec(fs.readFileSync(path.join(here, '../input/input.h'), 'utf8'))[1]);
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

// In the page: the steps made and the storage call's time and bytes.
function watch() {
  const bench = { moves: 0, storeMs: 0, stores: 0, bytes: 0, stored: 0 };
  window.bench = bench;
  const state = window.klondikeState, store = window.klondikeStore;
  window.klondikeState = (next) => {
    bench.moves = next.moves;
    state(next);
  };
  window.klondikeStore = (bytes) => {
    const start = performance.now();
    store(bytes);
    bench.storeMs += performance.now() - start;
    bench.stores += 1;
    bench.bytes = bytes ? bytes.length : 0;
    bench.stored = (localStorage.getItem('klondike.savedGame') || '').length;
  };
}

// In the page: n steps, pressed in batches that SDL's queue holds (two
// events a press), each batch waited for; the time of the whole and what
// the storage call took of it.
async function play([n, button]) {
  const bench = window.bench;
  const stores = bench.stores, storeMs = bench.storeMs;
  const start = performance.now();
  for (let done = 0; done < n;) {
    const batch = Math.min(50, n - done);
    const until = bench.moves + batch;
    for (let i = 0; i < batch; ++i) {
      window.Module._webPressButton(button, 1);
      window.Module._webPressButton(button, 0);
    }
    while (bench.moves < until)
      await new Promise((resolve) => setTimeout(resolve, 0));
    done += batch;
  }
  return { ms: performance.now() - start, stores: bench.stores - stores, storeMs: bench.storeMs - storeMs,
    bytes: bench.bytes, stored: bench.stored };
}

for (const dir of process.argv.slice(2)) {
  process.argv[2] = dir;
  const { browser, url, close } = await startBrowser();
  const short = [], long = [], shortStore = [], longStore = [];
  let sizes = null;
  for (let run = 0; run < RUNS; ++run) {
    const page = await browser.newPage();
    await page.goto(`${url}#deal=${1000 + run}`);
    await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null);
    await page.evaluate(watch);
    const first = await page.evaluate(play, [SAMPLE, BUTTON_L]);
    await page.evaluate(play, [STEPS - SAMPLE, BUTTON_L]);
    const full = await page.evaluate(play, [SAMPLE, BUTTON_L]);
    short.push(first.ms / SAMPLE);
    long.push(full.ms / SAMPLE);
    shortStore.push(first.storeMs / first.stores);
    longStore.push(full.storeMs / full.stores);
    sizes = { short: first, long: full };
    await page.close();
  }
  await close();
  const ms = (list) => `${median(list).toFixed(2)} ms (${list.map((v) => v.toFixed(2)).join(', ')})`;
  console.log(`\n${dir}: ${RUNS} runs, median (each run)`);
  console.log(`  a step, ${SAMPLE} steps into a deal: ${ms(short)}; the storage call ${ms(shortStore)}; ` +
    `${sizes.short.bytes} bytes handed, ${sizes.short.stored} characters stored`);
  console.log(`  a step, ${STEPS} steps behind it:    ${ms(long)}; the storage call ${ms(longStore)}; ` +
    `${sizes.long.bytes} bytes handed, ${sizes.long.stored} characters stored`);
  console.log(`  the long history's cost a step: ${(median(long) - median(short)).toFixed(2)} ms; ` +
    `outside the storage call (the game's handling, its encoding): ${(median(long) - median(longStore)).toFixed(2)} ms`);
}
