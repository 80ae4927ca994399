// The offline worker (sw.js), and a new build's let take over between games.
(function () {
  if (location.protocol === 'file:')
    return;

  // Offline: the worker (sw.js) keeps this build's files. A new build's
  // worker, found when the page loads, waits until no game is under way:
  // at once when none is (once this page has loaded), else until the next
  // load (or the end of the game). Then it takes over and the page loads
  // again, from the new build.
  var waiting = null, takingOver = false;
  // The page has loaded: its files have all come (from the old worker,
  // while there is one).
  function loaded() {
    return window.klondike.firstFrameMs !== null && document.readyState === 'complete';
  }
  function takeOverIfIdle() {
    if (!loaded())
      return;
    if (!waiting || takingOver)
      return;
    if (window.klondike.playing && !window.klondike.ended) {
      // (told, for a test to wait for the decision)
      window.klondike.newBuild = 'waiting for the next load';
      return;
    }
    // (a new worker cannot take over while the old one is answering the
    // page's requests: in Chromium it would wait for good)
    takingOver = true;
    waiting.postMessage('take over');
  }
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', takeOverIfIdle);
    window.addEventListener('klondikefirstframe', takeOverIfIdle);
    window.addEventListener('klondikeend', takeOverIfIdle);
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (takingOver)
        location.reload();
    });
    var watchRegistration = function (registration) {
      if (!registration)
        return;
      function watch(worker) {
        if (!worker)
          return;
        var check = function () {
          // only a worker that replaces another waits
          if (worker.state === 'installed' && navigator.serviceWorker.controller) {
            waiting = worker;
            takeOverIfIdle();
          }
        };
        worker.addEventListener('statechange', check);
        check();
      }
      watch(registration.waiting);
      watch(registration.installing);
      registration.addEventListener('updatefound', function () { watch(registration.installing); });
    };
    // Registered at the first visit only: a registration made again waits
    // behind the browser's own look for a new build.
    navigator.serviceWorker.getRegistration().then(function (registration) {
      if (registration)
        return registration;
      return navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' });
    }).then(watchRegistration, function (error) {
      console.warn('The page cannot be kept for offline play: ' + error);
    });
  }
})();
