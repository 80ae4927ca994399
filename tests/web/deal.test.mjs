// The game in progress in the page, in headless Chromium: numbered deals
// from the address (the numbers of tests/data/deals.txt, which the x86 and
// ARM builds deal too), the buttons Undo, Redo, Restart and Copy link with
// the mouse and with a finger, a whole game won by the pointer ending with
// the won banner, and the game kept in the browser's storage, damaged
// copies included.
//
//   node tests/web/deal.test.mjs PAGE_DIR
//
// Exits 77 (a skip) when Chromium cannot start here.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startBrowser, openGame, settledLayout } from './browserPage.mjs';
import { PointerPlayer } from './pointerPlayer.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { browser, url, close } = await startBrowser();
after(close);

// The deal of ticks 10 is won by the simple player (see browser.test.mjs).
const WON_DEAL_TICKS = 10;
const STORE_KEY = 'klondike.savedGame';
const PHONE = { width: 390, height: 844 };
const PHONE_ON_ITS_SIDE = { width: 844, height: 390 };
const TOUCH = { hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const HOW = [{ touch: false, how: 'the mouse' }, { touch: true, how: 'a finger' }];

// The recorded deals, by number, as the native test writes them.
const recorded = new Map(fs.readFileSync(path.join(here, '../data/deals.txt'), 'utf8').split('\n')
  .filter((line) => /^[0-9]+:/.test(line)).map((line) => [Number(line.split(':')[0]), line]));

// The deal numbers that the game's parser and the run command are held to
// too: a line "value |text|" or "refused |text|" (null: refused).
const dealNumbers = fs.readFileSync(path.join(here, '../data/dealNumbers.txt'), 'utf8').split('\n')
  .filter((line) => line !== '' && !line.startsWith('#')).map((line) => {
    const open = line.indexOf('|'), close = line.lastIndexOf('|');
    assert.ok(open >= 0 && close === line.length - 1 && close > open, `a line of dealNumbers.txt: ${line}`);
    const value = line.slice(0, open).trim();
    return { text: line.slice(open + 1, close), value: value === 'refused' ? null : Number(value) };
  });

// The page's game as the record writes it.
function dealLine(number, state) {
  const pile = (cards) => cards.map((c) => ` ${c.kind}/${c.num}`).join('');
  return `${number}:${[...state.columns, state.deck].map(pile).join(' |')}`;
}

// What undo and redo put back: where the cards lie and show.
const table = (s) => ({ columns: s.columns, foundations: s.foundations, deck: s.deck, deckPos: s.deckPos,
  isDeck: s.isDeck, holding: s.holding });

function open(options = {}) {
  const { touch = false, phone = PHONE, address = '', init } = options;
  return openGame(browser, url + address, {
    ...(touch ? { viewport: phone, context: TOUCH } : options.viewport ? { viewport: options.viewport } : {}),
    init,
  });
}

// What the page shows beside the table.
function shown(page) {
  return page.evaluate(() => {
    const text = (id) => document.getElementById(id).textContent;
    const enabled = (id) => !document.getElementById(id).disabled;
    const notice = document.getElementById('deal-notice');
    const won = document.getElementById('won');
    return {
      deal: text('deal-number'), moves: text('deal-moves'),
      undo: enabled('undo'), redo: enabled('redo'), restart: enabled('restart'), copy: enabled('copy-link'),
      notice: notice.hidden ? null : notice.textContent,
      won: won.hidden ? null : { moves: text('won-moves'), time: text('won-time'), deal: text('won-deal'), text: won.innerText },
      hash: location.hash,
    };
  });
}

async function waitShown(page, what, check, timeout = 10000) {
  const until = Date.now() + timeout;
  for (;;) {
    const now = await shown(page);
    if (check(now))
      return now;
    if (Date.now() > until)
      throw new Error(`timed out waiting for ${what}; the page shows ${JSON.stringify(now)}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// A page button, clicked or tapped in its middle (where it lies once the
// layout has settled, or at `at`); the game has taken it once the player
// settles.
async function push(game, id, touch, at) {
  const { page } = game;
  const box = at || (await settledLayout(page, [id]))[id];
  const x = box.left + box.width / 2, y = box.top + box.height / 2;
  if (touch)
    await page.touchscreen.tap(x, y);
  else
    await page.mouse.click(x, y);
  return game.player.settle();
}

const isFreshDeal = (s) => s.columns.map((c) => c.length).join() === '1,2,3,4,5,6,7' && s.deck.length === 24 &&
  s.foundations.every((f) => f.length === 0);

test('#deal=N deals game N on load and when the address changes, the cards of the x86 and ARM builds', async () => {
  const onLoad = [0, 26, 2147483648, 4294967295];
  const onChange = [1, 123456789, 2147483647, 26];
  for (const n of [...onLoad, ...onChange])
    assert.ok(recorded.has(n), `deal ${n} is recorded in tests/data/deals.txt`);
  let game;
  for (const n of onLoad) {
    game = await open({ address: `#deal=${n}` });
    const state = await game.player.settle();
    assert.equal(dealLine(n, state), recorded.get(n), `deal ${n} on load`);
    const page = await waitShown(game.page, `deal ${n} shown`, (s) => s.deal === String(n));
    assert.equal(page.hash, '', 'the address keeps no deal once it is taken');
    assert.deepEqual(game.errors, []);
    if (n !== onLoad[onLoad.length - 1])
      await game.close();
  }
  for (const n of onChange) {
    await game.page.evaluate((h) => { location.hash = h; }, `#deal=${n}`);
    await waitShown(game.page, `deal ${n} shown`, (s) => s.deal === String(n) && s.moves === '0 moves');
    const state = await game.player.settle();
    assert.equal(dealLine(n, state), recorded.get(n), `deal ${n} on a change of the address`);
  }
  // an address without a deal changes nothing
  await game.page.evaluate(() => { location.hash = '#rules'; });
  assert.equal(dealLine(26, await game.player.settle()), recorded.get(26));
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('#deal= takes the numbers the desktop takes; anything else is refused with a message and a random deal', async () => {
  // on load: a message and a random deal (not the saved game)
  for (const text of ['abc', '4294967296']) {
    const game = await open({ address: `#deal=${text}` });
    const state = await game.player.settle();
    assert.ok(isFreshDeal(state), `#deal=${text}: a fresh deal`);
    const page = await waitShown(game.page, 'the deal shown', (s) => /^[0-9]+$/.test(s.deal));
    assert.match(page.notice || '', /is not a deal number/, `#deal=${text}: the message`);
    assert.ok(Number(page.deal) <= 4294967295);
    assert.deepEqual(game.errors, []);
    await game.close();
  }
  // on a change of the address, the table's text as the address names it
  assert.ok(dealNumbers.length > 0, 'the table of deal numbers is read');
  const game = await open();
  let before = await shown(game.page);
  for (const { text, value } of dealNumbers) {
    const what = `#deal=${JSON.stringify(text)}`;
    await game.page.evaluate(() => { document.getElementById('deal-notice').hidden = true; });
    await game.page.evaluate((h) => { location.hash = h; }, `#deal=${encodeURIComponent(text)}`);
    if (value === null) {
      const page = await waitShown(game.page, `${what} refused`, (s) => s.notice !== null && s.deal !== before.deal);
      assert.match(page.notice, /is not a deal number/, what);
      assert.ok(isFreshDeal(await game.player.settle()), `${what}: a fresh deal`);
      before = page;
      continue;
    }
    // the address is taken, then the deal it asked for is dealt
    await waitShown(game.page, `${what} taken`, (s) => s.hash === '');
    const state = await game.player.settle();
    before = await waitShown(game.page, `${what} dealt as ${value}`, (s) => s.deal === String(value));
    assert.equal(before.notice, null, what);
    assert.ok(isFreshDeal(state), `${what}: a fresh deal`);
    if (recorded.has(value))
      assert.equal(dealLine(value, state), recorded.get(value), what);
  }
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('Undo, Redo and Restart, with the mouse and with a finger', async () => {
  for (const { touch, how } of HOW) {
    const game = await open({ touch, address: '#deal=1000' });
    const { page, errors } = game;
    const player = new PointerPlayer(page, { touch });
    const dealt = await player.settle();
    let now = await waitShown(page, 'the deal', (s) => s.deal === '1000');
    assert.deepEqual([now.undo, now.redo, now.restart, now.copy], [false, false, true, true], `${how}: nothing to undo`);

    // two steps: a card turned from the stock, then a second
    const first = await player.turn();
    const second = await player.turn();
    assert.notDeepEqual(table(first), table(dealt));
    assert.notDeepEqual(table(second), table(first));
    now = await waitShown(page, 'two moves', (s) => s.moves === '2 moves');
    assert.ok(now.undo && !now.redo);

    assert.deepEqual(table(await push(game, 'undo', touch)), table(first), `${how}: Undo`);
    assert.deepEqual(table(await push(game, 'undo', touch)), table(dealt), `${how}: Undo again`);
    now = await waitShown(page, 'nothing left to undo', (s) => !s.undo);
    assert.ok(now.redo);
    assert.equal(now.moves, '0 moves');
    // undo with nothing to undo changes nothing
    assert.deepEqual(table(await push(game, 'undo', touch)), table(dealt));
    assert.deepEqual(table(await push(game, 'redo', touch)), table(first), `${how}: Redo`);
    assert.deepEqual(table(await push(game, 'redo', touch)), table(second), `${how}: Redo again`);
    now = await waitShown(page, 'nothing left to redo', (s) => !s.redo);
    assert.equal(now.moves, '2 moves');

    // a new step after an undo drops what could be redone
    await push(game, 'undo', touch);
    await waitShown(page, 'something to redo', (s) => s.redo);
    await player.turn();
    now = await waitShown(page, 'the redo dropped', (s) => !s.redo && s.moves === '2 moves');

    // Restart: the same deal again, which Undo takes back and Redo deals again
    const played = await player.state();
    const restarted = await push(game, 'restart', touch);
    assert.deepEqual(table(restarted), table(dealt), `${how}: Restart deals the same cards`);
    assert.equal(dealLine(1000, restarted), recorded.get(1000));
    now = await waitShown(page, 'the restart', (s) => s.moves === '0 moves' && s.undo && !s.redo);
    assert.equal(now.deal, '1000');
    assert.deepEqual(table(await push(game, 'undo', touch)), table(played), `${how}: Undo takes the restart back`);
    await waitShown(page, 'the game before the restart', (s) => s.moves === '2 moves' && s.redo);
    assert.deepEqual(table(await push(game, 'redo', touch)), table(dealt), `${how}: Redo restarts again`);
    await waitShown(page, 'the restart again', (s) => s.moves === '0 moves' && !s.redo);
    assert.deepEqual(errors, []);
    await game.close();
  }
});

// The page's command keys; the desktop's Ctrl+Z and Ctrl+Y (and Ctrl+R, a
// reload here) stay the browser's.
test('U and Backspace undo, Shift+U redoes, and Ctrl+Z and Ctrl+Y are the browser\'s', async () => {
  const game = await open({ address: '#deal=1000' });
  const { page, errors, player } = game;
  const dealt = await player.settle();
  const first = await player.press('l');
  const second = await player.press('l');
  assert.notDeepEqual(table(first), table(dealt));
  assert.notDeepEqual(table(second), table(first));
  await waitShown(page, 'two moves', (s) => s.moves === '2 moves');

  for (const key of ['Control+KeyZ', 'Control+KeyY', 'Control+Shift+KeyZ']) {
    await page.keyboard.press(key);
    assert.deepEqual(table(await player.settle()), table(second), `${key} changes nothing`);
  }
  assert.equal((await shown(page)).moves, '2 moves');

  assert.deepEqual(table(await player.press('u')), table(first), 'U undoes');
  assert.deepEqual(table(await player.press('Backspace')), table(dealt), 'Backspace undoes');
  let now = await waitShown(page, 'nothing left to undo', (s) => !s.undo && s.redo);
  assert.equal(now.moves, '0 moves');
  for (const want of [first, second]) {
    await page.keyboard.press('Shift+KeyU');
    assert.deepEqual(table(await player.settle()), table(want), 'Shift+U redoes');
  }
  now = await waitShown(page, 'nothing left to redo', (s) => !s.redo);
  assert.equal(now.moves, '2 moves');
  assert.deepEqual(errors, []);
  await game.close();
});

test('every button of the page is big enough for a finger and lies off the table', async () => {
  // [the buttons shown, and with the banner: its own, standing for the
  // page's New deal and Restart (and Peek, with nothing left to peek at)]
  const cases = [
    [false, ['new-deal', 'peek', 'volume-down', 'volume-up', 'undo', 'redo', 'restart', 'copy-link']],
    [true, ['volume-down', 'volume-up', 'undo', 'redo', 'copy-link', 'won-new-deal', 'won-restart']],
  ];
  for (const [phone, [won, expected]] of [PHONE, PHONE_ON_ITS_SIDE].flatMap((p) => cases.map((c) => [p, c]))) {
    const game = await open({ touch: true, phone });
    if (won)
      await game.page.evaluate(() => window.klondikeState({ deal: 4294967295, moves: 999, seconds: 5999, won: true,
        canUndo: true, canRedo: false }));
    await settledLayout(game.page);
    const boxes = await game.page.evaluate(() => {
      const rect = (e) => e.getBoundingClientRect().toJSON();
      return {
        canvas: rect(document.getElementById('canvas')),
        buttons: Array.from(document.querySelectorAll('button')).filter((b) => b.checkVisibility())
          .map((b) => ({ id: b.id, ...rect(b) })),
      };
    });
    const what = `${phone.width}x${phone.height}${won ? ', won' : ''}`;
    const ids = boxes.buttons.map((b) => b.id);
    for (const id of expected)
      assert.ok(ids.includes(id), `${what}: the button ${id}`);
    for (const b of boxes.buttons) {
      assert.ok(b.width >= 44 && b.height >= 44, `${what}: ${b.id} is ${b.width}x${b.height}`);
      const c = boxes.canvas;
      assert.ok(b.left >= c.right || b.right <= c.left || b.top >= c.bottom || b.bottom <= c.top,
        `${what}: ${b.id} is not on the table`);
    }
    await game.close();
  }
});

// Stands in for the clipboard and the share sheet (none, one that shares,
// one the player closes), recording what they were given.
const linkCatcher = (sheet) => `(${(kind) => {
  window.copied = null;
  window.shared = null;
  window.asked = 0;
  Object.defineProperty(navigator, 'clipboard', {
    configurable: true,
    value: { writeText: async (text) => { window.asked += 1; window.copied = text; } },
  });
  const share = kind === 'none' ? undefined : kind === 'sheet'
    ? async (data) => { window.asked += 1; window.shared = data.url; }
    : async () => { window.asked += 1; throw new DOMException('closed', 'AbortError'); };
  Object.defineProperty(navigator, 'share', { configurable: true, value: share });
}})(${JSON.stringify(sheet)})`;

test('Copy link gives the address of the deal, by the share sheet where there is one, with the mouse and a finger', async () => {
  const link = `${url}#deal=3735928559`;
  const cases = [
    { touch: false, sheet: 'none', copied: link, shared: null },
    { touch: true, sheet: 'none', copied: link, shared: null },
    { touch: true, sheet: 'sheet', copied: null, shared: link },
    // the player closes the sheet: nothing else happens
    { touch: false, sheet: 'closed', copied: null, shared: null },
  ];
  for (const { touch, sheet, copied, shared } of cases) {
    const what = `${touch ? 'tapped' : 'clicked'}, share sheet: ${sheet}`;
    const game = await open({ touch, address: '#deal=3735928559', init: linkCatcher(sheet) });
    await waitShown(game.page, 'the deal', (s) => s.deal === '3735928559');
    await push(game, 'copy-link', touch);
    // the sheet or the clipboard has been asked (the click's own task), and
    // the page has had their answers (a later task of the page)
    await game.page.waitForFunction(() => window.asked > 0);
    const got = await game.page.evaluate(() => ({ copied: window.copied, shared: window.shared }));
    assert.deepEqual(got, { copied, shared }, what);
    if (copied)
      await waitShown(game.page, `${what}: the page says so`, (s) => /copied/.test(s.notice || ''));
    assert.deepEqual(game.errors, [], what);
    await game.close();
  }
  // the link deals the same cards in a page of its own
  const other = await open({ address: new URL(link).hash });
  assert.equal(dealLine(3735928559, await other.player.settle()), recorded.get(3735928559));
  await other.close();
});

// Plays the deal of ticks 10 to the end with the pointer; returns the steps
// made (every move and every turn of the deck is one).
async function winWithPointer(game, touch) {
  const { page } = game;
  const player = new PointerPlayer(page, { touch });
  await page.evaluate((t) => { window.klondikeTicks = t; }, WON_DEAL_TICKS);
  await push(game, 'new-deal', touch);
  const dealt = await player.settle();
  const { state, moves } = await player.playGame();
  assert.ok(state.foundations.every((f) => f.length === 13), `won: ${JSON.stringify(state.foundations.map((f) => f.length))}`);
  return { steps: moves.length, dealt };
}

// Records, in the first animation frame that shows the banner, where its
// buttons lie and what a tap at their middles would land on.
function watchBanner() {
  const banner = document.getElementById('won');
  window.bannerShown = null;
  new MutationObserver(() => {
    if (banner.hidden || window.bannerShown)
      return;
    requestAnimationFrame(() => {
      window.bannerShown = Object.fromEntries(['won-new-deal', 'won-restart'].map((id) => {
        const box = document.getElementById(id).getBoundingClientRect().toJSON();
        const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        return [id, { box, hit: hit && hit.id }];
      }));
    });
  }).observe(banner, { attributes: true, attributeFilter: ['hidden'] });
}

test('a whole game won by the pointer ends with the banner: Won, the moves, the time, the deal; its buttons deal again', async () => {
  for (const { touch, how } of HOW) {
    const game = await open({ touch });
    const { page, errors } = game;
    await page.evaluate(watchBanner);
    const { steps, dealt } = await winWithPointer(game, touch);
    const deal = (await shown(page)).deal;
    const now = await waitShown(page, 'the won banner', (s) => s.won !== null);
    assert.match(now.won.text, /^Won/);
    assert.equal(now.won.moves, `${steps} moves`, `${how}: every step counted once`);
    assert.match(now.won.time, /^[0-9]+:[0-5][0-9]$/);
    assert.equal(now.won.deal, deal);
    console.log(`# won by ${how}: ${now.won.text.split('\n')[0]}`);
    // beside the table, never over it
    const [banner, canvas] = await page.evaluate(() => ['won', 'canvas'].map((id) =>
      document.getElementById(id).getBoundingClientRect().toJSON()));
    assert.ok(banner.left >= canvas.right || banner.top >= canvas.bottom || banner.bottom <= canvas.top,
      `${how}: the banner is off the table`);
    // a won game is not kept
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), STORE_KEY), null, 'a won game is not kept');
    // from the first frame that shows it, the banner's buttons lie where
    // they stay, and a tap there lands on them: the test taps where they
    // lay in that frame
    const first = await (await page.waitForFunction(() => window.bannerShown)).jsonValue();
    const settled = await settledLayout(page, ['won-new-deal', 'won-restart']);
    for (const id of ['won-new-deal', 'won-restart']) {
      assert.equal(first[id].hit, id, `${how}: a tap on ${id} the moment the banner shows lands on it`);
      assert.deepEqual(first[id].box, settled[id], `${how}: ${id} stays where it first showed`);
    }

    if (!touch) {
      // Restart: the same deal again, the banner gone
      const state = await push(game, 'won-restart', touch, first['won-restart'].box);
      assert.deepEqual(table(state), table(dealt), 'Restart deals the won game again');
      await waitShown(page, 'the banner gone', (s) => s.won === null && s.deal === deal && s.moves === '0 moves');
    } else {
      await page.evaluate((t) => { window.klondikeTicks = t; }, 77);
      const state = await push(game, 'won-new-deal', touch, first['won-new-deal'].box);
      assert.ok(isFreshDeal(state));
      assert.notDeepEqual(table(state), table(dealt), 'New deal deals another game');
      await waitShown(page, 'the banner gone', (s) => s.won === null && s.deal !== deal && s.moves === '0 moves');
    }
    assert.deepEqual(errors, []);
    await game.close();
  }
});

// A page in a context of its own, with `stored` in its storage before it
// loads (or nothing when it is null).
async function openWithStored(stored, address = '') {
  const context = await browser.newContext({ viewport: { width: 1000, height: 600 } });
  if (stored !== null)
    await context.addInitScript(([key, value]) => {
      if (!sessionStorage.getItem('planted')) {
        localStorage.setItem(key, value);
        sessionStorage.setItem('planted', '1');
      }
    }, [STORE_KEY, stored]);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.addInitScript(() => {
    window.klondikeTicks = window.klondikeTicks || 0;
    Date.now = () => 1700000000000 + window.klondikeTicks;
  });
  await page.goto(url + address);
  await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null, undefined, { timeout: 20000 });
  const player = new PointerPlayer(page);
  return { context, page, errors, player, close: () => context.close() };
}

// New deal, and a deal asked for by the address, leave the game in
// progress behind: Undo gives it back, Redo deals the new one again, and a
// reload keeps both.
test('New deal and a changed #deal= are taken back by Undo and dealt again by Redo', async () => {
  const game = await open({ address: '#deal=1000' });
  const { page, player, errors } = game;
  await player.settle();
  await player.turn();
  const played = await player.step('ArrowRight');
  await waitShown(page, 'one move', (s) => s.deal === '1000' && s.moves === '1 move');

  const dealt = await push(game, 'new-deal', false);
  assert.ok(isFreshDeal(dealt), 'New deal deals');
  let now = await waitShown(page, 'the new deal', (s) => s.deal !== '1000' && s.moves === '0 moves' && s.undo);
  const newDeal = now.deal;
  const back = await push(game, 'undo', false);
  assert.deepEqual(table(back), table(played), 'Undo gives back the game before New deal');
  assert.deepEqual(back.cursor, played.cursor, 'with its cursor');
  await waitShown(page, 'the game before', (s) => s.deal === '1000' && s.moves === '1 move' && s.redo);
  assert.deepEqual(table(await push(game, 'redo', false)), table(dealt), 'Redo deals the new game again');
  await waitShown(page, 'the new deal again', (s) => s.deal === newDeal && s.moves === '0 moves');

  await page.evaluate(() => { location.hash = '#deal=26'; });
  await waitShown(page, 'deal 26', (s) => s.deal === '26' && s.undo);
  assert.equal(dealLine(26, await player.settle()), recorded.get(26));
  // kept with the games behind it
  await page.reload();
  await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null);
  await player.settle();
  await waitShown(page, 'deal 26 given back', (s) => s.deal === '26');
  await push(game, 'undo', false);
  await waitShown(page, 'the deal before 26', (s) => s.deal === newDeal);
  await push(game, 'undo', false);
  assert.deepEqual(table(await player.settle()), table(played));
  await waitShown(page, 'the first game', (s) => s.deal === '1000' && s.moves === '1 move');
  assert.deepEqual(errors, []);
  await game.close();
});

test('the game in progress is kept in the browser: given back on reload, not when the address names a deal', async () => {
  const game = await openWithStored(null);
  const { page, player } = game;
  await player.settle();
  const { deal } = await waitShown(page, 'the deal', (s) => /^[0-9]+$/.test(s.deal));
  const first = await player.turn();
  const second = await player.turn();
  await waitShown(page, 'two moves', (s) => s.moves === '2 moves');
  const kept = await page.evaluate((k) => localStorage.getItem(k), STORE_KEY);
  assert.ok(kept && kept.length > 0, 'the game is kept after every step');

  // the cursor moved after the last step is kept with the game
  const moved = await player.step('ArrowRight');
  assert.notEqual(moved.cursor.column, second.cursor.column);

  await page.reload();
  await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null);
  const given = await player.settle();
  assert.deepEqual(table(given), table(second), 'given back as it was');
  assert.deepEqual(given.cursor, moved.cursor, 'with the cursor where it was left');
  const now = await waitShown(page, 'the kept game', (s) => s.deal === deal);
  assert.equal(now.moves, '2 moves');
  assert.ok(now.undo, 'with its undo list');
  assert.deepEqual(table(await push(game, 'undo', false)), table(first), 'Undo after the reload');

  // an address that names a deal deals it, whatever is kept
  await page.goto(`${url}#deal=26`);
  await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null);
  assert.equal(dealLine(26, await player.settle()), recorded.get(26));
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('a damaged saved game is never trusted: the page deals a new game and says so', async () => {
  // a real saved game, to damage
  const source = await openWithStored(null);
  await source.player.settle();
  await source.player.turn();
  await waitShown(source.page, 'one move', (s) => s.moves === '1 move');
  const real = await source.page.evaluate((k) => localStorage.getItem(k), STORE_KEY);
  await source.close();
  const bytes = Buffer.from(real, 'base64');
  const otherVersion = Buffer.from(bytes);
  for (let i = 0; i < otherVersion.length && i < 16; ++i)
    otherVersion[i] ^= 0x5a;
  const damaged = [
    ['not base64', '%%% no game %%%'],
    ['not a game', Buffer.from('not a game at all').toString('base64')],
    ['empty', ''],
    ['cut in half', bytes.subarray(0, bytes.length >> 1).toString('base64')],
    ['cut by one byte', bytes.subarray(0, bytes.length - 1).toString('base64')],
    ['its head changed', otherVersion.toString('base64')],
    ['too large', Buffer.concat([bytes, Buffer.alloc(1 << 20, 7)]).toString('base64')],
  ];
  for (const [what, stored] of damaged) {
    const game = await openWithStored(stored);
    const state = await game.player.settle();
    assert.ok(isFreshDeal(state), `${what}: a new game`);
    const now = await waitShown(game.page, `${what}: the message`, (s) => s.notice !== null && /^[0-9]+$/.test(s.deal));
    assert.ok(now.notice.length > 10, `${what}: ${now.notice}`);
    console.log(`# ${what}: ${now.notice}`);
    assert.equal(now.moves, '0 moves');
    const after = await game.page.evaluate((k) => localStorage.getItem(k), STORE_KEY);
    assert.notEqual(after, stored, `${what}: the new game is kept instead`);
    assert.deepEqual(game.errors, [], what);
    await game.close();
  }
});
