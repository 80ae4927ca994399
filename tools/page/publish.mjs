// Writes a built page into a folder for any static web host:
//   node tools/page/publish.mjs PAGE_DIR OUT_DIR
// Every file of the page, and beside each a gzip copy (NAME.gz) and, where
// this Node.js's zlib has brotli, a brotli copy (NAME.br), for hosts that
// send a precompressed file to a browser that takes it. The page's addresses
// are all relative, so OUT_DIR may be served at a host's root or under any
// path. Prints each file written.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { PAGE_FILES } from './pageFiles.mjs';

const [pageDir, outDir] = process.argv.slice(2);
if (!pageDir || !outDir) {
  console.error('usage: node tools/page/publish.mjs PAGE_DIR OUT_DIR');
  process.exit(2);
}
const hasBrotli = typeof zlib.brotliCompressSync === 'function';
fs.mkdirSync(outDir, { recursive: true });

function write(name, data) {
  const file = path.join(outDir, name);
  fs.writeFileSync(file, data);
  console.log(`wrote ${file} (${data.length} bytes)`);
}

for (const name of Object.keys(PAGE_FILES)) {
  let plain;
  try {
    plain = fs.readFileSync(path.join(pageDir, name));
  } catch (error) {
    console.error(`publish: ${name} is missing from ${pageDir}: build the page first`);
    process.exit(1);
  }
  write(name, plain);
  write(`${name}.gz`, zlib.gzipSync(plain, { level: 9 }));
  if (hasBrotli)
    write(`${name}.br`, zlib.brotliCompressSync(plain, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: plain.length },
    }));
}
