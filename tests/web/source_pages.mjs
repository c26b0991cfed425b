// The site's tests of what each page shows beside the run: the program's
// source, as in the repository, and every text it writes glossed in
// English; and, stepping a run event by event, the line each event stands
// at lit in the source: the header at an entry, the return taken at a
// return, the line where reverse names its number, and where it reads.
import { resolve } from 'node:path';
import { ProgramSources, ProgramTexts } from '../../web/source.mjs';
import { PROGRAMS } from '../../web/programs.mjs';

const root = resolve(new URL('../..', import.meta.url).pathname);

async function CheckPage(browser, origin, program, failures) {
  const page = await browser.Page();
  try {
    await page.goto(`${origin}/${program.name}.html`);
    await page.waitForFunction(() => ['waiting', 'ended'].includes(document.body.dataset.state), {
      timeout: 60000,
      polling: 20,
    });
    const files = ProgramSources(root, program);
    const shown = await page.evaluate(() => ({
      files: Array.from(document.querySelectorAll('#source figure.file'), (file) => ({
        path: file.dataset.path,
        text: file.querySelector('pre code').textContent,
      })),
      glosses: Array.from(document.querySelectorAll('#gloss tbody tr'), (row) => ({
        text: row.dataset.text,
        shown: row.cells[0].textContent,
        english: row.cells[1].textContent,
      })),
    }));
    const paths = files.map((file) => file.path);
    if (shown.files.map((file) => file.path).join() !== paths.join())
      failures.push(`${program.name}: the files shown are ${shown.files.map((file) => file.path)}`);
    for (const file of files) {
      const on = shown.files.find((item) => item.path === file.path);
      if (on && on.text !== file.text) failures.push(`${program.name}: ${file.path} is not shown as it is`);
    }
    for (const text of ProgramTexts(files)) {
      const gloss = shown.glosses.find((item) => item.text === text);
      if (!gloss) failures.push(`${program.name}: no gloss of ${JSON.stringify(text)}`);
      else if (gloss.shown !== `“${text}”` || gloss.english.replace(/[“”]/g, '').trim() === '')
        failures.push(`${program.name}: the gloss ${JSON.stringify(gloss)}`);
    }
  } finally {
    await page.close();
  }
}

const Args = (event) =>
  Object.fromEntries([...event.matchAll(/(\w+)=(-?\d+)/g)].map(([, name, value]) => [name, Number(value)]));

// Runs, and the line each of their returns takes, by the routines' own
// definitions: a pattern the lit line matches.
const STEPPED = [
  {
    program: 'fibonacci',
    replies: ['4'],
    returns: (event) => (Args(event).n <= 2 ? /return 1;/ : /return LongAdd/),
  },
  {
    program: 'prime',
    replies: ['9'],
    returns: (event) => {
      const { d, n } = Args(event);
      return d === n ? /return true;/ : n % d === 0 ? /return false;/ : /return IsPrime/;
    },
  },
  {
    program: 'ackermann',
    replies: ['1 1'],
    returns: (event) => {
      const { m, n } = Args(event);
      return m === 0 ? /return Add/ : n === 0 ? /return Ackermann\(Sub\(m, 1\), 1\)/ : /LowWord\(inner\)/;
    },
  },
  {
    program: 'circles',
    replies: ['2', '50'],
    returns: (event) => (Args(event).level <= 0 ? /if \(level <= 0\) return;/ : /^\s*}};/),
  },
  { program: 'reverse', replies: ['3', '0'], returns: () => /^\s*}};/ },
];

// What the source lights now: the lines' numbers and text, and data-shown.
const SourceLit = (page) =>
  page.evaluate(() => ({
    lines: Array.from(document.querySelectorAll('#source .line.now'), (line) => Number(line.dataset.line)),
    text: Array.from(document.querySelectorAll('#source .line.now'), (line) => line.textContent).join(''),
    shown: document.getElementById('source').dataset.shown,
    event: document.getElementById('event').textContent,
    events: Number(document.getElementById('recursion').dataset.events),
    held: document.getElementById('recursion').dataset.paused === 'true',
    state: document.body.dataset.state,
  }));

async function Reply(page, line) {
  await page.evaluate(() => window.recursions.terminal.focus());
  await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}

async function StepLighting(browser, origin, run, failures) {
  const page = await browser.Page();
  const files = ProgramSources(
    root,
    PROGRAMS.find((program) => program.name === run.program),
  );
  const routine = files.find((file) => file.routine).routine;
  const header = Array.from({ length: routine.header[1] - routine.header[0] + 1 }, (_, i) => routine.header[0] + i);
  const fail = (what) => failures.push(`${run.program} ${run.replies.join(' ')}: ${what}`);
  try {
    await page.goto(`${origin}/${run.program}.html`);
    await page.waitForFunction(() => document.body.dataset.state === 'waiting', { timeout: 60000, polling: 20 });
    if (run.program === 'reverse') {
      // Waiting for its first number, inside its first activation: the read is lit.
      await Reply(page, run.replies[0]);
      await page.waitForFunction(() => document.body.dataset.state === 'waiting', { polling: 20 });
      const reading = await SourceLit(page);
      if (reading.shown !== 'read' || !/ReadNumber\(\)/.test(reading.text))
        fail(`waiting in its second activation lights ${JSON.stringify(reading)}`);
      await page.click('#pause');
      await Reply(page, run.replies[1]);
    } else {
      await page.click('#pause');
      for (const reply of run.replies) {
        await Reply(page, reply);
        if (reply !== run.replies[run.replies.length - 1])
          await page.waitForFunction(() => document.body.dataset.state === 'waiting', { polling: 20 });
      }
    }
    let seen = 0;
    for (let k = 1; k < 400; k += 1) {
      await page.waitForFunction(
        () =>
          document.getElementById('event').textContent !== '' ||
          (['ended', 'waiting'].includes(document.body.dataset.state) &&
            document.getElementById('recursion').dataset.paused !== 'true'),
        { timeout: 20000, polling: 20 },
      );
      const lit = await SourceLit(page);
      if (!lit.held || lit.event === '') break;
      seen += 1;
      const kind = lit.event.startsWith('At: entered')
        ? 'entry'
        : lit.event.startsWith('At: holds')
          ? 'hold'
          : 'return';
      if (lit.shown !== kind) fail(`at ${lit.event} data-shown is ${JSON.stringify(lit.shown)}`);
      if (kind === 'entry' && lit.lines.join() !== header.join()) fail(`at ${lit.event} lines ${lit.lines} are lit`);
      if (kind === 'hold' && !/EchoReversed\.Holds\("v", v\)/.test(lit.text))
        fail(`at ${lit.event} ${JSON.stringify(lit.text)} is lit`);
      if (kind === 'return' && (lit.lines.length !== 1 || !run.returns(lit.event).test(lit.text)))
        fail(`at ${lit.event} ${JSON.stringify(lit.text)} is lit`);
      const at = lit.events;
      await page.click('#step');
      await page.waitForFunction(
        (before) =>
          Number(document.getElementById('recursion').dataset.events) > before ||
          ['ended', 'waiting'].includes(document.body.dataset.state),
        { timeout: 20000, polling: 20 },
        at,
      );
    }
    if (seen < 3) fail(`only ${seen} events held`);
    // Going on unheld, nothing is lit.
    const after = await SourceLit(page);
    if (after.state === 'ended' && after.lines.length > 0) fail(`after the run, lines ${after.lines} are lit`);
  } finally {
    await page.close();
  }
}

export const SOURCE_CONTROLS = [
  [
    'the source lights the line each held event stands at: the header, the return taken, the value named, the read',
    async (browser, origin, failures) => {
      for (const run of STEPPED) await StepLighting(browser, origin, run, failures);
      return null;
    },
  ],
  [
    'every page shows its source, its routine marked, and its texts in English',
    async (browser, origin, failures) => {
      for (const program of PROGRAMS) await CheckPage(browser, origin, program, failures);
      return null;
    },
  ],
];
