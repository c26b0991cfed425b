// The site's tests of the tree of calls in the Recursion panel and of going
// back in time (web/page/timeline.js): stepped forward from the first event and
// then gone back to, every event of fibonacci 6 shows the same stack, event,
// tree and terminal; reverse's terminal at each event; squares' picture at
// an event against its traced build; knighttrip's random board again;
// selecting a node of the tree; the time going back takes.

// What the page shows of the run: the panel, the terminal, the tree.
async function Shown(page) {
  return page.evaluate(() => {
    const panel = document.getElementById('recursion');
    const buffer = window.recursions.terminal.buffer.active;
    const rows = [];
    for (let i = 0; i < buffer.length; i += 1) rows.push(buffer.getLine(i).translateToString(true).replace(/\s+$/, ''));
    while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
    const visible = (node) => getComputedStyle(node).display !== 'none';
    return {
      events: Number(panel.dataset.events),
      paused: panel.dataset.paused,
      event: document.getElementById('event').textContent,
      stack: Array.from(document.querySelectorAll('#stack > li'), (item) => item.textContent),
      terminal: rows.join('\n'),
      written: window.recursions.written(),
      tree: Array.from(document.querySelectorAll('#tree [data-event]'))
        .filter(visible)
        .map((node) => `${node.dataset.event}:${node.textContent}${node.classList.contains('open') ? '*' : ''}`),
      source: document.getElementById('source') ? document.getElementById('source').dataset.shown : undefined,
      timeline: document.getElementById('timeline') ? Number(document.getElementById('timeline').value) : undefined,
      controls: document.getElementById('going-back') ? !document.getElementById('going-back').hidden : false,
    };
  });
}

export async function PausedAt(page, k, timeout = 20000) {
  await page
    .waitForFunction(
      `(() => { const panel = document.getElementById('recursion');
    return panel.dataset.paused === 'true' && Number(panel.dataset.events) === ${k} && document.body.dataset.goingBack === undefined; })()`,
      { timeout, polling: 20 },
    )
    .catch(async (e) => {
      const now = await Shown(page);
      throw new Error(`not held at event ${k}: at ${now.events}, paused ${now.paused}, ${now.event} (${e.message})`);
    });
  // The terminal's writes land a moment later.
  await page.evaluate(() => new Promise((done) => window.recursions.terminal.write('', done)));
  return Shown(page);
}

// Of the tree of calls in the panel: how many nodes are marked as the one
// of the event shown, whether that one is inside the tree's box as it
// scrolls, and how far the box is scrolled.
function TreeShown(page) {
  return page.evaluate(() => {
    const box = document.getElementById('tree');
    const marked = box.querySelectorAll('.node.at');
    const outer = box.getBoundingClientRect();
    const top = outer.top + box.clientTop;
    const label = marked.length > 0 ? marked[0].getBoundingClientRect() : null;
    return {
      at: marked.length,
      inside: label !== null && label.top >= top - 0.5 && label.bottom <= top + box.clientHeight + 0.5,
      scrolled: box.scrollTop,
    };
  });
}

// Moves the timeline to event k, as dragging it and letting go does.
export async function Slide(page, k) {
  await page.evaluate((event) => {
    const slider = document.getElementById('timeline');
    slider.value = String(event);
    slider.dispatchEvent(new Event('input', { bubbles: true }));
    slider.dispatchEvent(new Event('change', { bubbles: true }));
  }, k);
}

// The tests need the Recursion panel; on a site without it they say so.
function WherePanel(controls) {
  return controls.map(([name, test]) => [
    name,
    async (browser, origin, failures) => {
      const probe = await browser.Page();
      await probe.goto(`${origin}/fibonacci.html`);
      const panel = await probe.evaluate(() => document.getElementById('recursion') !== null);
      await probe.close();
      if (!panel) {
        console.log(`    skipped: the pages have no Recursion panel (${name})`);
        return null;
      }
      return test(browser, origin, failures);
    },
  ]);
}

const Focus = (page) => page.evaluate(() => window.recursions.terminal.focus());

function Same(failures, what, actual, expected) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) failures.push(`${what}: ${a}, not ${e}`);
}

// Steps a run from the first event it is held at (Pause pressed at a
// prompt) to event `count`, noting what each event shows.
async function StepThrough(page, count) {
  // (Pause shows as pressed at once; the run is held once it reports an event.)
  await page.waitForFunction(
    () => {
      const panel = document.getElementById('recursion');
      return panel.dataset.paused === 'true' && Number(panel.dataset.events) > 0;
    },
    { timeout: 20000, polling: 20 },
  );
  const first = await Shown(page);
  const forward = [];
  forward[first.events] = await PausedAt(page, first.events);
  for (let k = first.events + 1; k <= count; k += 1) {
    await page.click('#step');
    forward[k] = await PausedAt(page, k);
  }
  return forward;
}

// Where the run shown stands: its terminal, the panel's numbers and stack,
// the tree's note and the timeline.
async function Standing(page) {
  const shown = await Shown(page);
  return page.evaluate(
    (base) => {
      const panel = document.getElementById('recursion');
      const note = document.querySelector('#tree .calltree-note');
      return {
        terminal: base.terminal,
        stack: base.stack,
        timeline: base.timeline,
        events: panel.dataset.events,
        activations: panel.dataset.activations,
        depth: panel.dataset.depth,
        tree: note ? note.textContent : '',
      };
    },
    { terminal: shown.terminal, stack: shown.stack, timeline: shown.timeline },
  );
}

const GoingBack = (page) =>
  page.evaluate(() => ({
    attribute: document.body.dataset.goingBack,
    line: document.getElementById('going').textContent,
  }));

// A failure noted, and no result.
const Noted = (failures) => (e) => {
  failures.push(e.message);
  return null;
};

const Sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// What stays of where the run shown stood once a going back is cut: all of
// it, while the run is held there and once it has ended there (the calls
// open at the event it was held at stay open on the panel).
const HELD = ['events', 'activations', 'depth', 'stack', 'tree'];
const ENDED = HELD;

// The ways a going back is cut, and what the page shows after: the run
// shown before it goes on being the one shown (its terminal with the
// echo of what was typed, its panel and tree), or a new one.
function GoingBackCuts({ Type, Settle, Ended }) {
  const terminalThen = (shown, echo) => (echo === undefined ? shown.terminal : `${shown.terminal}\n${echo}`);
  return [
    {
      what: 'Stop',
      keeps: ENDED,
      cut: (page) => page.click('#stop'),
      after: async (page, before, failures) => {
        Same(failures, 'the exit code after Stop', (await Ended(page, 10000)).code, '255');
        return terminalThen(before);
      },
    },
    {
      what: 'the break (Ctrl-C)',
      keeps: HELD,
      cut: (page) => Type(page, '\x03'),
      after: async (page, before, failures) => {
        // The break is noted; the run stays held where it was.
        await Sleep(300);
        Same(failures, 'the state after Ctrl-C', await page.evaluate(() => document.body.dataset.state), 'running');
        return terminalThen(before, '^C');
      },
    },
    {
      what: 'a double Ctrl-C',
      keeps: ENDED,
      cut: (page) => Type(page, '\x03\x03'),
      after: async (page, before, failures) => {
        Same(failures, 'the exit code after a double Ctrl-C', (await Ended(page, 10000)).code, '255');
        return terminalThen(before, '^C^C');
      },
    },
    {
      what: 'closing the panel',
      cut: (page) => page.click('#recursion > summary'),
      after: async (page, before, failures) => {
        // Let go unwatched, the run shown goes on to its end.
        Same(failures, 'the state once the panel closed', await Settle(page, 60000), 'waiting');
        await page.click('#recursion > summary');
        return terminalThen(before, 'f= 102334155');
      },
    },
    {
      what: 'Run again',
      fresh: true,
      cut: (page) => page.click('#again'),
      after: async (page, before, failures) => {
        Same(failures, 'the state of the new run', await Settle(page, 20000), 'waiting');
        Same(
          failures,
          'the new run held',
          await page.evaluate(() => document.getElementById('recursion').dataset.paused),
          'false',
        );
        return 'Введите целое число:';
      },
    },
    {
      what: 'a new event chosen',
      cut: (page) => Slide(page, 2000),
      after: async (page, before, failures) => {
        const shown = await PausedAt(page, 2000, 60000).catch(Noted(failures));
        if (shown) Same(failures, 'the timeline at the event chosen last', shown.timeline, 2000);
        return terminalThen(before);
      },
    },
    {
      what: 'Back pressed 1,000 times',
      cut: async (page) => {
        const box = await (await page.$('#back')).boundingBox();
        for (let i = 0; i < 1000; i += 1) await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      },
      after: async (page, before, failures, target) => {
        const shown = await PausedAt(page, target - 1000, 60000).catch(Noted(failures));
        if (shown) Same(failures, 'the timeline after 1,000 presses of Back', shown.timeline, target - 1000);
        return terminalThen(before);
      },
    },
  ];
}

export function TimelineControls({ Open, Type, Settle, Ended, RunNative, CanvasPicture, PartialPicture }) {
  return WherePanel([
    [
      'going back: fibonacci 6, every event gone back to shows what stepping forward to it showed',
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'fibonacci');
        await page.click('#pause');
        await Focus(page);
        await Type(page, '6\n');
        const forward = await StepThrough(page, 30);
        const native = RunNative({ program: 'fibonacci', keys: ['6\n', '\n'] });
        Same(failures, 'the tree after the last event', forward[30].tree.length, 15);
        Same(
          failures,
          'the source at an entry and a return',
          [forward[1].source, forward[4].source],
          ['entry', 'return'],
        );
        // On to its end: the result, the wait for Enter, Enter.
        await page.click('#pause');
        await Settle(page);
        await Focus(page);
        await Type(page, '\n');
        const end = await Ended(page);
        Same(failures, 'the exit code', end.code, '0');
        let shown = await Shown(page);
        if (!shown.controls) failures.push('no timeline once the run ended');
        for (let k = 30; k >= 1; k -= 1) {
          await Slide(page, k);
          shown = await PausedAt(page, k);
          for (const what of ['event', 'stack', 'terminal', 'written', 'tree', 'source'])
            Same(failures, `event ${k}: the ${what}`, shown[what], forward[k][what]);
          if (!native.output.startsWith(shown.written))
            failures.push(
              `event ${k}: the bytes written are not the native program's first ones: ${JSON.stringify(shown.written)}`,
            );
          Same(failures, `event ${k}: the timeline`, shown.timeline, k);
        }
        // Back, one event at a time, and a node of the tree selected.
        await Slide(page, 12);
        await PausedAt(page, 12);
        await page.click('#back');
        shown = await PausedAt(page, 11);
        Same(failures, 'after Back', shown.stack, forward[11].stack);
        await page.click('#tree [data-event="2"]');
        shown = await PausedAt(page, 2);
        Same(failures, 'the node Fib(n=4) selected', shown.event, 'At: entered Fib(n=4)');
        if (!(await page.evaluate(() => document.activeElement.dataset.event === '2')))
          failures.push('the node selected lost the focus');
        // Its caller, by keyboard (the calls not made yet at event 2 are not shown).
        await page.keyboard.press('ArrowLeft');
        await page.keyboard.press('Enter');
        shown = await PausedAt(page, 1);
        Same(failures, 'the caller chosen by keyboard', shown.event, 'At: entered Fib(n=6)');
        Same(failures, 'the tree at event 1', shown.tree, ['1:Fib(n=6)*']);
        // Going on from there runs to the end as before.
        await page.click('#pause');
        await Settle(page);
        Same(
          failures,
          'the terminal gone on from event 1',
          (await Shown(page)).terminal,
          'Введите целое число: 6\nf= 8',
        );
        return page;
      },
    ],
    [
      'going back: reverse of 3 numbers, the terminal at every event is the native output up to it',
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'reverse');
        await page.click('#pause');
        await Focus(page);
        await Type(page, '5\n7\n-3\n0\n');
        // E H for each of the four, then their four returns.
        const forward = await StepThrough(page, 12);
        await page.click('#pause');
        await Settle(page);
        const native = RunNative({ program: 'reverse', keys: ['5\n7\n-3\n0\n', '\n'] });
        // Held first at the value the first activation reads (event 2).
        Same(
          failures,
          'the first event held at',
          forward.findIndex((item) => item !== undefined),
          2,
        );
        for (let k = 12; k >= 1; k -= 1) {
          await Slide(page, k);
          const shown = await PausedAt(page, k);
          if (forward[k])
            for (const what of ['terminal', 'written', 'stack'])
              Same(failures, `event ${k}: the ${what}`, shown[what], forward[k][what]);
          if (!native.output.startsWith(shown.written))
            failures.push(
              `event ${k}: the bytes written are not the native program's first ones: ${JSON.stringify(shown.written)}`,
            );
        }
        // A number is written back as its activation returns: none before
        // the first return (event 9), all four by the last.
        const lines = (k) => forward[k].written.split('\r\n').length;
        Same(failures, 'the lines written at events 8, 9 and 12', [lines(8), lines(9), lines(12)], [2, 3, 6]);
        return page;
      },
    ],
    [
      "going back: squares 12, the picture at an event is the traced build's first drawing calls up to it",
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'squares');
        await page.click('#pause');
        await Focus(page);
        await Type(page, '12\n');
        await StepThrough(page, 26);
        // NestSquares(level) enters, draws its square's four sides and nests
        // the next: by the entry of the k-th of the 13 activations (levels 12
        // to 0) the squares of the k - 1 before it are drawn, all twelve by the
        // returns (events 14 to 26).
        const calls = (k) => 4 * Math.min(k - 1, 12);
        for (const k of [26, 14, 13, 8, 2, 1]) {
          await Slide(page, k);
          await PausedAt(page, k);
          await new Promise((done) => setTimeout(done, 300));
          const picture = (await CanvasPicture(page)).replace(/[^0]/g, '1');
          if (picture !== PartialPicture('squares', ['12'], calls(k)))
            failures.push(`the picture at event ${k} is not the traced build's first ${calls(k)} drawing calls`);
        }
        await page.click('#stop');
        return page;
      },
    ],
    [
      'the tree of calls keeps the call shown in its box: fibonacci 12 gone back to event 280, to event 2, and stepped on',
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'fibonacci');
        await Focus(page);
        await Type(page, '12\n');
        Same(failures, 'fibonacci 12: the state once computed', await Settle(page), 'waiting');
        const out = [];
        const check = async (k) => {
          const shown = await TreeShown(page);
          if (shown.at !== 1 || !shown.inside) out.push(`${k}: ${JSON.stringify(shown)}`);
        };
        for (const k of [280, 2]) {
          await Slide(page, k);
          await PausedAt(page, k);
          await check(k);
        }
        for (let k = 3; k <= 60; k += 1) {
          await page.click('#step');
          await PausedAt(page, k);
          await check(k);
        }
        // By event 60 the rows shown are more than the box holds.
        if ((await TreeShown(page)).scrolled === 0) failures.push("the tree's box not scrolled by event 60");
        if (out.length > 0) failures.push(`the call shown out of the tree's box at ${out.slice(0, 5).join('; ')}`);
        return page;
      },
    ],
    [
      'going back: knighttrip with a random board comes back to the same board',
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'knighttrip');
        const first = await Shown(page);
        const events = first.events;
        if (events < 10) failures.push(`knighttrip reached ${events} events`);
        const k = Math.floor(events / 2);
        await Slide(page, k);
        const shown = await PausedAt(page, k, 60000);
        // The heading and the two pieces' squares, written before the search.
        const lines = (text) => text.split('\n').slice(0, 3).join('\n');
        Same(failures, 'the board gone back to', lines(shown.terminal), lines(first.terminal));
        await page.click('#pause');
        await Settle(page);
        Same(failures, 'the whole run again', (await Shown(page)).terminal, first.terminal);
        return page;
      },
    ],
    [
      'going back: to the middle of fibonacci 30 and of circles 10, the page answering meanwhile',
      async (browser, origin, failures) => {
        const timings = [];
        for (const [program, replies] of [
          ['fibonacci', ['30\n']],
          ['circles', ['10\n', '60\n']],
        ]) {
          const page = await Open(browser, origin, program);
          for (const reply of replies) {
            await Type(page, reply);
            await Settle(page);
          }
          await page.waitForFunction(
            () =>
              Number(document.getElementById('recursion').dataset.events) > 0 &&
              !document.getElementById('going-back').hidden,
            { timeout: 120000, polling: 50 },
          );
          const last = Number(await page.evaluate(() => document.getElementById('timeline').max));
          const k = Math.floor(last / 2);
          await Slide(page, k);
          // Answering while it goes: two frames in well under a second.
          await new Promise((done) => setTimeout(done, 200));
          const started = Date.now();
          await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
          if (Date.now() - started > 1000) failures.push(`${program}: the page did not answer while going back`);
          await PausedAt(page, k, 120000);
          const took = Number(await page.evaluate(() => document.getElementById('recursion').dataset.wentBackMs));
          timings.push(
            `${program} to event ${k.toLocaleString('en-US')} of ${last.toLocaleString('en-US')}: ${took} ms`,
          );
          await page.close();
        }
        console.log(`    going back: ${timings.join('; ')}`);
        return null;
      },
    ],
    // fibonacci 40 held at event 1,000, gone back from there to near its
    // end (about 662 million events, some tenths of a second on the way even
    // at the run's own speed) and cut on the way.
    ...GoingBackCuts({ Type, Settle, Ended }).map(({ what, cut, after, fresh, keeps }) => [
      `going back: cut by ${what}, the page consistent after and the next run and going back sound`,
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'fibonacci');
        await Type(page, '40\n');
        await Settle(page);
        await page.waitForFunction(() => !document.getElementById('going-back').hidden, {
          timeout: 60000,
          polling: 50,
        });
        const last = Number(await page.evaluate(() => document.getElementById('timeline').max));
        await Slide(page, 1000);
        await PausedAt(page, 1000, 60000);
        const before = await Standing(page);
        const target = last - 5;
        await Slide(page, target);
        await page.waitForFunction(() => document.body.dataset.goingBack === 'true', { timeout: 10000, polling: 10 });
        await Sleep(100);
        // Still on the way: the run shown is the one held at event 1,000.
        if ((await GoingBack(page)).attribute !== 'true') {
          failures.push('the going back was over before it was cut');
          return page;
        }
        Same(failures, 'the terminal while going back', (await Standing(page)).terminal, before.terminal);
        await Focus(page);
        await cut(page);
        const terminal = await after(page, before, failures, target);
        await page
          .waitForFunction(() => document.body.dataset.goingBack === undefined, { timeout: 10000, polling: 20 })
          .catch(() => failures.push('data-going-back stays'));
        // Nothing comes back later either.
        await Sleep(500);
        const going = await GoingBack(page);
        if (going.attribute !== undefined || going.line.startsWith('Going back'))
          failures.push(`still going back: ${JSON.stringify(going)}`);
        await page.evaluate(() => new Promise((done) => window.recursions.terminal.write('', done)));
        const now = await Standing(page);
        Same(failures, 'the terminal', now.terminal, terminal);
        // The panel and the tree as they stood at event 1,000.
        for (const name of keeps || []) Same(failures, `the panel's ${name}`, now[name], before[name]);
        // A new run after it, not held by itself, and going back in it.
        if (!fresh) await page.click('#again');
        await Settle(page, 20000);
        await Type(page, '20\n');
        await page
          .waitForFunction(() => document.body.dataset.state === 'waiting', { timeout: 60000, polling: 20 })
          .catch(async () =>
            failures.push(
              `the next run did not come to its end: ${JSON.stringify(await page.evaluate(() => ({ state: document.body.dataset.state, paused: document.getElementById('recursion').dataset.paused, events: document.getElementById('recursion').dataset.events })))}`,
            ),
          );
        Same(failures, 'the next run', (await Standing(page)).terminal, 'Введите целое число: 20\nf= 6765');
        await page.waitForFunction(() => !document.getElementById('going-back').hidden, {
          timeout: 60000,
          polling: 50,
        });
        await Slide(page, 10000);
        const shown = await PausedAt(page, 10000, 60000).catch(Noted(failures));
        if (shown) {
          Same(failures, 'the terminal at event 10,000 of the next run', shown.terminal, 'Введите целое число: 20');
          if (shown.stack.length === 0 || shown.stack[0] !== 'Fib(n=20)')
            failures.push(`the stack at event 10,000: ${JSON.stringify(shown.stack)}`);
        }
        return page;
      },
    ]),
  ]);
}
