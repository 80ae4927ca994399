// The player's statistics in the page, in headless Chromium: the
// Statistics button and the key S tell them as the page's notice, a game
// counts at its first step and once through Restart and a reload, a win
// tells them at once, and they are kept in the browser's storage across a
// reload; a damaged copy is set aside, never written over. With Winnable
// deals on, the game of a deal picked so counts in that set, told first.
//
//   node tests/web/statistics.test.mjs PAGE_DIR
//
// Exits 77 (a skip) when Chromium cannot start here.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';

import { startBrowser, openGame, settledLayout } from './browserPage.mjs';

const { browser, url, close } = await startBrowser();
after(close);

const STATISTICS_KEY = 'klondike.statistics';
// The deal of ticks 10 is won by the simple player (see browser.test.mjs).
const WON_DEAL_TICKS = 10;

const notice = (page) => page.evaluate(() => {
  const element = document.getElementById('deal-notice');
  return element.hidden ? null : element.textContent;
});

// Waits for the notice to show what `check` accepts (polling the page).
async function waitNotice(page, what, check, timeout = 10000) {
  const until = Date.now() + timeout;
  for (;;) {
    const now = await notice(page);
    if (now !== null && check(now))
      return now;
    if (Date.now() > until)
      throw new Error(`timed out waiting for ${what}; the notice shows ${JSON.stringify(now)}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

async function hideNotice(page) {
  await page.evaluate(() => { document.getElementById('deal-notice').hidden = true; });
}

async function click(page, id) {
  const box = (await settledLayout(page, [id]))[id];
  await page.mouse.click(box.left + box.width / 2, box.top + box.height / 2);
}

// The statistics told by the Statistics button (or the key S), the set
// told first so labelled.
async function asked(game, how = 'button', label = 'Statistics: ') {
  await hideNotice(game.page);
  if (how === 'button')
    await click(game.page, 'statistics');
  else
    await game.page.keyboard.press('s');
  return waitNotice(game.page, `the statistics (${how})`, (text) => text.startsWith(label));
}

const kept = (page) => page.evaluate((k) => localStorage.getItem(k), STATISTICS_KEY);

async function reload(game) {
  await game.page.reload();
  await game.page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null);
  await settledLayout(game.page);
}

test('the Statistics button and S tell them; a game counts once through Restart and a reload; a win tells them', async () => {
  const game = await openGame(browser, url);
  const { page, errors, player } = game;
  await player.settle();
  assert.equal(await asked(game), 'Statistics: no game played yet');
  assert.equal(await kept(page), null, 'nothing kept before a step');

  await player.turn();
  const one = 'Statistics: 1 played, 0 won (0%), streak 0, best streak 0';
  assert.equal(await asked(game), one);
  assert.equal(await asked(game, 'key'), one, 'S tells the same');
  assert.ok(await kept(page), 'kept at the first step');

  // Restart, then a step: the same game
  await click(page, 'restart');
  await player.settle();
  await player.turn();
  assert.equal(await asked(game), one, 'a restart is the same game');

  // a reload gives back the game and the statistics, the game not counted again
  await reload(game);
  await player.settle();
  await player.turn();
  assert.equal(await asked(game), one, 'after a reload');

  // a game won: told as it is won
  await page.evaluate((t) => { window.klondikeTicks = t; }, WON_DEAL_TICKS);
  await hideNotice(page);
  await click(page, 'new-deal');
  await player.settle();
  const { state } = await player.playGame();
  assert.ok(state.foundations.every((f) => f.length === 13), 'the game is won');
  const told = await waitNotice(page, 'the statistics told at the win', (text) => text.startsWith('Statistics: '));
  assert.match(told, /^Statistics: 2 played, 1 won \(50%\), streak 1, best streak 1, best time [0-9]+:[0-5][0-9], fewest moves [0-9]+$/);
  console.log(`# ${told}`);

  // and they survive a reload
  await reload(game);
  assert.equal(await asked(game), told);
  assert.deepEqual(errors, []);
  await game.close();
});

test('with Winnable deals on, a picked deal\'s game counts in that set, told first while the setting is on', async () => {
  const game = await openGame(browser, url, { init: "localStorage.setItem('klondike-winnable', '1');" });
  const { page, errors, player } = game;
  await player.settle();
  await player.turn();
  const winnable = 'Winnable deals: 1 played, 0 won (0%), streak 0, best streak 0';
  assert.equal(await asked(game, 'key', 'Winnable deals: '), winnable);

  // the setting off mid-game: the ordinary set first; a restart is the same game
  await hideNotice(page);
  await click(page, 'winnable-deals');
  await waitNotice(page, 'the setting off', (text) => text === 'New deals: any deal');
  await click(page, 'restart');
  await player.settle();
  await player.turn();
  assert.equal(await asked(game), 'Statistics: no game played yet; winnable deals: 1 played, 0 won (0%)');

  // kept as version 2, the game in the winnable set
  const bytes = Buffer.from(await kept(page), 'base64');
  assert.equal(bytes.readUInt16LE(8), 2, 'the version');
  assert.deepEqual([bytes.readUInt32LE(10), bytes.readUInt32LE(34)], [0, 1], 'played: ordinary, winnable');
  assert.deepEqual(errors, []);
  await game.close();
});

test('damaged statistics in the browser are said so, set aside as they were, and counted afresh', async () => {
  for (const [what, stored] of [['not base64', '%%% no statistics %%%'], ['not statistics', 'bm90IHN0YXRpc3RpY3M=']]) {
    const game = await openGame(browser, url, {
      init: `if (!sessionStorage.getItem('planted')) {
        localStorage.setItem(${JSON.stringify(STATISTICS_KEY)}, ${JSON.stringify(stored)});
        sessionStorage.setItem('planted', '1');
      }`,
    });
    const { page, errors, player } = game;
    const said = await waitNotice(page, `${what}: the message`, (text) => /statistics/.test(text));
    assert.match(said, /^The statistics are not used \(not statistics\): they are counted afresh, the damaged copy kept aside$/, what);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k + '.damaged'), STATISTICS_KEY), stored,
      `${what}: set aside as it was`);
    assert.equal(await kept(page), null, `${what}: not written over`);
    await player.settle();
    await player.turn();
    assert.equal(await asked(game), 'Statistics: 1 played, 0 won (0%), streak 0, best streak 0', what);
    assert.ok(await kept(page), `${what}: good ones kept in its place`);
    assert.deepEqual(errors, [], what);
    await game.close();
  }
});
