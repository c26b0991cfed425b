// The site's tests, in headless Chromium against the site served by a plain
// static file server on 127.0.0.1:
//     node tests/web/run.mjs [<site build dir> [<native build dir>]]
// (defaults build-web and build). Every case of cases.mjs is typed on its
// program's page and compared with the native program given the same input;
// then the break, Stop, the exit code shown and a second run; and no request
// may leave the site's origin.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import { CASES } from './cases.mjs';
import { ScreenRows } from './screen_model.mjs';
import { Browse, ForeignRequests, Serve } from './browser.mjs';
import { RecursionControls } from './recursion.mjs';

const root = resolve(new URL('../..', import.meta.url).pathname);
const webBuild = resolve(process.argv[2] || join(root, 'build-web'));
const nativeBuild = resolve(process.argv[3] || join(root, 'build'));
const FIGURES = new Set(['polygons', 'circles', 'branches', 'squares']);
const PARALLEL = 4;

// --- the native programs -------------------------------------------------

function NativeProgram(program) {
  // The figures' traced build draws nowhere and writes what the program does.
  return FIGURES.has(program) ? join(nativeBuild, 'tests', 'tools', `${program}_traced`) : join(nativeBuild, 'bin', program);
}

// What the page hands the program for the keys typed, as one input.
function NativeInput(testCase) {
  if (testCase.native !== undefined) return testCase.native;
  const typed = (testCase.keys || []).map((item) => (typeof item === 'string' ? item : item.paste)).join('');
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
  if (testCase.draws !== undefined) env.KNIGHTTRIP_DRAWS = testCase.draws;
  const run = spawnSync(NativeProgram(testCase.program), [], {
    input: Buffer.from(NativeInput(testCase), 'utf8'),
    env,
    detached: true,  // no controlling terminal: the screen console reads its standard input
    maxBuffer: 1 << 28,
    timeout: 300000,
  });
  if (run.error) throw run.error;
  return { output: Buffer.concat([run.stdout, run.stderr]).toString('latin1'), code: run.status };
}

// The picture the native raster draws for the case, as a string of 0 and 1
// (drawn), row by row.
function NativePicture(testCase) {
  const directory = mkdtempSync(join(tmpdir(), 'web-test-'));
  try {
    const png = join(directory, 'picture.png');
    const lines = NativeInput(testCase).split('\r');
    lines.pop();  // the final Enter, which figure_picture adds
    const run = spawnSync(join(nativeBuild, 'tests', 'tools', 'figure_picture'), [NativeProgram(testCase.program), png, ...lines], { detached: true });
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
// characters, Backspace's erasing, and a line end for Enter.
function Echo(testCase, item) {
  if (FIGURES.has(testCase.program)) return '';
  const typed = typeof item === 'string' ? item : item.paste;
  let echo = '';
  let length = 0;
  for (const c of typed) {
    if (c === '\n') {
      echo += '\r\n';
      length = 0;
    } else if (c === '\x7f') {
      if (length > 0) {
        echo += '\b \b';
        length -= 1;
      }
    } else if (c !== '\x04') {
      echo += c;
      length += 1;
    }
  }
  return Buffer.from(echo, 'utf8').toString('latin1');
}

const KEYS = { '\n': 'Enter', '\x7f': 'Backspace', '\x1b': 'Escape' };

async function Type(page, item) {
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
  await page.waitForFunction(() => ['waiting', 'ended'].includes(document.body.dataset.state), { timeout, polling: 20 });
  return page.evaluate(() => document.body.dataset.state);
}

async function Ended(page, timeout = 300000) {
  await page.waitForFunction(() => document.body.dataset.state === 'ended', { timeout, polling: 20 });
  return page.evaluate(() => ({ code: document.body.dataset.exitCode, status: document.getElementById('status').textContent }));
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
    const tree = Array.from(document.querySelectorAll('.xterm-accessibility-tree > div'), (row) => trimmed(row.textContent));
    const drawn = Array.from(document.querySelectorAll('.xterm-rows > div'), (row) => trimmed(row.textContent));
    return { rows, viewport, tree, drawn };
  };
  const same = (a, b) => a.join('\n') === b.join('\n');
  await page.waitForFunction(`(() => { const read = ${read.toString()}; const shown = read(); const same = ${same.toString()};
    return same(shown.tree, shown.viewport) && same(shown.drawn, shown.viewport); })()`, { timeout: 5000, polling: 50 }).catch(() => {});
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
    failures.push(`${what} differ at ${at}: page ${JSON.stringify(actual.slice(at, at + 60))}, native ${JSON.stringify(expected.slice(at, at + 60))}`);
  } else {
    failures.push(`${what}: page ${JSON.stringify(actual)}, native ${JSON.stringify(expected)}`);
  }
}

function CompareRows(failures, what, actual, expected) {
  Compare(failures, what, actual.join('\n'), expected.join('\n'));
}

// --- the cases -------------------------------------------------------------

function Address(origin, testCase) {
  const query = testCase.draws !== undefined ? `?draws=${encodeURIComponent(testCase.draws)}` : '';
  return `${origin}/${testCase.program}.html${query}`;
}

async function RunCase(browser, origin, testCase) {
  const native = RunNative(testCase);
  const picture = testCase.pixels ? NativePicture(testCase) : null;
  const page = await browser.Page();
  try {
    await page.goto(Address(origin, testCase));
    const failures = [];
    const pieces = [];
    let from = 0;
    const keys = testCase.keys || [];
    for (let k = 0; k < keys.length; k += 1) {
      if ((await Settle(page)) === 'ended') {
        failures.push(`the run ended before the keys ${JSON.stringify(keys.slice(k))}`);
        break;
      }
      const at = await page.evaluate(() => window.recursions.writtenLength());
      pieces.push(native.output.slice(from, at), Echo(testCase, keys[k]));
      from = at;
      if (picture !== null && k === keys.length - 1) Compare(failures, 'the pixels', await CanvasPicture(page), picture);
      await Type(page, keys[k]);
    }
    pieces.push(native.output.slice(from));
    const end = await Ended(page);
    Compare(failures, 'the exit codes', Number(end.code), native.code);
    if (!end.status.includes(`exit code ${native.code}.`)) failures.push(`the page says ${JSON.stringify(end.status)}`);
    Compare(failures, 'the bytes written', await page.evaluate(() => window.recursions.written()), native.output);
    const shown = await TerminalRows(page);
    CompareRows(failures, "the terminal's rows", shown.rows, ScreenRows(pieces.join('')));
    CompareRows(failures, "the accessible rows", shown.tree, shown.viewport);
    CompareRows(failures, "the rows in the document", shown.drawn, shown.viewport);
    return failures;
  } finally {
    await page.close();
  }
}

function Describe(testCase) {
  const keys = (testCase.keys || []).map((item) => (typeof item === 'string' ? item : `(${item.paste.split('\n').length - 1} lines pasted)`)).join('');
  const draws = testCase.draws !== undefined ? ` draws ${JSON.stringify(testCase.draws)}` : '';
  const shown = keys.length > 60 ? `${keys.slice(0, 60)}...` : keys;
  return `${testCase.program}${draws} ${JSON.stringify(shown)}`;
}

// --- the controls ------------------------------------------------------------

async function Open(browser, origin, program) {
  const page = await browser.Page();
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
    for (let j = 0; j < pixels.length; j += 4) if (pixels[j] === 255 && pixels[j + 1] === 255 && pixels[j + 2] === 0x55) count += 1;
    return count;
  });
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// circles with a run-time error while it draws (793 levels), held.
async function HeldCircles(browser, origin, failures) {
  const page = await Open(browser, origin, 'circles');
  await Type(page, '793\n');
  await Settle(page);
  await Type(page, '3\n');
  await Settle(page);
  await sleep(300);
  if (await page.evaluate(() => document.body.dataset.state) !== 'waiting') failures.push('the run did not wait with the picture held');
  if (!(await page.evaluate(() => window.recursions.written())).includes('Runtime error 202 at ')) failures.push('no report before the hold');
  const progress = await Progress(page);
  if (!progress.includes('stopped by a run-time error | Enter ends')) failures.push(`the progress line says ${JSON.stringify(progress)}`);
  if (!(await CanvasPicture(page)).includes('1')) failures.push('no picture held');
  return page;
}

// The ways a held picture is let go; the run then ends with its error.
const LET_GO = [
  ['Esc on the terminal', (page) => Type(page, '\x1b')],
  ['Enter on the terminal', (page) => Type(page, '\n')],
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
  ['Ctrl-C at a prompt of a standard-streams program', async (browser, origin, failures) => {
    const page = await BreakAtPrompt(browser, origin, failures, 'fibonacci', 'Введите целое число: ');
    Compare(failures, 'the bytes written', await page.evaluate(() => window.recursions.written()),
      Buffer.from('Введите целое число: \r\n', 'utf8').toString('latin1'));
    return page;
  }],
  ['Ctrl-C at a prompt of a figure', (browser, origin, failures) =>
    BreakAtPrompt(browser, origin, failures, 'polygons', 'Введите количество уровней: ')],
  ['two Ctrl-C end fibonacci 60 at once', async (browser, origin, failures) => {
    const page = await Open(browser, origin, 'fibonacci');
    await Type(page, '60\n');
    await new Promise((done) => setTimeout(done, 500));
    if ((await Responsive(page)) > 5000) failures.push('the page did not answer while fibonacci computed');
    await PressBreak(page);
    await new Promise((done) => setTimeout(done, 300));
    if (await page.evaluate(() => document.body.dataset.state) !== 'running') failures.push('one Ctrl-C ended a computation that writes nothing');
    await PressBreak(page);
    const end = await Ended(page, 10000);
    Compare(failures, 'the exit codes', end.code, '255');
    const shown = await TerminalRows(page);
    CompareRows(failures, 'the rows', shown.rows, ['Введите целое число: 60', '^C^C']);
    return page;
  }],
  ['Ctrl-C ends knighttour at its next write', async (browser, origin, failures) => {
    const page = await browser.Page();
    // The break pressed as the run starts: the program, which never reads,
    // sees it when it next lets the page's messages in, after its first
    // writes, and ends at the write after that.
    await page.goto(`${origin}/knighttour.html`);
    await PressBreak(page);
    const end = await Ended(page, 10000);
    Compare(failures, 'the exit codes', end.code, '255');
    const written = await page.evaluate(() => window.recursions.written());
    const full = RunNative({ program: 'knighttour', keys: ['\n'] }).output;
    if (!written.endsWith('\r\n') || !full.startsWith(written.slice(0, -2))) failures.push(`the output before the break is not the native one's start: ...${JSON.stringify(written.slice(-80))}`);
    if (written.length >= full.length) failures.push('the break was not acted on before the end');
    if (written.length <= 2) failures.push('nothing was written before the break');
    return page;
  }],
  ['Stop ends circles 14 while it draws', async (browser, origin, failures) => {
    const page = await Open(browser, origin, 'circles');
    await Type(page, '14\n');
    await Settle(page);
    await Type(page, '60\n');
    await page.waitForFunction(() => document.getElementById('screen').dataset.graphics === 'open', { polling: 20 });
    await new Promise((done) => setTimeout(done, 1000));
    if ((await Responsive(page)) > 5000) failures.push('the page did not answer while circles drew');
    await page.click('#stop');
    const end = await Ended(page, 10000);
    Compare(failures, 'the exit codes', end.code, '255');
    if (!end.status.includes('exit code 255.')) failures.push(`the page says ${JSON.stringify(end.status)}`);
    const picture = await CanvasPicture(page);
    if (!picture.includes('1')) failures.push('nothing was drawn before Stop');
    return page;
  }],
  ['two Ctrl-C end branches 60 while it draws', async (browser, origin, failures) => {
    const page = await Open(browser, origin, 'branches');
    await Type(page, '60\n');
    await page.waitForFunction(() => document.getElementById('screen').dataset.graphics === 'open', { polling: 20 });
    await new Promise((done) => setTimeout(done, 500));
    if ((await Responsive(page)) > 5000) failures.push('the page did not answer while branches drew');
    await PressBreak(page);
    await PressBreak(page);
    const end = await Ended(page, 10000);
    Compare(failures, 'the exit codes', end.code, '255');
    const shown = await TerminalRows(page);
    CompareRows(failures, 'the rows', shown.rows, ['Введите количество ветвей (3..14):60', '^C']);
    return page;
  }],
  ...LET_GO.map(([how, letGo]) => [`after a run-time error while drawing the picture stays until ${how}`, async (browser, origin, failures) => {
    const page = await HeldCircles(browser, origin, failures);
    await letGo(page);
    const end = await Ended(page, 10000);
    Compare(failures, 'the exit codes', end.code, '202');
    const progress = await Progress(page);
    if (progress.includes('|')) failures.push(`the ended run's progress line still offers keys: ${JSON.stringify(progress)}`);
    return page;
  }]),
  ['keys typed on the terminal before the hold do not end it', async (browser, origin, failures) => {
    const page = await Open(browser, origin, 'circles');
    await Type(page, '793\n');
    await Settle(page);
    // In one piece: the program has the Enter and Esc before its error.
    await Type(page, { paste: '3\r\r\x1b' });
    await sleep(500);
    if (await page.evaluate(() => document.body.dataset.state) === 'ended') failures.push('keys typed ahead ended the hold');
    await CanvasKey(page, 'Enter');
    Compare(failures, 'the exit codes', (await Ended(page, 10000)).code, '202');
    return page;
  }],
  ['Enter on the canvas ends the wait once the drawing is complete', async (browser, origin, failures) => {
    const page = await Open(browser, origin, 'squares');
    await Type(page, '12\n');
    await Settle(page);
    const progress = await Progress(page);
    if (!/^squares: (\d+) of \1 drawn \(100%\), complete \| Enter ends$/.test(progress)) failures.push(`the progress line says ${JSON.stringify(progress)}`);
    await CanvasKey(page, 'Enter');
    Compare(failures, 'the exit codes', (await Ended(page, 10000)).code, '0');
    return page;
  }],
  ['pause, one more, slower and faster on the canvas', async (browser, origin, failures) => {
    const page = await Open(browser, origin, 'circles');
    await Type(page, '14\n');
    await Settle(page);
    await Type(page, '60\n');
    await page.waitForFunction(() => document.getElementById('screen').dataset.graphics === 'open', { polling: 20 });
    // The progress line of a drawing at full speed: the share of the whole.
    let progress = await WaitProgress(page, (text) => / of 89478485 drawn \(0%\)(, depth \d+)? \| Space pause, - slower, \+ faster$/.test(text));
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
    const steps = [() => CanvasKey(page, 'Period'), () => CanvasKey(page, 'ArrowRight'), () => page.click('button[data-key="one-more"]')];
    for (let i = 0; i < steps.length; i += 1) {
      await steps[i]();
      await WaitProgress(page, `(text) => text.startsWith('circles: ${paused + i + 1} ')`);
      await sleep(300);
      Compare(failures, `the calls drawn after ${i + 1} more`, Drawn(await Progress(page)), paused + i + 1);
    }
    // Twelve steps slower: a few calls a second once going on.
    for (let i = 0; i < 12; i += 1) await CanvasKey(page, 'Minus');
    await CanvasKey(page, 'Minus');  // no slower than the slowest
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
    await WaitProgress(page, `(text) => !text.includes('calls/s') && ${'Number(/: (\\d+) /.exec(text)[1]) > ' }${slowTo + 20000}`, 60000)
      .catch(() => failures.push(`full speed again did not draw 20000 calls: ${JSON.stringify(progress)}`));
    await page.click('#stop');
    Compare(failures, 'the exit codes', (await Ended(page, 10000)).code, '255');
    return page;
  }],
  ['Run again', async (browser, origin, failures) => {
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
    CompareRows(failures, 'the rows of the second run', (await TerminalRows(page)).rows, ['Введите целое число: 20', 'f= 6765']);
    return page;
  }],
];

CONTROLS.push(...RecursionControls({ Open, Type, Settle, Ended, Compare, CanvasPicture, NativePicture, RunNative }));

// --- the run ---------------------------------------------------------------

async function Main() {
  const server = await Serve(join(webBuild, 'site'));
  const browser = await Browse(server.origin);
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
    const queue = controls ? [] : CASES.filter((testCase) => !only || testCase.program === only);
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
    for (const [name, test] of only ? [] : CONTROLS.filter(([named]) => !controls || named.includes(controls))) {
      const failures = [];
      let page = null;
      try {
        page = await test(browser, server.origin, failures);
      } catch (e) {
        failures.push(String(e && e.stack ? e.stack : e));
      }
      if (page) await page.close();
      report(name, failures);
    }
    const foreign = ForeignRequests(browser);
    report('no request leaves the origin', foreign.length === 0 && browser.requests() > 0 ? [] : [`requests: ${browser.requests()}, foreign: ${foreign.join(', ')}`]);
  } finally {
    await browser.close();
    server.stop();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

await Main();
