// The site's tests, in headless Chromium against the site served by a plain
// static file server on 127.0.0.1:
//     node tests/web/run.mjs [<site build dir> [<native build dir>]]
// (defaults build-web and build). Every case of cases.mjs is typed on its
// program's page and compared with the native program given the same input;
// then the break, Stop, the exit code shown and a second run; the layout at
// a few screen sizes, the index's pictures, the status line at each state
// and the draws typed into knighttrip's field; the pages in Russian and in
// English (lang_pages.mjs); and no request may leave the site's origin.
import { spawnSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import { CASES } from './cases.mjs';
import { ScreenRows } from './screen_model.mjs';
import { Browse, ForeignRequests, Serve } from './browser.mjs';
import { PROGRAMS } from '../../web/programs.mjs';
import { SOURCE_CONTROLS } from './source_pages.mjs';
import { CALLTREE_CONTROLS } from './calltree_pages.mjs';
import { OfflineControls } from './offline_pages.mjs';
import { BACKINTIME_CONTROLS } from './backintime_pages.mjs';
import { LAYOUT_CONTROLS } from './layout_pages.mjs';
import { TimelineControls } from './timeline_pages.mjs';
import { RecursionControls } from './recursion.mjs';
import { LearnerControls } from './learner_pages.mjs';
import { HeldPaceControls } from './held_pace.mjs';
import { AxeControls } from './axe_pages.mjs';
import { LinkControls } from './link_pages.mjs';
import { LanguageControls } from './lang_pages.mjs';
import { ViewsControls } from './views_pages.mjs';
import { StepsControls } from './steps_pages.mjs';
import { PictureControls } from './picture_pages.mjs';

const root = resolve(new URL('../..', import.meta.url).pathname);
const webBuild = resolve(process.argv[2] || join(root, 'build-web'));
const nativeBuild = resolve(process.argv[3] || join(root, 'build'));
const FIGURES = new Set(PROGRAMS.filter((p) => p.face === 'screen').map((p) => p.name));
const PARALLEL = 4;

// --- the native programs -------------------------------------------------

function NativeProgram(program) {
  // The figures' traced build draws nowhere and writes what the program does.
  return FIGURES.has(program)
    ? join(nativeBuild, 'tests', 'tools', `${program}_traced`)
    : join(nativeBuild, 'bin', program);
}

// The text of a typed, pasted or inserted item of a case.
function Text(item) {
  if (typeof item === 'string') return item;
  return item.paste !== undefined ? item.paste : item.insert;
}

// What the page hands the program for the keys typed, as one input.
function NativeInput(testCase) {
  if (testCase.native !== undefined) return testCase.native;
  const typed = (testCase.keys || []).map(Text).join('');
  if (FIGURES.has(testCase.program)) return typed.replace(/\n/g, '\r');
  let input = '';
  let line = [];
  for (const c of typed) {
    if (c === '\n') {
      input += line.join('') + '\n';
      line = [];
    } else if (c === '\x7f') {
      line.pop();
    } else if (c === '\x04') {
      if (line.length === 0) return input;
      input += line.join('');
      line = [];
    } else {
      line.push(c);
    }
  }
  return input + line.join('');
}

function RunNative(testCase) {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  delete env.DRAWING_TRACE;
  let command = NativeProgram(testCase.program);
  let args = [];
  if (testCase.nativeDraws !== undefined) {
    // Bytes that no string of the environment holds, set by the shell.
    const octal = Array.from(testCase.nativeDraws, (byte) => `\\${byte.toString(8).padStart(3, '0')}`).join('');
    args = ['-c', `KNIGHTTRIP_DRAWS="$(printf '${octal}')" exec "$0"`, command];
    command = '/bin/sh';
  } else if (testCase.draws !== undefined) {
    env.KNIGHTTRIP_DRAWS = testCase.draws;
  }
  // The input comes from a file, as a program that refuses its start and
  // never reads it leaves a pipe's writer with EPIPE.
  const directory = mkdtempSync(join(tmpdir(), 'web-test-'));
  const inputPath = join(directory, 'input');
  writeFileSync(inputPath, NativeInput(testCase), 'utf8');
  const input = openSync(inputPath, 'r');
  let run;
  try {
    run = spawnSync(command, args, {
      stdio: [input, 'pipe', 'pipe'],
      env,
      detached: true, // no controlling terminal: the screen console reads its standard input
      maxBuffer: 1 << 28,
      timeout: 300000,
    });
  } finally {
    closeSync(input);
    rmSync(directory, { recursive: true, force: true });
  }
  if (run.error) throw run.error;
  const output = Buffer.concat([run.stdout, run.stderr]).toString('latin1');
  return { output: testCase.nativeOutput ? testCase.nativeOutput(output) : output, code: run.status };
}

// The picture the native raster draws for the case, as a string of 0 and 1
// (drawn), row by row.
function NativePicture(testCase) {
  const directory = mkdtempSync(join(tmpdir(), 'web-test-'));
  try {
    const png = join(directory, 'picture.png');
    const lines = NativeInput(testCase).split('\r');
    lines.pop(); // the final Enter, which figure_picture adds
    const run = spawnSync(
      join(nativeBuild, 'tests', 'tools', 'figure_picture'),
      [NativeProgram(testCase.program), png, ...lines],
      { detached: true },
    );
    if (run.status !== 0) throw new Error(`figure_picture: ${run.stderr}`);
    return DecodePicture(readFileSync(png));
  } finally {
    rmSync(directory, { recursive: true, force: true });
  }
}

// A 1-bit grey PNG of 640 x 480 with no filtering, as figure_picture writes it.
function DecodePicture(png) {
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') data.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const bits = [];
  const rowBytes = 640 / 8;
  for (let y = 0; y < 480; y += 1) {
    for (let x = 0; x < 640; x += 1) {
      const byte = raw[y * (rowBytes + 1) + 1 + (x >> 3)];
      bits.push((byte >> (7 - (x & 7))) & 1 ? '1' : '0');
    }
  }
  return bits.join('');
}

// --- the page --------------------------------------------------------------

// What the page echoes for typed keys (the standard-streams programs): the
// characters, Backspace's erasing, and a line end for Enter. `line`: the
// characters of the line so far, from one item to the next.
function Echo(testCase, item, line) {
  if (FIGURES.has(testCase.program)) return '';
  const typed = Text(item);
  let echo = '';
  for (const c of typed) {
    if (c === '\n') {
      echo += '\r\n';
      line.length = 0;
    } else if (c === '\x7f') {
      if (line.length > 0) {
        echo += '\b \b';
        line.pop();
      }
    } else if (c === '\x04') {
      line.length = 0;
    } else {
      echo += c;
      line.push(c);
    }
  }
  return Buffer.from(echo, 'utf8').toString('latin1');
}

const KEYS = { '\n': 'Enter', '\x7f': 'Backspace', '\x1b': 'Escape' };

async function Type(page, item) {
  if (typeof item !== 'string' && item.insert !== undefined) {
    await page.keyboard.sendCharacter(item.insert);
    return;
  }
  if (typeof item !== 'string') {
    await page.evaluate((text) => window.recursions.terminal.paste(text), item.paste);
    return;
  }
  let text = '';
  const flush = async () => {
    if (text !== '') await page.keyboard.type(text);
    text = '';
  };
  for (const c of item) {
    if (KEYS[c]) {
      await flush();
      await page.keyboard.press(KEYS[c]);
    } else if (c === '\x03' || c === '\x04') {
      await flush();
      await page.keyboard.down('Control');
      await page.keyboard.press(c === '\x03' ? 'KeyC' : 'KeyD');
      await page.keyboard.up('Control');
    } else {
      text += c;
    }
  }
  await flush();
}

// Waits until the program waits for input or has ended; returns which.
async function Settle(page, timeout = 300000) {
  await page.waitForFunction(() => ['waiting', 'ended'].includes(document.body.dataset.state), {
    timeout,
    polling: 20,
  });
  return page.evaluate(() => document.body.dataset.state);
}

async function Ended(page, timeout = 300000) {
  await page.waitForFunction(() => document.body.dataset.state === 'ended', { timeout, polling: 20 });
  return page.evaluate(() => ({
    code: document.body.dataset.exitCode,
    status: document.getElementById('status').textContent,
  }));
}

// The terminal's rows, from its buffer and from the page's document: the
// rows the terminal draws and its accessible text, which follow the buffer
// a little later (waited for, up to a few seconds).
async function TerminalRows(page) {
  const read = () => {
    const buffer = window.recursions.terminal.buffer.active;
    // Blanks written at the end of a row are not told from none.
    const trimmed = (text) => text.replace(/\u00a0/g, ' ').replace(/\s+$/, '');
    const rows = [];
    for (let i = 0; i < buffer.length; i += 1) rows.push(trimmed(buffer.getLine(i).translateToString(true)));
    while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
    const viewport = [];
    for (let i = buffer.viewportY; i < buffer.viewportY + 25; i += 1) {
      const line = buffer.getLine(i);
      viewport.push(line ? trimmed(line.translateToString(true)) : '');
    }
    const tree = Array.from(document.querySelectorAll('.xterm-accessibility-tree > div'), (row) =>
      trimmed(row.textContent),
    );
    const drawn = Array.from(document.querySelectorAll('.xterm-rows > div'), (row) => trimmed(row.textContent));
    return { rows, viewport, tree, drawn };
  };
  const same = (a, b) => a.join('\n') === b.join('\n');
  await page
    .waitForFunction(
      `(() => { const read = ${read.toString()}; const shown = read(); const same = ${same.toString()};
    return same(shown.tree, shown.viewport) && same(shown.drawn, shown.viewport); })()`,
      { timeout: 5000, polling: 50 },
    )
    .catch(() => {});
  return page.evaluate(read);
}

async function CanvasPicture(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
    const bits = new Array(640 * 480);
    for (let i = 0; i < bits.length; i += 1) {
      const j = i * 4;
      if (pixels[j] === 0 && pixels[j + 1] === 0 && pixels[j + 2] === 0) bits[i] = '0';
      else if (pixels[j] === 255 && pixels[j + 1] === 255 && pixels[j + 2] === 255) bits[i] = '1';
      else bits[i] = '?';
    }
    return bits.join('');
  });
}

function FirstDifference(a, b) {
  let i = 0;
  while (i < a.length && i < b.length && a[i] === b[i]) i += 1;
  return i;
}

function Compare(failures, what, actual, expected) {
  if (actual === expected) return;
  if (typeof actual === 'string' && typeof expected === 'string') {
    const at = FirstDifference(actual, expected);
    failures.push(
      `${what} differ at ${at}: page ${JSON.stringify(actual.slice(at, at + 60))}, native ${JSON.stringify(expected.slice(at, at + 60))}`,
    );
  } else {
    failures.push(`${what}: page ${JSON.stringify(actual)}, native ${JSON.stringify(expected)}`);
  }
}

function CompareRows(failures, what, actual, expected) {
  Compare(failures, what, actual.join('\n'), expected.join('\n'));
}

// --- the cases -------------------------------------------------------------

function Address(origin, testCase) {
  let query = '';
  if (testCase.query !== undefined) query = `?draws=${testCase.query}`;
  else if (testCase.draws !== undefined) query = `?draws=${encodeURIComponent(testCase.draws)}`;
  return `${origin}/${testCase.program}.html${query}`;
}

// Every program has two builds (web/web.cmake): the plain one, which the
// page runs where the engine suspends WebAssembly itself at a wait (as this
// Chromium does), and the Asyncify one, for every other browser. A page
// opened with `asyncify` has that suspension hidden from it, so that it
// runs the Asyncify build.
async function NewPage(browser, asyncify) {
  const page = await browser.Page();
  if (asyncify) {
    await page.evaluateOnNewDocument(() => {
      delete WebAssembly.Suspending;
      delete WebAssembly.promising;
    });
  }
  return page;
}

// The build the page ran (its worker fetches the build's module).
async function CheckBuild(failures, page, program, asyncify) {
  const build = await page.evaluate(() => document.body.dataset.build);
  const expected = `${program}${asyncify ? '' : '-jspi'}`;
  if (build !== expected) failures.push(`the page ran the build ${JSON.stringify(build)}, not ${expected}`);
}

async function RunCase(browser, origin, testCase) {
  const native = RunNative(testCase);
  const picture = testCase.pixels ? NativePicture(testCase) : null;
  const page = await NewPage(browser, testCase.asyncify === true);
  try {
    await page.goto(Address(origin, testCase));
    const failures = [];
    const pieces = [];
    let from = 0;
    const keys = testCase.keys || [];
    const line = [];
    for (let k = 0; k < keys.length; k += 1) {
      if ((await Settle(page)) === 'ended') {
        failures.push(`the run ended before the keys ${JSON.stringify(keys.slice(k))}`);
        break;
      }
      const at = await page.evaluate(() => window.recursions.writtenLength());
      pieces.push(native.output.slice(from, at), Echo(testCase, keys[k], line));
      from = at;
      if (picture !== null && k === keys.length - 1)
        Compare(failures, 'the pixels', await CanvasPicture(page), picture);
      await Type(page, keys[k]);
    }
    pieces.push(native.output.slice(from));
    const end = await Ended(page);
    Compare(failures, 'the exit codes', Number(end.code), native.code);
    if (!end.status.includes(`exit code ${native.code}.`)) failures.push(`the page says ${JSON.stringify(end.status)}`);
    Compare(failures, 'the bytes written', await page.evaluate(() => window.recursions.written()), native.output);
    const shown = await TerminalRows(page);
    CompareRows(failures, "the terminal's rows", shown.rows, ScreenRows(pieces.join('')));
    CompareRows(failures, 'the accessible rows', shown.tree, shown.viewport);
    CompareRows(failures, 'the rows in the document', shown.drawn, shown.viewport);
    await CheckBuild(failures, page, testCase.program, testCase.asyncify === true);
    return failures;
  } finally {
    await page.close();
  }
}

function Describe(testCase) {
  const keys = (testCase.keys || [])
    .map((item) => {
      if (typeof item === 'string') return item;
      if (item.insert !== undefined) return `(inserted ${JSON.stringify(item.insert)})`;
      return `(${item.paste.split('\n').length - 1} lines pasted)`;
    })
    .join('');
  let draws = testCase.draws !== undefined ? ` draws ${JSON.stringify(testCase.draws)}` : '';
  if (testCase.query !== undefined) draws = ` ?draws=${testCase.query}`;
  const shown = keys.length > 60 ? `${keys.slice(0, 60)}...` : keys;
  return `${testCase.program}${draws} ${JSON.stringify(shown)}${testCase.asyncify ? ' (Asyncify build)' : ''}`;
}

// --- the controls ------------------------------------------------------------

// The controls run once on each build; this is the build of the round.
let controlsOnAsyncify = false;

async function Open(browser, origin, program) {
  const page = await NewPage(browser, controlsOnAsyncify);
  await page.goto(`${origin}/${program}.html`);
  await Settle(page);
  return page;
}

async function PressBreak(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
}

// The page answers while a program computes or draws for hours.
async function Responsive(page) {
  const started = Date.now();
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return Date.now() - started;
}

// The canvas's progress line, and the drawing calls it counts.
async function Progress(page) {
  return page.evaluate(() => document.getElementById('progress').textContent);
}

function Drawn(text) {
  const calls = /: (\d+) /.exec(text);
  return calls ? Number(calls[1]) : -1;
}

async function WaitProgress(page, test, timeout = 30000) {
  await page.waitForFunction(`(${test})(document.getElementById('progress').textContent)`, { timeout, polling: 20 });
  return Progress(page);
}

async function CanvasKey(page, key) {
  await page.focus('#screen');
  await page.keyboard.press(key);
}

// The canvas's pixels in the pen's colour (yellow).
async function PenPixels(page) {
  return page.evaluate(() => {
    const pixels = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    let count = 0;
    for (let j = 0; j < pixels.length; j += 4)
      if (pixels[j] === 255 && pixels[j + 1] === 255 && pixels[j + 2] === 0x55) count += 1;
    return count;
  });
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A figure stopped by a run-time error while it draws, its picture held:
// the replies typed one by one, each once the program waits for it.
async function HeldPicture(browser, origin, failures, program, replies) {
  const page = await Open(browser, origin, program);
  for (const reply of replies) {
    await Type(page, reply);
    await Settle(page);
  }
  await sleep(300);
  if ((await page.evaluate(() => document.body.dataset.state)) !== 'waiting')
    failures.push('the run did not wait with the picture held');
  if (!(await page.evaluate(() => window.recursions.written())).includes('Runtime error 202 at '))
    failures.push('no report before the hold');
  const progress = await Progress(page);
  if (!progress.includes('stopped by a run-time error | Enter ends'))
    failures.push(`the progress line says ${JSON.stringify(progress)}`);
  if (!(await CanvasPicture(page)).includes('1')) failures.push('no picture held');
  return page;
}

// Once the canvas is open for the drawing.
async function DrawingStarted(page) {
  await page.waitForFunction(() => document.getElementById('screen').dataset.graphics === 'open', { polling: 20 });
}

// circles 14, a drawing of hours, once it has started.
async function DrawingCircles14(browser, origin) {
  const page = await Open(browser, origin, 'circles');
  await Type(page, '14\n');
  await Settle(page);
  await Type(page, '60\n');
  await DrawingStarted(page);
  return page;
}

// circles with a run-time error while it draws (793 levels), held.
const HeldCircles = (browser, origin, failures) => HeldPicture(browser, origin, failures, 'circles', ['793\n', '3\n']);

// The ways a held picture is let go; the run then ends with its error.
const onTerminal = (typed) => async (page) => {
  await page.evaluate(() => window.recursions.terminal.focus());
  await Type(page, typed);
};
const LET_GO = [
  ['Esc on the terminal', onTerminal('\x1b')],
  ['Enter on the terminal', onTerminal('\n')],
  ['Enter on the canvas', (page) => CanvasKey(page, 'Enter')],
  ['Esc on the canvas', (page) => CanvasKey(page, 'Escape')],
  ['Stop', (page) => page.click('#stop')],
];

// Types 12 at the program's first prompt and presses Ctrl-C: the run ends
// with 255 and the row shows the break after what was typed.
async function BreakAtPrompt(browser, origin, failures, program, prompt) {
  const page = await Open(browser, origin, program);
  await page.keyboard.type('12');
  await PressBreak(page);
  const end = await Ended(page);
  Compare(failures, 'the exit codes', end.code, '255');
  const shown = await TerminalRows(page);
  CompareRows(failures, 'the rows', shown.rows, [`${prompt}12^C`]);
  return page;
}

const CONTROLS = [
  [
    'Ctrl-C at a prompt of a standard-streams program',
    async (browser, origin, failures) => {
      const page = await BreakAtPrompt(browser, origin, failures, 'fibonacci', 'Введите целое число: ');
      Compare(
        failures,
        'the bytes written',
        await page.evaluate(() => window.recursions.written()),
        Buffer.from('Введите целое число: \r\n', 'utf8').toString('latin1'),
      );
      return page;
    },
  ],
  [
    'Ctrl-C at a prompt of a figure',
    (browser, origin, failures) => BreakAtPrompt(browser, origin, failures, 'polygons', 'Введите количество уровней: '),
  ],
  [
    'two Ctrl-C end fibonacci 60 at once',
    async (browser, origin, failures) => {
      const page = await Open(browser, origin, 'fibonacci');
      await Type(page, '60\n');
      await new Promise((done) => setTimeout(done, 500));
      if ((await Responsive(page)) > 5000) failures.push('the page did not answer while fibonacci computed');
      await PressBreak(page);
      await new Promise((done) => setTimeout(done, 300));
      if ((await page.evaluate(() => document.body.dataset.state)) !== 'running')
        failures.push('one Ctrl-C ended a computation that writes nothing');
      await PressBreak(page);
      const end = await Ended(page, 10000);
      Compare(failures, 'the exit codes', end.code, '255');
      const shown = await TerminalRows(page);
      CompareRows(failures, 'the rows', shown.rows, ['Введите целое число: 60', '^C^C']);
      return page;
    },
  ],
  [
    'Ctrl-C ends knighttour at its next write',
    async (browser, origin, failures) => {
      const page = await NewPage(browser, controlsOnAsyncify);
      // The break pressed as the run starts: the program, which never reads,
      // sees it when it next lets the page's messages in, after its first
      // writes, and ends at the write after that.
      await page.goto(`${origin}/knighttour.html`);
      await PressBreak(page);
      const end = await Ended(page, 10000);
      Compare(failures, 'the exit codes', end.code, '255');
      const written = await page.evaluate(() => window.recursions.written());
      const full = RunNative({ program: 'knighttour', keys: ['\n'] }).output;
      if (!written.endsWith('\r\n') || !full.startsWith(written.slice(0, -2)))
        failures.push(
          `the output before the break is not the native one's start: ...${JSON.stringify(written.slice(-80))}`,
        );
      if (written.length >= full.length) failures.push('the break was not acted on before the end');
      if (written.length <= 2) failures.push('nothing was written before the break');
      return page;
    },
  ],
  [
    'Stop ends circles 14 while it draws',
    async (browser, origin, failures) => {
      const page = await DrawingCircles14(browser, origin);
      await new Promise((done) => setTimeout(done, 1000));
      if ((await Responsive(page)) > 5000) failures.push('the page did not answer while circles drew');
      await page.click('#stop');
      const end = await Ended(page, 10000);
      Compare(failures, 'the exit codes', end.code, '255');
      if (!end.status.includes('exit code 255.')) failures.push(`the page says ${JSON.stringify(end.status)}`);
      const picture = await CanvasPicture(page);
      if (!picture.includes('1')) failures.push('nothing was drawn before Stop');
      return page;
    },
  ],
  [
    'two Ctrl-C end branches 60 while it draws',
    async (browser, origin, failures) => {
      const page = await Open(browser, origin, 'branches');
      await Type(page, '60\n');
      await DrawingStarted(page);
      await new Promise((done) => setTimeout(done, 500));
      if ((await Responsive(page)) > 5000) failures.push('the page did not answer while branches drew');
      await PressBreak(page);
      await PressBreak(page);
      const end = await Ended(page, 10000);
      Compare(failures, 'the exit codes', end.code, '255');
      const shown = await TerminalRows(page);
      CompareRows(failures, 'the rows', shown.rows, ['Введите количество ветвей (3..14):60', '^C']);
      return page;
    },
  ],
  ...LET_GO.map(([how, letGo]) => [
    `after a run-time error while drawing the picture stays until ${how}`,
    async (browser, origin, failures) => {
      const page = await HeldCircles(browser, origin, failures);
      await letGo(page);
      const end = await Ended(page, 10000);
      Compare(failures, 'the exit codes', end.code, '202');
      const progress = await Progress(page);
      if (progress.includes('|'))
        failures.push(`the ended run's progress line still offers keys: ${JSON.stringify(progress)}`);
      return page;
    },
  ]),
  [
    'keys typed on the terminal before the hold do not end it',
    async (browser, origin, failures) => {
      const page = await Open(browser, origin, 'circles');
      await Type(page, '793\n');
      await Settle(page);
      // In one piece: the program has the Enter and Esc before its error.
      await Type(page, { paste: '3\r\r\x1b' });
      await sleep(500);
      if ((await page.evaluate(() => document.body.dataset.state)) === 'ended')
        failures.push('keys typed ahead ended the hold');
      await CanvasKey(page, 'Enter');
      Compare(failures, 'the exit codes', (await Ended(page, 10000)).code, '202');
      return page;
    },
  ],
  [
    'Enter on the canvas ends the wait once the drawing is complete',
    async (browser, origin, failures) => {
      const page = await Open(browser, origin, 'squares');
      await Type(page, '12\n');
      await Settle(page);
      const progress = await Progress(page);
      if (!/^squares: (\d+) of \1 drawn \(100%\), complete \| Enter ends$/.test(progress))
        failures.push(`the progress line says ${JSON.stringify(progress)}`);
      await CanvasKey(page, 'Enter');
      Compare(failures, 'the exit codes', (await Ended(page, 10000)).code, '0');
      return page;
    },
  ],
  [
    'pause, one more, slower and faster on the canvas',
    async (browser, origin, failures) => {
      const page = await DrawingCircles14(browser, origin);
      // The progress line of a drawing at full speed: the share of the whole.
      let progress = await WaitProgress(page, (text) =>
        / of 89478485 drawn \(0%\)(, depth \d+)? \| Space pause, - slower, \+ faster$/.test(text),
      );
      // Paused: nothing more is drawn.
      await CanvasKey(page, 'Space');
      progress = await WaitProgress(page, (text) => text.includes(', paused |'));
      const paused = Drawn(progress);
      const picture = await CanvasPicture(page);
      await sleep(600);
      Compare(failures, 'the calls drawn while paused', Drawn(await Progress(page)), paused);
      Compare(failures, 'the picture while paused', await CanvasPicture(page), picture);
      if ((await PenPixels(page)) === 0) failures.push('the last call is not marked while paused');
      // One more call for each of ".", Right arrow and the button.
      const steps = [
        () => CanvasKey(page, 'Period'),
        () => CanvasKey(page, 'ArrowRight'),
        () => page.click('button[data-key="one-more"]'),
      ];
      for (let i = 0; i < steps.length; i += 1) {
        await steps[i]();
        await WaitProgress(page, `(text) => text.startsWith('circles: ${paused + i + 1} ')`);
        await sleep(300);
        Compare(failures, `the calls drawn after ${i + 1} more`, Drawn(await Progress(page)), paused + i + 1);
      }
      // Twelve steps slower: a few calls a second once going on.
      for (let i = 0; i < 12; i += 1) await CanvasKey(page, 'Minus');
      await CanvasKey(page, 'Minus'); // no slower than the slowest
      await WaitProgress(page, (text) => text.includes(', paused, 4 calls/s |'));
      await page.click('button[data-key="pause"]');
      await WaitProgress(page, `(text) => !text.includes('paused') && text.startsWith('circles: ${paused + 4} ')`);
      const slowFrom = Drawn(await Progress(page));
      await sleep(1500);
      const slowTo = Drawn(await Progress(page));
      if (slowTo - slowFrom > 20) failures.push(`at 4 calls a second, ${slowTo - slowFrom} calls in 1.5 s`);
      // Back to full speed with "+" and "=": thousands of calls again.
      for (let i = 0; i < 6; i += 1) await CanvasKey(page, 'Equal');
      for (let i = 0; i < 7; i += 1) await CanvasKey(page, 'NumpadAdd');
      await WaitProgress(
        page,
        `(text) => !text.includes('calls/s') && ${'Number(/: (\\d+) /.exec(text)[1]) > '}${slowTo + 20000}`,
        60000,
      ).catch(() => failures.push(`full speed again did not draw 20000 calls: ${JSON.stringify(progress)}`));
      await page.click('#stop');
      Compare(failures, 'the exit codes', (await Ended(page, 10000)).code, '255');
      return page;
    },
  ],
  [
    'Run again',
    async (browser, origin, failures) => {
      const page = await Open(browser, origin, 'fibonacci');
      await Type(page, '10\n');
      await Settle(page);
      await Type(page, '\n');
      Compare(failures, 'the first exit code', (await Ended(page)).code, '0');
      await page.click('#again');
      await page.waitForFunction(() => document.body.dataset.state === 'waiting', { polling: 20 });
      CompareRows(failures, 'the rows of the second run', (await TerminalRows(page)).rows, ['Введите целое число:']);
      await Type(page, '20\n');
      await Settle(page);
      await Type(page, '\n');
      Compare(failures, 'the second exit code', (await Ended(page)).code, '0');
      CompareRows(failures, 'the rows of the second run', (await TerminalRows(page)).rows, [
        'Введите целое число: 20',
        'f= 6765',
      ]);
      return page;
    },
  ],
];

CONTROLS.push(
  ...RecursionControls({ Open, Type, Settle, Ended, Compare, CanvasPicture, CanvasKey, NativePicture, RunNative }),
  ...HeldPaceControls({ Open, Type, Settle, Ended, Compare, CanvasKey, Progress, Drawn, WaitProgress }),
);

// --- the page as a person meets it ---------------------------------------

const DESKTOPS = [
  [1280, 720],
  [1366, 768],
  [1920, 1080],
];

// The viewport, the program, and the canvas's scale expected there (the
// largest whole number that fits); phone: a narrow screen, where the page
// must not scroll sideways.
const LAYOUTS = [
  ...DESKTOPS.flatMap(([width, height]) =>
    ['circles', 'fibonacci', 'knighttrip'].map((program) => ({
      program,
      width,
      height,
      scale: program === 'circles' ? 1 : null,
    })),
  ),
  { program: 'squares', width: 2560, height: 1440, scale: 2 },
  { program: 'circles', width: 390, height: 844, phone: true },
  { program: 'knighttrip', width: 390, height: 844, phone: true },
];

// Where the terminal and the canvas stand, and what scrolls.
async function Layout(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return page.evaluate(() => {
    const box = (id) => {
      const element = document.getElementById(id);
      if (element === null) return null;
      const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
      return { left, top, right, bottom, width, height };
    };
    const root = document.documentElement;
    const terminalBox = document.getElementById('terminal');
    return {
      terminal: box('terminal'),
      canvas: box('screen'),
      view: { width: root.clientWidth, height: root.clientHeight },
      pageWidth: root.scrollWidth,
      scrolled: [window.scrollX, window.scrollY],
      terminalScrolls: terminalBox.scrollWidth > terminalBox.clientWidth,
      fontSize: window.recursions.terminal.options.fontSize,
      ratio: window.devicePixelRatio,
    };
  });
}

function Inside(failures, what, box, view) {
  if (box === null) return;
  const inside = box.left >= 0 && box.top >= 0 && box.right <= view.width + 0.5 && box.bottom <= view.height + 0.5;
  if (!inside) failures.push(`${what} ${JSON.stringify(box)} is not inside the ${view.width} x ${view.height} view`);
}

function CheckLayout(failures, layout, shown) {
  if (shown.pageWidth > shown.view.width)
    failures.push(`the page is ${shown.pageWidth} px wide in a ${shown.view.width} px view`);
  if (layout.phone) {
    for (const [what, box] of [
      ['the terminal', shown.terminal],
      ['the canvas', shown.canvas],
    ]) {
      if (box !== null && (box.left < 0 || box.right > shown.view.width + 0.5))
        failures.push(`${what} ${JSON.stringify(box)} leaves the view sideways`);
    }
    if (shown.fontSize < 11) failures.push(`the terminal's font is ${shown.fontSize} px`);
    return;
  }
  Compare(failures, 'the scroll position', shown.scrolled.join(','), '0,0');
  Inside(failures, 'the terminal', shown.terminal, shown.view);
  Inside(failures, 'the canvas', shown.canvas, shown.view);
  if (shown.terminalScrolls) failures.push('the terminal scrolls sideways in its box');
  if (layout.scale !== null && layout.scale !== undefined) {
    Compare(failures, 'the canvas width', shown.canvas.width, (640 * layout.scale) / shown.ratio);
    Compare(failures, 'the canvas height', shown.canvas.height, (480 * layout.scale) / shown.ratio);
  }
}

async function SizedPage(browser, origin, address, width, height) {
  const page = await browser.Page();
  await page.setViewport({ width, height });
  await page.goto(`${origin}/${address}`);
  return page;
}

// The index's pictures as the site serves them, and as they are drawn.
async function PictureFiles(origin) {
  const files = [];
  for (const { picture } of PROGRAMS.filter((p) => p.picture)) {
    const served = Buffer.from(await (await fetch(`${origin}/pictures/${picture.file}`)).arrayBuffer());
    files.push({ name: picture.file, served, drawn: readFileSync(join(root, 'docs', 'pictures', picture.file)) });
  }
  return files;
}

// The status line and which pace buttons work.
async function StatusShown(page) {
  return page.evaluate(() => ({
    text: document.getElementById('status').textContent,
    buttons: Object.fromEntries(
      Array.from(document.querySelectorAll('button[data-key]'), (button) => [button.dataset.key, !button.disabled]),
    ),
  }));
}

const ALL_PACE_OFF = { pause: false, 'one-more': false, slower: false, faster: false };

// Steps on a program's page, each followed by the status it must come to
// (and the pace buttons that must then work).
const STATUS_RUNS = [
  [
    'fibonacci: a reply, then Enter to end, then the exit code',
    'fibonacci',
    [
      [null, /^Waiting for your reply: type it and press Enter\.$/],
      [(page) => page.keyboard.type('2'), /^Waiting for your reply/],
      [(page) => Type(page, '0\n'), /^Press Enter to end\.$/],
      [(page) => Type(page, '\n'), /^The run ended with exit code 0\.$/],
    ],
  ],
  [
    'fibonacci: computing, then Stop',
    'fibonacci',
    [
      [(page) => Type(page, '60\n'), /^Computing\.$/],
      [(page) => page.click('#stop'), /^The run ended with exit code 255\.$/],
    ],
  ],
  [
    'fibonacci: held at a call by the Recursion panel, stepped, then going on',
    'fibonacci',
    [
      [(page) => page.click('#pause'), /^Waiting for your reply/],
      [
        async (page) => {
          await page.evaluate(() => window.recursions.terminal.focus());
          await Type(page, '20\n');
        },
        /^Paused at a call: Step goes one event on, Go on runs on\.$/,
      ],
      [(page) => page.click('#step'), /^Paused at a call/],
      [(page) => page.click('#pause'), /^Press Enter to end\.$/],
    ],
  ],
  [
    'knighttrip: Enter to end after the trip',
    'knighttrip.html?draws=2+2+4+6+5+1+7+7+8+3+6+3+3+5',
    [
      [null, /^Press Enter to end\.$/],
      [(page) => Type(page, '\n'), /^The run ended with exit code 0\.$/],
    ],
  ],
  [
    'polygons: a reply typed key by key, then Enter to end with the drawing complete',
    'polygons',
    [
      [null, /^Waiting for your reply/, ALL_PACE_OFF],
      [(page) => page.keyboard.type('1'), /^Waiting for your reply/, ALL_PACE_OFF],
      [(page) => Type(page, '2\n'), /^Waiting for your reply/],
      [(page) => Type(page, '5\n'), /^Press Enter to end\.$/, ALL_PACE_OFF],
      [(page) => CanvasKey(page, 'Enter'), /^The run ended with exit code 0\.$/, ALL_PACE_OFF],
    ],
  ],
  [
    'circles: drawing at full speed, paused, slower, at the slowest, going on',
    'circles',
    [
      [(page) => Type(page, '14\n'), /^Waiting for your reply/],
      [
        (page) => Type(page, '60\n'),
        /^Drawing at full speed\.$/,
        { pause: true, 'one-more': false, slower: true, faster: false },
      ],
      [
        (page) => CanvasKey(page, 'Space'),
        /^Drawing, paused \(at full speed when it goes on\)\.$/,
        { pause: true, 'one-more': true, slower: true, faster: false },
      ],
      [
        (page) => page.click('button[data-key="slower"]'),
        /^Drawing, paused \(at \d+ calls a second when it goes on\)\.$/,
        { pause: true, 'one-more': true, slower: true, faster: true },
      ],
      [
        async (page) => {
          for (let i = 0; i < 12; i += 1) await CanvasKey(page, 'Minus');
        },
        /^Drawing, paused \(at 4 calls a second when it goes on\)\.$/,
        { pause: true, 'one-more': true, slower: false, faster: true },
      ],
      [
        (page) => page.click('button[data-key="pause"]'),
        /^Drawing at 4 calls a second\.$/,
        { pause: true, 'one-more': false, slower: false, faster: true },
      ],
      [(page) => page.click('#stop'), /^The run ended with exit code 255\.$/, ALL_PACE_OFF],
    ],
  ],
  [
    'circles: a run-time error while drawing holds the picture until Enter',
    'circles',
    [
      [(page) => Type(page, '793\n'), /^Waiting for your reply/],
      [(page) => Type(page, '3\n'), /^Stopped by a run-time error\. Press Enter to end\.$/, ALL_PACE_OFF],
      [(page) => CanvasKey(page, 'Enter'), /^The run ended with exit code 202\.$/, ALL_PACE_OFF],
    ],
  ],
];

// Draws typed into knighttrip's field, then Run again: as natively.
const TYPED_DRAWS = [
  '2 2 4 6 5 1 7 7 8 3 6 3 3 5',
  '\u0132\u0120\u0132\u0120\u0134',
  '2 2 4 6 5 1 7 7 8 3 6 3 3 \u0665',
];

const PAGE_CHECKS = [
  ...LAYOUTS.map((layout) => [
    `${layout.program} at ${layout.width} x ${layout.height}: the terminal and the canvas fit`,
    async (browser, origin, failures) => {
      const page = await SizedPage(browser, origin, `${layout.program}.html`, layout.width, layout.height);
      await Settle(page);
      CheckLayout(failures, layout, await Layout(page));
      return page;
    },
  ]),
  [
    'resizing and turning the window fits the page again',
    async (browser, origin, failures) => {
      const page = await SizedPage(browser, origin, 'squares.html', 1920, 1080);
      await Settle(page);
      const steps = [
        { width: 1280, height: 720, scale: 1 },
        { width: 390, height: 844, phone: true },
        { width: 844, height: 390, phone: true },
        { width: 2560, height: 1440, scale: 2 },
        { width: 1366, height: 768, scale: 1 },
      ];
      for (const step of steps) {
        await page.setViewport({ width: step.width, height: step.height });
        await sleep(200);
        const before = failures.length;
        CheckLayout(failures, step, await Layout(page));
        for (let i = before; i < failures.length; i += 1)
          failures[i] = `at ${step.width} x ${step.height}: ${failures[i]}`;
      }
      return page;
    },
  ],
  ...[
    [1280, 720],
    [390, 844],
  ].map(([width, height]) => [
    `the index's pictures at their own shape (${width} x ${height})`,
    async (browser, origin, failures) => {
      const page = await SizedPage(browser, origin, 'index.html', width, height);
      await page.waitForFunction(() => Array.from(document.images).every((image) => image.complete), { polling: 50 });
      const shapes = await page.evaluate(() =>
        Array.from(document.images, (image) => ({
          name: image.alt,
          width: image.clientWidth,
          height: image.clientHeight,
          natural: `${image.naturalWidth}x${image.naturalHeight}`,
        })),
      );
      Compare(failures, 'the pictures', shapes.length, PROGRAMS.filter((p) => p.picture).length);
      for (const shape of shapes) {
        if (Math.abs(shape.width / shape.height - 4 / 3) > 0.01)
          failures.push(`${shape.name}: shown ${shape.width} x ${shape.height}`);
        Compare(failures, `${shape.name}: the picture's own size`, shape.natural, '640x480');
      }
      const scrollWidth = await page.evaluate(
        () => document.documentElement.scrollWidth - document.documentElement.clientWidth,
      );
      if (scrollWidth > 0) failures.push(`the index scrolls sideways by ${scrollWidth} px`);
      return page;
    },
  ]),
  [
    'the index pictures are served compressed, the same pictures',
    async (browser, origin, failures) => {
      for (const file of await PictureFiles(origin)) {
        Compare(failures, `${file.name}: the pixels`, DecodePicture(file.served), DecodePicture(file.drawn));
        if (file.served.length * 4 > file.drawn.length)
          failures.push(`${file.name}: ${file.served.length} bytes, drawn ${file.drawn.length}`);
      }
      return null;
    },
  ],
  ...STATUS_RUNS.map(([name, address, steps]) => [
    `the status: ${name}`,
    async (browser, origin, failures) => {
      const page = await browser.Page();
      await page.goto(`${origin}/${address.includes('.html') ? address : `${address}.html`}`);
      await Settle(page);
      for (const [act, expected, buttons] of steps) {
        if (act !== null) await act(page);
        await page
          .waitForFunction(`${expected}.test(document.getElementById('status').textContent)`, {
            timeout: 30000,
            polling: 20,
          })
          .catch(() => {});
        const shown = await StatusShown(page);
        if (!expected.test(shown.text)) {
          failures.push(`the status says ${JSON.stringify(shown.text)}, not ${expected}`);
          break;
        }
        if (buttons)
          Compare(
            failures,
            `the pace buttons at ${JSON.stringify(shown.text)}`,
            JSON.stringify(shown.buttons),
            JSON.stringify(buttons),
          );
      }
      return page;
    },
  ]),
  [
    'an empty ?draws= runs a random board',
    async (browser, origin, failures) => {
      const page = await browser.Page();
      await page.goto(`${origin}/knighttrip.html?draws=`);
      await page.waitForFunction(() => window.recursions.written().includes('\r\n', 30), { polling: 20 });
      const written = Buffer.from(await page.evaluate(() => window.recursions.written()), 'latin1').toString('utf8');
      if (!/^Задача о коне Тривлы\r\nкороль {3}[1-8] {2}[1-8]\r\nконь {3}[1-8] {2}[1-8]\r\n/.test(written))
        failures.push(`the run wrote ${JSON.stringify(written.slice(0, 80))}`);
      if (await page.evaluate(() => document.body.dataset.exitCode === '2'))
        failures.push('the empty value was refused');
      return page;
    },
  ],
  ...TYPED_DRAWS.map((draws) => [
    `draws typed into the field: ${JSON.stringify(draws)}`,
    async (browser, origin, failures) => {
      const native = RunNative({ program: 'knighttrip', draws, keys: ['\n'] });
      const page = await browser.Page();
      await page.goto(`${origin}/knighttrip.html?draws=2+2+9`);
      await Ended(page);
      await page.click('#draws', { clickCount: 3 });
      await page.keyboard.press('Backspace');
      await page.type('#draws', draws);
      await page.click('#again');
      if ((await Settle(page)) === 'waiting') await Type(page, '\n');
      const end = await Ended(page);
      Compare(failures, 'the exit codes', Number(end.code), native.code);
      Compare(failures, 'the bytes written', await page.evaluate(() => window.recursions.written()), native.output);
      return page;
    },
  ]),
];

// --- the hold after a run-time error: the pace keys keep it -----------------
// squares with 396 levels ends with run-time error 202 in the middle of its
// drawing. While the picture is held, every key and button that paces a
// drawing leaves it held; Enter and Esc (on the terminal or the canvas) and
// Stop end it, and the run ends with the error's code.
{
  const PACE_KEYS = [
    ['Space', (page) => CanvasKey(page, 'Space')],
    ['-', (page) => CanvasKey(page, 'Minus')],
    ['+', (page) => CanvasKey(page, 'NumpadAdd')],
    ['=', (page) => CanvasKey(page, 'Equal')],
    ['.', (page) => CanvasKey(page, 'Period')],
    ['Right arrow', (page) => CanvasKey(page, 'ArrowRight')],
    ...['pause', 'one-more', 'slower', 'faster'].map((key) => [
      `the ${key} button`,
      (page) => page.click(`button[data-key="${key}"]`),
    ]),
  ];
  const state = (page) => page.evaluate(() => document.body.dataset.state);
  for (const [how, end] of LET_GO) {
    CONTROLS.push([
      `the picture held after squares 396's run-time error stays on every pace key and button, and ${how} ends it`,
      async (browser, origin, failures) => {
        const page = await HeldPicture(browser, origin, failures, 'squares', ['396\n']);
        const picture = await CanvasPicture(page);
        for (const [key, press] of PACE_KEYS) {
          await press(page);
          await sleep(250);
          if ((await state(page)) === 'ended') {
            failures.push(
              `${key} ended the hold (exit code ${await page.evaluate(() => document.body.dataset.exitCode)})`,
            );
            return page;
          }
        }
        Compare(failures, 'the picture after the pace keys', await CanvasPicture(page), picture);
        await end(page);
        Compare(failures, 'the exit codes', (await Ended(page, 10000)).code, '202');
        return page;
      },
    ]);
  }
}

// --- the run ---------------------------------------------------------------

// The source and the texts in English beside the run; the tree of calls;
// going back in a run, and in the Recursion panel (the picture at an event
// against the traced build's first drawing calls, as figure_picture replays
// them).
function PartialPicture(program, lines, calls) {
  return PictureRange(program, lines, 0, calls);
}

// What the drawing calls [first, end) of the native run draw, as
// NativePicture gives it.
function PictureRange(program, lines, first, end) {
  const directory = mkdtempSync(join(tmpdir(), 'web-test-'));
  try {
    const png = join(directory, 'picture.png');
    const run = spawnSync(
      join(nativeBuild, 'tests', 'tools', 'figure_picture'),
      [NativeProgram(program), png, ...lines],
      {
        detached: true,
        env: { ...process.env, FIGURE_PICTURE_CALLS: String(end), FIGURE_PICTURE_FROM: String(first) },
      },
    );
    if (run.status !== 0) throw new Error(`figure_picture: ${run.stderr}`);
    return DecodePicture(readFileSync(png));
  } finally {
    rmSync(directory, { recursive: true, force: true });
  }
}
CONTROLS.push(
  ...SOURCE_CONTROLS,
  ...CALLTREE_CONTROLS,
  ...BACKINTIME_CONTROLS,
  ...TimelineControls({ Open, Type, Settle, Ended, RunNative, CanvasPicture, PartialPicture }),
  ...PictureControls({ Open, Type, Settle, native: (program) => join(nativeBuild, 'bin', program), PictureRange }),
  ...LearnerControls({ Open, Type, Settle, site: join(webBuild, 'site') }),
  ...LinkControls({
    NewPage: (browser) => NewPage(browser, controlsOnAsyncify),
    Settle,
    native: (program) => join(nativeBuild, 'bin', program),
  }),
  ...StepsControls({
    NewPage: (browser) => NewPage(browser, controlsOnAsyncify),
    Settle,
    native: (program) => join(nativeBuild, 'bin', program),
  }),
);
// The pages checked by axe, once (their markup is the same on either build).
PAGE_CHECKS.push(...AxeControls({ Type, Settle, Ended }));
PAGE_CHECKS.push(...LAYOUT_CONTROLS);
// The site offline, each test with a server and a browser of its own (once:
// the first runs both builds).
PAGE_CHECKS.push(...OfflineControls({ NewPage, Type, Settle, Ended, RunNative, site: join(webBuild, 'site') }));
PAGE_CHECKS.push(...LanguageControls({ Type, Settle, site: join(webBuild, 'site') }));
PAGE_CHECKS.push(...ViewsControls({ Type, Settle, native: (program) => join(nativeBuild, 'bin', program) }));

async function Main() {
  const server = await Serve(join(webBuild, 'site'));
  const browser = await Browse(server.origin, join(webBuild, 'site'));
  let passed = 0;
  let failed = 0;
  const report = (name, failures) => {
    if (failures.length === 0) {
      passed += 1;
      console.log(`ok - ${name}`);
    } else {
      failed += 1;
      console.log(`not ok - ${name}`);
      for (const failure of failures) console.log(`    ${failure}`);
    }
  };
  try {
    // WEB_TEST_ONLY=<program> runs that program's cases alone;
    // WEB_TEST_CONTROLS=<words> the controls whose names hold the words.
    const only = process.env.WEB_TEST_ONLY;
    const controls = process.env.WEB_TEST_CONTROLS;
    // Every case on the plain build, and each program's first and last
    // cases on the Asyncify build too.
    const cases = CASES.filter((testCase) => !only || testCase.program === only);
    const ends = cases.filter(
      (testCase, i) =>
        cases.findIndex((c) => c.program === testCase.program) === i ||
        cases.findLastIndex((c) => c.program === testCase.program) === i,
    );
    const queue = controls ? [] : [...cases, ...ends.map((testCase) => ({ ...testCase, asyncify: true }))];
    const worker = async () => {
      while (queue.length > 0) {
        const testCase = queue.shift();
        let failures;
        try {
          failures = await RunCase(browser, server.origin, testCase);
        } catch (e) {
          failures = [String(e && e.stack ? e.stack : e)];
        }
        report(Describe(testCase), failures);
      }
    };
    await Promise.all(Array.from({ length: PARALLEL }, worker));
    const rounds = [
      ...[...CONTROLS, ...PAGE_CHECKS].map(([name, test]) => [name, test, false]),
      ...CONTROLS.map(([name, test]) => [`${name} (Asyncify build)`, test, true]),
    ];
    for (const [name, test, asyncify] of only
      ? []
      : rounds.filter(([named]) => !controls || named.includes(controls))) {
      const failures = [];
      let page = null;
      controlsOnAsyncify = asyncify;
      try {
        page = await test(browser, server.origin, failures);
      } catch (e) {
        failures.push(String(e && e.stack ? e.stack : e));
      }
      if (page) await page.close();
      report(name, failures);
    }
    const foreign = ForeignRequests(browser);
    report(
      'no request leaves the origin',
      foreign.length === 0 && browser.requests() > 0
        ? []
        : [`requests: ${browser.requests()}, foreign: ${foreign.join(', ')}`],
    );
  } finally {
    await browser.close();
    server.stop();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

await Main();
