// The table, the controls, the banner and the notices fitted to the window.
(function () {
  var controls = document.getElementById('controls');
  var layout = document.getElementById('layout');

  // The table at the largest scale that leaves room for the controls,
  // beside it or below it: with the list of keys (cut short, it scrolls),
  // or folded away to the buttons alone. A table pixel is a whole number
  // of the screen's own pixels (on a phone's denser screen, a fraction of
  // a CSS pixel), and the table is placed on a whole screen pixel. Only a
  // window too small for the table at one screen pixel a table pixel
  // shows it smaller, still whole and with every button.
  //
  // The won banner and the notices (#extras) take no part in that choice:
  // the table is as large with them as without. They go where the table
  // and the controls leave room (in the controls' column instead of some
  // of the list of keys, below or beside the table, beside or below the
  // controls), the table and the controls moved within the window to make
  // that room; only where there is none anywhere do they lie over the
  // controls, which are not shown meanwhile.
  var keys = document.getElementById('keys');
  var screenBox = document.getElementById('screen');
  var extras = document.getElementById('extras');
  var banner = document.getElementById('won');
  var notice = document.getElementById('deal-notice');
  var dealLine = document.getElementById('deal-line');
  var LAYOUTS = [
    // [class, beside, folded, controls' width (beside), margin, gap]
    ['beside', true, false, 270, 8, 24],
    ['below', false, false, 0, 8, 24],
    ['beside folded', true, true, 64, 0, 8],
    ['beside folded two', true, true, 136, 0, 8],
    ['beside folded two three', true, true, 196, 0, 8],
    ['below folded', false, true, 0, 0, 8],
  ];
  var SHORTEST_KEYS = 96;
  // the deal's line with its longest text, unseen: the line is kept as
  // tall, so that no deal and no number of moves moves the table
  var longestDealLine = dealLine.cloneNode(false);
  longestDealLine.removeAttribute('id');
  longestDealLine.setAttribute('aria-hidden', 'true');
  longestDealLine.textContent = 'Deal 4294967295 \u00b7 9999 moves';
  longestDealLine.style.cssText = 'position: absolute; visibility: hidden; left: 0; top: 0; width: 100%; margin: 0;';
  controls.appendChild(longestDealLine);
  var NARROWEST = 120;
  // the list of keys kept beside the banner or a notice, else folded away
  var SHORTEST_KEPT_KEYS = 40;
  // between the banner (or a notice) and what it stands beside
  var EXTRAS_GAP = 8;
  function heightOf(element) {
    return element.getBoundingClientRect().height;
  }
  function belowWidth(margin) {
    return Math.min(window.innerWidth - 2 * margin, 480);
  }
  // The extras' height at a width.
  function extrasHeight(width) {
    extras.style.width = width + 'px';
    extras.style.maxHeight = '';
    return heightOf(extras);
  }

  // Every layout and the table's scale it gives, best first (a layout
  // that gives the same scale as one before it keeps its place).
  function rankLayouts(width, height, ratio) {
    var ranked = [];
    LAYOUTS.forEach(function (layoutOf) {
      var beside = layoutOf[1], folded = layoutOf[2], margin = layoutOf[4], gap = layoutOf[5];
      layout.className = layoutOf[0];
      keys.style.maxHeight = '';
      keys.style.marginTop = '';
      controls.style.maxHeight = '';
      controls.style.width = (beside ? layoutOf[3] : belowWidth(margin)) + 'px';
      // the deal's line as tall as its longest text
      dealLine.style.minHeight = '';
      dealLine.style.minHeight = heightOf(longestDealLine) + 'px';
      var controlsHeight = heightOf(controls);
      if (!folded)
        controlsHeight += Math.min(heightOf(keys), SHORTEST_KEYS) - heightOf(keys);
      var w = width - 2 * margin - (beside ? layoutOf[3] + gap : 0);
      var h = height - 2 * margin - (beside ? 0 : controlsHeight + gap);
      if ((beside && controlsHeight > height - 2 * margin) || w <= 0 || h <= 0)
        return;
      var exact = Math.min(w / 320, h / 240);
      ranked.push({ layoutOf: layoutOf, scale: Math.floor(exact * ratio) / ratio || exact });
    });
    ranked.sort(function (a, b) { return b.scale - a.scale; });
    return ranked.length ? ranked : [{ layoutOf: LAYOUTS[4], scale: Math.min(width / 320, height / 240) }];
  }

  function fitNow() {
    var width = window.innerWidth, height = window.innerHeight;
    var ratio = window.devicePixelRatio || 1;
    var ranked = rankLayouts(width, height, ratio);
    var won = !banner.hidden, anyExtras = won || !notice.hidden;
    // the layouts that give the best scale, each tried for room for the
    // extras; where none has any, the first with the extras over its
    // controls
    for (var i = 0; i < ranked.length && ranked[i].scale === ranked[0].scale; ++i)
      if (arrange(ranked[i], width, height, ratio, won, anyExtras, false))
        return;
    arrange(ranked[0], width, height, ratio, won, anyExtras, true);
  }

  function arrange(best, width, height, ratio, won, anyExtras, cover) {
    var snap = function (v) { return Math.round(v * ratio) / ratio; };
    var beside = best.layoutOf[1], folded = best.layoutOf[2], margin = best.layoutOf[4], gap = best.layoutOf[5];
    layout.className = best.layoutOf[0] + (won ? ' won' : '') + (cover ? ' covered' : '');
    var tw = Math.floor(320 * best.scale * ratio + 1e-6) / ratio;
    var th = Math.floor(240 * best.scale * ratio + 1e-6) / ratio;
    var cw = beside ? best.layoutOf[3] : belowWidth(margin);
    controls.style.width = cw + 'px';
    controls.style.maxHeight = '';
    keys.style.maxHeight = '';
    keys.style.marginTop = '';
    dealLine.style.minHeight = '';
    dealLine.style.minHeight = heightOf(longestDealLine) + 'px';
    // the controls' height: the list of keys at its shortest
    var ch = heightOf(controls);
    var rest = ch - (folded ? 0 : heightOf(keys));
    if (!folded)
      ch = rest + Math.min(heightOf(keys), SHORTEST_KEYS);

    // where the table and the controls go without the extras
    var at = {};
    function centred() {
      if (beside) {
        at.tableLeft = (width - tw - gap - cw) / 2;
        at.tableTop = (height - th) / 2;
        at.controlsLeft = at.tableLeft + tw + gap;
        at.controlsTop = null; // centred on what they show
      } else {
        var used = th + gap + ch;
        at.tableLeft = (width - tw) / 2;
        at.tableTop = Math.max(margin, (height - used) / 2);
        at.controlsLeft = Math.max(margin, (width - cw) / 2);
        at.controlsTop = at.tableTop + th + gap;
      }
    }

    // Each place the extras may take, tried in turn: it moves the table
    // or the controls to make room and gives the room's box (at least
    // NARROWEST wide), or gives none.
    var eh = 0;
    var PLACES = [
      // in the controls' column, in place of some of the list of keys
      function () {
        if (folded)
          return null;
        eh = extrasHeight(cw);
        var room = beside ? height - 2 * margin - rest : height - margin - (at.controlsTop + rest);
        if (room - eh - EXTRAS_GAP < SHORTEST_KEPT_KEYS)
          return null;
        return { inControls: true, width: cw, height: eh };
      },
      // below the table (beside: the table at the top of the window)
      function () {
        if (!beside || tw < NARROWEST)
          return null;
        eh = extrasHeight(tw);
        at.tableTop = margin;
        return { left: at.tableLeft, top: margin + th + EXTRAS_GAP, width: tw,
          height: height - 2 * margin - th - EXTRAS_GAP };
      },
      // beside the table (below: the table to the left, the controls
      // under the taller of the two)
      function () {
        var w = width - 2 * margin - tw - EXTRAS_GAP;
        if (beside || w < NARROWEST)
          return null;
        eh = extrasHeight(w);
        var row = Math.max(th, eh);
        if (row + gap + ch > height - 2 * margin)
          return null;
        at.tableLeft = margin;
        at.tableTop = Math.max(margin, (height - row - gap - ch) / 2);
        at.controlsTop = at.tableTop + row + gap;
        return { left: margin + tw + EXTRAS_GAP, top: at.tableTop, width: w, height: row };
      },
      // beside the controls (the table and the controls to the left)
      function () {
        var w = width - 2 * margin - (beside ? tw + gap : 0) - cw - EXTRAS_GAP;
        if (w < NARROWEST)
          return null;
        eh = extrasHeight(w);
        if (beside) {
          at.tableLeft = margin;
          at.controlsLeft = margin + tw + gap;
          return { left: at.controlsLeft + cw + EXTRAS_GAP, top: margin, width: w, height: height - 2 * margin };
        }
        at.controlsLeft = margin;
        return { left: margin + cw + EXTRAS_GAP, top: at.controlsTop, width: w,
          height: height - margin - at.controlsTop };
      },
      // below the controls (beside: the controls at the top, the room as
      // wide as the window leaves; below: the table and the controls at
      // the top)
      function () {
        if (beside) {
          at.tableLeft = margin;
          at.controlsLeft = margin + tw + gap;
          at.controlsTop = margin;
          var w = width - margin - at.controlsLeft;
          if (w < NARROWEST)
            return null;
          eh = extrasHeight(w);
          return { left: at.controlsLeft, top: margin + ch + EXTRAS_GAP, width: w,
            height: height - 2 * margin - ch - EXTRAS_GAP };
        }
        if (cw < NARROWEST)
          return null;
        eh = extrasHeight(cw);
        at.tableTop = margin;
        at.controlsTop = margin + th + gap;
        return { left: at.controlsLeft, top: at.controlsTop + ch + EXTRAS_GAP, width: cw,
          height: height - margin - (at.controlsTop + ch + EXTRAS_GAP) };
      },
    ];
    centred();
    var room = null;
    for (var i = 0; anyExtras && !cover && i < PLACES.length && !room; ++i) {
      centred();
      var place = PLACES[i]();
      if (place && eh <= place.height + 0.01)
        room = place;
      else
        centred();
    }
    if (anyExtras && !room) {
      if (!cover)
        return false;
      // over the controls, which are not shown meanwhile
      room = { left: at.controlsLeft, top: beside ? margin : at.controlsTop,
        width: beside ? width - margin - at.controlsLeft : cw };
      room.height = height - margin - room.top;
      eh = extrasHeight(room.width);
    }

    var left = snap(at.tableLeft), top = snap(at.tableTop);
    screenBox.style.transform = 'translate(' + left + 'px, ' + top + 'px) scale(' +
      tw / 320 + ', ' + th / 240 + ')';
    controls.style.left = (beside ? left + tw + gap : at.controlsLeft) + 'px';
    if (beside) {
      controls.style.maxHeight = (height - 2 * margin) + 'px';
    } else {
      controls.style.top = (at.controlsTop - at.tableTop + top) + 'px';
      controls.style.maxHeight = Math.max(0, height - parseFloat(controls.style.top) - margin) + 'px';
    }
    var inControls = room && room.inControls;
    if (!folded) {
      // the list takes what is left below the rest of the controls
      var keysRoom = parseFloat(controls.style.maxHeight) - rest;
      if (inControls) {
        // below the extras, which stand where it starts
        keys.style.marginTop = (eh + EXTRAS_GAP) + 'px';
        keysRoom -= eh + EXTRAS_GAP;
      }
      keys.style.maxHeight = Math.max(inControls ? SHORTEST_KEPT_KEYS : SHORTEST_KEYS, keysRoom) + 'px';
    }
    if (beside)
      controls.style.top = (at.controlsTop === null ? Math.max(margin, (height - heightOf(controls)) / 2)
        : at.controlsTop) + 'px';
    if (inControls) {
      room.left = parseFloat(controls.style.left);
      room.top = parseFloat(controls.style.top) + rest;
    }
    extras.style.width = (room ? room.width : 0) + 'px';
    extras.style.left = (room ? room.left : 0) + 'px';
    extras.style.top = (room ? room.top + (inControls ? 0 : Math.max(0, (room.height - eh) / 2)) : 0) + 'px';
    extras.style.maxHeight = (room ? room.height : 0) + 'px';
    return true;
  }

  // Fitted again whenever what it depends on changes: the window, what
  // the controls and the extras show. A change of what is shown is met
  // in the same turn of the page (a mutation observer's callback comes
  // before the browser paints), so that no frame shows a button where a
  // tap would land on another.
  var fitted = null;
  function fit(force) {
    var key = [window.innerWidth, window.innerHeight, window.devicePixelRatio, banner.hidden, notice.hidden,
      banner.textContent, notice.textContent, dealLine.textContent, controls.textContent.length,
      document.getElementById('fullscreen').hidden].join('|');
    if (key === fitted && force !== true)
      return;
    fitted = key;
    fitNow();
    layout.setAttribute('data-fitted', String(++fits));
  }
  var fits = 0;
  // (for the page's own scripts: page/pageButtons.js's full screen button)
  window.klondikeFit = fit;
  window.addEventListener('resize', fit);
  fit();
  if (window.MutationObserver) {
    var watched = { subtree: true, childList: true, characterData: true, attributes: true,
      attributeFilter: ['hidden'] };
    var mutations = new MutationObserver(function () { fit(); });
    mutations.observe(controls, watched);
    mutations.observe(extras, watched);
  }
  // and at the next frame when anything else changes a size (a font
  // coming late)
  if (window.ResizeObserver) {
    var refit = null;
    var observer = new ResizeObserver(function () {
      if (refit === null)
        refit = requestAnimationFrame(function () { refit = null; fit(true); });
    });
    Array.prototype.forEach.call(controls.children, function (child) { observer.observe(child); });
    Array.prototype.forEach.call(extras.children, function (child) { observer.observe(child); });
  }
})();
