// Serves a built page (its folder: index.html and its scripts, klondike.js,
// klondike.wasm, the manifest, the icons and the offline worker) on
// 127.0.0.1, gzipped where the browser takes it. Only Node.js's own
// modules: nothing to install on the way to playing.
//
//   node tools/page/serve.mjs DIR [PORT]    prints the address, serves until stopped
//
// PORT 0 takes any free port; a busy port falls back to a free one.
//
// Only the page's own files are served, by name: nothing else in DIR, no
// folder, nothing outside it. Every other request gets a 4xx answer with a
// one-line plain-text reason, and the server goes on. Each file is read and
// compressed once, and again only when it changes on disk (a rebuild).
//
// Every answer carries validators (an ETag of the content, Last-Modified),
// and a request that names the copy it holds gets a 304 without the file.
// The page's files are revalidated on each use (no-cache); the offline
// worker's script is never kept by the browser's HTTP cache (no-store), so
// that a new build is found at the next visit.
import crypto from 'node:crypto';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { finished } from 'node:stream/promises';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';

import { PAGE_FILES, WORKER } from './pageFiles.mjs';

const gzip = promisify(zlib.gzip);

// No name of the page comes near this; longer targets are refused unread.
const MAX_TARGET_LENGTH = 1024;

const STATUS_TEXT = {
  400: 'Bad Request',
  404: 'Not Found',
  405: 'Method Not Allowed',
  408: 'Request Timeout',
  414: 'URI Too Long',
  417: 'Expectation Failed',
  431: 'Request Header Fields Too Large',
  500: 'Internal Server Error',
};

const ERROR_HEADERS = {
  'Content-Type': 'text/plain; charset=utf-8',
  'X-Content-Type-Options': 'nosniff',
  'Cache-Control': 'no-store',
};

// A refusal: a request that does not name one of the page's files.
class Refusal {
  constructor(status, reason) {
    this.status = status;
    this.reason = reason;
  }
  get body() {
    return `${this.status} ${STATUS_TEXT[this.status].toLowerCase()}: ${this.reason}\n`;
  }
}

// The page's file that a request target names, or a refusal. Works on the
// target as sent: no URL parsing that would resolve dot segments first.
function pageFileFor(target) {
  if (target.length > MAX_TARGET_LENGTH)
    return new Refusal(414, `the path is longer than ${MAX_TARGET_LENGTH} characters`);
  if (!target.startsWith('/'))
    return new Refusal(400, 'the path must begin with /');
  const query = target.indexOf('?');
  let name;
  try {
    name = decodeURIComponent(query < 0 ? target : target.slice(0, query));
  } catch {
    return new Refusal(400, 'the path is not valid percent-encoding');
  }
  if (/[\x00-\x1f\x7f]/.test(name))
    return new Refusal(400, 'the path holds a control character');
  if (name.includes('\\'))
    return new Refusal(400, 'the path holds a backslash');
  if (name.split('/').some((part) => part === '.' || part === '..'))
    return new Refusal(400, 'the path holds a . or .. segment');
  if (name === '/')
    name = '/index.html';
  if (!Object.hasOwn(PAGE_FILES, name.slice(1)))
    return new Refusal(404, 'the page has no such file');
  return name.slice(1);
}

// Whether the client takes gzip (listed, and not with q=0).
function takesGzip(request) {
  return (request.headers['accept-encoding'] || '').split(',').some((item) => {
    const [coding, ...parameters] = item.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return (coding === 'gzip' || coding === '*') && !(q && Number(q.slice(2)) === 0);
  });
}

// Each file of the page, read and compressed once for what is on disk now.
function pageCache(root) {
  const entries = new Map();
  return async (name) => {
    const file = path.join(root, name);
    const stat = await fs.promises.stat(file);
    if (!stat.isFile())
      return null;
    const version = `${stat.ino}:${stat.size}:${stat.mtimeMs}`;
    let entry = entries.get(name);
    if (!entry || entry.version !== version) {
      entry = { version, content: load(file, stat.mtime) };
      entries.set(name, entry);
      const failed = entry;
      entry.content.catch(() => {
        if (entries.get(name) === failed)
          entries.delete(name);
      });
    }
    return entry.content;
  };
}

async function load(file, mtime) {
  const plain = await fs.promises.readFile(file);
  const tag = crypto.createHash('sha256').update(plain).digest('base64url').slice(0, 22);
  return {
    plain,
    gzipped: await gzip(plain, { level: 9 }),
    tag,
    // HTTP dates are whole seconds
    modified: Math.floor(mtime.getTime() / 1000) * 1000,
  };
}

// Whether the client's copy (If-None-Match, else If-Modified-Since) is this
// one. The ETag names the content as sent: each coding has its own.
function isFresh(request, etag, modified) {
  const match = request.headers['if-none-match'];
  if (match !== undefined)
    return match.split(',').some((item) => {
      const tag = item.trim();
      return tag === '*' || tag.replace(/^W\//, '') === etag;
    });
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && modified <= since;
}

function refuse(response, refusal, extraHeaders = {}) {
  const body = refusal.body;
  response.writeHead(refusal.status, {
    ...ERROR_HEADERS,
    ...extraHeaders,
    'Content-Length': Buffer.byteLength(body),
  });
  response.end(body);
}

// Time limits on a connection, in ms: a client that sends its head or its
// body a byte at a time, or never finishes it, or keeps an idle connection
// open, is answered 408 (or closed, when idle) and dropped, instead of
// holding a socket for ever. On 127.0.0.1 a browser's request arrives in
// well under a millisecond. Node checks the first two every
// connectionsCheckingInterval.
export const LIMITS = {
  headersTimeout: 5000, // from the connection (or the last answer) to the end of the head
  requestTimeout: 10000, // to the end of the whole request, its body included
  keepAliveTimeout: 5000, // an idle connection between requests
  connectionsCheckingInterval: 500,
  // a refused connection's earlier answers and its refusal being taken by
  // a client that does not read them, before the connection is cut
  lingerTimeout: 5000,
};

const ALLOW = { Allow: 'GET, HEAD' };
const wrongMethod = () => new Refusal(405, 'only GET and HEAD are answered');

// Each connection's requests still to be answered, in the order they came:
// a refusal written straight to the connection waits for their answers.
const PENDING = Symbol('pending answers');
// Set once a connection's last answer, a refusal, is on its way; and on a
// request still coming in then, which that refusal answers.
const REFUSED = Symbol('refused');

function pendingOf(socket) {
  if (!socket[PENDING])
    socket[PENDING] = new Set();
  return socket[PENDING];
}

// Notes the request as waiting for its answer until the answer is sent, or
// the connection is gone.
function track(request, response) {
  const pending = pendingOf(request.socket);
  const entry = { request };
  entry.answered = new Promise((resolve) => {
    const done = () => {
      pending.delete(entry);
      resolve();
    };
    response.once('finish', done);
    response.once('close', done);
  });
  pending.add(entry);
}

function handler(root) {
  const cached = pageCache(root);
  return async (request, response) => {
    track(request, response);
    // a request is answered once it is whole: its body, which no answer
    // uses, is read and dropped (a body that never ends meets the time limit)
    try {
      request.resume();
      await finished(request);
    } catch {
      return; // the client went away
    }
    if (request[REFUSED])
      return;
    try {
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        refuse(response, wrongMethod(), ALLOW);
        return;
      }
      const expect = request.headers.expect;
      if (expect !== undefined && expect.toLowerCase() !== '100-continue') {
        refuse(response, new Refusal(417, 'only Expect: 100-continue is understood'));
        return;
      }
      if (request.httpVersionMajor !== 1) {
        refuse(response, new Refusal(400, 'only HTTP/1.0 and HTTP/1.1 are answered'));
        return;
      }
      if (request.headers.host === undefined && request.httpVersionMinor !== 0) {
        refuse(response, new Refusal(400, 'the request has no Host header'));
        return;
      }
      const name = pageFileFor(request.url);
      if (name instanceof Refusal) {
        refuse(response, name);
        return;
      }
      let content;
      try {
        content = await cached(name);
      } catch (error) {
        if (error.code !== 'ENOENT' && error.code !== 'ENOTDIR')
          throw error;
      }
      if (!content) {
        refuse(response, new Refusal(404, 'the page has no such file (is it built?)'));
        return;
      }
      const gzipped = takesGzip(request);
      const data = gzipped ? content.gzipped : content.plain;
      const etag = `"${content.tag}${gzipped ? '-gzip' : ''}"`;
      const headers = {
        'Content-Type': PAGE_FILES[name],
        'Cache-Control': name === WORKER ? 'no-store' : 'no-cache',
        ETag: etag,
        'Last-Modified': new Date(content.modified).toUTCString(),
        'X-Content-Type-Options': 'nosniff',
        Vary: 'Accept-Encoding',
      };
      if (isFresh(request, etag, content.modified)) {
        response.writeHead(304, headers);
        response.end();
        return;
      }
      if (gzipped)
        headers['Content-Encoding'] = 'gzip';
      headers['Content-Length'] = data.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : data);
    } catch (error) {
      if (!response.headersSent)
        refuse(response, new Refusal(500, error.code || 'the file could not be read'));
      else
        response.destroy();
    }
  };
}

// The last answer of a connection the parser cannot go on with (a request
// it could not read, one not whole in time, CONNECT), written straight to
// it after the answers to the requests before it, and then the connection
// is closed: at once when the refusal is sent, or after lingerTimeout when
// the client does not take it. A request asking for a protocol upgrade is
// answered as a plain one.
function refuseRaw(socket, refusal, extraHeaders = {}) {
  if (socket[REFUSED])
    return;
  socket[REFUSED] = true;
  const cut = setTimeout(() => socket.destroy(), LIMITS.lingerTimeout);
  cut.unref();
  socket.once('close', () => clearTimeout(cut));
  // the requests before it are whole; the one refused, if it is still
  // coming in, gets no other answer
  const pending = [...pendingOf(socket)];
  for (const entry of pending)
    if (!entry.request.complete)
      entry.request[REFUSED] = true;
  const earlier = pending.filter((entry) => entry.request.complete);
  Promise.all(earlier.map((entry) => entry.answered)).then(() => {
    if (!socket.writable) {
      socket.destroy();
      return;
    }
    const body = refusal.body;
    const headers = { ...ERROR_HEADERS, ...extraHeaders, 'Content-Length': Buffer.byteLength(body),
      Connection: 'close' };
    const lines = Object.entries(headers).map(([key, value]) => `${key}: ${value}\r\n`).join('');
    socket.end(`HTTP/1.1 ${refusal.status} ${STATUS_TEXT[refusal.status]}\r\n${lines}\r\n${body}`,
      () => socket.destroy());
  });
}

const timedOut = () => new Refusal(408, `the request did not arrive in time (${LIMITS.headersTimeout / 1000} s `
  + `for its head, ${LIMITS.requestTimeout / 1000} s in all)`);

function guard(server) {
  server.on('clientError', (error, socket) => {
    const refusal = error.code === 'HPE_HEADER_OVERFLOW' ? new Refusal(431, 'the request is too long')
      : error.code === 'HPE_INVALID_METHOD' ? wrongMethod()
      : error.code === 'ERR_HTTP_REQUEST_TIMEOUT' ? timedOut()
      : new Refusal(400, 'the request is not valid HTTP');
    refuseRaw(socket, refusal, refusal.status === 405 ? ALLOW : {});
  });
  server.on('connect', (request, socket) => refuseRaw(socket, wrongMethod(), ALLOW));
}

function listen(server, port) {
  return new Promise((resolve, reject) => {
    const onError = (error) => {
      server.off('listening', onListening);
      reject(error);
    };
    const onListening = () => {
      server.off('error', onError);
      resolve();
    };
    server.once('error', onError);
    server.once('listening', onListening);
    server.listen(port, '127.0.0.1');
  });
}

// Starts serving DIR; resolves to { server, url }.
export async function serve(dir, port = 0) {
  const root = path.resolve(dir);
  if (!fs.existsSync(path.join(root, 'index.html')))
    throw new Error(`no page in ${root} (index.html is missing): build it first`);
  // Node's own answer to a request without a Host has no reason: the
  // handler checks it
  const answer = handler(root);
  const server = http.createServer({ ...LIMITS, requireHostHeader: false }, answer);
  // an Expect Node does not know: refused by the handler with its reason
  server.on('checkExpectation', answer);
  guard(server);
  try {
    await listen(server, port);
  } catch (error) {
    if (error.code !== 'EADDRINUSE' || port === 0)
      throw error;
    await listen(server, 0);
  }
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node tools/page/serve.mjs DIR [PORT]');
    process.exit(2);
  }
  try {
    const { url } = await serve(dir, port === undefined ? 8000 : Number(port));
    console.log(`Klondike is served at ${url}`);
    console.log('Open it in a browser; press Ctrl+C here to stop.');
  } catch (error) {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  }
}
