// A player who does not see the table: it hears only the words the game
// says after each key and presses only keys. T reads it the whole table, D
// the place under the cursor; it decides with the simple rules of
// player.mjs, from the table its words describe. Where it hears them is
// another's: the page's live region (PageWordsPlayer, below), or the
// desktop's speech service (tests/window/spokenWordsPlayer.mjs). Keys are
// named as the page names them ('ArrowDown', 't').
import { chooseMove } from './player.mjs';

const RANKS = ['ace', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten', 'jack', 'queen', 'king'];
// the game's kinds (rules.h): hearts 1, diamonds 2, spades 3, clubs 4
const SUITS = ['', 'hearts', 'diamonds', 'spades', 'clubs'];
const COUNTS = ['no', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten', 'eleven', 'twelve'];
const CARD = new RegExp(`^(${RANKS.join('|')}) of (${SUITS.slice(1).join('|')})`);
const FACE_DOWN = { kind: 0, num: 100 };

export function parseCard(text) {
  const match = CARD.exec(text.trim());
  return match ? { kind: SUITS.indexOf(match[2]), num: RANKS.indexOf(match[1]) } : null;
}

export const nameOf = (card) => `${RANKS[card.num]} of ${SUITS[card.kind]}`;
const count = (word) => (COUNTS.includes(word) ? COUNTS.indexOf(word) : Number(word));

// "a, b and c" as cards.
function cardList(text) {
  return text.split(/, | and /).map(parseCard);
}

// The whole table as T tells it (the long form), in the shape of the
// game's records that player.mjs's rules read: face-down cards as
// placeholders, each foundation as the pile below its top card.
export function parseTable(words) {
  const sentences = words.replace(/\.\s*$/, '').split('. ');
  const waste = /^the waste: (empty|[a-z ]+?)(?:, (\d+) under it)?, (?:(\d+) in the stock|the stock empty)$/.exec(sentences[0]);
  if (!waste)
    throw new Error(`not the waste's words: ${sentences[0]}`);
  const wasteCard = waste[1] === 'empty' ? null : parseCard(waste[1]);
  const under = Number(waste[2] || 0);
  const stock = Number(waste[3] || 0);
  const foundationWords = /^foundations: (.*)$/.exec(sentences[1])[1];
  const tops = foundationWords === 'all empty' ? [null, null, null, null] :
    foundationWords.split(', ').map((t) => (t === 'empty' ? null : parseCard(t)));
  const foundations = tops.map((top) => (top ? Array.from({ length: top.num + 1 }, (_, n) => ({ kind: top.kind, num: n })) : []));
  const columns = sentences.slice(2).map((sentence, c) => {
    const match = /^column (\d+): (.*)$/.exec(sentence);
    if (!match || Number(match[1]) !== c + 1)
      throw new Error(`not column ${c + 1}'s words: ${sentence}`);
    if (match[2] === 'empty')
      return [];
    const [up, down] = match[2].split('; ');
    const faceDown = down ? count(/^(\w+) cards? face down$/.exec(down)[1]) : 0;
    return [...Array(faceDown).fill(FACE_DOWN), ...cardList(up)];
  });
  if (columns.length !== 7)
    throw new Error(`seven columns told, not ${columns.length}: ${words}`);
  const deckCount = under + stock + (wasteCard ? 1 : 0);
  return {
    columns, foundations, waste: wasteCard, stock, under,
    // (what player.mjs's rules read of the deck)
    isDeck: wasteCard ? 1 : 0, deck: wasteCard ? [wasteCard] : [], deckPos: 0, deckCount,
  };
}

// The column the words name first ("column 3: ...", "carrying ...; column
// 5, ..."), or -1.
function columnNamed(words) {
  const match = /(?:^|; )column (\d+)[:,]/.exec(words);
  return match ? Number(match[1]) - 1 : -1;
}

export class WordsPlayer {
  // press(key) presses the key and resolves with the line it brought, or
  // rejects when none came.
  constructor(press) {
    this.press = press;
    this.heard = [];
  }

  async key(key) {
    let text;
    try {
      text = await this.press(key);
    } catch (error) {
      throw new Error(`${key} was answered with no words (${error.message}); the last heard: ${this.heard.slice(-5).join(' | ')}`);
    }
    this.heard.push(`${key}: ${text}`);
    return text;
  }

  async table() {
    return parseTable(await this.key('t'));
  }

  // Until the words put the cursor over the column (down from the
  // foundations or the waste first).
  async toColumn(column) {
    let words = await this.key('d');
    for (let tries = 0; tries < 20 && columnNamed(words) < 0; ++tries)
      words = await this.key('ArrowDown');
    for (let tries = 0; tries < 14; ++tries) {
      const at = columnNamed(words);
      if (at < 0)
        throw new Error(`the words name no column: ${words}`);
      if (at === column)
        return words;
      words = await this.key((column - at + 7) % 7 <= 3 ? 'ArrowRight' : 'ArrowLeft');
    }
    throw new Error(`the cursor did not reach column ${column + 1}: ${this.heard.slice(-5).join(' | ')}`);
  }

  // Up or down the column until the words name the card.
  async toCard(column, cards, row) {
    const wanted = nameOf(cards[row]);
    let words = (await this.toColumn(column)).replace(/^column \d+: /, '');
    for (let tries = 0; tries < 30; ++tries) {
      if (words.startsWith(wanted))
        return;
      // (face-down cards and the place above them lie higher up)
      const here = parseCard(words);
      const at = here ? cards.findIndex((c) => c.kind === here.kind && c.num === here.num) : -1;
      words = await this.key(at < row ? 'ArrowDown' : 'ArrowUp');
    }
    throw new Error(`the cursor did not reach the ${wanted}: ${this.heard.slice(-5).join(' | ')}`);
  }

  async expect(key, pattern) {
    const words = await this.key(key);
    if (!pattern.test(words))
      throw new Error(`${key} said "${words}", not ${pattern}`);
    return words;
  }

  async play(move, state) {
    switch (move.kind) {
    case 'foundation':
      await this.toColumn(move.from);
      return this.expect('r', /^sent up: /);
    case 'wasteFoundation':
      await this.expect('y', /^carrying /);
      return this.expect('r', /^sent up: /);
    case 'run':
      await this.toCard(move.from, state.columns[move.from], move.row);
      await this.expect('b', /^carrying /);
      await this.toColumn(move.to);
      return this.expect('b', /^dropped on /);
    case 'wasteColumn':
      await this.expect('y', /^carrying /);
      await this.toColumn(move.to);
      return this.expect('b', /^dropped on /);
    default:
      throw new Error(`unknown move ${move.kind}`);
    }
  }

  // Plays until the words say the game is won, or the player sees no move
  // through a whole pass of the deck. Returns the last words and the moves.
  async playGame(limit = 600) {
    const moves = [];
    let turnsWithoutMove = 0;
    let last = '';
    while (moves.length < limit) {
      const state = await this.table();
      const move = chooseMove(state);
      if (move) {
        last = await this.play(move, state);
        moves.push(move);
        turnsWithoutMove = 0;
      } else {
        if (state.deckCount === 0 || turnsWithoutMove > state.deckCount + 1)
          break;
        last = await this.expect('l', /^(turned: |the stock starts over)/);
        moves.push({ kind: 'turn' });
        ++turnsWithoutMove;
      }
      if (/won in \d+ moves?, \d+:\d\d/.test(last))
        break;
    }
    return { last, moves };
  }
}

// The page's player: it hears the polite live region (#table-words, as a
// screen reader does), whose data-said counts the lines told.
export class PageWordsPlayer extends WordsPlayer {
  constructor(page) {
    super(async (key) => {
      const before = (await this.region()).said;
      await page.keyboard.press(key);
      await page.waitForFunction((b) => Number(document.getElementById('table-words').getAttribute('data-said')) > b,
        before, { timeout: 10000 });
      return (await this.region()).text;
    });
    this.page = page;
  }

  // What the live region says, and how many lines it has said.
  region() {
    return this.page.evaluate(() => {
      const region = document.getElementById('table-words');
      return { said: Number(region.getAttribute('data-said') || 0), text: region.textContent.trim() };
    });
  }
}
