// The player of tests/web/wordsPlayer.mjs on the desktop: it hears only what
// the game speaks and presses only keys, both through the test that runs it
// (spokenGameWindowTest.cpp). It writes "key NAME" (the page's key names) on
// standard output and reads on standard input every line the speech service
// hears, in order; at the end it writes "won ..." or "not won ..." with its
// moves, and ends with 0 when the words say the game is won.
//
// The answer to a key is the next line of the table's words. The game's
// notices are spoken too ("Every card is face up: F finishes", the lines it
// writes to standard error), each a sentence of its own with a capital
// letter, where the table's words never begin with one: they are heard, and
// answer no key.
//
//   node tests/window/spokenWordsPlayer.mjs
import readline from 'node:readline';

import { WordsPlayer } from '../web/wordsPlayer.mjs';

const lines = readline.createInterface({ input: process.stdin })[Symbol.asyncIterator]();
const isNotice = (line) => /^[A-Z]/.test(line);

let player = null;
async function nextLine(ms) {
  let timer;
  const silence = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`nothing heard for ${ms / 1000} s`)), ms);
  });
  try {
    const { value, done } = await Promise.race([lines.next(), silence]);
    if (done)
      throw new Error('the test hears the game no more');
    return value;
  } finally {
    clearTimeout(timer);
  }
}

let keys = 0;
player = new WordsPlayer(async (key) => {
  process.stdout.write(`key ${key}\n`);
  ++keys;
  for (;;) {
    const line = await nextLine(10000);
    if (!isNotice(line))
      return line;
    player.heard.push(`(told) ${line}`);
  }
});

let won = false;
try {
  const { last, moves } = await player.playGame();
  won = /won in \d+ moves?, \d+:\d\d$/.test(last);
  const turns = moves.filter((m) => m.kind === 'turn').length;
  process.stdout.write(`${won ? 'won' : 'not won'} ${moves.length} moves (${turns} deck turns), ` +
    `${keys} keys; the last words: ${last}\n`);
} catch (error) {
  process.stdout.write(`not won: ${error.message}\n`);
}
process.exitCode = won ? 0 : 1;
// (the lines still open would keep the program running)
process.stdin.destroy();
