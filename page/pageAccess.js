// The page for a player who cannot see the table or uses no pointer: the
// table's words in a live region, every button in the Tab order, and each
// button's own key.
//
// - The game tells the words of each move and step (window.klondikeWords,
//   from page/pageWords.cpp); they go into #table-words, a polite live region
//   that also describes the canvas. data-said counts the lines told.
// - Every button of #controls and #extras is reached with Tab, in the order
//   of the page, whatever its markup says (a button added later as well).
//   Tab itself is the browser's: the game never sees it.
// - A button with data-key is pressed by that key (event.key, so "N" is
//   Shift+N), wherever the focus is; the first such button shown is the
//   one pressed. A button with data-button is the console's button: down
//   while its key is, as with the pointer.
// - On a focused button, Return and Space are the button's, not the game's.
(function () {
  var words = document.getElementById('table-words');
  var containers = ['controls', 'extras'].map(function (id) { return document.getElementById(id); });

  var said = 0;
  var last = null;
  window.klondikeWords = function (text) {
    // the same line twice is still a change for the screen reader
    var line = text === last ? text + '\u00a0' : text;
    last = line;
    words.textContent = line;
    words.setAttribute('data-said', String(++said));
  };

  function buttons() {
    var all = [];
    containers.forEach(function (container) {
      if (container)
        Array.prototype.push.apply(all, container.querySelectorAll('button'));
    });
    return all;
  }

  function reachable() {
    buttons().forEach(function (button) {
      if (button.getAttribute('tabindex') === '-1')
        button.removeAttribute('tabindex');
    });
  }
  reachable();
  if (window.MutationObserver) {
    var added = new MutationObserver(reachable);
    containers.forEach(function (container) {
      if (container)
        added.observe(container, { subtree: true, childList: true, attributes: true, attributeFilter: ['tabindex'] });
    });
  }

  function shown(element) {
    return !element.hidden && element.getClientRects().length > 0;
  }

  function playing() {
    return window.klondike && window.klondike.running && !window.klondike.ended && window.Module &&
      typeof window.Module._webPressButton === 'function';
  }

  // The console's button of a page button, down or up.
  var held = null;
  function consoleButton(button, down) {
    if (down === (held === button))
      return;
    held = down ? button : null;
    button.classList.toggle('pressed', down);
    if (playing())
      window.Module._webPressButton(Number(button.getAttribute('data-button')), down ? 1 : 0);
  }

  function buttonOfKey(key) {
    var all = buttons();
    for (var i = 0; i < all.length; ++i)
      if (all[i].getAttribute('data-key') === key && shown(all[i]))
        return all[i];
    return null;
  }

  function press(button, event) {
    event.stopPropagation();
    event.preventDefault();
    if (button.hasAttribute('data-button')) {
      if (event.type === 'keydown' && !event.repeat)
        consoleButton(button, true);
      else if (event.type === 'keyup')
        consoleButton(button, false);
    } else if (event.type === 'keydown' && !event.repeat && !button.disabled) {
      button.click();
    }
  }

  // Ahead of the game's SDL, which listens on the document.
  function onKey(event) {
    if (event.ctrlKey || event.altKey || event.metaKey)
      return;
    if (event.key === 'Tab') {
      event.stopPropagation();
      return;
    }
    var focused = document.activeElement;
    if (focused && focused.tagName === 'BUTTON' && (event.key === 'Enter' || event.key === ' ')) {
      if (focused.hasAttribute('data-button'))
        press(focused, event);
      else
        event.stopPropagation();
      return;
    }
    var button = buttonOfKey(event.key);
    // the held button's key let go (after Shift, in the other case)
    if (held && event.type === 'keyup' &&
        held.getAttribute('data-key').toLowerCase() === event.key.toLowerCase())
      button = held;
    if (button)
      press(button, event);
  }
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);
  // (the browser presses a focused button on Return's keypress, which the
  // game's SDL would otherwise cancel)
  window.addEventListener('keypress', function (event) {
    var focused = document.activeElement;
    if (focused && focused.tagName === 'BUTTON' && (event.key === 'Enter' || event.key === ' '))
      event.stopPropagation();
  }, true);
  // a console button held by its key is let go with the page's focus
  window.addEventListener('blur', function () {
    if (held)
      consoleButton(held, false);
  });
})();
