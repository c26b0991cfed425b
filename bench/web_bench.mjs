// The WebAssembly build in headless Chromium against the native build, on
// the same work, side by side in one run:
//     node bench/web_bench.mjs [<site build dir> [<native build dir>]]
// (make web-bench). Each work is timed three times on each side and the
// median is shown, with the ratio web / native (the goal: at most 2), the
// page's Recursion panel closed; and then with the panel open, with the
// ratio open / closed (the goal: at most 1.5).
//   knighttour   the whole run: every tour of the 5 x 5 board written out,
//                until the wait for Enter at the end
//   fibonacci 40 from the Enter after 40 to the result
//   circles 12   from the Enter after the radius (60) to the drawing on view
// The native runs get their input on a pipe and write to a pipe; circles
// draws into its window with SDL's offscreen driver (no display needed).
// On the page the time runs from the Enter (or, for knighttour, from Run
// again, which starts the program's worker afresh) until the page waits for
// input again with all output shown and the drawing painted.
import { spawnSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { Browse, Serve } from '../tests/web/browser.mjs';

const root = resolve(new URL('..', import.meta.url).pathname);
const webBuild = resolve(process.argv[2] || join(root, 'build-web'));
const nativeBuild = resolve(process.argv[3] || join(root, 'build'));
const TIMES = 3;

const WORKS = [
  { name: 'knighttour whole run', program: 'knighttour', input: '\n', typed: [], env: {} },
  { name: 'fibonacci 40', program: 'fibonacci', input: '40\n\n', typed: ['40'], env: {} },
  { name: 'circles 12 drawn', program: 'circles', input: '12\n60\n\n', typed: ['12', '60'], env: { SDL_VIDEODRIVER: 'offscreen' } },
];

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

function Native(work) {
  const times = [];
  for (let i = 0; i < TIMES; i += 1) {
    const started = process.hrtime.bigint();
    const run = spawnSync(join(nativeBuild, 'bin', work.program), [], {
      input: work.input, env: { ...process.env, ...work.env }, detached: true, maxBuffer: 1 << 28,
    });
    times.push(Number(process.hrtime.bigint() - started) / 1e6);
    if (run.status !== 0) throw new Error(`${work.program} ended with ${run.status}: ${run.stderr}`);
  }
  return median(times);
}

// In the page: does `act`, then waits until the program waits again.
const TIMED = async (act, line) => {
  const started = performance.now();
  const settled = new Promise((done) => {
    const watch = new MutationObserver(() => {
      if (['waiting', 'ended'].includes(document.body.dataset.state)) {
        watch.disconnect();
        done();
      }
    });
    watch.observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
  });
  if (act === 'again') document.getElementById('again').click();
  else window.recursions.terminal.paste(`${line}\r`);
  await settled;
  // The picture painted, too.
  await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  return performance.now() - started;
};

// With the Recursion panel open (the page's default) or closed: closed, the
// run is started again with it closed before the timing.
async function Web(browser, origin, work, open) {
  const page = await browser.Page();
  await page.goto(`${origin}/${work.program}.html`);
  if (!open && await page.evaluate(() => document.getElementById('recursion') !== null)) {
    await page.waitForFunction(() => ['waiting', 'ended'].includes(document.body.dataset.state), { timeout: 0 });
    await page.evaluate(() => {
      document.getElementById('recursion').open = false;
      document.getElementById('again').click();
    });
  }
  const times = [];
  for (let i = 0; i < TIMES; i += 1) {
    await page.waitForFunction(() => ['waiting', 'ended'].includes(document.body.dataset.state), { timeout: 0 });
    if (work.typed.length === 0) {
      times.push(await page.evaluate(`(${TIMED})('again')`));
      continue;
    }
    for (let k = 0; k < work.typed.length; k += 1) {
      const ms = await page.evaluate(`(${TIMED})('type', ${JSON.stringify(work.typed[k])})`);
      if (k === work.typed.length - 1) times.push(ms);
    }
    await page.evaluate(() => document.getElementById('again').click());
  }
  await page.close();
  return median(times);
}

const server = await Serve(join(webBuild, 'site'));
const browser = await Browse(server.origin);
// WEB_BENCH_BEFORE=<site build dir>: the same works on another build of the
// site (one made before the panel, say), side by side with the panel closed.
const before = process.env.WEB_BENCH_BEFORE ? await Serve(join(resolve(process.env.WEB_BENCH_BEFORE), 'site')) : null;
try {
  console.log('work                     native ms    web ms   web/native   panel open ms   open/closed');
  // WEB_BENCH_ONLY=<program> times that program's work alone.
  for (const work of WORKS.filter((w) => !process.env.WEB_BENCH_ONLY || w.program === process.env.WEB_BENCH_ONLY)) {
    const native = Native(work);
    // The panel closed, as the page ran before it had one; then open.
    const web = await Web(browser, server.origin, work, false);
    const open = await Web(browser, server.origin, work, true);
    const ratio = web / native;
    const panel = open / web;
    console.log(`${work.name.padEnd(24)} ${native.toFixed(1).padStart(9)} ${web.toFixed(1).padStart(9)}   ${ratio.toFixed(2).padStart(6)}${ratio <= 2 ? '' : ' (goal: 2)'}   ${open.toFixed(1).padStart(13)}   ${panel.toFixed(2).padStart(6)}${panel <= 1.5 ? '' : ' (goal: 1.5, MISSED)'}`);
    if (before !== null) {
      const then = await Web(browser, before.origin, work, false);
      const closed = web / then;
      console.log(`${''.padEnd(24)} the other build ${then.toFixed(1)} ms: closed / other = ${closed.toFixed(2)}${closed <= 1.05 ? '' : ' (goal: 1, MISSED)'}`);
    }
  }
} finally {
  await browser.close();
  server.stop();
  if (before !== null) before.stop();
}
