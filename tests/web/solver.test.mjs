// The solver's help in the page, in headless Chromium: none of the solver
// is fetched until the player asks; the Hint button and H tell the move
// and put the cursor on its card; hints followed move by move win the
// game's cards face up, and Finish then sends every card up through the
// game, or by itself when the player turned that on; "Can it be won?" and
// winnable deals. The time of each hint's search is printed, a figure, not
// a check.
//
//   node tests/web/solver.test.mjs PAGE_DIR
//
// Exits 77 (a skip) when Chromium cannot start here.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';

import { startBrowser, openGame } from './browserPage.mjs';
import { isFaceUp } from './player.mjs';

const { browser, url, close } = await startBrowser();
after(close);

const SOLVER_FILES = ['solverClient.js', 'solverWorker.js', 'klondike-solver.js', 'klondike-solver.wasm'];
const RANKS = ['A', '2', '3', '4', '5', '6', '7', '8', '9', '10', 'J', 'Q', 'K'];
const SUITS = ['♥', '♦', '♠', '♣'];
const nameOf = (card) => `the ${RANKS[card.num % 100]}${SUITS[card.kind - 1]}`;
const top = (pile) => pile[pile.length - 1];

function notice(page) {
  return page.evaluate(() => {
    const element = document.getElementById('deal-notice');
    return element.hidden ? null : element.textContent;
  });
}

// Asks for a hint (the button, else the key) and waits for its line.
async function hint(game, how = 'button') {
  await game.page.evaluate(() => { document.getElementById('deal-notice').hidden = true; });
  if (how === 'button')
    await game.page.click('#hint');
  else
    await game.page.keyboard.press('h');
  await game.page.waitForFunction(() => !document.getElementById('deal-notice').hidden, undefined,
    { timeout: 20000 });
  return notice(game.page);
}

// The column a hint's words put a card onto.
function targetColumn(words, state) {
  const empty = /onto the empty column (\d)$/.exec(words);
  if (empty)
    return Number(empty[1]) - 1;
  const onto = /onto (the \S+)$/.exec(words)[1];
  const column = state.columns.findIndex((c) => c.length && isFaceUp(top(c)) && nameOf(top(c)) === onto);
  assert.ok(column >= 0, `${words}: no column shows ${onto}`);
  return column;
}

// The card a hint names is the one under the cursor (the waste's, or the
// deck for a turn), and the move is made from there with the keys.
async function follow(game, words) {
  const player = game.player;
  const state = await player.state();
  const move = words.slice('Hint: '.length);
  if (move === 'turn the deck')
    return player.press('l');
  const card = / from the waste/.test(move) ? state.deck[state.deckPos] :
    / down onto /.test(move) ? top(state.foundations[state.cursor.foundation]) :
    state.columns[state.cursor.column][state.cursor.row];
  assert.ok(move.startsWith(nameOf(card) + ' '), `${words}: the cursor is on ${nameOf(card)}`);
  if (/ up from the waste$/.test(move)) {
    await player.press('y');
    return player.press('r');
  }
  if (/ up$/.test(move))
    return player.press('r');
  await player.press(/ from the waste/.test(move) ? 'y' : 'b');
  await player.toColumn(targetColumn(move, state));
  return player.press('b');
}

test('the solver is fetched when first asked for; Hint and H tell the move with the cursor on its card', async () => {
  const requested = [];
  const game = await openGame(browser, url + '#deal=26');
  game.page.on('request', (request) => requested.push(new URL(request.url()).pathname.slice(1)));
  await game.player.settle();
  assert.deepEqual(requested.filter((name) => SOLVER_FILES.includes(name)), [], 'nothing of the solver on load');
  const before = await game.player.state();
  const words = await hint(game);
  assert.match(words, /^Hint: /);
  for (const name of SOLVER_FILES)
    assert.ok(requested.includes(name), `${name} fetched for the hint`);
  const after = await game.player.settle();
  assert.notDeepEqual(after.cursor, before.cursor, 'deal 26 starts with a move the cursor is not on');
  assert.ok(words.startsWith('Hint: ' + nameOf(after.columns[after.cursor.column][after.cursor.row]) + ' '), words);
  assert.equal(await hint(game, 'key'), words, 'H tells the same move');
  assert.deepEqual(game.errors, []);
  await game.close();
});

const cardsUp = (s) => s.foundations.reduce((n, f) => n + f.length, 0);

// (where the game's own sending up takes every card once the last one is
// turned face up, the next deal is played)
// Plays the deal by its hints until every card is face up.
async function playToFaceUp(game, times = []) {
  let state = await game.player.settle();
  for (let moves = 0; state.columns.some((c) => c.some((card) => !isFaceUp(card))); ++moves) {
    assert.ok(moves < 300, 'the hints turn every card face up');
    const words = await hint(game);
    assert.match(words, /^Hint: /);
    times.push(...await game.page.evaluate(() => window.klondikeSolverTimes.splice(0)));
    state = await follow(game, words);
  }
  return state;
}

let finishedDeal = null;

test('hints followed turn every card face up, and Finish sends every card up', async () => {
  const times = [];
  let finished = false;
  for (const deal of [26, 5, 7, 11, 12]) {
    const game = await openGame(browser, url + '#deal=' + deal);
    const state = await playToFaceUp(game, times);
    if (cardsUp(state) < 52) {
      finishedDeal = deal;
      await game.page.click('#finish');
      await game.player.waitFor('every card up', (s) => cardsUp(s) === 52, 60000);
      await game.page.waitForFunction(() => !document.getElementById('won').hidden, undefined, { timeout: 10000 });
      finished = true;
    }
    assert.deepEqual(game.errors, []);
    await game.close();
    if (finished)
      break;
  }
  assert.ok(finished, 'a deal was left with every card face up and some not up');
  times.sort((a, b) => a - b);
  console.log(`# ${times.length} hints, each deal played to every card face up: search median ` +
    `${times[times.length >> 1].toFixed(1)} ms, 95 % within ${times[Math.floor(times.length * 0.95)].toFixed(1)} ms, ` +
    `longest ${times[times.length - 1].toFixed(1)} ms`);
});

test('Finish by itself: once every card is face up, every card goes up with no Finish pressed', async () => {
  assert.ok(finishedDeal !== null, 'the test before found a deal to finish');
  const game = await openGame(browser, url + '#deal=' + finishedDeal);
  await game.page.click('#auto-finish');
  await game.page.waitForFunction(() => localStorage.getItem('klondike-autofinish') === '1', undefined,
    { timeout: 10000 });
  assert.equal(await game.page.getAttribute('#auto-finish', 'aria-pressed'), 'true');
  await playToFaceUp(game);
  await game.player.waitFor('every card up by itself', (s) => cardsUp(s) === 52, 60000);
  await game.page.waitForFunction(() => !document.getElementById('won').hidden, undefined, { timeout: 10000 });
  assert.deepEqual(game.errors, []);
  await game.page.evaluate(() => localStorage.removeItem('klondike-autofinish'));
  await game.close();
});

test('Can it be won? shows the verdict after every step; Winnable deals deals games the solver wins', async () => {
  const game = await openGame(browser, url + '#deal=26');
  const verdict = () => game.page.evaluate(() => {
    const element = document.getElementById('winnability');
    return element.hidden ? null : element.textContent;
  });
  await game.page.click('#can-win');
  await game.page.waitForFunction(() => document.getElementById('winnability').textContent.endsWith('Yes'),
    undefined, { timeout: 20000 });
  assert.equal(await game.page.getAttribute('#can-win', 'aria-pressed'), 'true');
  await game.page.evaluate(() => { document.getElementById('winnability').textContent = ''; });
  await game.player.press('l');
  await game.page.waitForFunction(() => document.getElementById('winnability').textContent.endsWith('Yes'),
    undefined, { timeout: 20000 });
  await game.page.keyboard.press('w');
  await game.page.waitForFunction(() => document.getElementById('winnability').hidden, undefined, { timeout: 10000 });
  assert.equal(await verdict(), null);
  assert.equal(await game.page.evaluate(() => localStorage.getItem('klondike-winnability')), null);

  // winnable deals: the next deal is one the solver found ahead, and wins
  await game.page.evaluate(() => {
    window.foundDeal = new Promise((resolve) => {
      const take = window.Module._webNextDeal;
      window.Module._webNextDeal = (n) => { take(n); resolve(n >>> 0); };
    });
  });
  await game.page.click('#winnable-deals');
  assert.equal(await game.page.evaluate(() => localStorage.getItem('klondike-winnable')), '1');
  const found = await game.page.evaluate(() => window.foundDeal);
  await game.page.click('#new-deal');
  await game.page.waitForFunction((n) => document.getElementById('deal-number').textContent === String(n),
    found, { timeout: 20000 });
  assert.match(await hint(game), /^Hint: /, `deal ${found} is won`);
  assert.deepEqual(game.errors, []);
  await game.close();
});
