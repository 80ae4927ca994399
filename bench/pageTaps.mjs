// How many steps the cursor takes in the page for one press of the right
// arrow held for a given time: Playwright's keyboard.down, a wait, keyboard.up
// (0 ms: down and up at once), in headless Chromium on the page's real clock.
// The steps are read off the game's cursor record (columns moved, modulo the
// seven columns, so holds stay short enough for at most six).
//
//   node bench/pageTaps.mjs PAGE_DIR [PAGE_DIR...]    (RUNS presses, default 5)
//
// Needs the browser test's packages (bash scripts/setup.sh browser).
import { startBrowser } from '../tests/web/browserPage.mjs';
import { readRecords } from '../tests/web/player.mjs';

const runs = Number(process.env.RUNS || 5);
const holds = [0, 5, 10, 30, 60, 100, 150, 200, 240, 260];
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

for (const dir of process.argv.slice(2)) {
  process.argv[2] = dir;
  const { browser, url, close } = await startBrowser();
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.klondike && window.klondike.firstFrameMs !== null);
  await pause(500);
  console.log(`\n${dir}\n\n| Held | Steps of each of ${runs} presses |\n|---:|---|`);
  for (const hold of holds) {
    const steps = [];
    for (let run = 0; run < runs; ++run) {
      const before = (await page.evaluate(readRecords)).cursor.column;
      await page.keyboard.down('ArrowRight');
      if (hold)
        await pause(hold);
      await page.keyboard.up('ArrowRight');
      await pause(600);
      const after = (await page.evaluate(readRecords)).cursor.column;
      steps.push((after - before + 7) % 7);
    }
    console.log(`| ${hold} ms | ${steps.join(' ')} |`);
  }
  await close();
}
