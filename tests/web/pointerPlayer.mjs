// The simple player of player.mjs, playing with the mouse or with a finger
// instead of the keys: every move is a click (or a tap) on the canvas at the
// place of the table it is for, and what the game did is read back from its
// records. The place is turned into the page's coordinates from where the
// canvas lies and how large it is drawn, so that the game must take it in
// its own 320 x 240 pixels.
import { Player } from './player.mjs';

// Points of the table where a player clicks: the middle of the stock, the
// waste and a foundation's card; the middle of the strip of a column's card
// that shows, or of the whole last card (or the empty place).
export const STOCK = [22, 27];
export const WASTE = [64, 27];
export const foundationPoint = (f) => [46 * f + 160, 27];
export function cardPoint(state, column, row) {
  const last = state.columns[column].length - 1;
  if (row >= last)
    return [46 * column + 22, 11 * Math.max(last, 0) + 81];
  return [46 * column + 22, 11 * row + 62];
}
export const topPoint = (state, column) => cardPoint(state, column, state.columns[column].length - 1);

export class PointerPlayer extends Player {
  // touch: taps on a touch screen (a second tap at once for a double tap)
  // instead of the mouse's clicks and right-clicks.
  constructor(page, { touch = false } = {}) {
    super(page);
    this.touch = touch;
    this.clicks = 0;
  }

  async pagePoint([x, y]) {
    const box = await this.page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
    return [box.left + (x + 0.5) * box.width / 320, box.top + (y + 0.5) * box.height / 240];
  }

  // A second apart on the game's clock, so that no two are a double tap.
  async later() {
    await this.page.evaluate(() => { window.klondikeTicks += 1000; });
  }

  async hit(point, options) {
    const [x, y] = await this.pagePoint(point);
    ++this.clicks;
    if (this.touch)
      await this.page.touchscreen.tap(x, y);
    else
      await this.page.mouse.click(x, y, options);
  }

  async click(point) {
    await this.later();
    await this.hit(point);
    return this.settle();
  }

  // A right-click with the mouse, a double tap with a finger.
  async sendUp(point) {
    await this.later();
    if (this.touch) {
      await this.hit(point);
      await this.hit(point);
    } else {
      await this.hit(point, { button: 'right' });
    }
    return this.settle();
  }

  turn() {
    return this.click(STOCK);
  }

  async play(move) {
    let state = await this.state();
    switch (move.kind) {
    case 'foundation':
      await this.sendUp(topPoint(state, move.from));
      break;
    case 'wasteFoundation':
      await this.sendUp(WASTE);
      break;
    case 'run':
      state = await this.click(cardPoint(state, move.from, move.row));
      await this.expect('lifting the run', (s) => s.holding && s.holdColumn === move.from && s.holdRow === move.row);
      await this.click(topPoint(state, move.to));
      break;
    case 'wasteColumn':
      state = await this.click(WASTE);
      await this.expect('taking the waste card', (s) => s.holding && s.cursor.area === 1);
      await this.click(topPoint(state, move.to));
      break;
    default:
      throw new Error(`unknown move ${move.kind}`);
    }
    return this.expect(`the move ${JSON.stringify(move)}`, (s) => !s.holding);
  }
}
