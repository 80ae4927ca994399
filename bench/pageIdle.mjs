// What the page costs while nobody plays: the built page left alone in
// headless Chromium for SECONDS (default 10) after its first deal, measured
// by the browser itself (its Performance metrics: the time spent running
// tasks and scripts of the page), and how often the game woke from its idle
// wait (where the page counts it).
//
//   node bench/pageIdle.mjs PAGE_DIR [PAGE_DIR...]
//
// Needs the browser test's packages (bash scripts/setup.sh browser).
import { startBrowser, openGame } from '../tests/web/browserPage.mjs';

const seconds = Number(process.env.SECONDS_IDLE || 10);
const dirs = process.argv.slice(2);

console.log(`| Page (${seconds} s idle) | Tasks, ms a second | Scripts, ms a second | Game's wake-ups a second |`);
console.log('|---|---:|---:|---:|');
for (const dir of dirs) {
  process.argv[2] = dir;
  const { browser, url, close } = await startBrowser();
  const { page } = await openGame(browser, url);
  // count the idle wait's sleeps, where the page has them
  await page.evaluate(() => {
    window.gameWakes = null;
    const sleep = window.Module && window.Module.klondikeSleep;
    if (sleep) {
      window.gameWakes = 0;
      window.Module.klondikeSleep = (ms) => { ++window.gameWakes; return sleep(ms); };
    }
  });
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    const value = (name) => metrics.find((m) => m.name === name).value;
    return { task: value('TaskDuration'), script: value('ScriptDuration') };
  };
  const before = await metric();
  const wakesBefore = await page.evaluate(() => window.gameWakes);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = await metric();
  const wakesAfter = await page.evaluate(() => window.gameWakes);
  const perSecond = (a, b) => ((b - a) * 1000 / seconds).toFixed(2);
  const wakes = wakesBefore === null ? 'not counted' : ((wakesAfter - wakesBefore) / seconds).toFixed(2);
  console.log(`| ${dir} | ${perSecond(before.task, after.task)} | ${perSecond(before.script, after.script)} | ${wakes} |`);
  await close();
}
