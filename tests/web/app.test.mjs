// The page as an app in headless Chromium: installable (Chromium's own
// check, through the DevTools protocol), played offline from its worker's
// cache, moved to a new build only between games, published with
// web/publish.mjs and served under a sub-path by a plain static server, laid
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

import { startBrowser, openGame } from './browserPage.mjs';
import { PointerPlayer, STOCK } from './pointerPlayer.mjs';
import { serve } from '../../web/serve.mjs';
import { PAGE_FILES } from '../../web/pageFiles.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { browser, url, pageDir, launchWithProfile, close } = await startBrowser();
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'klondike-app-'));
after(async () => {
  await close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

async function waitUntil(what, check, timeout = 15000) {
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

// A copy of the page in a folder of the test's own, served by web/serve.mjs:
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
  execFileSync(process.execPath, [path.resolve(here, '../../web/worker.mjs'), dir]);
  return /"version":"([0-9a-f]+)"/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
}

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

test('a new build takes over at once between games, at the next load during one, and the old cache goes', async () => {
  const dir = pageCopy('update');
  const { server, url: copyUrl } = await serve(dir);
  const context = await browser.newContext({ viewport: { width: 1000, height: 600 } });
  try {
    const page = await context.newPage();
    await page.goto(copyUrl);
    await controlled(page);
    const first = await buildOf(page);
    assert.deepEqual(await cacheNames(page), [`klondike-${first}`]);

    // no game under way: the new build is taken at once
    const second = rebuild(dir, 'second build');
    assert.notEqual(second, first);
    await page.evaluate(() => { window.sameLoad = true; });
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await waitUntil('the page to move to the second build', async () =>
      (await page.evaluate(() => window.sameLoad !== true).catch(() => false)) &&
      (await cacheNames(page).catch(() => [])).join() === `klondike-${second}`);
    await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null);
    assert.match(await page.content(), /second build/, 'the second build is shown');
    assert.match(await page.evaluate(() => fetch('index.html').then((r) => r.text())), /second build/,
      'the worker keeps the second build');

    // a game under way: the third build waits for the next load
    assert.ok(await tapTurnsCard(page), 'a game is under way');
    const third = rebuild(dir, 'third build');
    await page.evaluate(() => { window.sameLoad = true; });
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await waitUntil('the third build to wait', () => page.evaluate(() =>
      navigator.serviceWorker.getRegistration().then((r) => r.waiting !== null)));
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => window.sameLoad), true, 'the game is not reloaded under the player');
    assert.equal((await new PointerPlayer(page).state()).isDeck, 1, 'the game goes on');
    assert.deepEqual((await cacheNames(page)).sort(), [`klondike-${second}`, `klondike-${third}`].sort());

    await page.reload();
    await waitUntil('the third build after the next load', async () =>
      (await page.evaluate(() => document.documentElement.outerHTML.includes('third build')).catch(() => false)) &&
      (await cacheNames(page).catch(() => [])).join() === `klondike-${third}`);
    await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null);
    assert.ok(await tapTurnsCard(page), 'the new build plays');
  } finally {
    await context.close();
    server.close();
  }
});
