// Run first: the page's record (window.klondike), the status, and the game
// (klondike.js), loaded once the page's scripts have run. Its first frame
// and its end are the events klondikefirstframe and klondikeend.
(function () {
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');

  function show(text) {
    status.textContent = text;
    status.hidden = false;
  }

  var started = performance.now();
  // playing: a game is under way (the player has done something since the
  // page loaded); a new build of the page waits for the next load then.
  window.klondike = { loadStarted: started, firstFrameMs: null, ended: false, exitStatus: null,
    playing: false, running: false };

  window.Module = {
    canvas: canvas,
    // The game's diagnostic lines.
    print: function (text) {
      console.log(text);
      if (window.klondike.firstFrameMs === null && text.indexOf('<< START!! >>') >= 0) {
        // the first deal is drawn; it shows when the game next yields
        requestAnimationFrame(function () {
          window.klondike.firstFrameMs = performance.now() - started;
          window.dispatchEvent(new Event('klondikefirstframe'));
        });
      }
    },
    printErr: function (text) { console.warn(text); },
    onRuntimeInitialized: function () {
      window.klondike.running = true;
      status.hidden = true;
      canvas.focus();
    },
    // After START the console would start its launcher; here the game is over.
    onExit: function (code) {
      window.klondike.ended = true;
      window.klondike.exitStatus = code;
      show('The game has ended. Reload the page to play again.');
      window.dispatchEvent(new Event('klondikeend'));
    },
    onAbort: function (what) {
      console.error('The game stopped: ' + what);
      show('The game stopped with an error.');
    }
  };

  // A page opened from a file cannot fetch its .wasm.
  if (location.protocol === 'file:') {
    show('Open the page through a web server: bash scripts/web.sh serves it.');
    return;
  }
  // once the page's own scripts have all run
  document.addEventListener('DOMContentLoaded', function () {
    var game = document.createElement('script');
    game.src = 'klondike.js';
    document.body.appendChild(game);
  });
})();
