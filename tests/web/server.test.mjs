// The page server (tools/page/serve.mjs) as a running process: a table of bad
// requests, each sent as raw bytes and each followed by good requests for the
// page's files. Every bad request must get its 4xx with a short plain-text
// reason, nothing outside the page may come back, and the server must still
// answer and still be running afterwards.
//
//   node tests/web/server.test.mjs PAGE_DIR
//
// The page is copied into a folder of the test's own, beside files that are
// not the page's (a stray file, a subfolder, a link out, a file above it).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { LIMITS } from '../../tools/page/serve.mjs';
import { PAGE_FILES } from '../../tools/page/pageFiles.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const serverScript = path.resolve(here, '../../tools/page/serve.mjs');
const pageDir = path.resolve(process.argv[2] || process.env.KLONDIKE_PAGE_DIR || '');
const PAGE = Object.keys(PAGE_FILES);
const SECRET = 'NOT-THE-PAGE';

for (const name of PAGE) {
  if (!fs.existsSync(path.join(pageDir, name))) {
    console.error(`no built page in '${pageDir}' (${name} is missing): build the web configuration first`);
    process.exit(1);
  }
}

const top = fs.mkdtempSync(path.join(os.tmpdir(), 'klondike-serve-'));
const root = path.join(top, 'page');
fs.mkdirSync(path.join(root, 'sub'), { recursive: true });
for (const name of PAGE)
  fs.copyFileSync(path.join(pageDir, name), path.join(root, name));
fs.writeFileSync(path.join(top, 'outside.txt'), `${SECRET} outside\n`);
fs.writeFileSync(path.join(root, 'secret.txt'), `${SECRET} stray\n`);
fs.writeFileSync(path.join(root, 'sub', 'index.html'), `${SECRET} sub\n`);
fs.symlinkSync(path.join(top, 'outside.txt'), path.join(root, 'link.html'));

let server;
let port;
let serverErrors = '';

before(async () => {
  server = spawn(process.execPath, [serverScript, root, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  server.stderr.on('data', (chunk) => { serverErrors += chunk; });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const found = /served at http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (found)
        resolve(found[1]);
    });
    server.on('exit', (code) => reject(new Error(`the server ended at start (${code}): ${serverErrors}`)));
  });
  port = Number(url);
});

after(() => {
  if (server && server.exitCode === null)
    server.kill('SIGTERM');
  fs.rmSync(top, { recursive: true, force: true });
});

// A status line and headers, as sent.
function parseHead(text) {
  const [statusLine, ...lines] = text.split('\r\n');
  const headers = {};
  for (const line of lines) {
    const colon = line.indexOf(':');
    headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
  }
  return { status: Number(statusLine.split(' ')[1]), headers };
}

// Splits what came back on a connection into its answers, each with a body
// of its Content-Length (none for a 304); what is left (an answer cut short,
// bytes after the last) is `rest`.
function splitAnswers(all) {
  const answers = [];
  let at = 0;
  for (let end; (end = all.indexOf('\r\n\r\n', at)) >= 0;) {
    const { status, headers } = parseHead(all.subarray(at, end).toString('latin1'));
    const length = status === 304 ? 0 : Number(headers['content-length'] || 0);
    if (end + 4 + length > all.length)
      break;
    answers.push({ status, headers, body: all.subarray(end + 4, end + 4 + length) });
    at = end + 4 + length;
  }
  return { answers, rest: all.subarray(at) };
}

// Sends raw bytes, reads until the server closes, and resolves to the bytes
// that came back.
function sendRaw(bytes) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    socket.setTimeout(10000, () => socket.destroy(new Error('no answer within 10 s')));
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('close', () => resolve(Buffer.concat(chunks)));
    socket.write(Buffer.from(bytes, 'latin1'));
  });
}

// Sends one request and splits its answer.
async function send(bytes) {
  const all = await sendRaw(bytes);
  const end = all.indexOf('\r\n\r\n');
  if (end < 0)
    throw new Error(`no complete answer: ${JSON.stringify(all.toString('latin1'))}`);
  return { ...parseHead(all.subarray(0, end).toString('latin1')), body: all.subarray(end + 4) };
}

function request(method, target, headers = {}) {
  const lines = Object.entries({ Host: `127.0.0.1:${port}`, Connection: 'close', ...headers })
    .map(([key, value]) => `${key}: ${value}\r\n`).join('');
  return send(`${method} ${target} HTTP/1.1\r\n${lines}\r\n`);
}

// The good requests sent after every bad one: each file of the page, plain
// and gzipped, must come back whole.
async function expectServing(round) {
  const name = PAGE[round % PAGE.length];
  const gzipped = round % 2 === 0;
  const answer = await request('GET', `/${name}`, gzipped ? { 'Accept-Encoding': 'gzip, deflate' } : {});
  assert.equal(answer.status, 200, `${name} after a bad request`);
  const body = gzipped ? zlib.gunzipSync(answer.body) : answer.body;
  assert.equal(answer.headers['content-encoding'], gzipped ? 'gzip' : undefined);
  assert.ok(body.equals(fs.readFileSync(path.join(root, name))), `${name} is served whole`);
  assert.equal(server.exitCode, null, 'the server is still running');
}

const long = (n) => `/${'a'.repeat(n)}`;
const get = (target) => `GET ${target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`;

// [what, raw request, status]
const BAD = [
  ['encoded NUL', get('/index.html%00'), 400],
  ['encoded NUL alone', get('/%00'), 400],
  ['raw NUL', get('/index.html\0'), 400],
  ['encoded ..', get('/%2e%2e/outside.txt'), 400],
  ['encoded .. and /', get('/%2E%2E%2Foutside.txt'), 400],
  ['.. with an encoded /', get('/..%2foutside.txt'), 400],
  ['raw ..', get('/../outside.txt'), 400],
  ['.. under a folder', get('/sub/../../outside.txt'), 400],
  ['. segment', get('/./index.html'), 400],
  ['double-encoded ..', get('/%252e%252e/outside.txt'), 404],
  ['double-encoded .. and /', get('/%252e%252e%252foutside.txt'), 404],
  ['raw backslash', get('/..\\outside.txt'), 400],
  ['encoded backslash', get('/%5c..%5coutside.txt'), 400],
  ['trailing encoded backslash', get('/index.html%5C'), 400],
  ['a folder', get('/sub/'), 404],
  ['a folder without /', get('/sub'), 404],
  ['a file in a folder', get('/sub/index.html'), 404],
  ['an empty segment', get('//'), 404],
  ['a lone %', get('/%'), 400],
  ['% and no hex', get('/%zz'), 400],
  ['% and one digit', get('/index.html%2'), 400],
  ['truncated UTF-8', get('/%e0%a4'), 400],
  ['overlong UTF-8 for .', get('/%c0%ae%c0%ae/outside.txt'), 400],
  ['a path over the limit', get(long(2000)), 414],
  ['a path over the header limit', get(long(20000)), 431],
  ['no leading /', get('index.html'), 400],
  ['an asterisk', get('*'), 400],
  ['POST', 'POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi', 405],
  ['PUT', 'PUT /index.html HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n', 405],
  ['DELETE', 'DELETE /index.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 405],
  ['OPTIONS', 'OPTIONS * HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 405],
  ['PATCH', 'PATCH / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 405],
  ['TRACE', 'TRACE / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 405],
  ['CONNECT', 'CONNECT 127.0.0.1:1 HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n', 405],
  ['an unknown method', 'BREW / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 405],
  ['a bad version', 'GET / HTTP/9.9.9\r\nHost: x\r\n\r\n', 400],
  ['a request line without a version', 'GET /index.html\r\n\r\n', 400],
  ['an HTTP/2 preface', 'PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n', 400],
  ['no Host header', 'GET /index.html HTTP/1.1\r\nConnection: close\r\n\r\n', 400],
  ['HEAD without a Host header', 'HEAD / HTTP/1.1\r\nConnection: close\r\n\r\n', 400],
  ['an Expect other than 100-continue', 'GET / HTTP/1.1\r\nHost: x\r\nExpect: tea\r\nConnection: close\r\n\r\n', 417],
  ['a length and a chunked body', 'POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n'
    + 'Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n', 400],
  ['a header without a colon', 'GET / HTTP/1.1\r\nHost x\r\n\r\n', 400],
  ['a missing file', get('/missing.js'), 404],
  ['a stray file beside the page', get('/secret.txt'), 404],
  ['a link out of the page', get('/link.html'), 404],
  ['another case', get('/INDEX.HTML'), 404],
  ['HEAD of a missing file', 'HEAD /favicon.ico HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 404],
  ['the worker with an encoded NUL', get('/sw.js%00'), 400],
  ['the worker as a folder', get('/sw.js/'), 404],
  ['the manifest under ..', get('/manifest.webmanifest/../outside.txt'), 400],
  ['the manifest in another case', get('/Manifest.webmanifest'), 404],
  ['an icon of another size', get('/icon-256.png'), 404],
  ['an icon in a folder', get('/icons/icon-192.png'), 404],
  ['the worker template beside the page', get('/worker.mjs'), 404],
  ['the list of files', get('/pageFiles.mjs'), 404],
];

test('every bad request gets its 4xx and a one-line reason, and the server goes on', async () => {
  for (const [index, [what, bytes, status]] of BAD.entries()) {
    const answer = await send(bytes).catch((error) =>
      assert.fail(`${what}: ${error.message} (server ${server.exitCode === null ? 'running' : 'ended'})`));
    const body = answer.body.toString('utf8');
    assert.equal(answer.status, status, `${what}: ${body}`);
    assert.match(answer.headers['content-type'] || '', /^text\/plain/, what);
    if (bytes.startsWith('HEAD')) {
      assert.equal(body, '', `${what}: a HEAD answer has no body`);
    } else {
      assert.equal(Number(answer.headers['content-length']), answer.body.length, what);
      assert.match(body, new RegExp(`^${status} [a-z ]+: [^\\n]+\\n$`), `${what}: one short line`);
      assert.ok(body.length < 100, `${what}: a short reason`);
    }
    assert.ok(!body.includes(SECRET), `${what}: nothing outside the page comes back`);
    if (status === 405)
      assert.equal(answer.headers.allow, 'GET, HEAD', what);
    await expectServing(index);
    await expectServing(index + 1);
  }
  assert.equal(serverErrors, '', 'the server printed no error');
});

// Several requests in one packet on one connection, the last of them
// refused: each good one gets its own answer, in order, and the refusal
// comes after them and closes the connection.
const ok = (name) => [200, name];
const refused = (status, reason) => [status, reason];
const keep = (target, headers = '') => `GET ${target} HTTP/1.1\r\nHost: x\r\n${headers}\r\n`;
// [what, requests, answers: [status, file or reason]]
const PIPELINED = [
  ['two good ones, then a malformed one', [keep('/klondike.wasm'), keep('/favicon.png'), 'GET / HTTP/9.9.9\r\n\r\n'],
    [ok('klondike.wasm'), ok('favicon.png'), refused(400, 'not valid HTTP')]],
  ['a good one, then one without a Host', [keep('/sw.js'), 'GET /sw.js HTTP/1.1\r\nConnection: close\r\n\r\n'],
    [ok('sw.js'), refused(400, 'no Host')]],
  ['a refused method with its body between good ones',
    [keep('/index.html'), 'POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nhi', keep('/sw.js', 'Connection: close\r\n')],
    [ok('index.html'), refused(405, 'only GET and HEAD'), ok('sw.js')]],
  ['a good one, then a head over the limit', [keep('/klondike.js'), get(long(20000))],
    [ok('klondike.js'), refused(431, 'too long')]],
  ['a good one, then an unknown method', [keep('/icon-192.png'), 'BREW / HTTP/1.1\r\nHost: x\r\n\r\n'],
    [ok('icon-192.png'), refused(405, 'only GET and HEAD')]],
  ['a good one, then CONNECT', [keep('/klondike.wasm'), 'CONNECT 127.0.0.1:1 HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n'],
    [ok('klondike.wasm'), refused(405, 'only GET and HEAD')]],
];

test('pipelined requests are answered in order, each its own answer, a refusal after the good ones', async () => {
  for (const [what, requests, expected] of PIPELINED) {
    const { answers, rest } = splitAnswers(await sendRaw(requests.join('')));
    assert.deepEqual(answers.map((answer) => answer.status), expected.map(([status]) => status), what);
    assert.equal(rest.length, 0, `${what}: nothing after the last answer`);
    for (const [index, [status, expect]] of expected.entries()) {
      const { body, headers } = answers[index];
      if (status === 200) {
        assert.ok(body.equals(fs.readFileSync(path.join(root, expect))), `${what}: ${expect} is answer ${index + 1}`);
      } else {
        assert.match(body.toString('utf8'), new RegExp(`^${status} [a-z ]+: [^\\n]*${expect}[^\\n]*\\n$`), what);
      }
      if (index === expected.length - 1)
        assert.equal(headers.connection, 'close', `${what}: the last answer closes the connection`);
    }
  }
  await expectServing(0);
  assert.equal(serverErrors, '', 'the server printed no error');
});

// Many clients at once over keep-alive connections, good and bad requests
// mixed, each answer checked whole.
const LOAD_CLIENTS = 200;
const LOAD_REQUESTS = 20000;
// [method, target, headers, status, file or null, gzipped]
const LOAD_MIX = [
  ['GET', '/', {}, 200, 'index.html', false],
  ['GET', '/index.html', { 'Accept-Encoding': 'gzip' }, 200, 'index.html', true],
  ['GET', '/klondike.js', { 'Accept-Encoding': 'gzip, deflate' }, 200, 'klondike.js', true],
  ['GET', '/klondike.js', {}, 200, 'klondike.js', false],
  ['GET', '/klondike.wasm', { 'Accept-Encoding': 'gzip' }, 200, 'klondike.wasm', true],
  ['HEAD', '/klondike.wasm', {}, 200, 'klondike.wasm', false],
  ['GET', '/missing.js', {}, 404, null, false],
  ['GET', '/secret.txt', {}, 404, null, false],
  ['GET', '/%2e%2e/outside.txt', {}, 400, null, false],
  ['GET', '/%zz', {}, 400, null, false],
  ['GET', long(2000), {}, 414, null, false],
  ['DELETE', '/index.html', {}, 405, null, false],
];

function loadRequest(agent, [method, target, headers]) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, method, path: target, headers, agent }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () => resolve({ res, body: Buffer.concat(chunks), reused: req.reusedSocket }));
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end();
  });
}

function checkLoadAnswer([method, target, , status, name, gzipped], { res, body }, files) {
  const what = `${method} ${target.slice(0, 40)}`;
  assert.equal(res.statusCode, status, what);
  if (name) {
    assert.equal(res.headers['content-encoding'], gzipped ? 'gzip' : undefined, what);
    if (method === 'HEAD') {
      assert.equal(body.length, 0, what);
      assert.equal(Number(res.headers['content-length']), files[name].length, what);
    } else {
      assert.ok((gzipped ? zlib.gunzipSync(body) : body).equals(files[name]), `${what} is served whole`);
    }
  } else {
    assert.match(body.toString('utf8'), new RegExp(`^${status} [a-z ]+: [^\\n]+\\n$`), what);
  }
}

test('many clients at once over kept-alive connections each get their own answer', async (t) => {
  const files = Object.fromEntries(PAGE.map((name) => [name, fs.readFileSync(path.join(root, name))]));
  const agent = new http.Agent({ keepAlive: true, maxSockets: LOAD_CLIENTS });
  const sockets = new Set();
  agent.on('free', (socket) => sockets.add(socket));
  let next = 0;
  let reused = 0;
  const counts = {};
  const client = async () => {
    while (next < LOAD_REQUESTS) {
      const kind = LOAD_MIX[next++ % LOAD_MIX.length];
      const answer = await loadRequest(agent, kind);
      checkLoadAnswer(kind, answer, files);
      reused += answer.reused ? 1 : 0;
      counts[kind[3]] = (counts[kind[3]] || 0) + 1;
    }
  };
  const started = process.hrtime.bigint();
  await Promise.all(Array.from({ length: LOAD_CLIENTS }, client));
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  agent.destroy();
  assert.equal(Object.values(counts).reduce((a, b) => a + b), LOAD_REQUESTS);
  assert.ok(sockets.size >= LOAD_CLIENTS, `${sockets.size} connections at once`);
  assert.ok(reused >= LOAD_REQUESTS - 2 * sockets.size, `${reused} requests on a connection kept alive`);
  assert.equal(serverErrors, '', 'the server printed no error');
  assert.equal(server.exitCode, null);
  t.diagnostic(`${LOAD_REQUESTS} requests (${JSON.stringify(counts)}) from ${LOAD_CLIENTS} clients over `
    + `${sockets.size} connections (${reused} on a kept one) in ${seconds.toFixed(2)} s: ${Math.round(LOAD_REQUESTS / seconds)} a second`);
});

// Opens a connection, does to it what a slow client does until an answer
// comes, and resolves when the server has closed it: `at`, when the server
// ended it (ms after the start), and what came back. The client does not
// close its side itself: once the server has ended the connection it goes
// on sending, a byte at a time, which only a connection the server has let
// go of (not one it holds half open) refuses. Gives up after `giveUp` ms
// (at is then null).
function slowClient(start, act, giveUp) {
  return new Promise((resolve, reject) => {
    const socket = net.connect({ port, host: '127.0.0.1', allowHalfOpen: true });
    const chunks = [];
    let timer;
    let at = null;
    let closedByServer = true;
    const stop = setTimeout(() => { closedByServer = false; socket.destroy(); }, giveUp);
    socket.on('data', (chunk) => {
      clearInterval(timer);
      chunks.push(chunk);
    });
    const probe = () => socket.write('x', (error) => {
      if (!error && !socket.destroyed)
        setImmediate(probe);
    });
    socket.on('end', () => {
      at = Date.now() - start;
      probe();
    });
    socket.on('error', (error) => {
      if (at === null || !['ECONNRESET', 'EPIPE'].includes(error.code))
        reject(error);
    });
    socket.on('close', () => {
      clearInterval(timer);
      clearTimeout(stop);
      resolve({ at: closedByServer ? at : null, answer: Buffer.concat(chunks) });
    });
    socket.on('connect', () => { timer = act(socket); });
  });
}

// Writes the bytes one at a time, every `ms`, while the connection is open.
const byteAtATime = (bytes, ms) => (socket) => {
  let i = 0;
  const timer = setInterval(() => {
    if (i < bytes.length && !socket.destroyed)
      socket.write(bytes[i++]);
  }, ms);
  return timer;
};

// Writes the head, then the body a byte at a time.
const bodyAtATime = (head, ms) => (socket) => {
  socket.write(head);
  return setInterval(() => {
    if (!socket.destroyed)
      socket.write('b');
  }, ms);
};

test('a client slow with its head or its body gets a 408 at the limit and is dropped, and the others are served meanwhile', async (t) => {
  const head = get('/index.html');
  const headLimit = LIMITS.headersTimeout;
  const bodyLimit = LIMITS.requestTimeout;
  const slack = LIMITS.connectionsCheckingInterval + 3000;
  const withBody = (length) => `GET /index.html HTTP/1.1\r\nHost: x\r\nContent-Length: ${length}\r\n\r\n`;
  // [what, action, the statuses of its answers, the limit it is dropped at
  // (null: answered, then closed as asked or when idle)]
  const slow = [
    ['a connection that sends nothing', () => undefined, [408], headLimit],
    ['a head never finished', (socket) => { socket.write('GET /index.html HTTP/1.1\r\nHost: x\r\n'); }, [408],
      headLimit],
    // a long head a byte every 100 ms would take many times the limit
    ['a head a byte at a time', byteAtATime(`GET /index.html HTTP/1.1\r\nHost: x\r\nX-Slow: ${'s'.repeat(100)}\r\n\r\n`,
      100), [408], headLimit],
    ['a body never finished', (socket) => { socket.write(`${withBody(100)}${'b'.repeat(10)}`); }, [408], bodyLimit],
    // 100000 bytes, a byte every 500 ms: never whole
    ['a body a byte at a time', bodyAtATime(withBody(100000), 500), [408], bodyLimit],
    ['a whole request, then a body a byte at a time',
      bodyAtATime(`GET /sw.js HTTP/1.1\r\nHost: x\r\n\r\n${withBody(100000)}`, 500), [200, 408], bodyLimit],
    ['an idle kept-alive connection', (socket) => { socket.write('GET / HTTP/1.1\r\nHost: x\r\n\r\n'); }, [200], null],
    // a byte at a time but whole within the limit: served
    ['a short head a byte at a time', byteAtATime(head, Math.floor(headLimit / 4 / head.length)), [200], null],
  ];
  const start = Date.now();
  const dropped = slow.map(([, act]) => slowClient(start, act, bodyLimit + slack + LIMITS.keepAliveTimeout));
  let done = 0;
  for (const d of dropped)
    d.then(() => { done += 1; });
  // the others are answered while the slow ones still hold their connections
  for (let round = 0; round < 30; ++round)
    await expectServing(round);
  assert.equal(done, 0, 'every slow connection is still open while the others are served');
  const ends = await Promise.all(dropped);
  t.diagnostic(slow.map(([what], index) => `${what}: closed at ${ends[index].at} ms`).join('; '));
  for (const [index, [what, , statuses, limit]] of slow.entries()) {
    const { at, answer } = ends[index];
    const { answers, rest } = splitAnswers(answer);
    assert.deepEqual(answers.map((a) => a.status), statuses, `${what}: ${JSON.stringify(answer.toString('latin1').slice(0, 200))}`);
    assert.equal(rest.length, 0, `${what}: nothing after the last answer`);
    assert.notEqual(at, null, `${what} is dropped by the server, not held half open`);
    if (limit === null) {
      assert.ok(at < headLimit + slack + LIMITS.keepAliveTimeout, `${what} is closed at ${at} ms`);
    } else {
      const last = answers.at(-1);
      assert.match(last.body.toString('utf8'), /^408 request timeout: the request did not arrive in time [^\n]+\n$/, what);
      assert.equal(last.headers.connection, 'close', what);
      assert.ok(at >= limit - 50, `${what} is dropped at ${at} ms, not before the limit of ${limit} ms`);
      assert.ok(at < limit + slack, `${what} is dropped at ${at} ms, soon after the limit of ${limit} ms`);
    }
  }
  assert.equal(server.exitCode, null);
  assert.equal(serverErrors, '', 'the server printed no error');
});

test('the page is served as a browser asks for it', async () => {
  const index = fs.readFileSync(path.join(root, 'index.html'));
  const wasm = fs.readFileSync(path.join(root, 'klondike.wasm'));
  const cases = [
    // [target, headers, file, gzipped, content type]
    ['/', {}, 'index.html', false, 'text/html; charset=utf-8'],
    ['/index.html?from=test', {}, 'index.html', false, 'text/html; charset=utf-8'],
    ['/klondike%2ejs', {}, 'klondike.js', false, 'text/javascript; charset=utf-8'],
    ['/klondike.wasm', { 'Accept-Encoding': 'gzip' }, 'klondike.wasm', true, 'application/wasm'],
    ['/klondike.wasm', { 'Accept-Encoding': 'br, gzip;q=0' }, 'klondike.wasm', false, 'application/wasm'],
    ['/manifest.webmanifest', {}, 'manifest.webmanifest', false, 'application/manifest+json'],
    ['/sw.js', { 'Accept-Encoding': 'gzip' }, 'sw.js', true, 'text/javascript; charset=utf-8'],
    ['/icon-192.png', {}, 'icon-192.png', false, 'image/png'],
    ['/icon-maskable-512.png', {}, 'icon-maskable-512.png', false, 'image/png'],
    ['/favicon.png', {}, 'favicon.png', false, 'image/png'],
  ];
  for (const [target, headers, name, gzipped, type] of cases) {
    const answer = await request('GET', target, headers);
    assert.equal(answer.status, 200, target);
    assert.equal(answer.headers['content-type'], type, target);
    assert.equal(answer.headers['content-encoding'], gzipped ? 'gzip' : undefined, target);
    const body = gzipped ? zlib.gunzipSync(answer.body) : answer.body;
    assert.ok(body.equals(fs.readFileSync(path.join(root, name))), `${target} is ${name}`);
  }
  const head = await request('HEAD', '/klondike.wasm');
  assert.equal(head.status, 200);
  assert.equal(Number(head.headers['content-length']), wasm.length);
  assert.equal(head.body.length, 0, 'a HEAD answer has no body');
  const old = await send('GET / HTTP/1.0\r\n\r\n');
  assert.equal(old.status, 200, 'HTTP/1.0 without a Host');
  assert.ok(old.body.equals(index));
});

test('every answer has validators, a copy still current gets a 304, and the worker is never kept', async () => {
  for (const name of PAGE) {
    const plain = await request('GET', `/${name}`);
    const gzipped = await request('GET', `/${name}`, { 'Accept-Encoding': 'gzip' });
    const { etag } = plain.headers;
    assert.match(etag || '', /^"[^"]+"$/, `${name}: a strong ETag`);
    assert.notEqual(gzipped.headers.etag, etag, `${name}: the gzipped copy has an ETag of its own`);
    assert.ok(!Number.isNaN(Date.parse(plain.headers['last-modified'])), `${name}: Last-Modified`);
    assert.equal(plain.headers['cache-control'], name === 'sw.js' ? 'no-store' : 'no-cache', name);
    const modified = plain.headers['last-modified'];
    // [request headers, status]
    const cases = [
      [{ 'If-None-Match': etag }, 304],
      [{ 'If-None-Match': `W/${etag}` }, 304],
      [{ 'If-None-Match': `"other", ${etag}` }, 304],
      [{ 'If-None-Match': '*' }, 304],
      [{ 'If-None-Match': gzipped.headers.etag }, 200],
      [{ 'If-None-Match': gzipped.headers.etag, 'Accept-Encoding': 'gzip' }, 304],
      [{ 'If-None-Match': '"other"' }, 200],
      [{ 'If-None-Match': '"other"', 'If-Modified-Since': modified }, 200],
      [{ 'If-Modified-Since': modified }, 304],
      [{ 'If-Modified-Since': new Date(Date.parse(modified) - 1000).toUTCString() }, 200],
      [{ 'If-Modified-Since': 'not a date' }, 200],
    ];
    for (const [headers, status] of cases) {
      const answer = await request('GET', `/${name}`, headers);
      assert.equal(answer.status, status, `${name} ${JSON.stringify(headers)}`);
      if (status === 304) {
        assert.equal(answer.body.length, 0, `${name}: a 304 has no body`);
        assert.equal(answer.headers.etag, headers['Accept-Encoding'] ? gzipped.headers.etag : etag);
      } else {
        assert.ok(answer.body.equals(fs.readFileSync(path.join(root, name))), `${name} whole`);
      }
    }
  }
});

test('a rebuilt file is served new, and a file taken away is missing until it is back', async () => {
  const file = path.join(root, 'index.html');
  const before = fs.readFileSync(file);
  const rebuilt = Buffer.concat([before, Buffer.from('<!-- rebuilt -->\n')]);
  fs.writeFileSync(file, rebuilt);
  for (const headers of [{}, { 'Accept-Encoding': 'gzip' }]) {
    const answer = await request('GET', '/', headers);
    const body = headers['Accept-Encoding'] ? zlib.gunzipSync(answer.body) : answer.body;
    assert.ok(body.equals(rebuilt), 'the rebuilt page, plain and gzipped');
  }
  const stale = await request('GET', '/', { 'If-None-Match': (await request('GET', '/', {})).headers.etag });
  assert.equal(stale.status, 304, 'the rebuilt page\'s own ETag');
  fs.writeFileSync(file, before);
  const old = await request('GET', '/', { 'If-None-Match': stale.headers.etag });
  assert.equal(old.status, 200, 'a copy of the rebuilt page is not current once the page is back');
  assert.ok(old.body.equals(before));
  const js = path.join(root, 'klondike.js');
  fs.renameSync(js, `${js}.away`);
  const missing = await request('GET', '/klondike.js');
  assert.equal(missing.status, 404);
  fs.renameSync(`${js}.away`, js);
  assert.equal((await request('GET', '/klondike.js')).status, 200);
  assert.equal(server.exitCode, null);
});
