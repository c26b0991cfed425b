// Makes the web site: node web/build-site.mjs <build dir>
//
// <build dir>/site/ gets index.html (the twelve programs, with the pictures
// of the four figures), one page <program>.html each, the programs' own
// <program>.js and <program>.wasm from <build dir>/bin/, the page's scripts
// and the terminal (xterm.js, from web/node_modules). Each page shows the
// program's source, read from the sources as the site is made, and its
// texts in English (the glosses of programs.json). The pages are written
// in English, each text of the site's own with its key (page/texts.js), for
// the page's script to show them in the language chosen (page/language.js).
// Everything the pages use is in the folder: a static file server serves it
// as it is.
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { constants, deflateSync, inflateSync } from 'node:zlib';
import { PROGRAMS } from './programs.mjs';
import { English, Keyed, ProgramSideHtml } from './source.mjs';
import { OFFLINE_HEAD, WriteOffline } from './offline.mjs';
import { ReadSharedNumbers, SharedNumbersScript } from './shared-numbers.mjs';
import { ChosenLanguage, LANGUAGE_KEY, TEXTS, Text } from './page/texts.js';
import { Search } from './page/link.js';
import { PANEL_KEYS } from './page/keys.js';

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
const quoted = (text) => escape(text).replace(/"/g, '&quot;');

// The site's own texts are written in English, each with its key and the
// values of its placeholders (English, Keyed: source.mjs), for the page's
// script. An element's attributes in English, each named by its key: [[attribute, key], ...].
const Attributes = (pairs, values = {}) =>
  `${pairs.map(([attribute, key]) => ` ${attribute}="${quoted(Text('en', key, values))}"`).join('')} data-say-attrs="${pairs.map((pair) => pair.join(':')).join(' ')}"`;
// The language switch of every page.
const SWITCH = `<p class="language"><label for="lang"${Keyed('lang.label')}>${English('lang.label')}</label> <select id="lang">${['en', 'ru'].map((lang) => `<option value="${lang}" lang="${lang}">${TEXTS[lang][`lang.${lang}`]}</option>`).join('')}</select></p>`;

// The language, chosen as the page's head is read (a classic script of
// its own, ChosenLanguage written into it): <html lang> from the start, and
// a page in another language than the English it is written in kept out of
// sight until its script has shown its texts (page/language.js), or for a
// few seconds at most (page.css).
const LANGUAGE = `(function () {
  var stored = null;
  try {
    stored = localStorage.getItem(${JSON.stringify(LANGUAGE_KEY)});
  } catch (e) {}
  var lang = (${ChosenLanguage.toString()})(location.search, stored, navigator.languages);
  document.documentElement.lang = lang;
  if (lang !== 'en') document.documentElement.dataset.texts = 'pending';
})();`;

function page(title, content, scripts = '') {
  return `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" href="data:,">
${OFFLINE_HEAD}
${title}
<script>${LANGUAGE}</script>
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
// (In the language the page's head chose; the page's other texts stay as
// they are written, in English.)
const UNSERVED = `if (location.protocol === 'file:') (function () {
  document.body.dataset.state = 'unserved';
  var lang = document.documentElement.lang;
  var texts = ${JSON.stringify({ en: TEXTS.en.unserved, ru: TEXTS.ru.unserved })};
  var line = document.getElementById('status');
  delete document.documentElement.dataset.texts;
  line.textContent = '';
  texts[lang].split('\`').forEach(function (piece, i) {
    var code = document.createElement('code');
    code.textContent = piece;
    line.append(i % 2 === 1 ? code : piece);
  });
})();`;

// The ready runs of a program that show its lesson (programs.json): links
// to its page with the replies to type and the event to hold at, written
// as the page writes the address of a moment (page/link.js).
function LessonAddress(program, lesson) {
  const draws = lesson.draws === undefined ? null : new TextEncoder().encode(lesson.draws);
  return `${program}.html${Search({ draws, inputs: lesson.input, event: lesson.event || 0 })}`;
}

function Lessons(p) {
  const links = p.lessons.map(
    (lesson, i) =>
      `<li><a href="${escape(LessonAddress(p.name, lesson))}"${Keyed(`lesson.${p.name}.${i + 1}`)}>${English(`lesson.${p.name}.${i + 1}`)}</a></li>`,
  );
  const named = { program: p.name };
  return `\n<ul class="lessons"${Attributes([['aria-label', 'index.lessons']], named)} data-say-values="${quoted(JSON.stringify(named))}">${links.join('')}</ul>`;
}

// A button of the Recursion panel with its key (page/keys.js) beside its
// text; the text in a span of its own, which the page words anew.
function PanelButton(id, key, attributes = '') {
  const shortcut = PANEL_KEYS[id];
  return `<button id="${id}" type="button"${attributes} aria-keyshortcuts="${shortcut} Alt+${shortcut}"><span class="label"${Keyed(key)}>${English(key)}</span> <kbd aria-hidden="true">${shortcut}</kbd></button>`;
}

const items = PROGRAMS.map((p) => {
  const captioned = { program: p.name, caption: `@caption.${p.name}` };
  const picture = p.picture
    ? `\n<figure><img src="pictures/${p.picture.file}" width="640" height="480"${Attributes([['alt', 'index.alt']], captioned)} data-say-values="${quoted(JSON.stringify(captioned))}"><figcaption${Keyed(`caption.${p.name}`)}>${English(`caption.${p.name}`)}</figcaption></figure>`
    : '';
  return `<li><a class="name" href="${p.name}.html">${p.name}</a><br><span${Keyed(`about.${p.name}`)}>${English(`about.${p.name}`)}</span>.${Lessons(p)}${picture}</li>`;
}).join('\n');

writeFileSync(
  join(site, 'index.html'),
  page(
    `<title${Keyed('index.title')}>${English('index.title')}</title>`,
    `<body>
<header>
<h1${Keyed('index.title')}>${English('index.title')}</h1>
<p${Keyed('index.intro')}>${English('index.intro')}</p>
${SWITCH}
</header>
<main>
<ul class="programs">
${items}
</ul>
</main>
</body>`,
    '<script type="module" src="page/index.js"></script>',
  ),
);

// The run's views under the tree of calls (page/overview.js, counts.js,
// depth_plot.js), each a <details> its heading opens: the same on every page.
const Head = (key) => `<th scope="col"${Keyed(key)}>${English(key)}</th>`;
const Table = (kind, caption, heads) =>
  `<div class="counts-box" hidden tabindex="0" role="region"${Attributes([['aria-label', caption]])}><table class="counts-by-${kind}"><caption${Keyed(caption)}>${English(caption)}</caption>
<thead><tr>${heads.map(Head).join('')}</tr></thead><tbody></tbody></table></div>`;
const VIEWS = `
<div class="views">
<details id="overview" class="view" data-activations="0" data-zoom="0">
<summary><h2${Keyed('overview.title')}>${English('overview.title')}</h2></summary>
<p class="view-tools"><button id="overview-whole" class="overview-whole" type="button" disabled${Keyed('overview.whole')}>${English('overview.whole')}</button></p>
<canvas id="overview-canvas" tabindex="0" role="application" aria-label="${quoted(Text('en', 'overview.label'))}" aria-describedby="overview-line"></canvas>
<p id="overview-line" class="overview-line" aria-live="polite"></p>
</details>
<details id="counts" class="view">
<summary><h2${Keyed('counts.title')}>${English('counts.title')}</h2></summary>
<p class="counts-note"></p>
${Table('value', 'counts.by-value', ['counts.call', 'counts.times'])}
${Table('depth', 'counts.by-depth', ['counts.depth', 'counts.calls'])}
</details>
<details id="depth-plot" class="view" data-events="0" data-deepest="0">
<summary><h2${Keyed('plot.title')}>${English('plot.title')}</h2></summary>
<canvas id="depth-plot-canvas" tabindex="0" role="slider" aria-label="${quoted(Text('en', 'plot.label'))}" aria-describedby="depth-plot-line" aria-valuemin="1" aria-valuemax="1" aria-valuenow="1"></canvas>
<p id="depth-plot-line" class="depth-plot-line"></p>
</details>
</div>`;

for (const p of PROGRAMS) {
  const graphics =
    p.face === 'screen'
      ? `\n<div class="graphics"><canvas id="screen" width="${numbers.SCREEN_WIDTH}" height="${numbers.SCREEN_HEIGHT}" tabindex="0"${Attributes([['aria-label', 'page.screen']], { program: p.name })}></canvas>
<label id="picture-switch"><input id="by-depth" type="checkbox"> <span${Keyed('picture.by-depth')}>${English('picture.by-depth')}</span></label>
<p id="progress" aria-live="off"></p>
<p id="picture-note" aria-live="polite"></p>
<div id="picture-hint" role="tooltip" hidden></div></div>`
      : '';
  // The drawing's keys, as buttons too.
  const pace =
    p.face === 'screen'
      ? `\n<button type="button" disabled data-key="pause"${Attributes([['title', 'key.space']])}${Keyed('page.pause-drawing')}>${English('page.pause-drawing')}</button>
<button type="button" disabled data-key="one-more"${Attributes([['title', 'key.one-more']])}${Keyed('page.one-more')}>${English('page.one-more')}</button>
<button type="button" disabled data-key="slower" title="-"${Keyed('page.slower')}>${English('page.slower')}</button>
<button type="button" disabled data-key="faster"${Attributes([['title', 'key.faster']])}${Keyed('page.faster')}>${English('page.faster')}</button>`
      : '';
  // The Recursion panel (page/panel.js); the console programs' pace is the
  // panel's, counted in activation events.
  const eventPace =
    p.face === 'screen'
      ? ''
      : `\n<button id="event-slower" type="button"${Keyed('page.slower')}>${English('page.slower')}</button>
<button id="event-faster" type="button"${Keyed('page.faster')}>${English('page.faster')}</button>
<span id="event-pace">${English('panel.full-speed')}</span>`;
  const recursion = `
<details id="recursion" open data-depth="0" data-deepest="0" data-activations="0" data-paused="false">
<summary${Keyed('panel.summary')}>${English('panel.summary')}</summary>
<div class="recursion-controls">
${PanelButton('pause', 'panel.pause', ' aria-pressed="false"')}
${PanelButton('step', 'panel.step')}
${PanelButton('step-over', 'panel.over', ' disabled')}
${PanelButton('step-out', 'panel.out', ' disabled')}${eventPace}
<details id="files"><summary${Keyed('trace.save')}>${English('trace.save')}</summary>
<p id="trace-links"><a id="trace-text" href="#"${Keyed('trace.text')}>${English('trace.text')}</a>
<a id="trace-json" href="#"${Keyed('trace.json')}>${English('trace.json')}</a>
<a id="tree-svg" href="#"${Keyed('trace.svg')}>${English('trace.svg')}</a></p></details>
</div>
<p id="recursion-numbers">${English('panel.numbers', { depth: 0, deepest: 0, activations: 0 })}</p>
<p id="event" aria-live="polite"></p>
<ol id="stack" tabindex="0"${Attributes([['aria-label', 'panel.stack']])}></ol>
<div id="going-back" hidden>
${PanelButton('back', 'panel.back')}
<label><span${Keyed('panel.event')}>${English('panel.event')}</span> <input id="timeline" type="range" min="1" max="1" value="1" step="1"></label>
<output id="timeline-at" for="timeline"></output>
<label><span${Keyed('timeline.to')}>${English('timeline.to')}</span> <input id="timeline-to" type="number" min="1" max="1" step="1" inputmode="numeric"></label>
<span id="going" aria-live="polite"></span>
</div>
<div id="tree"></div>${VIEWS}
</details>`;
  const draws =
    p.name === 'knighttrip'
      ? `\n<label><span${Keyed('page.draws')}>${English('page.draws')}</span> <input id="draws" type="text" spellcheck="false" placeholder="2 2 4 6 5 1 7 7 8 3 6 3 3 5"></label>`
      : '';
  const content = `<body class="program" data-program="${p.name}" data-face="${p.face}" data-state="starting">
<header>
<h1>${p.name}</h1>
<p><span${Keyed(`about.${p.name}`)} data-say-capital>${escape(p.about[0].toUpperCase() + p.about.slice(1))}</span>. <a href="index.html"${Keyed('page.all')}>${English('page.all')}</a></p>
${SWITCH}
</header>
<main>
<div class="controls">
<button id="stop" type="button"${Keyed('page.stop')}>${English('page.stop')}</button>${pace}
<button id="again" type="button"${Keyed('page.again')}>${English('page.again')}</button>${draws}
<button id="share" type="button"${Keyed('page.share')}${Attributes([['title', 'page.share-title']])}>${English('page.share')}</button>
<span id="share-note" aria-live="polite"></span>
<p id="status" role="status" aria-live="polite">${English('status.starting')}</p>
<p id="link-note" hidden></p>
</div>
<div class="run">
<div id="terminal" role="application"${Attributes([['aria-label', 'page.terminal']], { program: p.name })} lang="ru"></div>${graphics}${recursion}
<p class="keys"${Keyed(`keys.${p.face}`)}>${English(`keys.${p.face}`)}</p>
<p class="keys"${Keyed('keys.panel')}>${English('keys.panel')}</p>
${ProgramSideHtml(join(here, '..'), p)}
</div>
</main>
</body>`;
  writeFileSync(
    join(site, `${p.name}.html`),
    page(
      `<title>${escape(p.name)}</title>`,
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
