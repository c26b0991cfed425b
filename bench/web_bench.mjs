// The WebAssembly build in headless Chromium against the native build, on
// the same work, side by side in one run:
//     node bench/web_bench.mjs [<site build dir> [<native build dir>]]
// (make web-bench). Each work is timed WEB_BENCH_TIMES times on each side
// (3 unless told; 1 is the short form), the sides taking turns, after one
// untimed run on each page, and the median is shown, with the ratio
// web / native and its goal:
//   knighttour   the whole run: every tour of the 5 x 5 board written out,
//                until the wait for Enter at the end (goal: at most 2)
//   circles 12   from the Enter after the radius (60) to the drawing on view
//                (goal: at most 2)
//   fibonacci 40 from the Enter after 40 to the result; its goal is against
//                the same program built natively with clang, the compiler
//                under emscripten (at most 1.3), which the benchmark builds
//                in <site build dir>/native-clang and times beside the others
// The native runs get their input on a pipe and write to a pipe; circles
// draws into its window with SDL's offscreen driver (no display needed).
// On the page the time runs from the Enter (or, for knighttour, from Run
// again, which starts the program in a fresh worker, the one the page
// loaded while the run before waited for its last Enter; the benchmark
// gives it the moment to load that a person takes to click) until the page
// waits for input again with all output shown, and the next frame, which
// shows it and the drawing, rendered.
//
// The page's runs are timed with its Recursion panel closed, as the page ran
// before it had one, and, taking turns with those, with the panel open (its
// default): the ratio open / closed has the goal of at most 1.5.
//
// Then going back (TRIPS), stepping a run held at an event (STEPPED), and a
// figure's picture linked with its calls (LIT): the record of which call
// drew which pixels read (from colour by depth switched on to the picture
// coloured), a call's share lit (from Enter on the stack's innermost row,
// the run held at an event, to the share lit at that call's entry), and a
// step with the share lit (from Step to the share lit as of the next event).
// WEB_BENCH_ONLY=<program> times that program's works alone;
// WEB_BENCH_ONLY=steps the stepping alone; WEB_BENCH_ONLY=lit the picture's.
//
// Every goal missed is named at the end ("not met: ..."); the command does
// not fail for it.
import { spawnSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { Browse, Serve } from '../tests/web/browser.mjs';

const root = resolve(new URL('..', import.meta.url).pathname);
const webBuild = resolve(process.argv[2] || join(root, 'build-web'));
const nativeBuild = resolve(process.argv[3] || join(root, 'build'));
const TIMES = Math.max(1, Number(process.env.WEB_BENCH_TIMES) || 3);
const clangBuild = join(webBuild, 'native-clang');

// against: the native build the goal compares with (gcc: <native build
// dir>; clang: the clang build of the program).
const WORKS = [
  { name: 'knighttour whole run', program: 'knighttour', input: '\n', typed: [], env: {}, against: 'gcc', goal: 2 },
  { name: 'fibonacci 40', program: 'fibonacci', input: '40\n\n', typed: ['40'], env: {}, against: 'clang', goal: 1.3 },
  {
    name: 'circles 12 drawn',
    program: 'circles',
    input: '12\n60\n\n',
    typed: ['12', '60'],
    env: { SDL_VIDEODRIVER: 'offscreen' },
    against: 'gcc',
    goal: 2,
  },
];

// The program built natively with clang, as the site's build is (optimised
// for speed, no debug information, and the site's <source_location>, which
// this clang's standard library lacks too), beside the native build's own
// compiler.
function BuildWithClang(program) {
  const steps = [
    [
      'cmake',
      [
        '-S',
        root,
        '-B',
        clangBuild,
        '-DCMAKE_C_COMPILER=clang',
        '-DCMAKE_CXX_COMPILER=clang++',
        '-DCMAKE_BUILD_TYPE=Release',
        `-DCMAKE_CXX_FLAGS=-isystem ${join(root, 'web', 'compat')}`,
        '-DRECURSIONS_TESTS=OFF',
        '-DRECURSIONS_BENCH=OFF',
      ],
    ],
    ['cmake', ['--build', clangBuild, '--target', program, '-j', '8']],
  ];
  for (const [command, args] of steps) {
    const run = spawnSync(command, args, { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${run.stdout}${run.stderr}`);
  }
  return join(clangBuild, 'bin', program);
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// One native run, in ms.
function NativeOnce(work, binary) {
  const started = process.hrtime.bigint();
  const run = spawnSync(binary, [], {
    input: work.input,
    env: { ...process.env, ...work.env },
    detached: true,
    maxBuffer: 1 << 28,
  });
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  if (run.status !== 0) throw new Error(`${work.program} ended with ${run.status}: ${run.stderr}`);
  return ms;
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
  // The picture painted, too: the next animation frame is rendered once its
  // callbacks have run, and a message posted from them arrives after that
  // (where waiting for a second frame would count a whole frame more).
  await new Promise((done) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => done();
      channel.port2.postMessage(0);
    }),
  );
  return performance.now() - started;
};

// One run on the page (open, waiting for input or ended), in ms.
async function WebOnce(page, work) {
  await page.waitForFunction(() => ['waiting', 'ended'].includes(document.body.dataset.state), { timeout: 0 });
  if (work.typed.length === 0) {
    await new Promise((done) => setTimeout(done, 500));
    return page.evaluate(`(${TIMED})('again')`);
  }
  let ms = 0;
  for (const line of work.typed) ms = await page.evaluate(`(${TIMED})('type', ${JSON.stringify(line)})`);
  await page.evaluate(() => document.getElementById('again').click());
  return ms;
}

// The work's medians, the runs of each side taking turns, so that what else
// the machine does weighs on both alike: {gcc, clang (or null), web}.
async function Measure(browser, origin, work) {
  // The panel closed: the page's first run waits, and the next starts with it closed.
  const page = await browser.Page();
  await page.goto(`${origin}/${work.program}.html`);
  await page.waitForFunction(() => ['waiting', 'ended'].includes(document.body.dataset.state), { timeout: 0 });
  await page.evaluate(() => {
    document.getElementById('recursion').open = false;
    document.getElementById('again').click();
  });
  const open = await browser.Page();
  await open.goto(`${origin}/${work.program}.html`);
  // One run on each page first, untimed: the engine optimises the program's
  // code while it runs (the page compiles it once for all its runs), as it
  // has by the time a person runs a program again.
  await WebOnce(page, work);
  await WebOnce(open, work);
  const times = { gcc: [], clang: [], web: [], open: [] };
  for (let i = 0; i < TIMES; i += 1) {
    times.gcc.push(NativeOnce(work, join(nativeBuild, 'bin', work.program)));
    if (work.against === 'clang') times.clang.push(NativeOnce(work, clang[work.program]));
    times.web.push(await WebOnce(page, work));
    times.open.push(await WebOnce(open, work));
  }
  await page.close();
  await open.close();
  const range = (values) => `${Math.min(...values).toFixed(0)}-${Math.max(...values).toFixed(0)}`;
  const spread = `runs from ${range(times.gcc)} (gcc)${times.clang.length > 0 ? `, ${range(times.clang)} (clang)` : ''}, ${range(times.web)} (web) ms`;
  return {
    gcc: median(times.gcc),
    clang: times.clang.length > 0 ? median(times.clang) : null,
    web: median(times.web),
    open: median(times.open),
    spread: `${spread}, ${range(times.open)} (web, the panel open) ms`,
  };
}

// Going back in a run, in the page with its Recursion panel open: the run
// done (waiting for its last Enter), the timeline set to its middle event,
// then to its last but one; each timed from the choice until the page
// holds the run there (the panel's data-went-back-ms), goal under a second.
const TRIPS = [
  { name: 'fibonacci 30', program: 'fibonacci', typed: ['30'] },
  { name: 'fibonacci 34', program: 'fibonacci', typed: ['34'] },
  { name: 'fibonacci 38', program: 'fibonacci', typed: ['38'] },
  { name: 'circles 12', program: 'circles', typed: ['12', '60'] },
];
const TRIP_GOAL_MS = 1000;

async function GoneBack(browser, origin, trip) {
  const page = await browser.Page();
  await page.goto(`${origin}/${trip.program}.html`);
  for (const line of trip.typed) {
    await page.waitForFunction(() => document.body.dataset.state === 'waiting', { timeout: 0, polling: 50 });
    // Typed, the run goes on from its wait: its state changes, if only for a
    // moment (a figure asks its next question at once).
    await page.evaluate(
      (text) =>
        new Promise((done) => {
          const watch = new MutationObserver(() => {
            watch.disconnect();
            done();
          });
          watch.observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
          window.recursions.terminal.paste(`${text}\r`);
        }),
      line,
    );
  }
  await page.waitForFunction(
    () => document.body.dataset.state === 'waiting' && !document.getElementById('going-back').hidden,
    { timeout: 0, polling: 50 },
  );
  const last = await page.evaluate(() => Number(document.getElementById('timeline').max));
  const times = {};
  for (const [where, event] of [
    ['middle', Math.round(last / 2)],
    ['end', last - 1],
  ]) {
    times[where] = [];
    for (let i = 0; i < TIMES; i += 1) {
      // From elsewhere each time: the middle from the end, the end from the middle.
      const target = i % 2 === 0 ? event : event - 1;
      await page.evaluate((k) => {
        const slider = document.getElementById('timeline');
        slider.value = String(k);
        slider.dispatchEvent(new Event('change', { bubbles: true }));
      }, target);
      await page.waitForFunction(
        (k) => {
          const panel = document.getElementById('recursion');
          return (
            panel.dataset.paused === 'true' && Number(panel.dataset.events) === k && !document.body.dataset.goingBack
          );
        },
        { timeout: 0, polling: 50 },
        target,
      );
      times[where].push(await page.evaluate(() => Number(document.getElementById('recursion').dataset.wentBackMs)));
    }
  }
  await page.close();
  return { last, middle: median(times.middle), end: median(times.end) };
}

// Stepping a run held at an event, its tree of calls drawn whole, in the
// page with its Recursion panel open: the run done, gone back to an event
// in its middle, then Step pressed again and again, each timed from the
// press until the page shows the run held at the next event and the next
// frame is rendered. A tree of thousands of calls beside a tree of a few:
// the goal, that a step costs the larger tree at most a frame more.
const STEPPED = [
  { name: 'ackermann 2 48', program: 'ackermann', reply: '2 48', at: 5000 },
  { name: 'fibonacci 8', program: 'fibonacci', reply: '8', at: 10 },
];
const STEPS = 15;
const FRAME_MS = 1000 / 60;

// In the page: Step pressed `times` times, each timed (ms).
const STEPPING = async (times) => {
  const panel = document.getElementById('recursion');
  const took = [];
  for (let i = 0; i < times; i += 1) {
    const k = Number(panel.dataset.events);
    const started = performance.now();
    await new Promise((done) => {
      const watch = new MutationObserver(() => {
        if (panel.dataset.paused === 'true' && Number(panel.dataset.events) === k + 1) {
          watch.disconnect();
          done();
        }
      });
      watch.observe(panel, { attributes: true });
      document.getElementById('step').click();
    });
    await new Promise((done) =>
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => done();
        channel.port2.postMessage(0);
      }),
    );
    took.push(performance.now() - started);
  }
  return took;
};

// Goes back to event k with the timeline's slider, and waits until the run
// is held there.
async function HoldAt(page, k) {
  await page.evaluate((event) => {
    const slider = document.getElementById('timeline');
    slider.value = String(event);
    slider.dispatchEvent(new Event('change', { bubbles: true }));
  }, k);
  await page.waitForFunction(
    (event) => {
      const panel = document.getElementById('recursion');
      return (
        panel.dataset.paused === 'true' && Number(panel.dataset.events) === event && !document.body.dataset.goingBack
      );
    },
    { timeout: 0, polling: 50 },
    k,
  );
}

async function Stepped(browser, origin, work) {
  const page = await browser.Page();
  await page.goto(`${origin}/${work.program}.html`);
  // (The reply on one line: the run is done at once.)
  await page.waitForFunction(() => document.body.dataset.state === 'waiting', { timeout: 0, polling: 50 });
  await page.evaluate((text) => window.recursions.terminal.paste(`${text}\r`), work.reply);
  await page.waitForFunction(
    () => document.body.dataset.state === 'waiting' && !document.getElementById('going-back').hidden,
    { timeout: 0, polling: 50 },
  );
  await HoldAt(page, work.at);
  const nodes = await page.evaluate(() => Number(document.getElementById('tree').dataset.nodes));
  const took = [];
  for (let i = 0; i < TIMES; i += 1) took.push(...(await page.evaluate(`(${STEPPING})(${STEPS})`)));
  await page.close();
  return { nodes, step: median(took), slowest: Math.max(...took) };
}

// The figures whose picture is linked with its calls, held at event `at`.
const LIT = [
  { name: 'circles 8', program: 'circles', reply: '8\r60', at: 40000 },
  { name: 'circles 12', program: 'circles', reply: '12\r60', at: 30000000 },
];

async function Lit(browser, origin, work) {
  const page = await browser.Page();
  await page.goto(`${origin}/${work.program}.html`);
  await page.waitForFunction(() => document.body.dataset.state === 'waiting', { timeout: 0, polling: 50 });
  await page.evaluate((text) => window.recursions.terminal.paste(`${text}\r`), work.reply);
  await page.waitForFunction(
    () =>
      document.body.dataset.state === 'waiting' &&
      document.getElementById('recursion').dataset.paused === 'false' &&
      !document.getElementById('going-back').hidden &&
      document.getElementById('progress').textContent.includes('complete'),
    { timeout: 0, polling: 50 },
  );
  const looked = (look) =>
    page.waitForFunction(
      (wanted) => {
        const screen = document.getElementById('screen').dataset;
        return screen.look === wanted && screen.lookShown === document.getElementById('recursion').dataset.events;
      },
      { timeout: 0, polling: 5 },
      look,
    );
  let started = performance.now();
  await page.click('#by-depth');
  await looked('depths');
  const record = performance.now() - started;
  await page.click('#by-depth');
  await HoldAt(page, work.at);
  await page.focus('#stack');
  await page.keyboard.press('End');
  started = performance.now();
  await page.keyboard.press('Enter');
  await looked('light');
  const lit = performance.now() - started;
  const steps = [];
  for (let i = 0; i < TIMES; i += 1) {
    const before = await page.evaluate(() => document.getElementById('recursion').dataset.events);
    started = performance.now();
    await page.click('#step');
    await page.waitForFunction(
      (k) => {
        const events = document.getElementById('recursion').dataset.events;
        return events !== k && document.getElementById('screen').dataset.lookShown === events;
      },
      { timeout: 0, polling: 5 },
      before,
    );
    steps.push(performance.now() - started);
  }
  await page.close();
  return { record, lit, step: median(steps) };
}

const ONLY = process.env.WEB_BENCH_ONLY;
const works = WORKS.filter((w) => !ONLY || w.program === ONLY);
const lit = LIT.filter((w) => !ONLY || ONLY === 'lit' || w.program === ONLY);
const clang = {};
for (const work of works) if (work.against === 'clang') clang[work.program] = BuildWithClang(work.program);

const server = await Serve(join(webBuild, 'site'));
const browser = await Browse(server.origin);
const missed = [];
const column = (ms) => (ms === null ? '-' : ms.toFixed(1)).padStart(9);
try {
  console.log(`each timed ${TIMES} time${TIMES === 1 ? '' : 's'}, the median shown`);
  console.log('work                     gcc ms  clang ms    web ms   web/gcc  web/clang   goal');
  for (const work of works) {
    const { gcc, clang: viaClang, web, open, spread } = await Measure(browser, server.origin, work);
    const ratio = web / (work.against === 'clang' ? viaClang : gcc);
    const met = ratio <= work.goal;
    const goal = `web/${work.against} at most ${work.goal}: ${met ? 'met' : 'NOT met'}`;
    console.log(
      `${work.name.padEnd(22)} ${column(gcc)} ${column(viaClang)} ${column(web)}   ${(web / gcc).toFixed(2).padStart(7)}  ${viaClang === null ? '        -' : (web / viaClang).toFixed(2).padStart(9)}   ${goal}`,
    );
    console.log(`${''.padEnd(22)} ${spread}`);
    if (!met) missed.push(`${work.name} (web/${work.against} ${ratio.toFixed(2)}, goal ${work.goal})`);
    const panel = open / web;
    console.log(
      `${''.padEnd(22)} the Recursion panel open: ${open.toFixed(1)} ms, open/closed ${panel.toFixed(2)}, at most 1.5: ${panel <= 1.5 ? 'met' : 'NOT met'}`,
    );
    if (panel > 1.5) missed.push(`${work.name} (the panel open/closed ${panel.toFixed(2)}, goal 1.5)`);
  }
  const trips = TRIPS.filter((t) => !ONLY || t.program === ONLY);
  if (trips.length > 0) console.log('going back, the panel open      events    middle ms    end ms   goal');
  for (const trip of trips) {
    const { last, middle, end } = await GoneBack(browser, server.origin, trip);
    const met = middle < TRIP_GOAL_MS && end < TRIP_GOAL_MS;
    console.log(
      `${trip.name.padEnd(28)} ${String(last).padStart(11)} ${middle.toFixed(0).padStart(11)} ${end.toFixed(0).padStart(9)}   each under ${TRIP_GOAL_MS} ms: ${met ? 'met' : 'NOT met'}`,
    );
    if (!met)
      missed.push(`going back in ${trip.name} (middle ${middle} ms, end ${end} ms, goal under ${TRIP_GOAL_MS} ms)`);
  }
  const stepped = STEPPED.filter((w) => !ONLY || ONLY === 'steps' || w.program === ONLY);
  if (stepped.length > 0) console.log('stepping, the panel open       calls     step ms  slowest ms');
  const steps = {};
  for (const work of stepped) {
    const { nodes, step, slowest } = await Stepped(browser, server.origin, work);
    steps[work.program] = step;
    console.log(
      `${work.name.padEnd(28)} ${String(nodes).padStart(7)} ${step.toFixed(1).padStart(11)} ${slowest.toFixed(1).padStart(11)}`,
    );
  }
  if (lit.length > 0) console.log('the picture and its calls       record ms     lit ms    step ms');
  for (const work of lit) {
    const { record, lit: share, step } = await Lit(browser, server.origin, work);
    console.log(
      `${work.name.padEnd(28)} ${record.toFixed(0).padStart(11)} ${share.toFixed(0).padStart(10)} ${step.toFixed(0).padStart(10)}`,
    );
  }
  if (steps.ackermann !== undefined && steps.fibonacci !== undefined) {
    const more = steps.ackermann - steps.fibonacci;
    const met = more <= FRAME_MS;
    console.log(`a step of the large tree ${more.toFixed(1)} ms more, at most a frame: ${met ? 'met' : 'NOT met'}`);
    if (!met) missed.push(`stepping the large tree (${more.toFixed(1)} ms more a step, goal a frame)`);
  }
} finally {
  await browser.close();
  server.stop();
}
console.log(missed.length === 0 ? 'every goal met' : `not met: ${missed.join('; ')}`);
