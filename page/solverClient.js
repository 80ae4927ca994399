// The solver's help on the page, fetched the first time the player asks for
// it (page/webGame.js loads it): the hint, undo back to a game that can be
// won, "can it still be won?" after every step, the deals proved winnable
// and the finish. The solver runs in a worker (page/solverWorker.js), off
// the page's thread, started the first time it is needed; what it answers
// comes back to the game as a command (a hint's cursor, the steps to undo,
// the next deal's number), queued as the page's buttons' are. The finish is
// the console's own presses queued one by one, each once the game is idle
// again.
(function () {
  // session.h's COMMAND_ numbers
  var COMMAND = { hint: 5, finish: 6, undoSteps: 7, winnability: 8 };
  // input.h's buttons
  var BUTTON = { L: 10, R: 11, Y: 15 };
  var HINT_MS = 2000;
  var BACK_MS = 1000;
  var SHOWN_KEY = 'klondike-winnability';

  var worker = null;
  var nextId = 1;
  var asked = {};
  function ask(message) {
    if (!worker) {
      worker = new Worker('solverWorker.js');
      worker.onmessage = function (event) {
        var answered = asked[event.data.id];
        delete asked[event.data.id];
        if (answered)
          answered(event.data);
      };
    }
    return new Promise(function (resolve) {
      message.id = nextId++;
      asked[message.id] = resolve;
      worker.postMessage(message);
    });
  }

  function element(id) { return document.getElementById(id); }
  function playing() {
    return Module.calledRun && !(window.klondike && window.klondike.ended);
  }
  function bytesAt(address, size) {
    return Module.HEAPU8.slice(address, address + size);
  }
  // the sizes of rules.h's Table and Cursor (the worker refuses others)
  var TABLE_BYTES = 466;
  var CURSOR_BYTES = 8;
  function tableNow() { return bytesAt(Module._table, TABLE_BYTES); }
  function cursorNow() { return bytesAt(Module._cursor, CURSOR_BYTES); }
  function same(a, b) {
    if (a.length !== b.length)
      return false;
    for (var i = 0; i < a.length; ++i)
      if (a[i] !== b[i])
        return false;
    return true;
  }
  function tell(line) {
    if (window.klondikeNotice)
      window.klondikeNotice(line);
  }

  var undoBack = element('undo-back');
  function offerUndoBack(steps) {
    if (!undoBack)
      return;
    undoBack.hidden = !steps;
    undoBack.setAttribute('data-steps', String(steps || 0));
    undoBack.textContent = steps ? 'Undo ' + steps + (steps === 1 ? ' step' : ' steps') : 'Undo to there';
  }

  function stepsBack() {
    var tables = [];
    for (var back = 0, at; (at = Module._webTableBefore(back)); ++back)
      tables.push(bytesAt(at, TABLE_BYTES));
    return ask({ kind: 'back', tables: tables, ms: BACK_MS }).then(function (answer) { return answer.steps; });
  }

  // The last hint's search, for the page's own measure (tests/web).
  window.klondikeSolverTimes = [];

  function hint() {
    var table = tableNow();
    return ask({ kind: 'hint', table: table, cursor: cursorNow(), ms: HINT_MS }).then(function (answer) {
      window.klondikeSolverTimes.push(answer.ms);
      if (!playing() || !same(table, tableNow()))
        return; // the game moved on meanwhile: the hint is of no use now
      var words = answer.answer.split(' ');
      if (words[0] === 'won') {
        offerUndoBack(0);
        var column = Number(words[1]), row = Number(words[2]), area = Number(words[3]);
        var foundation = Number(words[4]);
        Module._webCommand(COMMAND.hint,
          (1 << 16) | column | ((row + 2) << 4) | (area << 12) | (foundation << 14));
        tell('Hint: ' + words.slice(5).join(' '));
      } else if (words[0] === 'lost') {
        return stepsBack().then(function (steps) {
          if (!same(table, tableNow()))
            return;
          offerUndoBack(steps);
          tell(steps ? 'This game can no longer be won: undo ' + steps + (steps === 1 ? ' step' : ' steps') +
            ' to get back to one that can' : 'This game can no longer be won, nor could any step kept');
        });
      } else {
        tell('No hint: the solver ran out of time before it could tell whether this game can still be won');
      }
    });
  }

  function undoBackNow() {
    var steps = undoBack ? Number(undoBack.getAttribute('data-steps')) : 0;
    offerUndoBack(0);
    if (steps)
      Module._webCommand(COMMAND.undoSteps, steps);
  }

  // Shift+H: from a game that can no longer be won, back to one that can.
  function undoToWinnable() {
    var table = tableNow();
    return ask({ kind: 'hint', table: table, cursor: cursorNow(), ms: HINT_MS }).then(function (answer) {
      var word = answer.answer.split(' ')[0];
      if (word === 'won')
        return tell('This game can still be won: nothing to undo');
      if (word !== 'lost')
        return tell('No hint: the solver ran out of time before it could tell whether this game can still be won');
      return stepsBack().then(function (steps) {
        if (!same(table, tableNow()))
          return;
        offerUndoBack(0);
        if (steps)
          Module._webCommand(COMMAND.undoSteps, steps);
        else
          tell('No step kept leads back to a game that can be won');
      });
    });
  }

  // ---- "can it still be won?" ----
  var shown = false;
  try {
    shown = window.localStorage.getItem(SHOWN_KEY) === '1';
  } catch (error) {
    shown = false;
  }
  var verdict = element('winnability');
  var toggle = element('can-win');
  var asking = 0;
  function showVerdict(text) {
    if (!verdict)
      return;
    verdict.textContent = text;
    verdict.hidden = !text;
  }
  function afterState(state) {
    if (!shown || !playing())
      return;
    if (state && state.won) {
      showVerdict('Won');
      return;
    }
    var table = tableNow();
    var mine = ++asking;
    showVerdict('Can it still be won? …');
    ask({ kind: 'hint', table: table, cursor: cursorNow(), ms: HINT_MS }).then(function (answer) {
      if (mine !== asking)
        return;
      var word = answer.answer.split(' ')[0];
      showVerdict(word === 'won' ? 'Can it still be won? Yes' : word === 'lost' ?
        'Can it still be won? No' : 'Can it still be won? Not known');
    });
  }
  function setShown(on) {
    shown = on;
    try {
      if (on)
        window.localStorage.setItem(SHOWN_KEY, '1');
      else
        window.localStorage.removeItem(SHOWN_KEY);
    } catch (error) {
      // kept for this visit only
    }
    if (toggle)
      toggle.setAttribute('aria-pressed', on ? 'true' : 'false');
    if (on)
      afterState(null);
    else
      showVerdict('');
  }
  // The page's settings: on ('1' kept under the key) or off (nothing kept).
  function settingOn(key) {
    try {
      return window.localStorage.getItem(key) === '1';
    } catch (error) {
      return false;
    }
  }
  function keepSetting(key, on) {
    try {
      if (on)
        window.localStorage.setItem(key, '1');
      else
        window.localStorage.removeItem(key);
    } catch (error) {
      tell('The setting could not be kept');
    }
  }
  // ---- winnable deals only: the next deal's number found ahead ----
  var WINNABLE_KEY = 'klondike-winnable';
  function winnableOnly() {
    return settingOn(WINNABLE_KEY);
  }
  var dealSeen = null;
  var finding = false;
  function findNextDeal() {
    if (finding || !winnableOnly())
      return;
    finding = true;
    var first = window.crypto.getRandomValues(new Uint32Array(1))[0];
    ask({ kind: 'winnable', first: first }).then(function (answer) {
      finding = false;
      if (playing())
        Module._webNextDeal(answer.deal);
    });
  }

  // ---- the finish: the records read as tests/web/player.mjs reads them ----
  var finishing = false;
  var turns = 0;
  var before = null;
  var waitedSince = 0;
  function read() {
    var m = Module.HEAPU8, t = Module._table;
    var view = new DataView(m.buffer);
    var card = function (at) { return { kind: m[at], num: m[at + 1] }; };
    var r = { columns: [], foundations: [], deckCount: m[t + 373], deckPos: view.getInt16(t + 374, true),
      isDeck: m[t + 376], holding: m[t + 461], up: 0, down: 0 };
    for (var c = 0; c < 7; ++c) {
      var column = [];
      for (var i = 0; i < m[t + 210 + c]; ++i) {
        column.push(card(t + 30 * c + 2 * i));
        r.down += column[i].num >= 100 ? 1 : 0;
      }
      r.columns.push(column);
    }
    for (var f = 0; f < 4; ++f) {
      var n = m[t + 321 + f];
      r.foundations.push(n ? card(t + 217 + 26 * f + 2 * (n - 1)) : null);
      r.up += n;
    }
    r.waste = r.isDeck ? card(t + 325 + 2 * r.deckPos) : null;
    return r;
  }
  function goesUp(card, r) {
    return card.num < 100 && r.foundations.some(function (top) {
      return top ? top.kind === card.kind && top.num + 1 === card.num : card.num === 0;
    });
  }
  function pressButton(button) {
    Module._webPressButton(button, 1);
    Module._webPressButton(button, 0);
  }
  // The next press, once the game has taken the last one and waits again.
  function finishStep() {
    if (!finishing || !playing())
      return;
    var now = tableNow();
    if (before && (!Module.klondikeIdle() || same(before, now))) {
      if (performance.now() - waitedSince < 3000)
        return setTimeout(finishStep, 15);
      finishing = false; // the game did not take the press
      return;
    }
    var r = read();
    var button = null;
    if (r.up === 52) {
      finishing = false;
      return;
    }
    if (r.holding) {
      button = BUTTON.R;
    } else {
      for (var c = 0; c < 7 && button === null; ++c) {
        var column = r.columns[c];
        if (column.length && goesUp(column[column.length - 1], r)) {
          Module._webCommand(COMMAND.hint, (1 << 16) | c | ((column.length - 1 + 2) << 4));
          button = BUTTON.R;
          turns = 0;
        }
      }
      if (button === null && r.waste && goesUp(r.waste, r)) {
        button = BUTTON.Y;
        turns = 0;
      }
      if (button === null && r.deckCount && ++turns <= 2 * r.deckCount + 2)
        button = BUTTON.L;
    }
    if (button === null) {
      finishing = false;
      return;
    }
    before = now;
    waitedSince = performance.now();
    pressButton(button);
    setTimeout(finishStep, 15);
  }
  function finish() {
    var r = read();
    if (r.up === 52 || finishing)
      return;
    if (r.down) {
      tell('Finish: ' + r.down + (r.down === 1 ? ' card is' : ' cards are') + ' still face down');
      return;
    }
    finishing = true;
    turns = 0;
    before = null;
    finishStep();
  }

  // the finish by itself once every card is face up: a setting kept
  var AUTO_KEY = 'klondike-autofinish';
  function autoFinish() {
    return settingOn(AUTO_KEY);
  }
  var auto = element('auto-finish');
  function showAuto() {
    if (auto)
      auto.setAttribute('aria-pressed', autoFinish() ? 'true' : 'false');
  }
  showAuto();
  function toggleAuto() {
    keepSetting(AUTO_KEY, !autoFinish());
    showAuto();
    tell(autoFinish() ? 'Once every card is face up, the game finishes by itself' : 'Finish (F) when you like');
    if (autoFinish() && playing())
      window.klondikeAfterState(null);
  }

  var offered = false;
  window.klondikeAfterState = function (state) {
    afterState(state);
    if (state && state.deal !== dealSeen) {
      dealSeen = state.deal;
      findNextDeal();
    }
    if ((state && state.won) || finishing)
      return;
    var now = read();
    if (now.down || now.up === 52)
      offered = false;
    else if (autoFinish())
      setTimeout(finish, 0); // once the game's call that told the state is over
    else if (state && !offered) {
      offered = true;
      tell('Every card is face up: Finish (F) sends them all up');
    }
  };

  var winnable = element('winnable-deals');
  function showWinnable() {
    if (winnable)
      winnable.setAttribute('aria-pressed', winnableOnly() ? 'true' : 'false');
  }
  showWinnable();
  function toggleWinnable() {
    keepSetting(WINNABLE_KEY, !winnableOnly());
    // the game's statistics tell the set of the setting first
    if (typeof Module._webWinnableDeals === 'function')
      Module._webWinnableDeals(winnableOnly() ? 1 : 0);
    showWinnable();
    tell(winnableOnly() ? 'New deals: only those the solver proved winnable' : 'New deals: any deal');
    findNextDeal();
  }

  // A command of the game's (a number: H, Shift+H, F, W) or of the page's
  // buttons (their data-solver).
  window.klondikeSolver = function (which) {
    var command = Number(which);
    if (command === COMMAND.hint)
      return hint();
    if (command === COMMAND.finish)
      return finish();
    if (command === COMMAND.undoSteps)
      return undoToWinnable();
    if (command === COMMAND.winnability)
      return setShown(!shown);
    if (which === 'undo-back')
      return undoBackNow();
    if (which === 'shown') {
      findNextDeal();
      return setShown(shown);
    }
    if (which === 'winnable')
      return toggleWinnable();
    if (which === 'auto-finish')
      return toggleAuto();
  };
  window.klondikeWinnableDeal = function (first) {
    return ask({ kind: 'winnable', first: first }).then(function (answer) { return answer.deal; });
  };
})();
