// The page's input before the game's SDL sees it, run before the game starts.
//
// Keys reach the game as the desktop's SDL reports them. The browser's SDL
// takes a key from its legacy keyCode alone, which differs from the desktop
// in two ways, each put right here before SDL sees the event:
// - with Num Lock off the keypad's digits arrive as Home, End, the arrows and
//   the page keys; the desktop reports the keypad by position whatever Num
//   Lock says, and so is the keyCode set here;
// - Chromium's codes for '=' and '-' are its own (187, 189); they are set to
//   the codes that SDL reads as those characters.
//
// The browser's SDL also takes every key from the browser, shortcuts
// included. A key pressed with Ctrl, Alt or the system key, and the
// function keys, stay the browser's (reload, zoom, fullscreen): the game
// never sees them.
//
// The game takes the canvas's mouse events from the browser's SDL, in the
// table's own pixels whatever the canvas's scale (a touch arrives as the
// left button). Two things are put right here:
// - the browser's menu does not open over the canvas: a right-click is the
//   game's;
// - a mouse button pressed on the canvas keeps the pointer to the canvas
//   until it is let go, so that a drag let go outside arrives where it was
//   let go; the browser's SDL would otherwise let go at the canvas's edge.
//
// The browser's SDL copies a surface's canvas back into the game's memory
// after every blit onto a surface other than the screen ("copying canvas
// data to memory for compatibility"), for a program that would read the
// pixels without locking. The game never does: it copies the table into
// its saved copy (backBuffer) and back, canvas to canvas, and locks the one
// surface whose pixels it changes (the card sheet, for its colour key). The
// copy back is skipped here. The canvases are still created for reading
// (the lock, and the tests, read them).
(function () {
  if (typeof window === 'undefined')
    return;

  var keypadDigit = /^Numpad([0-9])$/;
  var byCharacter = { '=': 61, '+': 43, '-': 173 };

  function keyCodeFor(event) {
    var code = event.code || '';
    var digit = keypadDigit.exec(code);
    if (digit)
      return 96 + Number(digit[1]);
    if (code.indexOf('Numpad') === 0)
      return undefined;
    return byCharacter[event.key];
  }

  function isBrowsers(event) {
    return event.type === 'keydown' &&
      (event.ctrlKey || event.altKey || event.metaKey || /^F[0-9]+$/.test(event.key));
  }

  function onKey(event) {
    if (isBrowsers(event)) {
      event.stopPropagation();
      return;
    }
    var keyCode = keyCodeFor(event);
    if (keyCode !== undefined && keyCode !== event.keyCode)
      Object.defineProperty(event, 'keyCode', { value: keyCode, configurable: true });
  }
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);

  var canvas = (window.Module && window.Module.canvas) || document.getElementById('canvas');
  if (canvas) {
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    canvas.addEventListener('pointerdown', function (event) {
      if (event.pointerType === 'mouse' && canvas.setPointerCapture)
        canvas.setPointerCapture(event.pointerId);
    });
  }

  // The game sleeps while nothing happens (page/pageBridge.cpp) and any input
  // of the page wakes it: after the input's own listeners have run, so that
  // the browser's SDL has queued what it stands for. A gamepad's buttons come
  // with no event: the game looks at an open gamepad by itself.
  var wake = null;
  Module['klondikeSleep'] = function (ms) {
    return new Promise(function (resolve) {
      var timer = ms >= 0 ? setTimeout(done, ms) : null;
      function done() {
        if (timer !== null)
          clearTimeout(timer);
        if (wake === done)
          wake = null;
        resolve();
      }
      wake = done;
    });
  };
  // whether the game waits for input, its queue empty (the page's finish)
  Module['klondikeIdle'] = function () {
    return wake !== null;
  };
  Module['klondikeWake'] = function () {
    setTimeout(function () {
      if (wake)
        wake();
    }, 0);
  };
  ['keydown', 'keyup', 'mousedown', 'mouseup', 'mousemove', 'mouseout', 'wheel', 'touchstart',
    'touchmove', 'touchend', 'touchcancel', 'pointerdown', 'pointerup', 'pointercancel', 'click',
    'focus', 'blur', 'resize', 'gamepadconnected', 'gamepaddisconnected', 'hashchange'].forEach(function (type) {
    window.addEventListener(type, Module['klondikeWake'], true);
  });
  document.addEventListener('visibilitychange', Module['klondikeWake'], true);

  // SDL.blitSurface reads the destination back unless it is SDL.screen:
  // for the length of the blit, the destination is taken for the screen.
  function skipReadBack() {
    if (typeof SDL === 'undefined' || !SDL.blitSurface)
      return;
    var blit = SDL.blitSurface;
    SDL.blitSurface = function (src, srcrect, dst, dstrect, scale) {
      var screen = SDL.screen;
      SDL.screen = dst;
      try {
        return blit.call(SDL, src, srcrect, dst, dstrect, scale);
      } finally {
        SDL.screen = screen;
      }
    };
  }
  if (typeof Module !== 'undefined') {
    Module.preRun = [].concat(Module.preRun || [], skipReadBack);
  }

  var getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (type === '2d') {
      attributes = Object.assign({}, attributes);
      attributes.willReadFrequently = true;
    }
    return getContext.call(this, type, attributes);
  };
})();
