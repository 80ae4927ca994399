// The web build played with the mouse, with a finger and with a gamepad in
// headless Chromium: whole games by clicks alone and by taps alone, a drag,
// the page's own buttons, the page on a phone's screen upright and on its
// side, and a gamepad that is connected after the page has loaded (the test
// stands in for navigator.getGamepads). What the game did is read from its
// records in the page's memory, what it shows from the canvas.
//
//   node tests/web/pointer.test.mjs PAGE_DIR
//
// Exits 77 (a skip) when Chromium cannot start here.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';

import { isWon, chooseMove } from './player.mjs';
import {
  startBrowser, openGame, pixels, count, WHITE, LIGHT_BLUE, columnX, rowY, watchIdle, idleSince, settledLayout,
} from './browserPage.mjs';
import { PointerPlayer, STOCK, WASTE, cardPoint, topPoint } from './pointerPlayer.mjs';

const { browser, url, close } = await startBrowser();
after(close);

// The deal of ticks 10 is won by the simple player (see browser.test.mjs);
// the deal of ticks 35 has an ace on column 3, under the cursor.
const WON_DEAL_TICKS = 10;
const ACE_DEAL_TICKS = 35;
// While a gamepad is open the game's idle wait looks at it this often
// (page/pageHooks.cpp).
const GAMEPAD_POLL_MS = 8;

const PHONE = { width: 390, height: 844 };
const PHONE_ON_ITS_SIDE = { width: 844, height: 390 };
const TOUCH = { hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

// Waits until an (asynchronous) test of the page holds.
async function waitUntil(what, check, timeout = 10000) {
  const until = Date.now() + timeout;
  while (!(await check())) {
    if (Date.now() > until)
      throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// The opaque part of the canvas above the table (#carried): its bounding box
// in table pixels, or null when it is all clear.
const carriedBox = (page) => page.evaluate(() => {
  const data = document.getElementById('carried').getContext('2d').getImageData(0, 0, 320, 240).data;
  let box = null;
  for (let y = 0; y < 240; ++y)
    for (let x = 0; x < 320; ++x)
      if (data[(y * 320 + x) * 4 + 3] === 255) {
        if (!box)
          box = { left: x, top: y, right: x, bottom: y };
        box.left = Math.min(box.left, x);
        box.right = Math.max(box.right, x);
        box.bottom = y;
      }
  return box && { x: box.left, y: box.top, width: box.right - box.left + 1, height: box.bottom - box.top + 1 };
});

const setTicks = (page, ticks) => page.evaluate((t) => { window.klondikeTicks = t; }, ticks);
const volume = (page) => page.evaluate(() => window.Module.HEAP8[window.Module._volume]);
const box = (page, selector) => page.evaluate((s) => document.querySelector(s).getBoundingClientRect().toJSON(), selector);
const middle = (rect) => [rect.left + rect.width / 2, rect.top + rect.height / 2];

// One of the page's buttons, clicked or tapped where it lies once the
// layout has settled.
async function pushButton(page, selector, { touch = false } = {}) {
  const id = selector.replace(/^#/, '');
  const [x, y] = middle((await settledLayout(page, [id]))[id]);
  if (touch)
    await page.touchscreen.tap(x, y);
  else
    await page.mouse.click(x, y);
}

async function playWholeGame(game, player, how) {
  const { page, errors } = game;
  await setTicks(page, WON_DEAL_TICKS);
  await pushButton(page, '#new-deal', { touch: player.touch });
  const dealt = await player.settle();
  assert.deepEqual(dealt.columns.map((c) => c.length), [1, 2, 3, 4, 5, 6, 7]);
  assert.equal(dealt.deck.length, 24);

  const { state, moves } = await player.playGame();
  const up = state.foundations.reduce((n, pile) => n + pile.length, 0);
  assert.ok(isWon(state), `not won after ${moves.length} moves: ${up} cards up`);
  assert.equal(up, 52);
  for (const pile of state.foundations) {
    assert.deepEqual(pile.map((c) => c.num), [...Array(13).keys()]);
    assert.ok(pile.every((c) => c.kind === pile[0].kind), 'one suit to a foundation');
  }
  console.log(`# won ${how}: ${moves.length} moves, ${player.clicks} ${player.touch ? 'taps' : 'clicks'}`);
  assert.deepEqual(errors, []);
}

test('a whole game is played to the foundations by mouse clicks alone', async () => {
  const game = await openGame(browser, url);
  await playWholeGame(game, new PointerPlayer(game.page), 'by clicks (the table at 2x)');
  await game.close();
});

test('a whole game is played to the foundations by taps alone on a phone', async () => {
  const game = await openGame(browser, url, { viewport: PHONE, context: TOUCH });
  await playWholeGame(game, new PointerPlayer(game.page, { touch: true }), 'by taps (a phone held upright)');
  await game.close();
});

// The drag at two page scales: the carried run is drawn in table pixels, so
// it must land under the pointer whatever the table is blown up by.
const DRAG_SCALES = [
  { viewport: { width: 1000, height: 600 }, scale: 2 },
  { viewport: { width: 1700, height: 1000 }, scale: 4 },
];

async function dragARun({ viewport, scale }) {
  const game = await openGame(browser, url, { viewport });
  const { page, errors } = game;
  const table = await box(page, '#canvas');
  assert.equal(table.width, 320 * scale, `the table at ${scale}x in a ${viewport.width}x${viewport.height} page`);
  const player = new PointerPlayer(page);
  await setTicks(page, WON_DEAL_TICKS);
  await pushButton(page, '#new-deal');
  let state = await player.settle();
  // the player's moves until the first that carries a run from a column
  let move = chooseMove(state);
  for (let i = 0; i < 60 && !(move && move.kind === 'run'); ++i) {
    state = move ? await player.play(move) : await player.turn();
    move = chooseMove(state);
  }
  assert.ok(move && move.kind === 'run', 'the game has a run to move');

  const from = await player.pagePoint(cardPoint(state, move.from, move.row));
  const to = await player.pagePoint(topPoint(state, move.to));
  await player.later();
  await page.mouse.move(...from);
  await page.mouse.down();
  await page.mouse.move(...to, { steps: 8 });
  const dragging = await player.waitFor('the cursor to follow the drag',
    (s) => s.holding && s.cursor.column === move.to);
  assert.equal(dragging.holdColumn, move.from);
  assert.equal(dragging.holdRow, move.row);
  // the run under the pointer, above the table, held where it was taken
  const [fromX, fromY] = cardPoint(state, move.from, move.row);
  const [toX, toY] = topPoint(state, move.to);
  const run = dragging.columns[move.from].length - move.row;
  const expected = { x: toX - (fromX - columnX(move.from)), y: toY - (fromY - rowY(move.row)),
                     width: 36, height: 49 + 11 * (run - 1) };
  let carried = null;
  await waitUntil('the carried run drawn under the pointer', async () =>
    JSON.stringify(carried = await carriedBox(page)) === JSON.stringify(expected), 5000).catch(() => {});
  assert.deepEqual(carried, expected, 'the carried run lies under the pointer');
  // the white arrow under the column that takes the run
  const n = dragging.columns[move.to].length;
  const arrow = await pixels(page, 46 * move.to + 17, 11 * n + 96, 10, 14);
  assert.ok(count(arrow, WHITE) > 20, `the white arrow under column ${move.to}`);
  await page.mouse.up();
  state = await player.settle();
  assert.ok(!state.holding, 'the run is dropped where it was let go');
  await waitUntil('the carried run taken away', async () => (await carriedBox(page)) === null);
  assert.equal(state.columns[move.from].length, move.row);
  assert.deepEqual(state.columns[move.to].slice(0, n), dragging.columns[move.to]);
  assert.deepEqual(state.columns[move.to].slice(n), dragging.columns[move.from].slice(move.row));

  // a card lifted and let go outside the canvas stays carried
  const top = state.columns.findIndex((c) => c.length > 0);
  await player.later();
  await page.mouse.move(...(await player.pagePoint(topPoint(state, top))));
  await page.mouse.down();
  await page.mouse.move(2, 2, { steps: 4 });
  await page.mouse.up();
  state = await player.settle();
  assert.ok(state.holding, 'let go outside the table, the hand stays carried');
  assert.equal(state.holdColumn, top);
  state = await player.click([110, 27]);
  assert.ok(!state.holding, 'a click on the empty table puts it back');
  assert.deepEqual(errors, []);
  await game.close();
}

for (const drag of DRAG_SCALES)
  test(`a run is dragged to a column at ${drag.scale}x: the carried run and the arrow follow the pointer, and a drag let go outside keeps the hand`,
    () => dragARun(drag));

test('the page buttons work with the mouse and with a finger', async () => {
  for (const touch of [false, true]) {
    const game = await openGame(browser, url, touch ? { viewport: PHONE, context: TOUCH } : {});
    const { page, errors, player } = game;
    const how = touch ? 'tapped' : 'clicked';
    // a new deal: the deal of the ticks set
    await setTicks(page, ACE_DEAL_TICKS);
    await pushButton(page, '#new-deal', { touch });
    let state = await player.settle();
    assert.equal(state.columns[3][3].num, 0, `${how}, New deal deals again`);
    assert.equal(state.buttons.heldSelect, 0, 'SELECT is let go with the button');
    // the volume, down twice and up (without the settling key, which is
    // volume up)
    for (const [id, expected] of [['#volume-down', 117], ['#volume-down', 107], ['#volume-up', 117]]) {
      await pushButton(page, id, { touch });
      await waitUntil(`${how}, ${id} to make the volume ${expected}`, async () => (await volume(page)) === expected);
    }
    // the peek, held for as long as the button is down
    if (!touch) {
      const card = () => pixels(page, columnX(3) + 1, rowY(3) + 1, 33, 46);
      await page.mouse.move(...middle((await settledLayout(page, ['peek'])).peek));
      await page.mouse.down();
      state = await player.waitFor('A to be held', (s) => s.buttons.heldA === 1);
      await waitUntil('the peeked card', async () => count(await card(), LIGHT_BLUE) > 200);
      await page.mouse.move(5, 5); // off the button, still held
      await player.settle();
      assert.equal((await player.state()).buttons.heldA, 1, 'the peek lasts while the button is down');
      await page.mouse.up();
      await player.waitFor('A to be let go', (s) => s.buttons.heldA === 0);
      await player.settle();
      assert.equal(count(await card(), LIGHT_BLUE), 0, 'the peeked card is taken away');
    } else {
      await pushButton(page, '#peek', { touch });
      state = await player.settle();
      assert.equal(state.buttons.heldA, 0, 'a tap on Peek lets A go again');
    }
    assert.deepEqual(errors, []);
    await game.close();
  }
});

test('the page fits a phone upright and on its side, and taps land where they are aimed', async () => {
  for (const viewport of [PHONE, PHONE_ON_ITS_SIDE]) {
    const game = await openGame(browser, url, { viewport, context: TOUCH });
    const { page, errors } = game;
    const player = new PointerPlayer(page, { touch: true });
    const what = `${viewport.width}x${viewport.height}`;
    const canvas = await box(page, '#canvas');
    const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= viewport.width + 0.01 && r.bottom <= viewport.height + 0.01;
    assert.ok(inside(canvas), `${what}: the table lies in the screen: ${JSON.stringify(canvas)}`);
    assert.ok(canvas.width >= 320, `${what}: the table is at least its own size`);
    // (the page's layout holds sizes to 1/64 of its pixel)
    const devicePixels = canvas.width * 3 / 320;
    assert.ok(Math.abs(devicePixels - Math.round(devicePixels)) < 0.01,
      `${what}: a table pixel is ${devicePixels} of the screen's pixels`);
    for (const id of ['new-deal', 'peek', 'volume-down', 'volume-up']) {
      const button = await box(page, `#${id}`);
      assert.ok(inside(button), `${what}: ${id} lies in the screen: ${JSON.stringify(button)}`);
      assert.ok(button.height >= 44 && button.width >= 44, `${what}: ${id} is big enough for a finger`);
      assert.ok(button.top >= canvas.bottom || button.left >= canvas.right, `${what}: ${id} is not on the table`);
    }
    // a tap on the stock, on the waste, on the empty table
    let state = await player.click(STOCK);
    assert.equal(state.isDeck, 1, `${what}: the stock tapped turns up a card`);
    state = await player.click(WASTE);
    assert.ok(state.holding && state.cursor.area === 1, `${what}: the waste tapped is taken`);
    state = await player.click([110, 27]);
    assert.ok(!state.holding, `${what}: the empty table tapped puts it back`);
    console.log(`# ${what}: the table at ${(canvas.width / 320).toFixed(3)}x, ${Math.round(devicePixels)} screen pixels to a table pixel`);
    assert.deepEqual(errors, []);
    await game.close();
  }
});

// A stand-in for the browser's Gamepad API: one standard-mapping pad that
// the test connects, presses and pushes.
function fakeGamepad() {
  const pad = {
    id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    axes: [0, 0, 0, 0],
  };
  window.testPad = { pad, connected: false };
  navigator.getGamepads = () => [window.testPad.connected ? pad : null, null, null, null];
}

test('a gamepad connected after the page has loaded plays as the console', async () => {
  const game = await openGame(browser, url, { init: fakeGamepad });
  const { page, errors, player } = game;
  await watchIdle(page);
  // each change of the pad returns the count of the game's idle waits as it
  // was made (see watchIdle)
  const setButton = (index, pressed) => page.evaluate(([index, pressed]) => {
    const { pad } = window.testPad;
    pad.buttons[index] = { pressed, touched: pressed, value: pressed ? 1 : 0 };
    pad.timestamp += 1;
    return window.klondikeIdle.count;
  }, [index, pressed]);
  const setStick = (x, y) => page.evaluate(([x, y]) => {
    const { pad } = window.testPad;
    pad.axes[0] = x;
    pad.axes[1] = y;
    pad.timestamp += 1;
    return window.klondikeIdle.count;
  }, [x, y]);
  // A change that has no effect to wait for has been taken once the game has
  // looked at the pad since and gone idle again.
  const taken = async (change, what) => idleSince(page, await change, what);
  const hold = async (index, what, check) => {
    await setButton(index, true);
    return player.waitFor(what, check);
  };
  const letGo = (index) => taken(setButton(index, false), `button ${index} let go`);
  await setTicks(page, ACE_DEAL_TICKS);
  await pushButton(page, '#new-deal');
  const dealt = await player.settle();
  assert.equal(dealt.columns[3][3].num, 0);

  // not connected yet: the pad does nothing (the game, woken by the keys of
  // settle, has looked for pads with R held down)
  await setButton(5, true);
  await player.settle();
  await setButton(5, false);
  let state = await player.settle();
  assert.equal(state.foundations[0].length, 0, 'a pad that is not connected does nothing');

  await page.evaluate(() => {
    window.testPad.connected = true;
    window.dispatchEvent(new Event('gamepadconnected'));
  });
  // the game has opened the pad once its idle wait looks at it
  await page.waitForFunction((ms) => window.klondikeIdle.ms === ms, GAMEPAD_POLL_MS, { timeout: 10000 });
  // the right shoulder: R sends the ace of column 3 up
  state = await hold(5, 'R to send the ace up', (s) => s.foundations[0].length === 1);
  await letGo(5);
  assert.equal(state.foundations[0][0].num, 0);
  // the left shoulder: L turns up a card; the top button: Y takes it; the
  // left one: X puts it back; the bottom one: A, the peek
  await hold(4, 'L', (s) => s.buttons.heldL === 1 && s.isDeck === 1);
  await letGo(4);
  state = await hold(3, 'Y', (s) => s.holding && s.cursor.area === 1);
  assert.equal(state.buttons.heldY, 1);
  await letGo(3);
  await hold(2, 'X', (s) => !s.holding);
  await letGo(2);
  await hold(0, 'A', (s) => s.buttons.heldA === 1);
  await letGo(0);
  state = await player.waitFor('A to be let go', (s) => s.buttons.heldA === 0);

  // the d-pad's right: the cursor steps right
  const start = state.cursor.column;
  await hold(15, 'right', (s) => s.buttons.heldRight === 1);
  await letGo(15);
  state = await player.waitFor('right to be let go', (s) => s.buttons.heldRight === 0 && s.buttons.dx === 0);
  const right = (state.cursor.column - start + 7) % 7;
  // (the page's clock stands still here: a held direction never repeats)
  assert.equal(right, 1, `the d-pad stepped right once: column ${start} to ${state.cursor.column}`);
  // the left stick: within its dead zone nothing; pushed past half way left,
  // one step; let go only once back within three eighths, so that a push out
  // again before that is no new press; near a diagonal, the diagonal
  const column = state.cursor.column;
  const leftOf = (n) => (column - n + 7) % 7;
  await taken(setStick(-0.45, 0), 'the stick within the dead zone');
  assert.equal((await player.state()).buttons.heldLeft, 0, 'within the dead zone the stick is no direction');
  await setStick(-0.9, 0);
  await player.waitFor('the stick to step left', (s) => s.cursor.column === leftOf(1));
  await taken(setStick(-0.42, 0), 'the stick back to 0.42');
  await taken(setStick(-0.9, 0), 'the stick out again');
  assert.equal((await player.state()).cursor.column, leftOf(1), 'still left until back within three eighths');
  await taken(setStick(-0.3, 0), 'the stick back to 0.3');
  await setStick(-0.9, 0);
  await player.waitFor('a new push of the stick to step left', (s) => s.cursor.column === leftOf(2));
  await setStick(-0.3, 0);
  state = await player.waitFor('the stick to let left go', (s) => s.buttons.heldLeft === 0 && s.buttons.dx === 0);
  await setStick(0.7, -0.7);
  await player.waitFor('the stick to hold up-right', (s) => s.buttons.heldUpRight === 1 && s.buttons.heldRight === 0);
  await setStick(0, 0);
  await player.waitFor('the stick to let up-right go', (s) => s.buttons.heldUpRight === 0);
  // the right button: B lifts the card under the cursor; X puts it back
  await hold(1, 'B to lift', (s) => s.holding);
  await letGo(1);
  await hold(2, 'X', (s) => !s.holding);
  await letGo(2);
  // back: SELECT deals again
  await setTicks(page, WON_DEAL_TICKS);
  state = await hold(8, 'SELECT', (s) => s.buttons.heldSelect === 1 && s.foundations[0].length === 0);
  assert.notDeepEqual(state.columns, dealt.columns, 'SELECT deals again');
  await setButton(8, false);
  await player.waitFor('SELECT to be let go', (s) => s.buttons.heldSelect === 0);
  // start: START ends the game
  await setButton(9, true);
  await page.waitForFunction(() => window.klondike.ended, undefined, { timeout: 10000 });
  assert.deepEqual(errors, []);
  await game.close();
});
