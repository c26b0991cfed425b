// The run's views under the tree of calls, on the program pages as a
// learner meets them (run by run.mjs among its page checks): on fibonacci
// 10, against the native program's trace of the same run, the calls by
// argument values (Fib(n=k) made as often as the Fibonacci numbers say)
// and by depth, the overview's boxes where the trace's calls stand, found
// by the pointer and by the keys, zoomed into and out of, the depth plot's
// peak and the events its clicks and drags go to; the canvases sized to the
// panel at another width and pixel ratio; and the three views on every
// program's page. With WEB_PICTURES=<dir>, a picture of each view goes there
// (overview.png, counts.png, depth-plot.png).
import { join } from 'node:path';
import { PROGRAMS } from '../../web/programs.mjs';
import { NativeTrace } from './link_pages.mjs';

const VIEWS = ['overview', 'counts', 'depth-plot'];
const HEADINGS = { overview: 'Overview', counts: 'Calls by arguments', 'depth-plot': 'Depth by event' };

// The calls of a native text trace, one line an event: {label, depth,
// entry, end (its return)} in entry order, and the depth the panel shows
// at each event (depths[k], k from 1), a returning call still open.
export function TraceCalls(text) {
  const calls = [];
  const open = [];
  const depths = [0];
  for (const line of text.split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const body = line.trimStart();
    const k = depths.length;
    if (/^[A-Za-z]+\(/.test(body)) {
      const call = { label: body, depth: open.length + 1, entry: k, end: 0 };
      calls.push(call);
      open.push(call);
    }
    depths.push(open.length);
    if (body.startsWith('= ') || body === 'end') open.pop().end = k;
  }
  return { calls, depths, events: depths.length - 1 };
}

const Panel = (page) =>
  page.evaluate(() => {
    const { depth, deepest, activations, events, paused } = document.getElementById('recursion').dataset;
    return {
      depth: Number(depth),
      deepest: Number(deepest),
      activations: Number(activations),
      events: Number(events),
      paused,
    };
  });

function Expect(failures, what, actual, expected) {
  if (JSON.stringify(actual) !== JSON.stringify(expected))
    failures.push(`${what}: ${JSON.stringify(actual)}, not ${JSON.stringify(expected)}`);
}

// A canvas's box in the page (scrolled into view, as a learner scrolls
// the panel to it) and its bands.
const CanvasBox = (page, id) =>
  page.evaluate((name) => {
    const canvas = document.getElementById(name);
    canvas.scrollIntoView({ block: 'nearest' });
    const { left, top, width, height } = canvas.getBoundingClientRect();
    const view = canvas.closest('details');
    return { left, top, width, height, rows: Number(view.dataset.rows || 0), pixels: canvas.width };
  }, id);

const OverviewLine = (page) => page.evaluate(() => document.getElementById('overview-line').textContent);

// How the overview words a call that has returned.
const Worded = (call) => {
  const n = (k) => k.toLocaleString('en-US');
  return `${call.label}: depth ${n(call.depth)}, events ${n(call.entry)} to ${n(call.end)}.`;
};

// The pointer on the middle of a call's box in the overview showing the
// events from..to with `top` as its top band; returns what the line says.
async function Hover(page, call, from, to, top) {
  const box = await CanvasBox(page, 'overview-canvas');
  const length = to - from + 1;
  const x = box.left + ((call.entry - from + (call.end - call.entry + 1) / 2) / length) * box.width;
  const y = box.top + (call.depth - top + 0.5) * (box.height / box.rows);
  await page.mouse.move(x, y);
  return OverviewLine(page);
}

// Held at event k once there.
const HeldAt = (page, k) =>
  page.waitForFunction(
    (event) => {
      const panel = document.getElementById('recursion');
      return panel.dataset.paused === 'true' && Number(panel.dataset.events) === event;
    },
    { timeout: 30000, polling: 20 },
    k,
  );

// The event a pointer at x (page coordinates) on the depth plot stands on:
// the events of the column under it.
async function ColumnAt(page, x) {
  const { left, width } = await CanvasBox(page, 'depth-plot-canvas');
  const plot = await page.evaluate(() => ({ ...document.getElementById('depth-plot').dataset }));
  const columns = Number(plot.columns);
  const per = Number(plot.per);
  const column = Math.min(columns - 1, Math.floor(((x - left) / width) * columns));
  return { first: column * per + 1, last: Math.min(Number(plot.events), (column + 1) * per) };
}

// A view opened from the keyboard by its heading (a page whose run grows
// its tree as it loads moves the heading under a click).
async function Open(page, id) {
  await page.focus(`#${id} > summary`);
  await page.keyboard.press('Enter');
}

async function Pictures(page, ...ids) {
  const folder = process.env.WEB_PICTURES;
  if (!folder) return;
  // In a window tall enough for the panel to hold them whole.
  const viewport = page.viewport();
  await page.setViewport({ ...viewport, height: 1600 });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  for (const id of ids) {
    // Scrolled to the panel's top, and cut from the page as it stands.
    const clip = await page.evaluate((name) => {
      const view = document.getElementById(name);
      view.scrollIntoView({ block: 'start' });
      const { x, y, width, height } = view.getBoundingClientRect();
      const panel = document.getElementById('recursion').getBoundingClientRect();
      return { x: x + window.scrollX, y: y + window.scrollY, width, height: Math.min(height, panel.bottom - y) };
    }, id);
    await page.screenshot({ path: join(folder, `${id}.png`), clip });
  }
  await page.setViewport(viewport);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

export function ViewsControls({ Type, Settle, native }) {
  // fibonacci 10, ended, each view opened by its heading; the trace of the same run.
  async function Fibonacci10(browser, origin, failures) {
    const page = await browser.Page();
    await page.setViewport({ width: 1366, height: 768 });
    await page.goto(`${origin}/fibonacci.html`);
    await Settle(page);
    for (const id of VIEWS) await Open(page, id);
    await page.evaluate(() => window.recursions.terminal.focus());
    await Type(page, '10\n');
    await Settle(page);
    const trace = TraceCalls(NativeTrace(native, 'fibonacci', ['10']).toString('utf8'));
    const shown = await page
      .waitForFunction(
        (activations) =>
          Number(document.getElementById('overview').dataset.activations) === activations &&
          Number(document.getElementById('depth-plot').dataset.events) > 0 &&
          document.querySelector('#counts tbody tr') !== null,
        { timeout: 30000, polling: 50 },
        trace.calls.length,
      )
      .then(
        () => true,
        () => false,
      );
    if (!shown) failures.push(`the views never showed the run's ${trace.calls.length} calls`);
    return { page, trace };
  }

  return [
    [
      "the run's views on fibonacci 10: the counts, the overview's boxes and zoom, the depth plot's peak and clicks",
      async (browser, origin, failures) => {
        const { page, trace } = await Fibonacci10(browser, origin, failures);
        const panel = await Panel(page);
        Expect(failures, "the panel's activations", panel.activations, trace.calls.length);
        Expect(
          failures,
          "the overview's activations",
          await page.evaluate(() => Number(document.getElementById('overview').dataset.activations)),
          panel.activations,
        );

        // The counts: Fib(n=k) for k >= 2 made F(11 - k) times, Fib(n=1)
        // as often as Fib(n=3), each as the trace has it, the most made first.
        const rows = await page.evaluate(() =>
          Array.from(document.querySelectorAll('#counts .counts-by-value tbody tr'), (row) => [
            row.cells[0].textContent,
            Number(row.cells[1].textContent.replace(/,/g, '')),
          ]),
        );
        const F = [0, 1, 1];
        for (let i = 3; i <= 10; i += 1) F.push(F[i - 1] + F[i - 2]);
        const counted = new Map(rows);
        for (let k = 2; k <= 10; k += 1) Expect(failures, `Fib(n=${k}) made`, counted.get(`Fib(n=${k})`), F[11 - k]);
        Expect(failures, 'Fib(n=1) made', counted.get('Fib(n=1)'), F[8]);
        const inTrace = new Map();
        for (const call of trace.calls) inTrace.set(call.label, (inTrace.get(call.label) || 0) + 1);
        const order = [...inTrace.entries()].sort((a, b) => b[1] - a[1]);
        Expect(failures, 'the counts by argument values', rows, order);
        const note = await page.evaluate(() => document.querySelector('#counts .counts-note').textContent);
        const repeats = trace.calls.length - inTrace.size;
        if (!note.includes(`${repeats} of them repeat a call made before.`))
          failures.push(`the counts say ${JSON.stringify(note)}, not that ${repeats} calls repeat one made before`);
        const byDepth = await page.evaluate(() =>
          Array.from(document.querySelectorAll('#counts .counts-by-depth tbody tr'), (row) =>
            Number(row.cells[1].textContent.replace(/,/g, '')),
          ),
        );
        const depths = [];
        for (const call of trace.calls) depths[call.depth - 1] = (depths[call.depth - 1] || 0) + 1;
        Expect(failures, 'the calls by depth', byDepth, depths);

        // The overview: the trace's calls of depths 1 to 3, each where its
        // events put it; the keys from the outermost call down and along.
        const first = trace.calls.filter((call) => call.depth <= 3);
        const deepest = Math.max(...trace.calls.map((call) => call.depth));
        Expect(failures, "the overview's bands", (await CanvasBox(page, 'overview-canvas')).rows, deepest);
        for (const call of first)
          Expect(
            failures,
            `the box of ${call.label} at ${call.entry}`,
            await Hover(page, call, 1, trace.events, 1),
            Worded(call),
          );
        await Pictures(page, 'overview', 'counts');
        await page.mouse.move(0, 0);
        await page.focus('#overview-canvas');
        Expect(failures, 'the box chosen first', await OverviewLine(page), Worded(trace.calls[0]));
        await page.keyboard.press('ArrowDown');
        const [left, right] = trace.calls.filter((call) => call.depth === 2);
        Expect(failures, 'Down', await OverviewLine(page), Worded(left));
        await page.keyboard.press('ArrowRight');
        Expect(failures, 'Right', await OverviewLine(page), Worded(right));
        await page.keyboard.press('Enter');
        const zoom = () => page.evaluate(() => Number(document.getElementById('overview').dataset.zoom));
        Expect(failures, `zoomed into ${right.label} by Enter`, await zoom(), right.entry);
        // Zoomed: its span fills the width, its first call under it.
        const under = trace.calls.find((call) => call.entry > right.entry && call.depth === 3);
        Expect(failures, 'zoomed: its first call', await Hover(page, under, right.entry, right.end, 2), Worded(under));
        await page.focus('#overview-canvas');
        await page.keyboard.press('Escape');
        Expect(failures, 'Esc', await zoom(), 0);
        // A click zooms; Whole run shows the whole run again.
        await Hover(page, left, 1, trace.events, 1);
        await page.mouse.down();
        await page.mouse.up();
        Expect(failures, `zoomed into ${left.label} by a click`, await zoom(), left.entry);
        await page.click('#overview-whole');
        Expect(failures, 'Whole run', await zoom(), 0);
        if (!(await page.evaluate(() => document.getElementById('overview-whole').disabled)))
          failures.push('Whole run is offered for the whole run');

        // The depth plot: its peak the deepest, at the top of its canvas.
        const plot = await page.evaluate(() => ({ ...document.getElementById('depth-plot').dataset }));
        Expect(failures, "the plot's events", Number(plot.events), trace.events);
        Expect(failures, "the plot's deepest", Number(plot.deepest), panel.deepest);
        Expect(failures, "the panel's deepest", panel.deepest, deepest);
        const top = await page.evaluate(() => {
          const canvas = document.getElementById('depth-plot-canvas');
          const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
          for (let y = 0; y < height; y += 1)
            for (let x = 0; x < width; x += 1) {
              const i = (y * width + x) * 4;
              if (data[i] === 0x99 && data[i + 1] === 0xbb && data[i + 2] === 0xdd) return y;
            }
          return -1;
        });
        Expect(failures, "the plot's highest line, at its top edge less its margin", top, 4);

        // A click goes to an event of the column under it, held there with
        // the trace's depth; a drag to the column where it ends.
        const box = await CanvasBox(page, 'depth-plot-canvas');
        const y = box.top + box.height / 2;
        for (const fraction of [0.1, 0.55, 0.93]) {
          const x = box.left + fraction * box.width;
          const column = await ColumnAt(page, x);
          await page.mouse.click(x, y);
          const reached = await page
            .waitForFunction(
              (from, to) => {
                const panel = document.getElementById('recursion');
                const k = Number(panel.dataset.events);
                return panel.dataset.paused === 'true' && k >= from && k <= to;
              },
              { timeout: 30000, polling: 20 },
              column.first,
              column.last,
            )
            .then(
              () => true,
              () => false,
            );
          const now = await Panel(page);
          if (!reached) {
            failures.push(
              `a click at ${fraction} went to event ${now.events}, not one of ${column.first}..${column.last}`,
            );
            continue;
          }
          Expect(failures, `the depth at event ${now.events}`, now.depth, trace.depths[now.events]);
          await page
            .waitForFunction(
              (k) => Number(document.getElementById('depth-plot').dataset.shown) === k,
              { timeout: 5000, polling: 20 },
              now.events,
            )
            .catch(() => failures.push(`the plot does not mark event ${now.events}`));
          Expect(
            failures,
            "the plot's events once gone back",
            await page.evaluate(() => Number(document.getElementById('depth-plot').dataset.events)),
            trace.events,
          );
        }
        const from = box.left + 0.2 * box.width;
        const to = box.left + 0.7 * box.width;
        const column = await ColumnAt(page, to);
        await page.mouse.move(from, y);
        await page.mouse.down();
        for (let step = 1; step <= 10; step += 1) await page.mouse.move(from + ((to - from) * step) / 10, y);
        await page.mouse.up();
        await page
          .waitForFunction(
            (first, last) => {
              const panel = document.getElementById('recursion');
              const k = Number(panel.dataset.events);
              return panel.dataset.paused === 'true' && k >= first && k <= last && !document.body.dataset.goingBack;
            },
            { timeout: 30000, polling: 20 },
            column.first,
            column.last,
          )
          .catch(async () =>
            failures.push(
              `a drag went to event ${(await Panel(page)).events}, not one of ${column.first}..${column.last}`,
            ),
          );
        await HeldAt(page, (await Panel(page)).events);
        await Pictures(page, 'depth-plot');
        // Its keys, as a slider's: Home to the first event, then a step on.
        await page.focus('#depth-plot-canvas');
        await page.keyboard.press('Home');
        await HeldAt(page, 1).catch(async () =>
          failures.push(`Home went to event ${(await Panel(page)).events}, not 1`),
        );
        await page.keyboard.press('ArrowRight');
        await HeldAt(page, 2).catch(async () =>
          failures.push(`Right went to event ${(await Panel(page)).events}, not 2`),
        );

        // At another width and pixel ratio: the canvases as wide as the
        // panel's room, in device pixels.
        await page.setViewport({ width: 700, height: 900, deviceScaleFactor: 2 });
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        for (const id of ['overview-canvas', 'depth-plot-canvas']) {
          const sized = await page.evaluate((name) => {
            const canvas = document.getElementById(name);
            return {
              pixels: canvas.width,
              wide: canvas.clientWidth,
              box: Math.round(canvas.getBoundingClientRect().width),
              room: canvas.parentElement.clientWidth,
              ratio: window.devicePixelRatio,
            };
          }, id);
          Expect(failures, `${id}: its pixels`, sized.pixels, Math.round(sized.wide * sized.ratio));
          Expect(failures, `${id}: its width`, sized.box, sized.room);
        }
        return page;
      },
    ],
    [
      "the overview of fibonacci 20: each call kept at the deepest kept depth shades its calls below, down to the trace's deepest",
      async (browser, origin, failures) => {
        const page = await browser.Page();
        await page.setViewport({ width: 1366, height: 768 });
        await page.goto(`${origin}/fibonacci.html`);
        await Settle(page);
        await Open(page, 'overview');
        await page.evaluate(() => window.recursions.terminal.focus());
        await Type(page, '20\n');
        await Settle(page);
        const trace = TraceCalls(NativeTrace(native, 'fibonacci', ['20']).toString('utf8'));
        await page.waitForFunction(
          (activations) => Number(document.getElementById('overview').dataset.activations) === activations,
          { timeout: 30000, polling: 50 },
          trace.calls.length,
        );
        const kept = await page.evaluate(() => Number(document.getElementById('overview').dataset.keptDepth));
        const deepest = Math.max(...trace.calls.map((call) => call.depth));
        if (!(kept >= 1 && kept < deepest)) {
          failures.push(`the overview keeps calls down to depth ${kept} of ${deepest}`);
          return page;
        }
        Expect(failures, "the overview's bands", (await CanvasBox(page, 'overview-canvas')).rows, deepest);
        // Of the calls at the kept depth, the first, the widest and the last,
        // each with the deepest its calls reach.
        const reach = (call) => {
          let most = call.depth;
          for (const other of trace.calls)
            if (other.entry > call.entry && other.entry < call.end) most = Math.max(most, other.depth);
          return most;
        };
        const atKept = trace.calls.filter((call) => call.depth === kept);
        const widest = atKept.reduce((wide, call) => (call.end - call.entry > wide.end - wide.entry ? call : wide));
        for (const call of new Set([atKept[0], widest, atKept[atKept.length - 1]])) {
          const below = reach(call);
          if (below === call.depth) continue;
          const under = { ...call, depth: call.depth + 1 };
          Expect(
            failures,
            `under ${call.label} at ${call.entry}`,
            await Hover(page, under, 1, trace.events, 1),
            `${Worded(call)} Its calls below, not drawn one by one, reach depth ${below}.`,
          );
        }
        return page;
      },
    ],
    [
      'the three views on every program page, each opened by its heading as wide as the panel',
      async (browser, origin, failures) => {
        const page = await browser.Page();
        for (const p of PROGRAMS) {
          await page.goto(`${origin}/${p.name}.html`);
          await page.waitForFunction(() => document.body.dataset.state !== 'starting', { polling: 20 });
          for (const id of VIEWS) {
            const heading = await page.evaluate(
              (name) => document.querySelector(`#recursion #${name} > summary h2`)?.textContent ?? null,
              id,
            );
            Expect(failures, `${p.name}: the heading of #${id}`, heading, HEADINGS[id]);
            await Open(page, id);
            const opened = await page.evaluate((name) => {
              const view = document.getElementById(name);
              const shown = view.querySelector('canvas, .counts-note');
              return {
                open: view.open,
                wide: Math.round(shown.getBoundingClientRect().width),
                room: Math.round(view.getBoundingClientRect().width),
              };
            }, id);
            Expect(failures, `${p.name}: #${id} opened, as wide as its room`, opened, {
              open: true,
              wide: opened.room,
              room: opened.room,
            });
            if (opened.wide < 100) failures.push(`${p.name}: #${id} is ${opened.wide} pixels wide`);
          }
        }
        return page;
      },
    ],
  ];
}
