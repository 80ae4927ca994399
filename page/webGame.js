// The page's side of the game in progress, run before the game starts: the
// deal's number beside the table, the buttons Undo, Redo, Restart, Copy
// link and Statistics, the address's #deal=N, the won banner, and the game
// and the player's statistics kept in the browser's storage.
//
// What the game tells the page arrives through window.klondikeState,
// window.klondikeNotice and window.klondikeStore; what the page asks of it
// goes through Module._webCommand (undo, redo, restart the deal, deal a
// number), queued behind what is queued already.
//
// At start the number reaches the game as an environment variable:
// KLONDIKE_DEAL for the address's number (the kept game is then not given
// back), else KLONDIKE_RANDOM_DEAL, a number from the browser's random
// source for when there is no kept game. The kept game is written where the
// game looks for it (XDG_STATE_HOME) before it starts.
(function () {
  if (typeof window === 'undefined' || typeof document === 'undefined')
    return;

  var STORE_KEY = 'klondike.savedGame';
  var STATE_DIR = '/state';
  var SAVED_GAME = STATE_DIR + '/klondike/saved-game';
  // the player's statistics, kept beside it (a damaged copy set aside under
  // the key with '.damaged')
  var STATISTICS_KEY = 'klondike.statistics';
  var STATISTICS = STATE_DIR + '/klondike/statistics';
  // session.h's COMMAND_ numbers and input.h's BUTTON_SELECT (tests/page
  // holds them to the headers)
  var COMMAND = { undo: 1, redo: 2, restart: 3, deal: 4, statistics: 9 };
  var NEW_DEAL_BUTTON = 9;

  function element(id) { return document.getElementById(id); }
  var number = element('deal-number');
  var moves = element('deal-moves');
  var notice = element('deal-notice');
  var banner = element('won');
  var state = null;

  // ---- numbers ----

  // A deal's number, or null: one or more of the digits 0 to 9 and nothing
  // else (zeros in front allowed), of a value from 0 to 4294967295, as the
  // desktop takes it (tests/data/dealNumbers.txt holds both to one table).
  function parseNumber(text) {
    if (!/^[0-9]+$/.test(text))
      return null;
    var value = Number(text);
    return value <= 4294967295 ? value : null;
  }

  function randomNumber() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0];
  }

  // The address's deal: null when it names none, else { number } or
  // { bad: text } for a number that is not one.
  function addressDeal() {
    var match = /^#deal=(.*)$/.exec(window.location.hash);
    if (!match)
      return null;
    var text = match[1];
    try {
      text = decodeURIComponent(text);
    } catch (error) {
      // left as it stands: refused below
    }
    var value = parseNumber(text);
    return value === null ? { bad: text } : { number: value };
  }

  // The address keeps no #deal once it is taken: reloading the page then
  // gives back the game in progress instead of dealing it again.
  function forgetAddressDeal() {
    if (window.history && window.history.replaceState)
      window.history.replaceState(null, '', window.location.pathname + window.location.search);
  }

  function linkTo(deal) {
    return window.location.origin + window.location.pathname + window.location.search + '#deal=' + deal;
  }

  // ---- what the page shows ----

  var noticeTimer = null;
  function showNotice(text, seconds) {
    if (!notice)
      return;
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { notice.hidden = true; }, (seconds || 20) * 1000);
  }

  // (the address's text quoted no longer than a number can be)
  function badNumberNotice(text) {
    var shown = text.length > 12 ? text.slice(0, 11) + '\u2026' : text;
    showNotice('"' + shown + '" is not a deal number (0 to 4294967295): here is a random deal.');
  }

  function clock(seconds) {
    var s = Math.max(0, Math.floor(seconds));
    var rest = s % 60;
    return Math.floor(s / 60) + ':' + (rest < 10 ? '0' : '') + rest;
  }

  function plural(n, word) {
    return n + ' ' + word + (n === 1 ? '' : 's');
  }

  function setButton(id, enabled) {
    var button = element(id);
    if (button)
      button.disabled = !enabled;
  }

  // ---- the solver's help (page/solverClient.js, fetched when first asked
  // for: the first visit carries none of it) ----

  var solverLoaded = null;
  function withSolver(then) {
    if (!solverLoaded)
      solverLoaded = new Promise(function (resolve, reject) {
        var script = document.createElement('script');
        script.src = 'solverClient.js';
        script.onload = resolve;
        script.onerror = reject;
        document.body.appendChild(script);
      });
    return solverLoaded.then(then);
  }
  function stored(key) {
    try {
      return window.localStorage.getItem(key) === '1';
    } catch (error) {
      return false;
    }
  }
  // the game's commands of the solver's (H, Shift+H, W and the buttons)
  window.klondikeSolverCommand = function (which) {
    withSolver(function () { window.klondikeSolver(which); }).catch(function () {
      showNotice('The solver could not be loaded.');
    });
  };
  // the winnable deal from a number on (null when the solver cannot be had)
  Module.klondikeWinnableDeal = function (first) {
    return withSolver(function () { return window.klondikeWinnableDeal(first); })
      .catch(function () { return null; });
  };

  function show(next) {
    state = next;
    if (window.klondikeAfterState)
      window.klondikeAfterState(next);
    else if (['klondike-winnability', 'klondike-winnable', 'klondike-autofinish'].some(stored) && !solverLoaded)
      window.klondikeSolverCommand('shown');
    if (number)
      number.textContent = String(next.deal);
    if (moves)
      moves.textContent = plural(next.moves, 'move');
    setButton('undo', next.canUndo);
    setButton('redo', next.canRedo);
    setButton('copy-link', true);
    setButton('restart', true);
    if (banner) {
      if (next.won) {
        element('won-moves').textContent = plural(next.moves, 'move');
        element('won-time').textContent = clock(next.seconds);
        element('won-deal').textContent = String(next.deal);
      }
      banner.hidden = !next.won;
    }
  }

  // ---- what the game tells the page ----

  window.klondikeState = function (next) {
    show(next);
  };

  // The game's line as the desktop prints it, told as the page's: without
  // the program's name and the file's path in the page's own memory.
  window.klondikeNotice = function (text) {
    var line = String(text).replace(/^klondike: /, '').split(' ' + SAVED_GAME).join('')
      .split(' ' + STATISTICS).join('');
    showNotice(line.charAt(0).toUpperCase() + line.slice(1));
  };

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return window.btoa(text);
  }

  function fromBase64(text) {
    var binary = window.atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i)
      bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The saved game's bytes (a view of the game's memory, read at once), or
  // null for a won game. Storage may be refused (full, or turned off): the
  // game plays on.
  window.klondikeStore = function (bytes) {
    try {
      if (bytes)
        window.localStorage.setItem(STORE_KEY, toBase64(bytes));
      else
        window.localStorage.removeItem(STORE_KEY);
    } catch (error) {
      console.warn('The game in progress could not be kept: ' + error);
    }
  };

  // The statistics' bytes; each keep is a whole record.
  window.klondikeStatistics = function (bytes) {
    try {
      window.localStorage.setItem(STATISTICS_KEY, toBase64(bytes));
    } catch (error) {
      console.warn('The statistics could not be kept: ' + error);
    }
  };

  // Damaged statistics are kept aside, never written over.
  window.klondikeStatisticsAside = function () {
    try {
      var damaged = window.localStorage.getItem(STATISTICS_KEY);
      if (damaged !== null)
        window.localStorage.setItem(STATISTICS_KEY + '.damaged', damaged);
      window.localStorage.removeItem(STATISTICS_KEY);
    } catch (error) {
      console.warn('The damaged statistics could not be set aside: ' + error);
    }
  };

  // What the page keeps under a key, or null (none, or no storage to read).
  function storedText(key) {
    try {
      return window.localStorage.getItem(key);
    } catch (error) {
      return null;
    }
  }

  // The statistics kept, as bytes for the game to check: what is no base64
  // is handed over as it stands, and refused there.
  function keptStatistics() {
    var text = storedText(STATISTICS_KEY);
    if (text === null)
      return null;
    try {
      return fromBase64(text);
    } catch (error) {
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i)
        bytes[i] = text.charCodeAt(i) & 0xff;
      return bytes;
    }
  }

  function keptGame() {
    var text = storedText(STORE_KEY);
    if (text === null)
      return null;
    try {
      return fromBase64(text);
    } catch (error) {
      try {
        window.localStorage.removeItem(STORE_KEY);
      } catch (ignored) {
        // nothing more to lose
      }
      showNotice('The saved game could not be read: a new game was dealt.');
      return null;
    }
  }

  // ---- the start ----

  Module.preRun = [].concat(Module.preRun || [], [function () {
    ENV.XDG_STATE_HOME = STATE_DIR;
    var statistics = keptStatistics();
    if (statistics) {
      FS.mkdirTree(STATE_DIR + '/klondike');
      FS.writeFile(STATISTICS, statistics);
    }
    var asked = addressDeal();
    if (asked)
      forgetAddressDeal();
    if (asked && asked.bad !== undefined) {
      badNumberNotice(asked.bad);
      asked = { number: randomNumber() };
    }
    // the setting, as the desktop's --winnable hands it in (the statistics
    // tell that set first; a random first number is then a winnable pick)
    if (stored('klondike-winnable'))
      ENV.KLONDIKE_WINNABLE = '1';
    if (asked) {
      ENV.KLONDIKE_DEAL = String(asked.number);
      return;
    }
    ENV.KLONDIKE_RANDOM_DEAL = String(randomNumber());
    // winnable deals only: the game starts once the solver has moved the
    // random number on to a winnable deal's (without the solver, no deal
    // is picked so: the setting is then off for this load)
    if (stored('klondike-winnable')) {
      addRunDependency('winnable deal');
      Module.klondikeWinnableDeal(Number(ENV.KLONDIKE_RANDOM_DEAL)).then(function (found) {
        if (found === null)
          delete ENV.KLONDIKE_WINNABLE;
        else
          ENV.KLONDIKE_RANDOM_DEAL = String(found);
        removeRunDependency('winnable deal');
      });
    }
    var bytes = keptGame();
    if (bytes) {
      FS.mkdirTree(STATE_DIR + '/klondike');
      FS.writeFile(SAVED_GAME, bytes);
    }
  }]);

  // ---- what the page asks of the game ----

  function playing() {
    return Module.calledRun && typeof Module._webCommand === 'function' &&
      !(window.klondike && window.klondike.ended);
  }

  // Every control the player uses is playing: a new build of the page waits
  // for the next load (page/offline.js).
  function played() {
    if (window.klondike)
      window.klondike.playing = true;
  }

  function command(which, argument) {
    if (playing())
      Module._webCommand(which, argument || 0);
  }

  function newDeal() {
    if (playing()) {
      Module._webPressButton(NEW_DEAL_BUTTON, 1);
      Module._webPressButton(NEW_DEAL_BUTTON, 0);
    }
  }

  window.addEventListener('hashchange', function () {
    var asked = addressDeal();
    if (!asked)
      return;
    played();
    forgetAddressDeal();
    if (asked.bad !== undefined) {
      badNumberNotice(asked.bad);
      asked = { number: randomNumber() };
    }
    command(COMMAND.deal, asked.number);
  });

  function fallbackCopy(text) {
    var field = document.createElement('textarea');
    field.value = text;
    field.setAttribute('readonly', '');
    field.style.position = 'fixed';
    field.style.opacity = '0';
    document.body.appendChild(field);
    field.select();
    var copied = false;
    try {
      copied = document.execCommand('copy');
    } catch (error) {
      copied = false;
    }
    document.body.removeChild(field);
    return copied;
  }

  function copyLink() {
    if (!state)
      return;
    var link = linkTo(state.deal);
    function copied() { showNotice('Link to deal ' + state.deal + ' copied.', 4); }
    function byHand() {
      if (fallbackCopy(link))
        copied();
      else
        showNotice('The link to this deal: ' + link);
    }
    function toClipboard() {
      if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(link).then(copied, byHand);
      else
        byHand();
    }
    if (navigator.share) {
      navigator.share({ title: 'Klondike, deal ' + state.deal, url: link }).catch(function (error) {
        // the player closed the sheet: nothing to do
        if (!error || error.name !== 'AbortError')
          toClipboard();
      });
    } else {
      toClipboard();
    }
  }

  // A click or a tap; the canvas keeps the keyboard's focus.
  function onPress(id, action) {
    var button = element(id);
    if (!button)
      return;
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      played();
    });
    button.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    button.addEventListener('click', function (event) {
      event.preventDefault();
      played();
      action();
    });
  }
  onPress('undo', function () { command(COMMAND.undo); });
  onPress('redo', function () { command(COMMAND.redo); });
  onPress('restart', function () { command(COMMAND.restart); });
  onPress('copy-link', copyLink);
  onPress('statistics', function () { command(COMMAND.statistics); });
  // the solver's buttons, each its command of solverClient.js's
  Array.prototype.forEach.call(document.querySelectorAll('[data-solver]'), function (button) {
    onPress(button.id, function () { window.klondikeSolverCommand(button.getAttribute('data-solver')); });
  });
  onPress('won-new-deal', newDeal);
  onPress('won-restart', function () { command(COMMAND.restart); });
  // The game is kept after every step; the cursor moved since then is kept
  // too when the page is left, hidden or reloaded (encoding the whole game
  // at every move of the cursor would cost a frame).
  function keepGame() {
    if (playing() && typeof Module._webKeepGame === 'function')
      Module._webKeepGame();
  }
  window.addEventListener('pagehide', keepGame);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden)
      keepGame();
  });

  // a notice goes when it is tapped (where there was no other room for it,
  // it stands over the page's buttons)
  if (notice)
    notice.addEventListener('click', function () {
      played();
      clearTimeout(noticeTimer);
      notice.hidden = true;
    });
})();
