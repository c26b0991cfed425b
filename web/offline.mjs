// The site offline, for a classroom with no network: the web app's manifest
// and icons, and the service worker that keeps every file of the site once
// a page of it has been opened (web/sw.js). Made last, after every other
// file of the site:
//     WriteOffline(site)
// writes manifest.webmanifest, icon-192.png, icon-512.png, offline.js (the
// pages' registration of the worker) and sw.js, whose list of files is the
// folder's as it then stands and whose version is a digest of their
// contents: a build that changes any file has a new version, which the
// browsers take up at their next visit.
import { createHash } from 'node:crypto';
import { copyFileSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { constants, crc32, deflateSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));

// The colours of the pages (page.css): their background, and their links.
const BACKGROUND = [0x11, 0x11, 0x11];
const INK = [0x88, 0xcc, 0xff];

// What each page's head has for them.
export const OFFLINE_HEAD = `<link rel="manifest" href="manifest.webmanifest">
<meta name="theme-color" content="#111111">
<script src="offline.js"></script>`;

function Chunk(type, data) {
  const chunk = Buffer.alloc(12 + data.length);
  chunk.writeUInt32BE(data.length, 0);
  chunk.write(type, 4, 'latin1');
  data.copy(chunk, 8);
  chunk.writeUInt32BE(crc32(chunk.subarray(4, 8 + data.length)), 8 + data.length);
  return chunk;
}

// The icon, `size` pixels square: Pascal's triangle modulo 2 (Sierpinski's
// triangle, the figure of a recursion), 64 rows, in the links' colour on the
// pages' background, as an RGB PNG.
export function Icon(size) {
  const rows = 64;
  const margin = size * 0.12;
  const cell = (size - 2 * margin) / rows;
  const raw = Buffer.alloc(size * (1 + 3 * size));
  for (let y = 0; y < size; y += 1) {
    const line = y * (1 + 3 * size);
    raw[line] = 0; // no filter
    const row = Math.floor((y - margin) / cell);
    for (let x = 0; x < size; x += 1) {
      // Row r's cells start half a cell further left than row r - 1's.
      const column = Math.floor((x - margin) / cell - (rows - 1 - row) / 2);
      const drawn = row >= 0 && row < rows && column >= 0 && column <= row && (column & row) === column;
      const colour = drawn ? INK : BACKGROUND;
      for (let k = 0; k < 3; k += 1) raw[line + 1 + 3 * x + k] = colour[k];
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits a sample
  header[9] = 2; // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    Chunk('IHDR', header),
    Chunk('IDAT', deflateSync(raw, { level: 9, strategy: constants.Z_DEFAULT_STRATEGY })),
    Chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Every file in the folder, by its address relative to it, in order.
function Files(site, folder = site) {
  const files = [];
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) files.push(...Files(site, path));
    else files.push(relative(site, path).split(sep).join('/'));
  }
  return files.sort();
}

export function WriteOffline(site) {
  // Its addresses relative to the manifest: the site works from any folder
  // of any server.
  const manifest = {
    name: 'Recursions',
    short_name: 'Recursions',
    description: 'Twelve small programs, each running one recursive algorithm, in a terminal of their own.',
    lang: 'en',
    start_url: 'index.html',
    scope: './',
    display: 'standalone',
    background_color: '#111111',
    theme_color: '#111111',
    icons: [192, 512].map((size) => ({ src: `icon-${size}.png`, sizes: `${size}x${size}`, type: 'image/png' })),
  };
  writeFileSync(join(site, 'manifest.webmanifest'), `${JSON.stringify(manifest, null, 2)}\n`);
  for (const size of [192, 512]) writeFileSync(join(site, `icon-${size}.png`), Icon(size));
  copyFileSync(join(here, 'offline.js'), join(site, 'offline.js'));
  // Every file but the worker itself, which the browser fetches apart.
  const files = Files(site).filter((file) => file !== 'sw.js');
  const digest = createHash('sha256');
  let bytes = 0;
  for (const file of files) {
    const content = readFileSync(join(site, file));
    bytes += content.length;
    digest.update(`${file}\n${createHash('sha256').update(content).digest('hex')}\n`);
  }
  const version = digest.digest('hex').slice(0, 16);
  const worker = readFileSync(join(here, 'sw.js'), 'utf8');
  const strict = "'use strict';\n";
  writeFileSync(
    join(site, 'sw.js'),
    worker.replace(strict, `${strict}const VERSION = '${version}';\nconst FILES = ${JSON.stringify(files)};\n`),
  );
  return { version, files: files.length, bytes };
}
