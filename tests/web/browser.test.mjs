// The web build in headless Chromium: the page is served on 127.0.0.1 and
// played with key presses; what it shows is read from the canvas, what the
// game did from its records in the page's memory.
//
//   node tests/web/browser.test.mjs PAGE_DIR
//
// Exits 77 (a skip) when Chromium cannot start here; everything else that is
// missing is a failure, with the command that installs it.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { isWon, isFaceUp, colourOf, readRecords } from './player.mjs';
import {
  startBrowser, openGame as openGameIn, pixels, count, pixel, BLACK, WHITE, LIGHT_BLUE,
  columnX, rowY, frameX, frameY, foundationX, watchIdle, advanceClock,
} from './browserPage.mjs';

const { browser, url, pageDir, close } = await startBrowser();
after(close);

// Ticks that deal a game the player of player.mjs wins: with the clock held,
// all five tick readings of the deal are 10 (seed 10 * 10 * 10 + 10 / 10,
// dealt by glibc's generator, which the page carries).
const WON_DEAL_TICKS = 10;

// A held direction repeats once held this long (controls/controls.h).
const REPEAT_DELAY_MS = 250;

const TABLE_GREEN = [0, 127, 0];
const PURE_RED = [255, 0, 0];
const KEY_GREEN = [0, 255, 0];

const openGame = (viewport) => openGameIn(browser, url, viewport ? { viewport } : {});

// A card face lies at (x, y): mostly white, its body inside the outline.
async function assertCardFace(page, x, y, what) {
  const face = await pixels(page, x + 1, y + 1, 33, 46);
  assert.ok(count(face, WHITE) > face.length / 3, `${what}: no card face at (${x}, ${y})`);
  return face;
}

// The suit colour of the card at (x, y), from its rank in the top corner:
// 0 red, 1 black.
async function cornerColour(page, x, y) {
  const rank = await pixels(page, x + 1, y + 2, 5, 7);
  const red = count(rank, PURE_RED), black = count(rank, BLACK);
  assert.ok((red > 0) !== (black > 0), `the rank at (${x}, ${y}) is red or black: ${red} red, ${black} black`);
  return red > 0 ? 0 : 1;
}

// The cursor frame's black outline around (x, y), 37 x 50 (or its 12-row head).
async function assertFrame(page, x, y, what) {
  for (const [dx, dy] of [[5, 0], [5, 1], [0, 6], [1, 6], [35, 6], [36, 6], [18, 0]])
    assert.deepEqual(await pixel(page, x + dx, y + dy), BLACK, `${what}: frame pixel (${x + dx}, ${y + dy})`);
}

test('the page loads without errors and shows the first deal with the cursor on column 3', async () => {
  const { page, errors } = await openGame();
  const state = await page.evaluate(readRecords);

  // the records the test reads are the game's: a whole fresh deal
  assert.deepEqual(state.columns.map((c) => c.length), [1, 2, 3, 4, 5, 6, 7]);
  for (const column of state.columns)
    assert.deepEqual(column.map(isFaceUp), column.map((_, i) => i === column.length - 1));
  assert.equal(state.deck.length, 24);
  const all = [...state.columns.flat(), ...state.deck].map((c) => `${c.kind}/${c.num % 100}`);
  assert.equal(new Set(all).size, 52);
  assert.deepEqual(state.cursor, { column: 3, row: 3, area: 0, foundation: 0 });

  // the table: green between the panels and the columns
  const table = await pixels(page, 88, 20, 10, 10);
  assert.ok(count(table, TABLE_GREEN) > 0, 'the table green shows');
  assert.ok(table.every(([r, g, b]) => r < 40 && g > 100 && g < 140 && b < 40), 'the table is green');
  // a card face: the top card of column 3, and the cursor frame around it
  await assertCardFace(page, columnX(3), rowY(3), 'column 3');
  await assertFrame(page, frameX(3), frameY(3), 'column 3');
  // the logo's key colour never reaches the screen
  const screen = await pixels(page, 0, 0, 320, 240);
  assert.equal(count(screen, KEY_GREEN), 0, 'pure green (the logo key) on screen');

  // scaled by a whole factor, crisp, with the controls beside it
  const layout = await page.evaluate(() => {
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const controls = document.getElementById('controls').getBoundingClientRect();
    return {
      width: canvas.width, height: canvas.height, right: canvas.right, controlsLeft: controls.left,
      rendering: getComputedStyle(document.getElementById('canvas')).imageRendering,
      controls: document.getElementById('controls').innerText,
    };
  });
  assert.deepEqual([layout.width, layout.height], [640, 480]);
  assert.equal(layout.rendering, 'pixelated');
  assert.ok(layout.controlsLeft >= layout.right, 'the controls stand beside the table');
  for (const key of ['Tab', 'Return', 'L', 'keypad'])
    assert.ok(layout.controls.includes(key), `the controls name ${key}`);

  const timing = await page.evaluate(() => window.klondike.firstFrameMs);
  const sizes = ['index.html', 'klondike.js', 'klondike.wasm'].map((name) =>
    zlib.gzipSync(fs.readFileSync(path.join(pageDir, name)), { level: 9 }).length);
  console.log(`# first frame ${Math.round(timing)} ms after the page started loading; ` +
    `download ${sizes.reduce((a, b) => a + b)} bytes gzipped (page, js, wasm: ${sizes.join(', ')})`);
  assert.deepEqual(errors, []);
  await page.close();
});

// (the smallest window at which the table at 1 leaves room for every button
// is about 480 x 320; smaller ones are in app.test.mjs)
test('the table scales by whole factors to fit the window', async () => {
  for (const [viewport, scale] of [[{ width: 1400, height: 900 }, 3], [{ width: 700, height: 1100 }, 2],
    [{ width: 480, height: 320 }, 1]]) {
    const { page } = await openGame(viewport);
    const [box, controls] = await page.evaluate(() => ['canvas', 'controls'].map((id) =>
      document.getElementById(id).getBoundingClientRect().toJSON()));
    assert.deepEqual([box.width, box.height], [320 * scale, 240 * scale], JSON.stringify(viewport));
    if (scale > 1) {
      for (const rect of [box, controls])
        assert.ok(rect.left >= 0 && rect.top >= 0 && rect.right <= viewport.width && rect.bottom <= viewport.height,
          `${JSON.stringify(viewport)}: ${JSON.stringify(rect)} lies in the window`);
      assert.ok(controls.left >= box.right || controls.top >= box.bottom, 'the controls beside or below the table');
    }
    await page.close();
  }
});

test('the right arrow moves the frame to the right, keypad 4 brings it back', async () => {
  const { page, errors, player } = await openGame();
  let state = await player.step('ArrowRight');
  const { column, row } = state.cursor;
  assert.ok(column === 4 && row === 3, `the cursor went one column right: ${JSON.stringify(state.cursor)}`);
  // the columns right of 3 are deeper than row 3: only the frame's head shows
  await assertFrame(page, frameX(column), frameY(3), `column ${column}`);
  assert.notDeepEqual(await pixel(page, frameX(3) + 5, frameY(3)), BLACK, 'the frame left column 3');

  // (a step too far, onto the shorter column 2, brings the row up with it)
  state = await player.toColumn(3, { left: 'Numpad4', right: 'Numpad6' });
  assert.equal(state.cursor.column, 3);
  await assertFrame(page, frameX(3), frameY(state.cursor.row), 'back on column 3');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a press of an arrow is one step however short, and repeats once held past the first delay', async () => {
  const { page, errors, player } = await openGame();
  let column = (await player.state()).cursor.column;
  const stepped = async (what) => {
    await player.settle();
    const state = await player.waitFor(`the step of ${what} to end`, (s) => s.buttons.dx === 0);
    column = (column + 1) % 7;
    assert.equal(state.cursor.column, column, `${what}: one step`);
  };
  // pressed and let go at the same instant, in one task of the page
  await page.evaluate(() => {
    for (const type of ['keydown', 'keyup']) {
      const event = new KeyboardEvent(type, { key: 'ArrowRight', code: 'ArrowRight', bubbles: true, cancelable: true });
      Object.defineProperty(event, 'keyCode', { value: 39, configurable: true });
      document.dispatchEvent(event);
    }
  });
  await stepped('a press and a release at once');
  // let go at once, in a task of its own
  for (let i = 0; i < 2; ++i) {
    await page.keyboard.down('ArrowRight');
    await page.keyboard.up('ArrowRight');
    await stepped('a press let go at once');
  }
  // held for a time of the game's clock, which stands still but where the
  // test moves it on: the step when the key goes down, and none more while
  // the game waits out what is left of the first delay
  await watchIdle(page);
  for (const ms of [5, 30, 100, 240]) {
    await page.keyboard.down('ArrowRight');
    const next = (column + 1) % 7;
    await player.waitFor(`the step of a press held ${ms} ms`, (s) => s.cursor.column === next);
    assert.equal(await advanceClock(page, ms), REPEAT_DELAY_MS - ms, `held ${ms} ms: the rest of the first delay`);
    await page.keyboard.up('ArrowRight');
    await stepped(`a press held ${ms} ms`);
  }
  // held: one step, no more until the first delay has gone by, then a step
  // every 50 ms
  await page.keyboard.down('ArrowRight');
  try {
    column = (column + 1) % 7;
    await player.waitFor('the step of the press', (s) => s.cursor.column === column);
    assert.equal(await advanceClock(page, REPEAT_DELAY_MS - 1), 1, 'the last millisecond of the first delay');
    assert.equal((await player.state()).cursor.column, column, 'no repeat before the first delay');
    await page.evaluate(() => { window.klondikeTicks += 11; });
    const repeated = (column + 2) % 7;
    await player.waitFor('two steps of the repeat', (s) => s.cursor.column === repeated);
  } finally {
    await page.keyboard.up('ArrowRight');
  }
  const state = await player.waitFor('the repeat to end', (s) => s.buttons.dx === 0);
  assert.equal(state.buttons.heldRight, 0);
  assert.deepEqual(errors, []);
  await page.close();
});

test('every key of the keyboard reaches the game as its button', async () => {
  const { page, errors, player } = await openGame();
  // [key as Playwright names it, the held flag of its button]; the keypad
  // keys also as they arrive with Num Lock off
  const keys = [
    ['ArrowUp', 'heldUp'], ['ArrowDown', 'heldDown'], ['ArrowLeft', 'heldLeft'], ['ArrowRight', 'heldRight'],
    ['Numpad8', 'heldUp'], ['Numpad2', 'heldDown'], ['Numpad4', 'heldLeft'], ['Numpad6', 'heldRight'],
    ['Numpad7', 'heldUpLeft'], ['Numpad9', 'heldUpRight'], ['Numpad1', 'heldDownLeft'],
    ['Numpad3', 'heldDownRight'], ['Numpad5', 'heldClick'],
    ['a', 'heldA'], ['x', 'heldX'], ['Equal', 'heldVolUp'], ['Shift+Equal', 'heldVolUp'],
    ['NumpadAdd', 'heldVolUp'], ['Minus', 'heldVolDown'], ['NumpadSubtract', 'heldVolDown'],
  ];
  for (const [key, flag] of keys) {
    const [modifier, name] = key.includes('+') ? key.split('+') : [null, key];
    if (modifier)
      await page.keyboard.down(modifier);
    await page.keyboard.down(name);
    await player.waitFor(`${key} to hold ${flag}`, (s) => s.buttons[flag] === 1);
    await page.keyboard.up(name);
    if (modifier)
      await page.keyboard.up(modifier);
    await player.waitFor(`${key} to release ${flag}`, (s) => s.buttons[flag] === 0);
  }
  // a key pressed with Ctrl is the browser's (here: zoom out), not the game's
  await page.keyboard.down('Control');
  await page.keyboard.down('Minus');
  await page.keyboard.up('Control');
  let state = await player.settle();
  assert.equal(state.buttons.heldVolDown, 0, 'Ctrl+- reached the game');
  await page.keyboard.up('Minus');
  await player.settle();
  // with Num Lock off the keypad's keys come as the keys printed under the
  // digits; they still stand for the stick
  const numLockOff = [['Home', 'Numpad7', 36, 'heldUpLeft'], ['PageDown', 'Numpad3', 34, 'heldDownRight'],
    ['Clear', 'Numpad5', 12, 'heldClick']];
  for (const [key, code, keyCode, flag] of numLockOff) {
    const send = (type) => page.evaluate(([type, key, code, keyCode]) => {
      const event = new KeyboardEvent(type, { key, code, bubbles: true, cancelable: true });
      Object.defineProperty(event, 'keyCode', { value: keyCode, configurable: true });
      document.dispatchEvent(event);
    }, [type, key, code, keyCode]);
    await send('keydown');
    await player.waitFor(`${code} (${key}) to hold ${flag}`, (s) => s.buttons[flag] === 1);
    await send('keyup');
    await player.waitFor(`${code} (${key}) to release ${flag}`, (s) => s.buttons[flag] === 0);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('L turns up the waste card', async () => {
  const { page, errors, player } = await openGame();
  const before = await pixels(page, 47, 4, 33, 46);
  assert.equal(count(before, WHITE), 0, 'the waste place starts empty');
  const state = await player.press('l');
  assert.equal(state.isDeck, 1);
  assert.equal(state.deckPos, 0);
  const waste = state.deck[0];
  await assertCardFace(page, 46, 3, 'the waste');
  assert.equal(await cornerColour(page, 46, 3), colourOf(waste), `the waste card's colour (kind ${waste.kind})`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a whole game is played to the foundations with the keyboard', async () => {
  const { page, errors, player } = await openGame();
  await page.evaluate((ticks) => { window.klondikeTicks = ticks; }, WON_DEAL_TICKS);
  const dealt = await player.press('n');
  assert.deepEqual(dealt.columns.map((c) => c.length), [1, 2, 3, 4, 5, 6, 7]);

  const { state, moves } = await player.playGame();
  assert.ok(isWon(state), `not won after ${moves.length} moves: ${JSON.stringify(state.foundations.map((f) => f.length))}`);
  for (const pile of state.foundations) {
    assert.deepEqual(pile.map((c) => c.num), [...Array(13).keys()]);
    assert.ok(pile.every((c) => c.kind === pile[0].kind), 'one suit to a foundation');
  }
  assert.ok(state.columns.every((c) => c.length === 0) && state.deck.length === 0);
  // four kings on the foundations, red ones where the red suits lie
  for (let f = 0; f < 4; ++f) {
    await assertCardFace(page, foundationX(f), 3, `foundation ${f}`);
    assert.equal(await cornerColour(page, foundationX(f), 3), colourOf(state.foundations[f][12]),
      `the king on foundation ${f}`);
  }
  console.log(`# won in ${moves.length} moves (${moves.filter((m) => m.kind === 'turn').length} deck turns)`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a card sent up is seen sliding to its foundation', async () => {
  const { page, errors, player } = await openGame();
  // the deal of ticks 10 has an ace on column 3, under the cursor
  await page.evaluate(() => { window.klondikeTicks = 10; });
  const dealt = await player.press('n');
  const ace = dealt.columns[3][3];
  assert.equal(ace.num, 0);
  assert.equal(dealt.cursor.column, 3);

  // every animation frame painted while the slide runs, as a hash of the canvas
  const slides = [];
  page.on('console', (message) => {
    const step = /^t=(\d+)\//.exec(message.text());
    if (step)
      slides.push(Number(step[1]));
  });
  await page.evaluate(() => {
    const context = document.getElementById('canvas').getContext('2d');
    window.paintedFrames = new Set();
    const sample = () => {
      const data = context.getImageData(0, 0, 320, 240).data;
      let hash = 0;
      for (let i = 0; i < data.length; i += 3)
        hash = (hash * 31 + data[i]) | 0;
      window.paintedFrames.add(hash);
      if (!window.stopSampling)
        requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  });
  const state = await player.press('r');
  const painted = await page.evaluate(() => { window.stopSampling = true; return window.paintedFrames.size; });

  assert.deepEqual(state.foundations[0][0], ace);
  assert.ok(slides.length >= 1 && slides[0] > 3, `the slide's steps: ${slides}`);
  const steps = slides.reduce((a, b) => a + b, 0);
  // each step of a slide waits for its frame to be painted
  assert.ok(painted >= steps, `${painted} frames painted for ${steps} steps of sliding`);
  await assertCardFace(page, foundationX(0), 3, 'the ace on foundation 0');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the page stays responsive while A is held, and the peek follows the cursor', async () => {
  const { page, errors, player } = await openGame();
  let state = await player.toCard(3, 2);
  // the lower part of the covered card of row 2, where the face-up card of
  // row 3 lies on it
  const covered = () => pixels(page, columnX(3) + 1, rowY(2) + 13, 33, 30);
  assert.ok(count(await covered(), WHITE) > 500, 'the card of row 3 lies over row 2');

  await page.keyboard.down('a');
  try {
    await player.waitFor('A to be held', (s) => s.buttons.heldA === 1);
    // the page still paints: animation frames keep coming
    const frames = page.evaluate(() => new Promise((resolve) => {
      let left = 20;
      const next = () => (--left === 0 ? resolve(true) : requestAnimationFrame(next));
      requestAnimationFrame(next);
    }));
    const stalled = new Promise((resolve) => setTimeout(() => resolve(false), 15000));
    assert.ok(await Promise.race([frames, stalled]), 'the page stopped painting while A was held');
    // the covered card shows whole, as its back, in the frame
    assert.equal(count(await covered(), WHITE), 0, 'the covered card is shown whole while A is held');
    await assertFrame(page, frameX(3), frameY(2), 'the peek');
    // keys are still taken: the peek follows the cursor onto a face-up card,
    // shown highlighted
    state = await player.toCard(2, 2);
    assert.equal(state.buttons.heldA, 1);
    assert.ok(count(await pixels(page, columnX(2) + 1, rowY(2) + 1, 33, 46), LIGHT_BLUE) > 200,
      'the peeked face-up card is highlighted');
  } finally {
    await page.keyboard.up('a');
  }
  await player.waitFor('A to be released', (s) => s.buttons.heldA === 0);
  await player.settle();
  assert.equal(count(await pixels(page, columnX(2) + 1, rowY(2) + 1, 33, 46), LIGHT_BLUE), 0,
    'releasing A takes the peeked card away');
  assert.ok(count(await covered(), WHITE) > 500, 'column 3 is as it was');
  assert.deepEqual(errors, []);
  await page.close();
});

test('START ends the game and the page says so', async () => {
  const { page, errors } = await openGame();
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.klondike.ended, undefined, { timeout: 10000 });
  const status = await page.evaluate(() => {
    const element = document.getElementById('status');
    return { hidden: element.hidden, text: element.textContent };
  });
  assert.equal(status.hidden, false);
  assert.match(status.text, /game has ended/);
  assert.equal(await page.evaluate(() => window.klondike.exitStatus), 0);
  assert.deepEqual(errors, []);
  await page.close();
});

test('START pressed while a card slides still ends the game and the page says so', async () => {
  const { page, errors, player } = await openGame();
  // the deal of ticks 10 has an ace on column 3, under the cursor
  await page.evaluate(() => { window.klondikeTicks = 10; });
  await player.press('n');
  let slideSteps = 0;
  page.on('console', (message) => {
    if (/^t=\d+\//.test(message.text()))
      slideSteps += 1;
  });
  // R sends the ace up; Enter (START) comes in the same turn of the page,
  // so it waits in the queue behind the slide
  await page.evaluate(() => {
    for (const [type, key, keyCode] of [['keydown', 'r', 82], ['keyup', 'r', 82],
      ['keydown', 'Enter', 13], ['keyup', 'Enter', 13]]) {
      const event = new KeyboardEvent(type, { key, code: key === 'r' ? 'KeyR' : key, bubbles: true, cancelable: true });
      Object.defineProperty(event, 'keyCode', { value: keyCode, configurable: true });
      document.dispatchEvent(event);
    }
  });
  await page.waitForFunction(() => window.klondike.ended, undefined, { timeout: 10000 });
  assert.ok(slideSteps > 0, 'the ace slid before the game ended');
  assert.equal(await page.evaluate(() => window.klondike.exitStatus), 0);
  assert.deepEqual(errors, []);
  await page.close();
});
