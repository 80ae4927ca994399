// Writes the offline worker of a built page: node tools/page/worker.mjs PAGE_DIR
// puts PAGE_DIR/sw.js, page/sw.js after a line naming the files it keeps and
// a digest of their content, so that every build that changes a byte of the
// page has a worker, and a cache, of its own.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { KEPT_FILES, LAZY_FILES, WORKER } from './pageFiles.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = process.argv[2];
if (!dir) {
  console.error('usage: node tools/page/worker.mjs PAGE_DIR');
  process.exit(2);
}
const digest = crypto.createHash('sha256');
for (const name of [...KEPT_FILES, ...LAZY_FILES]) {
  const content = fs.readFileSync(path.join(dir, name));
  digest.update(`${name}\0${content.length}\0`);
  digest.update(content);
}
const build = { version: digest.digest('hex').slice(0, 16), files: KEPT_FILES, lazy: LAZY_FILES };
const script = `const BUILD = ${JSON.stringify(build)};\n${fs.readFileSync(path.join(here, '../../page', WORKER), 'utf8')}`;
const out = path.join(dir, WORKER);
fs.writeFileSync(out, script);
