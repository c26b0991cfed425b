// The site's tests of the page following the learner: Tab and Shift+Tab
// leave the terminal for the page's next and previous controls; going back
// in reverse shows on the terminal only the replies typed by then; a page
// opened from the disk says in one line that it must be served.
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { PausedAt, Slide } from './timeline_pages.mjs';

const Focus = (page) => page.evaluate(() => window.recursions.terminal.focus());

// The focused element, as a test names it: #id, or the tag and the id of
// the nearest ancestor that has one.
const Focused = (page) =>
  page.evaluate(() => {
    const at = document.activeElement;
    if (at === null) return null;
    if (at.id) return `#${at.id}`;
    const owner = at.parentElement && at.parentElement.closest('[id]');
    return `${at.tagName.toLowerCase()} in #${owner ? owner.id : ''}`;
  });

// The terminal's rows, blanks at their ends and empty rows at its end left out.
const Rows = (page) =>
  page.evaluate(async () => {
    await new Promise((done) => window.recursions.terminal.write('', done));
    const buffer = window.recursions.terminal.buffer.active;
    const rows = [];
    for (let i = 0; i < buffer.length; i += 1) rows.push(buffer.getLine(i).translateToString(true).trimEnd());
    while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
    return rows;
  });

function Same(failures, what, actual, expected) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) failures.push(`${what}: ${a}, not ${e}`);
}

export function LearnerControls({ Open, Type, Settle, site }) {
  return [
    [
      'Tab and Shift+Tab move from the terminal to the next and the previous control, and type nothing',
      async (browser, origin, failures) => {
        for (const [program, next] of [
          ['fibonacci', 'summary in #recursion'],
          ['circles', '#screen'],
        ]) {
          const page = await Open(browser, origin, program);
          const before = await page.evaluate(() => window.recursions.written());
          await Focus(page);
          await page.keyboard.press('Tab');
          Same(failures, `${program}: Tab from the terminal goes to`, await Focused(page), next);
          await Focus(page);
          await page.keyboard.down('Shift');
          await page.keyboard.press('Tab');
          await page.keyboard.up('Shift');
          // The last of the controls above the terminal: Copy link.
          Same(failures, `${program}: Shift+Tab from the terminal goes to`, await Focused(page), '#share');
          // Nothing was typed: a reply still reads as the first.
          await Focus(page);
          await Type(page, '3\n');
          await Settle(page);
          const written = await page.evaluate(() => window.recursions.written());
          if (written.slice(before.length).includes('\t')) failures.push(`${program}: a Tab reached the program`);
          await page.close();
        }
        return null;
      },
    ],
    [
      'going back: reverse with each number typed as its activation waits, the terminal holds the replies typed by then',
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'reverse');
        await Focus(page);
        for (const reply of ['3', '5', '7', '0']) {
          await Type(page, `${reply}\n`);
          await Settle(page);
        }
        const rows = await Rows(page);
        // The prompt, the four replies, then the four numbers written back.
        if (rows.length < 9) failures.push(`the rows at the end: ${JSON.stringify(rows)}`);
        // Event 2k - 1 enters activation k, which waits there for its
        // number, typed while the run stands at that event; 2k is the
        // number it holds.
        for (const [event, shown] of [
          [8, 5],
          [6, 4],
          [4, 3],
          [3, 3],
          [2, 2],
          [1, 2],
        ]) {
          await Slide(page, event);
          const at = await PausedAt(page, event);
          Same(failures, `the terminal at event ${event}`, at.terminal, rows.slice(0, shown).join('\n'));
        }
        return page;
      },
    ],
    [
      'circles held by the panel between two drawing calls shows its last circle in the pen, as the paused window does',
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'circles');
        await page.click('#pause');
        await Focus(page);
        await Type(page, '2\n');
        await Settle(page);
        await Type(page, '50\n');
        // The pen's pixels on the canvas (the palette's colour 14).
        const Pen = () =>
          page.evaluate(() => {
            const canvas = document.getElementById('screen');
            const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const [r, g, b] = window.SHARED_NUMBERS.PALETTE[14];
            let count = 0;
            for (let i = 0; i < pixels.length; i += 4)
              if (pixels[i] === r && pixels[i + 1] === g && pixels[i + 2] === b) count += 1;
            return count;
          });
        const HeldAt = (k) =>
          page.waitForFunction(
            (n) =>
              document.getElementById('recursion').dataset.paused === 'true' &&
              Number(document.getElementById('recursion').dataset.events) === n,
            { timeout: 20000, polling: 20 },
            k,
          );
        await HeldAt(1);
        await new Promise((done) => setTimeout(done, 300));
        Same(failures, 'the pen at the first entry, before any circle', await Pen(), 0);
        // Event 2 enters the first of the four inner clusters, the outer circle drawn.
        await page.click('#step');
        await HeldAt(2);
        await new Promise((done) => setTimeout(done, 300));
        const first = await Pen();
        if (first < 100) failures.push(`held after the first circle, ${first} pixels in the pen's colour`);
        await page.click('#step');
        await HeldAt(3);
        await page.click('#step');
        await HeldAt(4);
        await new Promise((done) => setTimeout(done, 300));
        const second = await Pen();
        if (second < 20 || second >= first)
          failures.push(
            `held after the second, smaller circle, ${second} pixels in the pen's colour (${first} before)`,
          );
        await page.click('#pause');
        await Settle(page);
        await new Promise((done) => setTimeout(done, 300));
        Same(failures, 'the pen once the drawing is complete', await Pen(), 0);
        return page;
      },
    ],
    [
      'a page opened from the disk says in one line that it must be served over http, and how',
      async (browser, origin, failures) => {
        const page = await browser.Page();
        await page.goto(pathToFileURL(join(site, 'fibonacci.html')).href);
        await new Promise((done) => setTimeout(done, 1500));
        const shown = await page.evaluate(() => ({
          state: document.body.dataset.state,
          status: document.getElementById('status').textContent,
        }));
        if (
          shown.state !== 'unserved' ||
          !/served over http/.test(shown.status) ||
          !/make web-serve/.test(shown.status)
        )
          failures.push(`from the disk the page shows ${JSON.stringify(shown)}`);
        return page;
      },
    ],
  ];
}
