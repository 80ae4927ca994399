// The same game in the browser: every game of the fuzz corpus (fuzz/corpus,
// the button games and the pointer games) played in headless Chromium by
// the browser build's game library (tests/web/corpusGame.cpp, built into
// CORPUS_DIR by the web configuration) prints, byte for byte, its recorded
// transcript in tests/data/transcripts, as it does on the other builds.
//
//   node tests/web/sameGame.test.mjs CORPUS_DIR SOURCE_DIR
//
// Exits 77 (a skip) when Chromium cannot start here. A game whose output
// differs leaves it in CORPUS_DIR/transcript-NAME.txt.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { SKIP, findChromium } from './browserPage.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const corpusDir = path.resolve(process.argv[2] || '');
const sourceDir = path.resolve(process.argv[3] || path.join(here, '../..'));
if (!fs.existsSync(path.join(corpusDir, 'corpusGame.wasm'))) {
  console.error(`no corpusGame.wasm in '${corpusDir}': build the web configuration first`);
  process.exit(1);
}
const games = fs.readdirSync(path.join(sourceDir, 'fuzz/corpus'))
  .filter((f) => f.endsWith('.bin')).map((f) => f.slice(0, -4)).sort();

const { chromium } = await import(pathToFileURL(path.join(here, 'node_modules/playwright-core/index.mjs')).href);
const executablePath = findChromium();
if (!executablePath) {
  console.log('SKIP: no Chromium on PATH (bash scripts/setup.sh browser installs it)');
  process.exit(SKIP);
}
let browser;
try {
  browser = await chromium.launch({ executablePath, args: ['--disable-gpu', '--no-first-run'] });
} catch (error) {
  console.log(`SKIP: Chromium cannot start here: ${error.message.split('\n')[0]}`);
  process.exit(SKIP);
}
after(() => browser.close());

// The program's page, served from memory at an address of its own: the
// canvas the browser's SDL draws on, and the game's name as its argument.
const ORIGIN = 'http://corpus.test';
const PAGE = `<!doctype html><meta charset="utf-8"><canvas id="canvas" width="320" height="240"></canvas>
<script>
  var name = new URLSearchParams(location.search).get('game');
  window.corpus = { out: [], err: [], status: null };
  var Module = {
    canvas: document.getElementById('canvas'),
    arguments: [name],
    print: function (line) { window.corpus.out.push(line); },
    printErr: function (line) { window.corpus.err.push(line); },
    onExit: function (status) { window.corpus.status = status; },
  };
</script>
<script src="corpusGame.js"></script>`;
const FILES = {
  '/corpusGame.js': 'text/javascript',
  '/corpusGame.wasm': 'application/wasm',
};

async function play(name) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('crash', () => errors.push('the page crashed'));
  await page.route(`${ORIGIN}/**`, (route) => {
    const file = new URL(route.request().url()).pathname;
    if (file === '/index.html')
      return route.fulfill({ contentType: 'text/html', body: PAGE });
    if (FILES[file])
      return route.fulfill({ contentType: FILES[file], body: fs.readFileSync(path.join(corpusDir, file)) });
    return route.fulfill({ status: 404, body: 'not found' });
  });
  try {
    await page.goto(`${ORIGIN}/index.html?game=${encodeURIComponent(name)}`);
    // until the program has exited, or a page error has ended it
    const until = Date.now() + 600000;
    let corpus;
    while (!(corpus = await page.evaluate(() => window.corpus)) || corpus.status === null) {
      if (errors.length || Date.now() > until)
        return { status: null, out: corpus ? corpus.out : [], err: corpus ? corpus.err : ['timed out'], errors };
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return { ...corpus, errors };
  } finally {
    await context.close();
  }
}

// A few pages at a time.
const PAGES_AT_ONCE = 4;
const results = new Map();
let nextGame = 0;
async function worker() {
  while (nextGame < games.length) {
    const name = games[nextGame++];
    results.set(name, play(name).catch((error) => ({ status: null, out: [], err: [], errors: [String(error)] })));
    await results.get(name);
  }
}
const workers = Promise.all(Array.from({ length: PAGES_AT_ONCE }, worker));

test('the corpus has button games and pointer games', () => {
  assert.ok(games.some((g) => g.startsWith('game-')), games.join(' '));
  assert.ok(games.some((g) => g.startsWith('pointer-game-')), games.join(' '));
});

for (const name of games) {
  test(`${name} prints its recorded transcript`, async () => {
    while (!results.has(name))
      await new Promise((resolve) => setTimeout(resolve, 50));
    const { status, out, err, errors } = await results.get(name);
    const marker = err.indexOf('--- printed:');
    if (marker >= 0) {
      const file = path.join(corpusDir, `transcript-${name}.txt`);
      fs.writeFileSync(file, err.slice(marker + 1).join('\n') + '\n');
      err.splice(marker, err.length - marker, `(the whole output is in ${file})`);
    }
    assert.deepEqual(errors, [], 'page errors');
    assert.equal(status, 0, err.join('\n'));
    assert.match(out.join('\n'), new RegExp(`^${name}: \\d+ events, \\d+ bytes printed as recorded$`));
  });
}

await workers;
