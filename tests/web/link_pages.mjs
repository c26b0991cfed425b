// Links to a moment of a run, run by run.mjs among its controls: a page
// opened at <program>.html?input=...&event=N types the replies and holds the
// run at event N, with the stack the tests work out from the program's own
// native trace (each line an event: an entry, a value held, a return);
// the address follows the run while it is held, replacing its history
// entry; Copy link copies it; a bad parameter is said and passed over; the
// index's ready runs hold where they say; and the page's trace links give
// the bytes the native program writes for the same replies.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PROGRAMS } from '../../web/programs.mjs';
import { PausedAt, Slide } from './timeline_pages.mjs';

// The program's native trace, for `replies` typed (and its draws), as
// bytes: the native build's, under SDL's offscreen driver for a figure.
export function NativeTrace(native, program, replies, { extension = 'txt', draws, lines = 0 } = {}) {
  const directory = mkdtempSync(join(tmpdir(), 'web-link-'));
  try {
    const trace = join(directory, `trace.${extension}`);
    const input = join(directory, 'input');
    writeFileSync(input, replies.map((reply) => `${reply}\n`).join(''));
    const env = { ...process.env, RECURSIONS_TRACE: trace, SDL_VIDEODRIVER: 'offscreen' };
    delete env.DISPLAY;
    if (draws !== undefined) env.KNIGHTTRIP_DRAWS = draws;
    // A long run's trace: its first lines, the run stopped after a second.
    const run = spawnSync(lines > 0 ? 'timeout' : native(program), lines > 0 ? ['1', native(program)] : [], {
      input: readFileSync(input),
      stdio: ['pipe', 'ignore', 'pipe'],
      env,
      detached: true,
      timeout: 120000,
    });
    if (run.error) throw run.error;
    return readFileSync(trace);
  } finally {
    rmSync(directory, { recursive: true, force: true });
  }
}

// The panel's stack rows just after each event of a text trace: an entry
// opens a row, a value held changes the innermost row, a return shows its
// call still open and closes it after.
export function StacksOfTrace(text, most = Infinity) {
  const stacks = [];
  const stack = [];
  for (const line of text.split('\n')) {
    if (stacks.length >= most) break;
    if (line === '' || line.startsWith('#')) continue;
    const body = line.trimStart();
    if (body.startsWith('= ') || body === 'end') {
      stacks.push(stack.slice());
      stack.pop();
    } else if (/^[A-Za-z]+\(/.test(body)) {
      stack.push(body);
      stacks.push(stack.slice());
    } else {
      // A value held: "v=5" under the call.
      stack[stack.length - 1] = `${stack[stack.length - 1]} ${body}`;
      stacks.push(stack.slice());
    }
  }
  return stacks;
}

// The runs linked to, with the events to hold at.
const MOMENTS = [
  { program: 'fibonacci', replies: ['6'], events: [1, 2, 7, 16, 29, 30] },
  { program: 'reverse', replies: ['3', '5', '7', '0'], events: [1, 2, 4, 8, 9, 12] },
  { program: 'circles', replies: ['2', '50'], events: [1, 3, 6, 10] },
  { program: 'knighttour', replies: [], events: [1, 25, 2000], lines: 2000 },
];

export function LinkControls({ NewPage, Settle, native }) {
  async function OpenAt(browser, origin, address) {
    const page = await NewPage(browser);
    await page.goto(`${origin}/${address}`);
    return page;
  }

  const Held = (page, event, timeout = 60000) =>
    page.waitForFunction(
      (k) => {
        const panel = document.getElementById('recursion');
        return panel.dataset.paused === 'true' && Number(panel.dataset.events) === k;
      },
      { timeout, polling: 20 },
      event,
    );

  const Rows = (page) =>
    page.evaluate(() => Array.from(document.querySelectorAll('#stack li'), (item) => item.textContent));

  const query = (replies, event) => {
    const parameters = new URLSearchParams();
    for (const reply of replies) parameters.append('input', reply);
    if (event > 0) parameters.append('event', String(event));
    return parameters.toString();
  };

  const controls = MOMENTS.map(({ program, replies, events, lines }) => [
    `a link to a moment: ${program} ${replies.join(' ')} held at events ${events.join(', ')} with the stack of the native trace`,
    async (browser, origin, failures) => {
      const text = NativeTrace(native, program, replies, { lines: lines || 0 }).toString('utf8');
      const stacks = StacksOfTrace(text, Math.max(...events));
      let page = null;
      for (const event of events) {
        if (page !== null) await page.close();
        page = await OpenAt(browser, origin, `${program}.html?${query(replies, event)}`);
        try {
          await Held(page, event);
        } catch {
          failures.push(`event ${event}: the run was not held there`);
          continue;
        }
        const rows = await Rows(page);
        const expected = stacks[event - 1];
        if (JSON.stringify(rows) !== JSON.stringify(expected)) {
          const apart = rows.findIndex((row, i) => expected === undefined || row !== expected[i]);
          failures.push(
            `event ${event}: ${rows.length} rows, not ${expected === undefined ? 'none' : expected.length}; row ${apart}: ${JSON.stringify(rows[apart])}, not ${JSON.stringify(expected && expected[apart])}`,
          );
        }
      }
      return page;
    },
  ]);

  // Opened at a moment, the page shows what going back there shows: the
  // stack, the event, the tree, the terminal, the source line and the picture.
  for (const { program, replies, event } of [
    { program: 'reverse', replies: ['3', '5', '7', '0'], event: 6 },
    { program: 'circles', replies: ['2', '50'], event: 8 },
  ]) {
    controls.push([
      `a link to a moment: ${program} ${replies.join(' ')} at event ${event} shows what going back there shows`,
      async (browser, origin, failures) => {
        const back = await OpenAt(browser, origin, `${program}.html`);
        for (const reply of replies) {
          await Settle(back);
          await back.evaluate((line) => window.recursions.terminal.paste(`${line}\r`), reply);
        }
        await back.waitForFunction(() => Number(document.getElementById('timeline').max) > 1, { timeout: 60000 });
        await Settle(back);
        await Slide(back, event);
        const wanted = await PausedAt(back, event, 60000);
        const picture = (page) =>
          page.evaluate(() => {
            const canvas = document.getElementById('screen');
            return canvas === null ? '' : canvas.toDataURL();
          });
        const wantedPicture = await picture(back);
        await back.close();
        const page = await OpenAt(browser, origin, `${program}.html?${query(replies, event)}`);
        const shown = await PausedAt(page, event, 60000);
        for (const what of ['event', 'stack', 'tree', 'terminal', 'source']) {
          if (JSON.stringify(shown[what]) !== JSON.stringify(wanted[what]))
            failures.push(`${what}: ${JSON.stringify(shown[what])}, gone back: ${JSON.stringify(wanted[what])}`);
        }
        if ((await picture(page)) !== wantedPicture) failures.push('the picture is not the one gone back to');
        return page;
      },
    ]);
  }

  controls.push([
    'a link to a moment: the address follows the run held, stepped and gone back, replacing its history entry',
    async (browser, origin, failures) => {
      const page = await OpenAt(browser, origin, 'reverse.html?input=3&input=5&input=0&event=4');
      await Held(page, 4);
      const entries = await page.evaluate(() => history.length);
      const search = () => page.evaluate(() => decodeURIComponent(location.search));
      if ((await search()) !== '?input=3&input=5&input=0&event=4')
        failures.push(`held at 4, the address says ${await search()}`);
      await page.click('#step');
      await Held(page, 5);
      await page
        .waitForFunction(() => location.search.endsWith('event=5'), { timeout: 5000 })
        .catch(async () => failures.push(`stepped to 5, the address says ${await search()}`));
      await page.click('#back');
      await Held(page, 4);
      await page
        .waitForFunction(() => location.search.endsWith('event=4'), { timeout: 5000 })
        .catch(async () => failures.push(`gone back to 4, the address says ${await search()}`));
      if ((await page.evaluate(() => history.length)) !== entries) failures.push('a step added a history entry');
      // Gone on to the end: the replies alone.
      await page.click('#pause');
      await Settle(page);
      await page
        .waitForFunction(() => !location.search.includes('event='), { timeout: 5000 })
        .catch(async () => failures.push(`run on to its end, the address says ${await search()}`));
      // Copied in one click.
      await browser.Grant(origin, ['clipboard-read', 'clipboard-write']);
      await page.bringToFront();
      await page.click('#share');
      await page.waitForFunction(() => document.getElementById('share-note').textContent !== '', { timeout: 5000 });
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      if (copied !== (await page.evaluate(() => location.href)))
        failures.push(`Copy link copied ${JSON.stringify(copied)}`);
      return page;
    },
  ]);

  controls.push([
    'a link to a moment: a bad parameter is said in one line and the run goes as without it',
    async (browser, origin, failures) => {
      const page = await OpenAt(browser, origin, 'fibonacci.html?input=6&event=six&colour=red');
      await Settle(page);
      const note = await page.evaluate(() => {
        const element = document.getElementById('link-note');
        return { hidden: element.hidden, text: element.textContent };
      });
      if (note.hidden || !note.text.includes('“six”') || !note.text.includes('“colour”'))
        failures.push(`the note says ${JSON.stringify(note)}`);
      const written = await page.evaluate(() => window.recursions.written());
      if (!written.includes('f= 8'))
        failures.push(`the run with 6 typed did not show f= 8: ${JSON.stringify(written)}`);
      const held = await page.evaluate(() => document.getElementById('recursion').dataset.paused);
      if (held !== 'false') failures.push('the run was held although the event was passed over');
      await page.close();
      // An event the run never comes to: said once the run ends short of it,
      // or waits for a reply the link does not have.
      for (const [address, said] of [
        ['fibonacci.html?input=6&event=99', 'The run ended at event 30, before the link’s event 99.'],
        ['reverse.html?input=3&event=10', 'The run waits for a reply at event 3, before the link’s event 10'],
      ]) {
        const short = await OpenAt(browser, origin, address);
        await short
          .waitForFunction(
            (text) => document.getElementById('link-note').textContent.startsWith(text),
            { timeout: 20000 },
            said,
          )
          .catch(async () =>
            failures.push(
              `${address}: the note says ${JSON.stringify(await short.evaluate(() => document.getElementById('link-note').textContent))}`,
            ),
          );
        await short.close();
      }
      return null;
    },
  ]);

  // The index's ready runs that hold at an event hold there; the others
  // type their replies and come to the program's end or a wait.
  controls.push([
    "the index's ready runs: each types its replies and holds where it says",
    async (browser, origin, failures) => {
      const index = await NewPage(browser);
      await index.goto(`${origin}/index.html`);
      const links = await index.evaluate(() =>
        Array.from(document.querySelectorAll('ul.lessons a'), (a) => a.getAttribute('href')),
      );
      await index.close();
      const expected = PROGRAMS.flatMap((p) => p.lessons.map(() => p.name));
      if (links.length !== expected.length) failures.push(`the index offers ${links.length} ready runs`);
      const light = PROGRAMS.flatMap((p) =>
        p.lessons.filter((lesson) => lesson.event !== undefined).map((lesson) => ({ program: p.name, lesson })),
      );
      for (const { program, lesson } of light) {
        const address = links.find(
          (link) => link.startsWith(`${program}.html`) && link.endsWith(`event=${lesson.event}`),
        );
        const page = await OpenAt(browser, origin, address);
        await Held(page, lesson.event).catch(() => failures.push(`${address} was not held at ${lesson.event}`));
        const note = await page.evaluate(() => document.getElementById('link-note').textContent);
        if (note !== '') failures.push(`${address}: ${note}`);
        await page.close();
      }
      // squares 396: the run-time error of the nesting limit.
      const page = await OpenAt(
        browser,
        origin,
        links.find((link) => link === 'squares.html?input=396'),
      );
      await page
        .waitForFunction(() => window.recursions.written().includes('Runtime error 202'), { timeout: 60000 })
        .catch(() => failures.push('squares 396 did not come to its run-time error 202'));
      return page;
    },
  ]);

  // The page's trace links: the bytes the native program writes for the same
  // replies; the JSON one balanced, its tree the text trace's.
  const TRACED = [
    { program: 'fibonacci', replies: ['6'] },
    { program: 'reverse', replies: ['3', '5', '0'] },
    { program: 'circles', replies: ['2', '50'] },
    { program: 'knighttrip', replies: [], draws: '2 2 4 6 5 1 7 7 8 3 6 3 3 5' },
  ];
  for (const { program, replies, draws } of TRACED) {
    controls.push([
      `the trace links: ${program} ${replies.join(' ')} gives the native program's trace, as text and as Trace Event JSON`,
      async (browser, origin, failures) => {
        const address = `${program}.html?${draws !== undefined ? `draws=${draws.replace(/ /g, '+')}&` : ''}${query(replies, 0)}`;
        const page = await OpenAt(browser, origin, address);
        await Settle(page);
        const Taken = async (id) => {
          await page.evaluate(() => {
            document.getElementById('files').open = true;
          });
          await page.click(`#${id}`);
          await page.waitForFunction(
            (link) => document.getElementById(link).dataset.ready === 'true',
            { timeout: 60000 },
            id,
          );
          const bytes = await page.evaluate(async (link) => {
            const response = await fetch(document.getElementById(link).href);
            return Array.from(new Uint8Array(await response.arrayBuffer()));
          }, id);
          return Buffer.from(bytes);
        };
        const text = await Taken('trace-text');
        const expected = NativeTrace(native, program, replies, { draws });
        if (!text.equals(expected))
          failures.push(`the text trace (${text.length} bytes) is not the native one (${expected.length} bytes)`);
        const json = await Taken('trace-json');
        let events = [];
        try {
          events = JSON.parse(json.toString('utf8')).traceEvents;
        } catch (e) {
          failures.push(`the JSON trace does not parse: ${e.message}`);
        }
        // The tree of the JSON trace, as the text trace writes it.
        const lines = [];
        let depth = 0;
        for (const event of events) {
          if (event.ph === 'B') {
            lines.push(`${'  '.repeat(depth)}${event.name}`);
            depth += 1;
          } else if (event.ph === 'E') {
            depth -= 1;
            if (depth < 0) failures.push('the JSON trace ends more calls than it begins');
          }
        }
        if (depth !== 0) failures.push(`the JSON trace leaves ${depth} calls open`);
        const entries = expected
          .toString('utf8')
          .split('\n')
          .filter((line) => /^ *[A-Za-z]+\(/.test(line));
        if (JSON.stringify(lines) !== JSON.stringify(entries))
          failures.push(`the JSON trace's ${lines.length} calls are not the text trace's ${entries.length}`);
        return page;
      },
    ]);
  }

  return controls;
}
