// The site's tests of the tree of calls in the Recursion panel and of going
// back in time (web/timeline.js): stepped forward from the first event and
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

async function PausedAt(page, k, timeout = 20000) {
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

// Moves the timeline to event k, as dragging it and letting go does.
async function Slide(page, k) {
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
  ]);
}
