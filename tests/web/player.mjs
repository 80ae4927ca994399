// Reads the game's records out of the page's wasm memory and plays the game
// with the keyboard, as a person would: every move is made with key presses,
// and what the game did is read back from its records.
//
// The web build exports the addresses of `table`, `cursor` and `buttons`
// (Module._table and the others); the offsets below are those of the C
// records (rules/rules.h, input/input.h).

export const AREA_COLUMNS = 0;
export const AREA_WASTE = 1;
export const FACE_DOWN = 100;

// Runs in the page: a plain copy of the three records.
export function readRecords() {
  const module = window.Module;
  const memory = module.HEAPU8;
  const view = new DataView(memory.buffer);
  const t = module._table;
  const c = module._cursor;
  const b = module._buttons;
  const card = (at) => ({ kind: memory[at], num: memory[at + 1] });
  const pile = (at, count) => Array.from({ length: count }, (_, i) => card(at + 2 * i));
  const columns = [];
  for (let i = 0; i < 7; ++i)
    columns.push(pile(t + 30 * i, memory[t + 210 + i]));
  const foundations = [];
  for (let f = 0; f < 4; ++f)
    foundations.push(pile(t + 217 + 26 * f, memory[t + 321 + f]));
  const flags = ['heldA', 'heldB', 'heldX', 'heldY', 'heldL', 'heldR', 'heldStart', 'heldSelect',
    'heldVolUp', 'heldVolDown', 'heldUpLeft', 'heldUp', 'heldUpRight', 'heldLeft', 'heldRight',
    'heldDownLeft', 'heldDown', 'heldDownRight', 'heldClick'];
  const buttons = { dx: view.getInt8(b), dy: view.getInt8(b + 1) };
  flags.forEach((name, i) => { buttons[name] = memory[b + 2 + i]; });
  return {
    columns,
    foundations,
    deck: pile(t + 325, memory[t + 373]),
    deckPos: view.getInt16(t + 374, true),
    isDeck: memory[t + 376],
    showDeckBack: memory[t + 377],
    hand: pile(t + 430, memory[t + 460]),
    holding: memory[t + 461],
    holdColumn: view.getInt16(t + 462, true),
    holdRow: view.getInt16(t + 464, true),
    cursor: {
      column: view.getInt16(c, true),
      row: view.getInt16(c + 2, true),
      area: view.getInt8(c + 4),
      foundation: view.getInt16(c + 6, true),
    },
    buttons,
  };
}

export const colourOf = (card) => Math.floor(card.kind / 3);
export const isFaceUp = (card) => card.num < FACE_DOWN;
export const wasteCard = (state) => (state.isDeck ? state.deck[state.deckPos] : null);
const top = (pile) => pile[pile.length - 1];

// Where a card may go, by the rules of the game.
export function fitsFoundation(card, state) {
  return state.foundations.some((pile) =>
    pile.length === 0 ? card.num === 0 : top(pile).kind === card.kind && top(pile).num + 1 === card.num);
}

export function fitsColumn(card, column, carried = 1) {
  if (column.length === 0)
    return card.num === 12;
  const under = top(column);
  return column.length + carried <= 15 && isFaceUp(under) && under.num - 1 === card.num &&
    colourOf(under) !== colourOf(card);
}

const firstFaceUp = (column) => column.findIndex(isFaceUp);

// The next move of a simple player, or null when it sees none but the deck.
export function chooseMove(state) {
  const { columns } = state;
  for (let c = 0; c < 7; ++c)
    if (columns[c].length && isFaceUp(top(columns[c])) && fitsFoundation(top(columns[c]), state))
      return { kind: 'foundation', from: c };
  const waste = wasteCard(state);
  if (waste && fitsFoundation(waste, state))
    return { kind: 'wasteFoundation' };
  // runs that uncover a card: the whole face-up run, or its lower part when
  // the card it uncovers can go up
  for (let c = 0; c < 7; ++c) {
    const column = columns[c];
    const first = firstFaceUp(column);
    if (first < 0)
      continue;
    for (let row = first; row < column.length; ++row) {
      const uncovers = row > first ? fitsFoundation(column[row - 1], state) : first > 0;
      if (!uncovers)
        continue;
      for (let to = 0; to < 7; ++to)
        if (to !== c && fitsColumn(column[row], columns[to], column.length - row))
          return { kind: 'run', from: c, row, to };
    }
  }
  if (waste)
    for (let to = 0; to < 7; ++to)
      if (fitsColumn(waste, columns[to]))
        return { kind: 'wasteColumn', to };
  return null;
}

export const isWon = (state) => state.foundations.every((pile) => pile.length === 13);

// Key presses, with the game's records read back.
export class Player {
  constructor(page) {
    this.page = page;
  }

  // A page whose game never yields answers nothing: that is a failure of
  // its own, not a wait without end.
  async state() {
    let timer;
    const silent = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error('the page did not answer for 10 s: the game keeps it busy')), 10000);
    });
    try {
      return await Promise.race([this.page.evaluate(readRecords), silent]);
    } finally {
      clearTimeout(timer);
    }
  }

  async waitFor(what, test, timeout = 10000) {
    const until = Date.now() + timeout;
    let state;
    for (;;) {
      state = await this.state();
      if (test(state))
        return state;
      if (Date.now() > until)
        throw new Error(`timed out waiting for ${what}; the game's records: ${JSON.stringify(state)}`);
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
  }

  // Every event sent before has been handled completely (slides included)
  // once the game has taken a held volume-up key: the queue is handled in
  // order. Volume up at its top changes nothing.
  async settle() {
    await this.page.keyboard.down('Equal');
    try {
      await this.waitFor('the volume-up key to be taken', (s) => s.buttons.heldVolUp === 1);
    } finally {
      await this.page.keyboard.up('Equal');
    }
    return this.waitFor('the volume-up key to be released', (s) => s.buttons.heldVolUp === 0);
  }

  async press(key) {
    await this.page.keyboard.down(key);
    await this.page.keyboard.up(key);
    return this.settle();
  }

  // One step of the cursor: a press of a direction moves it exactly once,
  // however short (held past the first delay it would repeat).
  async step(key) {
    await this.page.keyboard.down(key);
    await this.page.keyboard.up(key);
    await this.settle();
    return this.waitFor('the step to end', (s) => s.buttons.dx === 0 && s.buttons.dy === 0);
  }

  // Steps until the cursor is on the column.
  async toColumn(column, keys = { left: 'ArrowLeft', right: 'ArrowRight' }) {
    for (let tries = 0; tries < 30; ++tries) {
      const state = await this.state();
      if (state.cursor.column === column)
        return state;
      const right = (column - state.cursor.column + 7) % 7;
      await this.step(right <= 3 ? keys.right : keys.left);
    }
    throw new Error(`the cursor did not reach column ${column}`);
  }

  async toCard(column, row) {
    let state = await this.toColumn(column);
    for (let tries = 0; tries < 30; ++tries) {
      if (state.cursor.row === row)
        return state;
      state = await this.step(state.cursor.row > row ? 'ArrowUp' : 'ArrowDown');
      if (state.cursor.column !== column)
        state = await this.toColumn(column);
    }
    throw new Error(`the cursor did not reach row ${row} of column ${column}`);
  }

  async expect(what, test) {
    const state = await this.state();
    if (!test(state))
      throw new Error(`${what} did not happen; the game's records: ${JSON.stringify(state)}`);
    return state;
  }

  async play(move) {
    switch (move.kind) {
    case 'foundation':
      await this.toColumn(move.from);
      await this.press('r');
      break;
    case 'wasteFoundation':
      await this.press('y');
      await this.expect('taking the waste card', (s) => s.holding && s.cursor.area === AREA_WASTE);
      await this.press('r');
      break;
    case 'run':
      await this.toCard(move.from, move.row);
      await this.press('b');
      await this.expect('lifting the run', (s) => s.holding && s.holdColumn === move.from);
      await this.toColumn(move.to);
      await this.press('b');
      break;
    case 'wasteColumn':
      await this.press('y');
      await this.expect('taking the waste card', (s) => s.holding && s.cursor.area === AREA_WASTE);
      await this.toColumn(move.to);
      await this.press('b');
      break;
    default:
      throw new Error(`unknown move ${move.kind}`);
    }
    return this.expect(`the move ${JSON.stringify(move)}`, (s) => !s.holding);
  }

  // Turns up the next deck card.
  turn() {
    return this.press('l');
  }

  // Plays until the game is won or the player sees no move through a whole
  // pass of the deck. Returns the final records and the moves made.
  async playGame(limit = 600) {
    const moves = [];
    let turnsWithoutMove = 0;
    let state = await this.state();
    while (!isWon(state) && moves.length < limit) {
      const move = chooseMove(state);
      if (move) {
        state = await this.play(move);
        moves.push(move);
        turnsWithoutMove = 0;
        continue;
      }
      if (state.deck.length === 0 || turnsWithoutMove > state.deck.length + 1)
        break;
      state = await this.turn();
      moves.push({ kind: 'turn' });
      ++turnsWithoutMove;
    }
    return { state, moves };
  }
}
