// What the browser tests share: headless Chromium started through
// playwright-core (or the exit 77 that skips where it cannot start), the
// built page served on 127.0.0.1, a page of the game whose clock stands
// still, and the canvas's pixels.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { serve } from '../../tools/page/serve.mjs';
import { Player } from './player.mjs';

export const SKIP = 77;
const here = path.dirname(fileURLToPath(import.meta.url));

export function findChromium() {
  if (process.env.KLONDIKE_CHROMIUM)
    return process.env.KLONDIKE_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  return null;
}

// The built page of the command line's folder, served, and Chromium; ends
// the process (a failure, or a skip where Chromium cannot start) when
// either cannot be had.
export async function startBrowser() {
  const pageDir = path.resolve(process.argv[2] || process.env.KLONDIKE_PAGE_DIR || '');
  if (!fs.existsSync(path.join(pageDir, 'klondike.wasm'))) {
    console.error(`no built page in '${pageDir}': build the web configuration first`);
    process.exit(1);
  }
  let chromium;
  try {
    ({ chromium } = await import(pathToFileURL(path.join(here, 'node_modules/playwright-core/index.mjs')).href));
  } catch (error) {
    console.error(`playwright-core is not installed in ${here}: bash scripts/setup.sh browser installs it`);
    process.exit(1);
  }
  const executablePath = findChromium();
  if (!executablePath) {
    console.log('SKIP: no Chromium on PATH (bash scripts/setup.sh browser installs it; KLONDIKE_CHROMIUM names another)');
    process.exit(SKIP);
  }
  let browser;
  try {
    browser = await chromium.launch({
      executablePath,
      args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
        '--disable-sync', '--no-first-run'],
    });
  } catch (error) {
    console.log(`SKIP: Chromium (${executablePath}) cannot start here: ${error.message.split('\n')[0]}`);
    process.exit(SKIP);
  }
  const { server, url } = await serve(pageDir);
  return {
    browser, url, pageDir,
    // a browser with a profile on disk, as a player's is (what a fresh
    // context lacks: Chromium installs no app from one)
    launchWithProfile: (userDataDir, options = {}) => chromium.launchPersistentContext(userDataDir, {
      executablePath, args: ['--disable-gpu', '--no-first-run'], ...options,
    }),
    async close() {
      await browser.close();
      server.close();
    },
  };
}

// A page of the game whose clock stands still: SDL's ticks are what the
// test sets (window.klondikeTicks), and whose random source counts from 0
// (the first deal is deal 0), so that every deal is known. `init`,
// when given, runs in the page before the game does. The page is opened in
// a context of its own when context options are given (a phone's screen, a
// touch screen).
export async function openGame(browser, url, { viewport = { width: 1000, height: 600 }, context, init } = {}) {
  const owner = context ? await browser.newContext({ viewport, ...context }) : null;
  const page = owner ? await owner.newPage() : await browser.newPage({ viewport });
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error')
      errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.addInitScript(() => {
    const start = 1700000000000;
    window.klondikeTicks = 0;
    Date.now = () => start + window.klondikeTicks;
    // the page's random numbers (the first deal's) count from 0
    let next = 0;
    Object.defineProperty(window.crypto, 'getRandomValues', {
      configurable: true,
      value: (array) => {
        for (let i = 0; i < array.length; ++i)
          array[i] = next++;
        return array;
      },
    });
  });
  if (init)
    await page.addInitScript(init);
  await page.goto(url);
  await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null,
    undefined, { timeout: 20000 });
  await settledLayout(page);
  return {
    page, errors, player: new Player(page),
    async close() {
      await page.close();
      if (owner)
        await owner.close();
    },
  };
}

// Resolves once the page's layout has settled: the table, the controls and
// the banner and notices lie where they lay an animation frame before.
// Returns the boxes of the elements named (ids), as they then lie.
export function settledLayout(page, ids = []) {
  return page.waitForFunction((named) => new Promise((resolve) => {
    const boxes = () => JSON.stringify(['canvas', 'controls', 'extras', ...named].map((id) =>
      document.getElementById(id).getBoundingClientRect().toJSON()));
    let last = null;
    const frame = () => {
      const now = boxes();
      if (now === last)
        resolve(Object.fromEntries(named.map((id) => [id, document.getElementById(id).getBoundingClientRect().toJSON()])));
      else {
        last = now;
        requestAnimationFrame(frame);
      }
    };
    requestAnimationFrame(frame);
  }), ids, { timeout: 10000 }).then((handle) => handle.jsonValue());
}

// The game's idle wait, watched: the game goes to sleep (page/web.js's
// klondikeSleep) only once it has handled everything queued and, where a
// gamepad is open, looked at the gamepad. window.klondikeIdle counts those
// sleeps and keeps the wait the game asked for (ms, -1 for none). Any
// change made in the page in the same task as the count is read has been
// taken once the count has gone past it (idleSince).
export function watchIdle(page) {
  return page.evaluate(() => {
    const sleep = window.Module.klondikeSleep;
    const idle = window.klondikeIdle = { count: 0, ms: null };
    window.Module.klondikeSleep = (ms) => {
      idle.count += 1;
      idle.ms = ms;
      return sleep(ms);
    };
  });
}

// Resolves with the wait the game asked for once it has gone idle after the
// count given.
export function idleSince(page, count, what) {
  return page.waitForFunction((c) => window.klondikeIdle.count > c && [window.klondikeIdle.ms], count,
    { timeout: 10000 }).then(async (handle) => (await handle.jsonValue())[0],
    (error) => { throw new Error(`the game did not go idle after ${what}: ${error.message}`); });
}

// Moves the game's clock (window.klondikeTicks) on by ms and wakes the game,
// which then looks at its clock; resolves with the wait it asks for next.
export async function advanceClock(page, ms) {
  const count = await page.evaluate((ms) => {
    window.klondikeTicks += ms;
    window.Module.klondikeWake();
    return window.klondikeIdle.count;
  }, ms);
  return idleSince(page, count, `the clock moved on ${ms} ms`);
}

// The canvas's pixels in a rectangle, as [r, g, b] triples, row by row.
export function pixels(page, x, y, width = 1, height = 1) {
  return page.evaluate(([x, y, width, height]) => {
    const data = document.getElementById('canvas').getContext('2d').getImageData(x, y, width, height).data;
    const out = [];
    for (let i = 0; i < data.length; i += 4)
      out.push([data[i], data[i + 1], data[i + 2]]);
    return out;
  }, [x, y, width, height]);
}

export const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
export const count = (list, colour) => list.filter((p) => same(p, colour)).length;
export const pixel = async (page, x, y) => (await pixels(page, x, y))[0];

export const BLACK = [0, 0, 0];
export const WHITE = [255, 255, 255];
export const LIGHT_BLUE = [198, 231, 244];

// Where things are on the 320 x 240 table.
export const columnX = (c) => 46 * c + 4;
export const rowY = (r) => 11 * r + 57;
export const frameX = (c) => 46 * c + 3;
export const frameY = (r) => 11 * r + 56;
export const foundationX = (f) => 46 * f + 142;
