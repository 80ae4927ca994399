// The page as an app in headless Chromium: installable (Chromium's own
// check, through the DevTools protocol), played offline from its worker's
// cache, moved to a new build only between games, published with
// tools/page/publish.mjs and served under a sub-path by a plain static server, laid
// out whole in every window from 320x240 up, and still playable after being
// hidden.
//
//   node tests/web/app.test.mjs PAGE_DIR
//
// Exits 77 (a skip) when Chromium cannot start here.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

import { startBrowser, openGame, settledLayout } from './browserPage.mjs';
import { PointerPlayer, STOCK } from './pointerPlayer.mjs';
import { serve } from '../../tools/page/serve.mjs';
import { PAGE_FILES } from '../../tools/page/pageFiles.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { browser, url, pageDir, launchWithProfile, close } = await startBrowser();
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'klondike-app-'));
after(async () => {
  await close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

async function waitUntil(what, check, timeout = 30000) {
  const until = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value)
      return value;
    if (Date.now() > until)
      throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

const box = (page, selector) => page.evaluate((s) => document.querySelector(s).getBoundingClientRect().toJSON(), selector);
const controlled = (page) => waitUntil('the worker to control the page',
  () => page.evaluate(() => navigator.serviceWorker.controller !== null));
const cacheNames = (page) => page.evaluate(() => caches.keys());
const buildOf = (page) => page.evaluate(async () => (await fetch('sw.js', { cache: 'no-store' })).text()
  .then((text) => /"version":"([0-9a-f]+)"/.exec(text)[1])).catch(() => null);

// Chromium's own installability check and its reading of the manifest.
async function installability(page) {
  const session = await page.context().newCDPSession(page);
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  const manifest = await session.send('Page.getAppManifest');
  await session.detach();
  return { installabilityErrors, manifest };
}

// A tap on the stock turns up a card.
async function tapTurnsCard(page) {
  const player = new PointerPlayer(page, { touch: false });
  const state = await player.click(STOCK);
  return state.isDeck === 1;
}

// A copy of the page in a folder of the test's own, served by tools/page/serve.mjs:
// the update test changes it.
function pageCopy(name) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir, { recursive: true });
  for (const file of Object.keys(PAGE_FILES))
    fs.copyFileSync(path.join(pageDir, file), path.join(dir, file));
  return dir;
}

// A new build of a page copy: the page changed by a byte, its worker made
// again by the build's own step.
function rebuild(dir, mark) {
  const file = path.join(dir, 'index.html');
  fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replace('</body>', `<!-- ${mark} -->\n</body>`));
  execFileSync(process.execPath, [path.resolve(here, '../../tools/page/worker.mjs'), dir]);
  return /"version":"([0-9a-f]+)"/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
}

// The page links its own stb_image, PNG and BMP alone (page/imageDecoder.cpp),
// in front of emscripten's, which reads every format. A link that took
// emscripten's would carry its JPEG reader, and the reader's table of the
// zigzag order with it; that table is looked for.
test('the game carries no image reader beyond its art\'s PNG and BMP', () => {
  const zigzag = Buffer.from([0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28]);
  const wasm = fs.readFileSync(path.join(pageDir, 'klondike.wasm'));
  assert.ok(!wasm.includes(zigzag), 'klondike.wasm holds a JPEG reader: emscripten\'s whole stb_image was linked');
});

test('Chromium finds the page installable, its manifest without errors, the icons drawn', async () => {
  const context = await launchWithProfile(path.join(scratch, 'profile'), { viewport: { width: 1000, height: 600 } });
  const game = await openGame(context, url);
  const { page } = game;
  await controlled(page);
  const { installabilityErrors, manifest } = await installability(page);
  assert.deepEqual(installabilityErrors, [], 'no installability errors');
  assert.deepEqual(manifest.errors, [], 'no manifest errors');
  assert.equal(manifest.url, `${url}manifest.webmanifest`);
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.start_url, './');
  assert.equal(parsed.scope, './');
  assert.equal(parsed.display, 'standalone');
  assert.equal(parsed.orientation, undefined, 'the orientation is left free');
  const pageColour = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(pageColour, 'rgb(27, 31, 27)');
  assert.equal(parsed.background_color, '#1b1f1b');
  assert.equal(parsed.theme_color, '#1b1f1b');
  // every icon is a PNG of the size it claims; the favicon is the game's
  for (const icon of [...parsed.icons, { src: 'favicon.png', sizes: '64x64' }]) {
    const png = fs.readFileSync(path.join(pageDir, icon.src));
    assert.equal(png.subarray(1, 4).toString(), 'PNG', icon.src);
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
  }
  assert.ok(parsed.icons.some((icon) => icon.purpose === 'maskable'), 'a maskable icon');
  const favicon = await page.evaluate(() => document.querySelector('link[rel=icon]').href);
  assert.equal(favicon, `${url}favicon.png`);
  await context.close();
});

test('after one visit the page loads and plays with no network', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 600 } });
  const game = await openGame(context, url);
  const { page, errors } = game;
  await controlled(page);
  const [cache] = await cacheNames(page);
  assert.match(cache, /^klondike-[0-9a-f]{16}$/, 'the cache is named after the build');
  await context.setOffline(true);
  assert.equal(await page.evaluate(() => fetch('/nothing').then(() => 'online', () => 'offline')), 'offline');
  errors.length = 0; // that fetch's own failure
  await page.reload();
  await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null);
  assert.ok(await tapTurnsCard(page), 'a tap turns a card, offline');
  const fromCache = await page.evaluate(() => performance.getEntriesByType('resource')
    .filter((entry) => /klondike\.(js|wasm)$/.test(entry.name)).map((entry) => entry.workerStart > 0));
  assert.deepEqual(fromCache, [true, true], 'the script and the wasm came through the worker');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a new build takes over at once between games, at the next load during one (an Undo tap is one), and the old cache goes', async () => {
  const dir = pageCopy('update');
  const { server, url: copyUrl } = await serve(dir);
  const context = await browser.newContext({ viewport: { width: 1000, height: 600 } });
  try {
    const page = await context.newPage();
    await page.goto(copyUrl);
    await controlled(page);
    const first = await buildOf(page);
    assert.deepEqual(await cacheNames(page), [`klondike-${first}`]);

    // the next visit finds the new build; no game is under way then, and it
    // is taken at once
    const second = rebuild(dir, 'second build');
    assert.notEqual(second, first);
    await page.evaluate(() => { window.sameLoad = true; });
    await page.reload();
    await waitUntil('the page to move to the second build', async () =>
      (await page.evaluate(() => window.sameLoad !== true).catch(() => false)) &&
      (await cacheNames(page).catch(() => [])).join() === `klondike-${second}`);
    await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null);
    assert.match(await page.content(), /second build/, 'the second build is shown');
    assert.match(await page.evaluate(() => fetch('index.html').then((r) => r.text())), /second build/,
      'the worker keeps the second build');

    // a game under way: a third build found then (the browser looks now
    // and then) waits for the next load
    assert.ok(await tapTurnsCard(page), 'a game is under way');
    const third = rebuild(dir, 'third build');
    await page.evaluate(() => { window.sameLoad = true; });
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await waitUntil('the third build to wait', () => page.evaluate(() =>
      navigator.serviceWorker.getRegistration().then((r) => r.waiting !== null)));
    await waitUntil('the page to hold the third build back', () => page.evaluate(() =>
      window.klondike.newBuild === 'waiting for the next load'));
    assert.equal(await page.evaluate(() => window.sameLoad), true, 'the game is not reloaded under the player');
    assert.equal((await new PointerPlayer(page).state()).isDeck, 1, 'the game goes on');
    assert.deepEqual((await cacheNames(page)).sort(), [`klondike-${second}`, `klondike-${third}`].sort());

    await page.reload();
    await waitUntil('the third build after the next load', async () =>
      (await page.evaluate(() => document.documentElement.outerHTML.includes('third build')).catch(() => false)) &&
      (await cacheNames(page).catch(() => [])).join() === `klondike-${third}`);
    await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null);
    assert.ok(await tapTurnsCard(page), 'the new build plays');

    // a load where the player has only tapped Undo is a game under way too
    await page.reload();
    await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null &&
      !document.getElementById('undo').disabled);
    assert.equal(await page.evaluate(() => window.klondike.playing), false, 'nothing played since the load');
    await page.click('#undo');
    await page.waitForFunction(() => !document.getElementById('redo').disabled);
    rebuild(dir, 'fourth build');
    await page.evaluate(() => { window.sameLoad = true; });
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await waitUntil('the fourth build to wait', () => page.evaluate(() =>
      navigator.serviceWorker.getRegistration().then((r) => r.waiting !== null)));
    await waitUntil('the page to hold the fourth build back', () => page.evaluate(() =>
      window.klondike.newBuild === 'waiting for the next load'));
    assert.equal(await page.evaluate(() => window.sameLoad), true, 'not reloaded after an Undo tap');
  } finally {
    await context.close();
    server.close();
  }
});

// A plain static file server of a folder, as any host is: files by path,
// index.html for a folder, the precompressed copy where the browser takes
// it, no knowledge of the page.
function staticServer(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (name.endsWith('/'))
      name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
    let sent = file;
    if (/\bbr\b/.test(request.headers['accept-encoding'] || '') && fs.existsSync(`${file}.br`)) {
      sent = `${file}.br`;
      headers['Content-Encoding'] = 'br';
    }
    response.writeHead(200, headers).end(fs.readFileSync(sent));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () =>
    resolve({ server, url: `http://127.0.0.1:${server.address().port}` })));
}

test('the published folder plays and installs under a sub-path of a plain static server', async () => {
  const root = path.join(scratch, 'host');
  const out = path.join(root, 'games', 'klondike');
  const printed = execFileSync(process.execPath, [path.resolve(here, '../../tools/page/publish.mjs'), pageDir, out],
    { encoding: 'utf8' });
  for (const name of Object.keys(PAGE_FILES)) {
    const plain = fs.readFileSync(path.join(pageDir, name));
    assert.ok(fs.readFileSync(path.join(out, name)).equals(plain), name);
    assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(out, `${name}.gz`))).equals(plain), `${name}.gz`);
    assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(out, `${name}.br`))).equals(plain), `${name}.br`);
    assert.ok(printed.includes(path.join(out, `${name}.br`)), `${name}.br is named in what was printed`);
  }
  // no address of the page starts at the host's root
  const index = fs.readFileSync(path.join(out, 'index.html'), 'utf8');
  for (const [, address] of index.matchAll(/(?:src|href)\s*=\s*["']([^"']+)["']/g))
    assert.ok(!address.startsWith('/') && !/^[a-z]+:\/\//.test(address), `${address} is relative`);

  const { server, url: hostUrl } = await staticServer(root);
  const context = await launchWithProfile(path.join(scratch, 'profile-host'), { viewport: { width: 1000, height: 600 } });
  try {
    const game = await openGame(context, `${hostUrl}/games/klondike/`);
    const { page, errors } = game;
    await controlled(page);
    const scope = await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.scope));
    assert.equal(scope, `${hostUrl}/games/klondike/`);
    assert.ok(await tapTurnsCard(page), 'a tap turns a card');
    const { installabilityErrors, manifest } = await installability(page);
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(manifest.errors, []);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    server.close();
  }
});

// A screenshot's pixels: 8-bit RGB or RGBA PNG, rows unfiltered.
function decodePng(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20), channels = png[25] === 6 ? 4 : 3;
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT')
      chunks.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? out[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[y * stride + i] = (x + predictor) & 255;
    }
  }
  return { width, height, at: (x, y) => out.readUIntBE((y * width + x) * channels, 3) };
}

// [width, height, device pixel ratio]: from the smallest window up, phones
// on their side and upright, desktop windows.
const WINDOWS = [
  [320, 240, 1], [320, 240, 2], [320, 240, 3], [400, 300, 1], [480, 320, 1], [480, 320, 1.5], [500, 400, 2],
  [568, 320, 1], [568, 320, 2], [640, 360, 1], [640, 360, 3], [667, 375, 2], [844, 390, 1], [844, 390, 2],
  [844, 390, 3], [390, 844, 3], [360, 640, 3], [768, 1024, 2], [1000, 600, 1], [1280, 720, 1.25],
  [1920, 1080, 1],
];

// What the page shows besides the table, each brought on as the page
// brings it on, with the longest words it has: [what, how, the element,
// the page's buttons it stands for meanwhile].
const WON = { deal: 4294967295, moves: 999, seconds: 5999, won: true, canUndo: true, canRedo: false };
const EXTRAS = [
  ['the won banner', (page) => page.evaluate((state) => window.klondikeState(state), WON), 'won',
    ['new-deal', 'peek', 'restart']],
  ['the bad-deal notice', (page) => page.evaluate(() => { location.hash = '#deal=abc'; }), 'deal-notice', []],
];

// Where everything the page shows lies: the table, every button shown (but
// the solver's, in the list of keys, which folds away with it), the banner
// and the notice when shown.
function layoutNow() {
  const rect = (e) => e.getBoundingClientRect().toJSON();
  const shown = (e) => e.checkVisibility({ visibilityProperty: true });
  return {
    canvas: rect(document.getElementById('canvas')),
    buttons: [...document.querySelectorAll('button')].filter((b) => shown(b) && !b.closest('#keys'))
      .map((b) => ({ id: b.id, ...rect(b) })),
    extras: ['won', 'deal-notice'].map((id) => document.getElementById(id)).filter(shown)
      .map((e) => ({ id: e.id, ...rect(e) })),
    scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
  };
}
const apart = (a, b) => a.left >= b.right - 0.01 || b.left >= a.right - 0.01 || a.top >= b.bottom - 0.01 ||
  b.top >= a.bottom - 0.01;

test('every window from 320x240 up shows the whole table, in whole screen pixels, and every button', async () => {
  for (const [width, height, ratio] of WINDOWS) {
    const what = `${width}x${height}@${ratio}`;
    const touch = ratio > 1.25;
    const game = await openGame(browser, url, {
      viewport: { width, height }, context: { deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch },
    });
    const { page, errors } = game;
    const layout = await page.evaluate(() => {
      const rect = (e) => e.getBoundingClientRect().toJSON();
      return {
        canvas: rect(document.getElementById('canvas')),
        buttons: [...document.querySelectorAll('#buttons button, #deal-buttons button')].filter((b) => !b.hidden)
          .map((b) => ({ id: b.id, ...rect(b) })),
        scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
      };
    });
    const { canvas } = layout;
    const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= width + 0.01 && r.bottom <= height + 0.01;
    assert.ok(inside(canvas), `${what}: the table lies in the window: ${JSON.stringify(canvas)}`);
    for (const v of [canvas.left, canvas.top, canvas.width, canvas.height]) {
      const device = v * ratio;
      assert.ok(Math.abs(device - Math.round(device)) < 0.02, `${what}: ${v} CSS px is ${device} screen pixels`);
    }
    // a table pixel is a whole number of screen pixels, unless even one
    // would not leave room for the buttons (the smallest windows)
    const tablePixel = canvas.width * ratio / 320;
    const whole = tablePixel > 0.99;
    if (whole)
      assert.ok(Math.abs(tablePixel - Math.round(tablePixel)) < 0.01, `${what}: a table pixel is ${tablePixel} screen pixels`);
    if (width >= 480)
      assert.ok(whole, `${what}: the table at one screen pixel a table pixel at least`);
    assert.ok(Math.abs(canvas.width / canvas.height - 4 / 3) < 0.02, `${what}: the table keeps its shape`);
    assert.ok(layout.buttons.length >= 8);
    for (const button of layout.buttons) {
      assert.ok(inside(button), `${what}: ${button.id} lies in the window: ${JSON.stringify(button)}`);
      assert.ok(button.width >= 44 && button.height >= 44, `${what}: ${button.id} is ${button.width}x${button.height}`);
      assert.ok(button.left >= canvas.right || button.right <= canvas.left || button.top >= canvas.bottom ||
        button.bottom <= canvas.top, `${what}: ${button.id} is not on the table`);
    }
    assert.deepEqual(layout.scroll, [width, height], `${what}: nothing to scroll`);
    if (whole) {
      // on the screen every table pixel is a square of n x n screen pixels:
      // each row and column of the shot repeats the one that starts its square
      const n = Math.round(tablePixel);
      const shot = decodePng(await page.screenshot({ scale: 'device' }));
      const x0 = Math.round(canvas.left * ratio), y0 = Math.round(canvas.top * ratio);
      let wrong = 0;
      for (let y = 0; y < 240 * n; y += 1)
        for (let x = 0; x < 320 * n; x += 1)
          if (shot.at(x0 + x, y0 + y) !== shot.at(x0 + x - (x % n), y0 + y - (y % n)))
            wrong += 1;
      assert.equal(wrong, 0, `${what}: every table pixel is ${n} x ${n} screen pixels`);
    }
    // the banner and a notice: the table as large as without them, and
    // everything in the window, none of it over another
    const pageButtons = layout.buttons.map((b) => b.id);
    console.log(`# ${what}: the table ${+canvas.width.toFixed(2)} x ${+canvas.height.toFixed(2)}`);
    for (const [extra, bringOn, id, standsFor] of EXTRAS) {
      const state = `${what} with ${extra}`;
      await bringOn(page);
      await page.waitForFunction((i) => !document.getElementById(i).hidden, id);
      await settledLayout(page);
      const now = await page.evaluate(layoutNow);
      const devicePixels = (r) => [r.width, r.height].map((v) => Math.round(v * ratio));
      assert.deepEqual(devicePixels(now.canvas), devicePixels(canvas), `${state}: the table as large as without`);
      assert.ok(inside(now.canvas), `${state}: the table lies in the window: ${JSON.stringify(now.canvas)}`);
      assert.deepEqual(now.extras.map((e) => e.id), [id], `${state}: shown`);
      assert.deepEqual(now.buttons.map((b) => b.id).filter((b) => !b.startsWith('won-')),
        pageButtons.filter((b) => !standsFor.includes(b)), `${state}: the page's buttons shown`);
      const things = [...now.buttons.filter((b) => !b.id.startsWith('won-')), ...now.extras];
      for (const thing of [...now.buttons, ...now.extras]) {
        assert.ok(inside(thing), `${state}: ${thing.id} lies in the window: ${JSON.stringify(thing)}`);
        assert.ok(apart(thing, now.canvas), `${state}: ${thing.id} is not on the table`);
      }
      for (const button of now.buttons)
        assert.ok(button.width >= 44 && button.height >= 44, `${state}: ${button.id} is ${button.width}x${button.height}`);
      for (let i = 0; i < things.length; ++i)
        for (let j = i + 1; j < things.length; ++j)
          assert.ok(apart(things[i], things[j]), `${state}: ${things[i].id} and ${things[j].id} overlap: ` +
            `${JSON.stringify(things[i])} ${JSON.stringify(things[j])}`);
      assert.deepEqual(now.scroll, [width, height], `${state}: nothing to scroll`);
      console.log(`# ${state}: the table ${+now.canvas.width.toFixed(2)} x ${+now.canvas.height.toFixed(2)}, ${id} ` +
        `${now.extras[0].width.toFixed(1)} x ${now.extras[0].height.toFixed(1)} at ${now.extras[0].left.toFixed(1)},${now.extras[0].top.toFixed(1)}`);
      if (id === 'won')
        await page.evaluate((state) => window.klondikeState({ ...state, won: false }), WON);
    }
    // a tap (or a click) still lands where it is aimed
    assert.ok(await tapTurnsCard(page), `${what}: the stock turns a card`);
    assert.deepEqual(errors, [], what);
    await game.close();
  }
});

test('only the page\'s own files run as scripts: nothing of the page is refused, a script written into it is', async () => {
  const game = await openGame(browser, url, {
    init: () => {
      window.refusedByPolicy = [];
      document.addEventListener('securitypolicyviolation', (event) =>
        window.refusedByPolicy.push(`${event.effectiveDirective} ${event.blockedURI}`));
    },
  });
  const { page, errors, player } = game;
  const dealt = await player.settle();
  assert.notDeepEqual(await player.press('l'), dealt, 'the game plays');
  assert.deepEqual(await page.evaluate(() => window.refusedByPolicy), [], 'nothing of the page is refused');
  assert.deepEqual(errors, []);
  const ran = await page.evaluate(() => {
    window.inlineRan = false;
    const script = document.createElement('script');
    script.textContent = 'window.inlineRan = true;';
    document.body.appendChild(script);
    return window.inlineRan;
  });
  assert.equal(ran, false, 'an inline script does not run');
  await page.waitForFunction(() => window.refusedByPolicy.length > 0);
  assert.match((await page.evaluate(() => window.refusedByPolicy))[0], /^script-src/);
  await game.close();
});

test('no gesture scrolls the page or leaves it, the table has a name, and the page loads without a warning', async () => {
  const warnings = [];
  const game = await openGame(browser, url, {
    viewport: { width: 390, height: 844 }, context: { hasTouch: true, isMobile: true, deviceScaleFactor: 3 },
    init: () => {}, // (the listener below is in place before the game starts)
  });
  const { page, errors } = game;
  page.on('console', (message) => {
    if (message.type() === 'warning')
      warnings.push(message.text());
  });
  await page.reload();
  await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null);
  assert.deepEqual(warnings, [], 'no warning while loading (the canvas is not copied back into memory)');

  assert.equal(await page.getByRole('application', { name: 'Klondike table' }).count(), 1, 'the canvas is named');
  const styles = await page.evaluate(() => ['html', 'body'].map((s) => {
    const style = getComputedStyle(document.querySelector(s));
    return [style.touchAction, style.overscrollBehaviorX, style.overscrollBehaviorY];
  }));
  // (two fingers still zoom the page: no swipe scrolls it at any zoom)
  assert.deepEqual(styles, [['manipulation', 'none', 'none'], ['manipulation', 'none', 'none']]);
  // sideways and upward swipes from beside and below the table
  const before = await page.evaluate(() => [location.href, history.length]);
  const session = await page.context().newCDPSession(page);
  const canvas = await box(page, '#canvas');
  for (const [x, y, dx, dy] of [[4, canvas.top + 50, 300, 0], [380, canvas.bottom + 30, -300, 0],
    [200, 820, 0, -400], [200, canvas.bottom + 100, 150, 300]]) {
    await session.send('Input.synthesizeScrollGesture', { x, y, xDistance: dx, yDistance: dy, gestureSourceType: 'touch', speed: 2000 });
    const moved = await page.evaluate(() => [window.scrollX, window.scrollY, document.scrollingElement.scrollTop,
      document.getElementById('keys').getBoundingClientRect().top]);
    assert.deepEqual(moved.slice(0, 3), [0, 0, 0], `a swipe from ${x},${y} scrolls nothing`);
  }
  await session.detach();
  assert.deepEqual(await page.evaluate(() => [location.href, history.length]), before, 'the page is not left');
  assert.deepEqual(errors, []);
  await game.close();
});

test('hidden and shown again, the page lets go of what was held and plays on', async () => {
  const game = await openGame(browser, url);
  const { page, errors, player } = game;
  const hide = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    if (h)
      window.dispatchEvent(new Event('blur'));
  }, hidden);
  // [what is held, how, the held flag]
  const cases = [
    ['the Peek button', async () => {
      const peek = await box(page, '#peek');
      await page.mouse.move(peek.left + 10, peek.top + 10);
      await page.mouse.down();
    }, 'heldA'],
    ['a key', () => page.keyboard.down('ArrowRight'), 'heldRight'],
  ];
  for (const [what, hold, flag] of cases) {
    await hold();
    await player.waitFor(`${what} to be held`, (s) => s.buttons[flag] === 1);
    await hide(true);
    await player.waitFor(`${what} to be let go when the page is hidden`, (s) => s.buttons[flag] === 0);
    await hide(false);
    await page.mouse.up();
    await page.keyboard.up('ArrowRight');
    assert.equal(await page.evaluate(() => document.querySelectorAll('#buttons .pressed').length), 0,
      `${what}: no button is shown pressed`);
  }
  // a drag under way when the page is hidden: afterwards nothing is held
  // and a click plays
  const pointer = new PointerPlayer(page);
  const canvas = await box(page, '#canvas');
  const scale = canvas.width / 320;
  await page.mouse.move(canvas.left + 64 * scale, canvas.top + 27 * scale);
  await page.mouse.down();
  await page.mouse.move(canvas.left + 100 * scale, canvas.top + 100 * scale, { steps: 4 });
  await hide(true);
  await hide(false);
  await page.mouse.up();
  let state = await pointer.settle();
  assert.equal(state.buttons.heldB, 0, 'nothing is held after the drag let go by hiding');
  state = await pointer.click(STOCK);
  assert.equal(state.isDeck, 1, 'a click on the stock turns a card');
  assert.deepEqual(errors, []);
  await game.close();
});

test('the fullscreen button fills the screen, and is not shown in the installed app', async () => {
  const game = await openGame(browser, url);
  const { page } = game;
  const button = page.locator('#fullscreen');
  assert.ok(await button.isVisible(), 'shown in a browser tab');
  const rect = await box(page, '#fullscreen');
  assert.ok(rect.width >= 44 && rect.height >= 44);
  // (the browser sets document.fullscreenElement a little before it tells
  // the page: the button's state is what the page reports once told)
  await button.click();
  await page.waitForFunction(() => document.getElementById('fullscreen').getAttribute('aria-pressed') === 'true');
  assert.equal(await page.evaluate(() => document.fullscreenElement === document.documentElement), true);
  await button.click();
  await page.waitForFunction(() => document.getElementById('fullscreen').getAttribute('aria-pressed') === 'false');
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);
  await game.close();

  const app = await openGame(browser, url, {
    context: {},
    init: () => {
      const matchMedia = window.matchMedia.bind(window);
      window.matchMedia = (query) => (/display-mode: standalone/.test(query)
        ? { matches: true, media: query, addEventListener() {}, removeEventListener() {} } : matchMedia(query));
    },
  });
  assert.equal(await app.page.locator('#fullscreen').isVisible(), false, 'hidden in the installed app');
  await app.close();
});
