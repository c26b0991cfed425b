// Makes the web site: node web/build-site.mjs <build dir>
//
// <build dir>/site/ gets index.html (the twelve programs, with the pictures
// of the four figures), one page <program>.html each, the programs' own
// <program>.js and <program>.wasm from <build dir>/bin/, the page's scripts
// and the terminal (xterm.js, from web/node_modules). Each page shows the
// program's source, read from the sources as the site is made, and its
// texts in English (the glosses of programs.json). Everything the pages
// use is in the folder: a static file server serves it as it is.
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { constants, deflateSync, inflateSync } from 'node:zlib';
import { PROGRAMS } from './programs.mjs';
import { ProgramSideHtml } from './source.mjs';
import { OFFLINE_HEAD, WriteOffline } from './offline.mjs';
import { ReadSharedNumbers, SharedNumbersScript } from './shared-numbers.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const build = process.argv[2];
if (!build) {
  console.error('usage: node web/build-site.mjs <build dir>');
  process.exit(2);
}
const site = join(build, 'site');
rmSync(site, { recursive: true, force: true });
mkdirSync(join(site, 'vendor'), { recursive: true });
mkdirSync(join(site, 'pictures'), { recursive: true });

// A PNG with its image data compressed as tightly as zlib can (the
// pictures are drawn with it stored); every other chunk as it was.
function Compressed(png) {
  const chunks = [];
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') data.push(png.subarray(at + 8, at + 8 + length));
    chunks.push({ type, whole: png.subarray(at, at + 12 + length) });
    at += 12 + length;
  }
  const image = deflateSync(inflateSync(Buffer.concat(data)), {
    level: 9,
    memLevel: 9,
    strategy: constants.Z_DEFAULT_STRATEGY,
  });
  const idat = Buffer.alloc(12 + image.length);
  idat.writeUInt32BE(image.length, 0);
  idat.write('IDAT', 4, 'latin1');
  image.copy(idat, 8);
  idat.writeUInt32BE(Crc32(idat.subarray(4, 8 + image.length)), 8 + image.length);
  const parts = [png.subarray(0, 8)];
  let placed = false;
  for (const chunk of chunks) {
    if (chunk.type !== 'IDAT') parts.push(chunk.whole);
    else if (!placed) {
      parts.push(idat);
      placed = true;
    }
  }
  return Buffer.concat(parts);
}

function Crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k += 1) crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

const numbers = ReadSharedNumbers(join(here, '..', 'console', 'shared_numbers.hpp'));

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

function page(title, content, scripts = '') {
  return `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" href="data:,">
${OFFLINE_HEAD}
<title>${escape(title)}</title>
<link rel="stylesheet" href="vendor/xterm.css">
<link rel="stylesheet" href="page.css">
<link rel="stylesheet" href="recursion.css">
</head>
${content}
${scripts}
</html>
`;
}

// A page opened from the disk (file://) cannot load its modules or run its
// program: it says so, in one line, and how to serve it. (A classic
// script, which a file:// page runs.)
const UNSERVED = `if (location.protocol === 'file:') {
  document.body.dataset.state = 'unserved';
  document.getElementById('status').textContent =
    'This page runs only when it is served over http: run make web-serve in the project (or any static file server in this folder) and open the address it gives.';
}`;

// The ready runs of a program that show its lesson (programs.json): links
// to its page with the replies to type and the event to hold at
// (page/link.js reads them).
function LessonAddress(program, lesson) {
  const parts = [];
  if (lesson.draws !== undefined) parts.push(`draws=${lesson.draws.replace(/ /g, '+')}`);
  const parameters = new URLSearchParams();
  for (const input of lesson.input) parameters.append('input', input);
  if (lesson.event !== undefined) parameters.append('event', String(lesson.event));
  if (parameters.toString() !== '') parts.push(parameters.toString());
  return `${program}.html${parts.length > 0 ? `?${parts.join('&')}` : ''}`;
}

function Lessons(p) {
  const links = p.lessons.map(
    (lesson) => `<li><a href="${escape(LessonAddress(p.name, lesson))}">${escape(lesson.en)}</a></li>`,
  );
  return `\n<ul class="lessons" aria-label="ready runs of ${p.name}">${links.join('')}</ul>`;
}

const items = PROGRAMS.map((p) => {
  const picture = p.picture
    ? `\n<figure><img src="pictures/${p.picture.file}" width="640" height="480" alt="${p.name}: ${escape(p.picture.caption)}"><figcaption>${escape(p.picture.caption)}</figcaption></figure>`
    : '';
  return `<li><a class="name" href="${p.name}.html">${p.name}</a><br>${escape(p.about)}.${Lessons(p)}${picture}</li>`;
}).join('\n');

writeFileSync(
  join(site, 'index.html'),
  page(
    'Recursions',
    `<body>
<header>
<h1>Recursions</h1>
<p>Twelve small programs, each running one recursive algorithm for a person at the keyboard. They talk Russian, read the whole numbers typed in reply, show the result, and end. Pick one: it runs in this browser, in a terminal of its own.</p>
</header>
<main>
<ul class="programs">
${items}
</ul>
</main>
</body>`,
  ),
);

const KEYS = {
  streams:
    'Type a reply and press Enter; Backspace erases. Ctrl-D at the start of a line ends the input; Ctrl-C is the break (twice ends a long computation at once).',
  screen:
    'Type a reply and press Enter (on the terminal or on the picture); Backspace erases a character, Esc the line, a line holds at most 126 characters. Ctrl-C or Ctrl+Pause is the break. On the picture while it is drawn: Space pauses and goes on, - slows the pace, + (or =) speeds it up, and while paused . (or Right arrow) draws one more line or circle. After a run-time error the picture stays until Enter or Esc.',
};

for (const p of PROGRAMS) {
  const graphics =
    p.face === 'screen'
      ? `\n<div class="graphics"><canvas id="screen" width="${numbers.SCREEN_WIDTH}" height="${numbers.SCREEN_HEIGHT}" tabindex="0" aria-label="the graphics screen of ${p.name}"></canvas>
<p id="progress" aria-live="off"></p></div>`
      : '';
  // The drawing's keys, as buttons too.
  const pace =
    p.face === 'screen'
      ? `\n<button type="button" disabled data-key="pause" title="Space">Pause / go on</button>
<button type="button" disabled data-key="one-more" title=". or Right arrow">One more</button>
<button type="button" disabled data-key="slower" title="-">Slower</button>
<button type="button" disabled data-key="faster" title="+ or =">Faster</button>`
      : '';
  // The Recursion panel (page/panel.js); the console programs' pace is the
  // panel's, counted in activation events.
  const eventPace =
    p.face === 'screen'
      ? ''
      : `\n<button id="event-slower" type="button">Slower</button>
<button id="event-faster" type="button">Faster</button>
<span id="event-pace">Full speed.</span>`;
  const recursion = `
<details id="recursion" open data-depth="0" data-deepest="0" data-activations="0" data-paused="false">
<summary>Recursion</summary>
<div class="recursion-controls">
<button id="pause" type="button" aria-pressed="false">Pause</button>
<button id="step" type="button">Step</button>${eventPace}
</div>
<p id="recursion-numbers">Depth now 0, deepest so far 0, activations so far 0.</p>
<p id="event" aria-live="polite"></p>
<ol id="stack" tabindex="0" aria-label="the activations open now, outermost first"></ol>
<div id="going-back" hidden>
<button id="back" type="button">Back</button>
<label>Event <input id="timeline" type="range" min="1" max="1" value="1" step="1"></label>
<output id="timeline-at" for="timeline"></output> <span id="going" aria-live="polite"></span>
</div>
<div id="tree"></div>
<p id="trace-links">Save <a id="trace-text" href="#">the trace as text</a>, <a id="trace-json" href="#">the trace as Trace Event JSON</a> (for Perfetto or speedscope), <a id="tree-svg" href="#">the tree of calls as SVG</a>.</p>
</details>`;
  const draws =
    p.name === 'knighttrip'
      ? `\n<label>Draws (as in <code>KNIGHTTRIP_DRAWS</code>; empty for a random board): <input id="draws" type="text" spellcheck="false" placeholder="2 2 4 6 5 1 7 7 8 3 6 3 3 5"></label>`
      : '';
  const content = `<body class="program" data-program="${p.name}" data-face="${p.face}" data-state="starting">
<header>
<h1>${p.name}</h1>
<p>${escape(p.about[0].toUpperCase() + p.about.slice(1))}. <a href="index.html">All twelve programs</a></p>
</header>
<main>
<div class="controls">
<button id="stop" type="button">Stop</button>${pace}
<button id="again" type="button">Run again</button>${draws}
<button id="share" type="button" title="Copies the address of the moment shown">Copy link</button>
<span id="share-note" aria-live="polite"></span>
<p id="status" role="status" aria-live="polite">Starting.</p>
<p id="link-note" hidden></p>
</div>
<div class="run">
<div id="terminal" role="application" aria-label="the terminal of ${p.name}" lang="ru"></div>${graphics}${recursion}
<p class="keys">${escape(KEYS[p.face])}</p>
${ProgramSideHtml(join(here, '..'), p)}
</div>
</main>
</body>`;
  writeFileSync(
    join(site, `${p.name}.html`),
    page(
      p.name,
      content,
      `<script src="vendor/xterm.js"></script>
<script src="shared-numbers.js"></script>
<script>${UNSERVED}</script>
<script type="module" src="page/main.js"></script>`,
    ),
  );
  // Its two builds (web/web.cmake): with Asyncify, and plain.
  for (const file of [p.name, `${p.name}-jspi`]) {
    copyFileSync(join(build, 'bin', `${file}.js`), join(site, `${file}.js`));
    copyFileSync(join(build, 'bin', `${file}.wasm`), join(site, `${file}.wasm`));
  }
  if (p.picture)
    writeFileSync(
      join(site, 'pictures', p.picture.file),
      Compressed(readFileSync(join(here, '..', 'docs', 'pictures', p.picture.file))),
    );
}

for (const file of ['page.css', 'runner.js', 'recursion.css', 'source.css', 'calltree.css'])
  copyFileSync(join(here, file), join(site, file));
// The page's modules (web/page/), loaded as they are.
mkdirSync(join(site, 'page'));
for (const file of readdirSync(join(here, 'page')).filter((name) => name.endsWith('.js')))
  copyFileSync(join(here, 'page', file), join(site, 'page', file));
writeFileSync(join(site, 'shared-numbers.js'), SharedNumbersScript(numbers));
const xterm = join(here, 'node_modules', '@xterm', 'xterm');
copyFileSync(join(xterm, 'lib', 'xterm.js'), join(site, 'vendor', 'xterm.js'));
copyFileSync(join(xterm, 'css', 'xterm.css'), join(site, 'vendor', 'xterm.css'));
copyFileSync(join(xterm, 'LICENSE'), join(site, 'vendor', 'xterm.LICENSE'));
// Last, as it lists every file made before it.
const offline = WriteOffline(site);
console.log(`The site is in ${site}/ (${offline.files} files, ${offline.bytes} bytes, version ${offline.version})`);
