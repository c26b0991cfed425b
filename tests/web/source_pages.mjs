// The site's tests of what each page shows beside the run: the program's
// source, as in the repository, with its routine's header and returns lit
// up on request, and every text it writes glossed in English.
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
    // The routine's header on an entry, its returns on a return, in view.
    const routine = files.find((file) => file.routine).routine;
    const header = Array.from({ length: routine.header[1] - routine.header[0] + 1 }, (_, i) => routine.header[0] + i);
    for (const [kind, lines] of [
      ['entry', header],
      ['return', routine.returns],
      [null, []],
    ]) {
      const lit = await page.evaluate((how) => {
        window.ProgramSource.highlight(how);
        const now = Array.from(document.querySelectorAll('#source .line.now'));
        // All of them in the source's view (they all fit in it).
        const inView = now.every((line) => {
          const view = line.closest('pre').getBoundingClientRect();
          const box = line.getBoundingClientRect();
          return box.top >= view.top - 1 && box.bottom <= view.bottom + 1;
        });
        return {
          lines: now.map((line) => Number(line.dataset.line)),
          first: now.length === 0 || inView,
          shown: document.getElementById('source').dataset.shown,
        };
      }, kind);
      if (lit.lines.join() !== lines.join())
        failures.push(`${program.name}: ${kind} lights lines ${lit.lines}, not ${lines}`);
      if (!lit.first) failures.push(`${program.name}: the lines lit at ${kind} are out of view`);
      if (lit.shown !== (kind || ''))
        failures.push(`${program.name}: data-shown is ${JSON.stringify(lit.shown)} at ${kind}`);
    }
  } finally {
    await page.close();
  }
}

export const SOURCE_CONTROLS = [
  [
    'every page shows its source, its routine marked, and its texts in English',
    async (browser, origin, failures) => {
      for (const program of PROGRAMS) await CheckPage(browser, origin, program, failures);
      return null;
    },
  ],
];
