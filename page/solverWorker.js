// The solver's worker: klondike-solver.js (solver/solverWorker.cpp, built for
// the page), asked by page/solverClient.js. Each message names what it asks
// ('hint', 'back', 'winnable') and carries the game's records' bytes; the
// answer carries the message's id back.
var ready = false;
var waiting = [];
self.Module = {
  onRuntimeInitialized: function () {
    ready = true;
    waiting.forEach(handle);
    waiting = [];
  }
};
importScripts('klondike-solver.js');

function memory() {
  return self.Module.HEAPU8 || self.HEAPU8;
}

function put(bytes, index) {
  memory().set(bytes, self.Module._workerTables() + index * self.Module._workerTableBytes());
}

function handle(message) {
  var m = self.Module;
  var reply = { id: message.id };
  var started = performance.now();
  if (message.table && message.table.length !== m._workerTableBytes()) {
    reply.answer = 'unknown'; // another build's records
  } else if (message.kind === 'hint') {
    put(message.table, 0);
    memory().set(message.cursor, m._workerCursor());
    reply.answer = m.UTF8ToString(m._workerHint(message.ms));
  } else if (message.kind === 'back') {
    var count = Math.min(message.tables.length, m._workerMostSteps());
    for (var i = 0; i < count; ++i)
      put(message.tables[i], 1 + i);
    reply.steps = m._workerStepsBack(count, message.ms);
  } else if (message.kind === 'winnable') {
    reply.deal = m._workerWinnableDeal(message.first) >>> 0;
  }
  reply.ms = performance.now() - started;
  self.postMessage(reply);
}

self.onmessage = function (event) {
  if (ready)
    handle(event.data);
  else
    waiting.push(event.data);
};
