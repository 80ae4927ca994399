// The page's hint time over the positions of the native hint bench: each
// position (deals played partway by a random player, written by
// bench/solverBench.sh with the native verdicts) handed to the page's own
// solver worker in headless Chromium as the page asks for a hint (the same
// message, the page's own budget), one at a time. Prints the share of
// searches within 300 ms, the median and the 95th percentile of the search
// timed inside the worker and of the round trip from the page, and the
// verdicts beside the native ones. A won/lost disagreement is a fault (exit
// 1); a position one side decided and the other ran out of time on is
// listed, not a fault. The page's budget is the worker's wall time (the
// wasm build's clock() reads performance.now()), the native bench's one
// core's processor time.
//
//   bash bench/solverBench.sh 0 0 4 1000     (writes the positions)
//   node bench/pageHint.mjs [PAGE_DIR [POSITIONS]]
//
// PAGE_DIR: build/web/page by default; POSITIONS:
// build/bench/solver-bench/hint-positions.txt by default.
import fs from 'node:fs';
import path from 'node:path';

import { startBrowser } from '../tests/web/browserPage.mjs';

const GOAL_MS = 300;
const BATCH = 50;

if (!process.argv[2])
  process.argv[2] = 'build/web/page';
const pageDir = path.resolve(process.argv[2]);
const positionsFile = path.resolve(process.argv[3] || 'build/bench/solver-bench/hint-positions.txt');

// The page's own hint budget and the sizes of the records its worker
// takes, read from the client the page serves.
const client = fs.readFileSync(path.join(pageDir, 'solverClient.js'), 'utf8');
function clientNumber(name) {
  const found = new RegExp(`var ${name} = (\\d+);`).exec(client);
  if (!found) {
    console.error(`no ${name} in ${pageDir}/solverClient.js`);
    process.exit(1);
  }
  return Number(found[1]);
}
const hintMs = clientNumber('HINT_MS');
const TABLE_BYTES = clientNumber('TABLE_BYTES');
const CURSOR_BYTES = clientNumber('CURSOR_BYTES');

// deal verdict milliseconds table cursor (bench/solverBench.cpp --positions)
function readPositions(text) {
  const hex = (word, bytes, line) => {
    if (!new RegExp(`^[0-9a-f]{${2 * bytes}}$`).test(word))
      throw new Error(`line ${line}: not ${bytes} bytes in hexadecimal`);
    return Array.from({ length: bytes }, (_, i) => parseInt(word.substr(2 * i, 2), 16));
  };
  return text.split('\n').filter((line) => line.trim()).map((line, i) => {
    const [deal, verdict, ms, table, cursor] = line.trim().split(/\s+/);
    if (!['won', 'lost', 'unknown'].includes(verdict))
      throw new Error(`line ${i + 1}: no verdict`);
    return { deal: Number(deal), native: verdict, nativeMs: Number(ms),
      table: hex(table, TABLE_BYTES, i + 1), cursor: hex(cursor, CURSOR_BYTES, i + 1) };
  });
}

if (!fs.existsSync(positionsFile)) {
  console.error(`no positions in ${positionsFile}: run bash bench/solverBench.sh 0 0 4 1000 first`);
  process.exit(1);
}
const positions = readPositions(fs.readFileSync(positionsFile, 'utf8'));

const { browser, url, close } = await startBrowser();
const page = await browser.newPage();
const errors = [];
page.on('pageerror', (error) => errors.push(String(error)));
page.on('console', (message) => {
  if (message.type() === 'error')
    errors.push(message.text());
});
await page.goto(url);
await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null, undefined,
  { timeout: 20000 });

// A worker of the page's own (page/solverWorker.js), asked as
// page/solverClient.js asks it; the first hint, not counted, waits for the
// solver to load.
await page.evaluate(() => {
  const worker = new Worker('solverWorker.js');
  let nextId = 1;
  const asked = new Map();
  worker.onmessage = (event) => {
    const { resolve, sent } = asked.get(event.data.id);
    asked.delete(event.data.id);
    resolve({ ...event.data, roundTrip: performance.now() - sent });
  };
  window.benchHint = (table, cursor, ms) => new Promise((resolve) => {
    const message = { kind: 'hint', id: nextId++, table: new Uint8Array(table), cursor: new Uint8Array(cursor), ms };
    asked.set(message.id, { resolve, sent: performance.now() });
    worker.postMessage(message);
  });
  window.benchHints = async (list, ms) => {
    const out = [];
    for (const { table, cursor } of list) {
      const answer = await window.benchHint(table, cursor, ms);
      out.push({ verdict: answer.answer.split(' ')[0], ms: answer.ms, roundTrip: answer.roundTrip });
    }
    return out;
  };
});
await page.evaluate(([p, ms]) => window.benchHints([p], ms), [positions[0], hintMs]);

const results = [];
for (let at = 0; at < positions.length; at += BATCH) {
  const batch = positions.slice(at, at + BATCH);
  results.push(...await page.evaluate(([list, ms]) => window.benchHints(list, ms),
    [batch.map(({ table, cursor }) => ({ table, cursor })), hintMs]));
  process.stderr.write(`\r${results.length} of ${positions.length}`);
}
process.stderr.write('\n');
await page.close();
await close();

// The q-th of a sorted list as bench/solverBench.sh takes it: the
// ceil(n q)-th value.
const percentile = (sorted, q) => sorted[Math.max(0, Math.ceil(sorted.length * q) - 1)];
function figures(name, list) {
  const sorted = [...list].sort((a, b) => a - b);
  const within = sorted.filter((v) => v <= GOAL_MS).length;
  console.log(`${name}: ${(100 * within / sorted.length).toFixed(1)} % within ${GOAL_MS} ms, median ` +
    `${percentile(sorted, 0.5).toFixed(1)} ms, 95th percentile ${percentile(sorted, 0.95).toFixed(1)} ms, ` +
    `the longest ${sorted[sorted.length - 1].toFixed(1)} ms`);
}
const counts = (verdicts) => ['won', 'lost', 'unknown'].map((v) => `${v} ${verdicts.filter((w) => w === v).length}`).join(', ');

console.log(`${positions.length} positions (${process.argv[3] || path.relative(process.cwd(), positionsFile)}), ` +
  `the page's hint budget ${hintMs} ms (the native bench's: 1000 ms)`);
figures('the search, timed inside the worker', results.map((r) => r.ms));
figures('the round trip, from the page', results.map((r) => r.roundTrip));
for (const verdict of ['won', 'lost']) {
  const times = results.filter((r) => r.verdict === verdict).map((r) => r.ms);
  if (times.length)
    figures(`  the search, ${verdict} in the page`, times);
}
const nativeMs = positions.map((p) => p.nativeMs).sort((a, b) => a - b);
const nativeWithin = (ms) => (100 * nativeMs.filter((v) => v <= ms).length / nativeMs.length).toFixed(1);
console.log(`native, the same positions (processor time): ${nativeWithin(100)} % within 100 ms, ` +
  `${nativeWithin(GOAL_MS)} % within ${GOAL_MS} ms, median ${percentile(nativeMs, 0.5)} ms, ` +
  `95th percentile ${percentile(nativeMs, 0.95)} ms`);
// the page's search against the native one, where both decided and the
// native one took long enough for its clock to tell
const ratios = positions.map((p, i) => [p, results[i]])
  .filter(([p, r]) => p.native !== 'unknown' && r.verdict !== 'unknown' && p.nativeMs >= 10)
  .map(([p, r]) => r.ms / p.nativeMs).sort((a, b) => a - b);
if (ratios.length)
  console.log(`the page's search against the native one (${ratios.length} positions decided by both in 10 ms or more ` +
    `natively): median ${percentile(ratios, 0.5).toFixed(2)} times as long`);
console.log(`page verdicts: ${counts(results.map((r) => r.verdict))}`);
console.log(`native verdicts: ${counts(positions.map((p) => p.native))}`);

const faults = [], pageOnly = [], nativeOnly = [];
positions.forEach((p, i) => {
  const verdict = results[i].verdict;
  if (verdict === p.native)
    return;
  if (verdict === 'unknown')
    nativeOnly.push(`${p.deal} (${p.native})`);
  else if (p.native === 'unknown')
    pageOnly.push(`${p.deal} (${verdict}, ${results[i].ms.toFixed(0)} ms)`);
  else
    faults.push(`deal ${p.deal}: the page says ${verdict}, the native bench ${p.native}`);
});
console.log(`decided in the page only: ${pageOnly.length}${pageOnly.length ? ': ' + pageOnly.join(', ') : ''}`);
console.log(`decided natively only: ${nativeOnly.length}${nativeOnly.length ? ': ' + nativeOnly.join(', ') : ''}`);
for (const fault of faults)
  console.log(`FAULT: ${fault}`);
for (const error of errors)
  console.log(`page error: ${error}`);
process.exit(faults.length || errors.length ? 1 : 0);
