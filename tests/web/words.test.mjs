// The page for a player who cannot see the table or uses no pointer, in
// headless Chromium: every cursor move and step told in the live region and
// in the accessibility tree (read over CDP), with the right words for a
// table of positions; a known deal won by a player who reads only those
// words and presses only keys; an audit of the page (axe-core) while
// playing, carrying, with a notice and won; and a tour of every control
// with the keyboard alone.
//
//   node tests/web/words.test.mjs PAGE_DIR
//
// Exits 77 (a skip) when Chromium cannot start here.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startBrowser, openGame } from './browserPage.mjs';
import { WordsPlayer } from './wordsPlayer.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const AXE = path.join(here, 'node_modules/axe-core/axe.min.js');
const { browser, url, close } = await startBrowser();
after(close);

// The deal of ticks 10 (deal 1001), which the simple player wins (see
// browser.test.mjs).
const WON_DEAL_TICKS = 10;

// The audit's script is the test's, not the page's: the page's own policy
// is set aside for it.
async function openDeal() {
  const game = await openGame(browser, url, { context: { bypassCSP: true } });
  await game.page.evaluate((ticks) => { window.klondikeTicks = ticks; }, WON_DEAL_TICKS);
  return { ...game, words: new WordsPlayer(game.page) };
}

// What the accessibility tree holds: the table's name and description, and
// the polite live region's text.
async function accessibility(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const value = (v) => (v && v.value) || '';
  const table = nodes.find((n) => value(n.role) === 'application');
  // (the banner and the notice are live regions of their own, as status)
  const live = nodes.find((n) => value(n.role) !== 'status' &&
    (n.properties || []).some((p) => p.name === 'live' && value(p.value) === 'polite'));
  const textOf = (node) => (node.childIds || []).map((id) => nodes.find((n) => n.nodeId === id))
    .filter(Boolean).map((n) => (value(n.role) === 'StaticText' ? value(n.name) : textOf(n))).join('');
  return { name: value(table && table.name), description: value(table && table.description), live: live ? textOf(live) : null };
}

async function audit(page, state) {
  await page.addScriptTag({ path: AXE });
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  assert.deepEqual(violations, [], `${state}: the audit finds nothing`);
}

test('every cursor move and step is told, in the live region and the accessibility tree, in the right words', async () => {
  const { page, errors, words, close: closeGame } = await openDeal();
  const start = await words.region();
  assert.match(start.text, /^deal 0: column 4: /, 'the first deal is told as the page opens');
  // [key, the words it brings]
  const SCRIPT = [
    ['n', 'deal 1001: column 4: ace of hearts'],
    ['r', 'sent up: ace of hearts, ace of spades, two of hearts; the five of spades turned up; the ten of clubs turned up'],
    ['ArrowRight', 'column 5: face-down card 3 of 4'],
    ['r', 'nothing goes up; column 5: face-down card 3 of 4'],
    ['ArrowLeft', 'column 4: five of spades'],
    ['ArrowLeft', 'column 3: king of spades'],
    // within one column, only what changed
    ['ArrowUp', 'face-down card 2 of 2'],
    ['ArrowDown', 'king of spades'],
    ['b', 'carrying king of spades; column 3, king of spades, where it came from'],
    ['ArrowRight', 'column 4, five of spades, does not take it'],
    ['b', 'not dropped; carrying king of spades; column 4, five of spades, does not take it'],
    ['x', 'put back; column 3: king of spades'],
    ['l', 'turned: two of diamonds'],
    ['y', 'carrying two of diamonds; column 3, king of spades, does not take it'],
    ['x', 'put back; column 3: king of spades'],
    ['u', 'undone: turned: two of diamonds; now column 3: king of spades'],
    ['u', 'undone: sent up: ace of hearts, ace of spades, two of hearts; the five of spades turned up; the ten of ' +
      'clubs turned up; now column 4: ace of hearts'],
    ['Shift+U', 'redone: sent up: ace of hearts, ace of spades, two of hearts; the five of spades turned up; the ' +
      'ten of clubs turned up'],
    ['Shift+U', 'turned: two of diamonds'],
    ['d', 'column 3: king of spades; two cards face down'],
    ['t', 'the waste: two of diamonds, 23 in the stock. foundations: two of hearts, ace of spades, empty, empty. ' +
      'column 1: four of hearts. column 2: eight of spades; one card face down. column 3: king of spades; two cards ' +
      'face down. column 4: five of spades; two cards face down. column 5: four of spades; four cards face down. ' +
      'column 6: ten of clubs; three cards face down. column 7: seven of hearts; six cards face down.'],
    // asked again: said again
    ['d', 'column 3: king of spades; two cards face down'],
  ];
  let said = (await words.region()).said;
  for (const [key, expected] of SCRIPT) {
    const heard = await words.key(key);
    assert.equal(heard, expected, `the words of ${key}`);
    const now = await words.region();
    assert.equal(now.said, said + 1, `${key} is told once`);
    said = now.said;
    const tree = await accessibility(page);
    assert.equal(tree.name, 'Klondike table');
    assert.ok(tree.description.endsWith(expected), `the table's description ends with the words of ${key}: ${tree.description}`);
    assert.equal(tree.live.trim(), expected, `the live region in the accessibility tree after ${key}`);
  }
  await audit(page, 'playing');
  await words.key('b');
  await audit(page, 'carrying');
  assert.deepEqual(errors, []);
  await closeGame();
});

test('a known deal is won by a player who reads only the words and presses only keys', async () => {
  const { page, errors, words, close: closeGame } = await openDeal();
  assert.match(await words.key('n'), /^deal 1001: /);
  const { last, moves } = await words.playGame();
  assert.match(last, /won in \d+ moves, \d+:\d\d$/, `won: the last words: ${last}`);
  console.log(`# won from the words alone in ${moves.length} moves (${moves.filter((m) => m.kind === 'turn').length} ` +
    `deck turns), ${words.heard.length} keys; the last words: ${last}`);
  await page.waitForFunction(() => !document.getElementById('won').hidden);
  await audit(page, 'won');
  assert.deepEqual(errors, []);
  await closeGame();
});

test('every control is reached with Tab, shows its focus, and has a key of its own', async () => {
  const { page, errors, words, close: closeGame } = await openDeal();
  await words.key('n');
  await words.key('l');
  await words.key('l');
  await words.key('u'); // (Undo and Redo enabled)
  const dealNumber = () => page.evaluate(() => document.getElementById('deal-number').textContent);
  assert.equal(await dealNumber(), '1001');
  const saidBefore = (await words.region()).said;

  // the order of the page: the table, then every button shown and enabled
  // and the list of keys, as they come (the solver's buttons lie in the
  // list, after its own focus)
  const expected = await page.evaluate(() => ['canvas',
    ...[...document.querySelectorAll('#controls button, #extras button, #keys')]
      .filter((b) => !b.disabled && b.getClientRects().length > 0).map((b) => b.id)]);
  for (const id of ['new-deal', 'peek', 'volume-down', 'volume-up', 'undo', 'redo', 'restart', 'copy-link', 'keys'])
    assert.ok(expected.includes(id), `${id} is among the controls`);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the table has the focus at first');
  const tour = [];
  for (let i = 0; i < expected.length; ++i) {
    const focused = await page.evaluate(() => {
      const e = document.activeElement;
      const style = getComputedStyle(e);
      return { id: e.id, visible: e.matches(':focus-visible'), outline: style.outlineStyle, width: parseFloat(style.outlineWidth) };
    });
    tour.push(focused.id);
    assert.ok(focused.visible && focused.outline !== 'none' && focused.width >= 1,
      `${focused.id} shows a focus ring: ${JSON.stringify(focused)}`);
    await page.keyboard.press('Tab');
  }
  assert.deepEqual(tour, expected, 'Tab goes through the controls in the order of the page');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), expected[expected.length - 1], 'Shift+Tab goes back');
  assert.equal(await dealNumber(), '1001', 'Tab deals no new game');
  assert.equal((await words.region()).said, saidBefore, 'Tab is not the game\'s');

  // each key, listed beside the table
  const keyList = await page.evaluate(() => document.getElementById('keys').innerText);
  for (const key of ['N', 'Shift+N', 'T', 'D', 'C', 'V', 'Tab', 'U', 'Shift+U'])
    assert.ok(keyList.replace(/\s*\+\s*/g, '+').includes(key), `the list of keys names ${key}`);
  const shortcuts = await page.evaluate(() => [...document.querySelectorAll('#controls button, #extras button')]
    .map((b) => [b.id, b.getAttribute('aria-keyshortcuts')]));
  for (const [id, keys] of shortcuts)
    assert.ok(keys, `${id} names its key`);

  // Return on a focused button is the button's, not START
  await page.focus('#redo');
  assert.match(await words.key('Enter'), /^turned: two of spades$/, 'Return on Redo redoes');
  assert.equal(await page.evaluate(() => window.klondike.ended), false, 'Return on a button does not end the game');
  await page.focus('#undo');
  assert.match(await words.key(' '), /^undone: turned: /, 'Space on a focused button presses it');
  await page.focus('#canvas');
  await words.key('l');
  assert.match(await words.key('Shift+N'), /^deal 1001: column 4: /, 'Shift+N deals this game again');
  await words.key('l');
  assert.match(await words.key('n'), /^deal \d+: column 4: /, 'N deals a new game');
  await page.keyboard.press('c');
  await page.waitForFunction(() => !document.getElementById('deal-notice').hidden);
  assert.match(await page.evaluate(() => document.getElementById('deal-notice').textContent), /deal \d+/, 'C: the link');
  await audit(page, 'a notice');
  if (await page.evaluate(() => !document.getElementById('fullscreen').hidden)) {
    await page.keyboard.press('v');
    await page.waitForFunction(() => document.getElementById('fullscreen').getAttribute('aria-pressed') === 'true');
    await page.keyboard.press('v');
    await page.waitForFunction(() => document.getElementById('fullscreen').getAttribute('aria-pressed') === 'false');
  }
  // N from a focused button too: the page's keys work wherever the focus is
  // (a deal of another number)
  await page.evaluate(() => { window.klondikeTicks = 20; });
  await page.focus('#volume-up');
  assert.match(await words.key('n'), /^deal \d+: /);
  assert.deepEqual(errors, []);
  await closeGame();
});

test('the page zooms with two fingers outside the table, and its text follows the browser\'s size', async () => {
  const game = await openGame(browser, url, { context: { bypassCSP: true } });
  const { page } = game;
  const meta = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
  assert.doesNotMatch(meta, /user-scalable\s*=\s*(no|0)|maximum-scale/, 'the viewport allows zoom');
  const touch = await page.evaluate(() => Object.fromEntries(['html', 'body', '#canvas', '#keys'].map((s) =>
    [s, getComputedStyle(document.querySelector(s)).touchAction])));
  assert.deepEqual(touch, { html: 'manipulation', body: 'manipulation', '#canvas': 'none', '#keys': 'pan-y pinch-zoom' });
  // a larger text size in the browser: the page's text grows with it
  const sizes = (rootPx) => page.evaluate((px) => {
    document.documentElement.style.fontSize = px ? `${px}px` : '';
    return ['body', '#controls h1', '#deal-notice'].map((s) => parseFloat(getComputedStyle(document.querySelector(s)).fontSize));
  }, rootPx);
  const normal = await sizes(null);
  const large = await sizes(24);
  large.forEach((size, i) => assert.equal(size, normal[i] * 1.5, `each text is in rem: ${normal} then ${large}`));
  await sizes(null);
  await game.close();
});
