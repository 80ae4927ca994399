// The console's buttons on the page, let go when it is hidden; full screen.
(function () {
  var canvas = document.getElementById('canvas');

  // the player has done something: a game is under way
  function played() {
    window.klondike.playing = true;
  }
  canvas.addEventListener('pointerdown', played);
  window.addEventListener('keydown', played);
  // (a browser shows a gamepad to the page once one of its buttons is pressed)
  window.addEventListener('gamepadconnected', played);

  // The page's buttons are the console's: down while pressed (so the peek
  // lasts as long as the finger or the mouse button stays down), up when
  // let go, wherever that is.
  var releases = [];
  function pageButton(element) {
    var button = Number(element.getAttribute('data-button'));
    var down = false;
    function send(state) {
      if (window.klondike.running && !window.klondike.ended)
        window.Module._webPressButton(button, state);
    }
    function press(event) {
      event.preventDefault();
      if (down || event.button > 0)
        return;
      down = true;
      played();
      element.classList.add('pressed');
      if (element.setPointerCapture)
        element.setPointerCapture(event.pointerId);
      send(1);
    }
    function release() {
      if (!down)
        return;
      down = false;
      element.classList.remove('pressed');
      send(0);
    }
    element.addEventListener('pointerdown', press);
    element.addEventListener('pointerup', release);
    element.addEventListener('pointercancel', release);
    element.addEventListener('lostpointercapture', release);
    element.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    releases.push(release);
  }
  Array.prototype.forEach.call(document.querySelectorAll('#buttons button[data-button]'), pageButton);

  // Hidden (another app, another tab) or out of focus, the page may never
  // hear of a button or a mouse button let go: everything held is let go
  // then. (The browser's SDL lets the keys go itself.)
  var mouseHeld = null;
  canvas.addEventListener('mousedown', function (event) {
    mouseHeld = { clientX: event.clientX, clientY: event.clientY, button: event.button };
  });
  window.addEventListener('mousemove', function (event) {
    if (mouseHeld) {
      mouseHeld.clientX = event.clientX;
      mouseHeld.clientY = event.clientY;
    }
  });
  window.addEventListener('mouseup', function () { mouseHeld = null; });
  function releaseAll() {
    releases.forEach(function (release) { release(); });
    if (mouseHeld) {
      var held = mouseHeld;
      mouseHeld = null;
      held.bubbles = true;
      canvas.dispatchEvent(new MouseEvent('mouseup', held));
    }
  }
  document.addEventListener('visibilitychange', function () {
    if (document.hidden)
      releaseAll();
  });
  window.addEventListener('blur', releaseAll);
  window.addEventListener('pagehide', releaseAll);

  // Full screen where the browser can, but not in the installed app,
  // which has its own window already.
  var fullscreen = document.getElementById('fullscreen');
  var installed = window.matchMedia &&
    window.matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches;
  if (document.fullscreenEnabled && document.documentElement.requestFullscreen && !installed) {
    fullscreen.hidden = false;
    fullscreen.addEventListener('click', function () {
      played();
      if (document.fullscreenElement)
        document.exitFullscreen();
      else
        document.documentElement.requestFullscreen().catch(function () {});
    });
    document.addEventListener('fullscreenchange', function () {
      var on = !!document.fullscreenElement;
      fullscreen.setAttribute('aria-pressed', on ? 'true' : 'false');
      fullscreen.textContent = on ? 'Leave full screen' : 'Full screen';
      window.klondikeFit();
    });
    window.klondikeFit();
  }
})();
